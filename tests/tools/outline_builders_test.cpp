// The outline builders behind Offset, Bevel and Round on a table of outlines (convex, concave,
// with a reflex corner, too small for the distance) with their exact output vertices, the
// limits of the distance and radius, the tangent factors of the corners, and the arc of a
// fillet by piece count and by tolerance.
#include "tests/tools/outline_tool_env.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;
using namespace outline_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new outline_test::Environment);

class OutlineBuilders : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    CurveTolerance = 0.1;
    CurvePieces = 12;
  }
  void TearDown() override {
    for (POLY* p : made) DeletePoly(p);
    BuildersTest::TearDown();
  }
  POLY* Keep(POLY* p) {
    if (p) made.push_back(p);
    return p;
  }
  POLY* Square() { return Keep(FlatPoly({{0, 0}, {10, 0}, {10, 10}, {0, 10}})); }
  POLY* Rect() { return Keep(FlatPoly({{0, 0}, {10, 0}, {10, 4}, {0, 4}})); }
  // An L: the corner (4, 4) is reflex.
  POLY* Ell() { return Keep(FlatPoly({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}})); }
  POLY* Line() { return Keep(FlatPoly({{0, 0}, {10, 0}, {10, 10}}, false)); }
  std::vector<POLY*> made;
};

TEST_F(OutlineBuilders, OffsetMovesEveryEdgeByItsDistanceAndMarksATurnedOverResult) {
  struct Case {
    const char* what;
    int shape;  // 0 square, 1 rectangle, 2 L, 3 open line
    int oneEdge;  // index of the only edge moved, -1 for all
    double distance, height;
    std::string expected;
    int crossing;
  };
  const Case cases[] = {
      {"convex outward", 0, -1, 2, 0, Flat2({{-2, -2}, {12, -2}, {12, 12}, {-2, 12}}), 0},
      {"convex inward", 0, -1, -2, 0, Flat2({{2, 2}, {8, 2}, {8, 8}, {2, 8}}), 0},
      {"reflex corner outward", 2, -1, 1, 0,
       Flat2({{-1, -1}, {11, -1}, {11, 5}, {5, 5}, {5, 11}, {-1, 11}}), 0},
      {"reflex corner inward", 2, -1, -1, 0, Flat2({{1, 1}, {9, 1}, {9, 3}, {3, 3}, {3, 9}, {1, 9}}),
       0},
      {"one edge", 0, 0, 2, 0, Flat2({{0, -2}, {10, -2}, {10, 10}, {0, 10}}), 0},
      {"open line", 3, -1, 1, 0, Flat2({{0, -1}, {11, -1}, {11, 10}}), 0},
      {"lifted", 0, -1, 0, 3,
       Rounded({{0, 0, 3}, {10, 0, 3}, {10, 10, 3}, {0, 10, 3}}), 0},
      {"too small: turned over", 1, -1, -3, 0, Flat2({{3, 3}, {7, 3}, {7, 1}, {3, 1}}), -1},
      {"too small: collapsed", 0, -1, -5, 0, Flat2({{5, 5}, {5, 5}, {5, 5}, {5, 5}}), -1},
  };
  for (const Case& c : cases) {
    POLY* source = c.shape == 0 ? Square() : c.shape == 1 ? Rect() : c.shape == 2 ? Ell() : Line();
    std::string before = Rounded(source);
    VRTX* edge = c.oneEdge >= 0 ? Cell(source, c.oneEdge)->point : nullptr;
    POLY* result = Keep(OffsetOutline(source, edge, c.distance, c.height));
    ASSERT_NE(nullptr, result) << c.what;
    EXPECT_EQ(c.expected, Rounded(result)) << c.what;
    EXPECT_EQ(c.crossing, result->edges->attr) << c.what;
    EXPECT_EQ(before, Rounded(source)) << c.what << ": the source is not changed";
    for (EDGE* e = source->edges; e; e = e->next) EXPECT_EQ(0.0, e->roof) << c.what;
  }
}

TEST_F(OutlineBuilders, OffsetOfALiftedOutlineLiesOnTheLiftedPlane) {
  POLY* result = Keep(OffsetOutline(Square(), nullptr, 1, 2.5));
  ASSERT_NE(nullptr, result);
  ASSERT_NE(nullptr, result->plane);
  EXPECT_NEAR(-2.5, result->plane->eq.d * result->plane->eq.c, 1e-12);
}

TEST_F(OutlineBuilders, BevelCutsThePickedCornerOrEveryCorner) {
  struct Case {
    const char* what;
    int shape;
    int picked;  // -1: every corner
    double d;
    std::string expected;
  };
  const Case cases[] = {
      {"one corner of the square", 0, 1, 3, Flat2({{0, 0}, {7, 0}, {10, 3}, {10, 10}, {0, 10}})},
      {"every corner of the rectangle at the limit", 1, -1, 2,
       Flat2({{0, 2}, {2, 0}, {8, 0}, {10, 2}, {8, 4}, {2, 4}})},
      {"the reflex corner", 2, 3, 1,
       Flat2({{0, 0}, {10, 0}, {10, 4}, {5, 4}, {4, 5}, {4, 10}, {0, 10}})},
      {"every corner of the L", 2, -1, 1,
       Flat2({{0, 1}, {1, 0}, {9, 0}, {10, 1}, {10, 3}, {9, 4}, {5, 4}, {4, 5}, {4, 9}, {3, 10},
              {1, 10}, {0, 9}})},
      {"an end of an open line stays", 3, 0, 2, Flat2({{0, 0}, {10, 0}, {10, 10}})},
      {"the inner vertex of an open line", 3, 1, 2, Flat2({{0, 0}, {8, 0}, {10, 2}, {10, 10}})},
  };
  for (const Case& c : cases) {
    POLY* source = c.shape == 0 ? Square() : c.shape == 1 ? Rect() : c.shape == 2 ? Ell() : Line();
    std::string before = Rounded(source);
    EDGE* picked = c.picked >= 0 ? Cell(source, c.picked) : nullptr;
    POLY* result = Keep(BevelOutline(source, picked, c.d, c.picked < 0));
    ASSERT_NE(nullptr, result) << c.what;
    EXPECT_EQ(c.expected, Rounded(result)) << c.what;
    EXPECT_EQ(source->attr & kPolyClosed, result->attr & kPolyClosed) << c.what;
    EXPECT_EQ(before, Rounded(source)) << c.what;
  }
}

TEST_F(OutlineBuilders, UnchangedCornersKeepTheirPoints) {
  POLY* source = Square();
  POLY* result = Keep(BevelOutline(source, Cell(source, 1), 3, 0));
  ASSERT_EQ(5, result->count);
  EXPECT_EQ(Cell(source, 0)->point, Cell(result, 0)->point);
  EXPECT_EQ(Cell(source, 2)->point, Cell(result, 3)->point);
  EXPECT_EQ(Cell(source, 3)->point, Cell(result, 4)->point);
  EXPECT_EQ(source->plane, result->plane);
}

TEST_F(OutlineBuilders, BevelLimitIsTheShorterEdgeOrHalfTheShortestEdge) {
  POLY* rect = Rect();
  EXPECT_EQ(4.0, MaxBevelDistance(rect, Cell(rect, 1), 0));
  EXPECT_EQ(2.0, MaxBevelDistance(rect, nullptr, 1));
  EXPECT_EQ(2.0, MaxBevelDistance(rect, Cell(rect, 1), 1));
  POLY* line = Line();
  EXPECT_EQ(kNoLimit, MaxBevelDistance(line, Cell(line, 0), 0)) << "an end has no corner";
  EXPECT_EQ(5.0, MaxBevelDistance(line, nullptr, 1)) << "the open line has no closing edge";
}

TEST_F(OutlineBuilders, TangentFactorsAndRoundLimits) {
  POLY* triangle = Keep(FlatPoly({{0, 0}, {10, 0}, {5, 10 * sin(M_PI / 3)}}));
  SetTangentFactors(triangle);
  for (EDGE* e = triangle->edges; e; e = e->next) EXPECT_NEAR(tan(M_PI / 6), e->roof, 1e-12);
  POLY* rect = Rect();
  SetTangentFactors(rect);
  for (EDGE* e = rect->edges; e; e = e->next) EXPECT_NEAR(1.0, e->roof, 1e-12);
  EXPECT_NEAR(4.0, MaxRoundRadius(rect, Cell(rect, 1), 0), 1e-12);
  EXPECT_NEAR(2.0, MaxRoundRadius(rect, nullptr, 1), 1e-12) << "the short edges take two fillets";
  POLY* straight = Keep(FlatPoly({{0, 0}, {5, 0}, {10, 0}, {10, 10}}, false));
  SetTangentFactors(straight);
  EXPECT_EQ(0.0, Cell(straight, 0)->roof) << "an end";
  EXPECT_EQ(0.0, Cell(straight, 1)->roof) << "a straight corner";
  EXPECT_NEAR(1.0, Cell(straight, 2)->roof, 1e-12);
  EXPECT_EQ(kNoLimit, MaxRoundRadius(straight, Cell(straight, 1), 0));
  EXPECT_NEAR(5.0, MaxRoundRadius(straight, nullptr, 1), 1e-12)
      << "only the edges beside the corner count";
}

// The points of the quarter arc of radius 2 at the corner (10, 0) of the square, centre (8, 2).
std::vector<Vec3> QuarterArc(int pieces) {
  std::vector<Vec3> out;
  for (int i = 1; i < pieces; ++i) {
    double a = M_PI / 2 * i / pieces;
    out.push_back(Vec3{8 + 2 * sin(a), 2 - 2 * cos(a), 0});
  }
  return out;
}

TEST_F(OutlineBuilders, RoundReplacesACornerByAnArcOfTheRadius) {
  struct Case {
    const char* what;
    int byCount, pieces;
    double tolerance;
    int arcPieces;
  };
  const Case cases[] = {
      {"16 pieces a circle: 4 on a quarter", 1, 16, 0.1, 4},
      {"3 pieces a circle: 0.75 + 0.5 rounds down to 1", 1, 3, 0.1, 1},
      {"tolerance 0.1: halved until the sagitta fits", 0, 12, 0.1, 4},
      {"tolerance 0.01", 0, 12, 0.01, 8},
  };
  for (const Case& c : cases) {
    CurvePieces = c.pieces;
    CurveTolerance = c.tolerance;
    POLY* source = Square();
    SetTangentFactors(source);
    POLY* result = Keep(RoundOutline(source, Cell(source, 1), 2, 0, c.byCount));
    ASSERT_NE(nullptr, result);
    std::vector<Vec3> expected = {{0, 0, 0}, {8, 0, 0}};
    for (const Vec3& p : QuarterArc(c.arcPieces)) expected.push_back(p);
    for (const Vec3& p : std::vector<Vec3>{{10, 2, 0}, {10, 10, 0}, {0, 10, 0}}) expected.push_back(p);
    EXPECT_EQ(Rounded(expected), Rounded(result)) << c.what;
  }
}

TEST_F(OutlineBuilders, RoundingEveryCornerAtTheLimitLeavesNoDuplicatePoint) {
  CurvePieces = 8;
  POLY* source = Rect();
  SetTangentFactors(source);
  POLY* result = Keep(RoundOutline(source, nullptr, 2, 1, 1));
  ASSERT_NE(nullptr, result);
  double h = 2 - sqrt(2.0);
  EXPECT_EQ(Flat2({{0, 2}, {h, h}, {2, 0}, {8, 0}, {10 - h, h}, {10, 2}, {10 - h, 4 - h}, {8, 4},
                   {2, 4}, {h, 4 - h}}),
            Rounded(result));
}

TEST_F(OutlineBuilders, ArcFlatteningEndsForAToleranceThatCannotBeMet) {
  // a tolerance of 0 or less used to split the arc without end; the depth bound stops it
  for (double tolerance : {0.0, -1.0}) {
    CurveTolerance = tolerance;
    Vec3 points[2048];
    int n = RoundArcPoints(Vec3{10, 0, 0}, Vec3{8, 0, 0}, Vec3{10, 2, 0}, 1, 2, 0, points, 2048);
    EXPECT_EQ(1 << (kMaxFlattenDepth - 1), n) << tolerance;
    EXPECT_EQ(Rounded({{10, 2, 0}}), Rounded({points[n - 1]}));
  }
}

TEST_F(OutlineBuilders, DropMarkedVrtxRemovesTheAuxiliaryPoints) {
  POLY* p = Keep(FlatPoly({{0, 0}, {5, 0}, {10, 0}, {10, 10}}));
  Cell(p, 1)->flags = kEdgeCrossing;
  Cell(p, 2)->flags = kEdgeMark | kEdgeClicked;
  EXPECT_EQ(3, DropMarkedVrtx(p));
  EXPECT_EQ(3, p->count);
  EXPECT_EQ(Flat2({{0, 0}, {10, 0}, {10, 10}}), Rounded(p));
  EXPECT_EQ(kEdgeClicked, Cell(p, 1)->flags) << "the temporary mark is cleared";
}

}  // namespace
