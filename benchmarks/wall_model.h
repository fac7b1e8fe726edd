// The large model of the benchmarks: buildings of floors of slabs of walls, each wall with 10
// polygons of 4 points of their own on the wall's plane, every polygon in the depth list:
// `fan` of each (100,000 polygons for a fan of 10), or a shape for a number of polygons
// (WallModelShape: 10,000 = 1 x 10 x 10 x 10 walls, 1,000,000 = 10 x 10 x 10 x 100 walls).
#pragma once

#include "benchmarks/bench_harness.h"
#include "colour/colour.h"
#include "core/core.h"
#include "display/display.h"
#include "model/model.h"
#include "textures/textures.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace bench {

// A fresh model with the options of an ini file of its own in the temporary folder (the options
// read on the way take their defaults), the colours made and the seed texture library beside
// the program open (the wall model's surfaces take its default surface); false, said on the
// console, without the library.
inline bool ResetWithSeedTextures() {
  char ini[MAX_PATH];
  GetTempPathA(sizeof ini - 20, ini);
  lstrcatA(ini, "kxbench.ini");
  SetIniFile(ini);
  ResetModelGlobals();
  InitColors(1);
  const std::string seed = std::string(GetProgramFolder()) + "..\\bin\\Texture\\";
  if (!InitTextureLibrary(nullptr, seed.c_str(), nullptr, 1, 0)) {
    printf("the seed texture library at %s is needed\n", seed.c_str());
    return false;
  }
  return true;
}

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
    p->attr = kPolyClosed;
    if (FitPolyPlane(p, 0) != 0) return nullptr;
    AppendDepthList(p);
    p->link = chain;
    chain = p;
  }
  AdoptPolys(wall, chain);
  return wall;
}

struct WallModelSize {
  int buildings, floors, slabs, walls;  // floors a building, slabs a floor, walls a slab
  long long Polygons() const {
    return (long long)buildings * floors * slabs * walls * kPolysPerWall;
  }
};

// 10 floors of 10 slabs a building; 10 walls a slab in up to 10 buildings, then more walls.
inline WallModelSize WallModelShape(long long polygons) {
  long long walls = polygons / kPolysPerWall;
  WallModelSize size = {1, 10, 10, 10};
  if (walls <= 1000)
    size.walls = walls >= 100 ? (int)(walls / 100) : 1;
  else if (walls <= 10000)
    size.buildings = (int)(walls / 1000);
  else
    size.buildings = 10, size.walls = (int)(walls / 1000);
  return size;
}

// The buildings, floors and slabs of the wall model made and linked; slabMade is called for each
// new slab with its floor and slab number (false stops the building).
template <class SlabMade>
inline bool BuildWallSlabs(const WallModelSize& size, SlabMade slabMade) {
  for (int b = 0; b < size.buildings; ++b) {
    BUILD* building = NewBuild();
    LinkChild(&ModelHead, building);
    for (int f = 0; f < size.floors; ++f) {
      FLOOR* floor = NewFloor();
      LinkChild(building, floor);
      for (int s = 0; s < size.slabs; ++s) {
        SLAB* slab = NewSlab();
        LinkChild(floor, slab);
        if (!slabMade(slab, f, s)) return false;
      }
    }
  }
  return true;
}

// The walls of one slab, numbered on from *wallNumber.
inline bool MakeSlabWalls(SLAB* slab, int f, int s, int walls, int* wallNumber,
                          std::vector<WALL*>* made = nullptr) {
  for (int w = 0; w < walls; ++w) {
    WALL* wall = MakeWall(0.25 * ++*wallNumber, 3.0 * f + 0.3 * s);
    if (!wall) return false;
    LinkChild(slab, wall);
    if (made) made->push_back(wall);
  }
  return true;
}

inline bool BuildWallModel(const WallModelSize& size) {
  int wallNumber = 0;
  return BuildWallSlabs(size, [&](SLAB* slab, int f, int s) {
    return MakeSlabWalls(slab, f, s, size.walls, &wallNumber);
  });
}

inline bool BuildWallModel(int fan) { return BuildWallModel(WallModelSize{fan, fan, fan, fan}); }

// The sizes a benchmark of the wall model runs over: 10,000, 100,000 and 1,000,000 polygons,
// or up to the polygons given as the program's argument.
inline std::vector<long long> WallModelSizes(int argc, char** argv) {
  long long most = argc > 1 ? atoll(argv[1]) : 0;
  if (most <= 0) most = 1000000;
  std::vector<long long> sizes;
  for (long long n = 10000; n <= most; n *= 10) sizes.push_back(n);
  if (sizes.empty()) sizes.push_back(most);
  return sizes;
}

// The message boxes shown during a bench run: none is left waiting for a user (a box would
// stop the run with nobody to answer it); each is printed and counted, and answered OK (Yes
// for a question), so that a benchmark can refuse a figure taken with a box on the way.
inline int& BenchBoxCount() {
  static int count = 0;
  return count;
}
inline int BenchBox(HWND, const char* text, const char* caption, UINT style) {
  if (!text && !caption) return IDOK;  // a beep
  ++BenchBoxCount();
  printf("message box during the run: %s | %s\n", caption ? caption : "", text ? text : "");
  fflush(stdout);
  UINT buttons = style & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

// A bench run starts without a model file for its options and without pointer probing (the
// model check of every pointer on load grows with the square of the model); its message
// boxes are answered by BenchBox.
inline void StartBenchModel() {
  BoxScript = BenchBox;
  char ini[MAX_PATH];
  GetTempPathA(sizeof ini - 20, ini);
  lstrcatA(ini, "kxbench.ini");
  SetIniFile(ini);  // the options read while the model is reset take their defaults
  SetDebugAlloc(0);
  SetPtrProbing(0);
  ResetModelGlobals();
}

// A bench run that measures undo: started as above, with the undo levels the options give;
// false (and says so) when undo recording is off.
inline bool StartUndoBenchModel() {
  StartBenchModel();
  ApplyUndoLevels();
  if (Undo.recording) return true;
  printf("undo recording is off\n");
  return false;
}

// A slab in a floor of a new building of the model: the owner of the tiles.
inline SLAB* NewTileSlab() {
  BUILD* building = NewBuild();
  LinkChild(&ModelHead, building);
  FLOOR* floor = NewFloor();
  LinkChild(building, floor);
  SLAB* slab = NewSlab();
  LinkChild(floor, slab);
  return slab;
}

// A closed polygon of four points of its own put on the plane, with the attributes added;
// null when it could not be made.
inline POLY* MakeQuadOn(PLANE* plane, const Vec3 (&corners)[4], uint8_t attr = 0) {
  POLY* p = NewPoly();
  if (!p) return nullptr;
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& c : corners) {
    EDGE* e = AppendNewVertex(&cells);
    if (!e) return nullptr;
    e->point->pos = c;
  }
  p->attr |= kPolyClosed | attr;
  return InsertToPlane(p, plane, 0) ? p : nullptr;
}

// The unit square tile with its corner at (x, y) on the level z, put on the plane.
inline POLY* MakeTile(PLANE* plane, double x, double y, double z) {
  const Vec3 corners[4] = {{x, y, z}, {x + 1, y, z}, {x + 1, y + 1, z}, {x, y + 1, z}};
  return MakeQuadOn(plane, corners);
}

// An empty model with its special planes, as after a new model.
inline void ClearWallModel() {
  BrutalClearAll();
  CreateSpecialPlanes();
}

// Every polygon and hole of the model selected.
inline void SelectAllPolys() {
  DoAllPolyHoles(&ModelHead, [](Node* n) {
    n->state |= kStateSelected;
    return 0;
  });
  SetSelDirty();
}

// The selected polygons deleted as one undo step, as the Delete command does.
inline void DeleteSelectedAsOneStep() {
  CollectSelPolysOfKind(0);
  PushUndoList(GetSelPolyHead());
  CloseUndoStep();
  FreeSelPolyList();
}

// The model cleared and the wall model of `size` built in its place; says so when it cannot be.
inline bool RebuildWallModel(const WallModelSize& size) {
  ClearWallModel();
  if (BuildWallModel(size)) return true;
  printf("the model could not be built\n");
  return false;
}

// The path of a benchmark's work file in the temporary folder.
inline void TempBenchPath(const char* name, char* path, size_t size) {
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder - 20, folder);
  snprintf(path, size, "%s%s", folder, name);
}

// A perspective view along the rows of walls from in front of the first ones, above them and
// to the side: near walls cover far ones, and most of the window shows polygons.
inline void ViewAlongWallRows(int width, int height) {
  ResetModelBox();
  for (LINK* c = DepthListHead; c; c = c->next) ExtendModelBoxBy(static_cast<POLY*>(c->item));
  Vec3 d;
  VecSub(&d, &ModelBoxMax, &ModelBoxMin);
  double extent = VecLength(&d);
  CurView = kInitialView;
  CurView.perspective = 1;
  CurView.kind = 0;
  CurView.target = Vec3{ModelBoxMin.x + 40, 10, 12};
  CurView.eye = Vec3{ModelBoxMin.x - 25, -30, 40};
  CurView.up = Vec3{0, 0, 1};
  CurView.fieldOfView = 50;
  CurView.nearDistance = 0.5;
  CurView.farDistance = extent * 1.2 + 100;
  CurView.zoomOn = 0;
  SetViewTransform(&CurView, 0, 0, width, height);
}

}  // namespace bench
