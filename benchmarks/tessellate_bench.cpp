// Tessellating free-form patches of 4 x 4 cells at the default tolerance (0.01): 1,000 and
// 10,000 patches, each a gently curved surface about 4 units across, untrimmed and with a
// hole loop across four cells each. Prints patches per second, triangles per second and the
// growth table.
#include "benchmarks/bench_harness.h"
#include "core/core.h"
#include "surfaces/surfaces.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

static SurfacePatch* MakePatch(int index, bool hole) {
  SurfacePatch* p = NewSurfacePatch(4, 4);
  if (!p) return nullptr;
  const int columns = 13;
  p->net = (Vec3*)Allocate(sizeof(Vec3) * columns * columns);
  if (!p->net) return p;
  double phase = index * 0.001;
  for (int r = 0; r < columns; ++r)
    for (int c = 0; c < columns; ++c) {
      double x = c / 3.0, y = r / 3.0;
      p->net[r * columns + c] = Vec3{x, y, 0.2 * sin(0.8 * x + phase) * cos(0.6 * y)};
    }
  UpdateCurvesFromNet(p);
  if (hole) {
    const double at[4][2] = {{1.5, 1.5}, {1.5, 2.5}, {2.5, 2.5}, {2.5, 1.5}};  // clockwise
    TrimNode* ring = nullptr;
    TrimNode* last = nullptr;
    for (int k = 3; k >= 0; --k) {
      ring = NewTrimNode(ring, p, at[k][0], at[k][1], kTrimHole, nullptr);
      if (!last) last = ring;
    }
    last->next = ring;
    TrimLoop* loop = (TrimLoop*)Allocate(sizeof(TrimLoop));
    memset(loop, 0, sizeof *loop);
    loop->ring = ring;
    loop->flags = kLoopInverted;
    p->loops = loop;
    IndexTrimNodes(loop);
  }
  return p;
}

int main(int argc, char** argv) {
  SetDebugAlloc(0);  // plain blocks, as the other benchmarks measure
  DefaultTessTolerance = 0.01;
  int sizes[2] = {1000, 10000};
  if (argc > 1) sizes[1] = atoi(argv[1]);  // a smaller second size for a quick look
  for (int withHole = 0; withHole < 2; ++withHole) {
    for (int n : sizes) {
      std::vector<SurfacePatch*> patches;
      for (int i = 0; i < n; ++i) patches.push_back(MakePatch(i, withHole != 0));
      long long triangles = 0;
      std::vector<TessTriangle*> lists(patches.size());
      std::vector<TessVertex*> vertices(patches.size());
      auto tessellate = [&] {
        triangles = 0;
        for (size_t i = 0; i < patches.size(); ++i) {
          lists[i] = TessellateSurfacePoly(patches[i], 0, &vertices[i]);
          for (TessTriangle* t = lists[i]; t; t = t->next) ++triangles;
        }
        return triangles > 0;
      };
      auto release = [&] {  // newest first, as the allocator's chain frees fastest
        for (size_t i = patches.size(); i-- > 0;) FreeTessLists(lists[i], vertices[i]);
      };
      const char* name = withHole ? "tessellate 4x4 patches with a hole" : "tessellate 4x4 patches";
      if (!bench::Measure(
              name, n, "patches", [] {}, tessellate, release))
        return 1;
      const bench::Figure& f = bench::Figures().back();
      printf("%-40s %12lld triangles per run  %14.0f triangles/s\n", name, triangles,
             f.min > 0 ? (double)triangles / f.min : 0.0);
      for (SurfacePatch* p : patches) FreeSurfacePatches(p);
    }
  }
  bench::PrintGrowthTable();
  return 0;
}
