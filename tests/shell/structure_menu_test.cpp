// The Structure menu commands: grouping the selection into one new element (kinds and holders
// checked, slabs grouped under their floor with what stands on them, holes kept), moving the
// selected elements into the current element and one level up out of it, each one undo step,
// and the commands on the current building, floor and slab, through the frame's menu too.
#include "tests/model/builders_test_env.h"
#include "tests/model/select_fixture.h"

#include <algorithm>
#include <functional>

using namespace model_test;
using namespace builders_test;
using namespace select_test;

namespace {

std::string MenuStrings() {
  std::string s = builders_test::StringSource();
  for (int n : {9219, 9220, 9221, 8333, 8334})
    s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  return s;
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(MenuStrings()));

const char kStartTree[] = "b[f[s{sp}[w1{p1 p2} w2{q1} r{r1}] s2{t1}] f2[s3{u1}]]";
const char kSortedStartTree[] = "b[f2[s3{u1}] f[s2{t1} s{sp}[r{r1} w1{p1 p2} w2{q1}]]]";

// The recording hooks the program starts with; the model tests' reset switches them off.
const UndoRecordingHooks kRecordingHooks = UndoHooks;

// The selection model of the selection tests, with undo recording on.
class StructureMenu : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    ResetSelectionInput();
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    Rebuild();
  }
  // A new model of the selection tests whose polygons are shown (in the depth list), with
  // the selection display on, undo recording on and the counts of the start taken.
  void Rebuild() {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    m = SelectModel{};
    m.Build();
    for (POLY* p : m.Polys())
      if (!(p->attr & (kPolyHole | kPolyCnstr))) AppendDepthList(p);
    PressPanelItem(kItemShowSelected);
    UndoHooks = kRecordingHooks;
    before = Counters();
  }
  void TearDown() override {
    FreeSelStructList();
    FreeSelLists();
    ReleasePanelItem(kItemShowSelected);
    BuildersTest::TearDown();
  }
  // Selects the node with every node, polygon and hole below it.
  static void SelectAll(Node* node) {
    node->state |= kStateSelected;
    if (POLY** chain = PolyChainOf(node))
      for (Node* p = *chain; p; p = IsLastSibling(p) ? nullptr : p->link) SelectAll(p);
    for (Node* c = node->child; c; c = IsLastSibling(c) ? nullptr : c->link) SelectAll(c);
    SetSelDirty();
  }
  Node* Named(const std::string& name) const {
    for (const auto& e : m.names)
      if (e.second == name) return e.first;
    ADD_FAILURE() << name;
    return nullptr;
  }
  // Every node of the model unselected, every cell's selected flag cleared.
  void ClearSelection() {
    for (const auto& e : m.names) {
      e.first->state &= (uint8_t)~(kStateSelected | kStateVrtxSelected);
      if (NodeKind(e.first) == kKindPoly)
        for (EDGE* c = static_cast<POLY*>(e.first)->edges; c; c = c->next)
          c->flags &= (uint8_t)~kEdgeSelected;
    }
    SetSelDirty();
  }
  // The tree under the head as text: each node by its name ("+" for one the test did not
  // make), children in brackets, an element's polygons in braces.
  std::string Tree(Node* node = &ModelHead, bool sorted = false) const {
    std::vector<std::string> items;
    for (Node* c = node->child; c; c = IsLastSibling(c) ? nullptr : c->link) {
      std::string out;
      std::string name = m.Name(c);
      out += name == "?" ? "+" : name;
      std::vector<POLY*> polys = PolysOf(c);
      if (!polys.empty()) {
        out += "{";
        for (size_t i = 0; i < polys.size(); ++i) {
          std::string pn = m.Name(polys[i]);
          out += (i ? " " : "") + (pn == "?" ? "+" : pn);
        }
        out += "}";
      }
      if (c->child) out += "[" + Tree(c, sorted) + "]";
      items.push_back(out);
    }
    if (sorted) std::sort(items.begin(), items.end());
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
    return out;
  }
  // The tree with siblings in name order: undo puts a node back in front of its siblings.
  std::string SortedTree() const { return Tree(&ModelHead, true); }
  // Undoes the last step and frees every record: the model's nodes are those of the start
  // and its blocks are those of the start.
  void UndoAndRelease() {
    UndoStep();
    ClearUndoRedo();
    EXPECT_EQ(SortedTree(), kSortedStartTree);
    EXPECT_EQ(Counters(), before);
  }
  SelectModel m;
  std::vector<int32_t> before;
};

// The polygon's points as text.
std::string Outline(const POLY* p) {
  std::string out;
  for (EDGE* e = p->edges; e; e = e->next) {
    char text[80];
    snprintf(text, sizeof text, "(%g %g %g)", e->point->pos.x, e->point->pos.y, e->point->pos.z);
    out += text;
  }
  return out;
}


TEST_F(StructureMenu, GroupingTwoWallsMakesOneWallOfTheirPolygonsUndoneInOneStep) {
  SelectAll(m.w1);
  SelectAll(m.w2);
  BoxRecorder boxes;
  StructureCommand(kMenuGroupSelection);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(Tree(), "b[f[s{sp}[+{+ + +} r{r1}] s2{t1}] f2[s3{u1}]]");
  std::vector<Node*> walls = NodesOfKind(&ModelHead, kKindWall);
  ASSERT_EQ(walls.size(), 1u);
  std::vector<POLY*> faces = PolysOf(walls[0]);
  ASSERT_EQ(faces.size(), 3u);
  EXPECT_EQ(Outline(faces[0]), Outline(m.p1));
  EXPECT_EQ(Outline(faces[1]), Outline(m.p2));
  EXPECT_EQ(Outline(faces[2]), Outline(m.q1));
  EXPECT_EQ(faces[0]->edges->point, m.p1->edges->point);  // the copies share the points
  EXPECT_TRUE(faces[0]->state & kStateSelected);
  EXPECT_EQ(Undo.steps, 1);
  EXPECT_EQ(GetSelStructList(), nullptr);
  UndoAndRelease();
}

TEST_F(StructureMenu, GroupingRefusesMixedKindsHoldersAndKindsThatCannotBeGrouped) {
  struct Case {
    const char* name;
    std::function<void(StructureMenu*, SelectModel&)> select;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"wall and roof",
       [](StructureMenu*, SelectModel& s) {
         SelectAll(s.w1);
         SelectAll(s.r);
       },
       {"m9200|m9220"}},
      {"polygon of a wall and a slab",
       [](StructureMenu*, SelectModel& s) {
         SelectAll(s.q1);
         SelectAll(s.s2);
       },
       {"m9200|m9220"}},
      {"slabs of two floors",
       [](StructureMenu*, SelectModel& s) {
         SelectAll(s.s2);
         SelectAll(s.s3);
       },
       {"m9200|m9221"}},
      {"a floor", [](StructureMenu*, SelectModel& s) { SelectAll(s.f2); }, {"m9290|m9400"}},
      {"a polygon selected by vertices",
       [](StructureMenu*, SelectModel& s) {
         SelectAll(s.w2);
         s.Select({}, {{s.p1, {0, 1}}});
       },
       {"m9400|m9413"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.select(this, m);
    BoxRecorder boxes;
    StructureCommand(kMenuGroupSelection);
    EXPECT_EQ(Shown(boxes), c.boxes);
    EXPECT_EQ(Tree(), kStartTree);
    EXPECT_EQ(GetSelStructList(), nullptr);
    EXPECT_EQ(Undo.undoChain, nullptr);
    EXPECT_EQ(Counters(), before);
    ClearSelection();
  }
}

TEST_F(StructureMenu, GroupingOneSlabKeepsItInItsFloorWithWhatStandsOnIt) {
  SelectAll(m.s);
  StructureCommand(kMenuGroupSelection);
  // the new slab hangs under the floor, not under the slab it replaces, and the walls and
  // the roof that stood on the slab stand on the new one
  EXPECT_EQ(Tree(), "b[f[+{+}[+{+ +} +{+} +{+}] s2{t1}] f2[s3{u1}]]");
  std::vector<Node*> slabs = NodesOfKind(&ModelHead, kKindSlab);
  ASSERT_EQ(slabs.size(), 3u);
  EXPECT_EQ(GetFather(slabs[0]), m.f);
  EXPECT_EQ(Outline(PolysOf(slabs[0])[0]), Outline(m.sp));
  EXPECT_EQ(NodesOfKind(&ModelHead, kKindWall).size(), 2u);
  std::vector<Node*> roofs = NodesOfKind(&ModelHead, kKindRoof);
  ASSERT_EQ(roofs.size(), 1u);
  EXPECT_NE(static_cast<POLY*>(PolysOf(roofs[0])[0])->chain, nullptr);  // the roof's hole
  EXPECT_EQ(Undo.steps, 1);
  UndoAndRelease();
}

TEST_F(StructureMenu, GroupingTwoSlabsOfOneFloorMakesOneSlab) {
  SelectAll(m.s);
  SelectAll(m.s2);
  BoxRecorder boxes;
  StructureCommand(kMenuGroupSelection);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(Tree(), "b[f[+{+ +}[+{+ +} +{+} +{+}]] f2[s3{u1}]]");
  UndoAndRelease();
}

TEST_F(StructureMenu, GroupingPolygonsTakesThemOutOfTheirElementsAndKeepsTheirHoles) {
  m.Select({m.p1, m.q1});
  StructureCommand(kMenuGroupSelection);
  // p1 leaves w1; q1 was the only polygon of w2, which goes with it
  EXPECT_EQ(Tree(), "b[f[s{sp}[+{+ +} w1{p2} r{r1}] s2{t1}] f2[s3{u1}]]");
  UndoAndRelease();

  ClearSelection();
  m.Select({m.r1, m.rh});
  StructureCommand(kMenuGroupSelection);
  std::vector<Node*> roofs = NodesOfKind(&ModelHead, kKindRoof);
  ASSERT_EQ(roofs.size(), 1u);
  EXPECT_NE(roofs[0], m.r);
  POLY* face = PolysOf(roofs[0])[0];
  ASSERT_NE(face->chain, nullptr);
  EXPECT_EQ(Outline(face->chain), Outline(m.rh));
  EXPECT_TRUE(face->chain->attr & kPolyHole);
  UndoAndRelease();
}

TEST_F(StructureMenu, MoveToCurrentMovesTheSelectedWallIntoTheCurrentSlab) {
  CurMainTool = kMainSlab;
  SetCurSlab(m.s2);
  SelectAll(m.w2);
  BoxRecorder boxes;
  StructureCommand(kMenuMoveToCurrent);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(Tree(), "b[f[s{sp}[w1{p1 p2} r{r1}] s2{t1}[+{+}]] f2[s3{u1}]]");
  EXPECT_EQ(CurSlab, m.s2);
  EXPECT_EQ(Undo.steps, 1);
  UndoAndRelease();
}

TEST_F(StructureMenu, MoveToCurrentWithoutCurrentSlabTakesTheFloor) {
  CurMainTool = kMainSlab;
  SetCurFloor(m.f2);
  SetCurSlab(nullptr);
  SelectAll(m.w1);
  SelectAll(m.r);
  StructureCommand(kMenuMoveToCurrent);
  // the walk met w1 before r: they keep their order
  EXPECT_EQ(Tree(), "b[f[s{sp}[w2{q1}] s2{t1}] f2[+{+ +} +{+} s3{u1}]]");
  UndoAndRelease();
}

TEST_F(StructureMenu, MoveAndRemoveRefuseTheWholeSelectionForOneUnfitNode) {
  struct Case {
    int command;
    int tool;
    std::vector<Node*> whole;
    std::vector<Node*> polys;  // selected without their element
    std::string box;
  };
  const Case cases[] = {
      {kMenuMoveToCurrent, kMainSlab, {m.w2, m.s3}, {}, "m9400|m9406"},
      {kMenuMoveToCurrent, kMainFloor, {m.w2, m.f2}, {}, "m9400|m9405"},
      {kMenuMoveToCurrent, kMainBuilding, {m.b}, {}, "m9400|m9404"},
      {kMenuMoveToCurrent, kMainSlab, {m.w2}, {m.p1}, "m9400|m9411"},
      {kMenuRemoveFromCurrent, kMainSlab, {m.w2, m.s2}, {}, "m9400|m9406"},
      {kMenuRemoveFromCurrent, kMainSlab, {m.w2}, {m.p1}, "m9400|m9411"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command * 10000 + c.tool);
    CurMainTool = c.tool;
    SetCurSlab(m.s2);
    for (Node* n : c.whole) SelectAll(n);
    for (Node* n : c.polys) n->state |= kStateSelected;
    SetSelDirty();
    BoxRecorder boxes;
    StructureCommand(c.command);
    EXPECT_EQ(Shown(boxes), std::vector<std::string>{c.box});
    EXPECT_EQ(Tree(), kStartTree);
    EXPECT_EQ(Undo.undoChain, nullptr);
    EXPECT_EQ(MoveCheck.collected, nullptr);
    EXPECT_EQ(Counters(), before);
    ClearSelection();
  }
}

TEST_F(StructureMenu, RemoveFromCurrentMovesOneLevelUp) {
  struct Case {
    int tool;
    const char* selected;
    std::string tree;
  };
  const Case cases[] = {
      // a wall of the current slab goes to the current floor
      {kMainSlab, "w2", "b[f[+{+} s{sp}[w1{p1 p2} r{r1}] s2{t1}] f2[s3{u1}]]"},
      // a slab of the current floor goes to the current building
      {kMainFloor, "s2", "b[+{+} f[s{sp}[w1{p1 p2} w2{q1} r{r1}]] f2[s3{u1}]]"},
      // a selected floor gives its slabs to the building and goes; each slab is put in front
      {kMainFloor, "f", "b[+{+} +{+}[+{+ +} +{+} +{+}] f2[s3{u1}]]"},
      // a selected building gives what its floors hold to the model and goes
      {kMainBuilding, "b", "+{+} +{+} +{+}[+{+ +} +{+} +{+}]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    CurMainTool = c.tool;
    SetCurSlab(m.s);
    SelectAll(Named(c.selected));
    BoxRecorder boxes;
    StructureCommand(kMenuRemoveFromCurrent);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Tree(), c.tree);
    EXPECT_EQ(Undo.steps, 1);
    ASSERT_NE(Undo.undoChain, nullptr);
    EXPECT_STREQ(UndoMenuText(Undo.undoChain, "&Undo "), "&Undo Structure");
    UndoAndRelease();
    Rebuild();
  }
}

// The current pointers and flags as text: building, floor, slab, the two no-current flags,
// and the current fields of b and f.
std::string CurrentState(const SelectModel& m) {
  return m.Name(CurBuild) + " " + m.Name(CurFloor) + " " + m.Name(CurSlab) + " " +
         std::to_string(NoCurBuildFlag) + std::to_string(NoCurFloorFlag) + " " +
         m.Name(m.b->current) + " " + m.Name(m.f->curSlab);
}

TEST_F(StructureMenu, CommandsOnTheCurrentElements) {
  struct Case {
    const char* name;
    int command;
    int tool;
    std::vector<std::string> selected;
    std::vector<int> answers;
    std::vector<std::string> boxes;
    std::string state;   // after the command; before it: "b f s 00 f s"
    const char* prompt;  // the command's own prompt, held; null: none
  };
  const Case cases[] = {
      {"no current, building", kMenuNoCurrent, kMainBuilding, {}, {}, {}, "- - - 11 f s",
       nullptr},
      {"no current, floor", kMenuNoCurrent, kMainFloor, {}, {}, {}, "b - - 01 - s", nullptr},
      {"no current, slab", kMenuNoCurrent, kMainSlab, {}, {}, {}, "b f - 00 f -", nullptr},
      {"no current, wall tool", kMenuNoCurrent, kMainWall, {}, {}, {}, "b f s 00 f s",
       nullptr},
      {"set building", kMenuSetCurrent, kMainBuilding, {"b"}, {}, {}, "b f s 00 f s", nullptr},
      {"set floor", kMenuSetCurrent, kMainFloor, {"f2"}, {}, {}, "b f2 - 00 f2 s", nullptr},
      {"set slab", kMenuSetCurrent, kMainSlab, {"s2"}, {}, {}, "b f s2 00 f s2", nullptr},
      {"set floor, slab selected", kMenuSetCurrent, kMainFloor, {"s2"}, {}, {"m9200|m9218"},
       "b f s 00 f s", nullptr},
      {"set building, slab selected", kMenuSetCurrent, kMainBuilding, {"s2"}, {},
       {"m9200|m9204"}, "b f s 00 f s", nullptr},
      {"set slab, floor selected", kMenuSetCurrent, kMainSlab, {"f2"}, {}, {"m9200|m9206"},
       "b f s 00 f s", nullptr},
      {"set, nothing selected, yes", kMenuSetCurrent, kMainSlab, {}, {IDYES},
       {"m9200|m9219"}, "b f - 00 f -", nullptr},
      {"set, nothing selected, no", kMenuSetCurrent, kMainSlab, {}, {IDNO}, {"m9200|m9219"},
       "b f s 00 f s", nullptr},
      {"set, wall tool", kMenuSetCurrent, kMainWall, {"w2"}, {}, {}, "b f s 00 f s", nullptr},
      {"next floor", kMenuNextCurrent, kMainFloor, {}, {}, {}, "b f2 - 00 f2 s", nullptr},
      {"previous slab", kMenuPreviousCurrent, kMainSlab, {}, {}, {}, "b f s2 00 f s2", nullptr},
      {"not a structure command", 217, kMainBuilding, {"f2"}, {}, {}, "b f s 00 f s",
       nullptr},
      {"new floor", kMenuNewFloor, kMainFloor, {}, {}, {}, "b ? - 00 ? s", "m8334"},
      {"new building", kMenuNewBuilding, kMainBuilding, {}, {}, {}, "? - - 00 f s", "m8333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild();
    CurMainTool = c.tool;
    NoCurBuildFlag = NoCurFloorFlag = 0;
    PromptText[0] = 0;
    PromptHold = 0;
    SetCurSlab(m.s);
    CurHighlightLevel = c.tool == kMainFloor || c.tool == kMainSlab ? c.tool : 0;
    for (const std::string& n : c.selected) SelectAll(Named(n));
    BoxRecorder boxes(c.answers);
    StructureCommand(c.command);
    EXPECT_EQ(Shown(boxes), c.boxes);
    EXPECT_EQ(CurrentState(m), c.state);
    if (c.prompt) {
      EXPECT_STREQ(PromptText, c.prompt);
    }
    EXPECT_EQ(PromptHold, c.prompt ? -40 : 0);
    ClearUndoRedo();
    FreeSelStructList();
  }
}

TEST_F(StructureMenu, SetTypeComesThroughTheHandler) {
  SelectAll(m.s2);
  StructureCommand(kMenuTypeRoof);
  EXPECT_EQ(Tree(), "b[f[+{+} s{sp}[w1{p1 p2} w2{q1} r{r1}]] f2[s3{u1}]]");
  EXPECT_EQ(NodeKind(m.f->child), kKindRoof);
  UndoAndRelease();
}

TEST_F(StructureMenu, TheFrameMenuHandsStructureCommandsOn) {
  CurMainTool = kMainBuilding;
  SetCurSlab(m.s);
  FrameMenuCommand(nullptr, 0, kMenuNoCurrent, 0);
  EXPECT_EQ(CurBuild, nullptr);
  EXPECT_EQ(NoCurBuildFlag, 1);
  SelectAll(m.w1);
  SelectAll(m.w2);
  FrameMenuCommand(nullptr, 0, kMenuGroupSelection, 0);
  EXPECT_EQ(NodesOfKind(&ModelHead, kKindWall).size(), 1u);
  UndoAndRelease();
}

}  // namespace
