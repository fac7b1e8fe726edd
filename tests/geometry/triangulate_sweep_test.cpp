// The own triangulation engine: random polygons with holes on a coarse grid (many level edges,
// collinear runs and equal heights) covered exactly, hard outlines (combs, a spiral, a noisy
// star, corners along straight sides, holes touching each other or the outline, on level and
// slanted planes and turned frames) cut into n - 2 triangles using every corner, level runs at
// extrema, holes in either winding, repeated calls on pooled memory, and the polygons it
// refuses, each refusal with its trace line.
#include "tests/geometry/triangulate_support.h"

#include "geometry/triangulate_internal.h"

#include <math.h>
#include <stdint.h>

using namespace tri_test;

namespace {

// The trace file, in a scratch folder, for the refusals' trace lines.
::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new ScratchTraceEnvironment);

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

// Of a level run at the bottom of what is left after an ear, the inner corners leave the ring
// without ears of their own; they lie on the side of the rectangle's triangle, which is cut
// into a fan through them, so that no triangle's side passes a corner of another (n - 2
// triangles, no crack along the level line).
TEST(TriangulateSweep, CornersOnALevelBottomEdgeAreCornersOfTriangles) {
  PLANE* plane = MakePlane(kUp, kZero);
  Ring outer = {{5, 0}, {10, 5}, {15, 5}, {15, 10}, {-5, 10}, {-5, 5}, {0, 5}};
  POLY* p = MakeRing(plane, outer);
  int result = 0;
  std::vector<Triangle> tris = Triangulate(0, p, &result);
  EXPECT_EQ(1, result);
  EXPECT_TRUE(CoversExactly(plane, outer, {}, tris, 1));
  std::vector<std::string> want = {"(-5.000000 10.000000)(0.000000 5.000000)(10.000000 5.000000)",
                                   "(-5.000000 10.000000)(10.000000 5.000000)(15.000000 5.000000)",
                                   "(-5.000000 10.000000)(15.000000 5.000000)(15.000000 10.000000)",
                                   "(-5.000000 5.000000)(0.000000 5.000000)(-5.000000 10.000000)",
                                   "(0.000000 5.000000)(5.000000 0.000000)(10.000000 5.000000)"};
  EXPECT_EQ(want, TriangleKeys(plane, tris, true));
}

// A level run of more than two corners at an extremum is one extremum: its end is flagged by
// what lies beyond the whole run. Ears flat along a level run are not reported; the run's
// corners are corners of the fan that replaces the triangle they lie on (n - 2 triangles).
TEST(TriangulateSweep, LongLevelRunsAtTheExtremaAreOneExtremum) {
  PLANE* plane = MakePlane(kUp, kZero);
  struct Case {
    const char* name;
    Ring outer;
    size_t triangles;
  } cases[] = {
      {"four corners at the bottom", {{0, 0}, {1, 0}, {3, 0}, {6, 0}, {6, 4}, {0, 4}}, 4},
      {"four corners at the top", {{0, 0}, {6, 0}, {6, 4}, {4, 4}, {2, 4}, {0, 4}}, 4},
      {"runs at both", {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {6, 4}, {3, 4}, {0, 4}}, 5},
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

// ---- hard outlines ---------------------------------------------------------------------------

// A comb of `teeth` teeth of width 1 standing on a base along y = 0, counter-clockwise: the tips
// at tip(i), the gap bottoms between teeth i - 1 and i at gap(i).
Ring Comb(int teeth, double (*tip)(int), double (*gap)(int)) {
  Ring r = {{0, 0}, {2.0 * teeth - 1, 0}};
  for (int i = teeth - 1; i >= 0; --i) {
    r.push_back({2.0 * i + 1, tip(i)});
    r.push_back({2.0 * i, tip(i)});
    if (i > 0) {
      r.push_back({2.0 * i, gap(i)});
      r.push_back({2.0 * i - 1, gap(i)});
    }
  }
  return r;
}

Ring EvenComb(int teeth) {
  return Comb(teeth, [](int) { return 2.0; }, [](int) { return 1.0; });
}

Ring UnevenComb(int teeth) {
  return Comb(teeth, [](int i) { return 2.0 + 0.5 * (i % 3); },
              [](int i) { return 0.5 + 0.25 * (i % 4); });
}

// The ring turned by a quarter (times times) about the origin, or mirrored in y (its order
// reversed, so that it stays counter-clockwise).
Ring Turned(Ring r, int times) {
  for (Vec2& q : r)
    for (int k = 0; k < times; ++k) q = {-q.y, q.x};
  return r;
}

// The ring turned by the angle in degrees about the origin.
Ring Rotated(Ring r, double degrees) {
  double a = degrees * M_PI / 180, c = cos(a), s = sin(a);
  for (Vec2& q : r) q = {c * q.x - s * q.y, s * q.x + c * q.y};
  return r;
}

Ring UpsideDown(Ring r) {
  for (Vec2& q : r) q.y = -q.y;
  return Reversed(r);
}

// A band wound about the origin in two turns: the outer side outward, the inner side back.
Ring Spiral(int steps) {
  Ring outer, inner;
  for (int i = 0; i <= steps; ++i) {
    double a = 4 * M_PI * i / steps;
    double r = 1 + a;
    outer.push_back({(r + 2) * cos(a), (r + 2) * sin(a)});
    inner.push_back({r * cos(a), r * sin(a)});
  }
  Ring ring = outer;
  ring.insert(ring.end(), inner.rbegin(), inner.rend());
  return RingArea(ring) > 0 ? ring : Reversed(ring);
}

// A star of n corners with radii at random between 5 and 15.
Ring NoisyStar(int n) {
  Random rnd = {777};
  Ring r;
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    double rad = 5 + 10 * rnd.Next();
    r.push_back({rad * cos(a), rad * sin(a)});
  }
  return r;
}

// A rectangle 10 by 4 with a corner at every whole unit of its sides.
Ring DottedRectangle() {
  Ring r;
  for (int x = 0; x < 10; ++x) r.push_back({(double)x, 0});
  for (int y = 0; y < 4; ++y) r.push_back({10, (double)y});
  for (int x = 10; x > 0; --x) r.push_back({(double)x, 4});
  for (int y = 4; y > 0; --y) r.push_back({0, (double)y});
  return r;
}

// A right triangle with corners at every whole unit of its legs and its slanted side.
Ring DottedTriangle() {
  Ring r;
  for (int x = 0; x < 8; ++x) r.push_back({(double)x, 0});
  for (int i = 0; i < 8; ++i) r.push_back({8.0 - i, (double)i});
  for (int y = 8; y > 0; --y) r.push_back({0, (double)y});
  return r;
}

// Outlines with many local extrema, level and upright runs, collinear corners and touching
// holes: the triangles cover the polygon exactly, all turn counter-clockwise, there are n - 2
// of them (n corners in all, each hole counting two more; where two holes touch, the point
// they share is one corner of the region, and two triangles fewer), and every corner of every
// ring is a corner of some triangle, so that no triangle's side passes through a corner that
// a face beside the polygon may use.
TEST(TriangulateSweep, HardOutlinesGiveNMinusTwoTrianglesUsingEveryCorner) {
  struct Case {
    const char* name;
    Ring outer;
    std::vector<Ring> holes;
    int touches;      // points where two holes meet
    bool slantedToo;  // also on a slanted plane
  };
  const Case cases[] = {
      {"comb, gap bottoms on one line", EvenComb(12), {}, 0, true},
      {"comb upside down, gap tops on one line", UpsideDown(EvenComb(12)), {}, 0, true},
      {"comb on its side, gap bottoms upright", Turned(EvenComb(12), 1), {}, 0, true},
      {"comb on its other side", Turned(EvenComb(12), 3), {}, 0, true},
      {"comb, uneven teeth", UnevenComb(15), {}, 0, true},
      {"comb, uneven teeth, upside down", UpsideDown(UnevenComb(15)), {}, 0, true},
      {"comb with a hole in its base", EvenComb(6),
       {Reversed({{1, 0.2}, {9, 0.2}, {9, 0.6}, {1, 0.6}})}, 0, true},
      {"spiral", Spiral(120), {}, 0, true},
      {"noisy star", NoisyStar(300), {}, 0, true},
      {"rectangle with corners along its sides", DottedRectangle(), {}, 0, true},
      {"triangle with corners along its sides", DottedTriangle(), {}, 0, true},
      {"holes touching at a corner", Square(0, 0, 10, 10),
       {Reversed(Square(2, 2, 5, 5)), Reversed(Square(5, 5, 8, 8))}, 1, true},
      {"holes touching at a corner, turned a quarter", Turned(Square(0, 0, 10, 10), 1),
       {Turned(Reversed(Square(2, 2, 5, 5)), 1), Turned(Reversed(Square(5, 5, 8, 8)), 1)}, 1,
       true},
      {"holes touching at a corner, turned by 30 degrees", Rotated(Square(0, 0, 10, 10), 30),
       {Rotated(Reversed(Square(2, 2, 5, 5)), 30), Rotated(Reversed(Square(5, 5, 8, 8)), 30)}, 1,
       true},
      {"holes touching at a corner, turned by 135 degrees", Rotated(Square(0, 0, 10, 10), 135),
       {Rotated(Reversed(Square(2, 2, 5, 5)), 135), Rotated(Reversed(Square(5, 5, 8, 8)), 135)},
       1, true},
      {"hole touching the outline at a corner", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-3, 5}},
       {{{-3, 5}, {4, 7}, {5, 3}}}, 1, true},
      {"hole touching the outline at a corner, turned by 30 degrees",
       Rotated({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-3, 5}}, 30),
       {Rotated({{-3, 5}, {4, 7}, {5, 3}}, 30)}, 1, true},
      {"holes touching along a side", Square(0, 0, 10, 10),
       {Reversed(Square(2, 2, 5, 5)), Reversed({{5, 2}, {8, 2}, {8, 5}, {6.5, 5}, {5, 5}})}, 2,
       false},
  };
  PLANE* ground = MakePlane(kUp, kZero);
  PLANE* slope = MakePlane({1, -2, 2}, {4, 4, 4});
  for (const Case& c : cases) {
    for (PLANE* plane : {ground, slope}) {
      if (plane == slope && !c.slantedToo) continue;
      SCOPED_TRACE(c.name);
      POLY* p = MakePolygon(plane, c.outer, c.holes);
      int result = 0;
      std::vector<Triangle> tris = Triangulate(0, p, &result);
      EXPECT_EQ(1, result) << (plane == slope ? "slanted" : "level");
      if (result != 1) continue;
      size_t corners = c.outer.size();
      for (const Ring& h : c.holes) corners += h.size();
      EXPECT_EQ(corners - 2 + 2 * c.holes.size() - 2 * c.touches, tris.size());
      EXPECT_TRUE(CoversExactly(plane, c.outer, c.holes, tris, 1));
      std::vector<Ring> rings = c.holes;
      rings.insert(rings.begin(), c.outer);
      int missing = 0;
      for (const Ring& r : rings)
        for (const Vec2& q : r) {
          bool found = false;
          for (const Triangle& t : tris)
            for (const Vec3* v : {&t.a, &t.b, &t.c}) {
              Vec2 f = FramePoint(plane, v);
              if (fabs(f.x - q.x) < 1e-9 && fabs(f.y - q.y) < 1e-9) found = true;
            }
          if (!found) ++missing;
        }
      EXPECT_EQ(0, missing) << "corners in no triangle";
    }
  }
}

// Two calls with one polygon in one batch report the same triangles in the same order, and so
// does a call of the next batch, which finds the pools the batch before left; the pools hold
// no block of the allocator, and giving them back leaves every block as it was.
TEST(TriangulateSweep, RepeatedCallsReuseThePooledNodes) {
  PLANE* plane = MakePlane(kUp, kZero);
  Ring outer = {{0, 0}, {9, 0}, {9, 8}, {6, 8}, {6, 3}, {3, 3}, {3, 8}, {0, 8}};
  POLY* p = MakePolygon(plane, outer, {Reversed(Square(1, 1, 2, 6)), Reversed(Square(7, 1, 8, 6))});
  SetGluTriangulation(0);
  int before = LiveBlocks();
  for (int batch = 0; batch < 3; ++batch) {
    SCOPED_TRACE(batch);
    if (batch == 2) SweepReleasePools();
    Reported().clear();
    TriangulateBegin(CollectTriangle);
    ASSERT_EQ(1, TriangulatePoly(p));
    std::vector<std::string> first = TriangleKeys(plane, Reported(), false);
    EXPECT_FALSE(first.empty());
    Reported().clear();
    ASSERT_EQ(1, TriangulatePoly(p));
    EXPECT_EQ(first, TriangleKeys(plane, Reported(), false));
    TriangulateEnd();
    EXPECT_EQ(before, LiveBlocks());
  }
}

// The memory a large polygon's first call touches is what that call costs where the first
// touch of a page is dear: corners of a rippled outline of 10,000 with 10 small holes keep the
// sweep's pools and tables, made afresh, under 100 bytes a corner (the fields few corners need
// lie beside the corners, the hash and event tables are sized by what they hold), and the
// triangles stay n - 2 plus two per hole.
TEST(TriangulateSweep, AFirstCallKeepsItsMemoryUnderAHundredBytesACorner) {
  PLANE* plane = MakePlane(kUp, kZero);
  auto ring = [](int n, double cx, double cy, double r, int k, double depth, bool clockwise) {
    Ring points;
    for (int i = 0; i < n; ++i) {
      double a = 2 * M_PI * i / n * (clockwise ? -1 : 1);
      double rad = r * (1 + depth * sin(k * a));
      points.push_back({cx + rad * cos(a), cy + rad * sin(a)});
    }
    return points;
  };
  std::vector<Ring> holes;
  for (int h = 0; h < 10; ++h) {
    double a = 2 * M_PI * h / 10;
    holes.push_back(ring(40, 500 * cos(a), 500 * sin(a), 60, 4, 0.2, true));
  }
  POLY* p = MakePolygon(plane, ring(10000, 0, 0, 1000, 37, 0.05, false), holes);
  SetGluTriangulation(0);
  SweepReleasePools();
  EXPECT_EQ(0u, SweepHeldBytes());
  Reported().clear();
  TriangulateBegin(CollectTriangle);
  ASSERT_EQ(1, TriangulatePoly(p));
  TriangulateEnd();
  const size_t corners = 10000 + 10 * 40;
  EXPECT_EQ(corners - 2 + 2 * 10, Reported().size());
  EXPECT_GT(SweepHeldBytes(), 0u);
  EXPECT_LT(SweepHeldBytes(), 100 * corners);
  SweepReleasePools();
}

// Polygons the sweep refuses: the result is 0, no triangle is reported, and the trace file
// says which polygon and why.
TEST(TriangulateSweep, RefusedPolygonsReportNothingAndAreTraced) {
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
  PLANE* slope = MakePlane({1, -2, 2}, {4, 4, 4});
  POLY* bowTie = MakeRing(slope, {{0, 0}, {6, 4}, {6, 0}, {0, 4}});
  const char* notOnPlane = "no closed polygon of three corners or more on its plane";
  struct Case {
    const char* name;
    POLY* p;
    const char* trace;  // the line the refusal leaves in the trace file
  } cases[] = {
      {"off its plane", offPlane, notOnPlane},
      {"two corners", two, notOnPlane},
      {"hole of two corners", shortHole, notOnPlane},
      {"every corner at one height", flat, "the upward sweep found no place for a diagonal"},
      {"hole across the outline", crossingHole, "a piece of the sweeps is not monotone"},
      {"holes overlapping", overlappingHoles, "a piece of the sweeps is not monotone"},
      {"bow-tie crossing itself", bowTie, "a piece of the sweeps is not monotone"},
  };
  SetFileTrace(1);
  TakeTraceText();
  for (const Case& c : cases) {
    int result = 7;
    std::vector<Triangle> tris = Triangulate(0, c.p, &result);
    EXPECT_EQ(0, result) << c.name;
    EXPECT_EQ(0u, tris.size()) << c.name;
    std::string trace = TakeTraceText();
    EXPECT_NE(std::string::npos, trace.find("TriangulatePoly: no triangles for the polygon of "))
        << c.name << ": " << trace;
    EXPECT_NE(std::string::npos, trace.find(c.trace)) << c.name << ": " << trace;
  }
  // A polygon triangulated leaves nothing in the trace.
  int result = 0;
  EXPECT_EQ(2u, Triangulate(0, MakeRing(slope, quad), &result).size());
  EXPECT_EQ(1, result);
  EXPECT_EQ("", TakeTraceText());
  // A batch opened without a callback is no batch.
  SetGluTriangulation(0);
  TriangulateBegin(nullptr);
  EXPECT_EQ(0, TriangulatePoly(MakeRing(plane, quad)));
  TriangulateEnd();
}

}  // namespace
