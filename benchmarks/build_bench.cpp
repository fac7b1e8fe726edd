// Building the wall model of the benchmarks (benchmarks/wall_model.h) of 10,000, 100,000 and
// 1,000,000 polygons (or up to the polygons given as the argument): every polygon made with
// its four points, put on its wall's plane (found or made through the plane hash) and added
// to the depth list (through its pointer hash). Measured: the building, and the clearing of
// the model built, each with its growth over the sizes.
#include "benchmarks/wall_model.h"

#include <stdio.h>

int main(int argc, char** argv) {
  bench::StartBenchModel();
  for (long long n : bench::WallModelSizes(argc, argv)) {
    bench::WallModelSize size = bench::WallModelShape(n);
    bool built = true;
    std::vector<double> clearing;
    bench::Measure(
        "build the wall model", size.Polygons(), "polygons", [] {},
        [&] { return built = bench::BuildWallModel(size); },
        [&] {
          double t0 = bench::Now();
          bench::ClearWallModel();
          clearing.push_back(bench::Now() - t0);
        });
    if (!built) {
      printf("the model could not be built\n");
      return 1;
    }
    bench::Record("clear the wall model", size.Polygons(), "polygons", clearing);
  }
  bench::PrintGrowthTable();
  return 0;
}
