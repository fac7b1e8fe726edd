// Draping along a direction: the near and far envelopes of crossing lines and of a closed
// section, one segment draped on a square and over a box (its top or its bottom by the
// direction), the segments that give nothing, and whole outlines draped over a box and over a
// sloping face, which come back closed, planar and wound as their sources.
#include "tests/geometry/point_poly_support.h"

using namespace model_test;
using namespace ptpoly_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class Drape : public TargetsTest {
 protected:
  // The box [0, 10] x [0, 10] x [2, 5].
  void AddBox() {
    for (Points f : BoxFaces(10, 10, 3)) {
      for (Vec3& v : f) v.z += 2;
      AddTarget(f);
    }
  }
  // An open polyline on the plane.
  POLY* Line(const Points& points, const PlaneEq& plane) {
    POLY* p = MakePoly({});
    for (const Vec3& v : points) AppendNewVertex(p)->point->pos = v;
    PlaneEq eq = plane;
    SetPolyPlaneEq(p, &eq);
    return p;
  }
};

::testing::AssertionResult NearPoints(const Points& want, const POLY* p, double tol = 1e-9) {
  if (!p) return ::testing::AssertionFailure() << "no polygon";
  Points got = PointsOf(p);
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " points instead of " << want.size();
  for (size_t i = 0; i < want.size(); ++i)
    if (fabs(got[i].x - want[i].x) > tol || fabs(got[i].y - want[i].y) > tol ||
        fabs(got[i].z - want[i].z) > tol)
      return ::testing::AssertionFailure()
             << "point " << i << " is (" << got[i].x << ", " << got[i].y << ", " << got[i].z
             << ")";
  return ::testing::AssertionSuccess();
}

const PlaneEq kWallY0 = {0, 1, 0, 0};  // the plane y = 0

TEST_F(Drape, EnvelopesOfTwoCrossingLines) {
  POLY* a = Line({{0, 0, 0}, {10, 0, 10}}, kWallY0);
  POLY* b = Line({{0, 0, 10}, {10, 0, 0}}, kWallY0);
  a->link = b;
  Vec3 up = {0, 0, 3};
  POLY* nearEnv = EnvelopeAlongDir(a, &up);
  EXPECT_NEAR(1, VecLength(&up), 1e-12) << "normalised in place";
  POLY* farEnv = EnvelopeAlongDirFar(a, &up);
  // increasing c along s = D x n = (0, 0, 1) x (0, 1, 0) = (-1, 0, 0): decreasing x
  EXPECT_TRUE(NearPoints({{10, 0, 10}, {5, 0, 5}, {0, 0, 10}}, nearEnv));
  EXPECT_TRUE(NearPoints({{10, 0, 0}, {5, 0, 5}, {0, 0, 0}}, farEnv));
  Vec3 down = {0, 0, -1};
  POLY* nearDown = EnvelopeAlongDir(a, &down);
  EXPECT_TRUE(NearPoints({{0, 0, 0}, {5, 0, 5}, {10, 0, 0}}, nearDown)) << "lowest is nearest";
  for (POLY* p : {nearEnv, farEnv, nearDown}) {
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, p->attr & kPolyClosed);
    DeletePoly(p);
  }
  a->link = nullptr;
  DeletePoly(a);
  DeletePoly(b);
}

TEST_F(Drape, EnvelopeOfAClosedSectionIsItsTopOrBottom) {
  POLY* section = MakeModelPoly({{0, 0, 2}, {10, 0, 2}, {10, 0, 5}, {0, 0, 5}}, &kWallY0);
  Vec3 up = {0, 0, 1};
  POLY* top = SplitMonotoneChains(section, &up);
  POLY* bottom = SplitMonotoneChainsFar(section, &up);
  ASSERT_NE(nullptr, top);
  ASSERT_NE(nullptr, bottom);
  Points t = PointsOf(top), b = PointsOf(bottom);
  ASSERT_EQ(2u, t.size());
  ASSERT_EQ(2u, b.size());
  for (const Vec3& v : t) EXPECT_EQ(5, v.z);
  for (const Vec3& v : b) EXPECT_EQ(2, v.z);
  EXPECT_TRUE(HasPoint(t, {0, 0, 5}) && HasPoint(t, {10, 0, 5}));
  EXPECT_TRUE(HasPoint(b, {0, 0, 2}) && HasPoint(b, {10, 0, 2}));
  Vec3 across = {0, 1, 0};
  EXPECT_EQ(nullptr, SplitMonotoneChains(section, &across)) << "direction normal to the plane";
  DeletePoly(top);
  DeletePoly(bottom);
  DeletePoly(section);
}

TEST_F(Drape, SegmentOnASquareBelowIt) {
  AddTarget({{-1, -1, 2}, {11, -1, 2}, {11, 11, 2}, {-1, 11, 2}});
  Vec3 p0 = {0, 5, 0}, p1 = {10, 5, 0}, up = {0, 0, 1};
  POLY* d = DrapeSegment(&p0, &p1, targets, &up);
  EXPECT_TRUE(NearPoints({{0, 5, 2}, {10, 5, 2}}, d));
  POLY* back = DrapeSegment(&p1, &p0, targets, &up);
  EXPECT_TRUE(NearPoints({{10, 5, 2}, {0, 5, 2}}, back)) << "runs from above its first end";
  ASSERT_NE(nullptr, d);
  ASSERT_NE(nullptr, d->plane);
  EXPECT_NEAR(0, d->plane->eq.a * 3 + d->plane->eq.b * 5 + d->plane->eq.c * 7 + d->plane->eq.d,
              1e-9) << "on the wall plane y = 5";
  DeletePoly(d);
  DeletePoly(back);
}

TEST_F(Drape, SegmentOverABoxFollowsTheSideMetFirst) {
  AddBox();
  Vec3 p0 = {2, 5, 0}, p1 = {8, 5, 0};
  Vec3 up = {0, 0, 1};
  POLY* top = DrapeSegment(&p0, &p1, targets, &up);
  EXPECT_TRUE(NearPoints({{2, 5, 5}, {8, 5, 5}}, top));
  Vec3 down = {0, 0, -1};
  POLY* bottom = DrapeSegment(&p0, &p1, targets, &down);
  EXPECT_TRUE(NearPoints({{2, 5, 2}, {8, 5, 2}}, bottom));
  DeletePoly(top);
  DeletePoly(bottom);
}

TEST_F(Drape, SegmentsThatGiveNothing) {
  AddBox();
  Vec3 up = {0, 0, 1};
  Vec3 a = {-5, 5, 0}, b = {15, 5, 0};
  EXPECT_EQ(nullptr, DrapeSegment(&a, &b, targets, &up)) << "reaches beyond every target";
  Vec3 c = {5, 5, 0}, d = {5, 5, 8};
  EXPECT_EQ(nullptr, DrapeSegment(&c, &d, targets, &up)) << "parallel to the direction";
  Vec3 e = {20, 5, 0}, f = {30, 5, 0};
  EXPECT_EQ(nullptr, DrapeSegment(&e, &f, targets, &up)) << "misses the box";
}

TEST_F(Drape, OutlineWithAnEdgeBeyondTheTargetsKeepsTheOthers) {
  AddBox();
  // open polyline: its middle edge runs out of the box's outline
  POLY* source = MakePoly({{2, 2, 0}, {8, 2, 0}, {14, 8, 0}, {2, 8, 0}});
  Vec3 up = {0, 0, 1};
  POLY* d = ProjectPolyOnPlane(source, targets, &up);
  // edge 1 gives (2,2)-(8,2); edge 2 leaves the box: none; edge 3 starts outside: none
  EXPECT_TRUE(NearPoints({{2, 2, 5}, {8, 2, 5}}, d));
  EXPECT_EQ(nullptr, d ? d->plane : nullptr);
  DeletePoly(d);
  DeletePoly(source);
  Vec3 away = {100, 100, 0}, away2 = {110, 100, 0};
  POLY* outside = MakePoly({away, away2});
  EXPECT_EQ(nullptr, ProjectPolyOnPlane(outside, targets, &up));
  DeletePoly(outside);
}

struct OutlineCase {
  const char* what;
  Points outline;  // at z = 0
};

const OutlineCase kOutlines[] = {
    {"square", {{2, 2, 0}, {8, 2, 0}, {8, 8, 0}, {2, 8, 0}}},
    {"square, clockwise", {{2, 2, 0}, {2, 8, 0}, {8, 8, 0}, {8, 2, 0}}},
    {"triangle", {{1, 1, 0}, {9, 3, 0}, {4, 9, 0}}},
    {"concave L", {{1, 1, 0}, {9, 1, 0}, {9, 4, 0}, {4, 4, 0}, {4, 9, 0}, {1, 9, 0}}},
};

// The plane through the first three points, and every point within 1e-6 of it.
::testing::AssertionResult Planar(const Points& p) {
  PlaneEq eq = PlaneOf(p);
  return OnPlane(p, eq, 1e-6);
}

TEST_F(Drape, ClosedOutlinesOverABoxLieOnItsTop) {
  AddBox();
  const Vec3 z = {0, 0, 1};
  for (const OutlineCase& c : kOutlines) {
    SCOPED_TRACE(c.what);
    PlaneEq ground = {0, 0, 1, 0};
    POLY* source = MakeModelPoly(c.outline, &ground);
    uint8_t state = source->state;
    source->state = 0xFF;
    source->drawFlags = 0x1234;
    Vec3 up = {0, 0, 1};
    POLY* d = ProjectPolyOnPlane(source, targets, &up);
    source->state = state;
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(0x87, d->state) << "the state the copies keep";
    EXPECT_EQ(0x1234, d->drawFlags);
    EXPECT_EQ(source->attr, d->attr) << "closed, with the source's flags";
    EXPECT_NE(0, d->attr & kPolyClosed);
    EXPECT_EQ(nullptr, d->plane);
    Points got = PointsOf(d);
    ASSERT_EQ(c.outline.size(), got.size()) << "one point per corner, none repeated";
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(5, got[i].z, 1e-9) << "on the top at 5";
      EXPECT_NEAR(c.outline[i].x, got[i].x, 1e-9);
      EXPECT_NEAR(c.outline[i].y, got[i].y, 1e-9);
    }
    EXPECT_TRUE(Planar(got));
    double was = SignedArea(c.outline, z), now = SignedArea(got, z);
    EXPECT_NEAR(was, now, 1e-9) << "wound as the source";
    DeletePoly(d);
    DeletePoly(source);
  }
}

TEST_F(Drape, ClosedOutlinesOverASlopeLieOnIt) {
  // the face z = 3 + 0.2 x over [-1, 11] x [-1, 11]
  AddTarget({{-1, -1, 2.8}, {11, -1, 5.2}, {11, 11, 5.2}, {-1, 11, 2.8}});
  PlaneEq slope = PlaneOf(PointsOf(polys[0]));
  const Vec3 z = {0, 0, 1};
  for (const OutlineCase& c : kOutlines) {
    SCOPED_TRACE(c.what);
    PlaneEq ground = {0, 0, 1, 0};
    POLY* source = MakeModelPoly(c.outline, &ground);
    Vec3 up = {0, 0, 1};
    POLY* d = ProjectPolyOnPlane(source, targets, &up);
    ASSERT_NE(nullptr, d);
    EXPECT_NE(0, d->attr & kPolyClosed);
    Points got = PointsOf(d);
    ASSERT_EQ(c.outline.size(), got.size());
    EXPECT_TRUE(OnPlane(got, slope, 1e-6));
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(3 + 0.2 * c.outline[i].x, got[i].z, 1e-9);
    EXPECT_GT(SignedArea(c.outline, z) * SignedArea(got, z), 0) << "wound as the source";
    DeletePoly(d);
    DeletePoly(source);
  }
}

}  // namespace
