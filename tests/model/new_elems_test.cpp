// Registering and linking new elements: the parent rule for every kind, the creation context
// that deferred linking uses, the floor that waits for a building, linking at once while undo
// records, taking the last pending element back, and the kinds that cannot be pending.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class NewElems : public ModelTest {};

// The children of a node in chain order.
std::vector<Node*> Children(Node* father) {
  std::vector<Node*> nodes;
  for (Node* n = father->child; n; n = IsLastSibling(n) ? nullptr : n->link) nodes.push_back(n);
  return nodes;
}

// What the undo hooks were given.
std::vector<Node*> RecordedElems;
std::vector<int> RecordedActions;
int HookOn() { return 1; }
void HookPush(Node* element) { RecordedElems.push_back(element); }
void HookAction(int action) { RecordedActions.push_back(action); }

void TurnUndoOn() {
  RecordedElems.clear();
  RecordedActions.clear();
  UndoHooks = UndoRecordingHooks{HookOn, HookPush, HookAction};
}

TEST_F(NewElems, WithUndoOffThreeWallsLandUnderTheSlabCurrentWhenTheyWereMade) {
  SLAB* s = NewSlab();
  SLAB* t = NewSlab();
  LinkChild(&ModelHead, s);
  LinkChild(&ModelHead, t);
  CurSlab = s;
  WALL* w1 = NewWall();
  WALL* w2 = NewWall();
  WALL* w3 = NewWall();
  RegisterNewElem(w1);
  RegisterNewElem(w2);
  RegisterNewElem(w3);
  EXPECT_EQ((std::vector<Node*>{w1, w2, w3}), Pending());
  EXPECT_EQ(nullptr, s->child);
  CurSlab = t;  // the user moves on before the tree is completed
  LinkNewElems(0);
  EXPECT_EQ((std::vector<Node*>{w3, w2, w1}), Children(s));
  EXPECT_EQ(nullptr, t->child);
  EXPECT_EQ(nullptr, NewElemHead);
  EXPECT_EQ(t, CurSlab);
  EXPECT_EQ(t, CreationContext.slab);
}

TEST_F(NewElems, WithUndoOnAWallIsUnderTheCurrentSlabAtOnceAndRecorded) {
  TurnUndoOn();
  SLAB* s = NewSlab();
  LinkChild(&ModelHead, s);
  CurSlab = s;
  WALL* w = NewWall();
  RegisterNewElem(w);
  EXPECT_EQ(s, GetFather(w));
  EXPECT_EQ(nullptr, NewElemHead);
  EXPECT_EQ((std::vector<Node*>{w}), RecordedElems);
  EXPECT_TRUE(RecordedActions.empty());
}

TEST_F(NewElems, WithUndoOnARegisteredSlabBecomesTheCurrentSlab) {
  TurnUndoOn();
  BUILD* b = NewBuild();
  LinkChild(&ModelHead, b);
  CurBuild = b;
  SLAB* s = NewSlab();
  RegisterNewElem(s);
  EXPECT_EQ(b, GetFather(s));
  EXPECT_EQ(s, b->current);
  EXPECT_EQ(s, CurSlab);
}

TEST_F(NewElems, ASlabWithOnlyACurrentBuildingBecomesItsCurrentChild) {
  BUILD* b = NewBuild();
  LinkChild(&ModelHead, b);
  CurBuild = b;
  SLAB* s = NewSlab();
  RegisterNewElem(s);
  LinkNewElems(1);
  EXPECT_EQ(b, GetFather(s));
  EXPECT_EQ(s, b->current);
  EXPECT_EQ(nullptr, CurSlab);  // keeping the context: it does not become current
}

TEST_F(NewElems, TheParentRuleByKindAndCurrentContext) {
  struct Case {
    int kind;
    bool parcel, building, floor, slab;
    int father;  // 0 ModelHead, 1 parcel, 2 building, 3 floor, 4 slab
  } cases[] = {
      {kKindParcl, true, true, true, true, 0},
      {kKindBuild, true, true, true, true, 1},
      {kKindBuild, false, true, true, true, 0},
      {kKindFloor, true, true, true, true, 2},
      {kKindSlab, true, true, true, true, 3},
      {kKindSlab, true, true, false, true, 2},
      {kKindSlab, true, false, false, true, 1},
      {kKindSlab, false, false, false, false, 0},
      {kKindWall, true, true, true, true, 4},
      {kKindWall, true, true, true, false, 3},
      {kKindRoof, true, true, false, false, 2},
      {kKindObjct, true, false, false, false, 1},
      {kKindWall, false, false, false, false, 0},
      {kKindRoof, false, false, false, true, 4},
  };
  for (const Case& c : cases) {
    ResetModel();
    Node* fathers[5] = {&ModelHead, NewParcel(), NewBuild(), NewFloor(), NewSlab()};
    for (int i = 1; i < 5; ++i) LinkChild(fathers[i - 1], fathers[i]);
    CurParcel = c.parcel ? (PARCL*)fathers[1] : nullptr;
    CurBuild = c.building ? (BUILD*)fathers[2] : nullptr;
    CurFloor = c.floor ? (FLOOR*)fathers[3] : nullptr;
    CurSlab = c.slab ? (SLAB*)fathers[4] : nullptr;
    Node* e = c.kind == kKindParcl  ? (Node*)NewParcel()
              : c.kind == kKindBuild ? (Node*)NewBuild()
              : c.kind == kKindFloor ? (Node*)NewFloor()
              : c.kind == kKindSlab  ? (Node*)NewSlab()
              : c.kind == kKindWall  ? (Node*)NewWall()
              : c.kind == kKindRoof  ? (Node*)NewRoof()
                                     : (Node*)NewObject();
    RegisterNewElem(e);
    LinkNewElems(1);
    SCOPED_TRACE(std::string(KindTag(c.kind)) + " father " + std::to_string(c.father));
    EXPECT_EQ(fathers[c.father], GetFather(e));
    EXPECT_EQ(e, Children(fathers[c.father]).front());
    if (c.kind == kKindParcl) {
      EXPECT_EQ(e, CurParcel);
    }
    if (c.kind == kKindFloor) {
      EXPECT_EQ(e, ((BUILD*)fathers[2])->current);
    }
    if (c.kind == kKindSlab && c.father == 3) {
      EXPECT_EQ(e, ((FLOOR*)fathers[3])->curSlab);
    }
    EXPECT_EQ(nullptr, NewElemHead);
  }
}

TEST_F(NewElems, ASlabLinkedOutOfTheCreationContextTakesTheWallsRegisteredAfterIt) {
  BUILD* b = NewBuild();
  LinkChild(&ModelHead, b);
  CurBuild = b;
  SLAB* s = NewSlab();
  WALL* w = NewWall();
  RegisterNewElem(s);
  RegisterNewElem(w);
  LinkNewElems(0);
  EXPECT_EQ(b, GetFather(s));
  EXPECT_EQ(s, GetFather(w));
  EXPECT_EQ(nullptr, CurSlab);  // the present context comes back
}

TEST_F(NewElems, AFloorWithoutACurrentBuildingWaitsWithEverythingAfterIt) {
  BoxRecorder boxes;
  FLOOR* f = NewFloor();
  WALL* w = NewWall();
  WALL* first = NewWall();
  RegisterNewElem(first);
  RegisterNewElem(f);
  RegisterNewElem(w);
  LinkNewElems(1);
  EXPECT_EQ(&ModelHead, GetFather(first));
  EXPECT_EQ((std::vector<Node*>{f, w}), Pending());
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9290", boxes.boxes[0].caption);
  EXPECT_EQ("m9408", boxes.boxes[0].text) << "a statement, not the question 9407";
  BUILD* b = NewBuild();
  LinkChild(&ModelHead, b);
  CurBuild = b;
  LinkNewElems(1);
  EXPECT_EQ(b, GetFather(f));
  EXPECT_EQ(f, b->current);
  EXPECT_EQ(b, GetFather(w));
  EXPECT_EQ(nullptr, NewElemHead);
}

TEST_F(NewElems, ProjectingSubToolsNameTheirOwnUndoAction) {
  const int cases[][2] = {{kSubToolSelProject, 4414}, {kSubToolProjectSurf, 8}, {4468, -1}};
  for (const auto& c : cases) {
    ResetModel();
    TurnUndoOn();
    HookSetSubTool(c[0]);
    RegisterNewElem(NewWall());
    if (c[1] < 0)
      EXPECT_TRUE(RecordedActions.empty());
    else
      EXPECT_EQ(std::vector<int>{c[1]}, RecordedActions);
  }
  HookSetSubTool(0);
}

TEST_F(NewElems, ARegisteredElementIsPendingOnce) {
  WALL* w = NewWall();
  RegisterNewElem(w);
  RegisterNewElem(w);
  EXPECT_EQ(std::vector<Node*>{w}, Pending());
}

TEST_F(NewElems, ConstructorsAreLeftWhereTheyAre) {
  CNSTR* c = NewCnstr();
  RegisterNewElem(c);
  LinkNewElems(1);
  EXPECT_EQ(nullptr, GetFather(c));
  EXPECT_EQ(nullptr, NewElemHead);
}

TEST_F(NewElems, APendingPolygonIsAnInternalErrorUnderSafeChecking) {
  const int safe[] = {0, 1};
  for (int s : safe) {
    ResetModel();
    BoxRecorder boxes;
    SafeChecking = s;
    POLY* p = NewPoly();
    RegisterNewElem(p);
    LinkNewElems(1);
    EXPECT_EQ(nullptr, GetFather(p));
    EXPECT_EQ(nullptr, NewElemHead);
    ASSERT_EQ(s ? 1u : 0u, boxes.boxes.size());
    if (s) {
      EXPECT_EQ("Sorry, internal error", boxes.boxes[0].caption);
      EXPECT_EQ(0u, boxes.boxes[0].text.find("New undo TYPE(POLY )?"));
    }
  }
}

TEST_F(NewElems, UndoNewElemWithNothingPendingDoesNothing) {
  EXPECT_EQ(nullptr, UndoNewElem());
  EXPECT_EQ(nullptr, NewElemHead);
}

TEST_F(NewElems, ClearingTheModelLeavesNothingPending) {
  ResetModelGlobals();
  StopAutoSaveTimer();
  int recording = Undo.recording;
  Undo.recording = 0;
  FLOOR* floor = NewFloor();  // no current building: it cannot be linked
  RegisterNewElem(floor);
  BoxRecorder boxes;
  BrutalClearAll();
  StopAutoSaveTimer();
  EXPECT_EQ(nullptr, NewElemHead);
  EXPECT_EQ(0, LiveCounters[kCountFloor]);
  // a building of the next model does not receive the old floor
  BUILD* b = NewBuild();
  LinkChild(&ModelHead, b);
  CurBuild = b;
  LinkNewElems(0);
  EXPECT_EQ(nullptr, b->child);
  Undo.recording = recording;
}

}  // namespace
