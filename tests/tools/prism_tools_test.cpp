// KX_TEST_USES_DISPLAY
// The prism and pyramid tools driven message by message: a finished base pulled to a height
// (straight, oblique, locked to the panel value on either side), finished by a right click
// into one solid with its faces and constructor points, one undo step; the cylinder's smooth
// sides; the pyramid's apex with triangular sides and no top, and its cut at a height; the
// edge pick after a left click and the step back from it; the top tilted about a picked edge or
// its edges moved in its plane, with the limit of a locked angle and the steps back; Escape
// leaving nothing behind.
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


// ---- the top's shaping ----------------------------------------------------------------------

// The layers while the top is shaped: the shaped copy after the base, the reference top after it.
POLY* ShapedTop() { return static_cast<POLY*>(NextSibling(TempPoly)); }
POLY* ReferenceTop() { return ShapedTop() ? static_cast<POLY*>(NextSibling(ShapedTop())) : nullptr; }

EDGE* Cell(POLY* p, int i) {
  EDGE* e = p->edges;
  for (int k = 0; e && k < i; ++k) e = e->next;
  return e;
}

// The snap on an edge (or a vertex) of the reference top: the cell that starts it.
void SnapOnReference(int cell, int kind = kGravityEdge) {
  POLY* reference = ReferenceTop();
  GravityHit.kind = kind;
  GravityHit.polygon = reference;
  GravityHit.point = Cell(reference, cell)->point;
  GravityHit.second = nullptr;
}

class TopShaping : public PrismTools {
 protected:
  void TearDown() override {
    ReleasePanelItem(kItemAngleLock);
    ReleasePanelItem(kItemOffsetLock);
    GravityHit = GravityRecord{kGravityNone, nullptr, nullptr, nullptr};
    SolidPanel.topMode = 3;
    PrismTools::TearDown();
  }
  // A 2 x 2 base pulled to height 2 and the top's edge pick reached.
  void ToEdgePick(RubberProc proc, int mode, const std::vector<Vec3>& base = Square()) {
    SolidPanel.topMode = mode;
    FinishBase(proc, base);
    MoveTo(proc, {1, 1, 2});
    ASSERT_EQ(proc(DEF, kClickLeft), 1);
    ASSERT_EQ(SolidToolStage(), 1);
    ASSERT_NE(ReferenceTop(), nullptr);
  }
  // The solid finished with a right click: its faces, the model check passing.
  std::vector<POLY*> Finish(RubberProc proc) {
    EXPECT_EQ(proc(DEF, kClickRight), 0);
    EXPECT_EQ(proc(END, 0), 0);
    EXPECT_EQ(TempPoly, nullptr);
    EXPECT_EQ(CheckTrace(), "");
    Node* solid;
    return FacesOfSolid(&solid);
  }
};

// The face whose vertices all lie above the base plane.
POLY* TopFace(const std::vector<POLY*>& faces) {
  for (POLY* f : faces) {
    bool above = true;
    for (EDGE* e = f->edges; e; e = e->next) above = above && e->point->pos.z > 1e-9;
    if (above) return f;
  }
  return nullptr;
}

TEST_F(TopShaping, TheTopTiltsAboutThePickedEdgeByTheCursorOrTheLockedAngle) {
  struct Case {
    const char* what;
    bool locked;
    double angle;   // the locked angle, degrees
    double cursorZ; // the cursor on the slope line through the far vertex (2, 2)
    double farZ;    // where the far side of the top ends
    double shown;   // item 5090
  };
  const double t30 = tan(30 * kPi / 180);
  const Case cases[] = {
      {"by the cursor", false, 0, 4, 4, 45},
      {"by the cursor, downwards", false, 0, 1, 1, -26.565051177077986},
      {"locked", true, 30, 9, 2 + 2 * t30, 30},
      {"locked, downwards", true, -30, 9, 2 - 2 * t30, -30},
  };
  for (const Case& c : cases) {
    if (c.locked)
      PressPanelItem(kItemAngleLock);
    else
      ReleasePanelItem(kItemAngleLock);
    SolidPanel.angle = c.angle;
    ToEdgePick(Prism, 1);
    EXPECT_EQ(Prism(ASK, HLP), 8180 + 2 + 3) << c.what;
    SnapOnReference(0);  // the edge (0, 0) - (2, 0)
    EXPECT_EQ(Prism(DEF, kClickLeft), 1) << c.what;
    EXPECT_EQ(SolidToolStage(), 2) << c.what;
    EXPECT_EQ(Prism(ASK, HLP), 8180 + 6 + 3) << c.what;
    MoveTo(Prism, {2, 2, c.cursorZ});
    EXPECT_NEAR(SolidPanel.angle, c.shown, 1e-9) << c.what;
    POLY* shaped = ShapedTop();
    // the picked edge stays, the far side follows the turned plane
    EXPECT_NEAR(Cell(shaped, 0)->point->pos.z, 2, 1e-9) << c.what;
    EXPECT_NEAR(Cell(shaped, 1)->point->pos.z, 2, 1e-9) << c.what;
    EXPECT_NEAR(Cell(shaped, 2)->point->pos.z, c.farZ, 1e-9) << c.what;
    EXPECT_NEAR(Cell(shaped, 3)->point->pos.z, c.farZ, 1e-9) << c.what;
    EXPECT_NEAR(Cell(shaped, 2)->point->pos.x, 2, 1e-9) << c.what;
    EXPECT_NEAR(Cell(shaped, 2)->point->pos.y, 2, 1e-9) << c.what;
    std::vector<POLY*> faces = Finish(Prism);
    ASSERT_EQ(faces.size(), 6u) << c.what;
    POLY* top = TopFace(faces);
    ASSERT_NE(top, nullptr) << c.what;
    double zMax = 0;
    for (EDGE* e = top->edges; e; e = e->next) zMax = fmax(zMax, e->point->pos.z);
    EXPECT_NEAR(zMax, fmax(2, c.farZ), 1e-9) << c.what;
    // the top is no longer parallel to the base: only the base's constructor point
    EXPECT_EQ(CountCnstrPoints(), 1) << c.what;
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetCurPlane(BasePlane);
  }
}

TEST_F(TopShaping, ALockedAngleBeyondTheLimitWritesTheLimitLessAThousandthOfADegree) {
  struct Case {
    double angle, limit;
  };
  const Case cases[] = {{120, 89.999}, {-95, -89.999}, {90, 89.999}};
  for (const Case& c : cases) {
    PressPanelItem(kItemAngleLock);
    SolidPanel.angle = c.angle;
    ToEdgePick(Prism, 1);
    SnapOnReference(0);
    ASSERT_EQ(Prism(DEF, kClickLeft), 1);
    MoveTo(Prism, {2, 2, 3});
    EXPECT_NEAR(SolidPanel.angle, c.limit, 1e-9) << c.angle;
    // nothing else changed: the top is still flat
    for (EDGE* e = ShapedTop()->edges; e; e = e->next)
      EXPECT_NEAR(e->point->pos.z, 2, 1e-9) << c.angle;
    // the written limit is taken at the next move
    MoveTo(Prism, {2, 2, 3});
    EXPECT_GT(fabs(Cell(ShapedTop(), 2)->point->pos.z - 2), 100) << c.angle;
    Prism(ESC, 0);
    EXPECT_EQ(TempPoly, nullptr);
  }
}

TEST_F(TopShaping, EdgesOfTheTopMoveInItsPlaneByTheModesEdge) {
  struct Case {
    const char* what;
    int mode;
    int cell;         // the picked edge's first cell
    Vec3 cursor;
    bool locked;      // offset 0.3 from the panel
    double box[4];    // the shaped top's x and y ranges
    double shown;     // item 5092
  };
  const Case cases[] = {
      {"one edge outward", 3, 0, {1, -0.5, 2}, false, {0, 2, -0.5, 2}, 0.5},
      {"one edge inward", 3, 1, {1.5, 1, 2}, false, {0, 1.5, 0, 2}, -0.5},
      {"all edges inward", 2, 0, {1, 0.25, 2}, false, {0.25, 1.75, 0.25, 1.75}, -0.25},
      {"an edge and its opposite", 4, 0, {1, -0.5, 2}, false, {0, 2, -0.5, 2.5}, 0.5},
      {"locked offset", 3, 2, {1, 0.1, 2}, true, {0, 2, 0, 2.3}, 0.3},
      {"a short move is none", 3, 0, {1, -0.0005, 2}, false, {0, 2, 0, 2}, 0},
  };
  for (const Case& c : cases) {
    if (c.locked)
      PressPanelItem(kItemOffsetLock);
    else
      ReleasePanelItem(kItemOffsetLock);
    SolidPanel.edgeOffset = 0.3;
    CurSubTool = c.mode == 4 ? kSubBox : kSubPrism;
    RubberProc proc = c.mode == 4 ? BoxPrism : Prism;
    ToEdgePick(proc, c.mode);
    SnapOnReference(c.cell);
    CurrentPoint.point = Cell(ReferenceTop(), c.cell)->point->pos;
    EXPECT_EQ(proc(DEF, kClickLeft), 1) << c.what;
    EXPECT_EQ(SolidToolStage(), 2) << c.what;
    MoveTo(proc, c.cursor);
    EXPECT_NEAR(SolidPanel.edgeOffset, c.shown, 1e-9) << c.what;
    double box[4] = {1e9, -1e9, 1e9, -1e9};
    for (EDGE* e = ShapedTop()->edges; e; e = e->next) {
      box[0] = fmin(box[0], e->point->pos.x);
      box[1] = fmax(box[1], e->point->pos.x);
      box[2] = fmin(box[2], e->point->pos.y);
      box[3] = fmax(box[3], e->point->pos.y);
      EXPECT_NEAR(e->point->pos.z, 2, 1e-9) << c.what;
    }
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(box[k], c.box[k], 1e-9) << c.what << " " << k;
    std::vector<POLY*> faces = Finish(proc);
    EXPECT_EQ(faces.size(), 6u) << c.what;
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetCurPlane(BasePlane);
  }
}

TEST_F(TopShaping, PicksThatTheModeCannotTakeBeep) {
  struct Case {
    const char* what;
    int mode;
    std::vector<Vec3> base;
    int kind;
  };
  const Case cases[] = {
      {"mode 4 on a hexagon", 4, Hexagon(), kGravityEdge},
      {"a vertex for mode 3", 3, Square(), kGravityPoint},
      {"a vertex for mode 4", 4, Square(), kGravityPoint},
      {"no snap", 3, Square(), kGravityNone},
      {"flat top", 0, Square(), kGravityEdge},
  };
  for (const Case& c : cases) {
    ToEdgePick(Prism, c.mode, c.base);
    SnapOnReference(0, c.kind);
    EXPECT_EQ(Prism(DEF, kClickLeft), 1) << c.what;
    EXPECT_EQ(SolidToolStage(), 1) << c.what;
    Prism(ESC, 0);
  }
}

TEST_F(TopShaping, BackStepsUndoTheShapingThenTheEdgePick) {
  ToEdgePick(Prism, 3);
  SnapOnReference(0);
  Prism(DEF, kClickLeft);
  MoveTo(Prism, {1, -0.5, 2});
  ASSERT_NEAR(Cell(ShapedTop(), 0)->point->pos.y, -0.5, 1e-9);
  // a second step on the shaped result: the opposite edge
  EXPECT_EQ(Prism(DEF, kClickLeft), 1);
  EXPECT_EQ(SolidToolStage(), 1);
  SnapOnReference(2);
  Prism(DEF, kClickLeft);
  MoveTo(Prism, {1, 2.5, 2});
  EXPECT_NEAR(Cell(ShapedTop(), 2)->point->pos.y, 2.5, 1e-9);
  EXPECT_NEAR(Cell(ShapedTop(), 0)->point->pos.y, -0.5, 1e-9);
  // from the shaping: the edge is picked again on the same reference
  Prism(SUB, 0);
  EXPECT_EQ(SolidToolStage(), 1);
  EXPECT_NEAR(Cell(ShapedTop(), 2)->point->pos.y, 2, 1e-9);
  EXPECT_NEAR(Cell(ShapedTop(), 0)->point->pos.y, -0.5, 1e-9);
  // from the edge pick: the first shaping goes too
  Prism(SUB, 0);
  EXPECT_EQ(SolidToolStage(), 1);
  EXPECT_NEAR(Cell(ShapedTop(), 0)->point->pos.y, 0, 1e-9);
  // and then the height is pulled again
  Prism(SUB, 0);
  EXPECT_EQ(SolidToolStage(), 0);
  MoveTo(Prism, {1, 1, 1});
  EXPECT_NEAR(ShapedTop()->edges->point->pos.z, 1, 1e-9);
  std::vector<POLY*> faces = Finish(Prism);
  EXPECT_EQ(faces.size(), 6u);
}

TEST_F(TopShaping, ATiltedPyramidCutKeepsItsSlantEdges) {
  CurSubTool = kSubPyramid;
  SolidPanel.topMode = 1;
  FinishBase(Pyram, Square());
  MoveTo(Pyram, {1, 1, 4});
  ASSERT_EQ(Pyram(DEF, kClickLeft), 1);
  MoveTo(Pyram, {1, 1, 2});
  ASSERT_EQ(Pyram(DEF, kClickLeft), 1);
  ASSERT_EQ(SolidToolStage(), 1);
  EXPECT_EQ(Pyram(ASK, HLP), 8210 + 3 + 3);
  SnapOnReference(0);  // the cut's edge (0.5, 0.5) - (1.5, 0.5)
  ASSERT_EQ(Pyram(DEF, kClickLeft), 1);
  ASSERT_EQ(SolidToolStage(), 2);
  EXPECT_EQ(Pyram(ASK, HLP), 8210 + 7 + 3);
  // the far corner (1.5, 1.5, 2) slides up its slant edge towards the apex (1, 1, 4)
  MoveTo(Pyram, {1.25, 1.25, 3});
  const Vec3& corner = Cell(ShapedTop(), 2)->point->pos;
  EXPECT_NEAR(corner.x, 1.25, 1e-9);
  EXPECT_NEAR(corner.y, 1.25, 1e-9);
  EXPECT_NEAR(corner.z, 3, 1e-9);
  std::vector<POLY*> faces = Finish(Pyram);
  EXPECT_EQ(faces.size(), 6u);
}

}  // namespace
