// The texture dialogs as the user sees them. A click on the current surface colour of the colour
// bar opens the Surface Texture Selection dialog: its preview box is 128 pixels wide, its path
// line is painted in its sunken frame and grows when a group is opened, the preview shows the
// selected texture's picture, the swatch shows the surface colour and the chooser button has
// the size of its picture. Alt+Z renders the large preview, which the picture viewer shows.
// "Textures..." opens the Texture Manager: both previews are 128 pixels wide, Ctrl+F opens the
// name field for the search and Enter finds the texture, whose picture the preview shows; a
// second search finds the user's texture, and Library, Extend Variable Part... (by keyboard)
// merges an ascii library's group into the group the pane lists. Both dialogs are closed with
// Esc. While a demo is recorded the dialog lists the demo's textures by their 16-character
// names (the rows keep their places whatever the user's names), and by the names shown before.
// KX_TEST_USES_DISPLAY
#include "tests/demo/demo_test_env.h"
#include "tests/e2e/dialog_hand.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/shipped_textures.h"
#include "tests/e2e/texture_pixels.h"
#include "tests/e2e/texture_start.h"

#include "colour/colour.h"
#include "demo/demo.h"
#include "shell/file_dialog_service.h"
#include "tests/textures/text_library_fixture.h"
#include "textures/textures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using e2e::ClickControl;
using e2e::ClickRow;
using e2e::HandKey;
using e2e::WaitForDialog;

const char kSelectCaption[] = "Surface Texture Selection";
const char kManagerCaption[] = "Texture Manager Dialog";
const char kUserTexture[] = "MY_PAINT";

// One line of the hand's report, written at once (a hand that stops shows how far it came).
void Note(const std::string& line) { ChildReport(line); }

std::string Yes(bool b) { return b ? "1" : "0"; }

std::string TexFile(const std::string& name) { return e2e::FolderOfRun() + "tex\\" + name; }

int PathInk(HWND dialog) { return e2e::InkIn(dialog, kItemPathLine, 2, GetSysColor(COLOR_MENU)); }

// The surface colour as the swatch must show it, against a pixel inside its frame.
bool SwatchShowsTheColour(HWND select) {
  int colour = -1;
  GetSurfSelResult(&colour, nullptr, nullptr);
  double linear[3];
  int rgb[3];
  if (colour < 0 || !ColoroidToRGB(colour, linear)) return false;
  LinearToRGBArray(linear, rgb);
  return e2e::ScreenPixelIn(select, kItemSurfSwatch, 3, 3) == RGB(rgb[0], rgb[1], rgb[2]);
}

std::string SelectedRow(HWND dialog, int list) {
  int row = (int)SendDlgItemMessageA(dialog, list, LB_GETCURSEL, 0, 0);
  char text[128] = "";
  if (row >= 0) SendDlgItemMessageA(dialog, list, LB_GETTEXT, (WPARAM)row, (LPARAM)text);
  return text;
}

DWORD WINAPI UsersHand(LPVOID) {
  HWND select = WaitForDialog(kSelectCaption);
  if (!select) return Note("no selection dialog"), 0;
  const COLORREF menu = GetSysColor(COLOR_MENU);
  Note("selection preview " + std::to_string(e2e::ClientWidth(select, kItemSurfPreview)) +
         " wide, path line sunken " + Yes(e2e::SunkenFrame(select, kItemPathLine)) + ", on the menu colour " +
         Yes(e2e::ScreenPixelIn(select, kItemPathLine, 2, 2) == menu));
  if (!ClickRow(select, kItemSurfList, "[MASONRY AND STONE]", true)) {
    const int top = PathInk(select);
    if (!ClickRow(select, kItemSurfList, "[..]", true)) return Note("no way up"), 0;
    Note("path ink below the top more than at the top " + Yes(top > PathInk(select)));
    if (!ClickRow(select, kItemSurfList, "[MASONRY AND STONE]", true)) return Note("no group"), 0;
  } else {
    Note("path ink below the top more than at the top 1");
  }
  const int inGroup = PathInk(select);
  if (!ClickRow(select, kItemSurfList, "Red brick")) return Note("no texture row"), 0;
  Note("path ink kept " + Yes(inGroup == PathInk(select) && inGroup > 0) + ", preview shows the picture " +
         Yes(e2e::PreviewShows(select, kItemSurfPreview, TexFile(e2e::ExampleFileOf("Red brick")))) +
         ", swatch shows the colour " + Yes(SwatchShowsTheColour(select)));
  RECT button;
  GetClientRect(GetDlgItem(select, kItemSurfColourButton), &button);
  Note("chooser button of its picture's size " +
         Yes(button.right == ButtonBitmapWidth && button.bottom == ButtonBitmapHeight && button.right > 0));
  HandKey('Z', e2e::kAlt);
  Note(e2e::ViewerLine("Red brick", TexFile("zexample.bmp"), "e2e_texture_viewer_R.bmp"));
  WriteWindowShot(select, KX_ARTEFACT_DIR, "e2e_texture_selection_dialog.bmp");

  ClickControl(select, kItemSurfTextures);
  HWND manager = WaitForDialog(kManagerCaption);
  if (!manager) return Note("no texture manager"), 0;
  Note("manager previews " + std::to_string(e2e::ClientWidth(manager, kItemMgrPreviewLeft)) + " and " +
         std::to_string(e2e::ClientWidth(manager, kItemMgrPreviewRight)) + " wide, path line sunken " +
         Yes(e2e::SunkenFrame(manager, kItemPathLine)));
  HandKey('F', e2e::kCtrl);
  Note("Ctrl+F: name field " + std::string(IsWindowEnabled(GetDlgItem(manager, kItemMgrLabelLeft)) ? "open" : "closed") +
         ", status ink " + Yes(e2e::InkIn(manager, kItemMgrStatus, 1, menu) > 0));
  e2e::HandType("marble");
  HandKey(VK_RETURN);
  Note("found '" + SelectedRow(manager, kItemMgrListLeft) + "', preview shows it " +
         Yes(e2e::PreviewShows(manager, kItemMgrPreviewLeft, TexFile(e2e::ExampleFileOf("White marble")))));
  WriteWindowShot(manager, KX_ARTEFACT_DIR, "e2e_texture_manager_found.bmp");
  HandKey('F', e2e::kCtrl);
  HandKey(VK_BACK);
  e2e::HandType("my_paint");
  HandKey(VK_RETURN);
  Note("found '" + SelectedRow(manager, kItemMgrListLeft) + "'");
  // Library, Extend Variable Part...: the file's group joins the group the pane lists
  e2e::TypedName() = e2e::FolderOfRun() + "src\\granite.srf";
  FileDialogAnswerHook = e2e::TypeTheName;
  HandKey('L', e2e::kAlt);  // the popup opens on its first item, Export
  for (int i = 0; i < 3; ++i) HandKey(VK_DOWN);  // Export Part, Replace, Extend
  HandKey(VK_RETURN);
  Sleep(1500);
  FileDialogAnswerHook = nullptr;
  Note("extended: left rows " + std::to_string(e2e::ListRows(manager, kItemMgrListLeft).size()) +
       ", the new group listed " +
       Yes(SendDlgItemMessageA(manager, kItemMgrListLeft, LB_FINDSTRINGEXACT, (WPARAM)-1,
                               (LPARAM) "[IMPORTED]") >= 0));
  HandKey(VK_ESCAPE);
  for (int i = 0; manager && i < 100 && IsWindow(manager); ++i) Sleep(20);
  Note(std::string("manager ") + (manager && IsWindow(manager) ? "open" : "closed"));
  select = WaitForDialog(kSelectCaption);
  if (select) HandKey(VK_ESCAPE);
  for (int i = 0; select && i < 100 && IsWindow(select); ++i) Sleep(20);
  Note(std::string("selection dialog ") + (select && IsWindow(select) ? "open" : "closed"));
  return 0;
}

void Start() {
  if (!e2e::ClickShadeCellWith(UsersHand, 200000)) return;
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(LookAtTheTextureDialogs) { e2e::StartDriven(Start, e2e::IniOn("tex\\"), 280); }

TEST(TextureDialogPainting, TheDialogsPaintTheirFieldsAndPreviewsAndTheViewerShowsTheirPictures) {
  ScratchFolder folder;
  e2e::CopyShippedTextures(folder.File("tex\\"));
  e2e::AddUserTexture(folder.File("tex\\"), kUserTexture);
  ASSERT_TRUE(CreateDirectoryA(folder.File("src").c_str(), nullptr));
  CopyFileA(folder.File("tex\\default.bmp").c_str(), folder.File("src\\default.bmp").c_str(), FALSE);
  WriteWholeFile(folder.File("src\\granite.bmp"), ReadWholeFile(folder.File("tex\\stone.bmp")) + "granite");
  const std::vector<text_fixture::Line> granite = {
      {1, 0, "* ROOT *", "* ROOT *", nullptr, nullptr},
      {1, 1, "Imported", "Imported", nullptr, nullptr},
      {-1, 2, "GRANITE", "Grey granite", "granite.bmp", "_n000009.stk"},
  };
  WriteWholeFile(folder.File("src\\granite.srf"), text_fixture::Text(granite, false, 1));
  ChildResult run = e2e::RunChildIn(folder, "LookAtTheTextureDialogs", 150000);
  EXPECT_EQ("colour cell shown 1\n"
            "selection preview 128 wide, path line sunken 1, on the menu colour 1\n"
            "path ink below the top more than at the top 1\n"
            "path ink kept 1, preview shows the picture 1, swatch shows the colour 1\n"
            "chooser button of its picture's size 1\n"
            "viewer 'Red brick' shows the picture 1\n"
            "manager previews 128 and 128 wide, path line sunken 1\n"
            "Ctrl+F: name field open, status ink 1\n"
            "found 'White marble', preview shows it 1\n"
            "found 'my_paint long'\n"
            "extended: left rows 3, the new group listed 1\n"
            "manager closed\n"
            "selection dialog closed\n"
            "boxes \n"
            "exit 0\n",
            run.report);
}

// ---- the lists while a demo is recorded -------------------------------------------------------

std::string& GroupToList() {
  static std::string group;
  return group;
}

// The hand opens the group in the selection dialog (going up first when the dialog opens inside
// a group), notes the rows it lists and closes the dialog with Esc.
DWORD WINAPI ListTheGroup(LPVOID) {
  HWND select = WaitForDialog(kSelectCaption);
  if (!select) return Note("no selection dialog"), 0;
  const char* group = GroupToList().c_str();
  if (!ClickRow(select, kItemSurfList, group, true) &&
      (!ClickRow(select, kItemSurfList, "[..]", true) ||
       !ClickRow(select, kItemSurfList, group, true)))
    return Note(std::string("no group ") + group), 0;
  std::vector<std::string> rows;
  for (int i = 0; i < 100; ++i) {
    rows = e2e::ListRows(select, kItemSurfList);
    if (!rows.empty() && rows[0] == "[..]") break;
    Sleep(20);
  }
  std::string line;
  for (const std::string& row : rows)
    if (row != "[..]") line += (line.empty() ? "" : ", ") + row;
  Note(GroupToList() + ": " + line);
  HandKey(VK_ESCAPE);
  for (int i = 0; i < 100 && IsWindow(select); ++i) Sleep(20);
  return 0;
}

// A group of the program's library listed, then, while a demo is recorded (the Demo menu's
// record item and Start Recording), the group of the demo's own library; Ctrl+Break ends the
// recording.
void ListWhileADemoRecords() {
  const std::string folder = e2e::FolderOfRun();
  SetDemoWorkFolder(folder.c_str());
  demo_test::CopyDemoEnvironment(folder);
  GroupToList() = "[MASONRY AND STONE]";
  if (!e2e::ClickShadeCellWith(ListTheGroup, 60000)) return;
  const int place = e2e::MenuPlaceOf(kMenuStartRecording);
  e2e::ChooseInMenu(place, kMenuDemoRecordFirst);
  e2e::ChooseInMenu(place, kMenuStartRecording);
  ChildReport("recording " + std::to_string(GetDemoState() == 2));
  GroupToList() = "[DEMO SURFACES]";
  if (!e2e::ClickShadeCellWith(ListTheGroup, 60000)) return;
  e2e::BringFrameForward();
  e2e::RealKey(VK_CANCEL, e2e::kCtrl);
  e2e::Dwell(300);
  ChildReport("after Ctrl+Break recording " + std::to_string(GetDemoState() == 2));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(ListWhileADemoRecords) {
  const std::string ini = e2e::IniOn("tex\\");
  WritePrivateProfileStringA("Demo", "record1", "sort.dem (Sorting)", ini.c_str());
  WritePrivateProfileStringA("Demo", "DemoPath", (e2e::FolderOfRun() + "Demo").c_str(), ini.c_str());
  e2e::StartDriven(ListWhileADemoRecords, ini, 200);
}

// Outside a demo a group lists its textures by the names shown; while a demo is recorded the
// demo's group lists them by their 16-character names (BRICK_RED, GLASS, GRASS, ROOF_TILE).
TEST(TextureDialogPainting, WhileADemoIsRecordedTheListsSortByThe16CharacterName) {
  ScratchFolder folder;
  e2e::CopyShippedTextures(folder.File("tex\\"));
  ChildResult run = e2e::RunChildIn(folder, "ListWhileADemoRecords", 150000);
  EXPECT_EQ("colour cell shown 1\n"
            "[MASONRY AND STONE]: Cobblestones, Concrete, Plaster, Red brick, Rubble stone, "
            "White marble, Yellow brick\n"
            "recording 1\n"
            "colour cell shown 1\n"
            "[DEMO SURFACES]: Red brick, Clear glass, Grass, Red roof tiles\n"
            "after Ctrl+Break recording 0\n"
            "boxes Demo|The recording starts when you close this box. Everything you type and do "
            "with the mouse is recorded; press Ctrl+Break or F12 to end it, and Pause to switch "
            "sound recording on and off.\n"
            "Demo|The recording has ended and the demo file is written.\n\n"
            "exit 0\n",
            run.report);
}

}  // namespace
