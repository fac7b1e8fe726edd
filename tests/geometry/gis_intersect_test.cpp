// Pairwise intersections of the Gis stack, as tables of exact cases: the quadratic solver,
// planes and lines, spheres and cones (every conic of a cone section checked point by point
// on the cone), a plane or a line or a sphere with a curve, the coplanar circle and conic,
// the cone and a circle, and the pair table. Every case also checks that nothing is left in
// the slots but the result chain.
#include <gtest/gtest.h>

#include "geometry/geometry.h"
#include "geometry/gis_internal.h"
#include "tests/support/test_support.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
const double kR2 = 1.41421356237309504880;  // sqrt(2)
const double kR3 = 1.73205080756887729353;  // sqrt(3)

double Deg(double d) { return d * kPi / 180; }

PlaneEq Plane(double a, double b, double c, double d) {
  double len = sqrt(a * a + b * b + c * c);
  return PlaneEq{a / len, b / len, c / len, d / len};
}

GisElement PlaneE(PlaneEq eq) {
  GisElement e = {};
  e.point = Times(NormalOf(eq), -eq.d);
  e.plane = eq;
  return e;
}

GisElement SphereE(double r) {
  GisElement e = {};
  e.size = r;
  return e;
}

GisElement ConeE(double halfAngle) {
  GisElement e = {};
  e.direction = V3(1, 0, 0);
  e.size = halfAngle;
  return e;
}

GisElement LineE(Vec3 p, Vec3 u, int halfLine = 0, const PlaneEq* plane = nullptr) {
  GisElement e = {};
  e.point = p;
  e.direction = Unit(u);
  e.halfLine = halfLine;
  if (plane) {
    e.plane = *plane;
    e.hasPlane = 1;
  }
  return e;
}

// A circle or conic: centre (vertex), unit normal, main axis, size (radius, a or p), across.
GisElement CurveE(Vec3 c, Vec3 n, Vec3 x, double size, double across = 0) {
  GisElement e = {};
  e.point = c;
  e.plane = PlaneThrough(n, c);
  e.direction = x;
  e.size = size;
  e.across = across;
  return e;
}

struct Found {
  int32_t kind;
  GisElement e;
};

int FreeCount() {
  int n = 0;
  for (int i = GisEmptyInd; i >= 0 && n <= kGisSlots; i = GisNext[i]) ++n;
  return n;
}

// The result chain, which is then freed: every slot must be free again, so nothing else was
// left behind.
std::vector<Found> Take(int chain) {
  std::vector<Found> out;
  for (int i = chain; i >= 0 && out.size() <= kGisSlots; i = GisNext[i])
    out.push_back({GisKind[i], GisElem[i]});
  GisFree(chain);
  EXPECT_EQ(kGisSlots, FreeCount()) << "slots left taken";
  return out;
}

::testing::AssertionResult SamePlane(const PlaneEq& want, const PlaneEq& got,
                                     double tol = kExact) {
  if (fabs(want.a - got.a) <= tol && fabs(want.b - got.b) <= tol &&
      fabs(want.c - got.c) <= tol && fabs(want.d - got.d) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "want (" << want.a << ", " << want.b << ", " << want.c
                                       << ", " << want.d << ") got (" << got.a << ", " << got.b
                                       << ", " << got.c << ", " << got.d << ")";
}

// Points of a chain of point elements, in chain order.
void ExpectPoints(const std::vector<Vec3>& want, const std::vector<Found>& got,
                  double tol = kExact) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_EQ(kGisPoint, got[i].kind);
    EXPECT_TRUE(Near(want[i], got[i].e.point, tol));
  }
}

class GisIntersect : public ::testing::Test {
 protected:
  void SetUp() override { GisReset(); }
  void TearDown() override {
    GisReset();
    EXPECT_TRUE(boxes.boxes.empty());
  }
  BoxRecorder boxes;
};

const Vec3 kUp = {0, 0, 1};
const Vec3 kXAxis = {1, 0, 0};
const PlaneEq kZ0 = {0, 0, 1, 0};

}  // namespace

// ---- the solver ---------------------------------------------------------------------------------

TEST_F(GisIntersect, SolveQuadraticGivesRootsInItsOrder) {
  struct Case {
    double a, b, c;
    int count;
    double r1, r2;
  } cases[] = {
      {1, -3, 2, 2, 2, 1},           // (sqrt(D) - b) / 2a first
      {-1, 0, 4, 2, -2, 2},          // a negative: the order follows the formula
      {1, -2, 1, 1, 1, 0},           // a double root
      {1, 2, 1 - 1e-13, 1, -1, 0},   // |D| below 1e-12 counts as a double root
      {1, 0, 1, 0, 0, 0},            // no real root
      {0, 2, -4, 1, 2, 0},           // linear
      {1e-7, 2, -4, 1, 2, 0},        // a below 1e-6: linear
      {0, 1e-7, 3, 0, 0, 0},         // nothing left
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c));
    double r1 = 777, r2 = 777;
    EXPECT_EQ(c.count, GisSolveQuadratic(c.a, c.b, c.c, &r1, &r2));
    EXPECT_NEAR(c.count >= 1 ? c.r1 : 777, r1, 1e-9);
    EXPECT_NEAR(c.count == 2 ? c.r2 : 777, r2, 1e-9);
  }
}

// ---- planes and lines ---------------------------------------------------------------------------

TEST_F(GisIntersect, PlanePlaneGivesALineCarryingTheFirstPlane) {
  struct Case {
    const char* what;
    PlaneEq a, b;
    bool found;
    Vec3 point, dir;
  } cases[] = {
      {"z = 0 and x = 1 (z eliminated)", kZ0, {1, 0, 0, -1}, true, {1, 0, 0}, {0, 1, 0}},
      {"y eliminated, x set to 0", {0.6, 0.8, 0, -4}, {0, 0, 1, -1}, true, {0, 5, 1},
       {0.8, -0.6, 0}},
      {"x eliminated, z set to 0", {1, 0, 0, -1}, {0, 1, 0, -2}, true, {1, 2, 0}, {0, 0, 1}},
      {"a tie of the direction sets the earlier coordinate to 0", kZ0, Plane(1, 1, 0, -2), true,
       {0, 2, 0}, {-1 / kR2, 1 / kR2, 0}},
      {"parallel", kZ0, {0, 0, 1, -5}, false, {}, {}},
      {"the same plane", kZ0, {0, 0, -1, 0}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GisElement a = PlaneE(c.a), b = PlaneE(c.b);
    std::vector<Found> r = Take(GisPlanePlane(&a, &b));
    if (!c.found) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(kGisLine, r[0].kind);
    EXPECT_TRUE(Near(c.point, r[0].e.point));
    EXPECT_TRUE(Near(c.dir, r[0].e.direction));
    EXPECT_TRUE(SamePlane(c.a, r[0].e.plane));
    EXPECT_EQ(1, r[0].e.hasPlane);
    EXPECT_EQ(0, r[0].e.halfLine);
  }
}

TEST_F(GisIntersect, PlaneLineGivesThePiercingPointOrTheLineInThePlane) {
  GisElement plane = PlaneE(kZ0);
  struct Case {
    const char* what;
    GisElement line;
    int32_t kind;  // 0: nothing
    Vec3 point;
  } cases[] = {
      {"through", LineE({1, 2, 5}, {0, 0, -1}), kGisPoint, {1, 2, 0}},
      {"slanted", LineE({0, 0, 2}, {1, 0, -1}), kGisPoint, {2, 0, 0}},
      {"a ray toward the plane", LineE({1, 2, 5}, {0, 0, -1}, 1), kGisPoint, {1, 2, 0}},
      {"a ray away from the plane", LineE({1, 2, 5}, {0, 0, 1}, 1), 0, {}},
      {"the full line behind its point", LineE({1, 2, 5}, {0, 0, 1}), kGisPoint, {1, 2, 0}},
      {"in the plane", LineE({1, 2, 0}, {1, 0, 0}, 1), kGisLine, {1, 2, 0}},
      {"parallel and apart", LineE({0, 0, 1}, {1, 0, 0}), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Found> r = Take(GisPlaneLine(&plane, &c.line));
    if (!c.kind) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(c.kind, r[0].kind);
    EXPECT_TRUE(Near(c.point, r[0].e.point));
    EXPECT_TRUE(SamePlane(kZ0, r[0].e.plane));
    EXPECT_EQ(1, r[0].e.hasPlane);
    if (c.kind == kGisLine) {
      EXPECT_TRUE(Near(c.line.direction, r[0].e.direction));
      EXPECT_EQ(c.line.halfLine, r[0].e.halfLine);
    }
  }
}

TEST_F(GisIntersect, LineLineMeetsOnlyCoplanarCrossingLines) {
  PlaneEq p1 = {1, 0, 0, 0}, p2 = {0, 1, 0, 0};
  struct Case {
    const char* what;
    GisElement l1, l2;
    bool found;
    Vec3 point;
    const PlaneEq* plane;
  } cases[] = {
      {"axes", LineE({0, 0, 0}, {1, 0, 0}), LineE({0, 0, 0}, {0, 1, 0}), true, {0, 0, 0}, nullptr},
      {"crossing off the points", LineE({0, 0, 0}, {1, 0, 0}), LineE({3, -2, 0}, {0, 1, 0}), true,
       {3, 0, 0}, nullptr},
      {"slanted", LineE({0, 0, 0}, {1, 1, 0}), LineE({4, 0, 0}, {-1, 1, 0}), true, {2, 2, 0},
       nullptr},
      {"skew", LineE({0, 0, 0}, {1, 0, 0}), LineE({3, -2, 1}, {0, 1, 0}), false, {}, nullptr},
      {"parallel", LineE({0, 0, 0}, {1, 0, 0}), LineE({0, 1, 0}, {1, 0, 0}), false, {}, nullptr},
      {"the same line", LineE({0, 0, 0}, {1, 0, 0}), LineE({5, 0, 0}, {-1, 0, 0}), false, {},
       nullptr},
      {"behind the first ray", LineE({0, 0, 0}, {1, 0, 0}, 1), LineE({-3, -2, 0}, {0, 1, 0}), false,
       {}, nullptr},
      {"behind the second ray", LineE({0, 0, 0}, {1, 0, 0}), LineE({3, 2, 0}, {0, 1, 0}, 1), false,
       {}, nullptr},
      {"a ray's start within 1e-6", LineE({0, 0, 0}, {1, 0, 0}, 1),
       LineE({-5e-7, -2, 0}, {0, 1, 0}), true, {-5e-7, 0, 0}, nullptr},
      {"the second line's plane", LineE({0, 0, 0}, {1, 0, 0}, 0, &p1),
       LineE({0, 0, 0}, {0, 1, 0}, 0, &p2), true, {0, 0, 0}, &p2},
      {"the first line's plane when the second has none", LineE({0, 0, 0}, {1, 0, 0}, 0, &p1),
       LineE({0, 0, 0}, {0, 1, 0}), true, {0, 0, 0}, &p1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Found> r = Take(GisLineLine(&c.l1, &c.l2));
    if (!c.found) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ExpectPoints({c.point}, r);
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(c.plane ? 1 : 0, r[0].e.hasPlane);
    if (c.plane) {
      EXPECT_TRUE(SamePlane(*c.plane, r[0].e.plane));
    }
  }
}

// ---- spheres and cones --------------------------------------------------------------------------

TEST_F(GisIntersect, PlaneSphereGivesACircleAroundTheFootOrTheTouchingPoint) {
  struct Case {
    const char* what;
    PlaneEq plane;
    double radius;
    int32_t kind;
    Vec3 centre;
    double r;
  } cases[] = {
      {"z = 0.5", {0, 0, 1, -0.5}, 1, kGisCircle, {0, 0, 0.5}, sqrt(0.75)},
      {"x = -0.6", {1, 0, 0, 0.6}, 1, kGisCircle, {-0.6, 0, 0}, 0.8},
      {"through the centre", Plane(1, 1, 1, 0), 2, kGisCircle, {0, 0, 0}, 2},
      {"z = 1 touches", {0, 0, 1, -1}, 1, kGisPoint, {0, 0, 1}, 0},
      {"a cut radius below 1e-6 touches", {0, 0, 1, -(1 - 1e-13)}, 1, kGisPoint, {0, 0, 1 - 1e-13},
       0},
      {"z = 1.5 misses", {0, 0, 1, -1.5}, 1, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GisElement plane = PlaneE(c.plane), sphere = SphereE(c.radius);
    std::vector<Found> r = Take(GisPlaneSphere(&plane, &sphere));
    if (!c.kind) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(c.kind, r[0].kind);
    EXPECT_TRUE(Near(c.centre, r[0].e.point));
    EXPECT_TRUE(SamePlane(c.plane, r[0].e.plane));
    if (c.kind == kGisCircle) {
      EXPECT_NEAR(c.r, r[0].e.size, kExact);
    } else {
      EXPECT_EQ(1, r[0].e.hasPlane);
    }
  }
}

TEST_F(GisIntersect, SphereLineListsTheFarCrossingFirst) {
  PlaneEq side = {0, 1, 0, 0};
  GisElement sphere = SphereE(2);
  struct Case {
    const char* what;
    GisElement line;
    std::vector<Vec3> points;
  } cases[] = {
      {"through the centre", LineE({0, 0, 0}, {1, 0, 0}), {{2, 0, 0}, {-2, 0, 0}}},
      {"a ray from the centre", LineE({0, 0, 0}, {1, 0, 0}, 1), {{2, 0, 0}}},
      {"a ray from outside", LineE({-5, 0, 0}, {1, 0, 0}, 1), {{2, 0, 0}, {-2, 0, 0}}},
      {"a ray beyond the sphere", LineE({5, 0, 0}, {1, 0, 0}, 1), {}},
      {"off the centre", LineE({-5, 0, 1}, {1, 0, 0}), {{kR3, 0, 1}, {-kR3, 0, 1}}},
      {"touching", LineE({0, 2, -3}, {0, 0, 1}), {{0, 2, 0}}},
      {"a ray that touches ahead", LineE({0, 2, -3}, {0, 0, 1}, 1), {{0, 2, 0}}},
      {"a ray that touched behind", LineE({0, 2, 3}, {0, 0, 1}, 1), {}},
      {"missing", LineE({0, 3, 0}, {1, 0, 0}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectPoints(c.points, Take(GisSphereLine(&sphere, &c.line)));
  }
  // points carry the line's own plane, or none
  GisElement withPlane = LineE({0, 0, 0}, {1, 0, 0}, 0, &side), bare = LineE({0, 0, 0}, {1, 0, 0});
  std::vector<Found> r = Take(GisSphereLine(&sphere, &withPlane));
  ASSERT_EQ(2u, r.size());
  for (const Found& f : r) {
    EXPECT_EQ(1, f.e.hasPlane);
    EXPECT_TRUE(SamePlane(side, f.e.plane));
  }
  r = Take(GisSphereLine(&sphere, &bare));
  ASSERT_EQ(2u, r.size());
  for (const Found& f : r) EXPECT_EQ(0, f.e.hasPlane);
}

TEST_F(GisIntersect, SphereConeGivesTheCircleOnTheNappe) {
  struct Case {
    double degrees;
    Vec3 centre;
    PlaneEq plane;
    double r;
  } cases[] = {
      {60, {1, 0, 0}, {1, 0, 0, -1}, kR3},
      {120, {-1, 0, 0}, {-1, 0, 0, -1}, kR3},
      {90, {0, 0, 0}, {1, 0, 0, 0}, 2},
  };
  GisElement sphere = SphereE(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    GisElement cone = ConeE(Deg(c.degrees));
    std::vector<Found> r = Take(GisSphereCone(&sphere, &cone));
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(kGisCircle, r[0].kind);
    EXPECT_TRUE(Near(c.centre, r[0].e.point));
    EXPECT_TRUE(SamePlane(c.plane, r[0].e.plane));
    EXPECT_NEAR(c.r, r[0].e.size, kExact);
  }
}

TEST_F(GisIntersect, PlaneConeGivesTheExactSection) {
  struct Case {
    const char* what;
    double degrees;
    PlaneEq plane;
    int32_t kind;  // 0: nothing
    Vec3 point;    // centre, vertex, apex or point of the line
    Vec3 axis;     // conic axis or line direction
    double size, across;
  } cases[] = {
      {"x = 1: the circle of radius 1", 45, {1, 0, 0, -1}, kGisCircle, {1, 0, 0}, {}, 1, 0},
      {"x = -1 lies behind the apex", 45, {1, 0, 0, 1}, 0, {}, {}, 0, 0},
      {"x = -1 with the nappe toward -x", 135, {1, 0, 0, 1}, kGisCircle, {-1, 0, 0}, {}, 1, 0},
      {"x = 0: the apex", 45, {1, 0, 0, 0}, kGisPoint, {0, 0, 0}, {}, 0, 0},
      {"z = x - 1: a parabola", 45, Plane(1, 0, -1, -1), kGisParabola, {0.5, 0, -0.5},
       {1 / kR2, 0, 1 / kR2}, 1 / kR2, 0},
      {"y = 1: a hyperbola", 45, {0, 1, 0, -1}, kGisHyperbola, {0, 1, 0}, {1, 0, 0}, 1, 1},
      {"2x + z = 4: an ellipse", 45, Plane(2, 0, 1, -4), kGisEllipse, {8.0 / 3, 0, -4.0 / 3},
       {1 / sqrt(5.0), 0, -2 / sqrt(5.0)}, 4 * sqrt(5.0) / 3, 4 / kR3},
      {"a steep plane through the apex: the apex", 45, Plane(2, 0, 1, 0), kGisPoint, {0, 0, 0},
       {}, 0, 0},
      {"a plane through the apex along a generator", 45, Plane(1, 0, -1, 0), kGisLine, {0, 0, 0},
       {1 / kR2, 0, 1 / kR2}, 0, 0},
      {"a thin cone is its axis ray", 0.00001, {1, 0, 0, -2}, kGisPoint, {2, 0, 0}, {}, 0, 0},
      {"a thin cone misses behind the apex", 0.00001, {1, 0, 0, 2}, 0, {}, {}, 0, 0},
      {"a flat cone is the plane x = 0", 90, kZ0, kGisLine, {0, 0, 0}, {0, 1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GisElement plane = PlaneE(c.plane), cone = ConeE(Deg(c.degrees));
    std::vector<Found> r = Take(GisPlaneCone(&plane, &cone));
    if (!c.kind) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ASSERT_EQ(1u, r.size());
    const GisElement& e = r[0].e;
    EXPECT_EQ(c.kind, r[0].kind);
    EXPECT_TRUE(Near(c.point, e.point, 1e-9));
    EXPECT_NEAR(PlaneValue(c.plane, e.point), 0, 1e-9);
    // the section's plane: the given normal, the offset through the centre
    Vec3 n = NormalOf(e.plane);
    EXPECT_TRUE(Near(NormalOf(c.plane), n, 1e-12));
    EXPECT_NEAR(0, PlaneValue(e.plane, e.point), 1e-12);
    switch (c.kind) {
      case kGisCircle:
        EXPECT_NEAR(c.size, e.size, 1e-9);
        break;
      case kGisEllipse:
      case kGisHyperbola:
        EXPECT_TRUE(Near(c.axis, e.direction, 1e-9));
        EXPECT_NEAR(c.size, e.size, 1e-9);
        EXPECT_NEAR(c.across, e.across, 1e-9);
        break;
      case kGisParabola:
        EXPECT_TRUE(Near(c.axis, e.direction, 1e-9));
        EXPECT_NEAR(c.size, e.size, 1e-9);
        break;
      case kGisLine:
        EXPECT_TRUE(Near(c.axis, e.direction, 1e-9) ||
                     Near(Times(c.axis, -1), e.direction, 1e-9));
        break;
    }
  }
}

TEST_F(GisIntersect, PlaneThroughTheApexAlongTheAxisGivesTwoHalfLines) {
  GisElement plane = PlaneE(kZ0), cone = ConeE(Deg(45));
  std::vector<Found> r = Take(GisPlaneCone(&plane, &cone));
  ASSERT_EQ(2u, r.size());
  Vec3 dirs[2] = {{1 / kR2, 1 / kR2, 0}, {1 / kR2, -1 / kR2, 0}};  // the second made first
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kGisLine, r[i].kind);
    EXPECT_TRUE(Near({0, 0, 0}, r[i].e.point));
    EXPECT_TRUE(Near(dirs[i], r[i].e.direction));
    EXPECT_EQ(1, r[i].e.halfLine);
    EXPECT_EQ(1, r[i].e.hasPlane);
    EXPECT_TRUE(SamePlane(kZ0, r[i].e.plane));
  }
}

// Every conic that a plane cuts from a cone lies on the cone's one nappe and in the plane:
// points sampled along each are checked against both. A plane that meets only the other
// nappe of the double cone gives nothing.
TEST_F(GisIntersect, ConeSectionsLieOnTheNappe) {
  struct Case {
    const char* what;
    double degrees;
    PlaneEq plane;
    int32_t kind;  // 0: nothing
  } cases[] = {
      {"ellipse", 45, Plane(2, 0, 1, -4), kGisEllipse},
      {"ellipse, narrow cone", 30, Plane(1, 0.3, 0.2, -3), kGisEllipse},
      {"ellipse on the nappe toward -x", 120, Plane(-1, 0, 0.2, -2), kGisEllipse},
      {"hyperbola parallel to the axis", 45, Plane(0, 1, 0, -1), kGisHyperbola},
      {"hyperbola, tilted", 45, Plane(-0.5, 0, 1, -1), kGisHyperbola},
      {"hyperbola, wide cone", 60, Plane(1, -1, 0, -1), kGisHyperbola},
      {"hyperbola on the nappe toward -x", 120, Plane(0.2, 1, 0.3, -2), kGisHyperbola},
      {"parabola", 45, Plane(1, 0, -1, -1), kGisParabola},
      {"parabola, wide cone", 60, {sin(Deg(60)), -0.5, 0, -1}, kGisParabola},
      {"parabola on the nappe toward -x", 120, {sin(Deg(60)), 0.5, 0, 1}, kGisParabola},
      {"an ellipse of the other nappe", 45, Plane(-2, 0, 1, -4), 0},
      {"an ellipse of the other nappe, toward -x", 120, Plane(1, 0, 0.2, -2), 0},
      {"a parabola of the other nappe", 45, Plane(1, 0, -1, 1), 0},
      {"a parabola of the other nappe, wide cone", 60, {sin(Deg(60)), -0.5, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double theta = Deg(c.degrees);
    GisElement plane = PlaneE(c.plane), cone = ConeE(theta);
    std::vector<Found> r = Take(GisPlaneCone(&plane, &cone));
    if (!c.kind) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ASSERT_EQ(1u, r.size());
    ASSERT_EQ(c.kind, r[0].kind);
    const GisElement& e = r[0].e;
    Vec3 y = Cross(NormalOf(e.plane), e.direction);
    EXPECT_GT(e.size, 0);
    for (int i = -3; i <= 3; ++i) {
      double s = i * 0.7;
      Vec3 p;
      if (c.kind == kGisEllipse)
        p = Along(Along(e.point, e.direction, e.size * cos(s)), y, e.across * sin(s));
      else if (c.kind == kGisHyperbola)
        p = Along(Along(e.point, e.direction, e.size * cosh(s)), y, e.across * sinh(s));
      else
        p = Along(Along(e.point, e.direction, s * s / (2 * e.size)), y, s);
      SCOPED_TRACE(i);
      EXPECT_NEAR(0, PlaneValue(c.plane, p), 1e-9);
      EXPECT_NEAR(cos(theta), p.x / Length(p), 1e-9);  // on the nappe, at the half-angle
    }
  }
}

TEST_F(GisIntersect, ConeLineKeepsCrossingsOnTheNappe) {
  PlaneEq side = {0, 0, 1, 0};
  struct Case {
    const char* what;
    double degrees;
    GisElement line;
    std::vector<Vec3> points;
  } cases[] = {
      {"across at x = 1", 45, LineE({1, 0, 0}, {0, 1, 0}), {{1, 1, 0}, {1, -1, 0}}},
      {"a ray across at x = 1", 45, LineE({1, 0, 0}, {0, 1, 0}, 1), {{1, 1, 0}}},
      {"across behind the apex", 45, LineE({-1, 0, 0}, {0, 1, 0}), {}},
      {"along the axis: the apex", 45, LineE({0, 0, 0}, {1, 0, 0}), {{0, 0, 0}}},
      {"through both nappes", 45, LineE({0, 1, 0}, {1, 0, 0}), {{1, 1, 0}}},
      {"parallel to a generator", 45, LineE({1, 0, 0}, {1, 1, 0}), {{0.5, -0.5, 0}}},
      {"parallel to a generator, meeting the other nappe", 45, LineE({-1, 0, 0}, {1, 1, 0}), {}},
      {"missing", 45, LineE({1, 2, 0}, {0, 0, 1}), {}},
      {"the nappe toward -x", 135, LineE({-1, 0, 0}, {0, 1, 0}), {{-1, 1, 0}, {-1, -1, 0}}},
      {"the nappe toward -x, line at x = 1", 135, LineE({1, 0, 0}, {0, 1, 0}), {}},
      {"a flat cone is the plane x = 0", 90, LineE({-1, 2, 0}, {1, 0, 0}), {{0, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GisElement cone = ConeE(Deg(c.degrees));
    ExpectPoints(c.points, Take(GisConeLine(&cone, &c.line)), 1e-9);
  }
  GisElement cone = ConeE(Deg(45));
  GisElement withPlane = LineE({1, 0, 0}, {0, 1, 0}, 0, &side);
  std::vector<Found> r = Take(GisConeLine(&cone, &withPlane));
  ASSERT_EQ(2u, r.size());
  for (const Found& f : r) EXPECT_TRUE(SamePlane(side, f.e.plane));
  GisElement bare = LineE({1, 0, 0}, {0, 1, 0});
  r = Take(GisConeLine(&cone, &bare));
  ASSERT_EQ(2u, r.size());
  for (const Found& f : r) EXPECT_EQ(0, f.e.hasPlane);
}

// ---- a plane and a curve ------------------------------------------------------------------------

TEST_F(GisIntersect, PlaneAndCurveMeetWhereTheirLineCrossesTheCurve) {
  const PlaneEq x05 = {1, 0, 0, -0.5}, x1 = {1, 0, 0, -1}, x2 = {1, 0, 0, -2};
  struct Case {
    const char* what;
    GisPairProc proc;
    PlaneEq plane;
    GisElement curve;
    std::vector<Vec3> points;
  } cases[] = {
      {"circle cut at x = 0.5", GisPlaneCircle, x05, CurveE({0, 0, 0}, kUp, {}, 1),
       {{0.5, sqrt(0.75), 0}, {0.5, -sqrt(0.75), 0}}},
      {"circle in the plane", GisPlaneCircle, kZ0, CurveE({0, 0, 0}, kUp, {}, 1), {}},
      {"circle in a parallel plane", GisPlaneCircle, {0, 0, 1, -1}, CurveE({0, 0, 0}, kUp, {}, 1),
       {}},
      {"circle beside the plane", GisPlaneCircle, x2, CurveE({0, 0, 0}, kUp, {}, 1), {}},
      {"ellipse cut at x = 1", GisPlaneEllipse, x1, CurveE({0, 0, 0}, kUp, kXAxis, 2, 1),
       {{1, sqrt(0.75), 0}, {1, -sqrt(0.75), 0}}},
      {"hyperbola cut at x = 2", GisPlaneHyperbola, x2, CurveE({0, 0, 0}, kUp, kXAxis, 1, 1),
       {{2, -kR3, 0}, {2, kR3, 0}}},
      {"hyperbola cut at x = -2: the other branch", GisPlaneHyperbola, {1, 0, 0, 2},
       CurveE({0, 0, 0}, kUp, kXAxis, 1, 1), {}},
      {"parabola y^2 = x cut at x = 1", GisPlaneParabola, x1,
       CurveE({0, 0, 0}, kUp, kXAxis, 0.5), {{1, 1, 0}, {1, -1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GisElement plane = PlaneE(c.plane);
    std::vector<Found> r = Take(c.proc(&plane, &c.curve));
    ExpectPoints(c.points, r, 1e-12);
    // the line of the two planes carries the given plane (the parabola's own for a parabola)
    for (const Found& f : r)
      EXPECT_TRUE(SamePlane(c.proc == GisPlaneParabola ? c.curve.plane : c.plane, f.e.plane));
  }
}

// ---- a line and a curve -------------------------------------------------------------------------

TEST_F(GisIntersect, LineAndCircle) {
  PlaneEq side = {0, 1, 0, 0};
  GisElement circle = CurveE({0, 0, 0}, kUp, {}, 1);
  struct Case {
    const char* what;
    GisElement line;
    std::vector<Vec3> points;
  } cases[] = {
      {"across", LineE({-3, 0, 0}, {1, 0, 0}), {{-1, 0, 0}, {1, 0, 0}}},
      {"a ray from inside", LineE({0.5, 0, 0}, {1, 0, 0}, 1), {{1, 0, 0}}},
      {"touching", LineE({-3, 1, 0}, {1, 0, 0}), {{0, 1, 0}}},
      {"missing", LineE({-3, 2, 0}, {1, 0, 0}), {}},
      {"through the centre", LineE({0, 0, 0}, {0, 1, 0}), {{0, -1, 0}, {0, 1, 0}}},
      {"a ray from the centre", LineE({0, 0, 0}, {0, 1, 0}, 1), {{0, 1, 0}}},
      {"above the plane", LineE({-3, 0, 1}, {1, 0, 0}), {}},
      {"through the plane", LineE({0, 0, 1}, {1, 0, -1}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectPoints(c.points, Take(GisLineCircle(&c.line, &circle)));
  }
  // a line without a plane gives its points the circle's plane
  GisElement bare = LineE({-3, 0, 0}, {1, 0, 0}), own = LineE({-3, 0, 0}, {1, 0, 0}, 0, &side);
  for (const Found& f : Take(GisLineCircle(&bare, &circle))) {
    EXPECT_EQ(1, f.e.hasPlane);
    EXPECT_TRUE(SamePlane(kZ0, f.e.plane));
  }
  for (const Found& f : Take(GisLineCircle(&own, &circle))) EXPECT_TRUE(SamePlane(side, f.e.plane));
}

TEST_F(GisIntersect, LineAndEllipse) {
  // main axis along x through (1, 0, 0), and a second ellipse with its main axis along y
  GisElement alongX = CurveE({1, 0, 0}, kUp, kXAxis, 2, 1);
  GisElement alongY = CurveE({0, 0, 0}, kUp, {0, 1, 0}, 2, 1);
  struct Case {
    const char* what;
    const GisElement* ellipse;
    GisElement line;
    std::vector<Vec3> points;
  } cases[] = {
      {"across the centre", &alongX, LineE({1, -5, 0}, {0, 1, 0}), {{1, -1, 0}, {1, 1, 0}}},
      {"along the main axis", &alongX, LineE({-5, 0, 0}, {1, 0, 0}), {{-1, 0, 0}, {3, 0, 0}}},
      {"a ray from the centre", &alongX, LineE({1, 0, 0}, {1, 0, 0}, 1), {{3, 0, 0}}},
      {"touching at the end of the axis", &alongX, LineE({3, -5, 0}, {0, 1, 0}), {{3, 0, 0}}},
      {"missing", &alongX, LineE({4, -5, 0}, {0, 1, 0}), {}},
      {"out of the plane", &alongX, LineE({1, -5, 1}, {0, 1, 0}), {}},
      {"across a turned ellipse", &alongY, LineE({-5, 0, 0}, {1, 0, 0}), {{-1, 0, 0}, {1, 0, 0}}},
      {"along a turned ellipse", &alongY, LineE({0, -5, 0}, {0, 1, 0}), {{0, -2, 0}, {0, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectPoints(c.points, Take(GisLineEllipse(&c.line, c.ellipse)), 1e-12);
  }
}

TEST_F(GisIntersect, LineAndHyperbolaBranch) {
  GisElement hyperbola = CurveE({0, 0, 0}, kUp, kXAxis, 1, 1);  // x^2 - y^2 = 1, x > 0
  struct Case {
    const char* what;
    GisElement line;
    std::vector<Vec3> points;
  } cases[] = {
      {"across at x = 2", LineE({2, -5, 0}, {0, 1, 0}), {{2, kR3, 0}, {2, -kR3, 0}}},
      {"along the axis: only the branch's vertex", LineE({-5, 0, 0}, {1, 0, 0}), {{1, 0, 0}}},
      {"across the other branch", LineE({-2, -5, 0}, {0, 1, 0}), {}},
      {"a ray away from the branch", LineE({2, -5, 0}, {0, -1, 0}, 1), {}},
      // parallel to an asymptote: a single crossing, from the linear equation
      {"parallel to the asymptote y = x, below it", LineE({0, -1, 0}, {1, 1, 0}), {{1, 0, 0}}},
      {"parallel to the asymptote y = -x", LineE({0, 1, 0}, {1, -1, 0}), {{1, 0, 0}}},
      {"parallel to an asymptote, crossing the other branch", LineE({0, 1, 0}, {1, 1, 0}), {}},
      {"the asymptote itself", LineE({0, 0, 0}, {1, 1, 0}), {}},
      {"a ray parallel to an asymptote, pointing away", LineE({0, -1, 0}, {-1, -1, 0}, 1), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Found> r = Take(GisLineHyperbola(&c.line, &hyperbola));
    ExpectPoints(c.points, r, 1e-12);
    for (const Found& f : r) EXPECT_TRUE(isfinite(f.e.point.x) && isfinite(f.e.point.y));
  }
}

TEST_F(GisIntersect, LineAndParabola) {
  PlaneEq side = {0, 1, 0, 0};
  GisElement parabola = CurveE({0, 0, 0}, kUp, kXAxis, 0.5);  // y^2 = x
  struct Case {
    const char* what;
    GisElement line;
    std::vector<Vec3> points;
  } cases[] = {
      {"across at x = 1: the first root first", LineE({1, -5, 0}, {0, 1, 0}),
       {{1, 1, 0}, {1, -1, 0}}},
      {"along the axis: the vertex", LineE({-3, 0, 0}, {1, 0, 0}), {{0, 0, 0}}},
      {"parallel to the axis at y = 2", LineE({0, 2, 0}, {1, 0, 0}), {{4, 2, 0}}},
      {"a ray across from the middle", LineE({1, 0, 0}, {0, 1, 0}, 1), {{1, 1, 0}}},
      {"behind the vertex", LineE({-1, -5, 0}, {0, 1, 0}), {}},
      {"out of the plane", LineE({1, -5, 2}, {0, 1, 0}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectPoints(c.points, Take(GisLineParabola(&c.line, &parabola)), 1e-12);
  }
  // the points carry the parabola's plane even when the line has one
  GisElement own = LineE({1, -5, 0}, {0, 1, 0}, 0, &side);
  for (const Found& f : Take(GisLineParabola(&own, &parabola)))
    EXPECT_TRUE(SamePlane(kZ0, f.e.plane));
}

// ---- a sphere and a curve -----------------------------------------------------------------------

TEST_F(GisIntersect, SphereAndCircle) {
  double h = sqrt(4 - 1.75 * 1.75);
  struct Case {
    const char* what;
    double radius;
    GisElement circle;
    std::vector<Vec3> points;
  } cases[] = {
      {"radius 2 around (2, 0, 0) meets the cut of radius 1 at x = 1.75 from its centre", 1,
       CurveE({2, 0, 0}, kUp, {}, 2), {{0.25, -h, 0}, {0.25, h, 0}}},
      {"a circle inside the cut", 1, CurveE({0.5, 0, 0}, kUp, {}, 0.2), {}},
      {"the cut inside the circle", 1, CurveE({0.5, 0, 0}, kUp, {}, 2), {}},
      {"touching from outside", 1, CurveE({2, 0, 0}, kUp, {}, 1), {{1, 0, 0}}},
      {"apart", 1, CurveE({3, 0, 0}, kUp, {}, 1), {}},
      {"concentric", 1, CurveE({0, 0, 0}, kUp, {}, 1), {}},
      {"a plane that misses the sphere", 1, CurveE({0, 0, 2}, kUp, {}, 1), {}},
      {"a touching cut on the circle", 1, CurveE({1, 0, 1}, kUp, {}, 1), {{0, 0, 1}}},
      {"a touching cut off the circle", 1, CurveE({2, 0, 1}, kUp, {}, 1), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GisElement sphere = SphereE(c.radius);
    std::vector<Found> r = Take(GisSphereCircle(&sphere, &c.circle));
    ExpectPoints(c.points, r, 1e-12);
    for (const Found& f : r) EXPECT_TRUE(SamePlane(c.circle.plane, f.e.plane));
  }
}

TEST_F(GisIntersect, SphereAndConicMeetThroughTheCoplanarCircle) {
  // an ellipse x^2/4 + y^2 = 1 around (1, 0, 0): the sphere of radius 2 cuts its plane in the
  // circle of radius 2 around the origin, on the ellipse's axis at x0 = -1
  double ex = (sqrt(10.0) - 2) / 1.5, ey = sqrt(1 - ex * ex / 4);
  // the 45-degree cone's hyperbola in y = 1 (its n x X is (0, 0, -1)) and the sphere of
  // radius 2
  // the 45-degree cone's parabola in z = x - 1 and the unit sphere: vertex (0.5, 0, -0.5)
  double p = 1 / kR2, px = -p + sqrt(p * p + 0.5), py = sqrt(2 * p * px);
  Vec3 parX = {1 / kR2, 0, 1 / kR2}, parN = {1 / kR2, 0, -1 / kR2}, parY = Cross(parN, parX);
  Vec3 parBase = Along(V3(0.5, 0, -0.5), parX, px);
  struct Case {
    const char* what;
    GisPairProc proc;
    double radius;
    GisElement curve;
    std::vector<Vec3> points;
  } cases[] = {
      {"ellipse", GisSphereEllipse, 2, CurveE({1, 0, 0}, kUp, kXAxis, 2, 1),
       {{1 + ex, -ey, 0}, {1 + ex, ey, 0}}},
      {"ellipse out of reach", GisSphereEllipse, 0.5, CurveE({1.6, 0, 0}, kUp, kXAxis, 1, 0.5),
       {}},
      {"ellipse touched at its vertex", GisSphereEllipse, 1,
       CurveE({0, -1, 1}, {0, 0, 1}, {0, 1, 0}, 1, 0.5), {{0, 0, 1}}},
      {"hyperbola", GisSphereHyperbola, 2, CurveE({0, 1, 0}, {0, 1, 0}, kXAxis, 1, 1),
       {{kR2, 1, 1}, {kR2, 1, -1}}},
      // the cut (radius sqrt(0.44) around the hyperbola's centre) stops short of the vertex:
      // the root of the circle's equation lies inside the vertex and has no real point
      {"hyperbola out of reach", GisSphereHyperbola, 1.2,
       CurveE({0, 1, 0}, {0, 1, 0}, kXAxis, 1, 1), {}},
      {"parabola", GisSphereParabola, 1, CurveE({0.5, 0, -0.5}, parN, parX, p),
       {Along(parBase, parY, -py), Along(parBase, parY, py)}},
      {"parabola out of reach", GisSphereParabola, 0.5, CurveE({0.5, 0, -0.5}, parN, parX, p), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GisElement sphere = SphereE(c.radius);
    std::vector<Found> r = Take(c.proc(&sphere, &c.curve));
    ExpectPoints(c.points, r, 1e-9);
    for (const Found& f : r) {
      EXPECT_TRUE(SamePlane(c.curve.plane, f.e.plane));
      EXPECT_NEAR(c.radius, Length(f.e.point), 1e-9);  // on the sphere
    }
  }
}

TEST_F(GisIntersect, CircleAndConicNeedTheCircleOnTheConicsAxis) {
  GisElement ellipse = CurveE({0, 0, 0}, kUp, kXAxis, 2, 1);
  GisElement onAxis = CurveE({0, 0, 0}, kUp, {}, 1.5), offAxis = CurveE({0, 0.1, 0}, kUp, {}, 1.5);
  double x = sqrt((1.5 * 1.5 - 1) / 0.75), yy = sqrt(1 - x * x / 4);
  // roots last first, each root's - point in front of its + point
  ExpectPoints({{x, -yy, 0}, {x, yy, 0}, {-x, -yy, 0}, {-x, yy, 0}},
               Take(GisCircleEllipse(&onAxis, &ellipse)), 1e-12);
  EXPECT_TRUE(Take(GisCircleEllipse(&offAxis, &ellipse)).empty());

  GisElement hyperbola = CurveE({0, 0, 0}, kUp, kXAxis, 1, 1);
  GisElement ring = CurveE({0, 0, 0}, kUp, {}, 2);  // x^2 = 2.5 on x^2 - y^2 = 1
  ExpectPoints({{sqrt(2.5), -sqrt(1.5), 0}, {sqrt(2.5), sqrt(1.5), 0}},
               Take(GisCircleHyperbola(&ring, &hyperbola)), 1e-12);
  GisElement small = CurveE({0, 0, 0}, kUp, {}, 0.5);  // the root x^2 = 0.625 lies inside
  EXPECT_TRUE(Take(GisCircleHyperbola(&small, &hyperbola)).empty());

  GisElement parabola = CurveE({0, 0, 0}, kUp, kXAxis, 0.5);  // y^2 = x
  GisElement around = CurveE({1, 0, 0}, kUp, {}, 1);  // x^2 - x = 0: x = 1 (x = 0 dropped)
  ExpectPoints({{1, -1, 0}, {1, 1, 0}}, Take(GisCircleParabola(&around, &parabola)), 1e-12);
}

// ---- a cone and a circle ------------------------------------------------------------------------

TEST_F(GisIntersect, ConeAndCircle) {
  GisElement cone = ConeE(Deg(45));
  // the plane z = 0 cuts the cone in two half-lines; the circle meets each twice, and the
  // second half-line's points follow the first's
  GisElement circle = CurveE({3, 0, 0}, kUp, {}, sqrt(5.0));
  ExpectPoints({{1, 1, 0}, {2, 2, 0}, {1, -1, 0}, {2, -2, 0}}, Take(GisConeCircle(&cone, &circle)),
               1e-9);
  // a circle in x = 2: the section is a circle too, which is not handled
  GisElement square = CurveE({2, 0, 0}, kXAxis, {}, 2);
  EXPECT_TRUE(Take(GisConeCircle(&cone, &square)).empty());
  // a circle around the centre of the ellipse that 2x + z = 4 cuts
  Vec3 n = NormalOf(Plane(2, 0, 1, -4));
  GisElement tilted = CurveE({8.0 / 3, 0, -4.0 / 3}, n, {}, 2.5);
  std::vector<Found> r = Take(GisConeCircle(&cone, &tilted));
  ASSERT_EQ(4u, r.size());
  for (const Found& f : r) {
    const Vec3& q = f.e.point;
    EXPECT_NEAR(2.5, Length(Minus(q, tilted.point)), 1e-9);
    EXPECT_NEAR(0, PlaneValue(tilted.plane, q), 1e-9);
    EXPECT_NEAR(cos(Deg(45)), q.x / Length(q), 1e-9);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// ---- the pair table -----------------------------------------------------------------------------

TEST_F(GisIntersect, PairTableIsSymmetricWithTheListedPairs) {
  struct Entry {
    int32_t a, b;
    GisPairProc proc;
  } listed[] = {
      {kGisPlane, kGisPlane, GisPlanePlane},
      {kGisPlane, kGisSphere, GisPlaneSphere},
      {kGisPlane, kGisCone, GisPlaneCone},
      {kGisPlane, kGisLine, GisPlaneLine},
      {kGisPlane, kGisCircle, GisPlaneCircle},
      {kGisPlane, kGisEllipse, GisPlaneEllipse},
      {kGisPlane, kGisHyperbola, GisPlaneHyperbola},
      {kGisPlane, kGisParabola, GisPlaneParabola},
      {kGisSphere, kGisCone, GisSphereCone},
      {kGisSphere, kGisLine, GisSphereLine},
      {kGisSphere, kGisCircle, GisSphereCircle},
      {kGisSphere, kGisEllipse, GisSphereEllipse},
      {kGisSphere, kGisHyperbola, GisSphereHyperbola},
      {kGisSphere, kGisParabola, GisSphereParabola},
      {kGisCone, kGisLine, GisConeLine},
      {kGisCone, kGisCircle, GisConeCircle},
      {kGisLine, kGisLine, GisLineLine},
      {kGisLine, kGisCircle, GisLineCircle},
      {kGisLine, kGisEllipse, GisLineEllipse},
      {kGisLine, kGisHyperbola, GisLineHyperbola},
      {kGisLine, kGisParabola, GisLineParabola},
  };
  for (int a = 0; a < kGisKindCount; ++a) {
    for (int b = 0; b < kGisKindCount; ++b) {
      SCOPED_TRACE(std::to_string(a) + ", " + std::to_string(b));
      GisPairProc want = GisNoIntersection;
      for (const Entry& e : listed)
        if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) want = e.proc;
      EXPECT_EQ(want, GisPairTable[a][b]);
    }
  }
  GisElement x = PlaneE(kZ0);
  EXPECT_EQ(-1, GisNoIntersection(&x, &x));
}
