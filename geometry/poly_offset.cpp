// Offset polygons and working polygons. OffsetPoly builds a polygon whose edges are moved
// sideways in the plane (wall outlines, roof overhangs, slab faces) and lifted off it; the
// working polygons are copies with new points and a private plane block that the tools
// build, chain through their sibling links and throw away.
#include "geometry/geometry.h"

#include <math.h>
#include <string.h>

#include "model/model.h"

POLY* NewPolyN(int n) {
  POLY* polygon = NewPoly();
  if (!polygon) return nullptr;
  Vec3 origin = {0, 0, 0};
  EDGE* last = nullptr;
  for (int i = 0; i < n; ++i) {
    EDGE* e = NewEdgeAt(&origin);
    if (!e) break;
    if (last)
      LinkEdgePair(last, e);
    else
      polygon->edges = e;
    last = e;
    ++polygon->count;
  }
  return polygon;
}

void SetPrivatePlane(POLY* polygon, const PlaneEq* equation) {
  PLANE* block = (PLANE*)AllocMem(sizeof(PLANE));
  if (!block) return;
  memset(block, 0, sizeof *block);
  block->eq = *equation;
  polygon->plane = block;
}

POLY* CopyPolyGeometry(POLY* polygon) {
  if (!polygon) return nullptr;
  POLY* copy = NewPoly();
  if (!copy) return nullptr;
  EDGE* last = nullptr;
  for (EDGE* e = polygon->edges; e; e = e->next) {
    EDGE* cell = NewEdgeAt(&e->point->pos);
    if (!cell) break;
    cell->point->proj = e->point->proj;
    cell->flags = e->flags;
    if (last)
      LinkEdgePair(last, cell);
    else
      copy->edges = cell;
    last = cell;
  }
  copy->count = polygon->count;
  if (polygon->plane) SetPrivatePlane(copy, &polygon->plane->eq);
  copy->state = polygon->state & kStateCopyMask;
  copy->attr = polygon->attr & (uint8_t)~kPolyOnHyperPlane;
  copy->drawFlags = polygon->drawFlags;
  copy->link = nullptr;
  return copy;
}

POLY* FreePolyNext(POLY* polygon) {
  if (!polygon) return nullptr;
  POLY* sibling = static_cast<POLY*>(polygon->link);
  polygon->link = nullptr;
  PLANE* block = polygon->plane;
  polygon->plane = nullptr;
  RemovePoly(polygon);
  if (block) FreeMem(block);
  return sibling;
}

POLY* AppendPolyChain(POLY* chain, POLY* polygon) {
  if (!chain) return polygon;
  Node* last = chain;
  while (last->link) last = last->link;
  last->link = polygon;
  return chain;
}

// The plane of an equation: the first plane of PlaneHead that counts as equal, else a new
// one linked in by its offset. The equation is first brought to its unique sign; flipped says
// whether that turned it. A plain search of the list, where the plane hash finds it faster.
static PLANE* PlaneOfEquation(PlaneEq* eq, bool* flipped) {
  *flipped = PlaneFromNormal(eq, eq) == 1;
  for (PLANE* p = PlaneHead; p; p = p->next) {
    double cosine = p->eq.a * eq->a + p->eq.b * eq->b + p->eq.c * eq->c;
    if (fabs(p->eq.d - eq->d) < kGeomTol && cosine > kEqualPlaneCos) return p;
  }
  PLANE* p = NewPlaneRecord();
  if (!p) return nullptr;
  p->eq = *eq;
  NormalisePlaneFrame(&p->eq, &p->origin, &p->uAxis, &p->normal);
  PLANE** at = &PlaneHead;
  while (*at && (*at)->eq.d <= p->eq.d) at = &(*at)->next;
  p->next = *at;
  *at = p;
  return p;
}

// Puts a polygon that lies on no plane on the plane of the equation, with a member cell and
// a reference, and classifies its winding.
static void PutOnPlaneOfEquation(POLY* polygon, const PlaneEq* equation) {
  PlaneEq eq = *equation;
  bool flipped;
  PLANE* plane = PlaneOfEquation(&eq, &flipped);
  if (!plane) return;
  if (flipped) polygon->attr |= kPolyFlipped;
  LINK* cell = NewLink();
  if (!cell) return;
  cell->item = polygon;
  cell->next = plane->members;
  plane->members = cell;
  if (plane->refs < 0xFFFE) ++plane->refs;
  polygon->plane = plane;
  SetPolyDirection(polygon);
}

// The offset line of the edge from p to q: through p + s with the edge's unit direction,
// where s is the sideways move by distance (with the sign side) plus the lift along n.
static void OffsetLine(const Vec3& p, const Vec3& q, const Vec3& n, double distance, double side,
                       double lift, LineRecord* line, Vec3* s) {
  Vec3 u, across, up;
  VecSub(&u, &q, &p);
  VecNormalize(&u, &u);
  VecCross(&across, &u, &n);
  VecScale(s, &across, distance * side);
  VecScale(&up, &n, lift);
  VecAdd(s, s, &up);
  memset(line, 0, sizeof *line);
  VecAdd(&line->point, &p, s);
  line->direction = u;
}

POLY* OffsetPoly(POLY* polygon, double lift) {
  if (!polygon || !polygon->plane) return nullptr;
  int count = polygon->count;
  POLY* result = NewPolyN(count);
  if (!result) return nullptr;
  result->state = polygon->state & kStateCopyMask;
  result->attr = polygon->attr;
  result->drawFlags = polygon->drawFlags;
  const PlaneEq& eq = polygon->plane->eq;
  Vec3 n = {eq.a, eq.b, eq.c};
  bool closed = (polygon->attr & kPolyClosed) != 0;
  // a positive distance moves a closed polygon's edges outward, an open one's to the right
  double side = closed && !(polygon->attr & kPolyWindingA) ? -1.0 : 1.0;

  EDGE** cells = (EDGE**)Allocate(sizeof(EDGE*) * (size_t)(count > 0 ? count : 1));
  LineRecord* lines = (LineRecord*)Allocate(sizeof(LineRecord) * (size_t)(count > 0 ? count : 1));
  Vec3* moves = (Vec3*)Allocate(sizeof(Vec3) * (size_t)(count > 0 ? count : 1));
  if (!cells || !lines || !moves) {
    FreeBlock(cells);
    FreeBlock(lines);
    FreeBlock(moves);
    DeletePoly(result);
    return nullptr;
  }
  int i = 0;
  for (EDGE* e = polygon->edges; e && i < count; e = e->next) cells[i++] = e;
  int edges = closed ? count : count - 1;
  for (int k = 0; k < edges; ++k) {
    const Vec3& p = cells[k]->point->pos;
    const Vec3& q = cells[(k + 1) % count]->point->pos;
    OffsetLine(p, q, n, cells[k]->roof, side, lift, &lines[k], &moves[k]);
  }
  // the corner at each vertex: the crossing of the offset lines that meet there; where they
  // do not cross (parallel lines), the vertex moved with the edge that ends there
  EDGE* out = result->edges;
  for (int k = 0; k < count && out; ++k, out = out->next) {
    const Vec3& p = cells[k]->point->pos;
    Vec3 corner;
    if (edges <= 0) {
      VecScale(&corner, &n, lift);
      VecAdd(&corner, &p, &corner);
    } else if (!closed && k == 0) {
      VecAdd(&corner, &p, &moves[0]);
    } else if (!closed && k == count - 1) {
      VecAdd(&corner, &p, &moves[edges - 1]);
    } else {
      int before = (k + edges - 1) % edges;
      if (LineLineIntersect(&lines[before], &lines[k], &corner) != 1)
        VecAdd(&corner, &p, &moves[before]);
    }
    out->point->pos = corner;
  }
  FreeBlock(cells);
  FreeBlock(lines);
  FreeBlock(moves);
  PlaneEq lifted = {eq.a, eq.b, eq.c, eq.d - lift};
  PutOnPlaneOfEquation(result, &lifted);
  if (result->edges) result->edges->attr = (int16_t)PolySelfIntersects(result);
  return result;
}
