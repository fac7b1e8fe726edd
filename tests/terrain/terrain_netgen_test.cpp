// Terrains generated from surveyed points: point grids turned by any angle give the same grid
// with every point on a node and the heights kept inside the hull; points on a plane give a
// planar terrain; scattered points keep their heights on their nodes; coordinates within the
// tolerance share a column; cells whose sample is their first node keep the diagonal fixed;
// input that spans no area or would make too large a grid is refused with its message. The
// point sets come from a small seeded generator over analytic surfaces.
#include "tests/terrain/terrain_frames.h"

#include "geometry/geometry.h"

#include <math.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace model_test;
using namespace terrain_test;

namespace {

std::string Texts() {
  std::string s = StringSource();
  for (int n : {9422, 9447, 9630, 9634, 9635}) AddPlaceholderText(&s, n);
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

const double kPi = 3.14159265358979323846;

double Plane(double x, double y) { return 0.3 * x - 0.2 * y + 1.5; }
double Hill(double x, double y) { return 2 + sin(x * 0.7) * cos(y * 0.4); }

// A grid of cols x rows points spaced su and sv, turned by the angle about (ox, oy), in a
// seeded shuffled order, heights from the surface.
std::vector<Vec3> PointGrid(int cols, int rows, double su, double sv, double angle, double ox,
                            double oy, double (*surface)(double, double), unsigned seed) {
  std::vector<Vec3> v;
  double c = cos(angle), s = sin(angle);
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < cols; ++k) {
      double u = k * su, w = r * sv;
      double x = ox + u * c - w * s, y = oy + u * s + w * c;
      v.push_back(Vec3{x, y, surface(x, y)});
    }
  std::mt19937 rng(seed);
  std::shuffle(v.begin(), v.end(), rng);
  return v;
}

// n scattered points in a disc of the radius, heights from the surface.
std::vector<Vec3> Scattered(int n, double radius, double (*surface)(double, double),
                            unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(-radius, radius);
  std::vector<Vec3> v;
  while ((int)v.size() < n) {
    double x = d(rng), y = d(rng);
    if (x * x + y * y <= radius * radius) v.push_back(Vec3{x, y, surface(x, y)});
  }
  return v;
}

class TerrainNetGen : public TerrainGridTest {
 protected:
  TRRN* Generate(const std::vector<Vec3>& points) {
    grid = GenerateTerrainNet(points.data(), (int)points.size(), &hull);
    return grid;
  }
  void TearDown() override {
    if (grid) FreeTerrain(grid);
    TerrainGridTest::TearDown();
  }
  // The node a point lies on, or null.
  TerrainPoint* NodeAt(const Vec3& p) {
    for (int i = 0; i < grid->Nu * grid->Nv; ++i)
      if (Distance2D(&grid->points[i].pos, &p) < 1e-7) return &grid->points[i];
    return nullptr;
  }
  bool StrictlyInside(const Vec3& p) {
    POLY* outline = PolyFromPoints(hull.data(), (int)hull.size());
    int in = PointInPolyOutline(outline, &p);
    FreePolyNext(outline);
    return in > 0;
  }
  TRRN* grid = nullptr;
  std::vector<Vec3> hull;
};

TEST_F(TerrainNetGen, ATurnedPointGridGivesTheSameGridWithItsHeightsInside) {
  const struct {
    int cols, rows;
    double su, sv, degrees;
  } cases[] = {{5, 4, 2.0, 1.5, 0}, {5, 4, 2.0, 1.5, 30}, {4, 6, 1.0, 1.25, 90},
               {6, 3, 0.5, 2.0, 137}, {7, 7, 1.0, 1.0, -20}};
  unsigned seed = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    std::vector<Vec3> points =
        PointGrid(c.cols, c.rows, c.su, c.sv, c.degrees * kPi / 180, 3, -2, Hill, seed++);
    BoxRecorder boxes;
    ASSERT_NE(nullptr, Generate(points));
    EXPECT_TRUE(boxes.boxes.empty());
    // u runs along the longer side of the point grid
    bool longerU = c.cols * c.su >= c.rows * c.sv;
    EXPECT_EQ(longerU ? c.cols : c.rows, grid->Nu);
    EXPECT_EQ(longerU ? c.rows : c.cols, grid->Nv);
    EXPECT_EQ(0, grid->tflag & kTerrainLocal);
    for (const Vec3& p : points) {
      TerrainPoint* node = NodeAt(p);
      ASSERT_NE(nullptr, node) << p.x << " " << p.y;
      if (StrictlyInside(p)) {
        EXPECT_DOUBLE_EQ(p.z, node->pos.z);
      }
    }
    // the hull is the point grid's border: its four corners among its vertices
    EXPECT_GE(hull.size(), 4u);
    FreeTerrain(grid);
    grid = nullptr;
  }
}

TEST_F(TerrainNetGen, PointsOnAPlaneGiveAPlanarTerrainInside) {
  std::vector<Vec3> points = PointGrid(6, 5, 1.5, 1.0, 0.4, -1, 2, Plane, 7);
  ASSERT_NE(nullptr, Generate(points));
  int inside = 0;
  for (int i = 0; i < grid->Nu * grid->Nv; ++i) {
    const Vec3& p = grid->points[i].pos;
    if (!StrictlyInside(p)) continue;
    ++inside;
    EXPECT_NEAR(Plane(p.x, p.y), p.z, 1e-9);
  }
  EXPECT_GE(inside, (6 - 2) * (5 - 2));  // the inner nodes at least
}

TEST_F(TerrainNetGen, ScatteredPointsKeepTheirHeightsOnTheirNodes) {
  std::vector<Vec3> points = Scattered(40, 10, Hill, 11);
  ASSERT_NE(nullptr, Generate(points));
  // a column and a row for every point; the two ends of the hull edge the grid runs along
  // share the first row
  EXPECT_EQ(40, grid->Nu);
  EXPECT_EQ(39, grid->Nv);
  int kept = 0;
  for (const Vec3& p : points) {
    TerrainPoint* node = NodeAt(p);
    ASSERT_NE(nullptr, node);
    if (!StrictlyInside(p)) continue;
    EXPECT_DOUBLE_EQ(p.z, node->pos.z);
    ++kept;
  }
  EXPECT_GT(kept, 20);
  // the nodes outside the hull on the last column and row lie at 0
  for (int r = 0; r < grid->Nv; ++r) {
    const TerrainPoint& last = grid->points[r * grid->Nu + grid->Nu - 1];
    if (!StrictlyInside(last.pos)) {
      EXPECT_EQ(0.0, last.pos.z);
    }
  }
}

TEST_F(TerrainNetGen, ACellWhoseSampleIsItsFirstNodeKeepsItsDiagonalFixedAndPlain) {
  std::vector<Vec3> points = PointGrid(6, 5, 1.0, 1.0, 0.3, 0, 0, Hill, 5);
  ASSERT_NE(nullptr, Generate(points));
  const int nu = grid->Nu;
  int looked = 0;
  for (int r = 0; r + 1 < grid->Nv; ++r)
    for (int c = 0; c + 1 < nu; ++c) {
      const TerrainPoint& n = grid->points[r * nu + c];
      if (!StrictlyInside(n.pos)) continue;
      ++looked;
      EXPECT_TRUE(n.vattr & kGridDiagonalFixed) << c << "," << r;
      EXPECT_FALSE(n.vattr & kGridDiagonalMain) << c << "," << r;
    }
  EXPECT_GT(looked, 4);
}

TEST_F(TerrainNetGen, CoordinatesWithinTheToleranceShareAColumn) {
  const struct {
    std::vector<double> values;
    std::vector<int> indices;
  } cases[] = {
      {{3, 1, 2, 1.000004, 2.000009}, {1, 2, 0}},
      // a value within the tolerance of the group's first member that comes before the
      // representative stays apart
      {{0.999996, 0.999994, 0.999985}, {2, 0}},
      {{5}, {0}},
      {{1, 1, 1, 1}, {0}},
  };
  for (const auto& c : cases) {
    std::vector<Vec3> pts;
    for (double v : c.values) pts.push_back(Vec3{v, -v, 0});
    for (int axis : {0, 1}) {
      int count = -1;
      int* got = SortedDistinctCoords(pts.data(), (int)pts.size(), axis, &count);
      ASSERT_NE(nullptr, got);
      std::vector<int> list(got, got + count);
      Free(got);
      if (axis == 0) {
        EXPECT_EQ(c.indices, list);
      } else {
        EXPECT_EQ((int)list.size(), count);  // along y the values run the other way
      }
    }
  }
}

TEST_F(TerrainNetGen, InputWithoutAnAreaIsRefused) {
  const struct {
    const char* what;
    std::vector<Vec3> points;
  } cases[] = {
      {"one point", {{1, 2, 3}}},
      {"two points", {{1, 2, 3}, {4, 5, 6}}},
      {"one point three times", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
      {"heights on one spot", {{1, 2, 3}, {1, 2, 4}, {1, 2, 5}, {1, 2, 6}}},
      {"points on a line", {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {5, 5, 1}, {-3, -3, 0}}},
      {"within the tolerance of a line", {{0, 0, 0}, {10, 0, 0}, {5, 0.000001, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BoxRecorder boxes;
    EXPECT_EQ(nullptr, Generate(c.points));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9634", boxes.boxes[0].text);
  }
}

TEST_F(TerrainNetGen, ScatteredPointsBeyondTheGridBoundAreRefused) {
  const int before = LiveBlocks();
  std::vector<Vec3> points = Scattered(1500, 50, Hill, 3);
  BoxRecorder boxes;
  EXPECT_EQ(nullptr, Generate(points));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9635", boxes.boxes[0].text);
  EXPECT_EQ(before, LiveBlocks());
}

}  // namespace
