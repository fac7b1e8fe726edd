// The surface from curves tool's taking of curves: drawn curves enter the list newest first, a
// picked model polygon enters as a copy and stays in the model, curves of fewer than two
// vertices are refused, picking the first curve again closes the surface only after three
// curves, and the prompts follow the curves taken.
#include <gtest/gtest.h>

#include "interaction/interaction.h"
#include "surfaces/surfaces.h"
#include "tests/model/model_test_env.h"
#include "tools/surface_tools.h"

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

class SurfCurvesTest : public model_test::ModelTest {
 protected:
  void SetUp() override {
    model_test::ModelTest::SetUp();
    CurProc = nullptr;
    RubberState = 0;
    ASSERT_EQ(1, SurfCurves(INI, 0));
  }
  void TearDown() override {
    SurfCurves(ESC, 0);
    for (POLY* p : picked) DeletePolyQuiet(p);
    RubberState = 0;
    model_test::ModelTest::TearDown();
  }
  // A curve handed back by the curve input, as the engine hands it (RET with a result).
  int32_t Hand(POLY* p) {
    ReturnedPoly = p;
    int32_t answer = SurfCurves(RET, 1);
    EXPECT_EQ(nullptr, ReturnedPoly) << "the slot is cleared";
    return answer;
  }
  POLY* Curve(double y, int count = 3) {
    POLY* p = NewPoly();
    EdgeCursor cells = StartEdges(p);
    for (int h = 0; h < count; ++h) AppendNewVertex(&cells)->point->pos = Vec3{(double)h, y, 0};
    return p;
  }
  std::vector<POLY*> picked;
};

TEST_F(SurfCurvesTest, DrawnCurvesEnterNewestFirstAndThePromptFollows) {
  EXPECT_EQ(8460, SurfCurves(ASK, HLP));
  POLY* a = Curve(0);
  POLY* b = Curve(2);
  EXPECT_EQ(1, Hand(a));
  EXPECT_EQ(1, Hand(b));
  EXPECT_EQ(2, SurfCurvesCount());
  EXPECT_EQ(2, RubberState);
  EXPECT_EQ(b, SurfCurvesHead());
  EXPECT_EQ(8462, SurfCurves(ASK, HLP));
  EXPECT_EQ(1, SurfCurves(ASK, SUB));
  EXPECT_EQ(1, SurfCurves(RET, 0)) << "leaving the curve input goes on while curves exist";
}

TEST_F(SurfCurvesTest, CurvesOfOneVertexAreRefusedAndNoCurveEndsTheTool) {
  EXPECT_EQ(0, SurfCurves(RET, 0)) << "no curve yet: the tool ends";
  EXPECT_EQ(1, Hand(Curve(0, 1)));
  EXPECT_EQ(0, SurfCurvesCount());
  ReturnedPoly = nullptr;
  EXPECT_EQ(0, SurfCurves(RET, 1));
}

TEST_F(SurfCurvesTest, APickedPolygonEntersAsACopyAndRepickingTheFirstClosesAfterThree) {
  struct Case {
    int before;  // curves taken before the first is picked again
    bool closes;
  } cases[] = {{2, false}, {3, true}};
  for (const Case& c : cases) {
    SurfCurves(ESC, 0);
    SurfCurves(INI, 0);
    RubberState = 0;
    POLY* model = Curve(-2);
    model->state |= kStateMark;  // taken from the model
    picked.push_back(model);
    EXPECT_EQ(1, Hand(model));
    POLY* first = SurfCurvesHead();
    EXPECT_NE(model, first) << "a copy enters";
    EXPECT_EQ(0, first->state & kStateMark);
    EXPECT_EQ(3, first->count);
    for (int k = 1; k < c.before; ++k) Hand(Curve(2.0 * k));
    EXPECT_EQ(c.before, SurfCurvesCount());
    EXPECT_EQ(1, Hand(model)) << "the first curve picked again";
    EXPECT_EQ(c.closes ? c.before + 1 : c.before, SurfCurvesCount());
    EXPECT_EQ(c.closes ? 1 : 0, SurfCurvesClosed());
    if (c.closes) {
      EXPECT_NE(first, SurfCurvesHead()) << "no polygon stands twice in the list";
      EXPECT_EQ(0, SurfCurves(DEF, kClickLeft)) << "the next click finishes";
    }
  }
}

}  // namespace
