// Helpers shared by the three files of the Gis stack, not for other subsystems: taking a slot
// for any kind of element, and small value forms of the vector helpers that keep the
// intersection formulas readable.
#pragma once

#include "geometry/geometry.h"

#include <math.h>

// A zeroed element of the kind in front of chain next, after the check before allocations;
// -1 when no slot is free.
int GisNewElement(int32_t kind, int next);
// A point element in front of chain next; plane null: a point without a plane.
int GisNewPoint(int next, const Vec3* point, const PlaneEq* plane);
// Puts a new point in front of *chain; *chain stays as it was when no slot is free.
void GisPrependPoint(int* chain, const Vec3* point, const PlaneEq* plane);
// The last slot of a non-empty chain.
int GisChainLast(int chain);
// Appends chain b behind the last element of chain a; the head of the joined chain.
int GisJoinChains(int a, int b);

static inline Vec3 V3(double x, double y, double z) { return Vec3{x, y, z}; }
static inline Vec3 Plus(const Vec3& a, const Vec3& b) {
  Vec3 r;
  VecAdd(&r, &a, &b);
  return r;
}
static inline Vec3 Minus(const Vec3& a, const Vec3& b) {
  Vec3 r;
  VecSub(&r, &a, &b);
  return r;
}
static inline Vec3 Times(const Vec3& a, double s) {
  Vec3 r;
  VecScale(&r, &a, s);
  return r;
}
static inline Vec3 Along(const Vec3& base, const Vec3& dir, double t) {
  return Plus(base, Times(dir, t));
}
static inline double Dot(const Vec3& a, const Vec3& b) { return VecDot(&a, &b); }
static inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  Vec3 r;
  VecCross(&r, &a, &b);
  return r;
}
static inline double Length(const Vec3& a) { return VecLength(&a); }
static inline Vec3 Unit(const Vec3& a) {
  Vec3 r;
  VecNormalize(&r, &a);
  return r;
}
static inline Vec3 NormalOf(const PlaneEq& p) { return Vec3{p.a, p.b, p.c}; }
static inline double PlaneValue(const PlaneEq& p, const Vec3& point) {
  return p.a * point.x + p.b * point.y + p.c * point.z + p.d;
}
// The plane with normal n through the point.
static inline PlaneEq PlaneThrough(const Vec3& n, const Vec3& point) {
  return PlaneEq{n.x, n.y, n.z, -Dot(n, point)};
}
