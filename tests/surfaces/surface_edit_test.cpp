// The surface edit: the patch record with its iso-curve grid in one block, a patch list freed
// with its trim rings (a shared ring once), the patches given to a polygon and the end of an
// edit; the search over the control points of the edited surface (grid nodes before
// iso-curves, four pixels, the snap switch) and its re-check; and the marks of grid nodes that
// the lasso toggles, a click on a node toggles, and a click beside every node hides, shows or
// clears; the marks drawn as squares around their nodes; a trim node or loop that memory cannot
// hold, warned of and left out.
#include "tests/support/mesh_records.h"
#include "tests/shell/cursor_fixture.h"

#include "core/options.h"
#include "surfaces/surfaces.h"
#include "tests/display/display_test_env.h"
#include "tests/support/test_support.h"

using namespace cursor_test;

namespace {

// The model tests' texts and the caption of the trim warning.
std::string EditTexts() {
  std::string s = model_test::StringSource();
  model_test::AddPlaceholderText(&s, 9431);
  return s;
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new Environment(EditTexts()));

// A patch of 2 x 1 cells whose grid node (i, j) lies at (5i, 5j, 0): in the top view at pixel
// (100 + 50i, 100 + 50j); its iso-curves are straight, the parameter running evenly.
SurfacePatch* FlatPatch() {
  SurfacePatch* p = NewSurfacePatch(2, 1);
  for (int32_t j = 0; j <= 1; ++j)
    for (int32_t i = 0; i <= 2; ++i) {
      Vec3 at = {5.0 * i, 5.0 * j, 0};
      CurveNode& u = p->uIsoCurves[j].nodes[i];
      CurveNode& v = p->vIsoCurves[i].nodes[j];
      u.position = v.position = at;
      u.outgoing = u.incoming = Vec3{5, 0, 0};
      v.outgoing = v.incoming = Vec3{0, 5, 0};
    }
  return p;
}

class SurfaceEditTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    EditPatches = FlatPatch();
    SurfEditMode = 1;
  }
  void TearDown() override {
    SetLassoArea(nullptr, 0);
    EndSurfaceEdit(0);
    FreeSurfacePatches(EditPatches);
    EditPatches = nullptr;
    EditSurfPoly = nullptr;
    Standard.Set(true);
    CursorTest::TearDown();
  }
  // A new search at the pixel, run through both phases.
  void SearchAt(double x, double y) {
    ClearGravity();
    CursorPoint = Vec2{x, y};
    do SurfGravitySearch();
    while (SurfSnapState < 0);
  }
  void SetLassoBox(double x0, double y0, double x1, double y1) {
    Vec2 box[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    SetLassoArea(box, 4);
  }
};

TEST_F(SurfaceEditTest, APatchIsOneBlockWithItsIsoCurveGrid) {
  int blocks = LiveBlocks();
  SurfacePatch* p = NewSurfacePatch(2, 3);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(blocks + 1, LiveBlocks());
  EXPECT_EQ(p, p->first);
  EXPECT_EQ(kShapeInMemory, p->shapeFlags);
  EXPECT_EQ(nullptr, p->net);
  CurveNode* run = p->uIsoCurves[0].nodes;
  for (int j = 0; j <= 3; ++j) {
    EXPECT_EQ(2, p->uIsoCurves[j].n);
    EXPECT_EQ(run + 3 * j, p->uIsoCurves[j].nodes);
  }
  for (int i = 0; i <= 2; ++i) {
    EXPECT_EQ(3, p->vIsoCurves[i].n);
    EXPECT_EQ(run + 12 + 4 * i, p->vIsoCurves[i].nodes);
  }
  EXPECT_EQ(&p->uIsoCurves[3].nodes[1].position, GridNodePoint(p, 1, 3));
  EXPECT_EQ(nullptr, GridNodePoint(p, 3, 0));
  EXPECT_EQ(nullptr, GridNodePoint(p, 0, -1));
  EXPECT_EQ(nullptr, NewSurfacePatch(0, 1));
  FreeSurfacePatches(p);
  EXPECT_EQ(blocks, LiveBlocks());
}

TEST_F(SurfaceEditTest, AListIsFreedWithItsRingsASharedRingOnce) {
  int blocks = LiveBlocks();
  SurfacePatch* a = NewSurfacePatch(1, 1);
  SurfacePatch* b = NewSurfacePatch(1, 1);
  a->next = b;
  b->first = a;
  TrimNode* ring = nullptr;
  TrimNode* last = nullptr;
  for (int k = 0; k < 3; ++k) {
    TrimNode* n = (TrimNode*)Allocate(sizeof(TrimNode));
    memset(n, 0, sizeof *n);
    n->next = ring;
    if (!last) last = n;
    ring = n;
  }
  last->next = ring;  // circular
  TrimLoop* owner = (TrimLoop*)Allocate(sizeof(TrimLoop));
  TrimLoop* linked = (TrimLoop*)Allocate(sizeof(TrimLoop));
  memset(owner, 0, sizeof *owner);
  memset(linked, 0, sizeof *linked);
  owner->ring = linked->ring = ring;
  linked->partner = owner;
  linked->flags = kLoopLinked;
  a->loops = owner;
  b->loops = linked;
  a->net = (Vec3*)Allocate(16 * sizeof(Vec3));
  b->dragMarks = (uint8_t*)Allocate(4);
  FreeSurfacePatches(a);
  EXPECT_EQ(blocks, LiveBlocks());
}

// A trim node that cannot be had is reported in a warning of its own (the trim caption, the
// out-of-memory text) and left out: the chain goes on from the node given, and the next node is
// made as usual.
TEST_F(SurfaceEditTest, ATrimNodeWithoutMemoryIsReportedAndLeftOut) {
  int blocks = LiveBlocks();
  TrimNode* first = NewTrimNode(nullptr, EditPatches, 0.5, 0, kTrimOnVLine, nullptr);
  ASSERT_NE(nullptr, first);
  {
    BoxRecorder boxes;
    FailNthAllocation(1);
    TrimNode* chain = NewTrimNode(first, EditPatches, 1.5, 0.5, 0, nullptr);
    FailNthAllocation(0);
    EXPECT_EQ(first, chain) << "the chain goes on from the node given";
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9431", boxes.boxes[0].caption);
    EXPECT_EQ("m9001", boxes.boxes[0].text);
    EXPECT_NE(0u, boxes.boxes[0].style & MB_ICONWARNING);
    TrimNode* next = NewTrimNode(chain, EditPatches, 2, 0.5, kTrimOnULine, nullptr);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(first, next->next);
    EXPECT_EQ(1u, boxes.boxes.size()) << "memory back, no further warning";
    Free(next);
  }
  Free(first);
  EXPECT_EQ(blocks, LiveBlocks());
}

// A trim loop that cannot be had: the same warning and no loop; with memory a zero-filled loop
// with the flags given.
TEST_F(SurfaceEditTest, ATrimLoopWithoutMemoryIsReportedAndNotMade) {
  int blocks = LiveBlocks();
  BoxRecorder boxes;
  FailNthAllocation(1);
  TrimLoop* none = NewTrimLoop(kLoopInverted);
  FailNthAllocation(0);
  EXPECT_EQ(nullptr, none);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9431", boxes.boxes[0].caption);
  EXPECT_EQ("m9001", boxes.boxes[0].text);
  TrimLoop* loop = NewTrimLoop(kLoopInverted);
  ASSERT_NE(nullptr, loop);
  EXPECT_EQ(kLoopInverted, loop->flags);
  EXPECT_EQ(nullptr, loop->ring);
  EXPECT_EQ(nullptr, loop->next);
  EXPECT_EQ(nullptr, loop->partner);
  EXPECT_EQ(1u, boxes.boxes.size());
  Free(loop);
  EXPECT_EQ(blocks, LiveBlocks());
}

TEST_F(SurfaceEditTest, TheCommittedEditGivesThePolygonItsPatches) {
  POLY* face = PolyOnPlane({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}});
  // an old mesh of the attachment's own: three vertices and a triangle
  TessVertex* corners[3];
  const Vec3 at[3] = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}};
  TessVertex* vertices = nullptr;
  for (int k = 0; k < 3; ++k) {
    corners[k] = AllocTessVertex();
    *corners[k] = MeshVertex(at[k], 0);
    corners[k]->next = vertices;
    vertices = corners[k];
  }
  SurfaceTriangle* abc = AllocTessTriangle();
  *abc = MeshTriangle(nullptr, corners[0], corners[1], corners[2]);
  ASSERT_EQ(1, SetSurfaceMesh(face, abc, vertices));
  EditSurfPoly = face;
  MarkCtrlPoints(0);  // nothing snapped: no mark
  SearchAt(150, 100);
  MarkCtrlPoints(0);
  ASSERT_EQ(1, CountMarkedCtrlPoints());
  SurfacePatch* patches = EditPatches;
  EndSurfaceEdit(1);
  int blocksAfter = LiveBlocks();
  EXPECT_EQ(nullptr, EditPatches);
  EXPECT_EQ(patches, face->surface->patches);
  EXPECT_EQ(face, patches->poly);
  EXPECT_TRUE(IsSurfaceFace(face));
  // the mesh of the old surface goes, the new surface's mesh takes its place
  ASSERT_NE(nullptr, face->surface->triangles);
  ASSERT_NE(nullptr, face->surface->vertices);
  int meshBlocks = 0;
  for (SurfaceTriangle* t = face->surface->triangles; t; t = t->next, ++meshBlocks)
    EXPECT_EQ(patches, t->patch);
  for (TessVertex* v = face->surface->vertices; v; v = v->next) ++meshBlocks;
  EXPECT_EQ(DefaultTessTolerance, face->surface->tessTolerance);
  EXPECT_EQ(1, MeshFaceCount());
  EXPECT_EQ(0, CountMarkedCtrlPoints());
  EXPECT_EQ(0, SurfEditMode);
  FreeSurfaceData(face);  // the patches and the mesh with it
  EXPECT_EQ(0, MeshFaceCount());
  // the attachment, the patch and its net, and the mesh: the only mesh records alive, a chunk
  // of vertices and one of triangles
  ASSERT_LT(meshBlocks, 1024);
  EXPECT_EQ(blocksAfter - 3 - 2, LiveBlocks());
}

struct SearchCase {
  const char* what;
  double x, y;
  int32_t state;
  int32_t i, j;  // the node, or the curve's fixed index (the other -1)
  Vec3 point;
};

TEST_F(SurfaceEditTest, GridNodesAreFoundBeforeIsoCurvesWithinFourPixels) {
  const SearchCase cases[] = {
      {"node (0,0) 3 and 3 away", 103, 103, kSurfSnapNode, 0, 0, {0, 0, 0}},
      {"node (1,0) at 3.4 (rounded to 3)", 153.4, 100, kSurfSnapNode, 1, 0, {5, 0, 0}},
      {"node (2,1) from below left", 197, 147, kSurfSnapNode, 2, 1, {10, 5, 0}},
      {"4 from node (0,0): the curve v = 0", 104, 100, kSurfSnapCurve, -1, 0, {0.4, 0, 0}},
      {"on curve v = 0 between nodes", 125, 102, kSurfSnapCurve, -1, 0, {2.5, 0, 0}},
      {"on curve v = 1", 170, 148, kSurfSnapCurve, -1, 1, {7, 5, 0}},
      {"on curve u = 0", 102, 125, kSurfSnapCurve, 0, -1, {0, 2.5, 0}},
      {"on curve u = 2", 199, 130, kSurfSnapCurve, 2, -1, {10, 3, 0}},
      {"node beside two curves: the node", 101, 101, kSurfSnapNode, 0, 0, {0, 0, 0}},
      {"inside a cell", 130, 130, kSurfSnapNone, -1, -1, {0, 0, 0}},
      {"outside", 300, 300, kSurfSnapNone, -1, -1, {0, 0, 0}},
  };
  for (const SearchCase& c : cases) {
    SearchAt(c.x, c.y);
    EXPECT_EQ(c.state, SurfSnapState) << c.what;
    if (c.state == kSurfSnapNone) continue;
    EXPECT_EQ(EditPatches, SurfSnap.patch) << c.what;
    EXPECT_EQ(c.i, SurfSnap.i) << c.what;
    EXPECT_EQ(c.j, SurfSnap.j) << c.what;
    EXPECT_NEAR(c.point.x, SurfSnap.point.x, 1e-9) << c.what;
    EXPECT_NEAR(c.point.y, SurfSnap.point.y, 1e-9) << c.what;
    EXPECT_NEAR(c.point.z, SurfSnap.point.z, 1e-9) << c.what;
    if (c.state == kSurfSnapCurve) {
      CurveRecord* curve = c.j >= 0 ? &EditPatches->uIsoCurves[c.j] : &EditPatches->vIsoCurves[c.i];
      EXPECT_EQ(curve, SurfSnap.curve) << c.what;
    }
  }
  // the snap switch off: nothing is searched
  GravityEnabled = 0;
  SearchAt(103, 103);
  EXPECT_EQ(kSurfSnapNone, SurfSnapState);
  GravityEnabled = 1;
  // the plain search of the model gives way while a surface is edited
  LastSelPoly = PolyOnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  CursorPoint = Vec2{100, 100};
  GravitySearch();
  EXPECT_EQ(kGravityNone, GravityHit.kind);
  LastSelPoly = nullptr;
}

TEST_F(SurfaceEditTest, TheIdleStepSearchesTheControlPoints) {
  ClearGravity();
  CursorPoint = Vec2{125, 102};
  GravityIdleStep();
  EXPECT_EQ(kSurfSnapCurve, SurfSnapState);
  EXPECT_EQ(0, GravityRestart);
  EXPECT_EQ(kGravityNone, GravityHit.kind);
}

TEST_F(SurfaceEditTest, TheRecheckFollowsTheCursorAlongACurveOntoANode) {
  SearchAt(125, 102);
  ASSERT_EQ(kSurfSnapCurve, SurfSnapState);
  struct {
    double x, y;
    int holds;
    int32_t state;
    int32_t i, j;
    double px;
  } moves[] = {
      {130, 101, 1, kSurfSnapCurve, -1, 0, 3},     // along the curve
      {147, 99, 1, kSurfSnapNode, 1, 0, 5},        // node (1,0) reached without a search
      {151, 102, 1, kSurfSnapNode, 1, 0, 5},
      {160, 100, 0, kSurfSnapNode, 1, 0, 5},       // gone from the node
  };
  for (const auto& m : moves) {
    CursorPoint = Vec2{m.x, m.y};
    EXPECT_EQ(m.holds, SurfEditGravityRecheck()) << m.x;
    EXPECT_EQ(m.state, SurfSnapState) << m.x;
    EXPECT_EQ(m.i, SurfSnap.i) << m.x;
    EXPECT_EQ(m.j, SurfSnap.j) << m.x;
    EXPECT_NEAR(m.px, SurfSnap.point.x, 1e-9) << m.x;
  }
  SearchAt(102, 125);  // curve u = 0, moved off it
  CursorPoint = Vec2{110, 125};
  EXPECT_EQ(0, SurfEditGravityRecheck());
}

std::vector<std::pair<int32_t, int32_t>> Marks() {
  std::vector<std::pair<int32_t, int32_t>> marks;
  for (MarkedCtrlPoint* m = MarkedCtrlPoints; m; m = m->next) marks.push_back({m->i, m->j});
  return marks;
}

TEST_F(SurfaceEditTest, TheLassoTogglesTheNodesInsideItAndLeavesTheOthers) {
  using Marked = std::vector<std::pair<int32_t, int32_t>>;
  SearchAt(200, 150);
  MarkCtrlPoints(0);  // a click on node (2,1)
  EXPECT_EQ((Marked{{2, 1}}), Marks());
  SetLassoBox(90, 90, 160, 110);  // nodes (0,0) and (1,0)
  MarkCtrlPoints(1);
  EXPECT_EQ((Marked{{2, 1}, {1, 0}, {0, 0}}), Marks()) << "made again newest first, in node order";
  EXPECT_EQ(1, IsCtrlPointMarked(EditPatches, 1, 0));
  SetLassoBox(120, 90, 210, 160);  // nodes (1,0), (2,0), (1,1) and (2,1)
  MarkCtrlPoints(1);
  EXPECT_EQ((Marked{{1, 1}, {2, 0}, {0, 0}}), Marks()) << "lassoed again, marks go";
  SetLassoBox(90, 90, 160, 110);
  MarkCtrlPoints(1);
  EXPECT_EQ((Marked{{1, 1}, {2, 0}, {1, 0}}), Marks());
  // a node on the lasso's edge is outside it: (0,0) keeps its state
  SetLassoBox(100, 90, 160, 110);
  MarkCtrlPoints(1);
  EXPECT_EQ((Marked{{1, 1}, {2, 0}}), Marks());
  EXPECT_EQ(0, IsCtrlPointMarked(EditPatches, 0, 0));
}

TEST_F(SurfaceEditTest, AClickOnANodeTogglesItsMarkAndBesideAllHidesShowsOrClears) {
  using Marked = std::vector<std::pair<int32_t, int32_t>>;
  SetLassoBox(90, 90, 210, 160);  // every node
  MarkCtrlPoints(1);
  ASSERT_EQ(6, CountMarkedCtrlPoints());
  SearchAt(150, 150);
  MarkCtrlPoints(0);
  EXPECT_EQ(0, IsCtrlPointMarked(EditPatches, 1, 1)) << "just that mark goes";
  EXPECT_EQ(5, CountMarkedCtrlPoints());
  Marked five = Marks();
  Standard.Set(true);
  SearchAt(130, 130);  // beside every node and curve
  MarkCtrlPoints(0);
  EXPECT_EQ((Marked{}), Marks()) << "put aside";
  MarkCtrlPoints(0);
  EXPECT_EQ(five, Marks()) << "brought back in their order";
  Standard.Set(false);
  MarkCtrlPoints(0);
  EXPECT_EQ((Marked{}), Marks()) << "cleared";
  Standard.Set(true);
  MarkCtrlPoints(0);
  EXPECT_EQ((Marked{}), Marks()) << "nothing was put aside";
}

// The view's buffer as the display keeps it, with the marks drawn over a plain background.
class SurfaceMarksTest : public SurfaceEditTest {
 protected:
  static constexpr int kW = 300, kH = 250;
  static constexpr uint8_t kBack = 60;
  void SetUp() override {
    SurfaceEditTest::SetUp();
    window = MakePlainWindow("kxSurfaceMarksTest", "marks", 0, 0, kW, kH);
    ASSERT_NE(nullptr, window);
    keptWindow = ViewWindow;
    ViewWindow = window;
    display_test::ConfigureDisplay(display_test::kBufferOnly, kW, kH, true);
    InitColors(1);
    Disp.clp = Disp.view;
    ClearBuffer(kBack);
  }
  void TearDown() override {
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    memset(&DispCfg, 0, sizeof DispCfg);
    ViewWindow = keptWindow;
    if (window) DestroyWindow(window);
    SurfaceEditTest::TearDown();
  }
  // The pixels of the marker colour around (x, y) within 5 pixels, as a picture row by row.
  static std::string Around(int x, int y) {
    std::string rows;
    for (int dy = -5; dy <= 5; ++dy) {
      for (int dx = -5; dx <= 5; ++dx)
        rows += display_test::PixelAt(x + dx, y + dy) == MarkerIndex ? '#' : '.';
      rows += '\n';
    }
    return rows;
  }
  HWND window = nullptr, keptWindow = nullptr;
};

const char kSquare[] =
    "...........\n"
    "...........\n"
    "..#######..\n"
    "..#.....#..\n"
    "..#.....#..\n"
    "..#.....#..\n"
    "..#.....#..\n"
    "..#.....#..\n"
    "..#######..\n"
    "...........\n"
    "...........\n";
const char kNothing[] =
    "...........\n"
    "...........\n"
    "...........\n"
    "...........\n"
    "...........\n"
    "...........\n"
    "...........\n"
    "...........\n"
    "...........\n"
    "...........\n"
    "...........\n";

TEST_F(SurfaceMarksTest, AMarkIsTheSevenPixelSquareAroundItsNodeDrawnAtOnce) {
  ASSERT_NE(kBack, MarkerIndex);
  SearchAt(150, 150);
  MarkCtrlPoints(0);  // a click on node (1,1)
  EXPECT_EQ(kSquare, Around(150, 150));
  EXPECT_EQ(kNothing, Around(100, 100));
  SetLassoBox(90, 90, 110, 110);  // node (0,0) joins; (1,1) keeps its square
  MarkCtrlPoints(1);
  EXPECT_EQ(kSquare, Around(100, 100));
  EXPECT_EQ(kSquare, Around(150, 150));
  // the paint draws every mark again over a picture drawn anew
  ClearBuffer(kBack);
  DrawSurfEditMarks();
  EXPECT_EQ(kSquare, Around(100, 100));
  EXPECT_EQ(kSquare, Around(150, 150));
  // a mark taken away has its square drawn again by the next redraw
  EmptyRect(&ClearRect);
  SearchAt(150, 150);
  MarkCtrlPoints(0);
  EXPECT_LE(ClearRect.left, 147);
  EXPECT_LE(ClearRect.top, 147);
  EXPECT_GE(ClearRect.right, 153);
  EXPECT_GE(ClearRect.bottom, 153);
  ClearBuffer(kBack);
  DrawSurfEditMarks();
  EXPECT_EQ(kNothing, Around(150, 150));
  EXPECT_EQ(kSquare, Around(100, 100));
  // outside the edit state nothing is drawn
  ClearBuffer(kBack);
  SurfEditMode = 0;
  DrawSurfEditMarks();
  EXPECT_EQ(kNothing, Around(100, 100));
}

}  // namespace
