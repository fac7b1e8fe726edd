// The shared operations by which tools put changed outlines back into the model: a new outline
// in the place of an old one with the old one's holes carried along (ReplaceOutline), pairs
// collected for one later insertion, vertices inserted into a polygon's list, the tool point
// chain and the outlines made from it, and a free outline adopted as a constructor.
#include "interaction/interaction.h"

#include <vector>

#include "display/display.h"
#include "display/unexpected_service.h"
#include "geometry/geometry.h"

EDGE* ToolChainFirst = nullptr;
EDGE* ToolChainLast = nullptr;

namespace {

struct ReplacePair {
  POLY* old;
  POLY* chain;
};
std::vector<ReplacePair> Collected;

}  // namespace

// ---- vertices -----------------------------------------------------------------------------------

// A new vertex node with a new point at the position, projected and marked; null (traced) when
// memory ran out or the polygon is full.
static EDGE* NewMarkedVertex(POLY* polygon, const Vec3* point) {
  if (polygon->count >= kMaxPolyCorners) {
    TraceUnexpected(0);
    return nullptr;
  }
  EDGE* e = NewEdgeAt(point);
  if (!e) {
    TraceUnexpected(0);
    return nullptr;
  }
  e->point->viewStamp = 0;
  ProjectVertex(e->point);
  SetVertexMark(e);
  return e;
}

int InsertVertexBefore(POLY* polygon, EDGE* node, const Vec3* point) {
  if (!polygon) return 0;
  EDGE* e = NewMarkedVertex(polygon, point);
  if (!e) return 0;
  if (!node) {
    e->next = polygon->edges;
    if (polygon->edges) polygon->edges->prev = e;
    polygon->edges = e;
  } else {
    e->prev = node->prev;
    e->next = node;
    if (node->prev) node->prev->next = e;
    node->prev = e;
    if (polygon->edges == node) polygon->edges = e;
  }
  ++polygon->count;
  polygon->viewStamp = 0;
  ProjectPolygon(polygon);
  return 1;
}

int InsertVertexAfter(POLY* polygon, EDGE* node, const Vec3* point) {
  if (!polygon) return 0;
  EDGE* e = NewMarkedVertex(polygon, point);
  if (!e) return 0;
  if (!node) {
    e->next = polygon->edges;
    if (polygon->edges) polygon->edges->prev = e;
    polygon->edges = e;
  } else {
    e->prev = node;
    e->next = node->next;
    if (node->next) node->next->prev = e;
    node->next = e;
  }
  ++polygon->count;
  return 1;
}

// ---- the tool point chain ---------------------------------------------------------------------

EDGE* AppendPointToChain(VRTX* shared, const Vec3* point) {
  if (ToolChainLast) {
    Vec3 d;
    VecSub(&d, &ToolChainLast->point->pos, point);
    if (VecLength(&d) < 1e-6) return ToolChainLast;
  }
  EDGE* e = shared ? NewEdgeOnVrtx(shared) : NewEdgeAt(point);
  if (!e) return nullptr;
  if (!shared) {
    e->point->viewStamp = 0;
    ProjectVertex(e->point);
  }
  if (ToolChainLast) {
    ToolChainLast->next = e;
    e->prev = ToolChainLast;
  } else {
    ToolChainFirst = e;
  }
  ToolChainLast = e;
  return e;
}

POLY* PolyFromPointList(POLY* polygon, EDGE* chain) {
  POLY* p = NewPoly();
  if (!p) return nullptr;
  if (polygon) {
    p->attr = polygon->attr;
    p->state = polygon->state & (uint8_t)~(kStateActive | kStateSelected | kStateMark);
    p->shade = polygon->shade;
    p->wire = polygon->wire;
    if (polygon->plane) InsertToPlane(p, polygon->plane, 0);
  }
  p->edges = chain;
  int n = 0;
  for (EDGE* e = chain; e; e = e->next) ++n;
  p->count = (uint16_t)n;
  return p;
}

Node* AdoptPolyAsCnstr(POLY* polygon, int mode) {
  if (!polygon) return nullptr;
  if (Node* father = GetFather(polygon)) return father;
  if (polygon->count < 2) {
    DeletePoly(polygon);
    return nullptr;
  }
  Node* cnstr = MakeCnstrOfPoly(polygon);
  if (!cnstr) return nullptr;
  polygon->state &= (uint8_t)~kStateSelected;
  polygon->state |= kStateActive;
  if (mode == 1)
    MakeSoleActive(polygon);
  else if (mode)
    AddActiveUnique(polygon);
  InsertDepthList(polygon);
  return cnstr;
}

// ---- replacing outlines -------------------------------------------------------------------------

// Each hole of the old polygon cut out of every polygon of the chain (a polygon it does not
// overlap stays as it is); the new chain.
static POLY* MergeHoles(POLY* old, POLY* chain) {
  for (Node* h = old->chain; h; h = NextSibling(h)) {
    POLY* hole = static_cast<POLY*>(h);
    POLY* result = nullptr;
    POLY* last = nullptr;
    Node* next = nullptr;
    for (Node* n = chain; n; n = next) {
      next = n->link;
      POLY* p = static_cast<POLY*>(n);
      p->link = nullptr;
      POLY* merged = MergeTwoPolys(hole, p);
      if (merged) {
        DeletePoly(p);
        p = merged;
      }
      if (last)
        last->link = p;
      else
        result = p;
      last = p;
      while (last->link) last = static_cast<POLY*>(last->link);
    }
    chain = result;
  }
  return chain;
}

static POLY* Put(POLY* old, POLY* chain, int flag) {
  if (!chain) return nullptr;
  if (flag == 1) {
    InsertPolysInModel(old, chain);
    if (chain->state & kStateActive) MakeSoleActive(chain);
  } else {
    Collected.push_back(ReplacePair{old, chain});
  }
  return chain;
}

POLY* ReplaceOutline(POLY* old, POLY* chain, int flag) {
  if (!old || !chain) return nullptr;
  if (!(old->attr & kPolyHole)) return Put(old, MergeHoles(old, chain), flag);
  Node* father = GetFather(old);
  if (!father || NodeKind(father) != kKindPoly) return nullptr;
  POLY* outer = static_cast<POLY*>(father);
  // the father copied with its holes, the new outline in the old hole's place
  POLY* copy = CopyPoly(outer, kCopyOne | kCopyHoles);
  if (!copy) return nullptr;
  int index = 0;
  for (Node* h = outer->chain; h && h != old; h = NextSibling(h)) ++index;
  Node* at = copy->chain;
  for (int i = 0; at && i < index; ++i) at = NextSibling(at);
  if (at) {
    chain->attr |= kPolyHole;
    chain->link = nullptr;
    ReplacePolyInElem(copy, static_cast<POLY*>(at), chain);
    DeletePoly(static_cast<POLY*>(at));
  }
  return Put(outer, copy, flag);
}

void InsertCollectedPolys() {
  std::vector<ReplacePair> pairs;
  pairs.swap(Collected);
  for (const ReplacePair& p : pairs) {
    InsertPolysInModel(p.old, p.chain);
    if (p.chain->state & kStateActive) MakeSoleActive(p.chain);
  }
}
