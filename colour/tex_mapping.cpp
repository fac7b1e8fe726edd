// Texture mappings of polygons: the default and the current mapping that paint takes, the
// comparison of mappings part by part, giving a polygon a mapping of its own (whole or by
// parts) or dropping it, the texture axes of a polygon, refitting a copied mapping to the
// copy, and the mapping's record in model files. The mapping lives in the polygon's surface
// attachment, which is made when the polygon has none and goes when nothing else is left in it.
#include "colour/colour.h"
#include "colour/colour_model_hooks.h"

#include "geometry/geometry.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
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

// The attachment goes with its mapping when nothing else of a surface is kept in it.
static void DropEmptyAttachment(POLY* polygon) {
  SurfaceAttachment* s = polygon->surface;
  if (!s || s->texMapping || s->patches || s->patchData || s->triangles || s->recording ||
      s->exchangeData || s->extraMatrix)
    return;
  FreeSurfaceData(polygon);
}

int SetPolyTexMapping(POLY* polygon, const TexMapping* mapping, int remove, int mask) {
  if (!polygon) return 0;
  const int kAllParts = kTexMaskOffsetU | kTexMaskOffsetV | kTexMaskScaleU | kTexMaskScaleV |
                        kTexMaskAngle;
  TexMapping* own = OwnMapping(polygon);
  if (own) {
    // removing: the mapping goes when no part is locked or the locked ones are the default's;
    // otherwise the locked parts stay and the others are copied as for a change
    if (remove && (mask == 0 || SameTexMapping(own, &kDefaultMapping, kAllParts & ~mask))) {
      FreeBlock(polygon->surface->texMapping);
      polygon->surface->texMapping = nullptr;
      DropEmptyAttachment(polygon);
      return 1;
    }
    if (!mapping || SameTexMapping(own, mapping, mask)) return 0;
  } else {
    if (remove || !mapping) return 0;
    SurfaceAttachment* s = polygon->surface;
    if (!s) s = polygon->surface = NewSurfaceAttachment();
    if (!s) return 0;
    own = (TexMapping*)Allocate(sizeof(TexMapping));
    if (!own) {
      DropEmptyAttachment(polygon);
      return 0;
    }
    *own = kDefaultMapping;
    s->texMapping = own;
  }
  for (int i = 0; i < 5; ++i)
    if (!(mask & kPartBits[i])) own->part[i] = mapping->part[i];
  return 1;
}

// The axes of a plane with unit normal n: u its horizontal direction ((1, 0, 0) on a horizontal
// plane), v = n x u, both reversed when v points down.
static void AxesOfNormal(const Vec3& n, Vec3* u, Vec3* v) {
  Vec3 horizontal = {n.y, -n.x, 0};
  if (!VecNormalize(u, &horizontal)) *u = Vec3{1, 0, 0};
  VecCross(v, &n, u);
  if (v->z < 0) {
    *u = Vec3{-u->x, -u->y, -u->z};
    *v = Vec3{-v->x, -v->y, -v->z};
  }
}

// Whether the polygon is measured in its own plane (else at the origin in the base plane).
static bool MeasuredInOwnPlane(const POLY* polygon) {
  return polygon && polygon->plane && polygon->edges && polygon->edges->point &&
         polygon->plane != HyperPlane;
}

static Vec3 NormalOf(const PLANE* plane) {
  return plane ? Vec3{plane->eq.a, plane->eq.b, plane->eq.c} : Vec3{0, 0, 1};
}

void TexAxes(const POLY* polygon, Vec3* origin, Vec3* u, Vec3* v) {
  bool measured = MeasuredInOwnPlane(polygon);
  *origin = measured ? polygon->edges->point->pos : Vec3{0, 0, 0};
  AxesOfNormal(NormalOf(measured ? polygon->plane : BasePlane), u, v);
}

static Vec3 Negated(const Vec3& v) { return Vec3{-v.x, -v.y, -v.z}; }

static Vec3 PlaneNormal(const POLY* polygon) { return NormalOf(polygon->plane); }

// The frame a mapping was measured in: the origin, the plane's normal and its texture axes.
struct TexFrame {
  Vec3 origin, normal, u, v;
};

// The mapping m, measured in the frame "from", refitted so that the texture lies on the target
// as it lay in that frame carried by the matrix (null: none).
static void FitToTarget(TexMapping* m, TexFrame from, POLY* target, const Matrix4* matrix) {
  Vec3 o = from.origin, u = from.u, v = from.v;
  if (m->part[kTexScaleU] < 0) u = Negated(u);
  if (m->part[kTexScaleV] < 0) v = Negated(v);
  Vec3 texOrigin = {o.x + m->part[kTexOffsetU] * u.x + m->part[kTexOffsetV] * v.x,
                    o.y + m->part[kTexOffsetU] * u.y + m->part[kTexOffsetV] * v.y,
                    o.z + m->part[kTexOffsetU] * u.z + m->part[kTexOffsetV] * v.z};
  if (m->part[kTexAngle] != 0) {
    LineRecord axis = {};
    axis.direction = from.normal;
    double turn = m->part[kTexAngle] * M_PI / 180;
    RotateVectorAboutAxis(&axis, turn, &u, &u);
    RotateVectorAboutAxis(&axis, turn, &v, &v);
  }
  // the texture's axes and origin carried by the transformation
  Vec3 uc = u, vc = v, placed = texOrigin;
  if (matrix) {
    MatTransformDir(&uc, matrix, &u);
    MatTransformDir(&vc, matrix, &v);
    MatTransformPoint(&placed, matrix, &texOrigin);
  }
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
    vt = Negated(vt);
  }
  if (VecDot(&ut, &uc) < 0) {
    m->part[kTexScaleU] = -m->part[kTexScaleU];
    ut = Negated(ut);
  }
  Vec3 w = {placed.x - ot.x, placed.y - ot.y, placed.z - ot.z};
  m->part[kTexOffsetU] = VecDot(&w, &ut);
  m->part[kTexOffsetV] = VecDot(&w, &vt);
  Vec3 c;
  VecCross(&c, &ut, &uc);
  double sine = VecLength(&c);
  if (sine > 1) sine = 1;
  double angle = asin(sine);
  Vec3 tn = PlaneNormal(target);
  if (VecDot(&c, &tn) < 0) angle = -angle;
  m->part[kTexAngle] = angle * 180 / M_PI;
}

int FitTexMapping(const POLY* source, POLY* target, const Matrix4* matrix) {
  TexMapping* m = OwnMapping(target);
  if (!source || !source->plane || !target || !target->plane || !OwnMapping(source) || !m)
    return 0;
  TexFrame from;
  TexAxes(source, &from.origin, &from.u, &from.v);
  from.normal = PlaneNormal(source);
  FitToTarget(m, from, target, matrix);
  return 1;
}

// Below this the matrix's linear part is taken as singular: no polygon maps back through it.
static const double kSingularDeterminant = 1e-12;

int TransformTexMapping(POLY* polygon, const Matrix4* matrix) {
  TexMapping* m = OwnMapping(polygon);
  if (!m || !matrix || !polygon->plane) return 0;
  const double(*a)[4] = matrix->m;
  double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  if (!(fabs(det) > kSingularDeterminant)) return 0;
  // The frame the mapping was measured in: the polygon as it lay before the matrix carried it
  // where it is. Its origin is the first vertex carried back; its normal is the polygon's
  // normal carried back as a plane's normal (A n for points carried as x A + t, row vectors).
  TexFrame from;
  if (MeasuredInOwnPlane(polygon)) {
    Matrix4 back;
    MatInvert(&back, matrix);
    MatTransformPoint(&from.origin, &back, &polygon->edges->point->pos);
    Vec3 n = PlaneNormal(polygon);
    Vec3 carried = {a[0][0] * n.x + a[0][1] * n.y + a[0][2] * n.z,
                    a[1][0] * n.x + a[1][1] * n.y + a[1][2] * n.z,
                    a[2][0] * n.x + a[2][1] * n.y + a[2][2] * n.z};
    if (!VecNormalize(&from.normal, &carried)) return 0;
    // turned as the model's planes are (the first of c, a, b that is not zero is positive), as
    // the plane the polygon lay on there was
    PlaneEq eq = {from.normal.x, from.normal.y, from.normal.z, 0}, canonical;
    PlaneFromNormal(&eq, &canonical);
    from.normal = Vec3{canonical.a, canonical.b, canonical.c};
  } else {
    // measured at the origin in the base plane wherever it lies
    from.origin = Vec3{0, 0, 0};
    from.normal = NormalOf(BasePlane);
  }
  AxesOfNormal(from.normal, &from.u, &from.v);
  FitToTarget(m, from, polygon, matrix);
  return 1;
}

void TransformVertexNormals(POLY* polygon, const Matrix4* matrix) {
  if (!polygon || !matrix) return;
  EDGE* first = polygon->edges;
  EDGE* e = first;
  do {
    if (!e) return;
    if (e->word) e->word = TransformPackedNormal(e->word, matrix);
    e = e->next;
  } while (e != first);
}

// ---- the per-polygon record of model files ---------------------------------------------------

void WritePolyTexMapping(const POLY* polygon) {
  const TexMapping* own = OwnMapping(polygon);
  uint8_t size = own ? (uint8_t)sizeof(TexMapping) : 0;
  ModelWrite(1, &size);
  if (own) ModelWrite(sizeof(TexMapping), own);
}

int ReadPolyTexMapping(POLY* polygon) {
  uint8_t size = 0;
  if (!ModelRead(1, &size)) return 0;
  if (size == 0) return 1;
  if (size != sizeof(TexMapping)) {
    ReportDamagedData();
    return 0;
  }
  SurfaceAttachment* s = polygon ? polygon->surface : nullptr;
  TexMapping* record = s ? (TexMapping*)Allocate(sizeof(TexMapping)) : nullptr;
  if (!record) {
    // no attachment to keep it in, or no memory: the record is read past
    ModelSeek(size);
    return !ModelReadFailed();
  }
  if (!ModelRead(size, record)) {
    FreeBlock(record);
    return 0;
  }
  FreeBlock(s->texMapping);
  s->texMapping = record;
  return 1;
}

int SkipPolyTexMapping() {
  uint8_t size = 0;
  if (!ModelRead(1, &size)) return 0;
  if (size && size != sizeof(TexMapping)) {
    ReportDamagedData();
    return 0;
  }
  if (size) ModelSeek(size);
  return !ModelReadFailed();
}

// the model store's hooks into this subsystem are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetColourModelHooks(), true);
