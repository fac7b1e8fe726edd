// The constructor projection: a central projection from a point and a parallel one along a
// direction onto the working plane, kept as a registered, active constructor on that plane
// whatever the profile's own plane; the one click of central mode, the two of parallel mode;
// no constructor for a centre on the plane or a direction along it; the panel switch 5081.
#include "tests/tools/tool_builders_fixture.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new model_test::Environment(
    tool_builders_test::StringsWith({8050, 8051, 8052, 8053, 8054, 8055})));

POLY* Square(double z, double tilt = 0) {
  POLY* p = MakePoly({{0, 0, z}, {1, 0, z}, {1, 1, z + tilt}, {0, 1, z + tilt}});
  p->attr |= kPolyClosed;
  FitPolyPlane(p, 0);
  return p;
}

class ConstProjectTool : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    SetCurPlane(BasePlane);
    CentralProjection = 1;
    TempPoly = nullptr;
  }
  void TearDown() override {
    TempPoly = nullptr;
    CentralProjection = 1;
    BuildersTest::TearDown();
  }
  POLY* MadeCnstr() {
    if (!CnstrHead.child) return nullptr;
    return static_cast<CNSTR*>(CnstrHead.child)->chain;
  }
};

struct ProjectionCase {
  const char* name;
  int central;
  double tilt;   // of the profile
  Vec3 point;    // the centre, or the direction
  std::vector<Vec3> want;
};

class Projections : public ConstProjectTool, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(Projections, TheResultIsAnActiveConstructorOnTheWorkingPlane) {
  const ProjectionCase& c = GetParam();
  POLY* profile = Square(2, c.tilt);
  Node* cnstr = MakeProjectedCnstr(profile, c.central, &c.point, &c.point);
  ASSERT_NE(cnstr, nullptr);
  POLY* image = MadeCnstr();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->plane, BasePlane);
  EXPECT_TRUE(image->attr & kPolyCnstr);
  EXPECT_TRUE(image->attr & kPolyClosed);
  EXPECT_EQ(CurPoly, image);
  std::vector<Vec3> got = Points(image);
  ASSERT_EQ(got.size(), c.want.size());
  for (const Vec3& w : c.want) {
    bool found = false;
    for (const Vec3& g : got) found = found || Distance3D(&g, &w) < 1e-9;
    EXPECT_TRUE(found) << w.x << " " << w.y << " " << w.z;
  }
  DeletePolyQuiet(profile);
}

const ProjectionCase kProjections[] = {
    {"CentralFromAbove", 1, 0, {0, 0, 4}, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
    {"ParallelSlanted", 0, 0, {1, 0, -1}, {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}}},
    {"ParallelFromATiltedProfile", 0, 1, {0, 0, -3}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
};
INSTANTIATE_TEST_SUITE_P(ConstProject, Projections, ::testing::ValuesIn(kProjections),
                         [](const ::testing::TestParamInfo<ProjectionCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(ConstProjectTool, ACentreOnThePlaneOrADirectionAlongItMakesNothing) {
  POLY* profile = Square(2);
  std::vector<int32_t> before = Counters();
  Vec3 onPlane = {5, 5, 0}, along = {1, 0, 0}, tiny = {0, 0, 1e-6};
  EXPECT_EQ(MakeProjectedCnstr(profile, 1, &onPlane, nullptr), nullptr);
  EXPECT_EQ(MakeProjectedCnstr(profile, 0, nullptr, &along), nullptr);
  EXPECT_EQ(MakeProjectedCnstr(profile, 0, nullptr, &tiny), nullptr);
  EXPECT_EQ(Counters(), before);
  EXPECT_EQ(CnstrHead.child, nullptr);
  DeletePolyQuiet(profile);
}

TEST_F(ConstProjectTool, CentralModeFinishesWithOneClickParallelModeNeedsTwo) {
  for (int central = 1; central >= 0; --central) {
    SCOPED_TRACE(central);
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetCurPlane(BasePlane);
    CentralProjection = central;
    POLY* drawn = Square(2);  // drawn for the tool: not part of the model
    ReturnedPoly = drawn;
    EXPECT_EQ(ConstProject(RET, 1), 1);
    EXPECT_EQ(TempPoly, drawn);
    if (!central) {
      EXPECT_EQ(ConstProject(ASK, HLP), kPromptProject + 1);
      CurrentPoint.point = {0, 0, 2};
      EXPECT_EQ(ConstProject(DEF, kClickLeft), 1);
    }
    EXPECT_EQ(ConstProject(ASK, HLP), kPromptConstProjectEnd);
    CurrentPoint.point = central ? Vec3{0, 0, 4} : Vec3{1, 0, 1};
    ConstProject(MOV, 0);
    EXPECT_EQ(ConstProject(DEF, kClickLeft), 0);
    EXPECT_EQ(ConstProject(END, 0), 1);
    EXPECT_EQ(TempPoly, nullptr);  // the drawn profile was removed
    POLY* image = MadeCnstr();
    ASSERT_NE(image, nullptr);
    std::vector<Vec3> got = Points(image);
    double maxX = 0;
    for (const Vec3& v : got) {
      EXPECT_EQ(v.z, 0);
      maxX = fmax(maxX, v.x);
    }
    EXPECT_NEAR(maxX, central ? 2 : 3, 1e-9);
  }
}

TEST_F(ConstProjectTool, Item5081ChoosesParallelWhenPressed) {
  EXPECT_EQ(Dyn_CnstrPrj(kItemCentralProjection, kNotifyPressed, 0), kItemCentralProjection);
  EXPECT_EQ(CentralProjection, 0);
  Dyn_CnstrPrj(kItemCentralProjection, kNotifyReleased, 0);
  EXPECT_EQ(CentralProjection, 1);
  Dyn_CnstrPrj(kItemCentralProjection, kNotifyPressed, 0);
  ReleasePanelItem(kItemCentralProjection);
  ResetCnstrPrjPanel();
  EXPECT_EQ(CentralProjection, GetPanelItemState(kItemCentralProjection) ? 0 : 1);
}

}  // namespace
