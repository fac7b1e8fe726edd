// Offset polygons and working polygons. OffsetPoly builds a polygon whose edges are moved
// sideways in the plane (wall outlines, roof overhangs, slab faces) and lifted off it; the
// working polygons are copies with new points and a private plane block that the tools
// build, chain through their sibling links and throw away.
#include "geometry/geometry.h"

#include <math.h>
#include <string.h>

#include "model/model.h"

POLY* NewPolyN(int n) {
  if (!CornersFit(n)) return nullptr;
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
  // the offset goes on the plane of the lifted equation, shared through the plane hash
  PlaneEq lifted = {eq.a, eq.b, eq.c, eq.d - lift};
  SetPolyPlaneEqClassify(result, &lifted);
  if (result->edges) result->edges->attr = (int16_t)PolySelfIntersects(result);
  return result;
}
