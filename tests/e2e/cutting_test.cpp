// Cutting a box as a user does it in the running program: the box drawn with the object
// group's box tool (a base rectangle, then the height), picked whole with the selection
// tool's element pick, and cut with the cutting sub tool by a level plane given with the plane
// method in the view (a top corner of the box and two points of the base plane beside it).
// While the pieces show, the cutting cursor is shown; the panels keep their starting choice:
// the lower side remains and the cover joins its element. The click applies the cut: the model then
// holds the lower part of the box closed by the cover, the model check finds nothing, and the
// cut is one undo step whose undo gives back the saved bytes of the box (with the working
// plane put back, which the cut sets and undo leaves) and whose redo those of the cut box.
// A second run chooses through the panels: the cutting sub tool shows its panel in the
// parameters frame with the plane methods, the sides and the covers on the screen; a method
// clicked there becomes the method without starting a plane of its own; while the pieces
// show, the frame shows the side and cover choice, whose clicks change the preview, and the
// click that applies the cut makes what was chosen (the upper side, a new slab). The pieces
// that remain show in the first highlight colour.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/panel_checks.h"

#include "colour/colour.h"
#include "display/disp_device.h"
#include "modelfile/modelfile.h"
#include "shell/cursor_service.h"
#include "tools/plane_tools.h"
#include "tools/tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <map>

namespace {

const int kButtonObject = 4395, kButtonSelect = 4387, kSubElementPick = 4409;

std::string Num(double v) {
  char t[32];
  snprintf(t, sizeof t, "%.1f", fabs(v) < 0.05 ? 0.0 : v);
  return t;
}

// The faces of the elements of a kind: each "x lo..hi y lo..hi z lo..hi", sorted.
std::string FacesOf(int kind) {
  e2e::WalkedElements found = e2e::ElementsOfKind(kind);
  std::vector<std::string> lines;
  for (POLY* p : found.polys) {
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (EDGE* e = p->edges; e; e = e->next) {
      const double v[3] = {e->point->pos.x, e->point->pos.y, e->point->pos.z};
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], v[i]);
        hi[i] = std::max(hi[i], v[i]);
      }
    }
    std::string line;
    for (int i = 0; i < 3; ++i)
      line += std::string(i ? " " : "") + "xyz"[i] + " " + Num(lo[i]) + ".." + Num(hi[i]);
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::string out = std::to_string(found.elements.size()) + " with " +
                    std::to_string(found.polys.size()) + " faces";
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

std::string SavedBytes(const std::string& path) {
  int32_t out = CreateModelFileHandle(path.c_str());
  bool saved = out != HFILE_ERROR && SaveModel(out, kPartModel);
  CloseModelFileHandle(out);
  SetModelFile(-1);
  return saved ? ReadWholeFile(path) : std::string();
}

void MoveTo(const Vec3& at) {
  POINT p = e2e::PixelOf(at);
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  e2e::Pump();
}

void RightClickModelPoint(const Vec3& at) {
  POINT p = e2e::PixelOf(at);
  e2e::Click(ViewWindow, p.x, p.y, true);
}

// What the scenarios report of the box drawn and picked by DrawAndPickTheBox.
const char kTheBoxPicked[] =
      "box tool 1\n"
      "box: 1 with 6 faces\n"
      "  x 0.0..0.0 y 0.0..4.0 z 0.0..2.0\n"
      "  x 0.0..4.0 y 0.0..0.0 z 0.0..2.0\n"
      "  x 0.0..4.0 y 0.0..4.0 z 0.0..0.0\n"
      "  x 0.0..4.0 y 0.0..4.0 z 2.0..2.0\n"
      "  x 0.0..4.0 y 4.0..4.0 z 0.0..2.0\n"
      "  x 4.0..4.0 y 0.0..4.0 z 0.0..2.0\n"
      "selected 6\n";

// The cursor snaps to the grid of the working plane: clicks there fall on its nodes.
std::string SnappingIni() {
  return e2e::WriteProgramIni(e2e::FolderOfRun(), "[Grid Setup]\r\nSnapToGrid=yes\r\n");
}

// The box drawn with the box tool and picked whole with the element pick; its height.
double DrawAndPickTheBox() {
  // the box: its base rectangle by two corners and the width, then pulled up
  bool found = e2e::ClickItem(kButtonObject) && e2e::ClickItem(kSubBox);
  // the tool's panel changes the height of the parameters frame, and with it the view's size
  // and projection: the clicks are placed once the frame is laid out again
  e2e::SettleInput();
  ChildReport("box tool " + std::to_string(found));
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{4, 0, 0}, Vec3{4, 4, 0}}) e2e::ClickModelPoint(c);
  MoveTo(Vec3{2, 2, 1});
  MoveTo(Vec3{2, 2, 2});
  RightClickModelPoint(Vec3{2, 2, 2});
  ChildReport("box: " + FacesOf(kKindObjct));
  e2e::WalkedElements boxes = e2e::ElementsOfKind(kKindObjct);
  double h = 0;
  for (POLY* p : boxes.polys)
    for (EDGE* e = p->edges; e; e = e->next) h = std::max(h, e->point->pos.z);

  // picked whole with the element pick
  e2e::ClickItem(kButtonSelect);
  e2e::ClickItem(kSubElementPick);
  e2e::SettleInput();
  e2e::ClickModelPoint(Vec3{2, 0, 0});
  ChildReport("selected " + std::to_string(SelectedPolyCount()));
  return h;
}

void CutTheBox() {
  std::string folder = e2e::FolderOfRun();
  double h = DrawAndPickTheBox();
  int steps = Undo.steps;
  PLANE* working = CurPlane;

  // the cutting sub tool; the plane by three points: a top corner of the box, and two points of
  // the base plane beside it (on the grid), so that it runs down through the box from its top
  // left edge
  bool found = e2e::ClickItem(kSubToolCutting);
  e2e::SettleInput();
  std::string box = SavedBytes(folder + "box.kxm");
  ChildReport("cutting tool " + std::to_string(found) + ", three-point plane " +
              std::to_string(GetPlaneMethod() == kMethodThreePoints));
  // the first click starts the tool and is the plane's first point
  bool running = false;
  for (Vec3 c : {Vec3{0, 0, h}, Vec3{6, 0, 0}, Vec3{6, 6, 0}}) {
    MoveTo(c);
    e2e::ClickModelPoint(c);
    if (c.y == 0 && c.x == 0) running = CurProc == PlaneMethodTool && CuttingState.state == 0;
  }
  ChildReport("the plane method ran over the cutting tool " + std::to_string(running));
  ChildReport("pieces shown " + std::to_string(CuttingState.state) + ": below " +
              std::to_string(CountLinks(CuttingState.side1)) + " above " +
              std::to_string(CountLinks(CuttingState.side2)) + " covers " +
              std::to_string(CountLinks(CuttingState.covers)));
  const PlaneEq& q = CuttingState.plane;
  ChildReport("plane through the clicked points " +
              std::to_string(fabs(q.a * 6 + q.d) < 1e-9 && fabs(q.c * h + q.d) < 1e-9 &&
                             fabs(q.b) < 1e-12));
  ChildReport("cutting cursor " +
              std::to_string(ComposeCursor() == GetNamedCursor("CutCursor") &&
                             GetNamedCursor("CutCursor") != GetNamedCursor("ArrowCursor")));
  // the panels as they start: the lower side remains, the cover joins its element, covers made
  ChildReport("panels: " + std::to_string(GetPanelItemState(kItemSide1) != 0) +
              std::to_string(GetPanelItemState(kItemSide2) != 0) +
              std::to_string(GetPanelItemState(kItemBothSides) != 0) +
              std::to_string(GetPanelItemState(kItemCoverJoin) != 0) +
              std::to_string(GetPanelItemState(kItemCoverNone) != 0));
  e2e::ClickModelPoint(Vec3{6, 6, 0});
  ChildReport("cutting ended " + std::to_string(CurConstr != kToolCutting || CuttingState.state == 0) +
              ", cursor back " + std::to_string(ComposeCursor() != GetNamedCursor("CutCursor")));
  ChildReport("cut box: " + FacesOf(kKindObjct));
  ChildReport("slabs: " + FacesOf(kKindSlab));
  ChildReport("undo steps " + std::to_string(Undo.steps - steps));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  std::string cut = SavedBytes(folder + "cut.kxm");

  // the cut made its plane the working plane, which is saved with the model but not undone
  e2e::Key(ViewWindow, 'U');
  PLANE* cutPlane = CurPlane;
  SetCurPlane(working);
  ChildReport("undone: the box's bytes " +
              std::to_string(!box.empty() && SavedBytes(folder + "undone.kxm") == box));
  SetCurPlane(cutPlane);
  e2e::Key(ViewWindow, 'U', e2e::kCtrl);
  ChildReport("redone: the cut box's bytes " +
              std::to_string(!cut.empty() && SavedBytes(folder + "redone.kxm") == cut));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_cut_box.bmp");
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(CutABox) {
  e2e::StartDriven(CutTheBox, SnappingIni());
}

TEST(Cutting, ABoxDrawnWithTheToolsIsCutByAPlaneGivenInTheView) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "CutABox");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      std::string(kTheBoxPicked) +
      "cutting tool 1, three-point plane 1\n"
      "the plane method ran over the cutting tool 1\n"
      "pieces shown 1: below 5 above 4 covers 1\n"
      "plane through the clicked points 1\n"
      "cutting cursor 1\n"
      "panels: 10010\n"
      "cutting ended 1, cursor back 1\n"
      // the lower part: the left face whole, the front, back and right faces cut, the bottom,
      // and the cover over the cut joined to the box
      "cut box: 1 with 6 faces\n"
      "  x 0.0..0.0 y 0.0..4.0 z 0.0..2.0\n"
      "  x 0.0..4.0 y 0.0..0.0 z 0.0..2.0\n"
      "  x 0.0..4.0 y 0.0..4.0 z 0.0..0.0\n"
      "  x 0.0..4.0 y 0.0..4.0 z 0.7..2.0\n"
      "  x 0.0..4.0 y 4.0..4.0 z 0.0..2.0\n"
      "  x 4.0..4.0 y 0.0..4.0 z 0.0..0.7\n"
      "slabs: 0 with 0 faces\n"
      "undo steps 1\n"
      "model check boxes 0\n"
      "undone: the box's bytes 1\n"
      "redone: the cut box's bytes 1\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

// ---- the choices through the panels -----------------------------------------------------------

// The first entry of the k-th group of four of the highlight range.
int HighlightColour(int k) {
  int index = HilightIndexLow + 4 * (k - 1);
  return index < HilightIndexHigh ? index : HilightIndexLow;
}

// What a preview drawn over another added: "1" when it changed many pixels and the change
// most of them show is the earlier pixel exclusive-or the palette colour (the rubber's way of
// drawing; lines crossing the model's own edges and faces change some pixels otherwise).
std::string DrawnIn(const std::vector<COLORREF>& without, const std::vector<COLORREF>& with,
                    int index) {
  COLORREF pen = PaletteEntryRGB(index) & 0xFFFFFF;
  std::map<COLORREF, int> changes;
  int changed = 0;
  for (size_t i = 0; i < without.size() && i < with.size(); ++i) {
    if (without[i] == with[i]) continue;
    ++changed;
    ++changes[(without[i] ^ with[i]) & 0xFFFFFF];
  }
  COLORREF most = 0;
  int mostCount = 0;
  for (const auto& c : changes)
    if (c.second > mostCount) {
      most = c.first;
      mostCount = c.second;
    }
  return std::to_string(changed > 20 && most == pen);
}

// Every pixel of the view as the screen shows it now (0x00BBGGRR).
std::vector<COLORREF> ViewPixels() {
  e2e::Pump();
  RECT r;
  GetClientRect(ViewWindow, &r);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = r.right;
  info.bmiHeader.biHeight = -r.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = GetDC(ViewWindow);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<COLORREF> out;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    for (long i = 0; i < (long)r.right * r.bottom; ++i)
      out.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(ViewWindow, dc);
  return out;
}

void ChooseThroughThePanels() {
  double h = DrawAndPickTheBox();
  bool found = e2e::ClickItem(kSubToolCutting);
  e2e::SettleInput();
  ChildReport("cutting tool " + std::to_string(found) + ", the parameters show " +
              e2e::FrameShows("drawing_params"));
  ChildReport("  not on the screen:" +
              e2e::ItemsNotOnScreen({kMethodThreePoints, kMethodTwoPointsAngle,
                                     kMethodTwoPointsUpright, kMethodOnePointParallel,
                                     kMethodOnePointLevel, kMethodTwoPointsVertical, kMethodPick,
                                     kItemSide1, kItemSide2, kItemBothSides, kItemDropLeftovers,
                                     kItemCoverJoin, kItemCoverSlab, kItemCoverWall,
                                     kItemCoverRoof, kItemCoverObject, kItemCoverCnstr,
                                     kItemCoverNone}));
  // a method clicked in the panel: chosen, no plane started (the cutting tool takes the plane)
  e2e::ClickItem(kMethodOnePointLevel);
  ChildReport("level method " + std::to_string(GetPlaneMethod() == kMethodOnePointLevel) +
              ", a plane started " + std::to_string(CurProc == PlaneMethodTool));
  e2e::ClickItem(kMethodThreePoints);
  // the upper side remains, the cover a new slab
  e2e::ClickItem(kItemSide2);
  e2e::ClickItem(kItemCoverSlab);
  ChildReport("chosen " + e2e::PressedStates({kItemSide1, kItemSide2, kItemBothSides}) + " " +
              e2e::PressedStates({kItemCoverJoin, kItemCoverSlab, kItemCoverNone}));
  for (Vec3 c : {Vec3{0, 0, h}, Vec3{6, 0, 0}, Vec3{6, 6, 0}}) {
    MoveTo(c);
    e2e::ClickModelPoint(c);
  }
  ChildReport("pieces shown " + std::to_string(CuttingState.state) + ", the parameters show " +
              e2e::FrameShows("drawing_params"));
  ChildReport("  not on the screen:" +
              e2e::ItemsNotOnScreen({kItemSide1, kItemSide2, kItemBothSides, kItemDropLeftovers,
                                     kItemCoverJoin, kItemCoverSlab, kItemCoverWall,
                                     kItemCoverRoof, kItemCoverObject, kItemCoverCnstr,
                                     kItemCoverNone}));
  // both sides shown for a while: the lower pieces join the preview in the first highlight
  // colour
  std::vector<COLORREF> upper = ViewPixels();
  e2e::ClickItem(kItemBothSides);
  std::vector<COLORREF> both = ViewPixels();
  e2e::ClickItem(kItemSide2);
  std::vector<COLORREF> upperAgain = ViewPixels();
  ChildReport("both sides change the preview " + std::to_string(both != upper) +
              ", the upper side again shows as before " + std::to_string(upperAgain == upper) +
              ", still showing " + std::to_string(CuttingState.state));
  ChildReport("  the lower pieces drawn in the first highlight colour " +
              DrawnIn(upper, both, HighlightColour(1)));
  e2e::ClickModelPoint(Vec3{6, 6, 0});
  ChildReport("cut, the parameters show " + e2e::FrameShows("drawing_params"));
  ChildReport("cut box: " + FacesOf(kKindObjct));
  ChildReport("slabs: " + FacesOf(kKindSlab));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(ChooseInThePanels) {
  e2e::StartDriven(ChooseThroughThePanels, SnappingIni());
}

TEST(Cutting, ThePanelsShowTheMethodsSidesAndCoversAndTheirChoiceIsCut) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "ChooseInThePanels");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      std::string(kTheBoxPicked) +
      "cutting tool 1, the parameters show cut on screen\n"
      "  not on the screen:\n"
      "level method 1, a plane started 0\n"
      "chosen 010 010\n"
      "pieces shown 1, the parameters show cutremain on screen\n"
      "  not on the screen:\n"
      "both sides change the preview 1, the upper side again shows as before 1, still showing 1\n"
      "  the lower pieces drawn in the first highlight colour 1\n"
      "cut, the parameters show cut on screen\n"
      // the upper part: the front, back and right faces cut, the top whole; the left face lies
      // below the plane but for its top edge; the cover a slab of its own
      "cut box: 1 with 4 faces\n"
      "  x 0.0..4.0 y 0.0..0.0 z 0.7..2.0\n"
      "  x 0.0..4.0 y 0.0..4.0 z 2.0..2.0\n"
      "  x 0.0..4.0 y 4.0..4.0 z 0.7..2.0\n"
      "  x 4.0..4.0 y 0.0..4.0 z 0.7..2.0\n"
      "slabs: 1 with 1 faces\n"
      "  x 0.0..4.0 y 0.0..4.0 z 0.7..2.0\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report)
      << r.report;
}

}  // namespace

// ---- the plane's points snapped to the corners of the faces cut ---------------------------------

namespace {

std::string Point(const Vec3& p) { return Num(p.x) + " " + Num(p.y) + " " + Num(p.z); }

// Once the plane's first point is taken, the cursor over each of the other corners of the box
// (hidden ones aside) is pulled onto it, those on the box's outline too, where the mouse lies
// beside every face; the second click at such a corner gives the plane that point.
void SnapToTheBoxCorners() {
  double h = DrawAndPickTheBox();
  e2e::ClickItem(kSubToolCutting);
  e2e::SettleInput();
  MoveTo(Vec3{0, 0, h});
  e2e::ClickModelPoint(Vec3{0, 0, h});
  ChildReport("first point " + Point(PlaneDef.points[0]));
  for (Vec3 corner : {Vec3{4, 0, h}, Vec3{4, 4, h}, Vec3{0, 4, h}, Vec3{4, 0, 0}, Vec3{4, 4, 0},
                      Vec3{0, 4, 0}}) {
    MoveTo(corner);
    bool snapped = GravityHit.kind == kGravityPoint && GravityHit.point &&
                   Point(GravityHit.point->pos) == Point(corner);
    ChildReport("over " + Point(corner) + ": snapped " + std::to_string(snapped) + ", cursor " +
                Point(CurrentPoint.point));
  }
  MoveTo(Vec3{4, 0, h});
  e2e::ClickModelPoint(Vec3{4, 0, h});
  ChildReport("second point " + Point(PlaneDef.points[1]) + ", points " +
              std::to_string(PlaneDef.pointCount));
  e2e::Key(ViewWindow, VK_ESCAPE);
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SnapToCorners) {
  e2e::StartDriven(SnapToTheBoxCorners, SnappingIni());
}

TEST(Cutting, ThePlanesPointsSnapToTheCornersOfTheBoxCut) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SnapToCorners");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      std::string(kTheBoxPicked) +
      "first point 0.0 0.0 2.0\n"
      "over 4.0 0.0 2.0: snapped 1, cursor 4.0 0.0 2.0\n"
      "over 4.0 4.0 2.0: snapped 1, cursor 4.0 4.0 2.0\n"
      "over 0.0 4.0 2.0: snapped 1, cursor 0.0 4.0 2.0\n"
      "over 4.0 0.0 0.0: snapped 1, cursor 4.0 0.0 0.0\n"
      "over 4.0 4.0 0.0: snapped 1, cursor 4.0 4.0 0.0\n"
      "over 0.0 4.0 0.0: snapped 1, cursor 0.0 4.0 0.0\n"
      "second point 4.0 0.0 2.0, points 2\n"
      "boxes \n"
      "exit 0\n",
      r.report)
      << r.report;
}

}  // namespace

// ---- the covers' preview in each display ------------------------------------------------------

namespace {

const int kMenuWireFrame = 241, kMenuHiddenLines = 243;

// "1" when the cut shows in the second highlight colour with the covers and in the first
// without them: many pixels differ, and each of them is in those colours.
std::string CutInTheCoversColour(const std::vector<COLORREF>& without,
                                 const std::vector<COLORREF>& with) {
  COLORREF cover = PaletteEntryRGB(HighlightColour(2)) & 0xFFFFFF;
  COLORREF piece = PaletteEntryRGB(HighlightColour(1)) & 0xFFFFFF;
  int changed = 0, inColour = 0;
  for (size_t i = 0; i < without.size() && i < with.size(); ++i) {
    if (without[i] == with[i]) continue;
    ++changed;
    if ((with[i] & 0xFFFFFF) == cover && (without[i] & 0xFFFFFF) == piece) ++inColour;
  }
  return std::to_string(changed > 20 && inColour == changed);
}

// The pieces of a cut shown in each display, the covers switched off and on again through the
// panel: every edge of a cover runs along a cut edge of a piece, and the cut shows in the covers'
// colour while they are made.
void CoversInTheDisplays() {
  double h = DrawAndPickTheBox();
  for (int display : {kMenuWireFrame, kMenuHiddenLines}) {
    e2e::Command(display);
    e2e::SettleInput();
    e2e::ClickItem(kSubToolCutting);
    e2e::SettleInput();
    // a plane across the box's top and right faces, running down through it
    for (Vec3 c : {Vec3{0, 0, h}, Vec3{6, 0, 0}, Vec3{6, 6, 0}}) {
      MoveTo(c);
      e2e::ClickModelPoint(c);
    }
    std::vector<COLORREF> with = ViewPixels();
    e2e::ClickItem(kItemCoverNone);
    std::vector<COLORREF> without = ViewPixels();
    e2e::ClickItem(kItemCoverJoin);
    std::vector<COLORREF> again = ViewPixels();
    ChildReport(std::string(display == kMenuWireFrame ? "wire frame" : "hidden lines") +
                ": pieces shown " + std::to_string(CuttingState.state) + ", covers " +
                std::to_string(CountLinks(CuttingState.covers)) +
                ", the cut in the covers' colour " + CutInTheCoversColour(without, with) +
                ", again " + std::to_string(again == with));
    e2e::Key(ViewWindow, VK_ESCAPE);
    e2e::SettleInput();
    ChildReport("  dropped: tool ended " + std::to_string(CuttingState.state == 0) +
                ", the box's faces " + std::to_string(e2e::ElementsOfKind(kKindObjct).polys.size()));
  }
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(CoversShown) {
  e2e::StartDriven(CoversInTheDisplays, SnappingIni());
}

TEST(Cutting, TheCoversPreviewShowsInWireFrameAndHiddenLines) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "CoversShown");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      std::string(kTheBoxPicked) +
      "wire frame: pieces shown 1, covers 1, the cut in the covers' colour 1, again 1\n"
      "  dropped: tool ended 1, the box's faces 6\n"
      "hidden lines: pieces shown 1, covers 1, the cut in the covers' colour 1, again 1\n"
      "  dropped: tool ended 1, the box's faces 6\n"
      "boxes \n"
      "exit 0\n",
      r.report)
      << r.report;
}

}  // namespace
