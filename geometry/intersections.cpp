// Intersections of the kernel: plane with plane (and a third plane), rays, segments and lines
// with planes, lines with lines and segments in space, and segments with rays and segments
// in the xy projection. Every comparison uses kGeomTol; segment parameters run within
// kSegParamMin and kSegParamMax.
#include "geometry/geometry.h"

#include <math.h>

static Vec3 Normal(const PlaneEq* p) { return Vec3{p->a, p->b, p->c}; }

// n . point + d
static double PlaneValue(const PlaneEq* p, const Vec3* point) {
  Vec3 n = Normal(p);
  return VecDot(&n, point) + p->d;
}

// base + s * dir
static Vec3 PointAlong(const Vec3* base, const Vec3* dir, double s) {
  Vec3 r;
  VecScale(&r, dir, s);
  VecAdd(&r, base, &r);
  return r;
}

// t * a + (1 - t) * b
static Vec3 Blend(const Vec3* a, const Vec3* b, double t) {
  return Vec3{t * a->x + (1.0 - t) * b->x, t * a->y + (1.0 - t) * b->y,
              t * a->z + (1.0 - t) * b->z};
}

static bool InSegmentRange(double s) { return s >= kSegParamMin && s <= kSegParamMax; }

// The coordinate in which the segment ab varies: 0 x, 1 y, 2 z.
static int SegmentKey(const Vec3* a, const Vec3* b, bool withZ) {
  if (fabs(a->x - b->x) > kGeomTol) return 0;
  if (!withZ || fabs(a->y - b->y) > kGeomTol) return 1;
  return 2;
}

static double Coord(const Vec3* v, int k) { return k == 0 ? v->x : k == 1 ? v->y : v->z; }

static bool WithinSegment(const Vec3* a, const Vec3* b, const Vec3* p, int k) {
  double lo = fmin(Coord(a, k), Coord(b, k)), hi = fmax(Coord(a, k), Coord(b, k));
  double v = Coord(p, k);
  return lo - kGeomTol < v && v < hi + kGeomTol;
}

int PlanePlaneLine(const PlaneEq* a, const PlaneEq* b, LineRecord* out) {
  Vec3 na = Normal(a), nb = Normal(b), n;
  VecCross(&n, &na, &nb);
  double len = VecLength(&n);
  if (!(len >= kGeomTol)) return -1;
  Vec3 u, w, sa, sb, point;
  VecScale(&u, &n, 1.0 / len);
  VecScale(&sa, &nb, a->d);  // d_a * n_b - d_b * n_a
  VecScale(&sb, &na, b->d);
  VecSub(&w, &sa, &sb);
  VecCross(&point, &u, &w);
  VecScale(&point, &point, 1.0 / len);
  out->point = point;
  out->direction = u;
  return 0;
}

int ThreePlanePoint(const PlaneEq* a, const PlaneEq* b, const PlaneEq* c, Vec3* out) {
  LineRecord line;
  if (PlanePlaneLine(a, b, &line) != 0) return -1;
  Vec3 p = line.point, u = line.direction, nc = Normal(c), q = {0.0, 0.0, 0.0};
  double den = VecDot(&u, &nc);
  if (!(fabs(den) >= kGeomTol)) return -1;
  // a point of plane c on an axis; the axis is chosen by the components in the order a, b, c,
  // and one whose component is exactly zero is never divided by
  int axis = fabs(c->a) < kGeomTol && fabs(c->b) < kGeomTol ? 2 : fabs(c->a) < kGeomTol ? 1 : 0;
  const double comp[3] = {c->a, c->b, c->c};
  if (comp[axis] == 0.0) axis = fabs(c->a) >= fabs(c->b) ? (fabs(c->a) >= fabs(c->c) ? 0 : 2)
                                                         : (fabs(c->b) >= fabs(c->c) ? 1 : 2);
  double at = -c->d / comp[axis];
  if (axis == 0) q.x = at;
  else if (axis == 1) q.y = at;
  else q.z = at;
  Vec3 qp;
  VecSub(&qp, &q, &p);
  *out = PointAlong(&p, &u, VecDot(&qp, &nc) / den);
  return 0;
}

int RayPlaneIntersect(const Vec3* start, const Vec3* direction, const PlaneEq* plane, Vec3* out) {
  Vec3 u, n = Normal(plane);
  VecNormalize(&u, direction);
  double den = VecDot(&u, &n);
  double value = PlaneValue(plane, start);
  if (!(fabs(den) >= kGeomTol)) {
    if (fabs(value) < kGeomTol) {
      *out = *start;
      return 0;
    }
    return -1;
  }
  double s = -value / den;
  if (s < -kGeomTol) return -3;
  *out = PointAlong(start, &u, s);
  return 1;
}

int SegmentPlaneIntersect(const Vec3* a, const Vec3* b, const PlaneEq* plane, Vec3* out) {
  Vec3 ab, u, n = Normal(plane);
  VecSub(&ab, b, a);
  VecNormalize(&u, &ab);
  double len = VecLength(&ab);
  double den = VecDot(&u, &n);
  double value = PlaneValue(plane, a);
  if (!(fabs(den) >= kGeomTol)) return fabs(value) < kGeomTol ? -2 : -1;
  double s = -value / den;
  *out = PointAlong(a, &u, s);
  return s >= -kGeomTol && s <= len + kGeomTol ? 1 : -3;
}

int LinePlaneIntersect(const LineRecord* line, const PlaneEq* plane, Vec3* out) {
  Vec3 p = line->point, u = line->direction, n = Normal(plane);
  double den = VecDot(&u, &n);
  double value = PlaneValue(plane, &p);
  if (!(fabs(den) >= kGeomTol)) return fabs(value) < kGeomTol ? -2 : -1;
  *out = PointAlong(&p, &u, -value / den);
  return 1;
}

int LinePlaneParam(const LineRecord* line, const PlaneEq* plane, double* out) {
  Vec3 p = line->point, u = line->direction, n = Normal(plane);
  double den = VecDot(&u, &n);
  double value = PlaneValue(plane, &p);
  if (!(fabs(den) >= kGeomTol)) {
    *out = kNoValue;
    return fabs(value) < kGeomTol ? -2 : -1;
  }
  double s = -value / den;
  *out = s;
  return fabs(s) >= kGeomTol ? 1 : 0;
}

// The crossing of the line (p, u) with the line through q along s, taken on the second line.
// 1 crossing (out written), 0 parallel and apart, 2 the same line, -1 skew.
static int CrossLines(const Vec3* p, const Vec3* u, const Vec3* q, const Vec3* s, Vec3* out) {
  Vec3 n, pq, c;
  VecCross(&n, u, s);
  double len = VecLength(&n);
  VecSub(&pq, p, q);
  if (!(len >= kGeomTol)) {
    VecCross(&c, &pq, u);
    return VecLength(&c) > kGeomTol ? 0 : 2;
  }
  Vec3 nh, m;
  VecScale(&nh, &n, 1.0 / len);
  if (fabs(VecDot(p, &nh) - VecDot(q, &nh)) > kGeomTol) return -1;
  VecCross(&m, &nh, u);
  *out = PointAlong(q, s, VecDot(&pq, &m) / len);
  return 1;
}

int LineLineIntersect(const LineRecord* l1, const LineRecord* l2, Vec3* out) {
  Vec3 p1 = l1->point, u1 = l1->direction, p2 = l2->point, u2 = l2->direction;
  return CrossLines(&p1, &u1, &p2, &u2, out);
}

int LineSegmentIntersect(const LineRecord* line, const Vec3* a, const Vec3* b, Vec3* out) {
  Vec3 p = line->point, u = line->direction, s;
  VecSub(&s, a, b);
  VecNormalize(&s, &s);
  int r = CrossLines(&p, &u, a, &s, out);
  if (r != 1) return r;
  return WithinSegment(a, b, out, SegmentKey(a, b, true)) ? 1 : 0;
}

int RaySegmentIntersect2D(const LineRecord* ray, const Vec3* a, const Vec3* b, Vec2* out) {
  Vec3 p = ray->point, u = ray->direction, s;
  VecSub(&s, a, b);
  VecNormalize(&s, &s);
  double det = u.x * s.y - u.y * s.x;
  double wx = p.x - a->x, wy = p.y - a->y;
  if (!(fabs(det) >= kGeomTol)) return fabs(wx * u.y - wy * u.x) > kGeomTol ? 0 : 2;
  double t = (wy * u.x - wx * u.y) / det;
  out->x = a->x + t * s.x;
  out->y = a->y + t * s.y;
  Vec3 at = {out->x, out->y, 0.0};
  if (!WithinSegment(a, b, &at, SegmentKey(a, b, false))) return 0;
  double ahead, uj;
  if (fabs(u.x) > kGeomTol) {
    ahead = out->x - p.x;
    uj = u.x;
  } else {
    ahead = out->y - p.y;
    uj = u.y;
  }
  return (ahead > 0 && uj > 0) || (ahead < 0 && uj < 0) ? 1 : 0;
}

int SegmentCross2D(const Vec3* a, const Vec3* b, const Vec3* c, const Vec3* d, Vec3* out) {
  // positive on the right of a->b when y points up
  auto side = [a, b](const Vec3* x) {
    return (x->x - a->x) * (b->y - a->y) - (x->y - a->y) * (b->x - a->x);
  };
  double den = (a->y - b->y) * (c->x - d->x) - (a->x - b->x) * (c->y - d->y);
  double sc = side(c), sd = side(d);
  if (!(fabs(den) >= kGeomTol)) {
    if (!(fabs(sc) < kGeomTol)) return 0;
    int k = fabs(a->x - b->x) >= kGeomTol ? 0 : 1;  // collinear: strictly between a and b
    double lo = fmin(Coord(a, k), Coord(b, k)), hi = fmax(Coord(a, k), Coord(b, k));
    int flags = 0;
    if (lo < Coord(c, k) && Coord(c, k) < hi) flags |= kCrossCOn;
    if (lo < Coord(d, k) && Coord(d, k) < hi) flags |= kCrossDOn;
    return flags;
  }
  double t = ((b->x - d->x) * (c->y - d->y) - (b->y - d->y) * (c->x - d->x)) / den;  // 0 at b
  double s = ((b->x - d->x) * (a->y - b->y) - (b->y - d->y) * (a->x - b->x)) / den;  // 0 at d
  if (!InSegmentRange(t) || !InSegmentRange(s)) return 0;
  *out = Blend(a, b, t);
  int flags = fabs(sc) <= kGeomTol ? kCrossCOn : sc < 0 ? kCrossCNegative : kCrossCPositive;
  flags |= fabs(sd) <= kGeomTol ? kCrossDOn : sd < 0 ? kCrossDNegative : kCrossDPositive;
  return flags;
}

int SegmentSegmentIntersect(const Vec3* a, const Vec3* b, const Vec3* c, const Vec3* d,
                            Vec3* out) {
  Vec3 u, v, n;
  VecSub(&u, a, b);
  VecSub(&v, c, d);
  VecCross(&n, &u, &v);
  if (!(VecLength(&n) >= kGeomTol)) return 0;
  VecNormalize(&n, &n);
  Vec3 m, m2, w;
  VecCross(&m, &v, &n);
  double den = VecDot(&u, &m);
  if (!(fabs(den) >= kGeomTol)) return 0;
  VecSub(&w, b, d);
  double t = -VecDot(&m, &w) / den;  // 0 at b, 1 at a
  if (!InSegmentRange(t)) return 0;
  VecCross(&m2, &u, &n);
  double s = -VecDot(&m2, &w) / den;  // 0 at d, 1 at c
  if (!InSegmentRange(s)) return 0;
  *out = Blend(a, b, t);
  return 1;
}
