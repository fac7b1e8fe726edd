// Moving polygons onto planes: along a direction (parallel projection) or towards an eye point
// (central projection), the side faces of the prism between a polygon and its projection, and
// the curtain faces of every edge of a polygon hung down to target polygons. Every result is
// new; the source polygon is never changed.
#include "geometry/geometry.h"

#include <math.h>

#include "model/model.h"

// A working copy of the polygon without its private plane.
static POLY* CopyWithoutPlane(POLY* polygon) {
  POLY* copy = CopyPolyGeometry(polygon);
  if (copy && copy->plane) {
    FreeMem(copy->plane);
    copy->plane = nullptr;
  }
  return copy;
}

POLY* ProjectPolyAlongDir(POLY* polygon, const PlaneEq* plane, Vec3* direction) {
  if (!polygon || !plane || !direction) return nullptr;
  VecNormalize(direction, direction);
  Vec3 n = {plane->a, plane->b, plane->c};
  double den = VecDot(&n, direction);
  if (!(fabs(den) >= kGeomTol)) return nullptr;
  POLY* copy = CopyWithoutPlane(polygon);
  if (!copy) return nullptr;
  for (EDGE* e = copy->edges; e; e = e->next) {
    Vec3& p = e->point->pos;
    double t = (VecDot(&n, &p) + plane->d) / den;
    Vec3 move;
    VecScale(&move, direction, t);
    VecSub(&p, &p, &move);
  }
  return copy;
}

POLY* ProjectToNewPlane(POLY* polygon, const PlaneEq* plane, Vec3* direction) {
  POLY* copy = ProjectPolyAlongDir(polygon, plane, direction);
  if (copy) SetPrivatePlane(copy, plane);
  return copy;
}

POLY* ProjectPolyFromPoint(POLY* polygon, const PlaneEq* plane, const Vec3* eye) {
  if (!polygon || !plane || !eye) return nullptr;
  POLY* copy = CopyWithoutPlane(polygon);
  if (!copy) return nullptr;
  Vec3 n = {plane->a, plane->b, plane->c};
  for (EDGE* e = copy->edges; e; e = e->next) {
    Vec3& p = e->point->pos;
    Vec3 d;
    VecSub(&d, eye, &p);
    if (VecLength(&d) < kGeomTol) break;
    VecNormalize(&d, &d);
    double den = VecDot(&n, &d);
    if (!(fabs(den) >= kGeomTol)) break;
    double t = (VecDot(&n, &p) + plane->d) / den;
    Vec3 move;
    VecScale(&move, &d, t);
    VecSub(&p, &p, &move);
    if (!e->next) return copy;
  }
  FreePolyNext(copy);
  return nullptr;
}

// The face a, b, t, s sharing the four points, on the plane with the given normal through a;
// null when the normal is null (an edge of no length, or one along the direction).
static POLY* SideFace(VRTX* a, VRTX* b, VRTX* t, VRTX* s, const Vec3* direction) {
  Vec3 along, normal;
  VecSub(&along, &a->pos, &b->pos);
  VecCross(&normal, direction, &along);
  if (!VecNormalize(&normal, &normal) || VecLength(&normal) < kGeomTol) return nullptr;
  POLY* face = NewPoly();
  if (!face) return nullptr;
  VRTX* corners[4] = {a, b, t, s};
  EDGE* last = nullptr;
  for (VRTX* v : corners) {
    EDGE* e = NewEdgeOnVrtx(v);
    if (!e) break;
    if (last)
      LinkEdgePair(last, e);
    else
      face->edges = e;
    last = e;
    ++face->count;
  }
  face->attr = kPolyClosed;
  PlaneEq eq = {normal.x, normal.y, normal.z, -VecDot(&normal, &a->pos)};
  SetPolyPlaneEq(face, &eq);  // cleans the face and sets its winding
  return face;
}

POLY* ProjectPolySubdivided(POLY* polygon, const PlaneEq* plane, Vec3* direction) {
  POLY* image = ProjectToNewPlane(polygon, plane, direction);
  if (!image) return nullptr;
  POLY* chain = nullptr;
  EDGE* a = polygon->edges;
  EDGE* s = image->edges;
  for (; a && s && a->next && s->next; a = a->next, s = s->next) {
    POLY* face = SideFace(a->point, a->next->point, s->next->point, s->point, direction);
    if (!face) continue;
    face->link = chain;
    chain = face;
  }
  if ((polygon->attr & kPolyClosed) && a && s && a != polygon->edges) {
    POLY* face =
        SideFace(a->point, polygon->edges->point, image->edges->point, s->point, direction);
    if (face) {
      face->link = chain;
      chain = face;
    }
  }
  FreePolyNext(image);  // the faces keep its points
  return chain;
}

POLY* ProjectPolyEdges(POLY* polygon, LINK* targets, Vec3* direction) {
  if (!polygon || !polygon->edges) return nullptr;
  POLY* result = nullptr;
  for (EDGE* e = polygon->edges; e; e = e->next) {
    EDGE* next = e->next;
    if (!next) {
      if (!(polygon->attr & kPolyClosed) || e == polygon->edges) break;
      next = polygon->edges;
    }
    POLY* chain = ProjectEdgeOnPolys(&e->point->pos, &next->point->pos, targets, direction,
                                     nullptr);
    if (chain) result = AppendPolyChain(chain, result);
  }
  return result;
}
