// The house of the whole-picture tests: a box of 4 x 3 x 2.5 with a window cut in its front
// face under a gable roof, built into the model, and the view that looks at it from the
// south-east.
#pragma once

#include "tests/model/model_test_env.h"
#include "tests/modelfile/model_file_env.h"
#include "tests/support/test_views.h"

namespace display_test {

using model_file_test::Elem;
using model_test::Chain;
using model_test::ShadedFace;

const int kWallShade = 1, kRoofShade = 3;

inline POLY* ChainOf(std::initializer_list<Node*> polygons) {
  return static_cast<POLY*>(Chain(polygons));
}

// A box of 4 x 3 x 2.5 with a window in its front face (y = 0), and a gable roof over it with
// its ridge along x at height 4.
inline void BuildHouse() {
  BUILD* building = Elem(NewBuild(), &ModelHead);
  FLOOR* floor = Elem(NewFloor(), building);
  SLAB* slab = Elem(NewSlab(), floor);
  POLY* front = ShadedFace({{0, 0, 0}, {4, 0, 0}, {4, 0, 2.5}, {0, 0, 2.5}}, kWallShade);
  POLY* window = ShadedFace({{1, 0, 0.8}, {2.2, 0, 0.8}, {2.2, 0, 1.8}, {1, 0, 1.8}}, kWallShade);
  window->attr |= kPolyHole;
  AdoptPolys(front, window);
  POLY* walls = ChainOf({
      front,
      ShadedFace({{4, 0, 0}, {4, 3, 0}, {4, 3, 2.5}, {4, 0, 2.5}}, kWallShade),
      ShadedFace({{4, 3, 0}, {0, 3, 0}, {0, 3, 2.5}, {4, 3, 2.5}}, kWallShade),
      ShadedFace({{0, 3, 0}, {0, 0, 0}, {0, 0, 2.5}, {0, 3, 2.5}}, kWallShade),
      ShadedFace({{0, 0, 0}, {0, 3, 0}, {4, 3, 0}, {4, 0, 0}}, kWallShade),
      ShadedFace({{0, 0, 2.5}, {4, 0, 2.5}, {4, 0.2, 2.5}, {4, 3, 2.5}, {0, 3, 2.5}}, kWallShade),
  });
  Elem(NewWall(), slab, walls);
  POLY* roof = ChainOf({
      ShadedFace({{0, 0, 2.5}, {4, 0, 2.5}, {4, 1.5, 4}, {0, 1.5, 4}}, kRoofShade),
      ShadedFace({{4, 3, 2.5}, {0, 3, 2.5}, {0, 1.5, 4}, {4, 1.5, 4}}, kRoofShade),
      ShadedFace({{0, 0, 2.5}, {0, 1.5, 4}, {0, 3, 2.5}}, kWallShade),
      ShadedFace({{4, 3, 2.5}, {4, 1.5, 4}, {4, 0, 2.5}}, kWallShade),
  });
  Elem(NewRoof(), slab, roof);
}

inline ViewRecord HouseView() {
  ViewRecord v = MakeView(1, 0, Vec3{11, -13, 7}, Vec3{2, 1.5, 1.5}, 45);
  v.farDistance = 400;
  return v;
}

}  // namespace display_test
