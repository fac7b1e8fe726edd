// The own triangulation engine: random polygons with holes on a coarse grid (many level edges,
// collinear runs and equal heights) covered exactly, level runs at extrema, holes in either
// winding, repeated calls on pooled memory, and the polygons it refuses.
#include "tests/geometry/triangulate_support.h"

#include <stdint.h>

using namespace tri_test;

namespace {

const Vec3 kUp = {0, 0, 1};
const Vec3 kZero = {0, 0, 0};

int LiveBlocks() {
  int n = 0;
  for (BlockHeader* h = AllocChainHead; h; h = h->link) ++n;
  return n;
}

Ring Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Ring Reversed(Ring r) {
  std::reverse(r.begin(), r.end());
  return r;
}

// A small fixed generator, so that the random polygons are the same on every run.
struct Random {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  auto on = [](Vec2 p, Vec2 q, Vec2 r) {  // r on the segment pq, collinear
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0 && on(a, b, c)) || (d2 == 0 && on(a, b, d)) || (d3 == 0 && on(c, d, a)) ||
         (d4 == 0 && on(c, d, b));
}

// Whether the rings together are simple: no two edges meet except neighbours at their corner,
// and no corner repeats.
bool Simple(const std::vector<Ring>& rings) {
  struct Seg {
    Vec2 a, b;
    int ring, index, size;
  };
  std::vector<Seg> segs;
  for (int r = 0; r < (int)rings.size(); ++r)
    for (int i = 0; i < (int)rings[r].size(); ++i)
      segs.push_back({rings[r][i], rings[r][(i + 1) % rings[r].size()], r, i, (int)rings[r].size()});
  for (size_t i = 0; i < segs.size(); ++i) {
    if (segs[i].a.x == segs[i].b.x && segs[i].a.y == segs[i].b.y) return false;
    for (size_t j = i + 1; j < segs.size(); ++j) {
      const Seg& s = segs[i];
      const Seg& t = segs[j];
      if (s.ring == t.ring &&
          ((s.index + 1) % s.size == t.index || (t.index + 1) % t.size == s.index)) {
        // Neighbours: only their shared corner, unless they fold back onto each other.
        Vec2 far1 = (s.index + 1) % s.size == t.index ? s.a : s.b;
        Vec2 far2 = (s.index + 1) % s.size == t.index ? t.b : t.a;
        Vec2 shared = (s.index + 1) % s.size == t.index ? s.b : s.a;
        if (Cross(far1, shared, far2) == 0 &&
            (far1.x - shared.x) * (far2.x - shared.x) + (far1.y - shared.y) * (far2.y - shared.y) > 0)
          return false;
        continue;
      }
      if (SegmentsCross(s.a, s.b, t.a, t.b)) return false;
    }
  }
  return true;
}

// A star-shaped ring of n corners around c, radii between r0 and r1, on a grid of the step.
Ring RandomStar(Random* rnd, Vec2 c, int n, double r0, double r1, double step) {
  Ring r;
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * (i + 0.4 * rnd->Next()) / n;
    double rad = r0 + (r1 - r0) * rnd->Next();
    r.push_back({step * floor((c.x + rad * cos(a)) / step + 0.5),
                 step * floor((c.y + rad * sin(a)) / step + 0.5)});
  }
  return r;
}

std::string RingsText(const std::vector<Ring>& rings) {
  std::string s;
  char buf[64];
  for (const Ring& r : rings) {
    s += "\nring:";
    for (const Vec2& q : r) {
      snprintf(buf, sizeof buf, " {%g, %g}", q.x, q.y);
      s += buf;
    }
  }
  return s;
}

TEST(TriangulateSweep, RandomPolygonsWithHolesOnAGridAreCoveredExactly) {
  Random rnd = {12345};
  PLANE* ground = MakePlane(kUp, kZero);
  PLANE* slope = MakePlane({1, -2, 2}, {4, 4, 4});
  int tried = 0;
  for (int round = 0; round < 400; ++round) {
    int holes = round % 4;
    int n = 8 + (int)(rnd.Next() * 50);
    double step = round % 2 ? 1.0 : 0.5;
    Ring outer = RandomStar(&rnd, {0, 0}, n, 12, 20, step);
    std::vector<Ring> hs;
    for (int h = 0; h < holes; ++h) {
      double a = 2 * M_PI * h / 3 + 0.3;
      Vec2 c = {6 * cos(a), 6 * sin(a)};
      Ring r = RandomStar(&rnd, c, 3 + (int)(rnd.Next() * 12), 1, 4, step);
      hs.push_back(rnd.Next() < 0.5 ? Reversed(r) : r);
    }
    std::vector<Ring> all = hs;
    all.insert(all.begin(), outer);
    if (!Simple(all)) continue;
    ++tried;
    PLANE* plane = round % 3 ? ground : slope;
    POLY* p = MakePolygon(plane, outer, hs);
    int result = 0;
    std::vector<Triangle> tris = Triangulate(0, p, &result);
    ASSERT_EQ(1, result) << "round " << round << RingsText(all);
    ASSERT_TRUE(CoversExactly(plane, outer, hs, tris, 1)) << "round " << round << RingsText(all);
  }
  EXPECT_GT(tried, 300);
}

// Of a level run at the bottom of what is left after an ear, the inner corners are dropped
// without triangles: the V below the level line gives one triangle, the rectangle above two,
// and the V's upper corners are in no other triangle.
TEST(TriangulateSweep, CornersOnALevelBottomEdgeAreRemovedWithoutTriangles) {
  PLANE* plane = MakePlane(kUp, kZero);
  Ring outer = {{5, 0}, {10, 5}, {15, 5}, {15, 10}, {-5, 10}, {-5, 5}, {0, 5}};
  POLY* p = MakeRing(plane, outer);
  int result = 0;
  std::vector<Triangle> tris = Triangulate(0, p, &result);
  EXPECT_EQ(1, result);
  EXPECT_TRUE(CoversExactly(plane, outer, {}, tris, 1));
  std::vector<std::string> want = {"(-5.000000 10.000000)(15.000000 5.000000)(15.000000 10.000000)",
                                   "(-5.000000 5.000000)(15.000000 5.000000)(-5.000000 10.000000)",
                                   "(0.000000 5.000000)(5.000000 0.000000)(10.000000 5.000000)"};
  EXPECT_EQ(want, TriangleKeys(plane, tris, true));
}

// A level run of more than two corners at an extremum is one extremum: its end is flagged by
// what lies beyond the whole run. Ears flat along a level run are not reported.
TEST(TriangulateSweep, LongLevelRunsAtTheExtremaAreOneExtremum) {
  PLANE* plane = MakePlane(kUp, kZero);
  struct Case {
    const char* name;
    Ring outer;
    size_t triangles;
  } cases[] = {
      {"four corners at the bottom", {{0, 0}, {1, 0}, {3, 0}, {6, 0}, {6, 4}, {0, 4}}, 4},
      {"four corners at the top", {{0, 0}, {6, 0}, {6, 4}, {4, 4}, {2, 4}, {0, 4}}, 2},
      {"runs at both", {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {6, 4}, {3, 4}, {0, 4}}, 4},
  };
  for (const Case& c : cases) {
    POLY* p = MakeRing(plane, c.outer);
    int result = 0;
    std::vector<Triangle> tris = Triangulate(0, p, &result);
    EXPECT_EQ(1, result) << c.name;
    EXPECT_EQ(c.triangles, tris.size()) << c.name;
    EXPECT_TRUE(CoversExactly(plane, c.outer, {}, tris, 1)) << c.name;
  }
}

// A hole given in its outline's winding is turned before the sweep: the same triangles as
// with the hole given the other way.
TEST(TriangulateSweep, HoleInTheOutlinesWindingGivesTheSameTriangles) {
  PLANE* plane = MakePlane({0, 1, 1}, {1, 2, 3});
  Ring outer = {{0, 0}, {10, 0}, {12, 6}, {5, 11}, {-2, 6}};
  Ring hole = {{3, 3}, {7, 3}, {8, 6}, {5, 8}, {2, 6}};
  int result = 0;
  std::vector<Triangle> same = Triangulate(0, MakePolygon(plane, outer, {hole}), &result);
  EXPECT_EQ(1, result);
  std::vector<Triangle> other =
      Triangulate(0, MakePolygon(plane, outer, {Reversed(hole)}), &result);
  EXPECT_EQ(1, result);
  EXPECT_EQ(10u, same.size());
  EXPECT_EQ(TriangleKeys(plane, other, true), TriangleKeys(plane, same, true));
  EXPECT_TRUE(CoversExactly(plane, outer, {hole}, same, 1));
}

// Two calls with one polygon in one batch report the same triangles in the same order, and
// the second takes all its nodes from the pools; closing the batch gives the memory back.
TEST(TriangulateSweep, RepeatedCallsReuseThePooledNodes) {
  PLANE* plane = MakePlane(kUp, kZero);
  Ring outer = {{0, 0}, {9, 0}, {9, 8}, {6, 8}, {6, 3}, {3, 3}, {3, 8}, {0, 8}};
  POLY* p = MakePolygon(plane, outer, {Reversed(Square(1, 1, 2, 6)), Reversed(Square(7, 1, 8, 6))});
  SetGluTriangulation(0);
  int before = LiveBlocks();
  Reported().clear();
  TriangulateBegin(CollectTriangle);
  ASSERT_EQ(1, TriangulatePoly(p));
  std::vector<std::string> first = TriangleKeys(plane, Reported(), false);
  int pooled = LiveBlocks();
  Reported().clear();
  ASSERT_EQ(1, TriangulatePoly(p));
  EXPECT_EQ(first, TriangleKeys(plane, Reported(), false));
  EXPECT_EQ(pooled, LiveBlocks());
  EXPECT_GT(pooled, before);
  TriangulateEnd();
  EXPECT_EQ(before, LiveBlocks());
}

// Polygons the sweep refuses: the result is 0 and no triangle is reported.
TEST(TriangulateSweep, RefusedPolygonsReportNothing) {
  PLANE* plane = MakePlane(kUp, kZero);
  Ring quad = Square(0, 0, 4, 4);
  POLY* offPlane = MakeRing(plane, quad, kPolyClosed | kPolyOwnHyperPlane);
  POLY* two = MakeRing(plane, {{0, 0}, {4, 0}});
  POLY* shortHole = MakePolygon(plane, Square(0, 0, 10, 10), {Reversed(Square(3, 3, 7, 7))});
  shortHole->chain->count = 2;
  POLY* flat = MakeRing(plane, {{0, 0}, {4, 0}, {9, 0}, {2, 0}});
  POLY* crossingHole = MakePolygon(plane, Square(0, 0, 10, 10), {Reversed(Square(8, 3, 12, 6))});
  POLY* overlappingHoles =
      MakePolygon(plane, Square(0, 0, 10, 10), {Reversed(Square(2, 2, 6, 6)), Reversed(Square(4, 4, 8, 8))});
  struct Case {
    const char* name;
    POLY* p;
  } cases[] = {
      {"off its plane", offPlane},
      {"two corners", two},
      {"hole of two corners", shortHole},
      {"every corner at one height", flat},
      {"hole across the outline", crossingHole},
      {"holes overlapping", overlappingHoles},
  };
  for (const Case& c : cases) {
    int result = 7;
    std::vector<Triangle> tris = Triangulate(0, c.p, &result);
    EXPECT_EQ(0, result) << c.name;
    EXPECT_EQ(0u, tris.size()) << c.name;
  }
  // A batch opened without a callback is no batch.
  SetGluTriangulation(0);
  TriangulateBegin(nullptr);
  EXPECT_EQ(0, TriangulatePoly(MakeRing(plane, quad)));
  TriangulateEnd();
}

}  // namespace
