// Placements of the Plotrik format: the matrix of a base point, three angles and three scale
// factors, and its decomposition back into them, with a mirror across x taken out first when
// the matrix mirrors.
#include "exchange/plotrik/plotrik.h"

#include <math.h>
#include <string.h>

static const double kTiny = 1e-5;
static const double kPi = 3.14159265358979323846;

static double Clamp1(double t) { return t < -1 ? -1 : t > 1 ? 1 : t; }

static void Identity(Matrix4* m) {
  memset(m, 0, sizeof *m);
  for (int i = 0; i < 4; ++i) m->m[i][i] = 1;
}

void PlacementMatrix(Matrix4* m, const Vec3& base, const Vec3& angles, const Vec3& scale,
                     const Vec3* offset) {
  double a = angles.x * kPi / 180, b = angles.y * kPi / 180, c = angles.z * kPi / 180;
  double sa = sin(a), ca = cos(a), sb = sin(b), cb = cos(b), sc = sin(c), cc = cos(c);
  double rows[3][3] = {{cb * cc, sa * sb * cc + ca * sc, sa * sc - ca * sb * cc},
                       {-cb * sc, ca * cc - sa * sb * sc, ca * sb * sc + sa * cc},
                       {sb, -sa * cb, ca * cb}};
  const double s[3] = {scale.x, scale.y, scale.z};
  memset(m, 0, sizeof *m);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m->m[i][j] = rows[i][j] * s[i];
  Vec3 t = base;
  if (offset && (fabs(offset->x) > kTiny || fabs(offset->y) > kTiny || fabs(offset->z) > kTiny)) {
    Vec3 moved;
    MatTransformDir(&moved, m, offset);
    VecAdd(&t, &t, &moved);
  }
  m->m[3][0] = t.x;
  m->m[3][1] = t.y;
  m->m[3][2] = t.z;
  m->m[3][3] = 1;
}

void MatrixToScaleAngles(const Matrix4& m, Vec3* scale, Vec3* angles, Vec3* position) {
  *position = Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
  double a[3][3], s[3];
  for (int i = 0; i < 3; ++i) {
    s[i] = sqrt(m.m[i][0] * m.m[i][0] + m.m[i][1] * m.m[i][1] + m.m[i][2] * m.m[i][2]);
    for (int j = 0; j < 3; ++j) a[i][j] = s[i] > 0 ? m.m[i][j] / s[i] : 0;
  }
  *scale = Vec3{s[0], s[1], s[2]};
  double x = 0, y = asin(Clamp1(a[2][0])), z = 0;
  if (fabs(a[1][0]) < kTiny && fabs(a[0][1]) < kTiny && fabs(a[1][2]) < kTiny &&
      fabs(a[2][1]) < kTiny && fabs(a[1][1] - 1) < kTiny) {
    if (a[2][2] < -kTiny) y = kPi - y;
  } else {
    double q = 1 - a[2][0] * a[2][0];
    double c = q > 0 ? sqrt(q) : 0;
    if (c < kTiny) {
      z = asin(Clamp1(a[0][1]));
      if (a[1][1] < -kTiny) z = kPi - z;
    } else {
      x = asin(Clamp1(-a[2][1] / c));
      if (a[2][2] < -kTiny) x = kPi - x;
      z = asin(Clamp1(-a[1][0] / c));
      if (a[0][0] < -kTiny) z = kPi - z;
    }
  }
  const double toDegrees = 180 * (1 / kPi);
  *angles = Vec3{x * toDegrees, y * toDegrees, z * toDegrees};
}

void MirrorMatrix(Matrix4* out, int axes, const Vec3& a, const Vec3& b) {
  Identity(out);
  const double lo[3] = {a.x, a.y, a.z}, hi[3] = {b.x, b.y, b.z};
  for (int i = 0; i < 3; ++i)
    if (axes & (1 << i)) {
      out->m[i][i] = -1;
      out->m[3][i] = lo[i] + hi[i];
    }
}

int DecomposePlacement(const Matrix4& m, const Vec3* min, const Vec3* max, Vec3* scale,
                       Vec3* angles, Vec3* position) {
  if (!min || !max) {
    MatrixToScaleAngles(m, scale, angles, position);
    return 0;
  }
  Vec3 d0 = {m.m[0][0], m.m[0][1], m.m[0][2]}, d1 = {m.m[1][0], m.m[1][1], m.m[1][2]},
       d2 = {m.m[2][0], m.m[2][1], m.m[2][2]}, n;
  VecCross(&n, &d0, &d1);
  int mirrors = VecDot(&n, &d2) < 0 ? 1 : 0;
  Matrix4 r, inverse, unmirrored;
  MirrorMatrix(&r, mirrors ? 1 : 0, *min, *max);
  MatInvert(&inverse, &r);
  MatMultiply(&unmirrored, &inverse, &m);
  MatrixToScaleAngles(unmirrored, scale, angles, position);
  return mirrors;
}

void OtherOrderToStoredAngles(const Vec3& otherOrder, Vec3* stored) {
  // turned about X by a, then Y by b, then Z by c: the product of the three single turns
  Matrix4 rx, ry, rz, xy, all;
  const Vec3 zero = {0, 0, 0}, one = {1, 1, 1};
  PlacementMatrix(&rx, zero, Vec3{otherOrder.x, 0, 0}, one);
  PlacementMatrix(&ry, zero, Vec3{0, otherOrder.y, 0}, one);
  PlacementMatrix(&rz, zero, Vec3{0, 0, otherOrder.z}, one);
  MatMultiply(&xy, &rx, &ry);
  MatMultiply(&all, &xy, &rz);
  Vec3 scale, position;
  MatrixToScaleAngles(all, &scale, stored, &position);
}
