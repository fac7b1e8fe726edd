// Curve records: positions and derivatives at nodes and between them for open and closed
// polygons, repeated points and two-vertex polygons; clamping outside the range; first and
// second derivatives against finite differences; the merge of coinciding nodes (a run at the
// end of the row too); chord curves, chord scaling, reversing twice, transforming there and
// back, copies and the address behind the last node.
#include "tests/model/model_test_env.h"

#include <math.h>

#include <random>

#include "surfaces/surfaces.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class CurveRecords : public ModelTest {
 protected:
  void TearDown() override {
    for (POLY* p : made) {
      FreeBlock(p->curve);
      p->curve = nullptr;
    }
    for (CurveRecord* c : curves) FreeBlock(c);
    ModelTest::TearDown();
  }
  POLY* Poly(std::initializer_list<Vec3> points, bool closed) {
    return PolyOf(std::vector<Vec3>(points), closed);
  }
  POLY* PolyOf(const std::vector<Vec3>& points, bool closed) {
    POLY* p = MakePoly({});
    EdgeCursor cells = StartEdges(p);
    for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
    if (closed) p->attr |= kPolyClosed;
    made.push_back(p);
    return p;
  }
  // A curve of n segments with seeded random positions and tangents (corners at every node).
  CurveRecord* RandomCurve(int32_t n, std::mt19937* random) {
    std::uniform_real_distribution<double> d(-5, 5);
    CurveRecord* c = NewCurve(n);
    for (int32_t i = 0; i <= n; ++i)
      c->nodes[i] = CurveNode{{d(*random), d(*random), d(*random)},
                              {d(*random), d(*random), d(*random)},
                              {d(*random), d(*random), d(*random)}};
    curves.push_back(c);
    return c;
  }
  std::vector<POLY*> made;
  std::vector<CurveRecord*> curves;
};

bool Same(const Vec3& a, const Vec3& b, double tolerance = 1e-12) {
  return fabs(a.x - b.x) <= tolerance && fabs(a.y - b.y) <= tolerance &&
         fabs(a.z - b.z) <= tolerance;
}

std::string Text(const Vec3& v) {
  char s[96];
  snprintf(s, sizeof s, "(%g, %g, %g)", v.x, v.y, v.z);
  return s;
}

TEST_F(CurveRecords, NodesOfPolygonsTakeTheirTangentsFromTheirNeighbours) {
  struct NodeRow {
    Vec3 position, outgoing, incoming;
  };
  struct Case {
    const char* what;
    std::vector<Vec3> points;
    bool closed;
    int merge;
    std::vector<NodeRow> nodes;
  };
  const double r = 1 / sqrt(2.0);  // the diagonal's unit steps
  const double l = sqrt(10.0);     // the corner's chord from (0,0) to (3,1)
  const Case cases[] = {
      {"three collinear vertices 1 and 2 apart",
       {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}},
       false,
       0,
       {{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}, {1, 0, 0}},
        {{3, 0, 0}, {2, 0, 0}, {2, 0, 0}}}},
      {"two vertices",
       {{0, 0, 0}, {4, 0, 0}},
       false,
       0,
       {{{0, 0, 0}, {4, 0, 0}, {4, 0, 0}}, {{4, 0, 0}, {4, 0, 0}, {4, 0, 0}}}},
      {"closed square: the last node repeats the first",
       {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
       true,
       0,
       {{{0, 0, 0}, {2 * r, -2 * r, 0}, {2 * r, -2 * r, 0}},
        {{2, 0, 0}, {2 * r, 2 * r, 0}, {2 * r, 2 * r, 0}},
        {{2, 2, 0}, {-2 * r, 2 * r, 0}, {-2 * r, 2 * r, 0}},
        {{0, 2, 0}, {-2 * r, -2 * r, 0}, {-2 * r, -2 * r, 0}},
        {{0, 0, 0}, {2 * r, -2 * r, 0}, {2 * r, -2 * r, 0}}}},
      {"an open corner: the tangents as long as the edges on each side, the ends reflected",
       {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}},
       false,
       0,
       {{{0, 0, 0}, {9 / l, -3 / l, 0}, {9 / l, -3 / l, 0}},
        {{3, 0, 0}, {3 / l, 1 / l, 0}, {9 / l, 3 / l, 0}},
        {{3, 1, 0}, {-3 / l, 1 / l, 0}, {-3 / l, 1 / l, 0}}}},
      {"a repeated second vertex is merged: node 0 takes its outgoing tangent",
       {{0, 0, 0}, {0.0005, 0, 0}, {2, 0, 0}, {4, 0, 0}},
       false,
       1,
       {{{0, 0, 0}, {1.9995, 0, 0}, {0.0005, 0, 0}}, {{2, 0, 0}, {2, 0, 0}, {1.9995, 0, 0}},
        {{4, 0, 0}, {2, 0, 0}, {2, 0, 0}}}},
  };
  for (const Case& c : cases) {
    POLY* q = PolyOf(c.points, c.closed);
    ASSERT_EQ(1, MakePolyCurve(q, c.merge)) << c.what;
    const CurveRecord* curve = q->curve;
    ASSERT_EQ((int)c.nodes.size() - 1, curve->n) << c.what;
    for (int i = 0; i <= curve->n; ++i) {
      const NodeRow& e = c.nodes[(size_t)i];
      const CurveNode& n = curve->nodes[i];
      EXPECT_TRUE(Same(e.position, n.position, 1e-12)) << c.what << " node " << i << " " << Text(n.position);
      EXPECT_TRUE(Same(e.outgoing, n.outgoing, 1e-12)) << c.what << " node " << i << " out " << Text(n.outgoing);
      EXPECT_TRUE(Same(e.incoming, n.incoming, 1e-12)) << c.what << " node " << i << " in " << Text(n.incoming);
    }
  }
}

TEST_F(CurveRecords, PolygonsTooSmallForACurveGetNone) {
  // an open polygon of one vertex used to have its tangents read past its vertex list
  struct Case {
    const char* what;
    POLY* p;
    int result;
    int segments;
  } cases[] = {
      {"no vertex, open", Poly({}, false), 0, -1},
      {"no vertex, closed", Poly({}, true), 0, -1},
      {"one vertex, open", Poly({{1, 2, 3}}, false), 0, -1},
      {"one vertex, closed: its two nodes merge", Poly({{1, 2, 3}}, true), 1, 0},
      {"two vertices, open", Poly({{1, 2, 3}, {2, 2, 3}}, false), 1, 1},
      {"two vertices, closed", Poly({{1, 2, 3}, {2, 2, 3}}, true), 1, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, MakePolyCurve(c.p, 1)) << c.what;
    EXPECT_EQ(c.result == 1, c.p->curve != nullptr) << c.what;
    if (c.p->curve) {
      EXPECT_EQ(c.segments, c.p->curve->n) << c.what;
    }
  }
  EXPECT_EQ(0, MakePolyCurve(nullptr, 1));
  EXPECT_EQ(0, MakeChordCurve(Poly({{1, 2, 3}}, false), 0));
}

TEST_F(CurveRecords, ARunOfRepeatedPointsAtTheEndIsMergedWhole) {
  // the merge walk used to move on past removed nodes, so that the last repeats of a run
  // stayed as segments of no length
  struct Case {
    const char* what;
    POLY* p;
    int segments;
  } cases[] = {
      {"three repeats at the end", Poly({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 0}, {2, 2, 0}}, false), 2},
      {"four equal points", Poly({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, false), 0},
      {"repeats in the middle and at the end",
       Poly({{0, 0, 0}, {0, 0, 0.0001}, {3, 0, 0}, {3, 0, 0}, {3, 3, 0}, {3, 3, 0}, {3, 3, 0}}, false), 2},
      {"a closed outline whose last vertex repeats the first",
       Poly({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 0, 0}}, true), 3},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(1, MakePolyCurve(c.p, 1)) << c.what;
    const CurveRecord* curve = c.p->curve;
    EXPECT_EQ(c.segments, curve->n) << c.what;
    for (int i = 0; i < curve->n; ++i)
      EXPECT_EQ(0, PointsNear(&curve->nodes[i].position, &curve->nodes[i + 1].position))
          << c.what << " segment " << i;
  }
  POLY* unmerged = Poly({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 0}}, false);
  ASSERT_EQ(1, MakePolyCurve(unmerged, 0));
  EXPECT_EQ(3, unmerged->curve->n) << "without merge every vertex is a node";
  POLY* kept = Poly({{0, 0, 0}, {2, 0, 0}}, false);
  ASSERT_EQ(1, MakePolyCurve(kept, 1));
  CurveRecord* first = kept->curve;
  EXPECT_EQ(1, MakePolyCurve(kept, 1));
  EXPECT_EQ(first, kept->curve) << "a polygon that has a curve keeps it";
}

TEST_F(CurveRecords, EvaluationClampsItsParameterAndHasItsEndRules) {
  std::mt19937 random(7);
  CurveRecord* c = RandomCurve(4, &random);
  struct Case {
    double t;
    const Vec3* point;
    const Vec3* derivative;
  } cases[] = {
      {-3, &c->nodes[0].position, &c->nodes[0].outgoing},
      {0, &c->nodes[0].position, &c->nodes[0].outgoing},
      {2, &c->nodes[2].position, &c->nodes[2].outgoing},
      {4, &c->nodes[4].position, &c->nodes[4].incoming},
      {4 + 7, &c->nodes[4].position, &c->nodes[4].incoming},
  };
  for (const auto& k : cases) {
    Vec3 p, d;
    EXPECT_EQ(&p, CurvePoint(&p, c, k.t));
    EXPECT_EQ(&d, CurveDerivative(&d, c, k.t));
    EXPECT_TRUE(VecEqual(k.point, &p)) << k.t << " " << Text(p);
    EXPECT_TRUE(Same(*k.derivative, d, 1e-12)) << k.t << " " << Text(d);
  }
  // the second derivative at the end is the last segment's at s = 1, also beyond it
  Vec3 end, beyond, inside;
  CurveSecondDerivative(&end, c, 4);
  CurveSecondDerivative(&beyond, c, 40);
  const CurveNode &a = c->nodes[3], &b = c->nodes[4];
  CurveHermite(&inside, &a.position, &b.position, &a.outgoing, &b.incoming, 0, 0, 2, 6);
  EXPECT_TRUE(Same(inside, end, 1e-12));
  EXPECT_TRUE(Same(inside, beyond, 1e-12));
  // a curve of no segment answers its node everywhere
  CurveRecord* single = RandomCurve(0, &random);
  for (double t : {-1.0, 0.0, 0.5, 3.0}) {
    Vec3 p;
    CurvePoint(&p, single, t);
    EXPECT_TRUE(VecEqual(&single->nodes[0].position, &p)) << t;
  }
  Vec3 none = {1, 1, 1};
  CurvePoint(&none, nullptr, 0.5);
  EXPECT_TRUE(Same(Vec3{0, 0, 0}, none));
}

TEST_F(CurveRecords, DerivativesAgreeWithFiniteDifferences) {
  std::mt19937 random(1234);
  const double h = 1e-5;
  for (int32_t n : {1, 2, 5}) {
    for (int trial = 0; trial < 4; ++trial) {
      CurveRecord* c = RandomCurve(n, &random);
      for (int step = 0; step <= 8 * n; ++step) {
        double t = step / 8.0;
        // a node is a corner: the difference is taken on the side the evaluation uses
        double lo = t, hi = t + h;
        if (t >= n) lo = t - h, hi = t;
        Vec3 p0, p1, d, d0, d1, dd;
        CurvePoint(&p0, c, lo);
        CurvePoint(&p1, c, hi);
        CurveDerivative(&d, c, t);
        Vec3 fd = {(p1.x - p0.x) / h, (p1.y - p0.y) / h, (p1.z - p0.z) / h};
        EXPECT_TRUE(Same(d, fd, 2e-3)) << "n " << n << " t " << t << " " << Text(d) << " " << Text(fd);
        CurveDerivative(&d0, c, lo);
        CurveDerivative(&d1, c, hi);
        CurveSecondDerivative(&dd, c, t);
        Vec3 fdd = {(d1.x - d0.x) / h, (d1.y - d0.y) / h, (d1.z - d0.z) / h};
        if (t >= n) {  // the incoming tangent at the end is not the segment's own derivative
          CurveDerivative(&d1, c, t - h / 2);
          CurveDerivative(&d0, c, t - 3 * h / 2);
          fdd = {(d1.x - d0.x) / h, (d1.y - d0.y) / h, (d1.z - d0.z) / h};
        }
        EXPECT_TRUE(Same(dd, fdd, 2e-3)) << "n " << n << " t " << t << " " << Text(dd) << " " << Text(fdd);
      }
    }
  }
}

TEST_F(CurveRecords, ReversingTwiceAndTransformingThereAndBackGiveTheCurveBack) {
  std::mt19937 random(99);
  Matrix4 m = {{{0.6, 0.8, 0, 0}, {-0.8, 0.6, 0, 0}, {0, 0, 2, 0}, {3, -4, 5, 1}}}, back;
  MatInvert(&back, &m);
  for (int32_t n : {0, 1, 2, 3, 6}) {
    CurveRecord* c = RandomCurve(n, &random);
    CurveRecord* original = CopyCurve(c, nullptr);
    curves.push_back(original);
    EXPECT_EQ((n + 1) / 2, ReverseCurve(c)) << n;
    // the reversed curve runs the same points backwards
    for (int step = 0; step <= 4 * n; ++step) {
      double t = step / 4.0;
      Vec3 a, b, da, db;
      CurvePoint(&a, original, t);
      CurvePoint(&b, c, n - t);
      EXPECT_TRUE(Same(a, b, 1e-9)) << n << " " << t;
      if (step > 0 && step < 4 * n && step % 4) {
        CurveDerivative(&da, original, t);
        CurveDerivative(&db, c, n - t);
        VecScale(&db, &db, -1);
        EXPECT_TRUE(Same(da, db, 1e-9)) << n << " " << t;
      }
    }
    ReverseCurve(c);
    EXPECT_EQ(0, memcmp(original->nodes, c->nodes, ((size_t)n + 1) * sizeof(CurveNode))) << n;
    CurveRecord* moved = CopyCurve(c, &m);
    curves.push_back(moved);
    Vec3 p, q;
    CurvePoint(&p, c, n / 2.0);
    MatTransformPoint(&p, &m, &p);
    CurvePoint(&q, moved, n / 2.0);
    EXPECT_TRUE(Same(p, q, 1e-9)) << "a copy with a matrix is the curve moved";
    TransformCurve(moved, &back);
    for (int32_t i = 0; i <= n; ++i) {
      EXPECT_TRUE(Same(original->nodes[i].position, moved->nodes[i].position, 1e-12)) << n << " " << i;
      EXPECT_TRUE(Same(original->nodes[i].outgoing, moved->nodes[i].outgoing, 1e-12)) << n << " " << i;
      EXPECT_TRUE(Same(original->nodes[i].incoming, moved->nodes[i].incoming, 1e-12)) << n << " " << i;
    }
  }
  EXPECT_EQ(nullptr, CopyCurve(nullptr, &m));
  TransformCurve(nullptr, &m);
}

TEST_F(CurveRecords, ChordCurvesChordScalingAndTheLastNode) {
  POLY* open = Poly({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, false);
  ASSERT_EQ(1, MakeChordCurve(open, 0));
  CurveRecord* c = open->curve;
  ASSERT_EQ(2, c->n);
  EXPECT_TRUE(Same(Vec3{3, 0, 0}, c->nodes[0].outgoing));
  EXPECT_TRUE(Same(Vec3{3, 0, 0}, c->nodes[0].incoming));
  EXPECT_TRUE(Same(Vec3{3, 0, 0}, c->nodes[1].incoming));
  EXPECT_TRUE(Same(Vec3{0, 4, 0}, c->nodes[1].outgoing));
  EXPECT_TRUE(Same(Vec3{0, 4, 0}, c->nodes[2].incoming));
  EXPECT_TRUE(Same(Vec3{0, 4, 0}, c->nodes[2].outgoing));
  EXPECT_EQ((void*)(c->nodes + 3), LastCurveNode(c));
  POLY* closed = Poly({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, true);
  ASSERT_EQ(1, MakeChordCurve(closed, 0));
  c = closed->curve;
  ASSERT_EQ(3, c->n);
  EXPECT_TRUE(Same(Vec3{-3, -4, 0}, c->nodes[2].outgoing));
  EXPECT_TRUE(Same(Vec3{-3, -4, 0}, c->nodes[0].incoming)) << "node 0 - node n-1";
  EXPECT_TRUE(Same(Vec3{3, 0, 0}, c->nodes[3].outgoing)) << "node 1 - node n";
  // unit directions become chord-scaled tangents
  CurveRecord* d = NewCurve(2);
  curves.push_back(d);
  d->nodes[0] = CurveNode{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  d->nodes[1] = CurveNode{{2, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  d->nodes[2] = CurveNode{{2, 5, 0}, {0, 0, 1}, {0, 1, 0}};
  ScaleTangentsByChords(d);
  EXPECT_TRUE(Same(Vec3{2, 0, 0}, d->nodes[0].outgoing));
  EXPECT_TRUE(Same(Vec3{2, 0, 0}, d->nodes[0].incoming));
  EXPECT_TRUE(Same(Vec3{2, 0, 0}, d->nodes[1].incoming));
  EXPECT_TRUE(Same(Vec3{0, 5, 0}, d->nodes[1].outgoing));
  EXPECT_TRUE(Same(Vec3{0, 5, 0}, d->nodes[2].incoming));
  EXPECT_TRUE(Same(Vec3{0, 5, 0}, d->nodes[2].outgoing));
  EXPECT_EQ(nullptr, LastCurveNode(nullptr));
}

TEST_F(CurveRecords, PointsNearMeansCloserThanAThousandth) {
  struct Case {
    Vec3 b;
    int isNear;
  } cases[] = {{{0, 0, 0}, 1}, {{0.0009, 0, 0}, 1}, {{0.001, 0, 0}, 0}, {{0.0006, 0.0006, 0.0006}, 0}, {{0, -0.0005, 0.0005}, 1}};
  Vec3 a = {0, 0, 0};
  for (const auto& c : cases) EXPECT_EQ(c.isNear, PointsNear(&a, &c.b)) << Text(c.b);
}

}  // namespace
