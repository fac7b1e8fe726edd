// The edges and points of the selection as the rounding tool takes them: every distinct side of
// the selected polygons (of a polygon in vertex selection only sides whose two ends are
// selected) as a pair (side start node, polygon), and the selected points as pairs (point,
// polygon), each once, merged into the lists the caller already holds.
#include "tools/rounding.h"

namespace {

LINK* NextPair(LINK* pair) { return pair->next ? pair->next->next : nullptr; }
POLY* PairPoly(LINK* pair) { return pair->next ? static_cast<POLY*>(pair->next->item) : nullptr; }
VRTX* SideEnd(EDGE* node, POLY* polygon) { return (node->next ? node->next : polygon->edges)->point; }

bool Taken(const EDGE* node, const POLY* polygon) {
  if (!(polygon->state & kStateVrtxSelected)) return true;
  return (node->flags & kEdgeSelected) != 0;
}

bool HasPoint(LINK* list, VRTX* point) {
  for (LINK* p = list; p; p = NextPair(p))
    if (SameVrtxPoint(static_cast<VRTX*>(p->item), point)) return true;
  return false;
}

bool HasSide(LINK* list, VRTX* a, VRTX* b) {
  for (LINK* p = list; p; p = NextPair(p)) {
    EDGE* node = static_cast<EDGE*>(p->item);
    VRTX* c = node->point;
    VRTX* d = SideEnd(node, PairPoly(p));
    if ((SameVrtxPoint(a, c) && SameVrtxPoint(b, d)) || (SameVrtxPoint(a, d) && SameVrtxPoint(b, c)))
      return true;
  }
  return false;
}

void CollectPolygon(POLY* p, LINK** points, LINK** edges) {
  for (EDGE* node = p->edges; node; node = node->next) {
    if (!Taken(node, p)) continue;
    if (!HasPoint(*points, node->point)) AddRoundPick(points, node->point, p);
    EDGE* next = node->next ? node->next : p->edges;
    if (!node->next && !(p->attr & kPolyClosed)) continue;
    if (next == node || !Taken(next, p)) continue;
    if (!HasSide(*edges, node->point, next->point)) AddRoundPick(edges, node, p);
  }
}

}  // namespace

void CollectSelEdges(int flags, LINK** points, LINK** edges) {
  LINK* newPoints = nullptr;
  LINK* newEdges = nullptr;
  LINK* selected = CopySelPolysInModelOrder();
  for (LINK* l = selected; l; l = l->next) {
    POLY* p = static_cast<POLY*>(l->item);
    if (!p || !p->edges) continue;
    CollectPolygon(p, &newPoints, &newEdges);
    if (flags & 1)
      for (Node* h = p->chain; h; h = NextSibling(h))
        CollectPolygon(static_cast<POLY*>(h), &newPoints, &newEdges);
  }
  FreeLinkList(&selected);
  if (!(flags & 2)) {
    // only the selected points on no listed side
    LINK* loose = nullptr;
    for (LINK* p = newPoints; p; p = NextPair(p)) {
      VRTX* v = static_cast<VRTX*>(p->item);
      bool onSide = false;
      for (LINK* e = newEdges; e && !onSide; e = NextPair(e)) {
        EDGE* node = static_cast<EDGE*>(e->item);
        onSide = SameVrtxPoint(v, node->point) || SameVrtxPoint(v, SideEnd(node, PairPoly(e)));
      }
      if (!onSide) AddRoundPick(&loose, v, PairPoly(p));
    }
    FreeRoundPicks(&newPoints);
    newPoints = loose;
  }
  // the lists held before: pairs already present go, the others are added
  for (LINK* p = *points; p; p = NextPair(p))
    if (!HasPoint(newPoints, static_cast<VRTX*>(p->item))) AddRoundPick(&newPoints, p->item, PairPoly(p));
  for (LINK* p = *edges; p; p = NextPair(p)) {
    EDGE* node = static_cast<EDGE*>(p->item);
    if (!HasSide(newEdges, node->point, SideEnd(node, PairPoly(p))))
      AddRoundPick(&newEdges, node, PairPoly(p));
  }
  FreeRoundPicks(points);
  FreeRoundPicks(edges);
  *points = newPoints;
  *edges = newEdges;
}
