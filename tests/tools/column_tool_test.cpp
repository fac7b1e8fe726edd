// The Column tool driven message by message: a hexagonal cross-section pulled to a height, the
// next cross-section about the segment's top from the cursor or the locked radius step, the
// step between segments a ring face whose hole is the smaller ring, smooth sides around the
// axis, constructor points at the axis's ends, one undo step; the step back to the previous
// segment; Escape leaving nothing; ring containment.
#include "tests/tools/tool_builders_fixture.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;
using namespace tool_builders_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

// The cross-section of n vertices about the axis through (cx, cy) at the height z.
std::vector<Vec3> Ring(int n, double r, double z = 0, double cx = 1, double cy = 1) {
  return RegularPolygon(n, r, {cx, cy, z});
}

class ColumnTool : public ToolBuildersTest {
 protected:
  void SetUp() override {
    ToolBuildersTest::SetUp();
    CurMainTool = kMainSolid;
    CurSubTool = kSubColumn;
    SetCurPlane(BasePlane);
    PolySideCount = 6;
    SolidState.height = 3;
    SolidState.columnStep = 0;
    for (int id : {kItemHeightLock, kItemStepLock, kItemPositiveNormal}) ReleasePanelItem(id);
    TempPoly = nullptr;
  }
  void TearDown() override {
    Column(ESC, 0);
    for (int id : {kItemHeightLock, kItemStepLock}) ReleasePanelItem(id);
    ToolBuildersTest::TearDown();
  }
  void FirstSection() {
    ContourCentre = {1, 1, 0};
    ReturnedPoly = Outline(Ring(6, 1));
    ASSERT_EQ(Column(RET, 1), 1);
    ASSERT_EQ(ColumnStage(), 1);
  }
  void At(const Vec3& p) {
    CurrentPoint.point = p;
    Column(MOV, 0);
  }
  // The column's element and its polygons.
  static std::vector<POLY*> Faces(Node** element) { return FacesOfSolid(element); }
  static double Radius(POLY* p) {
    const Vec3& v = p->edges->point->pos;
    return hypot(v.x - 1, v.y - 1);
  }
};

TEST_F(ColumnTool, TwoSegmentsGiveAStepRingWithTheSmallerRingAsItsHole) {
  struct Case {
    const char* what;
    bool locked;
    Vec3 cursor;  // for the next cross-section
    double radius;
    bool holeInLowerTop;  // else in the upper base
  };
  const Case cases[] = {
      {"smaller by the cursor", false, {1.5, 1, 2}, 0.5, true},
      {"larger by the locked step", true, {1.1, 1, 2}, 1.5, false},
  };
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetCurPlane(BasePlane);
    Record();
    if (c.locked) {
      PressPanelItem(kItemStepLock);
      SolidState.columnStep = 0.5;
    } else {
      ReleasePanelItem(kItemStepLock);
    }
    FirstSection();
    At({1, 1, 2});
    EXPECT_DOUBLE_EQ(SolidState.height, 2) << c.what;
    EXPECT_EQ(Column(DEF, kClickLeft), 1) << c.what;
    EXPECT_EQ(ColumnStage(), 3) << c.what;
    EXPECT_EQ(Column(ASK, SUB), 1) << c.what;
    At(c.cursor);
    EXPECT_NEAR(SolidState.columnStep, c.radius - 1, 1e-9) << c.what;
    EXPECT_EQ(Column(DEF, kClickLeft), 1) << c.what;
    EXPECT_EQ(ColumnStage(), 1) << c.what;
    At({1, 1, 3});
    EXPECT_DOUBLE_EQ(SolidState.height, 1) << c.what;
    EXPECT_EQ(Column(DEF, kClickRight), 0) << c.what;
    EXPECT_EQ(Column(END, 0), 0) << c.what;
    CloseUndoStep();
    Node* element;
    std::vector<POLY*> faces = Faces(&element);
    ASSERT_NE(element, nullptr) << c.what;
    // 12 sides, the first base, the step ring and the last top
    ASSERT_EQ(faces.size(), 15u) << c.what;
    int smooth = 0, holed = 0;
    for (POLY* f : faces) {
      smooth += SmoothFace(f);
      if (!f->chain) continue;
      ++holed;
      EXPECT_NEAR(f->edges->point->pos.z, 2, 1e-9) << c.what;
      EXPECT_NEAR(Radius(f), c.holeInLowerTop ? 1 : c.radius, 1e-9) << c.what;
      EXPECT_NEAR(Radius(f->chain), c.holeInLowerTop ? c.radius : 1, 1e-9) << c.what;
    }
    EXPECT_EQ(holed, 1) << c.what;
    EXPECT_EQ(smooth, 12) << c.what;
    EXPECT_EQ(NodesOfKind(&CnstrHead, kKindCvrtx).size(), 2u) << c.what;
    UndoStep();
    EXPECT_TRUE(NodesOfKind(&ModelHead, kKindObjct).empty()) << c.what;
    ClearUndoRedo();
    Undo.levels = 0;
    Undo.recording = 0;
  }
}

TEST_F(ColumnTool, ABackStepLetsTheFormerSegmentsHeightBePulledAgain) {
  FirstSection();
  At({1, 1, 2});
  Column(DEF, kClickLeft);
  At({1.5, 1, 2});
  Column(DEF, kClickLeft);
  ASSERT_EQ(ColumnSegments(), 1);
  Column(SUB, 0);
  EXPECT_EQ(ColumnSegments(), 0);
  EXPECT_EQ(ColumnStage(), 1);
  At({1, 1, 4});
  POLY* top = static_cast<POLY*>(NextSibling(TempPoly));
  ASSERT_NE(top, nullptr);
  EXPECT_NEAR(top->edges->point->pos.z, 4, 1e-9);
  EXPECT_EQ(Column(DEF, kClickRight), 0);
  Column(END, 0);
  Node* element;
  EXPECT_EQ(Faces(&element).size(), 8u);
}

TEST_F(ColumnTool, EscapeLeavesTheModelAsItWas) {
  std::vector<int32_t> before = Counters();
  FirstSection();
  At({1, 1, 2});
  Column(DEF, kClickLeft);
  At({1.5, 1, 2});
  Column(ESC, 0);
  EXPECT_EQ(ColumnStage(), 0);
  EXPECT_EQ(TempPoly, nullptr);
  std::vector<int32_t> after = Counters();
  EXPECT_EQ(after[kCountPoly], before[kCountPoly]);
  EXPECT_EQ(after[kCountVrtx], before[kCountVrtx]);
  EXPECT_TRUE(NodesOfKind(&ModelHead, kKindObjct).empty());
}

TEST_F(ColumnTool, ARingIsInsideAnotherOnlyWhollyAndOnItsPlane) {
  struct Case {
    const char* what;
    std::vector<Vec3> inner, outer;
    int inside;
  };
  const Case cases[] = {
      {"smaller", Ring(6, 0.5), Ring(6, 1), 1},
      {"larger", Ring(6, 1.5), Ring(6, 1), 0},
      {"the same", Ring(6, 1), Ring(6, 1), 0},
      {"touching", Ring(4, 1, 0, 1.5, 1), Ring(4, 1.5), 0},
      {"beside", Ring(6, 0.5, 0, 5, 5), Ring(6, 1), 0},
      {"another plane", Ring(6, 0.5, 1), Ring(6, 1), 0},
  };
  for (const Case& c : cases) {
    POLY* inner = Outline(c.inner);
    POLY* outer = Outline(c.outer);
    EXPECT_EQ(RingInside(inner, outer), c.inside) << c.what;
    EXPECT_EQ(RingInside(inner, inner), 0) << c.what;
    outer->state |= kStateSolidLayer;
    EXPECT_EQ(RingInside(inner, outer), 0) << c.what << ": a layer being built";
    DeletePoly(inner);
    DeletePoly(outer);
  }
}

}  // namespace
