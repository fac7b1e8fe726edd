// Clearing a whole model at once: a model of thousands of nodes of every kind (buildings with
// floors, slabs, walls and roofs, holes, shared points, objects with names and instance
// parameters placed on polygons, constructors and constructor points, polygons on the
// HyperPlane, terrains, lists of every kind) leaves the live counters and the allocator's
// blocks of an empty model; the names of the library element being edited survive; the trace
// listing of the names on the way.
#include "display/display.h"
#include "exchange/exchange.h"
#include "tests/model/model_test_env.h"

using namespace model_test;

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

// A closed rectangle with new points, fitted to its plane and put in the depth list.
POLY* Face(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  POLY* p = MakePoly({a, b, c, d, a});
  EXPECT_EQ(0, FitPolyPlane(p, 0));
  AppendDepthList(p);
  return p;
}

POLY* Floorplate(double x, double y, double z, double size) {
  return Face({x, y, z}, {x + size, y, z}, {x + size, y + size, z}, {x, y + size, z});
}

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

// A building of floors, each with a slab (with a hole), walls sharing the slab's corner
// points, a roof, and an object placed on the slab.
void AddBuilding(PARCL* parcel, double x, int floors, int walls) {
  BUILD* building = NewBuild();
  LinkChild(parcel, building);
  for (int f = 0; f < floors; ++f) {
    double z = 3.0 * f;
    FLOOR* floor = NewFloor();
    LinkChild(building, floor);
    SLAB* slab = NewSlab();
    LinkChild(floor, slab);
    POLY* plate = Floorplate(x, 0, z, 10);
    POLY* hole = Floorplate(x + 2, 2, z, 1);
    hole->attr |= kPolyHole;
    AdoptPolys(plate, hole);
    AdoptPolys(slab, plate);
    plate->curve = (CurveRecord*)Allocate(48);
    for (int w = 0; w < walls; ++w) {
      WALL* wall = NewWall();
      LinkChild(slab, wall);
      double wx = x + w;
      POLY* face = Face({wx, 0, z}, {wx + 1, 0, z}, {wx + 1, 0, z + 3}, {wx, 0, z + 3});
      AdoptPolys(wall, face);
    }
    // A wall on the slab's own corner points: shared points.
    WALL* shared = NewWall();
    LinkChild(slab, shared);
    POLY* onCorners = NewPoly();
    EdgeCursor cells = StartEdges(onCorners);
    int n = 0;
    for (EDGE* e = plate->edges; e && n < 3; e = e->next, ++n)
      AppendEdge(&cells)->point = RetainVrtx(e->point);
    EXPECT_EQ(0, FitPolyPlane(onCorners, 0));
    AdoptPolys(shared, onCorners);
    OBJCT* chair = NamedObject("Furniture", f % 2 ? "Chair" : "Table");
    LinkChild(plate, chair);
    AdoptPolys(chair, Floorplate(x + 5, 5, z + 0.5, 0.5));
  }
  ROOF* roof = NewRoof();
  LinkChild(building, roof);
  AdoptPolys(roof, Face({x, 0, 30}, {x + 10, 0, 30}, {x + 10, 5, 35}, {x, 5, 35}));
}

void AddToList(LINK** head, void* item) {
  LINK* cell = NewLink();
  cell->item = item;
  cell->next = *head;
  *head = cell;
}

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

int SelectNode(Node* n) {
  n->state |= kStateSelected;
  return 0;
}

TEST_F(ModelClear, TheSelectionListsAndTheLastPickAreGoneWithTheModel) {
  PARCL* parcel = NewParcel();
  LinkChild(&ModelHead, parcel);
  AddBuilding(parcel, 0, 2, 3);
  OBJCT* lamp = NamedObject("Lights", "Lamp");
  LinkChild(&ModelHead, lamp);
  AdoptPolys(lamp, Floorplate(0, 0, 50, 1));
  DoAllPolyIter(&ModelHead, SelectNode, SelectNode, kIterTree);
  DoAllPolyIter(&CnstrHead, SelectNode, SelectNode, kIterTree);
  CollectSelNodes(nullptr, 0);
  ASSERT_NE(nullptr, SelPolyHead);
  ASSERT_NE(nullptr, SelNodeHead) << "the placed library objects";
  POLY* last = static_cast<POLY*>(SelPolyHead->item);
  LastSelPoly = last;
  LastSelPlane = last->plane;
  SelNode = last;
  SelPoly = last;
  SelEdge = last->edges;
  SelPoint = last->edges->point;
  PressPanelItem(kItemShowSelected);  // the counts are read only while it is down
  ASSERT_GT(CountSelAll(), 5);

  BrutalClearAll();
  EXPECT_EQ(EmptyModelCounters(), Counters());
  EXPECT_EQ(blocksAtStart + 4, LiveBlocks()) << "the list cells are freed, not lost";
  for (void* p : std::initializer_list<void*>{SelPolyHead, SelNodeHead, LastSelPoly, LastSelPlane, SelNode, SelPoly,
                                              SelEdge, SelPoint})
    EXPECT_EQ(nullptr, p);
  EXPECT_EQ(0, CountSelAll()) << "the counts are taken again from the empty model";
  ReleasePanelItem(kItemShowSelected);
}

TEST_F(ModelClear, TheNamesOfTheLibraryElementBeingEditedAreKept) {
  OBJCT* door = NamedObject("Doors", "Door");
  LinkChild(&ModelHead, door);
  OBJCT* window = NamedObject("Windows", "Window");
  LinkChild(&ModelHead, window);
  OpenedLibElem* elem = NewOpenedLibElem();
  SwapModelContext(&elem->context);
  CreateSpecialPlanes();
  PutText("Windows", &elem->root->libName);
  OBJCT* pane = NewObject();
  PutText("Pane", &pane->elemName);
  PutText("Windows", &pane->libName);
  LinkChild(elem->root, pane);
  POLY* plate = Floorplate(0, 0, 0, 1);
  AdoptPolys(pane, plate);
  OBJCT* handle = NewObject();
  PutText("Handle", &handle->elemName);
  LinkChild(plate, handle);
  SwapModelContext(&elem->context);
  CurLibElem = elem;
  ASSERT_EQ(6, LiveCounters[kCountStrng]);

  BrutalClearAll();
  std::vector<std::pair<std::string, int>> names;
  for (LINK* c = TextHead; c; c = c->next) names.push_back({GetTextStr(c), (int)c->value});
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"Handle", 1}, {"Pane", 1}, {"Windows", 2}}),
            names);
  EXPECT_EQ(3, LiveCounters[kCountStrng]);
  EXPECT_EQ(elem->root->libName, TextHead->next->next);

  // The element is freed later by its owner, with the names it holds.
  CurLibElem = nullptr;
  FreeOpenedLibElem(elem);
  EXPECT_EQ(nullptr, TextHead);
  EXPECT_EQ(0, LiveCounters[kCountStrng]);
}

TEST_F(ModelClear, TheNamesAreTracedOnTheWayWhenTheModelMaskAsks) {
  OBJCT* door = NamedObject("Doors", "Door");
  LinkChild(&ModelHead, door);
  ModelTraceMask = kTraceTextHeadMask;
  SetTraceMask(kTraceTextHeadMask);
  TakeTraceText();
  BrutalClearAll();
  EXPECT_EQ(
      "*** TraceTextHead at BrutalClearAll before FreeOpenedLibElems ***\r\n"
      "  Door [1]\r\n"
      "  Doors [1]\r\n"
      "End TraceTextHead at BrutalClearAll before FreeOpenedLibElems ***\r\n"
      "FreeOpenedLibElems\r\n"
      "*** TraceTextHead at BrutalClearAll before PrepareTextHead ***\r\n"
      "  Door [1]\r\n"
      "  Doors [1]\r\n"
      "End TraceTextHead at BrutalClearAll before PrepareTextHead ***\r\n"
      "*** TraceTextHead at BrutalClearAll after  PrepareTextHead ***\r\n"
      "End TraceTextHead at BrutalClearAll after  PrepareTextHead ***\r\n",
      TakeTraceText());
}

}  // namespace

// The undo records own the nodes they took out of the model: clearing the model releases them
// with it, and the counters come back to the empty model's.
TEST_F(ModelClear, TheUndoStepsGoWithTheModel) {
  PARCL* parcel = NewParcel();
  LinkChild(&ModelHead, parcel);
  AddBuilding(parcel, 0, 2, 3);
  Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0, nullptr, nullptr, 0};
  ModelIter it{};
  POLY* first = IterFirst(&it, &ModelHead, nullptr, nullptr, kIterTree);
  ASSERT_NE(nullptr, first);
  LINK cell = {nullptr, first, 0};
  PushUndoList(&cell);
  CloseUndoStep();
  ASSERT_NE(nullptr, Undo.undoChain);

  BrutalClearAll();
  EXPECT_EQ(nullptr, Undo.undoChain);
  EXPECT_EQ(nullptr, Undo.redoChain);
  EXPECT_EQ(EmptyModelCounters(), Counters());
  EXPECT_EQ(blocksAtStart + 4, LiveBlocks());
  Undo = UndoStateRecord{0, 0, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0, nullptr, nullptr, 0};
}
