// The terrain tools that work on a drawn region, in the running program by mouse and
// keyboard, on a rectangular terrain of 20 x 20 cells drawn with its tool:
// - the plateau: a region raised with the modification tool, then the plateau's outline drawn
//   inside it and its zone accepted with a right click on a corner, and the plane given by three
//   clicks on the flat ground: the region inside the outline lies on that plane, the rest of the
//   raised region stays; the next click starts the plateau again, and Esc there leaves the
//   terrain as it was;
// - the zone tool: the modification tool's zone widened by a click on its edge and a drag
//   outward; the points in the widened zone follow part of the lift;
// - the parcel and the patch: a parcel drawn on the terrain becomes the terrain's parcel with a
//   constructor showing its outline, and the view cut by the boundary (the panel's switch)
//   shows only the terrain inside it; a patch paints the triangles inside it with the current
//   surface; saved and opened again, the terrain keeps both.
// The view's pixels are read back at the changed places.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/closing_report.h"
#include "tests/e2e/e2e_driver.h"

#include "colour/colour.h"
#include "terrain/terrain.h"
#include "tools/terrain_tools.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

const int kButtonTerrain = 4388, kSubRect = 4429, kSubModify = 4430, kSubPlateau = 4431,
          kSubParcel = 4428, kSubPatch = 4433;
const int kMenuShaded = 242, kMenuAutoScale = 309, kMenuClearAll = 156;

Vec3 At(int c, int r) {
  TRRN* t = CurrentTerrain;
  return t->points[r * t->Nu + c].pos;
}
Vec3 Ground(int c, int r) {
  Vec3 p = At(c, r);
  p.z = 0;
  return p;
}
double Z(int c, int r) { return At(c, r).z; }

std::vector<uint32_t> ViewPixels() {
  UpdateWindow(ViewWindow);
  int w = 0, h = 0;
  return ClientPixels(ViewWindow, &w, &h);
}

size_t Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t changed = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) changed += a[i] != b[i];
  return changed;
}

COLORREF ViewPixel(const Vec3& p) {
  UpdateWindow(ViewWindow);
  HDC dc = GetDC(ViewWindow);
  POINT at = e2e::PixelOf(p);
  COLORREF c = GetPixel(dc, at.x, at.y);
  ReleaseDC(ViewWindow, dc);
  return c;
}

// The rectangular terrain of 20 x 20 cells over (0, 0) - (10, 8), shaded, the view fitted.
bool DrawTerrain() {
  e2e::BringFrameForward();
  e2e::Command(kMenuShaded);
  e2e::RealClickItem(kButtonTerrain);
  e2e::RealClickItem(kSubRect);
  e2e::SettleInput();
  e2e::RealClickModelPoint(Vec3{0, 0, 0});
  e2e::RealMove(ViewWindow, e2e::PixelOf(Vec3{5, 0, 0}));
  e2e::RealClickModelPoint(Vec3{10, 0, 0});
  e2e::RealMove(ViewWindow, e2e::PixelOf(Vec3{10, 4, 0}));
  e2e::RealClickModelPoint(Vec3{10, 8, 0});
  if (!CurrentTerrain) return false;
  e2e::Command(kMenuAutoScale);
  return true;
}

void Outline(int c0, int r0, int c1, int r1) {
  const Vec3 corners[] = {At(c0, r0), At(c1, r0), At(c1, r1), At(c0, r1), At(c0, r0)};
  for (const Vec3& c : corners) e2e::RealClickModelPoint(c);
}

// The modification tool's zone accepted with the right button at a pixel, the pointer moved up
// the view from there and the end click.
void AcceptAndRaise(POINT at) {
  e2e::RealClick(ViewWindow, at, true);
  e2e::RealMove(ViewWindow, POINT{at.x, at.y - 20});
  e2e::RealMove(ViewWindow, POINT{at.x, at.y - 60});
  e2e::RealClick(ViewWindow, POINT{at.x, at.y - 60});
  e2e::SettleInput();
}

// The modification tool over the cells (c0, r0) - (c1, r1): the outline and a zone of no width.
void RaiseRegion(int c0, int r0, int c1, int r1) {
  e2e::RealClickItem(kSubModify);
  e2e::SettleInput();
  Outline(c0, r0, c1, r1);
  AcceptAndRaise(e2e::PixelOf(Ground(c0, r0)));
}

std::string Level(double z, double raised) {
  if (z == 0) return "on the ground";
  if (fabs(z - raised) < 1e-9) return "raised";
  return "at " + std::to_string(z / raised) + " of the raise";
}

void DrivePlateau() {
  std::string out;
  if (!DrawTerrain()) return e2e::ReportWithChecksAndClose("no terrain made\n");
  RaiseRegion(4, 4, 20, 14);
  const double raised = Z(10, 9);
  out += std::string("raised first: ") + (raised > 0.1 ? "yes" : "no") + "\n";
  std::vector<uint32_t> before = ViewPixels();

  // the outline's corners on the flat ground, the raised region partly inside it
  e2e::RealClickItem(kSubPlateau);
  e2e::SettleInput();
  Outline(2, 2, 10, 16);
  e2e::RealClick(ViewWindow, e2e::PixelOf(Ground(2, 2)), true);
  e2e::SettleInput();
  out += std::string("the zone accepted, the plane is next: ") +
         (NextConstr == kToolPlateauPlane ? "yes" : "no") + "\n";
  // the plane through three points of the flat ground
  for (const Vec3& p : {Ground(1, 18), Ground(3, 18), Ground(1, 20)}) e2e::RealClickModelPoint(p);
  e2e::SettleInput();
  TRRN* t = CurrentTerrain;
  out += "inside the outline " + Level(Z(7, 9), raised) + ", at its edge " + Level(Z(10, 9), raised) +
         ", the rest of the raised region " + Level(Z(15, 9), raised) + ", outside " +
         Level(Z(18, 2), raised) + ", walls " + (t->walls ? "yes" : "no") + "\n";
  out += std::string("the plateau shows: ") + (Changed(before, ViewPixels()) > 100 ? "yes" : "no") +
         "\n";
  out += std::string("the plateau is next again: ") + (NextConstr == kToolPlateau ? "yes" : "no") +
         "\n";
  // a second plateau escaped while its plane is defined: the terrain stays as it is
  const double kept = Z(7, 9), keptRaised = Z(15, 9);
  Outline(12, 16, 16, 19);
  e2e::RealClick(ViewWindow, e2e::PixelOf(Ground(12, 16)), true);
  e2e::SettleInput();
  const bool second = NextConstr == kToolPlateauPlane;
  e2e::RealClickModelPoint(Ground(1, 18));
  e2e::RealKey(VK_ESCAPE);
  e2e::RealKey(VK_ESCAPE);
  e2e::SettleInput();
  out += std::string("a second plateau escaped: ") + (second ? "its plane was next, " : "") +
         "the heights are kept " + (Z(7, 9) == kept && Z(15, 9) == keptRaised ? "yes" : "no") +
         ", the plateau is next " + (NextConstr == kToolPlateau ? "yes" : "no") + "\n";
  e2e::ReportWithChecksAndClose(out);
}

CHILD_SCENARIO(TerrainPlateau) { e2e::StartDriven(DrivePlateau, "", 200); }

TEST(TerrainRegionTools, APlateauLaysTheRegionOntoThePlaneOfThreeClicks) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TerrainPlateau");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "raised first: yes\n"
      "the zone accepted, the plane is next: yes\n"
      "inside the outline on the ground, at its edge on the ground, the rest of the raised "
      "region raised, outside on the ground, walls yes\n"
      "the plateau shows: yes\n"
      "the plateau is next again: yes\n"
      "a second plateau escaped: its plane was next, the heights are kept yes, the plateau is "
      "next yes\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

// The modification tool's zone widened: a click on the zone's right edge, the pointer moved a
// cell and a half outward and a click; then the right click accepts it and the region is raised.
void DriveZone() {
  std::string out;
  if (!DrawTerrain()) return e2e::ReportWithChecksAndClose("no terrain made\n");
  e2e::RealClickItem(kSubModify);
  e2e::SettleInput();
  Outline(8, 6, 12, 14);
  const Vec3 onEdge = Vec3{At(12, 10).x, At(12, 10).y, 0};
  e2e::RealClickModelPoint(onEdge);
  e2e::RealMove(ViewWindow, e2e::PixelOf(Vec3{onEdge.x + 0.5, onEdge.y, 0}));
  e2e::RealMove(ViewWindow, e2e::PixelOf(Vec3{onEdge.x + 1.0, onEdge.y, 0}));
  e2e::RealClickModelPoint(Vec3{onEdge.x + 1.0, onEdge.y, 0});
  TerrainEditRecord& s = TerrainEdit;
  double right = -1e9;
  int k = 0;
  for (EDGE* e = s.zone ? s.zone->edges : nullptr; e && k < s.zone->count; e = e->next, ++k)
    right = e->point->pos.x > right ? e->point->pos.x : right;
  out += std::string("the zone's right edge moved a cell and more: ") +
         (fabs(right - (onEdge.x + 1.0)) < 0.05 ? "yes" : std::to_string(right)) + "\n";
  AcceptAndRaise(e2e::PixelOf(Ground(8, 6)));
  const double top = Z(10, 10), half = Z(13, 10), beyond = Z(15, 10), left = Z(7, 10);
  out += std::string("inside raised: ") + (top > 0.1 ? "yes" : "no") + ", halfway across the zone " +
         (fabs(half / top - 0.5) < 0.06 ? "about half of it" : std::to_string(half / top)) +
         ", beyond the zone " + (beyond == 0 ? "flat" : "raised") + ", across the left edge " +
         (left > 0 && left < top ? "part of it" : std::to_string(left / top)) + "\n";
  e2e::ReportWithChecksAndClose(out);
}

CHILD_SCENARIO(TerrainZone) { e2e::StartDriven(DriveZone, "", 150); }

TEST(TerrainRegionTools, TheZoneIsWidenedByADragAcrossItsEdge) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TerrainZone");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "the zone's right edge moved a cell and more: yes\n"
      "inside raised: yes, halfway across the zone about half of it, beyond the zone flat, across "
      "the left edge part of it\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

int Constructors() {
  int n = 0;
  for (Node* c = CnstrHead.child; c; c = NextSibling(c)) n += NodeKind(c) == kKindCnstr;
  return n;
}

int ParcelsOfTerrain() {
  int n = 0;
  for (Node* c = CurrentTerrain ? CurrentTerrain->child : nullptr; c && NodeKind(c) == kKindParcl;
       c = NextSibling(c))
    ++n;
  return n;
}

void DriveParcelAndPatch() {
  std::string out;
  if (!DrawTerrain()) return e2e::ReportWithChecksAndClose("no terrain made\n");
  const Vec3 inside = At(8, 8), outside = At(16, 16);
  const int constructorsBefore = Constructors();
  e2e::RealClickItem(kSubParcel);
  e2e::SettleInput();
  Outline(4, 4, 12, 12);
  e2e::SettleInput();
  TRRN* t = CurrentTerrain;
  out += "the terrain's parcels " + std::to_string(ParcelsOfTerrain()) + ", the first draped " +
         ((t->tflag & kTerrainDraped) ? "yes" : "no") + ", a constructor shows it " +
         (Constructors() == constructorsBefore + 1 ? "yes" : "no") +
         "\n";
  out += std::string("marked inside: the middle ") +
         ((t->points[8 * t->Nu + 8].attr & kGridInParcelPoint) ? "yes" : "no") + ", far away " +
         ((t->points[16 * t->Nu + 16].attr & kGridInParcelPoint) ? "yes" : "no") + "\n";
  // the view cut by the boundary through the definition panel's switch, shown with the
  // rectangle tool chosen
  e2e::RealClickItem(kSubRect);
  e2e::SettleInput();
  const COLORREF insideBefore = ViewPixel(inside), outsideBefore = ViewPixel(outside);
  const bool clicked = e2e::RealClickItem(kItemTerrainCutSwitch);
  e2e::SettleInput();
  out += std::string("cut by the boundary: ") +
         (clicked && (TerrainDisplay & kTerrainCutByBoundary) ? "yes" : "no") +
         ", inside the parcel the terrain shows " + (ViewPixel(inside) == insideBefore ? "yes" : "no") +
         ", outside " + (ViewPixel(outside) == outsideBefore ? "yes" : "no") + "\n";
  e2e::Dwell(700);  // not a double click
  e2e::RealClickItem(kItemTerrainCutSwitch);
  e2e::SettleInput();
  out += std::string("whole again: ") +
         (!(TerrainDisplay & kTerrainCutByBoundary) && ViewPixel(outside) == outsideBefore ? "yes" : "no") +
         "\n";
  // the patch: the triangles inside its outline take the current surface although the
  // modification panel's colouring switch is off; the switch is out of use while the patch is
  // drawn
  e2e::RealClickItem(kSubPatch);
  e2e::SettleInput();
  const int surface = CurShadeNumber();
  t = CurrentTerrain;
  for (int i = 0; i < t->Nu * t->Nv; ++i) t->points[i].cols[0] = t->points[i].cols[1] = 0;
  Outline(14, 14, 18, 18);
  e2e::SettleInput();
  t = CurrentTerrain;
  const TerrainPoint& in = t->points[15 * t->Nu + 15];
  const TerrainPoint& away = t->points[2 * t->Nu + 2];
  out += std::string("the patch's cells take the current surface: ") +
         (in.cols[0] == surface && in.cols[1] == surface ? "yes" : "no") + ", cells away keep theirs " +
         (away.cols[0] == 0 ? "yes" : "no") + ", the colouring switch kept " +
         (ColourZoneCells == 0 ? "yes" : "no") + "\n";
  // saved and opened again: the terrain keeps its parcel and the painted cells
  const std::string folder = e2e::FolderOfRun();
  e2e::SaveAs(folder + "parcel.kxm");
  e2e::Command(kMenuClearAll);
  e2e::Open(folder + "parcel.kxm");
  t = CurrentTerrain;
  out += std::string("reopened: the terrain's parcels ") + std::to_string(t ? ParcelsOfTerrain() : -1) +
         ", the patch kept " +
         (t && t->points[15 * t->Nu + 15].cols[0] == surface ? "yes" : "no") + "\n";
  e2e::ReportWithChecksAndClose(out);
}

CHILD_SCENARIO(TerrainParcelPatch) { e2e::StartDriven(DriveParcelAndPatch, "", 150); }

TEST(TerrainRegionTools, AParcelCutsTheViewAndAPatchPaintsItsCells) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TerrainParcelPatch");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "the terrain's parcels 2, the first draped yes, a constructor shows it yes\n"
      "marked inside: the middle yes, far away no\n"
      "cut by the boundary: yes, inside the parcel the terrain shows yes, outside no\n"
      "whole again: yes\n"
      "the patch's cells take the current surface: yes, cells away keep theirs yes, the colouring "
      "switch kept yes\n"
      "reopened: the terrain's parcels 2, the patch kept yes\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
