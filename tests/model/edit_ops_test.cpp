// Edit operations: welding coincident points (the tolerance, the vertex-selected polygons,
// the marks left behind), the constructor lines on the HyperPlane, the saved active list, the
// hide marks, cutting library links and finding objects by their element names.
#include "tests/model/builders_store_env.h"
#include "tests/model/weld_shapes.h"

#include <algorithm>

using namespace model_test;
using namespace builders_store_test;
using namespace weld_shapes;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

// What the model store tells the shell and the display, kept by the test: whether the selected
// elements are shown, and how often the model's list was asked to be drawn.
bool SelectionShown = false;
struct {
  int models;
} Repaints;

class EditOps : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    SelectionShown = false;
    ModelHooks.panelItemState = [](int id) {
      return id == kItemSelectionShown && SelectionShown ? 1 : 0;
    };
    ModelHooks.drawModel = [](Node*) { ++Repaints.models; };
  }
};


TEST_F(EditOps, WeldingJoinsPointsCloserThanTheToleranceOnly) {
  struct Case {
    double gap;
    bool shared;
  };
  const Case cases[] = {{0, true}, {1e-6, true}, {9e-6, true}, {1e-4, false}, {0.5, false}};
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    TwoTriangles t = MakeTwoTriangles(c.gap);
    int points = LiveCounters[kCountVrtx];
    WeldModelPoints(t.wall);
    EXPECT_EQ(Corner(t.b, 0) == Corner(t.a, 1), c.shared) << c.gap;
    EXPECT_EQ(Corner(t.b, 2) == Corner(t.a, 2), c.shared) << c.gap;
    EXPECT_EQ(LiveCounters[kCountVrtx], points - (c.shared ? 2 : 0)) << c.gap;
    EXPECT_EQ(Corner(t.a, 1)->modelRefs, c.shared ? 2u : 1u) << c.gap;
    for (VRTX* v = VrtxHead; v; v = v->next) EXPECT_FALSE(v->flags & kVrtxMark) << c.gap;
  }
}

TEST_F(EditOps, AVertexSelectedPolygonWeldsOnlyItsSelectedVertices) {
  TwoTriangles t = MakeTwoTriangles(1e-6);
  t.b->state |= kStateSelected | kStateVrtxSelected | kStateWeld;
  t.b->edges->flags |= kEdgeSelected | kEdgeWeld;    // (1, 0, 0): selected
  t.b->edges->next->next->flags |= kEdgeWeld;        // (1, 1, 0): not selected
  WeldModelPoints(t.wall);
  EXPECT_EQ(Corner(t.b, 0), Corner(t.a, 1));
  EXPECT_NE(Corner(t.b, 2), Corner(t.a, 2));
  EXPECT_FALSE(t.b->edges->flags & kEdgeWeld);
  EXPECT_TRUE(t.b->edges->next->next->flags & kEdgeWeld);
  EXPECT_TRUE(t.b->state & kStateWeld);  // a cell not visited still carries the weld flag
}

TEST_F(EditOps, TheMenuWeldTakesTheSelectedPolygonsOfTheModel) {
  TwoTriangles t = MakeTwoTriangles(1e-6);
  POLY* other = OnPlane({{1 + 1e-6, 0, 1}, {1, 0, 0}, {0, 0, 1}});
  WALL* w = NewWall();
  LinkChild(&ModelHead, w);
  AdoptPolys(w, other);
  t.a->state |= kStateSelected | kStateWeld;
  t.b->state |= kStateSelected | kStateWeld;
  WeldSelectedPoints();
  EXPECT_EQ(Corner(t.b, 0), Corner(t.a, 1));
  EXPECT_NE(Corner(other, 1), Corner(t.a, 1));  // not selected
  EXPECT_FALSE(t.a->state & kStateWeld);
}

TEST_F(EditOps, ConstructorLinesGoOnTheHyperPlaneAndComeOff) {
  CNSTR* k = NewCnstr();
  LinkChild(&CnstrHead, k);
  POLY* line = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  POLY* partly = OnPlane({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
  line->attr |= kPolyCnstr;
  partly->attr |= kPolyCnstr;
  partly->state |= kStateSelected | kStateVrtxSelected;
  AdoptPolys(k, static_cast<POLY*>(Chain({line, partly})));
  SelectionShown = true;
  // a polygon partly selected only: all counts but the whole ones are not zero
  SetSelDirty();
  HyperPlaneAddCnstr();  // selection of no whole non-face: nothing
  EXPECT_FALSE(line->attr & kPolyOnHyperPlane);
  partly->state &= (uint8_t)~(kStateSelected | kStateVrtxSelected);
  SetSelDirty();
  HyperPlaneAddCnstr();  // nothing selected: every constructor line
  EXPECT_TRUE(line->attr & kPolyOnHyperPlane);
  EXPECT_TRUE(partly->attr & kPolyOnHyperPlane);
  HyperPlaneAddCnstr();  // no duplicates
  EXPECT_EQ(CountLinks(HyperPlane->members), 2);
  line->state |= kStateSelected;
  SetSelDirty();
  HyperPlaneRemoveCnstr();  // only the wholly selected one leaves
  EXPECT_FALSE(line->attr & kPolyOnHyperPlane);
  EXPECT_TRUE(partly->attr & kPolyOnHyperPlane);
  EXPECT_EQ(CountLinks(HyperPlane->members), 1);
  line->state &= (uint8_t)~kStateSelected;
  SetSelDirty();
  HyperPlaneRemoveCnstr();
  EXPECT_EQ(HyperPlane->members, nullptr);
  SelectionShown = false;
}

TEST_F(EditOps, PolygonsWhoseOwnPlaneIsTheHyperPlaneStayOnIt) {
  POLY* bent = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}});
  bent->attr |= kPolyCnstr | kPolyOwnHyperPlane | kPolyOnHyperPlane;
  InsertToPlane(bent, HyperPlane, 0);
  CNSTR* k = NewCnstr();
  LinkChild(&CnstrHead, k);
  AdoptPolys(k, bent);
  HyperPlaneRemoveCnstr();
  EXPECT_EQ(FindLink(HyperPlane->members, bent) != nullptr, true);
  EXPECT_TRUE(bent->attr & kPolyOnHyperPlane);
}

TEST_F(EditOps, SavingAndRestoringTheActiveListKeepsItsPolygons) {
  POLY* a = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  POLY* b = OnPlane({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
  SetActive(a);
  PushActive(b);
  SaveActive();
  EXPECT_EQ(ActiveHead, nullptr);
  EXPECT_FALSE(a->state & kStateActive);
  EXPECT_FALSE(b->state & kStateActive);
  RestoreActive();
  ASSERT_EQ(CountLinks(ActiveHead), 2);
  EXPECT_EQ(ActiveHead->item, b);
  EXPECT_EQ(ActiveHead->next->item, a);
  EXPECT_TRUE(a->state & kStateActive);
  EXPECT_TRUE(b->state & kStateActive);
  EXPECT_EQ(CurPoly, b);
  EXPECT_EQ(SaveActiveHead, nullptr);
  RestoreActive();  // nothing saved: nothing changes
  EXPECT_EQ(CountLinks(ActiveHead), 2);
}

TEST_F(EditOps, HidingClearsTheSelectionBitsAndUnhidingOnlyTheHiddenOne) {
  POLY* p = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  p->state = kStateSelected | kStateVrtxSelected | kStateActive;
  HideMark(p);
  EXPECT_EQ(p->state, kStateHidden | kStateActive);
  UnhideMark(p);
  EXPECT_EQ(p->state, kStateActive);
}

OBJCT* Instance(Node* father, const char* library, const char* element) {
  OBJCT* o = NewObject();
  if (library) PutText(library, &o->libName);
  if (element) PutText(element, &o->elemName);
  LinkChild(father, o);
  return o;
}

std::vector<OBJCT*> Found;
void Collect(OBJCT* o) { Found.push_back(o); }

TEST_F(EditOps, ObjectsAreFoundByTheirNamesWhateverTheCase) {
  SLAB* s = NewSlab();
  LinkChild(&ModelHead, s);
  OBJCT* door1 = Instance(s, "Doors", "Door");
  OBJCT* door2 = Instance(s, "Other", "DOOR");
  OBJCT* window = Instance(s, "Doors", "Window");
  OBJCT* plain = Instance(s, nullptr, nullptr);
  OBJCT* inner = Instance(window, "Doors", "door");
  (void)plain;
  struct Case {
    const char* library;
    const char* element;
    std::vector<OBJCT*> want;
  };
  const Case cases[] = {
      {nullptr, "door", {door1, door2, inner}},  // child objects too
      {"doors", "door", {door1, inner}},
      {"doors", nullptr, {door1, window, inner}},
      {nullptr, nullptr, {door1, door2, window, inner}},
      {"none", nullptr, {}},
  };
  for (const Case& c : cases) {
    Found.clear();
    FindObjectsByName(c.library, c.element, 0, Collect);
    std::sort(Found.begin(), Found.end());
    std::vector<OBJCT*> want = c.want;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Found, want) << (c.library ? c.library : "-") << " " << (c.element ? c.element : "-");
  }
  door2->state |= kStateSelected;
  Found.clear();
  FindObjectsByName(nullptr, "door", 1, Collect);
  EXPECT_EQ(Found, std::vector<OBJCT*>{door2});
}

TEST_F(EditOps, CuttingTheLinkOfAPolygonCutsItsObjectAndTheObjectsAbove) {
  SLAB* s = NewSlab();
  LinkChild(&ModelHead, s);
  OBJCT* outer = Instance(s, "Lib", "Table");
  OBJCT* inner = Instance(outer, "Lib", "Leg");
  OBJCT* passed = Instance(s, "Lib", "Chair");
  passed->state |= kStateWeld;
  POLY* p = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  AdoptPolys(inner, p);
  CutLibLink(p);
  EXPECT_EQ(inner->elemName, nullptr);
  EXPECT_EQ(inner->libName, nullptr);
  EXPECT_EQ(outer->elemName, nullptr);
  CutLibLink(passed);  // state 0x20: passed over
  EXPECT_NE(passed->elemName, nullptr);
}

TEST_F(EditOps, WithoutANodeTheWhollySelectedInstancesAreCut) {
  SLAB* s = NewSlab();
  LinkChild(&ModelHead, s);
  OBJCT* chosen = Instance(s, "Lib", "Table");
  OBJCT* partly = Instance(s, "Lib", "Desk");
  OBJCT* unselected = Instance(s, "Lib", "Bed");
  POLY* whole = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  POLY* half = OnPlane({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
  whole->state |= kStateSelected;
  half->state |= kStateSelected | kStateVrtxSelected;
  AdoptPolys(chosen, whole);
  AdoptPolys(partly, half);
  chosen->state |= kStateSelected;
  partly->state |= kStateSelected;
  CutLibLink(nullptr);
  EXPECT_EQ(chosen->elemName, nullptr);
  EXPECT_NE(partly->elemName, nullptr);
  EXPECT_NE(unselected->elemName, nullptr);
}

TEST_F(EditOps, TheUndoableCutAlsoTakesTheNodeOut) {
  CNSTR* k = NewCnstr();
  LinkChild(&CnstrHead, k);
  POLY* p = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  p->attr |= kPolyCnstr;
  AdoptPolys(k, p);
  int polys = LiveCounters[kCountPoly];
  CutLibLinkUndoable(p);
  EXPECT_EQ(CnstrHead.child, nullptr);
  EXPECT_EQ(LiveCounters[kCountPoly], polys - 1);  // without recording it goes at once
  CutLibLinkUndoable(nullptr);
}

const UndoRecordingHooks kRecordingHooks = UndoHooks;

void StartRecording() {
  Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0, nullptr, nullptr,
                         0};
  UndoHooks = kRecordingHooks;
}

TEST_F(EditOps, ACutLinkIsTakenBackByOneUndoStep) {
  StartRecording();
  SLAB* s = NewSlab();
  LinkChild(&ModelHead, s);
  OBJCT* outer = Instance(s, "Lib", "Table");
  OBJCT* inner = Instance(outer, "Lib", "Leg");
  CutLibLink(inner);
  EXPECT_EQ(inner->elemName, nullptr);
  EXPECT_EQ(outer->libName, nullptr);
  CloseUndoStep();
  UndoStep();
  ASSERT_NE(inner->elemName, nullptr);
  ASSERT_NE(outer->libName, nullptr);
  EXPECT_STREQ(GetTextStr(inner->elemName), "Leg");
  EXPECT_STREQ(GetTextStr(outer->libName), "Lib");
}

// Constructor point sets of the given sizes on the HyperPlane, each under a constructor.
std::vector<CVRTX*> PointSets(std::initializer_list<int> sizes) {
  std::vector<CVRTX*> sets;
  for (int n : sizes) {
    CNSTR* c = NewCnstr();
    LinkChild(&CnstrHead, c);
    CVRTX* set = NewCvrtx();
    for (int i = 0; i < n; ++i) {
      LINK* cell = NewLink();
      VRTX* v = NewVrtx();
      v->pos = Vec3{(double)i, (double)n, 0};
      cell->item = v;
      cell->next = set->points;
      set->points = cell;
    }
    AddCvrtxToPlane(set, HyperPlane);
    LinkChild(c, set);
    sets.push_back(set);
  }
  return sets;
}

TEST_F(EditOps, AllConstructorPointsGoInOneStepAndComeBack) {
  StartRecording();
  std::vector<CVRTX*> sets = PointSets({2, 1});
  std::vector<int32_t> before = Counters();
  int drawn = Repaints.models;
  DeleteAllCnstrPoints();
  int setsOnPlane = 0;
  for (LINK* m = HyperPlane->members; m; m = m->next)
    if (NodeKind(static_cast<Node*>(m->item)) == kKindCvrtx) ++setsOnPlane;
  EXPECT_EQ(setsOnPlane, 0);  // the emptied sets are held by the undo records
  EXPECT_EQ(Repaints.models, drawn + 1);
  CloseUndoStep();
  EXPECT_EQ(Undo.steps, 1);
  UndoStep();
  EXPECT_EQ(Counters(), before);
  EXPECT_EQ(CountLinks(sets[0]->points), 2);
  EXPECT_EQ(CountLinks(sets[1]->points), 1);
}

TEST_F(EditOps, WithoutConstructorPointsNothingIsRepainted) {
  int drawn = Repaints.models;
  DeleteAllCnstrPoints();
  EXPECT_EQ(Repaints.models, drawn);
}

int PolyCount;
int CountPoly(Node*) {
  ++PolyCount;
  return 0;
}

TEST_F(EditOps, ObjectPolygonsAreWalkedWithHolesAndChildObjects) {
  SLAB* s = NewSlab();
  LinkChild(&ModelHead, s);
  OBJCT* outer = Instance(s, nullptr, nullptr);
  OBJCT* inner = Instance(outer, nullptr, nullptr);
  POLY* a = OnPlane({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
  POLY* hole = OnPlane({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  hole->attr |= kPolyHole;
  a->chain = hole;
  hole->link = a;
  hole->kind |= kLastSibling;
  AdoptPolys(outer, a);
  AdoptPolys(inner, OnPlane({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}));
  const std::pair<Node*, int> cases[] = {{nullptr, 3}, {outer, 3}, {inner, 1}};
  for (const auto& c : cases) {
    PolyCount = 0;
    ForEachObjectPoly(c.first, 0, CountPoly);
    EXPECT_EQ(PolyCount, c.second);
  }
}

}  // namespace
