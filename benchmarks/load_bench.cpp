// Saving and loading a large model: 100,000 wall polygons (10 buildings of 10 floors of 10
// slabs of 10 walls, each wall with 10 polygons of 4 points of their own on the wall's plane)
// are saved into a model file, then the file is loaded back (the model in force kept aside
// while the file is read, then freed). Measured: the save and the load, each alone, as MB/s
// of file and polygons per second. Pointer probing is off, so the load does not run the model
// check of every pointer (which grows with the square of the model).
#include "display/display.h"
#include "model/model.h"
#include "modelfile/modelfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static double Now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart / (double)f.QuadPart;
}

// buildings, floors per building, slabs per floor, walls per slab (the argument, 10 if none)
static int kFan = 10;
const int kPolysPerWall = 10;

// One wall on the plane x = offset, its polygons side by side along y at the slab's height.
static WALL* MakeWall(double offset, double z) {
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

static bool BuildModel() {
  int wallNumber = 0;
  for (int b = 0; b < kFan; ++b) {
    BUILD* building = NewBuild();
    LinkChild(&ModelHead, building);
    for (int f = 0; f < kFan; ++f) {
      FLOOR* floor = NewFloor();
      LinkChild(building, floor);
      for (int s = 0; s < kFan; ++s) {
        SLAB* slab = NewSlab();
        LinkChild(floor, slab);
        for (int w = 0; w < kFan; ++w) {
          WALL* wall = MakeWall(0.25 * ++wallNumber, 3.0 * f + 0.3 * s);
          if (!wall) return false;
          LinkChild(slab, wall);
        }
      }
    }
  }
  return true;
}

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
  if (!BuildModel()) {
    printf("the model could not be built\n");
    return 1;
  }
  const int polygons = kFan * kFan * kFan * kFan * kPolysPerWall;

  SaveMode = kSaveModeBinary;
  double t0 = Now();
  int32_t file = CreateModelFileHandle(path);
  bool saved = file != -1 && SaveModel(file, kPartModel);
  CloseModelFileHandle(file);
  double t1 = Now();
  SetModelFile(-1);
  if (!saved) {
    printf("the model could not be saved\n");
    return 1;
  }
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  double megabytes = (double)GetFileSize(h, nullptr) / (1024.0 * 1024.0);
  CloseHandle(h);

  LoadMode = kLoadModeModel;
  double t2 = Now();
  file = OpenModelFileHandle(path);
  int loaded = file != -1 && LoadModel(file);
  CloseModelFileHandle(file);
  double t3 = Now();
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
  printf("load: %.3f s, %.1f MB/s, %.0f polygons/s\n", t3 - t2, megabytes / (t3 - t2),
         polygons / (t3 - t2));
  return 0;
}
