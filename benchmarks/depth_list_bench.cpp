// The depth list on the wall model of the benchmarks (benchmarks/wall_model.h) of 10,000,
// 100,000 and 1,000,000 polygons (or up to the polygons given as the first argument), seen in
// perspective along its rows of walls. Measured: ordering the whole list for the shaded
// picture without depth buffer (every polygon projected anew for a new view, sorted by its
// maximum depth and the overlaps repaired), and 10,000 picks at random window points, each
// pick walking every plane (up to 100,000 polygons: beyond that a run takes minutes) and as
// one batch of picks through the screen grid, each with their growth over the sizes.
#include "benchmarks/wall_model.h"

#include <stdio.h>

#include "display/disp_device.h"
#include "shell/shell.h"

const int kPicks = 10000;
const int kWidth = 800, kHeight = 600;

int main(int argc, char** argv) {
  bench::StartBenchModel();
  Disp.shaded = 1;
  Disp.depthBuffer = 0;
  SetDepthOrdering(1);
  for (long long n : bench::WallModelSizes(argc, argv)) {
    bench::WallModelSize size = bench::WallModelShape(n);
    if (!bench::RebuildWallModel(size)) return 1;
    long long polys = CountLinks(DepthListHead);
    bench::ViewAlongWallRows(kWidth, kHeight);
    int errors = 0;
    bool ok = bench::Measure(
        "order the depth list", polys, "polygons",
        [] {
          SetViewTransform(&CurView, 0, 0, kWidth, kHeight);  // every polygon projected anew
          DepthListOrdered = 0;
        },
        [&] {
          errors = ReorderDepthList();
          return DepthListOrdered == 1 && CountLinks(DepthListHead) == polys;
        },
        [] {});
    if (!ok) return 1;
    printf("  ordering errors (pairs decided by their crossings): %d\n", errors);
    std::vector<int> xs(kPicks), ys(kPicks);
    srand(26);
    for (int i = 0; i < kPicks; ++i) xs[i] = rand() % kWidth, ys[i] = rand() % kHeight;
    for (int batch = 0; batch <= 1; ++batch) {
      if (!batch && polys > 100000) continue;
      int hits = 0;
      const char* name = batch ? "10,000 picks in a batch" : "10,000 picks";
      ok = bench::Measure(
          name, polys, "polygons",
          [&] {
            hits = 0;
            SetViewTransform(&CurView, 0, 0, kWidth, kHeight);  // a new view: the grid anew
          },
          [&] {
            if (batch) BeginPickBatch();
            for (int i = 0; i < kPicks; ++i) {
              PickPolyAt(xs[i], ys[i]);
              if (LastSelPoly) ++hits;
            }
            if (batch) EndPickBatch();
            return true;
          },
          [] {});
      if (!ok) return 1;
      const bench::Figure& f = bench::Figures().back();
      printf("  %d of %d picks hit a polygon; %.2f us a pick (minimum), %.2f us (median)\n",
             hits, kPicks, f.min / kPicks * 1e6, f.median / kPicks * 1e6);
    }
  }
  bench::PrintGrowthTable();
  return 0;
}
