// Floors of a building: renumbering in both modes (levels below ground and a stray level 0
// included), shifting in first-floor numbering, copying a floor above and below the current
// one, deleting floors, the Structure-menu numbering commands and the floor tool's answers;
// every copy and deletion one undo step that restores levels, elevations and the chain.
#include "tests/tools/tool_builders_fixture.h"

#include "objects/objects.h"
#include "shell/gravity_service.h"
#include "shell/menu_service.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new model_test::Environment(tool_builders_test::StringsWith(
        {9252, 9253, 9254, 9255, 9256, 9320, 9343, 9344, 9329, 9290})));

// A slab of one square face at the height z.
SLAB* SlabAt(double z, double x0 = 0) {
  SLAB* slab = NewSlab();
  POLY* p = MakePoly({{x0, 0, z}, {x0 + 2, 0, z}, {x0 + 2, 2, z}, {x0, 2, z}});
  p->attr |= kPolyClosed;
  FitPolyPlane(p, 0);
  AdoptPolys(slab, p);
  InsertDepthList(p);  // shown, as every face of a model is
  return slab;
}

// Selects an element as a click on it does: the node, its children and their polygons.
void SelectWhole(Node* node) {
  node->state |= kStateSelected;
  DoAllElemPolyHoles(node, [](Node* n) {
    n->state |= kStateSelected;
    return 0;
  });
  SetSelDirty();
}

class Floors : public tool_builders_test::ToolBuildersTest {
 protected:
  void SetUp() override {
    ToolBuildersTest::SetUp();
    CurMainTool = kMainFloor;
    PressPanelItem(kItemShowSelected);  // the selection counts are read
    ReleasePanelItem(kItemFloorBelow);
    ReleasePanelItem(kItemFloorWithObjects);
    building = NewBuild();
    LinkChild(&ModelHead, building);
  }
  void TearDown() override {
    ReleasePanelItem(kItemFloorBelow);
    ToolBuildersTest::TearDown();
  }
  // Floors of the given levels, top down in the chain, each 3 high on the one below, each
  // with a slab at its elevation; the elevation of the floor of level 0 (or of the lowest
  // level at or above ground) is 0.
  std::vector<FLOOR*> Stack(const std::vector<int>& levels, double height = 3) {
    std::vector<FLOOR*> floors;
    int n = (int)levels.size();
    for (int i = n - 1; i >= 0; --i) {
      FLOOR* f = NewFloor();
      f->number = (int16_t)levels[i];
      f->height = height;
      f->baseLevel = (n - 1 - i) * height;
      LinkChild(f, SlabAt(f->baseLevel));
      LinkChild(building, f);
      floors.insert(floors.begin(), f);
    }
    SetCurBuild(building);
    return floors;
  }
  // The building emptied: a new one in its place, nothing current.
  void FreshBuilding() {
    CurFloor = nullptr;
    CurSlab = nullptr;
    ClearSubtree(building);
    building = NewBuild();
    LinkChild(&ModelHead, building);
  }
  std::vector<int> Levels() {
    std::vector<int> out;
    for (Node* n = building->child; n; n = NextSibling(n))
      if (NodeKind(n) == kKindFloor) out.push_back(static_cast<FLOOR*>(n)->number);
    return out;
  }
  std::vector<FLOOR*> Chain() {
    std::vector<FLOOR*> out;
    for (Node* n = building->child; n; n = NextSibling(n))
      if (NodeKind(n) == kKindFloor) out.push_back(static_cast<FLOOR*>(n));
    return out;
  }
  // The z of a floor's first slab face.
  static double SlabZ(FLOOR* f) {
    for (Node* n = f->child; n; n = NextSibling(n))
      if (NodeKind(n) == kKindSlab) return static_cast<SLAB*>(n)->chain->edges->point->pos.z;
    return -999;
  }
  BUILD* building = nullptr;
};

// ---- renumbering ------------------------------------------------------------------------------

TEST_F(Floors, RenumberingOrdersTheFloorsAndNumbersThemInTheMode) {
  struct Case {
    const char* what;
    int mode;
    std::vector<int> before;  // chain order
    std::vector<int> order;   // the old levels in the new chain order
    std::vector<int> after;
  };
  const Case cases[] = {
      {"one floor, ground", 0, {5}, {5}, {0}},
      {"one floor, first", 1, {-3}, {-3}, {1}},
      {"ground, shuffled", 0, {0, 2, -1, 1}, {2, 1, 0, -1}, {2, 1, 0, -1}},
      {"first, shuffled", 1, {-1, 2, 1}, {2, 1, -1}, {2, 1, -1}},
      {"first with gaps", 1, {5, 3, -2}, {5, 3, -2}, {2, 1, -1}},
      {"ground with gaps", 0, {7, -4, 1}, {7, 1, -4}, {1, 0, -1}},
      // a level 0 in first-floor numbering with floors below ground: ordered, not lost
      {"first with a level 0", 1, {-1, 0, 2}, {2, 0, -1}, {2, 1, -1}},
      {"first, 0 and two below", 1, {-2, 0, -1, 1}, {1, 0, -1, -2}, {2, 1, -1, -2}},
      {"two floors of one level", 0, {1, 1, 0}, {1, 1, 0}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    FreshBuilding();
    FloorNumbering = c.mode;
    std::vector<FLOOR*> floors = Stack(c.before);
    std::map<FLOOR*, int> old;
    for (FLOOR* f : floors) old[f] = f->number;
    BoxRecorder boxes;
    EXPECT_EQ(RenumberFloors(building), 1) << c.what;
    EXPECT_TRUE(Shown(boxes).empty()) << c.what;
    std::vector<int> order;
    for (FLOOR* f : Chain()) order.push_back(old[f]);
    EXPECT_EQ(order, c.order) << c.what;
    EXPECT_EQ(Levels(), c.after) << c.what;
    EXPECT_EQ(CheckTrace(), "") << c.what;
  }
}

TEST_F(Floors, ShiftingInFirstFloorNumberingPassesOverLevelZero) {
  struct Case {
    int mode, level, levels, expected;
  };
  const Case cases[] = {{1, -1, 1, 1}, {1, 1, -1, -1}, {1, 2, -1, 1}, {0, -1, 1, 0},
                        {0, 0, -1, -1}, {1, -2, 1, -1}};
  for (const Case& c : cases) {
    FreshBuilding();
    FloorNumbering = c.mode;
    FLOOR* f = Stack({c.level})[0];
    ShiftFloor(f, 2.5, c.levels);
    EXPECT_EQ(f->number, c.expected) << c.mode << " " << c.level << " " << c.levels;
    EXPECT_DOUBLE_EQ(f->baseLevel, 2.5);
    EXPECT_DOUBLE_EQ(SlabZ(f), 2.5);
  }
}

TEST_F(Floors, ShiftingAFloorMovesItsLibraryInstancesWithIt) {
  FLOOR* f = Stack({1})[0];
  OBJCT* instance = NewObject();
  PutText("lib", &instance->libName);
  PutText("elem", &instance->elemName);
  OBJCT* plain = NewObject();
  LinkChild(f, plain);
  LinkChild(f, instance);
  ShiftFloor(f, 4, 1);
  EXPECT_DOUBLE_EQ(instance->matrix.m[3][2], 4);
  EXPECT_DOUBLE_EQ(plain->matrix.m[3][2], 0);
}

// A floor whose second slab's face has lost its plane (as a damaged model may hold one) is
// never shifted in part: a shift of it, and a copy or deletion that would shift it, are
// refused with internal error 9320 and leave every floor, slab and the undo chain as they were.
TEST_F(Floors, AFloorHoldingAPolygonWithoutPlaneIsNeitherShiftedNorMovedAside) {
  struct Case {
    const char* what;
    int (*run)(FLOOR* damaged);
  };
  const Case cases[] = {
      {"shifting it", [](FLOOR* damaged) { return ShiftFloor(damaged, 3, 1); }},
      {"copying the floor below it above", [](FLOOR*) { return CopyCurrentFloor(); }},
      {"deleting the floor below it", [](FLOOR*) { return DeleteSelectedFloors(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshBuilding();
    DeselectAll();
    FloorNumbering = 0;
    std::vector<FLOOR*> floors = Stack({1, 0});
    FLOOR* damaged = floors[0];
    SLAB* planeless = SlabAt(damaged->baseLevel, 5);
    InsertSiblingAfter(damaged->child, planeless);
    POLY* face = planeless->chain;
    RemoveFromPlane(face, face->plane);
    ASSERT_EQ(face->plane, nullptr);
    SetCurFloor(floors[1]);
    SelectWhole(floors[1]);
    Record();
    std::vector<double> zs;
    for (FLOOR* f : floors)
      for (Node* n = f->child; n; n = NextSibling(n))
        zs.push_back(static_cast<SLAB*>(n)->chain->edges->point->pos.z);
    BoxRecorder boxes;
    EXPECT_EQ(c.run(damaged), 0);
    CloseUndoStep();
    EXPECT_EQ(Shown(boxes), (std::vector<std::string>{"m9320|m9290"}));
    EXPECT_EQ(Chain(), floors);
    EXPECT_EQ(Levels(), (std::vector<int>{1, 0}));
    EXPECT_DOUBLE_EQ(floors[0]->baseLevel, 3);
    EXPECT_DOUBLE_EQ(floors[1]->baseLevel, 0);
    std::vector<double> zsAfter;
    for (FLOOR* f : floors)
      for (Node* n = f->child; n; n = NextSibling(n))
        zsAfter.push_back(static_cast<SLAB*>(n)->chain->edges->point->pos.z);
    EXPECT_EQ(zsAfter, zs) << "no slab moved";
    EXPECT_EQ(Undo.steps, 0) << "nothing recorded";
    ClearUndoRedo();
    Undo.levels = 0;
    Undo.recording = 0;
  }
}

// ---- copying ------------------------------------------------------------------------------------

struct CopyCase {
  const char* name;
  int mode;
  std::vector<int> levels;  // top down
  int current, selected;    // indexes into the stack
  bool below;
  std::vector<int> order;   // -1 the copy, else the index of the old floor, in chain order
  std::vector<int> after;   // levels in chain order
  std::vector<double> elevations;  // in chain order
};

class FloorCopy : public Floors, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(FloorCopy, TheCopyStandsInItsPlaceAndOneUndoStepTakesItBack) {
  const CopyCase& c = GetParam();
  FloorNumbering = c.mode;
  std::vector<FLOOR*> floors = Stack(c.levels);
  SetCurFloor(floors[c.current]);
  SelectWhole(floors[c.selected]);
  if (c.below) PressPanelItem(kItemFloorBelow);
  Record();
  std::vector<int> levelsBefore = Levels();
  std::vector<double> elevationsBefore;
  for (FLOOR* f : Chain()) elevationsBefore.push_back(f->baseLevel);
  std::vector<int32_t> before = Counters();
  CurMainTool = kMainFloor;
  CurSubTool = kSubCopyFloor;
  BoxRecorder boxes;
  EXPECT_EQ(FloorTool(INI, 0), 1);
  EXPECT_EQ(FloorTool(DEF, 0), 0);
  EXPECT_EQ(FloorTool(END, 0), 1);
  CloseUndoStep();
  EXPECT_TRUE(Shown(boxes).empty());
  std::vector<FLOOR*> chain = Chain();
  ASSERT_EQ(chain.size(), c.order.size());
  FLOOR* copy = nullptr;
  for (size_t i = 0; i < chain.size(); ++i) {
    if (c.order[i] < 0) {
      copy = chain[i];
      EXPECT_EQ(std::find(floors.begin(), floors.end(), copy), floors.end());
    } else {
      EXPECT_EQ(chain[i], floors[c.order[i]]) << i;
    }
    EXPECT_DOUBLE_EQ(chain[i]->baseLevel, c.elevations[i]) << i;
    EXPECT_DOUBLE_EQ(SlabZ(chain[i]), c.elevations[i]) << i;
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->state & kStateSelected);
  EXPECT_EQ(Levels(), c.after);
  EXPECT_EQ(CheckTrace(), "");
  EXPECT_EQ(Undo.steps, 1);
  UndoStep();
  EXPECT_EQ(Levels(), levelsBefore);
  std::vector<double> elevations;
  for (FLOOR* f : Chain()) elevations.push_back(f->baseLevel);
  EXPECT_EQ(elevations, elevationsBefore);
  EXPECT_EQ(Chain(), floors);
  EXPECT_EQ(CheckTrace(), "");
  ClearUndoRedo();
  SetActive(nullptr);  // the undone elements came back active
  EXPECT_EQ(Counters(), before);
}

const CopyCase kCopyCases[] = {
    // first-floor numbering, floors 2, 1, -1; floor 1 copied above itself
    {"FirstFloorAbove", 1, {2, 1, -1}, 1, 1, false, {0, -1, 1, 2}, {3, 2, 1, -1},
     {9, 6, 3, 0}},
    // ground-floor numbering, floors 2, 1, 0, current 1: floor 2 copied below the current one
    {"GroundFloorBelow", 0, {2, 1, 0}, 1, 0, true, {0, 1, -1, 2}, {2, 1, 0, -1},
     {6, 3, 0, -3}},
    {"FirstFloorBelowGround", 1, {1, -1}, 0, 0, true, {0, -1, 1}, {1, -1, -2}, {3, 0, -3}},
    {"GroundTopAbove", 0, {1, 0}, 0, 1, false, {-1, 0, 1}, {2, 1, 0}, {6, 3, 0}},
};
INSTANTIATE_TEST_SUITE_P(Floors, FloorCopy, ::testing::ValuesIn(kCopyCases),
                         [](const ::testing::TestParamInfo<CopyCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(Floors, TheCopyOfAFloorKeepsItsCurrentSlabAtTheSamePosition) {
  FloorNumbering = 0;
  std::vector<FLOOR*> floors = Stack({1, 0});
  SLAB* second = SlabAt(0, 5);
  InsertSiblingAfter(floors[1]->child, second);
  floors[1]->curSlab = second;
  SetCurFloor(floors[1]);
  SelectWhole(floors[1]);
  CurSubTool = kSubCopyFloor;
  BoxRecorder boxes;
  ASSERT_EQ(CopyCurrentFloor(), 1) << ::testing::PrintToString(Shown(boxes));
  FLOOR* copy = Chain()[1];
  ASSERT_NE(copy, floors[1]);
  ASSERT_NE(copy->curSlab, nullptr);
  Node* firstSlab = copy->child;
  EXPECT_EQ(copy->curSlab, static_cast<SLAB*>(NextSibling(firstSlab)));
  EXPECT_NEAR(copy->curSlab->chain->edges->point->pos.x, 5, 1e-12);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(Floors, ACopyWithoutObjectsClosesItsChainWhenTheLastChildIsAnObject) {
  FloorNumbering = 0;
  std::vector<FLOOR*> floors = Stack({0});
  OBJCT* object = NewObject();
  InsertSiblingAfter(floors[0]->child, object);  // the object is the last child
  SetCurFloor(floors[0]);
  SelectWhole(floors[0]);
  BoxRecorder boxes;
  ASSERT_EQ(CopyCurrentFloor(), 1);
  FLOOR* copy = Chain()[0];
  ASSERT_NE(copy, floors[0]);
  ASSERT_NE(copy->child, nullptr);
  EXPECT_EQ(NodeKind(copy->child), kKindSlab);
  EXPECT_TRUE(IsLastSibling(copy->child));
  EXPECT_EQ(copy->child->link, copy);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(Floors, ACopiedInstanceOwnsACopyOfItsParameters) {
  FloorNumbering = 0;
  std::vector<FLOOR*> floors = Stack({0});
  OBJCT* instance = NewObject();
  PutText("lib", &instance->libName);
  PutText("chair", &instance->elemName);
  InstParams* params = (InstParams*)Allocate(sizeof(InstParams));
  ASSERT_NE(params, nullptr);
  memset(params, 0, sizeof *params);
  params->version = 2;
  params->key = 7;
  params->rotz = 30;
  params->colours = (InstColor*)Allocate(2 * sizeof(InstColor));
  ASSERT_NE(params->colours, nullptr);
  memset(params->colours, 0x5a, 2 * sizeof(InstColor));
  params->colourCount = 2;
  instance->params = params;
  InsertSiblingAfter(floors[0]->child, instance);
  SetCurFloor(floors[0]);
  SelectWhole(floors[0]);
  PressPanelItem(kItemFloorWithObjects);
  BoxRecorder boxes;
  ASSERT_EQ(CopyCurrentFloor(), 1);
  ReleasePanelItem(kItemFloorWithObjects);
  FLOOR* copy = Chain()[0];
  ASSERT_NE(copy, floors[0]);
  std::vector<Node*> objects = NodesOfKind(copy, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  OBJCT* copied = static_cast<OBJCT*>(objects[0]);
  EXPECT_STREQ(GetTextStr(copied->elemName), "chair");
  ASSERT_NE(copied->params, nullptr) << "the copy keeps the instance's parameters";
  EXPECT_NE(copied->params, params) << "in a block of its own";
  EXPECT_EQ(copied->params->key, 7);
  EXPECT_DOUBLE_EQ(copied->params->rotz, 30);
  ASSERT_EQ(copied->params->colourCount, 2);
  EXPECT_NE(copied->params->colours, params->colours);
  EXPECT_EQ(memcmp(copied->params->colours, params->colours, 2 * sizeof(InstColor)), 0);
  // either block can go without the other
  FreeInstParams(copied);
  EXPECT_EQ(instance->params, params);
  EXPECT_EQ(params->key, 7);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(Floors, CopyingIsRefusedWithoutCurrentFloorOrWithAnotherSelection) {
  std::vector<FLOOR*> floors = Stack({1, 0});
  BUILD* other = NewBuild();
  LinkChild(&ModelHead, other);
  FLOOR* stranger = NewFloor();
  LinkChild(stranger, SlabAt(10));
  LinkChild(other, stranger);
  FLOOR* neighbour = NewFloor();  // the stranger is not the building's only floor
  LinkChild(neighbour, SlabAt(13));
  LinkChild(other, neighbour);
  struct Case {
    FLOOR* current;
    Node* selected;
    std::string box;
  };
  const Case cases[] = {
      {nullptr, floors[0], "m9252|m9253"},
      {floors[0], stranger, "m9252|m9256"},
      {floors[0], floors[1]->child, "m9252|m9254"},  // a slab, not a floor
  };
  for (const Case& c : cases) {
    CurFloor = nullptr;
    if (c.current) SetCurFloor(c.current);
    DeselectAll();
    SelectWhole(c.selected);
    std::vector<int32_t> before = Counters();
    BoxRecorder boxes;
    EXPECT_EQ(CopyCurrentFloor(), 0);
    ASSERT_FALSE(Shown(boxes).empty());
    EXPECT_EQ(Shown(boxes).back(), c.box);
    EXPECT_EQ(Counters(), before);
  }
}

// ---- deleting -----------------------------------------------------------------------------------


TEST_F(Floors, DeletingAFloorShiftsTheFloorsOnItsSideOfTheGround) {
  struct Case {
    const char* what;
    std::vector<int> levels;
    int deleted;
    std::vector<int> after;
    std::vector<double> elevations;
  };
  const Case cases[] = {
      {"above ground", {2, 1, 0, -1}, 1, {1, 0, -1}, {3, 0, -3}},   // elevations 6,3,0,-3
      {"ground floor", {1, 0, -1}, 1, {0, -1}, {0, -3}},
      {"below ground", {0, -1, -2, -3}, 2, {0, -1, -2}, {0, -3, -6}},
      {"lowest", {1, 0, -1, -2}, 3, {1, 0, -1}, {3, 0, -3}},
  };
  for (const Case& c : cases) {
    FreshBuilding();
    DeselectAll();
    FloorNumbering = 0;
    std::vector<FLOOR*> floors = Stack(c.levels);
    // elevations: level 0 at 0
    int zeroIndex = 0;
    for (size_t i = 0; i < c.levels.size(); ++i)
      if (c.levels[i] == 0) zeroIndex = (int)i;
    double zero = floors[zeroIndex]->baseLevel;
    for (FLOOR* f : floors) ShiftFloor(f, -zero, 0);
    SetCurFloor(floors[0]);
    SelectWhole(floors[c.deleted]);
    Record();
    std::vector<int32_t> before = Counters();
    std::vector<int> levelsBefore = Levels();
    CurSubTool = kSubDeleteFloors;
    BoxRecorder boxes;
    EXPECT_EQ(FloorTool(END, 0), 1) << c.what;
    CloseUndoStep();
    EXPECT_TRUE(Shown(boxes).empty()) << c.what;
    EXPECT_EQ(Levels(), c.after) << c.what;
    std::vector<double> elevations;
    for (FLOOR* f : Chain()) elevations.push_back(f->baseLevel);
    EXPECT_EQ(elevations, c.elevations) << c.what;
    EXPECT_EQ(CheckTrace(), "") << c.what;
    EXPECT_EQ(Undo.steps, 1) << c.what;
    // undone, redone and undone again: the same building each time
    UndoStep();
    EXPECT_EQ(Levels(), levelsBefore) << c.what;
    EXPECT_EQ(Chain(), floors) << c.what;
    EXPECT_EQ(CheckTrace(), "") << c.what;
    RedoStep();
    EXPECT_EQ(Levels(), c.after) << c.what;
    EXPECT_EQ(CheckTrace(), "") << c.what;
    UndoStep();
    EXPECT_EQ(Levels(), levelsBefore) << c.what;
    EXPECT_EQ(Chain(), floors) << c.what;
    ClearUndoRedo();
    SetActive(nullptr);  // the undone floor came back active
    EXPECT_EQ(Counters(), before) << c.what;
    Undo.levels = 0;
    Undo.recording = 0;
  }
}

TEST_F(Floors, DeletingWithoutSelectedFloorsWarns) {
  Stack({0});
  BoxRecorder boxes;
  EXPECT_EQ(DeleteSelectedFloors(), 0);
  ASSERT_FALSE(Shown(boxes).empty());
  EXPECT_EQ(Shown(boxes).back(), "m9255|m9254");
  EXPECT_EQ(Levels(), std::vector<int>{0});
}

// ---- the numbering commands -----------------------------------------------------------------------

TEST_F(Floors, SwitchingTheNumberingRenumbersAndSwitchingBackRestores) {
  FloorNumbering = 0;
  Stack({2, 1, 0, -1});
  EXPECT_EQ(FloorMenuCommand(kMenuFirstFloor), 1);
  EXPECT_EQ(FloorNumbering, 1);
  EXPECT_EQ(Levels(), (std::vector<int>{3, 2, 1, -1}));
  EXPECT_EQ(FloorMenuCommand(kMenuFirstFloor), 1);  // the same mode: nothing changes
  EXPECT_EQ(Levels(), (std::vector<int>{3, 2, 1, -1}));
  EXPECT_EQ(FloorMenuCommand(kMenuGroundFloor), 1);
  EXPECT_EQ(FloorNumbering, 0);
  EXPECT_EQ(Levels(), (std::vector<int>{2, 1, 0, -1}));
  EXPECT_EQ(FloorMenuCommand(300), 0);
}

TEST_F(Floors, SettingTheBaseFloorMakesTheCurrentFloorGroundOrFirst) {
  struct Case {
    int mode;
    std::vector<int> levels;
    int current;
    std::vector<int> after;
    std::string prompt;
  };
  const Case cases[] = {
      {0, {3, 2, 1, 0}, 1, {1, 0, -1, -2}, "m8328 0"},
      {1, {3, 2, 1, -1}, 0, {1, -1, -2, -3}, "m8328 1"},
      {1, {2, 1, -1, -2}, 2, {3, 2, 1, -1}, "m8328 1"},
      {0, {1, 0}, 1, {1, 0}, ""},  // already the ground floor: nothing
  };
  for (const Case& c : cases) {
    FreshBuilding();
    FloorNumbering = c.mode;
    std::vector<FLOOR*> floors = Stack(c.levels);
    SetCurFloor(floors[c.current]);
    PromptText[0] = 0;
    EXPECT_EQ(FloorMenuCommand(kMenuSetBaseFloor), 1);
    EXPECT_EQ(Levels(), c.after);
    EXPECT_EQ(std::string(PromptText), c.prompt);
  }
}

TEST_F(Floors, APickMakesTheElementUnderTheCursorCurrentOrIsRefused) {
  FloorNumbering = 0;
  std::vector<FLOOR*> floors = Stack({1, 0});
  SLAB* upperSlab = static_cast<SLAB*>(floors[0]->child);
  SLAB* lowerSlab = static_cast<SLAB*>(floors[1]->child);
  // a hole in the lower slab's face, a wall beside the slabs and a constructor
  POLY* hole = MakePoly({{0.5, 0.5, 0}, {1, 0.5, 0}, {1, 1, 0}});
  hole->attr |= kPolyClosed | kPolyHole;
  FitPolyPlane(hole, 0);
  lowerSlab->chain->chain = hole;
  hole->link = lowerSlab->chain;
  hole->kind |= kLastSibling;
  WALL* wall = NewWall();
  POLY* wallFace = MakePoly({{5, 0, 0}, {6, 0, 0}, {6, 0, 1}, {5, 0, 1}});
  wallFace->attr |= kPolyClosed;
  FitPolyPlane(wallFace, 0);
  AdoptPolys(wall, wallFace);
  LinkChild(floors[1], wall);
  Node* cnstr = NewCnstr();
  POLY* cnstrFace = MakePoly({{9, 0, 0}, {10, 0, 0}, {10, 1, 0}});
  cnstrFace->attr |= kPolyClosed | kPolyCnstr;
  FitPolyPlane(cnstrFace, 0);
  AdoptPolys(cnstr, cnstrFace);
  LinkChild(&CnstrHead, cnstr);
  struct Case {
    const char* what;
    int main, sub;
    POLY* picked;
    int answer;
    Node* current;    // the current element of the main tool's kind afterwards
    std::string box;  // the refusal
  };
  const Case cases[] = {
      {"the upper floor", kMainFloor, kSubPickFloor, upperSlab->chain, 1, floors[0], ""},
      {"the lower floor by a wall", kMainFloor, kSubPickFloor, wallFace, 1, floors[1], ""},
      {"the building", kMainBuilding, kSubPickBuilding, upperSlab->chain, 1, building, ""},
      {"a slab", kMainSlab, kSubPickSlab, upperSlab->chain, 1, upperSlab, ""},
      {"a slab by its hole", kMainSlab, kSubPickSlab, hole, 1, lowerSlab, ""},
      {"a wall is no slab", kMainSlab, kSubPickSlab, wallFace, 0, lowerSlab, "m9200|m9206"},
      {"a constructor has no floor", kMainFloor, kSubPickFloor, cnstrFace, 0, floors[1],
       "m9200|m9218"},
      {"a constructor has no building", kMainBuilding, kSubPickBuilding, cnstrFace, 0, building,
       "m9200|m9204"},
      {"nothing under the cursor", kMainFloor, kSubPickFloor, nullptr, 1, floors[1], ""},
  };
  CurBuild = nullptr;
  for (const Case& c : cases) {
    CurMainTool = c.main;
    CurSubTool = c.sub;
    GravityHit = GravityRecord{c.picked ? kGravityEdge : kGravityNone, c.picked,
                               c.picked ? c.picked->edges->point : nullptr, nullptr};
    BoxRecorder boxes;
    EXPECT_EQ(FloorTool(INI, 0), 1) << c.what;
    EXPECT_EQ(FloorTool(END, 0), c.answer) << c.what;
    Node* current = c.main == kMainBuilding ? static_cast<Node*>(CurBuild)
                    : c.main == kMainFloor  ? static_cast<Node*>(CurFloor)
                                            : static_cast<Node*>(CurSlab);
    EXPECT_EQ(current, c.current) << c.what;
    if (c.box.empty())
      EXPECT_TRUE(Shown(boxes).empty()) << c.what;
    else
      EXPECT_EQ(Shown(boxes), std::vector<std::string>{c.box}) << c.what;
  }
  GravityHit = GravityRecord{kGravityNone, nullptr, nullptr, nullptr};
  EndCurrentHighlight();
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(Floors, TheNumberingMenuMarksTheModeAndNamesTheBaseFloorCommand) {
  HMENU menu = CreateMenu();
  for (int id : {kMenuGroundFloor, kMenuFirstFloor, kMenuSetBaseFloor, kMenuArrangeFloors})
    AppendMenuA(menu, MF_STRING, (UINT_PTR)id, "x");
  HWND frame = CreateWindowExA(0, "STATIC", "floors", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                               menu, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  HWND keptFrame = MainFrameWindow;
  MainFrameWindow = frame;
  // the menu ini file names the first-floor command in its own words
  char folder[MAX_PATH], ini[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  snprintf(ini, sizeof ini, "%skx_floor_menu.ini", folder);
  FILE* f = fopen(ini, "wb");
  ASSERT_NE(f, nullptr);
  fputs("[changing]\r\n&Set First Floor=Set the &First Floor here\r\n", f);
  fclose(f);
  std::string keptIni = GetMenuIniPath();
  SetMenuIniPath(ini);
  auto checked = [&](int id) { return (GetMenuState(menu, (UINT)id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
  auto text = [&](int id) {
    char t[80] = "";
    GetMenuStringA(menu, (UINT)id, t, sizeof t, MF_BYCOMMAND);
    return std::string(t);
  };
  FloorNumbering = 1;
  Stack({1, -1});
  struct Case {
    int command;
    bool ground, first;
    const char* baseText;
  };
  const Case cases[] = {
      {kMenuGroundFloor, true, false, "&Set Ground Floor"},
      {kMenuFirstFloor, false, true, "Set the &First Floor here"},
      {kMenuGroundFloor, true, false, "&Set Ground Floor"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloorMenuCommand(c.command), 1);
    EXPECT_EQ(checked(kMenuGroundFloor), c.ground) << c.command;
    EXPECT_EQ(checked(kMenuFirstFloor), c.first) << c.command;
    EXPECT_EQ(text(kMenuSetBaseFloor), c.baseText) << c.command;
  }
  SetMenuIniPath(keptIni.c_str());
  DeleteFileA(ini);
  MainFrameWindow = keptFrame;
  DestroyWindow(frame);
}

TEST_F(Floors, TheFloorToolAnswersItsPromptsAndRefusesOtherSubTools) {
  struct Case {
    int sub, ini, prompt;
  };
  const Case cases[] = {{kSubCopyFloor, 1, 8340},   {kSubDeleteFloors, 1, 8342},
                        {kSubPickBuilding, 1, 8343}, {kSubPickFloor, 1, 8344},
                        {kSubPickSlab, 1, 8345},     {4457, 0, 0}};
  for (const Case& c : cases) {
    CurSubTool = c.sub;
    BoxRecorder boxes;
    EXPECT_EQ(FloorTool(INI, 0), c.ini) << c.sub;
    EXPECT_EQ(Shown(boxes).empty(), c.ini == 1) << c.sub;
    EXPECT_EQ(FloorTool(ASK, HLP), c.prompt) << c.sub;
    EXPECT_EQ(FloorTool(DEF, 0), 0);
    EXPECT_EQ(FloorTool(MOV, 0), 1);
  }
}

}  // namespace
