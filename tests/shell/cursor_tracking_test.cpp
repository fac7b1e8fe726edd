// The mouse over a real view window: the view rectangle holds its left and top edges but not
// its right and bottom ones, and nudging the pointer by pixel steps stops at the edges.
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

}  // namespace
