// The surfaces inside boundary loops: a square loop of 16, 64, 256 and 1,024 points (a quarter
// of them along each side) as one closed polygon filled with the four-sided patch (n/4 x n/4
// cells) and with the cap (n cells around, one ring), the panel's switches released. Each
// figure with its growth over the sizes: the four-sided patch grows with its cells, the cap
// with the points (the ring's test for a loop crossing itself compares only pieces whose
// boxes meet).
#include "benchmarks/bench_harness.h"
#include "model/model.h"
#include "surfaces/surfaces.h"

#include <stdio.h>

int main() {
  SetDebugAlloc(0);
  for (int n = 16; n <= 1024; n *= 4) {
    POLY* loop = NewPoly();
    EdgeCursor cells = StartEdges(loop);
    const int side = n / 4;
    const Vec3 corner[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    for (int k = 0; k < n; ++k) {
      const Vec3 &a = corner[k / side], &b = corner[(k / side + 1) % 4];
      double t = (double)(k % side) / side;
      AppendNewVertex(&cells)->point->pos = Vec3{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0};
    }
    loop->attr |= kPolyClosed;
    bool made = true;
    bench::Measure("four-sided patch in a square loop", n, "points", [&] {
      SurfacePatch* p = BuildPatchFromBoundary(loop, 1);
      made = made && p && p->nu == side && p->nv == side;
      FreeSurfacePatches(p);
      return p != nullptr;
    });
    bench::Measure("cap patch in a square loop", n, "points", [&] {
      SurfacePatch* p = BuildCapPatch(loop, 1);
      made = made && p && p->nu == n && p->nv == 1;
      FreeSurfacePatches(p);
      return p != nullptr;
    });
    DeletePoly(loop);
    if (!made) {
      printf("a patch of the wrong counts at %d points\n", n);
      return 1;
    }
  }
  bench::PrintGrowthTable();
  return 0;
}
