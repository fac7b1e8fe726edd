// Surface evaluation: the point of a patch and its partial derivatives at (u, v) from the
// bicubic Bezier cell of the control net, with the two treatments of collapsed edges: the point
// snapped onto the pole and, while blending, the vanishing derivative made up from the pole
// normal and the derivative across a creased cell border blended with the neighbour cell's.
#include "surfaces/surfaces.h"

#include <math.h>

const double kPoleSnap = 1e-4;    // nearer a collapsed edge the point is the pole
const double kShortCross = 1e-8;  // a cross product shorter than this has no direction
const double kBlendMismatch = 1e-5;
const double kBorderStep = 1e-8;
const double kOneThird = 1.0 / 3.0;

int InquiryCount(int order) { return (order + 1) * (order + 2) / 2; }

int InquiryIndex(int order, int a, int b) {
  int index = 0;
  for (int k = 0; k < a; ++k) index += order - k + 1;
  return index + b;
}

static int ClampOrder(int order) { return order < 0 ? 0 : order > 3 ? 3 : order; }

// The cell of a parameter clamped into [0, count] and the fraction within it; the far border
// belongs to the last cell.
static int32_t CellOf(double* t, int32_t count, double* fraction) {
  if (*t < 0) *t = 0;
  if (*t > count) *t = count;
  int32_t cell = (int32_t)floor(*t);
  *fraction = *t - cell;
  if (cell >= count) {
    cell = count - 1;
    *fraction = 1.0;
  }
  return cell;
}

static const Vec3* NetAt(const SurfacePatch* patch, int32_t row, int32_t column) {
  return patch->net + (size_t)row * (size_t)(3 * patch->nu + 1) + column;
}

static void AddScaled(Vec3* to, const Vec3& x, double k) {
  to->x += k * x.x;
  to->y += k * x.y;
  to->z += k * x.z;
}

// The derivative made up at a collapsed edge: x scaled to the length 1/3 - distance.
static void AddPoleTerm(Vec3* derivative, const Vec3& x, double distance) {
  double length = VecLength(&x);
  if (length > kShortCross) AddScaled(derivative, x, (kOneThird - distance) / length);
}

// Whether the node of the curve has a crease: its outgoing tangent at k crossed with the
// incoming one at m.
static bool Creased(const CurveRecord& curve, int32_t k, int32_t m) {
  Vec3 x;
  VecCross(&x, &curve.nodes[k].outgoing, &curve.nodes[m].incoming);
  return VecLength(&x) > kShortCross;
}

// The fixed basis rows of a cell's end: the first derivatives at 0 and at 1.
static void EndBasis(double table[4][4], double t) { BernsteinBasis(table, t, 1); }

// Su blended across the u-border of cell (i, j) that fu lies near (a third of a cell or
// less), in a row next to a collapsed v edge; line is the grid line v = line whose u-iso-curve
// shows whether the border is creased.
static void BlendAcrossU(const SurfacePatch* patch, int32_t i, int32_t j, double fu,
                         const double vTable[4][4], double v, int32_t line, Vec3* su) {
  int32_t nu = patch->nu;
  bool closed = (patch->shapeFlags & kShapeClosedU) != 0;
  bool left = fu < kOneThird;
  if (!left && fu <= 2 * kOneThird) return;
  int32_t neighbour, k, m;
  double probe;
  if (left) {
    if (i > 0) {
      neighbour = i - 1;
      k = m = i;
      probe = i - kBorderStep;
    } else if (closed) {
      neighbour = nu - 1;
      k = 0;
      m = nu;
      probe = nu - kBorderStep;
    } else {
      return;
    }
  } else {
    if (i < nu - 1) {
      neighbour = i + 1;
      k = m = i + 1;
      probe = i + 1;
    } else if (closed) {
      neighbour = 0;
      k = 0;
      m = nu;
      probe = 0;
    } else {
      return;
    }
  }
  if (!Creased(patch->uIsoCurves[line], k, m)) return;
  double uEnd[4][4];
  EndBasis(uEnd, left ? 1.0 : 0.0);
  Vec3 t;
  NetCellPoint(&t, NetAt(patch, 3 * j, 3 * neighbour), 3 * nu + 1, uEnd, vTable, 1, 0);
  Vec3 check[3];
  InquireSurface(patch, probe, v, 1, check, 0);
  Vec3 gap;
  VecSub(&gap, &check[2], &t);
  if (VecLength(&gap) > kBlendMismatch) TraceToWindow(" --- InquireSurface blending error");
  double w = 3 * fu;
  double alpha = left ? (1 - w) / 2 : (w - 2) / 2;
  Vec3 own = *su;
  *su = Vec3{0, 0, 0};
  AddScaled(su, own, 1 - alpha);
  AddScaled(su, t, alpha);
}

// Sv blended across the v-border of cell (i, j) that fv lies near, in a column next to a
// collapsed u edge; line is the grid line u = line whose v-iso-curve shows the crease.
static void BlendAcrossV(const SurfacePatch* patch, int32_t i, int32_t j, double fv,
                         const double uTable[4][4], double u, int32_t line, Vec3* sv) {
  int32_t nu = patch->nu, nv = patch->nv;
  bool closed = (patch->shapeFlags & kShapeClosedV) != 0;
  bool below = fv < kOneThird;
  if (!below && fv <= 2 * kOneThird) return;
  int32_t neighbour, k, m;
  double probe;
  if (below) {
    if (j > 0) {
      neighbour = j - 1;
      k = m = j;
      probe = j - kBorderStep;
    } else if (closed) {
      neighbour = nv - 1;
      k = 0;
      m = nv;
      probe = nv - kBorderStep;
    } else {
      return;
    }
  } else {
    if (j < nv - 1) {
      neighbour = j + 1;
      k = m = j + 1;
      probe = j + 1;
    } else if (closed) {
      neighbour = 0;
      k = 0;
      m = nv;
      probe = 0;
    } else {
      return;
    }
  }
  if (!Creased(patch->vIsoCurves[line], k, m)) return;
  double vEnd[4][4];
  EndBasis(vEnd, below ? 1.0 : 0.0);
  Vec3 t;
  NetCellPoint(&t, NetAt(patch, 3 * neighbour, 3 * i), 3 * nu + 1, uTable, vEnd, 0, 1);
  Vec3 check[3];
  InquireSurface(patch, u, probe, 1, check, 0);
  Vec3 gap;
  VecSub(&gap, &check[1], &t);
  if (VecLength(&gap) > kBlendMismatch) TraceToWindow(" --- InquireSurface blending error");
  double alpha = below ? (1 - 3 * fv) / 2 : (3 * fv - 2) / 2;
  Vec3 own = *sv;
  *sv = Vec3{0, 0, 0};
  AddScaled(sv, own, 1 - alpha);
  AddScaled(sv, t, alpha);
}

void InquireSurface(const SurfacePatch* patch, double u, double v, int order, Vec3* result,
                    int blend) {
  order = ClampOrder(order);
  int count = InquiryCount(order);
  for (int k = 0; k < count; ++k) result[k] = Vec3{0, 0, 0};
  if (!patch || !patch->net || patch->nu < 1 || patch->nv < 1) return;
  int32_t nu = patch->nu, nv = patch->nv;
  double fu, fv;
  int32_t i = CellOf(&u, nu, &fu), j = CellOf(&v, nv, &fv);
  double uTable[4][4], vTable[4][4];
  BernsteinBasis(uTable, fu, order);
  BernsteinBasis(vTable, fv, order);
  const Vec3* corner = NetAt(patch, 3 * j, 3 * i);
  for (int a = 0; a <= order; ++a)
    for (int b = 0; a + b <= order; ++b)
      NetCellPoint(&result[InquiryIndex(order, a, b)], corner, 3 * nu + 1, uTable, vTable, a, b);

  uint8_t shape = patch->shapeFlags;
  if (!(shape & kShapeCollapsedAny)) return;
  bool blending = blend && order >= 1 && !(patch->surfFlags & kSurfNoBlend);
  Vec3* s = &result[0];
  Vec3* sv = order >= 1 ? &result[1] : nullptr;
  Vec3* su = order >= 1 ? &result[order + 1] : nullptr;
  Vec3 x;
  if ((shape & kShapeCollapsedVn) && j == nv - 1) {
    double d = nv - v;
    if (d < kPoleSnap) *s = *NetAt(patch, 3 * nv, 0);
    if (blending) {
      if (d < kOneThird) {
        VecCross(&x, sv, &patch->poleNormals[kPoleVn]);
        AddPoleTerm(su, x, d);
      }
      BlendAcrossU(patch, i, j, fu, vTable, v, j, su);
    }
  }
  if ((shape & kShapeCollapsedV0) && j == 0) {
    if (v < kPoleSnap) *s = *NetAt(patch, 0, 0);
    if (blending) {
      if (v < kOneThird) {
        VecCross(&x, sv, &patch->poleNormals[kPoleV0]);
        AddPoleTerm(su, x, v);
      }
      // the crease is looked for on the row's other border line, as for the top edge
      if (!((shape & kShapeCollapsedVn) && nv <= 1)) BlendAcrossU(patch, i, j, fu, vTable, v, j + 1, su);
    }
  }
  if ((shape & kShapeCollapsedUn) && i == nu - 1) {
    double d = nu - u;
    if (d < kPoleSnap) *s = *NetAt(patch, 0, 3 * nu);
    if (blending) {
      if (d < kOneThird) {
        VecCross(&x, &patch->poleNormals[kPoleUn], su);
        AddPoleTerm(sv, x, d);
      }
      BlendAcrossV(patch, i, j, fv, uTable, u, i, sv);
    }
  }
  if ((shape & kShapeCollapsedU0) && i == 0) {
    if (u < kPoleSnap) *s = *NetAt(patch, 0, 0);
    if (blending) {
      if (u < kOneThird) {
        VecCross(&x, &patch->poleNormals[kPoleU0], su);
        AddPoleTerm(sv, x, u);
      }
      if (!((shape & kShapeCollapsedUn) && nu <= 1)) BlendAcrossV(patch, i, j, fv, uTable, u, i + 1, sv);
    }
  }
}
