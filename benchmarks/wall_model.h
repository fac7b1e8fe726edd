// The large model of the benchmarks: `fan` buildings of `fan` floors of `fan` slabs of `fan`
// walls, each wall with 10 polygons of 4 points of their own on the wall's plane, every
// polygon in the depth list (100,000 polygons for a fan of 10).
#pragma once

#include "benchmarks/bench_harness.h"
#include "display/display.h"
#include "model/model.h"

namespace bench {

const int kPolysPerWall = 10;

// One wall on the plane x = offset, its polygons side by side along y at the slab's height.
inline WALL* MakeWall(double offset, double z) {
  WALL* wall = NewWall();
  POLY* chain = nullptr;
  for (int j = kPolysPerWall - 1; j >= 0; --j) {
    POLY* p = NewPoly();
    double y = j * 2.0;
    const Vec3 corners[4] = {{offset, y, z}, {offset, y + 1.5, z}, {offset, y + 1.5, z + 2.5},
                             {offset, y, z + 2.5}};
    for (const Vec3& c : corners) AppendNewVertex(p)->point->pos = c;
    if (FitPolyPlane(p, 0) != 0) return nullptr;
    AppendDepthList(p);
    p->link = chain;
    chain = p;
  }
  AdoptPolys(wall, chain);
  return wall;
}

inline bool BuildWallModel(int fan) {
  int wallNumber = 0;
  for (int b = 0; b < fan; ++b) {
    BUILD* building = NewBuild();
    LinkChild(&ModelHead, building);
    for (int f = 0; f < fan; ++f) {
      FLOOR* floor = NewFloor();
      LinkChild(building, floor);
      for (int s = 0; s < fan; ++s) {
        SLAB* slab = NewSlab();
        LinkChild(floor, slab);
        for (int w = 0; w < fan; ++w) {
          WALL* wall = MakeWall(0.25 * ++wallNumber, 3.0 * f + 0.3 * s);
          if (!wall) return false;
          LinkChild(slab, wall);
        }
      }
    }
  }
  return true;
}

}  // namespace bench
