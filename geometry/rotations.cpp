// Rotations about an axis line by the right-hand rule: of a point (about the axis line), of a
// vector (about the axis direction alone) and of a plane. The angle is first brought into
// [0, pi] with a sign factor for the sine, which gives the same rotation as the angle given.
#include "geometry/geometry.h"

#include <math.h>

static const double kTwoPi = 2.0 * M_PI;

// Brings the angle into [0, pi] (or (-pi, ...] after one turn for angles below -pi) and
// returns the sine factor.
static double ReduceAngle(double* angle) {
  double a = *angle, f = 1.0;
  while (a > kTwoPi) a -= kTwoPi;
  if (a > M_PI) {
    a = kTwoPi - a;
    f = -1.0;
  }
  if (-M_PI < a && a < 0) {
    a = -a;
    f = -1.0;
  }
  if (a < -M_PI) a += kTwoPi;
  *angle = a;
  return f;
}

// Turns r, a vector from the foot point on the axis, about the unit axis u.
static Vec3 TurnAbout(const Vec3* u, const Vec3* r, double angle) {
  double f = ReduceAngle(&angle);
  Vec3 x, out, t;
  VecCross(&x, u, r);
  VecScale(&out, r, cos(angle));
  VecScale(&t, &x, f * sin(angle));
  VecAdd(&out, &out, &t);
  return out;
}

int RotateAboutAxis(const LineRecord* axis, double angle, const Vec3* point, Vec3* out) {
  Vec3 a = axis->point, dir = axis->direction, u, rel, foot, r;
  VecNormalize(&u, &dir);
  VecSub(&rel, point, &a);
  VecScale(&foot, &u, VecDot(&rel, &u));
  VecAdd(&foot, &a, &foot);  // the foot of the point on the axis
  VecSub(&r, point, &foot);
  Vec3 turned = TurnAbout(&u, &r, angle);
  VecAdd(out, &foot, &turned);
  return 1;
}

int RotateVectorAboutAxis(const LineRecord* axis, double angle, const Vec3* vector, Vec3* out) {
  Vec3 dir = axis->direction, u, along, r;
  VecNormalize(&u, &dir);
  VecScale(&along, &u, VecDot(vector, &u));
  VecSub(&r, vector, &along);
  Vec3 turned = TurnAbout(&u, &r, angle);
  VecAdd(out, &along, &turned);
  return 1;
}

int RotatePlaneAboutAxis(const LineRecord* axis, double angle, const PlaneEq* in, PlaneEq* out) {
  Vec3 n = {in->a, in->b, in->c}, q, n2;
  VecScale(&q, &n, -in->d);  // the plane's point nearest to the origin
  RotateAboutAxis(axis, angle, &q, &q);
  RotateVectorAboutAxis(axis, angle, &n, &n2);
  out->a = n2.x;
  out->b = n2.y;
  out->c = n2.z;
  out->d = -VecDot(&n2, &q);
  return 1;
}
