// Offset polygons and working polygons: edges moved sideways by their stored distances
// (outward for closed polygons of either winding, to the right for open ones) and lifted off
// the plane, the corners where offset lines are parallel, the plane the result is put on, the
// crossing test of the result; working copies with private planes, chains and their freeing.
#include "tests/model/model_test_env.h"

#include <math.h>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PolyOffset : public PlaneHashTest {};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);
const PlaneEq kUp = {0, 0, 1, 0};

// A working polygon on the plane z = 0 whose cells carry the edge distance.
POLY* Outline(const std::vector<Vec3>& points, double distance, uint8_t attr) {
  POLY* p = MakePoly({});
  for (const Vec3& v : points) {
    EDGE* e = AppendNewVertex(p);
    e->point->pos = v;
    e->roof = distance;
  }
  SetPrivatePlane(p, &kUp);
  p->attr = attr;
  return p;
}

void ExpectCorners(const std::vector<Vec3>& want, POLY* p, double tol = 1e-9) {
  ASSERT_EQ((int)want.size(), p->count);
  size_t i = 0;
  for (EDGE* e = p->edges; e; e = e->next, ++i) EXPECT_TRUE(Near(want[i], e->point->pos, tol)) << i;
}

// Frees a result of OffsetPoly: it lies on a plane of PlaneHead.
void FreeResult(POLY* p) { DeletePoly(p); }

int CountPlanes() {
  int n = 0;
  for (PLANE* p = PlaneHead; p; p = p->next) ++n;
  return n;
}

TEST_F(PolyOffset, ClosedPolygonsMoveOutwardWhicheverWayTheyWind) {
  const double r = sqrt(106.0) / 5;  // how far the notch corner rises for distance 1
  // a square with a notch cut into its top
  POLY* ccw = Outline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 1, 0}, {0, 10, 0}}, 1,
                      kPolyClosed | kPolyWindingA);
  POLY* cw = Outline({{0, 0, 0}, {0, 10, 0}, {5, 1, 0}, {10, 10, 0}, {10, 0, 0}}, 1,
                     kPolyClosed | kPolyWindingB);
  POLY* a = OffsetPoly(ccw, 0);
  POLY* b = OffsetPoly(cw, 0);
  ExpectCorners({{-1, -1, 0}, {11, -1, 0}, {11, 11.8 + r, 0}, {5, 1 + r, 0}, {-1, 11.8 + r, 0}},
                a);
  ExpectCorners({{-1, -1, 0}, {-1, 11.8 + r, 0}, {5, 1 + r, 0}, {11, 11.8 + r, 0}, {11, -1, 0}},
                b);
  EXPECT_EQ(0, a->edges->attr);
  EXPECT_EQ(0, b->edges->attr);
  EXPECT_EQ(kPolyClosed | kPolyWindingA, a->attr);
  EXPECT_EQ(kPolyClosed | kPolyWindingB, b->attr);
  for (EDGE* e = ccw->edges; e; e = e->next) EXPECT_EQ(1.0, e->roof) << "the source stays";
  EXPECT_TRUE(Near({5, 1, 0}, ccw->edges->next->next->next->point->pos, 0));
  FreeResult(a);
  FreeResult(b);
  FreePolyNext(ccw);
  FreePolyNext(cw);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOffset, AnOffsetOutlineThatCrossesItselfIsFlagged) {
  POLY* notch = Outline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 1, 0}, {0, 10, 0}}, -1,
                        kPolyClosed | kPolyWindingA);
  POLY* inward = OffsetPoly(notch, 0);
  const double r = sqrt(106.0) / 5;
  ExpectCorners({{1, 1, 0}, {9, 1, 0}, {9, 8.2 - r, 0}, {5, 1 - r, 0}, {1, 8.2 - r, 0}}, inward);
  EXPECT_EQ(-1, inward->edges->attr) << "the notch corner lies below the moved bottom edge";
  EXPECT_EQ(0, inward->edges->next->attr);
  FreeResult(inward);
  FreePolyNext(notch);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOffset, OpenPolygonsMoveToTheRight) {
  struct Case {
    std::vector<Vec3> points;
    double distance;
    std::vector<Vec3> expected;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 1, {{0, -1, 0}, {3, -1, 0}, {3, 2, 0}}},
      {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, -1, {{0, 1, 0}, {1, 1, 0}, {1, 2, 0}}},
      {{{0, 0, 0}, {4, 0, 0}}, 0.5, {{0, -0.5, 0}, {4, -0.5, 0}}},
  };
  for (const Case& c : cases) {
    // the winding flag does not turn an open polygon's side
    for (uint8_t winding : {kPolyWindingA, kPolyWindingB}) {
      POLY* p = Outline(c.points, c.distance, winding);
      POLY* q = OffsetPoly(p, 0);
      ExpectCorners(c.expected, q);
      FreeResult(q);
      FreePolyNext(p);
    }
  }
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOffset, CollinearEdgesTakeTheVertexMovedWithTheEdgeBefore) {
  POLY* p = Outline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 1,
                    kPolyClosed | kPolyWindingA);
  POLY* q = OffsetPoly(p, 0);
  ExpectCorners({{-1, -1, 0}, {1, -1, 0}, {3, -1, 0}, {3, 3, 0}, {-1, 3, 0}}, q);
  FreeResult(q);
  FreePolyNext(p);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOffset, ALiftMovesTheCopyAlongTheNormalOntoItsOwnPlane) {
  struct Case {
    PlaneEq plane;
    std::vector<Vec3> points;
    double lift;
    std::vector<Vec3> expected;
    PlaneEq result;
  };
  const Case cases[] = {
      {{0, 0, 1, 0}, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 2,
       {{0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}}, {0, 0, 1, -2}},
      {{1, 0, 0, -5}, {{5, 0, 0}, {5, 2, 0}, {5, 2, 2}}, -1.5,
       {{3.5, 0, 0}, {3.5, 2, 0}, {3.5, 2, 2}}, {1, 0, 0, -3.5}},
  };
  for (const Case& c : cases) {
    POLY* p = MakePoly({});
    for (const Vec3& v : c.points) AppendNewVertex(p)->point->pos = v;
    SetPrivatePlane(p, &c.plane);
    p->attr = kPolyClosed;
    p->state = kStateSelected | kStateHidden;
    p->drawFlags = kDrawAnimPath;
    POLY* q = OffsetPoly(p, c.lift);
    ExpectCorners(c.expected, q);
    ASSERT_NE(nullptr, q->plane);
    EXPECT_EQ(c.result.a, q->plane->eq.a);
    EXPECT_EQ(c.result.b, q->plane->eq.b);
    EXPECT_EQ(c.result.c, q->plane->eq.c);
    EXPECT_EQ(c.result.d, q->plane->eq.d);
    EXPECT_EQ(q->plane, PlaneHead);
    EXPECT_EQ(1, q->plane->refs);
    ASSERT_NE(nullptr, q->plane->members);
    EXPECT_EQ(q, q->plane->members->item);
    EXPECT_EQ(kStateHidden, q->state) << "the state bits 0x87 only";
    EXPECT_EQ(kDrawAnimPath, q->drawFlags);
    EXPECT_EQ(kPolyClosed | kPolyWindingA, q->attr) << "the winding is classified again";
    for (EDGE* e = q->edges; e; e = e->next) {
      EXPECT_EQ(0.0, e->roof) << "new cells are zeroed";
      EXPECT_EQ(1u, e->point->modelRefs);
    }
    FreeResult(q);
    EXPECT_EQ(nullptr, PlaneHead) << "the plane goes with its last polygon";
    FreePolyNext(p);
  }
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PolyOffset, AnExistingPlaneIsFoundAgain) {
  POLY* keep = Outline({{0, 0, 3}, {1, 0, 3}, {0, 1, 3}}, 0, kPolyClosed);
  FreeMem(keep->plane);
  keep->plane = nullptr;
  PlaneEq at3 = {0, 0, -1, 3};  // the same plane, the other way up
  SetPolyPlaneEq(keep, &at3);  // a member that keeps the plane
  PLANE* existing = keep->plane;
  ASSERT_NE(nullptr, existing);
  EXPECT_EQ(kPolyFlipped, keep->attr & kPolyFlipped);
  POLY* p = Outline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, kPolyClosed);
  POLY* q = OffsetPoly(p, 3.000001);
  EXPECT_EQ(existing, q->plane);
  EXPECT_EQ(0, q->attr & kPolyFlipped);
  EXPECT_EQ(2, existing->refs);
  EXPECT_EQ(2, CountLinks(existing->members));
  EXPECT_EQ(q, existing->members->item) << "the offset goes in front";
  EXPECT_EQ(1, CountPlanes());
  // a second offset onto the same equation shares the plane through the hash
  POLY* r = OffsetPoly(p, 3);
  EXPECT_EQ(existing, r->plane);
  EXPECT_EQ(3, existing->refs);
  EXPECT_EQ(1, CountPlanes());
  FreeResult(r);
  FreeResult(q);
  FreePolyNext(p);
  DeletePoly(keep);
  EXPECT_EQ(nullptr, PlaneHead);
  EXPECT_EQ(kNone, Counters());
  EXPECT_EQ(nullptr, OffsetPoly(nullptr, 1));
}

TEST_F(PolyOffset, WorkingPolygons) {
  POLY* n3 = NewPolyN(3);
  EXPECT_EQ(3, n3->count);
  int cells = 0;
  for (EDGE* e = n3->edges; e; e = e->next, ++cells) {
    EXPECT_TRUE(Near({0, 0, 0}, e->point->pos, 0));
    EXPECT_EQ(1u, e->point->modelRefs);
  }
  EXPECT_EQ(3, cells);
  EXPECT_EQ(3, LiveCounters[kCountVrtx]) << "each cell its own point";

  PLANE* plane = NewPlaneRecord();
  plane->eq = PlaneEq{0, 1, 0, -7};
  POLY* source = MakePoly({{0, 7, 0}, {1, 7, 0}, {1, 7, 1}});
  source->plane = plane;
  source->state = 0xFF;
  source->attr = kPolyClosed | kPolyOnHyperPlane | kPolyWindingA;
  source->drawFlags = kDrawTerrainPoly;
  double k = 0;
  for (EDGE* e = source->edges; e; e = e->next) {
    e->flags = kEdgeSelected;
    e->attr = 0x0800;
    e->point->proj = Vec3{k, k + 1, k + 2};
    k += 10;
  }
  POLY* copy = CopyPolyGeometry(source);
  EXPECT_EQ(3, copy->count);
  EXPECT_EQ(0x87, copy->state);
  EXPECT_EQ(kPolyClosed | kPolyWindingA, copy->attr);
  EXPECT_EQ(kDrawTerrainPoly, copy->drawFlags);
  EXPECT_EQ(nullptr, copy->link);
  ASSERT_NE(nullptr, copy->plane);
  EXPECT_NE(plane, copy->plane);
  EXPECT_EQ(-7.0, copy->plane->eq.d);
  EXPECT_EQ(1.0, copy->plane->eq.b);
  EXPECT_EQ(0, copy->plane->refs);
  EXPECT_EQ(1, LiveCounters[kCountMem]) << "the private plane block";
  EDGE* s = source->edges;
  for (EDGE* e = copy->edges; e; e = e->next, s = s->next) {
    EXPECT_NE(s->point, e->point);
    EXPECT_TRUE(Near(s->point->pos, e->point->pos, 0));
    EXPECT_TRUE(Near(s->point->proj, e->point->proj, 0));
    EXPECT_EQ(kEdgeSelected, e->flags);
    EXPECT_EQ(0, e->attr);
  }

  EXPECT_EQ(n3, AppendPolyChain(nullptr, n3));
  EXPECT_EQ(n3, AppendPolyChain(n3, copy));
  EXPECT_EQ(copy, n3->link);
  EXPECT_EQ(copy, FreePolyNext(n3));
  EXPECT_EQ(nullptr, FreePolyNext(copy));
  EXPECT_EQ(nullptr, FreePolyNext(nullptr));
  EXPECT_EQ(0, LiveCounters[kCountMem]);
  source->plane = nullptr;
  DeletePoly(source);
  FreePlaneMem(plane);
  EXPECT_EQ(kNone, Counters());
}

}  // namespace
