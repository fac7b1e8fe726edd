// Deleting polygons and freeing a terrain take their polygons out of the display's depth list.
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class NodeFree : public ModelTest {};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);

TEST_F(NodeFree, DeletingAPolygonForgetsItAndLeavesItsPlane) {
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  POLY* q = MakePoly({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
  PutOnNewPlane(p);
  PLANE* base = PutOnNewPlane(q);
  BasePlane = base;
  AppendDepthList(q);
  AppendDepthList(p);
  CurPoly = p;
  DeletePoly(p);
  EXPECT_EQ(nullptr, CurPoly);
  EXPECT_EQ(1, CountLinks(DepthListHead));
  EXPECT_EQ(q, DepthListHead->item);
  EXPECT_EQ(base, PlaneHead) << "the emptied plane is freed and unlisted";
  EXPECT_EQ(1, LiveCounters[kCountPlane]);
  DeletePoly(q);
  EXPECT_EQ(nullptr, DepthListHead);
  EXPECT_EQ(base, PlaneHead) << "the base plane stays";
  EXPECT_EQ(0, base->refs);
  EXPECT_EQ(nullptr, base->members);
  std::vector<int32_t> expected = kNone;
  expected[kCountPlane] = 1;
  EXPECT_EQ(expected, Counters());
  EXPECT_EQ("", TakeTraceText());
}

TEST_F(NodeFree, ATerrainGoesWithItsPartsAndItsSecondTerrain) {
  TRRN* t = NewTerrain();
  TRRN* second = NewTerrain();
  t->backup = second;
  t->points = (TerrainPoint*)Allocate(4 * 64);
  second->points = (TerrainPoint*)Allocate(4 * 64);
  PARCL* parcel = NewParcel();
  AdoptPolys(parcel, MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  LinkChild(t, parcel);
  POLY* wall = MakePoly({{0, 0, 0}, {0, 0, -2}});
  wall->drawFlags = kDrawTerrainPoly;
  t->walls = wall;  // the terrain's own builders hang its walls
  wall->link = t;
  wall->kind |= kLastSibling;
  AppendDepthList(wall);
  CurrentTerrain = t;
  SecondTerrain = second;
  LinkChild(&ModelHead, t);
  BoxRecorder boxes;
  FreeTerrain(t);
  ASSERT_EQ(1u, boxes.boxes.size()) << "still linked: a beep (or message 9278)";
  EXPECT_TRUE(boxes.boxes[0].beep);
  EXPECT_EQ(nullptr, DepthListHead);
  EXPECT_EQ(nullptr, CurrentTerrain);
  EXPECT_EQ(nullptr, SecondTerrain);
  EXPECT_EQ(kNone, Counters());
  EXPECT_EQ(blocksAtStart, LiveBlocks());
  TakeTraceText();
}

}  // namespace
