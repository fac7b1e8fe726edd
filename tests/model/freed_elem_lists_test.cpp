// A freed element leaves the lists that name it: a wall made active by a Ctrl+click (and set
// aside as the last contours, and hidden) is freed by every path a user can take to free it,
// and afterwards no cell of the selection, active, saved active or hidden list names a block
// that is no longer allocated, nor the wall, nor a node made later at its address. A deletion
// that is undone gives the wall back with its place on the active list.
#include "tests/model/undo_store_fixture.h"

#include <functional>
#include <set>
#include <string>

using namespace undo_store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class FreedElemLists : public UndoFixture {};

// The caller's blocks that the allocator (in checking mode) holds live.
std::set<const void*> LiveItems() {
  std::set<const void*> live;
  for (BlockHeader* h = AllocChainHead; h; h = h->link)
    live.insert((const char*)h + kBlockHeaderSize);
  return live;
}

struct NamedList {
  const char* name;
  LINK* const* head;
};
const NamedList kLists[] = {{"selection", &SelPolyHead},
                            {"active", &ActiveHead},
                            {"saved active", &SaveActiveHead},
                            {"hidden", &HideHead},
                            {"library objects", &SelNodeHead}};

// Every list cell names a live block other than `gone`.
void ExpectListsNameLiveNodes(const void* gone) {
  std::set<const void*> live = LiveItems();
  for (const NamedList& list : kLists)
    for (LINK* c = *list.head; c; c = c->next) {
      EXPECT_NE(gone, c->item) << "the " << list.name << " list names the freed element";
      EXPECT_TRUE(!c->item || live.count(c->item)) << "the " << list.name
                                                  << " list names a freed block";
    }
  EXPECT_TRUE(!ActiveCell || ActiveCell->item != gone);
  EXPECT_NE(gone, (const void*)CurPoly);
}

bool Listed(LINK* list, const void* item) { return FindLink(list, const_cast<void*>(item)); }

struct FreeCase {
  const char* name;
  std::function<void(TwoWalls&)> free;
  bool otherWallStays = true;
};

TEST_F(FreedElemLists, EveryWayOfFreeingAnActiveWallTakesItOutOfTheLists) {
  ASSERT_NE(0, AllocChecking) << "the live blocks are read from the checking chain";
  const FreeCase cases[] = {
      {"deleted as an element without undo",
       [](TwoWalls& w) {
         Undo.recording = 0;
         PushDeleteElem(w.b, 4451);
       }},
      {"deleted from a list without undo",
       [](TwoWalls& w) {
         Undo.recording = 0;
         LINK cell = {nullptr, w.b, 0};
         PushUndoList(&cell);
       }},
      {"its only polygon removed", [](TwoWalls& w) { RemovePoly(w.b1); }},
      {"its floor cleared", [](TwoWalls& w) { ClearSubtree(w.floor); }, false},
      {"taken out and freed", [](TwoWalls& w) { FreeNode(w.b); }},
      {"deleted with undo, then the history reset",
       [](TwoWalls& w) {
         LINK cell = {nullptr, w.b, 0};
         PushUndoList(&cell);
         CloseUndoStep();
         ResetUndo();
       }},
  };
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TwoWalls w = BuildTwoWalls();
    CloseUndoStep();
    ToggleActive(w.b);        // Ctrl+click on the wall
    ToggleActive(nullptr);    // Ctrl+click on nothing: set aside as the last contours
    PushActive(w.b);          // and active again (it kept its active flag aside)
    ToggleActive(w.a1);       // a polygon of the other wall too
    LINK* hidden = NewLink();
    hidden->item = w.b;
    HideHead = hidden;
    ASSERT_TRUE(Listed(ActiveHead, w.b));
    ASSERT_TRUE(Listed(SaveActiveHead, w.b));
    void* gone = w.b;
    c.free(w);
    ExpectListsNameLiveNodes(gone);
    EXPECT_EQ(c.otherWallStays, Listed(ActiveHead, w.a1)) << "the other entries stay";
    // a node made at the freed address is not taken for an active one
    std::vector<WALL*> later;
    for (int i = 0; i < 8; ++i) later.push_back(NewWall());
    for (WALL* n : later)
      for (const NamedList& list : kLists) EXPECT_FALSE(Listed(*list.head, n)) << list.name;
    // the last contours come back without a freed node among them
    ToggleActive(nullptr);
    ToggleActive(nullptr);
    ExpectListsNameLiveNodes(gone);
    for (WALL* n : later) FreeNodeByKind(n);
  }
}

TEST_F(FreedElemLists, AFreedLibraryObjectLeavesTheCollectedObjects) {
  OBJCT* o = NewObject();
  OBJCT* kept = NewObject();
  for (OBJCT* each : {kept, o}) {
    LINK* cell = NewLink();
    cell->item = each;
    cell->next = SelNodeHead;
    SelNodeHead = cell;
  }
  PushActive(o);
  FreeObject(o);
  ExpectListsNameLiveNodes(o);
  EXPECT_TRUE(Listed(SelNodeHead, kept));
  EXPECT_EQ(1, CountLinks(SelNodeHead));
  FreeObject(kept);
  EXPECT_EQ(nullptr, SelNodeHead);
}

TEST_F(FreedElemLists, AnUndoneDeletionGivesTheActiveWallBackOnTheActiveList) {
  TwoWalls w = BuildTwoWalls();
  CloseUndoStep();
  ToggleActive(w.b);
  ToggleActive(w.a1);
  LINK cell = {nullptr, w.b, 0};
  PushUndoList(&cell);
  CloseUndoStep();
  UndoStep();
  EXPECT_EQ(w.floor, GetFather(w.b));
  EXPECT_TRUE(Listed(ActiveHead, w.b));
  EXPECT_TRUE(w.b->state & kStateActive);
  EXPECT_TRUE(Listed(ActiveHead, w.a1));
  EXPECT_EQ(2, CountLinks(ActiveHead)) << "no second cell for either";
  // redone and dropped with the history: the wall is freed and leaves the list
  RedoStep();
  ResetUndo();
  ExpectListsNameLiveNodes(w.b);
  EXPECT_TRUE(Listed(ActiveHead, w.a1));
}

}  // namespace
