// Polygon winding and cleanup on model records: rings of cells, the winding flags of
// SetPolyDirection and CleanPolyDirection, the removal of repeated, collinear and spiking
// vertices with the closed flag they settle, bare chains without repeats, self-intersection,
// the plane of a polygon from its vertices and the side marks of a plane.
#include "tests/model/model_test_env.h"

#include <math.h>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PolyWinding : public ModelTest {};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);

// A working polygon on the plane with the given equation.
POLY* OnPlane(std::initializer_list<Vec3> points, PlaneEq eq, uint8_t attr = kPolyClosed) {
  POLY* p = MakePoly(points);
  SetPrivatePlane(p, &eq);
  p->attr = attr;
  return p;
}

std::vector<Vec3> Positions(POLY* p) {
  std::vector<Vec3> out;
  for (EDGE* e = p->edges; e; e = e->next) out.push_back(e->point->pos);
  return out;
}

std::string Text(const std::vector<Vec3>& points) {
  std::string s;
  char buffer[64];
  for (const Vec3& v : points) {
    snprintf(buffer, sizeof buffer, "(%g %g %g)", v.x, v.y, v.z);
    s += buffer;
  }
  return s;
}

const PlaneEq kUp = {0, 0, 1, 0};
const PlaneEq kDown = {0, 0, -1, 0};
const PlaneEq kAlongX = {1, 0, 0, 0};
const PlaneEq kAlongY = {0, 1, 0, 0};

TEST_F(PolyWinding, RingsOfCells) {
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  EDGE* first = p->edges;
  EDGE* last = first->next->next;
  EXPECT_EQ(last, CloseChainRing(first));
  EXPECT_EQ(first, last->next);
  EXPECT_EQ(last, first->prev);
  EXPECT_EQ(first, OpenChainRing(first));
  EXPECT_EQ(nullptr, last->next);
  EXPECT_EQ(nullptr, first->prev);
  EXPECT_EQ(nullptr, CloseChainRing(nullptr));
  EXPECT_EQ(nullptr, OpenChainRing(nullptr));
  Vec3 at = {3, 4, 5};
  EDGE* a = NewEdgeAt(&at);
  EXPECT_TRUE(Near(at, a->point->pos, 0));
  EDGE* b = NewEdgeOnVrtx(a->point);
  EXPECT_EQ(2u, a->point->modelRefs);
  EXPECT_EQ(b, LinkEdgePair(a, b));
  EXPECT_EQ(b, a->next);
  EXPECT_EQ(a, b->prev);
  EXPECT_EQ(1, RemoveDuplicateVrtx(a)) << "the cell repeating the point goes";
  EXPECT_EQ(nullptr, a->next);
  EXPECT_EQ(1u, a->point->modelRefs);
  FreeEdge(a);
  DeletePoly(p);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyWinding, SamePoints) {
  VRTX* a = NewVrtx();
  VRTX* b = NewVrtx();
  VRTX* c = NewVrtx();
  a->pos = {1, 1, 1};
  b->pos = {1 + 9e-6, 1 - 9e-6, 1};
  c->pos = {1, 1 + 2e-5, 1};
  EXPECT_EQ(1, SameVrtxPoint(a, a));
  EXPECT_EQ(1, SameVrtxPoint(a, b));
  EXPECT_EQ(0, SameVrtxPoint(a, c));
  EXPECT_EQ(0, SameVrtxPoint(a, nullptr));
  for (VRTX* v : {a, b, c}) ReleaseVrtx(v);
}

TEST_F(PolyWinding, WindingFlags) {
  struct Case {
    std::vector<Vec3> points;
    PlaneEq plane;
    uint8_t set;    // SetPolyDirection
    uint8_t clean;  // CleanPolyDirection
  };
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, kUp, kPolyWindingA, kPolyWindingA},
      {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, kUp, kPolyWindingB, kPolyWindingB},
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, kDown, kPolyWindingB, kPolyWindingB},
      {{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, kAlongX, kPolyWindingA, kPolyWindingA},
      {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, kAlongX, kPolyWindingB, kPolyWindingB},
      {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, kAlongY, kPolyWindingA, kPolyWindingA},
      {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, kUp, kPolyWindingA, kPolyWindingA},
      {{{0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {0, 0, 0}}, kUp, kPolyWindingB, kPolyWindingB},
      // the first vertex with the least x lies on a straight edge: the corner moves on
      {{{0, 1, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, kUp, kPolyWindingA,
       kPolyWindingA},
      // an L-shape with its reflex corner
      {{{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}}, kUp, kPolyWindingA,
       kPolyWindingA},
      {{{0, 0, 0}, {1, 0, 0}}, kUp, 0, 0},
      // the cleanup leaves two vertices: open, and no winding either
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, kUp, 0, 0},
  };
  for (const Case& c : cases) {
    for (bool clean : {false, true}) {
      POLY* p = MakePoly({});
      for (const Vec3& v : c.points) AppendNewVertex(p)->point->pos = v;
      SetPrivatePlane(p, &c.plane);
      p->attr = kPolyClosed | kPolyWindingA;
      if (clean)
        EXPECT_EQ(p, CleanPolyDirection(p));
      else
        SetPolyDirection(p);
      EXPECT_EQ(clean ? c.clean : c.set, p->attr & (kPolyWindingA | kPolyWindingB))
          << Text(c.points) << (clean ? " clean" : " set");
      EXPECT_EQ(nullptr, p->edges->prev) << "the ring is opened again";
      FreePolyNext(p);
    }
  }
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyWinding, CollinearPolygons) {
  // SetPolyDirection finds no corner and sets no flag
  POLY* line = OnPlane({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, kUp);
  line->attr |= kPolyWindingA;
  SetPolyDirection(line);
  EXPECT_EQ(0, line->attr & (kPolyWindingA | kPolyWindingB));
  // CleanPolyDirection on four collinear vertices left by the cleanup (switched off) gives 0x04
  VrtxCleanup = 0;
  CleanPolyDirection(line);
  EXPECT_EQ(4, line->count);
  EXPECT_EQ(kPolyWindingB, line->attr & (kPolyWindingA | kPolyWindingB));
  VrtxCleanup = 1;
  FreePolyNext(line);
  // an open polygon keeps its winding flags
  POLY* open = OnPlane({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, kUp, kPolyWindingA);
  CleanPolyDirection(open);
  EXPECT_EQ(kPolyWindingA, open->attr);
  FreePolyNext(open);
  EXPECT_EQ(nullptr, CleanPolyDirection(nullptr));
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyWinding, RemovingRepeatedAndCollinearVertices) {
  struct Case {
    std::vector<Vec3> points;
    bool closed;
    int cleanup;
    std::vector<Vec3> expected;
    bool closedAfter;
  };
  const Case cases[] = {
      // the first point repeated at the end: removed, the polygon closed
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, false, 1,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, false, 0,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, false},
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {9e-6, 0, 0}}, false, 1,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true, 1,
       {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true},
      // a closed polygon whose first vertex lies on the closing edge loses it
      {{{0, 1, 0}, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true, 1,
       {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true},
      // a spike that doubles back on the line of its neighbours
      {{{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 3, 0}}, false, 1,
       {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, false},
      {{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, 1,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false},
      {{{0, 0, 0}, {1, 0, 5e-6}, {2, 0, 0}, {1, 1, 0}}, false, 1,
       {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}}, false},
      {{{0, 0, 0}, {1, 0, 2e-5}, {2, 0, 0}, {1, 1, 0}}, false, 1,
       {{0, 0, 0}, {1, 0, 2e-5}, {2, 0, 0}, {1, 1, 0}}, false},
      // fewer than three vertices left: not closed
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, true, 1, {{0, 0, 0}, {2, 0, 0}}, false},
  };
  for (const Case& c : cases) {
    POLY* p = MakePoly({});
    for (const Vec3& v : c.points) AppendNewVertex(p)->point->pos = v;
    p->attr = c.closed ? kPolyClosed : 0;
    VrtxCleanup = (uint8_t)c.cleanup;
    EXPECT_EQ(p, RemoveCollinearVrtx(p));
    VrtxCleanup = 1;
    EXPECT_EQ(Text(c.expected), Text(Positions(p))) << Text(c.points);
    EXPECT_EQ((int)c.expected.size(), p->count);
    EXPECT_EQ(c.closedAfter, (p->attr & kPolyClosed) != 0) << Text(c.points);
    EXPECT_EQ((int)c.expected.size(), LiveCounters[kCountEdge]);
    DeletePoly(p);
  }
  EXPECT_EQ(nullptr, RemoveCollinearVrtx(nullptr));
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyWinding, RemovingRepeatsFromABareChain) {
  POLY* p = MakePoly({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 4e-6, 0}, {2, 0, 0}, {0, 0, 5e-6}});
  EDGE* first = p->edges;
  p->edges = nullptr;
  EXPECT_EQ(3, RemoveDuplicateVrtx(first));
  EXPECT_EQ(6, p->count) << "the polygon's count is not touched";
  std::vector<double> xs;
  EDGE* last = nullptr;
  for (EDGE* e = first; e; last = e, e = e->next) {
    xs.push_back(e->point->pos.x);
    EXPECT_EQ(last, e->prev);
  }
  EXPECT_EQ((std::vector<double>{0, 1, 2}), xs);
  EXPECT_EQ(3, LiveCounters[kCountEdge]);
  p->edges = first;
  p->count = 3;
  POLY* single = MakePoly({{5, 5, 5}});
  EXPECT_EQ(1, RemoveDuplicateVrtx(single->edges));
  EXPECT_EQ(0, RemoveDuplicateVrtx(nullptr));
  DeletePoly(p);
  DeletePoly(single);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyWinding, SelfIntersection) {
  struct Case {
    std::vector<Vec3> points;
    int expected;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, -1},  // a bow-tie
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 0},   // crossing only on the closing edge
      {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 0},
      {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 0},  // three vertices are never tested
      // edges touching at their ends count as meeting
      {{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 0, 0}, {2, -2, 0}}, -1},
      // a zero-length edge is passed over, but the edges on either side of it meet
      {{{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, -1},
      {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 0}}, 0},
  };
  for (const Case& c : cases) {
    POLY* p = MakePoly({});
    for (const Vec3& v : c.points) AppendNewVertex(p)->point->pos = v;
    SetPrivatePlane(p, &kUp);
    EXPECT_EQ(c.expected, PolySelfIntersects(p)) << Text(c.points);
    FreePolyNext(p);
  }
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyWinding, PlaneFromVertices) {
  const double third = 1 / sqrt(3.0);
  struct Case {
    std::vector<Vec3> points;
    int result;
    PlaneEq eq;  // when the result is 1
  };
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1, {0, 0, 1, 0}},
      {{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, 1, {0, 0, 1, 0}},  // either winding
      {{{3, 0, 0}, {3, 1, 0}, {3, 1, 1}, {3, 0, 1}}, 1, {1, 0, 0, -3}},
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1, {third, third, third, -third}},
      // one vertex 5e-5 off: not planar near the origin, planar 100 units away
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 5e-5}, {0, 1, 0}}, 0, {}},
      {{{0, 0, 100}, {1, 0, 100}, {1, 1, 100.00005}, {0, 1, 100}}, 1, {}},
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, {}},  // collinear
      {{{1, 1, 1}}, 0, {}},
  };
  for (const Case& c : cases) {
    POLY* p = MakePoly({});
    for (const Vec3& v : c.points) AppendNewVertex(p)->point->pos = v;
    PlaneEq eq = {9, 9, 9, 9};
    EXPECT_EQ(c.result, ComputePolyPlane(p, &eq)) << Text(c.points);
    if (c.result && c.eq.a + c.eq.b + c.eq.c != 0) {
      EXPECT_NEAR(c.eq.a, eq.a, 1e-12);
      EXPECT_NEAR(c.eq.b, eq.b, 1e-12);
      EXPECT_NEAR(c.eq.c, eq.c, 1e-12);
      EXPECT_NEAR(c.eq.d, eq.d, 1e-12);
    }
    DeletePoly(p);
  }
  // the equation of a polygon that is not planar is still written
  POLY* bent = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}});
  PlaneEq eq = {9, 9, 9, 9};
  EXPECT_EQ(0, ComputePolyPlane(bent, &eq));
  EXPECT_NEAR(1.0, eq.a * eq.a + eq.b * eq.b + eq.c * eq.c, 1e-12);
  DeletePoly(bent);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyWinding, SideMarks) {
  const int16_t kAbove = kEdgeSideAbove, kBelow = kEdgeSideBelow, kOn = kAbove | kBelow;
  struct Case {
    std::vector<double> zs;
    bool closed;
    int result;
    std::vector<int16_t> marks;
  };
  const Case cases[] = {
      {{1, 2, 3}, true, -1, {kAbove, kAbove, kAbove}},
      {{-1, -2, -3}, false, 1, {kBelow, kBelow, kBelow}},
      {{0, 5e-6, 0}, true, 0, {kOn, kOn, kOn}},
      {{1, -1, 1}, false, 3, {kAbove, kBelow, kAbove}},
      {{1, -1, 1}, true, 3, {kAbove, kBelow, kAbove}},
      {{1, -1}, false, 2, {kAbove, kBelow}},
      {{1, -1}, true, 3, {kAbove, kBelow}},
      {{0, 1, 0, -1}, false, 2, {kOn, kAbove, kOn, kBelow}},
      {{0, 1, 0, -1}, true, 3, {kOn, kAbove, kOn, kBelow}},
      {{1, 0, 1, -1, 0}, true, 3, {kAbove, kOn, kAbove, kBelow, kOn}},
      {{0, 1, 1, 0}, true, -1, {kOn, kAbove, kAbove, kOn}},
  };
  for (const Case& c : cases) {
    POLY* p = MakePoly({});
    double x = 0;
    for (double z : c.zs) {
      EDGE* e = AppendNewVertex(p);
      e->point->pos = Vec3{x++, 0, z};
      e->attr = 0x0700 | kBelow;  // other bits stay, the old side mark goes
    }
    p->attr = c.closed ? kPolyClosed : 0;
    EXPECT_EQ(c.result, ClassifyPolyByPlane(p, &kUp));
    size_t i = 0;
    for (EDGE* e = p->edges; e; e = e->next, ++i)
      EXPECT_EQ(0x0700 | c.marks[i], e->attr) << "vertex " << i;
    DeletePoly(p);
  }
  EXPECT_EQ(kNone, Counters());
}

}  // namespace
