// The slots of the lists that the tools keep with the model: which slot each list of the tools
// fills and whether a model context carries it, the lights swapped with a context while the
// model-wide lists stay, the model-wide lists moved aside and back whole, and a slot that no
// subsystem registered reading empty and taking nothing.
#include "tests/model/model_test_env.h"

#include "tools/lower_hooks.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// The tools' live lists as each test finds them, put back after it: the tests put stand-ins in.
class ToolListsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    lights = LightList;
    path = AnimHead;
    names = NamedPlanes;
    removed = RemovedPlaneNames;
    remembered = RememberedPlane;
  }
  void TearDown() override {
    LightList = lights;
    AnimHead = path;
    NamedPlanes = names;
    RemovedPlaneNames = removed;
    RememberedPlane = remembered;
    ModelTest::TearDown();
  }
  LightRecord* lights = nullptr;
  LINK* path = nullptr;
  NamedPlane* names = nullptr;
  NamedPlane* removed = nullptr;
  PLANE* remembered = nullptr;
};

// Stand-ins for list heads: the moves only carry the values, nothing walks them.
struct Marks {
  LightRecord light;
  LINK cell;
  NamedPlane names, removed;
  PLANE plane;
};

TEST_F(ToolListsTest, EachListOfTheToolsFillsItsSlot) {
  struct Case {
    int slot;
    const char* name;
    int perContext;
    void** live;
  };
  const Case cases[] = {
      {kToolListLights, "lights", 1, (void**)&LightList},
      {kToolListCameraPath, "camera path", 0, (void**)&AnimHead},
      {kToolListPlaneNames, "plane names", 0, (void**)&NamedPlanes},
      {kToolListRemovedPlaneNames, "removed plane names", 0, (void**)&RemovedPlaneNames},
      {kToolListRememberedPlane, "remembered plane", 0, (void**)&RememberedPlane},
  };
  ASSERT_EQ((int)(sizeof cases / sizeof cases[0]), (int)kToolListCount);
  Marks marks;
  void* values[] = {&marks.light, &marks.cell, &marks.names, &marks.removed, &marks.plane};
  for (const Case& c : cases) {
    const ToolListHandlers* h = ToolListOf(c.slot);
    ASSERT_NE(nullptr, h) << c.name;
    EXPECT_STREQ(c.name, h->name);
    EXPECT_EQ(c.perContext, h->perContext) << c.name;
    PutToolList(c.slot, values[c.slot]);
    EXPECT_EQ(values[c.slot], *c.live) << c.name;
    EXPECT_EQ(values[c.slot], ToolListValue(c.slot)) << c.name;
    EXPECT_EQ(values[c.slot], TakeToolList(c.slot)) << c.name;
    EXPECT_EQ(nullptr, *c.live) << c.name;
  }
}

TEST_F(ToolListsTest, AContextSwapsItsLightsAndLeavesTheModelWideLists) {
  Marks marks;
  ModelContext element = {};
  SetContextLightList(&element, &marks.light);
  SwapModelContext(&element);
  EXPECT_EQ(&marks.light, LightList);
  EXPECT_EQ(lights, ContextLightList(&element));
  for (int slot = 0; slot < kToolListCount; ++slot) {
    if (slot == kToolListLights) continue;
    EXPECT_EQ(nullptr, element.toolLists[slot]) << slot;
  }
  EXPECT_EQ(path, AnimHead);
  EXPECT_EQ(names, NamedPlanes);
  EXPECT_EQ(remembered, RememberedPlane);
  SwapModelContext(&element);
  EXPECT_EQ(lights, LightList);
  EXPECT_EQ(&marks.light, ContextLightList(&element));
}

TEST_F(ToolListsTest, TheModelWideListsGoAsideAndComeBackWhole) {
  Marks marks;
  AnimHead = &marks.cell;
  NamedPlanes = &marks.names;
  RemovedPlaneNames = &marks.removed;
  RememberedPlane = &marks.plane;
  void* kept[kToolListCount];
  TakeModelToolLists(kept);
  EXPECT_EQ(nullptr, kept[kToolListLights]) << "the lights go with the model context";
  EXPECT_EQ(&marks.cell, kept[kToolListCameraPath]);
  EXPECT_EQ(&marks.names, kept[kToolListPlaneNames]);
  EXPECT_EQ(&marks.removed, kept[kToolListRemovedPlaneNames]);
  EXPECT_EQ(&marks.plane, kept[kToolListRememberedPlane]);
  EXPECT_EQ(lights, LightList);
  EXPECT_EQ(nullptr, AnimHead);
  EXPECT_EQ(nullptr, NamedPlanes);
  EXPECT_EQ(nullptr, RemovedPlaneNames);
  EXPECT_EQ(nullptr, RememberedPlane);
  PutModelToolLists(kept);
  EXPECT_EQ(&marks.cell, AnimHead);
  EXPECT_EQ(&marks.names, NamedPlanes);
  EXPECT_EQ(&marks.removed, RemovedPlaneNames);
  EXPECT_EQ(&marks.plane, RememberedPlane);
}

TEST_F(ToolListsTest, ASlotNoSubsystemRegisteredIsEmpty) {
  Marks marks;
  RememberedPlane = &marks.plane;
  UnregisterToolList(kToolListRememberedPlane);
  EXPECT_EQ(nullptr, ToolListOf(kToolListRememberedPlane));
  EXPECT_EQ(nullptr, ToolListValue(kToolListRememberedPlane));
  EXPECT_EQ(nullptr, TakeToolList(kToolListRememberedPlane));
  ClearToolList(kToolListRememberedPlane);
  PutToolList(kToolListRememberedPlane, nullptr);
  void* kept[kToolListCount];
  TakeModelToolLists(kept);
  EXPECT_EQ(nullptr, kept[kToolListRememberedPlane]);
  PutModelToolLists(kept);
  EXPECT_EQ(&marks.plane, RememberedPlane) << "nothing reached the tools' plane";
  RegisterModelListSlots();
  EXPECT_EQ(&marks.plane, ToolListValue(kToolListRememberedPlane));
}

}  // namespace
