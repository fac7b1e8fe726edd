// KX_TEST_USES_DISPLAY
// The working-plane definition and the plane input tools: planes from tables of clicked point
// triples (collinear and repeated points among them), from two points by each method, from
// one point sliding along its normal line, from a pick of empty space; stepping through and
// deleting empty planes; the three-point input's repeated click and escape; the section line
// of a plane through a polygon; and the Origin tool's escape and typed origin, and its start
// over a suspended run of itself.
#include "tests/interaction/view_tool_env.h"

#include <math.h>

#include <vector>

#include "shell/shell.h"
#include "tests/support/test_support.h"
#include "tools/tools.h"

using namespace view_tool_test;

namespace {

std::string Source() {
  std::string s = StringSource();
  for (int n = 8095; n <= 8108; ++n) model_test::AddPlaceholderText(&s, n);
  for (int n : {8010, 8011, 8012, 8013}) model_test::AddPlaceholderText(&s, n);
  return s;
}

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new model_test::Environment(Source()));

const double kTol = 1e-9;

int Beeps(const BoxRecorder& r) {
  int n = 0;
  for (const RecordedBox& b : r.boxes) n += b.beep ? 1 : 0;
  return n;
}

class PlaneDefinition : public ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    RegisterPlaneTools();
    PlaneDef.runningMethod = 0;
    PlaneDef.startMakeWorking = 1;
    PlaneDef.angle = 45.0;
    SetCurPlane(BasePlane);
  }
  void TearDown() override {
    PlaneDef.method = kMethodThreePoints;
    PlaneDef.runningMethod = 0;
    ViewToolTest::TearDown();
  }
  // A click of the running definition at a model point: DEF's answer.
  static int ClickAt(const Vec3& p) {
    CurrentPoint.point = p;
    return PlaneMethodTool(DEF, kClickLeft);
  }
  static std::vector<double> Eq(const PLANE* p) {
    return p ? std::vector<double>{p->eq.a, p->eq.b, p->eq.c, p->eq.d} : std::vector<double>{};
  }
  static void ExpectEq(const std::vector<double>& want, const PLANE* p, const char* what) {
    ASSERT_NE(nullptr, p) << what;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(want[i], Eq(p)[i], 1e-9) << what << " [" << i << "]";
  }
  // A closed polygon on its plane; a constructor polygon when asked.
  static POLY* PolyAt(std::initializer_list<Vec3> points, bool constructor) {
    POLY* p = model_test::MakePoly(points);
    p->attr = kPolyClosed | (constructor ? kPolyCnstr : 0);
    EXPECT_EQ(0, FitPolyPlane(p, 0));
    return p;
  }
};

struct TripleCase {
  const char* what;
  std::vector<Vec3> clicks;
  std::vector<int> answers;   // DEF's answer to each click
  int beeps;
  int valid;                  // END's answer
  std::vector<double> plane;  // the working plane afterwards; empty: the base plane stays
};

TEST_F(PlaneDefinition, PlanesThroughTablesOfThreeClickedPoints) {
  const TripleCase cases[] = {
      {"a level plane at 2", {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, {1, 1, 0}, 0, 1, {0, 0, 1, -2}},
      {"the plane y = 0 (its normal turned up to the canonical side)",
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {1, 1, 0}, 0, 1, {0, 1, 0, 0}},
      {"an inclined plane", {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}}, {1, 1, 0}, 0, 1,
       {-sqrt(0.5), 0, sqrt(0.5), 0}},
      {"collinear points give no plane", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {1, 1, 0}, 0, 0, {}},
      {"a repeated point is refused and the next one taken",
       {{0, 0, 3}, {1, 0, 3}, {1, 0, 3.0005}, {0, 1, 3}}, {1, 1, 1, 0}, 1, 1, {0, 0, 1, -3}},
      {"the first point again is refused", {{5, 5, 0}, {5, 5, 0}, {6, 5, 0}, {5, 6, 0}},
       {1, 1, 1, 0}, 1, 1, {0, 0, 1, 0}},
  };
  for (const TripleCase& c : cases) {
    SetCurPlane(BasePlane);
    PlaneDef.method = kMethodThreePoints;
    BoxRecorder boxes;
    ASSERT_EQ(1, PlaneMethodTool(INI, 0)) << c.what;
    EXPECT_EQ(8096, PlaneMethodTool(ASK, HLP)) << c.what;
    for (size_t i = 0; i < c.clicks.size(); ++i)
      EXPECT_EQ(c.answers[i], ClickAt(c.clicks[i])) << c.what << ", click " << i;
    EXPECT_EQ(c.beeps, Beeps(boxes)) << c.what;
    EXPECT_EQ(c.valid, PlaneMethodTool(END, 0)) << c.what;
    EXPECT_EQ(0, PlaneDef.runningMethod);
    if (c.plane.empty())
      EXPECT_EQ(BasePlane, CurPlane) << c.what;
    else
      ExpectEq(c.plane, CurPlane, c.what);
  }
}

struct TwoPointCase {
  const char* what;
  int method;
  Vec3 first, second;
  int valid;
  std::vector<double> plane;
};

TEST_F(PlaneDefinition, PlanesThroughTwoPointsByEachMethod) {
  const double h = sqrt(0.5);
  const TwoPointCase cases[] = {
      {"upright through the x axis", kMethodTwoPointsUpright, {0, 0, 0}, {3, 0, 0}, 1,
       {0, 1, 0, 0}},
      {"upright, the second point straight above: no axis", kMethodTwoPointsUpright, {0, 0, 0},
       {0, 0, 5}, 0, {}},
      {"inclined by 45 degrees about the x axis", kMethodTwoPointsAngle, {0, 0, 0}, {3, 0, 0}, 1,
       {0, -h, h, 0}},
      {"vertical to the base plane", kMethodTwoPointsVertical, {1, 1, 0}, {1, 4, 0}, 1,
       {1, 0, 0, -1}},
  };
  for (const TwoPointCase& c : cases) {
    SetCurPlane(BasePlane);
    PlaneDef.method = c.method;
    ASSERT_EQ(1, PlaneMethodTool(INI, 0)) << c.what;
    EXPECT_EQ(1, ClickAt(c.first)) << c.what;
    EXPECT_EQ(0, ClickAt(c.second)) << c.what;
    EXPECT_EQ(c.valid, PlaneMethodTool(END, 0)) << c.what;
    if (c.plane.empty())
      EXPECT_EQ(BasePlane, CurPlane) << c.what;
    else
      ExpectEq(c.plane, CurPlane, c.what);
  }
}

TEST_F(PlaneDefinition, OnePointPlaneSlidesAlongItsNormalLineAndEndsAtTheSecondClick) {
  PlaneDef.method = kMethodOnePointLevel;
  ASSERT_EQ(1, PlaneMethodTool(INI, 0));
  EXPECT_EQ(1, ClickAt(Vec3{2, 3, 4}));
  Vec3 point, direction;
  ASSERT_EQ(2, GetFixedLine(&point, &direction)) << "the cursor runs on the normal line, kind 2";
  EXPECT_NEAR(2, point.x, kTol);
  EXPECT_NEAR(3, point.y, kTol);
  EXPECT_NEAR(1, fabs(direction.z), kTol);
  PlaneEq eq;
  ASSERT_EQ(1, GetDefinedPlane(&eq));
  EXPECT_NEAR(-4, eq.d, kTol);
  EXPECT_EQ(0, ClickAt(Vec3{2, 3, 6}));
  EXPECT_EQ(1, PlaneMethodTool(END, 0));
  ExpectEq({0, 0, 1, -6}, CurPlane, "at the second click's height");
  EXPECT_EQ(0, GetFixedLine(&point, &direction)) << "the end takes the line fixing away";
}

TEST_F(PlaneDefinition, APickOfEmptySpaceLeavesTheWorkingPlane) {
  PlaneDef.method = kMethodPick;
  ASSERT_EQ(1, PlaneMethodTool(INI, 0));
  CurrentPoint.x = 50;
  CurrentPoint.y = 60;
  EXPECT_EQ(1, PlaneMethodTool(DEF, kClickLeft)) << "nothing picked: the tool waits";
  EXPECT_EQ(0, PlaneMethodTool(ESC, 0));
  EXPECT_EQ(BasePlane, CurPlane);
}

TEST_F(PlaneDefinition, AKeptDefinitionLendsThePlaneAndLeavesTheWorkingPlane) {
  PlaneDef.method = kMethodThreePoints;
  PlaneDef.startMakeWorking = 0;  // as StartPlaneDefinition (1) sets it
  ASSERT_EQ(1, PlaneMethodTool(INI, 0));
  ClickAt(Vec3{0, 0, 1});
  ClickAt(Vec3{1, 0, 1});
  ClickAt(Vec3{0, 1, 1});
  PlaneEq eq;
  ASSERT_EQ(1, GetDefinedPlane(&eq));
  EXPECT_NEAR(-1, eq.d * eq.c, kTol);
  EXPECT_EQ(1, PlaneMethodTool(END, 0));
  EXPECT_EQ(BasePlane, CurPlane);
  EXPECT_EQ(1, PlaneDef.startMakeWorking) << "the next start makes the working plane again";
}

// The empty planes of the list in list order (never the hyper plane).
std::vector<PLANE*> EmptyPlanes() {
  std::vector<PLANE*> v;
  for (PLANE* p = PlaneHead; p; p = p->next)
    if (p != HyperPlane && IsEmptyPlane(p)) v.push_back(p);
  return v;
}

TEST_F(PlaneDefinition, SteppingCyclesThroughTheEmptyPlanesInListOrder) {
  std::vector<PLANE*> empty = EmptyPlanes();
  ASSERT_EQ(3u, empty.size()) << "base, YZ and ZX";
  SetCurPlane(empty[0]);
  for (int i = 1; i <= 3; ++i) {
    NextEmptyPlane();
    EXPECT_EQ(empty[i % 3], CurPlane) << "forward " << i;
  }
  for (int i = 2; i >= 0; --i) {
    PreviousEmptyPlane();
    EXPECT_EQ(empty[(i + 3) % 3], CurPlane) << "backward " << i;
  }
  // from a plane with an ordinary polygon: the first or the last empty plane
  POLY* wall = PolyAt({{0, 0, 0}, {4, 0, 0}, {4, 4, 3}, {0, 4, 3}}, false);
  SetCurPlane(wall->plane);
  NextEmptyPlane();
  EXPECT_EQ(empty[0], CurPlane);
  SetCurPlane(wall->plane);
  PreviousEmptyPlane();
  EXPECT_EQ(empty[2], CurPlane);
}

TEST_F(PlaneDefinition, DeletingTheWorkingPlaneTakesOnlyAnEmptyOne) {
  BoxRecorder boxes;
  POLY* cnstr = PolyAt({{0, 0, 3}, {4, 0, 3}, {4, 4, 3}}, true);
  PLANE* constructorPlane = cnstr->plane;
  POLY* wall = PolyAt({{0, 0, 5}, {4, 0, 5}, {4, 4, 5}}, false);
  SetCurPlane(wall->plane);
  EXPECT_EQ(0, DeleteWorkingPlane());
  EXPECT_EQ(1, Beeps(boxes));
  EXPECT_EQ(wall->plane, CurPlane);
  SetCurPlane(constructorPlane);
  EXPECT_EQ(1, DeleteWorkingPlane());
  EXPECT_NE(constructorPlane, CurPlane);
  for (PLANE* p = PlaneHead; p; p = p->next) EXPECT_NE(-3, p->eq.d) << "the plane z = 3 went";
  for (PLANE* refused : {BasePlane, YZPlane, ZXPlane}) {
    SetCurPlane(refused);
    EXPECT_EQ(0, DeleteWorkingPlane());
    EXPECT_EQ(refused, CurPlane);
  }
  EXPECT_EQ(4, Beeps(boxes));
}

// ---- the plane input tools and their drawings -------------------------------------------------

TEST_F(PlaneDefinition, DefPlnIgnoresAThirdClickOnAnEarlierPointAndLeavesThreePoints) {
  PressPanelItem(kItemInputPlane);
  ASSERT_EQ(1, DefPln(INI, 0));
  EXPECT_EQ(0, GetPanelItemState(kItemInputPlane)) << "released while the tool runs";
  const Vec3 clicks[] = {{0, 0, 0}, {4, 0, 0}, {4, 0.0005, 0}, {0, 4, 1}};
  const int answers[] = {1, 1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    CurrentPoint.point = clicks[i];
    EXPECT_EQ(answers[i], DefPln(DEF, 0)) << i;
  }
  EXPECT_EQ(1, DefPln(END, 0));
  ASSERT_NE(nullptr, TempPoly);
  EXPECT_EQ(3, TempPoly->count);
  EXPECT_NE(0, GetPanelItemState(kItemInputPlane));
  DeletePoly(TempPoly);
  TempPoly = nullptr;
}

TEST_F(PlaneDefinition, EscapingAPlaneInputLeavesNoPolygonAndTheItemAsItWas) {
  for (RubberProc proc : {ParPln, PrjPln, DefPln}) {
    for (int pressed : {0, 1}) {
      if (pressed)
        PressPanelItem(kItemInputPlane);
      else
        ReleasePanelItem(kItemInputPlane);
      int polys = LiveCounters[kCountPoly];
      ASSERT_EQ(1, proc(INI, 0));
      CurrentPoint.point = Vec3{1, 2, 0};
      proc(DEF, 0);
      proc(ESC, 0);
      EXPECT_EQ(nullptr, TempPoly);
      EXPECT_EQ(polys, LiveCounters[kCountPoly]);
      EXPECT_EQ(pressed, GetPanelItemState(kItemInputPlane) ? 1 : 0);
    }
  }
}

TEST_F(PlaneDefinition, TheSectionOfAPlaneThroughAWallRunsAlongTheWall) {
  // a wall on y = 0 from x 0 to 4, z 0 to 3
  POLY* wall = PolyAt({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, false);
  PlaneEq cut = {0, 0, 1, -1.5};  // z = 1.5
  Vec3 crossings[8];
  int previous = SetDrawColor(1);
  EXPECT_EQ(2, DrawPlaneCut(wall, &cut, crossings, 8));
  EXPECT_NEAR(0, fmin(crossings[0].x, crossings[1].x), kTol);
  EXPECT_NEAR(4, fmax(crossings[0].x, crossings[1].x), kTol);
  EXPECT_NEAR(1.5, crossings[0].z, kTol);
  EXPECT_NEAR(1.5, crossings[1].z, kTol);
  PlaneEq along = {0, 1, 0, 0};  // the wall's own plane: no direction
  EXPECT_EQ(0, DrawPlaneCut(wall, &along, crossings, 8));
  SetDrawColor(previous);
}

// ---- the Origin tool ----------------------------------------------------------------------------

TEST_F(PlaneDefinition, EscapingTheOriginToolLeavesTheFrameAndATypedOriginIsKept) {
  ReleasePanelItem(kItemOriginOnPlane);
  const ORIGO before = CurOrigo;
  ASSERT_EQ(1, SetOrigo(INI, 0));
  EXPECT_EQ(8011, SetOrigo(ASK, HLP));
  CurrentPoint.point = Vec3{7, 8, 0};
  SetOrigo(SET, 0);
  SetOrigo(ESC, 0);
  EXPECT_EQ(before.origin.x, CurOrigo.origin.x);
  EXPECT_EQ(before.origin.y, CurOrigo.origin.y);
  ASSERT_EQ(1, SetOrigo(INI, 0));
  SetOrigo(SET, 0);
  SetOrigo(END, 0);
  EXPECT_EQ(7, CurOrigo.origin.x);
  EXPECT_EQ(8, CurOrigo.origin.y);
  EXPECT_EQ(before.xAxis.x, CurOrigo.xAxis.x);
  EXPECT_EQ(before.zAxis.z, CurOrigo.zAxis.z);
  CurOrigo = before;
}

// The polygon the snapping search tests first.
POLY* GravityPolyNow() {
  POLY* p = SetGravityPoly(nullptr);
  SetGravityPoly(p);
  return p;
}

// The Origin command given while a tool called on top of a running Origin tool runs starts the
// tool again over its suspended run: the earlier run ends there, and when both levels end the
// snapping polygon is the one from before them, not a gizmo nobody owns any more.
TEST_F(PlaneDefinition, TheOriginToolStartedOverItsSuspendedRunLeavesNoGizmoToSnapTo) {
  ReleasePanelItem(kItemOriginOnPlane);
  POLY* before = GravityPolyNow();
  ASSERT_EQ(1, SetOrigo(INI, 0));
  POLY* first = GravityPolyNow();
  ASSERT_NE(before, first);
  ASSERT_EQ(1, SetOrigo(INI, 0));
  EXPECT_NE(before, GravityPolyNow()) << "the second run snaps to its own gizmo";
  SetOrigo(ESC, 0);  // the run on top
  EXPECT_EQ(before, GravityPolyNow()) << "the first run's gizmo is gone with its run";
  SetOrigo(ESC, 0);  // the suspended level below
  EXPECT_EQ(before, GravityPolyNow());
  // a run after them works as ever
  ASSERT_EQ(1, SetOrigo(INI, 0));
  EXPECT_NE(before, GravityPolyNow());
  SetOrigo(ESC, 0);
  EXPECT_EQ(before, GravityPolyNow());
}

// The gizmo's vertex k (A, B, C, D) while the Origin tool runs.
EDGE* GizmoVertex(int k) {
  POLY* gizmo = SetGravityPoly(nullptr);
  SetGravityPoly(gizmo);
  EDGE* e = gizmo ? gizmo->edges : nullptr;
  for (int i = 0; e && i < k; ++i) e = e->next;
  return e;
}

// A click with the snap on the gizmo's vertex k (kind point) or on its edge from vertex k.
int GizmoClick(int k, int kind) {
  EDGE* e = GizmoVertex(k);
  GravityHit.kind = kind;
  GravityHit.polygon = SetGravityPoly(nullptr);
  SetGravityPoly(GravityHit.polygon);
  GravityHit.point = e->point;
  int answer = SetOrigo(DEF, 0);
  ClearGravity();
  return answer;
}

// The direction from B (the origin) to D (the end of the active axis).
Vec3 ActiveAxis() {
  Vec3 d;
  VecSub(&d, &GizmoVertex(3)->point->pos, &GizmoVertex(1)->point->pos);
  VecNormalize(&d, &d);
  return d;
}

TEST_F(PlaneDefinition, TheOriginToolChoosesAndTurnsAxesOfTheModelOriginOnly) {
  const ORIGO before = CurOrigo;
  // the working plane's frame: a click on A leaves the normal active
  PressPanelItem(kItemOriginOnPlane);
  ASSERT_EQ(1, SetOrigo(INI, 0));
  EXPECT_NEAR(1, ActiveAxis().z, kTol);
  EXPECT_EQ(1, GizmoClick(0, kGravityPoint));
  EXPECT_NEAR(1, ActiveAxis().z, kTol) << "the normal stays the active axis";
  SetOrigo(ESC, 0);
  // the model's origin: a click on A makes x active
  ReleasePanelItem(kItemOriginOnPlane);
  ASSERT_EQ(1, SetOrigo(INI, 0));
  EXPECT_EQ(1, GizmoClick(0, kGravityPoint));
  EXPECT_NEAR(1, ActiveAxis().x, kTol);
  SetOrigo(ESC, 0);
  // a turn about y (the edge from B with z active): the cursor on the origin changes nothing
  ASSERT_EQ(1, SetOrigo(INI, 0));
  EXPECT_EQ(1, GizmoClick(1, kGravityEdge));
  CurrentPoint.point = before.origin;
  SetOrigo(MOV, 0);
  EXPECT_NEAR(1, ActiveAxis().z, kTol);
  CurrentPoint.point = Vec3{before.origin.x + 3, before.origin.y, before.origin.z};
  SetOrigo(MOV, 0);
  EXPECT_EQ(1, SetOrigo(DEF, 0));
  SetOrigo(END, 0);
  EXPECT_NEAR(1, CurOrigo.zAxis.x, kTol) << "z turned onto x";
  EXPECT_NEAR(-1, CurOrigo.xAxis.z, kTol) << "x turned down: the frame stays right-handed";
  CurOrigo = before;
}

}  // namespace
