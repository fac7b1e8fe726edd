// Shapes of the welding tests: closed polygons on the plane of their points, and a wall of
// two triangles whose shared corners lie a gap apart.
#pragma once

#include "tests/model/store_test_env.h"

namespace weld_shapes {

using namespace model_test;

inline POLY* OnPlane(std::initializer_list<Vec3> points) {
  POLY* p = MakePoly(points);
  p->attr |= kPolyClosed;
  EXPECT_EQ(FitPolyPlane(p, 0), 0);
  return p;
}

// A wall of two triangles that meet along x = 1; the second one's points lie gap away.
struct TwoTriangles {
  WALL* wall;
  POLY* a;
  POLY* b;
};
inline TwoTriangles MakeTwoTriangles(double gap) {
  TwoTriangles t;
  t.wall = NewWall();
  LinkChild(&ModelHead, t.wall);
  t.a = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  t.b = OnPlane({{1 + gap, 0, 0}, {2, 0, 0}, {1 + gap, 1, 0}});
  AdoptPolys(t.wall, static_cast<POLY*>(Chain({t.a, t.b})));
  return t;
}

inline VRTX* Corner(POLY* p, int i) {
  EDGE* e = p->edges;
  while (i--) e = e->next;
  return e->point;
}

}  // namespace weld_shapes
