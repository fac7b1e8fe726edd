// The kept places of single deletions: a polygon deleted on its own leaves the selection,
// active, saved active and hidden lists through the places kept of their cells, and an element
// unlinked on its own finds its father and its sibling before through the places kept of its
// chain. Edit scripts delete polygons and walls one at a time and change the lists and the
// chain by other means between the deletions; every step must leave the tree, the lists, the
// counters and the undo history as the same script leaves them with every place dropped before
// each step (the plain walks), and every father must be the one a walk to the chain's end finds.
#include "tests/model/undo_store_fixture.h"

#include "model/delete_batch.h"
#include "model/sibling_index.h"

#include <map>
#include <string>

using namespace undo_store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kWalls = 20;  // long enough for both kinds of places

// What a script does, and what the model looked like after each step.
struct Snapshot {
  std::string tree;
  std::string lists;
  std::vector<int32_t> counters;
  int undoSteps;
  int redoSteps;
  bool operator==(const Snapshot& o) const {
    return tree == o.tree && lists == o.lists && counters == o.counters &&
           undoSteps == o.undoSteps && redoSteps == o.redoSteps;
  }
};

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
  return out << s.tree << " | " << s.lists << " | undo " << s.undoSteps << " redo "
             << s.redoSteps;
}

class KeptPlaces : public UndoFixture {
 protected:
  // A floor f under ModelHead with the slabs s and t: s holds the walls w0..w19 (w0 first),
  // t the wall x; each wall one polygon (q<i>, qx). The selection list names q0..q19 and
  // again q3 and q7; the active list q0..q19 and the wall x; the saved active list
  // q10..q19 and q4; the hidden list q0..q9.
  void Build() {
    names.clear();
    made = 0;
    FLOOR* floor = NewFloor();
    Name(floor, "f");
    LinkChild(&ModelHead, floor);
    s = NewSlab();
    Name(s, "s");
    t = NewSlab();
    Name(t, "t");
    LinkChild(floor, Chain({s, t}));
    walls.clear();
    polys.clear();
    for (int i = 0; i < kWalls; ++i) {
      walls.push_back(NewWallWithPoly(std::to_string(i)));
      polys.push_back(static_cast<POLY*>(walls.back()->chain));
    }
    for (int i = 0; i + 1 < kWalls; ++i) walls[(size_t)i]->link = walls[(size_t)i + 1];
    LinkChild(s, walls[0]);
    WALL* x = NewWallWithPoly("x");
    LinkChild(t, x);
    for (int i = kWalls - 1; i >= 0; --i) Push(&SelPolyHead, polys[(size_t)i]);
    Push(&SelPolyHead, polys[3]);
    Push(&SelPolyHead, polys[7]);
    for (int i = kWalls - 1; i >= 0; --i) PushActive(polys[(size_t)i]);
    PushActive(x);  // a wall no step frees
    for (int i = kWalls - 1; i >= 10; --i) Push(&SaveActiveHead, polys[(size_t)i]);
    Push(&SaveActiveHead, polys[4]);
    for (int i = 9; i >= 0; --i) Push(&HideHead, polys[(size_t)i]);
    ActiveCell = ActiveHead;
  }

  WALL* NewWallWithPoly(const std::string& tag) {
    WALL* wall = NewWall();
    Name(wall, "w" + tag);
    POLY* p = Square(0, 5.0 * (made++));
    Name(p, "q" + tag);
    AdoptPolys(wall, p);
    return wall;
  }
  static void Push(LINK** head, void* item) {
    LINK* cell = NewLink();
    cell->item = item;
    cell->next = *head;
    *head = cell;
  }
  void Name(Node* n, const std::string& name) { names[n] = name; }
  std::string NameOf(const void* n) {
    auto it = names.find(static_cast<const Node*>(n));
    return it == names.end() ? "?" : it->second;
  }

  std::string Dump(Node* chain) {
    std::string out;
    for (Node* n = chain; n; n = IsLastSibling(n) ? nullptr : n->link) {
      if (!out.empty()) out += " ";
      out += NameOf(n);
      POLY** polys = NodeKind(n) == kKindFloor ? nullptr : PolyChainOf(n);
      if (polys && *polys) out += "[" + Dump(*polys) + "]";
      if (n->child && NodeKind(n) != kKindPoly) out += "(" + Dump(n->child) + ")";
    }
    return out;
  }
  std::string Lists() {
    std::string out;
    for (LINK* list : {SelPolyHead, ActiveHead, SaveActiveHead, HideHead}) {
      out += "{";
      for (LINK* c = list; c; c = c->next) out += " " + NameOf(c->item);
      out += " }";
    }
    out += " current " + (ActiveCell ? NameOf(ActiveCell->item) : std::string("-"));
    return out;
  }
  Snapshot Take() {
    return Snapshot{Dump(ModelHead.child), Lists(), Counters(), Undo.steps,
                    Undo.redoSteps};
  }

  // The father by a walk to the end of the node's chain.
  static Node* WalkedFather(const Node* node) {
    const Node* n = node;
    while (!IsLastSibling(n)) {
      if (!n->link) return nullptr;
      n = n->link;
    }
    return n->link;
  }
  // Every node of the tree finds the father a walk finds.
  void ExpectWalkedFathers(Node* chain) {
    for (Node* n = chain; n; n = IsLastSibling(n) ? nullptr : n->link) {
      EXPECT_EQ(WalkedFather(n), GetFather(n)) << NameOf(n);
      if (n->child && NodeKind(n) != kKindPoly) ExpectWalkedFathers(n->child);
    }
  }

  // The wall cut out of its chain by direct writes, left loose.
  static void CutOut(Node* wall) {
    Node* father = WalkedFather(wall);
    if (father->child == wall) {
      father->child = IsLastSibling(wall) ? nullptr : wall->link;
    } else {
      Node* before = father->child;
      while (before->link != wall) before = before->link;
      before->link = wall->link;
      if (IsLastSibling(wall)) before->kind |= kLastSibling;
    }
    wall->link = nullptr;
    wall->kind &= (uint16_t)~kLastSibling;
  }

  // Runs the script from a fresh model; with plain, every kept place is dropped before each
  // step. The snapshots after the steps; *used counts the steps that began with places held.
  std::vector<Snapshot> Run(const std::vector<std::string>& steps, bool plain, int* used) {
    TearDown();
    SetUp();
    const std::vector<int32_t> empty = Counters();
    Build();
    CloseUndoStep();
    std::vector<Snapshot> out;
    *used = 0;
    for (const std::string& step : steps) {
      SCOPED_TRACE(step);
      if (plain) ForgetKeptPlaces();
      if (ListPlacesHeld || ChildPlacesHeld) ++*used;
      int i = step.size() > 1 ? atoi(step.c_str() + 1) : 0;
      WALL* w = i >= 0 && i < (int)walls.size() ? walls[(size_t)i] : nullptr;
      POLY* q = i >= 0 && i < (int)polys.size() ? polys[(size_t)i] : nullptr;
      switch (step[0]) {
        case 'd':  // the polygon deleted on its own: its wall goes with it
          DetachPoly(q);
          DeletePoly(q);
          break;
        case 'e':  // the wall freed with its subtree
          ClearSubtree(w);
          break;
        case 'f':  // the wall taken out and freed
          FreeNode(w);
          break;
        case 'u': {  // the wall deleted as an undo step
          LINK cell = {nullptr, w, 0};
          PushUndoList(&cell);
          CloseUndoStep();
          break;
        }
        case 'U':
          UndoStep();
          break;
        case 'R':
          RedoStep();
          break;
        case 'i': {  // a new wall after wall i
          WALL* made = NewWallWithPoly("n" + std::to_string(walls.size()));
          InsertSiblingAfter(w, made);
          walls.push_back(made);
          polys.push_back(static_cast<POLY*>(made->chain));
          break;
        }
        case 'l': {  // a new wall in front of the slab's walls
          WALL* made = NewWallWithPoly("n" + std::to_string(walls.size()));
          LinkChild(s, made);
          walls.push_back(made);
          polys.push_back(static_cast<POLY*>(made->chain));
          break;
        }
        case 'c':  // the wall cut out by other means and freed
          CutOut(w);
          ClearSubtree(w);
          break;
        case 'k':  // the wall cut out by other means and put back in front
          CutOut(w);
          LinkChild(s, w);
          break;
        case 'm': {  // the walls of s moved over to t by other means, in front of x
          Node* moving = s->child;
          Node* last = moving;
          while (!IsLastSibling(last)) last = last->link;
          last->link = t->child;
          last->kind &= (uint16_t)~kLastSibling;
          t->child = moving;
          s->child = nullptr;
          break;
        }
        case 'x':  // the slab s freed: its walls go over to the floor
          FreeNode(s);
          break;
        case 'p':  // the polygon made active in a new first cell
          PushActive(q);
          break;
        case 'w':  // the wall made active in a new first cell
          PushActive(w);
          break;
        case 'a':  // the polygon put at the end of the selection list
          AppendLinkUnique(&SelPolyHead, q);
          break;
        case 's':  // the third active cell made current and given the polygon
          ActiveCell = ActiveHead && ActiveHead->next ? ActiveHead->next->next : nullptr;
          SetCurActive(q);
          break;
        case 'h':  // the polygon chain of the wall made active after the current cell
          SetCurActiveChain(w->chain);
          break;
        case 'z':  // the polygon's first cell leaves the selection list
          RemoveLinkOf(&SelPolyHead, q);
          break;
        case 'o':  // the polygon's cell leaves the hidden list
          RemoveLinkOf(&HideHead, q);
          break;
        case 'r':
          ReverseList(&SelPolyHead);
          break;
        case 'S':
          SaveActive();
          break;
        case 'T':
          RestoreActive();
          break;
        case 'F':
          FreeSelPolyList();
          break;
        case 'A':  // one polygon made the only active item
          SetActive(q);
          break;
      }
      out.push_back(Take());
      ExpectWalkedFathers(ModelHead.child);
    }
    ClearUndoRedo();
    FreeLinkList(&SelPolyHead);
    FreeLinkList(&ActiveHead);
    FreeLinkList(&SaveActiveHead);
    FreeLinkList(&HideHead);
    ClearSubtree(&ModelHead);
    EXPECT_EQ(empty, Counters()) << "nothing left";
    return out;
  }

  std::map<const Node*, std::string> names;
  std::vector<WALL*> walls;
  std::vector<POLY*> polys;
  SLAB* s = nullptr;
  SLAB* t = nullptr;
  int made = 0;
};

struct Script {
  const char* name;
  std::vector<std::string> steps;
};

TEST_F(KeptPlaces, SingleDeletionsFollowEveryOtherChangeOfTheListsAndTheChain) {
  const Script scripts[] = {
      {"polygons front to back", {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8"}},
      {"polygons back to front", {"d19", "d18", "d17", "d16", "d15", "d14", "d13", "d12"}},
      {"polygons scattered", {"d3", "d11", "d7", "d19", "d0", "d14", "d5", "d2", "d16"}},
      {"walls freed front to back", {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"}},
      {"walls freed back to front", {"f19", "f18", "f17", "f16", "f15", "f14", "f13"}},
      {"subtrees scattered", {"e4", "e9", "e1", "e17", "e0", "e12", "e6", "e19"}},
      {"a wall put in after a kept one", {"d0", "d1", "d2", "i5", "d20", "d5", "d6", "d4"}},
      {"a wall put in after the last", {"f19", "f18", "f17", "i16", "f20", "f16", "f15"}},
      {"a wall linked in front", {"d0", "d1", "d2", "l", "d3", "d20", "d4", "d5"}},
      {"cut out and freed", {"f0", "f1", "f2", "c4", "f3", "f5", "f6", "c19", "f18"}},
      {"cut out and put in front", {"d0", "d1", "d2", "k6", "d3", "d6", "d4", "d7", "d5"}},
      {"the last cut out and put in front", {"f9", "f8", "k19", "f18", "f19", "f17", "f7"}},
      {"moved to another slab", {"f0", "f1", "f2", "m", "f3", "f4", "f19", "f5", "f18"}},
      {"moved while the middle goes", {"f10", "f9", "f8", "m", "f11", "f7", "f12", "f6"}},
      {"the slab freed", {"f3", "f4", "f5", "x", "f6", "f2", "f7", "f1", "f8", "f19"}},
      {"undone and redone", {"u0", "d1", "d2", "U", "d3", "R", "d4", "U", "d5", "d6"}},
      {"undo between", {"d5", "d6", "u7", "d8", "d9", "U", "d10", "u11", "d12", "U", "R"}},
      {"pushed active", {"d0", "d1", "p4", "d2", "d4", "p19", "d3", "d19", "d5"}},
      {"pushed active and deleted at once", {"d0", "d1", "p4", "d4", "d2", "p19", "d19"}},
      {"walls pushed active and freed",
       {"d0", "w3", "f3", "w5", "d5", "d1", "w7", "e7", "w9", "c9", "w11", "u11", "U", "d2"}},
      {"appended to the selection", {"z5", "d0", "d1", "d2", "a5", "d5", "d3", "F", "a6", "d6"}},
      {"a new polygon appended", {"d0", "d1", "i3", "d2", "a20", "d20", "d3", "d4"}},
      {"a cell given another polygon", {"d0", "d1", "d2", "s9", "d9", "d3", "s4", "d5", "d4"}},
      {"a chain made active after the current", {"d0", "d1", "h12", "d12", "d2", "d3", "d4"}},
      {"a hidden cell gone", {"d0", "d1", "o5", "d5", "d2", "o3", "d4", "d3", "d6"}},
      {"the selection reversed", {"d0", "d1", "d2", "r", "d3", "d19", "r", "d4", "d18"}},
      {"the active list saved and back", {"d0", "d1", "S", "d12", "d2", "T", "d13", "d3"}},
      {"one active polygon", {"d0", "d1", "d2", "A9", "d9", "d3", "A4", "d4", "d5"}},
      {"everything between", {"d0", "f1", "e2", "i3", "a3", "d3", "k8", "s10", "f4",
                              "d20", "r", "o6", "u6", "d7", "U", "d11", "m", "f8", "d9"}},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    int usedKept = 0, usedPlain = 0;
    std::vector<Snapshot> kept, plain;
    {
      SCOPED_TRACE("kept places");
      kept = Run(script.steps, false, &usedKept);
    }
    {
      SCOPED_TRACE("plain walks");
      plain = Run(script.steps, true, &usedPlain);
    }
    ASSERT_EQ(plain.size(), kept.size());
    for (size_t k = 0; k < kept.size(); ++k)
      EXPECT_EQ(plain[k], kept[k]) << "after step " << k << " (" << script.steps[k] << ")";
    EXPECT_GT(usedKept, 0) << "the script used no kept place";
    EXPECT_EQ(0, usedPlain);
    EXPECT_EQ("", TakeTraceText());
  }
}

// The places the deletions rely on are kept: a run of single deletions keeps both kinds, and
// a new model drops them.
TEST_F(KeptPlaces, SingleDeletionsKeepThePlacesAndANewModelDropsThem) {
  Build();
  for (int i = 0; i < 4; ++i) {
    DetachPoly(polys[(size_t)i]);
    DeletePoly(polys[(size_t)i]);
  }
  EXPECT_TRUE(ListPlacesHeld);
  EXPECT_TRUE(ChildPlacesHeld);
  EXPECT_EQ(static_cast<Node*>(s), GetFather(walls[10]));
  ResetModelGlobals();
  EXPECT_FALSE(ListPlacesHeld);
  EXPECT_FALSE(ChildPlacesHeld);
}

}  // namespace
