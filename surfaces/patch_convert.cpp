// The two descriptions of a patch turned into each other: the cubic Bezier control net built
// from the Hermite iso-curve network (with made-up tangents across collapsed edges) and the
// iso-curves rewritten from the net; the Bernstein basis table and the sum over one net cell
// that surface evaluation is built on.
#include "surfaces/surfaces.h"

#include <string.h>

const double kThird = 0.3333333333333333;
const double kPoleTangent = 0.01;  // length of a tangent made up across a collapsed edge

// ---- the net from the iso-curves ----------------------------------------------------------------

// A grid node with its four tangents: along u (outgoing, incoming) and along v.
struct GridCorner {
  Vec3 p, uOut, uIn, vOut, vIn;
};

static GridCorner CornerAt(const SurfacePatch* patch, int32_t i, int32_t j) {
  const CurveNode& u = patch->uIsoCurves[j].nodes[i];
  const CurveNode& v = patch->vIsoCurves[i].nodes[j];
  return GridCorner{u.position, u.outgoing, u.incoming, v.outgoing, v.incoming};
}

// 0.01 along a x b, or the zero vector when that has no direction.
static Vec3 PoleTangent(const Vec3& a, const Vec3& b) {
  Vec3 x;
  VecCross(&x, &a, &b);
  VecNormalize(&x, &x);
  VecScale(&x, &x, kPoleTangent);
  return x;
}

// Across a collapsed u edge the v tangents of a corner are made from the pole normal and the
// corner's u tangent; across a collapsed v edge the u tangents from its v tangent and the
// pole normal.
static void PoleAcrossU(GridCorner* c, const Vec3& normal) {
  c->vOut = c->vIn = PoleTangent(normal, c->uOut);
}
static void PoleAcrossV(GridCorner* c, const Vec3& normal) {
  c->uOut = c->uIn = PoleTangent(c->vOut, normal);
}

static Vec3 Plus(const Vec3& p, double k, const Vec3& a) {
  return Vec3{p.x + k * a.x, p.y + k * a.y, p.z + k * a.z};
}
static Vec3 Plus2(const Vec3& p, double k, const Vec3& a, double l, const Vec3& b) {
  return Vec3{p.x + k * a.x + l * b.x, p.y + k * a.y + l * b.y, p.z + k * a.z + l * b.z};
}

static void FillCell(SurfacePatch* patch, int32_t i, int32_t j) {
  int32_t nu = patch->nu, nv = patch->nv;
  GridCorner c00 = CornerAt(patch, i, j), c10 = CornerAt(patch, i + 1, j);
  GridCorner c01 = CornerAt(patch, i, j + 1), c11 = CornerAt(patch, i + 1, j + 1);
  uint8_t shape = patch->shapeFlags;
  if ((shape & kShapeCollapsedU0) && i == 0) {
    PoleAcrossU(&c00, patch->poleNormals[kPoleU0]);
    PoleAcrossU(&c01, patch->poleNormals[kPoleU0]);
  }
  if ((shape & kShapeCollapsedUn) && i == nu - 1) {
    PoleAcrossU(&c10, patch->poleNormals[kPoleUn]);
    PoleAcrossU(&c11, patch->poleNormals[kPoleUn]);
  }
  if ((shape & kShapeCollapsedV0) && j == 0) {
    PoleAcrossV(&c00, patch->poleNormals[kPoleV0]);
    PoleAcrossV(&c10, patch->poleNormals[kPoleV0]);
  }
  if ((shape & kShapeCollapsedVn) && j == nv - 1) {
    PoleAcrossV(&c01, patch->poleNormals[kPoleVn]);
    PoleAcrossV(&c11, patch->poleNormals[kPoleVn]);
  }
  const double k = kThird;
  Vec3 b[4][4];  // b[a][c]: a steps along u, c along v
  b[0][0] = c00.p;
  b[0][1] = Plus(c00.p, k, c00.vOut);
  b[0][2] = Plus(c01.p, -k, c01.vIn);
  b[0][3] = c01.p;
  b[1][0] = Plus(c00.p, k, c00.uOut);
  b[1][1] = Plus2(c00.p, k, c00.uOut, k, c00.vOut);
  b[1][2] = Plus2(c01.p, k, c01.uOut, -k, c01.vIn);
  b[1][3] = Plus(c01.p, k, c01.uOut);
  b[2][0] = Plus(c10.p, -k, c10.uIn);
  b[2][1] = Plus2(c10.p, k, c10.vOut, -k, c10.uIn);
  b[2][2] = Plus2(c11.p, -k, c11.uIn, -k, c11.vIn);
  b[2][3] = Plus(c11.p, -k, c11.uIn);
  b[3][0] = c10.p;
  b[3][1] = Plus(c10.p, k, c10.vOut);
  b[3][2] = Plus(c11.p, -k, c11.vIn);
  b[3][3] = c11.p;
  int32_t stride = 3 * nu + 1;
  for (int a = 0; a < 4; ++a)
    for (int c = 0; c < 4; ++c) patch->net[(size_t)(3 * j + c) * stride + 3 * i + a] = b[a][c];
}

int BuildControlNets(SurfacePatch* first) {
  for (SurfacePatch* p = first; p; p = p->next) {
    if (!p->net) {
      size_t points = (size_t)(3 * p->nu + 1) * (size_t)(3 * p->nv + 1);
      p->net = (Vec3*)Allocate(points * sizeof(Vec3));
      if (!p->net) return 0;
    }
    for (int32_t j = 0; j < p->nv; ++j)
      for (int32_t i = 0; i < p->nu; ++i) FillCell(p, i, j);
  }
  return 1;
}

// ---- the iso-curves from the net ------------------------------------------------------------------

// Node k of a curve along a line of the net: the points of the line are count + 1 grid points
// 3 apart with their Bezier neighbours between them.
static void NodeFromLine(CurveNode* node, const Vec3* line, size_t step, int32_t k, int32_t n) {
  const Vec3& at = line[(size_t)(3 * k) * step];
  node->position = at;
  if (k > 0) {
    VecSub(&node->incoming, &at, &line[(size_t)(3 * k - 1) * step]);
    VecScale(&node->incoming, &node->incoming, 3);
  }
  if (k < n) {
    VecSub(&node->outgoing, &line[(size_t)(3 * k + 1) * step], &at);
    VecScale(&node->outgoing, &node->outgoing, 3);
  }
  if (k == 0) node->incoming = node->outgoing;
  if (k == n) node->outgoing = node->incoming;
}

void UpdateCurvesFromNet(SurfacePatch* patch) {
  if (!patch || !patch->net) return;
  int32_t nu = patch->nu, nv = patch->nv;
  size_t stride = (size_t)(3 * nu + 1);
  for (int32_t i = 0; i <= nu; ++i)  // v-iso-curve i runs down column 3i
    for (int32_t j = 0; j <= nv; ++j)
      NodeFromLine(&patch->vIsoCurves[i].nodes[j], patch->net + 3 * i, stride, j, nv);
  for (int32_t j = 0; j <= nv; ++j)  // u-iso-curve j runs along row 3j
    for (int32_t i = 0; i <= nu; ++i)
      NodeFromLine(&patch->uIsoCurves[j].nodes[i], patch->net + (size_t)(3 * j) * stride, 1, i, nu);
}

// ---- the basis and one cell -----------------------------------------------------------------------

void BernsteinBasis(double table[4][4], double t, int order) {
  double s = 1 - t;
  table[0][0] = s * s * s;
  table[1][0] = 3 * t * s * s;
  table[2][0] = 3 * t * t * s;
  table[3][0] = t * t * t;
  if (order < 1) return;
  table[0][1] = -3 * s * s;
  table[1][1] = 3 * s * (1 - 3 * t);
  table[2][1] = 3 * t * (2 - 3 * t);
  table[3][1] = 3 * t * t;
  if (order < 2) return;
  table[0][2] = 6 * s;
  table[1][2] = 6 * (3 * t - 2);
  table[2][2] = 6 * (1 - 3 * t);
  table[3][2] = 6 * t;
  if (order < 3) return;
  table[0][3] = -6;
  table[1][3] = 18;
  table[2][3] = -18;
  table[3][3] = 6;
}

Vec3* NetCellPoint(Vec3* out, const Vec3* corner, int32_t rowStride, const double uTable[4][4],
                   const double vTable[4][4], int du, int dv) {
  double x = 0, y = 0, z = 0;
  for (int r = 0; r < 4; ++r) {
    const Vec3* row = corner + (size_t)r * (size_t)rowStride;
    for (int c = 0; c < 4; ++c) {
      double w = vTable[r][dv] * uTable[c][du];
      x += w * row[c].x;
      y += w * row[c].y;
      z += w * row[c].z;
    }
  }
  *out = Vec3{x, y, z};
  return out;
}
