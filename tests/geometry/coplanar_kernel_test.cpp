// The coplanar polygon kernel: frame projection into the working coordinates, the
// point-in-polygon test with its border results, segments, the crossings of two outlines as
// partnered intersection nodes (touches, collinear corners, the Join command, refusals),
// removing the nodes again, copying stretches of a ring, exit directions and containment.
#include "tests/geometry/coplanar_support.h"

#include "interaction/interaction.h"

using namespace model_test;
using namespace coplanar_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new coplanar_test::Environment);

const int kJoin = 4530;  // the Join tool's sub-tool command

class CoplanarKernel : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    CurSubTool = 0;
    baseline = Counters();
  }
  void TearDown() override {
    CurSubTool = 0;
    ModelTest::TearDown();
  }
  // A polygon on the base plane, projected into its frame.
  POLY* Flat(const std::vector<P2>& points, bool closed = true) {
    POLY* p = MakeOn(PlaneFrames()[0], points);
    if (!closed) p->attr &= (uint8_t)~kPolyClosed;
    ProjectPolyToFrame(p, p->plane);
    return p;
  }
  std::vector<int32_t> baseline;
};

std::vector<P2> UV(POLY* p) {
  std::vector<P2> out;
  for (EDGE* e = p->edges; e; e = e->next) out.push_back({e->point->proj.x, e->point->proj.y});
  return out;
}

TEST_F(CoplanarKernel, FrameProjectionWritesWorkingCoordinatesExtentAndStamps) {
  for (const PlaneFrame& f : PlaneFrames()) {
    SCOPED_TRACE(f.name);
    POLY* p = MakeOn(f, {{1, 2}, {4, 2}, {4, 7}, {1, 7}});
    p->viewStamp = 9;
    for (EDGE* e = p->edges; e; e = e->next) {
      e->point->viewStamp = 9;
      e->flags = kEdgeCrossing | kEdgeSelected;
    }
    EXPECT_EQ(1, ProjectPolyToFrame(p, p->plane));
    EXPECT_EQ(0, p->viewStamp);
    for (EDGE* e = p->edges; e; e = e->next) {
      EXPECT_EQ(0, e->point->viewStamp);
      EXPECT_EQ(kEdgeSelected, e->flags) << "the node mark is cleared, other flags stay";
      EXPECT_NEAR(0, e->point->proj.z, 1e-9);
    }
    // the plane's own frame may be turned against the test's: the extent is what it spans
    EXPECT_NEAR(15, (p->screenMax.x - p->screenMin.x) * (p->screenMax.y - p->screenMin.y), 1e-9);
    // the frame given directly gives the test's own coordinates
    Vec3 axes[3] = {f.origin, f.e1, f.Normal()};
    EXPECT_EQ(1, ProjectPolyToAxes(p, axes));
    std::vector<P2> uv = UV(p);
    ASSERT_EQ(4u, uv.size());
    EXPECT_NEAR(4, uv[1].u, 1e-9);
    EXPECT_NEAR(2, uv[1].v, 1e-9);
    EXPECT_NEAR(1, p->screenMin.x, 1e-9);
    EXPECT_NEAR(2, p->screenMin.y, 1e-9);
    EXPECT_NEAR(4, p->screenMax.x, 1e-9);
    EXPECT_NEAR(7, p->screenMax.y, 1e-9);
    // a point lifted off the plane by more than the planarity tolerance
    p->edges->point->pos.z += f.Normal().z != 0 ? 2e-6 / f.Normal().z : 0;
    p->edges->point->pos.x += f.Normal().z == 0 ? 2e-6 / f.Normal().x : 0;
    EXPECT_EQ(0, ProjectPolyToFrame(p, p->plane));
    DeletePoly(p);
  }
  EXPECT_EQ(baseline, Counters());
}

TEST_F(CoplanarKernel, PointInPolyBorderResults) {
  POLY* square = Flat(Rect(0, 0, 1, 1));
  POLY* diamond = Flat({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
  POLY* fromTop = Flat({{0, 1}, {-1, 0}, {0, -1}, {1, 0}});
  struct Case {
    POLY* poly;
    double x, y;
    int expected;
  } cases[] = {
      {square, 0.5, 0.5, 1},      {square, 2, 0.5, 0},       {square, 0.5, 0.000001, -1},
      {square, 0, 0, -1},         {square, 1, 1, -1},        {square, 1.00002, 0.5, 0},
      {square, 0.99999, 0.5, -1}, {square, -0.5, 0.5, 0},    {square, 0.5, 1.5, 0},
      {diamond, 0, 1, -2},        {diamond, 0, -1, -1},      {diamond, 0, 0, 1},
      {diamond, 0.9, 0.9, 0},     {fromTop, 0, 1, -2},       {fromTop, 0.2, 0.2, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, PointInPoly(c.poly, c.x, c.y, 1)) << c.x << " " << c.y;
  square->attr &= (uint8_t)~kPolyClosed;
  for (const Case& c : cases) {
    if (c.poly != square) continue;
    EXPECT_EQ(0, PointInPoly(square, c.x, c.y, 1)) << "open: never inside";
  }
  for (POLY* p : {square, diamond, fromTop}) DeletePoly(p);
  EXPECT_EQ(baseline, Counters());
}

TEST_F(CoplanarKernel, PointInHoleCountsOnlyWithHoles) {
  POLY* outer = Flat(Rect(0, 0, 4, 4));
  POLY* hole = Flat(Rect(1, 1, 3, 3));
  hole->attr |= kPolyHole;
  outer->chain = hole;
  hole->link = outer;
  hole->kind |= kLastSibling;
  EXPECT_EQ(0, PointInPoly(outer, 2, 2, 0));
  EXPECT_EQ(1, PointInPoly(outer, 2, 2, 1));
  EXPECT_EQ(1, PointInPoly(outer, 0.5, 2, 0));
  EXPECT_EQ(-1, PointInPoly(outer, 1, 2, 0)) << "on the hole's outline";
  EXPECT_EQ(1, PointInPoly(outer, 1, 2, 1));
  DeletePoly(outer);
  EXPECT_EQ(baseline, Counters());
}

TEST_F(CoplanarKernel, SegmentsAndPoints) {
  const double a[2] = {0, 0}, b[2] = {2, 0}, c[2] = {1, -1}, d[2] = {1, 1};
  double tAB = -1, tCD = -1;
  EXPECT_EQ(1, SegmentsIntersect2D(a, b, c, d, &tAB, &tCD));
  EXPECT_DOUBLE_EQ(0.5, tAB);
  EXPECT_DOUBLE_EQ(0.5, tCD);
  const double on1[2] = {0.5, 0}, on2[2] = {1.5, 0};
  EXPECT_EQ(0, SegmentsIntersect2D(a, b, on1, on2, &tAB, &tCD)) << "c-d lies on a-b";
  const double far1[2] = {3, -1}, far2[2] = {3, 1};
  EXPECT_EQ(0, SegmentsIntersect2D(a, b, far1, far2, &tAB, &tCD));
  const double end1[2] = {2, 0}, end2[2] = {2, 5};
  EXPECT_EQ(1, SegmentsIntersect2D(a, b, end1, end2, &tAB, &tCD));
  EXPECT_EQ(1, tAB);
  EXPECT_EQ(0, tCD);
  const double p[3] = {1, 2, 3}, q[3] = {1, 2, 3.000009}, r[3] = {1, 2.00001, 3};
  EXPECT_EQ(1, SamePoint3D(p, q));
  EXPECT_EQ(0, SamePoint3D(p, r));
}

// The partners of the inserted nodes: pairs at one point, each naming the other.
void ExpectPartnered(POLY* a, POLY* b, int pairs) {
  int inA = 0, inB = 0;
  for (EDGE* e = a->edges; e; e = e->next) {
    if (!(e->flags & kEdgeCrossing)) continue;
    ++inA;
    ASSERT_NE(nullptr, e->partner);
    EXPECT_EQ(e, e->partner->partner);
    EXPECT_TRUE(Near(e->point->pos, e->partner->point->pos, 1e-9));
    bool partnerInB = false;
    for (EDGE* x = b->edges; x; x = x->next) partnerInB |= x == e->partner;
    EXPECT_TRUE(partnerInB);
  }
  for (EDGE* e = b->edges; e; e = e->next) inB += (e->flags & kEdgeCrossing) ? 1 : 0;
  EXPECT_EQ(pairs, inA);
  EXPECT_EQ(pairs, inB);
}

TEST_F(CoplanarKernel, CrossingsOfTwoOutlines) {
  struct Case {
    const char* name;
    std::vector<P2> a, b;
    int subTool;
    int pairs, countA, countB;
  } cases[] = {
      {"offset unit squares", Rect(0, 0, 1, 1), Rect(0.5, 0.5, 1.5, 1.5), 0, 2, 6, 6},
      {"touching at a corner", Rect(0, 0, 1, 1), Rect(1, 1, 2, 2), 0, 0, 4, 4},
      {"sharing a side: its ends", Rect(0, 0, 1, 1), Rect(1, 0, 2, 1), 0, 2, 4, 4},
      {"plus sign", Rect(0, 1, 3, 2), Rect(1, 0, 2, 3), 0, 4, 8, 8},
      // the shared corner, the crossing at (1, 2) and the corners lying on the other's side
      // where its outline runs on along that side: (0, 2) and (1, 0)
      {"corner shared, edge leaving it", Rect(0, 0, 2, 2), Rect(0, 0, 1, 3), 0, 4, 6, 6},
      {"vertex on an edge, crossing", {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
       {{1, 0}, {3, -1}, {3, 1}}, 0, 2, 6, 4},
      {"vertex on an edge, touching", Rect(0, 0, 2, 2), {{1, 0}, {2, -1}, {0, -1}}, 0, 0, 4, 3},
      {"extents 0.01 apart", Rect(0, 0, 1, 1), Rect(1.01, 0, 2, 1), 0, 0, 4, 4},
      {"corner touch under Join", Rect(0, 0, 1, 1), Rect(1, 1, 2, 2), kJoin, 1, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurSubTool = c.subTool;
    POLY* a = Flat(c.a);
    POLY* b = Flat(c.b);
    for (EDGE* e = b->edges; e; e = e->next) e->roof = 7.5;  // the partner field
    EXPECT_EQ(c.pairs, IntersectPolys(a, b));
    EXPECT_EQ(c.countA, a->count);
    EXPECT_EQ(c.countB, b->count);
    EXPECT_EQ("", ListFaults(a).find("ring") == std::string::npos ? "" : ListFaults(a));
    ExpectPartnered(a, b, c.pairs);
    EXPECT_EQ("", ReferenceFaults());
    DeletePoly(a);
    DeletePoly(b);
  }
  EXPECT_EQ(baseline, Counters());
}

TEST_F(CoplanarKernel, CrossingsOfOffsetSquaresLieOnBothOutlines) {
  POLY* a = Flat(Rect(0, 0, 1, 1));
  POLY* b = Flat(Rect(0.5, 0.5, 1.5, 1.5));
  ASSERT_EQ(2, IntersectPolys(a, b));
  std::vector<Vec3> at;
  for (EDGE* e = a->edges; e; e = e->next)
    if (e->flags & kEdgeCrossing) at.push_back(e->point->pos);
  ASSERT_EQ(2u, at.size());
  EXPECT_TRUE(Near(Vec3{1, 0.5, 0}, at[0], 1e-12));
  EXPECT_TRUE(Near(Vec3{0.5, 1, 0}, at[1], 1e-12));
  DeletePoly(a);
  DeletePoly(b);
}

TEST_F(CoplanarKernel, SharedCornerWithEdgeLeavingItIsAmongThePairs) {
  POLY* a = Flat(Rect(0, 0, 2, 2));
  POLY* b = Flat(Rect(0, 0, 1, 3));
  ASSERT_EQ(4, IntersectPolys(a, b));
  EXPECT_NE(0, a->edges->flags & kEdgeCrossing) << "the shared corner (0, 0)";
  EXPECT_EQ(b->edges, a->edges->partner);
  DeletePoly(a);
  DeletePoly(b);
}

TEST_F(CoplanarKernel, UnprojectedOrApartPolygonsAreRefusedUntouched) {
  POLY* a = Flat(Rect(0, 0, 1, 1));
  POLY* b = Flat(Rect(0.5, 0.5, 1.5, 1.5));
  b->viewStamp = 3;
  EXPECT_EQ(0, IntersectPolys(a, b));
  b->viewStamp = 0;
  POLY* c = Flat(Rect(1.01, 0, 2, 1));
  c->edges->roof = 2.5;
  EXPECT_EQ(0, IntersectPolys(a, c));
  EXPECT_EQ(2.5, c->edges->roof) << "lists are not touched";
  EXPECT_EQ(4, a->count);
  DeletePoly(a);
  DeletePoly(b);
  DeletePoly(c);
}

TEST_F(CoplanarKernel, RemovingNodesRestoresTheOutlinesAndKeepsOwnCorners) {
  // b's corner (1, 0) lies on a's bottom edge: a gets a new cell there, b's own corner is a node
  POLY* a = Flat(Rect(0, 0, 2, 2));
  POLY* b = Flat({{1, 0}, {3, -1}, {3, 1}});
  ASSERT_EQ(2, IntersectPolys(a, b));
  EXPECT_NE(0, b->edges->flags & kEdgeCrossing);
  for (POLY* p : {a, b}) {
    for (EDGE* e = p->edges; e; e = e->next) e->flags |= kEdgeMark;
    RemoveIntersectionVrtx(p);
    EXPECT_EQ("", ListFaults(p));
  }
  EXPECT_EQ(4, a->count);
  ASSERT_EQ(3, b->count);
  EXPECT_TRUE(Near(Vec3{1, 0, 0}, b->edges->point->pos, 0)) << "b keeps its own corner";
  EXPECT_EQ("", ReferenceFaults());
  DeletePoly(a);
  DeletePoly(b);
  EXPECT_EQ(baseline, Counters());
}

TEST_F(CoplanarKernel, RemovingNodesOpensARingLeftClosedWithAWarning) {
  BoxRecorder boxes;
  POLY* a = Flat(Rect(0, 0, 1, 1));
  POLY* b = Flat(Rect(0.5, 0.5, 1.5, 1.5));
  ASSERT_EQ(2, IntersectPolys(a, b));
  CloseVrtxRing(a);
  RemoveIntersectionVrtx(a);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9245", boxes.boxes[0].caption);
  EXPECT_EQ("m9246", boxes.boxes[0].text);
  EXPECT_EQ(4, a->count);
  EXPECT_EQ("", ListFaults(a));
  a->count = 5;
  RemoveIntersectionVrtx(a);
  ASSERT_EQ(2u, boxes.boxes.size());
  EXPECT_EQ("m9247", boxes.boxes[1].text);
  EXPECT_EQ(5, a->count) << "the count is reported, not corrected";
  a->count = 4;
  RemoveIntersectionVrtx(b);
  EXPECT_EQ(4, b->count);
  DeletePoly(a);
  DeletePoly(b);
  EXPECT_EQ(baseline, Counters());
}

TEST_F(CoplanarKernel, RingsOnlyForClosedPolygons) {
  POLY* closed = Flat(Rect(0, 0, 1, 1));
  POLY* open = Flat(Rect(0, 0, 1, 1), false);
  CloseVrtxRing(closed);
  CloseVrtxRing(open);
  EXPECT_EQ(closed->edges, closed->edges->prev->next);
  EXPECT_EQ(nullptr, open->edges->prev);
  OpenVrtxRing(closed);
  EXPECT_EQ("", ListFaults(closed));
  DeletePoly(closed);
  DeletePoly(open);
}

std::vector<double> Us(EDGE* list) {
  std::vector<double> out;
  for (EDGE* e = list; e; e = e->next) out.push_back(e->point->proj.x + 10 * e->point->proj.y);
  return out;
}

void FreeList(EDGE* list) {
  while (list) {
    EDGE* n = list->next;
    FreeEdge(list);
    list = n;
  }
}

TEST_F(CoplanarKernel, CopyingStretches) {
  POLY* a = Flat(Rect(0, 0, 1, 1));  // keys u + 10 v: 0, 1, 11, 10
  EDGE* c0 = a->edges;
  EDGE* c1 = c0->next;
  EDGE* c2 = c1->next;
  EDGE* c3 = c2->next;
  CloseVrtxRing(a);
  EDGE* whole = CopyVrtxChain(c2, c2, 1);
  EXPECT_EQ((std::vector<double>{11, 10, 0, 1, 11}), Us(whole)) << "five cells, ends alike";
  c1->flags = kEdgeCrossing | kEdgeSelected;
  c1->attr = 5;
  c1->roof = 3;
  EDGE* around = CopyVrtxChain(c0, c0, 1);
  EXPECT_EQ((std::vector<double>{0, 11, 10, 0}), Us(around))
      << "once around; the node in between is left out";
  EDGE* back = CopyVrtxChain(c1, c3, 0);
  EXPECT_EQ((std::vector<double>{1, 0, 10}), Us(back));
  EXPECT_EQ(kEdgeSelected, back->flags) << "a node at the start loses its mark";
  EXPECT_EQ(5, back->attr);
  EXPECT_EQ(0, back->roof);
  EXPECT_EQ(nullptr, back->prev);
  OpenVrtxRing(a);
  EDGE* toEnd = CopyVrtxChain(c2, nullptr, 1);
  EXPECT_EQ((std::vector<double>{11, 10}), Us(toEnd));
  EXPECT_EQ(nullptr, CopyVrtxChain(nullptr, c0, 1));
  EXPECT_EQ(5u, c0->point->modelRefs) << "the copies share the points";
  for (EDGE* l : {around, whole, back, toEnd}) FreeList(l);
  c1->flags = 0;
  DeletePoly(a);
  EXPECT_EQ(baseline, Counters());
}

TEST_F(CoplanarKernel, ExitDirectionAndContainment) {
  POLY* a = Flat(Rect(0, 0, 1, 1));
  POLY* b = Flat(Rect(0.5, 0.5, 1.5, 1.5));
  POLY* inner = Flat(Rect(0.2, 0.2, 0.4, 0.4));
  EXPECT_EQ(1, InsideWithoutCrossing(a, inner));
  EXPECT_EQ(0, InsideWithoutCrossing(inner, a));
  ASSERT_EQ(2, IntersectPolys(a, b));
  CloseVrtxRing(a);
  CloseVrtxRing(b);
  EDGE* first = nullptr;  // a's node on its right side, at (1, 0.5)
  for (EDGE* e = a->edges->next; e != a->edges; e = e->next)
    if ((e->flags & kEdgeCrossing) && !first) first = e;
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(0, ExitDirection(first, b)) << "a runs on into b: it leaves b backwards";
  EXPECT_EQ(1, ExitDirection(first->partner, a)) << "b leaves a forwards from there";
  OpenVrtxRing(a);
  OpenVrtxRing(b);
  EXPECT_EQ(0, InsideWithoutCrossing(b, a)) << "a carries nodes";
  RemoveIntersectionVrtx(a);
  RemoveIntersectionVrtx(b);
  POLY* same = Flat(Rect(0, 0, 1, 1));
  CloseVrtxRing(same);
  EXPECT_EQ(-1, ExitDirection(same->edges, a)) << "both edges on the border";
  OpenVrtxRing(same);
  for (POLY* p : {a, b, inner, same}) DeletePoly(p);
  EXPECT_EQ(baseline, Counters());
}

}  // namespace
