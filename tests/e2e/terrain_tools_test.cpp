// The terrain tools in the running program, driven by mouse and keyboard: the rectangular
// terrain drawn with three clicks (20 x 20 cells from the definition panel's counts), a
// region raised with the modification tool (its outline drawn, the zone accepted with the
// right button, the height dragged upward), Esc bringing every height back, the region raised
// again and the drag ended with a click, which closes the sides with walls. Saved through Save
// As and opened again, the heights are kept and the view shows the same picture, in which the
// raised region differs from the flat terrain. Then the square fall-off is chosen in the panel
// and a grid point is raised with a zone drawn round it (a right click on the point first).
// KX_TEST_USES_DISPLAY
#include "tests/e2e/closing_report.h"
#include "tests/e2e/e2e_driver.h"

#include "terrain/terrain.h"
#include "tools/terrain_tools.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

const int kButtonTerrain = 4388, kSubRect = 4429, kSubModify = 4430, kSubNet = 4432;
const int kMenuShaded = 242, kMenuClearAll = 156, kMenuAutoScale = 309;

void RealRightClick(POINT at) { e2e::RealClick(ViewWindow, at, true); }

// The heights of the terrain: inside the outline, at its four corners, far away.
std::string Heights() {
  TRRN* t = CurrentTerrain;
  if (!t || !t->points) return "no terrain\n";
  auto z = [&](int c, int r) { return t->points[r * t->Nu + c].pos.z; };
  auto level = [](double h) { return std::string(fabs(h) < 1e-12 ? "flat" : h > 0.1 ? "raised" : "low"); };
  const double inside = z(8, 8);
  bool corners = true;
  for (double h : {z(6, 5), z(20, 5), z(20, 11), z(6, 11)}) corners = corners && h == inside;
  return "inside " + level(inside) + ", corners " + (corners ? "with it" : "apart") + ", outside " +
         level(z(16, 16)) + ", walls " + (t->walls ? "yes" : "no") + "\n";
}

std::string Rounded(double v) {
  char text[40];
  snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// The outline clicked at the grid points (6, 5), (20, 5), (20, 11), (6, 11), reaching the
// border, and closed on the first, the zone accepted with the right button, and the pointer moved up the view.
double RaiseRegion(TRRN* t) {
  e2e::RealClickItem(kSubModify);
  e2e::SettleInput();
  auto at = [&](int c, int r) { return t->points[r * t->Nu + c].pos; };
  const Vec3 corners[] = {at(6, 5), at(20, 5), at(20, 11), at(6, 11), at(6, 5)};
  for (const Vec3& c : corners) e2e::RealClickModelPoint(c);
  POINT first = e2e::PixelOf(corners[0]);
  RealRightClick(first);
  e2e::RealMove(ViewWindow, POINT{first.x, first.y - 20});
  e2e::RealMove(ViewWindow, POINT{first.x, first.y - 60});
  e2e::Dwell(200);
  return CurrentTerrain && CurrentTerrain->points ? CurrentTerrain->points[8 * CurrentTerrain->Nu + 8].pos.z : 0;
}

std::vector<uint32_t> ViewPixels() {
  UpdateWindow(ViewWindow);
  int w = 0, h = 0;
  return ClientPixels(ViewWindow, &w, &h);
}

void DriveTerrainTools() {
  e2e::BringFrameForward();
  const std::string folder = e2e::FolderOfRun();
  std::string out;
  e2e::Command(kMenuShaded);
  e2e::RealClickItem(kButtonTerrain);
  e2e::RealClickItem(kSubRect);
  e2e::SettleInput();
  const Vec3 A = {0, 0, 0}, B = {10, 0, 0}, D = {10, 8, 0};
  e2e::RealClickModelPoint(A);
  e2e::RealMove(ViewWindow, e2e::PixelOf(Vec3{5, 0, 0}));
  e2e::RealClickModelPoint(B);
  e2e::RealMove(ViewWindow, e2e::PixelOf(Vec3{10, 4, 0}));
  e2e::RealClickModelPoint(D);
  TRRN* t = CurrentTerrain;
  if (!t) {
    ChildReport(out + "no terrain made\nboxes " + e2e::TakeBoxNotes());
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  const TerrainPoint& farCorner = t->points[t->Nu * t->Nv - 1];
  out += "terrain " + std::to_string(t->Nu - 1) + " x " + std::to_string(t->Nv - 1) +
         " cells, far corner (" + Rounded(farCorner.pos.x) + ", " + Rounded(farCorner.pos.y) + ")\n";
  e2e::Command(kMenuAutoScale);
  // the view looks at the ground at a slant: a height moves a point on the screen
  POINT low = e2e::PixelOf(Vec3{5, 4, 0}), high = e2e::PixelOf(Vec3{5, 4, 1});
  out += std::string("heights show on the screen: ") + (low.y != high.y ? "yes" : "no") + "\n";
  std::vector<uint32_t> flat = ViewPixels();

  double raised = RaiseRegion(t);
  out += std::string("dragged: inside raised ") + (raised > 0.1 ? "yes" : "no") + "\n";
  e2e::RealKey(VK_ESCAPE);
  out += "after Esc: " + Heights();

  t = CurrentTerrain;
  raised = RaiseRegion(t);
  POINT first = e2e::PixelOf(t->points[5 * t->Nu + 6].pos);
  e2e::RealClick(ViewWindow, POINT{first.x, first.y - 60});
  e2e::SettleInput();
  t = CurrentTerrain;
  const double inside = t->points[8 * t->Nu + 8].pos.z;
  out += "after the end click: " + Heights();
  std::vector<uint32_t> before = ViewPixels();
  size_t changed = 0;
  for (size_t i = 0; i < before.size() && i < flat.size(); ++i) changed += before[i] != flat[i];
  out += std::string("the raised region shows: ") + (changed > 100 ? "yes" : "no") + "\n";

  e2e::SaveAs(folder + "raised.kxm");
  e2e::Command(kMenuClearAll);
  out += std::string("cleared: ") + (CurrentTerrain ? "terrain" : "no terrain") + "\n";
  e2e::Open(folder + "raised.kxm");
  t = CurrentTerrain;
  out += std::string("reopened: ") + (t && fabs(t->points[8 * t->Nu + 8].pos.z - inside) < 1e-9 ? "same height" : "height lost") + ", " + Heights();
  std::vector<uint32_t> after = ViewPixels();
  out += std::string("the reopened view shows the same picture: ") + (after == before ? "yes" : "no") + "\n";

  // the square fall-off chosen in the panel, a right click on a grid point of the flat part and
  // a zone drawn round it: the height falls off from the point to the zone's border
  e2e::RealClickItem(kSubModify);
  e2e::SettleInput();
  out += std::string("square fall-off chosen: ") +
         (e2e::RealClickItem(kItemFalloffSquare) && FalloffProfile == 1 ? "yes" : "no") + "\n";
  auto at = [&](int c, int r) { return t->points[r * t->Nu + c].pos; };
  POINT centre = e2e::PixelOf(at(10, 16));
  e2e::RealMove(ViewWindow, centre);
  e2e::Dwell(100);
  RealRightClick(centre);
  const Vec3 zone[] = {at(6, 13), at(6, 13), at(14, 13), at(14, 19), at(6, 19), at(6, 13)};
  for (const Vec3& c : zone) e2e::RealClickModelPoint(c);
  e2e::RealMove(ViewWindow, POINT{centre.x, centre.y - 30});
  e2e::RealMove(ViewWindow, POINT{centre.x, centre.y - 60});
  e2e::RealClick(ViewWindow, POINT{centre.x, centre.y - 60});
  t = CurrentTerrain;
  const double top = at(10, 16).z, half = at(12, 16).z, edge = at(14, 16).z, away = at(3, 16).z;
  out += std::string("around the point: centre raised ") + (top > 0.1 ? "yes" : "no") +
         ", halfway " + (fabs(half - top * 0.25) < 1e-9 ? "a quarter of it" : std::to_string(half / top)) +
         ", at the zone's border " + (edge == 0 ? "flat" : "raised") + ", away " +
         (away == 0 ? "flat" : "raised") + "\n";
  e2e::ReportWithChecksAndClose(out);
}

CHILD_SCENARIO(TerrainTools) { e2e::StartDriven(DriveTerrainTools, "", 150); }

TEST(TerrainTools, ARectangularTerrainIsDrawnRaisedEscapedRaisedAgainSavedAndReopened) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TerrainTools");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "terrain 20 x 20 cells, far corner (10.00, 8.00)\n"
      "heights show on the screen: yes\n"
      "dragged: inside raised yes\n"
      "after Esc: inside flat, corners with it, outside flat, walls no\n"
      "after the end click: inside raised, corners with it, outside flat, walls yes\n"
      "the raised region shows: yes\n"
      "cleared: no terrain\n"
      "reopened: same height, inside raised, corners with it, outside flat, walls yes\n"
      "the reopened view shows the same picture: yes\n"
      "square fall-off chosen: yes\n"
      "around the point: centre raised yes, halfway a quarter of it, at the zone's border flat, "
      "away flat\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

// The net tool on a rectangular terrain of 20 x 20 cells:
// a click in the middle of a cell splits it (one row and one column more), a click outside the
// grid refines it (every cell in four), a drag of the far border outward by 3.4 cells adds 3
// columns, which the view then shows; the Delete key on a grid point takes out its row and
// column, and a polygon drawn after a right click splits the cells under its box.
void DriveTerrainNet() {
  e2e::BringFrameForward();
  std::string out;
  e2e::Command(kMenuShaded);
  e2e::RealClickItem(kButtonTerrain);
  e2e::RealClickItem(kSubRect);
  e2e::SettleInput();
  e2e::RealClickModelPoint(Vec3{0, 0, 0});
  e2e::RealClickModelPoint(Vec3{10, 0, 0});
  e2e::RealClickModelPoint(Vec3{10, 8, 0});
  e2e::Command(kMenuAutoScale);
  // zoomed in by the status line's button: the middle of a cell lies farther from its lines
  // than the snapping reaches
  const int kItemZoomIn = 4041;
  e2e::RealClickItem(kItemZoomIn);
  e2e::SettleInput();
  auto cells = [](const char* what) {
    TRRN* t = CurrentTerrain;
    return std::string(what) + ": " + std::to_string(t->Nu - 1) + " x " + std::to_string(t->Nv - 1) +
           " cells, the panel shows " + std::to_string(TerrainCellsU) + " x " +
           std::to_string(TerrainCellsV) + "\n";
  };
  if (!CurrentTerrain) {
    ChildReport("no terrain made\n");
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  out += cells("drawn");
  e2e::RealClickItem(kSubNet);
  e2e::SettleInput();
  e2e::RealClickModelPoint(Vec3{5.25, 4.2, 0});
  out += cells("a click in a cell");
  e2e::RealClickModelPoint(Vec3{-1.5, -1.5, 0});
  out += cells("a click outside");
  const Vec3 beyond = {10.5, 4.1, 0};
  HDC dc = GetDC(ViewWindow);
  UpdateWindow(ViewWindow);
  COLORREF empty = GetPixel(dc, e2e::PixelOf(beyond).x, e2e::PixelOf(beyond).y);
  // a node of the first added line: nothing there before the drag
  const Vec3 node = {10.25, 4.0, 0};
  COLORREF emptyNode = GetPixel(dc, e2e::PixelOf(node).x, e2e::PixelOf(node).y);
  e2e::RealClickModelPoint(Vec3{10, 4.1, 0});
  e2e::RealMove(ViewWindow, e2e::PixelOf(Vec3{10.5, 4.1, 0}));
  e2e::RealMove(ViewWindow, e2e::PixelOf(Vec3{10 + 3.4 * 0.25, 4.1, 0}));
  out += std::string("while dragging the panel shows ") + std::to_string(TerrainCellsU) +
         " cells along u, the added lines show " +
         (GetPixel(dc, e2e::PixelOf(node).x, e2e::PixelOf(node).y) != emptyNode ? "yes" : "no") + "\n";
  e2e::RealClick(ViewWindow, e2e::PixelOf(Vec3{10 + 3.4 * 0.25, 4.1, 0}));
  out += cells("the border dragged");
  TRRN* t = CurrentTerrain;
  const TerrainPoint& last = t->points[t->Nu - 1];
  char text[120];
  snprintf(text, sizeof text, "the new border at x %.2f, z %.2f\n", last.pos.x, last.pos.z);
  out += text;
  UpdateWindow(ViewWindow);
  COLORREF covered = GetPixel(dc, e2e::PixelOf(beyond).x, e2e::PixelOf(beyond).y);
  ReleaseDC(ViewWindow, dc);
  out += std::string("the view shows the added part: ") + (covered != empty ? "yes" : "no") + "\n";
  // the Delete key with the pointer on a grid point inside takes out its row and its column
  t = CurrentTerrain;
  e2e::RealMove(ViewWindow, e2e::PixelOf(t->points[10 * t->Nu + 12].pos));
  e2e::Dwell(200);
  e2e::RealKey(VK_DELETE, 0, true);
  e2e::SettleInput();
  out += cells("the Delete key on a grid point");
  // a right click starts a polygon; the cells under its box are split by new lines (a few: the
  // corners are clicked at grid points a few pixels apart)
  t = CurrentTerrain;
  auto at = [&](int c, int r) { return t->points[r * t->Nu + c].pos; };
  const Vec3 box[] = {at(4, 4), at(7, 4), at(7, 6), at(4, 6), at(4, 4)};
  const int nu = t->Nu, nv = t->Nv;
  e2e::RealClickModelPoint(box[0], true);
  for (const Vec3& c : box) e2e::RealClickModelPoint(c);
  e2e::SettleInput();
  out += std::string("a polygon over cells: new columns ") +
         (CurrentTerrain->Nu > nu && CurrentTerrain->Nu <= nu + 4 ? "yes" : "no") + ", new rows " +
         (CurrentTerrain->Nv > nv && CurrentTerrain->Nv <= nv + 4 ? "yes" : "no") +
         ", the panel shows them " +
         (TerrainCellsU == CurrentTerrain->Nu - 1 && TerrainCellsV == CurrentTerrain->Nv - 1 ? "yes" : "no") +
         "\n";
  e2e::ReportWithChecksAndClose(out);
}

CHILD_SCENARIO(TerrainNet) { e2e::StartDriven(DriveTerrainNet, "", 150); }

TEST(TerrainTools, TheNetIsRefinedSplitAndExtendedByClicksAndADrag) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TerrainNet");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "drawn: 20 x 20 cells, the panel shows 20 x 20\n"
      "a click in a cell: 21 x 21 cells, the panel shows 21 x 21\n"
      "a click outside: 42 x 42 cells, the panel shows 42 x 42\n"
      "while dragging the panel shows 45 cells along u, the added lines show yes\n"
      "the border dragged: 45 x 42 cells, the panel shows 45 x 42\n"
      "the new border at x 10.75, z 0.00\n"
      "the view shows the added part: yes\n"
      "the Delete key on a grid point: 44 x 41 cells, the panel shows 44 x 41\n"
      "a polygon over cells: new columns yes, new rows yes, the panel shows them yes\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
