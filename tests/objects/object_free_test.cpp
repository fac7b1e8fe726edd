// Freeing a placed library object: it takes with it everything it owns (its polygons with their
// holes and points, the objects placed on its polygons, its names and the instance parameters
// the object library gives it).
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class NodeFree : public ModelTest {};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);

InstParams* NewParams(int colours) {
  InstParams* params = (InstParams*)Allocate(sizeof(InstParams));
  memset(params, 0, sizeof *params);
  params->colourCount = colours;
  params->colours = (InstColor*)Allocate(sizeof(InstColor) * colours);
  params->changes = (LibColorChange*)Allocate(64);
  return params;
}

TEST_F(NodeFree, AnObjectTakesEverythingItOwns) {
  OBJCT* o = NewObject();
  OBJCT* sub = NewObject();
  OBJCT* placed = NewObject();  // placed on the object's polygon
  PutText("Furniture", &o->libName);
  PutText("Door", &o->elemName);
  PutText("door", &sub->elemName);  // the same name, interned once
  o->params = NewParams(3);
  sub->params = NewParams(1);
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  POLY* hole = MakePoly({{0.2, 0.2, 0}, {0.4, 0.2, 0}, {0.4, 0.4, 0}});
  hole->attr = kPolyHole;
  AdoptPolys(p, hole);
  AdoptPolys(o, p);
  AdoptPolys(sub, MakePoly({{5, 5, 5}, {6, 5, 5}}));
  LinkChild(o, sub);
  LinkChild(p, placed);
  AdoptPolys(placed, MakePoly({{7, 7, 7}}));
  p->curve = (CurveRecord*)Allocate(48);
  ASSERT_EQ(2, CountLinks(TextHead));
  ASSERT_EQ(2, TextHead->value) << "Door and door share a cell";
  ASSERT_EQ(3, CountLinks(ObjectList));
  int blocks = LiveBlocks();
  EXPECT_GT(blocks, blocksAtStart);
  FreeObject(o);
  EXPECT_EQ(kNone, Counters());
  EXPECT_EQ(nullptr, ObjectList);
  EXPECT_EQ(nullptr, TextHead);
  EXPECT_EQ(nullptr, VrtxHead);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

}  // namespace
