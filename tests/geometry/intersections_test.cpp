// Intersections of the kernel, case tables with exact statuses and points: planes with
// planes, rays, segments and lines with planes, lines with lines and segments, and the xy
// projections, including the 1e-5 slack at segment ends and outputs left untouched.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#include "geometry/geometry.h"

#include <math.h>
#include <string.h>

namespace {

const Vec3 kUntouched = {777, 777, 777};
const PlaneEq kZ0 = {0, 0, 1, 0};  // z = 0

LineRecord Line(Vec3 point, Vec3 dir) {
  LineRecord l;
  memset(l.head, 0xA5, sizeof l.head);
  l.point = point;
  l.direction = dir;
  return l;
}

}  // namespace

TEST(PlanePlaneLine, LineThroughTheNearestPointWithUnitDirection) {
  struct Case {
    const char* what;
    PlaneEq a, b;
    int result;
    Vec3 point, dir;
  } cases[] = {
      {"z=0 and x=1", kZ0, {1, 0, 0, -1}, 0, {1, 0, 0}, {0, 1, 0}},
      {"normals of any length", {0, 0, 2, -4}, {0, 3, 0, -6}, 0, {0, 2, 2}, {-1, 0, 0}},
      {"parallel", kZ0, {0, 0, 1, -5}, -1, kUntouched, kUntouched},
      {"opposite", kZ0, {0, 0, -1, 1}, -1, kUntouched, kUntouched},
      {"nearly parallel", kZ0, {0, 0.000009, 1, 0}, -1, kUntouched, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineRecord out = Line(kUntouched, kUntouched);
    EXPECT_EQ(c.result, PlanePlaneLine(&c.a, &c.b, &out));
    EXPECT_TRUE(Near(c.point, out.point));
    EXPECT_TRUE(Near(c.dir, out.direction));
    for (uint8_t b : out.head) EXPECT_EQ(0xA5, b);
  }
}

TEST(PlanePlaneLine, ObliquePlanesGiveAPointOnBothNearestToTheOrigin) {
  const PlaneEq a = {1, 2, 2, -9}, b = {2, -1, 0.5, 3};
  LineRecord out = Line(kUntouched, kUntouched);
  ASSERT_EQ(0, PlanePlaneLine(&a, &b, &out));
  Vec3 p = out.point, u = out.direction;
  EXPECT_NEAR(0, a.a * p.x + a.b * p.y + a.c * p.z + a.d, kExact);
  EXPECT_NEAR(0, b.a * p.x + b.b * p.y + b.c * p.z + b.d, kExact);
  EXPECT_NEAR(1, VecLength(&u), kExact);
  EXPECT_NEAR(0, VecDot(&p, &u), kExact);  // nearest to the origin
  EXPECT_NEAR(0, a.a * u.x + a.b * u.y + a.c * u.z, kExact);
  EXPECT_NEAR(0, b.a * u.x + b.b * u.y + b.c * u.z, kExact);
}

TEST(ThreePlanePoint, CommonPointOrFailure) {
  struct Case {
    const char* what;
    PlaneEq a, b, c;
    int result;
    Vec3 out;
  } cases[] = {
      {"axis planes", {1, 0, 0, -1}, {0, 1, 0, -2}, {0, 0, 1, -3}, 0, {1, 2, 3}},
      {"oblique third", {1, 0, 0, -1}, {0, 1, 0, -2}, {1, 1, 1, -6}, 0, {1, 2, 3}},
      {"third without x", kZ0, {1, 0, 0, -1}, {0, 1, 1, -3}, 0, {1, 3, 0}},
      {"a and b parallel", kZ0, {0, 0, 1, -1}, {1, 0, 0, 0}, -1, kUntouched},
      {"line parallel to c", kZ0, {1, 0, 0, -1}, {1, 0, 0, -5}, -1, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 out = kUntouched;
    EXPECT_EQ(c.result, ThreePlanePoint(&c.a, &c.b, &c.c, &out));
    EXPECT_TRUE(Near(c.out, out));
  }
}

TEST(RayPlaneIntersect, AheadBehindAndParallel) {
  struct Case {
    const char* what;
    Vec3 start, dir;
    int result;
    Vec3 out;
  } cases[] = {
      {"away from the plane", {0, 0, 1}, {0, 0, 1}, -3, kUntouched},
      {"towards it, direction normalised", {0, 0, 1}, {0, 0, -2}, 1, {0, 0, 0}},
      {"oblique", {1, 2, 3}, {1, 0, -1}, 1, {4, 2, 0}},
      {"just behind, within 1e-5", {0, 0, -0.000005}, {0, 0, -1}, 1, {0, 0, 0}},
      {"behind by 2e-5", {0, 0, -0.00002}, {0, 0, -1}, -3, kUntouched},
      {"parallel, start in the plane", {5, 5, 0}, {1, 0, 0}, 0, {5, 5, 0}},
      {"parallel and apart", {0, 0, 1}, {1, 0, 0}, -1, kUntouched},
      {"no direction", {0, 0, 1}, {0, 0, 0}, -1, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 out = kUntouched;
    EXPECT_EQ(c.result, RayPlaneIntersect(&c.start, &c.dir, &kZ0, &out));
    EXPECT_TRUE(Near(c.out, out));
  }
}

TEST(SegmentPlaneIntersect, OnTheSegmentWithSlackOffItInThePlaneOrApart) {
  struct Case {
    const char* what;
    Vec3 a, b;
    int result;
    Vec3 out;
  } cases[] = {
      {"crossing", {0, 0, 1}, {0, 0, -1}, 1, {0, 0, 0}},
      {"oblique crossing", {0, 0, 2}, {4, 2, -2}, 1, {2, 1, 0}},
      {"stops 0.000005 short", {0, 0, 1}, {0, 0, 0.000005}, 1, {0, 0, 0}},
      {"starts 0.000005 beyond", {0, 0, -0.000005}, {0, 0, -1}, 1, {0, 0, 0}},
      {"stops short", {0, 0, 1}, {0, 0, 0.5}, -3, {0, 0, 0}},
      {"plane behind the start", {0, 0, -1}, {0, 0, -2}, -3, {0, 0, 0}},
      {"lies in the plane", {0, 0, 0}, {1, 1, 0}, -2, kUntouched},
      {"parallel and apart", {0, 0, 1}, {1, 0, 1}, -1, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 out = kUntouched;
    EXPECT_EQ(c.result, SegmentPlaneIntersect(&c.a, &c.b, &kZ0, &out));
    EXPECT_TRUE(Near(c.out, out));
  }
}

TEST(LinePlaneIntersect, CrossingParallelOrInThePlane) {
  const PlaneEq tilted = {0.6, 0, 0.8, -4};  // 4 from the origin along (0.6, 0, 0.8)
  struct Case {
    const char* what;
    LineRecord line;
    PlaneEq plane;
    int result;
    Vec3 out;
  } cases[] = {
      {"vertical", Line({3, 4, 5}, {0, 0, 1}), kZ0, 1, {3, 4, 0}},
      {"behind the point counts too", Line({3, 4, 5}, {0, 0, -1}), kZ0, 1, {3, 4, 0}},
      {"tilted plane", Line({0, 0, 0}, {0.6, 0, 0.8}), tilted, 1, {2.4, 0, 3.2}},
      {"in the plane", Line({1, 1, 0}, {1, 0, 0}), kZ0, -2, kUntouched},
      {"parallel and apart", Line({1, 1, 3}, {0, 1, 0}), kZ0, -1, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 out = kUntouched;
    EXPECT_EQ(c.result, LinePlaneIntersect(&c.line, &c.plane, &out));
    EXPECT_TRUE(Near(c.out, out));
  }
}

TEST(LinePlaneParam, ParameterOfTheCrossingOrNone) {
  struct Case {
    const char* what;
    LineRecord line;
    int result;
    double s;
  } cases[] = {
      {"ahead", Line({0, 0, 5}, {0, 0, -1}), 1, 5},
      {"behind", Line({0, 0, 5}, {0, 0, 1}), 1, -5},
      {"at the point", Line({0, 0, 0.000005}, {0, 0, -1}), 0, 0.000005},
      {"exactly at the point", Line({2, 2, 0}, {0, 0, 1}), 0, 0},
      {"parallel and apart", Line({0, 0, 1}, {1, 0, 0}), -1, 1e10},
      {"in the plane", Line({0, 0, 0}, {0, 1, 0}), -2, 1e10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double s = 777;
    EXPECT_EQ(c.result, LinePlaneParam(&c.line, &kZ0, &s));
    EXPECT_NEAR(c.s, s, kExact);
  }
}

TEST(LineLineIntersect, CrossingSkewParallelOrTheSame) {
  const LineRecord xAxis = Line({0, 0, 0}, {1, 0, 0});
  struct Case {
    const char* what;
    LineRecord l1, l2;
    int result;
    Vec3 out;
  } cases[] = {
      {"two copies", xAxis, xAxis, 2, kUntouched},
      {"same line, other point and sense", xAxis, Line({5, 0, 0}, {-1, 0, 0}), 2, kUntouched},
      {"parallel 1 apart", xAxis, Line({0, 1, 0}, {1, 0, 0}), 0, kUntouched},
      {"skew", xAxis, Line({0, 0, 1}, {0, 1, 0}), -1, kUntouched},
      {"crossing", xAxis, Line({3, -2, 0}, {0, 1, 0}), 1, {3, 0, 0}},
      {"crossing off the axes", Line({1, 1, 1}, {1, 0, 0}), Line({4, 5, 1}, {0, -1, 0}), 1,
       {4, 1, 1}},
      {"oblique crossing", xAxis, Line({0, 4, 0}, {0.6, -0.8, 0}), 1, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 out = kUntouched;
    EXPECT_EQ(c.result, LineLineIntersect(&c.l1, &c.l2, &out));
    EXPECT_TRUE(Near(c.out, out));
  }
}

TEST(LineSegmentIntersect, CrossingWithinOutsideOnOrSkew) {
  const LineRecord xAxis = Line({0, 0, 0}, {1, 0, 0});
  struct Case {
    const char* what;
    Vec3 a, b;
    int result;
    Vec3 out;
  } cases[] = {
      {"crossing", {2, -1, 0}, {2, 1, 0}, 1, {2, 0, 0}},
      {"crossing, segment along z", {2, 0, -1}, {2, 0, 3}, 1, {2, 0, 0}},
      {"end 0.000005 off the line", {2, 0.000005, 0}, {2, 1, 0}, 1, {2, 0, 0}},
      {"outside the segment", {2, 1, 0}, {2, 3, 0}, 0, {2, 0, 0}},
      {"on the line", {1, 0, 0}, {5, 0, 0}, 2, kUntouched},
      {"parallel and apart", {1, 1, 0}, {5, 1, 0}, 0, kUntouched},
      {"skew", {2, -1, 1}, {2, 1, 1}, -1, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 out = kUntouched;
    EXPECT_EQ(c.result, LineSegmentIntersect(&xAxis, &c.a, &c.b, &out));
    EXPECT_TRUE(Near(c.out, out));
  }
}

TEST(RaySegmentIntersect2D, AheadOnTheSegmentInTheXYProjection) {
  const Vec2 untouched = {777, 777};
  struct Case {
    const char* what;
    LineRecord ray;
    Vec3 a, b;
    int result;
    Vec2 out;
  } cases[] = {
      {"ahead", Line({0, 0, 0}, {1, 0, 0}), {2, -1, 0}, {2, 1, 0}, 1, {2, 0}},
      {"behind", Line({0, 0, 0}, {1, 0, 0}), {-2, -1, 0}, {-2, 1, 0}, 0, {-2, 0}},
      {"beside the segment", Line({0, 0, 0}, {1, 0, 0}), {2, 1, 0}, {2, 3, 0}, 0, {2, 0}},
      {"heights ignored", Line({0, 0, 9}, {1, 0, 0}), {2, -1, 7}, {2, 1, -3}, 1, {2, 0}},
      {"along y", Line({0, 0, 0}, {0, 1, 0}), {-1, 2, 0}, {1, 2, 0}, 1, {0, 2}},
      {"along -y, behind", Line({0, 0, 0}, {0, -1, 0}), {-1, 2, 0}, {1, 2, 0}, 0, {0, 2}},
      {"segment on the ray's line", Line({0, 0, 0}, {1, 0, 0}), {1, 0, 0}, {3, 0, 0}, 2,
       untouched},
      {"parallel and apart", Line({0, 0, 0}, {1, 0, 0}), {1, 1, 0}, {3, 1, 0}, 0, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec2 out = untouched;
    EXPECT_EQ(c.result, RaySegmentIntersect2D(&c.ray, &c.a, &c.b, &out));
    EXPECT_NEAR(c.out.x, out.x, kExact);
    EXPECT_NEAR(c.out.y, out.y, kExact);
  }
}

TEST(SegmentCross2D, FlagsOfBothEndsAndTheCrossing) {
  const Vec3 a = {0, 0, 0}, b = {2, 0, 0};
  struct Case {
    const char* what;
    Vec3 a, b, c, d;
    int result;
    Vec3 out;
  } cases[] = {
      {"crossing", a, b, {1, -1, 0}, {1, 3, 0}, kCrossCPositive | kCrossDNegative, {1, 0, 0}},
      {"reversed", a, b, {1, 3, 0}, {1, -1, 0}, kCrossCNegative | kCrossDPositive, {1, 0, 0}},
      {"touching the end b", a, b, {2, -1, 0}, {2, 1, 0}, kCrossCPositive | kCrossDNegative,
       {2, 0, 0}},
      {"touching the end a", a, b, {0, 1, 0}, {0, -1, 0}, kCrossCNegative | kCrossDPositive,
       {0, 0, 0}},
      {"c on ab", a, b, {1, 0, 0}, {1, 2, 0}, kCrossCOn | kCrossDNegative, {1, 0, 0}},
      {"height interpolated on ab", {0, 0, 0}, {2, 0, 4}, {1, -1, 9}, {1, 3, 9},
       kCrossCPositive | kCrossDNegative, {1, 0, 2}},
      {"beyond b", a, b, {3, -1, 0}, {3, 1, 0}, 0, kUntouched},
      {"short of cd", a, b, {1, 1, 0}, {1, 3, 0}, 0, kUntouched},
      {"parallel and apart", a, b, {0, 1, 0}, {2, 1, 0}, 0, kUntouched},
      {"collinear, c inside", a, b, {1, 0, 0}, {3, 0, 0}, kCrossCOn, kUntouched},
      {"collinear, both inside", a, b, {0.5, 0, 0}, {1.5, 0, 0}, kCrossCOn | kCrossDOn,
       kUntouched},
      {"collinear, covering ab", a, b, {-1, 0, 0}, {3, 0, 0}, 0, kUntouched},
      {"collinear, on the ends", a, b, {0, 0, 0}, {2, 0, 0}, 0, kUntouched},
      {"collinear along y", {0, 0, 0}, {0, 2, 0}, {0, 1, 0}, {0, 5, 0}, kCrossCOn, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 out = kUntouched;
    EXPECT_EQ(c.result, SegmentCross2D(&c.a, &c.b, &c.c, &c.d, &out));
    EXPECT_TRUE(Near(c.out, out));
  }
}

TEST(SegmentSegmentIntersect, NearestPointOfABWhenBothLieWithinTheirSegments) {
  const Vec3 a = {0, 0, 0}, b = {2, 0, 0};
  struct Case {
    const char* what;
    Vec3 c, d;
    int result;
    Vec3 out;
  } cases[] = {
      {"crossing", {1, -1, 0}, {1, 1, 0}, 1, {1, 0, 0}},
      {"passing above", {1, -1, 1}, {1, 1, 1}, 1, {1, 0, 0}},
      {"oblique, passing below", {0.5, -1, -2}, {0.5, 3, -2}, 1, {0.5, 0, 0}},
      {"touching b", {2, -1, 0}, {2, 1, 0}, 1, {2, 0, 0}},
      {"beyond b", {3, -1, 0}, {3, 1, 0}, 0, kUntouched},
      {"beyond c", {1, 1, 0}, {1, 3, 0}, 0, kUntouched},
      {"parallel", {0, 1, 0}, {2, 1, 0}, 0, kUntouched},
      {"collinear", {1, 0, 0}, {3, 0, 0}, 0, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 out = kUntouched;
    EXPECT_EQ(c.result, SegmentSegmentIntersect(&a, &b, &c.c, &c.d, &out));
    EXPECT_TRUE(Near(c.out, out));
  }
}
