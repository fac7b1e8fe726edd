// Picking the polygon and plane under a window point: faces, their edges and corners, holes,
// the background, the nearer of two faces, faces passed over, and the polygons of one plane.
#include "display/disp_device.h"
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

POLY* ToolPoly = nullptr;
POLY* GetToolPoly() { return ToolPoly; }

class DepthPick : public PlaneHashTest {
 protected:
  void SetUp() override {
    PlaneHashTest::SetUp();
    SaveViewTransform(&savedView);
    CreateSpecialPlanes();
    // from above, parallel: model (x, y) is window (200 + 10 x, 200 - 10 y)
    ViewRecord v = kInitialView;
    v.perspective = 0;
    v.kind = 3;
    v.eye = Vec3{0, 0, 20};
    v.target = Vec3{0, 0, 0};
    v.fieldOfView = 90;
    v.nearDistance = 1;
    v.farDistance = 100;
    v.zoomOn = 0;
    SetViewTransform(&v, 0, 0, 400, 400);
  }
  void TearDown() override {
    ToolWorkPolyHook = nullptr;
    ToolPoly = nullptr;
    RestoreViewTransform(&savedView);
    PlaneHashTest::TearDown();
  }
  POLY* Square(double x0, double y0, double x1, double y1, double z) {
    POLY* p = MakePoly({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
    p->attr = kPolyClosed;
    EXPECT_EQ(0, FitPolyPlane(p, 0));
    return p;
  }
  static int X(double x) { return (int)(200 + 10 * x); }
  static int Y(double y) { return (int)(200 - 10 * y); }
  SavedViewTransform savedView;
};

TEST_F(DepthPick, ClicksOnFacesEdgesCornersHolesAndTheBackground) {
  POLY* a = Square(-5, -5, 5, 5, 1);
  POLY* hole = MakePoly({{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}});
  hole->attr = kPolyClosed | kPolyHole;
  AdoptPolys(a, hole);
  POLY* b = Square(2, 2, 8, 8, 3);  // above a: nearer to the eye
  POLY* k = Square(-9, -9, -7, -7, 1);
  k->attr |= kPolyCnstr;
  struct Case {
    const char* name;
    double x, y;
    POLY* hidden;
    POLY* poly;
    PLANE* plane;  // null: BasePlane
  };
  const Case cases[] = {
      {"face", 0, -3, nullptr, a, a->plane},
      {"the nearer of two", 3, 3, nullptr, b, b->plane},
      {"the nearer hidden", 3, 3, b, a, a->plane},
      {"left edge", -5, 0, nullptr, a, a->plane},
      {"corner", -5, -5, nullptr, a, a->plane},
      {"in the hole", 0, 0, nullptr, nullptr, nullptr},
      {"on the hole's border", 1, 0, nullptr, a, a->plane},
      {"background", -8, 8, nullptr, nullptr, nullptr},
      {"constructor polygon", -8, -8, nullptr, nullptr, nullptr},
      {"just outside", 5.2, 0, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a->state = b->state = 0;
    if (c.hidden) c.hidden->state = kStateHidden;
    LastSelPoly = nullptr;
    PickPolyAt(X(c.x), Y(c.y));
    EXPECT_EQ(c.poly, LastSelPoly);
    EXPECT_EQ(c.plane ? c.plane : BasePlane, LastSelPlane);
  }
  // a polygon hidden by its layer and one being built by the tool are passed over
  b->drawFlags |= kDrawLayerHidden;
  PickPolyAt(X(3), Y(3));
  EXPECT_EQ(a, LastSelPoly);
  b->drawFlags &= ~kDrawLayerHidden;
  ToolPoly = b;
  ToolWorkPolyHook = GetToolPoly;
  PickPolyAt(X(3), Y(3));
  EXPECT_EQ(a, LastSelPoly);
  // the last picked polygon is given up when it is no longer shown
  ToolWorkPolyHook = nullptr;
  LastSelPoly = a;
  a->state = kStateNotShown;
  PickPolyAt(X(0), Y(-3));
  EXPECT_EQ(nullptr, LastSelPoly);
  EXPECT_EQ(BasePlane, LastSelPlane);
}

TEST_F(DepthPick, PolygonsOfOnePlanePickByTheFacingOfThePlane) {
  POLY* first = Square(-4, -4, 2, 2, 2);
  POLY* second = Square(-2, -2, 4, 4, 2);
  ASSERT_EQ(first->plane, second->plane);
  PLANE* plane = first->plane;
  std::vector<POLY*> members;
  for (LINK* m = plane->members; m; m = m->next) members.push_back((POLY*)m->item);
  ASSERT_EQ(2u, members.size());
  PickPolyAt(X(0), Y(0));
  POLY* expected = PlaneFacesViewer(plane) ? members.front() : members.back();
  EXPECT_EQ(expected, LastSelPoly);
  // seen from below, the plane turns its other side to the viewer
  ViewRecord v = ViewTransform.ViewInUse;
  v.kind = -3;
  SetViewTransform(&v, 0, 0, 400, 400);
  PickPolyAt(200, 200);
  POLY* other = PlaneFacesViewer(plane) ? members.front() : members.back();
  EXPECT_NE(expected, other);
  EXPECT_EQ(other, LastSelPoly);
  // and the plane's list is as it was
  std::vector<POLY*> after;
  for (LINK* m = plane->members; m; m = m->next) after.push_back((POLY*)m->item);
  EXPECT_EQ(members, after);
}

TEST_F(DepthPick, PerspectiveFacesBehindTheEyeAreNotPicked) {
  ViewRecord v = ViewTransform.ViewInUse;
  v.perspective = 1;
  v.kind = 0;
  v.eye = Vec3{0, 0, 10};
  v.target = Vec3{0, 0, 0};
  v.up = Vec3{0, 1, 0};
  SetViewTransform(&v, 0, 0, 400, 400);
  POLY* below = Square(-3, -3, 3, 3, 1);
  POLY* behind = Square(-30, -30, 30, 30, 12);  // above the eye
  UpdatePolyView(behind);
  EXPECT_EQ(1, IsNearPoint(&behind->screenMax));
  PickPolyAt(200, 200);
  EXPECT_EQ(below, LastSelPoly);
}

TEST_F(DepthPick, ABatchPicksWhatThePlainWalkPicks) {
  // faces on a few planes, overlapping, some coplanar, some hidden or partly behind the eye
  srand(7);
  std::vector<POLY*> faces;
  for (int i = 0; i < 40; ++i) {
    double x = rand() % 16 - 8, y = rand() % 16 - 8, z = rand() % 4;
    POLY* p = Square(x, y, x + 1 + rand() % 5, y + 1 + rand() % 5, z);
    if (i % 9 == 4) p->state = kStateHidden;
    faces.push_back(p);
  }
  Square(-50, -50, 50, 50, 25);  // above the eye of the perspective view below
  for (int perspective = 0; perspective <= 1; ++perspective) {
    ViewRecord v = ViewTransform.ViewInUse;
    v.perspective = (int16_t)perspective;
    v.kind = perspective ? 0 : 3;
    v.eye = Vec3{3, -4, 20};
    v.up = Vec3{0, 1, 0};
    SetViewTransform(&v, 0, 0, 400, 400);
    std::vector<std::pair<POLY*, PLANE*>> plain, batch;
    for (int x = 0; x < 400; x += 13)
      for (int y = 0; y < 400; y += 11) {
        LastSelPoly = nullptr;
        PickPolyAt(x, y);
        plain.push_back({LastSelPoly, LastSelPlane});
      }
    BeginPickBatch();
    for (int x = 0; x < 400; x += 13)
      for (int y = 0; y < 400; y += 11) {
        LastSelPoly = nullptr;
        PickPolyAt(x, y);
        batch.push_back({LastSelPoly, LastSelPlane});
      }
    EndPickBatch();
    int hits = 0;
    for (auto& r : plain) hits += r.first != nullptr;
    EXPECT_GT(hits, 100);
    EXPECT_EQ(plain, batch) << perspective;
  }
}

}  // namespace
