// The Texture Manager worked by the user. The first start clicks the current surface colour of
// the colour bar, which opens the Surface Texture Selection dialog, and presses its
// "Textures..." button: the manager opens. With its Edit menu (Alt+E, S) the user makes the
// group "walls", opens it with a double click, clicks a texture in the right pane and presses
// "Copy...": the left pane takes the new texture's name. "Rename..." renames it, "Move" moves it
// to the right pane's level and "Delete" deletes it there after the question. The status line
// shows its text while the name field is open and the right pane's preview shows the texture's
// picture (read back from the screen); the dialog is kept as a screenshot. The library file is read
// after each step. The second start opens the manager from the File menu and finds the group
// and not the texture.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/dialog_hand.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/shipped_textures.h"
#include "tests/e2e/texture_pixels.h"
#include "tests/e2e/texture_start.h"

#include "panels/colour_bar.h"
#include "textures/textures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2e::ClickControl;
using e2e::ExampleFileOf;
using e2e::PreviewShows;
using e2e::ClickRow;
using e2e::WaitForDialog;

const char kSelectCaption[] = "Surface Texture Selection";
const char kManagerCaption[] = "Texture Manager Dialog";
const char kDeleteCaption[] = "Delete";
const int kFileMenu = 0;

using e2e::IniOn;

// The question of the deletion is answered Yes, as the user does; every other box as the
// driver answers it.
int AnswerDeleteYes(HWND owner, const char* text, const char* caption, UINT style) {
  if (caption && strcmp(caption, kDeleteCaption) == 0 && (style & MB_TYPEMASK) == MB_YESNO) {
    e2e::BoxNotes().push_back(std::string(caption) + "|" + (text ? text : ""));
    return IDYES;
  }
  return e2e::AnswerBox(owner, text, caption, style);
}

// The library file as the disk holds it: the group "walls" with its children, and where a
// texture shown as "mortar..." is.
std::string LibraryFile() {
  TextureGroupNode* tree = ReadTextureLibrary(GetTextureLibraryPath(nullptr), nullptr);
  if (!tree) return "unreadable";
  std::string walls = "no walls", mortar = "no mortar";
  struct Walk {
    static void Visit(TextureGroupNode* list, std::string* walls, std::string* mortar) {
      for (TextureGroupNode* n = list; n; n = n->next) {
        if (!n->surface && lstrcmpiA(n->longName, "walls") == 0)
          *walls = "walls at level " + std::to_string(n->level) + " holding " + std::to_string(n->count);
        if (n->surface && strncmp(n->longName, "mortar", 6) == 0) {
          TextureGroupNode* g = GetTreeParent(n);
          *mortar = std::string(n->longName) + " in " + (g ? g->longName : "?");
        }
        if (n->child) Visit(n->child, walls, mortar);
        if (n->isLast) break;
      }
    }
  };
  Walk::Visit(tree, &walls, &mortar);
  FreeTreeList(tree);
  return walls + ", " + mortar;
}

std::string Rows(HWND dialog, int list) {
  std::string out;
  for (const std::string& r : e2e::ListRows(dialog, list)) out += r + ";";
  return out;
}

bool HasRow(HWND dialog, int list, const char* text) {
  return SendDlgItemMessageA(dialog, list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text) >= 0;
}

// The pixels of the status line that differ from its corner: the text drawn on it.
int StatusInk(HWND manager) {
  RECT r;
  GetWindowRect(GetDlgItem(manager, kItemMgrStatus), &r);
  HDC screen = GetDC(nullptr);
  COLORREF back = GetPixel(screen, r.left + 1, r.top + 1);
  int ink = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(screen, x, y) != back) ++ink;
  ReleaseDC(nullptr, screen);
  return ink;
}

std::string& HandLog() {
  static std::string log;
  return log;
}

void Type(const char* text) {
  e2e::HandType(text);
  e2e::SendKeyEvent(VK_RETURN, false);
  e2e::SendKeyEvent(VK_RETURN, true);
  Sleep(400);
}

DWORD WINAPI UsersHand(LPVOID) {
  std::string& log = HandLog();
  HWND select = WaitForDialog(kSelectCaption);
  if (!select) return log += "no selection dialog\n", 0;
  ClickControl(select, kItemSurfTextures);
  HWND manager = WaitForDialog(kManagerCaption);
  if (!manager) return log += "no texture manager\n", 0;
  log += std::string("manager open, status ink ") + (StatusInk(manager) > 0 ? "some" : "none") + "\n";
  // Edit, Create Subdirectory: the name field of the left pane
  e2e::SendKeyEvent(VK_MENU, false);
  e2e::SendKeyEvent('E', false);
  e2e::SendKeyEvent('E', true);
  e2e::SendKeyEvent(VK_MENU, true);
  Sleep(300);
  e2e::SendKeyEvent('S', false);
  e2e::SendKeyEvent('S', true);
  Sleep(300);
  log += std::string("name field ") + (IsWindowEnabled(GetDlgItem(manager, kItemMgrLabelLeft)) ? "open" : "closed") +
         ", status ink " + (StatusInk(manager) > 0 ? "some" : "none") + "\n";
  Type("walls");
  log += std::string("left rows have [WALLS] ") + (HasRow(manager, kItemMgrListLeft, "[WALLS]") ? "1" : "0") +
         ", file: " + LibraryFile() + "\n";
  if (!ClickRow(manager, kItemMgrListLeft, "[WALLS]", true)) return log += "no walls row\n", 0;
  log += "walls opened: " + Rows(manager, kItemMgrListLeft) + "\n";
  // a texture of the right pane copied into the open group
  if (!ClickRow(manager, kItemMgrListRight, "[MASONRY AND STONE]", true)) return log += "no group row\n", 0;
  if (!ClickRow(manager, kItemMgrListRight, "Red brick")) return log += "no texture row\n", 0;
  const std::string picture = e2e::FolderOfRun() + "tex\\" + ExampleFileOf("Red brick");
  log += std::string("right clicked, its preview shows the picture ") +
         (PreviewShows(manager, kItemMgrPreviewRight, picture) ? "1" : "0") + ", the left one " +
         (PreviewShows(manager, kItemMgrPreviewLeft, picture) ? "1" : "0") + "\n";
  ClickControl(manager, kItemMgrCopy);
  Type("mortar");
  log += "copied: " + Rows(manager, kItemMgrListLeft) + " file: " + LibraryFile() + "\n";
  ClickControl(manager, kItemMgrRename);
  Type("mortar joint");
  log += "renamed: " + Rows(manager, kItemMgrListLeft) + " file: " + LibraryFile() + "\n";
  ClickControl(manager, kItemMgrMove);
  log += std::string("moved: left ") + Rows(manager, kItemMgrListLeft) + " right has it " +
         (HasRow(manager, kItemMgrListRight, "mortar joint") ? "1" : "0") + " file: " + LibraryFile() + "\n";
  WriteWindowShot(manager, KX_ARTEFACT_DIR, "e2e_texture_manager.bmp");
  if (!ClickRow(manager, kItemMgrListRight, "mortar joint")) return log += "no moved row\n", 0;
  ClickControl(manager, kItemMgrDelete);
  log += std::string("deleted: right has it ") +
         (HasRow(manager, kItemMgrListRight, "mortar joint") ? "1" : "0") + " file: " + LibraryFile() + "\n";
  ClickControl(manager, IDCANCEL);
  for (int i = 0; i < 100 && IsWindow(manager); ++i) Sleep(20);
  log += std::string("manager ") + (IsWindow(manager) ? "open" : "closed") + "\n";
  select = WaitForDialog(kSelectCaption);
  if (select) ClickControl(select, IDCANCEL);
  return 0;
}

void FirstStart() {
  BoxScript = AnswerDeleteYes;
  if (!e2e::ClickShadeCellWith(UsersHand, 60000)) return;
  ChildReport(HandLog());
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(WorkTheTextureManagerFromTheColourBar) {
  e2e::StartDriven(FirstStart, IniOn("tex\\"), 150);
}

DWORD WINAPI LookAndClose(LPVOID) {
  std::string& log = HandLog();
  HWND manager = WaitForDialog(kManagerCaption);
  if (!manager) return log += "no texture manager\n", 0;
  log += std::string("left rows have [WALLS] ") + (HasRow(manager, kItemMgrListLeft, "[WALLS]") ? "1" : "0") +
         ", mortar joint " + (HasRow(manager, kItemMgrListLeft, "mortar joint") ? "1" : "0") + "\n";
  if (ClickRow(manager, kItemMgrListLeft, "[WALLS]", true))
    log += "walls: " + Rows(manager, kItemMgrListLeft) + "\n";
  e2e::SendKeyEvent(VK_ESCAPE, false);
  e2e::SendKeyEvent(VK_ESCAPE, true);
  for (int i = 0; i < 100 && IsWindow(manager); ++i) Sleep(20);
  log += std::string("manager ") + (IsWindow(manager) ? "open" : "closed") + "\n";
  return 0;
}

void SecondStart() {
  HANDLE hand = CreateThread(nullptr, 0, LookAndClose, nullptr, 0, nullptr);
  bool chosen = e2e::ChooseInMenu(kFileMenu, kMenuTextureManager);
  WaitForSingleObject(hand, 30000);
  CloseHandle(hand);
  ChildReport(std::string("chosen ") + (chosen ? "1" : "0") + "\n" + HandLog());
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(FindTheManagersWorkAfterARestart) { e2e::StartDriven(SecondStart, IniOn("tex\\")); }

TEST(TextureManager, GroupsAndTexturesMadeRenamedMovedAndDeletedByTheUserSurviveARestart) {
  ScratchFolder folder;
  e2e::CopyShippedTextures(folder.File("tex\\"));
  ChildResult first = e2e::RunChildIn(folder, "WorkTheTextureManagerFromTheColourBar");
  ChildResult second = e2e::RunChildIn(folder, "FindTheManagersWorkAfterARestart");
  EXPECT_EQ("colour cell shown 1\n"
            "manager open, status ink none\n"
            "name field open, status ink some\n"
            "left rows have [WALLS] 1, file: walls at level 1 holding 0, no mortar\n"
            "walls opened: [..];\n"
            "right clicked, its preview shows the picture 1, the left one 0\n"
            "copied: [..];mortar; file: walls at level 1 holding 1, mortar in walls\n"
            "renamed: [..];mortar joint; file: walls at level 1 holding 1, mortar joint in walls\n"
            "moved: left [..]; right has it 1 file: walls at level 1 holding 0, mortar joint in Masonry and stone\n"
            "deleted: right has it 0 file: walls at level 1 holding 0, no mortar\n"
            "manager closed\n"
            "\n"
            "boxes Delete|Delete the texture?\n\n"
            "exit 0\n",
            first.report);
  EXPECT_EQ("chosen 1\n"
            "left rows have [WALLS] 1, mortar joint 0\n"
            "walls: [..];\n"
            "manager closed\n"
            "\n"
            "boxes \n"
            "exit 0\n",
            second.report);
}

}  // namespace
