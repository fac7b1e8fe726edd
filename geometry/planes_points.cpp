// Planes, points and distances of the kernel: the mitre plane between two legs of a polyline,
// the gap of parallel planes, the side of a plane and the orientation of three points, point
// comparison and distances with kGeomTol, sorting collinear points, and the two canonical
// forms of a plane.
#include "geometry/geometry.h"

#include <math.h>

// The plane through `at` with unit normal n.
static void PlaneAt(const Vec3* n, const Vec3* at, PlaneEq* out) {
  out->a = n->x;
  out->b = n->y;
  out->c = n->z;
  out->d = -VecDot(n, at);
}

int MitrePlane(const Vec3* p0, const Vec3* p1, const Vec3* p2, PlaneEq* out) {
  Vec3 v1, v2, n;
  VecSub(&v1, p1, p0);
  VecSub(&v2, p2, p1);
  if (VecLength(&v1) < kGeomTol) {  // the first leg is a point: the plane across the second
    VecNormalize(&n, &v2);
    PlaneAt(&n, p1, out);
    return -1;
  }
  if (VecLength(&v2) < kGeomTol) {
    VecNormalize(&n, &v1);
    PlaneAt(&n, p1, out);
    return -1;
  }
  Vec3 u1, u2;
  VecNormalize(&u1, &v1);
  VecNormalize(&u2, &v2);
  VecAdd(&n, &u1, &u2);
  if (!(VecLength(&n) >= kGeomTol)) {  // the path turns back on itself
    out->a = n.x;
    out->b = n.y;
    out->c = n.z;
    return -1;
  }
  VecNormalize(&n, &n);
  PlaneAt(&n, p1, out);
  return 0;
}

int ParallelPlaneGap(const PlaneEq* p, const PlaneEq* q, double* out) {
  Vec3 np = {p->a, p->b, p->c}, nq = {q->a, q->b, q->c}, x;
  VecCross(&x, &np, &nq);
  if (VecLength(&x) > kGeomTol) return -1;
  *out = p->d / VecLength(&np) - q->d / VecLength(&nq);
  return *out >= kGeomTol ? 1 : 0;
}

int PointPlaneSide(const Vec3* point, const PlaneEq* plane, double* out) {
  double v = plane->a * point->x + plane->b * point->y + plane->c * point->z + plane->d;
  *out = v;
  return v > kGeomTol ? 1 : v < -kGeomTol ? -1 : 0;
}

int TripleOrientation(const Vec3* direction, const Vec3* p0, const Vec3* p1, const Vec3* p2) {
  Vec3 e1, e2, x;
  VecSub(&e1, p1, p0);
  VecSub(&e2, p2, p1);
  VecCross(&x, &e1, &e2);
  double s = VecDot(direction, &x);
  return s > kGeomTol ? 1 : s < -kGeomTol ? -1 : 0;
}

int SamePointTol(const Vec3* p, const Vec3* q) {
  return fabs(p->x - q->x) < kGeomTol && fabs(p->y - q->y) < kGeomTol &&
         fabs(p->z - q->z) < kGeomTol;
}

int PointDistance(const Vec3* p, const Vec3* q, double* out) {
  *out = Distance3D(p, q);
  return *out >= kGeomTol ? 1 : 0;
}

double Distance3D(const Vec3* p, const Vec3* q) {
  Vec3 d;
  VecSub(&d, p, q);
  return VecLength(&d);
}

double Distance2D(const Vec2* p, const Vec2* q) { return hypot(p->x - q->x, p->y - q->y); }

double Distance2D(const Vec3* p, const Vec3* q) { return hypot(p->x - q->x, p->y - q->y); }

int PointAtDistance(double length, const Vec3* start, Vec3* direction, Vec3* out) {
  double len = VecLength(direction);
  if (!(len >= kGeomTol)) return -1;
  VecScale(direction, direction, length / len);
  VecAdd(out, start, direction);
  return 0;
}

void SortPointsAlongLine(Vec3* points, int32_t* tags, int count) {
  if (!points || count < 2) return;
  int k = fabs(points[0].x - points[1].x) > kGeomTol   ? 0
          : fabs(points[0].y - points[1].y) > kGeomTol ? 1
                                                        : 2;
  auto key = [k](const Vec3& p) { return k == 0 ? p.x : k == 1 ? p.y : p.z; };
  for (int i = 1; i < count; ++i) {
    Vec3 moving = points[i];
    double mk = key(moving);
    int j = 0;
    while (j < i && !(key(points[j]) > mk)) ++j;  // the first strictly greater key
    if (j == i) continue;
    int32_t tag = tags ? tags[i] : 0;
    for (int m = i; m > j; --m) {
      points[m] = points[m - 1];
      if (tags) tags[m] = tags[m - 1];
    }
    points[j] = moving;
    if (tags) tags[j] = tag;
  }
}

void NormalisePlaneFrame(PlaneEq* eq, Vec3* origin, Vec3* xAxis, Vec3* normal) {
  if (eq->c < -kGeomTol) {  // only z decides the sign here
    eq->a = -eq->a;
    eq->b = -eq->b;
    eq->c = -eq->c;
    eq->d = -eq->d;
  }
  Vec3 n = {eq->a, eq->b, eq->c}, up = {0.0, 0.0, 1.0}, x, third;
  VecScale(origin, &n, -eq->d);
  *normal = n;
  VecCross(&x, &n, &up);
  if (VecLength(&x) >= kGeomTol)
    VecNormalize(&x, &x);
  else
    x = Vec3{1.0, 0.0, 0.0};
  VecCross(&third, &n, &x);
  if (third.z < 0) VecScale(&x, &x, -1.0);  // the frame's third axis never points down
  *xAxis = x;
}

int PlaneFromNormal(const PlaneEq* source, PlaneEq* out) {
  *out = *source;
  const double order[3] = {source->c, source->a, source->b};
  for (double v : order) {
    if (v > kGeomTol) return 0;
    if (v < -kGeomTol) {
      out->a = -out->a;
      out->b = -out->b;
      out->c = -out->c;
      out->d = -out->d;
      return 1;
    }
  }
  return -1;
}
