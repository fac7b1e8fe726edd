// The menus as the user opens them with the mouse: the Edit menu names the step that U would
// take back and Ctrl+U bring back, as soon as it opens; and the Select menu is offered after
// models are opened from the File menu's recent-file list, also when the user chooses the
// commands and the tool groups with the mouse and a model opened was saved with the selection
// not shown.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

namespace {

const int kCommandFirstRecent = 137, kMenuUndoItem = 157,
          kMenuRedoItem = 158, kButtonSlab = 4391, kButtonWall = 4392;
const int kEditMenu = 1, kSelectMenu = 2;  // places in the menu bar

// What the open menu shows, read by a thread of the test while the program's thread runs the
// menu's loop; the thread then closes the menu with Escape.
std::string SeenInMenu;
DWORD WINAPI ReadTheOpenMenu(LPVOID) {
  HWND popup = nullptr;
  for (int i = 0; i < 500 && !(popup && IsWindowVisible(popup)); ++i) {
    Sleep(10);
    popup = FindWindowA("#32768", nullptr);
  }
  Sleep(200);
  char undo[128] = "", redo[128] = "";
  HMENU bar = GetMenu(MainFrameWindow);
  GetMenuStringA(bar, kMenuUndoItem, undo, sizeof undo, MF_BYCOMMAND);
  GetMenuStringA(bar, kMenuRedoItem, redo, sizeof redo, MF_BYCOMMAND);
  SeenInMenu = std::string(popup ? "" : "no menu opened; ") + undo + " / " + redo;
  for (int i = 0; i < 2; ++i) {
    e2e::SendKeyEvent(VK_ESCAPE, false);
    e2e::SendKeyEvent(VK_ESCAPE, true);
    Sleep(100);
  }
  return 0;
}

// A click on the Edit menu's name in the menu bar.
std::string OpenTheEditMenu() {
  RECT r;
  if (!GetMenuItemRect(MainFrameWindow, GetMenu(MainFrameWindow), kEditMenu, &r)) return "no Edit";
  Sleep(600);  // the user's look at the screen before the menu: the undo steps are still
  e2e::Pump();
  SeenInMenu.clear();
  HANDLE reader = CreateThread(nullptr, 0, ReadTheOpenMenu, nullptr, 0, nullptr);
  e2e::RealClickOnScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  WaitForSingleObject(reader, 10000);
  CloseHandle(reader);
  e2e::SettleInput();
  return SeenInMenu;
}

void DrawARectangle(int button, double x) {
  e2e::ClickItem(button);
  for (Vec3 c : {Vec3{x, 0, 0}, Vec3{x + 4, 0, 0}, Vec3{x + 4, 3, 0}, Vec3{x, 3, 0}, Vec3{x, 0, 0}})
    e2e::ClickModelPoint(c);
}

void UndoTexts() {
  e2e::BringFrameForward();
  ChildReport("at start: " + OpenTheEditMenu());
  DrawARectangle(kButtonSlab, 0);
  ChildReport("after a slab: " + OpenTheEditMenu());
  e2e::BringFrameForward();
  e2e::RealKey('U');
  ChildReport("after U: " + OpenTheEditMenu());
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(UndoTexts) {
  e2e::StartDriven(UndoTexts);
}

TEST(Menus, TheEditMenuNamesTheStepsOfUndoAndRedoWhenItOpens) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "UndoTexts");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("at start: No &Undo\tU / No &Redo\tCtrl+U\n"
            "after a slab: &Undo Slab\tU / No &Redo\tCtrl+U\n"
            "after U: No &Undo\tU / &Redo Slab\tCtrl+U\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

// ---- the Select menu after opens from the recent list -------------------------------------------

std::string SelectMenuState() {
  UINT state = GetMenuState(GetMenu(MainFrameWindow), kSelectMenu, MF_BYPOSITION);
  return (state & (MF_GRAYED | MF_DISABLED)) ? "greyed" : "offered";
}

void RecentOpens() {
  std::string folder = e2e::FolderOfRun();
  ChildReport("at start: " + SelectMenuState());
  DrawARectangle(kButtonWall, 0);
  e2e::SaveAs(folder + "one.kxm");
  DrawARectangle(kButtonSlab, 10);
  e2e::ClickItem(4387);  // the selection tool
  e2e::SaveAs(folder + "two.kxm");
  ChildReport("after two saves: " + SelectMenuState());
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    e2e::Command(kCommandFirstRecent + 1);  // the other of the two
    seen += " " + SelectMenuState();
  }
  ChildReport("after opens from the recent list:" + seen);
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(RecentOpens) {
  e2e::StartDriven(RecentOpens);
}

TEST(Menus, TheSelectMenuIsOfferedAfterOpensFromTheRecentList) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RecentOpens");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("at start: offered\n"
            "after two saves: offered\n"
            "after opens from the recent list: offered offered offered offered\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

// ---- the same with the mouse: commands chosen in the open menus, tool groups clicked -----------

const int kFileMenu = 0, kDisplayMenu = 5, kMenuShowSelectedItem = 329;
const int kButtonSelect = 4387, kButtonTerrain = 4388;

// The Select menu's state after the tool group's button is clicked.
std::string AfterGroup(int button) {
  e2e::RealClickItem(button);
  e2e::Pump();
  return SelectMenuState();
}

void RecentOpensByMouse() {
  std::string folder = e2e::FolderOfRun();
  DrawARectangle(kButtonWall, 0);
  e2e::SaveAs(folder + "one.kxm");  // saved with the selection not shown (the start's default)
  std::string out = "not shown: terrain group " + AfterGroup(kButtonTerrain);
  out += ", wall group " + AfterGroup(kButtonWall);
  out += "; shown " + std::to_string(e2e::ChooseInMenu(kDisplayMenu, kMenuShowSelectedItem));
  out += ", selection group " + AfterGroup(kButtonSelect);
  e2e::RealClickModelPoint(Vec3{2, 0, 0});  // picks the wall's outline
  int32_t counts[kSelCountsSmall];
  GetSelCounts(counts, nullptr);
  out += ", selected " + std::to_string(counts[0]);
  out += ", terrain group " + AfterGroup(kButtonTerrain);
  e2e::SaveAs(folder + "two.kxm");  // saved under the terrain group
  out += ", wall group " + AfterGroup(kButtonWall);
  ChildReport(out);
  // the recent list holds two.kxm first, one.kxm second: each open takes the other
  for (int i = 0; i < 4; ++i) {
    bool chosen = e2e::ChooseInMenu(kFileMenu, kCommandFirstRecent + 1);
    std::string opened = GetDefaultModelName();
    opened = opened.substr(opened.find_last_of('\\') + 1);
    std::string line = opened + (chosen ? "" : " (not chosen)") + ": " + SelectMenuState();
    line += ", wall group " + AfterGroup(kButtonWall);
    line += ", selection group " + AfterGroup(kButtonSelect);
    ChildReport(line);
  }
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(RecentOpensByMouse) {
  e2e::StartDriven(RecentOpensByMouse);
}

// Opens from the recent list chosen with the mouse, of a model saved with the selection not
// shown (the start's default) and of one saved with it shown under the terrain group: the
// Select menu stays offered, in every group chosen after.
TEST(Menus, TheSelectMenuIsOfferedAfterOpensFromTheRecentListByMouse) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RecentOpensByMouse");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("not shown: terrain group offered, wall group offered; shown 1, selection group offered, "
            "selected 1, terrain group offered, wall group offered\n"
            "one.kxm: offered, wall group offered, selection group offered\n"
            "two.kxm: offered, wall group offered, selection group offered\n"
            "one.kxm: offered, wall group offered, selection group offered\n"
            "two.kxm: offered, wall group offered, selection group offered\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

}  // namespace
