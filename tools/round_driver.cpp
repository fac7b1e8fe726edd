// The rounding driver: picked edges and vertices turned into the faces of the rounding (bands
// and ball triangles) and the trimmed outline of every face of every body involved. It builds
// each body's topology, marks the picks, refuses mixed convex and concave picks at a vertex,
// runs the edge, vertex and corner stages and frees the topology; the model is not changed.
#include "tools/rounding.h"

#include <math.h>

#include "core/core.h"
#include "interaction/rubber_trace_service.h"

using namespace round_math;

RoundToolSettings RoundSettings = {1.0, 16};
LINK* RoundTrimmedFaces = nullptr;

namespace {

RoundBody* Bodies = nullptr;

RoundBody* BodyOf(POLY* polygon) {
  Node* element = RoundElementOf(polygon);
  if (!element) return nullptr;
  for (RoundBody* b = Bodies; b; b = b->next)
    if (b->element == element) {
      MakeRoundBodyCurrent(b);
      return b;
    }
  RoundBody* b = BuildRoundBody(element);
  if (!b) return nullptr;
  b->next = Bodies;
  Bodies = b;
  MakeRoundBodyCurrent(b);
  return b;
}

VRTX* SideEnd(EDGE* node, POLY* polygon) { return (node->next ? node->next : polygon->edges)->point; }

// The pair list walk: the pair's item and polygon.
void* PickItem(LINK* pair) { return pair->item; }
POLY* PickPoly(LINK* pair) { return pair->next ? static_cast<POLY*>(pair->next->item) : nullptr; }
LINK* NextPick(LINK* pair) { return pair->next ? pair->next->next : nullptr; }

void Lost() {
  RubberTrace("\n elveszett!!!");
  FreeRoundBodies(Bodies);
  Bodies = nullptr;
}

// The winding normal of a face and the direction of the edge along that winding.
bool WindingSide(RoundFace* face, RoundEdge* edge, Vec3* normal, Vec3* along) {
  POLY* p = face->polygon;
  if (!p->plane) return false;
  *normal = Unit(Normal(p->plane->eq));
  if (RoundPolyClockwise(p)) *normal = Mul(*normal, -1);
  for (EDGE* node = p->edges; node; node = node->next) {
    VRTX* a = node->point;
    VRTX* b = SideEnd(node, p);
    if (SameVrtxPoint(a, edge->startPoint) && SameVrtxPoint(b, edge->endPoint)) {
      *along = Sub(b->pos, a->pos);
      return true;
    }
    if (SameVrtxPoint(a, edge->endPoint) && SameVrtxPoint(b, edge->startPoint)) {
      *along = Sub(b->pos, a->pos);
      return true;
    }
  }
  return false;
}

PointPolygon* FaceCopy(RoundFace* face, const Vec3& normal) {
  PointPolygon* c = PolyToPointPolygon(face->polygon);
  if (!c) return nullptr;
  c->plane = face->polygon->plane->eq;
  if (Dot(Normal(c->plane), normal) < 0) c->plane = PlaneEq{-c->plane.a, -c->plane.b, -c->plane.c, -c->plane.d};
  c->flags &= ~kPtClockwise;
  return c;
}

void Negate(PointPolygon* c) {
  c->plane = PlaneEq{-c->plane.a, -c->plane.b, -c->plane.c, -c->plane.d};
  c->flags |= kPtClockwise;
}

bool MakeFacePair(RoundEdge* edge, RoundFacePair* pair) {
  Vec3 N1, N2, a1, a2;
  if (!WindingSide(edge->firstFace, edge, &N1, &a1) || !WindingSide(edge->secondFace, edge, &N2, &a2))
    return false;
  pair->first = FaceCopy(edge->firstFace, N1);
  pair->second = FaceCopy(edge->secondFace, N2);
  if (!pair->first || !pair->second) return false;
  // W: the side taken against the face's winding
  Vec3 W1 = Mul(a1, -1), W2 = Mul(a2, -1);
  bool negate2 = Dot(Cross(N1, W1), N2) < kGeomTol;
  bool negate1 = Dot(Cross(N2, W2), N1) < kGeomTol;
  if (negate2) Negate(pair->second);
  if (negate1) Negate(pair->first);
  pair->convex = !negate2;
  return true;
}

// Step 4: the marked edges at each vertex are all convex or all concave, seen from a walk
// round the vertex; a later edge of the other kind is refused.
void CheckVertexSides(RoundVertex* V) {
  bool any = false;
  for (LINK* l = V->edges; l; l = l->next)
    if (static_cast<RoundEdge*>(l->item)->flags & kRoundMarked) any = true;
  if (!any || !V->edges) return;
  const Vec3& P = V->point->pos;
  RoundEdge* E0 = static_cast<RoundEdge*>(V->edges->item);
  RoundEdge* E = E0;
  RoundFace* from = nullptr;
  int expected = 0;
  for (int guard = 0; guard < 64; ++guard) {
    if (!E->secondFace) return;
    RoundFace* enter = from ? OtherRoundFace(E, from) : E->firstFace;
    RoundFace* leave = from ? from : E->secondFace;
    if (!enter || !leave) return;
    RoundEdge *x, *y;
    if (!FindFaceEdges(enter, V, &x, &y)) return;
    RoundEdge* N = x == E ? y : x;
    if (E->flags & kRoundMarked) {
      RoundEdge *u, *w;
      if (!FindFaceEdges(leave, V, &u, &w)) return;
      RoundEdge* Pe = u == E ? w : u;
      Vec3 a = Sub(P, OtherRoundVertex(E, V)->point->pos);
      Vec3 b = Sub(P, OtherRoundVertex(N, V)->point->pos);
      Vec3 c = Sub(P, OtherRoundVertex(Pe, V)->point->pos);
      Vec3 d = Cross(b, c);
      if (IsConcaveCorner(V->point, E->firstFace) || IsConcaveCorner(V->point, E->secondFace))
        d = Mul(d, -1);
      int side = Dot(d, a) >= 0 ? 1 : -1;
      if (!expected) {
        expected = side;
      } else if (side != expected) {
        WarningBox(kMsgRoundingCaption, kMsgRoundingTurns);
        E->flags = 0;
      }
    }
    from = enter;
    E = N;
    if (E == E0) return;
  }
}

PointPolygon* TrimmedFace(RoundFace* f) {
  PointPolygon* r = NewPointPolygon(0, 0, 0);
  if (!r) return nullptr;
  int i = 0;
  for (EDGE* node = f->polygon->edges; node && i < f->vertexCount; node = node->next, ++i) {
    PointPolygon* slot = f->slots ? f->slots[i] : nullptr;
    // an empty slot keeps the polygon's own corner
    if (!slot) {
      if (!r->count || !SamePointTol(&r->points[r->count - 1], &node->point->pos))
        PointPolygonAddPoint(r, &node->point->pos);
      continue;
    }
    for (int k = 0; k < slot->count; ++k)
      if (!r->count || !SamePointTol(&r->points[r->count - 1], &slot->points[k]))
        PointPolygonAddPoint(r, &slot->points[k]);
  }
  while (r->count > 1 && SamePointTol(&r->points[0], &r->points[r->count - 1])) --r->count;
  if (f->polygon->plane) r->plane = f->polygon->plane->eq;
  r->flags = (f->polygon->attr & kPtOwnHyper) | kPtClosed | (RoundPolyClockwise(f->polygon) ? kPtClockwise : 0);
  r->source = f->polygon;
  return r;
}

// Every new face wound counter-clockwise about its plane's normal.
void SettleWinding(PointPolygon* list) {
  for (PointPolygon* p = list; p; p = p->next) {
    if (p->count < 3) continue;
    Vec3 n = {0, 0, 0};
    for (int i = 0; i < p->count; ++i) {
      const Vec3& a = p->points[i];
      const Vec3& b = p->points[(i + 1) % p->count];
      n = Add(n, Cross(a, b));
    }
    if (Dot(n, Normal(p->plane)) < 0) {
      ReversePointPolygon(p);
      if (p->indexB && p->lengthB == p->count) {
        for (int i = 0, j = p->count - 1; i < j; ++i, --j) {
          int32_t t = p->indexB[i];
          p->indexB[i] = p->indexB[j];
          p->indexB[j] = t;
        }
      }
    }
    p->flags &= ~kPtClockwise;
  }
}

void Prepend(PointPolygon** list, PointPolygon* group) {
  if (!group) return;
  PointPolygon* last = group;
  while (last->next) last = last->next;
  last->next = *list;
  *list = group;
}

}  // namespace

Node* RoundElementOf(POLY* polygon) {
  if (!polygon) return nullptr;
  Node* father = GetFather(polygon);
  if (father && NodeKind(father) == kKindPoly) father = GetFather(father);
  return father;
}

void AddRoundPick(LINK** list, void* item, POLY* polygon) {
  LINK* a = NewLink();
  LINK* b = NewLink();
  if (!a || !b) {
    if (a) FreeLink(a);
    if (b) FreeLink(b);
    return;
  }
  a->item = item;
  b->item = polygon;
  a->next = b;
  b->next = *list;
  *list = a;
}

void RemoveRoundPick(LINK** list, LINK* pair) {
  LINK** at = list;
  while (*at) {
    LINK* second = (*at)->next;
    if (*at == pair) {
      *at = second ? second->next : nullptr;
      if (second) FreeLink(second);
      FreeLink(pair);
      return;
    }
    if (!second) return;
    at = &second->next;
  }
}

void FreeRoundPicks(LINK** list) { FreeLinkList(list); }

int CountRoundPicks(LINK* list) {
  int n = 0;
  for (LINK* p = list; p; p = NextPick(p)) ++n;
  return n;
}

void FreeRoundTrimmedFaces() {
  for (LINK* l = RoundTrimmedFaces; l; l = l->next) FreePointPolygon(static_cast<PointPolygon*>(l->item));
  FreeLinkList(&RoundTrimmedFaces);
}

PointPolygon* RoundSelection(LINK** edgePicks, LINK** vertexPicks) {
  FreeRoundTrimmedFaces();
  FreeRoundBodies(Bodies);
  Bodies = nullptr;
  double radius = RoundSettings.radius;
  int segments = RoundSettings.segments < 1 ? 1 : RoundSettings.segments;
  // a radius of zero or below would give faces without width: nothing is rounded
  if (!(radius > kGeomTol)) return nullptr;
  // 1. bodies
  for (LINK* p = *edgePicks; p; p = NextPick(p)) BodyOf(PickPoly(p));
  for (LINK* p = *vertexPicks; p; p = NextPick(p)) BodyOf(PickPoly(p));
  if (!Bodies) return nullptr;
  // 2. slots
  for (RoundBody* b = Bodies; b; b = b->next)
    for (RoundFace* f = b->faces; f; f = f->next) {
      f->slots = static_cast<PointPolygon**>(AllocMem(sizeof(PointPolygon*) * (size_t)(f->vertexCount + 1)));
      if (f->slots)
        for (int i = 0; i <= f->vertexCount; ++i) f->slots[i] = nullptr;
    }
  // 3. marks
  for (LINK* p = *edgePicks; p; p = NextPick(p)) {
    EDGE* node = static_cast<EDGE*>(PickItem(p));
    POLY* poly = PickPoly(p);
    RoundEdge* e = FindRoundEdgeAt(BodyOf(poly), node->point, SideEnd(node, poly));
    if (!e) {
      Lost();
      return nullptr;
    }
    e->flags |= kRoundMarked;
  }
  for (LINK* p = *vertexPicks; p; p = NextPick(p)) {
    RoundVertex* v = FindRoundVertexAt(BodyOf(PickPoly(p)), static_cast<VRTX*>(PickItem(p)));
    if (!v) {
      Lost();
      return nullptr;
    }
    v->flags |= kRoundMarked;
  }
  // 4. consistency at vertices
  for (RoundBody* b = Bodies; b; b = b->next)
    for (RoundVertex* v = b->vertices; v; v = v->next) CheckVertexSides(v);
  // 5. edge stage
  for (LINK* p = *edgePicks; p;) {
    LINK* next = NextPick(p);
    EDGE* node = static_cast<EDGE*>(PickItem(p));
    POLY* poly = PickPoly(p);
    RoundEdge* e = FindRoundEdgeAt(BodyOf(poly), node->point, SideEnd(node, poly));
    if (!e) {
      Lost();
      return nullptr;
    }
    if (!e->secondFace) {
      e->flags &= (uint8_t)~kRoundMarked;
      RemoveRoundPick(edgePicks, p);
    } else if ((e->flags & kRoundMarked) && !e->band) {
      RoundFacePair pair = {nullptr, nullptr, 1};
      if (!MakeFacePair(e, &pair) || !RoundEdgeBand(e, &pair, radius, segments))
        e->flags &= (uint8_t)~kRoundMarked;
      FreePointPolygonList(pair.first);
      FreePointPolygonList(pair.second);
    }
    p = next;
  }
  // 6. vertex stage
  PointPolygon* balls = nullptr;
  for (LINK* p = *vertexPicks; p;) {
    LINK* next = NextPick(p);
    RoundVertex* v = FindRoundVertexAt(BodyOf(PickPoly(p)), static_cast<VRTX*>(PickItem(p)));
    if (!v) {
      Lost();
      return nullptr;
    }
    bool open = false;
    for (LINK* l = v->edges; l; l = l->next)
      if (!static_cast<RoundEdge*>(l->item)->secondFace) open = true;
    if (open) {
      v->flags &= (uint8_t)~kRoundMarked;
      RemoveRoundPick(vertexPicks, p);
    } else if (v->flags & kRoundMarked) {
      PointPolygon* ball = RoundVertexBall(v, radius, segments);
      if (!ball) {
        // rounded as a plain corner: the bands' sections go into the faces there after all
        v->flags &= (uint8_t)~kRoundMarked;
        for (LINK* l = v->edges; l; l = l->next) {
          RoundEdge* e = static_cast<RoundEdge*>(l->item);
          if ((e->flags & kRoundMarked) && e->band) FillBandSlots(e, v);
        }
      } else {
        Prepend(&balls, ball);
      }
    }
    p = next;
  }
  // 7. corner stage
  for (RoundBody* b = Bodies; b; b = b->next)
    for (RoundVertex* v = b->vertices; v; v = v->next) {
      if (v->flags & kRoundMarked)
        v->flags &= (uint8_t)~kRoundMarked;
      else
        RoundPlainCorner(v);
    }
  // 8. bands out
  PointPolygon* output = balls;
  for (RoundBody* b = Bodies; b; b = b->next)
    for (RoundEdge* e = b->edges; e; e = e->next)
      if (e->band) {
        Prepend(&output, e->band);
        e->band = nullptr;
      }
  // 9. trimmed faces
  for (RoundBody* b = Bodies; b; b = b->next)
    for (RoundFace* f = b->faces; f; f = f->next) {
      PointPolygon* r = TrimmedFace(f);
      if (!r) continue;
      LINK* cell = NewLink();
      if (!cell) {
        FreePointPolygon(r);
        continue;
      }
      cell->item = r;
      cell->next = RoundTrimmedFaces;
      RoundTrimmedFaces = cell;
    }
  // 10. the topology goes
  FreeRoundBodies(Bodies);
  Bodies = nullptr;
  SettleWinding(output);
  return output;
}
