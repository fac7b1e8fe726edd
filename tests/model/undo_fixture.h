// Shared set-up of the undo tests: undo recording on with a fresh step and the model check off
// around each test, square polygons in the depth list, and a floor under ModelHead with two
// walls to record changes of.
#pragma once

#include "tests/model/model_test_env.h"

#include <vector>

namespace undo_test {

using namespace model_test;

// Undo on (limit 16) at the start of a step, the autosave timer stopped, model checking off:
// some cases damage the model on purpose, and the check that follows recordings and steps has
// tests of its own.
class UndoFixture : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    SetPtrProbing(0);
  }
  void TearDown() override {
    SetPtrProbing(1);
    ModelTest::TearDown();
  }
};

// A polygon in the depth list, on the plane its points give.
inline POLY* Square(double z, double x = 0) {
  POLY* p = MakePoly({{x, 0, z}, {x + 4, 0, z}, {x + 4, 3, z}, {x, 3, z}});
  EXPECT_EQ(FitPolyPlane(p, 0), 0);
  AppendDepthList(p);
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

inline TwoWalls BuildTwoWalls() {
  TwoWalls w;
  w.floor = NewFloor();
  LinkChild(&ModelHead, w.floor);
  w.a = NewWall();
  w.b = NewWall();
  w.a1 = Square(0);
  w.a2 = Square(1);
  w.b1 = Square(2, 10);
  AdoptPolys(w.a, static_cast<POLY*>(Chain({w.a1, w.a2})));
  AdoptPolys(w.b, w.b1);
  LinkChild(w.floor, Chain({w.a, w.b}));
  for (POLY* p : {w.a1, w.a2, w.b1})
    for (EDGE* e = p->edges; e; e = e->next) w.points.push_back(e->point);
  return w;
}

}  // namespace undo_test
