// Planes, points and distances of the kernel: mitre planes, gaps of parallel planes, sides and
// orientations at exactly +-1e-5, point comparison against VecEqual, distances, sorting along
// a line, and the two canonical forms of a plane.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#include "geometry/geometry.h"
#include "model/model.h"

#include <math.h>

namespace {

::testing::AssertionResult Near(const PlaneEq& want, const PlaneEq& got, double tol = kExact) {
  if (fabs(want.a - got.a) <= tol && fabs(want.b - got.b) <= tol && fabs(want.c - got.c) <= tol &&
      fabs(want.d - got.d) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "want (" << want.a << ", " << want.b << ", " << want.c
                                       << ", " << want.d << ") got (" << got.a << ", " << got.b
                                       << ", " << got.c << ", " << got.d << ")";
}

const double kHalfRoot2 = M_SQRT1_2;

}  // namespace

TEST(MitrePlane, HalvesTheTurnAtTheMiddlePoint) {
  struct Case {
    const char* what;
    Vec3 p0, p1, p2;
    int result;
    PlaneEq out;
  } cases[] = {
      {"straight on", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0, {1, 0, 0, -1}},
      {"right angle", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 0,
       {kHalfRoot2, kHalfRoot2, 0, -kHalfRoot2}},
      {"legs of unequal length", {0, 0, 0}, {0, 0, 5}, {0, 0, 6}, 0, {0, 0, 1, -5}},
      {"first leg a point", {1, 2, 0}, {1, 2, 0}, {1, 5, 0}, -1, {0, 1, 0, -2}},
      {"second leg a point", {0, 0, 0}, {0, 0, 2}, {0, 0, 2}, -1, {0, 0, 1, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaneEq out = {7, 7, 7, 7};
    EXPECT_EQ(c.result, MitrePlane(&c.p0, &c.p1, &c.p2, &out));
    EXPECT_TRUE(Near(c.out, out));
  }
  // turning back: -1, the normal holds the near-zero sum, the offset is not written
  const Vec3 p0 = {0, 0, 0}, p1 = {1, 0, 0};
  PlaneEq out = {7, 7, 7, 7};
  EXPECT_EQ(-1, MitrePlane(&p0, &p1, &p0, &out));
  EXPECT_TRUE(Near(PlaneEq{0, 0, 0, 7}, out));
}

TEST(ParallelPlaneGap, GapOfTheOffsetsOverTheNormalLengths) {
  struct Case {
    const char* what;
    PlaneEq p, q;
    int result;
    double gap;
  } cases[] = {
      {"3 apart", {0, 0, 1, 5}, {0, 0, 1, 2}, 1, 3},
      {"the other way round", {0, 0, 1, 2}, {0, 0, 1, 5}, 0, -3},
      {"same plane, normals of other length", {0, 0, 2, 4}, {0, 0, 1, 2}, 0, 0},
      {"opposite normals", {0, 0, 1, 1}, {0, 0, -1, 1}, 0, 0},
      {"just 1e-5", {1, 0, 0, 0.00001}, {1, 0, 0, 0}, 1, 0.00001},
      {"not parallel", {0, 0, 1, 0}, {1, 0, 0, 0}, -1, 777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double gap = 777;
    EXPECT_EQ(c.result, ParallelPlaneGap(&c.p, &c.q, &gap));
    EXPECT_EQ(c.gap, gap);
  }
}

TEST(PointPlaneSide, SignedDistanceAndSideBeyondOneHundredThousandth) {
  const PlaneEq z0 = {0, 0, 1, 0}, z2 = {0, 0, 1, -2};
  struct Case {
    Vec3 point;
    PlaneEq plane;
    int result;
    double value;
  } cases[] = {
      {{5, 5, 1}, z0, 1, 1},          {{5, 5, -1}, z0, -1, -1},
      {{0, 0, 0.00001}, z0, 0, 0.00001}, {{0, 0, -0.00001}, z0, 0, -0.00001},
      {{0, 0, 0.000011}, z0, 1, 0.000011}, {{0, 0, -0.000011}, z0, -1, -0.000011},
      {{3, 4, 2}, z2, 0, 0},          {{3, 4, 0}, z2, -1, -2},
  };
  for (const Case& c : cases) {
    double v = 777;
    EXPECT_EQ(c.result, PointPlaneSide(&c.point, &c.plane, &v)) << c.point.z;
    EXPECT_EQ(c.value, v);
  }
}

TEST(TripleOrientation, SignOfTheTurnSeenAlongADirection) {
  const Vec3 p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {1, 1, 0};
  struct Case {
    Vec3 dir, a, b, c;
    int result;
  } cases[] = {
      {{0, 0, 1}, p0, p1, p2, 1},
      {{0, 0, 1}, p2, p1, p0, -1},
      {{0, 0, -1}, p0, p1, p2, -1},
      {{0, 0, 1}, p0, p1, {2, 0, 0}, 0},
      {{0, 0, 1e-5}, p0, p1, p2, 0},  // exactly +1e-5
      {{0, 0, -1e-5}, p0, p1, p2, 0},  // exactly -1e-5
      {{0, 0, 2e-5}, p0, p1, p2, 1},
      {{0, 0, -2e-5}, p0, p1, p2, -1},
      {{1, 0, 0}, p0, p1, p2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.result, TripleOrientation(&c.dir, &c.a, &c.b, &c.c)) << c.dir.z;
}

TEST(SamePointTol, StrictlyBelowOneHundredThousandthUnlikeVecEqual) {
  // differences measured from 0 so that 1e-5 is exact
  struct Case {
    Vec3 q;
    int same;
    bool vecEqual;
  } cases[] = {
      {{0, 0, 0}, 1, true},           {{9.9e-6, -9.9e-6, 9.9e-6}, 1, true},
      {{1e-5, 0, 0}, 0, true},        {{0, -1e-5, 0}, 0, true},
      {{0, 0, 1e-5}, 0, true},        {{1.1e-5, 0, 0}, 0, false},
  };
  const Vec3 origin = {0, 0, 0};
  for (const Case& c : cases) {
    EXPECT_EQ(c.same, SamePointTol(&origin, &c.q)) << c.q.x << " " << c.q.y << " " << c.q.z;
    EXPECT_EQ(c.same, SamePointTol(&c.q, &origin));
    EXPECT_EQ(c.vecEqual, VecEqual(&origin, &c.q));
  }
}

TEST(Distances, PointDistanceAndTheTwoAndThreeDimensionalDistances) {
  struct Case {
    Vec3 p, q;
    int result;
    double distance, flat;
  } cases[] = {
      {{0, 0, 0}, {3, 4, 0}, 1, 5, 5},
      {{1, 2, 3}, {4, 6, 3}, 1, 5, 5},
      {{0, 0, 100}, {3, 4, -7}, 1, hypot(5.0, 107.0), 5},
      {{0, 0, 0}, {0, 0, 1e-5}, 1, 1e-5, 0},
      {{0, 0, 0}, {0, 0, 9e-6}, 0, 9e-6, 0},
      {{2, 2, 2}, {2, 2, 2}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double d = 777;
    EXPECT_EQ(c.result, PointDistance(&c.p, &c.q, &d));
    EXPECT_DOUBLE_EQ(c.distance, d);
    EXPECT_DOUBLE_EQ(c.distance, Distance3D(&c.p, &c.q));
    EXPECT_DOUBLE_EQ(c.flat, Distance2D(&c.p, &c.q));
    Vec2 p2 = {c.p.x, c.p.y}, q2 = {c.q.x, c.q.y};
    EXPECT_DOUBLE_EQ(c.flat, Distance2D(&p2, &q2));
  }
}

TEST(PointAtDistance, RescalesTheDirectionInPlace) {
  struct Case {
    double length;
    Vec3 start, dir;
    int result;
    Vec3 newDir, out;
  } cases[] = {
      {10, {1, 1, 1}, {0, 3, 4}, 0, {0, 6, 8}, {1, 7, 9}},
      {-5, {1, 1, 1}, {2, 0, 0}, 0, {-5, 0, 0}, {-4, 1, 1}},
      {0, {1, 1, 1}, {0, 0, 7}, 0, {0, 0, 0}, {1, 1, 1}},
      {10, {1, 1, 1}, {0, 0, 9e-6}, -1, {0, 0, 9e-6}, {777, 777, 777}},
  };
  for (const Case& c : cases) {
    Vec3 dir = c.dir, out = {777, 777, 777};
    EXPECT_EQ(c.result, PointAtDistance(c.length, &c.start, &dir, &out));
    EXPECT_TRUE(Near(c.newDir, dir));
    EXPECT_TRUE(Near(c.out, out));
  }
}

TEST(SortPointsAlongLine, StableInsertionSortByTheCoordinateOfTheFirstTwoPoints) {
  struct Case {
    const char* what;
    std::vector<Vec3> in;
    std::vector<int> order;  // where each output point came from
  } cases[] = {
      {"by x", {{3, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {1, 2, 0}},
      {"equal x: by y", {{5, 3, 0}, {5, 1, 0}, {5, 2, 0}}, {1, 2, 0}},
      {"equal x and y: by z", {{0, 0, 5}, {0, 0, 1}, {0, 0, 3}, {0, 0, -2}}, {3, 1, 2, 0}},
      {"x within 1e-5: by y", {{1, 0, 0}, {1.000005, 5, 0}, {0, 2, 0}}, {0, 2, 1}},
      {"equal keys keep their order", {{2, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 1, 0}},
       {1, 3, 0, 2}},
      {"already sorted", {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 1, 2}},
      {"descending", {{4, 0, 0}, {3, 0, 0}, {2, 0, 0}, {1, 0, 0}}, {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Vec3> pts = c.in;
    std::vector<int32_t> tags;
    for (size_t i = 0; i < pts.size(); ++i) tags.push_back((int32_t)(100 + i));
    SortPointsAlongLine(pts.data(), tags.data(), (int)pts.size());
    std::vector<Vec3> bare = c.in;
    SortPointsAlongLine(bare.data(), nullptr, (int)bare.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vec3& want = c.in[c.order[i]];
      EXPECT_TRUE(Near(want, pts[i], 0)) << i;
      EXPECT_EQ(100 + c.order[i], tags[i]) << i;
      EXPECT_TRUE(Near(want, bare[i], 0)) << i;
    }
  }
  Vec3 one = {5, 5, 5};
  int32_t tag = 9;
  SortPointsAlongLine(&one, &tag, 1);
  SortPointsAlongLine(nullptr, nullptr, 0);
  EXPECT_TRUE(Near({5, 5, 5}, one, 0));
  EXPECT_EQ(9, tag);
}

TEST(NormalisePlaneFrame, NormalNeverDownAndTheFramesThirdAxisNeverDown) {
  struct Case {
    const char* what;
    PlaneEq in, eq;
    Vec3 origin, xAxis;
  } cases[] = {
      {"horizontal", {0, 0, 1, -3}, {0, 0, 1, -3}, {0, 0, 3}, {1, 0, 0}},
      {"horizontal, facing down", {0, 0, -1, 3}, {0, 0, 1, -3}, {0, 0, 3}, {1, 0, 0}},
      {"x = 0", {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0}, {0, 1, 0}},
      {"x = 2", {1, 0, 0, -2}, {1, 0, 0, -2}, {2, 0, 0}, {0, 1, 0}},
      {"x = 2 facing -x", {-1, 0, 0, 2}, {-1, 0, 0, 2}, {2, 0, 0}, {0, -1, 0}},
      {"y = 1", {0, 1, 0, -1}, {0, 1, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
      {"tilted up", {0, 0.6, 0.8, -5}, {0, 0.6, 0.8, -5}, {0, 3, 4}, {-1, 0, 0}},
      {"tilted down", {0, -0.6, -0.8, 5}, {0, 0.6, 0.8, -5}, {0, 3, 4}, {-1, 0, 0}},
      {"z within 1e-5 below 0 stays", {1, 0, -0.000005, -1}, {1, 0, -0.000005, -1},
       {1, 0, -0.000005}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaneEq eq = c.in;
    Vec3 origin, xAxis, normal;
    NormalisePlaneFrame(&eq, &origin, &xAxis, &normal);
    EXPECT_TRUE(Near(c.eq, eq));
    EXPECT_TRUE(Near(c.origin, origin));
    EXPECT_TRUE(Near(c.xAxis, xAxis));
    EXPECT_TRUE(Near(Vec3{c.eq.a, c.eq.b, c.eq.c}, normal));
  }
}

TEST(NormalisePlaneRecord, BringsTheRecordsEquationAndFrameIntoCanonicalForm) {
  struct Case {
    const char* what;
    PlaneEq in, eq;
    Vec3 origin, uAxis;
  } cases[] = {
      {"horizontal", {0, 0, 1, -3}, {0, 0, 1, -3}, {0, 0, 3}, {1, 0, 0}},
      {"facing down", {0, 0, -1, 3}, {0, 0, 1, -3}, {0, 0, 3}, {1, 0, 0}},
      {"x = 0", {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0}, {0, 1, 0}},
      {"tilted down", {0, -0.6, -0.8, 5}, {0, 0.6, 0.8, -5}, {0, 3, 4}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PLANE plane = {};
    plane.next = &plane;  // fields beside the equation and frame stay as they are
    plane.refs = 7;
    plane.flags = kPlaneBase;
    plane.eq = c.in;
    plane.uAxis = {9, 9, 9};
    NormalisePlaneRecord(&plane);
    EXPECT_TRUE(Near(c.eq, plane.eq));
    EXPECT_TRUE(Near(c.origin, plane.origin));
    EXPECT_TRUE(Near(c.uAxis, plane.uAxis));
    EXPECT_TRUE(Near(Vec3{c.eq.a, c.eq.b, c.eq.c}, plane.normal));
    EXPECT_EQ(&plane, plane.next);
    EXPECT_EQ(7, plane.refs);
    EXPECT_EQ(kPlaneBase, plane.flags);
  }
  NormalisePlaneRecord(nullptr);  // nothing for null
}

TEST(PlaneFromNormal, FirstSignificantComponentInTheOrderZXYMadePositive) {
  struct Case {
    PlaneEq in;
    int result;
    PlaneEq out;
  } cases[] = {
      {{0, 0, -1, 5}, 1, {0, 0, 1, -5}},
      {{-1, 0, 0, 0}, 1, {1, 0, 0, 0}},
      {{0, 0, 0, 3}, -1, {0, 0, 0, 3}},
      {{0, 0, 1, 5}, 0, {0, 0, 1, 5}},
      {{0, -1, 0, 2}, 1, {0, 1, 0, -2}},
      {{-0.6, 0, 0.8, 1}, 0, {-0.6, 0, 0.8, 1}},        // z decides before x
      {{0.00002, -5, 0, 1}, 0, {0.00002, -5, 0, 1}},    // x decides before y
      {{5, -1, 0.00001, 1}, 0, {5, -1, 0.00001, 1}},    // z of exactly 1e-5 does not decide
      {{-5, 1, 0.00001, 1}, 1, {5, -1, -0.00001, -1}},
      {{1e-6, 2e-6, -1e-6, 3}, -1, {1e-6, 2e-6, -1e-6, 3}},
  };
  for (const Case& c : cases) {
    PlaneEq out = {7, 7, 7, 7};
    EXPECT_EQ(c.result, PlaneFromNormal(&c.in, &out)) << c.in.a << " " << c.in.b << " " << c.in.c;
    EXPECT_TRUE(Near(c.out, out, 0));
  }
}
