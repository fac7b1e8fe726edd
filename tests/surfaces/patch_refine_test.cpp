// Patch refinement: the shape is kept at sampled parameters for seeded random patches, grid
// lines and out-of-range parameters change nothing, trim nodes and rings are remapped with
// nodes on the new line, and the list, the join groups and the marks follow the new patch.
#include <gtest/gtest.h>

#include "tests/surfaces/patch_test_nets.h"
#include "tests/surfaces/surface_samples.h"

using namespace patch_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

class PatchRefineTest : public KeptPatches {};

Vec3 At(const SurfacePatch* p, double u, double v) {
  Vec3 r[3];
  InquireSurface(p, u, v, 0, r, 0);
  return r[0];
}

struct RefineCase {
  const char* name;
  int32_t nu, nv;
  bool alongU;
  double t;
  unsigned seed;
};

TEST_F(PatchRefineTest, RefinementKeepsTheShape) {
  const RefineCase cases[] = {
      {"1x1 at u 0.5", 1, 1, true, 0.5, 1},    {"3x2 at u 1.3", 3, 2, true, 1.3, 2},
      {"3x2 at u 2.9", 3, 2, true, 2.9, 3},    {"2x3 at v 0.25", 2, 3, false, 0.25, 4},
      {"2x3 at v 2.5", 2, 3, false, 2.5, 5},   {"4x4 at v 1.75", 4, 4, false, 1.75, 6},
  };
  for (const RefineCase& c : cases) {
    std::mt19937 random(c.seed);
    SurfacePatch* old = RandomNetPatch(c.nu, c.nv, &random, false);
    UpdateCurvesFromNet(old);
    std::vector<Vec3> before;
    std::vector<std::pair<double, double>> samples;
    std::uniform_real_distribution<double> du(0, c.nu), dv(0, c.nv);
    for (int k = 0; k < 40; ++k) {
      samples.push_back({du(random), dv(random)});
      before.push_back(At(old, samples.back().first, samples.back().second));
    }
    SurfacePatch* p = c.alongU ? InsertUIsoCurve(old, c.t) : InsertVIsoCurve(old, c.t);
    Keep(p);
    ASSERT_EQ(c.nu + (c.alongU ? 1 : 0), p->nu) << c.name;
    ASSERT_EQ(c.nv + (c.alongU ? 0 : 1), p->nv) << c.name;
    int32_t k = (int32_t)c.t;
    for (size_t s = 0; s < samples.size(); ++s) {
      double u = samples[s].first, v = samples[s].second;
      double& along = c.alongU ? u : v;
      if (along > k) along += std::min(along - k, 1.0);
      Vec3 after = At(p, u, v);
      EXPECT_TRUE(Same(before[s], after, 1e-9)) << c.name << " sample " << s << " "
                                                  << Text(before[s]) << " " << Text(after);
    }
  }
}

TEST_F(PatchRefineTest, NearGridLinesAndOutsideNothingHappens) {
  struct {
    const char* name;
    bool alongU;
    double t;
  } cases[] = {{"u 2.00005", true, 2.00005}, {"u nu + 0.3", true, 3.3}, {"u -0.2", true, -0.2},
               {"v 0.99995", false, 0.99995}, {"v at 1", false, 1.0}, {"v nv + 0.3", false, 2.3}};
  for (auto& c : cases) {
    std::mt19937 random(9);
    SurfacePatch* p = Keep(RandomNetPatch(3, 2, &random, false));
    SurfacePatch* r = c.alongU ? InsertUIsoCurve(p, c.t) : InsertVIsoCurve(p, c.t);
    EXPECT_EQ(p, r) << c.name;
    EXPECT_EQ(3, r->nu) << c.name;
    EXPECT_EQ(2, r->nv) << c.name;
  }
}

TEST_F(PatchRefineTest, EvenlySpacedEdgeSplitsIntoSixths) {
  SurfacePatch* p = NewSurfacePatch(1, 1);
  p->net = (Vec3*)Allocate(16 * sizeof(Vec3));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) p->net[r * 4 + c] = Vec3{c / 3.0, r / 3.0, 0};
  UpdateCurvesFromNet(p);
  p = Keep(InsertUIsoCurve(p, 0.5));
  ASSERT_EQ(2, p->nu);
  for (int c = 0; c <= 6; ++c)
    EXPECT_TRUE(Same(NetPoint(p, 0, c), Vec3{c / 6.0, 0, 0}, 1e-15)) << c;
}

TEST_F(PatchRefineTest, TrimNodesAreRemappedAndCrossingsGetNodes) {
  SurfacePatch* p = surface_samples::SheetPatch(2, 1, Vec3{0, 0, 0});
  // a ring in cell 0 from U 0.2 to 0.8, and a node right of the split at 1.7
  TrimLoop* loop = surface_samples::AddTrimLoop(p, {{0.2, 0.2}, {0.8, 0.4}, {1.7, 0.6}, {0.25, 0.8}},
                                                0, false);
  loop->refU = 0.25;
  p = Keep(InsertUIsoCurve(p, 0.5));
  ASSERT_EQ(p, p->loops->ring->patch);
  EXPECT_DOUBLE_EQ(0.5, p->loops->refU);
  std::vector<std::pair<double, uint8_t>> us;
  TrimNode* n = p->loops->ring;
  do {
    us.push_back({n->u, n->flags});
    EXPECT_EQ(p, n->patch);
    n = n->next;
  } while (n != p->loops->ring);
  // 0.2 -> 0.4, 0.8 -> 1.6 with a node at 1 between, the old line node 1 -> 2, 1.7 -> 2.7,
  // back across 2 and 1 to 0.25 -> 0.5
  std::vector<double> expected = {0.4, 1.0, 1.6, 2.0, 2.7, 2.0, 1.0, 0.5};
  ASSERT_EQ(expected.size(), us.size());
  for (size_t k = 0; k < us.size(); ++k) EXPECT_NEAR(expected[k], us[k].first, 1e-12) << k;
  EXPECT_TRUE(us[1].second & kTrimOnULine);
  // the added node's v lies on the old segment 0.2..0.8 / 0.2..0.4, linearly in u
  n = p->loops->ring->next;
  EXPECT_NEAR(0.2 + (1.0 - 0.4) / (1.6 - 0.4) * 0.2, n->v, 1e-12);
  // the new line's chain holds the nodes on it
  int onLine = 0;
  for (TrimNode* q = p->uLineNodes[1]; q; q = q->nextOnULine) ++onLine;
  EXPECT_EQ(2, onLine);
}

TEST_F(PatchRefineTest, FirstPatchOfAListHandsOverFirstJoinsAndMarks) {
  surface_samples::Features f;
  f.patches = 2;
  f.joinGroups = 1;
  SurfacePatch* first = surface_samples::SampleSurface(f);
  SurfacePatch* second = first->next;
  PatchJoin* join = GroupJoins(first->joinGroups)[0];
  join->a = first;
  join->b = second;
  join->edgeA = kShapeCollapsedV0;
  join->edgeB = kShapeCollapsedV0;
  int16_t* cells = JoinCells(join);
  cells[0] = 0, cells[1] = 2, cells[2] = 1;
  MarkedCtrlPoint mark = {nullptr, 2, 1, first, Vec3{0, 0, 0}};
  MarkedCtrlPoints = &mark;
  SurfacePatch* p = InsertUIsoCurve(first, 0.5);
  MarkedCtrlPoints = nullptr;
  Keep(p);
  ASSERT_NE(first, p);
  EXPECT_EQ(p, p->first);
  EXPECT_EQ(second, p->next);
  EXPECT_EQ(p, second->first);
  ASSERT_NE(nullptr, p->joinGroups);
  EXPECT_EQ(p, join->a);
  EXPECT_EQ(second, join->b);
  EXPECT_EQ(3, cells[1]);  // past the split cell along the refined edge
  EXPECT_EQ(1, cells[2]);  // the other patch's side is unchanged
  EXPECT_EQ(p, mark.patch);
  EXPECT_EQ(3, mark.i);
}

TEST_F(PatchRefineTest, SplitCubicAtHalfWritesTheTwoHalves) {
  Vec3 pts[7] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}, {}, {}, {4, 0, 2}};
  SplitCubicAtHalf(pts, 1);
  EXPECT_TRUE(Same(pts[1], Vec3{0.5, 1, 0}, 0));
  EXPECT_TRUE(Same(pts[3], Vec3{2, 1.5, 0.625}, 1e-15));
  EXPECT_TRUE(Same(pts[5], Vec3{3.5, 1, 1.5}, 0));
  EXPECT_TRUE(Same(pts[6], Vec3{4, 0, 2}, 0));
}

}  // namespace
