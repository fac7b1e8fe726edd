// The plane through three points. The normal is the cross product of the two longest edges
// of the triangle, taken at the vertex they share, so that a very short edge never decides
// it; it follows the right-hand rule of the order p0, p1, p2.
#include "geometry/geometry.h"

int PlaneThroughPoints(const Vec3* p0, const Vec3* p1, const Vec3* p2, PlaneEq* out) {
  Vec3 e01, e12, e20;
  VecSub(&e01, p1, p0);
  VecSub(&e12, p2, p1);
  VecSub(&e20, p0, p2);
  double l01 = VecLength(&e01), l12 = VecLength(&e12), l20 = VecLength(&e20);
  Vec3 n;
  const Vec3* at;
  // the shortest edge; the comparisons settle ties
  bool e20Shortest = l01 >= l12 ? l20 < l12 : l20 < l01;
  bool e12Shortest = !e20Shortest && l01 >= l12;
  if (e12Shortest) {
    VecCross(&n, &e20, &e01);
    at = p0;
  } else if (e20Shortest) {
    VecCross(&n, &e01, &e12);
    at = p1;
  } else {  // e01 shortest
    VecCross(&n, &e12, &e20);
    at = p2;
  }
  if (!VecNormalize(&n, &n)) {
    out->a = out->b = out->c = 0.0;
    return 0;
  }
  out->a = n.x;
  out->b = n.y;
  out->c = n.z;
  out->d = -VecDot(&n, at);
  return 1;
}
