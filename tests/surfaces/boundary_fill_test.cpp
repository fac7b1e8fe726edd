// Surfaces inside boundary loops: the ring of a loop with its corners and sides (loops of 3 to 6
// straight points, chains of four curves meeting anywhere), strips refined and matched to
// given counts, the four-sided patch (planar boundaries give planar patches, a boundary of
// four arcs is the patch's border, a side taken from a surface's border meets that surface
// with a common tangent plane) and the cap patch (cell counts and shape flags, every column
// reaching the centre, the axis of a planar loop).
#include <gtest/gtest.h>

#include <math.h>

#include <initializer_list>
#include <vector>

#include "panels/panel_items.h"
#include "surfaces/surfaces.h"
#include "tests/model/model_test_env.h"
#include "tests/surfaces/boundary_samples.h"
#include "tests/support/program_items.h"

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dist(const Vec3& a, const Vec3& b) { return sqrt(Dot(Sub(a, b), Sub(a, b))); }
Vec3 Unit(const Vec3& a) {
  double l = sqrt(Dot(a, a));
  return l > 0 ? Vec3{a.x / l, a.y / l, a.z / l} : a;
}

Vec3 PointAt(const SurfacePatch* p, double u, double v) {
  Vec3 r[1];
  InquireSurface(p, u, v, 0, r, 0);
  return r[0];
}
Vec3 NormalAt(const SurfacePatch* p, double u, double v) {
  Vec3 r[3];
  InquireSurface(p, u, v, 1, r, 0);
  return Unit(Cross(r[InquiryIndex(1, 0, 1)], r[InquiryIndex(1, 1, 0)]));
}

class BoundaryFill : public model_test::ModelTest {
 protected:
  void SetUp() override {
    model_test::ModelTest::SetUp();
    LoadProgramSwitches();
    SurfacePanel.countU = SurfacePanel.countV = 4;
  }
  void TearDown() override {
    for (SurfacePatch* p : patches) FreeSurfacePatches(p);
    for (CurveRecord* c : strips) FreeBlock(c);
    for (POLY* p : polys) {
      p->link = nullptr;
      DeletePolyQuiet(p);
    }
    model_test::ModelTest::TearDown();
  }
  void Switch(int id, bool down) { SetItemStateBits(id, down ? 1 : 0, 0x000F); }
  // The panel: exact boundary, fixed counts along u and v with their counts.
  void Panel(bool exact, bool fixU, int countU, bool fixV, int countV) {
    Switch(kItemSurfExactBoundary, exact);
    Switch(kItemSurfFixedU, fixU);
    Switch(kItemSurfFixedV, fixV);
    SurfacePanel.countU = countU;
    SurfacePanel.countV = countV;
  }
  POLY* Poly(const std::vector<Vec3>& points, bool closed = false) {
    POLY* p = boundary_test::PolyThrough(points, closed);
    polys.push_back(p);
    return p;
  }
  // An open polygon from a to b carrying a one-segment curve with the two tangents.
  POLY* Arc(const Vec3& a, const Vec3& b, const Vec3& out, const Vec3& in) {
    POLY* p = Poly({a, b});
    p->curve = NewCurve(1);
    p->curve->nodes[0] = CurveNode{a, out, out};
    p->curve->nodes[1] = CurveNode{b, in, in};
    return p;
  }
  // The polygons linked into one chain, in order.
  POLY* Chain(std::vector<POLY*> members) {
    for (size_t k = 0; k < members.size(); ++k) {
      members[k]->kind &= (uint16_t)~kLastSibling;
      members[k]->link = k + 1 < members.size() ? members[k + 1] : nullptr;
    }
    return members[0];
  }
  SurfacePatch* Keep(SurfacePatch* p) {
    if (p) patches.push_back(p);
    return p;
  }
  // A straight strip of n segments from a to b with chord tangents.
  CurveRecord* Line(int32_t n, const Vec3& a, const Vec3& b) {
    CurveRecord* s = NewCurveStrip(n, kStripRows);
    for (int32_t k = 0; k <= 3 * n; ++k) {
      double t = (double)k / (3 * n);
      Vec3 p = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
      StripRow(s, 0)[k] = StripRow(s, 1)[k] = p;
      if (k % 3 == 0) s->nodes[k / 3].position = p;
    }
    Vec3 step = {(b.x - a.x) / n, (b.y - a.y) / n, (b.z - a.z) / n};
    for (int32_t k = 0; k <= n; ++k) s->nodes[k].outgoing = s->nodes[k].incoming = step;
    return s;
  }
  std::vector<SurfacePatch*> patches;
  std::vector<CurveRecord*> strips;
  std::vector<POLY*> polys;
};

// ---- rings ------------------------------------------------------------------------------------

TEST_F(BoundaryFill, StraightLoopsGetTheirSharpestNodesAsCornersInRingOrder) {
  struct Case {
    std::vector<Vec3> points;
    bool built;
    std::vector<int32_t> sides;  // segment counts of sides 0 .. 3
    Vec3 c0;
  } cases[] = {
      {{{0, 0, 0}, {2, 0, 0}, {1, 2, 0}}, false, {}, {}},
      {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, true, {1, 1, 1, 1}, {0, 0, 0}},
      // a house: its two right angles at the ground, the roof's ridge and the steeper eave
      {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 3, 0}, {0, 2.5, 0}}, true, {1, 2, 1, 1}, {0, 0, 0}},
      // a rectangle with a point in the middle of each long side: those two are flat
      {{{2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}, true, {1, 2, 1, 2},
       {4, 0, 0}},
  };
  Panel(true, false, 4, false, 4);
  for (const Case& c : cases) {
    POLY* p = Poly(c.points, true);
    int32_t total = 0;
    ASSERT_NE(0, LoopSegmentCount(p, 1, &total));
    EXPECT_EQ((int32_t)c.points.size(), total);
    CurveRecord* sides[4] = {};
    ASSERT_EQ(c.built, BuildBoundaryRing(p, total, 1, sides, nullptr, 0)) << c.points.size();
    if (!c.built) continue;
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(c.sides[(size_t)k], sides[k]->n) << "side " << k << " of " << c.points.size();
      strips.push_back(sides[k]);
    }
    // side 0 runs c0 -> c1, side 3 c0 -> c3, side 1 c1 -> c2, side 2 c3 -> c2
    EXPECT_LT(Dist(c.c0, sides[0]->nodes[0].position), 1e-12);
    EXPECT_LT(Dist(c.c0, sides[3]->nodes[0].position), 1e-12);
    EXPECT_LT(Dist(sides[0]->nodes[sides[0]->n].position, sides[1]->nodes[0].position), 1e-12);
    EXPECT_LT(Dist(sides[3]->nodes[sides[3]->n].position, sides[2]->nodes[0].position), 1e-12);
    EXPECT_LT(Dist(sides[1]->nodes[sides[1]->n].position, sides[2]->nodes[sides[2]->n].position),
              1e-12);
  }
}

TEST_F(BoundaryFill, FourPolygonsMeetAtTheCornersWhateverTheAnglesAndOtherCountsChooseByAngle) {
  // junctions in the middle of the square's edges, where the loop runs straight
  POLY* a = Poly({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
  POLY* b = Poly({{2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
  POLY* c = Poly({{1, 2, 0}, {0, 2, 0}, {0, 1, 0}});
  POLY* d = Poly({{0, 1, 0}, {0, 0, 0}, {1, 0, 0}});
  struct Case {
    std::vector<POLY*> chain;
    Vec3 c0;
  } cases[] = {
      {{a, b, c, d}, {1, 0, 0}},  // four polygons: their junctions
      {{a, b, c, Poly({{0, 1, 0}, {0, 0, 0}}), Poly({{0, 0, 0}, {1, 0, 0}})}, {2, 0, 0}},
  };
  Panel(true, false, 4, false, 4);
  for (const Case& k : cases) {
    POLY* head = Chain(k.chain);
    int32_t total = 0;
    ASSERT_NE(0, LoopSegmentCount(head, 0, &total));
    EXPECT_EQ(8, total);
    CurveRecord* sides[4] = {};
    ASSERT_TRUE(BuildBoundaryRing(head, total, 0, sides, nullptr, 0));
    for (CurveRecord* s : sides) {
      EXPECT_EQ(2, s->n);
      strips.push_back(s);
    }
    EXPECT_LT(Dist(k.c0, sides[0]->nodes[0].position), 1e-12) << k.chain.size();
    for (POLY* p : k.chain) p->link = nullptr;
  }
}

TEST_F(BoundaryFill, ChainsJoinEndToEndBackwardsAndClosedOrNotAtAll) {
  POLY* a = Poly({{0, 0, 0}, {1, 0, 0}});
  struct Case {
    POLY* p;
    int joins;
    bool reversed;
  } cases[] = {
      {Poly({{1, 0, 0}, {1, 1, 0}}), 1, false},
      {Poly({{1, 1, 0}, {1, 0, 0}}), 1, true},   // drawn backwards
      {Poly({{0, 1, 0}, {0, 0, 0}}), 2, false},  // before the start
      {Poly({{1, 0, 0}, {0, 0, 0}}), 3, false},  // from the end back to the start: closes
      {Poly({{5, 5, 0}, {6, 6, 0}}), 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.joins, ChainJoin(a, c.p));
    EXPECT_EQ(c.reversed, (c.p->drawFlags & kDrawChainReversed) != 0);
  }
  EXPECT_EQ(1, ChainJoin(nullptr, a));
  // an open chain is no loop; three straight pieces closing are one of three segments
  int32_t total = 0;
  EXPECT_EQ(0, LoopSegmentCount(Chain({a, cases[0].p}), 0, &total));
  a->link = nullptr;
  POLY* back = Poly({{1, 1, 0}, {0, 0, 0}});
  Switch(kItemSurfExactBoundary, true);
  EXPECT_EQ(3, LoopSegmentCount(Chain({a, cases[0].p, back}), 0, &total));
  EXPECT_EQ(3, total);
  EXPECT_FALSE(back->drawFlags & kDrawChainReversed);
  a->link = cases[0].p->link = nullptr;
  // with a fixed count the result is the count, but never below the number of pieces
  Panel(false, true, 2, false, 4);
  POLY* head = Chain({a, cases[0].p, Poly({{1, 1, 0}, {0.5, 1, 0}}), Poly({{0.5, 1, 0}, {0, 0, 0}})});
  EXPECT_EQ(4, LoopSegmentCount(head, 0, &total));
  for (POLY* p = head; p;) {
    POLY* next = NextInChain(p);
    p->link = nullptr;
    p = next;
  }
}

TEST_F(BoundaryFill, StripsAreRefinedIntoEqualPiecesAndMatchedByChordParameters) {
  struct Refine {
    int32_t from, to;
  } refines[] = {{1, 2}, {1, 3}, {1, 5}, {2, 4}, {3, 3}, {4, 2}};
  for (const Refine& r : refines) {
    CurveRecord* s = Line(r.from, {0, 0, 0}, {6, 3, 0});
    CurveRecord* refined = RefineCurveStrip(s, r.to, nullptr);
    strips.push_back(refined);
    if (r.to <= r.from) {
      EXPECT_EQ(s, refined) << "already as many segments";
      continue;
    }
    ASSERT_EQ(r.to, refined->n);
    // a straight strip of equal segments: its nodes divide it evenly
    for (int32_t k = 0; k <= r.to; ++k) {
      Vec3 want = {6.0 * k / r.to, 3.0 * k / r.to, 0};
      EXPECT_LT(Dist(want, refined->nodes[k].position), 1e-9) << r.from << "->" << r.to << " node " << k;
      if (k == r.to) break;
      Vec3 on;
      CurvePoint(&on, refined, k + 0.5);
      EXPECT_LT(Dist(Vec3{6.0 * (k + 0.5) / r.to, 3.0 * (k + 0.5) / r.to, 0}, on), 1e-9);
    }
  }
  // cross data one unit up all along: refined, every point of row 1 stays one unit above row 0
  for (int32_t from : {1, 2}) {
    CurveRecord* s = Line(from, {0, 0, 0}, {6, 3, 0});
    for (int32_t k = 0; k <= 3 * from; ++k) StripRow(s, 1)[k].z = 1;
    CurveRecord* refined = RefineCurveStrip(s, 5, nullptr);
    strips.push_back(refined);
    for (int32_t k = 0; k <= 15; ++k) {
      Vec3 offset = Sub(StripRow(refined, 1)[k], StripRow(refined, 0)[k]);
      EXPECT_LT(Dist(offset, Vec3{0, 0, 1}), 1e-9) << from << " point " << k;
    }
  }
  // 2 segments (a node at a third) matched to 4 equal ones: the node goes to slot 1, the rest of
  // the line is cut into three equal pieces
  CurveRecord* a = NewCurveStrip(2, kStripRows);
  CurveRecord* one = Line(1, {0, 0, 0}, {1, 0, 0});
  CurveRecord* two = Line(1, {1, 0, 0}, {3, 0, 0});
  CopyStripSegment(one, 0, a, 0, 0);
  CopyStripSegment(two, 0, a, 1, 0);
  FreeBlock(one);
  FreeBlock(two);
  CurveRecord* b = Line(4, {0, 1, 0}, {3, 1, 0});
  strips.push_back(b);
  CurveRecord* matched = MatchCurveStrip(a, b);
  strips.push_back(matched);
  ASSERT_EQ(4, matched->n);
  const double want[] = {0, 1, 5.0 / 3, 7.0 / 3, 3};
  for (int k = 0; k <= 4; ++k) EXPECT_NEAR(want[k], matched->nodes[k].position.x, 1e-9) << k;
}

// ---- the four-sided patch ---------------------------------------------------------------------

TEST_F(BoundaryFill, PlanarBoundariesGivePlanarPatchesThroughTheirPoints) {
  struct Case {
    std::vector<Vec3> points;
    bool exact, fixU, fixV;
    int32_t nu, nv;
    Vec3 normal;  // of the plane through the origin and the first point
  } cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, false, false, 1, 1, {0, 0, 1}},
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false, true, true, 3, 2, {0, 0, 1}},
      // a tilted plane: x + y + z = 3
      {{{3, 0, 0}, {0, 3, 0}, {-1, 2, 2}, {1, -1, 3}}, false, true, false, 3, 1, {1, 1, 1}},
      // two points halfway along straight edges: sides of 2, 1, 2 and 1 segments
      {{{3, 0, 0}, {1.5, 1.5, 0}, {0, 3, 0}, {-1, 2, 2}, {0, 0.5, 2.5}, {1, -1, 3}}, false,
       false, false, 2, 1, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    Panel(c.exact, c.fixU, 3, c.fixV, 2);
    POLY* p = Poly(c.points, true);
    SurfacePatch* s = Keep(BuildPatchFromBoundary(p, 1));
    ASSERT_TRUE(s) << c.points.size();
    EXPECT_EQ(c.nu, s->nu);
    EXPECT_EQ(c.nv, s->nv);
    Vec3 n = Unit(c.normal);
    double d = Dot(n, c.points[0]);
    double worst = 0;
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j)
        worst = fmax(worst, fabs(Dot(n, PointAt(s, i * s->nu / 8.0, j * s->nv / 8.0)) - d));
    EXPECT_LT(worst, 1e-9) << c.points.size();
    EXPECT_LT(Dist(c.points[0], PointAt(s, 0, 0)), 1e-12) << "the first vertex is corner 0";
    EXPECT_EQ(c.exact ? kSurfNoBlend : 0, s->surfFlags & kSurfNoBlend);
    if (c.exact) {  // straight borders: the inner control points at the thirds
      const Vec3 &a = c.points[0], &b = c.points[1];
      Vec3 third = {a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3, a.z + (b.z - a.z) / 3};
      EXPECT_LT(Dist(third, s->net[1]), 1e-12);
    }
  }
}

TEST_F(BoundaryFill, OppositeSidesAreRefinedResampledOrMatchedToOneCount) {
  // sides of 2 (bottom) and 3 (top) segments along u, 1 along v
  const std::vector<Vec3> loop = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0},
                                  {4.0 / 3, 2, 0}, {2.0 / 3, 2, 0}, {0, 2, 0}};
  struct Case {
    bool exact, fixU;
    int32_t countU, nu;
  } cases[] = {{false, true, 6, 6}, {false, true, 2, 2}, {false, false, 6, 3},
               {true, true, 2, 3}, {true, true, 6, 6}};
  for (const Case& c : cases) {
    Panel(c.exact, c.fixU, c.countU, false, 4);
    SurfacePatch* s = Keep(BuildPatchFromBoundary(Poly(loop, true), 1));
    ASSERT_TRUE(s);
    EXPECT_EQ(c.nu, s->nu) << c.exact << c.fixU << c.countU;
    EXPECT_EQ(1, s->nv);
    // the corners stay where they were, and the border stays on the loop's edges
    EXPECT_LT(Dist(loop[0], PointAt(s, 0, 0)), 1e-12);
    EXPECT_LT(Dist(loop[2], PointAt(s, s->nu, 0)), 1e-12);
    EXPECT_LT(Dist(loop[3], PointAt(s, s->nu, 1)), 1e-12);
    EXPECT_LT(Dist(loop[6], PointAt(s, 0, 1)), 1e-12);
    for (int k = 0; k <= 10; ++k) {
      EXPECT_NEAR(0, PointAt(s, k * s->nu / 10.0, 0).y, 1e-9);
      EXPECT_NEAR(2, PointAt(s, k * s->nu / 10.0, 1).y, 1e-9);
    }
  }
}

TEST_F(BoundaryFill, FourArcsAreTheBordersOfThePatch) {
  Panel(true, false, 4, false, 4);
  // a saddle's rim: the arcs bulge up on two sides and down on the others
  const Vec3 c0 = {0, 0, 0}, c1 = {4, 0, 0}, c2 = {4, 4, 0}, c3 = {0, 4, 0};
  POLY* a = Arc(c0, c1, {4, 0, 3}, {4, 0, -3});
  POLY* b = Arc(c1, c2, {0, 4, -3}, {0, 4, 3});
  POLY* c = Arc(c2, c3, {-4, 0, 3}, {-4, 0, -3});
  POLY* d = Arc(c3, c0, {0, -4, -3}, {0, -4, 3});
  SurfacePatch* s = Keep(BuildPatchFromBoundary(Chain({a, b, c, d}), 0));
  ASSERT_TRUE(s);
  ASSERT_EQ(1, s->nu);
  ASSERT_EQ(1, s->nv);
  // side 0 is v = 0 along u, side 1 u = nu along v, side 2 (c3 -> c2) v = nv, side 3 u = 0
  for (int k = 0; k <= 10; ++k) {
    double t = k / 10.0;
    Vec3 on;
    EXPECT_LT(Dist(*CurvePoint(&on, a->curve, t), PointAt(s, t, 0)), 1e-9) << t;
    EXPECT_LT(Dist(*CurvePoint(&on, b->curve, t), PointAt(s, 1, t)), 1e-9) << t;
    EXPECT_LT(Dist(*CurvePoint(&on, c->curve, 1 - t), PointAt(s, t, 1)), 1e-9) << t;
    EXPECT_LT(Dist(*CurvePoint(&on, d->curve, 1 - t), PointAt(s, 0, t)), 1e-9) << t;
  }
  for (POLY* p : {a, b, c}) p->link = nullptr;
}

TEST_F(BoundaryFill, ASideFromASurfaceBorderMeetsThatSurfaceWithACommonTangentPlane) {
  Panel(false, false, 4, false, 4);
  // the old surface: the plane z = x / 2 over x -2 .. 0, its border u = nu along x = 0; the new
  // surface rises from that border to z = 2 at x = 2, steeper than the old one
  SurfacePatch* old = Keep(boundary_test::PlanePatchLeftOfX0(0.5));
  ASSERT_TRUE(old && old->net);
  struct Case {
    int plain;         // the border taken as a plain curve, without the old surface's next row
    bool tangent;      // the two surfaces share their tangent plane along the border
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    POLY* border = BorderCurvePoly(old, 2, 1, kGravitySurfacePoint, c.plain);
    ASSERT_TRUE(border);
    polys.push_back(border);
    EXPECT_EQ(!c.plain, (border->drawFlags & kDrawBorderStrip) != 0);
    POLY* b = Poly({{0, 2, 0}, {2, 2, 2}});
    POLY* cc = Poly({{2, 2, 2}, {2, 0, 2}});
    POLY* d = Poly({{2, 0, 2}, {0, 0, 0}});
    SurfacePatch* s = Keep(BuildPatchFromBoundary(Chain({border, b, cc, d}), 0));
    for (POLY* p : {border, b, cc}) p->link = nullptr;
    ASSERT_TRUE(s);
    EXPECT_EQ(2, s->nu) << "the free side opposite is matched to the border's two segments";
    double worst = 0;
    for (int k = 1; k < 8; ++k) {
      double u = k * s->nu / 8.0;
      Vec3 at = PointAt(s, u, 0);
      EXPECT_NEAR(0, at.x, 1e-12);
      EXPECT_NEAR(0, at.z, 1e-12);
      Vec3 mine = NormalAt(s, u, 0), theirs = NormalAt(old, 2, at.y);
      worst = fmax(worst, sqrt(Dot(Cross(mine, theirs), Cross(mine, theirs))));
    }
    if (c.tangent)
      EXPECT_LT(worst, 1e-9);
    else
      EXPECT_GT(worst, 1e-2) << "without the next row the new surface keeps its own slope";
  }
}

TEST_F(BoundaryFill, DegenerateLoopsBuildNothing) {
  Panel(false, false, 4, false, 4);
  // a loop of three points, an open polyline, a loop with a side of no length
  POLY* triangle = Poly({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true);
  POLY* open = Poly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  POLY* twice = Poly({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
  EXPECT_EQ(nullptr, BuildPatchFromBoundary(triangle, 1));
  EXPECT_EQ(nullptr, BuildPatchFromBoundary(open, 1));
  EXPECT_EQ(nullptr, BuildCapPatch(open, 1));
  EXPECT_EQ(nullptr, BuildPatchFromBoundary(twice, 1));
  EXPECT_EQ(nullptr, BuildCapPatch(twice, 1));
  // a figure eight crosses itself; the same points in a convex order do not
  POLY* eight = Poly({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, true);
  POLY* square = Poly({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true);
  EXPECT_EQ(nullptr, BuildPatchFromBoundary(eight, 1));
  EXPECT_EQ(nullptr, BuildCapPatch(eight, 1));
  EXPECT_NE(nullptr, Keep(BuildPatchFromBoundary(square, 1)));
  EXPECT_NE(nullptr, Keep(BuildCapPatch(square, 1)));
  // the same two loops of forty points, ten along each edge: the crossing lies between pieces
  // far apart along the loop
  for (bool crossing : {true, false}) {
    const Vec3 c[4] = {{0, 0, 0}, crossing ? Vec3{2, 2, 0} : Vec3{2, 0, 0},
                       crossing ? Vec3{2, 0, 0} : Vec3{2, 2, 0}, {0, 2, 0}};
    std::vector<Vec3> points;
    for (int k = 0; k < 40; ++k) {
      const Vec3 &a = c[k / 10], &b = c[(k / 10 + 1) % 4];
      double t = (k % 10) / 10.0;
      points.push_back(Vec3{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0});
    }
    POLY* loop = Poly(points, true);
    EXPECT_EQ(crossing, Keep(BuildPatchFromBoundary(loop, 1)) == nullptr);
    EXPECT_EQ(crossing, Keep(BuildCapPatch(loop, 1)) == nullptr);
  }
}

// ---- the cap -----------------------------------------------------------------------------------

TEST_F(BoundaryFill, CapsOfTrianglesAndPolygonsHaveTheirCellsAndShapeFlags) {
  struct Case {
    std::vector<Vec3> points;
    bool exact, fixU, fixV;
    int32_t countU, countV;
    int32_t nu, nv;
  } cases[] = {
      {{{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, true, false, false, 4, 4, 3, 1},
      {{{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, true, false, true, 4, 3, 3, 3},
      {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, false, true, false, 8, 4, 8, 1},
      {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 3, 0}, {0, 2, 0}}, false, false, true, 4, 2, 5, 2},
  };
  for (const Case& c : cases) {
    Panel(c.exact, c.fixU, c.countU, c.fixV, c.countV);
    POLY* p = Poly(c.points, true);
    SurfacePatch* s = Keep(BuildCapPatch(p, 1));
    ASSERT_TRUE(s);
    EXPECT_EQ(c.nu, s->nu);
    EXPECT_EQ(c.nv, s->nv);
    EXPECT_EQ(kShapeInMemory | kShapeClosedU | kShapeCollapsedVn, s->shapeFlags);
    const int32_t stride = 3 * s->nu + 1;
    // the centre is reached by every column, and the border is the loop
    const Vec3 apex = s->net[(size_t)(3 * s->nv) * stride];
    for (int32_t l = 0; l < stride; ++l)
      EXPECT_LT(Dist(apex, s->net[(size_t)(3 * s->nv) * stride + l]), 1e-12);
    for (int k = 0; k <= 12; ++k) EXPECT_LT(Dist(apex, PointAt(s, k * s->nu / 12.0, s->nv)), 1e-9);
    EXPECT_LT(Dist(s->net[0], s->net[3 * s->nu]), 1e-12) << "closed around";
    // a planar loop: the axis stands on its plane and the apex lies in it
    EXPECT_NEAR(1, fabs(s->poleNormals[kPoleVn].z), 1e-12);
    EXPECT_NEAR(0, apex.z, 1e-12);
    if (c.exact) {
      // straight edges with their inner points at the thirds
      for (int32_t k = 0; k < s->nu; ++k) {
        const Vec3 &a = s->net[3 * k], &b = s->net[3 * k + 3];
        Vec3 third = {a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3, a.z + (b.z - a.z) / 3};
        EXPECT_LT(Dist(third, s->net[3 * k + 1]), 1e-12);
        EXPECT_LT(Dist(c.points[(size_t)k], a), 1e-12);
      }
    }
  }
}

TEST_F(BoundaryFill, ASingleLoopResampledToFewerCellsKeepsEveryOtherNodeFromItsFirst) {
  Panel(false, true, 3, false, 4);
  std::vector<Vec3> hexagon;
  for (int k = 0; k < 6; ++k)
    hexagon.push_back(Vec3{2 * cos(k * 3.14159265358979 / 3), 2 * sin(k * 3.14159265358979 / 3), 1});
  SurfacePatch* s = Keep(BuildCapPatch(Poly(hexagon, true), 1));
  ASSERT_TRUE(s);
  ASSERT_EQ(3, s->nu);
  for (int k = 0; k < 3; ++k) EXPECT_LT(Dist(hexagon[(size_t)(2 * k)], s->net[3 * k]), 1e-6) << k;
  EXPECT_NEAR(1, s->net[(size_t)3 * (3 * s->nu + 1)].z, 1e-9) << "the apex in the loop's plane";
}

TEST_F(BoundaryFill, TwoCurvesMakeAsManyCellsAsTheCountButOnePerJunctionSpanAtLeast) {
  struct Case {
    int32_t countU, nu;
  } cases[] = {{8, 8}, {1, 2}, {3, 3}};
  for (const Case& c : cases) {
    Panel(false, true, c.countU, false, 4);
    // two half circles of one segment each
    POLY* a = Arc({-1, 0, 0}, {1, 0, 0}, {0, -2.6, 0}, {0, 2.6, 0});
    POLY* b = Arc({1, 0, 0}, {-1, 0, 0}, {0, 2.6, 0}, {0, -2.6, 0});
    SurfacePatch* s = Keep(BuildCapPatch(Chain({a, b}), 0));
    a->link = nullptr;
    ASSERT_TRUE(s);
    EXPECT_EQ(c.nu, s->nu);
    EXPECT_EQ(1, s->nv) << "fixed v released: one ring";
    EXPECT_NEAR(0, s->net[(size_t)3 * (3 * s->nu + 1)].z, 1e-9);
  }
}

}  // namespace
