// Patches for the projection tests: a patch through an analytic shape (grid nodes on it, its
// derivatives as tangents), two-vertex polygons on surfaces, and the cutting plane of an edge.
#pragma once

#include <math.h>
#include <string.h>

#include "surfaces/surfaces.h"

namespace projection_samples {

typedef Vec3 (*Shape)(double u, double v);

inline Vec3 Cylinder(double u, double v) { return Vec3{2 * cos(0.4 * u), 2 * sin(0.4 * u), v}; }
inline Vec3 Saddle(double u, double v) { return Vec3{u, v, 0.2 * (u - 1.5) * (u - 1.5) - 0.2 * (v - 1.5) * (v - 1.5)}; }
inline Vec3 Tube(double u, double v) {  // closed along u: four cells once round
  double a = u * acos(-1.0) / 2;
  return Vec3{2 * cos(a), 2 * sin(a), v};
}
inline Vec3 Dome(double u, double v) { return Vec3{u, v, 1 - 0.2 * ((u - 1.5) * (u - 1.5) + (v - 1.5) * (v - 1.5))}; }
inline Vec3 Sheet(double u, double v) { return Vec3{u, v, 0.3 * sin(0.8 * u) * cos(0.6 * v)}; }

// A patch of nu x nv cells through the shape: grid nodes on it, the Hermite tangents its
// derivatives, zero twist.
inline SurfacePatch* ShapedPatch(int32_t nu, int32_t nv, Shape shape, double u0 = 0) {
  SurfacePatch* p = NewSurfacePatch(nu, nv);
  size_t columns = (size_t)(3 * nu + 1);
  p->net = (Vec3*)Allocate(columns * (size_t)(3 * nv + 1) * sizeof(Vec3));
  const double h = 1e-5;
  for (int r = 0; r <= 3 * nv; ++r)
    for (int c = 0; c <= 3 * nu; ++c) {
      int i = (c + 1) / 3, j = (r + 1) / 3;
      double a = (c - 3 * i) / 3.0, b = (r - 3 * j) / 3.0;
      Vec3 f = shape(u0 + i, j), fu0 = shape(u0 + i - h, j), fu1 = shape(u0 + i + h, j),
           fv0 = shape(u0 + i, j - h), fv1 = shape(u0 + i, j + h);
      p->net[(size_t)r * columns + (size_t)c] =
          Vec3{f.x + a * (fu1.x - fu0.x) / (2 * h) + b * (fv1.x - fv0.x) / (2 * h),
               f.y + a * (fu1.y - fu0.y) / (2 * h) + b * (fv1.y - fv0.y) / (2 * h),
               f.z + a * (fu1.z - fu0.z) / (2 * h) + b * (fv1.z - fv0.z) / (2 * h)};
    }
  UpdateCurvesFromNet(p);
  return p;
}

inline Vec3 At(const SurfacePatch* p, double u, double v) {
  Vec3 r[1];
  InquireSurface(p, u, v, 0, r, 1);
  return r[0];
}

// A polygon of two surface vertices (a, b) as the outline projection hands them over.
struct Edge2 {
  POLY* polygon;
  EDGE* a;
  EDGE* b;
};

inline EDGE* SurfaceVertexCell(POLY* polygon, SurfacePatch* p, double u, double v) {
  EDGE* e = AppendNewVertex(polygon);
  e->point->surfPatch = p;
  e->point->surfU = u;
  e->point->surfV = v;
  e->point->pos = At(p, u, v);
  return e;
}

inline Edge2 TwoVertices(SurfacePatch* pa, double ua, double va, SurfacePatch* pb, double ub, double vb) {
  Edge2 e;
  e.polygon = NewPoly();
  e.a = SurfaceVertexCell(e.polygon, pa, ua, va);
  e.b = SurfaceVertexCell(e.polygon, pb, ub, vb);
  return e;
}

inline void SetCutPlane(const Vec3& from, const Vec3& to, const Vec3& direction) {
  Vec3 c, n;
  VecSub(&c, &to, &from);
  VecNormalize(&c, &c);
  VecCross(&n, &direction, &c);
  VecNormalize(&n, &n);
  CutPlane.normal = n;
  CutPlane.d = -VecDot(&n, &from);
}

// Two sheets of 2 x 2 cells, the second starting at u = bStart of the shape, joined along the
// edge edgeA of the first and edgeB of the second (the joined-edge bits share the values of the
// collapsed-edge bits), the cells along the joint paired in order.
inline SurfacePatch* JoinedPair(double bStart, uint8_t edgeA, uint8_t edgeB) {
  SurfacePatch* a = ShapedPatch(2, 2, Sheet);
  SurfacePatch* b = ShapedPatch(2, 2, Sheet, bStart);
  a->next = b;
  a->first = b->first = a;
  b->patchIndex = 1;
  a->surfFlags |= edgeA;
  b->surfFlags |= edgeB;
  PatchJoinGroup* g = (PatchJoinGroup*)Allocate(sizeof(PatchJoinGroup) + sizeof(PatchJoin*));
  memset(g, 0, sizeof *g);
  PatchJoin* j = NewPatchJoin(2);
  j->a = a;
  j->b = b;
  j->edgeA = edgeA;
  j->edgeB = edgeB;
  int16_t* cells = JoinCells(j);
  for (int t = 0; t < 2; ++t) {
    cells[3 * t] = (int16_t)t;
    cells[3 * t + 1] = (int16_t)t;
    cells[3 * t + 2] = (int16_t)t;
  }
  GroupJoins(g)[0] = j;
  g->count = 1;
  a->joinGroups = g;
  return a;
}

}  // namespace projection_samples
