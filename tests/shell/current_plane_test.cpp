// Making a plane the working plane: the view's working frame and status item 4017 follow it;
// the HyperPlane, a null plane and the picked surface triangle's plane change nothing. The
// base plane taken for the view tools and given back, the working plane's normal, the
// direction of the edge gravity hit and the reference direction.
#include "tests/model/model_test_env.h"

#include "display/display.h"
#include "shell/shell.h"
#include "surfaces/surfaces.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class CurrentPlane : public PlaneHashTest {
 protected:
  void TearDown() override {
    SetSurfaceTempPlane(nullptr);
    ReleasePanelItem(kItemPositiveNormal);
    CurPlane = HyperPlane = BasePlane = KeptPlane = nullptr;
    ClearGravity();
    PlaneHashTest::TearDown();
  }
  PLANE* Plane(PlaneEq eq, uint8_t flags) {
    int flipped = 0;
    PLANE* plane = FindPlane(&eq, &flipped);
    EXPECT_NE(nullptr, plane);
    if (plane) plane->flags = (uint8_t)((plane->flags & ~kPlanePositiveNormal) | flags);
    return plane;
  }
};

TEST_F(CurrentPlane, ThePlaneFrameAndItsNormalItemFollow) {
  PLANE* wall = Plane(PlaneEq{1, 0, 0, -3}, kPlanePositiveNormal);
  ASSERT_NE(nullptr, wall);
  EXPECT_EQ(1, SetCurPlane(wall));
  EXPECT_EQ(wall, CurPlane);
  EXPECT_TRUE(Near(wall->origin, WorkingFrame.origin));
  EXPECT_TRUE(Near(wall->uAxis, WorkingFrame.xAxis));
  EXPECT_TRUE(Near(wall->normal, WorkingFrame.zAxis));
  EXPECT_NE(0, GetPanelItemState(kItemPositiveNormal));
  // the ground's flag bit is clear: the item is released again
  PLANE* ground = Plane(PlaneEq{0, 0, 1, 0}, 0);
  EXPECT_EQ(1, SetCurPlane(ground));
  EXPECT_EQ(0, GetPanelItemState(kItemPositiveNormal));
  EXPECT_TRUE(Near(Vec3{0, 0, 1}, WorkingFrame.zAxis));
}

TEST_F(CurrentPlane, TheHyperPlaneNullAndTheSurfacesTemporaryPlaneAreNotMadeCurrent) {
  PLANE* wall = Plane(PlaneEq{0, 1, 0, -2}, kPlanePositiveNormal);
  PLANE* ground = Plane(PlaneEq{0, 0, 1, 0}, 0);
  ASSERT_NE(nullptr, wall);
  SetCurPlane(ground);
  EXPECT_EQ(0, SetCurPlane(nullptr));
  HyperPlane = wall;
  EXPECT_EQ(0, SetCurPlane(wall));
  HyperPlane = nullptr;
  SetSurfaceTempPlane(wall);
  EXPECT_EQ(1, SetCurPlane(wall));
  EXPECT_EQ(ground, CurPlane);
  EXPECT_EQ(0, GetPanelItemState(kItemPositiveNormal));
  EXPECT_TRUE(Near(Vec3{0, 0, 1}, WorkingFrame.zAxis));
}

TEST_F(CurrentPlane, TheViewToolsTakeTheBasePlaneAndGiveTheKeptPlaneBack) {
  PLANE* wall = Plane(PlaneEq{1, 0, 0, -3}, kPlanePositiveNormal);
  BasePlane = Plane(PlaneEq{0, 0, 1, 0}, 0);
  SetCurPlane(wall);
  const Vec3 origin = {0, 0, 0}, up = {0, 0, 1}, down = {0, 0, -1};
  ChangeCurPlane(&origin, &up);
  EXPECT_EQ(BasePlane, CurPlane);
  EXPECT_EQ(wall, KeptPlane);
  ChangeCurPlane(&origin, &down);  // the first kept plane stays
  EXPECT_EQ(wall, KeptPlane);
  RestoreCurPlane();
  EXPECT_EQ(wall, CurPlane);
  EXPECT_EQ(nullptr, KeptPlane);
  EXPECT_NE(0, GetPanelItemState(kItemPositiveNormal));
  SetCurPlane(BasePlane);
  RestoreCurPlane();  // nothing kept: nothing changes
  EXPECT_EQ(BasePlane, CurPlane);
}

TEST_F(CurrentPlane, UnexpectedBasePlaneArgumentsWriteATraceLine) {
  BasePlane = Plane(PlaneEq{0, 0, 1, 0}, 0);
  struct {
    Vec3 origin, normal;
    bool traced;
  } cases[] = {{{0, 0, 0}, {0, 0, 1}, false},   {{0, 0, 0}, {0, 0, -1}, false},
               {{0, 0, 2e-5}, {0, 0, 1}, true}, {{0, 0, 0}, {2e-5, 0, 1}, true},
               {{0, 0, 0}, {0, 0, 0.9999}, true}};
  for (const auto& c : cases) {
    TakeTraceText();
    ChangeCurPlane(&c.origin, &c.normal);
    RestoreCurPlane();
    EXPECT_EQ(c.traced, TakeTraceText().find("ChangeCurPlane !") != std::string::npos)
        << c.origin.z << " " << c.normal.x << " " << c.normal.z;
  }
}

TEST_F(CurrentPlane, TheWorkingPlanesNormalIsUnitWithin1e8) {
  PLANE* ground = Plane(PlaneEq{0, 0, 1, 0}, 0);
  PLANE* wall = Plane(PlaneEq{1, 0, 0, -3}, 0);
  CurPlane = ground;
  LastSelPlane = wall;
  struct {
    double c;
    int want;
  } cases[] = {{1, 1}, {1 + 1e-9, 1}, {1 - 1e-9, 1}, {1 + 1e-7, 0}, {0.5, 0}};
  Vec3 n;
  for (const auto& c : cases) {
    ground->eq.c = c.c;
    EXPECT_EQ(c.want, GetWorkPlaneNormal(&n)) << c.c;
  }
  ground->eq.c = 1;
  PressPanelItem(kItem3DCursor);  // 3D: the picked plane's normal
  EXPECT_EQ(1, GetWorkPlaneNormal(&n));
  EXPECT_TRUE(Near(Vec3{1, 0, 0}, n));
  ReleasePanelItem(kItem3DCursor);
  CurPlane = nullptr;
  EXPECT_EQ(0, GetWorkPlaneNormal(&n));
}

TEST_F(CurrentPlane, TheGravityEdgeDirectionAndTheReferenceDirection) {
  POLY* p = MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
  p->attr = kPolyClosed;
  VRTX* last = p->edges->next->next->point;
  SetGravityHit(kGravityEdge, p, p, last);
  Vec3 d;
  EXPECT_EQ(1, GetGravityEdgeDir(&d));  // the closing edge back to the first vertex
  EXPECT_TRUE(Near(Vec3{-0.8, -0.6, 0}, d));
  p->attr = 0;  // open: the last vertex starts no edge
  EXPECT_EQ(0, GetGravityEdgeDir(&d));
  SetGravityHit(kGravityPoint, p, p, p->edges->point);
  EXPECT_EQ(0, GetGravityEdgeDir(&d));
  ClearGravity();

  RefDirection = Vec3{1, 0, 0};
  const Vec3 a = {1, 2, 3}, b = {1, 2, 3}, c = {1, 0, 3};
  SetRefPointDir(&a, &b);  // equal points: only the point
  EXPECT_TRUE(Near(a, RefPoint));
  EXPECT_TRUE(Near(Vec3{1, 0, 0}, RefDirection));
  SetRefPointDir(&a, &c);  // from the second point toward the reference point
  EXPECT_TRUE(Near(Vec3{0, 1, 0}, RefDirection));
  SetRefPointDir(&c, nullptr);
  EXPECT_TRUE(Near(c, RefPoint));
  EXPECT_TRUE(Near(Vec3{0, 1, 0}, RefDirection));
}

TEST_F(CurrentPlane, WhileRunningTheWorkingPlaneIsShownEvenWhenItIsCurrentAlready) {
  PLANE* wall = Plane(PlaneEq{1, 0, 0, -3}, kPlanePositiveNormal);
  ASSERT_NE(nullptr, wall);
  const AccessorySwitchRecord kept = AccessorySwitches;
  AccessorySwitches.constructors = 1;  // the constructors of the working plane are shown
  SetCurPlane(wall);
  const int drawn = Repaints.fullPictures;
  EXPECT_EQ(drawn, Repaints.fullPictures);
  SetAppState(kAppRunning);
  ReleasePanelItem(kItemPositiveNormal);
  EXPECT_EQ(1, SetCurPlane(wall));
  EXPECT_NE(0, GetPanelItemState(kItemPositiveNormal)) << "the item follows the plane again";
  EXPECT_EQ(drawn + 1, Repaints.fullPictures) << "the plane's constructors shown anew";
  SetAppState(kAppStarting);
  SetCurPlane(wall);
  EXPECT_EQ(drawn + 1, Repaints.fullPictures) << "not while the program starts";
  AccessorySwitches = kept;
}

}  // namespace
