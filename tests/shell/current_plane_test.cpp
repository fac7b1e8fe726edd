// Making a plane the working plane: the view's working frame and status item 4017 follow it;
// the HyperPlane, a null plane and the picked surface triangle's plane change nothing.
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
    CurPlane = HyperPlane = nullptr;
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

}  // namespace
