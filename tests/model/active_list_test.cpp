// The active list and its current cell with the active bit of its items, and the removal of
// empty structure nodes.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class ActiveList : public ModelTest {};

std::vector<Node*> Active() {
  std::vector<Node*> nodes;
  for (LINK* c = ActiveHead; c; c = c->next) nodes.push_back((Node*)c->item);
  return nodes;
}

TEST_F(ActiveList, SetActiveNullEmptiesTheListAndClearsCurPoly) {
  POLY* a = NewPoly();
  POLY* b = NewPoly();
  SetActive(a);
  PushActive(b);
  SetActive(nullptr);
  EXPECT_EQ(nullptr, ActiveHead);
  EXPECT_EQ(nullptr, ActiveCell);
  EXPECT_EQ(nullptr, CurPoly);
  EXPECT_EQ(0, a->state & kStateActive);
  EXPECT_EQ(0, b->state & kStateActive);
}

TEST_F(ActiveList, SetActiveCutsTheListToOneCell) {
  POLY* a = NewPoly();
  POLY* b = NewPoly();
  POLY* c = NewPoly();
  SetActive(a);
  PushActive(b);
  EXPECT_EQ((std::vector<Node*>{b, a}), Active());
  EXPECT_EQ(kStateActive, b->state);
  SetActive(c);
  EXPECT_EQ(std::vector<Node*>{c}, Active());
  EXPECT_EQ(ActiveHead, ActiveCell);
  EXPECT_EQ(c, CurPoly);
  EXPECT_EQ((std::vector<int>{0, 0, kStateActive}),
            (std::vector<int>{a->state, b->state, c->state}));
}

TEST_F(ActiveList, SetCurActiveReplacesTheCurrentCellsItem) {
  POLY* a = NewPoly();
  POLY* b = NewPoly();
  POLY* c = NewPoly();
  SetCurActive(a);  // no current cell: nothing
  EXPECT_EQ(nullptr, ActiveHead);
  EXPECT_EQ(0, a->state);
  SetActive(a);
  PushActive(b);  // the current cell is the second now
  SetCurActive(c);
  EXPECT_EQ((std::vector<Node*>{b, c}), Active());
  EXPECT_EQ(a, CurPoly);  // the current cell is not the first
  EXPECT_EQ((std::vector<int>{0, kStateActive, kStateActive}),
            (std::vector<int>{a->state, b->state, c->state}));
}

TEST_F(ActiveList, SetCurActiveChainPutsTheRestOfTheChainAfterTheCurrentCell) {
  POLY* a = NewPoly();
  POLY* z = NewPoly();
  POLY* b = NewPoly();
  POLY* c = NewPoly();
  POLY* d = NewPoly();
  SetActive(a);
  PushActive(z);
  ActiveCell = ActiveHead;  // z
  SetCurActiveChain(Chain({b, c, d}));
  EXPECT_EQ((std::vector<Node*>{b, c, d, a}), Active());
  EXPECT_EQ(b, CurPoly);
  for (POLY* p : {a, b, c, d}) EXPECT_EQ(kStateActive, p->state);
  EXPECT_EQ(0, z->state);
}

TEST_F(ActiveList, RemoveEmptyKeepsWhatHoldsAPolygonAndRemovesTheEmptyBuilding) {
  BoxRecorder boxes;
  BUILD* empty = NewBuild();
  BUILD* b = NewBuild();
  FLOOR* f = NewFloor();
  SLAB* s = NewSlab();
  WALL* w = NewWall();
  WALL* bare = NewWall();
  FLOOR* bareFloor = NewFloor();
  PARCL* parcel = NewParcel();
  AdoptPolys(w, MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  LinkChild(&ModelHead, empty);
  LinkChild(&ModelHead, b);
  LinkChild(&ModelHead, parcel);
  LinkChild(b, f);
  LinkChild(b, bareFloor);
  LinkChild(f, s);
  LinkChild(s, w);
  LinkChild(s, bare);
  int builds = LiveCounters[kCountBuild];
  int walls = LiveCounters[kCountWall];
  int floors = LiveCounters[kCountFloor];
  RemoveEmpty();
  std::vector<Node*> top;
  for (Node* n = ModelHead.child; n; n = IsLastSibling(n) ? nullptr : n->link) top.push_back(n);
  EXPECT_EQ((std::vector<Node*>{parcel, b}), top);
  EXPECT_EQ(f, b->child);
  EXPECT_TRUE(IsLastSibling(f));
  EXPECT_EQ(w, s->child);
  EXPECT_TRUE(IsLastSibling(w));
  EXPECT_EQ(s, GetFather(w));
  EXPECT_EQ(builds - 1, LiveCounters[kCountBuild]);
  EXPECT_EQ(walls - 1, LiveCounters[kCountWall]);
  EXPECT_EQ(floors - 1, LiveCounters[kCountFloor]);
  // the parcel stays, as a kind the walk does not know
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("RemoveEmpty", boxes.boxes[0].caption);
  EXPECT_EQ("Unknown type", boxes.boxes[0].text);
}

TEST_F(ActiveList, RemoveEmptyWarnsOfAnUnknownKindAndKeepsIt) {
  BoxRecorder boxes;
  TRRN* t = NewTerrain();
  t->kind = kKindTrrn;
  BUILD* b = NewBuild();
  LinkChild(&ModelHead, b);
  LinkChild(b, t);
  RemoveEmpty();
  EXPECT_EQ(b, ModelHead.child);
  EXPECT_EQ(t, b->child);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("RemoveEmpty", boxes.boxes[0].caption);
  EXPECT_EQ("Unknown type", boxes.boxes[0].text);
}

}  // namespace
