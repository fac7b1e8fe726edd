// A large deletion on one plane undone and redone: the polygons come back to the wall's chain
// and to the plane's members in the order they had, the depth list holds each of them once in
// its hash's order (every one found and taken out through its bucket) and is drawn in depth
// order again, with the depth hash ready or dropped, and with polygons left in the list.
// Polygons of several planes taken together come back onto their own planes.
#include "tests/model/undo_fixture.h"

#include "display/display.h"

#include <ctype.h>
#include <math.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace undo_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

std::vector<Node*> Items(const LINK* list) {
  std::vector<Node*> items;
  for (const LINK* c = list; c; c = c->next) items.push_back((Node*)c->item);
  return items;
}

struct LargeStepCase {
  const char* name;
  int polygons;  // on one plane, one wall
  int kept;      // the last ones of the chain, not deleted (the wall's last polygon takes it)
  bool hashed;   // the depth hash ready (else dropped: the list is walked)
};

const LargeStepCase kCases[] = {
    {"all but the last, hashed", 700, 1, true},
    {"most, some left in the list, hashed", 1500, 300, true},
    {"all but the last, the list walked", 700, 1, false},
};

class UndoLargeStep : public UndoFixture, public ::testing::WithParamInterface<LargeStepCase> {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    if (!DepthHash.buckets) InitDepthHash(&DepthHash);
    ClearDepthList();
    if (!GetParam().hashed) DropDepthHash();
    wall = NewWall();
    LinkChild(&ModelHead, wall);
    Node* chain = nullptr;
    for (int i = GetParam().polygons - 1; i >= 0; --i) {
      POLY* p = Square(0, 5.0 * i);
      polys.insert(polys.begin(), p);
      p->link = chain;
      chain = p;
    }
    AdoptPolys(wall, static_cast<POLY*>(chain));
    plane = static_cast<POLY*>(polys[0])->plane;
  }
  void TearDown() override {
    ClearUndoRedo();
    UndoFixture::TearDown();
  }
  std::vector<Node*> ChainNow() const {
    std::vector<Node*> nodes;
    for (Node* n = wall->chain; n; n = NextSibling(n)) nodes.push_back(n);
    return nodes;
  }
  // The depth list holds exactly these polygons once each; with the hash ready its cells lie
  // in bucket order and each bucket entry names the first cell of its bucket.
  void ExpectDepthListHolds(const std::vector<Node*>& expected) const {
    std::vector<Node*> listed = Items(DepthListHead);
    ASSERT_EQ(expected.size(), listed.size());
    EXPECT_EQ(std::multiset<Node*>(expected.begin(), expected.end()),
              std::multiset<Node*>(listed.begin(), listed.end()));
    if (!DepthHash.ready) return;
    EXPECT_EQ((int32_t)listed.size(), DepthHash.cells);
    int32_t previous = -1;
    for (const LINK* c = DepthListHead; c; c = c->next) {
      int32_t d = PtrHashBucketOf(&DepthHash, c->item);
      ASSERT_GE(d, previous) << "a cell out of bucket order";
      if (d != previous) {
        ASSERT_EQ((const void*)c, DepthHash.buckets[d]) << "bucket " << d;
      }
      previous = d;
      EXPECT_EQ(1, PtrHashHas(&DepthHash, c->item));
    }
  }

  WALL* wall = nullptr;
  PLANE* plane = nullptr;
  std::vector<Node*> polys;
};

TEST_P(UndoLargeStep, ComesBackInItsOrdersAndIsFoundThroughTheDepthHash) {
  const LargeStepCase& k = GetParam();
  ASSERT_NE(nullptr, plane);
  for (Node* p : polys) ASSERT_EQ(plane, static_cast<POLY*>(p)->plane);
  const std::vector<Node*> members = Items(plane->members);
  ASSERT_EQ(polys.size(), members.size());
  std::vector<Node*> taken(polys.begin(), polys.end() - k.kept);
  std::vector<Node*> left(polys.end() - k.kept, polys.end());
  std::reverse(taken.begin(), taken.end());  // taken in an order of its own
  CloseUndoStep();
  LINK* list = nullptr;
  for (Node* p : taken) AddLinkUnique(&list, p);
  PushUndoList(list);
  CloseUndoStep();
  FreeLinkList(&list);
  ASSERT_EQ(left, ChainNow());
  ExpectDepthListHolds(left);

  for (int round = 0; round < 2; ++round) {
    DepthListOrdered = 1;
    UndoStep();
    EXPECT_EQ(polys, ChainNow()) << "round " << round;
    EXPECT_EQ(members, Items(plane->members)) << "round " << round;
    for (Node* p : polys) EXPECT_EQ(plane, static_cast<POLY*>(p)->plane);
    ExpectDepthListHolds(polys);
    EXPECT_EQ(0, DepthListOrdered) << "the returned polygons are not in depth order";
    RedoStep();
    EXPECT_EQ(left, ChainNow());
    ExpectDepthListHolds(left);
  }
  UndoStep();
  // every returned polygon leaves the list through its bucket
  for (Node* p : polys) RemoveDepthList(static_cast<POLY*>(p));
  EXPECT_EQ(nullptr, DepthListHead);
  EXPECT_EQ(k.hashed ? 1 : 0, DepthHash.ready);
}

// Polygons of two planes, in runs and alternating, taken in one step: each comes back onto the
// plane of its level, also onto the plane that left the model with its last polygon (made
// again, once, for all of them).
TEST_F(UndoFixture, ReturnedPolygonsFindThePlaneOfTheirOwn) {
  const double kLevels[] = {0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 0};
  const int count = (int)(sizeof kLevels / sizeof kLevels[0]);
  WALL* wall = NewWall();
  LinkChild(&ModelHead, wall);
  std::vector<Node*> polys;
  Node* chain = nullptr;
  for (int i = count - 1; i >= 0; --i) {
    POLY* p = Square(kLevels[i], 5.0 * i);
    polys.insert(polys.begin(), p);
    p->link = chain;
    chain = p;
  }
  AdoptPolys(wall, static_cast<POLY*>(chain));
  POLY* last = static_cast<POLY*>(polys.back());  // keeps the plane of level 0 in the model
  ASSERT_EQ(0, kLevels[count - 1]);
  std::vector<PlaneEq> equations;
  for (Node* n : polys) {
    ASSERT_NE(nullptr, static_cast<POLY*>(n)->plane);
    equations.push_back(static_cast<POLY*>(n)->plane->eq);
  }
  CloseUndoStep();
  LINK* list = nullptr;
  for (Node* p : polys)
    if (p != last) AddLinkUnique(&list, p);
  PushUndoList(list);
  CloseUndoStep();
  FreeLinkList(&list);
  for (int round = 0; round < 2; ++round) {
    UndoStep();
    PLANE* level[2] = {last->plane, nullptr};
    int onLevel[2] = {0, 0};
    for (int i = 0; i < count; ++i) {
      POLY* p = static_cast<POLY*>(polys[i]);
      ASSERT_NE(nullptr, p->plane) << "polygon " << i;
      const PlaneEq& eq = p->plane->eq;
      EXPECT_NEAR(0,
                  fabs(eq.a - equations[i].a) + fabs(eq.b - equations[i].b) +
                      fabs(eq.c - equations[i].c) + fabs(eq.d - equations[i].d),
                  1e-12)
          << "polygon " << i;
      int k = kLevels[i] == 0 ? 0 : 1;
      if (!level[k]) level[k] = p->plane;
      EXPECT_EQ(level[k], p->plane) << "polygon " << i << ", round " << round;
      ++onLevel[k];
    }
    ASSERT_NE(level[0], level[1]);
    EXPECT_EQ(onLevel[0], CountLinks(level[0]->members));
    EXPECT_EQ(onLevel[1], CountLinks(level[1]->members));
    RedoStep();
  }
  ClearUndoRedo();
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoLargeStep, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LargeStepCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!isalnum((unsigned char)c)) c = '_';
                           return name;
                         });

}  // namespace
