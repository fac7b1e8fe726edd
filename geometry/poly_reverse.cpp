// Reversing a polygon: the vertex order turned round, each edge keeping its own data (flags,
// attribute and roof parameter) with its edge.
#include "geometry/geometry.h"

#include "model/model.h"

// The data a cell keeps for the edge that starts at it.
struct EdgeData {
  uint8_t flags;
  int16_t attr;
  double roof;
};

static EdgeData TakeEdgeData(const EDGE* cell) { return EdgeData{cell->flags, cell->attr, cell->roof}; }

static void PutEdgeData(EDGE* cell, const EdgeData& data) {
  cell->flags = data.flags;
  cell->attr = data.attr;
  cell->roof = data.roof;
}

EDGE* ReverseEdgeCells(EDGE* list) {
  EDGE* head = nullptr;
  while (list) {
    EDGE* next = list->next;
    list->next = list->prev;
    list->prev = next;
    head = list;
    list = next;
  }
  return head;
}

POLY* ReversePoly(POLY* polygon) {
  if (!polygon || polygon->count < 2 || !polygon->edges) return polygon;
  polygon->edges = ReverseEdgeCells(polygon->edges);
  polygon->viewStamp = 0;
  if (polygon->attr & kPolyClosed) {
    uint8_t winding = polygon->attr & (kPolyWindingA | kPolyWindingB);
    if (winding == kPolyWindingA || winding == kPolyWindingB)
      polygon->attr ^= kPolyWindingA | kPolyWindingB;
    else
      CleanPolyDirection(polygon);
  }
  // each cell takes the data of its new successor; the last one the first cell's old data
  EdgeData firstOld = TakeEdgeData(polygon->edges);
  for (EDGE* c = polygon->edges; c; c = c->next) {
    if (c->next)
      PutEdgeData(c, TakeEdgeData(c->next));
    else
      PutEdgeData(c, firstOld);
  }
  return polygon;
}
