// A current terrain of 3 x 3 grid points for the writers' tests: point i at (i % 3, i / 3,
// 0.1 i), every triangle in one surface. The points live in the test; Drop leaves the terrain
// node without them.
#pragma once

#include "terrain/terrain.h"

#include <vector>

namespace terrain_test {

struct SmallTerrain {
  std::vector<TerrainPoint> grid;
  TRRN* terrain = nullptr;

  void Make(int surface) {
    grid.assign(9, TerrainPoint{});
    for (int i = 0; i < 9; ++i) {
      grid[i].pos = Vec3{(double)(i % 3), (double)(i / 3), 0.1 * i};
      grid[i].cols[0] = grid[i].cols[1] = (uint16_t)surface;
    }
    terrain = NewTerrain();
    terrain->Nu = terrain->Nv = 3;
    terrain->points = grid.data();
    CurrentTerrain = terrain;
  }
  void Drop() {
    CurrentTerrain = nullptr;
    if (terrain) terrain->points = nullptr;
  }
};

}  // namespace terrain_test
