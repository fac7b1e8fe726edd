// A user texture travels with its model: the first start, on a texture folder whose library has
// a texture of the user's own, draws a slab in that texture and saves the model through File >
// Save As with the dialog's Texture switch on; the second start, on another texture folder with
// only the shipped library, opens the model through File > Open. The texture is then in that
// library under AUTOLOADED with its bitmap restored into the folder, the slab shows it, and
// opening the model again adds nothing.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/shipped_textures.h"
#include "tests/e2e/texture_pixels.h"
#include "tests/e2e/texture_start.h"

#include "shell/file_dialog_service.h"
#include "textures/textures.h"
#include "tests/textures/texture_test_env.h"

#include <gtest/gtest.h>

namespace {

const int kButtonSlab = 4391;
const int kSaveTextureSwitch = 12;  // the Texture switch of the Save As dialog's own part
const char kUserTexture[] = "MY_TILES";
const char kUserBitmap[] = "mytiles.bmp";

using e2e::IniOn;

// The Save As dialog answered with the Texture switch turned on, as a user clicks it.
void SaveWithTextures(HWND dialog, int round) {
  if (round == 0) {
    HWND own = FindWindowExA(dialog, nullptr, "#32770", nullptr);
    HWND box = own ? GetDlgItem(own, kSaveTextureSwitch) : nullptr;
    if (box && IsDlgButtonChecked(own, kSaveTextureSwitch) != BST_CHECKED)
      PostMessageA(box, BM_CLICK, 0, 0);
    ChildReport(std::string("texture switch ") + (box ? "found" : "missing"));
  }
  AnswerFileDialog(dialog, round == 0 ? e2e::TypedName().c_str() : nullptr);
}

std::string GroupOfTexture(int id) {
  if (!LoadTextureTree()) return "";
  TextureGroupNode* n = FindSurfaceNode(TextureLibrary.tree, id);
  TextureGroupNode* g = n ? GetTreeParent(n) : nullptr;
  std::string name = g ? g->name : "";
  FreeTextureTree();
  return name;
}

std::string SlabTextures() {
  std::string out;
  for (POLY* p : e2e::ElementsOfKind(kKindSlab).polys)
    out += " " + std::to_string(p->shade >= 0 && p->shade < ShadeEntries
                                    ? ShadeTable[p->shade].texture
                                    : -1);
  return out.empty() ? " none" : out;
}

void FirstStart() {
  const int mine = texture_test::TextureIdNamed(kUserTexture);
  ChildReport("user texture is user-defined " + std::to_string(mine >= GetFirstUserId()));
  // the slabs drawn next take a shade in the user's texture
  const SHADE_ENTRY& s = ShadeTable[BuildDefaults.slabShade];
  BuildDefaults.slabShade = (int16_t)FindOrAddShade(s.code, s.contourCode, mine, s.flags, 0);
  e2e::BringFrameForward();
  e2e::ClickItem(kButtonSlab);
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{4, 0, 0}, Vec3{4, 3, 0}, Vec3{0, 3, 0}, Vec3{0, 0, 0}})
    e2e::ClickModelPoint(c);
  ChildReport("slab in the user texture " + std::to_string(SlabTextures() == " " + std::to_string(mine)));
  FileDialogAnswerHook = SaveWithTextures;
  e2e::TypedName() = e2e::FolderOfRun() + "tiled.kxm";
  e2e::Command(e2e::kCommandSaveAs);
  FileDialogAnswerHook = nullptr;
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SaveTheModelWithItsTexture) { e2e::StartDriven(FirstStart, IniOn("first")); }

void SecondStart() {
  const std::string folder = e2e::FolderOfRun();
  const int before = TextureLibrary.surfaceCount;
  ChildReport("texture known before " + std::to_string(texture_test::TextureIdNamed(kUserTexture) >= 0));
  e2e::Open(folder + "tiled.kxm");
  const int id = texture_test::TextureIdNamed(kUserTexture);
  ChildReport("added " + std::to_string(TextureLibrary.surfaceCount - before) + " under " +
              GroupOfTexture(id));
  ChildReport("slab in the restored texture " + std::to_string(id > 0 && SlabTextures() == " " + std::to_string(id)));
  ChildReport("bitmap restored " + std::to_string(ReadWholeFile(folder + "second\\" + kUserBitmap) ==
                                                  ReadWholeFile(folder + "first\\" + kUserBitmap)));
  const std::string library = ReadWholeFile(folder + "second\\Kormanex.tlb");
  e2e::Open(folder + "tiled.kxm");
  ChildReport("opened again: library unchanged " +
              std::to_string(library == ReadWholeFile(folder + "second\\Kormanex.tlb")) +
              ", same id " + std::to_string(texture_test::TextureIdNamed(kUserTexture) == id));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OpenTheModelOnAnotherLibrary) { e2e::StartDriven(SecondStart, IniOn("second")); }

// A 16 x 16 24-bit picture of tiles.
std::string TilesBitmap() {
  const int w = 16, h = 16, row = w * 3;
  std::string pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool joint = x % 8 == 0 || y % 8 == 0;
      pixels += joint ? "\xF0\xF0\xF0" : "\x20\x60\xC0";
    }
  BITMAPFILEHEADER f = {};
  BITMAPINFOHEADER i = {};
  f.bfType = 0x4D42;
  f.bfOffBits = sizeof f + sizeof i;
  f.bfSize = f.bfOffBits + (DWORD)pixels.size();
  i.biSize = sizeof i;
  i.biWidth = w;
  i.biHeight = h;
  i.biPlanes = 1;
  i.biBitCount = 24;
  i.biSizeImage = (DWORD)(row * h);
  return std::string((const char*)&f, sizeof f) + std::string((const char*)&i, sizeof i) + pixels;
}

// The first folder's library gets a texture of the user's own, written by the program's writer.
void AddUserTexture(const std::string& folder) {
  WriteWholeFile(folder + kUserBitmap, TilesBitmap());
  e2e::AddUserTexture(folder, kUserTexture, kUserBitmap, kUserBitmap);
}

TEST(ModelTextures, AUserTextureTravelsWithItsModelToAnotherLibrary) {
  ScratchFolder folder;
  e2e::CopyShippedTextures(folder.File("first\\"));
  e2e::CopyShippedTextures(folder.File("second\\"));
  AddUserTexture(folder.File("first\\"));
  ChildResult first = e2e::RunChildIn(folder, "SaveTheModelWithItsTexture");
  ChildResult second = e2e::RunChildIn(folder, "OpenTheModelOnAnotherLibrary");
  EXPECT_EQ("user texture is user-defined 1\n"
            "slab in the user texture 1\n"
            "texture switch found\n"
            "boxes \n"
            "exit 0\n",
            first.report);
  EXPECT_EQ("texture known before 0\n"
            "added 1 under AUTOLOADED\n"
            "slab in the restored texture 1\n"
            "bitmap restored 1\n"
            "opened again: library unchanged 1, same id 1\n"
            "model check boxes 0\n"
            "boxes \n"
            "exit 0\n",
            second.report);
}

}  // namespace
