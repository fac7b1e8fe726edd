// The side walls of the terrain: one vertical polygon for every raised stretch of a border,
// its top edge following the border's points and its ends closed down to z = 0 or to the
// neighbouring low point; walls of an earlier build are deleted, not left on their planes.
#include "tests/model/model_test_env.h"

#include "terrain/terrain.h"

#include <math.h>

#include <vector>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class TerrainWalls : public PlaneHashTest {
 protected:
  void SetUp() override {
    PlaneHashTest::SetUp();
    TerrainDisplay = 0;
  }
  void TearDown() override {
    if (CurrentTerrain) FreeTerrain(CurrentTerrain);
    PlaneHashTest::TearDown();
  }
  // A turned grid of 5 x 4 points (cells 2 x 2 units) with heights given row by row.
  TRRN* Grid(const std::vector<double>& z) {
    Vec3 A = {3, 1, 0}, B = {3 + 8 * 0.6, 1 + 8 * 0.8, 0}, C = {3 - 6 * 0.8, 1 + 6 * 0.6, 0};
    TRRN* t = MakeRectTerrain(4, 3, &A, &B, &C);
    for (int i = 0; i < t->Nu * t->Nv; ++i) t->points[i].pos.z = z[(size_t)i];
    CurrentTerrain = t;
    return t;
  }
  std::vector<POLY*> Walls() {
    std::vector<POLY*> out;
    for (Node* w = CurrentTerrain->walls; w; w = NextSibling(w)) out.push_back(static_cast<POLY*>(w));
    return out;
  }
};

std::vector<Vec3> Corners(POLY* p) {
  std::vector<Vec3> out;
  for (EDGE* e = p->edges; e; e = e->next) out.push_back(e->point->pos);
  return out;
}

TEST_F(TerrainWalls, AFlatTerrainAtZeroGetsNoWalls) {
  for (double z : {0.0, 1e-5, -3.0}) {
    Grid(std::vector<double>(20, z));
    BuildTerrainWalls();
    EXPECT_EQ(nullptr, CurrentTerrain->walls) << z;
    FreeTerrain(CurrentTerrain);
  }
}

// Every wall stands in the vertical plane of its border, closes down to the ground, and its
// top follows the border's points: each raised border point is a corner of a wall.
TEST_F(TerrainWalls, WallsStandOnTheBordersAndFollowTheirPoints) {
  std::vector<double> z = {1, 2, 0, 3, 3,  //
                           2, 5, 5, 5, 0,  //
                           0, 5, 5, 5, 2,  //
                           1, 1, 1, 1, 1};
  TRRN* t = Grid(z);
  BuildTerrainWalls();
  std::vector<POLY*> walls = Walls();
  // first row: two stretches (0..1 and 3..4); last row: one; first column: two (0..1, 3);
  // last column: two (0, 2..3)
  EXPECT_EQ(7u, walls.size());
  const int nu = t->Nu, nv = t->Nv;
  std::vector<int> border;
  for (int c = 0; c < nu; ++c) border.push_back(c), border.push_back((nv - 1) * nu + c);
  for (int r = 0; r < nv; ++r) border.push_back(r * nu), border.push_back(r * nu + nu - 1);
  for (POLY* w : walls) {
    EXPECT_TRUE(w->attr & kPolyClosed);
    EXPECT_TRUE(w->drawFlags & kDrawTerrainPoly);
    ASSERT_NE(nullptr, w->plane);
    EXPECT_NEAR(0, w->plane->eq.c, 1e-12);  // vertical
    std::vector<Vec3> cs = Corners(w);
    EXPECT_GE(cs.size(), 3u);
    for (const Vec3& v : cs) {
      const PlaneEq& e = w->plane->eq;
      EXPECT_NEAR(0, e.a * v.x + e.b * v.y + e.c * v.z + e.d, 1e-9);
    }
    // the corners off the ground are border points
    for (const Vec3& v : cs) {
      if (fabs(v.z) < 1e-12) continue;
      bool found = false;
      for (int i : border)
        found = found || (fabs(t->points[i].pos.x - v.x) < 1e-9 && fabs(t->points[i].pos.y - v.y) < 1e-9 &&
                          t->points[i].pos.z == v.z);
      EXPECT_TRUE(found) << v.x << "," << v.y << "," << v.z;
    }
  }
  // every raised border point lies on the outline of some wall (a corner, or on an edge
  // between corners where collinear points were dropped)
  auto onSegment = [](const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 ab, ap, c;
    VecSub(&ab, &b, &a);
    VecSub(&ap, &p, &a);
    VecCross(&c, &ab, &ap);
    double along = VecDot(&ab, &ap), len2 = VecDot(&ab, &ab);
    return VecLength(&c) < 1e-9 && along >= -1e-12 && along <= len2 + 1e-12;
  };
  for (int i : border) {
    if (t->points[i].pos.z <= 1e-5) continue;
    bool found = false;
    for (POLY* w : walls) {
      std::vector<Vec3> cs = Corners(w);
      for (size_t k = 0; k < cs.size(); ++k)
        found = found || onSegment(t->points[i].pos, cs[k], cs[(k + 1) % cs.size()]);
    }
    EXPECT_TRUE(found) << "border point " << i;
  }
  // the two row borders share the normal direction (sin, -cos, 0), the columns (cos, sin, 0)
  for (POLY* w : walls) {
    const PlaneEq& e = w->plane->eq;
    bool row = fabs(fabs(e.a) - t->sin) < 1e-9 && fabs(fabs(e.b) - t->cos) < 1e-9;
    bool column = fabs(fabs(e.a) - t->cos) < 1e-9 && fabs(fabs(e.b) - t->sin) < 1e-9;
    EXPECT_TRUE(row || column);
  }
}

// Along one raised border the wall is the border's points with both ends on the ground; points
// of equal height in a row are collinear and dropped, leaving the outline's corners.
TEST_F(TerrainWalls, ARaisedBorderGivesOneWallAndCollinearCornersAreDropped) {
  const struct {
    std::vector<double> firstRow;
    size_t corners;
  } cases[] = {
      {{2, 2, 2, 2, 2}, 4u},  // a rectangle: the equal heights lie on one line
      {{1, 3, 2, 4, 1}, 7u},  // every point a corner, and the two feet
      {{1, 2, 3, 4, 5}, 4u},  // a straight slope: a quadrilateral
  };
  for (const auto& c : cases) {
    std::vector<double> z(20, 0.0);
    for (int i = 0; i < 5; ++i) z[(size_t)i] = c.firstRow[(size_t)i];
    TRRN* t = Grid(z);
    BuildTerrainWalls();
    std::vector<POLY*> walls = Walls();
    ASSERT_EQ(3u, walls.size());  // the row and both columns' first points
    POLY* row = nullptr;
    for (POLY* w : walls)
      if (Corners(w).size() > 3) row = w;
    ASSERT_NE(nullptr, row);
    std::vector<Vec3> cs = Corners(row);
    EXPECT_EQ(c.corners, cs.size());
    int feet = 0;
    for (const Vec3& v : cs) feet += v.z == 0 ? 1 : 0;
    EXPECT_EQ(2, feet);
    // the feet are the border's end points on the ground
    for (const Vec3& v : cs) {
      if (v.z != 0) continue;
      bool end = (fabs(v.x - t->points[0].pos.x) < 1e-9 && fabs(v.y - t->points[0].pos.y) < 1e-9) ||
                 (fabs(v.x - t->points[4].pos.x) < 1e-9 && fabs(v.y - t->points[4].pos.y) < 1e-9);
      EXPECT_TRUE(end);
    }
    FreeTerrain(t);
  }
}

// A node at or below the threshold between two raised stretches ends one wall and starts the
// next; a negative neighbour is used with its own height.
TEST_F(TerrainWalls, ALowPointBetweenStretchesIsSharedByTwoWalls) {
  std::vector<double> z(20, 0.0);
  z[0] = 2, z[1] = 3, z[2] = -1, z[3] = 3, z[4] = 2;
  TRRN* t = Grid(z);
  BuildTerrainWalls();
  int sharing = 0;
  for (POLY* w : Walls())
    for (const Vec3& v : Corners(w))
      if (fabs(v.x - t->points[2].pos.x) < 1e-9 && fabs(v.y - t->points[2].pos.y) < 1e-9 && v.z == -1)
        ++sharing;
  EXPECT_EQ(2, sharing);
}

// Building again replaces the walls: the old ones are deleted and leave their planes, so
// repeated builds do not pile up polygons.
TEST_F(TerrainWalls, RebuildingDeletesTheReplacedWalls) {
  std::vector<double> z(20, 1.0);
  Grid(z);
  BuildTerrainWalls();
  const int polys = LiveCounters[kCountPoly];
  const size_t walls = Walls().size();
  EXPECT_EQ(4u, walls);
  for (int i = 0; i < 5; ++i) BuildTerrainWalls();
  EXPECT_EQ(polys, LiveCounters[kCountPoly]);
  EXPECT_EQ(walls, Walls().size());
  for (int i = 0; i < 20; ++i) CurrentTerrain->points[i].pos.z = 0;
  BuildTerrainWalls();
  EXPECT_EQ(polys - (int)walls, LiveCounters[kCountPoly]);
  EXPECT_EQ(nullptr, CurrentTerrain->walls);
}

}  // namespace
