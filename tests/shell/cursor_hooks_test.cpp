// The hooks between the view's keys and cursors and the cursor point, as start-up fills them:
// the fixing keys hold the cursor to a line through the last click, the tool cursor reads the
// fixing, the gravity edge gives the key's direction, and the reference point and direction
// keep the part that is not given.
#include "tests/shell/cursor_fixture.h"

using namespace cursor_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class CursorHooks : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    KeyHooks = ViewKeyHooks{};
    CursorFixingHook = nullptr;
    ComposeCursorHook = InvalidCursorHook = nullptr;
    InstallCursorHooks();
  }
  void TearDown() override {
    KeyHooks = ViewKeyHooks{};
    CursorFixingHook = nullptr;
    ComposeCursorHook = InvalidCursorHook = nullptr;
    ConstrActive = 0;
    ClearFixing();
    CursorTest::TearDown();
  }
};

TEST_F(CursorHooks, TheLastFixedPointIsTheRunningToolsLastClick) {
  Vec3 p = {-1, -1, -1};
  LastClickPoint.point = Vec3{3, 4, 5};
  ConstrActive = 0;
  EXPECT_EQ(0, KeyHooks.lastFixedPoint(&p)) << "no tool runs";
  ConstrActive = 1;
  ASSERT_EQ(1, KeyHooks.lastFixedPoint(&p));
  EXPECT_EQ(3, p.x);
  EXPECT_EQ(4, p.y);
  EXPECT_EQ(5, p.z);
}

// Each fixing key through the view's key command: the kind the tool cursor shows afterwards
// (line kinds + 5) and the line through the last click.
TEST_F(CursorHooks, TheVerticalLineKeyFixesTheCursorThroughTheLastClick) {
  ConstrActive = 1;
  LastClickPoint.point = Vec3{2, 7, 0};
  ASSERT_EQ(0, CursorFixingHook());
  EXPECT_EQ(1, ViewKeyCommand(WM_KEYDOWN, 'I', 1));
  EXPECT_EQ(3 + 5, CursorFixingHook());
  Vec3 point, direction;
  ASSERT_EQ(3, GetFixedLine(&point, &direction)) << "vertical";
  EXPECT_EQ(2, point.x);
  EXPECT_EQ(7, point.y);
  EXPECT_EQ(0, direction.x);
  EXPECT_EQ(0, direction.y);
  EXPECT_EQ(1, fabs(direction.z));
  ClearFixing();
  EXPECT_EQ(0, CursorFixingHook());
}

TEST_F(CursorHooks, ThePlaneHookKeepsTheKindAndTheNormal) {
  Vec3 at = {1, 2, 3}, normal = {0, 1, 0};
  KeyHooks.fixCursorPlane(2, &at, &normal);
  EXPECT_EQ(2, CursorFixingHook());
  Vec3 point, n;
  ASSERT_EQ(2, GetFixedPlane(&point, &n)) << "perpendicular";
  EXPECT_EQ(2, point.y);
  EXPECT_EQ(1, fabs(n.y));
}

TEST_F(CursorHooks, TheGravityEdgeGivesTheKeysDirection) {
  POLY* p = PolyOnPlane({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
  Vec3 d;
  EXPECT_EQ(0, KeyHooks.gravityEdgeDirection(&d)) << "no hit";
  SetGravityHit(kGravityEdge, p, p, p->edges->next->point);
  ASSERT_EQ(1, KeyHooks.gravityEdgeDirection(&d));
  EXPECT_NEAR(0, d.x, 1e-12);
  EXPECT_NEAR(1, d.y, 1e-12);
  EXPECT_NEAR(0, d.z, 1e-12);
}

TEST_F(CursorHooks, TheReferenceKeepsThePartNotGiven) {
  Vec3 point = {5, 6, 7}, direction = {0, 0, 1};
  KeyHooks.setReference(&point, nullptr);
  EXPECT_EQ(5, RefPoint.x);
  EXPECT_EQ(1, RefDirection.x) << "the direction stays";
  KeyHooks.setReference(nullptr, &direction);
  EXPECT_EQ(1, RefDirection.z);
  EXPECT_EQ(7, RefPoint.z) << "the point stays";
}

TEST_F(CursorHooks, TheCursorPointShowsTheProgramsCursors) {
  ASSERT_NE(nullptr, ComposeCursorHook);
  ASSERT_NE(nullptr, InvalidCursorHook);
  EXPECT_EQ(GetNamedCursor("InvalidCursor"), InvalidCursorHook());
  EXPECT_EQ(ComposeCursor(), ComposeCursorHook());
  EXPECT_NE(nullptr, KeyHooks.nudgeCursor);
  EXPECT_NE(nullptr, KeyHooks.peelAtCursor);
}

}  // namespace
