// Model contexts with the shares of the higher subsystems: the whole set of model globals
// swapped with an opened library element and back (every global as before but the STRNG
// counter, which counts the names made meanwhile, the display's depth list and its hash and
// the tools' lights among them), the working frame that follows the restored working plane,
// and an opened library element made empty and freed with everything its context holds.
#include "display/display.h"
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class ModelContextTest : public ModelTest {};

// Every global a model context holds, with the working frame of the view.
struct Globals {
  VRTX* vrtxHead;
  CurContext cur;
  PLANE *planeHead, *curPlane, *hyperPlane, *basePlane, *yzPlane, *zxPlane;
  LINK *selPolyHead, *depthList, *objectList;
  LightRecord* lightList;
  ORIGO origin;
  ORIGO workingFrame;
  std::vector<int32_t> counters;
  BucketIndex planeHash;
  PtrHash depthHash;
};

Globals TakeGlobals() {
  Globals g;
  g.vrtxHead = VrtxHead;
  CopyCurContext(&g.cur);
  g.planeHead = PlaneHead;
  g.curPlane = CurPlane;
  g.hyperPlane = HyperPlane;
  g.basePlane = BasePlane;
  g.yzPlane = YZPlane;
  g.zxPlane = ZXPlane;
  g.selPolyHead = SelPolyHead;
  g.depthList = DepthListHead;
  g.objectList = ObjectList;
  g.lightList = LightList;
  g.origin = CurOrigo;
  g.workingFrame = WorkingFrame;
  g.counters = Counters();
  g.planeHash = PlaneHash;
  g.depthHash = DepthHash;
  return g;
}

void ExpectSameGlobals(const Globals& want, const Globals& got) {
  EXPECT_EQ(want.vrtxHead, got.vrtxHead);
  EXPECT_EQ(0, memcmp(&want.cur, &got.cur, sizeof want.cur));
  EXPECT_EQ(want.planeHead, got.planeHead);
  EXPECT_EQ(want.curPlane, got.curPlane);
  EXPECT_EQ(want.hyperPlane, got.hyperPlane);
  EXPECT_EQ(want.basePlane, got.basePlane);
  EXPECT_EQ(want.yzPlane, got.yzPlane);
  EXPECT_EQ(want.zxPlane, got.zxPlane);
  EXPECT_EQ(want.selPolyHead, got.selPolyHead);
  EXPECT_EQ(want.depthList, got.depthList);
  EXPECT_EQ(want.objectList, got.objectList);
  EXPECT_EQ(want.lightList, got.lightList);
  EXPECT_EQ(0, memcmp(&want.origin, &got.origin, sizeof want.origin));
  EXPECT_EQ(0, memcmp(&want.workingFrame, &got.workingFrame, sizeof want.workingFrame));
  EXPECT_EQ(want.counters, got.counters);
  EXPECT_EQ(0, memcmp(&want.planeHash, &got.planeHash, sizeof want.planeHash));
  EXPECT_EQ(0, memcmp(&want.depthHash, &got.depthHash, sizeof want.depthHash));
}

LightRecord* NewLight() {
  LightRecord* light = (LightRecord*)Allocate(sizeof(LightRecord));
  memset(light, 0, sizeof *light);
  light->next = LightList;
  LightList = light;
  return light;
}

// A small main model: a polygon on a tilted working plane, the current elements, a named
// object, a depth list cell, a light and a moved origin.
void BuildMainModel() {
  ResetModelGlobals();
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 1}, {0, 1, 0}});
  ASSERT_EQ(0, FitPolyPlane(p, 0));
  CurPlane = p->plane;
  SetWorkingFrame(&CurPlane->origin, &CurPlane->uAxis, &CurPlane->normal);
  CurParcel = NewParcel();
  CurBuild = NewBuild();
  CurFloor = NewFloor();
  CurSlab = NewSlab();
  CurPoly = p;
  OBJCT* door = NewObject();
  PutText("Door", &door->elemName);
  AppendDepthList(p);
  AddLinkUnique(&SelPolyHead, p);
  NewLight();
  CurOrigo = ORIGO{{1, 2, 3}, {0, 1, 0}, {0, 0, 1}};
}

TEST_F(ModelContextTest, ANewLibraryElementHasAnEmptyContextAndAnUncountedRoot) {
  CurLayer = 3;
  std::vector<int32_t> counters = Counters();
  OpenedLibElem* elem = NewOpenedLibElem();
  ASSERT_NE(nullptr, elem);
  EXPECT_EQ(counters, Counters());
  EXPECT_EQ(nullptr, ObjectList);
  OBJCT* root = elem->root;
  EXPECT_EQ(kKindObjct, root->kind);
  EXPECT_EQ(3, root->attr);
  EXPECT_EQ(1, root->matrix.m[0][0]);
  EXPECT_EQ(1, root->matrix.m[3][3]);
  EXPECT_EQ(0, root->matrix.m[3][0]);
  EXPECT_EQ(nullptr, root->params);
  const ModelContext& ctx = elem->context;
  EXPECT_EQ(nullptr, ctx.planeHead);
  EXPECT_EQ(nullptr, ctx.vrtxHead);
  EXPECT_EQ(std::vector<int32_t>(kLiveCounterCount, 0),
            std::vector<int32_t>(ctx.counters, ctx.counters + kLiveCounterCount));
  EXPECT_EQ(kLibPlaneHashBuckets, ctx.planeHash.bucketCount);
  EXPECT_EQ(-5.0, ctx.planeHash.low);
  EXPECT_EQ(5.0, ctx.planeHash.high);
  EXPECT_EQ((void*)&PlaneHead, ctx.planeHash.head);
  EXPECT_EQ(kPtrHashWide, ctx.depthHash.count);
  EXPECT_EQ((void*)&DepthListHead, ctx.depthHash.head);
  EXPECT_TRUE(Near(Vec3{0, 0, 1}, ctx.origin.zAxis));
  FreeOpenedLibElem(elem);
  EXPECT_EQ(counters, Counters());
  EXPECT_EQ(blocksAtStart, LiveBlocks());
  FreeOpenedLibElem(nullptr);
}

TEST_F(ModelContextTest, ASwapAndBackRestoresEveryGlobalButTheStringCounter) {
  BuildMainModel();
  Globals main = TakeGlobals();
  OpenedLibElem* elem = NewOpenedLibElem();

  SwapModelContext(&elem->context);
  EXPECT_EQ(nullptr, PlaneHead);
  EXPECT_EQ(nullptr, VrtxHead);
  EXPECT_EQ(nullptr, CurParcel);
  EXPECT_EQ(nullptr, CurPoly);
  EXPECT_EQ(nullptr, ObjectList);
  EXPECT_EQ(nullptr, LightList);
  EXPECT_EQ(nullptr, SelPolyHead) << "each model has its own selected polygons";
  EXPECT_EQ(1, LiveCounters[kCountStrng]) << "the live count of the shared TextHead";
  EXPECT_EQ(0, LiveCounters[kCountPoly]);
  EXPECT_EQ(kLibPlaneHashBuckets, PlaneHash.bucketCount);
  EXPECT_TRUE(Near(Vec3{0, 0, 0}, WorkingFrame.origin)) << "no plane: the element's origin";
  EXPECT_TRUE(Near(Vec3{1, 0, 0}, WorkingFrame.xAxis));

  // Work inside the element: its planes, a polygon, a named object, a light.
  CreateSpecialPlanes();
  EXPECT_EQ(4, LiveCounters[kCountPlane]);
  POLY* p = MakePoly({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}});
  ASSERT_EQ(0, FitPolyPlane(p, 0));
  OBJCT* chair = NewObject();
  PutText("Chair", &chair->elemName);
  LinkChild(elem->root, chair);
  AdoptPolys(chair, p);
  AppendDepthList(p);
  AddLinkUnique(&SelPolyHead, p);
  NewLight();

  SwapModelContext(&elem->context);
  Globals back = TakeGlobals();
  main.counters[kCountStrng] += 1;
  ExpectSameGlobals(main, back);
  EXPECT_EQ(5, elem->context.counters[kCountPlane]);
  EXPECT_EQ(1, elem->context.counters[kCountPoly]);
  ASSERT_NE(nullptr, elem->context.selPolyHead);
  EXPECT_EQ(p, elem->context.selPolyHead->item);

  FreeOpenedLibElem(elem);
  main.counters[kCountStrng] -= 1;
  ExpectSameGlobals(main, TakeGlobals());
  EXPECT_EQ(1, CountLinks(TextHead));
  EXPECT_STREQ("Door", GetTextStr(TextHead));
}

TEST_F(ModelContextTest, FreeingALibraryElementGivesBackEveryBlockOfItsContext) {
  BuildMainModel();
  int blocks = LiveBlocks();
  std::vector<int32_t> counters = Counters();
  OpenedLibElem* elem = NewOpenedLibElem();
  SwapModelContext(&elem->context);
  CreateSpecialPlanes();
  OBJCT* table = NewObject();
  PutText("Furniture", &table->libName);
  PutText("Table", &table->elemName);
  LinkChild(elem->root, table);
  for (int i = 0; i < 20; ++i) {
    POLY* p = MakePoly({{0, 0, (double)i}, {1, 0, (double)i}, {1, 1, (double)i}});
    POLY* hole = MakePoly({{0.5, 0.2, (double)i}, {0.8, 0.2, (double)i}, {0.8, 0.5, (double)i}});
    hole->attr = kPolyHole;
    AdoptPolys(p, hole);
    FitPolyPlane(p, 0);
    FitPolyPlane(hole, 0);
    AdoptPolys(i % 2 ? (Node*)table : (Node*)elem->root, p);
    AppendDepthList(p);
    AddLinkUnique(&SelPolyHead, p);
  }
  CNSTR* constructor = NewCnstr();
  LinkChild(elem->root, constructor);
  AdoptPolys(constructor, MakePoly({{0, 0, 0}, {0, 5, 0}}));
  FitPolyPlane(constructor->chain, 0);
  CVRTX* points = NewCvrtx();
  LinkChild(constructor, points);
  LINK* cell = NewLink();
  cell->item = NewVrtx();
  points->points = cell;
  AddCvrtxToPlane(points, HyperPlane);
  NewLight();
  SwapModelContext(&elem->context);
  EXPECT_GT(LiveBlocks(), blocks);
  FreeOpenedLibElem(elem);
  EXPECT_EQ(counters, Counters());
  EXPECT_EQ(blocks, LiveBlocks());
}

}  // namespace
