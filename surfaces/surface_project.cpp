// The numerical side of putting points and polygon edges onto free-form surfaces: the damped
// Newton search of a patch's parameters against a distance target, the crossing of joined patch
// edges, and the walk of one polygon edge along the line where the surface meets the cutting
// plane, cell by cell, across seams and joined edges. Owns CutPlane and PickRay.
#include "surfaces/surfaces.h"

#include <math.h>

#include "model/model.h"

CutPlaneRecord CutPlane = {{0, 0, 1}, 0};
PickRayRecord PickRay = {{0, 0, 0}, {0, 0, 1}};
int32_t ProjectionSteps = 0;

const double kOnTarget = 1e-5;
const double kNearEnough = 1e-4;
const int kNewtonSteps = 50;
const double kMaxParamStep = 0.5;
const double kSingular = 1e-8;
const double kStraight = 1e10;
const double kSilhouette = 0.001;
const double kCornerAgree = 0.001;
const int kMaxWalkSteps = 100000;
const int kMaxBisections = 64;
const uint8_t kEdgeBits = 0x1E;

static double Clamp(double x, double lo, double hi) { return x < lo ? lo : x > hi ? hi : x; }

// ---- distance targets ---------------------------------------------------------------------------

double DistToCutPlane(const Vec3* point, Vec3* correction) {
  double s = VecDot(&CutPlane.normal, point) + CutPlane.d;
  VecScale(correction, &CutPlane.normal, -s);
  return fabs(s);
}

double DistToPickRay(const Vec3* point, Vec3* correction) {
  Vec3 r;
  VecSub(&r, point, &PickRay.origin);
  double t = VecDot(&r, &PickRay.direction);
  Vec3 foot;
  VecScale(&foot, &PickRay.direction, t);
  VecAdd(&foot, &foot, &PickRay.origin);
  VecSub(correction, &foot, point);
  return VecLength(correction);
}

// ---- helpers ------------------------------------------------------------------------------------

bool SplitAlongTangents(const Vec3* vector, const Vec3* t1, const Vec3* t2, double* a, double* b) {
  double t11 = VecDot(t1, t1), t12 = VecDot(t1, t2), t22 = VecDot(t2, t2);
  double det = t11 * t22 - t12 * t12;
  if (fabs(det) < kSingular) return false;
  double r1 = VecDot(t1, vector), r2 = VecDot(t2, vector);
  *a = (r1 * t22 - r2 * t12) / det;
  *b = (r2 * t11 - r1 * t12) / det;
  return true;
}

double ChordStepLength(const Vec3* d1, const Vec3* d2) {
  double l1 = VecDot(d1, d1);
  if (l1 <= kSingular) return l1;
  double along = VecDot(d1, d2);
  double p2 = VecDot(d2, d2) - along * along / l1;
  if (p2 < kSingular) return kStraight;
  return sqrt(0.002 * l1 / sqrt(p2));
}

// The point and the derivatives the walk needs at (u, v).
struct SurfaceSample {
  Vec3 s, su, sv, suu, svv;
};

static void Sample(const SurfacePatch* p, double u, double v, int order, SurfaceSample* out) {
  Vec3 r[10];
  InquireSurface(p, u, v, order, r, 1);
  out->s = r[0];
  if (order < 1) return;
  out->su = r[InquiryIndex(order, 1, 0)];
  out->sv = r[InquiryIndex(order, 0, 1)];
  if (order < 2) return;
  out->suu = r[InquiryIndex(order, 2, 0)];
  out->svv = r[InquiryIndex(order, 0, 2)];
}

static void PointAt(const SurfacePatch* p, double u, double v, Vec3* out) {
  Vec3 r[1];
  InquireSurface(p, u, v, 0, r, 1);
  *out = r[0];
}

// ---- the parameter search -----------------------------------------------------------------------

bool FindSurfaceParams(const SurfacePatch* patch, double* u, double* v, Vec3* point,
                       SurfDistProc target, int fixU, int fixV) {
  if (!patch || !target) return false;
  double best = 1e10, bu = *u, bv = *v, du = 0, dv = 0;
  for (int step = 0; step < kNewtonSteps; ++step) {
    SurfaceSample s;
    Sample(patch, *u, *v, 1, &s);
    Vec3 correction;
    double d = target(&s.s, &correction);
    if (d < kOnTarget) {
      if (point) *point = s.s;
      return true;
    }
    if (fixU && fixV) return false;
    if (d >= best) {  // no progress: half the last step from the best place
      du /= 2;
      dv /= 2;
      *u = Clamp(fixU ? bu : bu + du, 0, patch->nu);
      *v = Clamp(fixV ? bv : bv + dv, 0, patch->nv);
      continue;
    }
    best = d;
    bu = *u;
    bv = *v;
    double a, b;
    if (!SplitAlongTangents(&correction, &s.su, &s.sv, &a, &b)) return false;
    if (!fixU) {
      a = Clamp(a, -kMaxParamStep, kMaxParamStep);
      if (a * du < 0) a /= 2;
      *u = Clamp(*u + a, 0, patch->nu);
    } else {
      a = 0;
    }
    if (!fixV) {
      b = Clamp(b, -kMaxParamStep, kMaxParamStep);
      if (b * dv < 0) b /= 2;
      *v = Clamp(*v + b, 0, patch->nv);
    } else {
      b = 0;
    }
    du = a;
    dv = b;
  }
  if (best >= kNearEnough) return false;
  *u = bu;
  *v = bv;
  if (point) PointAt(patch, bu, bv, point);
  return true;
}

// ---- crossing joined edges ----------------------------------------------------------------------

// The parameters on the edge of the patch at the position along it.
static void OnEdge(const SurfacePatch* p, int edge, double along, double* u, double* v) {
  *u = edge == 0x02 ? 0 : edge == 0x08 ? p->nu : along;
  *v = edge == 0x04 ? 0 : edge == 0x10 ? p->nv : along;
}

static bool AlongV(int edge) { return (edge & (0x02 | 0x08)) != 0; }

// The derivative across the edge (into the patch) at the position along it.
static Vec3 AcrossEdge(const SurfacePatch* p, int edge, double along) {
  double u, v;
  OnEdge(p, edge, along, &u, &v);
  SurfaceSample s;
  Sample(p, u, v, 1, &s);
  Vec3 d = AlongV(edge) ? s.su : s.sv;
  if (edge == 0x08 || edge == 0x10) VecScale(&d, &d, -1);
  return d;
}

// The walk through a pole shared by every patch: the first other patch between whose first
// two cross derivatives the cutting plane's trace runs, entered at half a cell along the edge.
static bool CrossApex(SurfacePatch** patch, double* u, double* v, int edge, SurfDistProc target) {
  SurfacePatch* from = *patch;
  for (SurfacePatch* q = from->first; q; q = q->next) {
    if (q == from) continue;
    Vec3 d0 = AcrossEdge(q, edge, 0), d1 = AcrossEdge(q, edge, 1), t, n, a, b;
    VecCross(&t, &d0, &d1);
    VecCross(&n, &t, &CutPlane.normal);
    if (!VecNormalize(&n, &n)) continue;
    VecCross(&a, &d0, &n);
    VecCross(&b, &d1, &n);
    if (VecDot(&a, &b) >= 0) continue;
    double qu, qv;
    OnEdge(q, edge, 0.5, &qu, &qv);
    if (!FindSurfaceParams(q, &qu, &qv, nullptr, target, 0, 0)) continue;
    *patch = q;
    *u = qu;
    *v = qv;
    return true;
  }
  return false;
}

int CrossPatchBorder(SurfacePatch** patch, double* u, double* v, int edges, SurfDistProc target) {
  SurfacePatch* p = *patch;
  if (!p || !(p->surfFlags & edges & kEdgeBits)) return 0;
  int32_t iu = (int32_t)*u, iv = (int32_t)*v;
  double fu = *u - iu, fv = *v - iv;
  // a point on the far end of an edge lies in the last cell along it
  if (iu >= p->nu && p->nu > 0) { iu = p->nu - 1; fu = 1; }
  if (iv >= p->nv && p->nv > 0) { iv = p->nv - 1; fv = 1; }
  SurfacePatch* first = p->first ? p->first : p;
  for (PatchJoinGroup* g = first->joinGroups; g; g = g->next) {
    PatchJoin** joins = GroupJoins(g);
    for (int32_t k = 0; k < g->count; ++k) {
      PatchJoin* j = joins[k];
      if (!j) continue;
      if (!j->b && j->a == first && p->first == first &&
          (j->edgeA & kEdgeBits) == (edges & kEdgeBits)) {
        if (CrossApex(patch, u, v, edges & kEdgeBits, target)) return edges & kEdgeBits;
        continue;
      }
      for (int side = 0; side < 2; ++side) {
        SurfacePatch* me = side ? j->b : j->a;
        SurfacePatch* other = side ? j->a : j->b;
        int myEdge = (side ? j->edgeB : j->edgeA) & kEdgeBits;
        int otherEdge = (side ? j->edgeA : j->edgeB) & kEdgeBits;
        if (me != p || !other || !(myEdge & edges) || (p->shapeFlags & myEdge)) continue;
        int32_t myCell = AlongV(myEdge) ? iv : iu;
        double f = AlongV(myEdge) ? fv : fu;
        bool against = ((j->edgeA ^ j->edgeB) & 0x01) != 0;
        const int16_t* cells = JoinCells(j);
        for (int32_t t = 0; t < j->count; ++t) {
          if (cells[3 * t + 1 + side] != myCell) continue;
          int32_t theirs = cells[3 * t + 2 - side];
          double along = against ? theirs + 1 - f : theirs + f;
          double nu, nv;
          OnEdge(other, otherEdge, along, &nu, &nv);
          if (!FindSurfaceParams(other, &nu, &nv, nullptr, target, 0, 0)) continue;
          *patch = other;
          *u = nu;
          *v = nv;
          return myEdge;
        }
      }
    }
  }
  return 0;
}

// ---- inserting vertices -------------------------------------------------------------------------

EDGE* InsertProjVertex(POLY* polygon, EDGE* current, EDGE* target, SurfacePatch* patch, double u,
                       double v, const Vec3* point, int before) {
  (void)target;
  if (!polygon || !current) return nullptr;
  EDGE* cell = NewEdge();
  VRTX* at = cell ? NewVrtx() : nullptr;
  if (!cell || !at) {
    if (at) ReleaseVrtx(at);
    if (cell) FreeEdge(cell);
    return nullptr;
  }
  at->pos = *point;
  at->surfU = u;
  at->surfV = v;
  at->surfPatch = patch;
  cell->point = at;
  if (before) {
    cell->prev = current->prev;
    cell->next = current;
    if (current->prev) current->prev->next = cell;
    else polygon->edges = cell;
    current->prev = cell;
  } else {
    cell->prev = current;
    cell->next = current->next;
    if (current->next) current->next->prev = cell;
    current->next = cell;
  }
  ++polygon->count;
  return cell;
}

// ---- the walk -----------------------------------------------------------------------------------

// The state of one walk along the surface.
struct Walk {
  POLY* polygon;
  EDGE* current;
  EDGE* target;
  int before;
  Vec3 chord, toPoint;
  SurfacePatch* p;       // the patch the walk is on
  SurfacePatch* w;       // the patch of the target
  double u, v, tu, tv;   // where the walk stands, and the target
  SurfaceSample at;      // the surface there (order 2)
  SurfacePatch* prevPatch;
  double pu, pv;
  bool havePrev, prevWrapped;
};

static bool Fail(const char* why) {
  TraceToWindow("Can't be projected (%s)\n", why);
  return false;
}

// The step (du, dv) along the chord from the sample.
static bool StepFrom(const SurfaceSample& s, const Vec3& chord, double* du, double* dv) {
  double a = ChordStepLength(&s.su, &s.suu), b = ChordStepLength(&s.sv, &s.svv);
  double length = a < b ? a : b;
  Vec3 step;
  VecScale(&step, &chord, length);
  if (!SplitAlongTangents(&step, &s.su, &s.sv, du, dv)) return false;
  *du = Clamp(*du, -kMaxParamStep, kMaxParamStep);
  *dv = Clamp(*dv, -kMaxParamStep, kMaxParamStep);
  return true;
}

// The target, when it lies on a joined edge of its own patch, expressed on the walk's patch.
static void TargetOnWalkPatch(Walk* k) {
  SurfacePatch* w = k->w;
  int set = 0;
  if (k->tu == 0) set |= 0x02; else if (k->tu == w->nu) set |= 0x08;
  if (k->tv == 0) set |= 0x04; else if (k->tv == w->nv) set |= 0x10;
  set &= w->surfFlags & ~w->shapeFlags & kEdgeBits;
  while (set) {
    SurfacePatch* q = w;
    double qu = k->tu, qv = k->tv;
    int crossed = CrossPatchBorder(&q, &qu, &qv, set, DistToCutPlane);
    if (!crossed) return;
    if (q == k->p) {
      k->w = q;
      k->tu = qu;
      k->tv = qv;
      return;
    }
    set &= ~crossed;
  }
}

enum StepEnd { kStepGoOn, kStepBorder, kStepWrap, kStepCross, kStepDone, kStepFailed };

// One parameter's move within the cell (lower border floor(x)): the new value, whether a
// border is hit, or the edge of the patch left (wrap, cross or end).
static StepEnd MoveParam(Walk* k, bool alongU, double d, double* out, bool* border) {
  double x = alongU ? k->u : k->v;
  int32_t n = alongU ? k->p->nu : k->p->nv;
  bool closed = (k->p->shapeFlags & (alongU ? kShapeClosedU : kShapeClosedV)) != 0;
  int lowEdge = alongU ? 0x02 : 0x04, highEdge = alongU ? 0x08 : 0x10;
  double nx = x + d;
  *border = false;
  *out = nx;
  if (d < 0) {
    if (nx < 0) {
      if (x > 0) {
        *out = 0;
        *border = true;
        return kStepGoOn;
      }
      if (closed) {
        *out = n;
        return kStepWrap;
      }
      if (k->p->surfFlags & lowEdge) {
        double u = k->u, v = k->v;
        SurfacePatch* q = k->p;
        if (!CrossPatchBorder(&q, &u, &v, lowEdge, DistToCutPlane)) return kStepDone;
        k->p = q;
        k->u = u;  // the crossing's position is taken as the new one
        k->v = v;
        return kStepCross;
      }
      return kStepDone;
    }
    double low = floor(x);
    if (x != low && nx < low) {
      *out = low;
      *border = true;
    } else if (x == low) {
      // on the border: how far would a step reach in the cell below?
      SurfaceSample below;
      Sample(k->p, alongU ? x - 1e-8 : k->u, alongU ? k->v : x - 1e-8, 2, &below);
      double bu, bv;
      if (StepFrom(below, k->chord, &bu, &bv) && fabs(alongU ? bu : bv) > 1) {
        *out = low - 1;
        *border = true;
      }
    }
    return kStepGoOn;
  }
  if (d > 0) {
    if (nx > n) {
      if (x < n) {
        *out = n;
        *border = true;
        return kStepGoOn;
      }
      if (closed) {
        *out = 0;
        return kStepWrap;
      }
      if (k->p->surfFlags & highEdge) {
        double u = k->u, v = k->v;
        SurfacePatch* q = k->p;
        if (!CrossPatchBorder(&q, &u, &v, highEdge, DistToCutPlane)) return kStepDone;
        k->p = q;
        k->u = u;
        k->v = v;
        return kStepCross;
      }
      return kStepDone;
    }
    if (floor(nx) != floor(x)) {
      *out = floor(x) + 1;
      *border = true;
    }
  }
  return kStepGoOn;
}

// Pulls the trial parameters onto the cutting plane by the borders hit; true when accepted.
static bool PullOntoPlane(const SurfacePatch* p, double u, double v, bool borderU, bool borderV,
                          double* nu, double* nv) {
  double a = *nu, b = *nv;
  if (borderU && borderV) {
    if (FindSurfaceParams(p, &a, &b, nullptr, DistToCutPlane, 1, 1)) return true;
    double lu = floor(u < *nu ? u : *nu), lv = floor(v < *nv ? v : *nv);
    double au = *nu, av = *nv, bu = *nu, bv = *nv;
    bool okU = FindSurfaceParams(p, &au, &av, nullptr, DistToCutPlane, 1, 0) && av > lv &&
               av < lv + 1;
    bool okV = FindSurfaceParams(p, &bu, &bv, nullptr, DistToCutPlane, 0, 1) && bu > lu &&
               bu < lu + 1;
    if (okU && okV) {
      if (fabs(au - bu) >= kCornerAgree || fabs(av - bv) >= kCornerAgree) return false;
      *nu = (au + bu) / 2;
      *nv = (av + bv) / 2;
      return true;
    }
    if (okU) { *nu = au; *nv = av; return true; }
    if (okV) { *nu = bu; *nv = bv; return true; }
    return false;
  }
  if (!FindSurfaceParams(p, &a, &b, nullptr, DistToCutPlane, borderU, borderV)) return false;
  *nu = a;
  *nv = b;
  return true;
}

// The point halfway between two parameter pairs lies farther from the plane than the
// tessellation's tolerance.
static bool HalfwayOff(const SurfacePatch* p, double u, double v, double nu, double nv) {
  Vec3 half;
  PointAt(p, (u + nu) / 2, (v + nv) / 2, &half);
  return fabs(VecDot(&CutPlane.normal, &half) + CutPlane.d) > DefaultTessTolerance;
}

bool ProjectOnSurface(POLY* polygon, EDGE* from, const Vec3* fromPoint, EDGE* to,
                      const Vec3* toPoint, int before) {
  ProjectionSteps = 0;
  Walk k = {};
  VecSub(&k.chord, toPoint, fromPoint);
  if (!VecNormalize(&k.chord, &k.chord)) return false;
  if (!from || !from->point || !from->point->surfPatch) return false;
  k.polygon = polygon;
  k.current = from;
  k.target = to;
  k.before = before;
  k.toPoint = *toPoint;
  k.p = from->point->surfPatch;
  k.u = from->point->surfU;
  k.v = from->point->surfV;
  k.w = to && to->point ? to->point->surfPatch : nullptr;
  k.tu = to && to->point ? to->point->surfU : 0;
  k.tv = to && to->point ? to->point->surfV : 0;
  if (k.w && k.w != k.p) TargetOnWalkPatch(&k);
  Sample(k.p, k.u, k.v, 2, &k.at);
  for (int step = 0; step < kMaxWalkSteps; ++step) {
    double du, dv;
    if (!StepFrom(k.at, k.chord, &du, &dv)) return Fail("singular tangents");
    if (step == 0) {  // a start on an open edge whose step leaves the patch looks the other way
      bool openU = !(k.p->shapeFlags & kShapeClosedU), openV = !(k.p->shapeFlags & kShapeClosedV);
      bool outU = openU && ((k.u == 0 && du < 0) || (k.u == k.p->nu && du > 0));
      bool outV = openV && ((k.v == 0 && dv < 0) || (k.v == k.p->nv && dv > 0));
      if (outU || outV) {
        Vec3 trial, moved;
        PointAt(k.p, outU ? k.u - du : k.u + du, outV ? k.v - dv : k.v + dv, &trial);
        VecSub(&moved, &trial, &k.at.s);
        if (VecDot(&moved, &k.chord) > 0) {
          if (outU) du = -du;
          if (outV) dv = -dv;
        }
      }
    }
    if (k.w == k.p && hypot(k.tu - k.u, k.tv - k.v) <= hypot(du, dv)) return true;
    double nu = k.u, nv = k.v;
    bool borderU = false, borderV = false, wrapped = false, crossed = false;
    StepEnd e = MoveParam(&k, true, du, &nu, &borderU);
    if (e == kStepDone) return true;
    if (e == kStepCross) {
      crossed = true;
      nu = k.u;
      nv = k.v;
    } else if (e == kStepWrap) {
      wrapped = true;  // the wrap point keeps v
    } else {
      StepEnd f = MoveParam(&k, false, dv, &nv, &borderV);
      if (f == kStepDone) return true;
      if (f == kStepCross) {
        crossed = true;
        nu = k.u;
        nv = k.v;
      } else if (f == kStepWrap) {
        wrapped = true;  // the wrap point keeps u
        nu = k.u;
      }
    }
    if (crossed) {
      if (k.p == k.prevPatch) return Fail("back and fro on linked border");
    } else if (wrapped) {
      if (step > 0 && k.prevWrapped && k.havePrev && k.pu == nu && k.pv == nv)
        return Fail("back and fro on closed border");
      EDGE* seam = InsertProjVertex(polygon, k.current, to, nullptr, 0, 0, &k.at.s, before);
      if (!seam) return Fail("no memory");
      k.current = seam;
      k.prevPatch = nullptr;
    } else {
      bool accepted = PullOntoPlane(k.p, k.u, k.v, borderU, borderV, &nu, &nv);
      for (int b = 0; !accepted || HalfwayOff(k.p, k.u, k.v, nu, nv); ++b) {
        if ((fabs(nu - k.u) < kSilhouette && fabs(nv - k.v) < kSilhouette) || b >= kMaxBisections)
          return Fail("it is on the silhouette");
        nu = (k.u + nu) / 2;
        nv = (k.v + nv) / 2;
        double au = nu, av = nv;
        accepted = FindSurfaceParams(k.p, &au, &av, nullptr, DistToCutPlane, 0, 0);
        if (accepted) {
          nu = au;
          nv = av;
        }
      }
    }
    SurfaceSample next;
    Sample(k.p, nu, nv, 2, &next);
    Vec3 left;
    VecSub(&left, &k.toPoint, &next.s);
    if (VecDot(&left, &k.chord) < 0) return true;
    if (!crossed && !wrapped && k.havePrev && k.prevPatch == k.p && k.p == k.w &&
        (k.u - k.pu) * (nu - k.u) + (k.v - k.pv) * (nv - k.v) < 0)
      return Fail("there-and-back");
    EDGE* made = InsertProjVertex(polygon, k.current, to, k.p, nu, nv, &next.s, before);
    if (!made) return Fail("no memory");
    k.current = made;
    if (!crossed) {
      k.pu = k.u;
      k.pv = k.v;
      k.havePrev = true;
      if (!wrapped) k.prevPatch = k.p;
    }
    k.prevWrapped = wrapped;
    k.u = nu;
    k.v = nv;
    k.at = next;
    ProjectionSteps = step + 1;
  }
  return Fail("too many steps");
}
