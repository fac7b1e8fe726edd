// KX_TEST_USES_DISPLAY
// The Brick tool's rubber in a real view window on a working plane tilted about x: the lines
// it draws reach the top the wall is then built with. With the common top level the top lies
// at the last-drawn vertex's level plus the height; with the parallel top it is the outline
// moved along the plane's normal.
#include "tests/interaction/view_tool_env.h"
#include "tests/tools/tool_builders_fixture.h"

#include "tools/tools.h"

#include <math.h>

#include <algorithm>

using namespace model_test;
using namespace builders_test;
using namespace view_tool_test;
using namespace tool_builders_test;

namespace {

class BrickRubberEnvironment : public model_test::Environment {
 public:
  BrickRubberEnvironment() : model_test::Environment(Source()) {}
  static std::string Source() {
    std::string s = view_tool_test::StringSource();
    for (int n : {8161, 9257, 9258}) AddPlaceholderText(&s, n);
    return s;
  }
};
::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new BrickRubberEnvironment);

class BrickRubber : public ViewToolTest {
 protected:
  void TearDown() override {
    for (int id : {kItemBrickLock, kItemBrickParallelTop, kItemBrickVertical, kItemPositiveNormal})
      ReleasePanelItem(id);
    SetCurPlane(BasePlane);
    ViewToolTest::TearDown();
  }
  // The view pixels of the column x from row y - 1 to row y + 1 of the window's client area.
  std::vector<COLORREF> Pixels(int x, int y) {
    HDC dc = GetDC(window);
    std::vector<COLORREF> out;
    for (int row = y - 1; row <= y + 1; ++row) out.push_back(GetPixel(dc, x, row));
    ReleaseDC(window, dc);
    return out;
  }
};

TEST_F(BrickRubber, OnATiltedPlaneTheRubberReachesTheTopTheWallGets) {
  struct Case {
    const char* what;
    bool parallel;  // item 4920
    int topEdgeY;   // where the top over the first outline edge (y 40) is drawn and built
  };
  // The outline lies in the plane z = y; it was drawn from (40, 40, 40) to (40, 60, 60), the
  // height is 10. The common level is 60 + 10 = 70, so the top over y 40 lies 30 lower in y
  // along the plane's normal (0, -s, s); the parallel top lies 10 s lower.
  const double s = sqrt(0.5);
  const Case cases[] = {
      {"the common top level", false, 10},
      {"the parallel top", true, (int)lround(40 - 10 * s)},
  };
  PlaneEq eq = {0, -s, s, 0};
  int flipped = 0;
  PLANE* tilted = FindPlane(&eq, &flipped);
  ASSERT_NE(tilted, nullptr);
  ASSERT_EQ(flipped, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCurPlane(tilted);
    BuildDefaults.floorHeight = 10;
    PressPanelItem(kItemBrickLock);
    (c.parallel ? PressPanelItem : ReleasePanelItem)(kItemBrickParallelTop);
    RunSubType = kSubTypePoly;
    ReturnedPoly = Outline({{40, 40, 40}, {100, 40, 40}, {100, 60, 60}, {40, 60, 60}});
    CurrentPoint.point = {40, 60, 60};
    ASSERT_EQ(Brick(RET, 1), -1);  // the locked height: built at once

    // the rubber as the engine draws it
    const std::vector<COLORREF> before = Pixels(70, c.topEdgeY);
    CurProc = Brick;
    ConstrActive = 1;
    RubberOn = 0;
    EmptyRect(&RubberRect);
    DrawRubber(0);
    ASSERT_EQ(RubberOn, 1);
    const ScreenRect drawn = RubberRect;
    EXPECT_NE(Pixels(70, c.topEdgeY), before) << "the top edge is drawn where the wall gets it";
    EraseRubber(0);
    EXPECT_EQ(Pixels(70, c.topEdgeY), before);
    ConstrActive = 0;
    CurProc = nullptr;

    ASSERT_EQ(Brick(END, 0), 1);
    ASSERT_NE(CnstrHead.child, nullptr);
    POLY* top = static_cast<CNSTR*>(CnstrHead.child)->chain;
    ASSERT_EQ(top->count, 4);
    double minY = 60, maxY = 40;
    for (EDGE* e = top->edges; e; e = e->next) {
      minY = std::min(minY, e->point->pos.y);
      maxY = std::max(maxY, e->point->pos.y);
    }
    EXPECT_NEAR(minY, c.topEdgeY, 0.5);
    // the rubber spans the outline and the built top (the rectangle's right and bottom edges
    // lie outside the last pixels drawn)
    EXPECT_NEAR(drawn.left, 40, 1.0);
    EXPECT_NEAR(drawn.right, 100, 2.0);
    EXPECT_NEAR(drawn.top, std::min(minY, 40.0), 1.0);
    EXPECT_NEAR(drawn.bottom, std::max(maxY, 60.0), 2.0);
    SetActive(nullptr);
    ClearSubtree(&CnstrHead);
  }
}

}  // namespace
