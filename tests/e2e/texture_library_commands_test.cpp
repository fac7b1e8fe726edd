// The File menu's texture library commands, chosen with the mouse in the open menu and answered
// in their file dialogs: Extend Texture Library takes an ascii library's new texture with its
// bitmap into the library under its group (a second time adds nothing); Export Texture Library
// writes the ascii form with that texture; Export Texture Listing the outline; Save Texture
// Library a copy of the library file; Import Texture Library on a file whose group counts are
// wrong says so and leaves the library as it was. After the extension the Texture Manager
// (File menu) lists the new group, and the imported texture clicked in it is named in its
// painted label (read back from the screen).
// KX_TEST_USES_DISPLAY
#include "tests/e2e/dialog_hand.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/shipped_textures.h"
#include "tests/e2e/texture_pixels.h"

#include "shell/file_dialog_service.h"
#include "textures/textures.h"
#include "tests/textures/texture_test_env.h"
#include "tests/textures/text_library_fixture.h"

#include <gtest/gtest.h>

namespace {

const int kFileMenu = 0;

std::string Folder() { return e2e::FolderOfRun(); }

// The command chosen in the File menu, its file dialog answered with the path.
bool ChooseWithFile(int command, const std::string& path) {
  FileDialogAnswerHook = e2e::TypeTheName;
  e2e::TypedName() = path;
  bool chosen = e2e::ChooseInMenu(kFileMenu, command);
  FileDialogAnswerHook = nullptr;
  return chosen;
}

std::string GroupOf(const char* name) {
  const int id = texture_test::TextureIdNamed(name);
  if (id < 0 || !LoadTextureTree()) return "none";
  TextureGroupNode* n = FindSurfaceNode(TextureLibrary.tree, id);
  TextureGroupNode* g = n ? GetTreeParent(n) : nullptr;
  std::string out = g ? g->name : "top";
  FreeTextureTree();
  return out;
}

std::string& HandLog() {
  static std::string log;
  return log;
}

// The extended library as the user sees it: the Texture Manager lists the new group, and the
// imported texture selected in it is named in the pane's painted label.
DWORD WINAPI LookInTheManager(LPVOID) {
  std::string& log = HandLog();
  HWND manager = e2e::WaitForDialog("Texture Manager Dialog");
  if (!manager) return log = "no texture manager", 0;
  const COLORREF menu = GetSysColor(COLOR_MENU), window = GetSysColor(COLOR_WINDOW);
  bool group = e2e::ClickRow(manager, kItemMgrListLeft, "[IMPORTED]", true);
  e2e::ClickRow(manager, kItemMgrListLeft, "[..]");  // the up row: the label is empty
  const int before = e2e::InkIn(manager, kItemMgrLabelLeft, 2, window);
  bool texture = e2e::ClickRow(manager, kItemMgrListLeft, "grey granite");
  log = "manager: group row " + std::to_string(group) + ", texture row " + std::to_string(texture) +
        ", its label painted " + std::to_string(before == 0 && e2e::InkIn(manager, kItemMgrLabelLeft, 2, window) > 0) +
        ", path line painted " + std::to_string(e2e::InkIn(manager, kItemPathLine, 2, menu) > 0);
  e2e::HandKey(VK_ESCAPE);
  for (int i = 0; i < 100 && IsWindow(manager); ++i) Sleep(20);
  return 0;
}

bool Holds(const std::string& file, const std::string& text) {
  return ReadWholeFile(file).find(text) != std::string::npos;
}

void Commands() {
  const std::string folder = Folder();
  const std::string library = folder + "tex\\Kormanex.tlb";
  const int before = TextureLibrary.surfaceCount;
  ChildReport("chosen " + std::to_string(ChooseWithFile(133, folder + "src\\granite.srf")));
  ChildReport("granite under " + GroupOf("GRANITE") + ", added " +
              std::to_string(TextureLibrary.surfaceCount - before) + ", user texture " +
              std::to_string(texture_test::TextureIdNamed("GRANITE") >= GetFirstUserId()));
  ChildReport("bitmap copied " + std::to_string(ReadWholeFile(folder + "tex\\granite.bmp") ==
                                                ReadWholeFile(folder + "src\\granite.bmp")));
  HANDLE hand = CreateThread(nullptr, 0, LookInTheManager, nullptr, 0, nullptr);
  e2e::ChooseInMenu(kFileMenu, kMenuTextureManager);
  WaitForSingleObject(hand, 30000);
  CloseHandle(hand);
  ChildReport(HandLog());
  const std::string bytes = ReadWholeFile(library);
  ChooseWithFile(133, folder + "src\\granite.srf");
  ChildReport("again: library unchanged " + std::to_string(ReadWholeFile(library) == bytes));
  ChooseWithFile(131, folder + "out\\all.srf");
  ChildReport("exported " + std::to_string(Holds(folder + "out\\all.srf",
                                                 "STRUKTORA_TEXTURE_LIBRARY 1\r\n")) +
              ", with granite " +
              std::to_string(Holds(folder + "out\\all.srf", ", GRANITE, Grey granite\r\n")) +
              ", its bitmap beside it " + std::to_string(GetFileAttributesA((folder + "out\\granite.bmp").c_str()) != INVALID_FILE_ATTRIBUTES));
  ChooseWithFile(134, folder + "out\\list.txt");
  ChildReport("listed " + std::to_string(Holds(folder + "out\\list.txt", "  [Imported] n=   1")) +
              std::to_string(Holds(folder + "out\\list.txt", "Userdef= ")));
  ChooseWithFile(129, folder + "out\\copy.tlb");
  LibraryHeader header = {};
  TextureGroupNode* copy = ReadTextureLibrary((folder + "out\\copy.tlb").c_str(), &header);
  ChildReport("saved copy " + std::to_string(copy && CountTreeSurfaces(copy) == TextureLibrary.surfaceCount &&
                                             header.idCount == GetTextureIdCount()));
  FreeTreeList(copy);
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ChooseWithFile(132, folder + "src\\broken.srf");
  ChildReport("broken: library unchanged " + std::to_string(ReadWholeFile(library) == bytes));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(TextureLibraryCommandsByMouse) {
  const std::string ini = e2e::WriteProgramIni(Folder());
  WritePrivateProfileStringA("textures", "TexturePath", (Folder() + "tex").c_str(), ini.c_str());
  e2e::StartDriven(Commands, ini);
}

TEST(TextureLibraryCommands, TheFileMenusTextureLibraryCommandsByMouse) {
  using text_fixture::Line;
  ScratchFolder folder;
  e2e::CopyShippedTextures(folder.File("tex\\"));
  ASSERT_TRUE(CreateDirectoryA(folder.File("src").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(folder.File("out").c_str(), nullptr));
  CopyFileA(folder.File("tex\\default.bmp").c_str(), folder.File("src\\default.bmp").c_str(), FALSE);
  WriteWholeFile(folder.File("src\\granite.bmp"), ReadWholeFile(folder.File("tex\\stone.bmp")) + "granite");
  const std::vector<Line> granite = {
      {1, 0, "* ROOT *", "* ROOT *", nullptr, nullptr},
      {1, 1, "Imported", "Imported", nullptr, nullptr},
      {-1, 2, "GRANITE", "Grey granite", "granite.bmp", "_n000009.stk"},
  };
  WriteWholeFile(folder.File("src\\granite.srf"), text_fixture::Text(granite, false, 1));
  std::vector<Line> broken = granite;
  broken[1].count = 2;  // two textures announced, one follows
  WriteWholeFile(folder.File("src\\broken.srf"), text_fixture::Text(broken, false, 1));
  ChildResult r = e2e::RunChildIn(folder, "TextureLibraryCommandsByMouse");
  EXPECT_EQ("chosen 1\n"
            "granite under Imported, added 1, user texture 1\n"
            "bitmap copied 1\n"
            "manager: group row 1, texture row 1, its label painted 1, path line painted 1\n"
            "again: library unchanged 1\n"
            "exported 1, with granite 1, its bitmap beside it 1\n"
            "listed 11\n"
            "saved copy 1\n"
            "boxes \n"
            "broken: library unchanged 1\n"
            "boxes Import Texture Library|The texture library " +
                folder.File("src\\broken.srf") +
                " could not be imported: it is not an ascii texture library, its groups do not "
                "match their counts, or the library could not take its textures. The library "
                "is left as it was.\n\n"
                "model check boxes 0\n"
                "exit 0\n",
            r.report);
}

}  // namespace
