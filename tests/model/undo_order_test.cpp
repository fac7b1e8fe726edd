// Undo keeps the order of siblings: a deletion undone puts each element, polygon and hole back
// where it stood in its chain, redo takes them again and a second undo restores the same
// order; a replaced polygon undone and a creation redone come back to their places. Releasing the history frees every block it
// holds: building, undoing, resetting the history as the model repair does, and starting a
// new model leaves the allocator's chain as an empty model has it.
#include "tests/model/undo_store_fixture.h"

#include <algorithm>
#include <map>
#include <string>

using namespace undo_store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// A floor with a slab holding five walls w1..w5 (w1 first in the chain); w3 holds three
// polygons p1..p3 and p2 three holes h1..h3; every other wall holds one polygon q<n>.
class UndoOrder : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    FLOOR* floor = NewFloor();
    Name(floor, "f");
    LinkChild(&ModelHead, floor);
    SLAB* slab = NewSlab();
    Name(slab, "s");
    LinkChild(floor, slab);
    Node* walls = nullptr;
    for (int w = 5; w >= 1; --w) {  // linked in front: built from the last
      WALL* wall = NewWall();
      Name(wall, "w" + std::to_string(w));
      if (w == 3) {
        POLY* p[3];
        for (int i = 0; i < 3; ++i) p[i] = Named(Square(i, 3 * w), "p" + std::to_string(i + 1));
        POLY* h[3];
        for (int i = 0; i < 3; ++i) {
          h[i] = Named(Square(1, 3 * w + 0.5 * i), "h" + std::to_string(i + 1));
          h[i]->attr |= kPolyHole;
        }
        AdoptPolys(p[1], static_cast<POLY*>(Chain({h[0], h[1], h[2]})));
        AdoptPolys(wall, static_cast<POLY*>(Chain({p[0], p[1], p[2]})));
      } else {
        AdoptPolys(wall, Named(Square(0, 3 * w), "q" + std::to_string(w)));
      }
      wall->link = walls;
      walls = wall;
    }
    LinkChild(slab, walls);
  }

  void Name(Node* n, const std::string& name) {
    names[n] = name;
    nodes[name] = n;
  }
  POLY* Named(POLY* p, const std::string& name) {
    Name(p, name);
    return p;
  }

  // The tree under ModelHead: each node by name, its polygons in [], its children in ().
  std::string Dump(Node* chain) {
    std::string s;
    for (Node* n = chain; n; n = IsLastSibling(n) ? nullptr : n->link) {
      if (!s.empty()) s += " ";
      s += names.count(n) ? names[n] : "?";
      POLY** polys = NodeKind(n) == kKindFloor ? nullptr : PolyChainOf(n);
      if (polys && *polys) s += "[" + Dump(*polys) + "]";
      if (n->child && NodeKind(n) != kKindPoly) s += "(" + Dump(n->child) + ")";
    }
    return s;
  }
  std::string Tree() { return Dump(ModelHead.child); }

  std::map<Node*, std::string> names;
  std::map<std::string, Node*> nodes;
};

const char* const kBuilt =
    "f(s(w1[q1] w2[q2] w3[p1 p2[h1 h2 h3] p3] w4[q4] w5[q5]))";

TEST_F(UndoOrder, TheModelIsBuiltInNameOrder) { EXPECT_EQ(kBuilt, Tree()); }

struct Deletion {
  std::vector<std::string> taken;  // in list order
  bool elem;                       // through PushDeleteElem (the first name) instead of a list
  const char* after;
};

TEST_F(UndoOrder, AnUndoneDeletionPutsEveryNodeBackInItsPlace) {
  const Deletion cases[] = {
      {{"w3"}, false, "f(s(w1[q1] w2[q2] w4[q4] w5[q5]))"},
      {{"w1"}, false, "f(s(w2[q2] w3[p1 p2[h1 h2 h3] p3] w4[q4] w5[q5]))"},
      {{"w5"}, false, "f(s(w1[q1] w2[q2] w3[p1 p2[h1 h2 h3] p3] w4[q4]))"},
      {{"w1", "w3", "w5"}, false, "f(s(w2[q2] w4[q4]))"},
      {{"w5", "w4"}, false, "f(s(w1[q1] w2[q2] w3[p1 p2[h1 h2 h3] p3]))"},
      {{"w2", "w3", "w4"}, false, "f(s(w1[q1] w5[q5]))"},
      {{"q4"}, false, "f(s(w1[q1] w2[q2] w3[p1 p2[h1 h2 h3] p3] w5[q5]))"},  // the wall goes
      {{"p2"}, false, "f(s(w1[q1] w2[q2] w3[p1 p3] w4[q4] w5[q5]))"},
      {{"p1", "p3"}, false, "f(s(w1[q1] w2[q2] w3[p2[h1 h2 h3]] w4[q4] w5[q5]))"},
      {{"h2"}, false, "f(s(w1[q1] w2[q2] w3[p1 p2[h1 h3] p3] w4[q4] w5[q5]))"},
      {{"h3", "h1"}, false, "f(s(w1[q1] w2[q2] w3[p1 p2[h2] p3] w4[q4] w5[q5]))"},
      {{"w4", "p2", "q2"}, false, "f(s(w1[q1] w3[p1 p3] w5[q5]))"},
      {{"p3", "p2", "p1"}, false, "f(s(w1[q1] w2[q2] w4[q4] w5[q5]))"},  // the wall goes
      {{"p3", "p1"}, false, "f(s(w1[q1] w2[q2] w3[p2[h1 h2 h3]] w4[q4] w5[q5]))"},
      {{"h1", "h3", "h2"}, false, "f(s(w1[q1] w2[q2] w3[p1 p2 p3] w4[q4] w5[q5]))"},
      {{"q5", "w4", "q1"}, false, "f(s(w2[q2] w3[p1 p2[h1 h2 h3] p3]))"},
      {{"w3"}, true, "f(s(w1[q1] w2[q2] w4[q4] w5[q5]))"},
      {{"w5"}, true, "f(s(w1[q1] w2[q2] w3[p1 p2[h1 h2 h3] p3] w4[q4]))"},
      // a list naming a node together with a node under it
      {{"p2", "h1"}, false, "f(s(w1[q1] w2[q2] w3[p1 p3] w4[q4] w5[q5]))"},
      {{"h3", "p2"}, false, "f(s(w1[q1] w2[q2] w3[p1 p3] w4[q4] w5[q5]))"},
      {{"p2", "h1", "h2", "h3"}, false, "f(s(w1[q1] w2[q2] w3[p1 p3] w4[q4] w5[q5]))"},
      {{"w3", "p1"}, false, "f(s(w1[q1] w2[q2] w4[q4] w5[q5]))"},
      {{"p3", "w3"}, false, "f(s(w1[q1] w2[q2] w4[q4] w5[q5]))"},
      {{"w3", "h2"}, false, "f(s(w1[q1] w2[q2] w4[q4] w5[q5]))"},
      {{"q4", "w4"}, false, "f(s(w1[q1] w2[q2] w3[p1 p2[h1 h2 h3] p3] w5[q5]))"},
      {{"s", "p2"}, false, "f"},
  };
  BoxRecorder boxes;
  for (const Deletion& c : cases) {
    SCOPED_TRACE(c.after);
    TearDown();
    names.clear();
    nodes.clear();
    SetUp();
    ASSERT_EQ(kBuilt, Tree());
    const std::vector<int32_t> counters = Counters();
    CloseUndoStep();
    LINK* list = nullptr;
    if (c.elem) {
      PushDeleteElem(nodes[c.taken[0]], 0);
    } else {
      for (auto it = c.taken.rbegin(); it != c.taken.rend(); ++it) {
        LINK* cell = NewLink();
        cell->item = nodes[*it];
        cell->next = list;
        list = cell;
      }
      PushUndoList(list);
    }
    CloseUndoStep();
    FreeLinkList(&list);
    ASSERT_EQ(c.after, Tree());
    UndoStep();
    EXPECT_EQ(kBuilt, Tree()) << "undone";
    EXPECT_EQ(counters, Counters());
    RedoStep();
    EXPECT_EQ(c.after, Tree()) << "redone";
    UndoStep();
    EXPECT_EQ(kBuilt, Tree()) << "undone again";
    EXPECT_EQ(counters, Counters());
    EXPECT_EQ(1, Undo.redoSteps);
    ClearUndoRedo();
    EXPECT_EQ(0u, boxes.boxes.size());
    boxes.boxes.clear();
  }
}

// A step that deletes from a chain and then from the chain it changed: undone as a whole, the
// records go back newest first and the order is the one before the step.
TEST_F(UndoOrder, TwoDeletionsInOneStepComeBackInOrder) {
  CloseUndoStep();
  LINK first = {nullptr, nodes["w2"], 0};
  PushUndoList(&first);
  LINK second = {nullptr, nodes["w3"], 0};
  PushUndoList(&second);
  LINK third = {nullptr, nodes["q4"], 0};
  PushUndoList(&third);
  CloseUndoStep();
  ASSERT_EQ("f(s(w1[q1] w5[q5]))", Tree());
  UndoStep();
  EXPECT_EQ(kBuilt, Tree());
  RedoStep();
  EXPECT_EQ("f(s(w1[q1] w5[q5]))", Tree());
  UndoStep();
  EXPECT_EQ(kBuilt, Tree());
}

// A polygon replaced by a chain: the chain goes in front of the owner's polygons; undone, the
// polygon comes back to its own place among them, and redone the chain to the front again.
TEST_F(UndoOrder, AnUndoneReplacementPutsThePolygonBackInItsPlace) {
  for (const char* replaced : {"p1", "p2", "p3"}) {
    SCOPED_TRACE(replaced);
    TearDown();
    names.clear();
    nodes.clear();
    SetUp();
    POLY* n1 = Named(Square(7, 50), "n1");
    POLY* n2 = Named(Square(8, 50), "n2");
    CloseUndoStep();
    PushReplacePoly(static_cast<POLY*>(nodes[replaced]), static_cast<POLY*>(Chain({n1, n2})));
    CloseUndoStep();
    std::string rest = std::string("p1 p2[h1 h2 h3] p3");
    std::string gone = std::string(replaced) == "p2" ? "p2[h1 h2 h3]" : replaced;
    rest.erase(rest.find(gone), gone.size());
    while (rest.find("  ") != std::string::npos) rest.erase(rest.find("  "), 1);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    if (!rest.empty() && rest.back() == ' ') rest.pop_back();
    const std::string after = "f(s(w1[q1] w2[q2] w3[n1 n2 " + rest + "] w4[q4] w5[q5]))";
    ASSERT_EQ(after, Tree());
    UndoStep();
    EXPECT_EQ(kBuilt, Tree()) << "undone";
    RedoStep();
    EXPECT_EQ(after, Tree()) << "redone";
    UndoStep();
    EXPECT_EQ(kBuilt, Tree()) << "undone again";
    ClearUndoRedo();
  }
}

// A wall made in the middle of the chain and recorded as created: undo takes it out, redo puts
// it back where it was made.
TEST_F(UndoOrder, ARedoneCreationComesBackToItsPlace) {
  WALL* made = NewWall();
  Name(made, "new");
  AdoptPolys(made, Named(Square(5, 40), "qn"));
  InsertSiblingAfter(nodes["w2"], made);
  CloseUndoStep();
  PushUndoElem(made);
  CloseUndoStep();
  const std::string withNew =
      "f(s(w1[q1] w2[q2] new[qn] w3[p1 p2[h1 h2 h3] p3] w4[q4] w5[q5]))";
  ASSERT_EQ(withNew, Tree());
  UndoStep();
  EXPECT_EQ(kBuilt, Tree());
  RedoStep();
  EXPECT_EQ(withNew, Tree());
  UndoStep();
  EXPECT_EQ(kBuilt, Tree());
}

// ---- the history frees what it holds -----------------------------------------------------------

class UndoRelease : public UndoFixture {};

int ChainLengthOf(Node* chain) {
  int n = 0;
  for (Node* p = chain; p; p = IsLastSibling(p) ? nullptr : p->link) ++n;
  return n;
}

// Building (with origin records as a read model has them), deleting with undo, undoing, then
// forgetting the history as the model repair does and starting a new model: the allocator's
// chain holds the blocks of an empty model and no more.
TEST_F(UndoRelease, BuildUndoResetAndNewModelLeaveNoBlockBehind) {
  BoxRecorder boxes;
  NewModel();
  Undo.recording = 1;
  const int emptyBlocks = LiveBlocks();
  const std::vector<int32_t> emptyCounters = Counters();

  PARCL* parcel = NewParcel();
  ORIGO* shared = NewOrigo();
  ORIGO* own = NewOrigo();
  parcel->origin = shared;
  LinkChild(&ModelHead, parcel);
  BUILD* b1 = NewBuild();
  BUILD* b2 = NewBuild();
  b1->origin = shared;  // a read model names one origin record from several nodes
  b2->origin = own;
  LinkChild(parcel, Chain({b1, b2}));
  TwoWalls walls = BuildTwoWalls();
  CloseUndoStep();
  PushUndoElem(b2);
  CloseUndoStep();
  LINK cell = {nullptr, walls.a, 0};
  PushUndoList(&cell);
  CloseUndoStep();
  LINK other = {nullptr, walls.b1, 0};
  PushUndoList(&other);
  CloseUndoStep();
  UndoStep();  // the redo chain holds a record too
  ASSERT_EQ(2, Undo.steps);
  ASSERT_EQ(1, Undo.redoSteps);

  ResetUndo();
  EXPECT_EQ(nullptr, Undo.undoChain);
  EXPECT_EQ(nullptr, Undo.redoChain);
  EXPECT_EQ(0, Undo.steps);
  EXPECT_EQ(0, Undo.redoSteps);
  EXPECT_EQ(kUndoStepStart, Undo.pendingStep);

  NewModel();
  EXPECT_EQ(emptyCounters, Counters());
  EXPECT_EQ(0, LiveCounters[kCountOrigo]) << "the origin records went with the model";
  EXPECT_EQ(emptyBlocks, LiveBlocks());
}

// The history alone: the records ResetUndo forgets are released with the nodes they hold.
TEST_F(UndoRelease, ResetUndoReleasesTheRecordsAndWhatTheyHold) {
  BoxRecorder boxes;
  TwoWalls walls = BuildTwoWalls();
  LINK cell = {nullptr, walls.b, 0};
  PushUndoList(&cell);
  CloseUndoStep();
  PushSelection();
  CloseUndoStep();
  LINK other = {nullptr, walls.a2, 0};
  PushUndoList(&other);
  CloseUndoStep();
  UndoStep();  // a2 is back in the model; wall b stays held by the older record
  ASSERT_EQ(2, LiveCounters[kCountWall]);
  ResetUndo();
  EXPECT_EQ(1, Undo.recording);
  EXPECT_EQ(1, LiveCounters[kCountWall]) << "wall b went with its record";
  EXPECT_EQ(2, LiveCounters[kCountPoly]);
  EXPECT_EQ(8, LiveCounters[kCountEdge]);
  EXPECT_EQ(8, LiveCounters[kCountVrtx]) << "the points only wall b held went too";
  EXPECT_EQ(walls.a, walls.floor->child);
  EXPECT_EQ(2, ChainLengthOf(walls.a->chain));
}

}  // namespace

// Many polygons of one wall deleted in one list, in an order of their own: undone they come
// back in the chain's order, redone they go again, and the selected, active and hidden lists
// lose exactly the polygons deleted when the deletion is made without a record.
class UndoManyInOneChain : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    wall = NewWall();
    LinkChild(&ModelHead, wall);
    Node* chain = nullptr;
    for (int i = kCount - 1; i >= 0; --i) {
      POLY* p = Square(0, 5.0 * i);
      polys.insert(polys.begin(), p);
      p->link = chain;
      chain = p;
    }
    AdoptPolys(wall, static_cast<POLY*>(chain));
  }
  std::vector<Node*> ChainNow() {
    std::vector<Node*> nodes;
    for (Node* n = wall->chain; n; n = NextSibling(n)) nodes.push_back(n);
    return nodes;
  }
  // Every seventh polygon, then every third, in a scattered order.
  std::vector<Node*> Taken() {
    std::vector<Node*> taken;
    for (int i = kCount - 1; i >= 0; i -= 7) taken.push_back(polys[(size_t)i]);
    for (int i = 1; i < kCount; i += 3)
      if (std::find(taken.begin(), taken.end(), polys[(size_t)i]) == taken.end())
        taken.push_back(polys[(size_t)i]);
    return taken;
  }
  static const int kCount = 60;
  WALL* wall = nullptr;
  std::vector<Node*> polys;
};

LINK* ListOf(const std::vector<Node*>& nodes) {
  LINK* list = nullptr;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    LINK* cell = NewLink();
    cell->item = *it;
    cell->next = list;
    list = cell;
  }
  return list;
}

std::vector<Node*> Items(LINK* list) {
  std::vector<Node*> items;
  for (LINK* c = list; c; c = c->next) items.push_back((Node*)c->item);
  return items;
}

TEST_F(UndoManyInOneChain, AnUndoneDeletionPutsThemBackInTheChainsOrder) {
  const std::vector<Node*> taken = Taken();
  std::vector<Node*> after;
  for (Node* p : polys)
    if (std::find(taken.begin(), taken.end(), p) == taken.end()) after.push_back(p);
  CloseUndoStep();
  LINK* list = ListOf(taken);
  PushUndoList(list);
  CloseUndoStep();
  FreeLinkList(&list);
  ASSERT_EQ(after, ChainNow());
  UndoStep();
  EXPECT_EQ(polys, ChainNow());
  RedoStep();
  EXPECT_EQ(after, ChainNow());
  UndoStep();
  EXPECT_EQ(polys, ChainNow());
  for (Node* p : polys) EXPECT_EQ(wall, GetFather(p));
  ClearUndoRedo();
}

TEST_F(UndoManyInOneChain, ADeletionWithoutARecordLeavesTheListsTheRest) {
  Undo.recording = 0;
  const std::vector<Node*> taken = Taken();
  for (Node* p : polys) {
    AddLinkUnique(&SelPolyHead, p);
    AddLinkUnique(&ActiveHead, p);
    AddLinkUnique(&HideHead, p);
  }
  // the deletion list is a list of its own, given in the taken order
  LINK* list = ListOf(taken);
  PushUndoList(list);
  FreeLinkList(&list);
  std::vector<Node*> rest;  // the lists were built in front: newest first
  for (auto it = polys.rbegin(); it != polys.rend(); ++it)
    if (std::find(taken.begin(), taken.end(), *it) == taken.end()) rest.push_back(*it);
  EXPECT_EQ(rest, Items(SelPolyHead));
  EXPECT_EQ(rest, Items(ActiveHead));
  EXPECT_EQ(rest, Items(HideHead));
  std::vector<Node*> chain(rest.rbegin(), rest.rend());
  EXPECT_EQ(chain, ChainNow());
  EXPECT_EQ(kCount - (int)taken.size(), LiveCounters[kCountPoly]);
  FreeLinkList(&SelPolyHead);
  FreeLinkList(&ActiveHead);
  FreeLinkList(&HideHead);
}

// Without a record, a list naming the wall with some of its polygons, one of them twice: the
// wall goes with all its polygons once, and nothing listed is taken again after it was freed.
TEST_F(UndoManyInOneChain, ADeletionWithoutARecordTakesAListedElementOnceWithItsPolygons) {
  BoxRecorder boxes;
  Undo.recording = 0;
  LINK* list = ListOf({polys[3], wall, polys[10], polys[3], polys[kCount - 1]});
  PushUndoList(list);
  FreeLinkList(&list);
  EXPECT_EQ(0, LiveCounters[kCountWall]);
  EXPECT_EQ(0, LiveCounters[kCountPoly]);
  EXPECT_EQ(0, LiveCounters[kCountEdge]);
  EXPECT_EQ(nullptr, ModelHead.child);
  EXPECT_EQ(0u, boxes.boxes.size());
}
