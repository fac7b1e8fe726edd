// Projections for the current view, cached in the model's nodes: the screen point of a vertex,
// the screen plane of a plane, the screen box and model box of a polygon, each stamped with
// the view generation so that a node is projected at most once per view. A polygon whose
// stamp is 0 (its vertices changed) is projected anew with its vertices and model box. Also
// forgetting every cached projection when the view generations start a new round.
#include "display/display.h"

#include <math.h>
#include <string.h>

#include "display/disp_device.h"
#include "geometry/geometry_hooks.h"
#include "model/model_hooks.h"

#include "surfaces/surfaces.h"
#include "terrain/terrain.h"
#include "tools/model_lists_service.h"

const double kTiny = 1e-8;
const double kEdgeOnSlope = 1e10;
// The homogeneous zero of a point in the eye's plane is taken as this.
const double kHomogeneousZero = 2.220446049250313e-16;

void ProjectToClip(Vec4* out, const Vec3* point) {
  Vec4 in = {point->x, point->y, point->z, 1};
  Vec4Transform(out, &ViewTransform.WorldToClip, &in);
}

void NormToScreenPoint(Vec3* out, const Vec3* norm) {
  MatTransformPoint(out, &ViewTransform.NormToScreen, norm);
}

// The point through a matrix, the sums in the order of MatTransformPoint.
static inline Vec3 TransformPoint(const Matrix4& m, const Vec3& p) {
  return Vec3{p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
              p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
              p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

static inline Vec3 WithNearFlag(Vec3 p, int on) {
  uint64_t bits;
  memcpy(&bits, &p.x, sizeof bits);
  bits = on ? (bits | 1) : (bits & ~(uint64_t)1);
  memcpy(&p.x, &bits, sizeof bits);
  return p;
}

// ProjectPoint written out where a polygon's points are projected one after another: the same
// sums in the same order as ProjectToClip (Vec4Transform) and NormToScreenPoint, so the same
// bits, without a call for each step.
static inline Vec3 ProjectPointInline(const ViewTransformState& t, const Vec3& p) {
  if (!t.ViewInUse.perspective) return WithNearFlag(TransformPoint(t.WorldToScreen, p), 0);
  const Matrix4& m = t.WorldToClip;
  double h[4];
  for (int c = 0; c < 4; ++c)
    h[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];  // w = 1
  int nearFlag = !t.NearFlagsOff && h[2] < 0;
  if (h[3] == 0) h[3] = kHomogeneousZero;
  double w = fabs(h[3]);
  Vec3 norm = {h[0] / w, h[1] / w, h[2] / w};
  return WithNearFlag(TransformPoint(t.NormToScreen, norm), nearFlag);
}

void ProjectPoint(Vec3* out, const Vec3* point) { *out = ProjectPointInline(ViewTransform, *point); }

// The view stamps of vertices, planes and polygons: a stamp is stored after the fields it
// stands for (with release) and read before them (with acquire), so that a thread that finds
// it current reads what the thread that stamped it wrote (the projection ahead of a drawing
// walk, below, stamps while the walk reads). Plain moves on x86.
static inline bool StampCurrent(const int32_t* stamp) {
  return __atomic_load_n(stamp, __ATOMIC_ACQUIRE) == ViewGeneration;
}

static inline void SetStampCurrent(int32_t* stamp) {
  __atomic_store_n(stamp, ViewGeneration, __ATOMIC_RELEASE);
}

static inline void ProjectVertexInline(VRTX* point) {
  if (StampCurrent(&point->viewStamp)) return;
  point->proj = ProjectPointInline(ViewTransform, point->pos);
  SetStampCurrent(&point->viewStamp);
}

void ProjectVertex(VRTX* point) {
  if (point) ProjectVertexInline(point);
}

void ProjectAllVertices() {
  for (VRTX* v = VrtxHead; v; v = v->next)
    if (v->modelRefs) ProjectVertex(v);
}

// ---- planes ---------------------------------------------------------------------------------

static int Unit(Vec3* d, const Vec3& a) {
  if (VecLength(&a) < kTiny) return 0;
  return VecNormalize(d, &a);
}

// A point of the plane in front of the eye where one is easily had, and the scale of the two
// directions that span the plane's projection.
static void PlaneAnchor(const PLANE* plane, Vec3* anchor, double* scale) {
  const Vec3 n = {plane->eq.a, plane->eq.b, plane->eq.c};
  const double d = plane->eq.d;
  const ViewRecord& view = ViewTransform.ViewInUse;
  const Vec3& v = ViewerDirection;
  const Vec3& e = view.eye;
  double vn = VecDot(&v, &n);
  if (fabs(vn) > kTiny) {
    double t = -(VecDot(&n, &e) + d) / vn;
    if (t < 0) {
      *anchor = Vec3{e.x + t * v.x, e.y + t * v.y, e.z + t * v.z};
      *scale = view.nearDistance;
      return;
    }
  }
  double back = (view.nearDistance + view.farDistance) * -0.5;
  Vec3 m = {e.x + back * v.x, e.y + back * v.y, e.z + back * v.z};
  Vec3 side, l;
  VecCross(&side, &v, &view.up);
  if (Unit(&l, side)) {
    double ln = VecDot(&l, &n);
    if (fabs(ln) > kTiny) {
      double t = -(VecDot(&n, &m) + d) / ln;
      *anchor = Vec3{m.x + t * l.x, m.y + t * l.y, m.z + t * l.z};
      *scale = view.nearDistance;
      return;
    }
  }
  *anchor = Vec3{-d * n.x, -d * n.y, -d * n.z};
  *scale = 1;
}

// The plane's screen plane and depth slopes for the view; the stamp is the caller's.
static void ProjectPlane(PLANE* plane) {
  const Vec3 n = {plane->eq.a, plane->eq.b, plane->eq.c};
  Vec3 p;
  double s;
  PlaneAnchor(plane, &p, &s);
  // an axis far from the normal
  Vec3 z = {0, 0, s};
  double ax = fabs(n.x), ay = fabs(n.y), az = fabs(n.z);
  if (ay > ax && az > ax)
    z = Vec3{s, 0, 0};
  else if (ax >= ay && az > ay)
    z = Vec3{0, s, 0};
  Vec3 g1, g2;
  VecCross(&g1, &n, &z);
  VecCross(&g2, &g1, &n);
  Vec3 p1, p2, sp, s1, s2;
  VecAdd(&p1, &p, &g1);
  VecAdd(&p2, &p, &g2);
  ProjectPoint(&sp, &p);
  ProjectPoint(&s1, &p1);
  ProjectPoint(&s2, &p2);
  Vec3 d1, d2, cross, normal = {0, 0, 0};
  VecSub(&d1, &s1, &sp);
  VecSub(&d2, &s2, &sp);
  VecCross(&cross, &d1, &d2);
  if (!Unit(&normal, cross)) {
    Unit(&d1, d1);
    Unit(&d2, d2);
    VecCross(&cross, &d1, &d2);
    if (!Unit(&normal, cross)) normal = Vec3{0, 0, 0};
  }
  double constant = -VecDot(&normal, &sp);
  if (constant > 0) {
    normal = Vec3{-normal.x, -normal.y, -normal.z};
    constant = -constant;
  }
  plane->viewEq = PlaneEq{normal.x, normal.y, normal.z, constant};
  if (fabs(normal.z) >= kTiny) {
    plane->viewSlope[0] = -normal.x / normal.z;
    plane->viewSlope[1] = -normal.y / normal.z;
  } else {
    plane->viewSlope[0] = plane->viewSlope[1] = kEdgeOnSlope;
  }
}

void UpdatePlaneView(PLANE* plane) {
  if (!plane || StampCurrent(&plane->viewStamp)) return;
  ProjectPlane(plane);
  SetStampCurrent(&plane->viewStamp);
}

// ---- screen boxes and polygons ----------------------------------------------------------------

void EmptyScreenBox(Vec3* min, Vec3* max) {
  *min = Vec3{kBoxEmpty, kBoxEmpty, kBoxEmpty};
  *max = Vec3{-kBoxEmpty, -kBoxEmpty, -kBoxEmpty};
  SetNearFlag(min, 0);
  SetNearFlag(max, ViewTransform.NearFlagsOff ? 0 : 1);
}

static inline void WidenBoxInline(Vec3* min, Vec3* max, const Vec3& p) {
  if (p.x < min->x) min->x = p.x;
  if (p.y < min->y) min->y = p.y;
  if (p.z < min->z) min->z = p.z;
  if (p.x > max->x) max->x = p.x;
  if (p.y > max->y) max->y = p.y;
  if (p.z > max->z) max->z = p.z;
}

// Folds a point into a box whose flags are kept apart while it grows.
static inline void Fold(Vec3* min, Vec3* max, int* some, int* all, const Vec3* p) {
  WidenBoxInline(min, max, *p);
  if (ViewTransform.NearFlagsOff) {
    *some = *all = 0;
  } else {
    int flag = IsNearPoint(p);
    *some |= flag;
    *all &= flag;
  }
}

void ExtendScreenBox(Vec3* min, Vec3* max, const Vec3* point) {
  int some = IsNearPoint(min), all = IsNearPoint(max);
  Fold(min, max, &some, &all, point);
  SetNearFlag(min, some);
  SetNearFlag(max, all);
}

uint32_t MemberBoxChanges = 0;

// The screen box of a polygon (and its model box when it changed), its vertices' screen points
// taken from pointOf(vertex), which projects them where they are not yet.
template <class PointOf>
static inline void ProjectPolygonBy(POLY* polygon, PointOf pointOf) {
  const bool withModelBox = polygon->viewStamp == 0;
  Vec3 smin = {kBoxEmpty, kBoxEmpty, kBoxEmpty}, smax = {-kBoxEmpty, -kBoxEmpty, -kBoxEmpty};
  Vec3 mmin = smin, mmax = smax;
  int some = 0, all = 1;
  // bounded by the vertex count, so that a ring closed for the coplanar kernel is walked once
  int k = 0;
  for (EDGE* e = polygon->edges; e && k < polygon->count; e = e->next, ++k) {
    if (!e->point) continue;
    // vertices changed with the polygon: project them anew as well
    if (withModelBox) __atomic_store_n(&e->point->viewStamp, 0, __ATOMIC_RELAXED);
    const Vec3 point = pointOf(e->point);
    Fold(&smin, &smax, &some, &all, &point);
    WidenBoxInline(&mmin, &mmax, e->point->pos);
  }
  // the corners of a tessellated surface face belong to its boxes
  if (polygon->surface) {
    for (SurfaceTriangle* t = polygon->surface->triangles; t; t = t->next)
      for (SurfaceVertex* corner : t->corner) {
        if (!corner) continue;
        Vec3 screen;
        ProjectPoint(&screen, &corner->pos);
        Fold(&smin, &smax, &some, &all, &screen);
        WidenBox(&mmin, &mmax, &corner->pos);
      }
  }
  if (ViewTransform.NearFlagsOff) some = all = 0;
  SetNearFlag(&smin, some);
  SetNearFlag(&smax, all);
  polygon->screenMin = smin;
  polygon->screenMax = smax;
  if (withModelBox) {
    polygon->boxMin = mmin;
    polygon->boxMax = mmax;
  }
}

void ProjectPolygon(POLY* polygon) {
  if (!polygon || NodeKind(polygon) != kKindPoly) return;
  if (polygon->member.plane) ++MemberBoxChanges;
  ProjectPolygonBy(polygon, [](VRTX* v) {
    ProjectVertexInline(v);
    return v->proj;
  });
}

static void UpdateOneView(POLY* polygon) {
  if (StampCurrent(&polygon->viewStamp)) return;
  UpdatePlaneView(polygon->plane);
  ProjectPolygon(polygon);
  SetStampCurrent(&polygon->viewStamp);
}

void UpdatePolyView(POLY* polygon) {
  if (!polygon) return;
  UpdateOneView(polygon);
  for (Node* h = polygon->chain; h; h = NextSibling(h))
    UpdateOneView(static_cast<POLY*>(h));
}

// ---- many polygons at once, split between threads ------------------------------------------

// After a change of the view every listed polygon is projected anew; the work waits on the
// records of polygons, vertices and planes far apart in memory, so a large list is projected
// in parts by the worker threads, each part a stretch of the list, before it is drawn.
// Vertices and planes are shared between polygons of different parts. A part projects one only
// while its stamp is old, and stamps it after its fields are written (the stamp stored with
// release, read with acquire): a part that finds the stamp new reads fields already written.
// Two parts may project the same vertex or plane at once; both compute it from the same
// position and the same view by the same sums and write the same bits, so every field holds
// what the projection one by one gives. Polygons changed since their last projection (stamp
// 0, which projects their vertices and model box anew) are left to UpdatePolyView.

static inline Vec3 SharedVertexPoint(VRTX* v) {
  if (StampCurrent(&v->viewStamp)) return v->proj;
  const Vec3 point = ProjectPointInline(ViewTransform, v->pos);
  v->proj = point;
  SetStampCurrent(&v->viewStamp);
  return point;
}

static inline void UpdateSharedPlane(PLANE* plane) {
  if (!plane || StampCurrent(&plane->viewStamp)) return;
  ProjectPlane(plane);
  SetStampCurrent(&plane->viewStamp);
}

// The polygon and its holes for the view, in a part; false when one of them changed since its
// last projection (left to UpdatePolyView). Counts the plane members whose boxes changed.
static bool UpdateViewInPart(POLY* polygon, uint32_t* memberBoxes) {
  if (polygon->viewStamp == 0) return false;
  for (Node* h = polygon->chain; h; h = NextSibling(h))
    if (static_cast<POLY*>(h)->viewStamp == 0) return false;
  auto one = [memberBoxes](POLY* p) {
    if (StampCurrent(&p->viewStamp)) return;
    UpdateSharedPlane(p->plane);
    if (NodeKind(p) == kKindPoly) {
      if (p->member.plane) ++*memberBoxes;
      ProjectPolygonBy(p, SharedVertexPoint);
    }
    SetStampCurrent(&p->viewStamp);
  };
  one(polygon);
  for (Node* h = polygon->chain; h; h = NextSibling(h)) one(static_cast<POLY*>(h));
  return true;
}

// How many polygons ahead a part asks for the records it will read.
const size_t kProjectAhead = 8;

uint32_t PolysProjectedInParts = 0;

uint32_t ProjectPolyStretch(POLY* const* polys, size_t n, uint32_t* memberBoxes) {
  uint32_t done = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i + kProjectAhead < n && polys[i + kProjectAhead]) {
      const POLY* ahead = polys[i + kProjectAhead];
      __builtin_prefetch(ahead);
      __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
      __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 128);
    }
    POLY* p = polys[i];
    // those the drawing passes over unprojected are left as they are
    if (!p || StampCurrent(&p->viewStamp) || (p->state & (kStateNotShown | kStateHidden)) ||
        (p->drawFlags & kDrawLayerHidden))
      continue;
    done += UpdateViewInPart(p, memberBoxes);
  }
  return done;
}

void UpdatePolyViews(POLY* const* polys, size_t n) {
  const unsigned parts = n < DepthWalkSplitFrom || n < 4 ? 1 : SplitThreads();
  if (parts <= 1) return;  // each is projected where it is drawn
  uint32_t memberBoxes[8] = {}, projected[8] = {};
  const size_t step = (n + parts - 1) / parts;
  auto run = [&](unsigned k) {
    const size_t first = k * step < n ? k * step : n, end = first + step < n ? first + step : n;
    uint32_t boxes = 0;
    projected[k] = ProjectPolyStretch(polys + first, end - first, &boxes);
    memberBoxes[k] = boxes;
  };
  RunSplitParts(parts, run);
  for (unsigned k = 0; k < parts; ++k) {
    MemberBoxChanges += memberBoxes[k];
    PolysProjectedInParts += projected[k];
  }
}

// ---- forgetting every projection ------------------------------------------------------------

static void ForgetPolyProjection(POLY* polygon);

// The polygons of the objects placed on a polygon, and of the objects inside them.
static void ForgetPlacedProjections(Node* first) {
  for (Node* o = first; o; o = NextSibling(o)) {
    if (NodeKind(o) != kKindObjct) continue;
    for (Node* n = static_cast<OBJCT*>(o)->chain; n; n = NextSibling(n))
      if (NodeKind(n) == kKindPoly) ForgetPolyProjection(static_cast<POLY*>(n));
    ForgetPlacedProjections(o->child);
  }
}

// A polygon with its holes and what is placed on it.
static void ForgetPolyProjection(POLY* polygon) {
  polygon->viewStamp = 0;
  for (Node* h = polygon->chain; h; h = NextSibling(h)) static_cast<POLY*>(h)->viewStamp = 0;
  ForgetPlacedProjections(polygon->child);
}

static void ForgetTerrainProjections(TRRN* terrain) {
  if (!terrain || !terrain->points || terrain->Nu <= 0 || terrain->Nv <= 0) return;
  const long n = (long)terrain->Nu * terrain->Nv;
  for (long i = 0; i < n; ++i) terrain->points[i].stamp = 0;
}

void ForgetViewProjections() {
  for (VRTX* v = VrtxHead; v; v = v->next) v->viewStamp = 0;
  for (PLANE* q = PlaneHead; q; q = q->next) q->viewStamp = 0;
  DoAllPolyHoles(nullptr, [](Node* n) {
    static_cast<POLY*>(n)->viewStamp = 0;
    return 0;
  });
  for (LINK* c = DepthListHead; c; c = c->next)
    if (c->item && NodeKind(static_cast<Node*>(c->item)) == kKindPoly)
      ForgetPolyProjection(static_cast<POLY*>(c->item));
  if (CurrentTerrain) {
    ForgetTerrainProjections(CurrentTerrain);
    ForgetTerrainProjections(CurrentTerrain->backup);
  }
  for (LightRecord* l = LightList; l; l = l->next) l->viewStamp = 0;
}

// The view a merge's undo record keeps, as bytes of the model store's undo storage.
static_assert(sizeof(ViewRecord) == kUndoViewSize && alignof(ViewRecord) <= 8,
              "the undo records keep the view record whole");

static void ExchangeUndoView(void* kept) {
  ViewRecord other;
  memcpy(&other, kept, sizeof other);
  memcpy(kept, &CurView, sizeof CurView);
  CurView = other;
  CurView.changed = 1;
}

void SetDisplayModelHooks() {
  GeometryHooks.updatePolyView = UpdatePolyView;
  ModelHooks.addToClearRect = AddToClearRect;
  ModelHooks.addToRedrawRect = AddToRedrawRect;
  ModelHooks.redrawView = [](int clear) {
    if (clear) GetViewRect(&ClearRect);
    GetViewRect(&RedrawRect);
  };
  ModelHooks.setHilightColour = SetHilightColor;
  ModelHooks.markPoly = MarkPoly;
  ModelHooks.showHilight = ShowHilight;
  ModelHooks.drawFullPicture = DrawFullPicture;
  ModelHooks.drawModel = [](Node* head) { DrawModel(head); };
  ModelHooks.erasePoly = EraseDisplayedPoly;
  ModelHooks.markVertexRedraw = MarkVertexRedraw;
  ModelHooks.markVertexClear = MarkVertexClear;
  ModelHooks.redisplayPoly = RedisplayPoly;
  ModelHooks.drawPolyEdges = DrawPolyEdges;
  ModelHooks.markCnstr = MarkCnstr;
  ModelHooks.projectVertex = ProjectVertex;
  ModelHooks.planeFacesEye = PlaneFacesEye;
  ModelHooks.polyUnderCursor = PolyUnderCursor;
  ModelHooks.undoViewExchange = ExchangeUndoView;
  ModelHooks.undoViewChanged = [] { CurView.changed = 1; };
}
static const bool DisplayModelHooksSet = (SetDisplayModelHooks(), true);
