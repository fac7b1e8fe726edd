// Shared helpers of the triangulation tests: polygons with holes made from coordinates in a
// plane's frame, the triangles a batch reports (with their corner normals), and the checks
// that a set of triangles covers a polygon exactly: the areas add up to the polygon's area
// less its holes, every triangle turns the same way, and sample points lie in exactly one
// triangle inside the polygon and in none outside.
#pragma once

#include <gtest/gtest.h>

#include "geometry/geometry.h"
#include "model/model.h"
#include "surfaces/surfaces.h"
#include "tests/support/test_support.h"

#include <math.h>

#include <stdio.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tri_test {

typedef std::vector<Vec2> Ring;

// A plane record for the plane through the point with the normal, its frame made canonical.
inline PLANE* MakePlane(Vec3 normal, Vec3 point) {
  PLANE* p = NewPlaneRecord();
  Vec3 n;
  VecNormalize(&n, &normal);
  p->eq = {n.x, n.y, n.z, -VecDot(&n, &point)};
  NormalisePlaneFrame(&p->eq, &p->origin, &p->uAxis, &p->normal);
  return p;
}

// The point at frame coordinates (x, y) of the plane.
inline Vec3 PlanePoint(const PLANE* plane, Vec2 q) {
  Vec3 v, out;
  VecCross(&v, &plane->normal, &plane->uAxis);
  out.x = plane->origin.x + q.x * plane->uAxis.x + q.y * v.x;
  out.y = plane->origin.y + q.x * plane->uAxis.y + q.y * v.y;
  out.z = plane->origin.z + q.x * plane->uAxis.z + q.y * v.z;
  return out;
}

// Frame coordinates of a point of the plane.
inline Vec2 FramePoint(const PLANE* plane, const Vec3* p) {
  Vec3 d, v;
  VecSub(&d, p, &plane->origin);
  VecCross(&v, &plane->normal, &plane->uAxis);
  return {VecDot(&d, &plane->uAxis), VecDot(&d, &v)};
}

// A closed polygon on the plane, its vertex list the ring's points in order, each point new.
inline POLY* MakeRing(const PLANE* plane, const Ring& ring, uint8_t flags = kPolyClosed) {
  POLY* p = NewPoly();
  p->plane = const_cast<PLANE*>(plane);
  p->attr = flags;
  EdgeCursor cells = StartEdges(p);
  for (const Vec2& q : ring) AppendNewVertex(&cells)->point->pos = PlanePoint(plane, q);
  return p;
}

// Hangs the holes on the polygon in order: the last one links back with kLastSibling set.
inline void AttachHoles(POLY* polygon, const std::vector<POLY*>& holes) {
  POLY* last = nullptr;
  for (POLY* h : holes) {
    h->attr |= kPolyHole;
    if (last)
      last->link = h;
    else
      polygon->chain = h;
    last = h;
  }
  if (last) {
    last->link = polygon;
    last->kind |= kLastSibling;
  }
}

inline POLY* MakePolygon(const PLANE* plane, const Ring& outer, const std::vector<Ring>& holes) {
  POLY* p = MakeRing(plane, outer);
  std::vector<POLY*> h;
  for (const Ring& r : holes) h.push_back(MakeRing(plane, r));
  AttachHoles(p, h);
  return p;
}

// The vertex cell at the index of the polygon's vertex list.
inline EDGE* CellAt(POLY* p, int i) {
  EDGE* e = p->edges;
  while (i-- > 0) e = e->next;
  return e;
}

// One reported triangle: its corner points and what TriangleNormals said during the call.
struct Triangle {
  Vec3 a, b, c;
  Vec3 na, nb, nc;
  int normals;
};

inline std::vector<Triangle>& Reported() {
  static std::vector<Triangle> list;
  return list;
}

inline void CollectTriangle(const Vec3* a, const Vec3* b, const Vec3* c) {
  Triangle t;
  t.a = *a;
  t.b = *b;
  t.c = *c;
  t.normals = TriangleNormals(&t.na, &t.nb, &t.nc);
  Reported().push_back(t);
}

// Triangulates the polygon in a batch of its own with the engine; the triangles reported.
inline std::vector<Triangle> Triangulate(int glu, POLY* p, int* result) {
  SetGluTriangulation(glu);
  Reported().clear();
  TriangulateBegin(CollectTriangle);
  *result = TriangulatePoly(p);
  TriangulateEnd();
  return Reported();
}

inline double Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

inline double RingArea(const Ring& r) {
  double s = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    const Vec2& p = r[i];
    const Vec2& q = r[(i + 1) % r.size()];
    s += p.x * q.y - q.x * p.y;
  }
  return s / 2;
}

// Even-odd test over all rings; points on an edge are not used as samples.
inline bool InsideRings(const std::vector<Ring>& rings, Vec2 p) {
  bool in = false;
  for (const Ring& r : rings)
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
      const Vec2& a = r[i];
      const Vec2& b = r[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
        in = !in;
    }
  return in;
}

// The exact cover: checks the triangles against the outer ring and holes (frame coordinates).
// sense: +1 every triangle must turn counter-clockwise about the plane's normal, 0 all the
// same way, either way.
inline ::testing::AssertionResult CoversExactly(const PLANE* plane, const Ring& outer,
                                               const std::vector<Ring>& holes,
                                               const std::vector<Triangle>& tris, int sense) {
  std::vector<Ring> rings = holes;
  rings.insert(rings.begin(), outer);
  double want = fabs(RingArea(outer));
  for (const Ring& h : holes) want -= fabs(RingArea(h));
  std::vector<std::array<Vec2, 3>> flat;
  double sum = 0;
  int positive = 0, negative = 0;
  Vec2 lo = outer[0], hi = outer[0];
  for (const Vec2& q : outer) {
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  for (const Triangle& t : tris) {
    std::array<Vec2, 3> f = {FramePoint(plane, &t.a), FramePoint(plane, &t.b),
                             FramePoint(plane, &t.c)};
    double a = Cross(f[0], f[1], f[2]) / 2;
    if (a > 1e-9) ++positive;
    if (a < -1e-9) ++negative;
    sum += fabs(a);
    flat.push_back(f);
  }
  if (sense > 0 && negative)
    return ::testing::AssertionFailure() << negative << " triangles turn clockwise";
  if (positive && negative)
    return ::testing::AssertionFailure() << positive << " turn one way, " << negative
                                         << " the other";
  if (fabs(sum - want) > 1e-7 * std::max(1.0, want))
    return ::testing::AssertionFailure() << "triangle area " << sum << ", polygon area " << want;
  // Sample points on a grid with offsets no corner of the tables lies on.
  const int n = 97;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      Vec2 p = {lo.x + (hi.x - lo.x) * (i + 0.31830988) / n,
                lo.y + (hi.y - lo.y) * (j + 0.27182818) / n};
      int hits = 0;
      for (const auto& f : flat) {
        double a = Cross(f[0], f[1], f[2]);
        if (fabs(a) < 1e-12) continue;
        double s = a > 0 ? 1 : -1;
        if (s * Cross(f[0], f[1], p) > 1e-12 && s * Cross(f[1], f[2], p) > 1e-12 &&
            s * Cross(f[2], f[0], p) > 1e-12)
          ++hits;
      }
      int expect = InsideRings(rings, p) ? 1 : 0;
      if (hits != expect)
        return ::testing::AssertionFailure() << "the point (" << p.x << ", " << p.y << ") lies in "
                                             << hits << " triangles, expected " << expect;
    }
  return ::testing::AssertionSuccess();
}

// A triangle as text of its corners in frame coordinates, starting at its least corner, so that
// sets of triangles compare whatever corner a triangle starts at.
inline std::string TriangleKey(const PLANE* plane, const Triangle& t) {
  Vec2 f[3] = {FramePoint(plane, &t.a), FramePoint(plane, &t.b), FramePoint(plane, &t.c)};
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (f[i].x < f[k].x || (f[i].x == f[k].x && f[i].y < f[k].y)) k = i;
  std::string s;
  char buf[64];
  for (int i = 0; i < 3; ++i) {
    const Vec2& q = f[(k + i) % 3];
    snprintf(buf, sizeof buf, "(%.6f %.6f)", q.x + 0.0, q.y + 0.0);
    s += buf;
  }
  return s;
}

inline std::vector<std::string> TriangleKeys(const PLANE* plane, const std::vector<Triangle>& tris,
                                             bool sorted) {
  std::vector<std::string> keys;
  for (const Triangle& t : tris) keys.push_back(TriangleKey(plane, t));
  if (sorted) std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace tri_test
