// The boundary tool's chain: curves handed back by the curve input join end to end in the
// order the user gives them (backwards curves reversed, curves before the start prepended,
// curves that meet neither end dropped), the curve that closes the loop or a closed first
// curve finishes the tool, a right click on a surface's border takes that border with its cross
// data into the chain among drawn curves, the prompts follow the chain, and an open chain
// builds nothing at the end and says so.
#include <gtest/gtest.h>

#include <initializer_list>

#include "interaction/interaction.h"
#include "panels/panel_items.h"
#include "shell/gravity_service.h"
#include "shell/info_service.h"
#include "surfaces/surfaces.h"
#include "tests/model/model_test_env.h"
#include "tests/surfaces/boundary_samples.h"
#include "tests/support/program_items.h"
#include "tools/surface_tools.h"

namespace {

std::string Strings() {
  return model_test::StringSource() + "8453 \"m8453\"\n8458 \"m8458\"\n";
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(Strings()));

class SurfBoundaryTest : public model_test::ModelTest {
 protected:
  void SetUp() override {
    model_test::ModelTest::SetUp();
    LoadProgramSwitches();
    SetItemStateBits(kItemSurfExactBoundary, 1, 0x000F);
    CurProc = nullptr;
    RubberState = 0;
    CurConstr = kToolSurfBoundary;
    ASSERT_EQ(1, SurfBoundary(INI, 0));
  }
  void TearDown() override {
    SurfBoundary(ESC, 0);
    CurConstr = 0;
    GravityHit.kind = kGravityNone;
    SurfSnap.patch = nullptr;
    for (SurfacePatch* p : patches) FreeSurfacePatches(p);
    model_test::ModelTest::TearDown();
  }
  POLY* Curve(const std::vector<Vec3>& points) { return boundary_test::PolyThrough(points, false); }
  // A curve handed back by the curve input, as the engine hands it.
  int32_t Hand(POLY* p) {
    ReturnedPoly = p;
    int32_t answer = SurfBoundary(RET, 1);
    EXPECT_EQ(nullptr, ReturnedPoly) << "the slot is cleared";
    return answer;
  }
  std::vector<POLY*> Members() {
    std::vector<POLY*> out;
    for (POLY* p = SurfBoundaryHead(); p; p = static_cast<POLY*>(p->link)) out.push_back(p);
    return out;
  }
  std::vector<SurfacePatch*> patches;
};

TEST_F(SurfBoundaryTest, CurvesJoinInTheOrderGivenAndTheClosingOneFinishes) {
  const Vec3 a = {0, 0, 0}, b = {2, 0, 0}, c = {2, 2, 0}, d = {0, 2, 0};
  POLY* first = Curve({a, {1, -0.3, 0}, b});
  POLY* backwards = Curve({c, {2.3, 1, 0}, b});
  POLY* before = Curve({d, {-0.3, 1, 0}, a});
  POLY* apart = Curve({{5, 5, 0}, {6, 6, 0}});
  POLY* closing = Curve({c, {1, 2.3, 0}, d});
  struct Step {
    POLY* curve;
    int32_t answer;
    int32_t count;
    bool reversed;
  } steps[] = {
      {first, 1, 1, false},
      {backwards, 1, 2, true},
      {before, 1, 3, false},
      {apart, 1, 3, false},
      {closing, -1, 4, false},
  };
  EXPECT_EQ(8450, SurfBoundary(ASK, HLP));
  for (const Step& s : steps) {
    EXPECT_EQ(s.answer, Hand(s.curve)) << s.count;
    EXPECT_EQ(s.count, SurfBoundaryCount());
    if (s.curve != apart) {
      EXPECT_EQ(s.reversed, (s.curve->drawFlags & kDrawChainReversed) != 0) << s.count;
    }
  }
  EXPECT_EQ(8452, SurfBoundary(ASK, HLP));
  EXPECT_EQ((std::vector<POLY*>{before, first, backwards, closing}), Members());
  EXPECT_EQ(0, SurfBoundaryClosed());
  SurfacePatch* patch = BuildPatchFromBoundary(SurfBoundaryHead(), 0);
  ASSERT_TRUE(patch);
  patches.push_back(patch);
}

TEST_F(SurfBoundaryTest, AClosedFirstCurveIsTheWholeBorderAndTheCapHasItsOwnPrompts) {
  struct Case {
    int32_t tool;
    std::vector<Vec3> points;
    bool closedFlag;
    int32_t answer;
    int32_t prompt;
  } cases[] = {
      {kToolSurfBoundary, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, -1, 8450},
      {kToolSurfCorner, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, false, -1, 8455},
      {kToolSurfCorner, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, false, 1, 8455},  // too few to close
  };
  for (const Case& c : cases) {
    SurfBoundary(ESC, 0);
    CurConstr = c.tool;
    SurfBoundary(INI, 0);
    EXPECT_EQ(c.prompt, SurfBoundary(ASK, HLP));
    EXPECT_EQ(c.answer, Hand(boundary_test::PolyThrough(c.points, c.closedFlag)));
    EXPECT_EQ(c.answer < 0 ? 1 : 0, SurfBoundaryClosed());
    EXPECT_EQ(c.prompt + 2, SurfBoundary(ASK, HLP));
  }
}

TEST_F(SurfBoundaryTest, ASurfaceBorderPickedWithTheRightButtonJoinsDrawnCurves) {
  // a flat patch of 2 x 2 cells over x -2 .. 0, y 0 .. 2
  SurfacePatch* old = boundary_test::PlanePatchLeftOfX0(0);
  patches.push_back(old);
  ASSERT_TRUE(old && old->net);
  // a right click on the mesh vertex in the middle of the border x = 0
  GravityHit.kind = kGravitySurfacePoint;
  SurfSnap.patch = old;
  SurfSnap.u = 2;
  SurfSnap.v = 1;
  EXPECT_EQ(1, SurfBoundary(DEF, kClickRight));
  ASSERT_EQ(1, SurfBoundaryCount());
  POLY* border = SurfBoundaryHead();
  EXPECT_TRUE(border->drawFlags & kDrawBorderStrip);
  ASSERT_TRUE(border->curve);
  EXPECT_EQ(2, border->curve->n);
  // a right click on an inner grid node names no border: nothing is taken
  SurfSnap.u = 1;
  EXPECT_EQ(1, SurfBoundary(DEF, kClickRight));
  EXPECT_EQ(1, SurfBoundaryCount());
  GravityHit.kind = kGravityNone;
  EXPECT_EQ(1, Hand(Curve({{0, 2, 0}, {2, 2, 1}})));
  EXPECT_EQ(1, Hand(Curve({{2, 2, 1}, {2, 0, 1}})));
  EXPECT_EQ(-1, Hand(Curve({{2, 0, 1}, {0, 0, 0}})));
  SetItemStateBits(kItemSurfExactBoundary, 0, 0x000F);
  SurfacePatch* patch = BuildPatchFromBoundary(SurfBoundaryHead(), 0);
  ASSERT_TRUE(patch);
  patches.push_back(patch);
  EXPECT_EQ(2, patch->nu) << "the border's two segments";
}

TEST_F(SurfBoundaryTest, AnOpenChainBuildsNothingAndSaysSo) {
  struct Case {
    int32_t tool;
    const char* text;
  } cases[] = {{kToolSurfBoundary, "m8453"}, {kToolSurfCorner, "m8458"}};
  for (const Case& c : cases) {
    SurfBoundary(ESC, 0);
    CurConstr = c.tool;
    SurfBoundary(INI, 0);
    EXPECT_EQ(1, Hand(Curve({{0, 0, 0}, {2, 0, 0}})));
    EXPECT_EQ(1, Hand(Curve({{2, 0, 0}, {2, 2, 0}})));
    InfoText[0] = 0;
    EXPECT_EQ(0, SurfBoundary(END, 0));
    EXPECT_STREQ(c.text, InfoText);
    EXPECT_EQ(0, SurfBoundaryCount()) << "the chain is deleted";
  }
}

}  // namespace
