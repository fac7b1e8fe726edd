// Holes that do not fit their polygon: each polygon with holes is rebuilt by cutting its holes
// out of a copy of its outline; when the result differs from the polygon (a hole crossing the
// outline, holes overlapping), the result takes the polygon's place.
#include "model/repair_internal.h"

#include "display/depth_list_service.h"
#include "display/projection_service.h"
#include "display/redraw_service.h"
#include "geometry/geometry.h"

int SamePolyPoints(POLY* a, POLY* b) {
  if (!a || !b || a->count != b->count) return 0;
  EDGE* x = a->edges;
  EDGE* y = b->edges;
  for (; x && y; x = x->next, y = y->next)
    if (x->point != y->point && !SamePoint3D(&x->point->pos.x, &y->point->pos.x)) return 0;
  return !x && !y;
}

static void ClearViewFields(POLY* p) {
  for (POLY* q = p; q; q = q == p ? p->chain : static_cast<POLY*>(NextSibling(q))) {
    q->viewStamp = 0;
    for (EDGE* e = q->edges; e; e = e->next) {
      e->roof = 0;
      e->attr = 0;
      if (e->point) e->point->viewStamp = 0;
    }
  }
}

// Every hole of the polygon matches a different hole of the copy, with none left over.
static bool SameHoles(POLY* p, POLY* c) {
  int own = 0, other = 0;
  for (Node* h = p->chain; h; h = NextSibling(h)) ++own;
  for (Node* h = c->chain; h; h = NextSibling(h)) {
    h->state = (uint8_t)(h->state & ~kStateMark);
    ++other;
  }
  if (own != other) return false;
  for (Node* h = p->chain; h; h = NextSibling(h)) {
    Node* match = nullptr;
    for (Node* g = c->chain; g && !match; g = NextSibling(g))
      if (!(g->state & kStateMark) &&
          SamePolyPoints(static_cast<POLY*>(h), static_cast<POLY*>(g)))
        match = g;
    if (!match) return false;
    match->state |= kStateMark;
  }
  for (Node* g = c->chain; g; g = NextSibling(g)) g->state = (uint8_t)(g->state & ~kStateMark);
  return true;
}

static void RepairHoles(POLY* p) {
  POLY* c = CopyPoly(p, kCopyOne);
  if (!c) return;
  for (Node* h = p->chain; h; h = NextSibling(h)) {
    POLY* r = MergeTwoPolys(static_cast<POLY*>(h), c);
    if (!r) continue;
    POLY* rest = static_cast<POLY*>(r->link);
    r->link = nullptr;
    r->kind = (uint16_t)(r->kind & ~kLastSibling);
    if (rest) DeletePoly(rest);
    DeletePoly(c);
    c = r;
    ClearViewFields(c);
  }
  if (SamePolyPoints(p, c) && SameHoles(p, c)) {
    DeletePoly(c);
    return;
  }
  RepairLine("Poly(" ADDR "):  with wrong holes have been found", A(p));
  Node* father = GetFather(p);
  c->child = p->child;
  p->child = nullptr;
  if (c->child) {
    Node* last = c->child;
    while (!IsLastSibling(last)) last = last->link;
    last->link = c;
  }
  POLY** polys = PolyChainOf(father);
  c->link = *polys;
  c->kind = (uint16_t)(c->kind & ~kLastSibling);
  *polys = c;
  DetachPoly(p);
  EraseDisplayedPoly(p);
  DeletePoly(p);
  UpdatePolyView(c);
  InsertDepthList(c);
  RepairLine("=>           poly with wrong holes has been corrected as (" ADDR ")", A(c));
  ++RepairErrors;
}

static bool HoleRepairCandidate(Node* item, PLANE* plane) {
  if (NodeKind(item) != kKindPoly) return false;
  POLY* p = static_cast<POLY*>(item);
  if (p->plane != plane || (p->attr & (kPolyHole | kPolyCnstr)) || !p->chain) return false;
  Node* father = GetFather(p);
  if (!father) return false;
  int kind = NodeKind(father);
  return kind == kKindParcl || kind == kKindSlab || kind == kKindWall || kind == kKindRoof ||
         kind == kKindObjct;
}

void RepairAllHoles() {
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    if (plane == HyperPlane) continue;
    LINK* cell = plane->members;
    while (cell && !HoleRepairCandidate((Node*)cell->item, plane)) cell = cell->next;
    while (cell) {
      // the next candidate is found first: the repair may take this one away
      LINK* next = cell->next;
      while (next && !HoleRepairCandidate((Node*)next->item, plane)) next = next->next;
      POLY* nextPoly = next ? (POLY*)next->item : nullptr;
      RepairHoles((POLY*)cell->item);
      cell = nextPoly ? FindLink(plane->members, nextPoly) : nullptr;
    }
  }
}
