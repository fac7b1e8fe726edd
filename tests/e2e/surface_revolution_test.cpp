// A revolved free-form surface as a user makes it: the free-form group's button and its
// revolution sub tool, an open profile clicked on the base plane and ended with a right click,
// a click on the profile for the base point, a click for the axis point (the axis direction is
// the panel's, straight up), a pointer move to the start point and a right click for a whole
// turn. The model then holds one object with one surface polygon of one patch, closed around,
// drawn in the view; the key U takes it back in one step and Ctrl+U brings it again; saved and
// opened again, it is the same surface and saves to the same bytes. A closed profile swept along
// a clicked path gives a tube, and with the rows-as-polygons switch one polygon per row; a
// revolution left with Escape leaves nothing; two drawn curves
// are spanned by one surface. The model check stays silent throughout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/surface_checks.h"
#include "tests/e2e/screenshot.h"
#include "tests/e2e/slab_view.h"

#include "model/undo.h"
#include "surfaces/surfaces.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

const int kButtonFreeForm = 4400, kSubRevolvedSurface = 4588, kSubSweptSurface = 4587, kSubCurvesSurface = 4579, kItemAxisFromPanel = 5189, kItemZAxis = 5192;


// The surface's patch counts, closure and its point at the given shares of its parameters.
std::string SurfaceText(double fu = 0.5, double fv = 0.5) {
  std::vector<POLY*> faces = SurfaceFaces(true);
  if (faces.size() != 1) return "faces " + std::to_string(faces.size());
  const SurfacePatch* p = faces[0]->surface->patches;
  Vec3 r[1] = {{0, 0, 0}};
  InquireSurface(p, fu * p->nu, fv * p->nv, 0, r, 1);
  char text[160];
  snprintf(text, sizeof text, "faces 1, cells %d x %d, closed around %d, point (%.4f %.4f %.4f)",
           p->nu, p->nv, (p->shapeFlags & kShapeClosedV) ? 1 : 0, r[0].x, r[0].y, r[0].z);
  return text;
}


// How many of the surface's sampled points show a pixel other than the empty view's.
int DrawnSamples(const std::vector<uint32_t>& before) {
  std::vector<POLY*> faces = SurfaceFaces(true);
  if (faces.size() != 1) return -1;
  const SurfacePatch* p = faces[0]->surface->patches;
  std::vector<uint32_t> after = ViewPixels();
  int drawn = 0;
  for (int k = 0; k < 8; ++k) {
    Vec3 r[1];
    InquireSurface(p, (k % 4 + 0.5) * p->nu / 4.0, (k / 4 + 0.5) * p->nv / 2.0, 0, r, 1);
    POINT at = PixelOf(r[0]);
    if (ViewPixelAt(after, at) != ViewPixelAt(before, at)) ++drawn;
  }
  return drawn;
}

void Revolve() {
  const std::string folder = FolderOfRun();
  std::vector<uint32_t> before = ViewPixels();
  BringFrameForward();
  bool chosen = RealClickItem(kButtonFreeForm) && RealClickItem(kSubRevolvedSurface);
  ChildReport("the parameters show " + FrameShows("drawing_params"));
  // the panel's z axis button: the axis direction comes from the panel, straight up
  bool zButton = RealClickItem(kItemZAxis);
  Dwell(300);
  ChildReport("z axis button " + std::to_string(zButton) + ", axis (" +
              std::to_string((int)SurfacePanel.revAxis.x) + " " + std::to_string((int)SurfacePanel.revAxis.y) +
              " " + std::to_string((int)SurfacePanel.revAxis.z) + ")");
  ChildReport("axis from the panel " + std::to_string(GetPanelItemState(kItemAxisFromPanel) != 0));
  // the open profile on the base plane: its u axis will point at the axis
  const Vec3 profile[3] = {{3, 0, 0}, {4, 1.5, 0}, {3, 3, 0}};
  ClickModelPoint(profile[0]);
  ClickModelPoint(profile[1]);
  POINT last = PixelOf(profile[2]);
  Click(ViewWindow, last.x, last.y, true);
  ChildReport("tool chosen " + std::to_string(chosen) + ", running " + std::to_string(CurConstr) +
              ", step " + std::to_string(RubberState) + " [" + PromptFieldText + "]");
  ClickModelPoint(profile[0]);  // the base point, on the profile
  ChildReport("base point taken, step " + std::to_string(RubberState));
  ClickModelPoint(Vec3{0, 0, 0});  // the axis point: the axis stands up from it
  ChildReport("axis point taken, step " + std::to_string(RubberState));
  POINT start = PixelOf(Vec3{3, 0, 0});
  for (int dx : {-8, -4, 0}) {
    PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(start.x + dx, start.y));
    Pump();
  }
  const int steps = Undo.steps;
  Click(ViewWindow, start.x, start.y, true);
  ChildReport("tool ended " + std::to_string(ConstrActive == 0) + ", undo steps " +
              std::to_string(Undo.steps - steps));
  ChildReport("made: " + SurfaceText());
  ChildReport("surface drawn at " + std::to_string(DrawnSamples(before)) + " of 8 points");
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_surface_revolution.bmp");
  std::string made = SavedBytes(folder + "turned.kxm");
  Key(ViewWindow, 'U');
  ChildReport("undone: " + SurfaceText());
  Key(ViewWindow, 'U', kCtrl);
  ChildReport("redone: " + SurfaceText() + ", same bytes " +
              std::to_string(!made.empty() && SavedBytes(folder + "redone.kxm") == made));
  ReportModelCheck();
  ModelModified = 0;  // the same model as saved
  Open(folder + "turned.kxm");
  ChildReport("opened: " + SurfaceText());
  ChildReport("saved again: the same bytes " +
              std::to_string(!made.empty() && SavedBytes(folder + "again.kxm") == made));
  ReportModelCheck();
  ChildReport("boxes " + TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(RevolveAProfile) { StartDriven(Revolve); }

// The pointer moved over the model point, as the rubber follows it: the pixel it is at.
POINT MovePointerTo(const Vec3& point) {
  POINT at = PixelOf(point);
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  Pump();
  return at;
}

// The prompt the status line shows once the input has been handled.
std::string ShownPrompt() {
  Dwell(100);
  return PromptFieldText;
}

// The panel's rows-as-polygons switch: a closed profile of three corners swept along a straight
// path of three points, with the prompt of each step, gives one object of three polygons, one
// per row, each a triangle on a plane of its own, drawn in the view, in one undo step of its own
// (not joined to the tube's before it).
void SweepRowsAsPolygons() {
  const int kItemRowPolygons = 5187;
  const size_t faces = SurfaceFaces(true).size();
  const int steps = Undo.steps;
  std::vector<uint32_t> empty = ViewPixels();
  bool pressed = RealClickItem(kButtonFreeForm) && RealClickItem(kSubSweptSurface) &&
                 RealClickItem(kItemRowPolygons);
  Dwell(200);
  pressed = pressed && GetPanelItemState(kItemRowPolygons) != 0;
  // beside the tube and beyond it, where the view shows the ground
  const Vec3 profile[3] = {{-5, 5, 0}, {-3, 5, 0}, {-4, 6.5, 0}};
  for (const Vec3& c : profile) ClickModelPoint(c);
  ClickModelPoint(profile[0]);  // closed on its first corner
  std::string prompts = "\"" + ShownPrompt() + "\"";
  ClickModelPoint(profile[0]);  // the base point
  prompts += " \"" + ShownPrompt() + "\"";
  const Vec3 path[3] = {{-2, 6, 0}, {-2, 3, 0}, {-2, 0, 0}};
  ClickModelPoint(path[0]);
  prompts += " \"" + ShownPrompt() + "\"";
  ChildReport("prompts " + prompts);
  MovePointerTo(path[1]);
  ClickModelPoint(path[1]);
  POINT at = MovePointerTo(path[2]);
  WalkedElements before = ElementsOfKind(kKindObjct);
  Click(ViewWindow, at.x, at.y, true);
  WalkedElements after = ElementsOfKind(kKindObjct);
  // the polygons of the object that is new
  std::vector<POLY*> rows;
  for (Node* e : after.elements) {
    bool old = false;
    for (Node* b : before.elements) old = old || b == e;
    if (old) continue;
    for (POLY* p : after.polys)
      if (PolyUnder(p, e)) rows.push_back(p);
  }
  int triangles = 0, ownPlanes = 0, drawn = 0, edges = 0;
  std::vector<uint32_t> shown = ViewPixels();
  for (size_t k = 0; k < rows.size(); ++k) {
    for (EDGE* e = rows[k]->edges; e; e = e->next, ++edges) {
      const Vec3& a = e->point->pos;
      const Vec3& b = (e->next ? e->next : rows[k]->edges)->point->pos;
      const POINT at = PixelOf(Vec3{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
      bool changed = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const POINT by = {at.x + dx, at.y + dy};
          changed = changed || ViewPixelAt(shown, by) != ViewPixelAt(empty, by);
        }
      drawn += changed;
    }
    triangles += rows[k]->count == 3;
    bool shared = rows[k]->plane == nullptr || rows[k]->plane == HyperPlane;
    for (size_t m = 0; m < rows.size(); ++m) shared = shared || (m != k && rows[m]->plane == rows[k]->plane);
    ownPlanes += !shared;
  }
  ChildReport("rows as polygons: switch pressed " + std::to_string(pressed) + ", new objects " +
              std::to_string(after.elements.size() - before.elements.size()) + ", polygons " +
              std::to_string(rows.size()) + ", triangles " + std::to_string(triangles) +
              ", on planes of their own " + std::to_string(ownPlanes) + ", no new surface " +
              std::to_string(SurfaceFaces(true).size() == faces) + ", edges drawn " +
              std::to_string(drawn) + " of " + std::to_string(edges) + ", undo steps " +
              std::to_string(Undo.steps - steps));
  Key(ViewWindow, 'U');
  ChildReport("  undone: objects " + std::to_string(ElementsOfKind(kKindObjct).elements.size()));
  Key(ViewWindow, 'U', kCtrl);
  ChildReport("  redone: objects " + std::to_string(ElementsOfKind(kKindObjct).elements.size()));
  if (GetPanelItemState(kItemRowPolygons)) RealClickItem(kItemRowPolygons);
}

// A closed profile swept along a path of three clicked points, and a revolution left with
// Escape half way, which leaves nothing behind.
void SweepAndEscape() {
  std::vector<uint32_t> before = ViewPixels();
  BringFrameForward();
  bool chosen = RealClickItem(kButtonFreeForm) && RealClickItem(kSubSweptSurface);
  ChildReport("the parameters show " + FrameShows("drawing_params"));
  // the close switch of the status line closes the outline on its first corner
  if (!GetPanelItemState(kItemClosePoly)) RealClickItem(kItemClosePoly);
  Dwell(200);
  const bool closing = GetPanelItemState(kItemClosePoly) != 0;
  const Vec3 profile[3] = {{-1, 0, 0}, {1, 0, 0}, {0, 1.5, 0}};
  for (const Vec3& c : profile) ClickModelPoint(c);
  ClickModelPoint(profile[0]);  // closed on its first corner
  ChildReport("sweep chosen " + std::to_string(chosen) + ", closing " + std::to_string(closing) +
              ", running " + std::to_string(CurConstr) +
              ", step " + std::to_string(RubberState));
  ClickModelPoint(profile[0]);  // the base point, on the profile
  const Vec3 path[3] = {{4, -4, 0}, {4, 0, 0}, {6, 4, 0}};
  ClickModelPoint(path[0]);
  MovePointerTo(path[1]);
  ClickModelPoint(path[1]);
  POINT at = MovePointerTo(path[2]);
  ChildReport("path taken, step " + std::to_string(RubberState) + ", rows in the panel " +
              std::to_string(SurfacePanel.countV));
  const int steps = Undo.steps;
  Click(ViewWindow, at.x, at.y, true);
  ChildReport("tool ended " + std::to_string(ConstrActive == 0) + ", undo steps " +
              std::to_string(Undo.steps - steps) + ", rows field back to " +
              std::to_string(SurfacePanel.countV) + ", close switch back " +
              std::to_string(GetPanelItemState(kItemClosePoly) != 0));
  // the profile's first node (the base point) on the middle row
  ChildReport("made: " + SurfaceText(0, 0.5));
  ChildReport("surface drawn at " + std::to_string(DrawnSamples(before)) + " of 8 points");
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_surface_sweep.bmp");
  SweepRowsAsPolygons();
  // a revolution left half way
  const std::string counts = Counts();
  RealClickItem(kSubRevolvedSurface);
  for (const Vec3& c : {Vec3{-6, 0, 0}, Vec3{-5, 1, 0}, Vec3{-6, 2, 0}}) ClickModelPoint(c);
  ClickModelPoint(Vec3{-6, 0, 0});  // closed on its first corner
  ClickModelPoint(Vec3{-6, 0, 0});
  ChildReport("revolution at step " + std::to_string(RubberState));
  Key(ViewWindow, VK_ESCAPE);
  ChildReport("escaped: tool " + std::to_string(ConstrActive) + ", same counts " +
              std::to_string(counts == Counts()) + ", " + SurfaceText(0, 0.5));
  ReportModelCheck();
  ChildReport("boxes " + TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SweepAProfile) { StartDriven(SweepAndEscape); }

// Two curves drawn one after the other, each ended with a right click, and a right click on
// empty ground: the surface through them.
void SpanCurves() {
  std::vector<uint32_t> before = ViewPixels();
  BringFrameForward();
  bool chosen = RealClickItem(kButtonFreeForm) && RealClickItem(kSubCurvesSurface);
  ChildReport("the parameters show " + FrameShows("drawing_params"));
  const Vec3 curves[2][3] = {{{-6, -3, 0}, {-3, -2, 0}, {0, -3, 0}}, {{-6, 3, 0}, {-3, 4, 0}, {0, 3, 0}}};
  for (const auto& curve : curves) {
    ClickModelPoint(curve[0]);
    ClickModelPoint(curve[1]);
    POINT last = PixelOf(curve[2]);
    Click(ViewWindow, last.x, last.y, true);
  }
  ChildReport("curves chosen " + std::to_string(chosen) + ", running " + std::to_string(CurConstr) +
              ", curves taken " + std::to_string(RubberState));
  const int steps = Undo.steps;
  POINT empty = PixelOf(Vec3{6, -6, 0});
  Click(ViewWindow, empty.x, empty.y, true);
  ChildReport("tool ended " + std::to_string(ConstrActive == 0) + ", undo steps " +
              std::to_string(Undo.steps - steps));
  // the newest curve is the first u-curve: its middle vertex at u = 1, v = 0
  ChildReport("made: " + SurfaceText(0.5, 0));
  ChildReport("surface drawn at " + std::to_string(DrawnSamples(before)) + " of 8 points");
  ReportModelCheck();
  ChildReport("boxes " + TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SpanTwoCurves) { StartDriven(SpanCurves); }

TEST(SurfaceRevolution, AProfileRevolvedIntoOneSurfaceThatIsUndoneSavedAndOpenedAgain) {
  ScratchFolder folder;
  ChildResult r = RunChildIn(folder, "RevolveAProfile");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  std::string report = WithoutBoxTexts(r.report);
  // the profile's middle node stands one unit nearer the axis than the base point (radius 2)
  // and 1.5 up; half way round the whole turn it lies opposite
  const std::string made = "faces 1, cells 2 x 4, closed around 1, point (-2.0000 0.0000 1.5000)";
  EXPECT_EQ(
      "the parameters show surfbyrotate on screen\n"
      "z axis button 1, axis (0 0 1)\n"
      "axis from the panel 1\n"
      "tool chosen 1, running 130, step 1\n"
      "base point taken, step 2\n"
      "axis point taken, step 4\n"
      "tool ended 1, undo steps 1\n"
      "made: " + made + "\n"
      "surface drawn at 8 of 8 points\n"
      "undone: faces 0\n"
      "redone: " + made + ", same bytes 1\n"
      "model check boxes 0\n"
      "opened: " + made + "\n"
      "saved again: the same bytes 1\n"
      "model check boxes 0\n"
      "boxes \n",
      report.substr(0, report.find("exit ")))
      << r.report;
}

TEST(SurfaceRevolution, AProfileSweptAlongAClickedPathAndARevolutionLeftHalfWay) {
  ScratchFolder folder;
  ChildResult r = RunChildIn(folder, "SweepAProfile");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  std::string report = WithoutBoxTexts(r.report);
  // a closed profile of three corners: three segments; three path points: two cells across;
  // the base point goes to the middle path point
  const std::string middle = "(4.0000 0.0000 0.0000)";
  EXPECT_EQ(
      "the parameters show surfbysweep on screen\n"
      "sweep chosen 1, closing 1, running 129, step 1\n"
      "path taken, step 3, rows in the panel 2\n"
      "tool ended 1, undo steps 1, rows field back to 4, close switch back 1\n"
      "made: faces 1, cells 3 x 2, closed around 0, point " + middle + "\n"
      "surface drawn at 8 of 8 points\n"
      "prompts \"Sweep surface: click the base point on the profile.\" \"Sweep surface: click the "
      "start of the path, or right click a polygon to sweep along it.\" \"Sweep surface: click the "
      "next point of the path; right click to build the surface.\"\n"
      "rows as polygons: switch pressed 1, new objects 1, polygons 3, triangles 3, on planes of "
      "their own 3, no new surface 1, edges drawn 9 of 9, undo steps 1\n"
      "  undone: objects 1\n"
      "  redone: objects 2\n"
      "revolution at step 2\n"
      "escaped: tool 0, same counts 1, faces 1, cells 3 x 2, closed around 0, point " + middle + "\n"
      "model check boxes 0\n"
      "boxes \n",
      report.substr(0, report.find("exit ")))
      << r.report;
}

TEST(SurfaceRevolution, TwoDrawnCurvesSpannedByOneSurface) {
  std::string whole;
  const std::string lines = ScenarioLines("SpanTwoCurves", &whole);
  // two curves of three vertices: two cells along them, one across
  EXPECT_EQ(
      "the parameters show surfbycurve on screen\n"
      "curves chosen 1, running 121, curves taken 2\n"
      "tool ended 1, undo steps 1\n"
      "made: faces 1, cells 2 x 1, closed around 0, point (-3.0000 4.0000 0.0000)\n"
      "surface drawn at 8 of 8 points\n"
      "model check boxes 0\n"
      "boxes \n",
      lines)
      << whole;
}

}  // namespace
}  // namespace e2e
