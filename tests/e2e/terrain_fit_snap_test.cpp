// A raised terrain closed by its side walls in the running program: Auto Scale fits the view
// to the terrain with its walls, whose feet lie far below the grid. Laid flat on the ground
// the terrain loses its walls; the terrain tool group is chosen by mouse and the cursor, moved
// over the view, snaps to the grid point within four pixels of it and to the grid edge it lies
// on, and to nothing away from the terrain.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/closing_report.h"
#include "tests/e2e/e2e_driver.h"

#include "shell/gravity_service.h"
#include "terrain/terrain.h"

#include <gtest/gtest.h>

namespace {

const int kMenuShaded = 242, kMenuAutoScale = 309, kButtonTerrain = 4388;

std::string Point(const Vec3& p) {
  char text[80];
  snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return text;
}

void MoveTo(POINT p) {
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  e2e::Pump();
}

// Whether every corner of the walls and every grid point lies in the view, and how much of
// the view's width or height the terrain with its walls takes.
std::string Fit(TRRN* t) {
  RECT view;
  GetClientRect(ViewWindow, &view);
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  int outside = 0, corners = 0;
  auto take = [&](const Vec3& v) {
    POINT p = e2e::PixelOf(v);
    if (p.x < view.left || p.x >= view.right || p.y < view.top || p.y >= view.bottom) ++outside;
    minX = std::min(minX, (double)p.x), maxX = std::max(maxX, (double)p.x);
    minY = std::min(minY, (double)p.y), maxY = std::max(maxY, (double)p.y);
  };
  for (int i = 0; i < t->Nu * t->Nv; ++i) take(t->points[i].pos);
  for (Node* w = t->walls; w && NodeKind(w) == kKindPoly; w = NextSibling(w)) {
    POLY* p = static_cast<POLY*>(w);
    int k = 0;
    for (EDGE* e = p->edges; e && k < p->count; e = e->next, ++k, ++corners) take(e->point->pos);
  }
  double wide = (maxX - minX) / (view.right - view.left);
  double high = (maxY - minY) / (view.bottom - view.top);
  double share = std::max(wide, high);
  return "wall corners " + std::to_string(corners) + ", points outside the view " +
         std::string(outside ? "some" : "none") + ", fills " + (share > 0.7 ? "most" : "a part") +
         " of it\n";
}

void FitAndSnap() {
  e2e::BringFrameForward();
  Vec3 A = {0, 0, 0}, B = {8, 0, 0}, C = {0, 6, 0};
  TRRN* t = MakeRectTerrain(4, 3, &A, &B, &C);
  if (!t) {
    ChildReport("no terrain made\n");
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  // a plateau twelve units up, gently rising along u: walls close every side down to 0
  for (int r = 0; r < t->Nv; ++r)
    for (int c = 0; c < t->Nu; ++c) t->points[r * t->Nu + c].pos.z = 12 + 0.25 * c;
  CurrentTerrain = t;
  BuildTerrainWalls();
  UpdateTerrainNormals();
  RefreshTerrainEdges();
  e2e::Command(kMenuShaded);
  e2e::Command(kMenuTerrainShaded);
  std::string out = "before: " + Fit(t);
  e2e::Command(kMenuAutoScale);
  UpdateWindow(ViewWindow);
  out += "Auto Scale: " + Fit(t);

  // laid flat on the ground the terrain needs no walls; the cursor, which moves on the ground
  // while no tool runs, then meets its points and edges
  for (int i = 0; i < t->Nu * t->Nv; ++i) {
    t->points[i].pos.z = 0;
    t->points[i].stamp = 0;
  }
  BuildTerrainWalls();
  UpdateTerrainNormals();
  RefreshTerrainEdges();
  e2e::Command(kMenuAutoScale);
  out += "flat: " + Fit(t);
  e2e::RealClickItem(kButtonTerrain);
  e2e::SettleInput();
  out += std::string("terrain group ") + (CurMainTool == kButtonTerrain ? "yes" : "no") + "\n";
  // beside grid point (1, 2) by three pixels, then in the middle of its u-edge
  const TerrainPoint& g = t->points[1 * t->Nu + 2];
  const TerrainPoint& h = t->points[1 * t->Nu + 3];
  POINT at = e2e::PixelOf(g.pos);
  MoveTo(POINT{at.x + 3, at.y - 3});
  Vec3 snapped = {0, 0, 0};
  int kind = GravityHit.kind;
  TerrainSnapPoint(&snapped);
  out += "beside point " + Point(g.pos) + ": kind " + std::to_string(kind) + " at " +
         Point(snapped) + "\n";
  Vec3 mid = {(g.pos.x + h.pos.x) / 2, (g.pos.y + h.pos.y) / 2, (g.pos.z + h.pos.z) / 2};
  MoveTo(e2e::PixelOf(mid));
  kind = GravityHit.kind;
  Vec3 a = {0, 0, 0}, b = {0, 0, 0};
  TerrainSnapEdge(&a, &b);
  out += "on the edge: kind " + std::to_string(kind) + " from " + Point(a) + " to " + Point(b) +
         "\n";
  // far from the terrain nothing is snapped
  RECT view;
  GetClientRect(ViewWindow, &view);
  MoveTo(POINT{view.left + 2, view.top + 2});
  out += "in the corner: kind " + std::to_string(GravityHit.kind) + "\n";
  e2e::ReportWithChecksAndClose(out);
}

CHILD_SCENARIO(TerrainFitSnap) { e2e::StartDriven(FitAndSnap); }

TEST(TerrainFitSnap, AutoScaleFitsTheWallsAndTheCursorSnapsToGridPointsAndEdges) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TerrainFitSnap");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "before: wall corners 16, points outside the view some, fills most of it\n"
      "Auto Scale: wall corners 16, points outside the view none, fills most of it\n"
      "flat: wall corners 0, points outside the view none, fills most of it\n"
      "terrain group yes\n"
      "beside point (4.00, 2.00, 0.00): kind 3 at (4.00, 2.00, 0.00)\n"
      "on the edge: kind 4 from (4.00, 2.00, 0.00) to (6.00, 2.00, 0.00)\n"
      "in the corner: kind 0\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
