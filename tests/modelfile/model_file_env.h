// Shared set-up of the model file tests of whole programs: the lower fixtures over the model
// tests' fuller set-up (the program's hooks filled), the loads of whole files (every layer
// shown before each test) and a small model with a named plane.
#pragma once

#include "shell/shell.h"
#include "tests/model/model_test_env.h"
#include "tests/modelfile/lower_file_env.h"

#include <string.h>

namespace model_file_test {

class ModelFileTest : public FileTestOn<model_test::ModelTest> {};

// Loads of whole files: every layer shown before each test, whichever test ran before, and
// an empty model in load mode afterwards.
class LoadedFileTest : public ModelFileTest, public ModelFiles {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    ResetLayers();
  }
  void TearDown() override {
    NewModel();
    ModelNote[0] = 0;
    ResetLayers();
    LoadMode = kLoadModeModel;
    ModelFileTest::TearDown();
  }
};

// A building with a floor, a slab, a wall whose face has a hole, a roof on a named plane, a
// constructor line and an active wall; the current building, floor, slab and plane set.
inline void BuildSmallModel() {
  strcpy(ModelNote, "small model");
  BUILD* building = Elem(NewBuild(), &ModelHead);
  building->floorHeight = 3.25;
  FLOOR* floor = Elem(NewFloor(), building);
  floor->number = 1;
  floor->baseLevel = 0.5;
  POLY* slabFace = Square(0);
  slabFace->shade = 7;
  SLAB* slab = Elem(NewSlab(), floor, slabFace);
  slab->thickness = 0.25;
  floor->curSlab = slab;
  building->current = floor;
  POLY* face = PolyOn({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, {0, 1, 0, 0});
  POLY* hole = PolyOn({{1, 0, 1}, {2, 0, 1}, {2, 0, 2}, {1, 0, 2}}, {0, 1, 0, 0});
  hole->attr |= kPolyHole;
  AdoptPolys(face, hole);
  face->shade = 12;
  WALL* wall = Elem(NewWall(), slab, face);
  wall->thickness = 0.3;
  wall->attr = 4;
  PlaneEq deck = {0, 0, 1, -2.5};
  PLANE* named = FindPlane(&deck, nullptr);
  AddPlaneName(named, "Deck");
  Elem(NewRoof(), slab, Square(2.5));
  Elem(NewCnstr(), &CnstrHead, Line(4));
  CurBuild = building;
  CurFloor = floor;
  CurSlab = slab;
  CurPlane = named;
  wall->state |= 0x08;
  ActiveHead = NewLink();
  ActiveHead->item = wall;
}

}  // namespace model_file_test
