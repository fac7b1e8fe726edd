// Saving the wall model of the benchmarks (benchmarks/wall_model.h) of 10,000, 100,000 and
// 1,000,000 polygons (or up to the polygons given as the argument) as a binary model file:
// into a file in the temporary folder and into the model file in memory. Measured: each save
// alone (the file closed), with its growth over the sizes, and the file's size.
#include "benchmarks/wall_model.h"
#include "modelfile/modelfile.h"

#include <stdio.h>

int main(int argc, char** argv) {
  char path[MAX_PATH];
  bench::TempBenchPath("kxsave_bench.kxm", path, sizeof path);
  bench::StartBenchModel();
  SaveMode = kSaveModeBinary;
  for (long long n : bench::WallModelSizes(argc, argv)) {
    bench::WallModelSize size = bench::WallModelShape(n);
    if (!bench::RebuildWallModel(size)) return 1;
    long long polygons = size.Polygons();
    bench::Measure("save to a file", polygons, "polygons", [&] {
      int32_t file = CreateModelFileHandle(path);
      bool saved = file != -1 && SaveModel(file, kPartModel);
      CloseModelFileHandle(file);
      SetModelFile(-1);
      return saved;
    });
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    double fileMegabytes = (double)GetFileSize(h, nullptr) / (1024.0 * 1024.0);
    CloseHandle(h);
    DeleteFileA(path);
    bench::Measure("save to memory", polygons, "polygons", [&] {
      SetModelFile(MemoryModelFile(1));
      bool saved = SaveModel(kMemoryModelFile, kPartModel);
      SetModelFile(-1);
      return saved;
    });
    const char* bytes = nullptr;
    double memoryMegabytes = MemoryModelFileBytes(&bytes) / (1024.0 * 1024.0);
    printf("  model file of %lld polygons: %.2f MB (in memory %.2f MB)\n", polygons,
           fileMegabytes, memoryMegabytes);
  }
  bench::PrintGrowthTable();
  return 0;
}
