// The planar tests of the terrain: a point in a ring of points (the border inside), a point in
// a polygon's outline (the border apart), the level of a point in the strip between an inner
// and an outer edge, and the crossings of a segment with the grid rectangle.
#include "tests/model/model_test_env.h"

#include "terrain/terrain.h"

#include <math.h>

#include <algorithm>
#include <vector>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// An L-shaped ring, counter-clockwise: (0,0) (4,0) (4,2) (2,2) (2,4) (0,4).
const std::vector<Vec3> kL = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {2, 4, 0}, {0, 4, 0}};

std::vector<Vec3> Reversed(std::vector<Vec3> r) {
  std::reverse(r.begin(), r.end());
  return r;
}

// The reference: a ray cast along +x from the point, for points well away from the border.
int RayInside(const std::vector<Vec3>& ring, const Vec3& p) {
  bool in = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const Vec3 &a = ring[i], &b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in ? 1 : 0;
}

TEST(TerrainOutline, APointInARingCountsTheBorderAsInsideInBothDirections) {
  const struct {
    Vec3 p;
    int want;
  } cases[] = {
      {{1, 1, 0}, 1},        {{3, 1, 0}, 1},         {{1, 3, 0}, 1},       {{3, 3, 0}, 0},
      {{5, 1, 0}, 0},        {{-1, 1, 0}, 0},        {{0, 0, 0}, 1},       {{2, 2, 0}, 1},
      {{4, 1, 0}, 1},        {{4 + 0.9e-5, 1, 0}, 1}, {{3, 2 - 0.5e-5, 0}, 1}, {{4 + 2e-5, 1, 0}, 0},
      {{2, 3, 0}, 1},        {{1, 4, 0}, 1},         {{3, 2.5, 0}, 0},     {{1, -0.5, 0}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.want, PointInPointRing(kL.data(), (int)kL.size(), &c.p)) << c.p.x << "," << c.p.y;
    std::vector<Vec3> back = Reversed(kL);
    EXPECT_EQ(c.want, PointInPointRing(back.data(), (int)back.size(), &c.p)) << "reversed " << c.p.x << "," << c.p.y;
  }
  // points off the border agree with a plain ray cast, over a grid of points
  for (double x = -0.75; x < 5; x += 0.5)
    for (double y = -0.75; y < 5; y += 0.5) {
      Vec3 p = {x, y, 0};
      EXPECT_EQ(RayInside(kL, p), PointInPointRing(kL.data(), (int)kL.size(), &p)) << x << "," << y;
    }
}

TEST(TerrainOutline, APointInAPolygonOutlineKeepsTheBorderApart) {
  POLY* l = nullptr;
  {
    l = NewPoly();
    EdgeCursor cells = StartEdges(l);
    for (const Vec3& v : kL) AppendNewVertex(&cells)->point->pos = v;
  }
  const struct {
    Vec3 p;
    int want;
  } cases[] = {
      {{1, 1, 0}, 1},  {{3, 1, 0}, 1},  {{3, 3, 0}, 0},           {{5, 1, 0}, 0},
      {{3, 0, 0}, -1}, {{1, 4, 0}, -1}, {{3, 2 + 0.5e-5, 0}, -1}, // on non-vertical edges
      {{4, 1, 0}, 0},  {{2, 3, 0}, 0},  {{0, 2, 0}, 0},           // between the ends of vertical edges
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.want, PointInPolyOutline(l, &c.p)) << c.p.x << "," << c.p.y;
  for (double x = -0.75; x < 5; x += 0.5)
    for (double y = -0.75; y < 5; y += 0.5) {
      Vec3 p = {x, y, 0};
      EXPECT_EQ(RayInside(kL, p), PointInPolyOutline(l, &p)) << x << "," << y;
    }
  // a point at a vertex is never on an edge: 1 or 0 by the outline around it
  for (const Vec3& v : kL) EXPECT_NE(-1, PointInPolyOutline(l, &v)) << v.x << "," << v.y;
  FreePolyChain(l);
}

// The strip between the inner edge (0,1)-(4,1) and the outer edge (-1,0)-(5,0): level 1 on
// the inner edge's line, 0 on the outer's, in between linearly; points beyond either line or
// beside the strip's sides are not in it.
TEST(TerrainOutline, TheStripLevelRunsFromTheOuterToTheInnerEdge) {
  const Vec3 A = {0, 1, 0}, B = {4, 1, 0}, C = {-1, 0, 0}, D = {5, 0, 0};
  const struct {
    Vec3 E;
    int in;
    double t;
  } cases[] = {
      {{2, 0.5, 0}, 1, 0.5},  {{2, 1, 0}, 1, 1.0},   {{2, 0, 0}, 1, 0.0},  {{2, 0.25, 0}, 1, 0.25},
      {{2, 2, 0}, 0, 1.0},    {{2, -1, 0}, 0, 0.0},  // beyond the inner / the outer line
      {{-0.5, 0.5, 0}, 1, 0.5}, {{-1, 0.5, 0}, 0, 0.5}, {{5, 0.5, 0}, 0, 0.5},  // the sides
      {{4.4, 0.6, 0}, 1, 0.6},
  };
  for (const auto& c : cases) {
    double t = -7;
    EXPECT_EQ(c.in, StripPointLevel(&A, &B, &C, &D, &c.E, &t)) << c.E.x << "," << c.E.y;
    EXPECT_NEAR(c.t, t, 1e-12) << c.E.x << "," << c.E.y;
  }
}

// A strip whose side C-A runs along the inner edge has no level: the answer is "not in it"
// with t = 0, and nothing is divided by zero.
TEST(TerrainOutline, ADegenerateStripHasNoLevel) {
  const Vec3 A = {0, 1, 0}, B = {4, 1, 0}, C = {-2, 1, 0}, D = {5, 1, 0};
  for (Vec3 E : {Vec3{2, 1, 0}, Vec3{1, 1, 0}}) {
    double t = -7;
    EXPECT_EQ(0, StripPointLevel(&A, &B, &C, &D, &E, &t));
    EXPECT_EQ(0.0, t);
  }
}

TEST(TerrainOutline, SegmentCrossingsWithTheRectangleComeInOrderFromTheStart) {
  const double W = 10, H = 6;
  const struct {
    Vec3 a, b;
    int count;
    std::vector<int> sides;
    std::vector<Vec3> pts;
  } cases[] = {
      {{1, 1, 0}, {9, 5, 0}, -1, {}, {}},                          // wholly inside
      {{-5, -5, 0}, {-1, 20, 0}, 0, {}, {}},                       // wholly beside
      {{5, 3, 0}, {15, 3, 0}, 1, {1}, {{10, 3, 0}}},               // leaving through the right
      {{5, 3, 0}, {5, -3, 0}, 1, {0}, {{5, 0, 0}}},                // through the bottom
      {{-2, 3, 0}, {12, 3, 0}, 2, {3, 1}, {{0, 3, 0}, {10, 3, 0}}},  // left, then right
      {{12, 3, 0}, {-2, 3, 0}, 2, {1, 3}, {{10, 3, 0}, {0, 3, 0}}},  // right, then left
      {{4, 8, 0}, {8, -2, 0}, 2, {2, 0}, {{4.8, 6, 0}, {7.2, 0, 0}}},  // top, then bottom
      {{2, 0, 0}, {8, 0, 0}, 0, {}, {}},                            // on the bottom side
      {{-1, -1, 0}, {1, 1, 0}, 0, {}, {}},                          // through the corner
      {{3, 3, 0}, {3, 3, 0}, -1, {}, {}},                           // no length
  };
  for (const auto& c : cases) {
    int sides[2] = {-1, -1};
    Vec3 pts[2];
    int n = SegmentRectCrossings(&c.a, &c.b, W, H, sides, pts);
    ASSERT_EQ(c.count, n) << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(c.sides[(size_t)i], sides[i]);
      EXPECT_NEAR(c.pts[(size_t)i].x, pts[i].x, 1e-12);
      EXPECT_NEAR(c.pts[(size_t)i].y, pts[i].y, 1e-12);
      EXPECT_EQ(0, pts[i].z);
    }
  }
}

}  // namespace
