// Placing library objects in the running program: Load Library Object opens the Select Library
// Element dialog on the sample library, the user types the first letter of "table" and Enter;
// the library tool is chosen, a count of 3 is typed into the placement panel's first array
// field, and three clicks in the view (the base point, the direction, the end of the row) place
// three tables in a row, one undo step. Saved and opened again, the model holds the three
// instances of the sample library's table at their places, and the view shows their edges.
// Two turned rows by a typed angle and counts; tables along a drawn path, with the name
// of the object under the cursor on the panel; tables along a path of two points ended by a
// right click with the close switch pressed.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/closing_report.h"
#include "tests/e2e/dialog_typing.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/report_lines.h"
#include "tests/e2e/sample_table.h"
#include "tests/e2e/screenshot.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "objects/library_file.h"
#include "objects/objects.h"
#include "interaction/drawing_tools.h"
#include "interaction/interaction.h"
#include "objects/placement.h"
#include "shell/gravity_service.h"
#include "tools/place_tool.h"

namespace {

// The library objects of the model: element name and the x and y of their placement, in
// model order.
std::string Instances(std::vector<POLY*>* polys = nullptr) {
  std::vector<std::string> lines;
  for (Node* n = ModelHead.child; n; n = NextSibling(n)) {
    if (NodeKind(n) != kKindObjct) continue;
    OBJCT* o = static_cast<OBJCT*>(n);
    const char* elem = GetTextStr(o->elemName);
    const char* lib = GetTextStr(o->libName);
    char line[128];
    snprintf(line, sizeof line, "%s %s at %.2f %.2f%s;", lib ? PathTail(lib) : "-",
             elem ? elem : "-", o->matrix.m[3][0], o->matrix.m[3][1],
             o->params && o->params->version == 2 ? " placed" : "");
    lines.push_back(line);
    if (polys)
      for (Node* p = o->chain; p; p = NextSibling(p)) polys->push_back(static_cast<POLY*>(p));
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l;
  return out;
}

void Drive() {
  std::string folder = e2e::FolderOfRun();
  // the library the user worked with last
  e2e::ChooseSampleTable();
  OpenedLibElem* chosen = GetCurLibElem();
  ChildReport("chosen " + std::string(chosen && chosen->root && chosen->root->elemName
                                          ? GetTextStr(chosen->root->elemName)
                                          : "none"));
  ChildReport("library tool " + std::to_string(CurMainTool == kMainLibrary) + " sub tool " +
              std::to_string(CurSubTool));
  e2e::SettleInput();
  if (!e2e::RealClickItem(kItemCount1)) ChildReport("count field not shown");
  e2e::Dwell(300);
  e2e::RealType("3");
  e2e::RealKey(VK_RETURN);
  e2e::SettleInput();
  ChildReport("count " + std::to_string(PlacePanel.count1) + " lock " +
              std::to_string(GetPanelItemState(kItemLockCount1) != 0));
  e2e::RealClickModelPoint(Vec3{0, 0, 0});
  e2e::SettleInput();
  e2e::RealClickModelPoint(Vec3{1, 0, 0});
  e2e::SettleInput();
  ChildReport("step " + std::to_string(PlaceToolStep()) + " copies " +
              std::to_string(GhostCount()));
  e2e::RealClickModelPoint(Vec3{2, 0, 0});
  e2e::SettleInput();
  ChildReport("placed " + Instances());
  // one undo step takes all three back, and redo brings them again
  e2e::RealKey('U');
  e2e::SettleInput();
  ChildReport("undone " + Instances());
  e2e::RealKey('U', e2e::kCtrl);
  e2e::SettleInput();
  ChildReport("redone " + Instances());
  std::string saved = e2e::SavedBytes(folder + "row.kxm");
  ChildReport("saved " + std::to_string(!saved.empty()));
  ModelModified = 0;
  e2e::Open(folder + "row.kxm");
  std::vector<POLY*> polys;
  ChildReport("opened " + Instances(&polys));
  const int kCommandWire = 241, kCommandShaded = 242;
  e2e::Command(kCommandWire);
  int all = 0;
  int shown = e2e::EdgeMiddlesInTheirColour(polys, true, &all);
  e2e::Command(kCommandShaded);
  ChildReport("edges shown " + std::to_string(all > 0 && shown * 2 >= all) + " (" +
              std::to_string(shown) + " of " + std::to_string(all) + ")");
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

void TypeIntoField(int item, const char* text) {
  if (!e2e::RealClickItem(item)) ChildReport("field " + std::to_string(item) + " not shown");
  e2e::Dwell(300);
  e2e::RealType(text);
  e2e::RealKey(VK_RETURN);
  e2e::SettleInput();
}

// Whether every placed object's x axis runs along y (turned by 90 degrees in the plane).
std::string Turned() {
  int n = 0, turned = 0;
  for (Node* o = ModelHead.child; o; o = NextSibling(o)) {
    if (NodeKind(o) != kKindObjct) continue;
    const Matrix4& m = static_cast<OBJCT*>(o)->matrix;
    ++n;
    turned += fabs(m.m[0][0]) < 1e-9 && fabs(m.m[0][1] - 1) < 1e-9 && fabs(m.m[2][2] - 1) < 1e-9;
  }
  return std::to_string(turned) + " of " + std::to_string(n);
}

// The angle typed before the first click locks the rotation: one click for the base point,
// one for the end of the first row, one for the last row.
void DriveTwoRows() {
  e2e::ChooseSampleTable();
  TypeIntoField(kItemRotz, "90");
  TypeIntoField(kItemCount1, "3");
  TypeIntoField(kItemCount2, "2");
  ChildReport("panel rotz " + std::to_string((int)PlacePanel.rotz) + " locked " +
              std::to_string(GetPanelItemState(kItemLockRotation) != 0) + " counts " +
              std::to_string(PlacePanel.count1) + " " + std::to_string(PlacePanel.count2));
  e2e::RealClickModelPoint(Vec3{0, 0, 0});
  e2e::SettleInput();
  ChildReport("after the base point step " + std::to_string(PlaceToolStep()) + " copies " +
              std::to_string(GhostCount()));
  e2e::RealClickModelPoint(Vec3{0, 2, 0});
  e2e::SettleInput();
  ChildReport("after the row step " + std::to_string(PlaceToolStep()) + " copies " +
              std::to_string(GhostCount()));
  e2e::RealClickModelPoint(Vec3{3, 0, 0});
  e2e::SettleInput();
  ChildReport("placed " + Instances());
  ChildReport("turned " + Turned());
  // a count below 1 is taken as 1 and releases the row's lock; a negative scale is not taken
  TypeIntoField(kItemCount1, "0");
  TypeIntoField(kItemScaleX, "-2");
  ChildReport("typed afterwards: count " + std::to_string(PlacePanel.count1) + " lock " +
              std::to_string(GetPanelItemState(kItemLockCount1) != 0) + " scale " +
              std::to_string((int)PlacePanel.scale.x));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// Copies along a path: the path tool of the library group, a count of 4 typed into the path
// panel, a path of three points finished by a right click, a count of 3 typed while the tool
// runs, then the direction of the first copy: three tables at even steps of the path, turned
// with its tangent, one undo step, drawn in the view.
void DriveAlongAPath() {
  e2e::ChooseSampleTable();
  bool chosen = e2e::RealClickItem(kSubPlaceAlongPath);
  e2e::SettleInput();
  ChildReport("path tool " + std::to_string(chosen) + " sub tool " + std::to_string(CurSubTool));
  TypeIntoField(kItemPathCount, "4");
  ChildReport("path count " + std::to_string(PlacePanel.pathCount));
  // an open polyline of three points
  bool polyline = e2e::RealClickItem(kSubTypePoly);
  if (GetPanelItemState(kItemClosePoly)) e2e::RealClickItem(kItemClosePoly);
  ChildReport("polyline " + std::to_string(polyline && CurDrawMethod == kSubTypePoly) +
              " closed " + std::to_string(GetPanelItemState(kItemClosePoly) != 0));
  // the copies turn with the path's tangent
  e2e::RealClickItem(kItemTurnWithPath);
  ChildReport("turn with the path " + std::to_string(GetPanelItemState(kItemTurnWithPath) != 0));
  const int before = Undo.steps;
  e2e::ClickModelPoint(Vec3{-3, 0, 0});
  e2e::ClickModelPoint(Vec3{0, 2, 0});
  e2e::ClickModelPoint(Vec3{3, 0, 0});
  // the last point clicked again with the right button ends the path
  POINT end = e2e::PixelOf(Vec3{3, 0, 0});
  e2e::Click(ViewWindow, end.x, end.y, true);
  e2e::SettleInput();
  ChildReport("after the path tool " + std::to_string(CurConstr) + " step " +
              std::to_string(PlaceToolStep()) + " copies " + std::to_string(GhostCount()));
  // a count typed while the tool runs: the copies stand again at the new steps
  TypeIntoField(kItemPathCount, "3");
  ChildReport("typed during the run: copies " + std::to_string(GhostCount()) + " step " +
              std::to_string(PlaceToolStep()));
  e2e::RealClickModelPoint(Vec3{-3, 1, 0});
  e2e::SettleInput();
  ChildReport("along " + Instances());
  // the copies along the path: from its start to its end, the one between them on the path's
  // axis of symmetry at its top
  std::vector<Vec3> at;
  std::vector<std::pair<double, double>> twists;  // by x: the twist angle and axis z
  for (Node* n = ModelHead.child; n; n = NextSibling(n))
    if (NodeKind(n) == kKindObjct) {
      const OBJCT* o = static_cast<OBJCT*>(n);
      const Matrix4& m = o->matrix;
      at.push_back(Vec3{m.m[3][0], m.m[3][1], m.m[3][2]});
      twists.push_back({o->params ? o->params->twistangle : -1,
                        o->params ? o->params->twistaxis.z : 0});
    }
  std::vector<size_t> order(at.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return at[a].x < at[b].x; });
  std::vector<Vec3> sorted;
  std::vector<std::pair<double, double>> turns;
  for (size_t i : order) {
    sorted.push_back(at[i]);
    turns.push_back(twists[i]);
  }
  at = sorted;
  // the first copy keeps its turn; the tangent turns by the same angle up to the path's top
  // and again down to its end, about the plane's normal
  bool twisted = turns.size() == 3 && fabs(turns[0].first) < 1e-9 && turns[1].first > 0.1 &&
                 fabs(turns[2].first - 2 * turns[1].first) < 0.02 &&
                 fabs(fabs(turns[1].second) - 1) < 1e-9 && fabs(fabs(turns[2].second) - 1) < 1e-9;
  ChildReport("twisted " + std::to_string(twisted));
  // the clicked pixels stand for the points to within a hundredth
  auto same = [](double a, double b) { return fabs(a - b) < 0.01; };
  bool ends = at.size() == 3 && same(at[0].x, -3) && same(at[0].y, 0) && same(at[2].x, 3) &&
              same(at[2].y, 0);
  bool middle = at.size() == 3 && same(at[1].x, 0) && same(at[1].y, 2);
  ChildReport("placed copies " + std::to_string(at.size()) + " ends " + std::to_string(ends) +
              " middle " + std::to_string(middle));
  ChildReport("turned " + Turned());
  ChildReport("undo steps " + std::to_string(Undo.steps - before));
  std::vector<POLY*> polys;
  Instances(&polys);
  const int kCommandWire = 241, kCommandShaded = 242;
  e2e::Command(kCommandWire);
  int all = 0;
  int shown = e2e::EdgeMiddlesInTheirColour(polys, true, &all);
  e2e::Command(kCommandShaded);
  ChildReport("edges shown " + std::to_string(all > 0 && shown * 2 >= all) + " (" +
              std::to_string(shown) + " of " + std::to_string(all) + ")");
  // the single placement's panel names the object under the cursor: a corner of a table
  e2e::RealClickItem(kSubPlaceSingle);
  e2e::SettleInput();
  std::string named = "no corner";
  for (POLY* p : polys) {
    if (!p->edges || !p->edges->point) continue;
    e2e::RealMove(ViewWindow, e2e::PixelOf(p->edges->point->pos));
    e2e::Dwell(300);
    char under[kValueTextSize] = "", top[kValueTextSize] = "";
    Dyn_PutLibObj(kItemNameUnder, kNotifyGetText, reinterpret_cast<intptr_t>(under));
    Dyn_PutLibObj(kItemNameTop, kNotifyGetText, reinterpret_cast<intptr_t>(top));
    HWND panel = nullptr;
    POINT at = {0, 0};
    named = std::string(under) + " above it " + top + " shown " +
            std::to_string(e2e::FindButton(kItemNameUnder, &panel, &at));
    break;
  }
  ChildReport("under the cursor " + named);
  e2e::RealKey('U');
  e2e::SettleInput();
  ChildReport("undone " + Instances());
  e2e::ReportChecksAndClose();
}

// Copies along a path of two points drawn with the close switch pressed: a click and a right
// click at the second point give the line between them (two points enclose nothing), and the
// copies stand along it.
void DriveAlongATwoPointPath() {
  e2e::ChooseSampleTable();
  e2e::RealClickItem(kSubPlaceAlongPath);
  e2e::SettleInput();
  TypeIntoField(kItemPathCount, "3");
  bool polyline = e2e::RealClickItem(kSubTypePoly);
  if (!GetPanelItemState(kItemClosePoly)) e2e::RealClickItem(kItemClosePoly);
  ChildReport("polyline " + std::to_string(polyline && CurDrawMethod == kSubTypePoly) +
              " closed " + std::to_string(GetPanelItemState(kItemClosePoly) != 0));
  e2e::RealClickModelPoint(Vec3{-3, 0, 0});
  e2e::RealClickModelPoint(Vec3{3, 0, 0}, true);
  e2e::SettleUntil([] { return PlaceToolStep() == 1; });
  ChildReport("after the right click tool " + std::to_string(ConstrActive ? CurConstr : 0) +
              " step " + std::to_string(PlaceToolStep()) + " copies " +
              std::to_string(GhostCount()));
  e2e::RealClickModelPoint(Vec3{-3, 1, 0});
  e2e::SettleUntil([] { return !ConstrActive; });
  ChildReport("along " + Instances());
  e2e::ReportChecksAndClose();
}

// Whether the cursor point stands at the point (to a thousandth).
bool CursorAt(const Vec3& p) {
  return fabs(CurrentPoint.point.x - p.x) < 1e-3 && fabs(CurrentPoint.point.y - p.y) < 1e-3 &&
         fabs(CurrentPoint.point.z - p.z) < 1e-3;
}

// The single placement with the x scale clicked: the mouse a few pixels off the scale handle
// snaps onto it, and, with a row of three, a few pixels off the first vertex of the second
// copy snaps onto that vertex.
void DriveToTheToolsPoints() {
  e2e::ChooseSampleTable();
  // the single placement, the x scale by the mouse, three in a row
  TypeIntoField(kItemCount1, "3");
  if (GetPanelItemState(kItemLockScaleX)) e2e::RealClickItem(kItemLockScaleX);
  ChildReport("scale lock " + std::to_string(GetPanelItemState(kItemLockScaleX) != 0));
  e2e::RealClickModelPoint(Vec3{0, 6, 0});
  e2e::SettleInput();
  e2e::RealClickModelPoint(Vec3{1, 6, 0});
  e2e::SettleInput();
  const Vec3 handle = Placement.handle;
  POINT h = e2e::PixelOf(handle);
  e2e::RealMove(ViewWindow, POINT{h.x + 2, h.y - 2});
  e2e::SettleUntil([&] { return CursorAt(handle); });
  ChildReport("scale step " + std::to_string(PlaceToolStep()) + " snap kind " +
              std::to_string(GravityHit.kind) + " at the handle " +
              std::to_string(CursorAt(handle)));
  // the direction's click warped the pointer onto the handle: a click there within the
  // double-click time would be the second half of a double click, which ends the placement
  e2e::Dwell(GetDoubleClickTime() + 100);
  const int scaleStep = PlaceToolStep();
  e2e::RealClick(ViewWindow, POINT{h.x + 2, h.y - 2});
  e2e::SettleUntil([&] { return PlaceToolStep() != scaleStep; });
  ChildReport("scale factor " + std::to_string(fabs(Placement.scale.x - 1) < 1e-6));
  // the first vertex of the first copy, which stands where the row starts (the later copies
  // are laid out again from the point the cursor takes); the cursor point keeps to the
  // working plane, under the vertex
  Vec3 vertex = {0, 0, 0};
  PlacementGhost* first = GhostAt(0);
  if (first && first->vertices) MatTransformPoint(&vertex, &Placement.matrix, &first->vertices->point);
  POINT v = e2e::PixelOf(vertex);
  e2e::RealMove(ViewWindow, POINT{v.x - 3, v.y + 2});
  e2e::SettleUntil([&] {
    return fabs(CurrentPoint.point.x - vertex.x) < 1e-3 && fabs(CurrentPoint.point.y - vertex.y) < 1e-3;
  });
  ChildReport("row step " + std::to_string(PlaceToolStep()) + " copies " +
              std::to_string(GhostCount()) + " snap kind " + std::to_string(GravityHit.kind) +
              " at the first copy's vertex " +
              std::to_string(first && fabs(GravityToolPoint().x - vertex.x) < 1e-3 &&
                             fabs(GravityToolPoint().y - vertex.y) < 1e-3 &&
                             fabs(GravityToolPoint().z - vertex.z) < 1e-3 &&
                             fabs(CurrentPoint.point.x - vertex.x) < 1e-3 &&
                             fabs(CurrentPoint.point.y - vertex.y) < 1e-3));
  e2e::RealKey(VK_ESCAPE);
  e2e::SettleInput();
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SnapToThePlacementsOwnPoints) {
  e2e::StartDriven(DriveToTheToolsPoints, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

CHILD_SCENARIO(PlaceTablesAlongADrawnPath) {
  e2e::StartDriven(DriveAlongAPath, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

CHILD_SCENARIO(PlaceTablesAlongATwoPointPath) {
  e2e::StartDriven(DriveAlongATwoPointPath, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

CHILD_SCENARIO(PlaceTwoRowsTurnedByATypedAngle) {
  e2e::StartDriven(DriveTwoRows, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

CHILD_SCENARIO(PlaceARowOfTables) {
  e2e::StartDriven(Drive, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

TEST(PlaceObjects, ARowOfThreeTablesIsPlacedByClicksAndAPanelCountAndComesBackFromTheFile) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "PlaceARowOfTables");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  EXPECT_EQ("chosen table", e2e::ReportLine(run.report, "chosen ")) << run.report;
  EXPECT_EQ("library tool 1 sub tool 4507", e2e::ReportLine(run.report, "library tool"));
  EXPECT_EQ("count 3 lock 1", e2e::ReportLine(run.report, "count "));
  // after the base point and the direction the tool waits for the end of the row
  EXPECT_EQ("step 6 copies 3", e2e::ReportLine(run.report, "step "));
  const std::string row =
      "Sample.lib table at 0.00 0.00 placed;Sample.lib table at 2.00 0.00 placed;"
      "Sample.lib table at 4.00 0.00 placed;";
  EXPECT_EQ("placed " + row, e2e::ReportLine(run.report, "placed ")) << run.report;
  EXPECT_EQ("undone ", e2e::ReportLine(run.report, "undone "));
  EXPECT_EQ("redone " + row, e2e::ReportLine(run.report, "redone "));
  EXPECT_EQ("saved 1", e2e::ReportLine(run.report, "saved "));
  EXPECT_EQ("opened " + row, e2e::ReportLine(run.report, "opened "));
  EXPECT_EQ("edges shown 1", e2e::ReportLine(run.report, "edges shown").substr(0, 13)) << run.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

}  // namespace

namespace {

TEST(PlaceObjects, ATypedAngleAndTwoCountsPlaceTwoTurnedRowsWithThreeClicks) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "PlaceTwoRowsTurnedByATypedAngle");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  EXPECT_EQ("panel rotz 90 locked 1 counts 3 2", e2e::ReportLine(run.report, "panel rotz")) << run.report;
  // the rotation comes from the panel: the base point's click goes on to the first row
  EXPECT_EQ("after the base point step 6 copies 3", e2e::ReportLine(run.report, "after the base point"));
  EXPECT_EQ("after the row step 7 copies 6", e2e::ReportLine(run.report, "after the row"));
  EXPECT_EQ("placed Sample.lib table at 0.00 0.00 placed;Sample.lib table at 0.00 2.00 placed;"
            "Sample.lib table at 0.00 4.00 placed;Sample.lib table at 3.00 0.00 placed;"
            "Sample.lib table at 3.00 2.00 placed;Sample.lib table at 3.00 4.00 placed;",
            e2e::ReportLine(run.report, "placed "))
      << run.report;
  EXPECT_EQ("turned 6 of 6", e2e::ReportLine(run.report, "turned "));
  EXPECT_EQ("typed afterwards: count 1 lock 0 scale 1", e2e::ReportLine(run.report, "typed afterwards"));
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

}  // namespace

namespace {

TEST(PlaceObjects, ARightClickAtTheSecondPointWithTheCloseSwitchPressedGivesATwoPointPath) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "PlaceTablesAlongATwoPointPath");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  EXPECT_EQ("polyline 1 closed 1", e2e::ReportLine(run.report, "polyline "));
  EXPECT_EQ("after the right click tool 59 step 1 copies 3",
            e2e::ReportLine(run.report, "after the right click"))
      << run.report;
  EXPECT_EQ("along Sample.lib table at -3.00 0.00 placed;Sample.lib table at 0.00 0.00 placed;"
            "Sample.lib table at 3.00 0.00 placed;",
            e2e::ReportLine(run.report, "along "))
      << run.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

TEST(PlaceObjects, TablesStandAtEvenStepsOfADrawnPathTurnedWithItInOneUndoStepAndFollowATypedCount) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "PlaceTablesAlongADrawnPath");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  EXPECT_EQ("path tool 1 sub tool 4508", e2e::ReportLine(run.report, "path tool")) << run.report;
  EXPECT_EQ("path count 4", e2e::ReportLine(run.report, "path count"));
  EXPECT_EQ("polyline 1 closed 0", e2e::ReportLine(run.report, "polyline "));
  // the path's start is the base point: the tool waits for the direction with four copies
  EXPECT_EQ("after the path tool 59 step 1 copies 4", e2e::ReportLine(run.report, "after the path"))
      << run.report;
  EXPECT_EQ("typed during the run: copies 3 step 1", e2e::ReportLine(run.report, "typed during"));
  EXPECT_EQ("placed copies 3 ends 1 middle 1", e2e::ReportLine(run.report, "placed copies")) << run.report;
  EXPECT_NE(std::string::npos, e2e::ReportLine(run.report, "along ").find("Sample.lib table at -3.00 0.00 placed;"));
  EXPECT_EQ("turn with the path 1", e2e::ReportLine(run.report, "turn with the path"));
  EXPECT_EQ("twisted 1", e2e::ReportLine(run.report, "twisted ")) << run.report;
  // only the first copy keeps the clicked direction along y
  EXPECT_EQ("turned 1 of 3", e2e::ReportLine(run.report, "turned "));
  EXPECT_EQ("undo steps 1", e2e::ReportLine(run.report, "undo steps"));
  EXPECT_EQ("edges shown 1", e2e::ReportLine(run.report, "edges shown").substr(0, 13)) << run.report;
  EXPECT_EQ("under the cursor table above it table shown 1",
            e2e::ReportLine(run.report, "under the cursor"));
  EXPECT_EQ("undone ", e2e::ReportLine(run.report, "undone "));
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

}  // namespace

namespace {

TEST(PlaceObjects, TheScaleHandleAndTheFirstVerticesOfTheCopiesAreSnapPoints) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "SnapToThePlacementsOwnPoints");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  EXPECT_EQ("scale lock 0", e2e::ReportLine(run.report, "scale lock"));
  EXPECT_EQ("scale step 3 snap kind 7 at the handle 1", e2e::ReportLine(run.report, "scale step"))
      << run.report;
  EXPECT_EQ("scale factor 1", e2e::ReportLine(run.report, "scale factor"));
  EXPECT_EQ("row step 6 copies 3 snap kind 7 at the first copy's vertex 1",
            e2e::ReportLine(run.report, "row step")) << run.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

}  // namespace
