// The copy buffers: copies of selected polygons that share points (shared within one copy,
// separate between copies, the source points untouched), counts after 1, 2 and 10 copies,
// whole elements copied, undo of the placement, moves in place that stretch the unselected
// neighbours (and split one that is no longer planar), and a buffer freed unplaced.
#include "tests/support/mesh_records.h"
#include "tests/model/builders_test_env.h"
#include "tests/surfaces/surface_samples.h"

#include <math.h>

#include <set>

using namespace model_test;
using namespace builders_test;

namespace {

const UndoRecordingHooks kRecordingHooks = UndoHooks;

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

int ModelPoints() {
  int n = 0;
  for (VRTX* v = VrtxHead; v; v = v->next) ++n;
  return n;
}

Matrix4 Translation(double x, double y, double z) {
  Matrix4 m = {};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

class CopyBuffers : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    BUILD* building = NewBuild();
    LinkChild(&ModelHead, building);
    FLOOR* floor = NewFloor();
    LinkChild(building, floor);
    SLAB* slab = NewSlab();
    LinkChild(floor, slab);
    wall = NewWall();
    LinkChild(slab, wall);
  }
  void TearDown() override {
    FreeCopyBuffers();
    BuildersTest::TearDown();
  }
  // A closed polygon in the wall on the given points (new points where none is given).
  POLY* Face(std::initializer_list<VRTX*> points) {
    POLY* p = NewPoly();
    EdgeCursor cells = StartEdges(p);
    for (VRTX* v : points) AppendEdge(&cells)->point = RetainVrtx(v);
    p->attr = kPolyClosed;
    EXPECT_EQ(FitPolyPlane(p, 0), 0);
    AppendDepthList(p);
    AdoptPolys(wall, p);
    return p;
  }
  // Two unit squares on y = 0 sharing the edge x = 1: A (x 0..1) and B (x 1..2).
  void TwoSquares() {
    p00 = NewAt(0, 0, 0);
    p10 = NewAt(1, 0, 0);
    p11 = NewAt(1, 0, 1);
    p01 = NewAt(0, 0, 1);
    p20 = NewAt(2, 0, 0);
    p21 = NewAt(2, 0, 1);
    a = Face({p00, p10, p11, p01});
    b = Face({p10, p20, p21, p11});
    DropHeld();
  }
  // A point held by this fixture until the faces hold it.
  VRTX* NewAt(double x, double y, double z) {
    VRTX* v = NewVrtx();
    v->pos = {x, y, z};
    held.push_back(v);
    return v;
  }
  void DropHeld() {
    for (VRTX* v : held) ReleaseVrtx(v);
    held.clear();
  }
  void Record() {
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    UndoHooks = kRecordingHooks;
  }
  WALL* wall = nullptr;
  POLY *a = nullptr, *b = nullptr;
  VRTX *p00, *p10, *p11, *p01, *p20, *p21;
  std::vector<VRTX*> held;
};

// The polygons of the wall whose first point lies at the given y.
std::vector<POLY*> PolysAtY(WALL* wall, double y) {
  std::vector<POLY*> out;
  for (POLY* p : PolysOf(wall))
    if (fabs(p->edges->point->pos.y - y) < 1e-9) out.push_back(p);
  return out;
}

VRTX* PointAt(POLY* p, double x, double z) {
  for (EDGE* e = p->edges; e; e = e->next)
    if (fabs(e->point->pos.x - x) < 1e-9 && fabs(e->point->pos.z - z) < 1e-9) return e->point;
  return nullptr;
}

TEST_F(CopyBuffers, CopiesShareTheirPointsWithinACopyAndNotBetweenCopies) {
  for (int n : {1, 2, 10}) {
    SCOPED_TRACE(n);
    ResetModel();
    SetUp();
    TwoSquares();
    ASSERT_EQ(ModelPoints(), 6);
    a->state |= kStateSelected;
    b->state |= kStateSelected;
    for (VRTX* v : {p00, p10, p11, p01, p20, p21}) v->proj = {100 + v->pos.x, 200 + v->pos.z, 7};
    ASSERT_EQ(NewCopyBuffers(n), 1);
    // the buffer holds n copies of both polygons over 6 point copies each, 8 outline edges
    for (int i = 0; i < n; ++i) {
      CopyRecord* r = FirstCopyRecord + i;
      int points = 0, edges = 0, nodes = 0;
      for (PointCopy* c = r->points; c; c = c->next) ++points;
      for (EdgePair* e = r->edges; e; e = e->next) ++edges;
      for (CopiedNode* c = r->nodes; c; c = c->next) ++nodes;
      EXPECT_EQ(points, 6);
      EXPECT_EQ(edges, 8);
      EXPECT_EQ(nodes, 2);
      EXPECT_EQ(r->count, n);
      r->matrix = Translation(0, i + 1, 0);
    }
    // the source points are as they were: no mark, the screen record kept
    for (VRTX* v : {p00, p10, p11, p01, p20, p21}) {
      EXPECT_FALSE(v->flags & kVrtxMark);
      EXPECT_EQ(v->proj.x, 100 + v->pos.x);
      EXPECT_EQ(v->proj.y, 200 + v->pos.z);
    }
    PlaceCopies();
    FreeCopyBuffers();
    EXPECT_EQ(ModelPoints(), 6 + 6 * n);
    EXPECT_EQ((int)PolysOf(wall).size(), 2 + 2 * n);
    EXPECT_EQ(CountLinks(DepthListHead), 2 + 2 * n);
    std::set<VRTX*> seen = {p00, p10, p11, p01, p20, p21};
    for (int i = 0; i < n; ++i) {
      std::vector<POLY*> copies = PolysAtY(wall, i + 1);
      ASSERT_EQ(copies.size(), 2u);
      POLY* ca = PointAt(copies[0], 0, 0) ? copies[0] : copies[1];
      POLY* cb = ca == copies[0] ? copies[1] : copies[0];
      EXPECT_TRUE(OnItsPlane(ca));
      EXPECT_TRUE(OnItsPlane(cb));
      EXPECT_FALSE(ca->state & kStateSelected);
      // the shared edge is one pair of points within the copy
      EXPECT_EQ(PointAt(ca, 1, 0), PointAt(cb, 1, 0));
      EXPECT_EQ(PointAt(ca, 1, 1), PointAt(cb, 1, 1));
      ASSERT_NE(PointAt(ca, 1, 0), nullptr);
      EXPECT_EQ(PointAt(ca, 1, 0)->modelRefs, 2u);
      for (POLY* p : {ca, cb})
        for (EDGE* e = p->edges; e; e = e->next) seen.insert(e->point);
    }
    EXPECT_EQ((int)seen.size(), 6 + 6 * n);  // no point is shared between copies
    EXPECT_EQ(CheckTrace(), "");
  }
}

TEST_F(CopyBuffers, ASelectedWallIsCopiedWithItsPolygonsAsANewWall) {
  TwoSquares();
  wall->state |= kStateSelected;
  a->state |= kStateSelected;
  b->state |= kStateSelected;
  ASSERT_EQ(NewCopyBuffers(2), 1);
  FirstCopyRecord[0].matrix = Translation(0, 3, 0);
  FirstCopyRecord[1].matrix = Translation(0, 6, 0);
  PlaceCopies();
  FreeCopyBuffers();
  std::vector<Node*> walls = NodesOfKind(&ModelHead, kKindWall);
  ASSERT_EQ(walls.size(), 3u);
  EXPECT_EQ(PolysOf(wall).size(), 2u);
  for (Node* w : walls) {
    EXPECT_EQ(PolysOf(w).size(), 2u);
    if (w != wall) {
      EXPECT_FALSE(w->state & kStateSelected);
    }
  }
  EXPECT_EQ(ModelPoints(), 18);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(CopyBuffers, ASelectedBuildingIsCopiedWholeAndItsCopyNamesNoneOfTheSourcesNodes) {
  TwoSquares();
  Node* slab = GetFather(wall);
  Node* floor = GetFather(slab);
  BUILD* building = static_cast<BUILD*>(GetFather(floor));
  building->current = floor;
  static_cast<FLOOR*>(floor)->curSlab = static_cast<SLAB*>(slab);
  for (Node* n : {static_cast<Node*>(building), floor, slab, static_cast<Node*>(wall),
                  static_cast<Node*>(a), static_cast<Node*>(b)})
    n->state |= kStateSelected;
  ASSERT_EQ(NewCopyBuffers(1), 1);
  FirstCopyRecord[0].matrix = Translation(10, 0, 0);
  PlaceCopies();
  FreeCopyBuffers();
  std::vector<Node*> buildings = NodesOfKind(&ModelHead, kKindBuild);
  ASSERT_EQ(buildings.size(), 2u);
  EXPECT_EQ(NodesOfKind(&ModelHead, kKindFloor).size(), 2u);
  EXPECT_EQ(NodesOfKind(&ModelHead, kKindWall).size(), 2u);
  BUILD* copy = static_cast<BUILD*>(buildings[0] == building ? buildings[1] : buildings[0]);
  EXPECT_EQ(copy->current, nullptr);
  FLOOR* floorCopy = static_cast<FLOOR*>(copy->child);
  ASSERT_NE(floorCopy, nullptr);
  EXPECT_EQ(floorCopy->curSlab, nullptr);
  EXPECT_EQ(ModelPoints(), 12);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(CopyBuffers, PlacedCopiesOfAFreeFormFaceCarryItsSurfaceMovedByTheirMatrix) {
  TwoSquares();
  surface_samples::Features f;
  f.patches = 2;
  f.joinGroups = 1;
  surface_samples::GiveSurface(a, surface_samples::SampleSurface(f), 0.05);
  a->state |= kStateSelected;
  ASSERT_EQ(NewCopyBuffers(2), 1);
  FirstCopyRecord[0].matrix = Translation(0, 3, 0);
  FirstCopyRecord[1].matrix = Translation(0, 6, 0);
  PlaceCopies();
  FreeCopyBuffers();
  std::vector<POLY*> faces = PolysOf(wall);
  ASSERT_EQ(faces.size(), 4u);
  int carried = 0;
  const Vec3 source = a->surface->patches->net[5];
  for (POLY* p : faces) {
    if (p == a || p == b) continue;
    ASSERT_TRUE(IsSurfaceFace(p));
    SurfacePatch* first = p->surface->patches;
    EXPECT_EQ(p, first->poly);
    ASSERT_NE(nullptr, first->next);
    EXPECT_NE(nullptr, first->joinGroups);
    EXPECT_NE(nullptr, p->surface->triangles);
    double dy = first->net[5].y - source.y;
    EXPECT_TRUE(fabs(dy - 3) < 1e-9 || fabs(dy - 6) < 1e-9) << dy;
    EXPECT_EQ(source.x, first->net[5].x);
    ++carried;
  }
  EXPECT_EQ(carried, 2);
  EXPECT_EQ(source.y, a->surface->patches->net[5].y) << "the source stays";
}

TEST_F(CopyBuffers, OneUndoStepTakesThePlacedCopiesBack) {
  TwoSquares();
  Record();
  a->state |= kStateSelected;
  b->state |= kStateSelected;
  ASSERT_EQ(NewCopyBuffers(2), 1);
  FirstCopyRecord[0].matrix = Translation(0, 2, 0);
  FirstCopyRecord[1].matrix = Translation(0, 4, 0);
  PlaceCopies();
  FreeCopyBuffers();
  CloseUndoStep();
  EXPECT_EQ(PolysOf(wall).size(), 6u);
  EXPECT_EQ(Undo.steps, 1);
  UndoStep();
  EXPECT_EQ(PolysOf(wall).size(), 2u);
  EXPECT_EQ(ModelPoints(), 6);
  EXPECT_EQ(CountLinks(DepthListHead), 2);
  EXPECT_EQ(CheckTrace(), "");
  RedoStep();
  EXPECT_EQ(PolysOf(wall).size(), 6u);
  EXPECT_EQ(ModelPoints(), 18);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(CopyBuffers, AnEscapedToolFreesTheCopiesItNeverPlaced) {
  TwoSquares();
  wall->state |= kStateSelected;
  a->state |= kStateSelected;
  b->state |= kStateSelected;
  int polys = LiveCounters[kCountPoly], walls = LiveCounters[kCountWall],
      edges = LiveCounters[kCountEdge], blocks = LiveCounters[kCountMem];
  ASSERT_EQ(NewCopyBuffers(3), 1);
  EXPECT_EQ(LiveCounters[kCountPoly], polys + 6);
  FreeCopyBuffers();
  EXPECT_EQ(FirstCopyRecord, nullptr);
  EXPECT_EQ(LiveCounters[kCountPoly], polys);
  EXPECT_EQ(LiveCounters[kCountWall], walls);
  EXPECT_EQ(LiveCounters[kCountEdge], edges);
  EXPECT_EQ(LiveCounters[kCountMem], blocks);
  EXPECT_EQ(ModelPoints(), 6);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(CopyBuffers, MovingOnePolygonInPlaceStretchesItsNeighbourAndUndoPutsItBack) {
  TwoSquares();
  Record();
  a->state |= kStateSelected;
  NewCopyBuffer();
  ASSERT_NE(FirstCopyRecord, nullptr);
  int nodes = 0;
  for (CopiedNode* c = FirstCopyRecord->nodes; c; c = c->next) ++nodes;
  EXPECT_EQ(nodes, 2);  // A and its neighbour B
  FirstCopyRecord->matrix = Translation(0.5, 0, 0);
  TransformSelectionInPlace();
  FreeCopyBuffers();
  CloseUndoStep();
  std::vector<POLY*> polys = PolysOf(wall);
  ASSERT_EQ(polys.size(), 2u);
  POLY* na = PointAt(polys[0], 0.5, 0) ? polys[0] : polys[1];
  POLY* nb = na == polys[0] ? polys[1] : polys[0];
  // A moved whole; B's shared edge moved with it, its far edge stayed
  EXPECT_NE(PointAt(na, 0.5, 1), nullptr);
  EXPECT_NE(PointAt(na, 1.5, 0), nullptr);
  EXPECT_EQ(PointAt(na, 1.5, 0), PointAt(nb, 1.5, 0));
  EXPECT_EQ(PointAt(na, 1.5, 1), PointAt(nb, 1.5, 1));
  EXPECT_EQ(PointAt(nb, 2, 0), p20);
  EXPECT_EQ(PointAt(nb, 2, 1), p21);
  EXPECT_TRUE(OnItsPlane(na));
  EXPECT_TRUE(OnItsPlane(nb));
  EXPECT_EQ(ModelPoints(), 6);
  EXPECT_EQ(CountLinks(DepthListHead), 2);
  EXPECT_EQ(CheckTrace(), "");
  UndoStep();
  polys = PolysOf(wall);
  ASSERT_EQ(polys.size(), 2u);
  for (POLY* p : polys) EXPECT_TRUE(PointAt(p, 1, 0) == p10 && PointAt(p, 1, 1) == p11);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(CopyBuffers, ANeighbourThatIsNoLongerPlanarIsSplitIntoPlanarPieces) {
  // B shares only the corner (1, 0, 1) with A; moving A off its plane warps B
  p00 = NewAt(0, 0, 0);
  p10 = NewAt(1, 0, 0);
  p11 = NewAt(1, 0, 1);
  p01 = NewAt(0, 0, 1);
  p20 = NewAt(2, 0, 1);
  p21 = NewAt(2, 0, 2);
  VRTX* p12 = NewAt(1, 0, 2);
  a = Face({p00, p10, p11, p01});
  b = Face({p11, p20, p21, p12});
  DropHeld();
  a->state |= kStateSelected;
  NewCopyBuffer();
  FirstCopyRecord->matrix = Translation(0, 0.5, 0);
  TransformSelectionInPlace();
  FreeCopyBuffers();
  std::vector<POLY*> polys = PolysOf(wall);
  ASSERT_EQ(polys.size(), 3u);  // A, and B in two triangles
  int triangles = 0;
  for (POLY* p : polys) {
    EXPECT_TRUE(OnItsPlane(p));
    triangles += p->count == 3;
  }
  EXPECT_EQ(triangles, 2);
  EXPECT_EQ(CountLinks(DepthListHead), 3);
  EXPECT_EQ(CheckTrace(), "");
}

// A free-form face (a triangle list of two triangles over four control points) copied twice:
// each record holds its own copies of the four control points, shared by the two triangles, and
// the five edges of the net once each; the buffer frees them all.
TEST_F(CopyBuffers, TheControlNetOfAFreeFormFaceIsCopiedIntoEachRecord) {
  TwoSquares();
  SurfaceVertex v[4] = {MeshVertex({0, 0, 0}, 0), MeshVertex({1, 0, 0}, 0),
                        MeshVertex({1, 0, 1}, 0), MeshVertex({0, 0, 1}, 0)};
  SurfaceTriangle t2 = MeshTriangle(nullptr, &v[0], &v[2], &v[3]);
  SurfaceTriangle t1 = MeshTriangle(&t2, &v[0], &v[1], &v[2]);
  ASSERT_EQ(1, SetSurfaceTriangles(a, &t1));
  a->state |= kStateSelected;
  int blocks = LiveCounters[kCountMem];
  ASSERT_EQ(NewCopyBuffers(2), 1);
  std::set<ControlPointCopy*> seen;
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    CopyRecord* record = FirstCopyRecord + r;
    std::set<void*> sources;
    int points = 0;
    for (ControlPointCopy* c = record->controlPoints; c; c = c->next, ++points) {
      sources.insert(c->source);
      EXPECT_TRUE(seen.insert(c).second) << "a control point copy of two records";
      const SurfaceVertex* sv = static_cast<SurfaceVertex*>(c->source);
      EXPECT_EQ(c->position.x, sv->pos.x);
      EXPECT_EQ(c->position.z, sv->pos.z);
    }
    EXPECT_EQ(points, 4);
    EXPECT_EQ(sources.size(), 4u);
    std::set<std::pair<void*, void*>> edges;
    int count = 0;
    for (EdgePair* e = record->controlEdges; e; e = e->next, ++count) {
      ControlPointCopy* x = static_cast<ControlPointCopy*>(e->first);
      ControlPointCopy* y = static_cast<ControlPointCopy*>(e->second);
      ASSERT_TRUE(x && y);
      edges.insert(x->source < y->source ? std::make_pair(x->source, y->source)
                                         : std::make_pair(y->source, x->source));
    }
    EXPECT_EQ(count, 5) << "four sides and the diagonal, the shared one once";
    EXPECT_EQ(edges.size(), 5u);
    EXPECT_EQ(edges.count(std::make_pair((void*)&v[0], (void*)&v[2])), 1u);
  }
  FreeCopyBuffers();
  EXPECT_EQ(LiveCounters[kCountMem], blocks);
  SetSurfaceTriangles(a, nullptr);
}

}  // namespace
