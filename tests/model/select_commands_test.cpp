// The Select menu and the selection keys: which key words are used and what they run (the
// commands other parts bind included), Scroll Lock, the Delete key, hiding the selection or
// the rest and showing everything again, the active list, and the repaint each item asks for.
#include "tests/model/select_fixture.h"

using namespace select_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// What the bound commands were asked to do, with "|" where the undo step was closed before.
std::string Ran;

void Record(const char* what) {
  if (Undo.pendingStep == kUndoStepStart) Ran += "|";
  Ran += what;
  Ran += " ";
  Undo.pendingStep = 0;  // the command recorded something
}

void BindAll() {
  SelectionCommands.deleteSelection = [] { Record("delete"); };
  SelectionCommands.activeContour = [] { Record("contour"); };
  SelectionCommands.cutLibLink = [](Node* n) { Record(n ? "cut-one" : "cut-all"); };
  SelectionCommands.deactivateContours = [] { Record("deactivate"); };
  SelectionCommands.reactivateContours = [] { Record("reactivate"); };
  SelectionCommands.weldSelected = [] { Record("weld"); };
  SelectionCommands.stepCurrent = [](int forward) { Record(forward ? "next" : "previous"); };
  SelectionCommands.resizeCurrent = [](int up) { Record(up ? "enlarge" : "reduce"); };
  SelectionCommands.selectionInfo = [] { Record("info"); };
}

class Commands : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    Ran.clear();
    Undo.pendingStep = 0;
  }
};

TEST_F(Commands, KeysRunTheirCommands) {
  struct Case {
    int key;
    int mainTool;
    int result;
    std::string ran;  // the bound commands, "|" where the step was closed before one
    bool closedAfter;
  };
  const Case cases[] = {
      {0x20 | kKeyPressed, kMainWall, 1, "contour ", true},
      {0x92E | kKeyPressed, kMainWall, 1, "|delete ", true},
      {0x924 | kKeyPressed, kMainWall, 1, "weld ", false},
      {0xA25 | kKeyPressed, kMainWall, 1, "previous ", false},
      {0xA27 | kKeyPressed, kMainWall, 1, "next ", false},
      {0xA26 | kKeyPressed, kMainWall, 1, "enlarge ", false},
      {0xA28 | kKeyPressed, kMainWall, 1, "reduce ", false},
      {0x824 | kKeyPressed, kMainSelect, 1, "weld ", false},  // Home alone with the selection tool
      {0x824 | kKeyPressed, kMainWall, 0, "", false},
      {0x92E, kMainWall, 0, "", false},  // not pressed: ignored
      {0x941 | kKeyPressed, kMainWall, 0, "", false},
      // nothing selected: the walking keys have nothing to walk from and show no box
      {0x927 | kKeyPressed, kMainSelect, 1, "", false},
      {0x925 | kKeyPressed, kMainWall, 1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    BindAll();
    Ran.clear();
    Undo.pendingStep = 0;
    CurMainTool = c.mainTool;
    BoxRecorder boxes;
    EXPECT_EQ(c.result, KeyboardCommand(c.key));
    EXPECT_EQ(c.ran, Ran);
    EXPECT_EQ(c.closedAfter, Undo.pendingStep == kUndoStepStart);
    EXPECT_EQ(0u, boxes.boxes.size());
    EXPECT_EQ("", m.Selection());
  }
}

// The commands that build the selected structure loosely: with nothing to walk from or
// nothing left to hide they do nothing and show no box; Hide Selection with nothing selected
// says so.
TEST_F(Commands, LooseStructureCommandsWithNothingToActOn) {
  struct Case {
    int id;
    std::vector<Node*> before;
    std::string boxes;
  };
  const std::vector<Node*> everything = {m.b, m.f,  m.s,  m.sp, m.w1, m.p1, m.p2,
                                         m.w2, m.q1, m.r, m.r1, m.rh, m.s2, m.t1,
                                         m.f2, m.s3, m.u1, m.k, m.k1};
  const Case cases[] = {
      {kMenuNextSel, {}, ""},
      {kMenuPreviousSel, {}, ""},
      {kMenuHideUnselected, everything, ""},  // nothing unselected: nothing to hide
      {kMenuHideSelection, {}, "m9400|m9201"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    DeselectAll();
    for (Node* n : c.before) n->state |= kStateSelected;
    SetSelDirty();
    std::string before = m.Selection();
    BoxRecorder boxes;
    EditMenuCommand(c.id);
    std::string seen;
    for (const RecordedBox& b : boxes.boxes) seen += b.caption + "|" + b.text;
    EXPECT_EQ(c.boxes, seen);
    EXPECT_EQ(before, m.Selection());
    for (auto& e : m.names) EXPECT_EQ(0, e.first->state & kStateHidden) << e.second;
  }
  // a structure that is there is still walked: from the second wall to the first
  m.Select({m.w2, m.q1});
  BoxRecorder boxes;
  EditMenuCommand(kMenuNextSel);
  EXPECT_EQ("w1 p1 p2", m.Selection());
  EXPECT_EQ(0u, boxes.boxes.size());
}

TEST_F(Commands, UnboundCommandsBeep) {
  BoxRecorder boxes;
  EXPECT_EQ(1, KeyboardCommand(0x92E | kKeyPressed));
  EXPECT_EQ(1, KeyboardCommand(0x924 | kKeyPressed));
  EditMenuCommand(kMenuDeactivateContours);
  ASSERT_EQ(3u, boxes.boxes.size());
  for (const RecordedBox& b : boxes.boxes) EXPECT_TRUE(b.beep);
  EXPECT_EQ(0, KeyboardCommand(0xA27 | kKeyPressed));  // no current-element stepping bound
}

TEST_F(Commands, ScrollLockBlocksTheWalkingKeys) {
  BindAll();
  CurMainTool = kMainWall;
  Snap(m.p1, 0, false);
  CurSubTool = kSubPolygons;
  SelectAtCursor(nullptr);
  ClearGravity();
  ASSERT_EQ("p1", m.Selection());
  KeyState.scrollLock = 1;
  int shown = Repaints.hilights;
  EXPECT_EQ(0, KeyboardCommand(0x926 | kKeyPressed));  // Shift+Up
  EXPECT_EQ("p1", m.Selection());
  EXPECT_EQ(shown + 1, Repaints.hilights);
  EXPECT_EQ(0, KeyboardCommand(0x924 | kKeyPressed));  // Shift+Home
  EXPECT_EQ("", Ran);
  EXPECT_EQ(1, KeyboardCommand(0x92E | kKeyPressed));  // Shift+Delete comes first
  EXPECT_EQ("|delete ", Ran);
  KeyState.scrollLock = 0;
  EXPECT_EQ(1, KeyboardCommand(0x926 | kKeyPressed));
  EXPECT_EQ("w1 p1 p2", m.Selection());
}

TEST_F(Commands, WalkingKeys) {
  struct Case {
    int key;
    int mainTool;
    std::string selection;
  };
  // from p1 picked in the wall (the elements sub tool)
  const Case cases[] = {
      {0x926, kMainWall, "w1 p1 p2 w2 q1"},                // Shift+Up: the walls of the slab
      {0x921, kMainWall, "w1 p1 p2 w2 q1"},                // Shift+Page Up
      {0x826, kMainSelect, "s sp w1 p1 p2 w2 q1 r r1 rh"}, // Up alone with the selection tool
      {0x826, kMainWall, "w1 p1 p2"},                      // Up alone with another tool
      {0x928, kMainSelect, "p1"},                          // Shift+Down
      {0x927, kMainSelect, "w2 q1"},                       // Shift+Right
      {0x925, kMainSelect, "w2 q1"},                       // Shift+Left: before the first, the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    DeselectAll();
    CurMainTool = kMainSelect;
    CurSubTool = kSubElements;
    Snap(m.p1, 0, false);
    SelectAtCursor(nullptr);
    ClearGravity();
    CurMainTool = c.mainTool;
    KeyboardCommand(c.key | kKeyPressed);
    EXPECT_EQ(c.selection, m.Selection());
  }
}

TEST_F(Commands, DeleteKeyDeletesThePickedPolygon) {
  CurMainTool = kMainWall;
  Snap(m.p2, 0, false);
  EXPECT_EQ(1, KeyboardCommand(0x82E | kKeyPressed));
  EXPECT_EQ(m.p1, m.w1->chain);
  EXPECT_TRUE(IsLastSibling(m.p1));
  EXPECT_EQ(kGravityNone, GravityHit.kind);
  EXPECT_EQ(kUndoStepStart, Undo.pendingStep);
  EXPECT_EQ(1, Repaints.models);
}

TEST_F(Commands, DeleteKeyWithoutAPolygonOnlyClosesTheStep) {
  EXPECT_EQ(1, KeyboardCommand(0x82E | kKeyPressed));
  EXPECT_EQ(kUndoStepStart, Undo.pendingStep);
  EXPECT_EQ(0, Repaints.models);
}

TEST_F(Commands, DeleteKeyTakesTheCurrentPolygonWithoutAPick) {
  CurMainTool = kMainSlab;
  CurPoly = m.t1;
  KeyboardCommand(0x82E | kKeyPressed);
  // the slab's only polygon takes the slab with it
  EXPECT_EQ(m.s, m.f->child);
  EXPECT_TRUE(IsLastSibling(m.s));
  EXPECT_EQ(nullptr, CurPoly);
}

TEST_F(Commands, DeleteKeyWithAnObjectToolDeletesTheObjectInOneStep) {
  OBJCT* o = NewObject();
  POLY* a = Rect(20, 0, 21, 1);
  POLY* b = Rect(22, 0, 23, 1);
  AdoptPolys(o, static_cast<POLY*>(Chain({a, b})));
  LinkChild(m.s, o);
  StartRecording();
  static Node* cut;
  cut = nullptr;
  SelectionCommands.cutLibLink = [](Node* n) { cut = n; };
  CurMainTool = kMainObject;
  Snap(b, 0, false);
  EXPECT_EQ(1, KeyboardCommand(0x82E | kKeyPressed));
  EXPECT_EQ(o, cut);
  EXPECT_EQ(m.w1, m.s->child);  // out of the model, held by the undo record
  EXPECT_EQ(1, Undo.steps);
  EXPECT_EQ(kUndoStepStart, Undo.pendingStep);
  UndoStep();
  EXPECT_EQ(o, m.s->child);
  EXPECT_EQ(a, o->chain);
}

TEST_F(Commands, ShiftDeleteWithTheModelsOwnBindingDeletesTheSelectedWallInOneStep) {
  SelectionCommands = DefaultSelectionCommands();
  StartRecording();
  CurMainTool = kMainWall;
  SelectElem(m.w2);
  EXPECT_EQ(1, KeyboardCommand(0x92E | kKeyPressed));
  EXPECT_EQ(m.w1, m.s->child);
  EXPECT_EQ(m.r, m.w1->link);  // w2 is out of the model, held by the undo record
  EXPECT_EQ(1, Undo.steps);
  UndoStep();
  EXPECT_EQ(m.s, GetFather(m.w2));
  EXPECT_EQ(m.q1, m.w2->chain);
}

TEST_F(Commands, DeleteKeyWithASelectionTakesTheSelectionAsShiftDeleteDoes) {
  SelectionCommands = DefaultSelectionCommands();
  StartRecording();
  CurMainTool = kMainWall;
  SelectElem(m.w2);
  Snap(m.p2, 0, false);  // the cursor rests on the other wall
  EXPECT_EQ(1, KeyboardCommand(0x82E | kKeyPressed));
  EXPECT_EQ(m.w1, m.s->child);
  EXPECT_EQ(m.r, m.w1->link);  // w2 is out of the model, held by the undo record
  EXPECT_EQ(m.p1, m.w1->chain);
  EXPECT_FALSE(IsLastSibling(m.p1));  // the wall under the cursor keeps both polygons
  EXPECT_EQ(1, Undo.steps);
  UndoStep();
  EXPECT_EQ(m.s, GetFather(m.w2));
}

TEST_F(Commands, APolygonTakenIntoUndoStorageLeavesTheActiveListAndIsNotTakenTwice) {
  StartRecording();
  CurMainTool = kMainSlab;
  MakeSoleActive(m.t1);
  EXPECT_EQ(m.t1, CurPoly);
  EXPECT_EQ(1, KeyboardCommand(0x82E | kKeyPressed));
  EXPECT_EQ(m.s, m.f->child);  // the slab's only polygon took the slab with it
  EXPECT_EQ(nullptr, CurPoly);
  EXPECT_EQ(nullptr, FindLink(ActiveHead, m.t1));
  EXPECT_EQ(1, KeyboardCommand(0x82E | kKeyPressed));  // nothing is left to take
  EXPECT_EQ(1, Undo.steps);
  UndoStep();
  EXPECT_EQ(m.t1, CurPoly);  // back in the model, active as it was
  EXPECT_NE(nullptr, FindLink(ActiveHead, m.t1));
}

TEST_F(Commands, HideSelectionHidesTheWallAndKeepsTheSlabsPoints) {
  // the wall's polygon p1 shares a corner with the slab's polygon sp
  VRTX* corner = m.sp->edges->next->point;
  EDGE* e = m.p1->edges;
  ReleaseVrtx(e->point);
  e->point = RetainVrtx(corner);
  SelectElem(m.w1);
  int pictures = Repaints.fullPictures;
  EditMenuCommand(kMenuHideSelection);
  EXPECT_EQ("", m.Selection());
  const uint8_t bits = kStateHidden | kStateSelected | kStateVrtxSelected;
  EXPECT_EQ(kStateHidden, m.w1->state & bits);
  EXPECT_EQ(kStateHidden, m.p1->state & bits);
  EXPECT_EQ(kStateHidden, m.p2->state & bits);
  EXPECT_EQ(0, m.sp->state & bits);
  EXPECT_EQ(corner, m.sp->edges->next->point);
  EXPECT_EQ(1u, corner->modelRefs);
  EXPECT_NE(corner, m.p1->edges->point);
  EXPECT_EQ(pictures + 1, Repaints.fullPictures);
  int32_t counts[3];
  GetSelCounts(counts, nullptr);
  EXPECT_EQ(2, counts[2]);
}

TEST_F(Commands, HideUnselectedThenAllOpaque) {
  m.Select({m.s, m.sp, m.w1, m.p1, m.p2, m.w2, m.q1, m.r, m.r1, m.rh, m.k, m.k1});
  EditMenuCommand(kMenuHideUnselected);
  for (Node* n : {(Node*)m.t1, (Node*)m.s2, (Node*)m.u1, (Node*)m.s3})
    EXPECT_EQ(kStateHidden, n->state & kStateHidden);
  EXPECT_EQ(0, m.p1->state & kStateHidden);
  EditMenuCommand(kMenuAllOpaque);
  EXPECT_EQ("s sp w1 p1 p2 w2 q1 r r1 rh k k1", m.Selection());
  for (auto& e : m.names) EXPECT_EQ(0, e.first->state & kStateHidden) << e.second;
  EXPECT_EQ(1, FullRedraw);
}

TEST_F(Commands, MenuItems) {
  struct Case {
    int id;
    int mainTool;
    std::vector<Node*> before;
    std::string selection;
    std::string ran;
    bool wholePicture;
  };
  const Case cases[] = {
      {kMenuSelectAll, kMainWall, {}, "w1 p1 p2 w2 q1", "", false},
      {kMenuSelectAll, kMainSelect, {}, "b f s sp w1 p1 p2 w2 q1 r r1 rh s2 t1 f2 s3 u1 k k1", "", false},
      {kMenuDeselectAll, kMainRoof, {m.q1, m.r, m.r1, m.rh}, "q1", "", false},
      {kMenuCutLibLink, kMainSelect, {m.q1}, "q1", "|cut-all ", false},
      {kMenuSelectionInfo, kMainSelect, {}, "", "info ", false},
      {kMenuDeactivateContours, kMainSelect, {}, "", "deactivate ", false},
      {kMenuReactivateContours, kMainSelect, {}, "", "reactivate ", false},
      {kMenuBringToFront, kMainSelect, {m.q1}, "q1", "", true},
      {kMenuSendToBack, kMainSelect, {m.q1}, "q1", "", true},
      {999, kMainSelect, {m.q1}, "q1", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BindAll();
    Ran.clear();
    Undo.pendingStep = 0;
    DeselectAll();
    for (Node* n : c.before) n->state |= kStateSelected;
    SetSelDirty();
    CurMainTool = c.mainTool;
    Repaints = RepaintCounts{};
    EditMenuCommand(c.id);
    EXPECT_EQ(c.selection, m.Selection());
    EXPECT_EQ(c.ran, Ran);
    EXPECT_EQ(c.wholePicture ? 1 : 0, Repaints.fullPictures);
    EXPECT_EQ(c.wholePicture ? 0 : 1, Repaints.hilights);
  }
}

TEST_F(Commands, ContoursComeBackOnlyToAnEmptyActiveList) {
  BindAll();
  PushActive(m.q1);
  EditMenuCommand(kMenuReactivateContours);
  EXPECT_EQ("", Ran);
  SetActive(nullptr);
  EditMenuCommand(kMenuReactivateContours);
  EXPECT_EQ("reactivate ", Ran);
}

TEST_F(Commands, SelectionAndActiveList) {
  m.Select({m.p1, m.q1}, {{m.p2, {0}}});
  PushActive(m.t1);
  m.t1->state |= kStateActive;
  EditMenuCommand(kMenuSelToActive);
  EXPECT_NE(nullptr, FindLink(ActiveHead, m.p1));
  EXPECT_NE(nullptr, FindLink(ActiveHead, m.q1));
  EXPECT_EQ(nullptr, FindLink(ActiveHead, m.p2));  // selected only by a vertex
  EXPECT_EQ(3, CountLinks(ActiveHead));
  EditMenuCommand(kMenuActiveToSel);
  EXPECT_EQ("p1 p2[1000] q1 t1", m.Selection());
}

TEST_F(Commands, LightSubToolTakesTheSelectMenu) {
  LightRecord a = {};
  LightRecord b = {};
  a.next = &b;
  LightList = &a;
  CurSubTool = kSubLight;
  m.Select({m.q1});
  EditMenuCommand(kMenuSelectAll);
  EXPECT_EQ(kLightSelected, a.flags & kLightSelected);
  EXPECT_EQ(kLightSelected, b.flags & kLightSelected);
  EXPECT_EQ("q1", m.Selection());  // the model's selection is not touched
  EditMenuCommand(kMenuLastSelection);
  EXPECT_EQ(0, a.flags & kLightSelected);
  LightList = nullptr;
}

}  // namespace
