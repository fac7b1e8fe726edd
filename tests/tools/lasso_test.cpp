// KX_TEST_USES_DISPLAY
// The lasso: the tests of a point against the contour (points on and near each kind of edge,
// rays through contour vertices), the bounding-box tests, and the tool driven by real mouse
// messages: a contour of clicks selecting the polygons inside it, free-hand strokes keeping
// only the points that shape them, double clicks handing a plain click on, Backspace, and the
// surface lasso marking the grid nodes of the edited surface inside it.
#include "tests/tools/outline_tool_env.h"

#include "surfaces/surfaces.h"

#include <math.h>

#include <algorithm>

using namespace model_test;
using namespace builders_test;
using namespace view_tool_test;
using namespace outline_test;

namespace {

const int kToolFreeFormMain = 4400;

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new outline_test::Environment);

void Area(std::initializer_list<Vec2> points) {
  std::vector<Vec2> v(points);
  SetLassoArea(v.data(), (int)v.size());
}

TEST(LassoArea, PointsOnAndNearEachKindOfEdge) {
  struct Case {
    const char* what;
    double x, y;
    int inside;
  };
  Area({{10, 10}, {50, 10}, {30, 50}});  // a horizontal and two sloped edges
  const Case triangle[] = {
      {"inside", 30, 30, 1},
      {"on the sloped edge", 40, 30, 0},
      {"within 0.1 of the sloped edge", 39.95, 30, 0},
      {"just inside the sloped edge", 39.8, 30, 1},
      {"on the left sloped edge", 20, 30, 0},
      {"on the horizontal edge", 30, 10, 0},
      {"within 0.1 below the horizontal edge", 30, 9.95, 0},
      {"just above the horizontal edge", 30, 10.2, 1},
      {"outside to the right, in the box", 45, 40, 0},
      {"outside the box", 60, 30, 0},
      {"at the apex", 30, 50, 0},
  };
  for (const Case& c : triangle) EXPECT_EQ(c.inside, IsInsideLasso(c.x, c.y)) << c.what;
  Area({{10, 10}, {50, 10}, {50, 50}, {10, 50}});  // vertical edges
  const Case square[] = {
      {"inside", 30, 30, 1},
      {"on the left vertical edge", 10, 30, 0},
      {"within 0.1 of the right vertical edge", 49.95, 30, 0},
      {"just inside the right edge", 49.8, 30, 1},
      {"on the top edge", 30, 50, 0},
  };
  for (const Case& c : square) EXPECT_EQ(c.inside, IsInsideLasso(c.x, c.y)) << c.what;
  SetLassoArea(nullptr, 0);
  EXPECT_EQ(0, IsInsideLasso(30, 30)) << "no contour";
}

TEST(LassoArea, ARayThroughAVertexCrossesOnceOnlyWhereTheContourPassesOn) {
  // the ray from (40, 30) towards smaller x runs through the vertex (10, 30), where the
  // contour passes on from below to above: one crossing
  Area({{30, 10}, {50, 30}, {30, 50}, {10, 30}});
  EXPECT_EQ(1, IsInsideLasso(40, 30));
  EXPECT_EQ(1, IsInsideLasso(20, 30));
  // the ray from (40, 30) runs through the vertex (30, 30) whose edges both lie below it: no
  // crossing there, so the point stays inside
  Area({{10, 10}, {30, 30}, {50, 10}, {50, 50}, {10, 50}});
  EXPECT_EQ(1, IsInsideLasso(40, 30));
  EXPECT_EQ(1, IsInsideLasso(45, 30));
  EXPECT_EQ(0, IsInsideLasso(30, 20)) << "in the notch";
  // and with both edges above the ray: two crossings or none
  Area({{10, 10}, {50, 10}, {50, 50}, {30, 30}, {10, 50}});
  EXPECT_EQ(1, IsInsideLasso(40, 30));
  EXPECT_EQ(0, IsInsideLasso(30, 40)) << "in the notch";
  SetLassoArea(nullptr, 0);
}

TEST(LassoArea, BoxTests) {
  Area({{10, 10}, {50, 10}, {50, 50}, {10, 50}});
  EXPECT_EQ(1, IsInLassoBox(10, 50));
  EXPECT_EQ(0, IsInLassoBox(9.9, 30));
  struct Case {
    Vec2 low, high;
    int outside;
  };
  const Case cases[] = {
      {{0, 0}, {5, 5}, 1},     {{60, 0}, {70, 70}, 1}, {{0, 60}, {70, 70}, 1},
      {{0, 0}, {70, 5}, 1},    {{0, 0}, {10, 10}, 0},  {{20, 20}, {30, 30}, 0},
      {{0, 0}, {100, 100}, 0}, {{50, 50}, {60, 60}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.outside, IsBoxOutsideLasso(&c.low, &c.high)) << c.low.x << " " << c.low.y;
  SetLassoArea(nullptr, 0);
  Vec2 low = {20, 20}, high = {30, 30};
  EXPECT_EQ(1, IsBoxOutsideLasso(&low, &high)) << "no contour";
}

class LassoTool : public OutlineToolTest {
 protected:
  void SetUp() override {
    OutlineToolTest::SetUp();
    ReleasePanelItem(kItemAreaReplaces);
    ReleasePanelItem(kItemPickDeselects);
  }
  void ChooseSelection() {
    CurMainTool = kMainSelect;
    CurSubTool = kSubPolygons;
    NextConstr = kToolLasso;
    ClearGravity();
  }
  // The points of the contour, oldest first, with a '*' behind each kept one.
  static std::string Contour() {
    std::vector<std::string> parts;
    for (LassoPoint* p = LassoHead; p; p = p->next)
      parts.push_back(std::to_string(p->x) + "," + std::to_string(p->y) + (p->kept ? "*" : ""));
    std::reverse(parts.begin(), parts.end());
    std::string s;
    for (const std::string& part : parts) s += part + " ";
    return s;
  }
};

TEST_F(LassoTool, AContourOfClicksSelectsThePolygonsInsideIt) {
  POLY* inside = DrawSlab({{20, 20}, {50, 20}, {50, 90}, {20, 90}});
  POLY* outside = DrawSlab({{100, 20}, {150, 20}, {150, 90}, {100, 90}});
  ASSERT_TRUE(inside && outside);
  inside->state &= (uint8_t)~kStateSelected;
  outside->state &= (uint8_t)~kStateSelected;
  ChooseSelection();
  Click(10, 10);
  ASSERT_EQ(1, ConstrActive);
  EXPECT_EQ(&Lasso, CurProc);
  Click(70, 10);
  Click(70, 100);
  EXPECT_EQ("10,10* 70,10* 70,100* ", Contour());
  EXPECT_EQ(1, LassoMade);
  RightClick(10, 100);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(nullptr, LassoHead) << "the contour is freed";
  EXPECT_NE(0, inside->state & kStateSelected);
  EXPECT_EQ(0, outside->state & kStateSelected);
  EXPECT_EQ(0, IsInLassoBox(30, 30)) << "the area is cleared after the selection";
}

TEST_F(LassoTool, FreeHandStrokesKeepOnlyThePointsThatShapeThem) {
  ChooseSelection();
  Click(10, 10);
  ASSERT_EQ(1, ConstrActive);
  for (int x : {20, 30, 40}) Post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 10));
  EXPECT_EQ("10,10* 20,10 30,10 40,10 ", Contour()) << "a straight stroke keeps nothing new";
  Post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 20));
  EXPECT_EQ("10,10* 20,10 30,10 40,10* 40,20 ", Contour()) << "the point before the bend stays";
  Post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(41, 20));
  EXPECT_EQ("10,10* 20,10 30,10 40,10* 40,20 41,20 ", Contour()) << "on the stroke: nothing";
  EXPECT_EQ(1, LassoMade);
  EXPECT_EQ(0, AskRubber(SUB)) << "no step back while the button is held";
  Move(50, 50);
  EXPECT_EQ(1, AskRubber(SUB));
  ViewRubberMessage(kViewMsgEscRubber, 0, 0);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(nullptr, LassoHead);
}

TEST_F(LassoTool, BackspaceDropsTheNewestPointButNotTheOnlyOne) {
  ChooseSelection();
  Click(10, 10);
  Click(60, 10);
  EXPECT_EQ("10,10* 60,10* ", Contour());
  RubberBackStep();
  EXPECT_EQ("10,10* ", Contour());
  RubberBackStep();
  EXPECT_EQ("10,10* ", Contour());
  ViewRubberMessage(kViewMsgEscRubber, 0, 0);
  EXPECT_EQ(0, ConstrActive);
}

TEST_F(LassoTool, DoubleClicksEndTheToolWithoutMakingAContour) {
  ChooseSelection();
  Click(10, 10, WM_LBUTTONDBLCLK);
  EXPECT_EQ(0, ConstrActive) << "a double click at the first point ends at once";
  EXPECT_EQ(0, LassoMade);
  ChooseSelection();
  Click(10, 10);
  ASSERT_EQ(1, ConstrActive);
  Click(60, 10, WM_LBUTTONDBLCLK);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(0, LassoMade) << "the double click at the second point makes no contour";
}

TEST_F(LassoTool, TheSurfaceLassoAndTheLightToolHandTheirContoursOn) {
  static int surfaces = -1, lights = -1;
  LassoSelect.surfacePoints = [](int made) { surfaces = made; };
  LassoSelect.lights = [](int made) { lights = made; };
  CurMainTool = kToolFreeFormMain;
  CurSubTool = 0;
  NextConstr = kToolSurfaceLasso;
  Click(10, 10);
  Click(60, 10);
  RightClick(60, 60);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(1, surfaces);
  EXPECT_EQ(-1, lights);
  CurMainTool = kMainScene;
  CurSubTool = kSubLight;
  NextConstr = kToolLasso;
  Click(10, 10, WM_LBUTTONDBLCLK);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(0, lights) << "a plain click";
  LassoSelect = LassoSelectHooks{nullptr, nullptr};
}

TEST_F(LassoTool, TheSurfaceLassoMarksTheGridNodesInsideIt) {
  // a patch of one cell, its node (0,0) at the model point (30, 30, 0), the others 100 away
  SurfacePatch* patch = NewSurfacePatch(1, 1);
  ASSERT_NE(nullptr, patch);
  for (int32_t j = 0; j <= 1; ++j)
    for (int32_t i = 0; i <= 1; ++i)
      patch->uIsoCurves[j].nodes[i].position = patch->vIsoCurves[i].nodes[j].position =
          Vec3{30.0 + 100 * i, 30.0 + 100 * j, 0};
  EditPatches = patch;
  SurfEditMode = 1;
  Vec3 s[4];
  for (int k = 0; k < 4; ++k) ProjectPoint(&s[k], GridNodePoint(patch, k % 2, k / 2));
  for (int k = 1; k < 4; ++k)
    ASSERT_GT(fabs(s[k].x - s[0].x) + fabs(s[k].y - s[0].y), 40) << "the other nodes lie apart";
  int x = (int)s[0].x, y = (int)s[0].y;
  CurMainTool = kToolFreeFormMain;
  CurSubTool = 0;
  NextConstr = kToolSurfaceLasso;
  Click(x - 15, y - 15);
  Click(x + 15, y - 15);
  Click(x + 15, y + 15);
  RightClick(x - 15, y + 15);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(1, CountMarkedCtrlPoints());
  EXPECT_EQ(1, IsCtrlPointMarked(patch, 0, 0));
  // the mark shows at once: the 7 x 7 square around the node, in the marker colour
  const PALETTEENTRY& pe = LogPalette->palPalEntry[MarkerIndex];
  const COLORREF marker = RGB(pe.peRed, pe.peGreen, pe.peBlue);
  HDC dc = GetDC(window);
  const int mx = (int)lround(s[0].x), my = (int)lround(s[0].y);
  for (int d = -3; d <= 3; ++d) {
    EXPECT_EQ(marker, GetPixel(dc, mx + d, my - 3)) << d;
    EXPECT_EQ(marker, GetPixel(dc, mx - 3, my + d)) << d;
  }
  EXPECT_NE(marker, GetPixel(dc, mx, my)) << "an outline";
  EXPECT_NE(marker, GetPixel(dc, mx - 4, my));
  ReleaseDC(window, dc);
  EndSurfaceEdit(0);
  EXPECT_EQ(0, CountMarkedCtrlPoints());
  FreeSurfacePatches(EditPatches);
  EditPatches = nullptr;
}

}  // namespace
