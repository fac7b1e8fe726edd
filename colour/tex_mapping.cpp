// Texture mappings of polygons: the default and the current mapping that paint takes, the
// comparison of mappings part by part, giving a polygon a mapping of its own (whole or by
// parts) or dropping it, the texture axes of a polygon, and
// refitting a copied mapping to the copy. The mapping lives in the polygon's surface
// attachment, which is made when the polygon has none.
#include "colour/colour.h"

#include "geometry/geometry.h"
#include "model/model.h"
#include "surfaces/surfaces.h"

#include <math.h>
#include <string.h>

// The parts of a mapping, in the order of the record.
enum { kTexOffsetU, kTexOffsetV, kTexScaleU, kTexScaleV, kTexAngle };
// The mask bit of each part (a set bit leaves the part out) and the tolerance it is compared to.
static const int kPartBits[5] = {kTexMaskOffsetU, kTexMaskOffsetV, kTexMaskScaleU,
                                 kTexMaskScaleV, kTexMaskAngle};
static const double kPartTolerance[5] = {0.0001, 0.0001, 0.001, 0.001, 0.001};

static const TexMapping kDefaultMapping = {{0, 0, 1, 1, 0}};
static TexMapping CurrentMapping = kDefaultMapping;

const TexMapping* DefaultTexMapping() { return &kDefaultMapping; }
TexMapping* CurTexMapping() { return &CurrentMapping; }

void (*TexMappingFieldsHook)() = nullptr;

void SetCurTexMapping(const TexMapping* mapping) {
  CurrentMapping = mapping ? *mapping : kDefaultMapping;
  if (TexMappingFieldsHook) TexMappingFieldsHook();
}

void ResetCurTexMapping() { SetCurTexMapping(&kDefaultMapping); }

int SameTexMapping(const TexMapping* a, const TexMapping* b, int mask) {
  static const int kOrder[5] = {kTexAngle, kTexScaleU, kTexScaleV, kTexOffsetU, kTexOffsetV};
  for (int i : kOrder)
    if (!(mask & kPartBits[i]) && !(fabs(a->part[i] - b->part[i]) <= kPartTolerance[i])) return 0;
  return 1;
}

static TexMapping* OwnMapping(const POLY* polygon) {
  if (!polygon || !polygon->surface) return nullptr;
  return static_cast<TexMapping*>(polygon->surface->texMapping);
}

int GetPolyTexMapping(const POLY* polygon, TexMapping* out) {
  const TexMapping* own = OwnMapping(polygon);
  *out = own ? *own : kDefaultMapping;
  return own && !SameTexMapping(own, &kDefaultMapping, 0) ? 1 : 0;
}

int SetPolyTexMapping(POLY* polygon, const TexMapping* mapping, int remove, int mask) {
  if (!polygon) return 0;
  const int kAllParts = kTexMaskOffsetU | kTexMaskOffsetV | kTexMaskScaleU | kTexMaskScaleV |
                        kTexMaskAngle;
  TexMapping* own = OwnMapping(polygon);
  if (own) {
    if (remove) {
      // the locked parts are kept: the mapping goes only when they are the default's
      if (mask != 0 && !SameTexMapping(own, &kDefaultMapping, kAllParts & ~mask)) return 0;
      FreeBlock(polygon->surface->texMapping);
      polygon->surface->texMapping = nullptr;
      return 1;
    }
    if (!mapping || SameTexMapping(own, mapping, mask)) return 0;
  } else {
    if (remove || !mapping) return 0;
    SurfaceAttachment* s = polygon->surface;
    if (!s) s = polygon->surface = NewSurfaceAttachment();
    if (!s) return 0;
    own = (TexMapping*)Allocate(sizeof(TexMapping));
    if (!own) return 0;
    *own = kDefaultMapping;
    s->texMapping = own;
  }
  for (int i = 0; i < 5; ++i)
    if (!(mask & kPartBits[i])) own->part[i] = mapping->part[i];
  return 1;
}

void TexAxes(const POLY* polygon, Vec3* origin, Vec3* u, Vec3* v) {
  bool measured = polygon && polygon->plane && polygon->edges && polygon->edges->point &&
                  polygon->plane != HyperPlane;
  *origin = measured ? polygon->edges->point->pos : Vec3{0, 0, 0};
  const PLANE* plane = measured ? polygon->plane : BasePlane;
  Vec3 n = plane ? Vec3{plane->eq.a, plane->eq.b, plane->eq.c} : Vec3{0, 0, 1};
  Vec3 horizontal = {n.y, -n.x, 0};
  if (!VecNormalize(u, &horizontal)) *u = Vec3{1, 0, 0};
  VecCross(v, &n, u);
  if (v->z < 0) {
    *u = Vec3{-u->x, -u->y, -u->z};
    *v = Vec3{-v->x, -v->y, -v->z};
  }
}

int FitTexMapping(const POLY* source, POLY* target, double scale) {
  TexMapping* m = OwnMapping(target);
  if (!source || !source->plane || !target || !target->plane || !OwnMapping(source) || !m)
    return 0;
  Vec3 o, u, v;
  TexAxes(source, &o, &u, &v);
  if (m->part[kTexScaleU] < 0) u = Vec3{-u.x, -u.y, -u.z};
  if (m->part[kTexScaleV] < 0) v = Vec3{-v.x, -v.y, -v.z};
  Vec3 texOrigin = {o.x + m->part[kTexOffsetU] * u.x + m->part[kTexOffsetV] * v.x,
                    o.y + m->part[kTexOffsetU] * u.y + m->part[kTexOffsetV] * v.y,
                    o.z + m->part[kTexOffsetU] * u.z + m->part[kTexOffsetV] * v.z};
  if (m->part[kTexAngle] != 0) {
    LineRecord axis = {};
    axis.direction = Vec3{source->plane->eq.a, source->plane->eq.b, source->plane->eq.c};
    double turn = m->part[kTexAngle] * M_PI / 180;
    RotateVectorAboutAxis(&axis, turn, &u, &u);
    RotateVectorAboutAxis(&axis, turn, &v, &v);
  }
  // the copy's transformation: a uniform scale about the origin
  Vec3 uc = {u.x * scale, u.y * scale, u.z * scale};
  Vec3 vc = {v.x * scale, v.y * scale, v.z * scale};
  m->part[kTexScaleU] *= VecLength(&uc);
  m->part[kTexScaleV] *= VecLength(&vc);
  VecNormalize(&uc, &uc);
  VecNormalize(&vc, &vc);
  Vec3 ot, ut, vt;
  TexAxes(target, &ot, &ut, &vt);
  m->part[kTexScaleU] = fabs(m->part[kTexScaleU]);
  m->part[kTexScaleV] = fabs(m->part[kTexScaleV]);
  if (VecDot(&vc, &vt) < 0) {
    m->part[kTexScaleV] = -m->part[kTexScaleV];
    vt = Vec3{-vt.x, -vt.y, -vt.z};
  }
  if (VecDot(&ut, &uc) < 0) {
    m->part[kTexScaleU] = -m->part[kTexScaleU];
    ut = Vec3{-ut.x, -ut.y, -ut.z};
  }
  Vec3 w = {texOrigin.x * scale - ot.x, texOrigin.y * scale - ot.y, texOrigin.z * scale - ot.z};
  m->part[kTexOffsetU] = VecDot(&w, &ut);
  m->part[kTexOffsetV] = VecDot(&w, &vt);
  Vec3 c;
  VecCross(&c, &ut, &uc);
  double sine = VecLength(&c);
  if (sine > 1) sine = 1;
  double angle = asin(sine);
  Vec3 tn = {target->plane->eq.a, target->plane->eq.b, target->plane->eq.c};
  if (VecDot(&c, &tn) < 0) angle = -angle;
  m->part[kTexAngle] = angle * 180 / M_PI;
  return 1;
}
