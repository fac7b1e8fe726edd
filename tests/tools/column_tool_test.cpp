// The Column tool driven message by message: a hexagonal cross-section pulled to a height, the
// next cross-section about the segment's top from the cursor or the locked radius step, the
// step between segments a ring face whose hole is the smaller ring, smooth sides around the
// axis, constructor points at the axis's ends, one undo step; the step back to the previous
// segment; Escape leaving nothing; ring containment; the top ring widened or narrowed by the
// cursor or the locked offset, a pie's centre edges staying; the next cross-section drawn with
// the regular-polygon input; the cross-section input told it was chosen once the column
// started it.
#include "tests/tools/tool_builders_fixture.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

#include <math.h>

#include <algorithm>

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
    ChooseColumnTool();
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
    int32_t click;  // a left click goes on to the regular polygon's cut, a second one ends it
    double radius;
    bool holeInLowerTop;  // else in the upper base
  };
  const Case cases[] = {
      {"smaller by the cursor, a right click", false, {1.5, 1, 2}, kClickRight, 0.5, true},
      {"smaller by the cursor, two clicks", false, {1.5, 1, 2}, kClickLeft, 0.5, true},
      {"larger by the locked step", true, {1.1, 1, 2}, kClickLeft, 1.5, false},
  };
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetCurPlane(BasePlane);
    Record();
    PressPanelItem(kItemClosePoly);  // the regular-polygon input closes its outline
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
    EXPECT_EQ(Column(DEF, c.click), 1) << c.what;
    if (!c.locked && c.click == kClickLeft) {
      EXPECT_EQ(ColumnStage(), 3) << c.what << ": the cut of the regular polygon";
      EXPECT_EQ(Column(DEF, kClickLeft), 1) << c.what;
    }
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

// What the cross-section input hears of being started and chosen, in order; it runs as the
// chosen input sub-type's own proc.
std::vector<int32_t> InputHeard;
int32_t HeardInput(int32_t msg, int32_t arg) {
  if (msg == INI || msg == INP) InputHeard.push_back(msg);
  return PolyInputProc(CurDrawMethod)(msg, arg);
}

TEST_F(ColumnTool, TheCrossSectionInputIsToldItWasChosenOnceItRuns) {
  const int keptMethod = CurDrawMethod;
  CurDrawMethod = kSubTypeCentre;  // the circle the column starts with
  SetToolProc(kToolColumn, Column);
  SetToolProc(1, HeardInput);
  InputHeard.clear();
  NextConstr = kToolColumn;
  StartRubber();
  EXPECT_NE(ConstrActive, 0);
  EXPECT_EQ(CurConstr, 1) << "the cross-section input runs on top of the column";
  auto started = std::find(InputHeard.begin(), InputHeard.end(), INI);
  ASSERT_NE(started, InputHeard.end());
  EXPECT_EQ(std::vector<int32_t>(started + 1, InputHeard.end()), std::vector<int32_t>{INP})
      << "told once, after its start";
  EndRubber(0);
  EXPECT_EQ(ColumnStage(), 0);
  EXPECT_EQ(RubberStack, nullptr);
  EXPECT_EQ(TempPoly, nullptr);
  SetToolProc(1, nullptr);
  SetToolProc(kToolColumn, nullptr);
  CurDrawMethod = keptMethod;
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


// ---- the top ring's offset --------------------------------------------------------------------

// Three eighths of a disc about (1, 1): its centre first, then four points on the arc.
std::vector<Vec3> Pie() {
  std::vector<Vec3> out = {{1, 1, 0}};
  for (int i = 0; i <= 3; ++i) out.push_back({1 + cos(i * kPi / 4), 1 + sin(i * kPi / 4), 0});
  return out;
}

class ColumnTopOffset : public ColumnTool {
 protected:
  void SetUp() override {
    ColumnTool::SetUp();
    PressPanelItem(kItemTopOffsetSwitch);
    PressPanelItem(kItemClosePoly);  // the regular-polygon input closes its outline
    ReleasePanelItem(kItemTopOffsetLock);
    SolidPanel.topOffset = 0;
  }
  void TearDown() override {
    ColumnTool::TearDown();
    ReleasePanelItem(kItemTopOffsetSwitch);
    ReleasePanelItem(kItemTopOffsetLock);
  }
  void Section(const std::vector<Vec3>& outline) {
    ContourCentre = {1, 1, 0};
    ReturnedPoly = Outline(outline);
    ASSERT_EQ(Column(RET, 1), 1);
    At({1, 1, 2});
    ASSERT_EQ(Column(DEF, kClickLeft), 1);
    ASSERT_EQ(ColumnStage(), 2);
  }
};

TEST_F(ColumnTopOffset, TheTopRingWidensOrNarrowsByTheCursorOrTheLockedOffset) {
  struct Case {
    const char* what;
    bool locked;
    double offset;   // the locked offset
    Vec3 cursor;
    double shown;    // item 5104
  };
  const Case cases[] = {
      {"wider", false, 0, {2.5, 1, 2}, 0.5},
      {"narrower", false, 0, {1.75, 1, 2}, -0.25},
      {"locked", true, 0.3, {2.9, 1, 2}, 0.3},
      {"a short move is none", false, 0, {2.0005, 1, 2}, 0},
  };
  const double c30 = cos(kPi / 6);
  for (const Case& c : cases) {
    if (c.locked)
      PressPanelItem(kItemTopOffsetLock);
    else
      ReleasePanelItem(kItemTopOffsetLock);
    SolidPanel.topOffset = c.offset;
    Section(Ring(6, 1));
    EXPECT_EQ(Column(ASK, HLP), 8257) << c.what;
    At(c.cursor);
    EXPECT_NEAR(SolidPanel.topOffset, c.shown, 1e-9) << c.what;
    POLY* top = static_cast<POLY*>(NextSibling(TempPoly));
    ASSERT_NE(top, nullptr) << c.what;
    // the hexagon's edges moved out by the offset: its corners by offset / cos 30
    for (EDGE* e = top->edges; e; e = e->next) {
      EXPECT_NEAR(Radius(top), 1 + c.shown / c30, 1e-9) << c.what;
      EXPECT_NEAR(e->point->pos.z, 2, 1e-9) << c.what;
    }
    EXPECT_EQ(Column(DEF, kClickRight), 0) << c.what;
    EXPECT_EQ(Column(END, 0), 0) << c.what;
    Node* element;
    std::vector<POLY*> faces = Faces(&element);
    ASSERT_EQ(faces.size(), 8u) << c.what;
    int smooth = 0;
    for (POLY* f : faces) smooth += SmoothFace(f);
    EXPECT_EQ(smooth, 6) << c.what;
    EXPECT_EQ(CheckTrace(), "") << c.what;
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetCurPlane(BasePlane);
  }
}

TEST_F(ColumnTopOffset, APiesCentreEdgesStayWhileItsArcMoves) {
  Section(Pie());
  At({2.5, 1, 2});  // the second point (2, 1) lifted to the top, moved out by 0.5
  EXPECT_NEAR(SolidPanel.topOffset, 0.5, 1e-9);
  POLY* top = static_cast<POLY*>(NextSibling(TempPoly));
  ASSERT_NE(top, nullptr);
  std::vector<Vec3> points;
  for (EDGE* e = top->edges; e; e = e->next) points.push_back(e->point->pos);
  ASSERT_EQ(points.size(), 5u);
  // the centre stays, the arc's ends slide along the centre edges, the arc moves out
  EXPECT_NEAR(points[0].x, 1, 1e-9);
  EXPECT_NEAR(points[0].y, 1, 1e-9);
  EXPECT_NEAR(points[1].y, 1, 1e-9);
  EXPECT_GT(points[1].x, 2.4);
  EXPECT_NEAR(points[4].x - 1, -(points[4].y - 1), 1e-9);
  EXPECT_GT(points[4].y - 1, 0.5 / sqrt(2.0) + 0.3);
  EXPECT_NEAR(hypot(points[2].x - 1, points[2].y - 1), 1 + 0.5 / cos(kPi / 8), 1e-9);
  EXPECT_NEAR(hypot(points[3].x - 1, points[3].y - 1), 1 + 0.5 / cos(kPi / 8), 1e-9);
  EXPECT_EQ(Column(DEF, kClickRight), 0);
  Column(END, 0);
  Node* element;
  EXPECT_EQ(Faces(&element).size(), 7u);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(ColumnTopOffset, AfterTheOffsetTheNextCrossSectionStartsOnTheWiderTop) {
  Section(Ring(6, 1));
  At({2.5, 1, 2});
  EXPECT_EQ(Column(DEF, kClickLeft), 1);
  EXPECT_EQ(ColumnStage(), 3);
  // the regular-polygon input's prompt behind the column's head
  EXPECT_EQ(Column(ASK, HLP), 8170 + 1);
  At({1.5, 1, 2});
  EXPECT_NEAR(SolidState.columnStep, -0.5, 1e-9);
  EXPECT_EQ(Column(DEF, kClickRight), 1);
  EXPECT_EQ(ColumnStage(), 2 - 1);
  At({1, 1, 3});
  EXPECT_EQ(Column(DEF, kClickRight), 0);
  Column(END, 0);
  Node* element;
  std::vector<POLY*> faces = Faces(&element);
  // 12 sides, the first base, the widened top with the next base as its hole, the last top
  ASSERT_EQ(faces.size(), 15u);
  int holed = 0;
  for (POLY* f : faces)
    if (f->chain) {
      ++holed;
      EXPECT_NEAR(Radius(f), 1 + 0.5 / cos(kPi / 6), 1e-9);
      EXPECT_NEAR(Radius(f->chain), 0.5, 1e-9);
    }
  EXPECT_EQ(holed, 1);
  // the axis's ends only: the nested input makes no point at the section's centre
  EXPECT_EQ(NodesOfKind(&CnstrHead, kKindCvrtx).size(), 2u);
  EXPECT_EQ(CheckTrace(), "");
}

}  // namespace
