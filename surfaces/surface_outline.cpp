// Polygon outlines on free-form surfaces, both ways: the contour polygon made from the surface
// curve through the snapped mesh point (an iso-curve or border curve, or the trim curve the
// point lies on), and the laying of a polygon's outline onto the surface its vertices lie on,
// edge by edge along a projection direction, with the clean-up of the inserted vertices.
#include "surfaces/surfaces.h"

#include <math.h>

#include <vector>

#include "display/projection_service.h"
#include "model/model.h"
#include "shell/gravity_service.h"
#include "surfaces/surfaces_hooks.h"

const double kTrimWiden = 0.0001;
const double kOnSegment = 1e-8;

// The contour polygon made last, waiting in the gravity hit's polygon slot until a caller
// takes it; one left there is deleted when the surface snap is reset, since nothing else
// owns it.
static POLY* WaitingContour = nullptr;

static void KeepContour(POLY* polygon) {
  DropSurfaceContour();
  GravityHit.polygon = polygon;
  WaitingContour = polygon;
}

POLY* TakeSurfaceContour() {
  POLY* p = GravityHit.polygon;
  GravityHit.polygon = nullptr;
  if (p == WaitingContour) WaitingContour = nullptr;
  return p;
}

int DropSurfaceContour() {
  POLY* p = WaitingContour;
  if (!p) return 0;
  WaitingContour = nullptr;
  if (GravityHit.polygon == p) GravityHit.polygon = nullptr;
  DeletePolyQuiet(p);
  return 1;
}

// ---- iso-curves -------------------------------------------------------------------------------

// The curve of the patch through the snapped point, and whether it is closed; null for none.
static CurveRecord* SnappedCurve(int kind, SurfacePatch* p, double u, double v, bool* closed) {
  uint8_t shape = p->shapeFlags;
  bool closedU = (shape & kShapeClosedU) != 0, closedV = (shape & kShapeClosedV) != 0;
  if (kind == kGravitySurfacePoint) {
    if (u == 0 && v > 0 && v < p->nv && !closedU) {
      *closed = closedV;
      return (shape & kShapeCollapsedU0) ? nullptr : &p->vIsoCurves[0];
    }
    if (u == p->nu && v > 0 && v < p->nv && !closedU) {
      *closed = closedV;
      return (shape & kShapeCollapsedUn) ? nullptr : &p->vIsoCurves[p->nu];
    }
    if (v == 0 && u > 0 && u < p->nu && !closedV) {
      *closed = closedU;
      return (shape & kShapeCollapsedV0) ? nullptr : &p->uIsoCurves[0];
    }
    if (v == p->nv && u > 0 && u < p->nu) {
      *closed = closedU;
      return (shape & (kShapeClosedV | kShapeCollapsedVn)) ? nullptr : &p->uIsoCurves[p->nv];
    }
    return nullptr;
  }
  bool inRange = u >= 0 && u <= p->nu && v >= 0 && v <= p->nv;
  if (!inRange) return nullptr;
  if (u == floor(u)) {
    *closed = closedV;
    return &p->vIsoCurves[(int32_t)u];
  }
  if (v == floor(v)) {
    *closed = closedU;
    return &p->uIsoCurves[(int32_t)v];
  }
  return nullptr;
}

// Puts a contour polygon on its plane, or on the HyperPlane when it has none.
static void PlaceContour(POLY* polygon) {
  PlaneEq eq;
  if (ComputePolyPlane(polygon, &eq)) {
    int flipped = 0;
    if (PLANE* plane = FindPlane(&eq, &flipped)) {
      if (flipped) polygon->attr |= kPolyFlipped;
      InsertToPlane(polygon, plane, kInsertUnique | kInsertAboveFirst);
      return;
    }
  }
  polygon->attr |= kPolyOwnHyperPlane | kPolyOnHyperPlane;
  polygon->plane = HyperPlane;
  AddToHyperPlane(polygon);
}

int SnappedIsoCurveToPoly() {
  POLY* surface = GetCurSurfacePoly();
  SurfacePatch* p = SurfSnap.patch;
  if (!surface || !p) return 0;
  bool closed = false;
  CurveRecord* curve = SnappedCurve(GravityHit.kind, p, SurfSnap.u, SurfSnap.v, &closed);
  if (!curve) return 0;
  POLY* polygon = NewPoly();
  if (!polygon) return 0;
  polygon->shade = surface->shade;
  polygon->wire = surface->wire;
  polygon->attr |= kPolyCnstr;
  if (closed) polygon->attr |= kPolyClosed;
  polygon->curve = CopyCurve(curve, nullptr);
  double tolerance = surface->surface ? surface->surface->tessTolerance : 0;
  if (tolerance <= 0) tolerance = DefaultTessTolerance;
  if (!polygon->curve || !HookSurfCurveToPoly(polygon, tolerance)) {
    DeletePolyQuiet(polygon);
    return 0;
  }
  PlaceContour(polygon);
  KeepContour(polygon);
  return 1;
}

// ---- trim curves ------------------------------------------------------------------------------

// The segment s -> next of a trim ring carries the vertex at (vu, vv) on the patch.
static bool OnTrimSegment(const TrimNode* s, const SurfacePatch* patch, double vu, double vv) {
  const TrimNode* n = s->next;
  if (!n || s->patch != patch || n->patch != patch) return false;
  if (vu < fmin(s->u, n->u) - kTrimWiden || vu > fmax(s->u, n->u) + kTrimWiden) return false;
  if (vv < fmin(s->v, n->v) - kTrimWiden || vv > fmax(s->v, n->v) + kTrimWiden) return false;
  double du = n->u - s->u, dv = n->v - s->v, length = hypot(du, dv);
  if (!(length > kOnSegment && length < 1)) return false;
  double ru = vu - s->u, rv = vv - s->v;
  return fabs(du * rv - dv * ru) < kOnSegment * length;
}

// The polygon through the surface points of the ring's nodes from the node after the last
// patchless run up to the first patchless node (the whole ring when every node has a patch).
static POLY* TrimRingPoly(TrimNode* s) {
  TrimNode *end = nullptr, *lastPatchless = nullptr;
  TrimNode* n = s;
  do {
    if (!n->patch) {
      if (!end) end = n;
      lastPatchless = n;
    }
    n = n->next;
  } while (n && n != s);
  if (!end) end = s;
  TrimNode* start = lastPatchless ? lastPatchless->next : s;
  POLY* polygon = NewPoly();
  if (!polygon) return nullptr;
  n = start;
  do {
    if (!n || !n->patch) break;
    EDGE* e = AppendNewVertex(polygon);
    if (!e) {
      DeletePolyQuiet(polygon);
      return nullptr;
    }
    Vec3 r[1];
    InquireSurface(n->patch, n->u, n->v, 0, r, 1);
    e->point->pos = r[0];
    n = n->next;
  } while (n != end);
  return polygon;
}

int TrimCurveToPoly(TessVertex* vertex) {
  POLY* surface = GetCurSurfacePoly();
  SurfaceTriangle* picked = PickedSurfaceTriangle();
  if (!vertex || !surface || !picked || !surface->surface || !surface->surface->patches) return 0;
  double vu = vertex->uf, vv = vertex->vf;
  for (TrimLoop* loop = surface->surface->patches->loops; loop; loop = loop->next) {
    TrimNode* s = loop->ring;
    if (!s) continue;
    do {
      if (OnTrimSegment(s, picked->patch, vu, vv)) {
        POLY* polygon = TrimRingPoly(s);
        if (!polygon) return 0;
        polygon->attr |= kPolyClosed | kPolyOnHyperPlane | kPolyCnstr | kPolyOwnHyperPlane;
        polygon->plane = HyperPlane;
        AddToHyperPlane(polygon);
        RemoveCollinearVrtx(polygon);
        UpdatePolyView(polygon);
        polygon->shade = surface->shade;
        polygon->wire = surface->wire;
        KeepContour(polygon);
        return 1;
      }
      s = s->next;
    } while (s && s != loop->ring);
  }
  return 0;
}

int SurfaceCurveToPoly(int argument) {
  (void)argument;
  SurfaceVertex* a = SnappedSurfaceVertex();
  if (!GetCurSurfacePoly() || !a || !PickedSurfaceTriangle()) return 0;
  if (GravityHit.kind != kGravitySurfacePoint && GravityHit.kind != kGravitySurfaceEdge) return 0;
  if (a->flags & kTessBorder) return SnappedIsoCurveToPoly();
  if (a->flags & kTessOnTrim) return TrimCurveToPoly(a);
  return 0;
}

// ---- laying an outline onto the surface ---------------------------------------------------------

static Vec3 SurfacePointOf(const EDGE* e) {
  const VRTX* p = e->point;
  if (!p->surfPatch) return p->pos;
  Vec3 r[1];
  InquireSurface(p->surfPatch, p->surfU, p->surfV, 0, r, 1);
  return r[0];
}

int ProjectPolyOutline(POLY* polygon, const Vec3* direction) {
  if (!polygon || !polygon->edges || !direction) return 0;
  std::vector<EDGE*> own;
  EDGE* e = polygon->edges;
  for (int k = 0; e && k < polygon->count; ++k, e = e->next) {
    e->flags |= kOwnOutlineVertex;
    own.push_back(e);
  }
  CloseVrtxRing(polygon);
  int result = 1;
  for (size_t k = 0; k < own.size() && result; ++k) {
    EDGE* a = own[k];
    EDGE* b = own[(k + 1) % own.size()];
    if (a == b) break;
    Vec3 pa = SurfacePointOf(a), pb = SurfacePointOf(b), c, n;
    VecSub(&c, &pb, &pa);
    if (!VecNormalize(&c, &c)) continue;
    VecCross(&n, direction, &c);
    if (!VecNormalize(&n, &n)) continue;  // the edge runs along the direction: no plane
    CutPlane.normal = n;
    CutPlane.d = -VecDot(&n, &pa);
    SurfacePatch *sa = a->point->surfPatch, *sb = b->point->surfPatch;
    bool same = sa && sb && (sa == sb || sa->first == sb->first);
    bool ok = true;
    if (same || (sa && !sb))
      ok = ProjectOnSurface(polygon, a, &pa, b, &pb, 0);
    else if (!sa && sb)
      ok = ProjectOnSurface(polygon, b, &pb, a, &pa, 1);
    if (!ok) result = 0;
  }
  OpenVrtxRing(polygon);
  return result;
}

void FreeUnmarkedVertices(POLY* polygon) {
  if (!polygon || !polygon->edges) return;
  EDGE* e = polygon->edges;
  int count = polygon->count;
  for (int k = 0; e && k < count; ++k) {
    EDGE* next = e->next;
    if (!(e->flags & kOwnOutlineVertex)) {
      if (polygon->edges == e) polygon->edges = next;
      if (e->prev) e->prev->next = e->next;
      if (e->next) e->next->prev = e->prev;
      --polygon->count;
      FreeEdge(e);
    }
    e = next;
  }
  if (!polygon->count) polygon->edges = nullptr;
}
