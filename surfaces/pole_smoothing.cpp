// Control nets turned by a quarter turn, and the smoothing of a net next to its collapsed
// edges (poles): the rows across the pole rows made smooth through their node points, the
// columns through the node rows refitted as curves with arc-length tangents.
#include <math.h>
#include <string.h>

#include "surfaces/curve_length.h"
#include "model/model.h"
#include "surfaces/surfaces.h"

static Vec3* TurnTarget(Vec3* target, int32_t a, int32_t b) {
  if (target) return target;
  return (Vec3*)Allocate((size_t)(3 * a + 3) * (size_t)(3 * b + 3) * sizeof(Vec3));
}

Vec3* TurnNetLeft(const Vec3* source, Vec3* target, int32_t a, int32_t b) {
  if (!source || !(target = TurnTarget(target, a, b))) return target;
  int32_t sw = 3 * a + 1, tw = 3 * b + 1;
  for (int32_t i = 0; i <= 3 * b; ++i)
    for (int32_t j = 0; j <= 3 * a; ++j)
      target[(size_t)(3 * a - j) * tw + i] = source[(size_t)i * sw + j];
  return target;
}

Vec3* TurnNetRight(const Vec3* source, Vec3* target, int32_t a, int32_t b) {
  if (!source || !(target = TurnTarget(target, a, b))) return target;
  int32_t sw = 3 * a + 1, tw = 3 * b + 1;
  for (int32_t i = 0; i <= 3 * b; ++i)
    for (int32_t j = 0; j <= 3 * a; ++j)
      target[(size_t)j * tw + (3 * b - i)] = source[(size_t)i * sw + j];
  return target;
}

static Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
static Vec3 AddScaled(const Vec3& a, const Vec3& d, double s) {
  return Vec3{a.x + d.x * s, a.y + d.y * s, a.z + d.z * s};
}
static double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static Vec3 Unit(const Vec3& a) {
  Vec3 d;
  VecNormalize(&d, &a);
  return d;
}

// The reflection rule of an open row's end: the inner point beside the end point mirrors the
// tangent at the next node across the direction from the end to that node.
static Vec3 ReflectedInner(const Vec3& end, const Vec3& node, const Vec3& tangent) {
  Vec3 c = Unit(Sub(node, end));
  if (Dot(c, c) == 0) return end;
  double ct = Dot(c, tangent);
  Vec3 r = Vec3{2 * c.x * ct - tangent.x, 2 * c.y * ct - tangent.y, 2 * c.z * ct - tangent.z};
  return AddScaled(end, r, 1.0 / 3);
}

static void SmoothRowsInU(Vec3* net, int32_t nu, int32_t nv, bool closed, bool nodesOnly) {
  int32_t w = 3 * nu + 1;
  for (int32_t r = 1; r < 3 * nv; ++r) {
    Vec3* row = net + (size_t)r * w;
    for (int32_t k = closed ? 0 : 1; k < nu; ++k) {
      int32_t c = 3 * k, before = k == 0 ? 3 * nu - 1 : c - 1;
      if (nodesOnly) {
        row[c] = AddScaled(row[before], Sub(row[c + 1], row[before]), 0.5);
        continue;
      }
      Vec3 p = row[c], a = row[k == 0 ? 3 * nu - 3 : c - 3], b = row[c + 3];
      Vec3 d = Unit(Sub(b, a));
      row[before] = AddScaled(p, d, -fabs(Dot(d, Sub(p, a))) / 3);
      row[c + 1] = AddScaled(p, d, fabs(Dot(d, Sub(b, p))) / 3);
    }
    if (!closed && !nodesOnly) {
      Vec3 t0 = Sub(row[3], row[2]);
      row[1] = ReflectedInner(row[0], row[3], Vec3{3 * t0.x, 3 * t0.y, 3 * t0.z});
      Vec3 t1 = Sub(row[3 * nu - 2], row[3 * nu - 3]);
      Vec3 c = Unit(Sub(row[3 * nu - 3], row[3 * nu]));
      Vec3 tangent{3 * t1.x, 3 * t1.y, 3 * t1.z};
      if (Dot(c, c) == 0) {
        row[3 * nu - 1] = row[3 * nu];
      } else {
        double ct = Dot(c, tangent);
        Vec3 m{2 * c.x * ct - tangent.x, 2 * c.y * ct - tangent.y, 2 * c.z * ct - tangent.z};
        row[3 * nu - 1] = AddScaled(row[3 * nu], m, -1.0 / 3);
      }
    }
    if (closed) row[3 * nu] = row[0];
  }
}

static void SmoothColumnsInV(Vec3* net, int32_t nu, int32_t nv, bool closed) {
  int32_t w = 3 * nu + 1;
  CurveRecord* curve = NewCurve(nv);
  if (!curve) return;
  auto at = [&](int32_t r, int32_t c) -> Vec3& { return net[(size_t)r * w + c]; };
  for (int32_t c = 0; c < w; ++c) {
    CurveNode* nodes = curve->nodes;
    for (int32_t i = 0; i <= nv; ++i) {
      nodes[i].position = at(3 * i, c);
      nodes[i].incoming = nodes[i].outgoing = Vec3{0, 0, 0};
    }
    Vec3 first = Sub(at(1, c), at(0, c)), last = Sub(at(3 * nv, c), at(3 * nv - 1, c));
    nodes[0].outgoing = Vec3{3 * first.x, 3 * first.y, 3 * first.z};
    nodes[nv].incoming = Vec3{3 * last.x, 3 * last.y, 3 * last.z};
    for (int32_t i = 1; i < nv; ++i)
      nodes[i].outgoing = nodes[i].incoming = Unit(Sub(at(3 * i + 3, c), at(3 * i - 3, c)));
    FitTangentsToArcs(curve);
    for (int32_t i = 1; i < nv; ++i) {
      Vec3 p, t;
      CurvePoint(&p, curve, i);
      CurveDerivative(&t, curve, i);
      at(3 * i, c) = p;
      at(3 * i - 1, c) = AddScaled(p, t, -1.0 / 3);
      at(3 * i + 1, c) = AddScaled(p, t, 1.0 / 3);
    }
  }
  FreeBlock(curve);
  if (closed)
    for (int32_t r = 1; r < 3 * nv; ++r) at(r, 3 * nu) = at(r, 0);
}

void SmoothPoleNet(Vec3* net, int32_t nu, int32_t nv, int closed) {
  if (!net || nu < 1 || nv < 1) return;
  SmoothRowsInU(net, nu, nv, closed != 0, false);
  SmoothColumnsInV(net, nu, nv, closed != 0);
  SmoothRowsInU(net, nu, nv, closed != 0, true);
}
