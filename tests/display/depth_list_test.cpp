// The depth list and its hash: polygons added and removed through the hash keep the list in the
// hash's order and every bucket names a cell of its own hash; a list that left that order is
// walked instead; clearing makes the hash ready again; removal marks the screen box to clear.
#include "tests/model/model_test_env.h"

#include <set>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class DepthList : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
  }
};

std::vector<POLY*> Listed() {
  std::vector<POLY*> v;
  for (LINK* c = DepthListHead; c; c = c->next) v.push_back(static_cast<POLY*>(c->item));
  return v;
}

// Every bucket in use names the first cell whose item hashes to it: the cells of one bucket
// stand together, in ascending bucket order.
void ExpectHashOrder() {
  int32_t last = -1;
  for (LINK* c = DepthListHead; c; c = c->next) {
    int32_t found = -1;
    for (int32_t b = 0; b < DepthHash.count; ++b)
      if (DepthHash.buckets[b] == c) found = b;
    if (found >= 0) {
      EXPECT_GT(found, last);
      last = found;
    }
  }
}

TEST_F(DepthList, AddsAndRemovesThroughTheHashInItsOrder) {
  ASSERT_TRUE(DepthHash.ready);
  std::vector<POLY*> polys;
  for (int i = 0; i < 300; ++i) {
    polys.push_back(MakePoly({{0, 0, (double)i}, {1, 0, (double)i}, {0, 1, (double)i}}));
    AppendDepthList(polys.back());
  }
  AppendDepthList(polys[5]);  // once only
  EXPECT_EQ(300, CountLinks(DepthListHead));
  ExpectHashOrder();
  EXPECT_EQ(299.0, ModelBoxMax.z);
  int links = LiveCounters[kCountLink];
  for (int i = 0; i < 300; i += 2) RemoveDepthList(polys[i]);
  RemoveDepthList(polys[0]);  // not listed any more: no error
  EXPECT_EQ(links - 150, LiveCounters[kCountLink]);
  std::vector<POLY*> rest = Listed();
  std::set<POLY*> want;
  for (int i = 1; i < 300; i += 2) want.insert(polys[i]);
  EXPECT_EQ(want, std::set<POLY*>(rest.begin(), rest.end()));
  ExpectHashOrder();
  for (int i = 1; i < 300; i += 2) RemoveDepthList(polys[i]);
  EXPECT_EQ(nullptr, DepthListHead);
  EXPECT_EQ(DepthHash.count, DepthHash.lowest);
  for (int32_t b = 0; b < DepthHash.count; ++b) EXPECT_EQ(nullptr, DepthHash.buckets[b]);
}

TEST_F(DepthList, AListOutOfTheHashOrderIsWalkedUntilCleared) {
  POLY* a = MakePoly({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  POLY* b = MakePoly({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
  AppendDepthList(a);
  DropDepthHash();
  EXPECT_FALSE(DepthHash.ready);
  AppendDepthList(b);
  EXPECT_EQ((std::vector<POLY*>{a, b}), Listed());  // appended at the end
  RemoveDepthList(a);
  EXPECT_EQ(std::vector<POLY*>{b}, Listed());
  ClearDepthList();
  EXPECT_TRUE(DepthHash.ready);
  AppendDepthList(a);
  RemoveDepthList(a);
  EXPECT_EQ(nullptr, DepthListHead);
}

TEST_F(DepthList, RemovingAProjectedPolygonMarksItsBoxToClear) {
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  ClearRect = ScreenRect{0, 0, 0, 0};
  RemoveDepthList(p);  // never projected (appending projects): no box
  EXPECT_EQ(0, ClearRect.right);
  AppendDepthList(p);
  p->viewStamp = 3;
  p->screenMin = Vec3{10.5, 20, 0};
  p->screenMax = Vec3{30, 40.2, 0};
  RemoveDepthList(p);
  EXPECT_EQ(10, ClearRect.left);
  EXPECT_EQ(20, ClearRect.top);
  EXPECT_EQ(32, ClearRect.right);  // the pixel after the truncated far corner included
  EXPECT_EQ(42, ClearRect.bottom);
}

TEST_F(DepthList, RemovalsOfABatchLeaveTogetherAndAnAppendTakesOneBack) {
  for (int many : {3, 200}) {  // one by one through the hash, and in one pass
    SCOPED_TRACE(many);
    ClearDepthList();
    std::vector<POLY*> polys;
    for (int i = 0; i < many + 10; ++i) {
      polys.push_back(MakePoly({{0, 0, (double)i}, {1, 0, (double)i}, {0, 1, (double)i}}));
      AppendDepthList(polys.back());
    }
    BeginDepthRemovals();
    BeginDepthRemovals();  // nested: the outermost end counts
    for (int i = 0; i < many; ++i) RemoveDepthList(polys[i]);
    EndDepthRemovals();
    EXPECT_EQ(many + 10, CountLinks(DepthListHead));  // only noted so far
    AppendDepthList(polys[0]);  // taken back: stays, listed once
    EndDepthRemovals();
    std::vector<POLY*> rest = Listed();
    std::set<POLY*> want(polys.begin() + many, polys.end());
    want.insert(polys[0]);
    EXPECT_EQ(want, std::set<POLY*>(rest.begin(), rest.end()));
    EXPECT_EQ(want.size(), rest.size());
    ExpectHashOrder();
    for (POLY* p : want) RemoveDepthList(p);  // every bucket still right
    EXPECT_EQ(nullptr, DepthListHead);
  }
}

}  // namespace
