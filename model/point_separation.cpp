// Point separation: before an element is hidden, its polygons get points of their own where
// they share points with polygons outside it, so that what stays drawn keeps its points. The
// shared point keeps its other holders; each of its cells in the element takes one new copy.
// Also the weld flags that Unlink Selection puts on the selected polygons and points.
#include "model/model.h"
#include "model/model_hooks.h"

const uint8_t kVrtxSeparate = kVrtxMark | kVrtxDuplicated;

static int ClearPolyMark(Node* n) {
  n->state &= (uint8_t)~kStateMark;
  return 0;
}

static int MarkInside(Node* n) {
  n->state |= kStateMark;
  for (EDGE* e = static_cast<POLY*>(n)->edges; e; e = e->next)
    if (e->point) e->point->flags |= kVrtxSeparate;
  return 0;
}

// A polygon outside the element: its points are not the element's alone.
static int UnmarkOutsidePoints(Node* n) {
  if (n->state & kStateMark) return 0;
  for (EDGE* e = static_cast<POLY*>(n)->edges; e; e = e->next)
    if (e->point) e->point->flags &= (uint8_t)~kVrtxMark;
  return 0;
}

static int SeparateCells(Node* n) {
  for (EDGE* e = static_cast<POLY*>(n)->edges; e; e = e->next) {
    VRTX* shared = e->point;
    if (!shared || (shared->flags & kVrtxMark)) continue;
    if (shared->flags & kVrtxDuplicated) {
      VRTX* copy = NewVrtx();
      if (!copy) continue;  // the allocator has reported it; the cell keeps the shared point
      copy->pos = shared->pos;
      copy->flags = (uint8_t)(shared->flags & ~kVrtxSeparate);
      copy->viewStamp = 0;
      HookProjectVertex(copy);
      shared->viewStamp = 0;  // projected again below: its projected field holds the copy
      shared->flags &= (uint8_t)~kVrtxDuplicated;
      shared->copy = copy;
      e->point = copy;  // the copy's one holder
    } else {
      e->point = RetainVrtx(shared->copy);
    }
    ReleaseVrtx(shared);
  }
  return 0;
}

// The element's points lose the flags of the separation.
static int ClearInsidePoints(Node* n) {
  for (EDGE* e = static_cast<POLY*>(n)->edges; e; e = e->next)
    if (e->point) e->point->flags &= (uint8_t)~kVrtxSeparate;
  return 0;
}

void SeparateElemPoints(Node* element) {
  if (!element) return;
  DoAllPoly(nullptr, ClearPolyMark, kIterTree);
  DoAllPolyIter(element, MarkInside, nullptr, kIterTree);
  DoAllPoly(nullptr, UnmarkOutsidePoints, kIterTree);
  DoAllPolyIter(element, SeparateCells, nullptr, kIterTree);
  DoAllPolyIter(element, ClearInsidePoints, nullptr, kIterTree);
  DoAllPolyIter(element, ClearPolyMark, nullptr, kIterTree);
  for (VRTX* v = VrtxHead; v; v = v->next)
    if (v->viewStamp == 0) HookProjectVertex(v);
}

static int MarkWeldPoly(Node* n) {
  n->state |= kStateWeld;
  bool whole = IsWhollySelected(n);
  for (EDGE* e = static_cast<POLY*>(n)->edges; e; e = e->next)
    if (whole || (e->flags & kEdgeSelected)) e->flags |= kEdgeWeld;
  return 0;
}

void MarkSelWeldPoints() { DoAllPoly(nullptr, MarkWeldPoly, kIterTree | kIterSelected); }
