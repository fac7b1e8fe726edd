// New elements and the display's depth list: an element taken back goes out of the list with
// its polygons, new polygons readied for the model are listed, and the terrains swapped and
// cleared take their polygons into and out of the list.
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class NewElems : public ModelTest {};

TEST_F(NewElems, UndoNewElemTakesTheLastBackWithItsPolygonsOffTheirPlanes) {
  ResetModelGlobals();
  WALL* keep = NewWall();
  WALL* w = NewWall();
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  AdoptPolys(w, p);
  InsertToPlane(p, BasePlane, 0);
  AppendDepthList(p);
  CurPoly = p;
  RegisterNewElem(keep);
  RegisterNewElem(w);
  EXPECT_EQ(w, UndoNewElem());
  EXPECT_EQ(std::vector<Node*>{keep}, Pending());
  EXPECT_EQ(nullptr, GetFather(w));
  EXPECT_EQ(nullptr, p->plane);
  EXPECT_EQ(nullptr, FindLink(BasePlane->members, p));
  EXPECT_EQ(nullptr, FindLink(DepthListHead, p));
  EXPECT_EQ(nullptr, CurPoly);
  EXPECT_EQ(w, (Node*)p->link);  // still the wall's polygon
}

TEST_F(NewElems, PrepareNewPolysReadiesAChainForTheModel) {
  ResetModelGlobals();
  StopAutoSaveTimer();
  POLY* a = MakePoly({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
  POLY* b = MakePoly({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}});
  ASSERT_EQ(0, FitPolyPlane(a, 0));
  ASSERT_EQ(0, FitPolyPlane(b, 0));
  b->shade = 9;
  a->state = kStateActive | kStateSelected;
  a->attr |= kPolyCnstr;
  a->edges->flags = kEdgeSelected;
  a->edges->point->flags = kVrtxMark;
  a->link = b;
  PrepareNewPolys(a, 4);
  EXPECT_EQ(4, a->shade);
  EXPECT_EQ(9, b->shade);
  EXPECT_EQ(kPolyClosed, a->attr & (kPolyClosed | kPolyCnstr));
  EXPECT_EQ(kStateSelected, a->state);
  EXPECT_EQ(0, a->edges->flags);
  EXPECT_EQ(0, a->edges->point->flags);
  EXPECT_EQ((std::vector<Node*>{a, b}).size(), (size_t)CountLinks(DepthListHead));
  EXPECT_NE(nullptr, FindLink(DepthListHead, b));
}

TEST_F(NewElems, SwapTerrainExchangesTheTerrainsInTheDepthList) {
  ResetModelGlobals();
  StopAutoSaveTimer();
  TRRN* first = NewTerrain();
  TRRN* second = NewTerrain();
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  POLY* q = MakePoly({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}});
  first->walls = p;
  p->link = first;
  p->kind |= kLastSibling;
  second->walls = q;
  q->link = second;
  q->kind |= kLastSibling;
  AppendDepthList(p);
  CurrentTerrain = first;
  {
    BoxRecorder boxes;
    SwapTerrain();  // no second terrain
    ASSERT_EQ(1u, boxes.boxes.size());
  }
  first->backup = second;
  SwapTerrain();
  EXPECT_EQ(second, CurrentTerrain);
  EXPECT_EQ(first, CurrentTerrain->backup);
  EXPECT_EQ(std::vector<Node*>{q}, (std::vector<Node*>{(Node*)DepthListHead->item}));
  EXPECT_EQ(1, CountLinks(DepthListHead));
  SwapTerrain();
  EXPECT_EQ(first, CurrentTerrain);
  EXPECT_EQ(p, DepthListHead->item);
  EXPECT_EQ(1, CountLinks(DepthListHead));
}

TEST_F(NewElems, ClearTerrainKeepsTheTerrainAsideAndSwapBringsItBack) {
  ResetModelGlobals();
  StopAutoSaveTimer();
  TRRN* current = NewTerrain();
  TRRN* older = NewTerrain();
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  current->walls = p;
  p->link = current;
  p->kind |= kLastSibling;
  AppendDepthList(p);
  current->backup = older;
  CurrentTerrain = current;
  int terrains = LiveCounters[kCountTrrn];
  ClearTerrain();
  EXPECT_EQ(nullptr, CurrentTerrain);
  EXPECT_EQ(current, SecondTerrain);
  EXPECT_EQ(nullptr, current->backup);
  EXPECT_EQ(terrains - 1, LiveCounters[kCountTrrn]) << "the terrain kept before is freed";
  EXPECT_EQ(0, CountLinks(DepthListHead)) << "the walls are no longer drawn";
  SwapTerrain();  // Undo Last Terrain Action
  EXPECT_EQ(current, CurrentTerrain);
  EXPECT_EQ(p, DepthListHead->item);
  ClearTerrain();
  ClearTerrain();  // nothing to clear: the kept terrain stays
  EXPECT_EQ(current, SecondTerrain);
}

}  // namespace
