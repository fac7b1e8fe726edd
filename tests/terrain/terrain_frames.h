// The frames the terrain tests make their grids in, the fixture that frees the grid a test made
// current, and the grid coordinates the tests give points in.
#pragma once

#include "tests/model/model_test_env.h"

#include "terrain/terrain.h"

namespace terrain_test {

// Aligned, turned, and turned with the rows running towards negative v (the third corner to
// the right of the first side).
struct GridFrame {
  Vec3 A, B, C;
};
const GridFrame kFrames[] = {
    {{0, 0, 0}, {12, 0, 0}, {0, 8, 0}},
    {{5, -2, 0}, {5 + 12 * 0.6, -2 + 12 * 0.8, 0}, {5 - 8 * 0.8, -2 + 8 * 0.6, 0}},
    {{1, 1, 0}, {1 + 12 * 0.8, 1 - 12 * 0.6, 0}, {1 - 8 * 0.6, 1 - 8 * 0.8, 0}},
};

// Terrain display and colour zones off; the current terrain freed after each test.
class TerrainGridTest : public model_test::PlaneHashTest {
 protected:
  void SetUp() override {
    PlaneHashTest::SetUp();
    TerrainDisplay = 0;
    ColourZoneCells = 0;
  }
  void TearDown() override {
    if (CurrentTerrain) FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
    PlaneHashTest::TearDown();
  }
};

// Grid coordinates: u along the first side, w along the second, both from 0 to the side's
// length (w = v, or -v when the rows run towards negative v).
inline Vec3 LocalOf(const TRRN* t, double u, double w) { return Vec3{u, t->MaxV < 0 ? -w : w, 0}; }

inline Vec3 WorldOf(const TRRN* t, double u, double w) {
  double f[4];
  TerrainFrameOf(t, f);
  Vec3 local = LocalOf(t, u, w), out;
  TerrainLocalToWorld(&out, &local, f);
  return out;
}

}  // namespace terrain_test
