// Saving and loading a large model: 100,000 wall polygons (10 buildings of 10 floors of 10
// slabs of 10 walls, each wall with 10 polygons of 4 points of their own on the wall's plane)
// are saved into a model file, then the file is loaded back (the model in force kept aside
// while the file is read, then freed). Measured: the save and the load, each alone, as MB/s
// of file and polygons per second. Pointer probing is off, so the load does not run the model
// check of every pointer (which grows with the square of the model).
#include "display/display.h"
#include "model/model.h"
#include "benchmarks/wall_model.h"
#include "modelfile/modelfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// buildings, floors per building, slabs per floor, walls per slab (the argument, 10 if none)
static int kFan = 10;

int main(int argc, char** argv) {
  if (argc > 1 && atoi(argv[1]) > 0) kFan = atoi(argv[1]);
  char folder[MAX_PATH], ini[MAX_PATH], path[MAX_PATH];
  GetTempPathA(sizeof folder - 20, folder);
  snprintf(ini, sizeof ini, "%skxbench.ini", folder);
  snprintf(path, sizeof path, "%skxload_bench.kxm", folder);
  SetIniFile(ini);  // the options read while the model is reset take their defaults
  SetDebugAlloc(0);
  SetPtrProbing(0);
  ResetModelGlobals();
  if (!bench::BuildWallModel(kFan)) {
    printf("the model could not be built\n");
    return 1;
  }
  const int polygons = kFan * kFan * kFan * kFan * bench::kPolysPerWall;

  SaveMode = kSaveModeBinary;
  double t0 = bench::Now();
  int32_t file = CreateModelFileHandle(path);
  bool saved = file != -1 && SaveModel(file, kPartModel);
  CloseModelFileHandle(file);
  double t1 = bench::Now();
  SetModelFile(-1);
  if (!saved) {
    printf("the model could not be saved\n");
    return 1;
  }
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  double megabytes = (double)GetFileSize(h, nullptr) / (1024.0 * 1024.0);
  CloseHandle(h);

  // The file is loaded twice: replacing the model it was saved from (which is kept aside while
  // the file is read, then freed), and into the empty model that is left after a clearing.
  LoadMode = kLoadModeModel;
  double t2 = bench::Now();
  file = OpenModelFileHandle(path);
  int loaded = file != -1 && LoadModel(file);
  CloseModelFileHandle(file);
  double t3 = bench::Now();
  SetModelFile(-1);
  double t4 = bench::Now();
  BrutalClearAll();
  CreateSpecialPlanes();
  double t5 = bench::Now();
  LoadMode = kLoadModeModel;
  double t6 = bench::Now();
  file = OpenModelFileHandle(path);
  loaded = loaded && file != -1 && LoadModel(file);
  CloseModelFileHandle(file);
  double t7 = bench::Now();
  SetModelFile(-1);
  DeleteFileA(path);
  if (!loaded) {
    printf("the model could not be loaded\n");
    return 1;
  }
  int back = 0;
  for (Node* b = ModelHead.child; b; b = IsLastSibling(b) ? nullptr : b->link) ++back;
  printf("model file of %d polygons: %.2f MB, %d buildings loaded back\n", polygons, megabytes,
         back);
  printf("save: %.3f s, %.1f MB/s, %.0f polygons/s\n", t1 - t0, megabytes / (t1 - t0),
         polygons / (t1 - t0));
  printf("load replacing the model: %.3f s, %.1f MB/s, %.0f polygons/s\n", t3 - t2,
         megabytes / (t3 - t2), polygons / (t3 - t2));
  printf("clearing the model: %.3f s\n", t5 - t4);
  printf("load into an empty model: %.3f s, %.1f MB/s, %.0f polygons/s\n", t7 - t6,
         megabytes / (t7 - t6), polygons / (t7 - t6));
  return 0;
}
