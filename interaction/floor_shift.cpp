// Shifting a floor with its contents: the floor tools move a floor up or down by storeys and a
// height, and the undo of such a move shifts it back.
#include "interaction/interaction.h"

#include "display/display.h"

#include <vector>

static std::vector<POLY*>* ShiftedPolys;

static int CollectShifted(Node* n) {
  ShiftedPolys->push_back(static_cast<POLY*>(n));
  return 0;
}

void ShiftFloor(FLOOR* floor, double height, int levels) {
  if (!floor) return;
  floor->number = (int16_t)(floor->number + levels);
  floor->baseLevel += height;
  std::vector<POLY*> polys;
  ShiftedPolys = &polys;
  RecurPoly(floor, CollectShifted, kWalkThisOnly | kWalkDescend | kWalkHoles);
  ShiftedPolys = nullptr;
  // every point once: marked while it is moved
  for (POLY* p : polys)
    for (EDGE* e = p->edges; e; e = e->next)
      if (!(e->point->flags & kVrtxMark)) {
        e->point->flags |= kVrtxMark;
        e->point->pos.z += height;
      }
  for (POLY* p : polys) {
    for (EDGE* e = p->edges; e; e = e->next) e->point->flags &= (uint8_t)~kVrtxMark;
    if (p->plane && p->plane != HyperPlane) FitPolyPlane(p, kFitLeaveOld);
    p->viewStamp = 0;
  }
  DrawModel(&ModelHead);
}
