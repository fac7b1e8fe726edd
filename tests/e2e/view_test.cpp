// What the view shows after the Display and View menus' commands, as a user meets it in the
// running program: two slabs drawn with the slab tool, then the display modes chosen from the
// menu, models opened and a damaged one refused, the edge view and Auto Scale. After every
// command the view's pixels, read back from the screen, must be those of a full redraw (the
// Redraw command) of the same state: nothing of the picture before may stay. The view starts
// shaded, as the Display menu's marks say, and an opened model is drawn in the mode its file
// keeps, with the menu's marks following.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"

#include "display/disp_device.h"
#include "modelfile/modelfile.h"
#include "colour/colour.h"
#include "shell/file_dialog_service.h"
#include "tools/tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <map>

namespace {

const int kButtonSelect = 4387;
const int kMenuShowSelected = 329;
const int kCommandWire = 241, kCommandShaded = 242, kCommandHidden = 243,
          kCommandEdgeView = 257, kCommandRedraw = 308, kCommandAutoScale = 309;

// The view as the command left it against the view after a full redraw of the same state.
std::string SameAsRedrawn(const std::vector<uint32_t>& shown) {
  e2e::Command(kCommandRedraw);
  std::vector<uint32_t> redrawn = e2e::ViewPixels();
  size_t differ = 0;
  for (size_t i = 0; i < shown.size() && i < redrawn.size(); ++i) differ += shown[i] != redrawn[i];
  if (shown.size() != redrawn.size()) differ = shown.size() > redrawn.size() ? shown.size() : redrawn.size();
  return differ == 0 ? "as redrawn" : "differs from a redraw in " + std::to_string(differ) + " pixels";
}

bool MenuChecked(int id) {
  return (GetMenuState(GetMenu(MainFrameWindow), (UINT)id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The display mode the switches say and the one the menu marks.
std::string Modes() {
  std::string out = DisplaySwitches[kDisplayShaded] ? "shaded" : DisplaySwitches[kDisplayHidden] ? "hidden" : "wire";
  out += " menu";
  if (MenuChecked(kCommandWire)) out += " wire";
  if (MenuChecked(kCommandShaded)) out += " shaded";
  if (MenuChecked(kCommandHidden)) out += " hidden";
  return out;
}

// The colour of a model point's pixel in the view.
uint32_t PixelAt(const std::vector<uint32_t>& pixels, const Vec3& point) {
  RECT r;
  GetClientRect(ViewWindow, &r);
  POINT p = e2e::PixelOf(point);
  if (p.x < 0 || p.y < 0 || p.x >= r.right || p.y >= r.bottom) return 0xFFFFFFFF;
  return pixels[(size_t)p.y * (size_t)r.right + (size_t)p.x];
}

// The boxes answered as the driver does, but Yes to the question whether to open another model.
int YesToQuestions(HWND window, const char* text, const char* caption, UINT style) {
  UINT type = style & MB_TYPEMASK;
  if (type == MB_YESNO || type == MB_YESNOCANCEL) {
    e2e::BoxNotes().push_back(std::string(caption ? caption : "") + "|" + (text ? text : "") + " (Yes)");
    return IDYES;
  }
  return e2e::AnswerBox(window, text, caption, style);
}

void OpenFile(const std::string& path) {
  BoxScript = YesToQuestions;
  e2e::Open(path);
  BoxScript = e2e::AnswerBox;
}

void SaveModelTo(const std::string& path) {
  int32_t out = CreateModelFileHandle(path.c_str());
  if (out != HFILE_ERROR) SaveModel(out, kPartModel);
  CloseModelFileHandle(out);
  SetModelFile(-1);
}

const Vec3 kInside = {3, 2, 0};  // the middle of the first slab

void ModesAndFiles() {
  std::string folder = e2e::FolderOfRun();
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  e2e::DrawSlab(Vec3{8, 0, 0}, Vec3{12, 4, 0});
  ChildReport("at start " + Modes() + ", " + SameAsRedrawn(e2e::ViewPixels()));
  uint32_t shadedFill = PixelAt(e2e::ViewPixels(), kInside);
  std::map<int, uint32_t> inside;
  for (int command : {kCommandWire, kCommandHidden, kCommandShaded, kCommandWire, kCommandShaded}) {
    e2e::Command(command);
    std::vector<uint32_t> shown = e2e::ViewPixels();
    inside[command] = PixelAt(shown, kInside);
    ChildReport("after " + std::to_string(command) + ": " + Modes() + ", " + SameAsRedrawn(shown));
  }
  ChildReport("the slab is filled at start as when shaded is chosen " + std::to_string(shadedFill == inside[kCommandShaded]) +
              ", wire frame shows the ground inside it " + std::to_string(inside[kCommandWire] != shadedFill));

  // files keep the mode they were saved in; opening one puts it into force at once
  SaveModelTo(folder + "shaded.kxm");
  e2e::Command(kCommandWire);
  SaveModelTo(folder + "wire.kxm");
  e2e::Command(kCommandShaded);
  OpenFile(folder + "wire.kxm");
  ChildReport("opened the wire-frame file: " + Modes() + ", " + SameAsRedrawn(e2e::ViewPixels()));
  OpenFile(folder + "shaded.kxm");
  ChildReport("opened the shaded file: " + Modes() + ", " + SameAsRedrawn(e2e::ViewPixels()) +
              ", the slab filled " + std::to_string(PixelAt(e2e::ViewPixels(), kInside) == shadedFill));

  // a damaged file is refused: the view stays as it was, repainted where the box lay
  std::vector<uint32_t> before = e2e::ViewPixels();
  std::string bytes = ReadWholeFile(folder + "shaded.kxm");
  WriteWholeFile(folder + "damaged.kxm", bytes.substr(0, bytes.size() * 2 / 3));
  OpenFile(folder + "damaged.kxm");
  InvalidateRect(ViewWindow, nullptr, TRUE);
  std::vector<uint32_t> after = e2e::ViewPixels();
  ChildReport("after the refused file: the same picture " + std::to_string(before == after) + ", " +
              SameAsRedrawn(after));
  // a damaged file kept in another mode: its mode is put into force and taken back again
  bytes = ReadWholeFile(folder + "wire.kxm");
  WriteWholeFile(folder + "damaged.kxm", bytes.substr(0, bytes.size() * 2 / 3));
  OpenFile(folder + "damaged.kxm");
  after = e2e::ViewPixels();
  ChildReport("after the refused wire-frame file: " + Modes() + ", the same picture " +
              std::to_string(before == after) + ", " + SameAsRedrawn(after));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(ModesAndFiles) {
  e2e::StartDriven(ModesAndFiles);
}

TEST(View, EveryDisplayModeAndEveryOpenedFileIsDrawnAtOnce) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "ModesAndFiles");
  EXPECT_EQ(0u, r.exitCode);
  std::string question =
      "Opening a model|The model has changed since it was last saved. Open another model and "
      "lose the changes? (Yes)\n";
  EXPECT_EQ(
      "at start shaded menu shaded, as redrawn\n"
      "after 241: wire menu wire, as redrawn\n"
      "after 243: hidden menu hidden, as redrawn\n"
      "after 242: shaded menu shaded, as redrawn\n"
      "after 241: wire menu wire, as redrawn\n"
      "after 242: shaded menu shaded, as redrawn\n"
      "the slab is filled at start as when shaded is chosen 1, wire frame shows the ground inside it 1\n"
      "opened the wire-frame file: wire menu wire, as redrawn\n"
      "opened the shaded file: shaded menu shaded, as redrawn, the slab filled 1\n"
      "after the refused file: the same picture 1, as redrawn\n"
      "after the refused wire-frame file: shaded menu shaded, the same picture 1, as redrawn\n",
      r.report.substr(0, r.report.find("boxes ")))
      << r.report;
  EXPECT_NE(std::string::npos, r.report.find("boxes " + question)) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("exit 0\n")) << r.report;
}

// The model's corners on the screen: whether their box fills the view (its larger side the
// view's side over the fitting margin 1.1, within a pixel) with its middle on the view's middle.
std::string FitOfCorners(const std::vector<Vec3>& corners) {
  RECT r;
  GetClientRect(ViewWindow, &r);
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (const Vec3& c : corners) {
    Vec3 s;
    ProjectPoint(&s, &c);
    minX = fmin(minX, s.x), maxX = fmax(maxX, s.x), minY = fmin(minY, s.y), maxY = fmax(maxY, s.y);
  }
  double fillX = (maxX - minX) / r.right, fillY = (maxY - minY) / r.bottom;
  double fill = fillX > fillY ? fillX : fillY;
  bool fitted = fabs(fill * 1.1 - 1) * (fillX > fillY ? r.right : r.bottom) < 1.5;
  bool centred = fabs((minX + maxX) / 2 - r.right / 2.0) < 1.5 && fabs((minY + maxY) / 2 - r.bottom / 2.0) < 1.5;
  char t[160];
  snprintf(t, sizeof t, "fitted %d centred %d (fill %.3f, middle %.1f %.1f of %ld %ld)", fitted, centred, fill,
           (minX + maxX) / 2, (minY + maxY) / 2, r.right, r.bottom);
  return t;
}

// The pixels of a view row that differ from the view's commonest colour (its ground).
int DrawnInRow(const std::vector<uint32_t>& pixels, int row) {
  RECT r;
  GetClientRect(ViewWindow, &r);
  std::map<uint32_t, int> counts;
  for (uint32_t c : pixels) ++counts[c];
  uint32_t ground = 0;
  int most = 0;
  for (auto& c : counts)
    if (c.second > most) most = c.second, ground = c.first;
  int drawn = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    int y = row + dy;
    if (y < 0 || y >= r.bottom) continue;
    int inRow = 0;
    for (int x = 0; x < r.right; ++x) inRow += pixels[(size_t)y * (size_t)r.right + (size_t)x] != ground;
    if (inRow > drawn) drawn = inRow;
  }
  return drawn;
}

void EdgeAndFit() {
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  e2e::DrawSlab(Vec3{8, 0, 0}, Vec3{12, 4, 0});
  std::vector<Vec3> corners;
  for (double x : {0.0, 6.0, 8.0, 12.0})
    for (double y : {0.0, 4.0}) corners.push_back(Vec3{x, y, 0});
  for (int round = 0; round < 2; ++round) {
    e2e::Command(kCommandAutoScale);
    ChildReport("auto scale: " + FitOfCorners(corners).substr(0, 18) + ", " + SameAsRedrawn(e2e::ViewPixels()));
  }
  ChildReport("  " + FitOfCorners(corners));
  // the view from the side along the base plane: the ground line across the view
  e2e::Command(kCommandEdgeView);
  std::vector<uint32_t> edge = e2e::ViewPixels();
  RECT r;
  GetClientRect(ViewWindow, &r);
  int drawn = DrawnInRow(edge, (int)e2e::PixelOf(Vec3{0, 0, 0}).y);
  ChildReport("edge view: the ground line across the view " + std::to_string(drawn >= r.right - 2) + ", " +
              SameAsRedrawn(edge) + " (" + std::to_string(drawn) + " of " + std::to_string(r.right) + ")");
  e2e::Command(kCommandWire);
  edge = e2e::ViewPixels();
  drawn = DrawnInRow(edge, (int)e2e::PixelOf(Vec3{0, 0, 0}).y);
  ChildReport("edge view in wire frame: the ground line across the view " + std::to_string(drawn >= r.right - 2) +
              " (" + std::to_string(drawn) + ")");
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(EdgeAndFit) {
  e2e::StartDriven(EdgeAndFit);
}

TEST(View, AutoScaleFitsTheModelAndTheEdgeViewShowsTheGroundLine) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "EdgeAndFit");
  EXPECT_EQ(0u, r.exitCode);
  size_t detail = r.report.find("  fitted");
  std::string report = r.report.substr(0, detail) + r.report.substr(r.report.find('\n', detail) + 1);
  EXPECT_EQ(
      "auto scale: fitted 1 centred 1, as redrawn\n"
      "auto scale: fitted 1 centred 1, as redrawn\n",
      report.substr(0, report.find("edge view")))
      << r.report;
  EXPECT_NE(std::string::npos, report.find("edge view: the ground line across the view 1, as redrawn")) << r.report;
  EXPECT_NE(std::string::npos, report.find("edge view in wire frame: the ground line across the view 1")) << r.report;
  EXPECT_NE(std::string::npos, report.find("boxes \nexit 0\n")) << r.report;
}

// The shadowed picture (F8) of a view whose target is lifted above the horizon: its top rows
// show the sky's colour, and so does every row when the whole view looks above the ground.
const uint32_t kSkyColour = 0x80FBFF;
std::string SkyRowsOfPicture() {
  std::string bytes = ReadWholeFile("shadowed.bmp");
  if (bytes.size() < 54) return "no picture";
  const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)(bytes.data() + sizeof(BITMAPFILEHEADER));
  const BITMAPFILEHEADER* f = (const BITMAPFILEHEADER*)bytes.data();
  if (h->biBitCount != 24 || h->biHeight <= 0) return "not a 24-bit picture";
  int w = h->biWidth, rows = h->biHeight, rowBytes = ((w * 3 + 3) / 4) * 4, sky = 0;
  for (int y = 0; y < rows; ++y) {  // top row first
    const uint8_t* row = (const uint8_t*)bytes.data() + f->bfOffBits + (size_t)(rows - 1 - y) * rowBytes;
    uint32_t c = (uint32_t)row[2] << 16 | (uint32_t)row[1] << 8 | row[0];
    if (c != kSkyColour) break;
    ++sky;
  }
  return std::to_string(sky) + " of " + std::to_string(rows);
}

void SkyOfThePicture() {
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  const int kTargetUpward = 296;  // "Target &Downward" moves the target down about the eye: it lifts the view
  for (int lifts : {0, 6, 12}) {
    for (int i = 0; i < lifts; ++i) e2e::Command(kTargetUpward);
    DeleteFileA("shadowed.bmp");
    e2e::Key(ViewWindow, VK_F8);
    ChildReport("target lifted " + std::to_string(lifts) + " more times: horizon in the view " +
                std::to_string(HorizonValid) + ", sky rows " + SkyRowsOfPicture());
  }
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SkyOfThePicture) {
  e2e::StartDriven(SkyOfThePicture);
}

TEST(View, TheShadowedPictureShowsTheSkyAboveTheHorizon) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SkyOfThePicture");
  EXPECT_EQ(0u, r.exitCode);
  // the horizon of the view from (30, 20, 10) to the origin lies five rows below the view's top
  EXPECT_EQ(
      "target lifted 0 more times: horizon in the view 1, sky rows 6 of 902\n"
      "target lifted 6 more times: horizon in the view 1, sky rows 439 of 902\n"
      "target lifted 12 more times: horizon in the view 0, sky rows 902 of 902\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}



// The pixels of the view in the highlight colours (the three highlight groups of four palette
// entries from 12: selection, selected and active, active).
int HighlightPixels() {
  std::vector<uint32_t> pixels = e2e::ViewPixels();
  std::vector<uint32_t> colours;
  for (int i = 12; i < 24; ++i) {
    uint32_t c = (uint32_t)PaletteEntryRGB((uint8_t)i);
    colours.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  }
  int n = 0;
  for (uint32_t c : pixels)
    for (uint32_t h : colours)
      if (c == h) {
        ++n;
        break;
      }
  return n;
}

// A few ticks of the program's clock: the highlight animation steps over what the buffers
// hold, so an outline left in them would come back on the screen.
void Ticks() {
  for (int i = 0; i < 12; ++i) PeriodicTick();
}

std::string Highlights(const char* what) {
  Ticks();
  int32_t counts[kSelCountsSmall];
  GetSelCounts(counts, nullptr);
  return std::string(what) + ": selected " + std::to_string(counts[0]) + ", highlights shown " +
         std::to_string(HighlightPixels() > 0) + ", " + SameAsRedrawn(e2e::ViewPixels());
}

void SelectAndDeselect() {
  std::string folder = e2e::FolderOfRun();
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  e2e::DrawSlab(Vec3{8, 0, 0}, Vec3{12, 4, 0});
  SaveModelTo(folder + "plain.kxm");
  ChildReport(Highlights("at start"));
  e2e::Command(kMenuShowSelected);  // the selection is not marked at start: shown from here on
  e2e::Command(kMenuSelectAll);
  ChildReport(Highlights("select all"));
  e2e::Command(kMenuDeselectAll);
  ChildReport(Highlights("deselect all"));
  e2e::Command(kMenuSelectAll);
  e2e::Command(kCommandWire);
  e2e::Command(kMenuDeselectAll);
  ChildReport(Highlights("deselect all in wire frame"));
  e2e::Command(kCommandShaded);
  e2e::Command(kMenuSelectAll);
  OpenFile(folder + "plain.kxm");
  ChildReport(Highlights("a model opened over a selection"));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SelectAndDeselect) {
  e2e::StartDriven(SelectAndDeselect);
}

TEST(View, NoHighlightStaysAfterDeselectingOrOpening) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SelectAndDeselect");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "at start: selected 0, highlights shown 0, as redrawn\n"
      "select all: selected 2, highlights shown 1, as redrawn\n"
      "deselect all: selected 0, highlights shown 0, as redrawn\n"
      "deselect all in wire frame: selected 0, highlights shown 0, as redrawn\n"
      "a model opened over a selection: selected 0, highlights shown 0, as redrawn\n",
      r.report.substr(0, r.report.find("boxes ")))
      << r.report;
  EXPECT_NE(std::string::npos, r.report.find("exit 0\n")) << r.report;
}

// The same by the user's own input: the selection tool's button and picks clicked, Shift+D
// and Shift+A typed, the display commands and the recent model chosen in the open menus.
const int kFileMenu = 0, kDisplayMenu = 5, kFirstRecent = 137;

// A pick on an edge of the first slab (each step picks at another edge: a second click on the
// same place takes the next polygon under it), then the deselection.
std::string PickedThenDeselected(const Vec3& edge, const char* how, void (*deselect)()) {
  e2e::RealClickModelPoint(edge);
  std::string out = Highlights("picked");
  deselect();
  e2e::Pump();
  return out + "; " + Highlights(how);
}

void SelectAndDeselectByMouse() {
  std::string folder = e2e::FolderOfRun();
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  e2e::DrawSlab(Vec3{8, 0, 0}, Vec3{12, 4, 0});
  e2e::SaveAs(folder + "plain.kxm");  // first in the recent list
  e2e::BringFrameForward();
  bool shown = e2e::ChooseInMenu(kDisplayMenu, kMenuShowSelected);
  e2e::RealClickItem(kButtonSelect);
  ChildReport("marks shown " + std::to_string(shown && AccessorySwitches.selectedElements > 0));
  ChildReport(PickedThenDeselected(Vec3{3, 0, 0}, "Shift+D", [] { e2e::RealKey('D', e2e::kShift); }));
  e2e::ChooseInMenu(kDisplayMenu, kCommandWire);
  ChildReport(PickedThenDeselected(Vec3{6, 2, 0}, "Shift+D in wire frame", [] { e2e::RealKey('D', e2e::kShift); }));
  e2e::ChooseInMenu(kDisplayMenu, kCommandShaded);
  ChildReport(PickedThenDeselected(Vec3{3, 4, 0}, "all selected and the model opened from the recent list", [] {
    e2e::RealKey('A', e2e::kShift);
    BoxScript = YesToQuestions;  // the selection changed the model: it is given up
    e2e::ChooseInMenu(kFileMenu, kFirstRecent);
    BoxScript = e2e::AnswerBox;
  }));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SelectAndDeselectByMouse) {
  e2e::StartDriven(SelectAndDeselectByMouse);
}

TEST(View, NoHighlightStaysAfterDeselectingOrOpeningByMouseAndKeys) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SelectAndDeselectByMouse");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "marks shown 1\n"
      "picked: selected 1, highlights shown 1, as redrawn; Shift+D: selected 0, highlights shown 0, as redrawn\n"
      "picked: selected 1, highlights shown 1, as redrawn; "
      "Shift+D in wire frame: selected 0, highlights shown 0, as redrawn\n"
      "picked: selected 1, highlights shown 1, as redrawn; "
      "all selected and the model opened from the recent list: selected 0, highlights shown 0, as redrawn\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

// A slab moved with the move tool, in steps of fractions of a pixel and more, in wire frame
// and shaded: where it was nothing may stay, not even a pixel on its right or lower edge.
const int kSubPolygonPick = 4408;

void MoveSlabs() {
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  Vec3 at = {3, 0, 0};  // the middle of the slab's front edge
  const Vec3 steps[] = {{0.37, 0.23, 0}, {1.61, -0.48, 0}, {-0.29, 0.71, 0}, {2.05, 1.13, 0}};
  int round = 0;
  for (int command : {kCommandWire, kCommandShaded}) {
    e2e::Command(command);
    for (const Vec3& d : steps) {
      e2e::ClickItem(kButtonSelect);
      e2e::ClickItem(kSubPolygonPick);
      if (SelectedPolyCount() == 0) e2e::ClickModelPoint(at);  // a second click would deselect
      e2e::ClickItem(kSubToolMove);
      e2e::ClickModelPoint(at);
      Vec3 to = {at.x + d.x, at.y + d.y, 0};
      POINT p = e2e::PixelOf(to);
      PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
      e2e::Pump();
      e2e::ClickModelPoint(to);
      at = to;
      ChildReport("move " + std::to_string(++round) + ": " + SameAsRedrawn(e2e::ViewPixels()));
    }
  }
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(MoveSlabs) {
  e2e::StartDriven(MoveSlabs);
}

TEST(View, AMovedPolygonLeavesNoTrail) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "MoveSlabs");
  EXPECT_EQ(0u, r.exitCode);
  std::string want;
  for (int i = 1; i <= 8; ++i) want += "move " + std::to_string(i) + ": as redrawn\n";
  EXPECT_EQ(want + "boxes \nexit 0\n", r.report);
}

}  // namespace
