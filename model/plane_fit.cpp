// Putting a polygon on its plane: on the plane of a given equation, or on the plane fitted to
// its vertices, found or made through the plane hash; a line goes on the working plane, on the
// vertical plane through it or on the horizontal plane through its start. Also the polygon
// cleanup, winding and plane-from-vertices steps that this needs, kept private here.
#include "model/model.h"

#include "exchange/exchange.h"

#include <math.h>

static const int kMsgFitCaption = 9180;
static const int kMsgFitLine = 9181;

// ---- polygon steps used by the fitting --------------------------------------------------------

// The cell after e, wrapping to the first cell in a closed polygon; null at the end of an open
// one.
static EDGE* NextCell(const POLY* polygon, const EDGE* e) {
  if (e->next) return e->next;
  return (polygon->attr & kPolyClosed) ? polygon->edges : nullptr;
}

static void RemoveCell(POLY* polygon, EDGE* e) {
  if (e->prev) e->prev->next = e->next;
  else polygon->edges = e->next;
  if (e->next) e->next->prev = e->prev;
  FreeEdge(e);
  --polygon->count;
}

static EDGE* LastCell(const POLY* polygon) {
  EDGE* e = polygon->edges;
  while (e && e->next) e = e->next;
  return e;
}

// Removes each vertex that lies within 1e-5 of the line through its neighbours (spikes that
// double back included), then a last vertex repeating the first, which closes the polygon.
static void DropCollinearVertices(POLY* polygon) {
  EDGE* cur = polygon->edges;
  while (cur) {
    EDGE* next = NextCell(polygon, cur);
    EDGE* after = next ? NextCell(polygon, next) : nullptr;
    if (!next || !after || next == cur || after == cur) break;
    Vec3 a, b, unitB, cross;
    VecSub(&a, &cur->point->pos, &next->point->pos);
    VecSub(&b, &cur->point->pos, &after->point->pos);
    if (!VecNormalize(&unitB, &b)) {
      RemoveCell(polygon, next);
      continue;
    }
    VecCross(&cross, &a, &unitB);
    if (VecLength(&cross) < kGeomTol) {
      RemoveCell(polygon, next);
      continue;
    }
    if (!cur->next) break;
    cur = cur->next;
  }
  if (polygon->count >= 3) {
    EDGE* last = LastCell(polygon);
    Vec3 gap;
    VecSub(&gap, &last->point->pos, &polygon->edges->point->pos);
    if (VecLength(&gap) < kGeomTol) {
      RemoveCell(polygon, last);
      polygon->attr |= kPolyClosed;
    }
  } else {
    polygon->attr &= (uint8_t)~kPolyClosed;
  }
}

static double Component(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The test axis of the winding from the plane normal, and the axis along which the extreme
// vertex is searched.
static void WindingAxes(const PlaneEq& n, int* axis, int* along) {
  if (fabs(n.c) > kGeomTol) {
    *axis = 2;
    *along = 0;
  } else if (fabs(n.a) > kGeomTol) {
    *axis = 0;
    *along = 1;
  } else {
    *axis = 1;
    *along = 2;
  }
}

static EDGE* ExtremeCell(const POLY* polygon, int along) {
  EDGE* extreme = nullptr;
  double least = kNoValue;
  for (EDGE* e = polygon->edges; e; e = e->next) {
    double v = Component(e->point->pos, along);
    if (v < least) {
      least = v;
      extreme = e;
    }
  }
  return extreme;
}

// w = (cur - prev) x (next - cur) at a corner of the ring.
static Vec3 CornerTurn(const POLY* polygon, const EDGE* cur) {
  const EDGE* prev = cur->prev ? cur->prev : LastCell(polygon);
  const EDGE* next = cur->next ? cur->next : polygon->edges;
  Vec3 in, out, w;
  VecSub(&in, &cur->point->pos, &prev->point->pos);
  VecSub(&out, &next->point->pos, &cur->point->pos);
  VecCross(&w, &in, &out);
  return w;
}

static uint8_t WindingFlag(double normal, double turn) {
  return (normal > 0 && turn > 0) || (normal < 0 && turn < 0) ? kPolyWindingA : kPolyWindingB;
}

static double NormalComponent(const PlaneEq& n, int axis) {
  return axis == 0 ? n.a : axis == 1 ? n.b : n.c;
}

// The winding flag from the first corner at or after the extreme vertex that turns by 1e-5 or
// more about the test axis; neither flag when none does.
static void ClassifyWinding(POLY* polygon) {
  polygon->attr &= (uint8_t)~(kPolyWindingA | kPolyWindingB);
  if (polygon->count <= 2 || !polygon->plane) return;
  const PlaneEq& n = polygon->plane->eq;
  int axis, along;
  WindingAxes(n, &axis, &along);
  EDGE* cur = ExtremeCell(polygon, along);
  for (int tries = 0; cur && tries < polygon->count; ++tries) {
    double turn = Component(CornerTurn(polygon, cur), axis);
    if (fabs(turn) >= kGeomTol) {
      polygon->attr |= WindingFlag(NormalComponent(n, axis), turn);
      return;
    }
    cur = cur->next ? cur->next : polygon->edges;
  }
}

// Cleanup, then the winding of a closed polygon: a triangle by the side of its third vertex,
// more vertices at the extreme vertex only.
static void CleanAndClassify(POLY* polygon) {
  DropCollinearVertices(polygon);
  if (!(polygon->attr & kPolyClosed)) return;
  polygon->attr &= (uint8_t)~(kPolyWindingA | kPolyWindingB);
  if (polygon->count <= 2 || !polygon->plane) return;
  const PlaneEq& n = polygon->plane->eq;
  if (polygon->count == 3) {
    const Vec3& a = polygon->edges->point->pos;
    const Vec3& b = polygon->edges->next->point->pos;
    const Vec3& c = polygon->edges->next->next->point->pos;
    Vec3 normal = {n.a, n.b, n.c}, ab, ac, side;
    VecSub(&ab, &b, &a);
    VecSub(&ac, &c, &a);
    VecCross(&side, &normal, &ab);
    polygon->attr |= VecDot(&ac, &side) > 0 ? kPolyWindingA : kPolyWindingB;
    return;
  }
  int axis, along;
  WindingAxes(n, &axis, &along);
  EDGE* extreme = ExtremeCell(polygon, along);
  if (!extreme) return;
  polygon->attr |= WindingFlag(NormalComponent(n, axis),
                               Component(CornerTurn(polygon, extreme), axis));
}

// The plane of the vertices: the sum of the cross products of all vertex pairs about their
// mean, each turned to a positive first significant component (x, y, z). 1 when every vertex
// lies within 1e-5 times the model's extent (at least 1) of it; 0 without a normal, or when a
// vertex lies off it (the equation is still written).
static int PlaneOfVertices(const POLY* polygon, PlaneEq* eq) {
  if (!polygon->count) return 0;
  Vec3 centre = {0, 0, 0};
  double reach = 1;
  for (EDGE* e = polygon->edges; e; e = e->next) {
    VecAdd(&centre, &centre, &e->point->pos);
    double r = VecLength(&e->point->pos);
    if (r > reach) reach = r;
  }
  VecScale(&centre, &centre, 1.0 / polygon->count);
  Vec3 sum = {0, 0, 0};
  for (EDGE* i = polygon->edges; i; i = i->next) {
    for (EDGE* j = i->next; j; j = j->next) {
      Vec3 a, b, n;
      VecSub(&a, &i->point->pos, &centre);
      VecSub(&b, &j->point->pos, &centre);
      VecCross(&n, &a, &b);
      double first = fabs(n.x) >= kGeomTol ? n.x : fabs(n.y) >= kGeomTol ? n.y : n.z;
      if (first < 0) VecScale(&n, &n, -1.0);
      VecAdd(&sum, &sum, &n);
    }
  }
  if (VecLength(&sum) < kGeomTol) return 0;
  Vec3 normal;
  VecNormalize(&normal, &sum);
  *eq = PlaneEq{normal.x, normal.y, normal.z, -VecDot(&normal, &centre)};
  for (EDGE* e = polygon->edges; e; e = e->next)
    if (fabs(VecDot(&normal, &e->point->pos) + eq->d) > reach * kGeomTol) return 0;
  return 1;
}

// ---- putting polygons on planes -------------------------------------------------------------

static void PutOnEquationPlane(POLY* polygon, PlaneEq* eq, bool clean) {
  int flipped = 0;
  PLANE* plane = FindPlane(eq, &flipped);
  if (!plane) return;
  if (flipped) polygon->attr |= kPolyFlipped;
  if (polygon->plane != plane) {
    if (polygon->plane) {
      ReportModelError(16, 12);
      RemoveFromPlane(polygon, polygon->plane);
    }
    polygon->plane = plane;
    RefPlane(plane);
  }
  if (plane->refs == 0) plane->refs = 1;
  AddToPlane(polygon, plane);
  if (clean)
    CleanAndClassify(polygon);
  else
    ClassifyWinding(polygon);
}

void SetPolyPlaneEq(POLY* polygon, PlaneEq* eq) { PutOnEquationPlane(polygon, eq, true); }

void SetPolyPlaneEqClassify(POLY* polygon, PlaneEq* eq) {
  PutOnEquationPlane(polygon, eq, false);
}

// Finds the plane of the equation and puts the polygon on it in front of its members, one above
// the first member's depth; 0 when no plane could be had.
static int InsertOnEquationPlane(POLY* polygon, const PlaneEq& eq) {
  PlaneEq find = eq;
  int flipped = 0;
  PLANE* plane = FindPlane(&find, &flipped);
  if (!plane) return 0;
  if (flipped) polygon->attr |= kPolyFlipped;
  InsertToPlane(polygon, plane, kInsertUnique | kInsertAboveFirst);
  return 1;
}

// A line: on the working plane when both ends lie on it; else on the vertical plane through it,
// or the horizontal plane through its start when its ends are level.
static void FitLinePlane(POLY* polygon) {
  const Vec3& start = polygon->edges->point->pos;
  const Vec3& end = polygon->edges->next->point->pos;
  double side;
  if (PointPlaneSide(&start, &CurPlane->eq, &side) == 0 &&
      PointPlaneSide(&end, &CurPlane->eq, &side) == 0) {
    InsertToPlane(polygon, CurPlane, kInsertUnique | kInsertAboveFirst);
    return;
  }
  PlaneEq eq = {0, 0, 1, -start.z};
  if (fabs(end.z - start.z) > kGeomTol) {
    Vec3 along, up = {0, 0, 1}, normal;
    VecSub(&along, &end, &start);
    VecCross(&normal, &along, &up);
    VecNormalize(&normal, &normal);
    eq = PlaneEq{normal.x, normal.y, normal.z, -VecDot(&normal, &start)};
  }
  InsertOnEquationPlane(polygon, eq);
}

int FitPolyPlane(POLY* polygon, int flags) {
  if (flags & kFitClean) DropCollinearVertices(polygon);
  if (polygon->count < 3) {
    if (polygon->plane) return 0;
    if (polygon->count == 2 && CurPlane) {
      FitLinePlane(polygon);
      return 0;
    }
    if (polygon->count == 2) Warning(kMsgFitCaption, kMsgFitLine);
    return -1;
  }
  if ((flags & kFitKeepPlane) && polygon->plane) return 0;
  PlaneEq eq;
  int ok = (flags & kFitKeepPlane) ? BestFitPlane(polygon, &eq) : PlaneOfVertices(polygon, &eq);
  if (!ok) return -2;
  PlaneEq find = eq;
  PLANE* plane = FindPlane(&find, nullptr);
  if (!plane) return -2;
  if (plane == polygon->plane) return 0;
  if ((flags & kFitLeaveOld) && polygon->plane) RemoveFromPlane(polygon, polygon->plane);
  if (!InsertOnEquationPlane(polygon, eq)) return -2;
  CleanAndClassify(polygon);
  return 0;
}
