// Point polygons: the flags that travel to and from model polygons and reversal, the index
// array B written into the cells' edge words (never read past its end), list conversion in
// reverse order, the local frame there and back with its refusals, growing, copies that own
// their arrays, and the split of a quad along the better diagonal.
#include "tests/geometry/point_poly_support.h"

#include "surfaces/surfaces.h"

using namespace model_test;
using namespace ptpoly_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PointPoly : public PlaneHashTest {};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);
const PlaneEq kUp = {0, 0, 1, 0};
const Points kSquareCcw = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
const Points kSquareCw = {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}};

TEST_F(PointPoly, WindingFlagsTravelAndReversalTogglesThem) {
  POLY* source = MakeModelPoly(kSquareCw, &kUp);
  ASSERT_EQ(kPolyClosed | kPolyWindingB, source->attr);
  source->attr |= kPolyCnstr;  // not one of the flags that travel
  PointPolygon* r = PolyToPointPolygon(source);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(kPtClosed | kPtClockwise, r->flags);
  EXPECT_EQ(source, r->source);
  EXPECT_EQ(kSquareCw, PointsOf(r));
  EXPECT_EQ(1.0, r->plane.c);
  EXPECT_EQ(nullptr, r->indexA);
  EXPECT_EQ(nullptr, r->indexB);

  POLY* back = PointPolygonToPoly(r);
  EXPECT_EQ(kPolyClosed | kPolyWindingB, back->attr);
  EXPECT_EQ(kSquareCw, PointsOf(back));
  EXPECT_EQ(source->plane, back->plane) << "the same plane record through the hash";

  ReversePointPolygon(r);
  EXPECT_EQ(kPtClosed, r->flags);
  EXPECT_EQ((Points{{2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}), PointsOf(r));
  POLY* reversed = PointPolygonToPoly(r);
  EXPECT_EQ(kPolyClosed | kPolyWindingA, reversed->attr);

  FreePointPolygon(r);
  DeletePoly(reversed);
  DeletePoly(back);
  DeletePoly(source);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PointPoly, PolygonsThatCannotBeConverted) {
  EXPECT_EQ(nullptr, PolyToPointPolygon(nullptr));
  POLY* empty = NewPoly();
  EXPECT_EQ(nullptr, PolyToPointPolygon(empty));
  POLY* face = MakeModelPoly(kSquareCcw);
  SurfaceTriangle triangle = {};
  SetSurfaceTriangles(face, &triangle);
  EXPECT_EQ(nullptr, PolyToPointPolygon(face)) << "a tessellated surface polygon";
  SetSurfaceTriangles(face, nullptr);
  PointPolygon* r = PolyToPointPolygon(face);
  EXPECT_NE(nullptr, r) << "an attachment without triangles is no reason to refuse";
  FreePointPolygon(r);
  DeletePoly(face);
  DeletePoly(empty);
  PointPolygon* none = NewPointPolygon(0, 0, 0);
  EXPECT_EQ(nullptr, none->points);
  EXPECT_EQ(nullptr, PointPolygonToPoly(none));
  FreePointPolygon(none);
  EXPECT_EQ(kNone, Counters());
}

// Array B goes into the edge words; cells past its end keep a zero word.
TEST_F(PointPoly, EdgeWordsComeFromArrayBWithinItsLength) {
  struct Case {
    int lengthB;
    std::vector<uint32_t> words;
  };
  const Case cases[] = {{4, {7, 8, 9, 10}}, {2, {7, 8, 0, 0}}, {0, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    PointPolygon* r = NewPointPolygon(4, c.lengthB, 0);
    for (int i = 0; i < 4; ++i) r->points[i] = kSquareCcw[i];
    for (int i = 0; i < c.lengthB; ++i) r->indexB[i] = 7 + i;
    r->plane = kUp;
    r->flags = kPtClosed;
    POLY* p = PointPolygonToPolyAttr(r);
    std::vector<uint32_t> words;
    for (EDGE* e = p->edges; e; e = e->next) words.push_back(e->word);
    EXPECT_EQ(c.words, words) << c.lengthB;
    POLY* plain = PointPolygonToPoly(r);
    for (EDGE* e = plain->edges; e; e = e->next) EXPECT_EQ(0u, e->word);
    DeletePoly(plain);
    DeletePoly(p);
    FreePointPolygon(r);
  }
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PointPoly, ListsBecomeChainsInReverseOrder) {
  PointPolygon* p1 = MakePointPolygon(kSquareCcw, kUp);
  PointPolygon* p2 = MakePointPolygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, kUp);
  PointPolygon* p3 = MakePointPolygon({{0, 0, 0}, {5, 0, 0}}, kUp, 0);
  PointPolygon* list = LinkRecords({p1, p2, p3});
  for (int attr = 0; attr < 2; ++attr) {
    POLY* chain = attr ? PointPolygonListToPolysAttr(list) : PointPolygonListToPolys(list);
    std::vector<POLY*> polys = ChainOf(chain);
    ASSERT_EQ(3u, polys.size());
    EXPECT_EQ(PointsOf(p3), PointsOf(polys[0]));
    EXPECT_EQ(PointsOf(p2), PointsOf(polys[1]));
    EXPECT_EQ(PointsOf(p1), PointsOf(polys[2]));
    EXPECT_EQ(0, polys[0]->attr & kPolyClosed);
    EXPECT_EQ(kPolyClosed | kPolyWindingA, polys[1]->attr);
    DeleteChain(chain);
  }
  EXPECT_EQ(nullptr, FreePointPolygonList(list));
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PointPoly, LocalFrameThereAndBack) {
  const double s = sqrt(0.5);
  const PlaneEq tilted = {0, s, s, -3 * s};  // y + z = 3
  struct Case {
    PlaneEq plane;
    Vec3 origin, x;
    Vec3 point, local;  // a point of the polygon and its frame coordinates
  };
  const Case cases[] = {
      {kUp, {1, 1, 0}, {2, 0, 0}, {3, 4, 5}, {2, 3, 5}},
      {kUp, {0, 0, 0}, {0, -1, 0}, {3, 4, 5}, {-4, 3, 5}},
      {tilted, {0, 1, 2}, {5, 0, 0}, {2, 3, 2}, {2, 2 * s, 2 * s}},
  };
  for (const Case& c : cases) {
    Points pts = {c.point, {7, -2, 1}, {-3, 0.5, 9}};
    PointPolygon* r = MakePointPolygon(pts, c.plane);
    Vec3 x = c.x;
    ASSERT_EQ(1, ToLocalFrame(r, &c.origin, &x));
    EXPECT_NEAR(1.0, VecLength(&x), 1e-12) << "the caller's axis is normalised";
    EXPECT_EQ(kPtClosed | kPtLocalFrame, r->flags);
    EXPECT_TRUE(Near(c.local, r->points[0], 1e-12));
    EXPECT_TRUE(Near(c.origin, r->frameOrigin));
    Vec3 again = c.x;
    EXPECT_EQ(0, ToLocalFrame(r, &c.origin, &again)) << "already in its frame";
    EXPECT_TRUE(Near(c.local, r->points[0], 1e-12));
    ASSERT_EQ(1, FromLocalFrame(r));
    EXPECT_EQ(kPtClosed, r->flags);
    for (size_t i = 0; i < pts.size(); ++i) EXPECT_TRUE(Near(pts[i], r->points[i], 1e-12)) << i;
    EXPECT_EQ(0, FromLocalFrame(r)) << "not in a frame any more";
    FreePointPolygon(r);
  }
  EXPECT_EQ(kNone, Counters());
}

// The axis must lie in the plane whichever way it leans out of it; a refusal changes nothing.
TEST_F(PointPoly, LocalFrameRefusals) {
  const Vec3 origin = {0, 0, 0};
  struct Case {
    const char* what;
    Vec3 x;
    bool nullAxis;
  };
  const Case cases[] = {
      {"no axis", {0, 0, 0}, true},
      {"too short", {5e-6, 0, 0}, false},
      {"leans along the normal", {1, 0, 1}, false},
      {"leans against the normal", {1, 0, -1}, false},
      {"along the normal", {0, 0, -3}, false},
  };
  for (const Case& c : cases) {
    PointPolygon* r = MakePointPolygon(kSquareCcw, kUp);
    Vec3 x = c.x;
    EXPECT_EQ(0, ToLocalFrame(r, &origin, c.nullAxis ? nullptr : &x)) << c.what;
    EXPECT_EQ(kSquareCcw, PointsOf(r)) << c.what;
    EXPECT_EQ(kPtClosed, r->flags) << c.what;
    EXPECT_TRUE(Near(c.x, x)) << c.what << ": the axis is left alone";
    FreePointPolygon(r);
  }
  EXPECT_EQ(0, ToLocalFrame(nullptr, &origin, nullptr));
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PointPoly, GrowingAndCopying) {
  PointPolygon* r = NewPointPolygon(1, 2, 3);
  ASSERT_NE(nullptr, r->indexA);
  ASSERT_NE(nullptr, r->indexB);
  EXPECT_EQ(0, r->flags);
  EXPECT_EQ(nullptr, r->source);
  EXPECT_EQ(nullptr, r->next);
  r->points[0] = {1, 2, 3};
  Vec3 one = {4, 5, 6};
  PointPolygonAddPoint(r, &one);
  Vec3 more[2] = {{7, 8, 9}, {10, 11, 12}};
  PointPolygonAddPoints(r, more, 2);
  EXPECT_EQ((Points{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}), PointsOf(r));
  r->indexB[1] = 42;
  r->indexA[2] = 17;
  r->side = -1;
  r->flags = kPtClosed | kPtStartNear;
  r->next = r;  // not copied

  PointPolygon* copy = CopyPointPolygon(r);
  EXPECT_EQ(nullptr, copy->next);
  EXPECT_EQ(PointsOf(r), PointsOf(copy));
  EXPECT_NE(r->points, copy->points);
  EXPECT_EQ(-1, copy->side);
  EXPECT_EQ(kPtClosed | kPtStartNear, copy->flags);
  // the copy owns arrays of its own: freeing both records frees every block once
  ASSERT_NE(r->indexB, copy->indexB);
  ASSERT_NE(r->indexA, copy->indexA);
  EXPECT_EQ(42, copy->indexB[1]);
  EXPECT_EQ(17, copy->indexA[2]);
  copy->indexB[1] = 0;
  EXPECT_EQ(42, r->indexB[1]);
  r->next = nullptr;
  FreePointPolygon(copy);
  FreePointPolygon(r);
  EXPECT_EQ(kNone, Counters());
}

TEST_F(PointPoly, QuadSplitAlongTheBetterDiagonal) {
  const Vec3 A = {0, 0, 0}, B = {1, 0, 0}, C = {1, 1, 0}, D = {0, 1, 0};
  const Vec3 Cup = {1, 1, 1}, Dup = {0, 1, 1};
  struct Case {
    const char* what;
    Points quad, first, second;
  };
  const Case cases[] = {
      {"flat: tie to A-C", {A, B, C, D}, {A, B, C}, {C, D, A}},
      {"folded along B-D", {A, B, Cup, D}, {D, A, B}, {B, Cup, D}},
      {"folded along A-C", {A, B, C, Dup}, {A, B, C}, {C, Dup, A}},
  };
  for (const Case& c : cases) {
    PointPolygon* quad = MakePointPolygon(c.quad, kUp);
    PointPolygon* t = SplitQuadPointPolygon(quad);
    ASSERT_NE(nullptr, t) << c.what;
    ASSERT_NE(nullptr, t->next) << c.what;
    EXPECT_EQ(nullptr, t->next->next);
    EXPECT_EQ(c.first, PointsOf(t)) << c.what;
    EXPECT_EQ(c.second, PointsOf(t->next)) << c.what;
    for (PointPolygon* r : Records(t)) {
      EXPECT_EQ(kPtClosed, r->flags);
      EXPECT_TRUE(OnPlane(PointsOf(r), r->plane));
      EXPECT_GT(SignedArea(PointsOf(r), NormalOf(r->plane)), 0) << "right-hand plane";
    }
    FreePointPolygonList(t);
    FreePointPolygon(quad);
  }
  PointPolygon* triangle = MakePointPolygon({A, B, D}, kUp);
  EXPECT_EQ(nullptr, SplitQuadPointPolygon(triangle));
  FreePointPolygon(triangle);
  EXPECT_EQ(kNone, Counters());
}

}  // namespace
