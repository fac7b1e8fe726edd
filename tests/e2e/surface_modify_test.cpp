// A surface modified by the user: the first start clicks the current surface colour of the
// colour bar, which opens the Surface Texture Selection dialog; the user opens the group of a
// texture of their own, selects the texture and presses "Textures...", which opens the Texture
// Manager on it; its "Open/Modify..." opens the Surface Modification dialog. A click in the reflectivity triangle changes the shares, Draw
// has the ray tracer render the preview, Zoom the larger one, which the picture viewer shows, and OK
// stores the record in the library. The dialog is kept as a
// screenshot; its legend swatches are read back from the screen. The manager opens again on
// the texture and is closed. The second start finds the changed record in the library it reads
// at start-up.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/dialog_hand.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/shipped_textures.h"
#include "tests/e2e/texture_pixels.h"
#include "tests/e2e/texture_start.h"

#include "panels/colour_bar.h"
#include "render/render.h"
#include "textures/textures.h"
#include "textures/texture_dialogs.h"
#include "tests/textures/texture_test_env.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <stdio.h>

namespace {

using e2e::ClickControl;
using e2e::ClickRow;
using e2e::WaitForDialog;

const char kUserTexture[] = "MY_PAINT";
const char kUserRow[] = "my_paint long";  // the long name, as the list shows a user texture
const char kUserTitle[] = "MY_PAINT long";  // the long name as stored: the viewer's title
const char kUserGroupRow[] = "[MINE]";
const char kSelectCaption[] = "Surface Texture Selection";
const char kModifyCaption[] = "Surface Modification";
const char kManagerCaption[] = "Texture Manager Dialog";

using e2e::IniOn;

// The shares of the user's texture as a line: "diffuse 0.600 plasticity 0.200".
std::string SharesOf(TextureGroupNode* tree) {
  int id = -1;
  for (int i = 0; i < GetTextureIdCount(); ++i) {
    TextureGroupNode* n = FindSurfaceNode(tree, i);
    // a changed texture takes a new code as its short name; its long name stays
    if (n && lstrcmpiA(n->longName, kUserRow) == 0) id = i;
  }
  TextureGroupNode* n = id >= 0 ? FindSurfaceNode(tree, id) : nullptr;
  if (!n || !n->surface) return "no texture";
  char line[96];
  snprintf(line, sizeof line, "diffuse %.3f plasticity %.3f", n->surface->diffuse,
           n->surface->plasticity);
  return line;
}

// ---- the user's hand: a thread of the test that works the dialogs through the system's input
// while the program's thread runs their modal loops

COLORREF ScreenPixelOf(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ReleaseDC(nullptr, screen);
  return c;
}

std::string& HandLog() {
  static std::string log;
  return log;
}

// The bump picture's bitmap choice: a file clicked in the dialog's list is previewed in the box
// beside it (compared with the same file drawn by the program into a bitmap of the box's size),
// "View" shows it in the picture viewer under its name, and Cancel chooses nothing.
std::string ChooseAndViewABitmap(HWND modify) {
  ClickControl(modify, kItemModBumpButton);
  HWND choice = WaitForDialog("Bitmap for Texture");
  if (!choice) return "no bitmap choice";
  HWND extension = nullptr;  // the dialog's own part, which holds View and the preview box
  for (HWND c = GetWindow(choice, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetDlgItem(c, kItemChoiceView)) extension = c;
  HWND view = GetDlgItem(choice, kItemChoiceShellView);
  HWND rows = view ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
  if (!extension || !rows) return "no preview box or file list";
  const char kFile[] = "brickred.bmp";
  LVFINDINFOA find = {};
  find.flags = LVFI_STRING;
  find.psz = kFile;
  int row = (int)SendMessageA(rows, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
  RECT label = {};
  label.left = LVIR_LABEL;
  if (row < 0 || !SendMessageA(rows, LVM_GETITEMRECT, (WPARAM)row, (LPARAM)&label))
    return std::string("no row ") + kFile;
  POINT at = {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
  ClientToScreen(rows, &at);
  e2e::HandClickAt(at);
  // the preview box as the screen shows it beside the same file drawn by the program
  HWND box = GetDlgItem(extension, kItemChoicePreview);
  RECT r;
  GetClientRect(box, &r);
  const std::string path = e2e::FolderOfRun() + "tex\\" + kFile;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HGDIOBJ old = SelectObject(memory, picture);
  int drawn = DrawBitmapFile(path.c_str(), memory, &r, 1, nullptr);
  int same = 0, points = 0;
  for (int i = 0; i < 150; ++i, Sleep(20)) {  // the preview is drawn once the click is taken
    same = points = 0;
    for (int y = 2; y < r.bottom - 2; y += 9)
      for (int x = 2; x < r.right - 2; x += 9) {
        POINT p = {x, y};
        ClientToScreen(box, &p);
        ++points;
        same += GetPixel(screen, p.x, p.y) == GetPixel(memory, x, y);
      }
    if (points > 0 && same == points) break;
  }
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  std::string line = std::string("preview of ") + kFile + " " +
                     (drawn && points > 50 && same == points ? "shown" : "not shown (" +
                      std::to_string(same) + " of " + std::to_string(points) + ")") + "\n";
  WriteWindowShot(choice, KX_ARTEFACT_DIR, "e2e_bitmap_choice.bmp");
  ClickControl(extension, kItemChoiceView);
  line += e2e::ViewerLine(kFile, path, "e2e_bitmap_choice_view.bmp") + "\n";
  ClickControl(choice, IDCANCEL);
  for (int i = 0; i < 100 && IsWindow(choice); ++i) Sleep(20);
  return line + "bitmap choice " + (IsWindow(choice) ? "open" : "closed");
}

DWORD WINAPI UsersHand(LPVOID) {
  std::string& log = HandLog();
  HWND select = WaitForDialog(kSelectCaption);
  if (!select) return log += "no selection dialog\n", 0;
  log += "selection dialog\n";
  if (!ClickRow(select, kItemSurfList, kUserGroupRow)) return log += "no group row\n", 0;
  ClickControl(select, IDOK);  // OK on a group opens it
  if (!ClickRow(select, kItemSurfList, kUserRow)) return log += "no texture row\n", 0;
  ClickControl(select, kItemSurfTextures);
  HWND manager = WaitForDialog(kManagerCaption);
  if (!manager) return log += "no texture manager\n", 0;
  ClickControl(manager, kItemMgrOpen);
  HWND modify = WaitForDialog(kModifyCaption);
  if (!modify) return log += "no modification dialog\n", 0;
  log += std::string("OK before ") + (IsWindowEnabled(GetDlgItem(modify, IDOK)) ? "on" : "off") + "\n";
  // below the base and left of the left corner: drawn to the corner, all plasticity
  RECT t;
  GetWindowRect(GetDlgItem(modify, kItemModTriangle), &t);
  e2e::HandClickAt(POINT{t.left + 2, t.bottom - 2});
  log += std::string("after the click OK ") + (IsWindowEnabled(GetDlgItem(modify, IDOK)) ? "on" : "off") +
         ", Draw " + (IsWindowEnabled(GetDlgItem(modify, kItemModDraw)) ? "on" : "off") + "\n";
  ClickControl(modify, kItemModDraw);
  // the ray tracer renders the preview behind its wait dialog
  for (int i = 0; i < 3000 && !IsWindowEnabled(GetDlgItem(modify, IDOK)); ++i) Sleep(20);
  log += std::string("after Draw OK ") + (IsWindowEnabled(GetDlgItem(modify, IDOK)) ? "on" : "off") + "\n";
  RgbImage* preview = ReadBmpImage((e2e::FolderOfRun() + "tex\\example.bmp").c_str());
  log += "preview " + (preview ? std::to_string(preview->width) + "x" + std::to_string(preview->height)
                               : std::string("none")) + "\n";
  if (preview) FreeImage(preview);
  // Zoom renders the larger preview, which the picture viewer shows under the surface's name
  ClickControl(modify, kItemModZoom);
  log += e2e::ViewerLine(kUserTitle, e2e::FolderOfRun() + "tex\\zexample.bmp",
                         "e2e_surface_modify_zoom.bmp") +
         "\n";
  log += ChooseAndViewABitmap(modify) + "\n";
  Sleep(300);
  log += std::string("legends ") +
         (ScreenPixelOf(modify, kItemModLegendWhite) == RGB(255, 255, 255) ? "white" : "?") + " " +
         (ScreenPixelOf(modify, kItemModLegendBlack) == RGB(0, 0, 0) ? "black" : "?") + "\n";
  WriteWindowShot(modify, KX_ARTEFACT_DIR, "e2e_surface_modify_dialog.bmp");
  ClickControl(modify, IDOK);
  for (int i = 0; i < 100 && IsWindow(modify); ++i) Sleep(20);
  log += std::string("modification dialog ") + (IsWindow(modify) ? "open" : "closed") + "\n";
  // the manager opens again on the same texture
  manager = WaitForDialog(kManagerCaption);
  if (!manager) return log += "the manager did not open again\n", 0;
  ClickControl(manager, IDCANCEL);
  select = WaitForDialog(kSelectCaption);
  if (select) ClickControl(select, IDCANCEL);
  return 0;
}

void FirstStart() {
  ChildReport("library before: " + SharesOf(LoadTextureTree()));
  FreeTextureTree();
  // the colour bar's surface button shows the surface colours with the current one
  if (!e2e::ClickShadeCellWith(UsersHand, 30000)) return;
  ChildReport(HandLog());
  TextureGroupNode* written = ReadTextureLibrary(GetTextureLibraryPath(nullptr), nullptr);
  ChildReport("library file: " + SharesOf(written));
  FreeTreeList(written);
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(ModifyTheSurfaceFromTheColourBar) { e2e::StartDriven(FirstStart, IniOn("tex\\")); }

void SecondStart() {
  ChildReport("library after a restart: " + SharesOf(LoadTextureTree()));
  FreeTextureTree();
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(FindTheModifiedSurfaceAfterARestart) { e2e::StartDriven(SecondStart, IniOn("tex\\")); }

TEST(SurfaceModify, TheTriangleChangedInTheDialogIsStoredAndSurvivesARestart) {
  ScratchFolder folder;
  e2e::CopyShippedTextures(folder.File("tex\\"));
  e2e::AddUserTexture(folder.File("tex\\"), kUserTexture);
  ChildResult first = e2e::RunChildIn(folder, "ModifyTheSurfaceFromTheColourBar");
  ChildResult second = e2e::RunChildIn(folder, "FindTheModifiedSurfaceAfterARestart");
  EXPECT_EQ("library before: diffuse 0.600 plasticity 0.200\n"
            "colour cell shown 1\n"
            "selection dialog\n"
            "OK before off\n"
            "after the click OK off, Draw on\n"
            "after Draw OK on\n"
            "preview 128x128\n"
            "viewer 'MY_PAINT long' shows the picture 1\n"
            "preview of brickred.bmp shown\n"
            "viewer 'brickred.bmp' shows the picture 1\n"
            "bitmap choice closed\n"
            "legends white black\n"
            "modification dialog closed\n"
            "\n"
            "library file: diffuse 0.000 plasticity 1.000\n"
            "boxes \n"
            "exit 0\n",
            first.report);
  EXPECT_EQ("library after a restart: diffuse 0.000 plasticity 1.000\n"
            "boxes \n"
            "exit 0\n",
            second.report);
}

}  // namespace
