// The view transformation: matrices from view records checked by round trips of projected
// points and by known screen positions, the corrections of the record, the view generation,
// zoom and pan, near flags, screen planes, and the points under a pixel.
#include <math.h>
#include <string.h>

#include <set>

#include "display/disp_device.h"
#include "tests/model/model_test_env.h"
#include "tests/support/test_views.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);


// The point without its near flag, for comparisons.
Vec3 Plain(Vec3 p) {
  SetNearFlag(&p, 0);
  return p;
}

class ViewTransformTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SaveViewTransform(&saved);
  }
  void TearDown() override {
    RestoreViewTransform(&saved);
    ModelTest::TearDown();
  }
  SavedViewTransform saved;
};

TEST_F(ViewTransformTest, ProjectedPointsComeBackUnderEveryView) {
  struct Case {
    const char* name;
    int perspective, kind;
    Vec3 eye, target;
    float zoom, panX, panY;
    ScreenRect rect;
  };
  const Case cases[] = {
      {"perspective free", 1, 0, {30, 20, 15}, {0, 0, 0}, 1, 0, 0, {0, 0, 640, 480}},
      {"perspective zoomed", 1, 0, {30, 20, 15}, {0, 0, 0}, 2.5f, 40, -15, {0, 0, 640, 480}},
      {"perspective offset rect", 1, 0, {-5, 40, 3}, {1, 2, 1}, 1, 0, 0, {20, 10, 420, 610}},
      {"perspective plan", 1, 3, {0, 0, 20}, {2, 1, 0}, 1, 0, 0, {0, 0, 300, 300}},
      {"parallel free", 0, 0, {30, 20, 15}, {0, 0, 0}, 1, 0, 0, {0, 0, 640, 480}},
      {"parallel zoomed", 0, 0, {30, -20, 15}, {0, 5, 0}, 0.5f, -30, 12, {0, 0, 640, 480}},
      {"parallel side", 0, -1, {-30, 0, 0}, {4, 4, 4}, 1, 0, 0, {0, 0, 500, 400}},
      {"parallel front", 0, 2, {0, 40, 0}, {0, 0, 1}, 3, 7, 7, {0, 480, 640, 0}},
  };
  const Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 5, 0.5}, {3, -3, -2}, {0.25, 7, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRecord v = MakeView(c.perspective, c.kind, c.eye, c.target);
    v.zoom = c.zoom;
    v.panX = c.panX;
    v.panY = c.panY;
    v.zoomOn = c.zoom != 1 || c.panX != 0 || c.panY != 0;
    SetViewTransform(&v, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
    for (const Vec3& p : points) {
      Vec3 s, back;
      ProjectPoint(&s, &p);
      EXPECT_EQ(0, IsNearPoint(&s));
      Vec3 plain = Plain(s);
      ScreenToModel(&back, &plain);
      EXPECT_TRUE(Near(p, back, 1e-7)) << p.x << "," << p.y << "," << p.z;
      // the depth runs from the near to the far distance
      EXPECT_GT(s.z, 0);
      EXPECT_LT(s.z, kScreenDepthRange);
    }
  }
}

TEST_F(ViewTransformTest, PlanViewPutsTheTargetInTheCentreWithXRightAndYUp) {
  for (int perspective = 0; perspective <= 1; ++perspective) {
    ViewRecord v = MakeView(perspective, 3, Vec3{0, 0, 10}, Vec3{0, 0, 0}, 90);
    v.nearDistance = 2;
    v.farDistance = 300;
    SetViewTransform(&v, 0, 0, 200, 100);
    Vec3 s;
    const Vec3 origin = {0, 0, 0}, right = {5, 0, 0}, up = {0, 5, 0};
    ProjectPoint(&s, &origin);
    EXPECT_NEAR(100, s.x, 1e-9);
    EXPECT_NEAR(50, s.y, 1e-9);
    // the eye lies 10 above the target: depth (10 - 2) / (300 - 2) of the range, times
    // 300 / 10 in perspective
    double depth = 8.0 / 298.0 * kScreenDepthRange * (perspective ? 300.0 / 10.0 : 1.0);
    EXPECT_NEAR(depth, s.z, 1e-6);
    ProjectPoint(&s, &right);
    EXPECT_NEAR(125, s.x, 1e-9);  // S = 100: half a window is 50 pixels, h = 10
    EXPECT_NEAR(50, s.y, 1e-9);
    ProjectPoint(&s, &up);
    EXPECT_NEAR(100, s.x, 1e-9);
    EXPECT_NEAR(25, s.y, 1e-9);  // up on a window whose y grows downward
  }
}

TEST_F(ViewTransformTest, TheRecordIsCorrectedAndTheFieldOfViewClamped) {
  ViewRecord a = MakeView(1, 0, Vec3{10, 0, 0}, Vec3{0, 0, 0}, 200);
  SetViewTransform(&a, 0, 0, 100, 100);
  Matrix4 wide = ViewTransform.WorldToClip;
  EXPECT_EQ(200, a.fieldOfView);  // kept in the record
  ViewRecord b = MakeView(1, 0, Vec3{10, 0, 0}, Vec3{0, 0, 0}, 179);
  SetViewTransform(&b, 0, 0, 100, 100);
  EXPECT_EQ(0, memcmp(&wide, &ViewTransform.WorldToClip, sizeof wide));
  ViewRecord c = MakeView(1, 0, Vec3{10, 0, 0}, Vec3{0, 0, 0}, 0.5);
  SetViewTransform(&c, 0, 0, 100, 100);
  Matrix4 narrow = ViewTransform.WorldToClip;
  ViewRecord d = MakeView(1, 0, Vec3{10, 0, 0}, Vec3{0, 0, 0}, 1);
  SetViewTransform(&d, 0, 0, 100, 100);
  EXPECT_EQ(0, memcmp(&narrow, &ViewTransform.WorldToClip, sizeof narrow));
  // distances
  ViewRecord e = MakeView(1, 0, Vec3{10, 0, 0}, Vec3{0, 0, 0});
  e.nearDistance = 0;
  e.farDistance = 0;
  SetViewTransform(&e, 0, 0, 100, 100);
  EXPECT_EQ(1e-8, e.nearDistance);
  EXPECT_EQ(1e-8 + 1e-8, e.farDistance);
  EXPECT_EQ(e.nearDistance, ViewTransform.ViewInUse.nearDistance);
  // the near plane: unit normal toward the target, through eye + near x normal
  ViewRecord f = MakeView(1, 0, Vec3{10, 0, 0}, Vec3{0, 0, 0});
  f.nearDistance = 2;
  SetViewTransform(&f, 0, 0, 100, 100);
  EXPECT_TRUE(Near(Vec3{-1, 0, 0}, f.nearNormal, 1e-15));
  EXPECT_NEAR(8, f.nearConstant, 1e-12);
  EXPECT_TRUE(Near(Vec3{1, 0, 0}, ViewerDirection, 1e-15));
}

TEST_F(ViewTransformTest, AnEyeOnTheTargetKeepsTheLastDirection) {
  ViewRecord a = MakeView(1, 0, Vec3{0, 10, 0}, Vec3{0, 0, 0});
  SetViewTransform(&a, 0, 0, 100, 100);
  EXPECT_TRUE(Near(Vec3{0, 1, 0}, ViewerDirection, 1e-15));
  ViewRecord b = MakeView(1, 0, Vec3{3, 3, 3}, Vec3{3, 3, 3});
  SetViewTransform(&b, 0, 0, 100, 100);
  EXPECT_TRUE(Near(Vec3{0, 1, 0}, ViewerDirection, 1e-15));
  // an up vector along the viewing direction: the right axis falls back to +x
  ViewRecord c = MakeView(0, 0, Vec3{0, 0, 10}, Vec3{0, 0, 0});
  SetViewTransform(&c, 0, 0, 100, 100);
  Vec3 s0, s1;
  const Vec3 o = {0, 0, 0}, x = {1, 0, 0};
  ProjectPoint(&s0, &o);
  ProjectPoint(&s1, &x);
  EXPECT_GT(s1.x, s0.x + 1);
  EXPECT_NEAR(s0.y, s1.y, 1e-9);
}

// Each new view takes a number never given out before in its round, also after a saved view
// took its older number back; when the numbers run out a new round starts at 1 with every
// cached projection of the model forgotten.
TEST_F(ViewTransformTest, EachViewTakesANumberNotGivenOutBefore) {
  ViewRecord v = MakeView(1, 0, Vec3{10, 0, 0}, Vec3{0, 0, 0});
  SetViewTransform(&v, 0, 0, 100, 100);
  SavedViewTransform block;
  SaveViewTransform(&block);
  const int32_t savedNumber = ViewGeneration;
  std::set<int32_t> given = {ViewGeneration};
  for (int i = 1; i <= 600; ++i) {
    SetViewTransform(&v, 0, 0, 100, 100);
    ASSERT_GE(ViewGeneration, 1);
    ASSERT_TRUE(given.insert(ViewGeneration).second) << "number " << ViewGeneration << " again";
    if (i % 200 == 0) {
      RestoreViewTransform(&block);
      ASSERT_EQ(savedNumber, ViewGeneration) << "the saved view's own number";
    }
  }

  VRTX* point = NewVrtx();
  point->pos = Vec3{1, 2, 3};
  ProjectVertex(point);
  ASSERT_EQ(ViewGeneration, point->viewStamp);
  const uint32_t round = ViewGenerationRound;
  ViewGenerationTop = kLastViewGeneration;
  SetViewTransform(&v, 0, 0, 100, 100);
  EXPECT_EQ(1, ViewGeneration);
  EXPECT_EQ(round + 1, ViewGenerationRound);
  EXPECT_EQ(0, point->viewStamp) << "forgotten when the round began";
  // a view saved in the round before takes a new number
  RestoreViewTransform(&block);
  EXPECT_EQ(2, ViewGeneration);
}

TEST_F(ViewTransformTest, ZoomAboutAPointMovesItIntoTheCentre) {
  CurView = MakeView(0, 3, Vec3{0, 0, 10}, Vec3{0, 0, 0}, 90);
  SetViewTransform(&CurView, 0, 0, 200, 200);
  // the model point 100 pixels right of the centre
  const Vec3 p = {10, 0, 0};
  Vec3 s;
  ProjectPoint(&s, &p);
  ASSERT_NEAR(200, s.x, 1e-9);
  ZoomAboutPoint(2, 100, 0);
  EXPECT_EQ(2.0f, CurView.zoom);
  EXPECT_EQ(-200.0f, CurView.panX);
  EXPECT_EQ(1, CurView.zoomOn);
  SetViewTransform(&CurView, 0, 0, 200, 200);
  ProjectPoint(&s, &p);
  EXPECT_NEAR(100, s.x, 1e-9);
  EXPECT_NEAR(100, s.y, 1e-9);
  ViewRecord before = CurView;
  ZoomAboutPoint(0.01, 50, 50);
  EXPECT_EQ(0, memcmp(&before, &CurView, sizeof before));
  ResetZoomPan();
  EXPECT_EQ(1.0f, CurView.zoom);
  EXPECT_EQ(0.0f, CurView.panX);
  EXPECT_EQ(0, CurView.zoomOn);
}

TEST_F(ViewTransformTest, NearFlagsOfPolygonsBehindTheEye) {
  ViewRecord v = MakeView(1, 0, Vec3{10, 0, 0}, Vec3{0, 0, 0});
  SetViewTransform(&v, 0, 0, 100, 100);
  POLY* behind = MakePoly({{20, 0, 0}, {20, 1, 0}, {20, 1, 1}});
  POLY* across = MakePoly({{20, 0, 0}, {0, 1, 0}, {0, 1, 1}});
  POLY* empty = NewPoly();
  UpdatePolyView(behind);
  EXPECT_EQ(1, IsNearPoint(&behind->screenMin));  // some
  EXPECT_EQ(1, IsNearPoint(&behind->screenMax));  // all
  UpdatePolyView(across);
  EXPECT_EQ(1, IsNearPoint(&across->screenMin));
  EXPECT_EQ(0, IsNearPoint(&across->screenMax));
  UpdatePolyView(empty);
  EXPECT_EQ(1e10, Plain(empty->screenMin).y);
  EXPECT_EQ(-1e10, empty->screenMax.y);
  EXPECT_EQ(1, IsNearPoint(&empty->screenMax));
  EXPECT_EQ(0, SetNearFlagsOff(1));
  SetViewTransform(&v, 0, 0, 100, 100);
  UpdatePolyView(behind);
  EXPECT_EQ(0, IsNearPoint(&behind->screenMin));
  EXPECT_EQ(0, IsNearPoint(&behind->screenMax));
  EXPECT_EQ(1, SetNearFlagsOff(0));
}

TEST_F(ViewTransformTest, ScreenPlanesHoldTheProjectedPointsOfTheirPlanes) {
  struct Case {
    int perspective;
    PlaneEq eq;
  };
  const double r = 1 / sqrt(3.0);
  const Case cases[] = {{1, {0, 0, 1, 0}},    {1, {1, 0, 0, -2}}, {1, {r, r, r, -1}},
                        {0, {0, 0, 1, 0}},    {0, {0, 1, 0, 3}},  {0, {-r, r, -r, 0.5}}};
  for (const Case& c : cases) {
    ViewRecord v = MakeView(c.perspective, 0, Vec3{30, 20, 15}, Vec3{0, 0, 0});
    SetViewTransform(&v, 0, 0, 640, 480);
    PLANE plane = {};
    plane.eq = c.eq;
    UpdatePlaneView(&plane);
    EXPECT_EQ(ViewGeneration, plane.viewStamp);
    const PlaneEq& s = plane.viewEq;
    EXPECT_NEAR(1, sqrt(s.a * s.a + s.b * s.b + s.c * s.c), 1e-12);
    EXPECT_LE(s.d, 0);
    // points of the plane: two directions in it from its foot
    Vec3 n = {c.eq.a, c.eq.b, c.eq.c}, foot = {-c.eq.d * n.x, -c.eq.d * n.y, -c.eq.d * n.z};
    Vec3 t1 = fabs(n.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, u, w;
    VecCross(&u, &n, &t1);
    VecCross(&w, &n, &u);
    for (double i = -2; i <= 2; i += 2)
      for (double j = -2; j <= 2; j += 2) {
        Vec3 p = {foot.x + i * u.x + j * w.x, foot.y + i * u.y + j * w.y,
                  foot.z + i * u.z + j * w.z};
        Vec3 q;
        ProjectPoint(&q, &p);
        double value = s.a * q.x + s.b * q.y + s.c * q.z + s.d;
        EXPECT_NEAR(0, value, 1e-6 * (1 + fabs(s.d)));
        // and the model point under the pixel on that plane is the point again
        Vec3 back;
        ASSERT_EQ(1, ScreenPointOnPlane(&back, &plane, q.x, q.y));
        EXPECT_TRUE(Near(p, back, 1e-6));
        ASSERT_EQ(1, ScreenRayOnPlane(&back, &plane, q.x, q.y));
        EXPECT_TRUE(Near(p, back, 1e-6));
      }
  }
}

TEST_F(ViewTransformTest, AnEdgeOnPlaneHasNoPointUnderAPixel) {
  ViewRecord v = MakeView(0, 3, Vec3{0, 0, 10}, Vec3{0, 0, 0}, 90);
  SetViewTransform(&v, 0, 0, 200, 200);
  PLANE plane = {};
  plane.eq = PlaneEq{1, 0, 0, 0};  // x = 0, seen edge-on from above
  UpdatePlaneView(&plane);
  EXPECT_EQ(1e10, plane.viewSlope[0]);
  EXPECT_EQ(1e10, plane.viewSlope[1]);
  Vec3 out;
  EXPECT_EQ(0, ScreenPointOnPlane(&out, &plane, 100, 100));
  EXPECT_EQ(0, ScreenRayOnPlane(&out, &plane, 100, 100));
  EXPECT_TRUE(Near(Vec3{0, 0, 0}, out));
}

TEST_F(ViewTransformTest, ASavedTransformComesBackWithItsGeneration) {
  ViewRecord v = MakeView(1, 0, Vec3{10, 5, 0}, Vec3{0, 0, 0});
  SetViewTransform(&v, 0, 0, 100, 100);
  SavedViewTransform block;
  EXPECT_EQ(1, SaveViewTransform(&block));
  int32_t generation = ViewGeneration;
  Matrix4 before;
  GetViewMatrix(kViewWorldToScreen, &before);
  ViewRecord w = MakeView(0, 2, Vec3{0, 0, 0}, Vec3{1, 1, 1});
  SetViewTransform(&w, 0, 0, 300, 100);
  EXPECT_EQ(1, RestoreViewTransform(&block));
  Matrix4 after;
  GetViewMatrix(kViewWorldToScreen, &after);
  EXPECT_EQ(0, memcmp(&before, &after, sizeof before));
  EXPECT_EQ(generation, ViewGeneration);
  EXPECT_EQ(0, SaveViewTransform(nullptr));
  EXPECT_EQ(0, RestoreViewTransform(nullptr));
  Matrix4 untouched = after;
  GetViewMatrix(9, &untouched);
  EXPECT_EQ(0, memcmp(&after, &untouched, sizeof after));
}

TEST_F(ViewTransformTest, APolygonStampOfZeroProjectsItsChangedVerticesAgain) {
  ViewRecord v = MakeView(0, 3, Vec3{0, 0, 10}, Vec3{0, 0, 0}, 90);
  SetViewTransform(&v, 0, 0, 200, 200);
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  UpdatePolyView(p);
  double right = p->screenMax.x;
  p->edges->next->point->pos.x = 3;  // moved without a new view
  UpdatePolyView(p);
  EXPECT_EQ(right, p->screenMax.x);  // current: kept
  p->viewStamp = 0;
  UpdatePolyView(p);
  EXPECT_NEAR(right + 20, Plain(p->screenMax).x, 1e-9);
  EXPECT_EQ(3, p->boxMax.x);
}

TEST_F(ViewTransformTest, ChangingAPolygonsVerticesMakesItProjectAgain) {
  ViewRecord v = MakeView(0, 3, Vec3{0, 0, 10}, Vec3{0, 0, 0}, 90);
  SetViewTransform(&v, 0, 0, 200, 200);
  struct Case {
    const char* name;
    void (*change)(POLY* p);
  };
  const Case cases[] = {
      {"vertex appended", [](POLY* p) { AppendNewVertex(p)->point->pos = Vec3{0, 2, 0}; }},
      {"vertex removed", [](POLY* p) { RemoveEdge(p->edges->next, p); }},
      {"vertex unlinked",
       [](POLY* p) {
         EDGE* cell = p->edges;
         UnlinkEdge(cell, p);
         FreeEdge(cell);
       }},
      {"reversed", [](POLY* p) { ReversePoly(p); }},
      {"collinear vertex dropped",
       [](POLY* p) {
         p->edges->next->point->pos = Vec3{0.5, 0, 0};  // between the first and the third
         p->edges->next->next->point->pos = Vec3{1, 0, 0};
         RemoveCollinearVrtx(p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    p->attr = kPolyClosed;
    UpdatePolyView(p);
    ASSERT_EQ(ViewGeneration, p->viewStamp);
    c.change(p);
    EXPECT_EQ(0, p->viewStamp);
  }
}


// The point as the matrix helpers project it, step by step: the reference for the projection
// that polygons use, which writes the same sums out in place.
Vec3 ProjectedByTheMatrices(const Vec3& p) {
  Vec3 out;
  if (!ViewTransform.ViewInUse.perspective) {
    MatTransformPoint(&out, &ViewTransform.WorldToScreen, &p);
    SetNearFlag(&out, 0);
    return out;
  }
  Vec4 h;
  ProjectToClip(&h, &p);
  int nearFlag = !ViewTransform.NearFlagsOff && h.z < 0;
  if (h.w == 0) h.w = 2.220446049250313e-16;
  double w = fabs(h.w);
  Vec3 norm = {h.x / w, h.y / w, h.z / w};
  NormToScreenPoint(&out, &norm);
  SetNearFlag(&out, nearFlag);
  return out;
}

bool SameBits(const Vec3& a, const Vec3& b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST_F(ViewTransformTest, PolygonPointsProjectToTheBitsOfTheMatrixSteps) {
  struct Case {
    const char* name;
    int perspective, nearFlagsOff;
    Vec3 eye, target;
  };
  const Case cases[] = {
      {"perspective", 1, 0, {13, -7, 5}, {1, 2, 0.5}},
      {"perspective, near flags off", 1, 1, {13, -7, 5}, {1, 2, 0.5}},
      {"parallel", 0, 0, {-4, 9, 11}, {0.3, 0.1, 0}},
  };
  // in front, far, on the eye's plane (the homogeneous zero) and behind the eye
  const Vec3 points[] = {{0, 0, 0},      {1.25, -3.5, 2},      {1e4, 2e4, -3e3},
                         {13, -7, 5},    {13.5, -6.1, 5.2},    {30, -20, 9},
                         {-0.1, 7.3, 1e-9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int keptFlags = SetNearFlagsOff(c.nearFlagsOff);
    ViewRecord v = MakeView(c.perspective, 0, c.eye, c.target);
    SetViewTransform(&v, 0, 0, 640, 480);
    for (const Vec3& at : points) {
      POLY* p = MakePoly({at, {at.x + 1, at.y, at.z}, {at.x, at.y + 1, at.z + 1}});
      UpdatePolyView(p);
      Vec3 expected = ProjectedByTheMatrices(at), single;
      ProjectPoint(&single, &at);
      EXPECT_TRUE(SameBits(expected, p->edges->point->proj)) << at.x << " " << at.y << " " << at.z;
      EXPECT_TRUE(SameBits(expected, single)) << at.x << " " << at.y << " " << at.z;
      // the screen box holds the projected point
      const Vec3& q = p->edges->point->proj;
      EXPECT_LE(Plain(p->screenMin).x, Plain(q).x);
      EXPECT_GE(Plain(p->screenMax).x, Plain(q).x);
    }
    SetNearFlagsOff(keptFlags);
  }
}

}  // namespace
