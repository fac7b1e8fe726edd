// Surfaces from boundary curves as a user makes them: the free-form group's button and its
// boundary sub tool, four curves of three points each clicked on the base plane one after the
// other, each ended with a right click on its last point, the fourth ending where the first
// began. The model then holds one object with one surface of one patch whose border runs
// through every clicked point, drawn in the view; U takes it back in one step. Its right border,
// picked with the right button (the pointer snapped onto it), and three drawn curves make a
// second surface that continues it, one undo step of its own. The corner sub
// tool closes three curves with a cap that converges to one centre. A curve that touches
// neither end of the chain is dropped, and Escape leaves nothing. A slab's top picked as the
// whole border is filled in the slab, one undo step. The model check stays silent.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/closing_report.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/screenshot.h"
#include "tests/e2e/slab_view.h"
#include "tests/e2e/surface_checks.h"

#include "model/undo.h"
#include "surfaces/surfaces.h"
#include "tools/surface_tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

namespace e2e {
namespace {

const int kButtonFreeForm = 4400, kSubBoundary = 4578, kSubCorner = 4586;

// A curve of three points: two left clicks and a right click on the last point.
void DrawCurve(const Vec3& a, const Vec3& b, const Vec3& c) {
  ClickModelPoint(a);
  ClickModelPoint(b);
  POINT last = PixelOf(c);
  Click(ViewWindow, last.x, last.y, true);
}

// The patch of the surface face that is a cap (closed around) or not, or null.
const SurfacePatch* PatchOf(bool cap) {
  for (POLY* f : SurfaceFaces(true))
    if (((f->surface->patches->shapeFlags & kShapeClosedU) != 0) == cap) return f->surface->patches;
  return nullptr;
}

// How many of the points lie on the patch's border grid nodes (within 1e-9).
int PointsOnBorder(const SurfacePatch* p, const std::vector<Vec3>& points) {
  int on = 0;
  for (const Vec3& q : points) {
    bool found = false;
    for (int32_t i = 0; i <= p->nu && !found; ++i)
      for (int32_t j = 0; j <= p->nv && !found; ++j) {
        if (i != 0 && i != p->nu && j != 0 && j != p->nv) continue;
        const Vec3& g = p->uIsoCurves[j].nodes[i].position;
        found = fabs(g.x - q.x) + fabs(g.y - q.y) + fabs(g.z - q.z) < 1e-9;
      }
    on += found ? 1 : 0;
  }
  return on;
}

// How many of eight points inside the patch show a pixel other than the empty view's.
int DrawnInside(const SurfacePatch* p, const std::vector<uint32_t>& before) {
  std::vector<uint32_t> after = ViewPixels();
  int drawn = 0;
  for (int k = 0; k < 8; ++k) {
    Vec3 r[1];
    InquireSurface(p, (k % 4 + 0.5) * p->nu / 4.0, (k / 4 + 0.5) * p->nv / 2.0 * 0.8, 0, r, 1);
    POINT at = PixelOf(r[0]);
    if (ViewPixelAt(after, at) != ViewPixelAt(before, at)) ++drawn;
  }
  return drawn;
}

std::string PatchText(const SurfacePatch* p) {
  if (!p) return "no patch";
  char text[160];
  snprintf(text, sizeof text, "cells %d x %d, closed around %d, pole %d", p->nu, p->nv,
           (p->shapeFlags & kShapeClosedU) ? 1 : 0, (p->shapeFlags & kShapeCollapsedVn) ? 1 : 0);
  return text;
}

void Boundaries() {
  std::vector<uint32_t> before = ViewPixels();
  BringFrameForward();
  bool chosen = RealClickItem(kButtonFreeForm) && RealClickItem(kSubBoundary);
  ChildReport("the parameters show " + FrameShows("drawing_params") + ", prompt " +
              std::to_string(CurProc ? CurProc(ASK, HLP) : 0));
  // four curves around a square, each bulging outwards
  const Vec3 c[4] = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}};
  const Vec3 bulge[4] = {{0, -4, 0}, {4, 0, 0}, {0, 4, 0}, {-4, 0, 0}};
  std::vector<Vec3> clicked;
  const int steps = Undo.steps;
  for (int k = 0; k < 4; ++k) {
    DrawCurve(c[k], bulge[k], c[(k + 1) % 4]);
    clicked.push_back(c[k]);
    clicked.push_back(bulge[k]);
    if (k == 0)
      ChildReport("one curve taken: chain " + std::to_string(SurfBoundaryCount()) + ", prompt " +
                  std::to_string(CurProc ? CurProc(ASK, HLP) : 0));
  }
  ChildReport("tool chosen " + std::to_string(chosen) + ", tool ended " +
              std::to_string(ConstrActive == 0) + ", undo steps " +
              std::to_string(Undo.steps - steps));
  const SurfacePatch* p = PatchOf(false);
  ChildReport("faces " + std::to_string(SurfaceFaces(true).size()) + ", " + PatchText(p));
  if (p) {
    ChildReport("border through " + std::to_string(PointsOnBorder(p, clicked)) + " of " +
                std::to_string(clicked.size()) + " clicked points");
    ChildReport("surface drawn at " + std::to_string(DrawnInside(p, before)) + " of 8 points");
  }
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_surface_boundary.bmp");
  Key(ViewWindow, 'U');
  ChildReport("undone: faces " + std::to_string(SurfaceFaces(true).size()));
  Key(ViewWindow, 'U', kCtrl);
  ChildReport("redone: faces " + std::to_string(SurfaceFaces(true).size()));
  ReportModelCheck();

  // the square's right border, picked with the right button, continued by three drawn curves
  const Vec3 onBorder = {4, 0, 0};
  for (double x : {3.0, 3.6, 3.9, 4.0}) {
    POINT at = PixelOf(Vec3{x, 0, 0});
    PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    Pump();
  }
  char snapped[96];
  snprintf(snapped, sizeof snapped, "snap kind %d at u %.3f v %.3f", GravityHit.kind, SurfSnap.u,
           SurfSnap.v);
  POINT pick = PixelOf(onBorder);
  Click(ViewWindow, pick.x, pick.y, true);
  POLY* border = SurfBoundaryHead();
  ChildReport(std::string(snapped) + ", chain " + std::to_string(SurfBoundaryCount()) +
              ", a border strip " +
              std::to_string(border && (border->drawFlags & kDrawBorderStrip) != 0));
  const int before2 = Undo.steps;
  std::vector<POLY*> had = SurfaceFaces(true);
  DrawCurve(c[2], {6, 3.5, 0}, {9, 3, 0});
  DrawCurve({9, 3, 0}, {9.5, 0, 0}, {9, -3, 0});
  DrawCurve({9, -3, 0}, {6, -3.5, 0}, c[1]);
  const SurfacePatch* continued = nullptr;
  for (POLY* f : SurfaceFaces(true))
    if (std::find(had.begin(), had.end(), f) == had.end()) continued = f->surface->patches;
  ChildReport("continued: tool ended " + std::to_string(ConstrActive == 0) + ", faces " +
              std::to_string(SurfaceFaces(true).size()) + ", undo steps " +
              std::to_string(Undo.steps - before2) + ", the old border's points on its border " +
              std::to_string(continued ? PointsOnBorder(continued, {c[1], onBorder, c[2]}) : -1));
  ReportModelCheck();
  Key(ViewWindow, 'U');
  ChildReport("undone: faces " + std::to_string(SurfaceFaces(true).size()));

  // the cap: a triangle of three curves beside the square
  RealClickItem(kSubCorner);
  const Vec3 t[3] = {{6, -3, 0}, {10, -3, 0}, {8, 1, 0}};
  const Vec3 mid[3] = {{8, -3.5, 0}, {9.5, -0.8, 0}, {6.5, -0.8, 0}};
  std::vector<Vec3> rim;
  for (int k = 0; k < 3; ++k) {
    DrawCurve(t[k], mid[k], t[(k + 1) % 3]);
    rim.push_back(t[k]);
  }
  const SurfacePatch* cap = PatchOf(true);
  ChildReport("cap: tool ended " + std::to_string(ConstrActive == 0) + ", faces " +
              std::to_string(SurfaceFaces(true).size()) + ", " + PatchText(cap));
  if (cap) {
    Vec3 centre[1], there[1];
    InquireSurface(cap, 0, cap->nv, 0, centre, 1);
    InquireSurface(cap, cap->nu * 0.6, cap->nv, 0, there, 1);
    ChildReport("cap border through " + std::to_string(PointsOnBorder(cap, rim)) +
                " corners, one centre " +
                std::to_string(fabs(centre[0].x - there[0].x) + fabs(centre[0].y - there[0].y) < 1e-9));
  }

  // a curve that meets neither end is dropped; Escape leaves nothing
  const std::string counts = Counts();
  RealClickItem(kSubBoundary);
  DrawCurve({-8, 6, 0}, {-6, 7, 0}, {-4, 6, 0});
  DrawCurve({-8, 9, 0}, {-6, 10, 0}, {-4, 9, 0});
  ChildReport("apart: chain " + std::to_string(SurfBoundaryCount()));
  Key(ViewWindow, VK_ESCAPE);
  ChildReport("escaped: tool " + std::to_string(ConstrActive) + ", same counts " +
              std::to_string(counts == Counts()) + ", faces " +
              std::to_string(SurfaceFaces(true).size()));
  ReportChecksAndClose();
}

CHILD_SCENARIO(FillBoundaries) { StartDriven(Boundaries); }

// A slab's top picked as the whole border: a left and a right click on its edge. The surface
// goes into the slab beside the top, which stays.
void FillSlabTop() {
  DrawSlab(Vec3{-2, -2, 0}, Vec3{2, 2, 0});
  POLY* top = SlabTop();
  const size_t slabPolys = ElementsOfKind(kKindSlab).polys.size();
  BringFrameForward();
  RealClickItem(kButtonFreeForm);
  RealClickItem(kSubBoundary);
  const Vec3 a = top ? top->edges->point->pos : Vec3{0, 0, 0};
  const Vec3 b = top ? top->edges->next->point->pos : Vec3{0, 0, 0};
  const Vec3 middle = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  const int steps = Undo.steps;
  POINT at = PixelOf(middle);
  Click(ViewWindow, at.x, at.y);
  Click(ViewWindow, at.x, at.y, true);
  std::vector<POLY*> faces = SurfaceFaces(true);
  WalkedElements slabs = ElementsOfKind(kKindSlab);
  bool inSlab = faces.size() == 1 && !slabs.elements.empty() && PolyUnder(faces[0], slabs.elements[0]);
  ChildReport("tool ended " + std::to_string(ConstrActive == 0) + ", faces " +
              std::to_string(faces.size()) + " in the slab " + std::to_string(inSlab) +
              ", slab polygons " + std::to_string(slabs.polys.size() - slabPolys) +
              " more, undo steps " + std::to_string(Undo.steps - steps));
  Key(ViewWindow, 'U');
  ChildReport("undone: faces " + std::to_string(SurfaceFaces(true).size()) + ", slab polygons " +
              std::to_string(ElementsOfKind(kKindSlab).polys.size() - slabPolys) + " more");
  ReportChecksAndClose();
}

CHILD_SCENARIO(FillTheSlabTop) { StartDriven(FillSlabTop); }

TEST(SurfaceBoundary, FourDrawnCurvesFilledByOneSurfaceAndThreeCappedToACentre) {
  std::string whole;
  const std::string lines = ScenarioLines("FillBoundaries", &whole);
  EXPECT_EQ(
      "the parameters show surfbybound on screen, prompt 8450\n"
      "one curve taken: chain 1, prompt 8452\n"
      "tool chosen 1, tool ended 1, undo steps 1\n"
      "faces 1, cells 2 x 2, closed around 0, pole 0\n"
      "border through 8 of 8 clicked points\n"
      "surface drawn at 8 of 8 points\n"
      "undone: faces 0\n"
      "redone: faces 1\n"
      "model check boxes 0\n"
      "snap kind 5 at u 2.000 v 1.000, chain 1, a border strip 1\n"
      "continued: tool ended 1, faces 2, undo steps 1, the old border's points on its border 3\n"
      "model check boxes 0\n"
      "undone: faces 1\n"
      "cap: tool ended 1, faces 2, cells 6 x 1, closed around 1, pole 1\n"
      "cap border through 3 corners, one centre 1\n"
      "apart: chain 1\n"
      "escaped: tool 0, same counts 1, faces 2\n"
      "model check boxes 0\n"
      "boxes \n",
      lines)
      << whole;
}

TEST(SurfaceBoundary, AClosedPolygonPickedAsTheBorderIsFilledInItsElement) {
  std::string whole;
  const std::string lines = ScenarioLines("FillTheSlabTop", &whole);
  EXPECT_EQ(
      "tool ended 1, faces 1 in the slab 1, slab polygons 1 more, undo steps 1\n"
      "undone: faces 0, slab polygons 0 more\n"
      "model check boxes 0\n"
      "boxes \n",
      lines)
      << whole;
}

}  // namespace
}  // namespace e2e
