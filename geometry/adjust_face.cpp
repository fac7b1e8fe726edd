// Adjusting a face to targets: a face that stands parallel to a direction (a wall face and the
// vertical) is stretched or trimmed so that its side facing along the direction runs along the
// far envelope of the targets' section in the face's plane. The face's other side is kept; the
// face itself is not changed: the result is a new polygon on its plane.
#include "geometry/geometry.h"

#include <math.h>
#include <stdlib.h>

#include "model/model.h"

struct FaceWalk {
  Vec3* p;      // the face's points, turned so that walking to lower indexes runs along the
  int n;        // side that is kept
  Vec3 s, d;    // c := P . s across the face, h := P . d along the direction
  int low;      // the start of the kept side (smallest c)
  int high;     // its end (largest c)
};

static double Across(const FaceWalk& f, const Vec3& p) { return VecDot(&p, &f.s); }
static int Back(const FaceWalk& f, int i) { return (i + f.n - 1) % f.n; }
static int Ahead(const FaceWalk& f, int i) { return (i + 1) % f.n; }

static Vec3 Lerp(const Vec3& a, const Vec3& b, double t) {
  return Vec3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The point of segment a-b at c (c between their c values).
static Vec3 AtAcross(const FaceWalk& f, const Vec3& a, const Vec3& b, double c) {
  double ca = Across(f, a), cb = Across(f, b);
  double t = fabs(cb - ca) > 0 ? (c - ca) / (cb - ca) : 0.0;
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  return Lerp(a, b, t);
}

// The point of the increasing envelope at c (clamped to its ends).
static Vec3 EnvelopeAt(const FaceWalk& f, const Vec3* e, int m, double c) {
  int i = 0;
  while (i < m - 2 && Across(f, e[i + 1]) < c) ++i;
  return AtAcross(f, e[i], e[i + 1], c);
}

static void UnitOf(const Vec3& a, const Vec3& b, Vec3* out) {
  VecSub(out, &b, &a);
  VecNormalize(out, out);
}

// Low and high vertex, and the face's points reversed when walking back from the low vertex
// would run along the side facing along the direction.
static void SettleWalk(FaceWalk* f) {
  int low = 0;
  double lowC = Across(*f, f->p[0]), highC = lowC;
  for (int i = 1; i < f->n; ++i) {
    double c = Across(*f, f->p[i]);
    if (c < lowC) lowC = c, low = i;
    if (c > highC) highC = c;
  }
  Vec3 toBack, toAhead;
  UnitOf(f->p[low], f->p[Back(*f, low)], &toBack);
  UnitOf(f->p[low], f->p[Ahead(*f, low)], &toAhead);
  if (VecDot(&toBack, &f->d) > VecDot(&toAhead, &f->d)) {
    for (int i = 0, j = f->n - 1; i < j; ++i, --j) {
      Vec3 t = f->p[i];
      f->p[i] = f->p[j];
      f->p[j] = t;
    }
    low = f->n - 1 - low;
  }
  // down a stretch parallel to the direction at the low end
  for (int k = 0; k < f->n && fabs(Across(*f, f->p[Back(*f, low)]) - lowC) <= kGeomTol; ++k)
    low = Back(*f, low);
  f->low = low;
  // the kept side ends at the first vertex at the largest c
  int high = low;
  for (int k = 0; k < f->n; ++k) {
    if (Across(*f, f->p[high]) >= highC - kGeomTol) break;
    high = Back(*f, high);
  }
  f->high = high;
}

// The outline being built: its append cursor, and whether a corner could not be added (out
// of memory, or more corners than a polygon holds).
struct OutlineBuild {
  EdgeCursor cells;
  bool failed;
};

static void Add(OutlineBuild* out, const Vec3& p) {
  if (out->failed) return;
  EDGE* cell = AppendNewVertex(&out->cells);
  if (cell)
    cell->point->pos = p;
  else
    out->failed = true;
}

// The new outline for the envelope e (m points in increasing c) that overlaps the face: the
// kept side from the low to the high vertex, up to the envelope (along the facing side where
// the envelope ends before the face does), the envelope back to the low end, and down again.
static POLY* BuildOutline(const FaceWalk& f, const Vec3* e, int m) {
  double lowC = Across(f, f.p[f.low]), highC = Across(f, f.p[f.high]);
  double startC = Across(f, e[0]), endC = Across(f, e[m - 1]);
  POLY* result = NewPoly();
  if (!result) return nullptr;
  OutlineBuild out = {StartEdges(result), false};
  for (int i = f.low;; i = Back(f, i)) {  // the kept side
    Add(&out, f.p[i]);
    if (i == f.high) break;
  }
  // the facing side from the high vertex back to the low one
  int* top = static_cast<int*>(Allocate(sizeof(int) * (size_t)f.n));
  if (!top) {
    FreePolyChain(result);
    return nullptr;
  }
  int tn = 0;
  for (int i = Back(f, f.high); i != f.low && tn < f.n; i = Back(f, i)) top[tn++] = i;
  // end junction
  if (endC >= highC - kGeomTol) {
    Add(&out, fabs(endC - highC) <= kGeomTol ? e[m - 1] : EnvelopeAt(f, e, m, highC));
  } else {  // the facing side is kept beyond the envelope's end
    Vec3 prev = f.p[f.high];
    int k = 0;
    for (; k < tn && Across(f, f.p[top[k]]) > endC; ++k) {
      Add(&out, f.p[top[k]]);
      prev = f.p[top[k]];
    }
    Add(&out, AtAcross(f, prev, k < tn ? f.p[top[k]] : f.p[f.low], endC));
    Add(&out, e[m - 1]);
  }
  // the envelope between the junctions, from the high end back
  for (int i = m - 1; i >= 0; --i) {
    double c = Across(f, e[i]);
    if (c > lowC + kGeomTol && c < highC - kGeomTol) Add(&out, e[i]);
  }
  // start junction
  if (startC <= lowC + kGeomTol) {
    Add(&out, fabs(startC - lowC) <= kGeomTol ? e[0] : EnvelopeAt(f, e, m, lowC));
  } else {  // the facing side is kept before the envelope's start
    Add(&out, e[0]);
    int k = 0;
    while (k < tn && Across(f, f.p[top[k]]) >= startC) ++k;
    Vec3 before = k > 0 ? f.p[top[k - 1]] : f.p[f.high];
    Vec3 after = k < tn ? f.p[top[k]] : f.p[f.low];
    Add(&out, AtAcross(f, before, after, startC));
    for (; k < tn; ++k) Add(&out, f.p[top[k]]);
  }
  Free(top);
  if (out.failed) {
    FreePolyChain(result);
    return nullptr;
  }
  return result;
}

// Twice the signed area of the outline about the normal.
static double TurnAbout(const POLY* polygon, const Vec3& normal) {
  Vec3 sum = {0, 0, 0};
  for (EDGE* e = polygon->edges; e; e = e->next) {
    const Vec3& a = e->point->pos;
    const Vec3& b = (e->next ? e->next : polygon->edges)->point->pos;
    Vec3 c;
    VecCross(&c, &a, &b);
    VecAdd(&sum, &sum, &c);
  }
  return VecDot(&sum, &normal);
}

POLY* AdjustPolyToTargets(POLY* face, LINK* targets, Vec3* direction) {
  if (!face || !face->plane || !direction) return nullptr;
  VecNormalize(direction, direction);
  if (VecLength(direction) < 0.5) return nullptr;
  PlaneEq plane = face->plane->eq;
  Vec3 n = {plane.a, plane.b, plane.c};
  VecNormalize(&n, &n);
  if (fabs(VecDot(&n, direction)) > kGeomTol) return nullptr;  // not parallel to D

  PointPolygon* envelope = CoverEnvelope(targets, &plane, direction, 1);
  if (!envelope) return nullptr;
  PointPolygon* points = PolyToPointPolygon(face);
  POLY* result = nullptr;
  FaceWalk f;
  f.d = *direction;
  VecCross(&f.s, direction, &n);
  VecNormalize(&f.s, &f.s);
  if (points && points->count >= 3) {
    f.p = points->points;
    f.n = points->count;
    SettleWalk(&f);
    const Vec3* e = envelope->points;
    int m = envelope->count;
    if (m >= 2 && Across(f, e[0]) > Across(f, e[m - 1])) {
      ReversePointPolygon(envelope);
      e = envelope->points;
    }
    // used up to the first point where c stops increasing
    int used = 1;
    while (used < m && Across(f, e[used]) - Across(f, e[used - 1]) > kGeomTol) ++used;
    double startC = Across(f, e[0]), endC = Across(f, e[used - 1]);
    double lowC = Across(f, f.p[f.low]), highC = Across(f, f.p[f.high]);
    if (used >= 2 && endC - startC > kGeomTol && startC <= highC + kGeomTol &&
        endC >= lowC - kGeomTol)
      result = BuildOutline(f, e, used);
  }
  FreePointPolygon(points);
  FreePointPolygon(envelope);
  if (!result) return nullptr;
  result->count = (uint16_t)RemoveDuplicateVrtx(result->edges);
  // the new outline turns as the face does, so that the face's winding flags hold for it
  if (TurnAbout(result, n) * TurnAbout(face, n) < 0) ReversePoly(result);
  SetPolyPlaneEq(result, &plane);
  result->state = (uint8_t)(face->state & kStateCopyMask);
  result->attr = face->attr;
  result->drawFlags = face->drawFlags;
  result->shade = face->shade;
  result->wire = face->wire;
  return result;
}
