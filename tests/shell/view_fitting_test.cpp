// Fitting the view: the depth range of the current view, the view kind named after the viewing
// direction, and the observer placed for an empty model, a single point and a large model.
#include <math.h>

#include "tests/model/model_test_env.h"

#include "terrain/terrain.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class ViewFitting : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SaveViewTransform(&saved);
    keptHistory = ViewHistory;
    ViewHistory = ViewHistoryState{kViewHistorySize, nullptr, 0, 0, 0};
    keptAngle = GetPerspAngle();
    SetPerspAngle(40);
    CurView = kInitialView;
    CurView.eye = Vec3{30, -40, 20};
    CurView.target = Vec3{0, 0, 0};
    CurView.fieldOfView = 40;
    SetViewTransform(&CurView, 0, 0, 400, 300);
    ResetModelBox();
  }
  void TearDown() override {
    FreeLinkList(&DepthListHead);
    if (ViewHistory.slots) Free(ViewHistory.slots);
    ViewHistory = keptHistory;
    SetPerspAngle(keptAngle);
    RestoreViewTransform(&saved);
    ResetModelBox();
    ModelTest::TearDown();
  }
  static double Length(const Vec3& a, const Vec3& b) {
    Vec3 d;
    VecSub(&d, &a, &b);
    return VecLength(&d);
  }
  SavedViewTransform saved;
  ViewHistoryState keptHistory;
  double keptAngle = 30;
};

TEST_F(ViewFitting, TheDepthRangeOfAnEmptyModel) {
  UpdateViewSteps();
  double d = Length(CurView.eye, CurView.target);
  EXPECT_DOUBLE_EQ((40 + d) * 1.1, CurView.farDistance);
  EXPECT_DOUBLE_EQ(d * 0.02, CurView.nearDistance);
  EXPECT_EQ(40, CurView.fieldOfView);
  EXPECT_EQ(0, DepthRangeStale());  // no model box
}

TEST_F(ViewFitting, TheDepthRangeFollowsTheModelBox) {
  const Vec3 lo = {-10, -10, 0}, hi = {10, 10, 5};
  ExtendModelBox(&lo);
  ExtendModelBox(&hi);
  UpdateViewSteps();
  const Vec3 centre = {0, 0, 2.5};
  EXPECT_DOUBLE_EQ((sqrt(825.0) + Length(CurView.eye, centre)) * 1.1, CurView.farDistance);
  EXPECT_DOUBLE_EQ(Length(CurView.eye, CurView.target) * 0.02, CurView.nearDistance);
  EXPECT_EQ(0, DepthRangeStale());  // 1.05 < 1.1 and 0.025 > 0.02
  const Vec3 further = {100, 100, 100};
  ExtendModelBox(&further);
  EXPECT_EQ(1, DepthRangeStale());
  UpdateViewSteps();
  EXPECT_EQ(0, DepthRangeStale());
  CurView.nearDistance = Length(CurView.eye, CurView.target) * 0.026;
  EXPECT_EQ(1, DepthRangeStale());
}

TEST_F(ViewFitting, ViewKindsFromTheViewingDirection) {
  struct Case {
    Vec3 eye;
    int16_t kindBefore, kindAfter;
  };
  const double tilt = 10 * tan(0.01 * acos(-1.0) / 180);  // 0.01 degree off the axis
  const Case cases[] = {
      {{0, 0, 10}, 0, 3},          {{0, 0, -10}, 0, -3},   {{10, 0, 0}, 0, 1},
      {{-10, 0, 0}, 0, -1},        {{0, 10, 0}, 0, 2},     {{0, -10, 0}, 0, -2},
      {{1, 2, 10}, 0, 0},          {{tilt, 0, 10}, 3, 0},  {{0, 0, 10}, 3, 3},
      {{0, 0, 10}, -3, 0},         {{10, 0, 0}, 1, 1},     {{0, tilt, -10}, -3, 0},
  };
  for (const Case& c : cases) {
    CurView.eye = c.eye;
    CurView.target = Vec3{0, 0, 0};
    CurView.kind = c.kindBefore;
    ClassifyViewKind();
    EXPECT_EQ(c.kindAfter, CurView.kind) << c.eye.x << "," << c.eye.y << "," << c.eye.z;
  }
}

TEST_F(ViewFitting, AnEmptyModelKeepsEyeAndTarget) {
  CurView.zoom = 2;
  CurView.zoomOn = 1;
  AutoScaleView();
  EXPECT_TRUE(Near(Vec3{30, -40, 20}, CurView.eye));
  EXPECT_TRUE(Near(Vec3{0, 0, 0}, CurView.target));
  EXPECT_EQ(1.0f, CurView.zoom);  // zoom and pan are reset all the same
  EXPECT_EQ(0, CurView.zoomOn);
  EXPECT_EQ(1, CurView.changed);
  EXPECT_NE(nullptr, ViewHistory.slots);  // pushed
}

TEST_F(ViewFitting, OnePointIsLookedAtFromTwoUnits) {
  POLY* p = MakePoly({{5, 6, 7}, {5, 6, 7}, {5, 6, 7}});
  AppendLinkUnique(&DepthListHead, p);
  Vec3 toViewer = ViewerDirection;
  FitViewToBox(kFitUsual);
  EXPECT_TRUE(Near(Vec3{5, 6, 7}, CurView.target, 1e-12));
  EXPECT_NEAR(2.0, Length(CurView.eye, CurView.target), 1e-12);
  Vec3 dir;
  VecSub(&dir, &CurView.eye, &CurView.target);
  VecScale(&dir, &dir, 0.5);
  EXPECT_TRUE(Near(toViewer, dir, 1e-12));
  EXPECT_NEAR(2.0 * 1.15, CurView.farDistance, 1e-12);
  EXPECT_NEAR(2.0 * 0.02, CurView.nearDistance, 1e-12);
}

TEST_F(ViewFitting, ALargeModelFillsTheViewCentred) {
  // a box of faces 1000 units wide, seen in a parallel view
  const double s = 500;
  POLY* bottom = MakePoly({{-s, -s, 0}, {s, -s, 0}, {s, s, 0}, {-s, s, 0}});
  POLY* top = MakePoly({{-s, -s, 300}, {s, -s, 300}, {s, s, 300}, {-s, s, 300}});
  for (POLY* p : {bottom, top}) {
    for (EDGE* e = p->edges; e; e = e->next) {
      e->point->pos.x += 2000;
      e->point->pos.y -= 700;
    }
    AppendLinkUnique(&DepthListHead, p);
  }
  CurView.perspective = 0;
  SetViewTransform(&CurView, 0, 0, 400, 300);
  FitViewToBox(kFitUsual);
  SetViewTransform(&CurView, 0, 0, 400, 300);
  Vec3 min, max;
  ASSERT_EQ(1, ComputeScreenBox(kFitDepthList, nullptr, &min, &max));
  double wide = (max.x - min.x) / 400, high = (max.y - min.y) / 300;
  EXPECT_NEAR(1 / 1.1, wide > high ? wide : high, 1e-6);
  EXPECT_NEAR(200, (min.x + max.x) / 2, 1e-6);
  EXPECT_NEAR(150, (min.y + max.y) / 2, 1e-6);
  // the depth range holds the model
  EXPECT_GT(min.z, 0);
  EXPECT_LT(max.z, 30000);
  // the fitted far distance takes the half diagonal; the redraw widens it to the whole one
  UpdateViewSteps();
  EXPECT_EQ(0, DepthRangeStale());
}

TEST_F(ViewFitting, AWideFieldOfViewStillKeepsTwoUnitsBeyondTheRadius) {
  // with 90 degrees r / tan(pi / 2) is next to nothing: raised to r + 2
  POLY* p = MakePoly({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  AppendLinkUnique(&DepthListHead, p);
  CurView.fieldOfView = 90;
  FitViewToBox(kFitUsual);
  EXPECT_NEAR(2.0, Length(CurView.eye, CurView.target), 1e-12);
  EXPECT_EQ(40, CurView.fieldOfView);  // the perspective angle
}

TEST_F(ViewFitting, ScreenBoxesNeverUseGenerationZero) {
  POLY* p = MakePoly({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  AppendLinkUnique(&DepthListHead, p);
  Vec3 min, max;
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(1, ComputeScreenBox(kFitUsual, nullptr, &min, &max));
    ASSERT_GE(ViewGeneration, 1);
    ASSERT_LE(ViewGeneration, kLastViewGeneration);
    ASSERT_EQ(ViewGeneration, p->viewStamp);
  }
  FreeLinkList(&DepthListHead);
  EXPECT_EQ(0, ComputeScreenBox(kFitUsual, nullptr, &min, &max));
}

}  // namespace

namespace {

// The terrain is fitted in world coordinates while a tool holds it locally, with its walls
// and without its excluded points: the fitted picture is the box of the shown points and the
// walls, filled and centred as a model is.
TEST_F(ViewFitting, TheTerrainIsFittedByItsShownPointsAndItsWalls) {
  const Vec3 A = {100, 50, 0}, B = {100 + 30 * 0.6, 50 + 30 * 0.8, 0},
             C = {100 - 20 * 0.8, 50 + 20 * 0.6, 0};
  TRRN* t = MakeRectTerrain(3, 2, &A, &B, &C);
  ASSERT_NE(nullptr, t);
  CurrentTerrain = t;
  for (int i = 0; i < t->Nu * t->Nv; ++i) t->points[i].pos.z = 10 + i;
  t->points[11].vattr |= kGridExcluded;
  t->points[11].pos.z = 5000;  // far above: left out of the box
  POLY* wall = MakePoly({A, B, {B.x, B.y, -40}, {A.x, A.y, -40}});
  t->walls = wall;
  wall->link = t;
  wall->kind |= kLastSibling;
  CurView.perspective = 0;
  SetViewTransform(&CurView, 0, 0, 400, 300);
  CurrentTerrainToLocal();
  FitViewToBox(kFitTerrain);
  SetViewTransform(&CurView, 0, 0, 400, 300);
  EXPECT_TRUE(t->tflag & kTerrainLocal);
  CurrentTerrainToWorld();
  // the box a direct walk gives: the shown points and the wall's corners
  Vec3 min, max;
  EmptyScreenBox(&min, &max);
  for (int i = 0; i < t->Nu * t->Nv; ++i)
    if (i != 11) {
      Vec3 s;
      ProjectPoint(&s, &t->points[i].pos);
      ExtendScreenBox(&min, &max, &s);
    }
  for (EDGE* e = wall->edges; e; e = e->next) {
    Vec3 s;
    ProjectPoint(&s, &e->point->pos);
    ExtendScreenBox(&min, &max, &s);
  }
  double wide = (max.x - min.x) / 400, high = (max.y - min.y) / 300;
  EXPECT_NEAR(1 / 1.1, wide > high ? wide : high, 1e-6);
  EXPECT_NEAR(200, (min.x + max.x) / 2, 1e-6);
  EXPECT_NEAR(150, (min.y + max.y) / 2, 1e-6);
  FreeTerrain(t);
  CurrentTerrain = nullptr;
}

}  // namespace
