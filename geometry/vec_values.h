// Vectors and planes as values: small inline forms of the kernel's vector calls for code that
// reads better with expressions than with output arguments.
#pragma once

#include "geometry/geometry.h"

inline Vec3 V3(double x, double y, double z) { return Vec3{x, y, z}; }
inline Vec3 Plus(const Vec3& a, const Vec3& b) {
  Vec3 r;
  VecAdd(&r, &a, &b);
  return r;
}
inline Vec3 Minus(const Vec3& a, const Vec3& b) {
  Vec3 r;
  VecSub(&r, &a, &b);
  return r;
}
inline Vec3 Times(const Vec3& a, double s) {
  Vec3 r;
  VecScale(&r, &a, s);
  return r;
}
inline Vec3 Along(const Vec3& base, const Vec3& dir, double t) {
  return Plus(base, Times(dir, t));
}
inline double Dot(const Vec3& a, const Vec3& b) { return VecDot(&a, &b); }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  Vec3 r;
  VecCross(&r, &a, &b);
  return r;
}
inline double Length(const Vec3& a) { return VecLength(&a); }
inline Vec3 Unit(const Vec3& a) {
  Vec3 r;
  VecNormalize(&r, &a);
  return r;
}
inline Vec3 NormalOf(const PlaneEq& p) { return Vec3{p.a, p.b, p.c}; }
inline double PlaneValue(const PlaneEq& p, const Vec3& point) {
  return p.a * point.x + p.b * point.y + p.c * point.z + p.d;
}
// The plane with normal n through the point.
inline PlaneEq PlaneThrough(const Vec3& n, const Vec3& point) {
  return PlaneEq{n.x, n.y, n.z, -Dot(n, point)};
}
