// A free-form surface under the cursor gives a contour: the contour pick takes the polygon
// waiting in the slot of a surface snap (hit kinds 5 and 6) as it takes that of a vertex or
// edge snap, and without one it makes it from the surface's curve through the snapped node or
// edge (a border or iso-curve). The made contour becomes the input's own polygon (unmarked, so
// that the input deletes it); one that no input took goes when the snap is reset.
#include "tests/interaction/view_tool_env.h"

#include "surfaces/surfaces.h"
#include "tests/surfaces/surface_samples.h"

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new view_tool_test::Environment);

class SurfaceContour : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    ResetModelGlobals();
    ClearGravity();
    TempPoly = nullptr;
    CurSubTool = 0;
    surface = MakePoly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    surface->attr |= kPolyClosed;
  }
  void TearDown() override {
    ClearGravity();
    TempPoly = nullptr;
    DeletePoly(surface);
    BuildersTest::TearDown();
  }
  POLY* surface = nullptr;
};

TEST_F(SurfaceContour, ASurfaceSnapGivesItsPolygon) {
  for (int kind : {kGravitySurfacePoint, kGravitySurfaceEdge}) {
    GravityHit = GravityRecord{kind, surface, surface->edges->point, nullptr};
    BoxRecorder boxes;
    EXPECT_EQ(surface, PickContourPoly(1)) << kind;
    EXPECT_TRUE(boxes.boxes.empty()) << "no 'nothing picked' warning";
  }
  GravityHit = GravityRecord{kGravitySurfaceEdge, surface, surface->edges->point, nullptr};
  TempPoly = surface;
  EXPECT_EQ(nullptr, PickContourPoly(1)) << "the input's own polygon is not taken";
}

// A sheet of 3 x 2 cells, 40 pixels to a cell along u and v, tessellated and drawn by the
// identity view; the contour pick at one of its grid nodes.
class SurfaceCurveContour : public view_tool_test::ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    patch = surface_samples::SheetPatch(3, 2, Vec3{0, 0, 0});
    size_t points = (size_t)(3 * 3 + 1) * (size_t)(3 * 2 + 1);
    for (size_t k = 0; k < points; ++k)
      patch->net[k] = Vec3{60 + 20 * patch->net[k].x, 60 + 26.7 * patch->net[k].y, patch->net[k].z};
    UpdateCurvesFromNet(patch);
    face = MakePoly({{60, 60, 0}, {180, 60, 0}, {180, 140, 0}, {60, 140, 0}});
    face->attr |= kPolyClosed;
    surface_samples::GiveSurface(face, patch, 0.5);
    UpdatePolyView(face);
    TempPoly = nullptr;
  }
  void TearDown() override {
    ClearGravity();
    DropTempPoly();
    DeletePoly(face);
    ViewToolTest::TearDown();
  }
  // The mesh snapped at a pixel beside grid node (i, j): 1 with a node hit (kind 5).
  int SnapBeside(int32_t i, int32_t j) {
    Vec3* node = GridNodePoint(patch, i, j);
    int x = (int)floor(node->x + 0.5) + (i == 0 ? 1 : -1), y = (int)floor(node->y + 0.5);
    CursorPoint = Vec2{(double)x, (double)y};
    double depth = 1e10;
    if (!PickSurfaceTriangle(face, x, y, &depth)) return 0;
    return SurfaceMeshSnap() && GravityHit.kind == kGravitySurfacePoint;
  }
  SurfacePatch* patch = nullptr;
  POLY* face = nullptr;
};

TEST_F(SurfaceCurveContour, ABorderNodeGivesItsBorderCurveAsTheInputsOwnContour) {
  ASSERT_EQ(1, SnapBeside(0, 1));
  POLY* made = PickContourPoly(1);
  ASSERT_NE(nullptr, made);
  EXPECT_NE(face, made);
  EXPECT_EQ(made, PickContourPoly(1)) << "asked again, the same contour";
  EXPECT_NE(0, made->attr & kPolyCnstr);
  const CurveRecord& border = patch->vIsoCurves[0];
  EXPECT_TRUE(VecEqual(&made->edges->point->pos, &border.nodes[0].position));
  EXPECT_GE(made->count, border.n + 1);
  TempPoly = NewPoly();
  EXPECT_EQ(1, GetContour(made));
  EXPECT_EQ(made, TempPoly);
  EXPECT_EQ(0, made->state & kStateMark) << "the input's own polygon";
  EXPECT_EQ(nullptr, GravityHit.polygon);
  int count = made->count;
  ClearGravity();
  EXPECT_EQ(count, TempPoly->count) << "the taken contour outlives the snap";
}

TEST_F(SurfaceCurveContour, AContourNeverTakenGoesWithTheSnap) {
  ASSERT_EQ(1, SnapBeside(3, 1));
  POLY* made = PickContourPoly(1);
  ASSERT_NE(nullptr, made);
  EXPECT_TRUE(VecEqual(&made->edges->point->pos, &patch->vIsoCurves[3].nodes[0].position));
  PLANE* plane = made->plane;
  auto onPlane = [&] {
    int n = 0;
    for (LINK* l = plane->members; l; l = l->next) n += l->item == made;
    return n;
  };
  EXPECT_EQ(1, onPlane());
  ClearGravity();
  EXPECT_EQ(0, onPlane()) << "the contour left its plane with the snap";
  EXPECT_EQ(nullptr, GravityHit.polygon);
}

// The trim curve through a point of the mesh: a square hole in the sheet, its ring of 10
// nodes (corners and grid-line crossings); the contour runs through the surface points of the
// ring's nodes, and of a ring partly off the surface only from the node after the patchless run
// up to that run.
TEST_F(SurfaceCurveContour, ATrimCurveThroughAMeshPointGivesTheRingAsAContour) {
  TrimLoop* loop = surface_samples::AddTrimLoop(patch, {{0.5, 0.5}, {2.5, 0.5}, {2.5, 1.5}, {0.5, 1.5}},
                                                kLoopInverted, false);
  std::vector<TrimNode*> ring;
  TrimNode* n = loop->ring;
  do {
    ring.push_back(n);
    n = n->next;
  } while (n != loop->ring);
  ASSERT_EQ(10u, ring.size());
  double depth = 1e10;
  ASSERT_TRUE(PickSurfaceTriangle(face, 120, 100, &depth));
  // a mesh point on the segment from the first to the second node
  TessVertex onTrim = {};
  onTrim.flags = kTessOnTrim;
  onTrim.uf = (float)((ring[0]->u + ring[1]->u) / 2);
  onTrim.vf = (float)((ring[0]->v + ring[1]->v) / 2);
  struct {
    const char* what;
    std::vector<int> patchless;  // ring nodes taken off the surface
    int first;                   // the ring node the contour starts at
    int count;                   // the contour's vertices
  } cases[] = {
      {"the whole ring", {}, 0, 10},
      {"a ring off the surface at nodes 4 and 5", {4, 5}, 6, 8},
  };
  for (const auto& c : cases) {
    for (int k : c.patchless) ring[k]->patch = nullptr;
    ASSERT_EQ(1, TrimCurveToPoly(&onTrim)) << c.what;
    POLY* made = TakeSurfaceContour();
    ASSERT_NE(nullptr, made) << c.what;
    EXPECT_EQ(c.count, made->count) << c.what;
    EXPECT_EQ(kPolyClosed, made->attr & kPolyClosed) << c.what;
    EXPECT_EQ(HyperPlane, made->plane) << c.what;
    int k = c.first;
    for (EDGE* e = made->edges; e; e = e->next, k = (k + 1) % 10) {
      Vec3 r[1];
      InquireSurface(patch, ring[k]->u, ring[k]->v, 0, r, 1);
      EXPECT_TRUE(VecEqual(&e->point->pos, &r[0])) << c.what << ", node " << k;
    }
    DeletePoly(made);
    for (int k2 : c.patchless) ring[k2]->patch = patch;
  }
  // a point on no segment of the ring
  onTrim.uf = 1.5f;
  onTrim.vf = 1.0f;
  EXPECT_EQ(0, TrimCurveToPoly(&onTrim));
}

TEST_F(SurfaceCurveContour, AnInteriorNodeGivesNoContour) {
  ASSERT_EQ(1, SnapBeside(1, 1));
  BoxRecorder boxes;
  EXPECT_EQ(nullptr, PickContourPoly(1));
  EXPECT_EQ(1u, boxes.boxes.size()) << "the warning that nothing is picked";
}

}  // namespace
