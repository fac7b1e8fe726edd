// The boundary representation of a body for the rounding: one record per distinct vertex,
// edge and face of an element's polygon chain, cross-linked by LINK lists and looked up by
// position, with the corner test and the two small predicates the rounding stages ask of it.
// Built for each computation and freed at its end.
#include "tools/rounding.h"

#include <string.h>

using namespace round_math;

RoundVertex* RoundCurVertices = nullptr;
RoundEdge* RoundCurEdges = nullptr;
RoundFace* RoundCurFaces = nullptr;
RoundEdge* RoundCurEdge = nullptr;
RoundFace* RoundCurFace = nullptr;

namespace {

template <typename T>
T* NewRecord() {
  T* r = static_cast<T*>(AllocMem(sizeof(T)));
  if (r) memset(r, 0, sizeof(T));
  return r;
}

EDGE* NextCorner(POLY* polygon, EDGE* node) { return node->next ? node->next : polygon->edges; }

EDGE* PrevCorner(POLY* polygon, EDGE* node) {
  if (node->prev) return node->prev;
  EDGE* last = polygon->edges;
  while (last->next) last = last->next;
  return last;
}

// The corner's turn against the polygon's plane normal: normalised or raw cross product.
double CornerTurn(POLY* polygon, EDGE* node, bool normalise) {
  bool clockwise = RoundPolyClockwise(polygon);
  if (!polygon->plane) return 0;
  const Vec3& C = node->point->pos;
  const Vec3& P = PrevCorner(polygon, node)->point->pos;
  const Vec3& N = NextCorner(polygon, node)->point->pos;
  // (C - P) x (N - C) is the same vector as (N - C) x (P - C)
  Vec3 c = normalise ? Unit(Cross(Sub(N, C), Sub(P, C))) : Cross(Sub(C, P), Sub(N, C));
  if (clockwise) c = Mul(c, -1);
  return Dot(c, Unit(Normal(polygon->plane->eq)));
}

void FreeVertex(RoundVertex* v) {
  FreeLinkList(&v->edges);
  FreeLinkList(&v->faces);
  FreeMem(v);
}

void FreeEdge(RoundEdge* e) {
  FreePointPolygonList(e->band);
  FreeMem(e);
}

void FreeFace(RoundFace* f) {
  if (f->slots) {
    for (int i = 0; i < f->vertexCount; ++i) FreePointPolygonList(f->slots[i]);
    FreeMem(f->slots);
  }
  FreeLinkList(&f->vertices);
  FreeLinkList(&f->edges);
  FreeMem(f);
}

bool SameSide(VRTX* a, VRTX* b, VRTX* c, VRTX* d) {
  return (SameVrtxPoint(a, c) && SameVrtxPoint(b, d)) || (SameVrtxPoint(a, d) && SameVrtxPoint(b, c));
}

}  // namespace

bool RoundPolyClockwise(POLY* polygon) {
  if (!polygon->plane || !polygon->edges) return false;
  // the winding found from the points, so that the model's polygons are read, never changed
  Vec3 n = {0, 0, 0};
  for (EDGE* e = polygon->edges; e; e = e->next) {
    const Vec3& a = e->point->pos;
    const Vec3& b = (e->next ? e->next : polygon->edges)->point->pos;
    n = Add(n, Cross(a, b));
  }
  return Dot(n, Normal(polygon->plane->eq)) < 0;
}

bool RoundCornerConvex(POLY* polygon, EDGE* node) { return CornerTurn(polygon, node, true) >= kGeomTol; }

RoundVertex* FindOrAddRoundVertex(VRTX* point) {
  for (RoundVertex* v = RoundCurVertices; v; v = v->next) {
    if (!SameVrtxPoint(v->point, point)) continue;
    if (RoundCurEdge) AddLinkUnique(&v->edges, RoundCurEdge);
    if (RoundCurFace) AddLinkUnique(&v->faces, RoundCurFace);
    ++v->edgeCount;
    return v;
  }
  RoundVertex* v = NewRecord<RoundVertex>();
  if (!v) return nullptr;
  v->point = point;
  v->edgeCount = 1;
  if (RoundCurEdge) AddLinkUnique(&v->edges, RoundCurEdge);
  if (RoundCurFace) AddLinkUnique(&v->faces, RoundCurFace);
  v->next = RoundCurVertices;
  RoundCurVertices = v;
  return v;
}

RoundEdge* FindOrAddRoundEdge(EDGE* node, POLY* polygon) {
  EDGE* next = node->next;
  if (!next) {
    if (!(polygon->attr & kPolyClosed)) return nullptr;
    next = polygon->edges;
  }
  VRTX* a = node->point;
  VRTX* b = next->point;
  for (RoundEdge* e = RoundCurEdges; e; e = e->next) {
    if (!SameSide(e->startPoint, e->endPoint, a, b)) continue;
    e->secondFace = RoundCurFace;
    RoundVertex* at = SameVrtxPoint(e->startPoint, a) ? e->startVertex : e->endVertex;
    if (at && RoundCurFace) AddLinkUnique(&at->faces, RoundCurFace);
    RoundCurEdge = e;
    return e;
  }
  RoundEdge* e = NewRecord<RoundEdge>();
  if (!e) return nullptr;
  e->startPoint = a;
  e->endPoint = b;
  e->firstFace = RoundCurFace;
  RoundCurEdge = e;
  e->startVertex = FindOrAddRoundVertex(a);
  e->endVertex = FindOrAddRoundVertex(b);
  e->next = RoundCurEdges;
  RoundCurEdges = e;
  return e;
}

RoundFace* MakeRoundFace(POLY* polygon) {
  RoundFace* f = NewRecord<RoundFace>();
  if (!f) return nullptr;
  RoundCurFace = f;
  int count = 0;
  for (EDGE* node = polygon->edges; node; node = node->next) {
    ++count;
    RoundEdge* e = FindOrAddRoundEdge(node, polygon);
    if (e) {
      AddLinkUnique(&f->edges, e);
      if (e->startVertex) AddLinkUnique(&f->vertices, e->startVertex);
      if (e->endVertex) AddLinkUnique(&f->vertices, e->endVertex);
    }
    if (!RoundCornerConvex(polygon, node)) {
      for (RoundVertex* v = RoundCurVertices; v; v = v->next)
        if (SameVrtxPoint(v->point, node->point)) {
          v->flags |= kRoundNonConvex;
          break;
        }
    }
  }
  f->polygon = polygon;
  f->vertexCount = count;
  return f;
}

RoundBody* BuildRoundBody(Node* element) {
  POLY** chain = element ? PolyChainOf(element) : nullptr;
  if (!chain || !*chain) return nullptr;
  RoundCurVertices = nullptr;
  RoundCurEdges = nullptr;
  RoundCurFaces = nullptr;
  RoundCurEdge = nullptr;
  RoundCurFace = nullptr;
  for (Node* n = *chain; n; n = NextSibling(n)) {
    POLY* p = static_cast<POLY*>(n);
    if (!p->edges) continue;
    RoundFace* f = MakeRoundFace(p);
    if (!f) continue;
    f->next = RoundCurFaces;
    RoundCurFaces = f;
  }
  RoundBody* body = NewRecord<RoundBody>();
  if (!body) return nullptr;
  body->element = element;
  body->vertices = RoundCurVertices;
  body->edges = RoundCurEdges;
  body->faces = RoundCurFaces;
  RoundCurEdge = nullptr;
  RoundCurFace = nullptr;
  return body;
}

void MakeRoundBodyCurrent(RoundBody* body) {
  RoundCurVertices = body ? body->vertices : nullptr;
  RoundCurEdges = body ? body->edges : nullptr;
  RoundCurFaces = body ? body->faces : nullptr;
  RoundCurEdge = nullptr;
  RoundCurFace = nullptr;
}

void FreeRoundBodies(RoundBody* first) {
  while (first) {
    RoundBody* next = first->next;
    for (RoundVertex* v = first->vertices; v;) {
      RoundVertex* n = v->next;
      FreeVertex(v);
      v = n;
    }
    for (RoundEdge* e = first->edges; e;) {
      RoundEdge* n = e->next;
      FreeEdge(e);
      e = n;
    }
    for (RoundFace* f = first->faces; f;) {
      RoundFace* n = f->next;
      FreeFace(f);
      f = n;
    }
    FreeMem(first);
    first = next;
  }
  MakeRoundBodyCurrent(nullptr);
}

int IsConcaveCorner(VRTX* point, RoundFace* face) {
  if (!face || !face->polygon) return 0;
  for (EDGE* node = face->polygon->edges; node; node = node->next)
    if (SameVrtxPoint(node->point, point))
      return CornerTurn(face->polygon, node, false) >= kGeomTol ? 0 : 1;
  return 0;
}

bool FindFaceEdges(RoundFace* face, RoundVertex* vertex, RoundEdge** a, RoundEdge** b) {
  *a = *b = nullptr;
  for (LINK* l = vertex->edges; l; l = l->next) {
    RoundEdge* e = static_cast<RoundEdge*>(l->item);
    if (e->firstFace != face && e->secondFace != face) continue;
    if (!*a) {
      *a = e;
    } else {
      *b = e;
      return true;
    }
  }
  return false;
}

int FaceCornerIndex(RoundFace* face, RoundVertex* vertex) {
  int i = 0;
  for (EDGE* node = face->polygon->edges; node && i < face->vertexCount; node = node->next, ++i)
    if (SameVrtxPoint(node->point, vertex->point)) return i;
  return -1;
}

RoundVertex* OtherRoundVertex(RoundEdge* edge, RoundVertex* vertex) {
  return edge->startVertex == vertex ? edge->endVertex : edge->startVertex;
}

RoundFace* OtherRoundFace(RoundEdge* edge, RoundFace* face) {
  return edge->firstFace == face ? edge->secondFace : edge->firstFace;
}

RoundVertex* FindRoundVertexAt(RoundBody* body, VRTX* point) {
  for (RoundVertex* v = body ? body->vertices : nullptr; v; v = v->next)
    if (SameVrtxPoint(v->point, point)) return v;
  return nullptr;
}

RoundEdge* FindRoundEdgeAt(RoundBody* body, VRTX* a, VRTX* b) {
  for (RoundEdge* e = body ? body->edges : nullptr; e; e = e->next)
    if (SameSide(e->startPoint, e->endPoint, a, b)) return e;
  return nullptr;
}
