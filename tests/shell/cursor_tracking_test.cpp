// The mouse over a real view window: the view rectangle holds its left and top edges but not
// its right and bottom ones, nudging the pointer by pixel steps stops at the edges, and after
// a paint the marks come back while the mouse is over the view (after a change of the view
// the pointer follows the cursor point).
// KX_TEST_USES_DISPLAY
#include "tests/shell/cursor_fixture.h"

using namespace cursor_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class CursorTracking : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 40, 40, 200, 100,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, window);
    ViewWindow = window;
    CursorInside = 1;
  }
  void TearDown() override {
    ViewWindow = nullptr;
    CursorInside = 0;
    if (window) DestroyWindow(window);
    CursorTest::TearDown();
  }
  HWND window = nullptr;
};

TEST_F(CursorTracking, NudgingStopsAtTheEdgesOfTheView) {
  struct {
    double x, y;
    int dx, dy;
    double wantX, wantY;
  } cases[] = {
      {2, 50, -3, 0, 0, 50},    {198, 50, 3, 0, 199, 50}, {100, 1, 0, -3, 100, 0},
      {100, 98, 0, 3, 100, 99}, {50, 50, 3, -2, 53, 48},  {0, 0, -1, -1, 0, 0},
  };
  for (const auto& c : cases) {
    CursorPoint = Vec2{c.x, c.y};
    SetGravityHit(kGravityPoint, nullptr, nullptr, nullptr);
    EXPECT_EQ(1, NudgeCursor(c.dx, c.dy)) << c.x << ", " << c.y;
    EXPECT_EQ(c.wantX, CursorPoint.x) << c.x << ", " << c.y;
    EXPECT_EQ(c.wantY, CursorPoint.y) << c.x << ", " << c.y;
    EXPECT_EQ(kGravityNone, GravityHit.kind) << "a nudge clears the hit";
  }
  CursorInside = 0;
  EXPECT_EQ(0, NudgeCursor(1, 0)) << "the mouse is not over the view";
}

TEST_F(CursorTracking, TheRightAndBottomEdgesLieOutsideTheView) {
  struct {
    int x, y;
    int inside;
  } cases[] = {{0, 0, 1}, {199, 99, 1}, {200, 50, 0}, {100, 100, 0}, {-1, 50, 0}};
  for (const auto& c : cases) {
    SetCursorPos(40 + c.x, 40 + c.y);
    int x = -5, y = -5;
    EXPECT_EQ(c.inside, GetViewCursorPos(&x, &y)) << c.x << ", " << c.y;
    EXPECT_EQ(c.x, x);
    EXPECT_EQ(c.y, y);
  }
  // the mouse leaving the view turns gravity off until it comes back
  GravityEnabled = 1;
  PressPanelItem(kItemGravityActive);
  TrackViewCursor(250, 50, 0, 0);
  EXPECT_EQ(0, CursorInside);
  EXPECT_EQ(0, GravityEnabled);
  TrackViewCursor(50, 50, 0, 0);
  EXPECT_EQ(1, CursorInside);
  EXPECT_EQ(1, GravityEnabled);
}

// The view of the fixture: screen = 10 x model + (100, 100); the popup lies at (40, 40), 200 by
// 100 pixels.
TEST_F(CursorTracking, AfterAPaintTheMarksComeBackWhileTheMouseIsOverTheView) {
  CursorModelPointValid = 1;
  CurrentCursor = CursorState{};
  CurrentCursor.mouseX = CurrentCursor.mouseY = 50;
  CurrentCursor.markX = 53;  // a snapped point: the ring shows
  CurrentCursor.markY = 50;
  struct {
    int pointerX, pointerY, insideBefore, pointValid;
    int inside, ringShown;
  } cases[] = {
      {50, 50, 1, 1, 1, 1},   // over the view: the painting wiped the ring, it is drawn again
      {250, 50, 1, 1, 0, 0},  // the mouse went elsewhere without a move reaching the view
      {50, 50, 0, 1, 0, 0},   // the mouse never entered (no tracked move)
      {50, 50, 1, 0, 0, 0},   // no cursor point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointerX << " " << c.insideBefore << " " << c.pointValid);
    SetCursorPos(40 + c.pointerX, 40 + c.pointerY);
    CursorInside = c.insideBefore;
    CursorModelPointValid = c.pointValid;
    SnapMarkShown = 1;  // flagged as shown before the paint
    CursorMarksAfterPaint(0);
    EXPECT_EQ(c.inside, CursorInside);
    if (c.inside) {
      EXPECT_EQ(c.ringShown, SnapMarkShown);
      EXPECT_EQ(53, ShownCursor.markX) << "the shown state is the current one";
    }
    SnapMarkShown = FootMarkShown = 0;
  }
  CursorModelPointValid = 0;
}

TEST_F(CursorTracking, AfterTheViewChangedThePointerFollowsTheCursorPoint) {
  CursorModelPointValid = 1;
  CurrentCursor = CursorState{};
  struct {
    int underMouse;   // the view is the window under the mouse
    Vec3 point;       // the cursor point, projected by the fixture's view
    int inside;       // the pointer was moved onto it
    POINT pointer;    // where the pointer is afterwards (screen)
  } cases[] = {
      {1, {5, -3, 0}, 1, {40 + 150, 40 + 70}},
      {1, {25, -3, 0}, 0, {40 + 50, 40 + 50}},  // the point left the view: the pointer stays
      {0, {5, -3, 0}, 0, {40 + 50, 40 + 50}},   // the mouse is not over the view
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << " " << c.underMouse);
    SetCursorPos(40 + 50, 40 + 50);
    WindowUnderMouse = c.underMouse ? window : nullptr;
    CursorModelPoint = c.point;
    CursorInside = 0;
    CursorMarksAfterPaint(1);
    EXPECT_EQ(c.inside, CursorInside);
    POINT at;
    GetCursorPos(&at);
    EXPECT_EQ(c.pointer.x, at.x);
    EXPECT_EQ(c.pointer.y, at.y);
  }
  WindowUnderMouse = nullptr;
  CursorModelPointValid = 0;
  SnapMarkShown = FootMarkShown = 0;
}

}  // namespace
