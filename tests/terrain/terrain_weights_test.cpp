// The weights of the modification tools on the grid: between an inner and an outer outline
// the level of each point in the strip that holds it, and from a grid point out to an outline
// the share of the way along the ray from the point; both checked point by point against the
// same weights worked out directly for rectangles, in three frames of the grid.
#include "tests/terrain/terrain_frames.h"

#include <math.h>

#include <algorithm>
#include <vector>

using namespace model_test;
using namespace terrain_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class TerrainWeights : public TerrainGridTest {
 protected:
  // 13 x 9 points, cells of 1 unit, held in the local frame as the tools hold it.
  TRRN* Grid(const GridFrame& f) {
    TRRN* t = MakeRectTerrain(12, 8, &f.A, &f.B, &f.C);
    for (int i = 0; i < t->Nu * t->Nv; ++i) t->points[i].pos.z = (i % 7) * 0.3;
    CurrentTerrain = t;
    return t;
  }
};

POLY* Outline(const TRRN* t, const std::vector<Vec2>& points) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec2& v : points) AppendNewVertex(&cells)->point->pos = WorldOf(t, v.x, v.y);
  return p;
}

double Clamp01(double x) { return std::max(0.0, std::min(1.0, x)); }

// Inner rectangle [5.5, 7.5] x [3.5, 5.5], outer [1.5, 11.5] x [0.5, 7.5], both counter-clockwise
// from their lower left corners, so that the strips are trapezoids between parallel edges. In
// a strip the level runs linearly from the outer edge (0) to the inner one (1), and the strip
// that holds a point is the one giving the lowest level.
TEST_F(TerrainWeights, BetweenTwoOutlinesEachPointTakesItsLevelInTheStripThatHoldsIt) {
  for (const GridFrame& f : kFrames) {
    TRRN* t = Grid(f);
    POLY* inner = Outline(t, {{5.5, 3.5}, {7.5, 3.5}, {7.5, 5.5}, {5.5, 5.5}});
    POLY* outer = Outline(t, {{1.5, 0.5}, {11.5, 0.5}, {11.5, 7.5}, {1.5, 7.5}});
    for (int i = 0; i < t->Nu * t->Nv; ++i) t->points[i].par = 0.77;
    CurrentTerrainToLocal();
    WeightBetweenOutlines(inner, outer);
    int inside = 0, zone = 0;
    for (int r = 0; r < t->Nv; ++r)
      for (int c = 0; c < t->Nu; ++c) {
        const double u = c, w = r;
        double level = std::min({(w - 0.5) / 3, (7.5 - w) / 2, (u - 1.5) / 4, (11.5 - u) / 4});
        const double want = Clamp01(level);
        inside += want == 1.0;
        zone += want > 0 && want < 1;
        EXPECT_NEAR(want, t->points[r * t->Nu + c].par, 1e-9) << "point " << c << ", " << r;
      }
    EXPECT_EQ(4, inside);  // columns 6 and 7 of rows 4 and 5
    EXPECT_LT(30, zone);
    EXPECT_TRUE(t->tflag & kTerrainLocal);
    FreePolyChain(inner);
    FreePolyChain(outer);
    FreeTerrain(t);
    CurrentTerrain = nullptr;
  }
}

// From the grid point (6, 4) out to the rectangle [1.5, 11.5] x [0.5, 7.5]: the ray from the
// centre through a point meets the rectangle where the nearer of its sides is reached; the
// weight is the share of the way from there back to the point. Points outside keep their
// weight, and a centre mark left from an earlier run counts for nothing.
TEST_F(TerrainWeights, TowardsAPointTheWeightFallsAlongTheRayToTheOutline) {
  for (const GridFrame& f : kFrames) {
    TRRN* t = Grid(f);
    POLY* outline = Outline(t, {{1.5, 0.5}, {11.5, 0.5}, {11.5, 7.5}, {1.5, 7.5}});
    for (int i = 0; i < t->Nu * t->Nv; ++i) t->points[i].par = 0.77;
    t->points[2 * t->Nu + 9].flag |= 0x04;
    CurrentTerrainToLocal();
    WeightTowardsPoint(6, 4, outline);
    for (int r = 0; r < t->Nv; ++r)
      for (int c = 0; c < t->Nu; ++c) {
        const TerrainPoint& p = t->points[r * t->Nu + c];
        const double du = c - 6.0, dw = r - 4.0, len = hypot(du, dw);
        const bool in = c > 1.5 && c < 11.5 && r > 0.5 && r < 7.5;
        double want;
        if (!in) {
          want = 0.77;
        } else if (len == 0) {
          want = 1.0;
        } else {
          // distance from the centre to the rectangle along the ray
          double reach = 1e300;
          if (du > 0) reach = std::min(reach, (11.5 - 6) / (du / len));
          if (du < 0) reach = std::min(reach, (6 - 1.5) / (-du / len));
          if (dw > 0) reach = std::min(reach, (7.5 - 4) / (dw / len));
          if (dw < 0) reach = std::min(reach, (4 - 0.5) / (-dw / len));
          want = (reach - len) / reach;
        }
        EXPECT_NEAR(want, p.par, 1e-9) << "point " << c << ", " << r;
        EXPECT_EQ(0, p.flag & 0x01) << "settled marks are cleared";
      }
    FreePolyChain(outline);
    FreeTerrain(t);
    CurrentTerrain = nullptr;
  }
}

// An outline along grid lines with a zone of no width (the modification tool's zone accepted
// at once): the points on the outline, its corners among them, move whole like those inside;
// every other point stays.
TEST_F(TerrainWeights, PointsOnAnOutlineAlongTheGridLinesMoveWhole) {
  const std::vector<std::vector<Vec2>> outlines = {
      {{3, 2}, {9, 2}, {9, 6}, {3, 6}},
      {{3, 6}, {3, 2}, {9, 2}, {9, 6}},  // clockwise, from another corner
      {{0, 0}, {5, 0}, {5, 8}, {0, 8}},  // along the border of the grid
  };
  for (const GridFrame& f : kFrames)
    for (const auto& o : outlines) {
      TRRN* t = Grid(f);
      POLY* inner = Outline(t, o);
      POLY* outer = Outline(t, o);
      CurrentTerrainToLocal();
      WeightBetweenOutlines(inner, outer);
      double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
      for (const Vec2& v : o) {
        lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
        lo[1] = std::min(lo[1], v.y), hi[1] = std::max(hi[1], v.y);
      }
      for (int r = 0; r < t->Nv; ++r)
        for (int c = 0; c < t->Nu; ++c) {
          const bool in = c >= lo[0] && c <= hi[0] && r >= lo[1] && r <= hi[1];
          const TerrainPoint& p = t->points[r * t->Nu + c];
          EXPECT_EQ(in ? 1.0 : 0.0, p.par) << "point " << c << ", " << r;
          EXPECT_EQ(in, (p.flag & 0x04) != 0) << "point " << c << ", " << r;
        }
      FreePolyChain(inner);
      FreePolyChain(outer);
      FreeTerrain(t);
      CurrentTerrain = nullptr;
    }
}

TEST_F(TerrainWeights, WithoutATerrainOrOutlineNothingChanges) {
  POLY* outline = NewPoly();
  WeightBetweenOutlines(outline, outline);
  WeightTowardsPoint(0, 0, outline);
  TRRN* t = Grid(kFrames[0]);
  t->points[3].par = 0.5;
  CurrentTerrainToLocal();
  WeightTowardsPoint(99, 0, outline);
  WeightTowardsPoint(0, 0, nullptr);
  WeightBetweenOutlines(nullptr, outline);
  EXPECT_EQ(0.5, t->points[3].par);
  FreePolyChain(outline);
}

}  // namespace
