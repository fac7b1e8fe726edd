// KX_TEST_USES_DISPLAY
// The Column tool in a real view window: when the top ring's offset begins, the mouse pointer
// jumps to the offset's pick point (the cross-section's second point lifted to the top), moved
// on by the locked offset when its lock is pressed, and the view is asked to evaluate the
// cursor there; a pick point outside the view leaves the pointer where it was.
#include "tests/interaction/view_tool_env.h"
#include "tests/tools/tool_builders_fixture.h"

#include "tools/tools.h"

using namespace model_test;
using namespace builders_test;
using namespace view_tool_test;
using namespace tool_builders_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new view_tool_test::Environment);

// Where the test puts the pointer before each case, in screen coordinates: inside the view,
// away from every pick point.
const POINT kPointerBefore = {310, 310};

class ColumnPointer : public ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    tool_builders_test::ChooseColumnTool();
    ReleasePanelItem(kItemTopOffsetLock);
    PressPanelItem(kItemTopOffsetSwitch);
    SolidPanel.topOffset = 0;
  }
  void TearDown() override {
    Column(ESC, 0);
    for (int id : {kItemTopOffsetSwitch, kItemTopOffsetLock}) ReleasePanelItem(id);
    ViewToolTest::TearDown();
  }
  // The view's client origin on the screen.
  POINT Origin() const {
    POINT p = {0, 0};
    ClientToScreen(window, &p);
    return p;
  }
  // Takes the posted cursor-evaluation messages of the view out of its queue and counts them.
  int TakeCursorMessages() {
    int n = 0;
    MSG m;
    while (PeekMessageA(&m, window, 1038, 1038, PM_REMOVE)) ++n;
    return n;
  }
};

TEST_F(ColumnPointer, TheOffsetStartsWithThePointerOnThePickPoint) {
  struct Case {
    const char* what;
    bool locked;
    double offset;  // the locked offset
    int moved;      // the pointer jumps (else the pick point lies outside the view)
    POINT at;       // the pointer afterwards, in the view's client coordinates
  };
  // A hexagon of radius 20 about (100, 75), its second point (120, 75); the view shows model x
  // and y as pixels.
  const Case cases[] = {
      {"the pick point", false, 0, 1, {120, 75}},
      {"moved by the locked offset", true, 15, 1, {135, 75}},
      {"a locked narrowing", true, -8, 1, {112, 75}},
      {"outside the view", true, 150, 0, {10, 10}},
  };
  POINT origin = Origin();
  ASSERT_EQ(origin.x, 300);  // the fixture's view window
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.locked)
      PressPanelItem(kItemTopOffsetLock);
    else
      ReleasePanelItem(kItemTopOffsetLock);
    SolidPanel.topOffset = c.offset;
    ContourCentre = {100, 75, 0};
    ReturnedPoly = Outline(RegularPolygon(6, 20, {100, 75, 0}));
    ASSERT_EQ(Column(RET, 1), 1);
    CurrentPoint.point = {100, 75, 10};
    Column(MOV, 0);
    ASSERT_DOUBLE_EQ(SolidState.height, 10);
    ASSERT_TRUE(SetCursorPos(kPointerBefore.x, kPointerBefore.y));
    TakeCursorMessages();
    ASSERT_EQ(Column(DEF, kClickLeft), 1);
    ASSERT_EQ(ColumnStage(), 2);
    POINT pointer;
    ASSERT_TRUE(GetCursorPos(&pointer));
    EXPECT_EQ(pointer.x, origin.x + c.at.x);
    EXPECT_EQ(pointer.y, origin.y + c.at.y);
    EXPECT_EQ(TakeCursorMessages(), c.moved) << "the view evaluates the cursor again";
    Column(ESC, 0);
    EXPECT_EQ(ColumnStage(), 0);
  }
}

}  // namespace
