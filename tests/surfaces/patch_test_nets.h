// Patches for the surface tests: control nets of seeded random points (with or without twist
// in the cells), a flat patch of one cell, and the comparison of vectors.
#pragma once

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "surfaces/surfaces.h"
#include "tests/model/model_test_env.h"

namespace patch_test {

inline bool Same(const Vec3& a, const Vec3& b, double tolerance) {
  return fabs(a.x - b.x) <= tolerance && fabs(a.y - b.y) <= tolerance &&
         fabs(a.z - b.z) <= tolerance;
}

inline std::string Text(const Vec3& v) {
  char s[96];
  snprintf(s, sizeof s, "(%.12g, %.12g, %.12g)", v.x, v.y, v.z);
  return s;
}

inline Vec3& NetPoint(SurfacePatch* p, int row, int column) {
  return p->net[(size_t)row * (size_t)(3 * p->nu + 1) + (size_t)column];
}

// A patch of nu x nv cells with a net of random points in [-5, 5]; with zeroTwist the four
// inner points of every cell are those of a cell without twist (each the sum of its two
// neighbours on the cell's border minus the corner).
inline SurfacePatch* RandomNetPatch(int32_t nu, int32_t nv, std::mt19937* random, bool zeroTwist) {
  SurfacePatch* p = NewSurfacePatch(nu, nv);
  size_t points = (size_t)(3 * nu + 1) * (size_t)(3 * nv + 1);
  p->net = (Vec3*)Allocate(points * sizeof(Vec3));
  std::uniform_real_distribution<double> d(-5, 5);
  for (size_t k = 0; k < points; ++k) p->net[k] = Vec3{d(*random), d(*random), d(*random)};
  if (!zeroTwist) return p;
  auto twistFree = [&](int r, int c, int rc, int cc) {
    // inner point (r, c) next to corner (rc, cc): border neighbours (rc, c) and (r, cc)
    Vec3 a = NetPoint(p, rc, c), b = NetPoint(p, r, cc), corner = NetPoint(p, rc, cc);
    NetPoint(p, r, c) = Vec3{a.x + b.x - corner.x, a.y + b.y - corner.y, a.z + b.z - corner.z};
  };
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      int r = 3 * j, c = 3 * i;
      twistFree(r + 1, c + 1, r, c);
      twistFree(r + 1, c + 2, r, c + 3);
      twistFree(r + 2, c + 1, r + 3, c);
      twistFree(r + 2, c + 2, r + 3, c + 3);
    }
  return p;
}

// A model test that frees the patch chains it keeps when it ends.
class KeptPatches : public model_test::ModelTest {
 protected:
  void TearDown() override {
    for (SurfacePatch* p : patches) FreeSurfacePatches(p);
    model_test::ModelTest::TearDown();
  }
  SurfacePatch* Keep(SurfacePatch* p) {
    patches.push_back(p);
    return p;
  }
  std::vector<SurfacePatch*> patches;
};

}  // namespace patch_test
