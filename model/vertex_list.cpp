// Vertex lists: the doubly linked EDGE cells of a polygon, each holding one reference to its
// shared point. Cells are appended (through an append cursor, in constant time), copied,
// unlinked and freed here; the polygon's vertex count always follows the number of its cells
// and never passes kMaxPolyCorners.
#include "model/model.h"

bool CornersFit(long corners) {
  if (corners <= kMaxPolyCorners) return true;
  Warning(kMsgTooManyCornersPlace, kMsgTooManyCorners);
  return false;
}

EdgeCursor StartEdges(POLY* polygon) {
  EDGE* last = polygon->edges;
  if (last)
    while (last->next) last = last->next;
  return EdgeCursor{polygon, last};
}

EDGE* AppendEdge(EdgeCursor* cursor) {
  POLY* polygon = cursor->polygon;
  if (!CornersFit((long)polygon->count + 1)) return nullptr;
  EDGE* cell = NewEdge();
  if (!cell) return nullptr;
  EDGE* last = cursor->last;
  if (!last) {
    polygon->edges = cell;
    polygon->count = 1;
  } else {
    last->next = cell;
    cell->prev = last;
    ++polygon->count;
  }
  cursor->last = cell;
  polygon->viewStamp = 0;  // projected again with its new vertex
  return cell;
}

EDGE* AppendEdge(POLY* polygon) {
  EdgeCursor cursor = StartEdges(polygon);
  return AppendEdge(&cursor);
}

EDGE* AppendNewVertex(EdgeCursor* cursor) {
  EDGE* cell = AppendEdge(cursor);
  if (cell) cell->point = NewVrtx();
  return cell;
}

EDGE* AppendNewVertex(POLY* polygon) {
  EdgeCursor cursor = StartEdges(polygon);
  return AppendNewVertex(&cursor);
}

EDGE* CopyEdge(const EDGE* cell) {
  EDGE* copy = NewEdge();
  if (!copy) return nullptr;
  copy->attr = cell->attr;
  copy->roof = cell->roof;
  copy->flags = cell->flags;
  copy->point = RetainVrtx(cell->point);
  return copy;
}

void FreeEdge(EDGE* cell) {
  if (!cell) return;
  ReleaseVrtx(cell->point);
  FreeCounted(kCountEdge, cell);
}

int UnlinkEdge(EDGE* cell, POLY* polygon) {
  if (!polygon->edges) return 0;
  if (polygon->edges == cell) polygon->edges = cell->next == cell ? nullptr : cell->next;
  if (cell->prev) cell->prev->next = cell->next;
  if (cell->next) cell->next->prev = cell->prev;
  cell->next = cell->prev = nullptr;
  if (polygon->count) --polygon->count;
  polygon->viewStamp = 0;
  return polygon->count;
}

int RemoveEdge(EDGE* cell, POLY* polygon) {
  int count = UnlinkEdge(cell, polygon);
  FreeEdge(cell);
  return count;
}
