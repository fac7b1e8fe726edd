// Shared set-up of the undo tests of the subsystems above the model store: the model store's
// undo set-up (undo_store_fixture.h) on the fuller model fixture, with the square polygons in
// the display's depth list.
#pragma once

#include "tests/model/model_test_env.h"
#include "tests/model/undo_store_fixture.h"

namespace undo_test {

class UndoFixture : public UndoFixtureOn<model_test::ModelTest> {};

// A polygon in the depth list, on the plane its points give.
inline POLY* Square(double z, double x = 0) {
  POLY* p = SquareOnItsPlane(z, x);
  AppendDepthList(p);
  return p;
}

inline TwoWalls BuildTwoWalls() { return BuildTwoWallsOf([](double z, double x) { return Square(z, x); }); }

}  // namespace undo_test
