// The plane through three points: the right-hand rule of the order, each choice of the
// shortest edge giving the same orientation, and collinear or coinciding points refused with
// the normal zeroed and the offset left alone.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#include "geometry/geometry.h"

#include <math.h>

namespace {

const double kThird = 0.57735026918962573;  // 1 / sqrt(3)

}  // namespace

TEST(PlaneThroughPoints, UnitNormalByTheRightHandRuleAndOffset) {
  struct Case {
    const char* what;
    Vec3 p0, p1, p2;
    PlaneEq out;
  } cases[] = {
      {"counter-clockwise in z = 0", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0}},
      {"clockwise in z = 0", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1, 0}},
      {"in z = 5", {0, 0, 5}, {2, 0, 5}, {0, 3, 5}, {0, 0, 1, -5}},
      {"in x = 2", {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {1, 0, 0, -2}},
      {"oblique", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {kThird, kThird, kThird, -kThird}},
      // each edge once the shortest; all counter-clockwise seen from +z, in z = 3
      {"p0p1 shortest", {0, 0, 3}, {0.1, 0, 3}, {0, 5, 3}, {0, 0, 1, -3}},
      {"p1p2 shortest", {0, 5, 3}, {0, 0, 3}, {0.1, 0, 3}, {0, 0, 1, -3}},
      {"p2p0 shortest", {0.1, 0, 3}, {0, 5, 3}, {0, 0, 3}, {0, 0, 1, -3}},
      {"equal edges", {1, 0, 3}, {-0.5, 0.86602540378443865, 3}, {-0.5, -0.86602540378443865, 3},
       {0, 0, 1, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaneEq out = {7, 7, 7, 7};
    EXPECT_EQ(1, PlaneThroughPoints(&c.p0, &c.p1, &c.p2, &out));
    EXPECT_NEAR(c.out.a, out.a, kExact);
    EXPECT_NEAR(c.out.b, out.b, kExact);
    EXPECT_NEAR(c.out.c, out.c, kExact);
    EXPECT_NEAR(c.out.d, out.d, kExact);
  }
}

TEST(PlaneThroughPoints, CollinearOrCoincidingPointsGiveZero) {
  struct Case {
    const char* what;
    Vec3 p0, p1, p2;
  } cases[] = {
      {"collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
      {"collinear, middle last", {0, 0, 0}, {2, 2, 2}, {1, 1, 1}},
      {"two coincide", {1, 2, 3}, {1, 2, 3}, {4, 5, 6}},
      {"all coincide", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
      {"nearly collinear", {0, 0, 0}, {1, 0, 0}, {2, 1e-9, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaneEq out = {7, 7, 7, 7};
    EXPECT_EQ(0, PlaneThroughPoints(&c.p0, &c.p1, &c.p2, &out));
    EXPECT_EQ(0, out.a);
    EXPECT_EQ(0, out.b);
    EXPECT_EQ(0, out.c);
    EXPECT_EQ(7, out.d);
  }
}
