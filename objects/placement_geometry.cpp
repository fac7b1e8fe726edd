// The placement geometry of library elements: the frame-to-frame matrix, the composition of the
// placement matrix (element frame, mirror, scale, frame rotation), the element box, the preview
// wire frame with its copies, the scale-step axes, path sampling and the host polygon of symbol
// copies. Owns the placement state and the preview's records.
#include "objects/placement.h"

#include "objects/objects.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "core/core.h"
#include "geometry/geometry.h"

PlacementStateRecord Placement = {};

static Matrix4 Identity() {
  Matrix4 m = {};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0;
  return m;
}

static Matrix4 Translation(const Vec3& v) {
  Matrix4 m = Identity();
  m.m[3][0] = v.x;
  m.m[3][1] = v.y;
  m.m[3][2] = v.z;
  return m;
}

static void Then(Matrix4* m, const Matrix4& next) {
  Matrix4 r;
  MatMultiply(&r, m, &next);
  *m = r;
}

ORIGO IdentityFrame() {
  ORIGO f = {};
  f.xAxis.x = 1.0;
  f.zAxis.z = 1.0;
  return f;
}

// The rotation that turns a's z axis onto b's, then a's turned x axis onto b's x axis; the
// tolerances decide between a turn, a half turn and no turn.
static Matrix4 FrameRotation(const ORIGO* a, const ORIGO* b, double crossTol, double oppositeTol,
                             double halfTol) {
  const Vec3 origin = {0, 0, 0};
  Matrix4 r = Identity();
  Vec3 n;
  VecCross(&n, &b->zAxis, &a->zAxis);
  double length = VecLength(&n);
  double dot = VecDot(&a->zAxis, &b->zAxis);
  if (length > crossTol) {
    Vec3 axis;
    VecScale(&axis, &n, 1.0 / length);
    Matrix4 turn;
    if (MakePlacementMatrix(&turn, &origin, &axis, dot, length)) Then(&r, turn);
  } else if (dot < oppositeTol) {
    r.m[0][0] = r.m[2][2] = -1.0;  // half turn about y
  }
  Vec3 x;
  MatTransformDir(&x, &r, &a->xAxis);
  VecCross(&n, &b->xAxis, &x);
  length = VecLength(&n);
  dot = VecDot(&b->xAxis, &x);
  if (length > crossTol) {
    Vec3 axis;
    VecScale(&axis, &n, 1.0 / length);
    Matrix4 turn;
    if (MakePlacementMatrix(&turn, &origin, &axis, dot, length)) Then(&r, turn);
  } else if (fabs(1.0 + dot) < halfTol) {
    Matrix4 turn;
    if (MakePlacementMatrix(&turn, &origin, &b->zAxis, dot, 0.0)) Then(&r, turn);
  }
  return r;
}

void MakeSegmentMatrix(Matrix4* out, const ORIGO* a, const ORIGO* b) {
  Vec3 minusA;
  VecScale(&minusA, &a->origin, -1.0);
  Matrix4 m = Translation(minusA);
  Then(&m, FrameRotation(a, b, 1e-8, -0.99999999, 1e-8));
  Then(&m, Translation(b->origin));
  *out = m;
}

void MakeMirrorMatrix(Matrix4* out) {
  Matrix4 m = Identity();
  const double lo[3] = {Placement.boxMin.x, Placement.boxMin.y, Placement.boxMin.z};
  const double hi[3] = {Placement.boxMax.x, Placement.boxMax.y, Placement.boxMax.z};
  for (int i = 0; i < 3; ++i)
    if (Placement.mirror & (1 << i)) {
      m.m[i][i] = -1.0;
      m.m[3][i] = lo[i] + hi[i];
    }
  *out = m;
}

void BuildElementMatrices() {
  ORIGO identity = IdentityFrame();
  MakeSegmentMatrix(&Placement.toElem, &identity, &Placement.elemFrame);
  MakeSegmentMatrix(&Placement.fromElem, &Placement.elemFrame, &identity);
  Matrix4 mirror;
  MakeMirrorMatrix(&mirror);
  Then(&Placement.fromElem, mirror);
}

static void ComposePlacementMatrix() {
  PlacementStateRecord& s = Placement;
  Matrix4 m = s.fromElem;
  Then(&m, s.scaleMatrix);
  Then(&m, s.toElem);
  Vec3 minus;
  VecScale(&minus, &s.elemPivot, -1.0);
  Then(&m, Translation(minus));
  Then(&m, s.rotation);
  Then(&m, Translation(s.placePivot));
  s.matrix = m;
  if (s.ghost) s.ghost->matrix = m;
}

void SetPlacementFrame(const ORIGO* e, const ORIGO* p) {
  Placement.rotation = FrameRotation(e, p, 1e-5, -0.99999, 1e-5);
  Placement.elemPivot = e->origin;
  Placement.placePivot = p->origin;
  ComposePlacementMatrix();
  if (Placement.pathMode) PlacePathCopies();
}

void RefreshPlacementMatrix() {
  ComposePlacementMatrix();
  if (Placement.pathMode) PlacePathCopies();
}

static void SetScaleMatrix() {
  Placement.scaleMatrix = Identity();
  Placement.scaleMatrix.m[0][0] = Placement.scale.x;
  Placement.scaleMatrix.m[1][1] = Placement.scale.y;
  Placement.scaleMatrix.m[2][2] = Placement.scale.z;
}

void PlacementFrameFromAngles(const PLANE* plane, int flipped, double rotz, double roty) {
  PlacementStateRecord& s = Placement;
  const Vec3 origin = {0, 0, 0};
  Vec3 u = plane ? plane->uAxis : Vec3{1, 0, 0};
  Vec3 z = plane ? plane->normal : Vec3{0, 0, 1};
  if (flipped) VecScale(&z, &z, -1.0);
  const double kDegree = M_PI * (1.0 / 180.0);
  Matrix4 r1 = Identity();
  MakePlacementMatrix(&r1, &origin, &z, cos(rotz * kDegree), -sin(rotz * kDegree));
  Vec3 x;
  MatTransformDir(&x, &r1, &u);
  VecNormalize(&x, &x);
  s.direction = x;
  Vec3 n;
  VecCross(&n, &x, &z);
  VecNormalize(&n, &n);
  Matrix4 r2 = Identity();
  MakePlacementMatrix(&r2, &origin, &n, cos(roty * kDegree), -sin(roty * kDegree));
  MatTransformDir(&x, &r2, &x);
  VecNormalize(&x, &x);
  VecCross(&z, &n, &x);
  s.frame.origin = s.basePoint;
  s.frame.xAxis = x;
  s.frame.zAxis = z;
  SetScaleMatrix();
  SetPlacementFrame(&s.elemFrame, &s.frame);
}

// ---- the element box ----------------------------------------------------------------------------

static int BoxSeen = 0;

static void TakeBoxPoint(const Vec3& p) {
  const ORIGO& f = Placement.elemFrame;
  Vec3 d, y;
  VecSub(&d, &p, &f.origin);
  VecCross(&y, &f.zAxis, &f.xAxis);
  Vec3 c = {VecDot(&d, &f.xAxis), VecDot(&d, &y), VecDot(&d, &f.zAxis)};
  WidenBox(&Placement.boxMin, &Placement.boxMax, &c);
  ++BoxSeen;
}

static int BoxOfPoly(Node* node) {
  POLY* p = static_cast<POLY*>(node);
  int n = 0;
  for (EDGE* e = p->edges; e && n < p->count; e = e->next, ++n)
    if (e->point) TakeBoxPoint(e->point->pos);
  return 0;
}

void ComputeElementBox(OpenedLibElem* element) {
  PlacementStateRecord& s = Placement;
  s.boxMin = Vec3{1e10, 1e10, 1e10};
  s.boxMax = Vec3{-1e10, -1e10, -1e10};
  BoxSeen = 0;
  if (element && element->root) {
    s.elemFrame = element->context.origin;
    s.symbol = (element->root->flags & 0x80000000u) ? 1 : 0;
    RecurPolyAll(element->root, BoxOfPoly, 0);
  } else {
    s.symbol = 0;
  }
  if (!BoxSeen) s.boxMin = s.boxMax = Vec3{0, 0, 0};
}

// ---- the preview ---------------------------------------------------------------------------------

static PlacementGhost* NewGhostRecord() {
  PlacementGhost* g = static_cast<PlacementGhost*>(Allocate(sizeof(PlacementGhost)));
  if (g) memset(g, 0, sizeof *g);
  return g;
}

static void FreeGhostRecord(PlacementGhost* g) {
  for (GhostVertex* v = g->vertices; v;) {
    GhostVertex* next = v->next;
    Free(v);
    v = next;
  }
  for (GhostEdge* e = g->edges; e;) {
    GhostEdge* next = e->next;
    Free(e);
    e = next;
  }
  Free(g);
}

// The building of one preview: the polygons' points, where each vertex went, and the merging.
struct GhostBuild {
  PlacementGhost* ghost;
  std::vector<POLY*> polygons;
  std::vector<Vec3> points;
  bool coarse;
  Vec3 centre;
  double tolerance;
  bool failed;
};
static GhostBuild* Building = nullptr;

static int CollectGhostPoly(Node* node) {
  POLY* p = static_cast<POLY*>(node);
  Building->polygons.push_back(p);
  int n = 0;
  for (EDGE* e = p->edges; e && n < p->count; e = e->next, ++n)
    if (e->point) Building->points.push_back(e->point->pos);
  return 0;
}

static double KeyOf(double c) {
  double i = floor(c + 0.5);
  return fabs(i - c) < 1e-5 ? i : c;
}

static GhostVertex* FindOrMakeVertex(const Vec3& p) {
  GhostBuild& b = *Building;
  Vec3 key = {KeyOf(p.x), KeyOf(p.y), KeyOf(p.z)};
  for (GhostVertex* v = b.ghost->vertices; v; v = v->next) {
    if (b.coarse) {
      if (fabs(v->point.x - key.x) <= b.tolerance && fabs(v->point.y - key.y) <= b.tolerance &&
          fabs(v->point.z - key.z) <= b.tolerance) {
        // the coordinate nearer the centre gives way to the new point's
        double* have[3] = {&v->point.x, &v->point.y, &v->point.z};
        const double now[3] = {key.x, key.y, key.z};
        const double mid[3] = {b.centre.x, b.centre.y, b.centre.z};
        for (int i = 0; i < 3; ++i)
          if (fabs(*have[i] - mid[i]) < fabs(now[i] - mid[i])) *have[i] = now[i];
        return v;
      }
    } else if (v->projected[0] == (float)key.x && v->projected[1] == (float)key.y &&
               v->projected[2] == (float)key.z) {
      return v;
    }
  }
  GhostVertex* v = static_cast<GhostVertex*>(Allocate(sizeof(GhostVertex)));
  if (!v) {
    b.failed = true;
    return nullptr;
  }
  memset(v, 0, sizeof *v);
  v->point = key;
  v->projected[0] = (float)key.x;
  v->projected[1] = (float)key.y;
  v->projected[2] = (float)key.z;
  v->next = b.ghost->vertices;
  b.ghost->vertices = v;
  return v;
}

static void AddGhostEdge(GhostVertex* a, GhostVertex* c) {
  if (!a || !c || a == c) return;
  for (GhostEdge* e = Building->ghost->edges; e; e = e->next)
    if ((e->first == a && e->second == c) || (e->first == c && e->second == a)) return;
  GhostEdge* e = static_cast<GhostEdge*>(Allocate(sizeof(GhostEdge)));
  if (!e) {
    Building->failed = true;
    return;
  }
  e->first = a;
  e->second = c;
  e->next = Building->ghost->edges;
  Building->ghost->edges = e;
}

PlacementGhost* BuildGhost(OpenedLibElem* element, double tolerance) {
  if (!element || !element->root) return nullptr;
  Placement.elemFrame = element->context.origin;
  Placement.symbol = (element->root->flags & 0x80000000u) ? 1 : 0;
  GhostBuild b;
  b.ghost = NewGhostRecord();
  if (!b.ghost) return nullptr;
  b.coarse = false;
  b.failed = false;
  b.tolerance = 0;
  b.centre = Vec3{0, 0, 0};
  Building = &b;
  RecurPolyAll(element->root, CollectGhostPoly, 0);
  if (tolerance < 0.01) tolerance = 0;
  if (tolerance > 10) tolerance = 10;
  if (tolerance > 1e-8 && b.points.size() >= 50) {
    Vec3 lo = {1e10, 1e10, 1e10}, hi = {-1e10, -1e10, -1e10};
    for (const Vec3& p : b.points) WidenBox(&lo, &hi, &p);
    b.coarse = true;
    b.centre = Vec3{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    double extent = fmax(hi.x - lo.x, fmax(hi.y - lo.y, hi.z - lo.z));
    b.tolerance = tolerance * 0.01 * extent;
  }
  for (POLY* p : b.polygons) {
    std::vector<GhostVertex*> ring;
    int n = 0;
    for (EDGE* e = p->edges; e && n < p->count && !b.failed; e = e->next, ++n)
      if (e->point) ring.push_back(FindOrMakeVertex(e->point->pos));
    for (size_t i = 0; i + 1 < ring.size() && !b.failed; ++i) AddGhostEdge(ring[i], ring[i + 1]);
    if ((p->attr & kPolyClosed) && ring.size() > 2 && !b.failed)
      AddGhostEdge(ring.back(), ring.front());
    if (b.failed) break;
  }
  Building = nullptr;
  if (b.failed) {
    FreeGhostRecord(b.ghost);
    return nullptr;
  }
  b.ghost->matrix = Identity();
  b.ghost->screen = Identity();
  return b.ghost;
}

static PlacementGhost* CopyGhost(const PlacementGhost* first) {
  PlacementGhost* g = NewGhostRecord();
  if (!g) return nullptr;
  GhostVertex** tail = &g->vertices;
  for (GhostVertex* v = first->vertices; v; v = v->next) {
    GhostVertex* d = static_cast<GhostVertex*>(Allocate(sizeof(GhostVertex)));
    if (!d) {
      FreeGhostRecord(g);
      return nullptr;
    }
    *d = *v;
    d->next = nullptr;
    d->forward = nullptr;
    v->forward = d;
    *tail = d;
    tail = &d->next;
  }
  GhostEdge** edgeTail = &g->edges;
  for (GhostEdge* e = first->edges; e; e = e->next) {
    GhostEdge* d = static_cast<GhostEdge*>(Allocate(sizeof(GhostEdge)));
    if (!d) {
      FreeGhostRecord(g);
      return nullptr;
    }
    d->first = e->first->forward;
    d->second = e->second->forward;
    d->next = nullptr;
    *edgeTail = d;
    edgeTail = &d->next;
  }
  for (GhostVertex* v = first->vertices; v; v = v->next) v->forward = nullptr;
  g->matrix = first->matrix;
  g->screen = first->screen;
  return g;
}

int AddGhostCopies(int n) {
  if (!Placement.ghost) return 0;
  PlacementGhost** tail = &Placement.ghost->next;
  while (*tail) tail = &(*tail)->next;
  PlacementGhost** start = tail;
  for (int i = 0; i < n; ++i) {
    PlacementGhost* g = CopyGhost(Placement.ghost);
    if (!g) {
      // the partly made tail goes again
      for (PlacementGhost* c = *start; c;) {
        PlacementGhost* next = c->next;
        FreeGhostRecord(c);
        c = next;
      }
      *start = nullptr;
      return 0;
    }
    *tail = g;
    tail = &g->next;
  }
  return 1;
}

void DropGhostCopies(int keep) {
  if (keep < 1) keep = 1;
  PlacementGhost* g = Placement.ghost;
  for (int i = 1; g && i < keep; ++i) g = g->next;
  if (!g) return;
  for (PlacementGhost* c = g->next; c;) {
    PlacementGhost* next = c->next;
    FreeGhostRecord(c);
    c = next;
  }
  g->next = nullptr;
}

int GhostCount() {
  int n = 0;
  for (PlacementGhost* g = Placement.ghost; g; g = g->next) ++n;
  return n;
}

PlacementGhost* GhostAt(int index) {
  PlacementGhost* g = Placement.ghost;
  for (int i = 0; g && i < index; ++i) g = g->next;
  return g;
}

void FreeGhost() {
  for (PlacementGhost* g = Placement.ghost; g;) {
    PlacementGhost* next = g->next;
    FreeGhostRecord(g);
    g = next;
  }
  Placement.ghost = nullptr;
  Free(Placement.samples);
  Placement.samples = nullptr;
  Placement.sampleCount = 0;
}

// ---- scale steps ------------------------------------------------------------------------------------

int SetScaleAxis(int i) {
  PlacementStateRecord& s = Placement;
  const double lo[3] = {s.boxMin.x, s.boxMin.y, s.boxMin.z};
  const double hi[3] = {s.boxMax.x, s.boxMax.y, s.boxMax.z};
  double e = fabs(hi[i]) >= fabs(lo[i]) ? hi[i] : lo[i];
  Vec3 axis = s.frame.xAxis;
  if (i == 1) VecCross(&axis, &s.frame.zAxis, &s.frame.xAxis);
  if (i == 2) axis = s.frame.zAxis;
  Vec3 reach;
  VecScale(&reach, &axis, e);
  VecAdd(&s.handle, &s.basePoint, &reach);
  if (e < 0) {
    e = -e;
    VecScale(&axis, &axis, -1.0);
  }
  s.dragAxis = axis;
  s.refLength = e;
  return e > 1e-8 ? 1 : 0;
}

// ---- placing along a path ---------------------------------------------------------------------------

int SamplePath(const void* curve, int segments, int closed, int count, CurveSampleProc point,
               CurveSampleProc derivative) {
  Free(Placement.samples);
  Placement.samples = nullptr;
  Placement.sampleCount = 0;
  if (count < 1 || segments < 1) return 0;
  Vec3* samples = static_cast<Vec3*>(Allocate(sizeof(Vec3) * 2 * (size_t)count));
  if (!samples) return 0;
  double step = closed ? (double)segments / count
                       : count > 1 ? (double)segments / (count - 1) : 0.0;
  int taken = closed || count > 1 ? count : 1;
  for (int k = 0; k < taken; ++k) {
    point(&samples[k], curve, k * step);
    derivative(&samples[count + k], curve, k * step);
    VecNormalize(&samples[count + k], &samples[count + k]);
  }
  Placement.samples = samples;
  Placement.sampleCount = taken;
  return taken;
}

void PlacePathCopies() {
  PlacementStateRecord& s = Placement;
  if (!s.ghost || !s.samples) return;
  int count = s.sampleCount;
  const Vec3* tangents = s.samples + count;
  int k = 1;
  for (PlacementGhost* g = s.ghost->next; g && k < count; g = g->next, ++k) {
    const Vec3& at = s.samples[k];
    VecSub(&g->offset, &at, &s.basePoint);
    Matrix4 t = Translation(g->offset);
    g->twistAngle = 0;
    g->twistAxis = Vec3{0, 0, 0};
    if (s.turnWithPath) {
      Vec3 n;
      VecCross(&n, &tangents[k], &tangents[0]);
      double length = VecLength(&n);
      double dot = VecDot(&tangents[k], &tangents[0]);
      Matrix4 turn;
      if (length > 1e-8) {
        VecScale(&g->twistAxis, &n, 1.0 / length);
        g->twistAngle = ArcCos(dot < -1 ? -1 : dot > 1 ? 1 : dot);
        if (MakePlacementMatrix(&turn, &at, &g->twistAxis, dot, length)) Then(&t, turn);
      } else if (dot < -0.99999999) {
        if (MakePlacementMatrix(&turn, &at, &s.frame.zAxis, -1.0, 0.0)) Then(&t, turn);
      }
    }
    g->matrix = s.matrix;
    Then(&g->matrix, t);
  }
}

// ---- the host polygon of a symbol -------------------------------------------------------------------

int FindHostPolygon(const PLANE* plane, int flipped, const PlacementGhost* copy, POLY** host) {
  if (host) *host = nullptr;
  if (!Placement.symbol) return 1;
  if (!plane || !copy) return 0;
  Vec3 u = plane->uAxis, n = plane->normal, v;
  if (flipped) {
    VecScale(&u, &u, -1.0);
    VecScale(&n, &n, -1.0);
  }
  VecCross(&v, &n, &u);
  VecNormalize(&v, &v);
  const Matrix4& m = copy == Placement.ghost ? Placement.matrix : copy->matrix;
  std::vector<Vec3> inPlane, all;
  for (GhostVertex* g = copy->vertices; g; g = g->next) {
    Vec3 p, d;
    MatTransformPoint(&p, &m, &g->point);
    VecSub(&d, &p, &plane->origin);
    Vec3 c = {VecDot(&d, &u), VecDot(&d, &v), VecDot(&d, &n)};
    all.push_back(c);
    if (fabs(c.z) < 0.001) inPlane.push_back(c);
  }
  const std::vector<Vec3>& test = inPlane.size() < 3 ? all : inPlane;
  for (LINK* l = plane->members; l; l = l->next) {
    Node* node = static_cast<Node*>(l->item);
    if (!node || NodeKind(node) != kKindPoly) continue;
    POLY* p = static_cast<POLY*>(node);
    if (p->attr & kPolyCnstr) continue;
    // the polygon in the same plane coordinates
    std::vector<Vec2> ring;
    int k = 0;
    for (EDGE* e = p->edges; e && k < p->count; e = e->next, ++k) {
      if (!e->point) continue;
      Vec3 d;
      VecSub(&d, &e->point->pos, &plane->origin);
      ring.push_back(Vec2{VecDot(&d, &u), VecDot(&d, &v)});
    }
    if (ring.size() < 3) continue;
    bool inside = true;
    for (const Vec3& c : test) {
      // on the border counts as inside
      bool onBorder = false, in = false;
      for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Vec2& a = ring[j];
        const Vec2& b = ring[i];
        double ex = b.x - a.x, ey = b.y - a.y;
        double cross = ex * (c.y - a.y) - ey * (c.x - a.x);
        double len = sqrt(ex * ex + ey * ey);
        double t = len > 0 ? ((c.x - a.x) * ex + (c.y - a.y) * ey) / (len * len) : 0;
        if (len > 0 && fabs(cross) / len < 1e-5 && t >= -1e-9 && t <= 1 + 1e-9) onBorder = true;
        if ((a.y > c.y) != (b.y > c.y) && c.x < a.x + (c.y - a.y) * ex / ey) in = !in;
      }
      if (!onBorder && !in) {
        inside = false;
        break;
      }
    }
    if (inside) {
      if (host) *host = p;
      return 1;
    }
  }
  return 0;
}
