// The texture axes of a polygon as the ray tracer and the exchange files take them: the
// default axes of its plane, with the polygon's own texture placement applied when it differs
// from the current default one.
#include "render/render.h"

#include <math.h>

#include "colour/colour.h"
#include "model/model.h"

namespace {

const double kTiny = 1e-8;
// The parts of a texture mapping record.
const int kTexOffsetU = 0, kTexOffsetV = 1, kTexScaleU = 2, kTexScaleV = 3, kTexAngle = 4;

// The polygon's own mapping when it has one that differs from the current default placement.
bool OwnMapping(const POLY* polygon, TexMapping* m) {
  if (!polygon || !GetPolyTexMapping(polygon, m)) return false;
  return !SameTexMapping(m, CurTexMapping(), 0);
}

Vec3 Turned(const Vec3& a, const Vec3& n, double c, double s) {
  Vec3 across;
  VecCross(&across, &n, &a);
  return Vec3{a.x * c + across.x * s, a.y * c + across.y * s, a.z * c + across.z * s};
}

void Axes(const POLY* polygon, const TexMapping* m, float out[12]) {
  Vec3 origin, u, v, n;
  TexAxes(polygon, &origin, &u, &v);
  VecCross(&n, &u, &v);
  VecNormalize(&n, &n);
  if (m) {
    const double offsetU = m->part[kTexOffsetU], offsetV = m->part[kTexOffsetV],
                 scaleU = m->part[kTexScaleU], scaleV = m->part[kTexScaleV],
                 angle = m->part[kTexAngle];
    if (scaleU < 0) VecScale(&u, &u, -1);
    if (scaleV < 0) VecScale(&v, &v, -1);
    Vec3 step;
    VecScale(&step, &u, offsetU);
    VecAdd(&origin, &origin, &step);
    VecScale(&step, &v, offsetV);
    VecAdd(&origin, &origin, &step);
    if (fabs(angle) > kTiny) {
      double a = angle * M_PI / 180, c = cos(a), s = sin(a);
      u = Turned(u, n, c, s);
      v = Turned(v, n, c, s);
    }
    if (fabs(scaleU) > kTiny) VecScale(&u, &u, 1 / fabs(scaleU));
    if (fabs(scaleV) > kTiny) VecScale(&v, &v, 1 / fabs(scaleV));
  }
  if (!out) return;
  const Vec3* axes[4] = {&u, &v, &n, &origin};
  for (int a = 0; a < 4; ++a) {
    out[3 * a] = (float)axes[a]->x;
    out[3 * a + 1] = (float)axes[a]->y;
    out[3 * a + 2] = (float)axes[a]->z;
  }
}

}  // namespace

int GetPolyTextureAxes(const POLY* polygon, float out[12]) {
  TexMapping m;
  if (!polygon || polygon->count < 3 || !OwnMapping(polygon, &m)) return 0;
  Axes(polygon, &m, out);
  return 1;
}

int GetPolyTextureAxesAll(const POLY* polygon, float out[12]) {
  if (!polygon || polygon->count < 3) return 0;
  TexMapping m;
  Axes(polygon, OwnMapping(polygon, &m) ? &m : nullptr, out);
  return 1;
}

int TextureAxesOf(const POLY* polygon, float out[12]) {
  TexMapping m;
  bool own = polygon && OwnMapping(polygon, &m);
  Axes(polygon, own ? &m : nullptr, out);
  return own ? 1 : 0;
}
