// Nearest-point queries of the Gis stack: each kind's answer to a point and to a line, as
// tables of exact cases (the conics also checked for lying on the curve and on the ray from
// their focus), the walk over a chain with its first-wins rule and the empty stack, and the
// trace that a line query writes while the coordinate input traces.
#include <gtest/gtest.h>

#include "core/core.h"
#include "geometry/geometry.h"
#include "geometry/gis_internal.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
const double kR2 = 1.41421356237309504880;
const Vec3 kUnset = {777, 777, 777};
const Vec3 kUp = {0, 0, 1};
const Vec3 kXAxis = {1, 0, 0};

// The trace file of the line query's trace, in a scratch folder.
::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new ScratchTraceEnvironment);

std::string TakeTrace() {
  std::string text = TakeTraceText(), out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

// An element of any kind in a slot of its own.
int Element(int32_t kind, Vec3 point, Vec3 direction, PlaneEq plane, double size,
            double across = 0, int halfLine = 0) {
  int slot = GisNewElement(kind, -1);
  GisElement& e = GisElem[slot];
  e.point = point;
  e.direction = direction;
  e.plane = plane;
  e.size = size;
  e.across = across;
  e.halfLine = halfLine;
  return slot;
}

const PlaneEq kZ0 = {0, 0, 1, 0};

int PlaneS(PlaneEq eq) { return Element(kGisPlane, Times(NormalOf(eq), -eq.d), {}, eq, 0); }
int SphereS(double r) { return Element(kGisSphere, {0, 0, 0}, {}, {}, r); }
int ConeS(double degrees) { return Element(kGisCone, {}, kXAxis, {}, degrees * kPi / 180); }
int LineS(Vec3 p, Vec3 u, int half) { return Element(kGisLine, p, Unit(u), {}, 0, 0, half); }
int PointS(Vec3 p) { return Element(kGisPoint, p, {}, {}, 0); }
// circles and conics in z = 0 around the origin, main axis x
int CircleS(double r) { return Element(kGisCircle, {0, 0, 0}, {}, kZ0, r); }
int EllipseS(double a, double b) { return Element(kGisEllipse, {0, 0, 0}, kXAxis, kZ0, a, b); }
int HyperbolaS(double a, double b) {
  return Element(kGisHyperbola, {0, 0, 0}, kXAxis, kZ0, a, b);
}
int ParabolaS(double p) { return Element(kGisParabola, {0, 0, 0}, kXAxis, kZ0, p); }

int FreeCount() {
  int n = 0;
  for (int i = GisEmptyInd; i >= 0 && n <= kGisSlots; i = GisNext[i]) ++n;
  return n;
}

class GisNearest : public ::testing::Test {
 protected:
  void SetUp() override {
    GisReset();
    SetFileTrace(1);
    TakeTrace();
  }
  void TearDown() override {
    GisReset();
    SetInputTrace(0);
    EXPECT_TRUE(boxes.boxes.empty());
  }
  BoxRecorder boxes;
};

struct Answer {
  const char* what;
  int (*make)();
  Vec3 query;
  bool found;
  Vec3 out;
  double distance;
};

void CheckPointAnswers(const std::vector<Answer>& cases) {
  for (const Answer& c : cases) {
    SCOPED_TRACE(c.what);
    GisReset();
    int slot = c.make();
    int used = kGisSlots - FreeCount();
    Vec3 out = kUnset;
    double d = GisNearestOnElement(slot, &c.query, &out);
    EXPECT_EQ(used, kGisSlots - FreeCount());  // the cone's section is freed again
    if (!c.found) {
      EXPECT_EQ(kNoValue, d);
      EXPECT_TRUE(Near(kUnset, out, 0));
      continue;
    }
    EXPECT_NEAR(c.distance, d, 1e-12);
    EXPECT_TRUE(Near(c.out, out));
  }
}

}  // namespace

// ---- one element and a point --------------------------------------------------------------------

TEST_F(GisNearest, PlaneSphereLineCirclePointAndConeAnswerExactly) {
  CheckPointAnswers({
      {"plane, above", [] { return PlaneS(kZ0); }, {1, 2, 3}, true, {1, 2, 0}, 3},
      {"plane, below", [] { return PlaneS({0, 0, 1, -1}); }, {1, 2, -2}, true, {1, 2, 1}, 3},
      {"sphere of radius 2 from (0, 0, 4)", [] { return SphereS(2); }, {0, 0, 4}, true,
       {0, 0, 2}, 2},
      {"sphere from inside", [] { return SphereS(2); }, {0, 0.5, 0}, true, {0, 2, 0}, 1.5},
      {"sphere from its centre: no point", [] { return SphereS(2); }, {0, 0, 0}, false, {}, 0},
      {"half-line from behind its start", [] { return LineS({0, 0, 0}, kXAxis, 1); },
       {-3, 1, 0}, true, {0, 0, 0}, sqrt(10.0)},
      {"half-line beside it", [] { return LineS({0, 0, 0}, kXAxis, 1); }, {2, 1, 0}, true,
       {2, 0, 0}, 1},
      {"full line behind its point", [] { return LineS({0, 0, 0}, kXAxis, 0); }, {-3, 1, 0},
       true, {-3, 0, 0}, 1},
      {"circle from above and beside", [] { return CircleS(1); }, {2, 0, 1}, true, {1, 0, 0},
       kR2},
      {"circle from inside its plane", [] { return CircleS(1); }, {0, 0.25, 0}, true, {0, 1, 0},
       0.75},
      {"circle from over its centre: no point", [] { return CircleS(1); }, {0, 0, 5}, false, {},
       0},
      {"point", [] { return PointS({1, 2, 3}); }, {1, 2, 5}, true, {1, 2, 3}, 2},
      {"cone 45 from beside the axis", [] { return ConeS(45); }, {2, 1, 0}, true, {1.5, 1.5, 0},
       sqrt(0.5)},
      {"cone 45 from behind the apex", [] { return ConeS(45); }, {-2, 1, 0}, true, {0, 0, 0},
       sqrt(5.0)},
      {"cone 45 from the axis: no point", [] { return ConeS(45); }, {3, 0, 0}, false, {}, 0},
      // square to the axis at the apex: the plane through the axis and the point is still
      // the one holding the generators nearest to it
      {"cone 45 from (0, 1, 0)", [] { return ConeS(45); }, {0, 1, 0}, true, {0.5, 0.5, 0},
       sqrt(0.5)},
      {"cone 90 (the plane x = 0) from a point on it", [] { return ConeS(90); }, {0, 0, 3}, true,
       {0, 0, 3}, 0},
      {"cone 135 from beside its axis", [] { return ConeS(135); }, {-2, 0, 1}, true,
       {-1.5, 0, 1.5}, sqrt(0.5)},
  });
}

TEST_F(GisNearest, EllipseAnswersOnTheRayFromItsCentre) {
  double l = sqrt(0.25 + 1);
  CheckPointAnswers({
      {"beyond the main vertex, above", [] { return EllipseS(2, 1); }, {4, 0, 3}, true,
       {2, 0, 0}, sqrt(13.0)},
      {"beyond the minor vertex", [] { return EllipseS(2, 1); }, {0, 3, 0}, true, {0, 1, 0}, 2},
      {"inside, on the diagonal", [] { return EllipseS(2, 1); }, {1, 1, 0}, true,
       {1 / l, 1 / l, 0}, sqrt(2.0) * (1 - 1 / l)},
      // over the centre there is no ray to follow
      {"over the centre: no point", [] { return EllipseS(2, 1); }, {0, 0, 2}, false, {}, 0},
      {"at the centre: no point", [] { return EllipseS(2, 1); }, {0, 0, 0}, false, {}, 0},
  });
}

TEST_F(GisNearest, HyperbolaAnswersAcrossOrOnTheRayFromItsFocus) {
  double r8 = sqrt(8.0);
  CheckPointAnswers({
      {"beyond the focus, above the axis", [] { return HyperbolaS(1, 1); }, {3, 1, 0}, true,
       {3, r8, 0}, r8 - 1},
      {"beyond the focus, below the axis", [] { return HyperbolaS(1, 1); }, {3, -1, 0}, true,
       {3, -r8, 0}, r8 - 1},
      {"beyond the focus, on the axis", [] { return HyperbolaS(1, 1); }, {3, 0, 0}, true,
       {3, r8, 0}, r8},
      {"the centre: the vertex", [] { return HyperbolaS(1, 1); }, {0, 0, 0}, true, {1, 0, 0}, 1},
      {"the focus itself: no ray", [] { return HyperbolaS(1, 1); }, {kR2, 0, 0}, false, {}, 0},
  });
  // inside the focus, off the axis: the answer lies on the branch and on the ray from the
  // focus through the point
  const Vec3 from[] = {{1, 2, 0}, {0.5, -1, 0}, {-3, 0.5, 0}};
  for (const Vec3& p : from) {
    SCOPED_TRACE(p.x);
    GisReset();
    int slot = HyperbolaS(1, 2);  // focus at sqrt(5)
    Vec3 out = kUnset;
    double d = GisNearestOnElement(slot, &p, &out);
    ASSERT_LT(d, kNoValue);
    EXPECT_NEAR(1, out.x * out.x - out.y * out.y / 4, 1e-12);
    EXPECT_GT(out.x, 0);
    Vec3 focus = {sqrt(5.0), 0, 0}, toP = Minus(p, focus), toOut = Minus(out, focus);
    EXPECT_NEAR(0, Length(Cross(toP, toOut)), 1e-12);  // on the line through the focus
    EXPECT_GT(Dot(toP, toOut), 0);                      // on the same side of it
    EXPECT_NEAR(Length(Minus(out, p)), d, 1e-12);
  }
}

TEST_F(GisNearest, ParabolaAnswersAcrossOrOnTheRayFromItsFocus) {
  // y^2 = x (p = 0.5, focus at x = 0.25); from (0, +-1) the ray from the focus meets the
  // curve where y'^2 -+ 0.25 y' ... has its root on the point's side
  double y1 = (sqrt(1.0625) - 0.25) / 2;
  CheckPointAnswers({
      {"beyond the focus, above", [] { return ParabolaS(0.5); }, {4, 1, 0}, true, {4, 2, 0}, 1},
      {"beyond the focus, below", [] { return ParabolaS(0.5); }, {4, -1, 0}, true, {4, -2, 0},
       1},
      {"beyond the focus, on the axis", [] { return ParabolaS(0.5); }, {4, 0, 3}, true,
       {4, 2, 0}, sqrt(13.0)},
      {"inside the focus, above", [] { return ParabolaS(0.5); }, {0, 1, 0}, true,
       {y1 * y1, y1, 0}, sqrt(y1 * y1 * y1 * y1 + (1 - y1) * (1 - y1))},
      {"inside the focus, below", [] { return ParabolaS(0.5); }, {0, -1, 0}, true,
       {y1 * y1, -y1, 0}, sqrt(y1 * y1 * y1 * y1 + (1 - y1) * (1 - y1))},
      {"behind the vertex on the axis: the vertex", [] { return ParabolaS(0.5); }, {-1, 0, 0},
       true, {0, 0, 0}, 1},
  });
}

// ---- a chain and a point ------------------------------------------------------------------------

TEST_F(GisNearest, NearestPointWalksTheChainAndTheFirstWinsATie) {
  Vec3 out = kUnset, origin = {0, 0, 0};
  EXPECT_EQ(kNoValue, GisNearestPoint(-1, &origin, &out));  // empty stack
  EXPECT_TRUE(Near(kUnset, out, 0));

  int right = PointS({1, 0, 0});
  int left = PointS({-1, 0, 0});
  GisNext[right] = left;  // right first
  EXPECT_EQ(1, GisNearestPoint(right, &origin, &out));
  EXPECT_TRUE(Near({1, 0, 0}, out, 0));
  GisNext[right] = -1;
  GisNext[left] = right;  // left first
  EXPECT_EQ(1, GisNearestPoint(left, &origin, &out));
  EXPECT_TRUE(Near({-1, 0, 0}, out, 0));

  // a plane and a sphere pushed as one chain: the top (-1) is searched
  GisReset();
  int sphere = SphereS(2);
  int plane = PlaneS(kZ0);
  GisNext[plane] = sphere;
  GisPush(plane);
  Vec3 above = {0, 0, 3};
  out = kUnset;
  EXPECT_NEAR(1, GisNearestPoint(-1, &above, &out), 1e-12);
  EXPECT_TRUE(Near({0, 0, 2}, out));
  // from the sphere's centre only the plane answers
  EXPECT_NEAR(0, GisNearestPoint(-1, &origin, &out), 1e-12);
  EXPECT_TRUE(Near({0, 0, 0}, out));

  // no element answers: out stays
  GisReset();
  int lone = SphereS(1);
  out = kUnset;
  EXPECT_EQ(kNoValue, GisNearestPoint(lone, &origin, &out));
  EXPECT_TRUE(Near(kUnset, out, 0));
}

// ---- one element and a line ---------------------------------------------------------------------

struct LineAnswer {
  const char* what;
  int (*make)();
  Vec3 q, u;
  bool found;
  Vec3 out;
  double distance;
  Vec3 linePoint;
};

TEST_F(GisNearest, EachKindAnswersALine) {
  LineAnswer cases[] = {
      {"plane, pierced", [] { return PlaneS(kZ0); }, {1, 2, 5}, {0, 0, -1}, true, {1, 2, 0}, 0,
       {1, 2, 0}},
      {"plane, the line lying in it", [] { return PlaneS(kZ0); }, {3, 4, 0}, {1, 0, 0}, true,
       {3, 4, 0}, 0, {3, 4, 0}},
      {"plane, parallel and apart", [] { return PlaneS(kZ0); }, {0, 0, 1}, {1, 0, 0}, false, {},
       0, {}},
      {"sphere, crossed: the first crossing listed", [] { return SphereS(2); }, {-5, 0, 0},
       {1, 0, 0}, true, {2, 0, 0}, 0, {2, 0, 0}},
      {"sphere, passed by", [] { return SphereS(2); }, {-5, 3, 0}, {1, 0, 0}, true, {0, 2, 0}, 1,
       {0, 3, 0}},
      {"cone, crossed", [] { return ConeS(45); }, {1, -5, 0}, {0, 1, 0}, true, {1, 1, 0}, 0,
       {1, 1, 0}},
      {"cone, passed in front", [] { return ConeS(45); }, {2, 5, 0}, {0, 0, 1}, true,
       {3.5, 3.5, 0}, 3 / kR2, {2, 5, 0}},
      {"cone, passed behind the apex", [] { return ConeS(45); }, {-1, 0, 1}, {0, 1, 0}, true,
       {0, 0, 0}, kR2, {-1, 0, 1}},
      {"cone, passed square to the axis at the apex", [] { return ConeS(45); }, {0, 2, -3},
       {0, 0, 1}, true, {1, 1, 0}, kR2, {0, 2, 0}},
      {"cone, crossed parallel to its axis", [] { return ConeS(45); }, {0, 0, 5}, {1, 0, 0},
       true, {5, 0, 5}, 0, {5, 0, 5}},
      {"half-line, passed beside", [] { return LineS({0, 0, 0}, kXAxis, 1); }, {2, -5, 1},
       {0, 1, 0}, true, {2, 0, 0}, 1, {2, 0, 1}},
      {"half-line, passed behind its start", [] { return LineS({0, 0, 0}, kXAxis, 1); },
       {-2, -5, 1}, {0, 1, 0}, true, {0, 0, 0}, sqrt(5.0), {-2, 0, 1}},
      {"line, parallel", [] { return LineS({0, 0, 0}, kXAxis, 0); }, {0, 1, 0}, {1, 0, 0}, false,
       {}, 0, {}},
      {"line, nearly parallel", [] { return LineS({0, 0, 0}, kXAxis, 0); }, {0, 1, 0},
       {1, 0.001, 0}, false, {}, 0, {}},
      {"point", [] { return PointS({1, 2, 3}); }, {0, 0, 0}, {1, 0, 0}, true, {1, 2, 3},
       sqrt(13.0), {1, 0, 0}},
      {"circle, pierced outside", [] { return CircleS(1); }, {2, 0, 5}, {0, 0, -1}, true,
       {1, 0, 0}, 1, {2, 0, 0}},
      {"circle, the line in its plane", [] { return CircleS(1); }, {3, 0, 0}, {0, 1, 0}, true,
       {1, 0, 0}, 2, {3, 0, 0}},
      {"circle, parallel and apart", [] { return CircleS(1); }, {0, 0, 1}, {1, 0, 0}, false, {},
       0, {}},
      {"circle, pierced at the centre", [] { return CircleS(1); }, {0, 0, 5}, {0, 0, -1}, false,
       {}, 0, {}},
      {"ellipse, pierced outside", [] { return EllipseS(2, 1); }, {0, 3, 5}, {0, 0, -1}, true,
       {0, 1, 0}, 2, {0, 3, 0}},
      {"ellipse, pierced at the centre", [] { return EllipseS(2, 1); }, {0, 0, 5}, {0, 0, -1},
       false, {}, 0, {}},
      {"hyperbola, pierced beyond the focus", [] { return HyperbolaS(1, 1); }, {3, 1, 5},
       {0, 0, -1}, true, {3, sqrt(8.0), 0}, sqrt(8.0) - 1, {3, 1, 0}},
      {"parabola, pierced beyond the focus", [] { return ParabolaS(0.5); }, {4, 1, -2},
       {0, 0, 1}, true, {4, 2, 0}, 1, {4, 1, 0}},
  };
  for (const LineAnswer& c : cases) {
    SCOPED_TRACE(c.what);
    GisReset();
    int slot = c.make();
    Vec3 out = kUnset, u = Unit(c.u);
    GisLinePoint = kUnset;
    double d = GisNearestToLineOnElement(slot, &c.q, &u, &out);
    EXPECT_EQ(kGisSlots - 1, FreeCount());  // every crossing and section freed again
    if (!c.found) {
      EXPECT_EQ(kNoValue, d);
      EXPECT_TRUE(Near(kUnset, out, 0));
      continue;
    }
    EXPECT_NEAR(c.distance, d, 1e-12);
    EXPECT_TRUE(Near(c.out, out));
    EXPECT_TRUE(Near(c.linePoint, GisLinePoint));
  }
}

// ---- a chain and a line -------------------------------------------------------------------------

TEST_F(GisNearest, NearestLineWalksTheChain) {
  Vec3 q = {-5, 3, 0}, u = {1, 0, 0}, out = kUnset;
  EXPECT_EQ(kNoValue, GisNearestLine(-1, &q, &u, &out));  // empty stack
  EXPECT_TRUE(Near(kUnset, out, 0));

  int sphere = SphereS(2);
  int distant = PointS({0, 9, 0});
  GisNext[distant] = sphere;
  GisPush(distant);
  EXPECT_NEAR(1, GisNearestLine(-1, &q, &u, &out), 1e-12);  // the sphere is nearer
  EXPECT_TRUE(Near({0, 2, 0}, out));

  // a chain given by its head: only that chain
  int lone = PointS({4, 3, 1});
  EXPECT_NEAR(1, GisNearestLine(lone, &q, &u, &out), 1e-12);
  EXPECT_TRUE(Near({4, 3, 1}, out));
  EXPECT_EQ("", TakeTrace());  // nothing traced while the coordinate input does not trace
}

TEST_F(GisNearest, NearestLineTracesWhileTheCoordinateInputTraces) {
  int point = PointS({1, 2, 3});
  EXPECT_EQ(0, SetInputTrace(1));
  Vec3 q = {0, 0, 0}, u = {1, 0, 0}, out;
  EXPECT_NEAR(sqrt(13.0), GisNearestLine(point, &q, &u, &out), 1e-12);
  EXPECT_EQ(1, SetInputTrace(1));  // set back after the query
  EXPECT_EQ(
      "GisNearestLine(15,(   0.00,   0.00,   0.00),(   1.00,   0.00,   0.00))\n"
      "     >  PNT: (   1.00,   2.00,   3.00) 0\n"
      "GisNearestLine result 3.605551 (   1.00,   2.00,   3.00)\n",
      TakeTrace());
  EXPECT_EQ(15, point);
}
