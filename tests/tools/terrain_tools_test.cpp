// The rectangular terrain tool: the question before an existing terrain is replaced, for each
// answer; the terrain of three clicks with the panel's cell counts (counts below one or beyond
// the largest side held within them), the old terrain kept as the new one's backup; a third
// click on the line of the first side refused with a beep; the net tool left without its
// terrain.
#include "tests/tools/tool_builders_fixture.h"

#include "terrain/terrain.h"
#include "tools/terrain_tools.h"

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new model_test::Environment(
    tool_builders_test::StringsWith({8110, 8167, 9422, 9447, 9620, 9623, 9625})));

class RectTerrainTool : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    SetCurPlane(BasePlane);
    TerrainCellsU = 4;
    TerrainCellsV = 3;
  }
  void TearDown() override {
    if (CurrentTerrain) FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
    BuildersTest::TearDown();
  }
  int Click(const Vec3& p) {
    CurrentPoint.point = p;
    TrnRectPoly(MOV, 0);
    return TrnRectPoly(DEF, kClickLeft);
  }
  // INI and the three clicks; the answer of the last click, END given when it ends the tool.
  int Draw(const Vec3& a, const Vec3& b, const Vec3& d) {
    CurrentPoint.point = a;
    if (!TrnRectPoly(INI, 0)) return -99;
    Click(a);
    Click(b);
    int last = Click(d);
    if (last == 0) TrnRectPoly(END, 0);
    return last;
  }
  Vec3 Corner(int c, int r) { return CurrentTerrain->points[r * CurrentTerrain->Nu + c].pos; }
};

TEST_F(RectTerrainTool, ThreeClicksMakeTheTerrainWithThePanelsCounts) {
  BoxRecorder boxes;
  EXPECT_EQ(0, Draw({1, 1, 0}, {9, 1, 0}, {9, 7, 0}));
  ASSERT_NE(nullptr, CurrentTerrain);
  EXPECT_EQ(5, CurrentTerrain->Nu);
  EXPECT_EQ(4, CurrentTerrain->Nv);
  const struct {
    int c, r;
    Vec3 want;
  } corners[] = {{0, 0, {1, 1, 0}}, {4, 0, {9, 1, 0}}, {0, 3, {1, 7, 0}}, {4, 3, {9, 7, 0}},
                 {2, 1, {5, 3, 0}}};
  for (const auto& k : corners) {
    Vec3 p = Corner(k.c, k.r);
    EXPECT_NEAR(k.want.x, p.x, 1e-9) << k.c << ", " << k.r;
    EXPECT_NEAR(k.want.y, p.y, 1e-9) << k.c << ", " << k.r;
  }
  EXPECT_TRUE(CurrentTerrain->tflag & kTerrainChanged);
  EXPECT_EQ(nullptr, CurrentTerrain->backup);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(RectTerrainTool, TheQuestionBeforeReplacingATerrainForEachAnswer) {
  const struct {
    int answer;
    bool replaced;
  } cases[] = {{IDNO, false}, {IDYES, true}};
  for (const auto& c : cases) {
    {
      BoxRecorder none;
      ASSERT_EQ(0, Draw({0, 0, 0}, {4, 0, 0}, {4, 3, 0}));
      EXPECT_TRUE(none.boxes.empty());
    }
    TRRN* old = CurrentTerrain;
    BoxRecorder boxes({c.answer});
    int last = Draw({10, 0, 0}, {14, 0, 0}, {14, 6, 0});
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9620", boxes.boxes[0].caption);
    EXPECT_EQ("m9625", boxes.boxes[0].text);
    if (c.replaced) {
      EXPECT_EQ(0, last);
      ASSERT_NE(old, CurrentTerrain);
      EXPECT_EQ(old, CurrentTerrain->backup) << "the replaced terrain is the new one's backup";
      EXPECT_NEAR(10, Corner(0, 0).x, 1e-9);
      // Undo Last Terrain Action brings the old one back and the counts with it
      ASSERT_EQ(1, RestoreTerrainBackup());
      EXPECT_EQ(old, CurrentTerrain);
      EXPECT_EQ(4, TerrainCellsU);
      EXPECT_EQ(3, TerrainCellsV);
    } else {
      EXPECT_EQ(-99, last) << "the tool does not start";
      EXPECT_EQ(old, CurrentTerrain);
      EXPECT_NEAR(0, Corner(0, 0).x, 1e-9);
    }
    FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
  }
}

TEST_F(RectTerrainTool, CountsOutsideTheirRangeAreHeldWithinIt) {
  const struct {
    int u, v, nu, nv;
  } cases[] = {{0, 3, 2, 4}, {-7, -1, 2, 2}, {2, 1, 3, 2}};
  for (const auto& c : cases) {
    BoxRecorder boxes;
    TerrainCellsU = c.u;
    TerrainCellsV = c.v;
    ASSERT_EQ(0, Draw({0, 0, 0}, {4, 0, 0}, {4, 3, 0}));
    ASSERT_NE(nullptr, CurrentTerrain);
    EXPECT_EQ(c.nu, CurrentTerrain->Nu);
    EXPECT_EQ(c.nv, CurrentTerrain->Nv);
    FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
  }
}

TEST_F(RectTerrainTool, AThirdPointOnTheLineOfTheFirstSideIsRefused) {
  BoxRecorder boxes;
  EXPECT_EQ(1, Draw({0, 0, 0}, {4, 0, 0}, {7, 0, 0}));
  EXPECT_EQ(nullptr, CurrentTerrain);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_TRUE(boxes.boxes[0].beep);
  CurrentPoint.point = {7, 2, 0};
  EXPECT_EQ(0, TrnRectPoly(DEF, kClickLeft));
  TrnRectPoly(END, 0);
  ASSERT_NE(nullptr, CurrentTerrain);
  EXPECT_NEAR(2, Corner(0, CurrentTerrain->Nv - 1).y, 1e-9);
}

TEST(TerrainPanels, TheProfileItemsChooseTheFalloffAndTheColouringSwitchFollowsItsState) {
  const struct {
    int item, notification, profile, colour;
  } cases[] = {
      {kItemFalloffSquare, kNotifyPressed, 1, 0},  {kItemFalloffSmooth, kNotifyReleased, 2, 0},
      {kItemFalloffLinear, kNotifySetText, 0, 0},  {kItemColourZone, kNotifyPressed, 0, 1},
      {kItemColourZone, kNotifyGetText, 0, 1},     {kItemColourZone, kNotifyReleased, 0, 0},
      {kItemCellsU, kNotifyPressed, 0, 0},
  };
  FalloffProfile = 0;
  ColourZoneCells = 0;
  for (const auto& c : cases) {
    Dyn_Trnmod(c.item, c.notification, 0);
    EXPECT_EQ(c.profile, FalloffProfile) << c.item << " " << c.notification;
    EXPECT_EQ(c.colour, ColourZoneCells) << c.item << " " << c.notification;
  }
}

TEST(TerrainPanels, TypedCountsAreHeldWithinTheirRangeAndSizesMustBePositive) {
  BoxRecorder boxes;
  const struct {
    int item;
    const char* text;
    int count;
    double size;
  } cases[] = {
      {kItemCellsU, "45", 45, 0.25},   {kItemCellsU, "0", 1, 0.25},    {kItemCellsU, "-3", 1, 0.25},
      {kItemCellsU, "99999", 32766, 0.25}, {kItemCellsU, "ten", 32766, 0.25},
      {kItemSizeU, "1.5", 32766, 1.5}, {kItemSizeU, "0", 32766, 1.5}, {kItemSizeU, "-2", 32766, 1.5},
  };
  TerrainCellsU = 20;
  TerrainCellSizeU = 0.25;
  for (const auto& c : cases) {
    char text[kValueTextSize];
    snprintf(text, sizeof text, "%s", c.text);
    Dyn_Trndef(c.item, kNotifySetText, reinterpret_cast<intptr_t>(text));
    EXPECT_EQ(c.count, TerrainCellsU) << c.text;
    EXPECT_EQ(c.size, TerrainCellSizeU) << c.text;
  }
  char shown[kValueTextSize] = "";
  TerrainCellsU = 7;
  Dyn_Trndef(kItemCellsU, kNotifyGetText, reinterpret_cast<intptr_t>(shown));
  EXPECT_STREQ("  7", shown);
  Dyn_Trndef(kItemCellsU, kNotifyWidestText, reinterpret_cast<intptr_t>(shown));
  EXPECT_STREQ("999", shown);
}

}  // namespace

namespace {

// The terrain taken away while the net tool waits (a clear of the terrain): a click and the
// Delete key find no grid and change nothing.
TEST_F(RectTerrainTool, TheNetToolTakesAClickAndTheDeleteKeyAfterTheTerrainIsGone) {
  ASSERT_EQ(0, Draw(Vec3{0, 0, 0}, Vec3{4, 0, 0}, Vec3{4, 3, 0}));
  ASSERT_NE(nullptr, CurrentTerrain);
  ASSERT_EQ(1, ModNet(INI, 0));
  FreeTerrain(CurrentTerrain);
  CurrentTerrain = nullptr;
  CurrentPoint.point = Vec3{1, 1, 0};
  EXPECT_EQ(ASKED_FEATURE_HANDLED, ModNet(KEY, 0x2E));
  EXPECT_EQ(0, ModNet(DEF, kClickLeft));
  EXPECT_EQ(nullptr, CurrentTerrain);
}

}  // namespace
