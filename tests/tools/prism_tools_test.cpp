// The prism and pyramid tools driven message by message: a finished base pulled to a height
// (straight, oblique, locked to the panel value on either side), finished by a right click
// into one solid with its faces and constructor points, one undo step; the cylinder's smooth
// sides; the pyramid's apex with triangular sides and no top, and its cut at a height; the
// edge pick after a left click and the step back from it; Escape leaving nothing behind.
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

std::vector<Vec3> Hexagon() { return RegularPolygon(6, 1, {1, 1, 0}); }

int CountCnstrPoints() { return (int)NodesOfKind(&CnstrHead, kKindCvrtx).size(); }

class PrismTools : public ToolBuildersTest {
 protected:
  void SetUp() override {
    ToolBuildersTest::SetUp();
    CurMainTool = kMainSolid;
    CurSubTool = kSubPrism;
    SetCurPlane(BasePlane);
    SolidState.height = SolidState.apexHeight = SolidPanel.cutHeight = 3.0;
    for (int id : kLocks) ReleasePanelItem(id);
    ReleasePanelItem(kItemPositiveNormal);
    TempPoly = nullptr;
    RunSubType = kSubTypePoly;
  }
  void TearDown() override {
    for (int id : kLocks) ReleasePanelItem(id);
    DropSolidLayers();
    ToolBuildersTest::TearDown();
  }
  // The polygon input finished the outline: its contour centre and the base taken.
  void FinishBase(RubberProc proc, const std::vector<Vec3>& points) {
    ContourCentre = Centre(points);
    ReturnedPoly = Outline(points);
    CurrentPoint.point = points.back();
    ASSERT_EQ(proc(RET, 1), 1);
    EXPECT_EQ(ReturnedPoly, nullptr);
    ASSERT_NE(TempPoly, nullptr);
  }
  void MoveTo(RubberProc proc, const Vec3& p) {
    CurrentPoint.point = p;
    proc(MOV, 0);
  }
  static constexpr int kLocks[] = {kItemHeightLock, kItemApexLock, kItemCutLock};
};
constexpr int PrismTools::kLocks[];

TEST_F(PrismTools, APulledSquareBecomesABoxOfSixFacesAsOneUndoStep) {
  Record();
  std::vector<int32_t> before = Counters();
  FinishBase(Prism, Square());
  EXPECT_EQ(Prism(ASK, SUB), 0);
  EXPECT_EQ(Prism(ASK, HLP), 8181);
  MoveTo(Prism, {1, 1, 2});
  EXPECT_DOUBLE_EQ(SolidState.height, 2);
  EXPECT_EQ(Prism(DEF, kClickRight), 0);
  EXPECT_EQ(Prism(END, 0), 0);
  CloseUndoStep();
  EXPECT_EQ(TempPoly, nullptr);
  Node* solid;
  std::vector<POLY*> faces = FacesOfSolid(&solid);
  ASSERT_EQ(faces.size(), 6u);
  int atTop = 0, atBase = 0;
  for (POLY* f : faces) {
    double zMin = 1e9, zMax = -1e9;
    for (EDGE* e = f->edges; e; e = e->next) {
      zMin = fmin(zMin, e->point->pos.z);
      zMax = fmax(zMax, e->point->pos.z);
    }
    EXPECT_EQ(f->count, 4);
    EXPECT_FALSE(SmoothFace(f));
    if (zMin == 2 && zMax == 2) ++atTop;
    if (zMin == 0 && zMax == 0) ++atBase;
  }
  EXPECT_EQ(atTop, 1);
  EXPECT_EQ(atBase, 1);
  // the axis's ends: the centre of the base and the centre of the top
  EXPECT_EQ(CountCnstrPoints(), 2);
  EXPECT_EQ(CheckTrace(), "");
  UndoStep();
  EXPECT_TRUE(NodesOfKind(&ModelHead, kKindObjct).empty());
  EXPECT_EQ(CountCnstrPoints(), 0);
  ClearUndoRedo();
  SetActive(nullptr);
  std::vector<int32_t> after = Counters();
  EXPECT_EQ(after[kCountPoly], before[kCountPoly]);
  EXPECT_EQ(after[kCountVrtx], before[kCountVrtx]);
  Undo.levels = 0;
  Undo.recording = 0;
}

TEST_F(PrismTools, TheHeightFollowsTheCursorOrThePanelOnTheCursorsSide) {
  struct Case {
    const char* what;
    bool locked;
    double value;  // the panel height
    Vec3 cursor;
    Vec3 firstTop;  // the top of the base vertex (0, 0, 0)
    double height;
  };
  const Case cases[] = {
      {"straight up", false, 3, {1, 1, 2.5}, {0, 0, 2.5}, 2.5},
      {"down", false, 3, {1, 1, -1}, {0, 0, -1}, -1},
      {"oblique", false, 3, {2, 1, 2}, {1, 0, 2}, sqrt(5.0)},
      {"locked above", true, 5, {1, 1, 0.5}, {0, 0, 5}, 5},
      {"locked below", true, 5, {1, 1, -0.5}, {0, 0, -5}, -5},
  };
  for (const Case& c : cases) {
    if (c.locked)
      PressPanelItem(kItemHeightLock);
    else
      ReleasePanelItem(kItemHeightLock);
    SolidState.height = c.value;
    FinishBase(Prism, Square());
    MoveTo(Prism, c.cursor);
    POLY* top = static_cast<POLY*>(NextSibling(TempPoly));
    ASSERT_NE(top, nullptr) << c.what;
    const Vec3& p = top->edges->point->pos;
    EXPECT_NEAR(p.x, c.firstTop.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.firstTop.y, 1e-9) << c.what;
    EXPECT_NEAR(p.z, c.firstTop.z, 1e-9) << c.what;
    EXPECT_NEAR(SolidState.height, c.height, 1e-9) << c.what;
    EXPECT_EQ(Prism(ESC, 0), 1);
    EXPECT_EQ(TempPoly, nullptr) << c.what;
  }
}

TEST_F(PrismTools, TheCylinderGetsSmoothSides) {
  CurSubTool = kSubCylinder;
  FinishBase(CylinderPrism, Hexagon());
  MoveTo(CylinderPrism, {1, 1, 3});
  EXPECT_EQ(CylinderPrism(DEF, kClickRight), 0);
  CylinderPrism(END, 0);
  Node* solid;
  std::vector<POLY*> faces = FacesOfSolid(&solid);
  ASSERT_EQ(faces.size(), 8u);
  int smooth = 0;
  for (POLY* f : faces) smooth += SmoothFace(f);
  EXPECT_EQ(smooth, 6);
}

TEST_F(PrismTools, APyramidFinishedAtItsApexHasTriangularSidesAndNoTop) {
  CurSubTool = kSubPyramid;
  FinishBase(Pyram, Square());
  EXPECT_EQ(Pyram(ASK, HLP), 8211);
  MoveTo(Pyram, {1, 1, 4});
  EXPECT_DOUBLE_EQ(SolidState.apexHeight, 4);
  EXPECT_EQ(Pyram(DEF, kClickRight), 0);
  Pyram(END, 0);
  Node* solid;
  std::vector<POLY*> faces = FacesOfSolid(&solid);
  ASSERT_EQ(faces.size(), 5u);
  int triangles = 0;
  for (POLY* f : faces) triangles += f->count == 3;
  EXPECT_EQ(triangles, 4);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(PrismTools, APyramidCutAtHalfItsApexHasATopHalfItsSize) {
  CurSubTool = kSubPyramid;
  FinishBase(Pyram, Square());
  MoveTo(Pyram, {1, 1, 4});
  EXPECT_EQ(Pyram(DEF, kClickLeft), 1);
  EXPECT_EQ(SolidToolInProgress(), 2);
  EXPECT_EQ(Pyram(ASK, HLP), 8212);  // the cut height
  MoveTo(Pyram, {1, 1, 2});
  EXPECT_DOUBLE_EQ(SolidPanel.cutHeight, 2);
  // the cut stops at the apex
  MoveTo(Pyram, {1, 1, 9});
  EXPECT_DOUBLE_EQ(SolidPanel.cutHeight, 4);
  MoveTo(Pyram, {1, 1, 2});
  EXPECT_EQ(Pyram(DEF, kClickRight), 0);
  Pyram(END, 0);
  Node* solid;
  std::vector<POLY*> faces = FacesOfSolid(&solid);
  ASSERT_EQ(faces.size(), 6u);
  int topFaces = 0;
  for (POLY* f : faces) {
    bool allTop = true;
    for (EDGE* e = f->edges; e; e = e->next) allTop = allTop && fabs(e->point->pos.z - 2) < 1e-9;
    if (!allTop) continue;
    ++topFaces;
    for (EDGE* e = f->edges; e; e = e->next) {
      EXPECT_NEAR(fabs(e->point->pos.x - 1), 0.5, 1e-9);
      EXPECT_NEAR(fabs(e->point->pos.y - 1), 0.5, 1e-9);
    }
  }
  EXPECT_EQ(topFaces, 1);
}

TEST_F(PrismTools, ALeftClickGoesOnToTheEdgePickAndABackStepReturnsToTheHeight) {
  FinishBase(Prism, Square());
  MoveTo(Prism, {1, 1, 2});
  SolidPanel.topMode = 3;
  EXPECT_EQ(Prism(DEF, kClickLeft), 1);
  EXPECT_EQ(SolidToolStage(), 1);
  EXPECT_EQ(Prism(ASK, SUB), 1);
  EXPECT_EQ(Prism(ASK, HLP), 8180 + 2 + 1);
  Prism(SUB, 0);
  EXPECT_EQ(SolidToolStage(), 0);
  MoveTo(Prism, {1, 1, 1});
  EXPECT_EQ(Prism(DEF, kClickLeft), 1);
  EXPECT_EQ(Prism(DEF, kClickRight), 0);
  Prism(END, 0);
  Node* solid;
  std::vector<POLY*> faces = FacesOfSolid(&solid);
  ASSERT_EQ(faces.size(), 6u) << "the copy for the shaping is not kept";
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(PrismTools, EscapeAndAPullAlongTheBaseLeaveTheModelAsItWas) {
  std::vector<int32_t> before = Counters();
  FinishBase(Prism, Square());
  MoveTo(Prism, {2, 1, 0});  // pulled along the base: no top can be placed
  EXPECT_EQ(Prism(DEF, kClickRight), 1) << "beeps and waits";
  EXPECT_EQ(Prism(ESC, 0), 1);
  EXPECT_EQ(TempPoly, nullptr);
  EXPECT_TRUE(NodesOfKind(&ModelHead, kKindObjct).empty());
  std::vector<int32_t> after = Counters();
  EXPECT_EQ(after[kCountPoly], before[kCountPoly]);
  EXPECT_EQ(after[kCountVrtx], before[kCountVrtx]);
}

TEST_F(PrismTools, TheSolidSubToolsRunTheirProcs) {
  struct Case {
    int code;
    RubberProc proc;
  };
  const Case cases[] = {{84, Prism},     {30, BoxPrism},  {31, CylinderPrism},
                        {85, Pyram},     {86, RectPyram}, {32, ConePyram}};
  RegisterSolidTools();
  for (const Case& c : cases) EXPECT_EQ(GetToolProc(c.code), c.proc) << c.code;
}

}  // namespace
