// Closing drawn outlines: the square of two points, the parallelogram of three, the standard
// winding of the outline commands and the hole command, the polygons that are refused, and
// the reversal that keeps each edge's own data with its edge.
#include "tests/model/builders_test_env.h"

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

class DrawnPolyClose : public BuildersTest {};

uint8_t Winding(const POLY* p) { return p->attr & (kPolyWindingA | kPolyWindingB); }

TEST_F(DrawnPolyClose, TwoPointsOnTheBasePlaneMakeACounterClockwiseSquare) {
  CurSubTool = kSubSlab;
  POLY* p = MakePoly({{0, 0, 0}, {4, 0, 0}});
  ASSERT_EQ(CloseDrawnPoly(p, kCloseFitPlane), p);
  std::vector<Vec3> want = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  std::vector<Vec3> got = Points(p);
  ASSERT_EQ(got.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(want[i], got[i], 1e-12)) << i;
  EXPECT_EQ(p->count, 4);
  EXPECT_EQ(p->attr & (kPolyClosed | kPolyWindingA | kPolyWindingB), kPolyClosed | kPolyWindingA);
  // the two new points are projected at once
  EXPECT_EQ(p->edges->next->next->point->viewStamp, ViewGeneration);
  EXPECT_EQ(p->edges->next->next->next->point->viewStamp, ViewGeneration);
}

TEST_F(DrawnPolyClose, ThreePointsCloseATriangleOrCompleteAParallelogram) {
  struct Case {
    int sides, style;
    size_t count;
  };
  const Case cases[] = {{4, 360, 4}, {4, 359, 3}, {3, 360, 3}, {6, 360, 4}};
  for (const Case& c : cases) {
    CurSubTool = kSubSlab;
    PolySideCount = c.sides;
    SetPolyDrawStyle(c.style);
    POLY* p = MakePoly({{0, 0, 0}, {4, 0, 0}, {5, 2, 0}});
    ASSERT_EQ(CloseDrawnPoly(p, kCloseFitPlane), p);
    std::vector<Vec3> got = Points(p);
    EXPECT_EQ(got.size(), c.count) << c.sides << " " << c.style;
    EXPECT_TRUE(p->attr & kPolyClosed);
    if (got.size() == 4) {
      EXPECT_TRUE(Near(Vec3{1, 2, 0}, got[3]));
    }
    DeletePoly(p);
  }
}

TEST_F(DrawnPolyClose, FivePointOutlinesComeBackInTheCommandsWinding) {
  const Vec3 clockwise[] = {{0, 0, 0}, {0, 3, 0}, {2, 4, 0}, {4, 3, 0}, {4, 0, 0}};
  struct Case {
    int command;
    bool drawnClockwise;
    uint8_t want;
    bool reversed;
  };
  const Case cases[] = {
      {kSubSlab, true, kPolyWindingA, true},  {kSubSlab, false, kPolyWindingA, false},
      {kSubHole, false, kPolyWindingB, true}, {kSubHole, true, kPolyWindingB, false},
      {kSubObject, true, kPolyWindingA, true},
  };
  for (const Case& c : cases) {
    CurSubTool = c.command;
    POLY* p = NewPoly();
    for (int i = 0; i < 5; ++i) {
      EDGE* e = AppendNewVertex(p);
      e->point->pos = clockwise[c.drawnClockwise ? i : 4 - i];
    }
    VRTX* first = p->edges->point;
    ASSERT_EQ(CloseDrawnPoly(p, kCloseFitPlane), p);
    EXPECT_EQ(Winding(p), c.want) << c.command << " " << c.drawnClockwise;
    EXPECT_TRUE(p->attr & kPolyClosed);
    // a reversed outline begins with the point that was drawn last
    EXPECT_EQ(p->edges->point != first, c.reversed) << c.command;
    DeletePoly(p);
  }
}

TEST_F(DrawnPolyClose, OtherCommandsAndClosedPolygonsAreOnlyPutOnTheirPlane) {
  for (int command : {kSubCnstrLine, 0, kSubBrickWall + 100}) {
    CurSubTool = command;
    POLY* p = MakePoly({{0, 0, 0}, {4, 0, 0}});
    ASSERT_EQ(CloseDrawnPoly(p, kCloseFitPlane), p);
    EXPECT_EQ(p->count, 2) << command;
    EXPECT_FALSE(p->attr & kPolyClosed) << command;
    DeletePoly(p);
  }
  CurSubTool = kSubSlab;
  POLY* closed = MakePoly({{0, 0, 1}, {0, 2, 1}, {2, 2, 1}, {2, 0, 1}});
  closed->attr |= kPolyClosed;
  ASSERT_EQ(CloseDrawnPoly(closed, kCloseFitPlane), closed);
  EXPECT_EQ(closed->count, 4);
  ASSERT_NE(closed->plane, nullptr);
  EXPECT_NEAR(closed->plane->eq.d, -1, 1e-12);
  EXPECT_EQ(closed->edges->point->pos.y, 0);  // not reversed
  EXPECT_EQ(IsClosableCommand(closed), 0);
}

TEST_F(DrawnPolyClose, APolygonWithoutAPlaneIsRefused) {
  CurSubTool = kSubSlab;
  CurPlane = nullptr;  // a single point, and no working plane for a line
  POLY* point = MakePoly({{1, 1, 1}});
  int polys = LiveCounters[kCountPoly];
  EXPECT_EQ(CloseDrawnPoly(point, kCloseFitPlane), nullptr);
  EXPECT_EQ(LiveCounters[kCountPoly], polys - 1);  // deleted
  POLY* loose = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(CloseDrawnPoly(loose, 0), nullptr);  // the other mode leaves it alone
  EXPECT_EQ(LiveCounters[kCountPoly], polys);
  EXPECT_EQ(CloseDrawnPoly(nullptr, kCloseFitPlane), nullptr);
  DeletePoly(loose);
  CurPlane = BasePlane;  // two clicks on one spot: no square
  POLY* spot = MakePoly({{1, 1, 0}, {1, 1 + 1e-6, 0}});
  EXPECT_EQ(CloseDrawnPoly(spot, kCloseFitPlane), nullptr);
  EXPECT_EQ(LiveCounters[kCountPoly], polys - 1);  // deleted as well
}

TEST_F(DrawnPolyClose, WhileTheCursorIsFixedTheConstructorLineKeepsItsPlane) {
  CurSubTool = kSubCnstrLine;
  PressPanelItem(kItemFixedCursor);
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 1}, {1, 1, 3}});
  EXPECT_EQ(CloseDrawnPoly(p, kCloseFitPlane), p);
  EXPECT_EQ(p->plane, nullptr);  // no fit was made
  ReleasePanelItem(kItemFixedCursor);
  DeletePoly(p);
}

// Edge data of each cell in order: flags, attribute and roof parameter.
std::vector<std::vector<double>> EdgeData(const POLY* p) {
  std::vector<std::vector<double>> out;
  for (EDGE* e = p->edges; e; e = e->next)
    out.push_back({(double)e->flags, (double)e->attr, e->roof, e->point->pos.x});
  return out;
}

TEST_F(DrawnPolyClose, ReversingKeepsEachEdgesDataWithItsEdge) {
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  int i = 0;
  for (EDGE* e = p->edges; e; e = e->next, ++i) {
    e->flags = (uint8_t)(1 << i);
    e->attr = (int16_t)(10 + i);
    e->roof = 100 + i;
    e->word = 1000 + i;
  }
  auto before = EdgeData(p);
  ReversePoly(p);
  // cell of point 3 now starts the edge 3->2, which was edge 2->3 (data of point 2's cell)
  std::vector<std::vector<double>> want = {
      {4, 12, 102, 3}, {2, 11, 101, 2}, {1, 10, 100, 1}, {8, 13, 103, 0}};
  EXPECT_EQ(EdgeData(p), want);
  EXPECT_EQ(p->edges->word, 1003u);  // edge word A stays with its cell
  EXPECT_EQ(p->edges->prev, nullptr);
  EXPECT_EQ(p->attr & (kPolyWindingA | kPolyWindingB), 0);  // open: flags kept
  ReversePoly(p);
  EXPECT_EQ(EdgeData(p), before);
  DeletePoly(p);
}

TEST_F(DrawnPolyClose, ReversingAClosedPolygonSwapsItsWinding) {
  POLY* p = MakePoly({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  p->attr |= kPolyClosed;
  ASSERT_EQ(FitPolyPlane(p, 0), 0);
  ASSERT_EQ(Winding(p), kPolyWindingA);
  ReversePoly(p);
  EXPECT_EQ(Winding(p), kPolyWindingB);
  p->attr &= (uint8_t)~kPolyWindingB;  // no winding: classified again
  ReversePoly(p);
  EXPECT_EQ(Winding(p), kPolyWindingA);
  POLY* one = MakePoly({{5, 5, 5}});
  EXPECT_EQ(ReversePoly(one), one);
  EXPECT_EQ(ReversePoly(nullptr), nullptr);
  DeletePoly(p);
  DeletePoly(one);
}

}  // namespace
