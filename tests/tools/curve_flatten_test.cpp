// Curve flattening: a straight segment gives its start point only, a segment whose midpoint
// lies on the chord is still split, the tolerance and the piece count of the smooth panel with
// their limits (typed values and the options SmoothEps and SmoothN), the fixed number of
// pieces on a closed curve, CurveToPoly, and the bounded subdivision for a tolerance that
// cannot be met.
#include "tests/tools/outline_tool_env.h"

#include <math.h>

#include "core/options.h"
#include "surfaces/surfaces.h"
#include "tests/support/test_support.h"

using namespace model_test;
using namespace builders_test;
using namespace outline_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new outline_test::Environment);

class CurveFlattening : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    CurveTolerance = 0.1;
    CurvePieces = 12;
    ToolChainFirst = ToolChainLast = nullptr;
  }
  void TearDown() override {
    TakeChain();
    for (CurveRecord* c : curves) FreeBlock(c);
    for (POLY* p : made) DeletePoly(p);
    BuildersTest::TearDown();
  }
  // A one-segment curve from a to b with the given tangents.
  CurveRecord* Segment(Vec3 a, Vec3 out, Vec3 b, Vec3 in) {
    CurveRecord* c = NewCurve(1);
    c->nodes[0] = CurveNode{a, out, out};
    c->nodes[1] = CurveNode{b, in, in};
    curves.push_back(c);
    return c;
  }
  // The points of the tool point chain, which is freed.
  std::vector<Vec3> TakeChain() {
    std::vector<Vec3> out;
    EDGE* e = ToolChainFirst;
    ToolChainFirst = ToolChainLast = nullptr;
    while (e) {
      out.push_back(e->point->pos);
      EDGE* next = e->next;
      FreeEdge(e);
      e = next;
    }
    return out;
  }
  std::vector<CurveRecord*> curves;
  std::vector<POLY*> made;
};

TEST_F(CurveFlattening, AStraightSegmentGivesExactlyItsStartPoint) {
  CurveRecord* c = Segment({0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 0});
  FlattenCurveSegment(c, 0, 1, c->nodes[0].position, c->nodes[1].position, 1, 1);
  EXPECT_EQ(Rounded({{0, 0, 0}}), Rounded(TakeChain()));
}

TEST_F(CurveFlattening, AnSSegmentWhoseMidpointLiesOnTheChordIsStillSplit) {
  CurveRecord* c = Segment({0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {0, 10, 0});
  Vec3 mid;
  CurvePoint(&mid, c, 0.5);
  EXPECT_EQ(Rounded({{5, 0, 0}}), Rounded({mid})) << "the midpoint is on the chord";
  FlattenCurveSegment(c, 0, 1, c->nodes[0].position, c->nodes[1].position, 1, 1);
  std::vector<Vec3> points = TakeChain();
  ASSERT_GT(points.size(), 2u);
  EXPECT_EQ(Rounded({{0, 0, 0}}), Rounded({points[0]}));
  // every emitted point lies on the curve, in the order of the parameter
  double lastX = -1;
  for (const Vec3& p : points) {
    EXPECT_GT(p.x, lastX);
    lastX = p.x;
  }
  // every chord between neighbouring points (and on to the end) keeps within the tolerance
  points.push_back(c->nodes[1].position);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    double t0 = -1, t1 = -1;
    for (int k = 0; k <= 4096; ++k) {
      Vec3 q;
      CurvePoint(&q, c, k / 4096.0);
      if (t0 < 0 && fabs(q.x - points[i].x) < 1e-9 && fabs(q.y - points[i].y) < 1e-9) t0 = k / 4096.0;
      if (fabs(q.x - points[i + 1].x) < 1e-9 && fabs(q.y - points[i + 1].y) < 1e-9) t1 = k / 4096.0;
    }
    ASSERT_GE(t0, 0) << i;
    ASSERT_GE(t1, 0) << i;
    Vec3 m;
    CurvePoint(&m, c, (t0 + t1) / 2);
    double dx = points[i + 1].x - points[i].x, dy = points[i + 1].y - points[i].y;
    double off = fabs((m.x - points[i].x) * dy - (m.y - points[i].y) * dx) / sqrt(dx * dx + dy * dy);
    EXPECT_LE(off, CurveTolerance) << i;
  }
}

TEST_F(CurveFlattening, FourPiecesOnAClosedCurveOfThreeSegments) {
  POLY* p = FlatPoly({{0, 0}, {10, 0}, {5, 8}});
  made.push_back(p);
  ASSERT_EQ(1, MakePolyCurve(p, 1));
  ASSERT_EQ(3, p->curve->n);
  CurvePiecesToChain(p, 4);
  std::vector<Vec3> expected;
  for (double t : {0.0, 0.75, 1.5, 2.25}) {
    Vec3 q;
    CurvePoint(&q, p->curve, t);
    expected.push_back(q);
  }
  EXPECT_EQ(Rounded(expected), Rounded(TakeChain()));
}

TEST_F(CurveFlattening, CurveToPolyTakesTheNodesForAZeroToleranceAndRefusesWithoutACurve) {
  POLY* p = FlatPoly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  made.push_back(p);
  EXPECT_EQ(0, CurveToPoly(p, 0.1)) << "no curve";
  EXPECT_EQ(4, p->count);
  ASSERT_EQ(1, MakePolyCurve(p, 1));
  EXPECT_EQ(1, CurveToPoly(p, 0));
  EXPECT_EQ(Flat2({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), Rounded(p));
  EXPECT_EQ(1, CurveToPoly(p, 0.05));
  EXPECT_GT(p->count, 8);
  int cells = 0;
  for (EDGE* e = p->edges; e; e = e->next) ++cells;
  EXPECT_EQ(p->count, cells);
  EXPECT_EQ(0.1, CurveTolerance) << "the shared tolerance comes back";
}

TEST_F(CurveFlattening, ANegativeToleranceEndsAtTheDepthBound) {
  // a tolerance below zero (an option taken as it stands) used to split without end
  CurveTolerance = -1;
  CurveRecord* c = Segment({0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {0, 10, 0});
  FlattenCurveSegment(c, 0, 1, c->nodes[0].position, c->nodes[1].position, 1, 1);
  EXPECT_EQ((size_t)1 << (kMaxFlattenDepth - 1), TakeChain().size());
}

TEST_F(CurveFlattening, TypedValuesAreClampedAndPressTheirMode) {
  struct Case {
    int id;
    const char* text;
    double tolerance;
    int pieces;
    int pressed;
  };
  const Case cases[] = {
      {kItemCurveTolerance, "0", 0.001, 12, kItemFlattenByTolerance},
      {kItemCurveTolerance, "-2", 0.001, 12, kItemFlattenByTolerance},
      {kItemCurveTolerance, "0.25", 0.25, 12, kItemFlattenByTolerance},
      {kItemPieceCount, "0", 0.1, 1, kItemFlattenByCount},
      {kItemPieceCount, "-5", 0.1, 1, kItemFlattenByCount},
      {kItemPieceCount, "24", 0.1, 24, kItemFlattenByCount},
  };
  for (const Case& c : cases) {
    CurveTolerance = 0.1;
    CurvePieces = 12;
    ReleasePanelItem(kItemFlattenByTolerance);
    ReleasePanelItem(kItemFlattenByCount);
    char text[kValueTextSize];
    snprintf(text, sizeof text, "%s", c.text);
    Dyn_Smooth(c.id, kNotifySetText, (intptr_t)text);
    EXPECT_EQ(c.tolerance, CurveTolerance) << c.text;
    EXPECT_EQ(c.pieces, CurvePieces) << c.text;
    EXPECT_NE(0, GetPanelItemState(c.pressed)) << c.text;
  }
  char text[kValueTextSize];
  CurvePieces = 7;
  Dyn_Smooth(kItemPieceCount, kNotifyGetText, (intptr_t)text);
  EXPECT_STREQ("  7", text);
  Dyn_Smooth(kItemPieceCount, kNotifyWidestText, (intptr_t)text);
  EXPECT_STREQ("999", text);
}

TEST_F(CurveFlattening, TheOptionsAreTakenWithTheLimitsOfTypedValues) {
  // SmoothEps 0 and SmoothN 0 used to be taken as they stand: the subdivision then never met
  // its tolerance and the piece step divided by zero
  ScratchFolder scratch;
  std::string ini = scratch.File("Kormanex.ini");
  WriteWholeFile(ini, "[options]\r\nSmoothEps=0\r\nSmoothN=0\r\n");
  SetIniFile(ini.c_str());
  ReleasePanelItem(kItemFlattenByTolerance);
  SmoothPanelReset();
  EXPECT_EQ(kMinCurveTolerance, CurveTolerance);
  EXPECT_EQ(1, CurvePieces);
  EXPECT_NE(0, GetPanelItemState(kItemFlattenByTolerance));
  EXPECT_EQ(kMinCurveTolerance, GetCurveTolerance());
  EXPECT_EQ(1, GetCurveSegments());
  SmoothEps.Set(0.5);
  SmoothN.Set(16);
  SmoothPanelReset();
  EXPECT_EQ(0.5, CurveTolerance);
  EXPECT_EQ(16, CurvePieces);
  SmoothEps.Set(0.1);
  SmoothN.Set(12);
  SetIniFile(nullptr);
}

}  // namespace
