// Clearing a whole model at once with the lists of every subsystem: a model of thousands of
// nodes of every kind (buildings with floors, slabs, walls and roofs, holes, shared points,
// objects with names and instance parameters placed on polygons, constructors and
// constructor points, polygons on the HyperPlane, terrains, lists of every kind, the display's
// depth list, the tools' lights, camera path and plane names, the exchange blocks) leaves the
// live counters and the allocator's blocks of an empty model, and every list empty.
#include "display/display.h"
#include "exchange/exchange.h"
#include "tests/model/clear_model_builders.h"
#include "tests/model/model_test_env.h"

using namespace model_test;
using namespace model_clear_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class ModelClear : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
  }
  void TearDown() override {
    ModelTraceMask = 0;
    SetTraceMask(0);
    ModelTest::TearDown();
  }
};

InstParams* NewParams(int colours) {
  InstParams* params = (InstParams*)Allocate(sizeof(InstParams));
  memset(params, 0, sizeof *params);
  params->colourCount = colours;
  params->colours = (InstColor*)Allocate(sizeof(InstColor) * colours);
  return params;
}

OBJCT* NamedObject(const char* lib, const char* name) {
  OBJCT* o = NewObject();
  PutText(lib, &o->libName);
  PutText(name, &o->elemName);
  o->params = NewParams(2);
  return o;
}

}  // namespace

// An object of the library names with a parameter block of two colours.
OBJCT* model_clear_test::NamedObject(const char* lib, const char* name) {
  OBJCT* o = NewObject();
  PutText(lib, &o->libName);
  PutText(name, &o->elemName);
  o->params = NewParams(2);
  return o;
}

namespace {

void BuildLargeModel() {
  PARCL* parcel = NewParcel();
  LinkChild(&ModelHead, parcel);
  AdoptPolys(parcel, Floorplate(-100, -100, 0, 400));
  for (int b = 0; b < 20; ++b) AddBuilding(parcel, 20.0 * b, 5, 8);
  OBJCT* lamp = NamedObject("Lights", "Lamp");
  LinkChild(&ModelHead, lamp);
  AdoptPolys(lamp, Floorplate(0, 0, 50, 1));

  // A polygon that is not planar: the HyperPlane is its own plane.
  WALL* warped = NewWall();
  LinkChild(&ModelHead, warped);
  POLY* bent = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}});
  bent->attr |= kPolyOwnHyperPlane | kPolyOnHyperPlane;
  InsertToPlane(bent, HyperPlane, 0);
  AdoptPolys(warped, bent);
  // A planar polygon listed on the HyperPlane as well.
  POLY* ground = parcel->chain;
  ground->attr |= kPolyOnHyperPlane;
  AddLinkUnique(&HyperPlane->members, ground);
  RefPlane(HyperPlane);

  // Constructors: a line and constructor points.
  CNSTR* constructor = NewCnstr();
  LinkChild(&CnstrHead, constructor);
  POLY* line = MakePoly({{0, 0, 0}, {5, 5, 0}});
  FitPolyPlane(line, 0);
  AdoptPolys(constructor, line);
  CVRTX* points = NewCvrtx();
  LinkChild(constructor, points);
  for (int i = 0; i < 4; ++i) {
    VRTX* v = NewVrtx();
    v->pos = Vec3{(double)i, 1, 2};
    AddToList(&points->points, v);
  }
  AddCvrtxToPlane(points, HyperPlane);

  // Terrains with a parcel and side walls, and a second terrain.
  TRRN* terrain = NewTerrain();
  terrain->points = (TerrainPoint*)Allocate(256);
  PARCL* onTerrain = NewParcel();
  LinkChild(terrain, onTerrain);
  AdoptPolys(onTerrain, Floorplate(0, -50, -1, 20));
  POLY* side = Face({0, -60, -5}, {20, -60, -5}, {20, -60, -1}, {0, -60, -1});
  side->drawFlags |= kDrawTerrainPoly;
  AdoptPolys(terrain, side);
  TRRN* second = NewTerrain();
  second->points = (TerrainPoint*)Allocate(128);
  AdoptPolys(second, Face({0, -70, -5}, {20, -70, -5}, {20, -70, -1}, {0, -70, -1}));
  terrain->backup = second;
  CurrentTerrain = terrain;
  SecondTerrain = second;

  // The lists of the model and of its neighbours.
  for (Node* n = ModelHead.child; n; n = IsLastSibling(n) ? nullptr : n->link)
    AddToList(&ActiveHead, n);
  ActiveCell = ActiveHead;
  AddToList(&SaveActiveHead, ModelHead.child);
  AddToList(&HideHead, bent);
  for (int g = 0; g < 2; ++g) {
    GROUP* group = (GROUP*)AllocRecord(kCountGroup);
    memset(group, 0, sizeof *group);
    group->kind = kKindGroup | kLastSibling;
    GroupLists[g] = group;
  }
  for (int i = 0; i < 3; ++i) {
    LightRecord* light = (LightRecord*)Allocate(sizeof(LightRecord));
    memset(light, 0, sizeof *light);
    light->next = LightList;
    LightList = light;
  }
  POLY* camera = MakePoly({{0, -10, 2}, {10, -10, 2}});
  FitPolyPlane(camera, 0);
  AddToList(&AnimHead, camera);
  ExchangeBlock* block = (ExchangeBlock*)Allocate(32);
  block->next = nullptr;
  ExchangeBlocks = block;
  ExchangeBlockCount = 1;
  AddPlaneName(bent->plane, "Bent");
  AddPlaneName(line->plane, "Line");
  CurPlane = side->plane;
}

TEST_F(ModelClear, AModelOfThousandsOfNodesLeavesTheEmptyModel) {
  BuildLargeModel();
  ASSERT_GT(LiveCounters[kCountPoly], 1000);
  ASSERT_GT(LiveCounters[kCountWall], 800);
  ASSERT_GT(LiveCounters[kCountVrtx], 4000);
  ASSERT_EQ(5, LiveCounters[kCountStrng]);
  BrutalClearAll();
  EXPECT_EQ(EmptyModelCounters(), Counters());
  EXPECT_EQ(blocksAtStart + 4, LiveBlocks()) << "only the four special planes are left";
  for (void* p : std::initializer_list<void*>{
           ModelHead.child, CnstrHead.child, VrtxHead, TextHead, ObjectList, DepthListHead,
           ActiveHead, ActiveCell, SaveActiveHead, HideHead, GroupLists[0], GroupLists[1],
           CurrentTerrain, SecondTerrain, LightList, AnimHead, NamedPlanes, ExchangeBlocks,
           CurParcel, CurSlab, CurPoly})
    EXPECT_EQ(nullptr, p);
  EXPECT_EQ((std::vector<PLANE*>{HyperPlane, ZXPlane, YZPlane, BasePlane}), Planes());
  EXPECT_EQ(BasePlane, CurPlane);
  EXPECT_EQ(1, DepthListOrdered);
  EXPECT_EQ(kNoValue, ModelBoxMin.x);
  EXPECT_EQ(-kNoValue, ModelBoxMax.z);

  // The cleared model works as a new one.
  BuildLargeModel();
  BrutalClearAll();
  EXPECT_EQ(EmptyModelCounters(), Counters());
  EXPECT_EQ(blocksAtStart + 4, LiveBlocks());
}

}  // namespace
