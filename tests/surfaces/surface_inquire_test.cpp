// Surface evaluation: the order of the result and its clamping, every derivative asked for
// against finite differences on seeded random nets, the values at cell borders from both sides
// and at the far border, the pole returned near a collapsed edge (with and without blending,
// and with the patch's blending off), the made-up derivative there, the blending across creased
// borders next to a collapsed edge (linear from the mean at the border to the cell's own a
// third of a cell away, across the seam only when closed), and the normal's direction.
#include "tests/model/model_test_env.h"
#include "tests/surfaces/patch_test_nets.h"

using namespace model_test;
using namespace patch_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class Inquire : public KeptPatches {
 protected:
  // A random net whose top row (v = nv) is collapsed onto one point, the iso-curves made
  // from the net, the pole normal straight up.
  SurfacePatch* TopPole(int32_t nu, int32_t nv, uint32_t seed) {
    std::mt19937 random(seed);
    SurfacePatch* p = Keep(RandomNetPatch(nu, nv, &random, false));
    for (int c = 0; c <= 3 * nu; ++c) NetPoint(p, 3 * nv, c) = Vec3{0.5, 0.25, 8};
    p->shapeFlags |= kShapeCollapsedVn;
    p->poleNormals[kPoleVn] = Vec3{0, 0, 1};
    UpdateCurvesFromNet(p);
    return p;
  }
  // The same with the right column (u = nu) collapsed.
  SurfacePatch* RightPole(int32_t nu, int32_t nv, uint32_t seed) {
    std::mt19937 random(seed);
    SurfacePatch* p = Keep(RandomNetPatch(nu, nv, &random, false));
    for (int r = 0; r <= 3 * nv; ++r) NetPoint(p, r, 3 * nu) = Vec3{-1, 2, 6};
    p->shapeFlags |= kShapeCollapsedUn;
    p->poleNormals[kPoleUn] = Vec3{1, 0, 0};
    UpdateCurvesFromNet(p);
    return p;
  }
};

struct Result {
  Vec3 v[10];
};
Result At(const SurfacePatch* p, double u, double v, int order, int blend) {
  Result r;
  InquireSurface(p, u, v, order, r.v, blend);
  return r;
}

TEST_F(Inquire, TheResultHoldsTheDerivativesInTheirOrder) {
  struct Case {
    int order;
    int count;
    int su, sv;
  } cases[] = {{0, 1, -1, -1}, {1, 3, 2, 1}, {2, 6, 3, 1}, {3, 10, 4, 1}, {5, 10, 4, 1}, {-1, 1, -1, -1}};
  std::mt19937 random(5);
  SurfacePatch* p = Keep(RandomNetPatch(2, 2, &random, false));
  for (const Case& c : cases) {
    Vec3 out[12];
    for (Vec3& x : out) x = Vec3{99, 99, 99};
    InquireSurface(p, 0.7, 1.2, c.order, out, 0);
    for (int k = 0; k < 12; ++k)
      EXPECT_EQ(k >= c.count, Same(Vec3{99, 99, 99}, out[k], 0)) << c.order << " " << k;
    int order = c.order < 0 ? 0 : c.order > 3 ? 3 : c.order;
    EXPECT_EQ(c.count, InquiryCount(order));
    if (c.su >= 0) {
      EXPECT_EQ(c.su, InquiryIndex(order, 1, 0)) << c.order;
      EXPECT_EQ(c.sv, InquiryIndex(order, 0, 1)) << c.order;
    }
  }
  // the layout of order 3: S, Sv, Svv, Svvv, Su, Suv, Suvv, Suu, Suuv, Suuu
  const int pairs[10][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(k, InquiryIndex(3, pairs[k][0], pairs[k][1]));
  // no net: zeros
  SurfacePatch* bare = Keep(NewSurfacePatch(1, 1));
  Result r = At(bare, 0.5, 0.5, 1, 1);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(Same(Vec3{0, 0, 0}, r.v[k], 0));
}

TEST_F(Inquire, EveryDerivativeAgreesWithFiniteDifferences) {
  std::mt19937 random(31337);
  std::uniform_real_distribution<double> where(0.05, 0.95);
  const double h = 1e-5;
  for (int trial = 0; trial < 6; ++trial) {
    SurfacePatch* p = Keep(RandomNetPatch(3, 2, &random, trial % 2 == 0));
    for (int sample = 0; sample < 10; ++sample) {
      double u = (sample % 3) + where(random), v = (sample % 2) + where(random);
      Result r = At(p, u, v, 3, 1);
      for (int a = 0; a <= 3; ++a)
        for (int b = 0; a + b <= 3; ++b) {
          if (a + b == 0) continue;
          // the derivative one order lower, differenced along u (a > 0) or v
          int lower = a > 0 ? InquiryIndex(3, a - 1, b) : InquiryIndex(3, a, b - 1);
          Result lo = a > 0 ? At(p, u - h, v, 3, 1) : At(p, u, v - h, 3, 1);
          Result hi = a > 0 ? At(p, u + h, v, 3, 1) : At(p, u, v + h, 3, 1);
          const Vec3 &l = lo.v[lower], &m = hi.v[lower];
          Vec3 fd = {(m.x - l.x) / (2 * h), (m.y - l.y) / (2 * h), (m.z - l.z) / (2 * h)};
          const Vec3& d = r.v[InquiryIndex(3, a, b)];
          EXPECT_TRUE(Same(d, fd, 1e-5)) << "d" << a << "," << b << " at (" << u << ", " << v
                                         << ") " << Text(d) << " " << Text(fd);
        }
      // the cell's sum is NetCellPoint's
      double ut[4][4], vt[4][4];
      BernsteinBasis(ut, u - floor(u), 3);
      BernsteinBasis(vt, v - floor(v), 3);
      Vec3 suv;
      NetCellPoint(&suv, &NetPoint(p, 3 * (int)floor(v), 3 * (int)floor(u)), 3 * p->nu + 1, ut, vt, 1, 1);
      EXPECT_TRUE(Same(suv, r.v[InquiryIndex(3, 1, 1)], 1e-12));
    }
  }
}

TEST_F(Inquire, ValuesAtCellBordersAgreeFromBothSides) {
  std::mt19937 random(404);
  const double e = 1e-10;
  for (int trial = 0; trial < 4; ++trial) {
    SurfacePatch* net = Keep(RandomNetPatch(3, 2, &random, false));
    // iso-curves of smooth nodes give a net whose derivatives run on across cell borders
    UpdateCurvesFromNet(net);
    SurfacePatch* p = Keep(NewSurfacePatch(3, 2));
    size_t nodes = 2 * 4 * 3;
    memcpy(p->uIsoCurves[0].nodes, net->uIsoCurves[0].nodes, nodes * sizeof(CurveNode));
    for (size_t k = 0; k < nodes; ++k) p->uIsoCurves[0].nodes[k].incoming = p->uIsoCurves[0].nodes[k].outgoing;
    ASSERT_EQ(1, BuildControlNets(p));
    struct Border {
      double u0, v0, u1, v1;  // two sides of one border
      bool derivatives;
    } borders[] = {
        {1 - e, 0.4, 1, 0.4, true},   {2 - e, 1.7, 2, 1.7, true},  {0.3, 1 - e, 0.3, 1, true},
        {2.5, 1 - e, 2.5, 1, true},   {1 - e, 1 - e, 1, 1, true},  // a grid node
        {3 - e, 0.6, 3, 0.6, true},   {0.6, 2 - e, 0.6, 2, true},  // the far borders
        {3, 0.6, 3.5, 0.6, true},     {-0.5, 1.5, 0, 1.5, true},   // clamped
        {0.2, 2, 0.2, 9, true},
    };
    for (const Border& b : borders) {
      Result x = At(p, b.u0, b.v0, 1, 1), y = At(p, b.u1, b.v1, 1, 1);
      EXPECT_TRUE(Same(x.v[0], y.v[0], 1e-8)) << b.u0 << " " << b.v0 << " " << Text(x.v[0]) << " " << Text(y.v[0]);
      for (int k = 1; k < 3 && b.derivatives; ++k)
        EXPECT_TRUE(Same(x.v[k], y.v[k], 1e-6)) << b.u0 << " " << b.v0 << " " << k << " " << Text(x.v[k]) << " " << Text(y.v[k]);
    }
    // u = nu is the last cell at its end, not a cell past it
    Result end = At(p, 3, 2, 0, 0);
    EXPECT_TRUE(Same(NetPoint(p, 6, 9), end.v[0], 1e-12));
  }
}

TEST_F(Inquire, NearACollapsedEdgeThePoleIsReturned) {
  SurfacePatch* p = TopPole(1, 2, 11);
  const Vec3 pole = {0.5, 0.25, 8};
  struct Case {
    double u, v;
    int blend;
    bool pole;
  } cases[] = {
      {0.3, 2, 0, true},      {0.3, 2, 1, true},        {0.7, 2 - 5e-5, 0, true}, {0.7, 2 - 5e-5, 1, true},
      {0.0, 1.99995, 1, true}, {1.0, 2.5, 1, true},     {0.7, 2 - 3e-4, 0, false}, {0.7, 1.5, 1, false},
  };
  for (const Case& c : cases) {
    Result r = At(p, c.u, c.v, 1, c.blend);
    EXPECT_EQ(c.pole, Same(pole, r.v[0], 0)) << c.u << " " << c.v << " " << c.blend << " " << Text(r.v[0]);
  }
  // at the pole Su is made up: a third long, along Sv x P, so that Sv x Su has a direction
  Result atPole = At(p, 0.4, 2, 1, 1);
  const Vec3 &sv = atPole.v[1], &su = atPole.v[2];
  EXPECT_NEAR(1.0 / 3, VecLength(&su), 1e-12);
  Vec3 along, unitAlong, unitSu, normal;
  VecCross(&along, &sv, &p->poleNormals[kPoleVn]);
  VecNormalize(&unitAlong, &along);
  VecNormalize(&unitSu, &su);
  EXPECT_TRUE(Same(unitAlong, unitSu, 1e-12)) << Text(su);
  VecCross(&normal, &sv, &su);
  EXPECT_GT(VecLength(&normal), 1e-3);
  // without blending, or with the patch's blending off, the raw derivative stays (zero along
  // the collapsed row) while the point is still snapped
  for (int mode = 0; mode < 2; ++mode) {
    p->surfFlags = mode ? kSurfNoBlend : 0;
    Result raw = At(p, 0.4, 2, 1, mode ? 1 : 0);
    EXPECT_TRUE(Same(Vec3{0, 0, 0}, raw.v[2], 1e-12)) << mode << " " << Text(raw.v[2]);
    EXPECT_TRUE(Same(pole, raw.v[0], 0)) << mode;
  }
  p->surfFlags = 0;
  // the made-up part grows from nothing a third of a cell away
  Result third = At(p, 0.4, 2 - 1.0 / 3 - 1e-9, 1, 1), raw = At(p, 0.4, 2 - 1.0 / 3 - 1e-9, 1, 0);
  EXPECT_TRUE(Same(raw.v[2], third.v[2], 1e-8));
  Result sixth = At(p, 0.4, 2 - 1.0 / 6, 1, 1), rawSixth = At(p, 0.4, 2 - 1.0 / 6, 1, 0);
  Vec3 added;
  VecSub(&added, &sixth.v[2], &rawSixth.v[2]);
  EXPECT_NEAR(1.0 / 6, VecLength(&added), 1e-12);
}

TEST_F(Inquire, CreasedBordersNextToACollapsedEdgeAreBlended) {
  SurfacePatch* p = TopPole(2, 2, 21);
  const double v = 1.5;  // the row next to the pole, beyond the made-up derivative's reach
  Result own0 = At(p, 1, v, 1, 0), left = At(p, 1 - 1e-13, v, 1, 0);
  const Vec3 &own = own0.v[2], &t = left.v[2];
  struct Case {
    double u;
    double alpha;  // the neighbour's share
  } cases[] = {{1, 0.5}, {1 + 1.0 / 6, 0.25}, {1 + 1.0 / 3, 0}, {1.5, 0}, {1 - 1e-12 + 1.0 / 12, 0.375}};
  for (const Case& c : cases) {
    Result b = At(p, c.u, v, 1, 1), raw = At(p, c.u, v, 1, 0);
    Vec3 expected = {(1 - c.alpha) * raw.v[2].x + c.alpha * t.x, (1 - c.alpha) * raw.v[2].y + c.alpha * t.y,
                     (1 - c.alpha) * raw.v[2].z + c.alpha * t.z};
    EXPECT_TRUE(Same(expected, b.v[2], 1e-9)) << c.u << " " << Text(expected) << " " << Text(b.v[2]);
    EXPECT_TRUE(Same(raw.v[1], b.v[1], 0)) << "Sv stays";
    EXPECT_TRUE(Same(raw.v[0], b.v[0], 0)) << "S stays";
  }
  Result border = At(p, 1, v, 1, 1);
  Vec3 mean = {(own.x + t.x) / 2, (own.y + t.y) / 2, (own.z + t.z) / 2};
  EXPECT_TRUE(Same(mean, border.v[2], 1e-9)) << "at the border the mean of both cells";
  // the left cell blends towards its right neighbour at the same border
  Result fromLeft = At(p, 1 - 1e-13, v, 1, 1);
  EXPECT_TRUE(Same(mean, fromLeft.v[2], 1e-9)) << Text(fromLeft.v[2]);
  // rows away from the pole are left alone
  Result away = At(p, 1, 0.5, 1, 1), awayRaw = At(p, 1, 0.5, 1, 0);
  EXPECT_TRUE(Same(awayRaw.v[2], away.v[2], 0));
  // the outer borders: only across the seam of a patch closed in u
  Result open = At(p, 2, v, 1, 1), openRaw = At(p, 2, v, 1, 0);
  EXPECT_TRUE(Same(openRaw.v[2], open.v[2], 0)) << "an open patch leaves its outer borders alone";
  p->shapeFlags |= kShapeClosedU;
  Result seam = At(p, 2, v, 1, 1), start = At(p, 0, v, 1, 0);
  Vec3 seamMean = {(openRaw.v[2].x + start.v[2].x) / 2, (openRaw.v[2].y + start.v[2].y) / 2,
                   (openRaw.v[2].z + start.v[2].z) / 2};
  EXPECT_TRUE(Same(seamMean, seam.v[2], 1e-9)) << Text(seamMean) << " " << Text(seam.v[2]);
}

TEST_F(Inquire, SvIsBlendedInTheColumnNextToACollapsedRightEdge) {
  SurfacePatch* p = RightPole(2, 2, 8);
  const double u = 1.5;
  Result below = At(p, u, 1 - 1e-13, 1, 0);
  for (double fv : {0.0, 1.0 / 6, 1.0 / 3, 0.5}) {
    double alpha = fv < 1.0 / 3 ? (1 - 3 * fv) / 2 : 0;
    Result b = At(p, u, 1 + fv, 1, 1), raw = At(p, u, 1 + fv, 1, 0);
    Vec3 expected = {(1 - alpha) * raw.v[1].x + alpha * below.v[1].x, (1 - alpha) * raw.v[1].y + alpha * below.v[1].y,
                     (1 - alpha) * raw.v[1].z + alpha * below.v[1].z};
    EXPECT_TRUE(Same(expected, b.v[1], 1e-9)) << fv << " " << Text(expected) << " " << Text(b.v[1]);
  }
  Result pole = At(p, 2, 0.5, 1, 1);  // mid-cell: no border to blend across
  EXPECT_TRUE(Same(Vec3{-1, 2, 6}, pole.v[0], 0));
  EXPECT_NEAR(1.0 / 3, VecLength(&pole.v[1]), 1e-12) << "Sv made up at the pole";
}

TEST_F(Inquire, NoCollapsedEdgeMeansThePlainValuesAndTheNormalIsSvCrossSu) {
  std::mt19937 random(3);
  SurfacePatch* p = Keep(RandomNetPatch(2, 2, &random, false));
  UpdateCurvesFromNet(p);
  for (double u : {0.0, 0.1, 1.0, 1.9, 2.0})
    for (double v : {0.0, 0.2, 1.0, 2.0}) {
      Result a = At(p, u, v, 2, 1), b = At(p, u, v, 2, 0);
      for (int k = 0; k < 6; ++k) EXPECT_TRUE(Same(a.v[k], b.v[k], 0)) << u << " " << v << " " << k;
    }
  // a flat cell with u along x and v along y: its normal Sv x Su points down
  SurfacePatch* flat = Keep(NewSurfacePatch(1, 1));
  flat->net = (Vec3*)Allocate(16 * sizeof(Vec3));
  for (int r = 0; r <= 3; ++r)
    for (int c = 0; c <= 3; ++c) NetPoint(flat, r, c) = Vec3{(double)c, 2.0 * r, 0};
  Result f = At(flat, 0.25, 0.75, 1, 1);
  EXPECT_TRUE(Same(Vec3{3, 0, 0}, f.v[2], 1e-12)) << "Su";
  EXPECT_TRUE(Same(Vec3{0, 6, 0}, f.v[1], 1e-12)) << "Sv";
  Vec3 normal;
  VecCross(&normal, &f.v[1], &f.v[2]);
  VecNormalize(&normal, &normal);
  EXPECT_TRUE(Same(Vec3{0, 0, -1}, normal, 1e-12));
  flat->surfFlags |= kSurfFlipped;  // the flip is the tessellation's: the evaluation stays
  Result g = At(flat, 0.25, 0.75, 1, 1);
  EXPECT_TRUE(Same(f.v[1], g.v[1], 0));
}

}  // namespace
