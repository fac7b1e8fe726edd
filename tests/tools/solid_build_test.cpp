// Solid construction: the side faces between layers, the circle analysis behind the smooth
// sides of cylinders and cones, the assembly of prisms, pyramids, frustums and cones from a
// table of outlines (face counts, triangles, smoothing, base and top), each one undo step
// that takes the solid back whole, and the solid made on an existing polygon.
#include "tests/tools/tool_builders_fixture.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;
using namespace tool_builders_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

std::vector<Vec3> Hexagon() { return RegularPolygon(6, 1); }
std::vector<Vec3> HexagonOneOff() {
  std::vector<Vec3> h = Hexagon();
  h[3].x = -1.4;  // one vertex off the circle
  return h;
}

enum TopKind { kPrismTop, kApexTop, kFrustumTop };

// The layers of a solid tool that pulled its top: the base in TempPoly, the top after it,
// the shared state as the tool leaves it.
void PullLayers(const std::vector<Vec3>& points, bool closed, int tool, TopKind top,
                double height, double apexHeight, bool refAtOrigin = false) {
  POLY* base = Outline(points, closed);
  base->state |= kStateSolidLayer;
  POLY* upper = CopyPoly(base, kCopyOne | kCopyHoles | kCopyNewPoints);
  SolidState.refPoint = SolidState.savedRefPoint = refAtOrigin ? Vec3{0, 0, 0} : Centre(points);
  SolidState.axis = {0, 0, 1};
  SolidState.apex = {SolidState.refPoint.x, SolidState.refPoint.y, apexHeight};
  SolidState.apexHeight = apexHeight;
  SolidState.topPlane = {0, 0, 1, -height};
  SolidState.toolCode = tool;
  SolidState.baseRemoval = 0;
  SolidState.valid = 1;
  base->link = upper;
  TempPoly = base;
  if (top == kPrismTop) {
    for (EDGE* e = upper->edges; e; e = e->next) e->point->pos.z = height;
  } else {
    Vec3 ref = {0, 0, top == kApexTop ? apexHeight : height};
    ASSERT_EQ(FrustumTop(&ref), 1);
  }
}

class SolidBuild : public ToolBuildersTest {
 protected:
  void SetUp() override {
    ToolBuildersTest::SetUp();
    CurMainTool = kMainSolid;
    CurSubTool = kSubPrism;
    SolidState.height = SolidState.apexHeight = 3.0;
    TempPoly = nullptr;
  }
  void TearDown() override {
    DropSolidLayers();
    ToolBuildersTest::TearDown();
  }
};

// ---- the side face ------------------------------------------------------------------------------

TEST_F(SolidBuild, ASideFaceIsAQuadATriangleOrTwoTrianglesForATwistedSide) {
  struct Case {
    const char* what;
    Vec3 a, b, c, d;
    std::vector<int> counts;  // vertices of each face in the chain
  };
  const Case cases[] = {
      {"upright quad", {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {4}},
      {"to an apex", {0, 0, 0}, {1, 0, 0}, {0.5, 0.5, 1}, {0.5, 0.5, 1}, {3}},
      {"twisted", {0, 0, 0}, {1, 0, 0}, {1, 0.5, 1}, {0, 0, 1}, {3, 3}},
      {"all on one line", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {2, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    VRTX* v[4];
    const Vec3* at[4] = {&c.a, &c.b, &c.c, &c.d};
    for (int i = 0; i < 4; ++i) {
      v[i] = NewVrtx();
      v[i]->pos = *at[i];
    }
    POLY* chain = SideFace(v[0], v[1], v[2], v[3], 0);
    std::vector<int> counts;
    for (POLY* p = chain; p; p = static_cast<POLY*>(p->link)) {
      counts.push_back(p->count);
      EXPECT_TRUE(OnItsPlane(p)) << c.what;
      EXPECT_TRUE(p->attr & kPolyClosed) << c.what;
      EXPECT_NE(FindLink(p->plane->members, p), nullptr) << c.what;
    }
    EXPECT_EQ(counts, c.counts) << c.what;
    if (chain) DeletePoly(chain);
    for (VRTX* p : v) ReleaseVrtx(p);
  }
}

TEST_F(SolidBuild, LinePlanePointMeetsThePlaneOrRefusesAParallelLine) {
  PlaneEq plane = {0, 0, 1, -2};
  Vec3 out = {9, 9, 9}, point = {1, 1, 0}, up = {0, 0, 1}, slant = {1, 0, 1}, flat = {1, 0, 0};
  ASSERT_EQ(LinePlanePoint(&out, &plane, &up, &point), 1);
  EXPECT_NEAR(out.x, 1, 1e-12);
  EXPECT_NEAR(out.z, 2, 1e-12);
  ASSERT_EQ(LinePlanePoint(&out, &plane, &slant, &point), 1);
  EXPECT_NEAR(out.x, 3, 1e-12);
  EXPECT_EQ(LinePlanePoint(&out, &plane, &flat, &point), 0);
}

// ---- the circle analysis --------------------------------------------------------------------------

TEST_F(SolidBuild, TheCircleAnalysisMarksTheRegularChordsOfARing) {
  struct Case {
    const char* what;
    std::vector<Vec3> points;
    bool closed;
    std::vector<char> marks;
  };
  const Case cases[] = {
      {"hexagon", Hexagon(), true, {1, 1, 1, 1, 1, 1}},
      {"square", Square(), true, {1, 1, 1, 1}},
      {"hexagon with one vertex off", HexagonOneOff(), true, {1, 1, 0, 0, 1, 1}},
      // the corners of a rectangle lie on one circle and two chords of four agree
      {"rectangle", {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}}, true, {1, 0, 1, 0}},
      {"pentagon, two off", {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -2, 0}, {2, -2, 0}}, true,
       {0, 0, 0, 0, 0}},
      {"open arc", RegularPolygon(8, 2), false, {1, 1, 1, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    POLY* p = Outline(c.points, c.closed);
    Vec3 ref = c.closed ? Centre(c.points) : Vec3{0, 0, 0};
    if (std::string(c.what) == "hexagon with one vertex off") ref = {0, 0, 0};
    if (std::string(c.what) == "rectangle") ref = {2, 0.5, 0};
    Vec3 axis = {0, 0, 1};
    std::vector<char> marks;
    RoundEdgeAnalysis(p, &ref, &axis, &marks);
    EXPECT_EQ(marks, c.marks) << c.what;
    DeletePoly(p);
  }
}

// ---- assembly from layers -------------------------------------------------------------------------

struct SolidCase {
  const char* name;
  std::vector<Vec3> outline;
  bool closed;
  int tool;
  TopKind top;
  double apexHeight;
  int faces;       // polygons of the element
  int triangles;   // of them with three vertices
  int smooth;      // faces with a smoothing normal at every vertex
  bool base, top_; // the base and a top face are among them
  bool refAtOrigin; // the regular polygon's centre, not the average of the vertices
};

class SolidAssembly : public SolidBuild, public ::testing::WithParamInterface<SolidCase> {};

TEST_P(SolidAssembly, TheLayersBecomeOneElementAndOneUndoStepTakesItBack) {
  const SolidCase& c = GetParam();
  Record();
  std::vector<int32_t> before = Counters();
  PullLayers(c.outline, c.closed, c.tool, c.top, 3.0, c.apexHeight, c.refAtOrigin);
  BoxRecorder boxes;
  Node* element = AssembleSolid(1);
  CloseUndoStep();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(TempPoly, nullptr);
  EXPECT_EQ(NodeKind(element), kKindObjct);
  std::vector<POLY*> polys = PolysOf(element);
  EXPECT_EQ((int)polys.size(), c.faces);
  int triangles = 0, smooth = 0;
  bool hasBase = false, hasTop = false;
  for (POLY* p : polys) {
    triangles += p->count == 3;
    smooth += SmoothFace(p);
    EXPECT_TRUE(OnItsPlane(p));
    EXPECT_FALSE(p->state & kStateSolidLayer);
    bool level = p->count >= 3;
    for (EDGE* e = p->edges; e; e = e->next)
      if (fabs(e->point->pos.z - p->edges->point->pos.z) > 1e-9) level = false;
    if (level && fabs(p->edges->point->pos.z) < 1e-9) hasBase = true;
    if (level && p->edges->point->pos.z > 1e-9) hasTop = true;
  }
  EXPECT_EQ(triangles, c.triangles);
  EXPECT_EQ(smooth, c.smooth);
  EXPECT_EQ(hasBase, c.base);
  EXPECT_EQ(hasTop, c.top_);
  EXPECT_EQ(CheckTrace(), "");
  EXPECT_TRUE(Shown(boxes).empty());
  EXPECT_EQ(Undo.steps, 1);
  UndoStep();
  EXPECT_EQ(ModelHead.child, nullptr);
  EXPECT_EQ(DepthListHead, nullptr);
  EXPECT_EQ(CheckTrace(), "");
  ClearUndoRedo();
  EXPECT_EQ(Counters(), before);
}

const SolidCase kSolidCases[] = {
    {"SquarePrism", Square(), true, kToolPrism, kPrismTop, 3, 6, 0, 0, true, true, false},
    {"HexagonPrism", Hexagon(), true, kToolPrism, kPrismTop, 3, 8, 0, 0, true, true, false},
    {"SquareBox", Square(), true, kToolBox, kPrismTop, 3, 6, 0, 0, true, true, false},
    {"HexagonCylinder", Hexagon(), true, kToolCylinder, kPrismTop, 3, 8, 0, 6, true, true, false},
    {"SquareCylinder", Square(), true, kToolCylinder, kPrismTop, 3, 6, 0, 4, true, true, false},
    {"OffCircleCylinder", HexagonOneOff(), true, kToolCylinder, kPrismTop, 3, 8, 0, 4, true, true,
     true},
    {"SquarePyramid", Square(), true, kToolPyramid, kApexTop, 3, 5, 4, 0, true, false, false},
    {"HexagonPyramid", Hexagon(), true, kToolPyramid, kApexTop, 3, 7, 6, 0, true, false, false},
    {"HexagonCone", Hexagon(), true, kToolCone, kApexTop, 3, 7, 6, 6, true, false, false},
    {"SquareFrustum", Square(), true, kToolPyramid, kFrustumTop, 6, 6, 0, 0, true, true, false},
    {"HexagonConeCut", Hexagon(), true, kToolCone, kFrustumTop, 6, 8, 0, 6, true, true, false},
    {"OpenPolylinePrism", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, kToolPrism, kPrismTop, 3, 2,
     0, 0, false, false, false},
};
INSTANTIATE_TEST_SUITE_P(Solids, SolidAssembly, ::testing::ValuesIn(kSolidCases),
                         [](const ::testing::TestParamInfo<SolidCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(SolidBuild, ACylinderSidesNormalsPointAwayFromTheAxis) {
  PullLayers(RegularPolygon(6, 1, {5, 5, 0}), true, kToolCylinder, kPrismTop, 3.0, 3.0);
  Node* element = AssembleSolid(0);
  ASSERT_NE(element, nullptr);
  int checked = 0;
  for (POLY* p : PolysOf(element)) {
    if (!SmoothFace(p)) continue;
    for (EDGE* e = p->edges; e; e = e->next) {
      Vec3 n, radial = {e->point->pos.x - 5, e->point->pos.y - 5, 0};
      UnpackNormal(e->word, &n);
      VecNormalize(&radial, &radial);
      EXPECT_GT(VecDot(&n, &radial), 0.999);
      EXPECT_NEAR(n.z, 0, 1e-2);  // the packing keeps 14 bits of x and y
      ++checked;
    }
  }
  EXPECT_EQ(checked, 24);
  ClearSubtree(&ModelHead);
}

TEST_F(SolidBuild, WithoutTheValidFlagOrATopNothingIsMade) {
  PullLayers(Square(), true, kToolPrism, kPrismTop, 3.0, 3.0);
  SolidState.valid = 0;
  std::vector<int32_t> before = Counters();
  EXPECT_EQ(AssembleSolid(1), nullptr);
  EXPECT_NE(TempPoly, nullptr);
  EXPECT_EQ(Counters(), before);
  SolidState.valid = 1;
  POLY* top = static_cast<POLY*>(TempPoly->link);
  TempPoly->link = nullptr;
  DeletePoly(top);
  EXPECT_EQ(AssembleSolid(1), nullptr);
}

TEST_F(SolidBuild, AThirdLayerIsDroppedByTheAssembly) {
  PullLayers(Square(), true, kToolPrism, kPrismTop, 3.0, 3.0);
  POLY* top = static_cast<POLY*>(TempPoly->link);
  top->link = CopyPoly(top, kCopyOne | kCopyNewPoints);
  int polysBefore = LiveCounters[kCountPoly];
  Node* element = AssembleSolid(0);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(PolysOf(element).size(), 6u);
  EXPECT_EQ(LiveCounters[kCountPoly], polysBefore - 1 + 4);
  ClearSubtree(&ModelHead);
}

// ---- a solid on an existing polygon ---------------------------------------------------------------

struct FromPolyCase {
  const char* name;
  int sub;
  std::vector<Vec3> outline;
  bool cnstr;        // the polygon is a constructor polygon: it is repeated as the base
  double height, apex;
  int faces, triangles;
  double topZ;       // of the top face (or the apex)
};

class SolidOnPoly : public SolidBuild, public ::testing::WithParamInterface<FromPolyCase> {};

TEST_P(SolidOnPoly, TheSubToolBuildsItsSolidOnThePolygonAsOneUndoStep) {
  const FromPolyCase& c = GetParam();
  CurSubTool = c.sub;
  SolidState.height = c.height;
  SolidState.apexHeight = c.apex;
  POLY* face = Outline(c.outline);
  // the polygon belongs to a constructor or to a slab of the model
  Node* owner;
  if (c.cnstr) {
    face->attr |= kPolyCnstr;
    owner = NewCnstr();
    LinkChild(&CnstrHead, owner);
  } else {
    owner = NewSlab();
    LinkChild(&ModelHead, owner);
  }
  AdoptPolys(owner, face);
  Record();
  std::vector<int32_t> before = Counters();
  BoxRecorder boxes;
  Node* element = BuildSolidElem(face);
  ASSERT_NE(element, nullptr);
  RegisterAndLink(element);
  CloseUndoStep();
  EXPECT_TRUE(Shown(boxes).empty());
  std::vector<POLY*> polys = PolysOf(element);
  EXPECT_EQ((int)polys.size(), c.faces);
  int triangles = 0;
  double topZ = -1e9;
  for (POLY* p : polys) {
    triangles += p->count == 3;
    EXPECT_TRUE(OnItsPlane(p));
    EXPECT_EQ(SmoothFace(p), false);
    EXPECT_NE(p, face);
    for (EDGE* e = p->edges; e; e = e->next) topZ = fmax(topZ, e->point->pos.z);
  }
  EXPECT_EQ(triangles, c.triangles);
  EXPECT_NEAR(topZ, c.topZ, 1e-9);
  EXPECT_EQ(CheckTrace(), "");
  // the source polygon is left as it was
  EXPECT_EQ(face->count, c.outline.size());
  EXPECT_EQ(GetFather(face), owner);
  UndoStep();
  EXPECT_EQ(ModelHead.child, c.cnstr ? nullptr : owner);
  EXPECT_TRUE(c.cnstr ? ModelHead.child == nullptr : IsLastSibling(owner));
  EXPECT_EQ(CheckTrace(), "");
  ClearUndoRedo();
  EXPECT_EQ(Counters(), before);
}

const FromPolyCase kFromPolyCases[] = {
    {"PrismOnFace", kSubPrism, Square(), false, 3, 3, 5, 0, 3},
    {"PrismOnCnstr", kSubPrism, Square(), true, 3, 3, 6, 0, 3},
    {"HexPrismOnCnstr", kSubPrism, Hexagon(), true, 2, 3, 8, 0, 2},
    {"DownwardsPrism", kSubBox, Square(), true, -2, 3, 6, 0, 0},
    {"PyramidOnCnstr", kSubPyramid, Square(), true, 3, 3, 5, 4, 3},
    {"FrustumOnCnstr", kSubRectPyramid, Square(), true, 2, 4, 6, 0, 2},
    {"ConeOnHexagon", kSubCone, Hexagon(), true, 3, 3, 7, 6, 3},
    {"CylinderOnFaceIsNotSmoothed", kSubCylinder, Hexagon(), false, 1, 3, 7, 0, 1},
};
INSTANTIATE_TEST_SUITE_P(Solids, SolidOnPoly, ::testing::ValuesIn(kFromPolyCases),
                         [](const ::testing::TestParamInfo<FromPolyCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(SolidBuild, NoSolidIsMadeOnAPolygonWithoutHeightOrPlaneOrThatIsALayer) {
  POLY* face = Outline(Square());
  SolidState.height = 0;
  EXPECT_EQ(BuildSolidElem(face), nullptr);
  SolidState.height = 3;
  CurSubTool = kSubPyramid;
  SolidState.apexHeight = 1e-6;
  EXPECT_EQ(BuildSolidElem(face), nullptr);
  SolidState.apexHeight = 3;
  face->state |= kStateSolidLayer;
  EXPECT_EQ(BuildSolidElem(face), nullptr);
  face->state &= (uint8_t)~kStateSolidLayer;
  POLY* loose = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(BuildSolidElem(loose), nullptr);
  EXPECT_EQ(ModelHead.child, nullptr);
  DeletePoly(loose);
  DeletePoly(face);
}

}  // namespace

namespace {

// The model store's path: a finished drawing under a solid sub-tool becomes a solid standing on
// it, with the drawn outline kept as its constructor; one undo step takes the solid back.
TEST_F(SolidBuild, AFinishedDrawingUnderASolidSubToolBecomesASolidAsOneUndoStep) {
  struct Case {
    int sub;
    size_t faces;
  };
  const Case cases[] = {{kSubPrism, 6}, {kSubPyramid, 5}, {kSubCone, 7}};
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    CurMainTool = kMainSolid;
    CurSubTool = c.sub;
    ElemSwitch = 1;
    Record();
    std::vector<int32_t> before = Counters();
    POLY* drawn = c.faces == 7 ? MakePoly({{1, 0, 0}, {0.5, 0.866025403784, 0},
                                           {-0.5, 0.866025403784, 0}, {-1, 0, 0},
                                           {-0.5, -0.866025403784, 0}, {0.5, -0.866025403784, 0}})
                               : MakePoly({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    drawn->attr |= kPolyClosed;
    BoxRecorder boxes;
    FinishInputPoly(2, drawn);
    EXPECT_TRUE(Shown(boxes).empty()) << c.sub;
    std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
    ASSERT_EQ(objects.size(), 1u) << c.sub;
    EXPECT_EQ(PolysOf(objects[0]).size(), c.faces) << c.sub;
    EXPECT_EQ(CheckTrace(), "") << c.sub;
    EXPECT_EQ(Undo.steps, 1) << c.sub;
    UndoStep();
    EXPECT_TRUE(NodesOfKind(&ModelHead, kKindObjct).empty()) << c.sub;
    // the drawn outline stays, as the constructor the model store made of it
    ASSERT_NE(CnstrHead.child, nullptr) << c.sub;
    EXPECT_EQ(static_cast<CNSTR*>(CnstrHead.child)->chain, drawn) << c.sub;
    EXPECT_EQ(CheckTrace(), "") << c.sub;
    ClearUndoRedo();
    SetActive(nullptr);
    std::vector<int32_t> after = Counters();
    EXPECT_EQ(after[kCountObjct], before[kCountObjct]) << c.sub;
    EXPECT_EQ(after[kCountPoly], before[kCountPoly] + 1) << c.sub;
    Undo.levels = 0;
    Undo.recording = 0;
  }
}

}  // namespace
