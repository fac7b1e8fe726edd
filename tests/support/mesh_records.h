// Mesh records built by hand for the tests of the code that reads meshes: a vertex at a point
// with a packed normal, and a triangle of three vertices in front of a next triangle, every
// other field zero. Such records are the test's own: it takes them back from a polygon
// (SetSurfaceTriangles with null) before the polygon is freed.
#pragma once

#include "surfaces/surfaces.h"

inline SurfaceVertex MeshVertex(Vec3 pos, PackedNormal normal) {
  SurfaceVertex v = {};
  v.pos = pos;
  v.normal = normal;
  return v;
}

inline SurfaceTriangle MeshTriangle(SurfaceTriangle* next, SurfaceVertex* a, SurfaceVertex* b,
                                    SurfaceVertex* c) {
  SurfaceTriangle t = {};
  t.next = next;
  t.corner[0] = a;
  t.corner[1] = b;
  t.corner[2] = c;
  return t;
}
