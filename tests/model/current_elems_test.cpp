// The current building, floor and slab: the three pointers and the current fields kept
// together, the warnings for current pointers into the wrong kind, the ring of siblings for
// next and previous, finding or making an empty building or floor, the Ctrl+click toggle of
// the active list, and the checks of Move to Current and Set Type. (The moves that copy an
// element with the tools' copy: tests/tools/elem_copy_moves_test.cpp.)
#include "tests/model/builders_store_env.h"
#include "tests/model/current_elems_shapes.h"

#include <stdarg.h>
#include <stdio.h>

using namespace model_test;
using namespace builders_store_test;
using namespace current_elems_shapes;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

// What the model store tells the tools, the shell and the display, and what it reads of them,
// kept by the test: the current main tool, whether the selected elements are shown, the
// status-line prompt (the text of a message number, formatted), and how often the highlight
// layer was shown, which draws the current element's highlight as the display's does.
int CurMainTool = 0;
bool SelectionShown = false;
char PromptText[256];
struct {
  int hilights;
} Repaints;

void PromptFromMessage(int id, va_list args) {
  char* format = GetMessageText(id);
  if (!format) return;
  vsnprintf(PromptText, sizeof PromptText, format, args);
  Free(format);
}

class CurrentElems : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    CurMainTool = 0;
    SelectionShown = false;
    PromptText[0] = 0;
    ModelHooks.mainTool = [] { return CurMainTool; };
    ModelHooks.setMainTool = [](int tool) { CurMainTool = tool; };
    ModelHooks.panelItemState = [](int id) {
      return id == kItemSelectionShown && SelectionShown ? 1 : 0;
    };
    ModelHooks.drawPrompt = PromptFromMessage;
    // the display's show of the highlight layer draws the current element's highlight
    ModelHooks.showHilight = [] {
      ++Repaints.hilights;
      DrawCurrentHighlight(CurHighlightLevel);
    };
  }
};

TEST_F(CurrentElems, ASlabOfTheSecondFloorMakesItsFloorAndBuildingCurrent) {
  BUILD* b = NewBuild();
  FLOOR* f1 = NewFloor();
  FLOOR* f2 = NewFloor();
  SLAB* s = NewSlab();
  Under(&ModelHead, {b});
  Under(b, {f1, f2});
  Under(f2, {s});
  b->current = f1;
  EXPECT_EQ(SetCurSlab(s), s);
  EXPECT_EQ(CurSlab, s);
  EXPECT_EQ(CurFloor, f2);
  EXPECT_EQ(CurBuild, b);
  EXPECT_EQ(f2->curSlab, s);
  EXPECT_EQ(b->current, f2);
}

TEST_F(CurrentElems, NoCurrentFloorClearsTheSlabAndTheFieldButKeepsTheBuilding) {
  BUILD* b = NewBuild();
  FLOOR* f = NewFloor();
  SLAB* s = NewSlab();
  Under(&ModelHead, {b});
  Under(b, {f});
  Under(f, {s});
  SetCurSlab(s);
  EXPECT_EQ(SetCurFloor(nullptr), nullptr);
  EXPECT_EQ(CurBuild, b);
  EXPECT_EQ(CurFloor, nullptr);
  EXPECT_EQ(CurSlab, nullptr);
  EXPECT_EQ(b->current, nullptr);
  EXPECT_EQ(f->curSlab, s);  // the floor keeps its own current slab
}

TEST_F(CurrentElems, ABuildingBringsItsCurrentFloorOrSlabAndRefusesOtherKinds) {
  struct Case {
    int currentKind;  // kind of the building's current field, 0 for none
    bool floorWanted, slabWanted;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {kKindFloor, true, true, {}},
      {kKindSlab, false, true, {}},
      {kKindWall, false, false, {"m9360|m9223"}},
      {0, false, false, {}},
  };
  for (const Case& c : cases) {
    ResetModel();
    BUILD* b = NewBuild();
    FLOOR* f = NewFloor();
    SLAB* s = NewSlab();
    WALL* w = NewWall();
    f->curSlab = s;
    b->current = c.currentKind == kKindFloor ? static_cast<Node*>(f)
                 : c.currentKind == kKindSlab ? static_cast<Node*>(s)
                 : c.currentKind == kKindWall ? static_cast<Node*>(w)
                                              : nullptr;
    CurFloor = NewFloor();  // stale pointers that must not survive
    CurSlab = NewSlab();
    BoxRecorder boxes;
    SetCurBuild(b);
    EXPECT_EQ(CurBuild, b);
    EXPECT_EQ(CurFloor, c.floorWanted ? f : nullptr) << c.currentKind;
    EXPECT_EQ(CurSlab, c.slabWanted ? s : nullptr) << c.currentKind;
    EXPECT_EQ(Shown(boxes), c.boxes) << c.currentKind;
  }
}

TEST_F(CurrentElems, CurrentPointersOutsideTheirHoldersAreRefusedWithWarnings) {
  SLAB* loose = NewSlab();
  FLOOR* underHead = NewFloor();
  SLAB* inLooseFloor = NewSlab();
  Under(&ModelHead, {underHead});
  Under(underHead, {inLooseFloor});
  BoxRecorder boxes;
  EXPECT_EQ(SetCurSlab(loose), nullptr);
  EXPECT_EQ(SetCurFloor(underHead), nullptr);
  EXPECT_EQ(CurFloor, nullptr);
  EXPECT_EQ(SetCurSlab(inLooseFloor), nullptr);
  EXPECT_EQ(Shown(boxes),
            (std::vector<std::string>{"m9360|m9225", "m9360|m9224", "m9360|m9225"}));
}

TEST_F(CurrentElems, ASlabUnderABuildingIsTheBuildingsCurrentChild) {
  BUILD* b = NewBuild();
  SLAB* s = NewSlab();
  Under(&ModelHead, {b});
  Under(b, {s});
  CurFloor = NewFloor();
  EXPECT_EQ(SetCurSlab(s), s);
  EXPECT_EQ(CurBuild, b);
  EXPECT_EQ(CurFloor, nullptr);
  EXPECT_EQ(b->current, s);
  SetCurSlab(nullptr);
  EXPECT_EQ(b->current, nullptr);
  EXPECT_EQ(CurSlab, nullptr);
}

TEST_F(CurrentElems, NextAndPreviousGoRoundTheSiblingsOfTheSameKind) {
  BUILD* b1 = NewBuild();
  BUILD* b2 = NewBuild();
  BUILD* b3 = NewBuild();
  PARCL* other = NewParcel();
  Under(&ModelHead, {b1, other, b2, b3});
  SetCurBuild(b1);
  CurHighlightLevel = kMainBuilding;
  std::vector<Node*> seen;
  for (int i = 0; i < 4; ++i) {
    NextCurrent();
    seen.push_back(CurBuild);
  }
  EXPECT_EQ(seen, (std::vector<Node*>{b2, b3, b1, b2}));
  PreviousCurrent();
  EXPECT_EQ(CurBuild, b1);
  PreviousCurrent();
  EXPECT_EQ(CurBuild, b3);
  EXPECT_EQ(CurHighlightLevel, kMainBuilding);
  EXPECT_STREQ(PromptText, "m8331");  // an empty building
  EXPECT_EQ(CreationContext.building, b3);
}

TEST_F(CurrentElems, AFloorAloneOfItsKindStaysCurrent) {
  BUILD* b = NewBuild();
  FLOOR* f = NewFloor();
  SLAB* s = NewSlab();
  Under(&ModelHead, {b});
  Under(b, {s, f});
  SetCurFloor(f);
  CurHighlightLevel = kMainFloor;
  int shown = Repaints.hilights;
  NextCurrent();
  PreviousCurrent();
  EXPECT_EQ(CurFloor, f);
  EXPECT_EQ(Repaints.hilights, shown);  // nothing found: nothing redrawn
}

TEST_F(CurrentElems, TheHighlightLevelMovesUpAndDownAndEnds) {
  BUILD* b = NewBuild();
  FLOOR* f = NewFloor();
  SLAB* s = NewSlab();
  Under(&ModelHead, {b});
  Under(b, {f});
  Under(f, {s});
  AdoptPolys(s, Square());
  SetCurSlab(s);
  f->number = 2;
  struct Step {
    void (*op)();
    int level;
    const char* prompt;
  };
  const Step steps[] = {
      {ReduceCurrent, kMainFloor, "m8328 2"},  // from the building
      {ReduceCurrent, kMainSlab, "m8330"},
      {ReduceCurrent, kMainSlab, "m8330"},   // no level below the slab
      {EnlargeCurrent, kMainFloor, "m8328 2"},
      {EnlargeCurrent, kMainBuilding, "m8326"},
      {EnlargeCurrent, kMainBuilding, "m8326"},
  };
  RefreshCurrent(kMainBuilding);
  EXPECT_EQ(CurHighlightLevel, kMainBuilding);
  for (const Step& s : steps) {
    s.op();
    EXPECT_EQ(CurHighlightLevel, s.level);
    EXPECT_STREQ(PromptText, s.prompt);
  }
  EXPECT_TRUE(EndCurrentHighlight());
  EXPECT_EQ(CurHighlightLevel, 0);
  EXPECT_FALSE(EndCurrentHighlight());
}

TEST_F(CurrentElems, WithoutACurrentElementThePromptSaysSoAndNothingIsHighlighted) {
  const std::pair<int, const char*> cases[] = {
      {kMainBuilding, "m8325"}, {kMainFloor, "m8327"}, {kMainSlab, "m8329"}};
  for (const auto& c : cases) {
    RefreshCurrent(c.first);
    EXPECT_STREQ(PromptText, c.second);
    EXPECT_EQ(CurHighlightLevel, 0);
  }
}

TEST_F(CurrentElems, HasPolyFindsPolygonsAnywhereBelow) {
  BUILD* b = NewBuild();
  FLOOR* f = NewFloor();
  SLAB* s = NewSlab();
  WALL* w = NewWall();
  Under(&ModelHead, {b});
  Under(b, {f});
  Under(f, {s});
  Under(s, {w});
  EXPECT_FALSE(HasPoly(b));
  AdoptPolys(w, Square());
  EXPECT_TRUE(HasPoly(b));
  EXPECT_TRUE(HasPoly(s));
  EXPECT_FALSE(HasPoly(nullptr));
}

TEST_F(CurrentElems, NewCurFloorReusesTheFirstEmptyFloorOfTheBuilding) {
  BUILD* b = NewBuild();
  FLOOR* full = NewFloor();
  FLOOR* e1 = NewFloor();
  FLOOR* e2 = NewFloor();
  SLAB* s = NewSlab();
  Under(&ModelHead, {b});
  Under(b, {full, e1, e2});
  Under(full, {s});
  AdoptPolys(s, Square());
  SetCurBuild(b);
  std::vector<int32_t> before = Counters();
  EXPECT_EQ(NewCurFloor(1), 1);
  EXPECT_EQ(CurFloor, e1);
  EXPECT_EQ(b->current, e1);
  EXPECT_EQ(Counters(), before);  // nothing made
}

TEST_F(CurrentElems, NewCurFloorMakesTheNextStoreyWhenEveryFloorIsUsed) {
  BUILD* b = NewBuild();
  FLOOR* f = NewFloor();
  SLAB* s = NewSlab();
  Under(&ModelHead, {b});
  Under(b, {f});
  Under(f, {s});
  AdoptPolys(s, Square());
  f->number = 1;
  f->baseLevel = 2;
  f->height = 3.5;
  SetCurBuild(b);
  NoCurFloorFlag = 1;
  EXPECT_EQ(NewCurFloor(1), 1);
  ASSERT_NE(CurFloor, f);
  EXPECT_EQ(GetFather(CurFloor), b);
  EXPECT_EQ(CurFloor->number, 2);
  EXPECT_DOUBLE_EQ(CurFloor->baseLevel, 5.5);
  EXPECT_DOUBLE_EQ(CurFloor->height, BuildDefaults.floorHeight);
  EXPECT_EQ(NoCurFloorFlag, 0);
}

TEST_F(CurrentElems, NewCurFloorWithoutABuildingAsksFirst) {
  {
    BoxRecorder boxes({IDNO});
    EXPECT_EQ(NewCurFloor(1), 0);
    EXPECT_EQ(Shown(boxes), (std::vector<std::string>{"m9400|m9407"}));
    EXPECT_EQ(ModelHead.child, nullptr);
  }
  BoxRecorder boxes({IDYES});
  EXPECT_EQ(NewCurFloor(1), 1);
  ASSERT_NE(CurBuild, nullptr);
  EXPECT_EQ(GetFather(CurBuild), &ModelHead);
  EXPECT_EQ(GetFather(CurFloor), CurBuild);
  EXPECT_EQ(CurFloor->number, 1);  // the first-floor number
}

TEST_F(CurrentElems, NewCurBuildingTakesTheFirstEmptyBuilding) {
  BUILD* used = NewBuild();
  BUILD* empty = NewBuild();
  SLAB* s = NewSlab();
  Under(&ModelHead, {used, empty});
  Under(used, {s});
  AdoptPolys(s, Square());
  NoCurBuildFlag = 1;
  NewCurBuilding();
  EXPECT_EQ(CurBuild, empty);
  EXPECT_EQ(NoCurBuildFlag, 0);
  Under(empty, {NewSlab()});
  AdoptPolys(static_cast<SLAB*>(empty->child), Square());
  NewCurBuilding();
  EXPECT_NE(CurBuild, empty);
  EXPECT_NE(CurBuild, used);
  EXPECT_EQ(GetFather(CurBuild), &ModelHead);
  EXPECT_EQ(LiveCounters[kCountBuild], 3);
}

TEST_F(CurrentElems, CtrlClickTakesAnActiveWallOutAndPutsItBack) {
  WALL* w = NewWall();
  WALL* other = NewWall();
  SLAB* s = NewSlab();
  Under(&ModelHead, {s});
  Under(s, {w, other});
  SetActive(other);
  PushActive(w);
  ToggleActive(w);
  EXPECT_FALSE(w->state & kStateActive);
  EXPECT_EQ(FindLink(ActiveHead, w), nullptr);
  EXPECT_EQ(CurPoly, other);
  CurMainTool = kMainSlab;
  ToggleActive(w);
  EXPECT_TRUE(w->state & kStateActive);
  EXPECT_EQ(ActiveHead->item, w);
  EXPECT_EQ(CurSlab, s);  // the slab tool takes the wall's slab
}

TEST_F(CurrentElems, CtrlClickOnNothingSetsTheContoursAsideAndBringsThemBack) {
  POLY* p = Square();
  SetActive(p);
  SelStandard = 1;
  ToggleActive(nullptr);
  EXPECT_EQ(ActiveHead, nullptr);
  EXPECT_FALSE(p->state & kStateActive);
  ToggleActive(nullptr);
  ASSERT_NE(ActiveHead, nullptr);
  EXPECT_EQ(ActiveHead->item, p);
  EXPECT_TRUE(p->state & kStateActive);
  SelStandard = 0;
}

TEST_F(CurrentElems, MoveToCurrentChecksTheKindAgainstTheMainTool) {
  struct Case {
    int tool;
    int kind;
    int allowBuildings, allowFloors;
    int refused;
  };
  const Case cases[] = {
      {kMainBuilding, kKindFloor, 0, 0, 0},     {kMainBuilding, kKindBuild, 0, 0, kMsgFitBuildTool},
      {kMainBuilding, kKindBuild, 1, 0, 0},     {kMainFloor, kKindFloor, 0, 0, kMsgFitFloorTool},
      {kMainFloor, kKindFloor, 0, 1, 0},        {kMainFloor, kKindWall, 0, 0, 0},
      {kMainSlab, kKindSlab, 0, 0, kMsgFitSlabTool}, {kMainSlab, kKindObjct, 0, 0, 0},
      {kMainSlab, kKindPoly, 0, 0, kMsgMovePolygon}, {4387, kKindBuild, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    Node* n = c.kind == kKindFloor   ? static_cast<Node*>(NewFloor())
              : c.kind == kKindBuild ? static_cast<Node*>(NewBuild())
              : c.kind == kKindSlab  ? static_cast<Node*>(NewSlab())
              : c.kind == kKindWall  ? static_cast<Node*>(NewWall())
              : c.kind == kKindObjct ? static_cast<Node*>(NewObject())
                                     : static_cast<Node*>(Square());
    n->state |= kStateSelected;
    CurMainTool = c.tool;
    MoveCheck = MoveCheckState{c.allowBuildings, c.allowFloors, 1, 0, nullptr};
    EXPECT_EQ(CheckMoveToCurrent(n), 1);
    EXPECT_EQ(MoveCheck.refused, c.refused) << c.tool << " " << c.kind;
    EXPECT_EQ(MoveCheck.collected != nullptr, c.refused == 0) << c.tool << " " << c.kind;
    FreeLinkList(&MoveCheck.collected);
  }
}

TEST_F(CurrentElems, AnElementSelectedOnlyInPartIsNotMoved) {
  WALL* w = NewWall();
  POLY* p = Square();
  AdoptPolys(w, p);
  w->state |= kStateSelected;
  CurMainTool = kMainSlab;
  MoveCheck = MoveCheckState{0, 0, 1, 0, nullptr};
  CheckMoveToCurrent(w);
  EXPECT_EQ(MoveCheck.refused, kMsgMovePartly);
  p->state |= kStateSelected;
  MoveCheck = MoveCheckState{0, 0, 1, 0, nullptr};
  CheckMoveToCurrent(w);
  EXPECT_EQ(MoveCheck.refused, 0);
  ASSERT_NE(MoveCheck.collected, nullptr);
  EXPECT_EQ(MoveCheck.collected->item, w);
  FreeLinkList(&MoveCheck.collected);
  EXPECT_EQ(CheckMoveToCurrent(NewWall()), 0);  // unselected: the walk goes on below
}

TEST_F(CurrentElems, SetTypeRefusesASelectionOfLoosePolygons) {
  SLAB* s = NewSlab();
  Under(&ModelHead, {s});
  POLY* a = Square();
  POLY* other = Square();
  AdoptPolys(s, static_cast<POLY*>(Chain({a, other})));
  a->state |= kStateSelected;
  SelectionShown = true;
  SetSelDirty();
  BoxRecorder boxes;
  SetType(kKindRoof);
  EXPECT_EQ(Shown(boxes), std::vector<std::string>{"m9400|m9403"});
  EXPECT_TRUE(NodesOfKind(&ModelHead, kKindRoof).empty());
  EXPECT_EQ(PolysOf(s).size(), 2u);
  SelectionShown = false;
}

}  // namespace
