// The ways a walk along a free-form surface fails, each with its line in the trace window: a
// walk that crosses a joined border and at once crosses back, a walk that wraps at the seam of
// a closed patch and at once wraps back, a walk on the silhouette; and a vertex that cannot be
// made in the middle of a walk, which ends the walk with the vertices made so far linked in
// and counted. Beside them, the walk over a pole that all patches of a dome share, which goes
// on in the quarter the cutting plane runs into.
#include "tests/model/model_test_env.h"
#include "tests/support/test_support.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/gravity_service.h"
#include "surfaces/surfaces.h"
#include "tests/surfaces/projection_samples.h"
#include "tests/surfaces/surface_samples.h"

using namespace model_test;
using namespace projection_samples;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class ProjectionFailures : public TraceWindowSuite {
 protected:
  void ClearTrace() { TraceWindowSuite::SetUp(); }
};

// Folded back along u: x runs from 4 down to 0 and up to 4 again as u goes from 0 to 4.
Vec3 Fold(double u, double v) { return Vec3{(u - 2) * (u - 2), v, 0}; }

// The walk from a (on its patch) toward a point with no patch, in the vertical plane through
// both: its result and the trace lines it wrote.
struct WalkResult {
  bool done;
  std::vector<std::string> lines;
  int count;
};

WalkResult WalkToward(SurfacePatch* p, double u, double v, const Vec3& target) {
  POLY* polygon = NewPoly();
  EDGE* a = SurfaceVertexCell(polygon, p, u, v);
  EDGE* b = AppendNewVertex(polygon);
  b->point->pos = target;
  Vec3 from = a->point->pos, to = b->point->pos;
  SetCutPlane(from, to, Vec3{0, 0, -1});
  WalkResult r;
  r.done = ProjectOnSurface(polygon, a, &from, b, &to, 0) != 0;
  r.lines = TraceWindowLines();
  r.count = polygon->count;
  DeletePolyQuiet(polygon);
  return r;
}

TEST_F(ProjectionFailures, EachWayOfFailingIsTracedWhereItHappens) {
  struct {
    const char* what;
    SurfacePatch* (*make)();
    double u, v;
    Vec3 target;
    const char* line;
  } cases[] = {
      {"two sheets lying on each other, joined along their edges u = 2: over the joint and back",
       [] { return JoinedPair(0, kShapeCollapsedUn, kShapeCollapsedUn); }, 1.0, 0.9, {3.5, 0.9, 0},
       "Can't be projected (back and fro on linked border)"},
      {"closed along u where the surface folds back: wrapped at u = 0, the next step wraps back",
       [] {
         SurfacePatch* fold = ShapedPatch(4, 2, Fold);
         fold->shapeFlags |= kShapeClosedU;
         return fold;
       },
       1.0, 1.0, {6, 1.0, 0}, "Can't be projected (back and fro on closed border)"},
  };
  for (const auto& c : cases) {
    ClearTrace();
    SurfacePatch* p = c.make();
    WalkResult r = WalkToward(p, c.u, c.v, c.target);
    EXPECT_FALSE(r.done) << c.what;
    EXPECT_EQ(std::vector<std::string>{c.line}, r.lines) << c.what;
    FreeSurfacePatches(p);
  }

  // the cutting plane touches the dome at its top only
  ClearTrace();
  SurfacePatch* dome = ShapedPatch(3, 3, Dome);
  Edge2 e = TwoVertices(dome, 1.5, 1.5, dome, 2.9, 1.5);
  Vec3 from = e.a->point->pos, to = e.b->point->pos;
  CutPlane = CutPlaneRecord{{0, 0, 1}, -from.z};
  EXPECT_FALSE(ProjectOnSurface(e.polygon, e.a, &from, e.b, &to, 0));
  EXPECT_EQ(std::vector<std::string>{"Can't be projected (it is on the silhouette)"}, TraceWindowLines());
  DeletePolyQuiet(e.polygon);
  FreeSurfacePatches(dome);
}

TEST_F(ProjectionFailures, AVertexThatCannotBeMadeEndsTheWalkWithTheChainWhole) {
  SurfacePatch* p = ShapedPatch(3, 2, Sheet);
  // the whole walk first: how many vertices it makes
  WalkResult whole = WalkToward(p, 0.2, 1.0, Vec3{2.8, 1.0, 0});
  ASSERT_TRUE(whole.done);
  int made = whole.count - 2;
  ASSERT_GE(made, 3);
  int stopped = 0;
  for (int n : {1, 2, 3, 5}) {
    ClearTrace();
    POLY* polygon = NewPoly();
    EDGE* a = SurfaceVertexCell(polygon, p, 0.2, 1.0);
    EDGE* b = AppendNewVertex(polygon);
    b->point->pos = Vec3{2.8, 1.0, 0};
    Vec3 from = a->point->pos, to = b->point->pos;
    SetCutPlane(from, to, Vec3{0, 0, -1});
    BoxRecorder boxes;  // the allocator's report of the failure
    FailNthAllocation(n);
    bool done = ProjectOnSurface(polygon, a, &from, b, &to, 0) != 0;
    FailNthAllocation(0);
    int linked = 0;
    EDGE* last = nullptr;
    for (EDGE* e = polygon->edges; e; e = e->next, ++linked) {
      if (e->prev != last) ADD_FAILURE() << "a broken back link, failing allocation " << n;
      last = e;
    }
    EXPECT_EQ(linked, polygon->count) << n;
    EXPECT_EQ(b, last) << "the target still ends the chain, failing allocation " << n;
    if (!done) {
      ++stopped;
      std::vector<std::string> lines = TraceWindowLines();
      EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Can't be projected (no memory)")) << n;
      EXPECT_LT(polygon->count - 2, made) << n;
    }
    DeletePolyQuiet(polygon);
  }
  EXPECT_GT(stopped, 0) << "no failing allocation reached a vertex of the walk";
  FreeSurfacePatches(p);
}

// A dome of four quarters, each one cell round and two up to the pole (the edge v = 2,
// collapsed), the pole joined by one record naming the first quarter alone.
const double kQuarter = acos(-1.0) / 2;
template <int Q>
Vec3 DomeQuarter(double u, double v) {
  double r = cos(v * kQuarter / 2), a = (Q + u) * kQuarter;
  return Vec3{2 * r * cos(a), 2 * r * sin(a), 2 * sin(v * kQuarter / 2)};
}

SurfacePatch* PoledDome() {
  Shape shapes[4] = {DomeQuarter<0>, DomeQuarter<1>, DomeQuarter<2>, DomeQuarter<3>};
  SurfacePatch* quarters[4];
  for (int q = 0; q < 4; ++q) {
    quarters[q] = ShapedPatch(1, 2, shapes[q]);
    quarters[q]->shapeFlags |= kShapeCollapsedVn;
    quarters[q]->surfFlags |= kShapeCollapsedVn;
    quarters[q]->poleNormals[kPoleVn] = Vec3{0, 0, 1};
    quarters[q]->first = quarters[0];
    quarters[q]->patchIndex = q;
    if (q) quarters[q - 1]->next = quarters[q];
  }
  PatchJoinGroup* g = (PatchJoinGroup*)Allocate(sizeof(PatchJoinGroup) + sizeof(PatchJoin*));
  memset(g, 0, sizeof *g);
  PatchJoin* pole = NewPatchJoin(1);
  pole->a = quarters[0];
  pole->b = nullptr;
  pole->edgeA = pole->edgeB = kShapeCollapsedVn;
  GroupJoins(g)[0] = pole;
  g->count = 1;
  quarters[0]->joinGroups = g;
  return quarters[0];
}

TEST_F(ProjectionFailures, AWalkOverThePoleGoesOnInTheOppositeQuarter) {
  SurfacePatch* dome = PoledDome();
  SurfacePatch* opposite = dome->next->next;
  Edge2 e = TwoVertices(dome, 0.5, 1.0, opposite, 0.5, 1.0);
  Vec3 from = e.a->point->pos, to = e.b->point->pos;
  SetCutPlane(from, to, Vec3{0, 0, -1});
  EXPECT_TRUE(ProjectOnSurface(e.polygon, e.a, &from, e.b, &to, 0));
  EXPECT_TRUE(TraceWindowLines().empty());
  int onFirst = 0, onOpposite = 0, elsewhere = 0;
  for (EDGE* c = e.a->next; c && c != e.b; c = c->next) {
    VRTX* p = c->point;
    if (p->surfPatch == dome) ++onFirst;
    else if (p->surfPatch == opposite) ++onOpposite;
    else ++elsewhere;
    if (p->surfPatch) {
      Vec3 s = At(p->surfPatch, p->surfU, p->surfV);
      EXPECT_LT(hypot(hypot(s.x - p->pos.x, s.y - p->pos.y), s.z - p->pos.z), 1e-9);
    }
    EXPECT_NEAR(0, VecDot(&CutPlane.normal, &p->pos) + CutPlane.d, 1e-4);
  }
  EXPECT_GT(onFirst, 0);
  EXPECT_GT(onOpposite, 0);
  EXPECT_EQ(0, elsewhere);
  DeletePolyQuiet(e.polygon);
  FreeSurfacePatches(dome);
}

TEST(InsertProjVertex, ALinkThatCannotBeMadeChangesNothing) {
  POLY* polygon = NewPoly();
  EDGE* a = AppendNewVertex(polygon);
  EDGE* b = AppendNewVertex(polygon);
  Vec3 at = {1, 2, 3};
  int refused = 0;
  for (int n : {1, 2}) {
    BoxRecorder boxes;
    FailNthAllocation(n);
    EDGE* made = InsertProjVertex(polygon, a, b, nullptr, 0.5, 0.5, &at, 0);
    FailNthAllocation(0);
    if (made) {  // the allocation that failed was not one of the vertex's
      EXPECT_EQ(3, polygon->count);
      continue;
    }
    ++refused;
    EXPECT_EQ(2, polygon->count) << n;
    EXPECT_EQ(b, a->next) << n;
    EXPECT_EQ(a, b->prev) << n;
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(nullptr, InsertProjVertex(polygon, nullptr, b, nullptr, 0, 0, &at, 0));
  DeletePolyQuiet(polygon);
}

}  // namespace
