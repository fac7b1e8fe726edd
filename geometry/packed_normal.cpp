// Packed unit normals: a unit vector in one 32-bit word, the magnitudes of x and y in 14 bits
// each (truncated, step 1/16383), the three signs, and bit 31 so that no packed normal is 0.
// The magnitude of z follows from x and y. The word 0 means "no normal".
#include "geometry/geometry.h"

#include <math.h>

static const int kYShift = 14;

// |c| * 16383 truncated toward zero, at most 16383; 0 for a NaN
static uint32_t Magnitude(double c) {
  double m = fabs(c) * (double)kNormalMagnitude;
  if (!(m >= 0.0)) return 0;
  if (m > (double)kNormalMagnitude) return kNormalMagnitude;
  return (uint32_t)m;
}

static PackedNormal Pack(const Vec3* v, double sign) {
  PackedNormal p = kNormalPacked | Magnitude(v->x) | Magnitude(v->y) << kYShift;
  if (sign * v->x < 0) p |= kNormalXNegative;
  if (sign * v->y < 0) p |= kNormalYNegative;
  if (sign * v->z < 0) p |= kNormalZNegative;
  return p;
}

PackedNormal PackNormal(const Vec3* v) { return Pack(v, 1.0); }

PackedNormal PackReverseNormal(const Vec3* v) { return Pack(v, -1.0); }

void UnpackNormal(PackedNormal p, Vec3* out) {
  const double step = 1.0 / kNormalMagnitude;
  double x = (p & kNormalMagnitude) * step;
  double y = (p >> kYShift & kNormalMagnitude) * step;
  double s = x * x + y * y;
  if (s > 1.0) s = 1.0;
  double z = sqrt(1.0 - s);
  out->x = p & kNormalXNegative ? -x : x;
  out->y = p & kNormalYNegative ? -y : y;
  out->z = p & kNormalZNegative ? -z : z;
}

PackedNormal TransformPackedNormal(PackedNormal p, const Matrix4* m) {
  if (p == 0 || !m) return p;
  Vec3 v;
  UnpackNormal(p, &v);
  MatTransformDir(&v, m, &v);
  VecNormalize(&v, &v);
  return PackNormal(&v);
}
