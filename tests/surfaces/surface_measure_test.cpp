// The area and outline sums of free-form faces against values worked out by hand: a flat
// square and a saddle (z = k x y, whose area is integrated here finely), measured along their
// normal, across it and without a direction; a face without a mesh gives zeros.
#include "tests/model/model_test_env.h"
#include "tests/surfaces/surface_samples.h"

#include <math.h>

#include <string>

using namespace model_test;
using namespace surface_samples;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// One cell over [0, size] x [0, size] with z = k x y (k 0: flat); bilinear, so the net is the
// surface at thirds.
SurfacePatch* SaddlePatch(double size, double k) {
  SurfacePatch* p = NewSurfacePatch(1, 1);
  p->net = (Vec3*)Allocate(16 * sizeof(Vec3));
  for (int r = 0; r <= 3; ++r)
    for (int c = 0; c <= 3; ++c) {
      double x = size * c / 3.0, y = size * r / 3.0;
      p->net[r * 4 + c] = Vec3{x, y, k * x * y};
    }
  UpdateCurvesFromNet(p);
  return p;
}

// The area of z = k x y over the square, by the midpoint rule on a fine grid.
double SaddleArea(double size, double k) {
  const int n = 2000;
  double h = size / n, sum = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double x = (i + 0.5) * h, y = (j + 0.5) * h;
      sum += sqrt(1 + k * k * (x * x + y * y));
    }
  return sum * h * h;
}

class SurfaceMeasure : public ModelTest {
 protected:
  void TearDown() override {
    for (POLY* p : polys) FreeSurfaceData(p);
    ModelTest::TearDown();
  }
  POLY* Face(double size, double k, double tolerance) {
    POLY* p = MakePoly({{0, 0, 0}, {size, 0, 0}, {size, size, 0}});
    polys.push_back(p);
    GiveSurface(p, SaddlePatch(size, k), tolerance);
    return p;
  }
  std::vector<POLY*> polys;
};

TEST_F(SurfaceMeasure, AreasAndOutlinesAgreeWithTheirValues) {
  const Vec3 up = {0, 0, 1}, along = {1, 0, 0}, slant = {0, 0.6, 0.8};
  struct Case {
    const char* name;
    double size, k;
    const Vec3* direction;
    double area, projected, tolerance;
  };
  const double saddle = SaddleArea(2, 0.5);
  const Case cases[] = {
      {"unit square along its normal", 1, 0, &up, 1, 1, 1e-9},
      {"unit square along a slant", 1, 0, &slant, 1, 0.8, 1e-9},
      {"unit square across", 1, 0, &along, 1, 0, 1e-9},
      {"unit square without direction", 1, 0, nullptr, 1, 0, 1e-9},
      {"saddle along z", 2, 0.5, &up, saddle, 4, 2e-3},
      {"saddle without direction", 2, 0.5, nullptr, saddle, 0, 2e-3},
  };
  for (const Case& c : cases) {
    POLY* p = Face(c.size, c.k, 0.001);
    ASSERT_NE(nullptr, p->surface->triangles) << c.name;
    double outline[2] = {-1, -1}, area[2] = {-1, -1}, extra[2] = {-1, -1};
    MeasureSurfacePoly(p, c.direction, outline, area, extra);
    EXPECT_NEAR(c.area, area[0], c.tolerance * c.area) << c.name;
    EXPECT_NEAR(c.projected, area[1], c.tolerance * c.area) << c.name;
    EXPECT_EQ(0.0, extra[0]) << c.name;
    EXPECT_EQ(0.0, extra[1]) << c.name;
    // the counted border edges lie on the border: never more than its length
    double border = c.k == 0 ? 4 * c.size : 0;
    if (c.k == 0) {
      EXPECT_GT(outline[0], 0) << c.name;
      EXPECT_LE(outline[0], border + 1e-9) << c.name;
      if (c.direction == &up) {
        EXPECT_NEAR(outline[0], outline[1], 1e-9) << c.name << ": the shadow of a flat border";
      }
    }
    if (!c.direction) {
      EXPECT_EQ(0.0, outline[1]) << c.name;
      EXPECT_EQ(0.0, area[1]) << c.name;
    }
  }
}

TEST_F(SurfaceMeasure, AFaceWithoutMeshGivesZeros) {
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  polys.push_back(p);
  const Vec3 up = {0, 0, 1};
  double outline[2] = {5, 5}, area[2] = {5, 5}, extra[2] = {5, 5};
  MeasureSurfacePoly(p, &up, outline, area, extra);
  for (double v : {outline[0], outline[1], area[0], area[1], extra[0], extra[1]}) EXPECT_EQ(0.0, v);
  GiveSurface(p, SaddlePatch(1, 0), 0.01, false);
  MeasureSurfacePoly(p, &up, outline, area, extra);
  EXPECT_EQ(0.0, area[0]) << "patches without a mesh";
}

}  // namespace
