// The button pictures as the resource library draws them: a few pictures of each family of
// switches (the locks of value fields with the quantity they keep, the roof tools' face kinds
// and typed slopes, the rounding panel, the observer's moves, a colour cell, a tool panel's own
// button) compared pixel for pixel with reference pictures kept beside this file; and a contact
// sheet of every configured look, written with the references' drawings as build artefacts for
// looking the pictures over.
#include "reslib/reslib.h"

#include "tests/e2e/screenshot.h"
#include "tests/panels/panel_config_test.h"

#include <set>
#include <string>
#include <vector>

using namespace panel_test;

namespace {

// The up picture of a look as the library draws it at its own size, top row first.
std::vector<uint32_t> UpPicture(int32_t look, int* width, int* height) {
  int id = PictureGroupOfLook(look) + kPictureUp;
  std::vector<uint32_t> pixels;
  HBITMAP probe = dllLoadBitmap(nullptr, MAKEINTRESOURCEA(id));
  if (!probe) return pixels;
  BITMAP b = {};
  GetObjectA(probe, sizeof b, &b);
  DeleteObject(probe);
  *width = b.bmWidth;
  *height = b.bmHeight;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = b.bmWidth;
  info.bmiHeader.biHeight = -b.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  uint32_t* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, surface);
  if (dllResourceStretchDIBits(dc, 0, 0, b.bmWidth, b.bmHeight, DIB_RGB_COLORS, SRCCOPY, id)) {
    GdiFlush();
    pixels.assign(bits, bits + (size_t)b.bmWidth * (size_t)b.bmHeight);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
  }
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  return pixels;
}

std::string ArtefactFolder() {
  std::string folder = std::string(KX_ARTEFACT_DIR) + "/button_pictures";
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

struct Reference {
  int32_t look;
  const char* what;
};

TEST(DrawnPictures, RepresentativePicturesMatchTheirReferences) {
  const Reference references[] = {
      {4009, "the status line's distance lock"},
      {4052, "the observer moves left"},
      {4608, "the first wire colour cell"},
      {4874, "the lock of the measured perimeter"},
      {4943, "the current edge makes a slab face"},
      {4957, "the gable roof keeps the typed slope"},
      {4964, "the shed roof keeps the typed slope"},
      {5114, "the lock of the stair height"},
      {5267, "the rounding radius"},
      {5269, "the rounding segment count"},
      {5271, "rounding the edges of the selection"},
      {5272, "rounding the vertices of the selection"},
      {5301, "the building panel's own button"},
  };
  std::string folder = ArtefactFolder();
  for (const Reference& r : references) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = UpPicture(r.look, &w, &h);
    ASSERT_FALSE(pixels.empty()) << r.look << " (" << r.what << ")";
    std::string name = "look_" + std::to_string(r.look) + ".bmp";
    std::string drawn = e2e::Rle8Bmp(pixels, w, h);
    WriteWholeFile(folder + "/" + name, drawn);
    std::string reference = ReadWholeFile(std::string(KX_TEST_DATA_DIR) + "/reslib/data/" + name);
    EXPECT_FALSE(reference.empty()) << "no reference for " << r.look << "; see " << folder;
    EXPECT_EQ(Fnv1a(reference), Fnv1a(drawn))
        << r.look << " (" << r.what << ") differs from its reference; see " << folder << "/"
        << name;
  }
}

// Every configured look's up picture on one sheet, 20 a row in look order; the sheet holds as
// many pictures as the configuration has looks, each of them drawn.
TEST(DrawnPictures, AContactSheetOfEveryConfiguredLook) {
  ASSERT_EQ(kConfigLoaded, Load(Compile(RepositorySource())));
  std::set<int32_t> looks = LibraryLooks();
  InitPanelSystem();
  ASSERT_GT(looks.size(), 600u);
  const int kColumns = 20, kTileWidth = 36, kTileHeight = 34;
  int rows = ((int)looks.size() + kColumns - 1) / kColumns;
  int sheetWidth = kColumns * kTileWidth, sheetHeight = rows * kTileHeight;
  std::vector<uint32_t> sheet((size_t)sheetWidth * (size_t)sheetHeight, 0xFFFFFF);
  int tile = 0, drawn = 0;
  for (int32_t look : looks) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = UpPicture(look, &w, &h);
    EXPECT_FALSE(pixels.empty()) << look;
    if (!pixels.empty()) ++drawn;
    int x0 = tile % kColumns * kTileWidth + 2, y0 = tile / kColumns * kTileHeight + 2;
    for (int y = 0; y < h && y + 2 < kTileHeight; ++y)
      for (int x = 0; x < w && x + 2 < kTileWidth; ++x)
        sheet[(size_t)(y0 + y) * sheetWidth + x0 + x] = pixels[(size_t)y * w + x];
    ++tile;
  }
  EXPECT_EQ((int)looks.size(), drawn);
  std::string path = ArtefactFolder() + "/contact_sheet.bmp";
  std::string bytes = e2e::Rle8Bmp(sheet, sheetWidth, sheetHeight);
  WriteWholeFile(path, bytes);
  EXPECT_EQ(bytes, ReadWholeFile(path));
}

}  // namespace
