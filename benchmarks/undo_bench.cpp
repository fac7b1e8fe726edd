// Undo and redo of a large deletion on the wall model of the benchmarks
// (benchmarks/wall_model.h) of 10,000, 100,000 and 1,000,000 polygons (or up to the polygons
// given as the first argument), every polygon in the depth list. Everything is selected and
// deleted as Delete Selection does it (the selected polygons collected, one undo list
// recorded, the step closed); then the step is undone and redone. Measured: the deletion, the
// undo and the redo, each alone, with their growth over the sizes. With the second argument
// "linear" the depth list is walked instead of searched through its hash.
#include "benchmarks/wall_model.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  if (!bench::StartUndoBenchModel()) return 1;
  bool linear = argc > 2 && strcmp(argv[2], "linear") == 0;
  for (long long n : bench::WallModelSizes(argc, argv)) {
    bench::WallModelSize size = bench::WallModelShape(n);
    std::vector<double> deletes, undos, redos;
    for (int run = 0; run < bench::kMinRuns; ++run) {
      bench::ClearWallModel();
      ClearUndoRedo();
      if (linear) DropDepthHash();
      if (!bench::BuildWallModel(size)) {
        printf("a polygon gave no plane\n");
        return 1;
      }
      int polys = LiveCounters[kCountPoly];
      bench::SelectAllPolys();
      double t0 = bench::Now();
      bench::DeleteSelectedAsOneStep();
      double t1 = bench::Now();
      UndoStep();
      double t2 = bench::Now();
      int back = CountLinks(DepthListHead);
      RedoStep();
      double t3 = bench::Now();
      int gone = CountLinks(DepthListHead);
      if (back != polys || gone != 0 || LiveCounters[kCountPoly] != polys) {
        printf("the model was not restored (%d polygons, %d back, %d left)\n", polys, back, gone);
        return 1;
      }
      deletes.push_back(t1 - t0);
      undos.push_back(t2 - t1);
      redos.push_back(t3 - t2);
    }
    bench::Record(linear ? "delete (depth list walked)" : "delete", size.Polygons(), "polygons",
                  deletes);
    bench::Record(linear ? "undo (depth list walked)" : "undo", size.Polygons(), "polygons",
                  undos);
    bench::Record(linear ? "redo (depth list walked)" : "redo", size.Polygons(), "polygons",
                  redos);
  }
  bench::PrintGrowthTable();
  return 0;
}
