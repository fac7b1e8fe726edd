// Arc lengths of camera paths: straight segments measure their chord, circles made of Hermite
// arcs measure their circumference, paths with coincident nodes, and the parameter at a length
// inverting the length function.
#include <gtest/gtest.h>

#include <math.h>

#include "surfaces/curve_length.h"
#include "model/nodes.h"
#include "surfaces/surfaces.h"
#include "tests/model/model_test_env.h"

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

const double kPi = 3.14159265358979323846;

// A circle of radius r about the origin in the x-y plane, split into n Hermite arcs.
CurveRecord* Circle(double r, int n, double turn = 2 * kPi) {
  CurveRecord* c = NewCurve(n);
  double step = turn / n, k = 4 * r * tan(step / 4);
  for (int i = 0; i <= n; ++i) {
    double a = i * step;
    Vec3 tangent = {-sin(a) * k, cos(a) * k, 0};
    c->nodes[i].position = Vec3{r * cos(a), r * sin(a), 0};
    c->nodes[i].outgoing = tangent;
    c->nodes[i].incoming = tangent;
  }
  return c;
}

TEST(PathArcLength, StraightSegmentsMeasureTheirChord) {
  struct Case {
    Vec3 a, b;
    double outScale, inScale;  // tangents along the chord, of uneven length
  };
  const Case cases[] = {{{0, 0, 0}, {3, 0, 0}, 1, 1},
                        {{1, 2, 3}, {4, 6, 3}, 0.2, 2.5},
                        {{-5, 0, 1}, {-5, 0, 11}, 3, 0.1}};
  for (const Case& c : cases) {
    CurveRecord* curve = NewCurve(1);
    Vec3 chord = {c.b.x - c.a.x, c.b.y - c.a.y, c.b.z - c.a.z};
    curve->nodes[0].position = c.a;
    curve->nodes[0].outgoing = Vec3{chord.x * c.outScale, chord.y * c.outScale, chord.z * c.outScale};
    curve->nodes[1].position = c.b;
    curve->nodes[1].incoming = Vec3{chord.x * c.inScale, chord.y * c.inScale, chord.z * c.inScale};
    EXPECT_NEAR(VecLength(&chord), PathLength(curve), 1e-9) << c.outScale;
    EXPECT_NEAR(VecLength(&chord), PathSegmentLength(curve, 0), 1e-9);
    FreeBlock(curve);
  }
}

TEST(PathArcLength, CircularArcsAgreeWithTheAnalyticLength) {
  struct Case {
    double radius;
    int segments;
    double turn;
  };
  const Case cases[] = {{10, 64, 2 * kPi}, {2.5, 48, kPi}, {100, 256, 2 * kPi}, {1, 16, kPi / 4}};
  for (const Case& c : cases) {
    CurveRecord* curve = Circle(c.radius, c.segments, c.turn);
    EXPECT_NEAR(c.radius * c.turn, PathLength(curve), 1e-6) << c.radius << " " << c.segments;
    EXPECT_NEAR(c.radius * c.turn / c.segments, PathSegmentLength(curve, c.segments / 2), 1e-7);
    FreeBlock(curve);
  }
}

TEST(PathArcLength, ParameterAtLengthInvertsTheLength) {
  CurveRecord* curve = Circle(10, 64);
  double total = PathLength(curve);
  for (double t : {0.0, 0.3, 1.0, 7.25, 31.5, 63.999}) {
    double s = SegmentArcLength(curve, 0, t);
    EXPECT_NEAR(t, PathParamAtLength(curve, s), 1e-8) << t;
  }
  // on a circle the length grows evenly with the angle
  for (double part : {0.1, 0.5, 0.9}) {
    Vec3 p;
    CurvePoint(&p, curve, PathParamAtLength(curve, part * total));
    EXPECT_NEAR(part * 2 * kPi, fmod(atan2(p.y, p.x) + 2 * kPi, 2 * kPi), 1e-6) << part;
  }
  EXPECT_NEAR(64, PathParamAtLength(curve, total), 1e-6);
  EXPECT_EQ(64, PathParamAtLength(curve, total + 1));
  EXPECT_EQ(64, PathParamAtLength(curve, -1));
  EXPECT_EQ(0, PathParamAtLength(curve, 0));
  FreeBlock(curve);
}

TEST(PathArcLength, CoincidentNodesAreSkipped) {
  CurveRecord* curve = NewCurve(3);
  const Vec3 points[4] = {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}};
  for (int i = 0; i < 4; ++i) curve->nodes[i].position = points[i];
  curve->nodes[1].outgoing = Vec3{4, 0, 0};
  curve->nodes[2].incoming = Vec3{4, 0, 0};
  EXPECT_EQ(0, PathSegmentLength(curve, 0));
  EXPECT_EQ(0, PathSegmentLength(curve, 2));
  EXPECT_NEAR(4, PathLength(curve), 1e-12);
  // a quarter of the way lies inside the one segment that has a length
  EXPECT_NEAR(1.25, PathParamAtLength(curve, 1), 1e-9);
  EXPECT_EQ(0, PathLength(nullptr));
  EXPECT_EQ(0, SegmentArcLength(curve, 2, 1));
  FreeBlock(curve);
}

}  // namespace
