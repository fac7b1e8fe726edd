// Reshaping by iso-curves: arc lengths of curve segments, the chord rule at open and closed
// ends, tangents fitted to arc lengths after a control point moved, the quarter turns of a net,
// pole smoothing, the grid node move over seams and poles and to joined patches, and the
// normal flip.
#include <gtest/gtest.h>

#include "surfaces/curve_length.h"
#include "tests/surfaces/patch_test_nets.h"
#include "tests/surfaces/surface_samples.h"

using namespace patch_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

class IsoTangentsTest : public KeptPatches {};

TEST_F(IsoTangentsTest, SegmentLengthsOfKnownCurves) {
  CurveRecord* c = NewCurve(2);
  // a straight segment with uneven tangents still measures its chord; a quarter circle of radius
  // 1 in Hermite form measures close to pi / 2
  c->nodes[0].position = Vec3{0, 0, 0};
  c->nodes[0].outgoing = Vec3{1, 0, 0};
  c->nodes[1].position = Vec3{3, 0, 0};
  c->nodes[1].incoming = Vec3{5, 0, 0};
  double k = 4 * (sqrt(2.0) - 1) / 3 * 3;  // tangent length of the usual Bezier circle
  c->nodes[1].outgoing = Vec3{0, 0, 0};
  c->nodes[1].position = Vec3{3, 0, 0};
  CurveRecord* q = NewCurve(1);
  q->nodes[0].position = Vec3{1, 0, 0};
  q->nodes[0].outgoing = Vec3{0, k, 0};
  q->nodes[1].position = Vec3{0, 1, 0};
  q->nodes[1].incoming = Vec3{-k, 0, 0};
  EXPECT_NEAR(3.0, PathSegmentLength(c, 0), 1e-12);
  EXPECT_NEAR(acos(-1.0) / 2, PathSegmentLength(q, 0), 3e-4);
  EXPECT_EQ(0.0, PathSegmentLength(c, 2));
  EXPECT_EQ(0.0, PathSegmentLength(c, -1));
  EXPECT_EQ(0.0, PathSegmentLength(nullptr, 0));
  // against a fine polyline
  double sum = 0;
  Vec3 prev;
  CurvePoint(&prev, q, 0);
  for (int s = 1; s <= 20000; ++s) {
    Vec3 p;
    CurvePoint(&p, q, s / 20000.0);
    Vec3 d = {p.x - prev.x, p.y - prev.y, p.z - prev.z};
    sum += VecLength(&d);
    prev = p;
  }
  EXPECT_NEAR(sum, PathSegmentLength(q, 0), 1e-8);
  FreeBlock(c);
  FreeBlock(q);
}

TEST_F(IsoTangentsTest, ChordRuleAtOpenAndClosedEnds) {
  CurveRecord* c = NewCurve(3);
  Vec3 pts[4] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {0, 0, 0}};
  for (int k = 0; k < 4; ++k) c->nodes[k].position = pts[k];
  struct {
    const char* name;
    int k, closed;
    Vec3 out, in;
  } cases[] = {
      // open start: itself as predecessor, incoming of length 0
      {"open start", 0, 0, {1, 0, 0}, {0, 0, 0}},
      // open end: itself as successor, outgoing of length 0
      {"open end", 3, 0, {0, 0, 0}, {-2, -1, 0}},
      // closed start: node n - 1 before it
      // closed: node n - 1 before the start and node 1 after the end, so both ends of the seam
      // take the direction from node 2 to node 1
      {"closed start", 0, 1, {-sqrt(0.5), -sqrt(0.5), 0}, {-sqrt(2.5), -sqrt(2.5), 0}},
      {"closed end", 3, 1, {-sqrt(0.5), -sqrt(0.5), 0}, {-sqrt(2.5), -sqrt(2.5), 0}},
  };
  for (auto& t : cases) {
    ChordRuleTangents(c, t.k, t.closed);
    EXPECT_TRUE(Same(c->nodes[t.k].outgoing, t.out, 1e-12))
        << t.name << " " << Text(c->nodes[t.k].outgoing);
    EXPECT_TRUE(Same(c->nodes[t.k].incoming, t.in, 1e-12))
        << t.name << " " << Text(c->nodes[t.k].incoming);
  }
  FreeBlock(c);
}

TEST_F(IsoTangentsTest, TangentsMatchArcLengthsAfterANodeMoves) {
  std::mt19937 random(17);
  for (int round = 0; round < 4; ++round) {
    SurfacePatch* p = Keep(RandomNetPatch(3, 2, &random, false));
    UpdateCurvesFromNet(p);
    Vec3 moved = *GridNodePoint(p, 1, 1);
    moved.z += 2.5;
    SetGridNode(p, 1, 1, &moved);
    UpdateIsoCurves(p, nullptr);
    ASSERT_NE(nullptr, p->net);
    for (int j = 0; j <= p->nv; ++j) {
      CurveRecord* c = &p->uIsoCurves[j];
      for (int s = 0; s < c->n; ++s) {
        // the arc length of the segment with tangents as long as its chord
        CurveRecord* chordCurve = NewCurve(1);
        chordCurve->nodes[0] = c->nodes[s];
        chordCurve->nodes[1] = c->nodes[s + 1];
        Vec3 chord = {c->nodes[s + 1].position.x - c->nodes[s].position.x,
                      c->nodes[s + 1].position.y - c->nodes[s].position.y,
                      c->nodes[s + 1].position.z - c->nodes[s].position.z};
        Vec3 d;
        VecNormalize(&d, &chordCurve->nodes[0].outgoing);
        VecScale(&chordCurve->nodes[0].outgoing, &d, VecLength(&chord));
        VecNormalize(&d, &chordCurve->nodes[1].incoming);
        VecScale(&chordCurve->nodes[1].incoming, &d, VecLength(&chord));
        double arc = PathSegmentLength(chordCurve, 0);
        FreeBlock(chordCurve);
        EXPECT_GE(arc, VecLength(&chord) - 1e-12);
        EXPECT_NEAR(arc, VecLength(&c->nodes[s].outgoing), 1e-6 * (1 + arc)) << j << " " << s;
        EXPECT_NEAR(arc, VecLength(&c->nodes[s + 1].incoming), 1e-6 * (1 + arc)) << j << " " << s;
      }
    }
    // the moved node stays where it was put, on both curves and in the net
    EXPECT_TRUE(Same(p->vIsoCurves[1].nodes[1].position, moved, 1e-9));
    EXPECT_TRUE(Same(NetPoint(p, 3, 3), moved, 1e-9));
  }
}

TEST_F(IsoTangentsTest, ExactBorderKeepsTheOuterCurvesAndMarksTouchOnlyTheirNodes) {
  std::mt19937 random(5);
  SurfacePatch* p = Keep(RandomNetPatch(2, 2, &random, false));
  UpdateCurvesFromNet(p);
  p->surfFlags |= 0x01;
  CurveNode border[3];
  memcpy(border, p->uIsoCurves[0].nodes, sizeof border);
  UpdateIsoCurves(p, nullptr);
  EXPECT_EQ(0, memcmp(border, p->uIsoCurves[0].nodes, sizeof border));
  // with a mark only node (1, 1) of its two curves changes
  SurfacePatch* q = Keep(RandomNetPatch(2, 2, &random, false));
  UpdateCurvesFromNet(q);
  CurveNode u1[3], v1[3];
  memcpy(u1, q->uIsoCurves[1].nodes, sizeof u1);
  memcpy(v1, q->vIsoCurves[1].nodes, sizeof v1);
  MarkedCtrlPoint m = {nullptr, 1, 1, q, Vec3{0, 0, 0}};
  UpdateIsoCurves(q, &m);
  EXPECT_EQ(0, memcmp(&u1[0], &q->uIsoCurves[1].nodes[0], sizeof(CurveNode)));
  EXPECT_EQ(0, memcmp(&u1[2], &q->uIsoCurves[1].nodes[2], sizeof(CurveNode)));
  EXPECT_NE(0, memcmp(&u1[1], &q->uIsoCurves[1].nodes[1], sizeof(CurveNode)));
  EXPECT_NE(0, memcmp(&v1[1], &q->vIsoCurves[1].nodes[1], sizeof(CurveNode)));
}

TEST_F(IsoTangentsTest, TurningLeftThenRightIsTheIdentity) {
  std::mt19937 random(3);
  const int sizes[][2] = {{1, 1}, {2, 3}, {3, 2}, {4, 1}};
  for (auto& s : sizes) {
    SurfacePatch* p = Keep(RandomNetPatch(s[0], s[1], &random, false));
    Vec3* left = TurnNetLeft(p->net, nullptr, s[0], s[1]);
    // the corner (0, 0) goes to row 3a, column 0
    EXPECT_TRUE(Same(left[(size_t)(3 * s[0]) * (3 * s[1] + 1)], p->net[0], 0));
    Vec3* back = TurnNetRight(left, nullptr, s[1], s[0]);
    size_t points = (size_t)(3 * s[0] + 1) * (3 * s[1] + 1);
    EXPECT_EQ(0, memcmp(back, p->net, points * sizeof(Vec3))) << s[0] << "x" << s[1];
    Vec3* right = TurnNetRight(p->net, nullptr, s[0], s[1]);
    Vec3* again = TurnNetLeft(right, nullptr, s[1], s[0]);
    EXPECT_EQ(0, memcmp(again, p->net, points * sizeof(Vec3))) << s[0] << "x" << s[1];
    FreeBlock(left);
    FreeBlock(back);
    FreeBlock(right);
    FreeBlock(again);
  }
}

// A cone-like cap of nu x nv cells over the circle of radius 2, its edge v = nv drawn into the
// apex, closed in u.
SurfacePatch* Cap(int nu, int nv, std::mt19937* random) {
  SurfacePatch* p = NewSurfacePatch(nu, nv);
  int w = 3 * nu + 1;
  p->net = (Vec3*)Allocate((size_t)w * (3 * nv + 1) * sizeof(Vec3));
  std::uniform_real_distribution<double> jitter(-0.1, 0.1);
  for (int r = 0; r <= 3 * nv; ++r)
    for (int c = 0; c < w; ++c) {
      double a = 2 * acos(-1.0) * c / (w - 1), rad = 2.0 * (3 * nv - r) / (3 * nv);
      p->net[(size_t)r * w + c] = Vec3{rad * cos(a) + (r && r < 3 * nv ? jitter(*random) : 0),
                                       rad * sin(a), 1.0 * r / (3 * nv)};
    }
  for (int r = 0; r <= 3 * nv; ++r) p->net[(size_t)r * w + w - 1] = p->net[(size_t)r * w];
  p->shapeFlags |= kShapeCollapsedVn | kShapeClosedU;
  UpdateCurvesFromNet(p);
  return p;
}

TEST_F(IsoTangentsTest, PoleSmoothingKeepsPoleRowsAndSmoothsNodeColumns) {
  std::mt19937 random(11);
  SurfacePatch* p = Keep(Cap(4, 3, &random));
  int w = 13, rows = 10;
  std::vector<Vec3> row0(p->net, p->net + w), rowLast(p->net + (size_t)(rows - 1) * w,
                                                      p->net + (size_t)rows * w);
  UpdateIsoCurves(p, nullptr);  // collapsed along v only: the pole smoothing
  EXPECT_EQ(0, memcmp(row0.data(), p->net, w * sizeof(Vec3)));
  EXPECT_EQ(0, memcmp(rowLast.data(), p->net + (size_t)(rows - 1) * w, w * sizeof(Vec3)));
  for (int r = 1; r < rows - 1; ++r) {
    Vec3* row = p->net + (size_t)r * w;
    EXPECT_TRUE(Same(row[0], row[w - 1], 0)) << r;  // the seam stays closed
    for (int k = 0; k < 4; ++k) {
      // each node point is the middle of its two neighbours
      Vec3 before = row[k == 0 ? w - 2 : 3 * k - 1], after = row[3 * k + 1];
      Vec3 mid = {(before.x + after.x) / 2, (before.y + after.y) / 2, (before.z + after.z) / 2};
      EXPECT_TRUE(Same(row[3 * k], mid, 1e-12)) << r << " " << k;
    }
  }
  // the iso-curves follow the net
  EXPECT_TRUE(Same(p->uIsoCurves[1].nodes[2].position, p->net[(size_t)3 * w + 6], 1e-12));
}

TEST_F(IsoTangentsTest, CollapsedAlongUIsSmoothedThroughTheTurnedNet) {
  std::mt19937 random(12);
  SurfacePatch* cap = Keep(Cap(3, 2, &random));
  // the same cap turned so that its pole lies on u = 0
  SurfacePatch* p = Keep(NewSurfacePatch(2, 3));
  p->net = TurnNetRight(cap->net, nullptr, 3, 2);
  p->shapeFlags = kShapeInMemory | kShapeCollapsedU0 | kShapeClosedV;
  UpdateCurvesFromNet(p);
  UpdateIsoCurves(cap, nullptr);
  UpdateIsoCurves(p, nullptr);
  Vec3* expected = TurnNetRight(cap->net, nullptr, 3, 2);
  EXPECT_EQ(0, memcmp(expected, p->net, (size_t)7 * 10 * sizeof(Vec3)));
  FreeBlock(expected);
}

TEST_F(IsoTangentsTest, GridNodeMovesOverSeamsAndPoles) {
  struct {
    const char* name;
    uint8_t flags;
    int i, j;
    std::vector<std::pair<int, int>> moved;
  } cases[] = {
      {"inner node", 0, 1, 1, {{1, 1}}},
      {"closed in u", kShapeClosedU, 0, 1, {{0, 1}, {2, 1}}},
      {"closed both at the corner", kShapeClosedU | kShapeClosedV, 0, 0, {{0, 0}, {2, 0}, {0, 2}}},
      {"pole v = 0", kShapeCollapsedV0, 1, 0, {{0, 0}, {1, 0}, {2, 0}}},
      {"pole u = nu", kShapeCollapsedUn, 2, 1, {{2, 0}, {2, 1}, {2, 2}}},
      {"outside", 0, 3, 1, {}},
  };
  for (auto& c : cases) {
    std::mt19937 random(1);
    SurfacePatch* p = Keep(RandomNetPatch(2, 2, &random, false));
    UpdateCurvesFromNet(p);
    p->shapeFlags |= c.flags;
    Vec3 target = {100, 200, 300};
    SetGridNode(p, c.i, c.j, &target);
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 2; ++j) {
        bool expect = false;
        for (auto& m : c.moved) expect = expect || (m.first == i && m.second == j);
        EXPECT_EQ(expect, Same(p->uIsoCurves[j].nodes[i].position, target, 0))
            << c.name << " (" << i << ", " << j << ")";
        EXPECT_TRUE(Same(p->uIsoCurves[j].nodes[i].position, p->vIsoCurves[i].nodes[j].position, 0))
            << c.name;
      }
  }
}

TEST_F(IsoTangentsTest, JoinedPatchesAndTheBorderCurveFollow) {
  surface_samples::Features f;
  f.patches = 2;
  f.joinGroups = 1;
  SurfacePatch* first = Keep(surface_samples::SampleSurface(f));
  SurfacePatch* second = first->next;
  PatchJoin* join = GroupJoins(first->joinGroups)[0];
  join->a = first;
  join->b = second;
  join->edgeA = kShapeCollapsedUn;
  join->edgeB = kShapeCollapsedU0 | 0x01;
  int16_t* cells = JoinCells(join);
  cells[0] = 2, cells[1] = 1, cells[2] = 2;  // border node 2; first's j = 1 is second's j = 2
  Vec3 target = {7, 8, 9};
  SetGridNode(first, first->nu, 1, &target);
  PropagateToJoined(first, first, first->nu, 1, &target);
  EXPECT_TRUE(Same(*GridNodePoint(second, 0, 2), target, 0));
  EXPECT_TRUE(Same(first->joinGroups->curve->nodes[2].position, target, 0));
  EXPECT_FALSE(Same(*GridNodePoint(second, 0, 1), target, 0));
}

TEST_F(IsoTangentsTest, FlippingTwiceRestores) {
  SurfacePatch* p = Keep(NewSurfacePatch(1, 1));
  uint8_t before = p->surfFlags;
  FlipSurfaceNormals(p);
  EXPECT_EQ(before ^ kSurfFlipped, p->surfFlags);
  FlipSurfaceNormals(p);
  EXPECT_EQ(before, p->surfFlags);
  FlipSurfaceNormals(nullptr);
}

}  // namespace
