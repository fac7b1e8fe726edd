// Rotations about an axis: the right-hand rule, angle reduction (7pi/2 = 3pi/2 = -pi/2),
// points on the axis staying put, output into the input, vectors ignoring the axis point,
// and planes turned about an axis line.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#include "geometry/geometry.h"

#include <math.h>
#include <string.h>

namespace {

LineRecord Axis(Vec3 point, Vec3 dir) {
  LineRecord l;
  memset(l.head, 0, sizeof l.head);
  l.point = point;
  l.direction = dir;
  return l;
}

const LineRecord kZAxis = Axis({0, 0, 0}, {0, 0, 1});

}  // namespace

TEST(RotateAboutAxis, TurnsCounterClockwiseSeenFromTheAxisTip) {
  struct Case {
    const char* what;
    LineRecord axis;
    double angle;
    Vec3 point, out;
  } cases[] = {
      {"quarter", kZAxis, M_PI / 2, {1, 0, 0}, {0, 1, 0}},
      {"half", kZAxis, M_PI, {1, 0, 0}, {-1, 0, 0}},
      {"three quarters", kZAxis, 3 * M_PI / 2, {1, 0, 0}, {0, -1, 0}},
      {"seven halves of pi", kZAxis, 7 * M_PI / 2, {1, 0, 0}, {0, -1, 0}},
      {"minus a quarter", kZAxis, -M_PI / 2, {1, 0, 0}, {0, -1, 0}},
      {"minus three quarters", kZAxis, -3 * M_PI / 2, {1, 0, 0}, {0, 1, 0}},
      {"minus five halves of pi", kZAxis, -5 * M_PI / 2, {1, 0, 0}, {0, -1, 0}},
      {"a full turn", kZAxis, 2 * M_PI, {1, 0, 0}, {1, 0, 0}},
      {"two turns and a quarter", kZAxis, 4.5 * M_PI, {1, 0, 0}, {0, 1, 0}},
      {"zero", kZAxis, 0, {3, 4, 5}, {3, 4, 5}},
      {"height kept", kZAxis, M_PI / 2, {2, 0, 7}, {0, 2, 7}},
      {"axis off the origin", Axis({1, 1, 0}, {0, 0, 1}), M_PI / 2, {2, 1, 5}, {1, 2, 5}},
      {"axis point anywhere on the line", Axis({1, 1, -40}, {0, 0, 1}), M_PI / 2, {2, 1, 5},
       {1, 2, 5}},
      {"about x", Axis({0, 0, 0}, {1, 0, 0}), M_PI / 2, {0, 1, 0}, {0, 0, 1}},
      {"about y", Axis({0, 0, 0}, {0, 1, 0}), M_PI / 2, {0, 0, 1}, {1, 0, 0}},
      {"about -z", Axis({0, 0, 0}, {0, 0, -1}), M_PI / 2, {1, 0, 0}, {0, -1, 0}},
      {"axis direction not unit", Axis({0, 0, 0}, {0, 0, 2}), M_PI / 2, {1, 0, 0}, {0, 1, 0}},
      {"third of a turn about the diagonal", Axis({0, 0, 0}, {1, 1, 1}), 2 * M_PI / 3,
       {1, 0, 0}, {0, 1, 0}},
      {"point on the axis", Axis({1, 1, 0}, {0, 0, 1}), 1.234, {1, 1, 9}, {1, 1, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 out = {777, 777, 777};
    EXPECT_EQ(1, RotateAboutAxis(&c.axis, c.angle, &c.point, &out));
    EXPECT_TRUE(Near(c.out, out));
    Vec3 same = c.point;  // out may be the input point
    EXPECT_EQ(1, RotateAboutAxis(&c.axis, c.angle, &same, &same));
    EXPECT_TRUE(Near(c.out, same));
  }
}

TEST(RotateAboutAxis, SevenHalvesOfPiEqualsThreeHalvesAndMinusAHalf) {
  const LineRecord axis = Axis({0.5, -2, 1}, {0.3, 0.4, 1.2});
  const Vec3 points[] = {{0.3, -1.7, 2.2}, {10, 0, -3}, {0.5, -2, 1}};
  for (const Vec3& p : points) {
    Vec3 a, b, c;
    RotateAboutAxis(&axis, 7 * M_PI / 2, &p, &a);
    RotateAboutAxis(&axis, 3 * M_PI / 2, &p, &b);
    RotateAboutAxis(&axis, -M_PI / 2, &p, &c);
    EXPECT_TRUE(Near(b, a));
    EXPECT_TRUE(Near(b, c));
    // the distance from the axis is kept
    Vec3 back;
    RotateAboutAxis(&axis, M_PI / 2, &a, &back);
    EXPECT_TRUE(Near(p, back, 1e-11));
  }
}

TEST(RotateVectorAboutAxis, TheAxisPointPlaysNoPart) {
  struct Case {
    LineRecord axis;
    double angle;
    Vec3 v, out;
  } cases[] = {
      {Axis({100, 100, 100}, {0, 0, 1}), M_PI / 2, {1, 0, 0}, {0, 1, 0}},
      {Axis({100, 100, 100}, {0, 0, 1}), M_PI / 2, {1, 0, 3}, {0, 1, 3}},
      {Axis({-5, 0, 0}, {0, 0, 1}), -M_PI / 2, {1, 0, 0}, {0, -1, 0}},
      {Axis({0, 7, 0}, {1, 0, 0}), M_PI, {0, 1, 1}, {0, -1, -1}},
      {Axis({0, 0, 0}, {0, 0, 1}), 7 * M_PI / 2, {0, 2, 0}, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    Vec3 out = {777, 777, 777};
    EXPECT_EQ(1, RotateVectorAboutAxis(&c.axis, c.angle, &c.v, &out));
    EXPECT_TRUE(Near(c.out, out));
    Vec3 same = c.v;
    RotateVectorAboutAxis(&c.axis, c.angle, &same, &same);
    EXPECT_TRUE(Near(c.out, same));
  }
}

TEST(RotatePlaneAboutAxis, NormalAndOffsetOfTheTurnedPlane) {
  struct Case {
    const char* what;
    LineRecord axis;
    double angle;
    PlaneEq in, out;
  } cases[] = {
      {"x = 1 a quarter about z", kZAxis, M_PI / 2, {1, 0, 0, -1}, {0, 1, 0, -1}},
      {"x = 2 a half about a line through (1,0,0)", Axis({1, 0, 0}, {0, 0, 1}), M_PI,
       {1, 0, 0, -2}, {-1, 0, 0, 0}},
      {"z = 3 a quarter about x", Axis({0, 0, 0}, {1, 0, 0}), M_PI / 2, {0, 0, 1, -3},
       {0, -1, 0, -3}},
      {"plane containing the axis", kZAxis, M_PI / 2, {0, 1, 0, 0}, {-1, 0, 0, 0}},
      {"plane across the axis", Axis({4, 4, 0}, {0, 0, 1}), 1.0, {0, 0, 1, -5}, {0, 0, 1, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaneEq out = {7, 7, 7, 7};
    EXPECT_EQ(1, RotatePlaneAboutAxis(&c.axis, c.angle, &c.in, &out));
    EXPECT_NEAR(c.out.a, out.a, kExact);
    EXPECT_NEAR(c.out.b, out.b, kExact);
    EXPECT_NEAR(c.out.c, out.c, kExact);
    EXPECT_NEAR(c.out.d, out.d, kExact);
  }
}
