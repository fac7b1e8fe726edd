// KX_TEST_USES_DISPLAY
// Picture files and the picture window: a drawing bitmap written by WriteBmpFile and read back
// by ReadBmpFile is the same bitmap; damaged files are refused; a BMP converts to JPG (the
// other types: picture_formats_test.cpp); the picture window shows a file at the picture's size
// with its title and pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "display/disp_device.h"
#include "render/render.h"
#include "tests/support/test_support.h"

namespace {

const auto* const kTexts = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("9009 \"Writing a file\"\n9026 \"not written: %1\"\n"));

DrawBitmap* Sample(int w, int h, int bits) {
  DrawBitmap* b = CreateDrawBitmap(w, h, bits, bits == 8 ? 256 : 0, 0);
  for (int i = 0; i < (bits == 8 ? 256 : 0); ++i)
    b->info->bmiColors[i] = RGBQUAD{(BYTE)i, (BYTE)(255 - i), (BYTE)(i / 2), 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < b->rowBytes; ++x)
      b->pixels[(size_t)y * b->rowBytes + x] = x < w * bits / 8 ? (uint8_t)(x * 31 + y * 17) : 0;
  return b;
}

bool SameBitmap(const DrawBitmap* a, const DrawBitmap* b) {
  int bits = a->info->bmiHeader.biBitCount;
  int colours = bits == 8 ? 256 : 0;
  return a->width == b->width && a->height == b->height && a->rowBytes == b->rowBytes &&
         bits == b->info->bmiHeader.biBitCount &&
         memcmp(a->info->bmiColors, b->info->bmiColors, 4 * (size_t)colours) == 0 &&
         memcmp(a->pixels, b->pixels, (size_t)a->rowBytes * a->height) == 0;
}

class PictureFileTest : public ::testing::Test {
 protected:
  ScratchFolder scratch;
};

TEST_F(PictureFileTest, WrittenBitmapsReadBackTheSame) {
  const struct {
    int w, h, bits;
  } cases[] = {{1, 1, 8}, {5, 3, 8}, {64, 2, 8}, {3, 7, 24}, {6, 6, 24}, {301, 220, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.bits));
    DrawBitmap* b = Sample(c.w, c.h, c.bits);
    std::string path = scratch.File("pic.bmp");
    ASSERT_EQ(1, WriteBmpFile(path.c_str(), b));
    size_t colours = c.bits == 8 ? 256 : 0;
    EXPECT_EQ(54 + 4 * colours + (size_t)b->rowBytes * c.h, ReadWholeFile(path).size());
    DrawBitmap* back = ReadBmpFile(path.c_str());
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(SameBitmap(b, back));
    Free(back);
    Free(b);
  }
}

TEST_F(PictureFileTest, DamagedOrForeignFilesAreRefused) {
  DrawBitmap* b = Sample(9, 4, 24);
  std::string path = scratch.File("good.bmp");
  ASSERT_EQ(1, WriteBmpFile(path.c_str(), b));
  std::string good = ReadWholeFile(path);
  Free(b);
  struct Damage {
    const char* name;
    size_t at;
    std::string bytes;  // written over the good file at the offset; empty: cut the file there
  } cases[] = {
      {"not BM", 0, "XX"},
      {"cut in the pixels", 100, ""},
      {"cut in the header", 20, ""},
      {"compressed", 30, std::string("\x01\0\0\0", 4)},
      {"16 bits", 28, std::string("\x10\0", 2)},
      {"pixels past the end", 10, std::string("\xF0\xFF\0\0", 4)},
      {"width 0", 18, std::string("\0\0\0\0", 4)},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    std::string bytes = good;
    if (d.bytes.empty()) bytes.resize(d.at);
    else bytes.replace(d.at, d.bytes.size(), d.bytes);
    WriteWholeFile(path, bytes);
    EXPECT_EQ(nullptr, ReadBmpFile(path.c_str()));
  }
  EXPECT_EQ(nullptr, ReadBmpFile(scratch.File("missing.bmp").c_str()));
}

TEST_F(PictureFileTest, AFileThatCannotBeMadeIsReported) {
  BoxRecorder boxes;
  DrawBitmap* b = Sample(4, 4, 24);
  std::string path = scratch.File("no such folder\\pic.bmp");
  EXPECT_EQ(0, WriteBmpFile(path.c_str(), b));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("not written: " + path, boxes.boxes[0].text);
  EXPECT_EQ("Writing a file", boxes.boxes[0].caption);
  Free(b);
}

TEST_F(PictureFileTest, ABmpConvertsToJpgAndCopiesToBmp) {
  DrawBitmap* b = Sample(40, 30, 24);
  std::string source = scratch.File("source.wrk");
  ASSERT_EQ(1, WriteBmpFile(source.c_str(), b));
  std::string jpg = scratch.File("picture.jpg");
  EXPECT_EQ(1, ConvertImageFile(source.c_str(), jpg.c_str()));
  std::string bytes = ReadWholeFile(jpg);
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_EQ(std::string("\xFF\xD8\xFF", 3), bytes.substr(0, 3));
  std::string copy = scratch.File("copy.bmp");
  EXPECT_EQ(1, ConvertImageFile(source.c_str(), copy.c_str()));
  EXPECT_EQ(ReadWholeFile(source), ReadWholeFile(copy));
  Free(b);
}

TEST_F(PictureFileTest, FolderPathsAreMadeWithTheirParents) {
  std::string deep = scratch.File("a\\b\\c");
  EXPECT_EQ(1, CreateFolderPath(deep.c_str()));
  DWORD a = GetFileAttributesA(deep.c_str());
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, a);
  EXPECT_TRUE(a & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(1, CreateFolderPath(deep.c_str()));  // already there
  RemoveDirectoryA(deep.c_str());
  RemoveDirectoryA(scratch.File("a\\b").c_str());
  RemoveDirectoryA(scratch.File("a").c_str());
}

TEST_F(PictureFileTest, ThePictureWindowShowsTheFile) {
  DrawBitmap* b = Sample(37, 21, 24);
  std::string path = scratch.File("shown.bmp");
  ASSERT_EQ(1, WriteBmpFile(path.c_str(), b));
  ASSERT_NE(0, ShowPicture("Shadowed Picture", path.c_str()));
  HWND window = GetPictureWindow();
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(IsWindowVisible(window));
  char title[64] = "";
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ("Shadowed Picture", title);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_GE(client.right, 37);  // windows have a least width
  EXPECT_EQ(21, client.bottom);
  // the picture it holds has the file's pixels
  HBITMAP shown = GetShownPicture();
  ASSERT_NE(nullptr, shown);
  DIBSECTION section;
  ASSERT_EQ((int)sizeof section, GetObjectA(shown, sizeof section, &section));
  ASSERT_EQ(24, section.dsBm.bmBitsPixel);
  EXPECT_EQ(0, memcmp(section.dsBm.bmBits, b->pixels, (size_t)b->rowBytes * 21));
  // a second picture replaces the first in the same window
  DrawBitmap* c = Sample(12, 9, 8);
  std::string second = scratch.File("second.bmp");
  ASSERT_EQ(1, WriteBmpFile(second.c_str(), c));
  ASSERT_NE(0, ShowPicture(nullptr, second.c_str()));
  EXPECT_EQ(window, GetPictureWindow());
  GetClientRect(window, &client);
  EXPECT_EQ(9, client.bottom);
  EXPECT_EQ(0, ShowPicture("none", scratch.File("missing.bmp").c_str()));
  ClosePictureWindow();
  EXPECT_EQ(nullptr, GetPictureWindow());
  EXPECT_EQ(nullptr, GetShownPicture());
  Free(b);
  Free(c);
}

}  // namespace
