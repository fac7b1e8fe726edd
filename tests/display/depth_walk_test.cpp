// The drawing walk over the depth list: whatever happened to the list between two walks (cells
// added, removed, moved, a cell freed and its memory taken by a new one, another model context
// swapped in, the list emptied), a walk visits exactly the polygons of the list in list order,
// once each; a walk started inside a walk does too.
#include "tests/model/model_test_env.h"

#include <algorithm>
#include <vector>

#include "display/disp_device.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

std::vector<POLY*> Visited;
void Visit(POLY* p) { Visited.push_back(p); }

std::vector<POLY*> Listed() {
  std::vector<POLY*> v;
  for (LINK* c = DepthListHead; c; c = c->next) v.push_back(static_cast<POLY*>(c->item));
  return v;
}

std::vector<POLY*> Walked() {
  Visited.clear();
  ForEachDepthPoly(Visit);
  return Visited;
}

class DepthWalk : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
    for (int i = 0; i < 200; ++i) {
      polys.push_back(MakePoly({{0, 0, (double)i}, {1, 0, (double)i}, {0, 1, (double)i}}));
      AppendDepthList(polys.back());
    }
  }
  void TearDown() override {
    FreeDepthWalk();
    ModelTest::TearDown();
  }
  std::vector<POLY*> polys;
};

TEST_F(DepthWalk, FollowsEveryChangeOfTheList) {
  ASSERT_EQ(200u, Listed().size());
  EXPECT_EQ(Listed(), Walked());
  EXPECT_EQ(Listed(), Walked());  // the copy taken by the first walk

  // removals in the middle, at the head and at the end
  RemoveDepthList(polys[17]);
  RemoveDepthList(static_cast<POLY*>(DepthListHead->item));
  std::vector<POLY*> now = Listed();
  RemoveDepthList(now.back());
  EXPECT_EQ(Listed(), Walked());

  // a polygon removed and appended again (its cell is freed and a new one made, often in the
  // freed memory), and new polygons
  RemoveDepthList(polys[40]);
  AppendDepthList(polys[40]);
  AppendDepthList(MakePoly({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}));
  EXPECT_EQ(Listed(), Walked());

  // the list out of the hash's order: two cells exchanged by hand, then the order reversed
  DropDepthHash();
  LINK* a = DepthListHead->next->next;
  LINK* b = a->next->next->next;
  std::swap(a->item, b->item);
  EXPECT_EQ(Listed(), Walked());
  LINK* reversed = nullptr;
  for (LINK* c = DepthListHead; c;) {
    LINK* next = c->next;
    c->next = reversed;
    reversed = c;
    c = next;
  }
  DepthListHead = reversed;
  EXPECT_EQ(Listed(), Walked());

  // a list of its own swapped in and out, as a model context does
  LINK* kept = DepthListHead;
  DepthListHead = nullptr;
  EXPECT_TRUE(Walked().empty());
  DepthListHead = kept;
  EXPECT_EQ(Listed(), Walked());

  ClearDepthList();
  EXPECT_TRUE(Walked().empty());
}

// An item that walks the list again sees the whole list, and the outer walk goes on.
std::vector<POLY*> Inner;
void InnerVisit(POLY* p) { Inner.push_back(p); }
void OuterVisit(POLY* p) {
  Visited.push_back(p);
  if (Visited.size() == 3) ForEachDepthPoly(InnerVisit);
}

TEST_F(DepthWalk, AWalkInsideAWalkSeesTheWholeList) {
  Walked();
  Visited.clear();
  Inner.clear();
  ForEachDepthPoly(OuterVisit);
  EXPECT_EQ(Listed(), Visited);
  EXPECT_EQ(Listed(), Inner);
  EXPECT_EQ(Listed(), Walked());
}

}  // namespace
