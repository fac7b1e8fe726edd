// The two descriptions of a patch turned into each other: seeded random nets through the
// iso-curves and back (whole without twist, their cell borders with twist), iso-curves through
// the net and back, the flat cell of evenly spaced points, the tangents made up across a
// collapsed edge from its pole normal (and only with the edge's flag), and the Bernstein basis
// table with the orders it writes.
#include "tests/model/model_test_env.h"
#include "tests/surfaces/patch_test_nets.h"

#include <string.h>

using namespace model_test;
using namespace patch_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PatchConvert : public KeptPatches {
 protected:
  // A patch of the same size whose iso-curve nodes are the given patch's, without a net.
  SurfacePatch* CurvesOnly(const SurfacePatch* from) {
    SurfacePatch* p = Keep(NewSurfacePatch(from->nu, from->nv));
    size_t nodes = 2 * (size_t)(from->nu + 1) * (size_t)(from->nv + 1);
    memcpy(p->uIsoCurves[0].nodes, from->uIsoCurves[0].nodes, nodes * sizeof(CurveNode));
    p->shapeFlags = from->shapeFlags;
    memcpy(p->poleNormals, from->poleNormals, sizeof p->poleNormals);
    return p;
  }
};

TEST_F(PatchConvert, NetToIsoCurvesToNetGivesTheNetBack) {
  std::mt19937 random(2024);
  struct Size {
    int32_t nu, nv;
  } sizes[] = {{1, 1}, {2, 3}, {4, 2}, {3, 5}};
  for (const Size& size : sizes)
    for (bool zeroTwist : {true, false})
      for (int trial = 0; trial < 3; ++trial) {
        SurfacePatch* p = Keep(RandomNetPatch(size.nu, size.nv, &random, zeroTwist));
        UpdateCurvesFromNet(p);
        SurfacePatch* q = CurvesOnly(p);
        ASSERT_EQ(1, BuildControlNets(q));
        ASSERT_NE(nullptr, q->net);
        int differing = 0;
        for (int r = 0; r <= 3 * size.nv; ++r)
          for (int c = 0; c <= 3 * size.nu; ++c) {
            bool inner = r % 3 && c % 3;
            bool same = Same(NetPoint(p, r, c), NetPoint(q, r, c), 1e-12);
            if (!inner || zeroTwist) {
              EXPECT_TRUE(same) << size.nu << "x" << size.nv << " twist-free " << zeroTwist
                                << " row " << r << " column " << c << " "
                                << Text(NetPoint(p, r, c)) << " " << Text(NetPoint(q, r, c));
            }
            differing += same ? 0 : 1;
          }
        if (!zeroTwist) {
          EXPECT_GT(differing, 0) << "a net with twist loses it";
        }
      }
}

TEST_F(PatchConvert, IsoCurvesToNetToIsoCurvesGivesTheCurvesBack) {
  std::mt19937 random(77);
  std::uniform_real_distribution<double> d(-5, 5);
  auto any = [&]() { return Vec3{d(random), d(random), d(random)}; };
  for (int32_t nu : {1, 3})
    for (int32_t nv : {1, 2}) {
      SurfacePatch* p = Keep(NewSurfacePatch(nu, nv));
      for (int32_t j = 0; j <= nv; ++j)
        for (int32_t i = 0; i <= nu; ++i) {
          CurveNode& u = p->uIsoCurves[j].nodes[i];
          CurveNode& v = p->vIsoCurves[i].nodes[j];
          u.position = v.position = any();
          // corners inside, one tangent at the free ends
          u.outgoing = any();
          u.incoming = i == 0 ? u.outgoing : any();
          if (i == nu) u.outgoing = u.incoming;
          v.outgoing = any();
          v.incoming = j == 0 ? v.outgoing : any();
          if (j == nv) v.outgoing = v.incoming;
        }
      SurfacePatch* q = CurvesOnly(p);
      ASSERT_EQ(1, BuildControlNets(q));
      UpdateCurvesFromNet(q);
      size_t nodes = 2 * (size_t)(nu + 1) * (size_t)(nv + 1);
      for (size_t k = 0; k < nodes; ++k) {
        const CurveNode &a = p->uIsoCurves[0].nodes[k], &b = q->uIsoCurves[0].nodes[k];
        EXPECT_TRUE(Same(a.position, b.position, 0)) << nu << "x" << nv << " node " << k;
        EXPECT_TRUE(Same(a.outgoing, b.outgoing, 1e-12)) << nu << "x" << nv << " node " << k;
        EXPECT_TRUE(Same(a.incoming, b.incoming, 1e-12)) << nu << "x" << nv << " node " << k;
      }
    }
  UpdateCurvesFromNet(nullptr);
  SurfacePatch* bare = Keep(NewSurfacePatch(1, 1));
  UpdateCurvesFromNet(bare);  // no net: the curves stay as they are
  EXPECT_TRUE(Same(Vec3{0, 0, 0}, bare->uIsoCurves[1].nodes[1].outgoing, 0));
}

TEST_F(PatchConvert, AFlatCellGivesEvenlySpacedPoints) {
  SurfacePatch* p = Keep(NewSurfacePatch(1, 1));
  Vec3 corners[2][2] = {{{0, 0, 0}, {0, 3, 0}}, {{3, 0, 0}, {3, 3, 0}}};  // [i][j]
  for (int i = 0; i <= 1; ++i)
    for (int j = 0; j <= 1; ++j) {
      p->uIsoCurves[j].nodes[i] = CurveNode{corners[i][j], {3, 0, 0}, {3, 0, 0}};
      p->vIsoCurves[i].nodes[j] = CurveNode{corners[i][j], {0, 3, 0}, {0, 3, 0}};
    }
  ASSERT_EQ(1, BuildControlNets(p));
  for (int r = 0; r <= 3; ++r)
    for (int c = 0; c <= 3; ++c)
      EXPECT_TRUE(Same(Vec3{(double)c, (double)r, 0}, NetPoint(p, r, c), 1e-15))
          << r << " " << c << " " << Text(NetPoint(p, r, c));
  // a net that is there is filled again in place
  Vec3* net = p->net;
  NetPoint(p, 1, 1) = Vec3{9, 9, 9};
  ASSERT_EQ(1, BuildControlNets(p));
  EXPECT_EQ(net, p->net);
  EXPECT_TRUE(Same(Vec3{1, 1, 0}, NetPoint(p, 1, 1), 1e-15));
}

TEST_F(PatchConvert, TangentsAcrossACollapsedEdgeComeFromItsPoleNormal) {
  struct Case {
    const char* what;
    uint8_t shape;
    Vec3 pole;         // the pole normal of the edge u = 0
    Vec3 nextToPole;   // control point (row 1, column 0): b[0][1] of cell (0, 0)
  } cases[] = {
      {"collapsed, normal up", kShapeInMemory | kShapeCollapsedU0, {0, 0, 1}, {0, 0.01 / 3, 0}},
      {"collapsed, normal down", kShapeInMemory | kShapeCollapsedU0, {0, 0, -2}, {0, -0.01 / 3, 0}},
      {"collapsed, no normal", kShapeInMemory | kShapeCollapsedU0, {0, 0, 0}, {0, 0, 0}},
      {"not collapsed: the stored tangent", kShapeInMemory, {0, 0, 1}, {0, 0, 1.0 / 3}},
  };
  for (const Case& c : cases) {
    SurfacePatch* p = Keep(NewSurfacePatch(1, 1));
    p->shapeFlags = c.shape;
    p->poleNormals[kPoleU0] = c.pole;
    for (int i = 0; i <= 1; ++i)
      for (int j = 0; j <= 1; ++j) {
        Vec3 at = i == 0 ? Vec3{0, 0, 0} : Vec3{1, (double)j, 0};  // u = 0 is one point
        p->uIsoCurves[j].nodes[i] = CurveNode{at, {1, 0, 0}, {1, 0, 0}};
        p->vIsoCurves[i].nodes[j] = CurveNode{at, {0, 0, 1}, {0, 0, 1}};
      }
    ASSERT_EQ(1, BuildControlNets(p));
    EXPECT_TRUE(Same(c.nextToPole, NetPoint(p, 1, 0), 1e-15)) << c.what << " " << Text(NetPoint(p, 1, 0));
    EXPECT_TRUE(Same(Vec3{0, 0, 0}, NetPoint(p, 0, 0), 0)) << c.what;
    // the far edge u = 1 keeps its stored tangents
    EXPECT_TRUE(Same(Vec3{1, 0, 1.0 / 3}, NetPoint(p, 1, 3), 1e-15)) << c.what;
  }
}

TEST_F(PatchConvert, BernsteinBasisValuesAndDerivatives) {
  struct Case {
    double t;
    double table[4][4];  // [b][order]
  } cases[] = {
      {0, {{1, -3, 6, -6}, {0, 3, -12, 18}, {0, 0, 6, -18}, {0, 0, 0, 6}}},
      {1, {{0, 0, 0, -6}, {0, 0, 6, 18}, {0, -3, -12, -18}, {1, 3, 6, 6}}},
      {0.5, {{0.125, -0.75, 3, -6}, {0.375, -0.75, -3, 18}, {0.375, 0.75, -3, -18}, {0.125, 0.75, 3, 6}}},
  };
  for (const Case& c : cases) {
    double table[4][4];
    BernsteinBasis(table, c.t, 3);
    for (int b = 0; b < 4; ++b)
      for (int d = 0; d < 4; ++d) EXPECT_DOUBLE_EQ(c.table[b][d], table[b][d]) << c.t << " " << b << " " << d;
  }
  // only the orders asked for are written
  for (int order = -1; order <= 4; ++order) {
    double table[4][4];
    for (auto& row : table)
      for (double& x : row) x = 99;
    BernsteinBasis(table, 0.25, order);
    int highest = order < 0 ? 0 : order > 3 ? 3 : order;
    for (int b = 0; b < 4; ++b)
      for (int d = 0; d < 4; ++d) EXPECT_EQ(d > highest, table[b][d] == 99) << order << " " << b << " " << d;
  }
}

TEST_F(PatchConvert, NetsAreBuiltForEveryPatchOfTheList) {
  SurfacePatch* a = Keep(NewSurfacePatch(2, 1));
  SurfacePatch* b = NewSurfacePatch(1, 3);
  a->next = b;
  b->first = a;
  ASSERT_EQ(1, BuildControlNets(a));
  ASSERT_NE(nullptr, a->net);
  ASSERT_NE(nullptr, b->net);
  int blocks = LiveBlocks();
  FreeSurfacePatches(a);
  patches.clear();
  EXPECT_EQ(blocks - 4, LiveBlocks()) << "two patches and their nets";
}

}  // namespace
