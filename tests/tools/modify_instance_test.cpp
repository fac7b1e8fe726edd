// The modification command's refusals: an object without instance parameters, a block never
// filled (from a model file of version 8 or earlier) and a block read from a library whose
// placement values are all zero beep and change nothing; a block with values but without the
// names of its library and element, or naming a library that cannot be opened, starts nothing
// and leaves the current library as it was. When the tool does not start after the panel was
// loaded, the run ends as by Escape: the instance is shown again and the panel, the modify
// mode and the library come back.
#include "tests/model/model_test_env.h"

#include <string.h>

#include "display/depth_list_service.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "tests/support/test_support.h"
#include "tools/place_tool.h"

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(model_test::StringSource()));

class ModifyInstanceTest : public model_test::ModelTest {};

int Beeps(const BoxRecorder& r) {
  int n = 0;
  for (const RecordedBox& b : r.boxes) n += b.beep ? 1 : 0;
  return n;
}

TEST_F(ModifyInstanceTest, InstancesWithoutUsablePlacementValuesAreRefused) {
  struct Case {
    const char* name;
    bool block;
    uint8_t version, flags;
    bool values;       // a placement frame and scale filled in
    const char* library;  // null: no names
    int beeps;
  };
  const Case cases[] = {
      {"no block", false, 0, 0, false, nullptr, 0},
      {"never filled (old file)", true, 0, 0, false, "x.lib", 1},
      {"from a library, all zero", true, 1, 0, false, "x.lib", 1},
      {"read from a file, all zero", true, 2, kInstFromFile, false, "x.lib", 1},
      {"filled, without names", true, 2, kInstFilledByTool, true, nullptr, 0},
      {"filled, library missing", true, 2, kInstFilledByTool, true, "C:\\nowhere\\x.lib", 0},
  };
  for (const Case& c : cases) {
    OBJCT* o = NewObject();
    if (c.block) {
      o->params = (InstParams*)Allocate(sizeof(InstParams));
      memset(o->params, 0, sizeof(InstParams));
      o->params->version = c.version;
      o->params->flags = c.flags;
      if (c.values) {
        o->params->origin = ORIGO{{1, 2, 0}, {1, 0, 0}, {0, 0, 1}};
        o->params->scale = Vec3{1, 1, 1};
      }
    }
    if (c.library) {
      PutText(c.library, &o->libName);
      PutText("table", &o->elemName);
    }
    OpenLib* library = CurLibrary;
    LibEntry* entry = CurLibEntry;
    BoxRecorder boxes;
    EXPECT_EQ(0, ModifyInstanceCommand(o)) << c.name;
    EXPECT_EQ(c.beeps, Beeps(boxes)) << c.name;
    EXPECT_EQ(library, CurLibrary) << c.name;
    EXPECT_EQ(entry, CurLibEntry) << c.name;
    EXPECT_EQ(0, PlacePanel.modifyMode) << c.name;
    EXPECT_FALSE(ModifyInstanceRunning()) << c.name;
    FreeObject(o);
  }
  EXPECT_EQ(0, ModifyInstanceCommand(nullptr));
}

bool Listed(const POLY* p) {
  for (LINK* c = DepthListHead; c; c = c->next)
    if (c->item == p) return true;
  return false;
}

TEST_F(ModifyInstanceTest, AToolThatDoesNotStartEndsTheRunAsEscapeDoes) {
  // the element current for the run; the tool itself is not in this program's tool table, so
  // it refuses to start as it does when its preview cannot be made
  OpenedLibElem* element = NewOpenedLibElem();
  ASSERT_NE(nullptr, element);
  element->root = NewObject();
  CurLibElem = element;
  OBJCT* o = NewObject();
  POLY* face = model_test::MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  AdoptPolys(o, face);
  AppendDepthList(face);
  LinkChild(&ModelHead, o);
  o->params = (InstParams*)Allocate(sizeof(InstParams));
  memset(o->params, 0, sizeof(InstParams));
  o->params->version = 2;
  o->params->flags = kInstFilledByTool;
  o->params->origin = ORIGO{{1, 2, 0}, {1, 0, 0}, {0, 0, 1}};
  o->params->scale = Vec3{2, 3, 4};
  o->params->rotz = 30;
  o->params->mirror = 1;
  PlacePanel.rotz = 5;
  PlacePanel.roty = 6;
  PlacePanel.scale = Vec3{1, 1, 1};
  PlacePanel.count1 = 3;
  PlacePanel.count2 = 2;
  PlacePanel.mirror = 0;
  Placement.boxMin = Vec3{0, 0, 0};
  Placement.boxMax = Vec3{7, 8, 9};
  OpenLib* library = CurLibrary;
  LibEntry* entry = CurLibEntry;
  for (int round = 0; round < 2; ++round) {  // nothing is left over to block a second run
    EXPECT_EQ(1, BeginModifyInstance(o, library, entry)) << round;
    EXPECT_EQ(0, PlacePanel.modifyMode) << round;
    EXPECT_FALSE(ModifyInstanceRunning()) << round;
    EXPECT_EQ(5, PlacePanel.rotz) << round;
    EXPECT_EQ(6, PlacePanel.roty) << round;
    EXPECT_EQ(1, PlacePanel.scale.y) << round;
    EXPECT_EQ(3, PlacePanel.count1) << round;
    EXPECT_EQ(2, PlacePanel.count2) << round;
    EXPECT_EQ(0, PlacePanel.mirror) << round;
    EXPECT_EQ(8, Placement.boxMax.y) << round;
    EXPECT_EQ(nullptr, Placement.ghost) << round;
    EXPECT_TRUE(Listed(face)) << "the instance is shown again, round " << round;
    EXPECT_EQ(library, CurLibrary) << round;
    EXPECT_EQ(entry, CurLibEntry) << round;
    EXPECT_EQ(o, ModelHead.child) << "the instance stays where it was, round " << round;
  }
  CurLibElem = nullptr;
  FreeOpenedLibElem(element);
}

}  // namespace
