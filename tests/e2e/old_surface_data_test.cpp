// A texture folder that holds only the surface data files of old (and the bitmap their records
// name): the program converts them into a library when it starts. A click on the current
// surface colour opens the Surface Texture Selection dialog, which lists the converted groups;
// a double click opens one, whose converted surfaces are listed, and the path line painted
// above the list grows. The library file and the conversion table are on the disk.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/dialog_hand.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/texture_pixels.h"
#include "tests/e2e/texture_start.h"
#include "tests/textures/old_surface_files.h"

#include "textures/textures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace old_surface_files;

const char kSelectCaption[] = "Surface Texture Selection";

void Note(const std::string& line) { ChildReport(line); }

std::string Rows(HWND dialog) {
  std::string out;
  for (const std::string& r : e2e::ListRows(dialog, kItemSurfList)) out += r + ";";
  return out;
}

int PathInk(HWND dialog) { return e2e::InkIn(dialog, kItemPathLine, 2, GetSysColor(COLOR_MENU)); }

DWORD WINAPI UsersHand(LPVOID) {
  HWND select = e2e::WaitForDialog(kSelectCaption);
  if (!select) return Note("no selection dialog"), 0;
  // the dialog opens at the default surface, inside its group: up to the top first
  if (e2e::ClickRow(select, kItemSurfList, "[..]", true)) Note("went up");
  const int top = PathInk(select);
  Note("top: " + Rows(select));
  if (e2e::ClickRow(select, kItemSurfList, "[ROOFS]", true)) {
    Note("roofs: " + Rows(select) + " path ink grew " + std::to_string(PathInk(select) > top));
    e2e::ClickRow(select, kItemSurfList, "[..]", true);
  }
  if (e2e::ClickRow(select, kItemSurfList, "[WALLS]", true)) Note("walls: " + Rows(select));
  e2e::HandKey(VK_ESCAPE);
  for (int i = 0; i < 100 && IsWindow(select); ++i) Sleep(20);
  Note(std::string("selection dialog ") + (IsWindow(select) ? "open" : "closed"));
  return 0;
}

void Start() {
  Note("library at start-up: " + std::string(GetTextureLibraryPath(nullptr) ? "open" : "none") +
       ", first user id " + std::to_string(GetFirstUserId()));
  if (!e2e::ClickShadeCellWith(UsersHand, 60000)) return;
  Note("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(StartOnOldSurfaceData) { e2e::StartDriven(Start, e2e::IniOn("old\\")); }

TEST(OldSurfaceData, TheOldFilesAreConvertedAtStartUpAndBrowsedInTheSelectionDialog) {
  ScratchFolder folder;
  const std::string old = folder.File("old\\");
  CreateDirectoryA(old.c_str(), nullptr);
  // the bitmap the old records name, from the folder the program ships
  std::string shipped = std::string(KX_PROGRAM_DIR) + "\\Texture\\default.bmp";
  for (char& c : shipped)
    if (c == '/') c = '\\';
  ASSERT_TRUE(CopyFileA(shipped.c_str(), (old + "default.bmp").c_str(), FALSE));
  WriteWholeFile(old + "surf.d02",
                 Blocks({NameEntry("Walls", 0, true) + NameEntry("DEF_SURFACE", 1, false) +
                             NameEntry("BRICK", 2, false) + kNameEnd,
                         NameEntry("Roofs", 0, true) + NameEntry("TILES", 3, false)}));
  WriteWholeFile(old + "surf.d01", Blocks({RecordEntry(10, 1) + RecordEntry(11, 2) + kRecordEnd,
                                           RecordEntry(12, 3)}));
  ChildResult run = e2e::RunChildIn(folder, "StartOnOldSurfaceData");
  EXPECT_EQ("library at start-up: open, first user id 13\n"
            "colour cell shown 1\n"
            "went up\n"
            "top: [ROOFS];[WALLS];\n"
            "roofs: [..];Tiles; path ink grew 1\n"
            "walls: [..];Brick;Def_surface;\n"
            "selection dialog closed\n"
            "boxes \n"
            "exit 0\n",
            run.report);
  EXPECT_EQ(I16(4) + I16(0) + I16(10) + I16(11) + I16(12), ReadWholeFile(old + "Textconv.tab"));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((old + "Kormanex.tlb").c_str()));
}

}  // namespace
