// Undo and redo of a large deletion: 100,000 wall polygons (10 buildings of 10 floors of 10
// slabs of 10 walls, each wall with 10 polygons of 4 points of their own on the wall's plane),
// all in the depth list. Everything is selected and deleted as Delete Selection does it (the
// selected polygons collected, one undo list recorded, the step closed); then the step is
// undone and redone. Measured: the deletion, the undo and the redo, each alone. With the
// argument "linear" the depth list is walked instead of searched through its hash.
#include "display/display.h"
#include "model/model.h"
#include "benchmarks/wall_model.h"

#include <stdio.h>
#include <string.h>

const int kFan = 10;  // buildings, floors per building, slabs per floor, walls per slab

static int SelectPoly(Node* n) {
  n->state |= kStateSelected;
  return 0;
}

int main(int argc, char** argv) {
  char ini[MAX_PATH];
  GetTempPathA(sizeof ini - 20, ini);
  lstrcatA(ini, "kxbench.ini");
  SetIniFile(ini);  // the options read while the model is reset take their defaults
  SetDebugAlloc(0);
  // the model check that follows undo recordings when model checking is on would dominate
  SetPtrProbing(0);
  ResetModelGlobals();
  ApplyUndoLevels();
  if (!Undo.recording) {
    printf("undo recording is off\n");
    return 1;
  }
  bool linear = argc > 1 && strcmp(argv[1], "linear") == 0;
  if (linear) DropDepthHash();
  double t0 = bench::Now();
  if (!bench::BuildWallModel(kFan)) {
    printf("a polygon gave no plane\n");
    return 1;
  }
  int polys = LiveCounters[kCountPoly];
  printf("model: %d polygons, %d points, %d planes, %d in the depth list (%.3f s)%s\n", polys,
         LiveCounters[kCountVrtx], LiveCounters[kCountPlane], CountLinks(DepthListHead),
         bench::Now() - t0, linear ? ", depth list walked" : "");

  DoAllPolyHoles(&ModelHead, SelectPoly);
  SetSelDirty();
  t0 = bench::Now();
  CollectSelPolysOfKind(0);
  PushUndoList(GetSelPolyHead());
  CloseUndoStep();
  FreeSelPolyList();
  double deleteTime = bench::Now() - t0;
  printf("delete: %.3f s (%d in the depth list, %d steps)\n", deleteTime,
         CountLinks(DepthListHead), Undo.steps);

  t0 = bench::Now();
  UndoStep();
  double undoTime = bench::Now() - t0;
  int back = CountLinks(DepthListHead);
  printf("undo:   %.3f s (%d in the depth list)\n", undoTime, back);

  t0 = bench::Now();
  RedoStep();
  double redoTime = bench::Now() - t0;
  int gone = CountLinks(DepthListHead);
  printf("redo:   %.3f s (%d in the depth list)\n", redoTime, gone);
  bool ok = back == polys && gone == 0 && LiveCounters[kCountPoly] == polys;
  if (!ok) printf("the model was not restored\n");
  return ok ? 0 : 1;
}
