// KX_TEST_USES_DISPLAY (the division marks are read back from the window)
// The Divide tool through the view's clicks: the points of a division for counts at and
// beyond the limits, the hovered number and distance counted from the second point, a click
// on a division point ending the tool, a repeated first point, an edge divided by a right
// click, re-spacing when the count is typed, a second start refused, the start count from the
// option, and command 334 turning the points into constructor points.
#include "tests/interaction/view_tool_env.h"

#include <math.h>

#include <string>
#include <vector>

#include "core/options.h"
#include "shell/gravity_service.h"
#include "shell/status_line_service.h"
#include "tests/support/test_support.h"
#include "tools/tools.h"

using namespace view_tool_test;

namespace {

std::string Source() {
  std::string s = StringSource();
  for (int n : {8295, 8296, 8297}) model_test::AddPlaceholderText(&s, n);
  return s;
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(Source()));

int Beeps(const BoxRecorder& r) {
  int n = 0;
  for (const RecordedBox& b : r.boxes) n += b.beep ? 1 : 0;
  return n;
}

std::string ItemText(int id) {
  char text[kValueTextSize] = "unset";
  Proc_Divide(id, kNotifyGetText, (intptr_t)text);
  return text;
}

int TypeCount(const char* text) {
  char buffer[kValueTextSize];
  snprintf(buffer, sizeof buffer, "%s", text);
  return Proc_Divide(kItemDivideCount, kNotifySetText, (intptr_t)buffer);
}

// The window's pixels (0x00RRGGBB).
std::vector<uint32_t> CaptureWindow(HWND window) { return ClientPixels(window, kViewW, kViewH); }

class DivideTool : public ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    RegisterAidTools();
    DivideState = DivideStateRecord{2, 0, -1, 0, 0};
    SetCurPlane(BasePlane);
  }
  void TearDown() override {
    if (CurProc == Divide) EndRubber(0);
    DivideState = DivideStateRecord{2, 0, -1, 0, 0};
    for (POLY* p : polys) DeletePoly(p);
    ViewToolTest::TearDown();
  }
  void Start() {
    CallRubber(kToolDivide, 0, kWaitForClick);
    Pump();
  }
  // The x of each division point (all on y = 10 here).
  static std::vector<double> Xs() {
    std::vector<double> xs;
    for (EDGE* e = TempPoly ? TempPoly->edges : nullptr; e; e = e->next)
      xs.push_back(e->point->pos.x);
    return xs;
  }
  std::vector<POLY*> polys;
};

TEST_F(DivideTool, TwoClicksShowTheDivisionAndItsLength) {
  struct {
    int count;
    std::vector<double> xs;
  } cases[] = {
      {2, {10, 50, 90}},
      {4, {10, 30, 50, 70, 90}},
      {5, {10, 26, 42, 58, 74, 90}},
  };
  for (const auto& c : cases) {
    DivideState.count = c.count;
    Start();
    ASSERT_EQ(Divide, CurProc);
    EXPECT_EQ(kPromptDivide, AskRubber(HLP));
    Click(10, 10);
    EXPECT_EQ(kPromptDivide + 1, AskRubber(HLP));
    Click(90, 10);
    EXPECT_EQ(2, RubberState);
    EXPECT_EQ(1, DivideState.shown);
    std::vector<double> xs = Xs();
    ASSERT_EQ(c.xs.size(), xs.size()) << c.count;
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(c.xs[i], xs[i], 1e-9) << c.count;
    EXPECT_EQ("  80.00", ItemText(kItemDivideLength));
    // the cursor rests on the second point: number 0
    EXPECT_EQ("  0", ItemText(kItemDivideIndex));
    Move(11, 30);
    EXPECT_EQ("", ItemText(kItemDivideIndex));
    EndRubber(0);
    EXPECT_EQ(0, DivideState.shown);
    EXPECT_EQ(nullptr, TempPoly);
    EXPECT_EQ("", ItemText(kItemDivideLength));
  }
}

TEST_F(DivideTool, HoveredPointsCountFromTheSecondPoint) {
  DivideState.count = 4;
  Start();
  Click(10, 10);
  Click(90, 10);
  struct {
    int x;
    const char* index;
    const char* distance;
  } hovers[] = {{90, "  0", "   0.00"}, {70, "  1", "  20.00"}, {30, "  3", "  60.00"},
                {10, "  4", "  80.00"}, {40, "", ""}};
  for (const auto& h : hovers) {
    Move(h.x, 10);
    EXPECT_EQ(h.index, ItemText(kItemDivideIndex)) << h.x;
    EXPECT_EQ(h.distance, ItemText(kItemDivideDistance)) << h.x;
  }
  // typing a new count re-spaces at once between the same end points
  EXPECT_EQ(kItemDivideCount, TypeCount("8"));
  std::vector<double> xs = Xs();
  ASSERT_EQ(9u, xs.size());
  for (int i = 0; i <= 8; ++i) EXPECT_NEAR(10 + 10 * i, xs[i], 1e-9) << i;
  EXPECT_EQ("  8", ItemText(kItemDivideCount));
  Move(30, 10);
  EXPECT_EQ("  6", ItemText(kItemDivideIndex));
  EXPECT_EQ("  60.00", ItemText(kItemDivideDistance));
  TypeCount("2");
  EXPECT_EQ(3u, Xs().size());
  EXPECT_NEAR(90, Xs().back(), 1e-9);
}

// Each division point gets a cross with two short strokes (the rubber's lines lie one pixel
// right of and below their points); nothing else of the view changes, and an escape erases it.
TEST_F(DivideTool, TheDivisionPointsAreMarkedOnScreen) {
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  DivideState.count = 4;
  Start();
  Move(10, 10);
  std::vector<uint32_t> before = CaptureWindow(window);
  Click(10, 10);
  Click(90, 10);
  Move(40, 100);  // away from the points
  std::vector<uint32_t> after = CaptureWindow(window);
  const int xs[] = {11, 31, 51, 71, 91}, y = 11;
  auto changed = [&](int x, int yy) {
    return before[(size_t)yy * kViewW + x] != after[(size_t)yy * kViewW + x];
  };
  for (int x : xs) {
    for (const auto& tip : {std::make_pair(x - 2, y), std::make_pair(x + 2, y),
                            std::make_pair(x, y - 2), std::make_pair(x, y + 2),
                            std::make_pair(x - 1, y - 1), std::make_pair(x + 1, y + 1)})
      EXPECT_TRUE(changed(tip.first, tip.second)) << tip.first << "," << tip.second;
    for (const auto& off : {std::make_pair(x - 3, y), std::make_pair(x + 3, y),
                            std::make_pair(x, y - 3), std::make_pair(x, y + 3)})
      EXPECT_FALSE(changed(off.first, off.second)) << off.first << "," << off.second;
  }
  int elsewhere = 0;
  for (int yy = 0; yy < kViewH; ++yy)
    for (int x = 0; x < kViewW; ++x) {
      bool byPoint = false;
      for (int px : xs) byPoint = byPoint || (abs(x - px) <= 2 && abs(yy - y) <= 2);
      if (changed(x, yy) && !byPoint) ++elsewhere;
    }
  EXPECT_EQ(0, elsewhere);
  EndRubber(0);
  EXPECT_TRUE(before == CaptureWindow(window));
}

TEST_F(DivideTool, TypedCountsOutsideTwoTo999BeepAndKeepTheCount) {
  struct {
    const char* text;
    int count;
    int beeps;
  } cases[] = {{"1", 3, 1},   {"1000", 3, 1}, {"0", 3, 1},   {"-5", 3, 1}, {"abc", 3, 1},
               {"12x", 3, 1}, {"2", 2, 0},    {"999", 999, 0}, {" 17 ", 17, 0}};
  for (const auto& c : cases) {
    DivideState.count = 3;
    BoxRecorder boxes;
    TypeCount(c.text);
    EXPECT_EQ(c.count, DivideState.count) << c.text;
    EXPECT_EQ(c.beeps, Beeps(boxes)) << c.text;
  }
  char widest[kValueTextSize];
  Proc_Divide(kItemDivideCount, kNotifyWidestText, (intptr_t)widest);
  EXPECT_STREQ("999", widest);
}

TEST_F(DivideTool, TheCountAtTheUpperLimitDividesFinely) {
  DivideState.count = 999;
  Start();
  Click(10, 10);
  Click(109, 10);
  std::vector<double> xs = Xs();
  ASSERT_EQ(1000u, xs.size());
  EXPECT_NEAR(10, xs.front(), 1e-9);
  EXPECT_NEAR(109, xs.back(), 1e-9);
  EXPECT_NEAR(10 + 99.0 / 999, xs[1], 1e-9);
}

TEST_F(DivideTool, AClickOnADivisionPointEndsTheToolAndOtherClicksBeep) {
  Start();
  Click(10, 10);
  Click(90, 10);
  {
    BoxRecorder boxes;
    Click(40, 10);
    EXPECT_EQ(1, Beeps(boxes));
    EXPECT_EQ(Divide, CurProc);
  }
  Click(50, 10);
  EXPECT_NE(Divide, CurProc);
  EXPECT_EQ(0, DivideState.shown);
  EXPECT_EQ(nullptr, TempPoly);
}

TEST_F(DivideTool, ARepeatedFirstPointBeepsUnlessItTakesAnEdge) {
  POLY* edge = model_test::MakePoly({Vec3{20, 40, 0}, Vec3{120, 40, 0}, Vec3{120, 80, 0}});
  polys.push_back(edge);
  Start();
  Click(10, 10);
  {
    BoxRecorder boxes;
    Click(10, 10);
    EXPECT_EQ(1, Beeps(boxes));
    EXPECT_EQ(1, RubberState);
  }
  // a right click snapped on an edge divides that edge instead
  Move(10, 10);
  SetGravityHit(kGravityEdge, edge, edge, edge->edges->point);
  Post(WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));
  ASSERT_EQ(2, RubberState);
  std::vector<double> xs = Xs();
  ASSERT_EQ(3u, xs.size());
  EXPECT_NEAR(20, xs[0], 1e-9);
  EXPECT_NEAR(70, xs[1], 1e-9);
  EXPECT_NEAR(120, xs[2], 1e-9);
  EXPECT_EQ(" 100.00", ItemText(kItemDivideLength));
  ClearGravity();
}

TEST_F(DivideTool, ARightClickOnAnEdgeAtTheStartDividesItAtOnce) {
  POLY* edge = model_test::MakePoly({Vec3{20, 40, 0}, Vec3{120, 40, 0}, Vec3{120, 80, 0}});
  polys.push_back(edge);
  DivideState.count = 4;
  Start();
  Move(60, 40);
  // the last edge: from the last vertex back to the first
  SetGravityHit(kGravityEdge, edge, edge, edge->edges->next->next->point);
  Post(WM_RBUTTONDOWN, 0, MAKELPARAM(60, 40));
  ASSERT_EQ(2, RubberState);
  ASSERT_EQ(5, TempPoly->count);
  EXPECT_NEAR(120, TempPoly->edges->point->pos.x, 1e-9);
  EXPECT_NEAR(80, TempPoly->edges->point->pos.y, 1e-9);
  EXPECT_NEAR(95, TempPoly->edges->next->point->pos.x, 1e-9);
  EXPECT_NEAR(70, TempPoly->edges->next->point->pos.y, 1e-9);
  ClearGravity();
}

TEST_F(DivideTool, ASecondStartWhileADivisionIsShownBeepsAndChangesNothing) {
  Start();
  Click(10, 10);
  Click(90, 10);
  POLY* shown = TempPoly;
  BoxRecorder boxes;
  EXPECT_EQ(0, Divide(INI, 0));
  EXPECT_EQ(1, Beeps(boxes));
  EXPECT_EQ(shown, TempPoly);
  EXPECT_EQ(3u, Xs().size());
  EXPECT_EQ(1, DivideState.shown);
}

TEST_F(DivideTool, TheStartCountComesFromTheOption) {
  struct {
    int option, count;
  } cases[] = {{0, 2}, {1, 1}, {7, 7}, {100, 100}, {101, 2}, {-3, 2}};
  GoOnBoxes boxes;  // no divide panel without a configuration
  for (const auto& c : cases) {
    DivideNumber.Set(c.option);
    InitDividePanel();
    EXPECT_EQ(c.count, DivideState.count) << c.option;
  }
  DivideNumber.Set(2);
}

TEST_F(DivideTool, Command334MakesConstructorPoints) {
  size_t before = builders_test::NodesOfKind(&CnstrHead, kKindCvrtx).size();
  DivideState.count = 4;
  Start();
  Click(10, 10);
  Click(90, 10);
  MakeDivisionCnstr();
  EXPECT_NE(Divide, CurProc);
  EXPECT_EQ(0, DivideState.shown);
  std::vector<Node*> sets = builders_test::NodesOfKind(&CnstrHead, kKindCvrtx);
  ASSERT_EQ(before + 1, sets.size());
  CVRTX* set = static_cast<CVRTX*>(sets.front());
  std::vector<double> xs;
  for (LINK* l = set->points; l; l = l->next) xs.push_back(static_cast<VRTX*>(l->item)->pos.x);
  EXPECT_EQ((std::vector<double>{10, 30, 50, 70, 90}), xs);
  EXPECT_EQ(HyperPlane, set->plane);
  // without a division: one point at the reference point
  RefPoint = Vec3{3, 4, 5};
  MakeDivisionCnstr();
  sets = builders_test::NodesOfKind(&CnstrHead, kKindCvrtx);
  ASSERT_EQ(before + 2, sets.size());
  CVRTX* single = static_cast<CVRTX*>(sets.front());
  ASSERT_NE(nullptr, single->points);
  EXPECT_EQ(nullptr, single->points->next);
  EXPECT_NEAR(5, static_cast<VRTX*>(single->points->item)->pos.z, 1e-12);
}

}  // namespace
