// The Stairs tool: step counts at and near whole multiples of the minimum tread (the quotient
// truncated after a small epsilon, so 0.6 / 0.2 keeps its third step), a run shorter than one
// tread giving no steps ("no steps" in the step fields, no division by zero, no element), the
// plan and profile polylines, the flight's faces with closed sides and rails, the minimum tread
// option's floor, and the tool's clicks from the start point to the element.
#include "tests/model/builders_test_env.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;

namespace {

std::string StairsStrings() {
  std::string s = builders_test::StringSource();
  s += "8064 \"no steps\"\n";
  for (int n = 8060; n <= 8063; ++n) AddPlaceholderText(&s, n);
  return s;
}
class StairsEnvironment : public model_test::Environment {
 public:
  StairsEnvironment() : model_test::Environment(StairsStrings()) {}
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new StairsEnvironment);

struct CountCase {
  double run, tread;
  int steps;
};

TEST(StairStepCount, WholeTreadsInTheRun) {
  const CountCase cases[] = {
      {6.0, 0.25, 24},  {6.1, 0.25, 24},  {5.99, 0.25, 23}, {0.6, 0.2, 3},
      {0.5999, 0.2, 2}, {0.3, 0.1, 3},    {0.7, 0.1, 7},    {0.2, 0.2, 1},
      {0.19, 0.2, 0},   {0.0, 0.2, 0},    {1.0, 0.0, 0},    {1.0, -0.2, 0},
      {1e12, 0.2, kMaxStairSteps},
  };
  for (const CountCase& c : cases)
    EXPECT_EQ(StairStepCount(c.run, c.tread), c.steps) << c.run << " / " << c.tread;
}

class StairsTool : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    CurMainTool = kMainObject;
    SetCurPlane(BasePlane);
    for (int id : kToggles) ReleasePanelItem(id);
    StairsState = StairsStateRecord{};
    StairsState.minTread = 0.2;
    StairsState.railHeight = 1.0;
    TempPoly = nullptr;
  }
  void TearDown() override {
    if (TempPoly) DeletePolyQuiet(TempPoly);
    TempPoly = nullptr;
    for (int id : kToggles) ReleasePanelItem(id);
    BuildersTest::TearDown();
  }
  // A flight from the origin: width along y, run along x, height up.
  void Flight(double width, double run, double height) {
    StairsStateRecord& s = StairsState;
    s.p0 = {0, 0, 0};
    s.w = {0, width, 0};
    s.widthEnd = s.w;
    s.width = width;
    s.run = run;
    s.runEnd = {run, 0, 0};
    BuildStairPlan();
    s.height = height;
    s.h = {0, 0, height};
    BuildStairProfile();
  }
  std::string Field(int id) {
    char text[kValueTextSize] = "";
    Dyn_Stairs(id, kNotifyGetText, (intptr_t)text);
    return text;
  }
  static constexpr int kToggles[] = {kItemStairWidthLock, kItemStairRunLock, kItemStairHeightLock,
                                     kItemStairRail, kItemStairSides};
};
constexpr int StairsTool::kToggles[];

TEST_F(StairsTool, ThePlanHasAVertexPerStepAndTheFarCopyIsMovedByTheWidth) {
  StairsStateRecord& s = StairsState;
  s.minTread = 0.25;
  s.p0 = {1, 2, 0};
  s.w = {0, 1.5, 0};
  s.run = 6.1;
  s.runEnd = {7.1, 2, 0};
  BuildStairPlan();
  EXPECT_EQ(s.steps, 24);
  EXPECT_DOUBLE_EQ(s.tread, 6.1 / 24);
  ASSERT_NE(TempPoly, nullptr);
  POLY* back = static_cast<POLY*>(TempPoly->link);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(TempPoly->count, 25);
  EXPECT_EQ(back->count, 25);
  std::vector<Vec3> front = Points(TempPoly), moved = Points(back);
  EXPECT_NEAR(front[1].x, 1 + 6.1 / 24, 1e-12);
  EXPECT_EQ(front.back().x, 7.1);
  for (size_t i = 0; i < front.size(); ++i) {
    EXPECT_NEAR(moved[i].y - front[i].y, 1.5, 1e-12);
    EXPECT_NEAR(moved[i].x - front[i].x, 0, 1e-12);
  }
  s.height = 3;
  s.h = {0, 0, 3};
  BuildStairProfile();
  ASSERT_NE(TempPoly, nullptr);
  EXPECT_EQ(TempPoly->count, 49);
  EXPECT_DOUBLE_EQ(s.riser, 3.0 / 24);
  EXPECT_DOUBLE_EQ(s.comfort, 2 * 3.0 / 24 + 6.1 / 24);
  std::vector<Vec3> profile = Points(TempPoly);
  EXPECT_NEAR(profile[1].z, 0.125, 1e-12);  // a riser first
  EXPECT_NEAR(profile[1].x, 1, 1e-12);
  EXPECT_NEAR(profile[2].x, 1 + 6.1 / 24, 1e-12);  // then a tread
  EXPECT_EQ(profile.back().x, 7.1);
  EXPECT_EQ(profile.back().z, 3);
}

TEST_F(StairsTool, ZeroPointSixOverZeroPointTwoGivesThreeSteps) {
  Flight(1, 0.6, 0.6);
  EXPECT_EQ(StairsState.steps, 3);
  ASSERT_NE(TempPoly, nullptr);
  EXPECT_EQ(TempPoly->count, 7);
  EXPECT_EQ(Field(kItemStairCount), "  3");
}

TEST_F(StairsTool, ARunShorterThanOneTreadHasNoStepsAndMakesNothing) {
  Flight(1, 0.15, 0.6);
  EXPECT_EQ(StairsState.steps, 0);
  EXPECT_EQ(StairsState.tread, 0);  // not a division by zero
  EXPECT_EQ(StairsState.riser, 0);
  EXPECT_EQ(StairsState.comfort, 0);
  EXPECT_EQ(TempPoly, nullptr);
  for (int id : {kItemStairCount, kItemStairTreadShown, kItemStairRiser, kItemStairComfort})
    EXPECT_EQ(Field(id), "no steps") << id;
  EXPECT_NE(Field(kItemStairRun), "no steps");
  std::vector<int32_t> before = Counters();
  EXPECT_EQ(BuildStairs(), nullptr);
  EXPECT_EQ(ModelHead.child, nullptr);
  EXPECT_EQ(Counters(), before);
}

struct FlightCase {
  const char* name;
  bool rail, closedSides;
  int polys;
};

class StairFlights : public StairsTool, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(StairFlights, RisersAndTreadsWithSidesOrRails) {
  const FlightCase& c = GetParam();
  StairsState.rail = c.rail;
  StairsState.closedSides = c.closedSides;
  Flight(1.2, 0.6, 0.54);
  Node* element = BuildStairs();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(TempPoly, nullptr);
  std::vector<POLY*> polys = PolysOf(element);
  ASSERT_EQ((int)polys.size(), c.polys);
  int risers = 0, treads = 0, sides = 0;
  for (POLY* p : polys) {
    ASSERT_NE(p->plane, nullptr);
    EXPECT_TRUE(p->attr & kPolyClosed);
    const PlaneEq& eq = p->plane->eq;
    if (fabs(fabs(eq.a) - 1) < 1e-9) ++risers;
    if (fabs(fabs(eq.c) - 1) < 1e-9) ++treads;
    if (fabs(fabs(eq.b) - 1) < 1e-9) ++sides;
  }
  EXPECT_EQ(risers, 3);
  EXPECT_EQ(treads, 3);
  EXPECT_EQ(sides, c.polys - 6);
  if (c.rail && c.closedSides) {
    // side panels from the floor line up to the rail line over the top
    double top = 0;
    for (POLY* p : polys)
      if (fabs(fabs(p->plane->eq.b) - 1) < 1e-9)
        for (const Vec3& v : Points(p)) top = fmax(top, v.z);
    EXPECT_NEAR(top, 0.54 + 1.0, 1e-12);
  }
  if (!c.rail && c.closedSides) {
    for (POLY* p : polys) {
      if (fabs(fabs(p->plane->eq.b) - 1) < 1e-9) {
        EXPECT_EQ(p->count, 8);  // 7 + the foot
      }
    }
  }
}

const FlightCase kFlights[] = {
    {"Open", false, false, 6},
    {"ClosedSides", false, true, 8},
    {"RailOnClosedSides", true, true, 8},
    {"RailOnOpenSides", true, false, 8},
};
INSTANTIATE_TEST_SUITE_P(Flights, StairFlights, ::testing::ValuesIn(kFlights),
                         [](const ::testing::TestParamInfo<FlightCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(StairsTool, TheMinimumTreadOptionHasAFloorAndATypedZeroIsIgnored) {
  ScratchFolder scratch;
  std::string ini = scratch.File("Kormanex.ini");
  WriteWholeFile(ini, "[Tools]\r\nMinTread=0.1\r\nStairLength=0.5\r\n");
  SetIniFile(ini.c_str());
  ResetStairsPanel();
  EXPECT_EQ(StairsState.minTread, kMinTreadFloor);
  EXPECT_EQ(StairsState.run, 0.5);
  EXPECT_EQ(StairsState.steps, 2);
  char zero[] = "0";
  Dyn_Stairs(kItemStairTread, kNotifySetText, (intptr_t)zero);
  EXPECT_EQ(StairsState.minTread, kMinTreadFloor);
  char quarter[] = "0.25";
  Dyn_Stairs(kItemStairTread, kNotifySetText, (intptr_t)quarter);
  EXPECT_EQ(StairsState.minTread, 0.25);
  MinTread.Set(0.2);
  StairLength.Set(6.0);
  SetIniFile(nullptr);
}

TEST_F(StairsTool, TheClicksGiveStartWidthRunAndHeightAndTheFlightIsOneElement) {
  const Vec3 clicks[] = {{0, 0, 0}, {0, 1, 0}, {0.6, 0, 0}, {0.6, 0, 0.6}};
  EXPECT_EQ(Stairs(INI, 0), 1);
  EXPECT_EQ(Stairs(ASK, HLP), kPromptStairs);
  int answers[4];
  for (int i = 0; i < 4; ++i) {
    CurrentPoint.point = clicks[i];
    Stairs(MOV, 0);
    answers[i] = Stairs(DEF, kClickLeft);
  }
  EXPECT_EQ(answers[0], 1);
  EXPECT_EQ(answers[1], 1);
  EXPECT_EQ(answers[2], 1);
  EXPECT_EQ(answers[3], 0);  // the height click finishes
  EXPECT_EQ(StairsState.steps, 3);
  EXPECT_EQ(Stairs(END, 0), 1);
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(PolysOf(objects[0]).size(), 6u);
  EXPECT_EQ(StairsState.baseLine, nullptr);
  EXPECT_EQ(TempPoly, nullptr);
}

TEST_F(StairsTool, ARightClickAtTheWidthFinishesWithThePanelRun) {
  StairsState.run = 0.1;  // shorter than the tread: no steps, nothing made
  StairsState.height = 1;
  EXPECT_EQ(Stairs(INI, 0), 1);
  CurrentPoint.point = {0, 0, 0};
  EXPECT_EQ(Stairs(DEF, kClickLeft), 1);
  CurrentPoint.point = {0, 1, 0};
  EXPECT_EQ(Stairs(DEF, kClickRight), 0);
  std::vector<int32_t> before = Counters();
  EXPECT_EQ(Stairs(END, 0), 1);
  EXPECT_EQ(StairsState.steps, 0);
  EXPECT_TRUE(NodesOfKind(&ModelHead, kKindObjct).empty());
  EXPECT_EQ(StairsState.baseLine, nullptr);
}

}  // namespace
