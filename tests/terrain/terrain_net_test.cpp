// The grid's structure: cell counts from a length with the rounding at and around the halves,
// the whole grid refined (old points keep their heights, new points lie on the old triangles,
// the density marks and the sub-cells' surfaces as the refinement sets them), rows and columns
// put in and taken out, the cells under a polygon refined (also for a box beyond the grid),
// and lines added beyond or cut away at a border.
#include "tests/terrain/terrain_frames.h"

#include <math.h>

#include <vector>

using namespace model_test;
using namespace terrain_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new Environment(StringSource() + "9422 \"m9422\"\n9447 \"m9447\"\n"));

TEST(TerrainCells, TheCountIsTheNearestWholeNumberWithHalvesGoingDown) {
  const struct {
    double length, size;
    int count;
  } cases[] = {
      {3.4, 1, 3}, {3.5, 1, 3}, {3.5000001, 1, 4}, {3.6, 1, 4}, {0.85, 0.25, 3},
      {0.875, 0.25, 3}, {0.9, 0.25, 4}, {0.1, 1, 1}, {0, 1, 1}, {5, 0, 1},
      {1e9, 1, kMaxTerrainCells}, {2.0, 1, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.count, TerrainCellCount(c.length, c.size)) << c.length << " / " << c.size;
}

TEST(TerrainCells, CountsAreHeldWithinOneAndTheLargestSide) {
  const int cases[][2] = {{-5, 1}, {0, 1}, {1, 1}, {20, 20}, {32766, 32766}, {32767, 32766},
                          {1000000, 32766}};
  for (const auto& c : cases) EXPECT_EQ(c[1], ClampTerrainCells(c[0])) << c[0];
}

class TerrainNet : public TerrainGridTest {
 protected:
  // A grid of cu x cv cells in the frame with uneven heights, diagonals mixed, surfaces and
  // parcel marks per triangle.
  TRRN* Grid(const GridFrame& f, int cu, int cv) {
    TRRN* t = MakeRectTerrain(cu, cv, &f.A, &f.B, &f.C);
    CurrentTerrain = t;
    for (int r = 0; r < t->Nv; ++r)
      for (int c = 0; c < t->Nu; ++c) {
        TerrainPoint& p = t->points[r * t->Nu + c];
        p.pos.z = 0.3 * r + 0.7 * ((c * 5 + r * 3) % 4);
        p.vattr = (c + r) % 2 ? kGridDiagonalMain : 0;
        p.cols[0] = (uint16_t)(10 + c);
        p.cols[1] = (uint16_t)(50 + r);
        p.attr = (c % 3 == 0) ? kGridInParcelFirst : (c % 3 == 1 ? kGridInParcelSecond : 0);
      }
    return t;
  }
  std::vector<TerrainPoint> Copy(const TRRN* t) {
    return std::vector<TerrainPoint>(t->points, t->points + t->Nu * t->Nv);
  }
};

// The height of the old grid at a world point: the triangle of the cell that holds it.
double HeightOn(const std::vector<TerrainPoint>& old, int nu, const TRRN* frameOf, double du,
                double dv, const Vec3& world) {
  double f[4];
  TerrainFrameOf(frameOf, f);
  Vec3 l;
  WorldToTerrainLocal(&l, &world, f);
  double cu = l.x / du, cv = l.y / dv;
  int c = (int)floor(cu + 1e-9), r = (int)floor(cv + 1e-9);
  if (c >= nu - 1) c = nu - 2;
  int nv = (int)old.size() / nu;
  if (r >= nv - 1) r = nv - 2;
  double s = cu - c, t = cv - r;
  const double z00 = old[r * nu + c].pos.z, z10 = old[r * nu + c + 1].pos.z,
               z01 = old[(r + 1) * nu + c].pos.z, z11 = old[(r + 1) * nu + c + 1].pos.z;
  if (old[r * nu + c].vattr & kGridDiagonalMain) {
    // diagonal P to P+Nu+1
    return s >= t ? z00 + s * (z10 - z00) + t * (z11 - z10) : z00 + t * (z01 - z00) + s * (z11 - z01);
  }
  // diagonal P+1 to P+Nu
  return s + t <= 1 ? z00 + s * (z10 - z00) + t * (z01 - z00)
                    : z11 + (1 - s) * (z01 - z11) + (1 - t) * (z10 - z11);
}

TEST_F(TerrainNet, RefiningKeepsTheSurface) {
  for (const GridFrame& f : kFrames) {
    TRRN* t = Grid(f, 4, 3);
    const int nu = t->Nu, nv = t->Nv;
    const double du = t->DeltaU, dv = t->DeltaV;
    std::vector<TerrainPoint> old = Copy(t);
    ASSERT_EQ(1, RefineTerrainGrid());
    ASSERT_EQ(2 * nu - 1, t->Nu);
    ASSERT_EQ(2 * nv - 1, t->Nv);
    EXPECT_DOUBLE_EQ(du / 2, t->DeltaU);
    EXPECT_DOUBLE_EQ(dv / 2, t->DeltaV);
    EXPECT_EQ(1, t->id);
    for (int r = 0; r < t->Nv; ++r)
      for (int c = 0; c < t->Nu; ++c) {
        const TerrainPoint& p = t->points[r * t->Nu + c];
        if (r % 2 == 0 && c % 2 == 0) {
          const TerrainPoint& o = old[(r / 2) * nu + c / 2];
          EXPECT_EQ(o.pos.x, p.pos.x);
          EXPECT_EQ(o.pos.y, p.pos.y);
          EXPECT_EQ(o.pos.z, p.pos.z);
        } else {
          EXPECT_NEAR(HeightOn(old, nu, t, du, dv, p.pos), p.pos.z, 1e-9) << c << ", " << r;
        }
        EXPECT_EQ(0, p.stamp);
      }
  }
}

TEST_F(TerrainNet, RefinedPointsTakeTheDensityMarksAndTheSurfacesOfTheirTriangles) {
  TRRN* t = Grid(kFrames[0], 2, 2);
  std::vector<TerrainPoint> old = Copy(t);
  ASSERT_EQ(1, RefineTerrainGrid());
  const int NU = t->Nu;
  auto at = [&](int r, int c) -> const TerrainPoint& { return t->points[r * NU + c]; };
  const uint8_t kDensity = kGridDensityU | kGridDensityV | kGridDensityPoint;
  for (int r = 0; r < t->Nv; ++r)
    for (int c = 0; c < NU; ++c) {
      uint8_t want;
      if (c == NU - 1)
        want = old[(r / 2) * 3 + 2].attr & kDensity;  // the last point of a row keeps its marks
      else
        want = (uint8_t)((c % 2 ? kGridDensityV | kGridDensityPoint : 0) |
                         (r % 2 ? kGridDensityU | kGridDensityPoint : 0));
      EXPECT_EQ(want, at(r, c).attr & kDensity) << c << ", " << r;
    }
  // every sub-cell's triangles carry the surfaces and marks of the old triangles they lie in
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const TerrainPoint& P = old[i * 3 + j];
      const uint16_t s1 = P.cols[0], s2 = P.cols[1];
      const uint8_t m1 = P.attr & kGridInParcelFirst ? 1 : 0, m2 = P.attr & kGridInParcelSecond ? 1 : 0;
      const bool main = P.vattr & kGridDiagonalMain;
      struct Want {
        int r, c;
        uint16_t a, b;
        uint8_t ma, mb;
      } wants[4] = {
          {2 * i, 2 * j, main ? s1 : s1, main ? s2 : s1, m1, main ? m2 : m1},
          {2 * i, 2 * j + 1, s1, main ? s1 : s2, m1, main ? m1 : m2},
          {2 * i + 1, 2 * j, main ? s2 : s1, s2, main ? m2 : m1, m2},
          {2 * i + 1, 2 * j + 1, main ? s1 : s2, s2, main ? m1 : m2, m2},
      };
      for (const Want& w : wants) {
        const TerrainPoint& q = at(w.r, w.c);
        EXPECT_EQ(w.a, q.cols[0]) << w.c << ", " << w.r;
        EXPECT_EQ(w.b, q.cols[1]) << w.c << ", " << w.r;
        EXPECT_EQ(w.ma ? kGridInParcelFirst : 0, q.attr & kGridInParcelFirst) << w.c << ", " << w.r;
        EXPECT_EQ(w.mb ? kGridInParcelSecond : 0, q.attr & kGridInParcelSecond) << w.c << ", " << w.r;
        EXPECT_EQ(P.vattr & kTerrainDiagonalBits, q.vattr & kTerrainDiagonalBits);
      }
    }
}

TEST_F(TerrainNet, TwoRefinementsOfThreeByThreeGiveNineByNine) {
  Grid(kFrames[1], 2, 2);
  ASSERT_EQ(1, RefineTerrainGrid());
  ASSERT_EQ(1, RefineTerrainGrid());
  EXPECT_EQ(9, CurrentTerrain->Nu);
  EXPECT_EQ(9, CurrentTerrain->Nv);
  EXPECT_EQ(2, CurrentTerrain->id);  // a coarse step of 4
}

TEST_F(TerrainNet, ARowAndAColumnPutInLieHalfwayAndAreDensityLines) {
  TRRN* t = Grid(kFrames[2], 4, 3);
  std::vector<TerrainPoint> old = Copy(t);
  const int nu = t->Nu;
  ASSERT_EQ(1, InsertGridRow(2));
  ASSERT_EQ(1, InsertGridColumn(1));
  ASSERT_EQ(nu + 1, t->Nu);
  ASSERT_EQ(5, t->Nv);
  for (int c = 0; c < t->Nu; ++c) {
    int oc = c == 0 ? 0 : c - 1;
    const TerrainPoint& p = t->points[2 * t->Nu + c];
    EXPECT_TRUE(p.attr & kGridDensityU);
    if (c != 1) {
      EXPECT_NEAR(0.5 * (old[1 * nu + oc].pos.z + old[2 * nu + oc].pos.z), p.pos.z, 1e-12);
      EXPECT_NEAR(0.5 * (old[1 * nu + oc].pos.x + old[2 * nu + oc].pos.x), p.pos.x, 1e-12);
    }
  }
  for (int r = 0; r < t->Nv; ++r) EXPECT_TRUE(t->points[r * t->Nu + 1].attr & kGridDensityV);
  // out of range: nothing
  const int bad[] = {0, t->Nv, -1};
  for (int a : bad) EXPECT_EQ(0, InsertGridRow(a)) << a;
  EXPECT_EQ(0, InsertGridColumn(0));
  EXPECT_EQ(0, InsertGridColumn(t->Nu));
  EXPECT_EQ(nu + 1, t->Nu);
}

POLY* Outline(const TRRN* t, const std::vector<Vec2>& points) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec2& v : points) AppendNewVertex(&cells)->point->pos = WorldOf(t, v.x, v.y);
  return p;
}

TEST_F(TerrainNet, ThePolygonRefinesTheCellsUnderItsBoxWithinTheGrid) {
  // 12 x 8 cells of 1 x 1; boxes in grid units and the lines added
  const struct {
    std::vector<Vec2> box;
    int addedColumns, addedRows;
  } cases[] = {
      {{{1.2, 1.2}, {1.8, 1.2}, {1.8, 1.8}}, 0, 0},               // inside one cell
      {{{1.2, 1.2}, {2.5, 1.2}, {2.5, 1.8}}, 1, 0},               // across two cell columns
      {{{1.2, 0.5}, {3.5, 0.5}, {3.5, 2.5}}, 2, 2},
      {{{-3, -3}, {19, -3}, {19, 19}, {-3, 19}}, 12, 8},              // beyond the grid all round
      {{{-3, 1.5}, {0.5, 1.5}, {0.5, 2.5}}, 0, 1},               // beyond the first column
  };
  for (const GridFrame& f : kFrames)
    for (const auto& c : cases) {
      TRRN* t = Grid(f, 12, 8);
      POLY* p = Outline(t, c.box);
      RefineGridUnderPoly(p);
      EXPECT_EQ(13 + c.addedColumns, t->Nu);
      EXPECT_EQ(9 + c.addedRows, t->Nv);
      DeletePoly(p);
      FreeTerrain(CurrentTerrain);
      CurrentTerrain = nullptr;
    }
}

TEST_F(TerrainNet, TakingOutARowAndAColumnKeepsTwoOfEach) {
  TRRN* t = Grid(kFrames[0], 3, 2);
  std::vector<TerrainPoint> old = Copy(t);
  ASSERT_EQ(1, RemoveGridRow(1));
  ASSERT_EQ(1, RemoveGridColumn(2));
  EXPECT_EQ(3, t->Nu);
  EXPECT_EQ(2, t->Nv);
  const int keptRows[] = {0, 2}, keptCols[] = {0, 1, 3};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(old[keptRows[r] * 4 + keptCols[c]].pos.z, t->points[r * 3 + c].pos.z);
  EXPECT_EQ(0, RemoveGridRow(0));
  EXPECT_EQ(1, RemoveGridColumn(0));
  EXPECT_EQ(0, RemoveGridColumn(0));
  EXPECT_EQ(2, t->Nu);
  EXPECT_EQ(2, t->Nv);
}

TEST_F(TerrainNet, LinesAddedBeyondABorderSlopeDownToTheGround) {
  for (const GridFrame& f : kFrames)
    for (int dir : {-1, 1}) {
      TRRN* t = Grid(f, 4, 3);
      for (int i = 0; i < t->Nu * t->Nv; ++i) t->points[i].pos.z += 3;
      std::vector<TerrainPoint> old = Copy(t);
      const int nu = t->Nu, nv = t->Nv;
      const double dv = t->DeltaV;
      ASSERT_EQ(1, ResizeGridAtBorder(1, dir, 3));
      ASSERT_EQ(nv + 3, t->Nv);
      ASSERT_EQ(nu, t->Nu);
      const int border = dir > 0 ? nv - 1 : 0;
      const int shift = dir > 0 ? 0 : 3;
      for (int c = 0; c < nu; ++c) {
        EXPECT_EQ(old[c].pos.z, t->points[shift * nu + c].pos.z);
        for (int d = 1; d <= 3; ++d) {
          const int r = dir > 0 ? nv - 1 + d : 3 - d;
          const TerrainPoint& p = t->points[r * nu + c];
          const TerrainPoint& b = old[border * nu + c];
          EXPECT_NEAR(b.pos.z * (3 - d) / 3, p.pos.z, 1e-12) << c << " " << d;
          Vec3 gap;
          VecSub(&gap, &p.pos, &b.pos);
          EXPECT_NEAR(d * fabs(dv), sqrt(gap.x * gap.x + gap.y * gap.y), 1e-9);
        }
      }
      // the frame follows the new first point and far corner
      EXPECT_NEAR(t->points[0].pos.x, t->Ox, 1e-12);
      EXPECT_NEAR(t->points[0].pos.y, t->Oy, 1e-12);
      EXPECT_NEAR((t->Nv - 1) * t->DeltaV, t->MaxV, 1e-9);
      FreeTerrain(CurrentTerrain);
      CurrentTerrain = nullptr;
    }
}

TEST_F(TerrainNet, CuttingAtABorderKeepsAtLeastTwoLines) {
  const struct {
    int axis, dir, count, nu, nv;
  } cases[] = {
      {0, 1, -2, 3, 4}, {0, -1, -2, 3, 4}, {1, 1, -1, 5, 3}, {0, 1, -10, 2, 4}, {1, -1, -10, 5, 2},
  };
  for (const auto& c : cases) {
    TRRN* t = Grid(kFrames[1], 4, 3);
    std::vector<TerrainPoint> old = Copy(t);
    ASSERT_EQ(1, ResizeGridAtBorder(c.axis, c.dir, c.count));
    EXPECT_EQ(c.nu, t->Nu);
    EXPECT_EQ(c.nv, t->Nv);
    // the kept points are the old ones next to the far border
    const int dropC = c.axis == 0 && c.dir < 0 ? 5 - c.nu : 0;
    const int dropR = c.axis == 1 && c.dir < 0 ? 4 - c.nv : 0;
    for (int r = 0; r < t->Nv; ++r)
      for (int k = 0; k < t->Nu; ++k)
        EXPECT_EQ(old[(r + dropR) * 5 + k + dropC].pos.z, t->points[r * t->Nu + k].pos.z);
    EXPECT_NEAR(t->points[0].pos.x, t->Ox, 1e-12);
    FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
  }
}

}  // namespace
