// The Join tool's step: the first click copies the clicked polygon with the click as a marked
// cell, later clicks splice the clicked polygon into the newest outline (on its plane, or on
// the HyperPlane across planes), and the clicks that change nothing leave the outline chain,
// the points and the counters as they were.
#include "tests/geometry/coplanar_support.h"

#include "interaction/interaction.h"
#include "shell/shell.h"

using namespace model_test;
using namespace coplanar_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new coplanar_test::Environment);

// A closed polygon through model points, put on the plane of its first three points.
POLY* MakeAt(const std::vector<Vec3>& points) {
  POLY* p = NewPoly();
  for (const Vec3& q : points) AppendNewVertex(p)->point->pos = q;
  p->attr = kPolyClosed;
  Vec3 a, b, n;
  VecSub(&a, &points[1], &points[0]);
  VecSub(&b, &points[2], &points[0]);
  VecCross(&n, &a, &b);
  double len = sqrt(VecDot(&n, &n));
  PlaneEq eq = {n.x / len, n.y / len, n.z / len, 0};
  eq.d = -(eq.a * points[0].x + eq.b * points[0].y + eq.c * points[0].z);
  int flipped = 0;
  InsertToPlane(p, FindPlane(&eq, &flipped), 0);
  if (flipped) p->attr |= kPolyFlipped;
  return p;
}

POLY* Flat(double x0, double y0, double x1, double y1) {
  return MakeAt({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
}

// The cell of the polygon at a position.
EDGE* CellAt(POLY* p, Vec3 at) {
  for (EDGE* e = p->edges; e; e = e->next)
    if (Near(at, e->point->pos, 1e-9)) return e;
  return nullptr;
}

// "x,y" of every cell, with "*n" after a clicked point carrying click number n.
std::string Outline(const POLY* p) {
  std::string s;
  char buf[64];
  for (const EDGE* e = p->edges; e; e = e->next) {
    snprintf(buf, sizeof buf, "%s%g,%g", s.empty() ? "" : " ", e->point->pos.x + 0.0,
             e->point->pos.y + 0.0);
    s += buf;
    if (e->flags & kEdgeClicked) s += "*" + std::to_string(e->attr);
  }
  return s;
}

class JoinStep : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    CurSubTool = kSubToolJoin;
    RubberClicks = 0;
    TempPoly = nullptr;
    ClearGravity();
  }
  void TearDown() override {
    // the outline chain is the tool's: drop it newest first, each outline on its own
    while (TempPoly) {
      POLY* older = static_cast<POLY*>(GetFather(TempPoly));
      DeletePoly(TempPoly);
      TempPoly = older;
    }
    CurSubTool = 0;
    ClearGravity();
    ModelTest::TearDown();
  }
  // One click on the polygon's edge that starts at the vertex `from`, at the point `at`.
  int Click(POLY* p, Vec3 from, Vec3 at) {
    EDGE* cell = CellAt(p, from);
    GravityHit = GravityRecord{kGravityEdge, p, cell ? cell->point : nullptr, nullptr};
    RubberPoint = at;
    ++RubberClicks;
    int result = JoinPolyStep();
    if (!result) --RubberClicks;
    return result;
  }
};

TEST_F(JoinStep, FirstClickCopiesThePolygonWithTheClickMarked) {
  POLY* square = Flat(0, 0, 2, 2);
  std::string before = Outline(square);
  ASSERT_EQ(1, Click(square, {0, 0, 0}, {1, 0, 0}));
  ASSERT_NE(nullptr, TempPoly);
  EXPECT_NE(square, TempPoly);
  EXPECT_EQ(5, TempPoly->count);
  EXPECT_EQ("0,0 1,0*1 2,0 2,2 0,2", Outline(TempPoly));
  EDGE* click = TempPoly->edges->next;
  EXPECT_EQ(kEdgeClicked, click->flags);
  EXPECT_EQ(1, click->attr);
  EXPECT_EQ(square->plane, TempPoly->plane);
  EXPECT_EQ(nullptr, TempPoly->link) << "the first outline has no older one";
  EXPECT_EQ(before, Outline(square)) << "the clicked polygon is not changed";
  EXPECT_EQ(4, square->count);
  EXPECT_EQ("", ListFaults(TempPoly));
  EXPECT_EQ("", ReferenceFaults());
}

TEST_F(JoinStep, FirstCopyLosesTheStateAndCellMarksOfThePolygon) {
  POLY* square = Flat(0, 0, 2, 2);
  square->state |= kStateSelected | kStateActive;
  for (EDGE* e = square->edges; e; e = e->next) {
    e->flags = kEdgeSelected;
    e->attr = 7;
  }
  ASSERT_EQ(1, Click(square, {2, 0, 0}, {2, 1, 0}));
  EXPECT_EQ(0, TempPoly->state & (kStateSelected | kStateActive));
  EXPECT_EQ("0,0 2,0 2,1*1 2,2 0,2", Outline(TempPoly));
  for (EDGE* e = TempPoly->edges; e; e = e->next)
    if (!(e->flags & kEdgeClicked)) {
      EXPECT_EQ(0, e->flags);
      EXPECT_EQ(0, e->attr);
    }
}

// "x,y" of every cell that starts an edge flagged as not drawn (edge flag 0x01).
const uint8_t kEdgeNotDrawn = 0x01;
std::string HiddenStarts(const POLY* p) {
  std::string s;
  char buf[64];
  for (const EDGE* e = p->edges; e; e = e->next)
    if (e->flags & kEdgeNotDrawn) {
      snprintf(buf, sizeof buf, "%s%g,%g", s.empty() ? "" : " ", e->point->pos.x + 0.0,
               e->point->pos.y + 0.0);
      s += buf;
    }
  return s;
}

void HideEdgeFrom(POLY* p, Vec3 from) { CellAt(p, from)->flags |= kEdgeNotDrawn; }

// An edge that is not drawn stays so through the join: in the first copy (both halves of a
// clicked hidden edge) and in every joined outline, whichever way its stretches were turned.
TEST_F(JoinStep, HiddenEdgesStayHiddenInTheJoinedOutline) {
  POLY* a = Flat(0, 0, 2, 2);
  POLY* b = Flat(1, 1, 3, 3);
  HideEdgeFrom(a, {0, 0, 0});  // 0,0 -> 2,0, the clicked one
  HideEdgeFrom(a, {0, 2, 0});  // 0,2 -> 0,0, the closing edge
  HideEdgeFrom(b, {3, 3, 0});  // 3,3 -> 1,3
  ASSERT_EQ(1, Click(a, {0, 0, 0}, {1, 0, 0}));
  EXPECT_EQ("0,0 1,0*1 2,0 2,2 0,2", Outline(TempPoly));
  EXPECT_EQ("0,0 1,0 0,2", HiddenStarts(TempPoly));
  ASSERT_EQ(1, Click(b, {3, 1, 0}, {3, 2, 0}));
  ASSERT_EQ("2,1 2,0 1,0*1 0,0 0,2 1,2 1,3 3,3 3,2*2 3,1", Outline(TempPoly));
  // 2,0 -> 1,0 -> 0,0 along a's bottom, 0,0 -> 0,2 along its left, 1,3 -> 3,3 along b's top
  EXPECT_EQ("2,0 1,0 0,0 1,3", HiddenStarts(TempPoly));
  EXPECT_EQ("0,0 0,2", HiddenStarts(a)) << "the clicked polygon is not changed";
}

TEST_F(JoinStep, TwoOverlappingSquaresOnOnePlaneJoinToAClosedOutline) {
  POLY* a = Flat(0, 0, 2, 2);
  POLY* b = Flat(1, 1, 3, 3);
  ASSERT_EQ(1, Click(a, {0, 0, 0}, {1, 0, 0}));
  POLY* first = TempPoly;
  ASSERT_EQ(1, Click(b, {3, 1, 0}, {3, 2, 0}));
  POLY* joined = TempPoly;
  ASSERT_NE(first, joined);
  EXPECT_EQ(first, joined->link) << "the new outline names the one it was made from";
  EXPECT_EQ(kPolyClosed, joined->attr & kPolyClosed);
  EXPECT_EQ(a->plane, joined->plane);
  EXPECT_EQ(10, joined->count);
  // along the first square's stretch with the first click, then the second square between its
  // crossings through the second click
  EXPECT_EQ("2,1 2,0 1,0*1 0,0 0,2 1,2 1,3 3,3 3,2*2 3,1", Outline(joined));
  EXPECT_EQ("", ListFaults(joined));
  EXPECT_EQ("", ListFaults(first));
  EXPECT_EQ(4, a->count);
  EXPECT_EQ(4, b->count);
  EXPECT_EQ("", ReferenceFaults());
}

// A new outline hangs on the one it was made from as every child hangs on its father: it is
// the last (only) node of its chain and its link names the older outline, so that dropping the
// newest one (DeletePoly walks a sibling chain) frees it alone.
TEST_F(JoinStep, DroppingTheNewestOutlineLeavesTheOlderOnes) {
  POLY* a = Flat(0, 0, 2, 2);
  POLY* b = Flat(1, 1, 3, 3);
  POLY* c = Flat(2.5, 0.5, 4, 1.5);
  ASSERT_EQ(1, Click(a, {0, 0, 0}, {1, 0, 0}));
  POLY* first = TempPoly;
  EXPECT_FALSE(IsLastSibling(first)) << "the first outline is loose";
  ASSERT_EQ(1, Click(b, {3, 1, 0}, {3, 2, 0}));
  POLY* second = TempPoly;
  std::vector<int32_t> withTwo = Counters();
  std::string secondOutline = Outline(second);
  ASSERT_EQ(1, Click(c, {4, 0.5, 0}, {4, 1, 0}));
  POLY* third = TempPoly;
  for (POLY* p : {second, third}) {
    EXPECT_TRUE(IsLastSibling(p));
    EXPECT_EQ(p == third ? second : first, GetFather(p));
  }
  EXPECT_EQ(third, TempPoly);
  DeletePoly(TempPoly);
  TempPoly = second;
  ASSERT_EQ(withTwo, Counters()) << "only the newest outline went";
  EXPECT_EQ(secondOutline, Outline(second));
  EXPECT_EQ("", ListFaults(second));
  EXPECT_EQ("", ListFaults(first));
  EXPECT_EQ(first, GetFather(second));
  EXPECT_EQ("", ReferenceFaults());
}

TEST_F(JoinStep, SquaresOnTwoPlanesJoinOnTheHyperPlane) {
  POLY* a = Flat(0, 0, 2, 2);
  POLY* b = MakeAt({{1, 1, 0}, {3, 1, 0}, {3, 3, 1}, {1, 3, 1}});
  ASSERT_NE(a->plane, b->plane);
  ASSERT_EQ(1, Click(a, {0, 0, 0}, {1, 0, 0}));
  ASSERT_EQ(1, Click(b, {3, 1, 0}, {3, 2, 0.5}));
  POLY* joined = TempPoly;
  EXPECT_EQ(HyperPlane, joined->plane);
  EXPECT_EQ(kPolyOnHyperPlane | kPolyOwnHyperPlane,
            joined->attr & (kPolyOnHyperPlane | kPolyOwnHyperPlane));
  EXPECT_EQ(kPolyClosed, joined->attr & kPolyClosed);
  // crossed in the plane z = 0 of model space: the same outline seen from above
  EXPECT_EQ("2,1 2,0 1,0*1 0,0 0,2 1,2 1,3 3,3 3,2*2 3,1", Outline(joined));
  EXPECT_NE(nullptr, CellAt(joined, {3, 2, 0.5})) << "the second click keeps its height";
  EXPECT_EQ("", ReferenceFaults());
}

TEST_F(JoinStep, OpenLineCrossingOnceGivesAnOpenOutline) {
  POLY* a = Flat(0, 0, 2, 2);
  POLY* line = MakePoly({{-1, 1, 0}, {1, 1, 0}});
  InsertToPlane(line, a->plane, 0);
  ASSERT_EQ(1, Click(a, {0, 0, 0}, {1, 0, 0}));
  ASSERT_EQ(1, Click(line, {-1, 1, 0}, {-0.5, 1, 0}));
  POLY* joined = TempPoly;
  EXPECT_EQ(0, joined->attr & kPolyClosed);
  EXPECT_EQ(a->plane, joined->plane);
  // the whole square from its crossing with the line, the longer way round from the first
  // click, then out along the line through the second click to its free end
  EXPECT_EQ("0,1 0,2 2,2 2,0 1,0*1 0,0 0,1 -0.5,1*2 -1,1", Outline(joined));
  EXPECT_EQ("", ListFaults(joined));
  EXPECT_EQ(2, line->count);
  EXPECT_EQ("", ReferenceFaults());
  // a third click on the first square, whose edges the outline runs along: whatever the
  // step makes of the shared edges, the chain either grows by one sound outline or stays
  POLY* before = TempPoly;
  if (Click(a, {2, 2, 0}, {1, 2, 0}))
    EXPECT_EQ(before, TempPoly->link);
  else
    EXPECT_EQ(before, TempPoly);
  EXPECT_EQ("", ListFaults(TempPoly));
  EXPECT_EQ(4, a->count);
  EXPECT_EQ("", ReferenceFaults());
}

// The clicks that change nothing: the step returns 0, the outline chain stays, and neither
// the polygons nor the points and counters change.
struct Refusal {
  const char* name;
  int kind;  // 0 the outline itself, 1 a polygon apart, 2 no gravity hit, 3 a foreign vertex
};

class JoinRefusal : public JoinStep, public ::testing::WithParamInterface<Refusal> {};

TEST_P(JoinRefusal, LeavesTheChainAndTheModelAsTheyWere) {
  POLY* a = Flat(0, 0, 2, 2);
  POLY* apart = Flat(5, 5, 6, 6);
  ASSERT_EQ(1, Click(a, {0, 0, 0}, {1, 0, 0}));
  POLY* outline = TempPoly;
  std::string outlineBefore = Outline(outline);
  std::vector<int32_t> before = Counters();
  int result = -1;
  switch (GetParam().kind) {
    case 0:
      result = Click(outline, {2, 0, 0}, {2, 1, 0});
      break;
    case 1:
      result = Click(apart, {5, 5, 0}, {5.5, 5, 0});
      break;
    case 2:
      ClearGravity();
      RubberPoint = Vec3{1, 2, 0};
      result = JoinPolyStep();
      break;
    case 3:
      result = Click(apart, {0, 0, 0}, {5.5, 5, 0});  // a's corner is not apart's point
      break;
  }
  EXPECT_EQ(0, result);
  EXPECT_EQ(outline, TempPoly);
  EXPECT_EQ(outlineBefore, Outline(outline));
  EXPECT_EQ("5,5 6,5 6,6 5,6", Outline(apart));
  EXPECT_EQ(before, Counters());
  EXPECT_EQ("", ReferenceFaults());
}

INSTANTIATE_TEST_SUITE_P(Clicks, JoinRefusal,
                         ::testing::Values(Refusal{"OutlineItself", 0},
                                           Refusal{"PolygonApart", 1},
                                           Refusal{"NoGravityHit", 2},
                                           Refusal{"ForeignVertex", 3}),
                         [](const ::testing::TestParamInfo<Refusal>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(JoinStep, NewestClickBeyondTakesTheHighestMarkAndItsPathLength) {
  // an open line of five points along x at 0, 1, 3, 6, 10; clicks 2 at x = 3 and 5 at x = 6
  POLY* line = MakePoly({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {6, 0, 0}, {10, 0, 0}});
  EDGE* c[5];
  int i = 0;
  for (EDGE* e = line->edges; e; e = e->next) c[i++] = e;
  c[2]->flags = kEdgeClicked;
  c[2]->attr = 2;
  c[3]->flags = kEdgeClicked;
  c[3]->attr = 5;
  double length = 0;
  EXPECT_EQ(5, NewestClickBeyond(c[0], nullptr, 1, &length));
  EXPECT_DOUBLE_EQ(5, length) << "from x = 1 to x = 6, the first edge not counted";
  EXPECT_EQ(5, NewestClickBeyond(c[4], nullptr, 0, &length));
  EXPECT_DOUBLE_EQ(0, length) << "the mark is the neighbour itself";
  EXPECT_EQ(0, NewestClickBeyond(c[3], nullptr, 1, &length));
  EXPECT_EQ(1e10, length);
  // an intersection node as stop cell ends the walk before it
  c[3]->flags |= kEdgeCrossing;
  EXPECT_EQ(2, NewestClickBeyond(c[0], c[3], 1, &length));
  EXPECT_DOUBLE_EQ(2, length);
  FreePolyChain(line);
}

}  // namespace
