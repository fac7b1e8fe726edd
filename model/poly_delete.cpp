// Deleting and detaching polygons: a deleted polygon gives back its vertex cells (and with
// them its points), leaves its plane and the depth list, takes its holes, the objects placed
// on it and its curve record with it, and is forgotten by the model globals that named it. A
// detached polygon leaves its owner's chain, and an owner left empty goes with it.
#include "model/model.h"

#include "display/display.h"

void FreeEdge(EDGE* cell) {
  if (!cell) return;
  ReleaseVrtx(cell->point);
  FreeCounted(kCountEdge, cell);
}

void ForgetPolyRefs(POLY* polygon) {
  if (CurPoly == polygon) CurPoly = nullptr;
  if (CurSlab && CurSlab->chain == polygon) CurSlab = nullptr;
  if (polygon->attr & kPolyOnHyperPlane) {
    if (!HyperPlane) {
      ReportModelError(7, 18);
      return;
    }
    LINK* cell = FindLinkPrev(&HyperPlane->members, nullptr, polygon);
    if (cell) FreeLink(cell);
    if (!(polygon->attr & kPolyOwnHyperPlane)) UnrefPlane(HyperPlane);
  }
}

void DeletePoly(POLY* chain) {
  Node* n = chain;
  while (n) {
    Node* next = IsLastSibling(n) ? nullptr : n->link;
    POLY* p = static_cast<POLY*>(n);
    ForgetPolyRefs(p);
    if (DepthListHead) RemoveDepthList(p);
    EDGE* e = p->edges;
    while (e) {
      EDGE* after = e->next;
      FreeEdge(e);
      e = after;
    }
    p->edges = nullptr;
    p->count = 0;
    if (p->plane) RemoveFromPlane(p, p->plane);
    if (p->chain) DeletePoly(p->chain);
    Node* o = p->child;
    while (o) {
      Node* nextObject = IsLastSibling(o) ? nullptr : o->link;
      FreeObject(static_cast<OBJCT*>(o));
      o = nextObject;
    }
    FreeBlock(p->curve);
    FreeCounted(kCountPoly, p);
    n = next;
  }
}

// Owners whose last polygon takes them away when it leaves.
static bool IsPolyElement(const Node* owner) {
  switch (NodeKind(owner)) {
    case kKindParcl:
    case kKindSlab:
    case kKindWall:
    case kKindRoof:
    case kKindObjct:
    case kKindCnstr:
    case kKindTrrn:
      return true;
    default:
      return false;
  }
}

void DetachPoly(POLY* polygon) {
  Node* owner = GetFather(polygon);
  if (!owner) return;
  POLY** chain = PolyChainOf(owner);
  if (!chain) {
    ReportModelError(2, 1);
    return;
  }
  bool wasFirst = *chain == polygon;
  if (wasFirst) {
    *chain = IsLastSibling(polygon) ? nullptr : static_cast<POLY*>(polygon->link);
  } else {
    Node* before = *chain;
    while (before && before->link != polygon) {
      if (IsLastSibling(before)) before = nullptr;
      else before = before->link;
    }
    if (!before) {
      ReportModelError(1, 1);
      return;
    }
    before->link = polygon->link;
    if (IsLastSibling(polygon)) before->kind |= kLastSibling;
  }
  polygon->link = nullptr;
  polygon->kind &= (uint16_t)~kLastSibling;
  if (wasFirst && IsPolyElement(owner) && !*chain && !owner->child &&
      !(polygon->drawFlags & kDrawTerrainPoly))
    FreeNode(owner);
}
