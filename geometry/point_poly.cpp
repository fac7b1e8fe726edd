// Point polygons: polygons held as plain arrays of points with their plane, flags and the
// bookkeeping of the clippers, which are cheap to copy, reverse, grow and move into a local
// frame. Owns the record and its lists, the conversions from and to the model's POLY, the
// local frame and the split of a quad into two triangles.
#include "geometry/geometry.h"

#include <math.h>
#include <string.h>

#include "model/model.h"
#include "model/surface_attachment.h"

static Vec3* NewPointArray(int count) {
  if (count <= 0) return nullptr;
  return (Vec3*)AllocMem(sizeof(Vec3) * (size_t)count);
}

static int32_t* NewIndexArray(int length) {
  if (length <= 0) return nullptr;
  int32_t* a = (int32_t*)AllocMem(sizeof(int32_t) * (size_t)length);
  if (a) memset(a, 0, sizeof(int32_t) * (size_t)length);
  return a;
}

PointPolygon* NewPointPolygon(int count, int lengthB, int lengthA) {
  PointPolygon* r = (PointPolygon*)AllocMem(sizeof(PointPolygon));
  if (!r) return nullptr;
  memset(r, 0, sizeof *r);
  r->count = count > 0 ? count : 0;
  r->points = NewPointArray(count);
  if (r->points) memset(r->points, 0, sizeof(Vec3) * (size_t)count);
  r->indexB = NewIndexArray(lengthB);
  r->lengthB = r->indexB ? lengthB : 0;
  r->indexA = NewIndexArray(lengthA);
  r->lengthA = r->indexA ? lengthA : 0;
  return r;
}

void FreePointPolygon(PointPolygon* record) {
  if (!record) return;
  if (record->points) FreeMem(record->points);
  if (record->indexA) FreeMem(record->indexA);
  if (record->indexB) FreeMem(record->indexB);
  FreeMem(record);
}

PointPolygon* FreePointPolygonList(PointPolygon* first) {
  while (first) {
    PointPolygon* next = first->next;
    FreePointPolygon(first);
    first = next;
  }
  return nullptr;
}

PointPolygon* PolyToPointPolygon(POLY* polygon) {
  if (!polygon || !polygon->edges || polygon->count == 0) return nullptr;
  if (polygon->surface && polygon->surface->triangles) return nullptr;
  int count = 0;
  for (EDGE* e = polygon->edges; e && count < polygon->count; e = e->next) ++count;
  PointPolygon* r = NewPointPolygon(count, 0, 0);
  if (!r) return nullptr;
  int i = 0;
  for (EDGE* e = polygon->edges; e && i < count; e = e->next) r->points[i++] = e->point->pos;
  if (polygon->plane) r->plane = polygon->plane->eq;
  r->flags = polygon->attr & kPtPolyFlagMask;
  r->source = polygon;
  return r;
}

static POLY* ToPoly(const PointPolygon* record, bool withWords) {
  if (!record || record->count < 1 || !record->points) return nullptr;
  if (!CornersFit(record->count)) return nullptr;
  POLY* polygon = NewPoly();
  if (!polygon) return nullptr;
  EDGE* last = nullptr;
  for (int i = 0; i < record->count; ++i) {
    EDGE* e = NewEdgeAt(&record->points[i]);
    if (!e) break;
    if (withWords && record->indexB && i < record->lengthB) e->word = (uint32_t)record->indexB[i];
    if (last)
      LinkEdgePair(last, e);
    else
      polygon->edges = e;
    last = e;
    ++polygon->count;
  }
  polygon->attr = (uint8_t)(record->flags & kPtPolyFlagMask);
  if ((record->flags & kPtClosed) && !(record->flags & kPtClockwise))
    polygon->attr |= kPolyWindingA;
  PlaneEq eq = record->plane;
  SetPolyPlaneEq(polygon, &eq);
  return polygon;
}

POLY* PointPolygonToPoly(const PointPolygon* record) { return ToPoly(record, false); }

POLY* PointPolygonToPolyAttr(const PointPolygon* record) { return ToPoly(record, true); }

static POLY* ListToPolys(const PointPolygon* first, bool withWords) {
  POLY* chain = nullptr;
  for (const PointPolygon* r = first; r; r = r->next) {
    POLY* p = ToPoly(r, withWords);
    if (!p) continue;
    p->link = chain;
    chain = p;
  }
  return chain;
}

POLY* PointPolygonListToPolys(const PointPolygon* first) { return ListToPolys(first, false); }

POLY* PointPolygonListToPolysAttr(const PointPolygon* first) { return ListToPolys(first, true); }

// The index arrays are copied too: two records never own the same block.
PointPolygon* CopyPointPolygon(const PointPolygon* record) {
  if (!record) return nullptr;
  PointPolygon* r = NewPointPolygon(record->count, record->lengthB, record->lengthA);
  if (!r) return nullptr;
  Vec3* points = r->points;
  int32_t* a = r->indexA;
  int32_t* b = r->indexB;
  *r = *record;
  r->points = points;
  r->indexA = a;
  r->indexB = b;
  r->lengthA = a ? record->lengthA : 0;
  r->lengthB = b ? record->lengthB : 0;
  r->next = nullptr;
  if (points && record->points) memcpy(points, record->points, sizeof(Vec3) * (size_t)r->count);
  if (a && record->indexA) memcpy(a, record->indexA, sizeof(int32_t) * (size_t)r->lengthA);
  if (b && record->indexB) memcpy(b, record->indexB, sizeof(int32_t) * (size_t)r->lengthB);
  return r;
}

void PointPolygonAddPoints(PointPolygon* record, const Vec3* points, int n) {
  if (!record || !points || n <= 0) return;
  Vec3* grown = NewPointArray(record->count + n);
  if (!grown) return;
  if (record->points) {
    memcpy(grown, record->points, sizeof(Vec3) * (size_t)record->count);
    FreeMem(record->points);
  }
  memcpy(grown + record->count, points, sizeof(Vec3) * (size_t)n);
  record->points = grown;
  record->count += n;
}

void PointPolygonAddPoint(PointPolygon* record, const Vec3* point) {
  PointPolygonAddPoints(record, point, 1);
}

static Vec3 Normal(const PointPolygon* r) { return Vec3{r->plane.a, r->plane.b, r->plane.c}; }

int ToLocalFrame(PointPolygon* record, const Vec3* origin, Vec3* xAxis) {
  if (!record || !origin || !xAxis || (record->flags & kPtLocalFrame)) return 0;
  double length = VecLength(xAxis);
  if (!(length >= kGeomTol)) return 0;
  Vec3 x, n = Normal(record);
  VecScale(&x, xAxis, 1.0 / length);
  // the axis must lie in the plane, whichever way it leans out of it
  if (fabs(VecDot(&n, &x)) > kGeomTol) return 0;
  Vec3* moved = NewPointArray(record->count);
  if (record->count > 0 && !moved) return 0;
  *xAxis = x;
  Vec3 y;
  VecCross(&y, &n, &x);
  for (int i = 0; i < record->count; ++i) {
    Vec3 d;
    VecSub(&d, &record->points[i], origin);
    moved[i] = Vec3{VecDot(&d, &x), VecDot(&d, &y), VecDot(&d, &n)};
  }
  if (record->points) FreeMem(record->points);
  record->points = moved;
  record->frameOrigin = *origin;
  record->frameX = x;
  record->flags |= kPtLocalFrame;
  return 1;
}

int FromLocalFrame(PointPolygon* record) {
  if (!record || !(record->flags & kPtLocalFrame)) return 0;
  Vec3* moved = NewPointArray(record->count);
  if (record->count > 0 && !moved) return 0;
  Vec3 n = Normal(record), x = record->frameX, y;
  VecCross(&y, &n, &x);
  for (int i = 0; i < record->count; ++i) {
    const Vec3& p = record->points[i];
    Vec3 q = record->frameOrigin, t;
    VecScale(&t, &x, p.x);
    VecAdd(&q, &q, &t);
    VecScale(&t, &y, p.y);
    VecAdd(&q, &q, &t);
    VecScale(&t, &n, p.z);
    VecAdd(&q, &q, &t);
    moved[i] = q;
  }
  if (record->points) FreeMem(record->points);
  record->points = moved;
  record->flags &= ~kPtLocalFrame;
  return 1;
}

void ReversePointPolygon(PointPolygon* record) {
  if (!record) return;
  Vec3* reversed = NewPointArray(record->count);
  if (record->count > 0 && !reversed) return;
  for (int i = 0; i < record->count; ++i) reversed[i] = record->points[record->count - 1 - i];
  if (record->points) FreeMem(record->points);
  record->points = reversed;
  record->flags ^= kPtClockwise;
}

// unit((b - a) x (c - a))
static Vec3 UnitNormalAt(const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 u, v, n;
  VecSub(&u, &b, &a);
  VecSub(&v, &c, &a);
  VecCross(&n, &u, &v);
  VecNormalize(&n, &n);
  return n;
}

static PointPolygon* NewTriangle(const PointPolygon* quad, const Vec3& a, const Vec3& b,
                                 const Vec3& c) {
  PointPolygon* t = NewPointPolygon(3, 0, 0);
  if (!t) return nullptr;
  t->points[0] = a;
  t->points[1] = b;
  t->points[2] = c;
  t->flags = kPtClosed;
  t->source = quad->source;
  t->side = quad->side;
  PlaneThroughPoints(&a, &b, &c, &t->plane);
  return t;
}

PointPolygon* SplitQuadPointPolygon(const PointPolygon* record) {
  if (!record || record->count != 4 || !record->points) return nullptr;
  const Vec3 &A = record->points[0], &B = record->points[1], &C = record->points[2],
             &D = record->points[3];
  Vec3 n1 = UnitNormalAt(A, B, D), n2 = UnitNormalAt(C, D, B);
  Vec3 n3 = UnitNormalAt(B, C, A), n4 = UnitNormalAt(D, A, C);
  double cBD = VecDot(&n1, &n2);
  double cAC = VecDot(&n3, &n4);
  PointPolygon *first, *second;
  if (cAC >= cBD) {
    first = NewTriangle(record, A, B, C);
    second = NewTriangle(record, C, D, A);
  } else {
    first = NewTriangle(record, D, A, B);
    second = NewTriangle(record, B, C, D);
  }
  if (!first || !second) {
    FreePointPolygon(first);
    FreePointPolygon(second);
    return nullptr;
  }
  first->next = second;
  return first;
}
