// The lists of the model that the modelling tools keep: named planes in the order of their
// names, refused duplicates and the removal of a plane's name; the light list and the camera
// path list freed with everything they hold.
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class ModelLists : public ModelTest {};

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (NamedPlane* e = NamedPlanes; e; e = e->next) names.push_back(e->name);
  return names;
}

TEST_F(ModelLists, PlaneNamesStandInTheOrderOfTheirNames) {
  PLANE* a = NewPlaneRecord();
  PLANE* b = NewPlaneRecord();
  PLANE* c = NewPlaneRecord();
  struct Case {
    PLANE* plane;
    const char* name;
    int index;
  } cases[] = {{a, "Roof", 0}, {b, "Ground", 0}, {c, "Terrace", 2}, {a, "Attic", 0},
               {b, "Roof", 0},  {nullptr, "X", -1}, {c, nullptr, -1}};
  for (const Case& k : cases) EXPECT_EQ(k.index, AddPlaneName(k.plane, k.name)) << k.name;
  EXPECT_EQ((std::vector<std::string>{"Attic", "Ground", "Roof", "Terrace"}), Names());
  EXPECT_STREQ("Attic", PlaneNameOf(a)) << "the first entry naming the plane";
  EXPECT_STREQ("Ground", PlaneNameOf(b));
  EXPECT_EQ(nullptr, PlaneNameOf(nullptr));

  RemovePlaneName(a);
  EXPECT_EQ((std::vector<std::string>{"Ground", "Roof", "Terrace"}), Names());
  EXPECT_STREQ("Roof", PlaneNameOf(a));
  RemovePlaneName(a);
  RemovePlaneName(a);  // no entry left: nothing
  RemovePlaneName(b);
  RemovePlaneName(c);
  EXPECT_EQ(nullptr, NamedPlanes);
  FreePlaneMem(a);
  FreePlaneMem(b);
  FreePlaneMem(c);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

TEST_F(ModelLists, ClearLightListFreesEveryLight) {
  for (int i = 0; i < 4; ++i) {
    LightRecord* light = (LightRecord*)Allocate(sizeof(LightRecord));
    memset(light, 0, sizeof *light);
    light->kind = 1;
    light->next = LightList;
    LightList = light;
  }
  ClearLightList();
  EXPECT_EQ(nullptr, LightList);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
  ClearLightList();
}

TEST_F(ModelLists, FreeCameraPathDeletesBothPathsOfEachEntry) {
  ResetModelGlobals();
  int blocks = LiveBlocks();
  POLY* camera = MakePoly({{0, 0, 2}, {5, 0, 2}, {9, 1, 2}});
  POLY* target = MakePoly({{0, 5, 0}, {5, 5, 0}, {9, 6, 0}});
  FitPolyPlane(camera, 0);
  FitPolyPlane(target, 0);
  camera->attr |= kPolyCnstr;
  camera->link = target;  // the target path hangs on the camera path's sibling link
  LINK* cell = NewLink();
  cell->item = camera;
  AnimHead = cell;
  FreeCameraPath();
  EXPECT_EQ(nullptr, AnimHead);
  EXPECT_EQ(EmptyModelCounters(), Counters());
  EXPECT_EQ(blocks, LiveBlocks());
}

}  // namespace
