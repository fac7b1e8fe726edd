// Set-up of the undo tests of the model store: undo recording on with a fresh step and the model
// check off around each test, square polygons, and a floor under ModelHead with two walls to
// record changes of. UndoFixtureOn takes the model fixture it builds on: the model store's own
// (the hooks of the lower layers empty, UndoFixture of undo_store_test here) or the fuller one
// of the higher subsystems' tests (undo_fixture.h).
#pragma once

#include "tests/model/store_test_env.h"

#include <vector>

namespace undo_test {

using namespace model_test;

// Undo on (limit 16) at the start of a step, the autosave timer stopped, model checking off:
// some cases damage the model on purpose, and the check that follows recordings and steps has
// tests of its own.
template <class ModelFixture>
class UndoFixtureOn : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    SetPtrProbing(0);
  }
  void TearDown() override {
    SetPtrProbing(1);
    ModelFixture::TearDown();
  }
};

// A polygon on the plane its points give, not yet listed anywhere.
inline POLY* SquareOnItsPlane(double z, double x) {
  POLY* p = MakePoly({{x, 0, z}, {x + 4, 0, z}, {x + 4, 3, z}, {x, 3, z}});
  EXPECT_EQ(FitPolyPlane(p, 0), 0);
  return p;
}

// A floor under ModelHead with two walls: wall a with two polygons, wall b with one; points
// holds the points of the three polygons in edge order.
struct TwoWalls {
  FLOOR* floor;
  WALL* a;
  WALL* b;
  POLY* a1;
  POLY* a2;
  POLY* b1;
  std::vector<VRTX*> points;
};

// The two walls of polygons made by square (z, x).
inline TwoWalls BuildTwoWallsOf(POLY* (*square)(double z, double x)) {
  TwoWalls w;
  w.floor = NewFloor();
  LinkChild(&ModelHead, w.floor);
  w.a = NewWall();
  w.b = NewWall();
  w.a1 = square(0, 0);
  w.a2 = square(1, 0);
  w.b1 = square(2, 10);
  AdoptPolys(w.a, static_cast<POLY*>(Chain({w.a1, w.a2})));
  AdoptPolys(w.b, w.b1);
  LinkChild(w.floor, Chain({w.a, w.b}));
  for (POLY* p : {w.a1, w.a2, w.b1})
    for (EDGE* e = p->edges; e; e = e->next) w.points.push_back(e->point);
  return w;
}

}  // namespace undo_test

// The undo tests of the model store: the polygons go to the depth list through the model
// store's own call, which lists nothing while the display has not filled its hook.
namespace undo_store_test {

using namespace undo_test;
using namespace store_test;

class UndoFixture : public UndoFixtureOn<store_test::ModelTest> {};

inline POLY* Square(double z, double x = 0) {
  POLY* p = SquareOnItsPlane(z, x);
  HookDepthAppend(p);
  return p;
}

inline TwoWalls BuildTwoWalls() { return BuildTwoWallsOf([](double z, double x) { return Square(z, x); }); }

}  // namespace undo_store_test
