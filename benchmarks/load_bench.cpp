// Loading the wall model of the benchmarks (benchmarks/wall_model.h) of 10,000, 100,000 and
// 1,000,000 polygons (or up to the polygons given as the argument), saved once into a model
// file: into an empty model, and over the model it was saved from (which is kept aside while
// the file is read, then freed). Measured: each load alone, and the two parts of a load over a
// model that the old model costs (setting it aside, freeing it once the file is read), with
// their growth over the sizes. Undo records as in the program; pointer probing is off, so the
// load does not run the model check of every pointer.
#include "benchmarks/wall_model.h"
#include "modelfile/load_internal.h"
#include "modelfile/modelfile.h"

#include <stdio.h>

static bool LoadFile(const char* path) {
  LoadMode = kLoadModeModel;
  int32_t file = OpenModelFileHandle(path);
  bool loaded = file != -1 && LoadModel(file);
  CloseModelFileHandle(file);
  SetModelFile(-1);
  return loaded;
}

static int Buildings() {
  int n = 0;
  for (Node* b = ModelHead.child; b; b = IsLastSibling(b) ? nullptr : b->link) ++n;
  return n;
}

int main(int argc, char** argv) {
  char path[MAX_PATH];
  bench::TempBenchPath("kxload_bench.kxm", path, sizeof path);
  if (!bench::StartUndoBenchModel()) return 1;
  SaveMode = kSaveModeBinary;
  for (long long n : bench::WallModelSizes(argc, argv)) {
    bench::WallModelSize size = bench::WallModelShape(n);
    if (!bench::RebuildWallModel(size)) return 1;
    int32_t file = CreateModelFileHandle(path);
    bool saved = file != -1 && SaveModel(file, kPartModel);
    CloseModelFileHandle(file);
    SetModelFile(-1);
    if (!saved) {
      printf("the model could not be saved\n");
      return 1;
    }
    long long polygons = size.Polygons();
    // over the model built (the first run) or the one loaded before
    bool ok = bench::Measure("load over a model", polygons, "polygons",
                             [&] { return LoadFile(path); });
    ok = ok && bench::Measure(
                   "load into an empty model", polygons, "polygons",
                   [] { bench::ClearWallModel(); }, [&] { return LoadFile(path); }, [] {});
    // the old model's parts alone: the loaded model set aside (and put back untimed), and a
    // loaded model set aside freed under the empty model of the set-aside
    ok = ok && bench::Measure(
                   "set the old model aside", polygons, "polygons", [] {},
                   [] { return SetCurrentModelAside() != 0; }, [] { PutCurrentModelBack(); });
    ok = ok && bench::Measure(
                   "free the old model set aside", polygons, "polygons",
                   [&] {
                     bench::ClearWallModel();
                     LoadFile(path);
                     SetCurrentModelAside();
                   },
                   [] {
                     FreeModelSetAside();
                     return !ModelIsSetAside();
                   },
                   [&] { LoadFile(path); });
    DeleteFileA(path);
    if (!ok || Buildings() != size.buildings || LiveCounters[kCountPoly] != polygons) {
      printf("the model was not loaded back (%d buildings, %d polygons)\n", Buildings(),
             (int)LiveCounters[kCountPoly]);
      return 1;
    }
  }
  bench::PrintGrowthTable();
  return 0;
}
