// The buildings of the model clear's tests: floors of slabs with a hole, walls (one on the
// slab's own corner points), a roof and an object placed on each slab, every polygon fitted to
// its plane and put into the depth list through the model store's entry (nothing is listed
// while the display has not filled it). NamedObject is each test file's own: an object of the
// library names with the parameter block its program frees.
#pragma once

#include "tests/model/store_test_env.h"

namespace model_clear_test {

using namespace model_test;

OBJCT* NamedObject(const char* lib, const char* name);

// A closed rectangle with new points, fitted to its plane and put in the depth list.
inline POLY* Face(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  POLY* p = MakePoly({a, b, c, d, a});
  EXPECT_EQ(0, FitPolyPlane(p, 0));
  HookDepthAppend(p);
  return p;
}

inline POLY* Floorplate(double x, double y, double z, double size) {
  return Face({x, y, z}, {x + size, y, z}, {x + size, y + size, z}, {x, y + size, z});
}

// A building of floors, each with a slab (with a hole), walls sharing the slab's corner
// points, a roof, and an object placed on the slab.
inline void AddBuilding(PARCL* parcel, double x, int floors, int walls) {
  BUILD* building = NewBuild();
  LinkChild(parcel, building);
  for (int f = 0; f < floors; ++f) {
    double z = 3.0 * f;
    FLOOR* floor = NewFloor();
    LinkChild(building, floor);
    SLAB* slab = NewSlab();
    LinkChild(floor, slab);
    POLY* plate = Floorplate(x, 0, z, 10);
    POLY* hole = Floorplate(x + 2, 2, z, 1);
    hole->attr |= kPolyHole;
    AdoptPolys(plate, hole);
    AdoptPolys(slab, plate);
    plate->curve = (CurveRecord*)Allocate(48);
    for (int w = 0; w < walls; ++w) {
      WALL* wall = NewWall();
      LinkChild(slab, wall);
      double wx = x + w;
      POLY* face = Face({wx, 0, z}, {wx + 1, 0, z}, {wx + 1, 0, z + 3}, {wx, 0, z + 3});
      AdoptPolys(wall, face);
    }
    // A wall on the slab's own corner points: shared points.
    WALL* shared = NewWall();
    LinkChild(slab, shared);
    POLY* onCorners = NewPoly();
    EdgeCursor cells = StartEdges(onCorners);
    int n = 0;
    for (EDGE* e = plate->edges; e && n < 3; e = e->next, ++n)
      AppendEdge(&cells)->point = RetainVrtx(e->point);
    EXPECT_EQ(0, FitPolyPlane(onCorners, 0));
    AdoptPolys(shared, onCorners);
    OBJCT* chair = NamedObject("Furniture", f % 2 ? "Chair" : "Table");
    LinkChild(plate, chair);
    AdoptPolys(chair, Floorplate(x + 5, 5, z + 0.5, 0.5));
  }
  ROOF* roof = NewRoof();
  LinkChild(building, roof);
  AdoptPolys(roof, Face({x, 0, 30}, {x + 10, 0, 30}, {x + 10, 5, 35}, {x, 5, 35}));
}

inline void AddToList(LINK** head, void* item) {
  LINK* cell = NewLink();
  cell->item = item;
  cell->next = *head;
  *head = cell;
}

}  // namespace model_clear_test
