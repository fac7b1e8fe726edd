// Picking and gravity on free-form faces through their triangle meshes: the triangle under a
// pixel (which makes its polygon the current surface polygon and its plane the temporary working
// plane), and the snapping of the cursor to a mesh vertex (hit kind 5) or onto a mesh edge (hit
// kind 6) of that face, with the re-check while the mouse moves and the snapped point and edge.
// Owns the picked triangle, the snapped vertices and the surface snapped last.
#include "surfaces/surfaces.h"

#include <math.h>

#include <initializer_list>

#include "display/projection_service.h"
#include "model/model.h"
#include "shell/cursor_point_service.h"
#include "shell/gravity_service.h"
#include "terrain/terrain.h"

static SurfaceTriangle* PickedTriangle = nullptr;
static SurfaceVertex* SnapVertexA = nullptr;
static SurfaceVertex* SnapVertexB = nullptr;
// The polygon and triangle of the last successful mesh snap, kept when the current surface
// polygon is cleared, so that the snapping resumes there.
static POLY* LastSnapSurface = nullptr;
static SurfaceTriangle* LastSnapTriangle = nullptr;
// The working plane of the picked triangle: never linked into the plane lists, never freed.
static PLANE SurfTempPlane = {};

const double kEdgeOnC = 1e-8;
const double kShortSegment = 1e-8;
const double kFarDepth = 1e10;

static SurfaceTriangle* Triangles(const POLY* polygon) {
  return polygon && polygon->surface ? polygon->surface->triangles : nullptr;
}

static Vec3 Screen(const SurfaceVertex* v) {
  Vec3 s;
  ProjectPoint(&s, &v->pos);
  return s;
}

// The unit normal and offset of the plane through three points; false when they lie on a line.
static bool PlaneThrough(const Vec3& p, const Vec3& q, const Vec3& r, PlaneEq* eq) {
  Vec3 a, b, n, u;
  VecSub(&a, &q, &p);
  VecSub(&b, &r, &p);
  VecCross(&n, &a, &b);
  if (VecLength(&n) < kShortSegment) return false;
  VecNormalize(&u, &n);
  *eq = PlaneEq{u.x, u.y, u.z, -VecDot(&u, &p)};
  return true;
}

static bool HasCorners(const SurfaceTriangle* t) {
  return t->corner[0] && t->corner[1] && t->corner[2];
}

// ---- picking ------------------------------------------------------------------------------------

static void TakeTempPlane(const SurfaceTriangle* t, const PlaneEq& screen) {
  PlaneEq world = {0, 0, 1, 0};
  PlaneThrough(t->corner[0]->pos, t->corner[1]->pos, t->corner[2]->pos, &world);
  SurfTempPlane = PLANE{};
  SurfTempPlane.eq = world;
  SurfTempPlane.viewEq = screen;
  SurfTempPlane.normal = Vec3{world.a, world.b, world.c};
  SurfTempPlane.origin = Vec3{-world.d * world.a, -world.d * world.b, -world.d * world.c};
  SurfTempPlane.viewStamp = ViewGeneration;
  bool edgeOn = fabs(screen.c) < kEdgeOnC;
  SurfTempPlane.viewSlope[0] = edgeOn ? kFarDepth : -screen.a / screen.c;
  SurfTempPlane.viewSlope[1] = edgeOn ? kFarDepth : -screen.b / screen.c;
  SetSurfaceTempPlane(&SurfTempPlane);
}

int PickSurfaceTriangle(POLY* polygon, int x, int y, double* depth) {
  SurfaceTriangle* kept = nullptr;
  PlaneEq keptScreen = {};
  double best = *depth;
  for (SurfaceTriangle* t = Triangles(polygon); t; t = t->next) {
    if (!HasCorners(t)) continue;
    Vec3 s[3] = {Screen(t->corner[0]), Screen(t->corner[1]), Screen(t->corner[2])};
    if ((x < s[0].x && x < s[1].x && x < s[2].x) || (x > s[0].x && x > s[1].x && x > s[2].x) ||
        (y < s[0].y && y < s[1].y && y < s[2].y) || (y > s[0].y && y > s[1].y && y > s[2].y))
      continue;
    if (!PointInScreenTriangle(&s[0], &s[1], &s[2], x, y)) continue;
    PlaneEq screen;
    if (!PlaneThrough(s[0], s[1], s[2], &screen) || fabs(screen.c) <= kEdgeOnC) continue;
    double z = -(screen.a * x + screen.b * y + screen.d) / screen.c;
    if (z >= best) continue;
    best = z;
    kept = t;
    keptScreen = screen;
  }
  if (!kept) return 0;
  SetCurSurfacePoly(polygon);
  PickedTriangle = kept;
  *depth = best;
  TakeTempPlane(kept, keptScreen);
  LastSelPlane = &SurfTempPlane;
  LastSelPoly = nullptr;
  return 1;
}

// ---- the mesh snap ------------------------------------------------------------------------------

int SurfGravityTestSeg(const Vec3* a, const Vec3* b) {
  double dx = b->x - a->x, dy = b->y - a->y;
  if (fabs(dx) < kGravityPixels && fabs(dy) < kGravityPixels) return 0;
  double cx = CursorPoint.x - a->x, cy = CursorPoint.y - a->y;
  double h = dx * cx + dy * cy, squared = dx * dx + dy * dy;
  if (h <= 0 || h >= squared) return 0;
  if (!(fabs(dx * cy - dy * cx) < kGravityPixels * sqrt(squared))) return 0;
  SurfSegHit = 1;
  SurfSegParam = SurfSegT0 + (SurfSegT1 - SurfSegT0) * h / squared;
  return 1;
}

static double ParamOfPoint(const SurfaceVertex* a, const SurfaceVertex* b, const Vec3* c) {
  Vec3 ab, ac;
  VecSub(&ab, &b->pos, &a->pos);
  VecSub(&ac, c, &a->pos);
  double squared = VecDot(&ab, &ab);
  return squared < kShortSegment ? 0 : VecDot(&ac, &ab) / squared;
}

double ParamOnSegment(const SurfaceVertex* a, const SurfaceVertex* b) {
  return ParamOfPoint(a, b, &CursorModelPoint);
}

static int SegmentHit(const SurfaceVertex* a, const SurfaceVertex* b) {
  Vec3 sa = Screen(a), sb = Screen(b);
  return SurfGravityTestSeg(&sa, &sb);
}

static int VertexNear(const SurfaceVertex* v) {
  Vec3 s = Screen(v);
  return NearCursor(&s);
}

// The surface snap result of a mesh snap: the triangle's patch, the parameters of the vertex
// (kind 5) or of the cursor's foot on the edge (kind 6), their whole parts and the model point.
static void FillSnapResult(int kind, const SurfaceVertex* a, const SurfaceVertex* b) {
  SurfSnap.patch = PickedTriangle ? PickedTriangle->patch : nullptr;
  if (kind == kGravitySurfacePoint || !b) {
    SurfSnap.u = a->uf;
    SurfSnap.v = a->vf;
    SurfSnap.point = a->pos;
  } else {
    double t = ParamOnSegment(a, b);
    SurfSnap.u = a->uf + t * (b->uf - a->uf);
    SurfSnap.v = a->vf + t * (b->vf - a->vf);
    SurfSnap.point = Vec3{a->pos.x + t * (b->pos.x - a->pos.x), a->pos.y + t * (b->pos.y - a->pos.y),
                          a->pos.z + t * (b->pos.z - a->pos.z)};
  }
  SurfSnap.i = (int32_t)SurfSnap.u;
  SurfSnap.j = (int32_t)SurfSnap.v;
}

static int TakeSnap(int kind, SurfaceVertex* a, SurfaceVertex* b) {
  SnapVertexA = a;
  SnapVertexB = b;
  FillSnapResult(kind, a, b);
  LastSnapSurface = GetCurSurfacePoly();
  LastSnapTriangle = PickedTriangle;
  SetGravityHit(kind, nullptr, nullptr, nullptr);
  return 1;
}

int SnapAroundVertex(SurfaceVertex* v, SurfaceVertex** a, SurfaceVertex** b) {
  for (SurfaceTriangle* t = Triangles(GetCurSurfacePoly()); t; t = t->next) {
    if (t == PickedTriangle || !HasCorners(t)) continue;
    if (t->corner[0] != v && t->corner[1] != v && t->corner[2] != v) continue;
    for (SurfaceVertex* x : t->corner) {
      if (x == v || !SegmentHit(x, v)) continue;
      *a = x;
      *b = v;
      PickedTriangle = t;
      return 1;
    }
  }
  return 0;
}

int SurfaceMeshSnap() {
  if (!GetCurSurfacePoly() || !PickedTriangle || !HasCorners(PickedTriangle)) return 0;
  LastSnapSurface = nullptr;
  SnapVertexA = SnapVertexB = nullptr;
  SurfaceTriangle* t = PickedTriangle;
  // a mesh vertex: the first or else the second corner, the third overriding both
  SurfaceVertex* node = VertexNear(t->corner[0]) ? t->corner[0]
                        : VertexNear(t->corner[1]) ? t->corner[1] : nullptr;
  if (VertexNear(t->corner[2])) node = t->corner[2];
  if (node) return TakeSnap(kGravitySurfacePoint, node, nullptr);
  SurfSegHit = 0;
  SurfSegT0 = 0;
  SurfSegT1 = 1;
  for (int k = 0; k < 3; ++k) {
    SurfaceVertex *a = t->corner[k], *b = t->corner[(k + 1) % 3];
    if (SegmentHit(a, b)) return TakeSnap(kGravitySurfaceEdge, a, b);
  }
  for (SurfaceVertex* v : t->corner) {
    SurfaceVertex *a = nullptr, *b = nullptr;
    if (SnapAroundVertex(v, &a, &b)) return TakeSnap(kGravitySurfaceEdge, a, b);
  }
  return 0;
}

int SurfaceGravity() {
  POLY* surface = GetCurSurfacePoly();
  if (surface) {
    if (SurfaceMeshSnap()) return 1;
    double depth = kFarDepth;
    return PickSurfaceTriangle(surface, (int)CursorPoint.x, (int)CursorPoint.y, &depth) &&
                   SurfaceMeshSnap()
               ? 1
               : 0;
  }
  if (!LastSnapSurface) return 0;
  SetCurSurfacePoly(LastSnapSurface);
  PickedTriangle = LastSnapTriangle;
  return SurfaceMeshSnap();
}

int SurfGravityRecheck() {
  if (!SnapVertexA) return 0;
  if (GravityHit.kind == kGravitySurfacePoint) return VertexNear(SnapVertexA);
  if (GravityHit.kind != kGravitySurfaceEdge) return 0;
  if (!GetSurfHitEdgeVertices(&SnapVertexA, &SnapVertexB)) return 0;
  for (SurfaceVertex* end : {SnapVertexA, SnapVertexB})
    if (VertexNear(end)) {
      GravityHit.kind = kGravitySurfacePoint;
      SnapVertexA = end;
      SnapVertexB = nullptr;
      return 1;
    }
  return SegmentHit(SnapVertexA, SnapVertexB);
}

// ---- the snapped point and edge -----------------------------------------------------------------

// The second end of a snapped edge: B, or the corner that follows A in its triangle.
int GetSurfHitEdgeVertices(SurfaceVertex** a, SurfaceVertex** b) {
  if (!*a) return 0;
  if (*b) return 1;
  const SurfaceTriangle* t = LastSnapTriangle ? LastSnapTriangle : PickedTriangle;
  if (!t || !HasCorners(t)) return 0;
  for (int k = 0; k < 3; ++k)
    if (t->corner[k] == *a) {
      *b = t->corner[(k + 1) % 3];
      return 1;
    }
  return 0;
}

int GetSurfHitEdge(Vec3* first, Vec3* second) {
  if (GravityHit.kind != kGravitySurfaceEdge) return 0;
  SurfaceVertex *a = SnapVertexA, *b = SnapVertexB;
  if (!GetSurfHitEdgeVertices(&a, &b)) return 0;
  *first = a->pos;
  *second = b->pos;
  return 1;
}

int SurfaceGravityPoint(Vec3* point) {
  if (GravityHit.kind == kGravitySurfacePoint && SnapVertexA) {
    *point = SnapVertexA->pos;
    return 1;
  }
  SurfaceVertex *a = SnapVertexA, *b = SnapVertexB;
  if (GravityHit.kind != kGravitySurfaceEdge || !GetSurfHitEdgeVertices(&a, &b)) return 0;
  double t = ParamOfPoint(a, b, point);
  *point = Vec3{a->pos.x + t * (b->pos.x - a->pos.x), a->pos.y + t * (b->pos.y - a->pos.y),
                a->pos.z + t * (b->pos.z - a->pos.z)};
  return 1;
}

int GetSurfaceSnapPoint(Vec3* point) {
  if (GravityHit.kind != kGravitySurfacePoint && GravityHit.kind != kGravitySurfaceEdge) return 0;
  if (!SnapVertexA) return 0;
  *point = SurfSnap.point;
  return 1;
}

int GetSurfaceSnapEdge(Vec3* a, Vec3* b) { return GetSurfHitEdge(a, b); }

SurfaceVertex* SnappedSurfaceVertex() { return SnapVertexA; }
SurfaceTriangle* PickedSurfaceTriangle() { return PickedTriangle; }

// ---- the surface parameters under the cursor ----------------------------------------------------

// The view ray through the cursor's pixel: from the eye (or the far side of a parallel view)
// into the model.
void CursorPickRay(Vec3* origin, Vec3* direction) {
  Vec3 nearPoint, farPoint;
  ScreenRay((int32_t)CursorPoint.x, (int32_t)CursorPoint.y, &nearPoint, &farPoint);
  *origin = farPoint;
  VecSub(direction, &nearPoint, &farPoint);
}

SurfaceTriangle* PickedSurfaceParams(double* u, double* v) {
  POLY* surface = GetCurSurfacePoly();
  if (!surface || !PickedTriangle) return nullptr;
  if (!u && v) return PickedTriangle;
  if (!PickedTriangle->patch) return nullptr;
  Vec3 origin, direction, point;
  CursorPickRay(&origin, &direction);
  CollectSurfaceHits(surface, &origin, &direction);
  SurfacePatch* patch = nullptr;
  double hu = 0, hv = 0;
  bool hit = NextSurfaceHit(1, &point, &patch, &hu, &hv);
  EndSurfaceHits();
  if (!hit || patch != PickedTriangle->patch) return nullptr;
  if (u) *u = hu;
  if (v) *v = hv;
  return PickedTriangle;
}

void ClearCurSurfacePoly() { SetCurSurfacePoly(nullptr); }

// ---- reset --------------------------------------------------------------------------------------

void ResetSurfGravity() {
  DropSurfaceContour();
  SetCurSurfacePoly(nullptr);
  PickedTriangle = nullptr;
  SnapVertexA = SnapVertexB = nullptr;
  ResetSurfSnap();
}

void ForgetSurfacePoly(const POLY* polygon) {
  if (!polygon) return;
  if (GetCurSurfacePoly() == polygon) {
    SetCurSurfacePoly(nullptr);
    PickedTriangle = nullptr;
    SnapVertexA = SnapVertexB = nullptr;
  }
  if (LastSnapSurface == polygon) {
    LastSnapSurface = nullptr;
    LastSnapTriangle = nullptr;
  }
}

// the model store's hooks into this subsystem are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetSurfacesModelHooks(), true);
