// Three-dimensional text as a user makes it in the running program: two lines of formatted
// text are copied to the clipboard in the rich-text format, the object tool's button and its
// text sub tool are clicked, the quadrilateral is clicked corner by corner on the base plane
// and the depth of the letters is clicked above its first corner. The model then holds one
// object of solid letters inside the quadrilateral, the view shows them where nothing was
// drawn before, the model check stays silent and no box is shown; one undo takes the text
// back. The picture of the frame is kept as an artefact (e2e_text_tool.bmp).
// A second run goes through the panels: the text sub tools of the object and constructor
// groups show their panels in the parameters frame with the mode switch, the height and depth
// fields and their locks (and, for the object, the switch of the constrained quadrilateral)
// on the screen; the mode switch clicked there turns path mode on and off, greying the
// constrained switch and the height in turn, and a depth typed into its field is taken and
// locks it. With the constrained switch pressed, the corners after the first edge keep to the
// upright plane over that edge: clicked above the base plane's corners, they stand the letters
// up on the edge, as deep as typed.
// A third run lays the text along a drawn path in path mode with the height and depth typed:
// the letters stand on the path's edges, solid, their backs on the path beside it, in one
// object that the model check passes and one undo takes back.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/panel_checks.h"
#include "tests/e2e/screenshot.h"

#include "tools/text_objects.h"
#include "tools/tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>

namespace {

const int kButtonObject = 4395, kSubText = 4492, kButtonCnstr = 4396, kSubTextLines = 4523;

std::string FolderOfRun() {
  char folder[MAX_PATH] = "";
  GetEnvironmentVariableA("KX_E2E_FOLDER", folder, sizeof folder);
  return folder;
}

void CopyRichText() {
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\plain\\f0\\fs48\\b Kor\\par"
      "\\pard\\qc\\plain\\f0\\fs32 box\\par}";
  if (!OpenClipboard(MainFrameWindow)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, rtf.size() + 1);
  memcpy(GlobalLock(block), rtf.c_str(), rtf.size() + 1);
  GlobalUnlock(block);
  SetClipboardData(RegisterClipboardFormatA("Rich Text Format"), block);
  CloseClipboard();
}

// The screen pixels of the view over the quadrilateral, every second one.
std::vector<COLORREF> PixelsOver(const Vec3& low, const Vec3& high) {
  RedrawWindow(MainFrameWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  e2e::Pump();
  POINT a = e2e::PixelOf(low), b = e2e::PixelOf(high);
  std::vector<COLORREF> out;
  HDC dc = GetDC(ViewWindow);
  for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); y += 2)
    for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); x += 2) out.push_back(GetPixel(dc, x, y));
  ReleaseDC(ViewWindow, dc);
  return out;
}

std::string TextObjects() {
  e2e::WalkedElements found = e2e::ElementsOfKind(kKindObjct);
  std::string out = "objects " + std::to_string(found.elements.size());
  double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
  for (POLY* p : found.polys)
    for (EDGE* e = p->edges; e; e = e->next) {
      const double v[3] = {e->point->pos.x, e->point->pos.y, e->point->pos.z};
      for (int i = 0; i < 3; ++i) {
        low[i] = std::min(low[i], v[i]);
        high[i] = std::max(high[i], v[i]);
      }
    }
  if (!found.polys.empty()) {
    char text[160];
    snprintf(text, sizeof text, ", many polygons %d, within the quadrilateral %d, depth %.2f",
             found.polys.size() > 20 ? 1 : 0,
             low[0] > -1e-6 && high[0] < 8 + 1e-6 && low[1] > -1e-6 && high[1] < 3 + 1e-6,
             high[2] - low[2]);
    out += text;
  }
  return out;
}

void PlaceTheText() {
  const Vec3 low = {0, 0, 0}, high = {8, 3, 0};
  std::vector<COLORREF> before = PixelsOver(low, high);
  CopyRichText();
  bool clicked = e2e::ClickItem(kButtonObject) && e2e::ClickItem(kSubText);
  ChildReport("text tool chosen " + std::to_string(clicked) + " next tool " +
              std::to_string(NextConstr));
  for (const Vec3& c : {Vec3{0, 0, 0}, Vec3{8, 0, 0}, Vec3{8, 3, 0}, Vec3{0, 3, 0}})
    e2e::ClickModelPoint(c);
  ChildReport("depth input " + std::to_string(ConstrActive != 0));
  // the depth: the cursor keeps to the line up from the first corner
  e2e::ClickModelPoint(Vec3{0, 0, 0.5});
  ChildReport("done " + std::to_string(ConstrActive == 0));
  ChildReport(TextObjects());
  std::vector<COLORREF> after = PixelsOver(low, high);
  int changed = 0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) changed += before[i] != after[i];
  ChildReport("letters shown " + std::to_string(changed * 20 > (int)before.size()));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_text_tool.bmp");
  e2e::Key(ViewWindow, 'U');
  ChildReport("after undo " + TextObjects());
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(PlaceText) {
  e2e::StartWatchdog(100);
  std::string ini = e2e::WriteProgramIni(FolderOfRun());
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, PlaceTheText)));
}

TEST(TextTool, ClipboardTextPlacedInADrawnQuadrilateral) {
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  ChildResult r = RunChild("PlaceText");
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "text tool chosen 1 next tool 112\n"
      "depth input 1\n"
      "done 1\n"
      "objects 1, many polygons 1, within the quadrilateral 1, depth 0.50\n"
      "letters shown 1\n"
      "model check boxes 0\n"
      "after undo objects 0\n"
      "boxes \n"
      "exit 0\n",
      r.report)
      << r.report;
}

// ---- the panels -------------------------------------------------------------------------------

std::string Enabled(std::initializer_list<int32_t> items) {
  std::string out;
  for (int32_t id : items) out += e2e::ItemEnabled(id) ? "1" : "0";
  return out;
}

// The letters' extent: standing in the upright plane over the first edge (x 0 to 8, up to 3
// high), as deep as the depth typed.
std::string StandingText() {
  e2e::WalkedElements found = e2e::ElementsOfKind(kKindObjct);
  double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
  for (POLY* p : found.polys)
    for (EDGE* e = p->edges; e; e = e->next) {
      const double v[3] = {e->point->pos.x, e->point->pos.y, e->point->pos.z};
      for (int i = 0; i < 3; ++i) {
        low[i] = std::min(low[i], v[i]);
        high[i] = std::max(high[i], v[i]);
      }
    }
  char text[200];
  snprintf(text, sizeof text,
           "objects %d, many polygons %d, upright within the quadrilateral %d, depth %.2f",
           (int)found.elements.size(), found.polys.size() > 20 ? 1 : 0,
           low[0] > -1e-6 && high[0] < 8 + 1e-6 && low[2] > -1e-6 && high[2] < 3 + 1e-6 &&
               high[2] > 1,
           high[1] - low[1]);
  return text;
}

void GoThroughThePanels() {
  e2e::BringFrameForward();
  bool clicked = e2e::ClickItem(kButtonObject) && e2e::ClickItem(kSubText);
  ChildReport("text object " + std::to_string(clicked) + ", the parameters show " +
              e2e::FrameShows("drawing_params"));
  ChildReport("  not on the screen:" +
              e2e::ItemsNotOnScreen({kItemTextPathMode, kItemTrsurfConstrain, kItemTextHeightLock,
                                     kItemTextHeight, kItemTextDepthLock, kItemTextDepth}));
  const auto items = {kItemTrsurfConstrain, kItemTextHeightLock, kItemTextHeight};
  ChildReport("  quadrilateral: constrained, height lock, height enabled " + Enabled(items));
  e2e::ClickItem(kItemTextPathMode);
  ChildReport("  path mode " + std::to_string(TextToolState.mode == 0) +
              ": constrained, height lock, height enabled " + Enabled(items));
  e2e::ClickItem(kItemTextPathMode);
  ChildReport("  quadrilateral again " + std::to_string(TextToolState.mode == 1) +
              ": constrained, height lock, height enabled " + Enabled(items));
  e2e::ClickItem(kItemTrsurfConstrain);
  ChildReport("  constrained switch pressed " + e2e::PressedStates({kItemTrsurfConstrain}));
  e2e::RealClickItem(kItemTextDepth);
  e2e::Dwell(300);
  e2e::RealType("0.3");
  e2e::RealKey(VK_RETURN);
  e2e::SettleInput();
  char depth[80];
  snprintf(depth, sizeof depth, "  depth typed %.2f, locked %d", TextToolState.depth,
           GetPanelItemState(kItemTextDepthLock) != 0);
  ChildReport(depth);
  // the constrained quadrilateral: from the second corner on the cursor keeps to the upright
  // plane over the first edge, so the clicks above the base plane's corners stand the text up
  CopyRichText();
  for (const Vec3& c : {Vec3{0, 0, 0}, Vec3{8, 0, 0}, Vec3{8, 0, 3}, Vec3{0, 0, 3}})
    e2e::ClickModelPoint(c);
  ChildReport("  constrained corners taken, depth input " + std::to_string(ConstrActive != 0));
  e2e::ClickModelPoint(Vec3{0, -1, 0});
  ChildReport("  " + StandingText());
  clicked = e2e::ClickItem(kButtonCnstr) && e2e::ClickItem(kSubTextLines);
  ChildReport("text lines " + std::to_string(clicked) + ", the parameters show " +
              e2e::FrameShows("drawing_params"));
  ChildReport("  not on the screen:" +
              e2e::ItemsNotOnScreen({kItemTextPathMode, kItemTextHeightLock, kItemTextHeight,
                                     kItemTextDepthLock, kItemTextDepth}));
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_text_panels.bmp");
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(TextPanels) { e2e::StartDriven(GoThroughThePanels); }

TEST(TextTool, ThePanelsOfBothTextToolsShowAndTheirSwitchesWork) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TextPanels");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "text object 1, the parameters show textobj on screen\n"
      "  not on the screen:\n"
      // the quadrilateral takes no height: its lock and field are greyed
      "  quadrilateral: constrained, height lock, height enabled 100\n"
      "  path mode 1: constrained, height lock, height enabled 011\n"
      "  quadrilateral again 1: constrained, height lock, height enabled 100\n"
      "  constrained switch pressed 1\n"
      "  depth typed 0.30, locked 1\n"
      "  constrained corners taken, depth input 1\n"
      // the depth is locked: the click only ends the input
      "  objects 1, many polygons 1, upright within the quadrilateral 1, depth 0.30\n"
      "text lines 1, the parameters show textlines on screen\n"
      "  not on the screen:\n"
      "boxes \n"
      "exit 0\n",
      r.report)
      << r.report;
}

// ---- solid letters along a path -------------------------------------------------------------

// Where the object's faces lie along the path (0,0,0)-(6,0,0)-(6,3,0) with letters up to 1
// high and 0.4 deep: fronts on the path's edges, backs on the path beside them at the depth
// (y 0.4 and x 5.6), walls between.
std::string PathFaces() {
  e2e::WalkedElements found = e2e::ElementsOfKind(kKindObjct);
  int fronts = 0, backs = 0, walls = 0, outside = 0;
  for (POLY* p : found.polys) {
    bool front = true, back = true;
    for (EDGE* e = p->edges; e; e = e->next) {
      const Vec3& v = e->point->pos;
      front = front && ((fabs(v.y) < 1e-6 && v.x > -1e-6 && v.x < 6 + 1e-6) ||
                        (fabs(v.x - 6) < 1e-6 && v.y > -1e-6 && v.y < 3 + 1e-6));
      back = back && ((fabs(v.y - 0.4) < 1e-6 && v.x > -1e-6 && v.x < 5.6 + 1e-6) ||
                      (fabs(v.x - 5.6) < 1e-6 && v.y > 0.4 - 1e-6 && v.y < 3 + 1e-6));
      outside += v.z < -1e-6 || v.z > 1 + 1e-6;
    }
    (front ? fronts : back ? backs : walls)++;
  }
  char text[160];
  snprintf(text, sizeof text,
           "objects %d, fronts on the path %d, backs beside it %d, walls %d, points outside %d",
           (int)found.elements.size(), fronts > 2, backs == fronts, walls > fronts, outside);
  return text;
}

void TypeInto(int32_t item, const char* value) {
  e2e::RealClickItem(item);
  e2e::Dwell(300);
  e2e::RealType(value);
  e2e::RealKey(VK_RETURN);
  e2e::SettleInput();
}

void PlaceSolidTextAlongAPath() {
  e2e::BringFrameForward();
  const Vec3 low = {0, 0, 0}, high = {6, 3, 0};
  std::vector<COLORREF> before = PixelsOver(low, high);
  bool clicked = e2e::ClickItem(kButtonObject) && e2e::ClickItem(kSubText) &&
                 e2e::ClickItem(kItemTextPathMode);
  ChildReport("path mode " + std::to_string(clicked && TextToolState.mode == 0));
  TypeInto(kItemTextHeight, "1");
  TypeInto(kItemTextDepth, "0.4");
  char typed[80];
  snprintf(typed, sizeof typed, "height %.2f, depth %.2f, locked %s", TextToolState.height,
           TextToolState.depth,
           e2e::PressedStates({kItemTextHeightLock, kItemTextDepthLock}).c_str());
  ChildReport(typed);
  CopyRichText();
  // the path, its last point clicked with the right button
  e2e::ClickModelPoint(Vec3{0, 0, 0});
  e2e::ClickModelPoint(Vec3{6, 0, 0});
  POINT end = e2e::PixelOf(Vec3{6, 3, 0});
  e2e::Click(ViewWindow, (int)end.x, (int)end.y, true);
  // the prompt of the text tool's step: the height, then the depth
  ChildReport("height input " + std::to_string(Text(ASK, HLP) == kPromptTextHeight));
  e2e::ClickModelPoint(Vec3{0, 0, 1});
  ChildReport("depth input " + std::to_string(Text(ASK, HLP) == kPromptTextDepth));
  e2e::ClickModelPoint(Vec3{0, 0.4, 0});
  ChildReport("done " + std::to_string(ConstrActive == 0));
  ChildReport(PathFaces());
  std::vector<COLORREF> after = PixelsOver(low, high);
  int changed = 0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) changed += before[i] != after[i];
  ChildReport("letters shown " + std::to_string(changed * 40 > (int)before.size()));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_text_path.bmp");
  e2e::Key(ViewWindow, 'U');
  ChildReport("after undo objects " +
              std::to_string(e2e::ElementsOfKind(kKindObjct).elements.size()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(TextAlongAPath) { e2e::StartDriven(PlaceSolidTextAlongAPath); }

TEST(TextTool, SolidLettersAlongADrawnPath) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TextAlongAPath");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "path mode 1\n"
      "height 1.00, depth 0.40, locked 11\n"
      "height input 1\n"
      "depth input 1\n"
      "done 1\n"
      "objects 1, fronts on the path 1, backs beside it 1, walls 1, points outside 0\n"
      "letters shown 1\n"
      "model check boxes 0\n"
      "after undo objects 0\n"
      "boxes \n"
      "exit 0\n",
      r.report)
      << r.report;
}

}  // namespace
