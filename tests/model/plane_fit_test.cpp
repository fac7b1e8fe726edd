// Putting polygons on planes: the plane of an equation with the flipped orientation flag, the
// move from another plane, cleanup and winding of both forms; fitting the plane to the
// vertices (cleanup first, kept planes, best fit, leaving the old plane), lines on the working,
// vertical or horizontal plane, and what gives no plane.
#include "tests/model/store_test_env.h"

#include <math.h>

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PlaneFit : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    TakeTraceText();
  }
};

PLANE* Find(PlaneEq eq) { return FindPlane(&eq, nullptr); }

::testing::AssertionResult SamePlane(const PlaneEq& want, const PLANE* got, double tol = 1e-9) {
  if (!got) return ::testing::AssertionFailure() << "no plane";
  const PlaneEq& e = got->eq;
  if (fabs(want.a - e.a) < tol && fabs(want.b - e.b) < tol && fabs(want.c - e.c) < tol &&
      fabs(want.d - e.d) < tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "plane (" << e.a << ", " << e.b << ", " << e.c << ", "
                                       << e.d << ")";
}

TEST_F(PlaneFit, SetPolyPlaneEqCleansAndSetsTheWindingOrOnlySetsTheWinding) {
  struct Case {
    const char* what;
    bool clean;
    std::initializer_list<Vec3> points;
    PlaneEq eq;
    uint8_t attr;
    int count;
  } cases[] = {
      {"counter-clockwise, closing point repeated, flipped equation", true,
       {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}, {0, 0, 2}}, {0, 0, -1, 2},
       kPolyFlipped | kPolyClosed | kPolyWindingA, 4},
      {"the same, classified only", false,
       {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}, {0, 0, 2}}, {0, 0, -1, 2},
       kPolyFlipped | kPolyWindingA, 5},
      {"clockwise", true, {{0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}, {0, 0, 2}},
       {0, 0, 1, -2}, kPolyClosed | kPolyWindingB, 4},
      {"triangle counter-clockwise", true, {{0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {0, 0, 2}},
       {0, 0, 1, -2}, kPolyClosed | kPolyWindingA, 3},
      {"open triangle keeps its flags", true, {{0, 0, 2}, {2, 0, 2}, {0, 2, 2}},
       {0, 0, 1, -2}, 0, 3},
      {"wall face seen along x", true, {{3, 0, 0}, {3, 1, 0}, {3, 1, 1}, {3, 0, 1}, {3, 0, 0}},
       {1, 0, 0, -3}, kPolyClosed | kPolyWindingA, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    POLY* p = MakePoly(c.points);
    PlaneEq eq = c.eq;
    if (c.clean)
      SetPolyPlaneEq(p, &eq);
    else
      SetPolyPlaneEqClassify(p, &eq);
    ASSERT_NE(nullptr, p->plane);
    EXPECT_EQ(c.attr, p->attr);
    EXPECT_EQ(c.count, p->count);
    EXPECT_EQ(1, p->plane->refs);
    EXPECT_EQ(p, p->plane->members->item);
    EXPECT_EQ(nullptr, p->plane->members->next);
    EXPECT_EQ("", TakeTraceText());
    DeletePoly(p);
  }
  EXPECT_EQ(4, LiveCounters[kCountPlane]);
}

TEST_F(PlaneFit, SetPolyPlaneEqMovesAPolygonFromAnotherPlane) {
  POLY* p = MakePoly({{0, 0, 3}, {1, 0, 3}, {1, 1, 3}});
  InsertToPlane(p, Find({0, 0, 1, -1}), 0);
  PlaneEq eq = {0, 0, 1, -3};
  SetPolyPlaneEq(p, &eq);
  EXPECT_EQ(ErrorLine(16, 12), TakeTraceText());
  EXPECT_TRUE(SamePlane({0, 0, 1, -3}, p->plane));
  EXPECT_EQ(1, p->plane->refs);
  EXPECT_EQ(5, LiveCounters[kCountPlane]) << "the plane left behind has gone";
}

TEST_F(PlaneFit, FitPolyPlaneFindsThePlaneOfTheVertices) {
  struct Case {
    const char* what;
    std::initializer_list<Vec3> points;
    int flags;
    int result;
    PlaneEq eq;  // a = 9: no plane
    uint8_t attr;
    int count;
  } cases[] = {
      {"open square: no winding", {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}}, 0, 0,
       {0, 0, 1, -3}, 0, 4},
      {"closed square", {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}, {0, 0, 3}}, 0, 0,
       {0, 0, 1, -3}, kPolyClosed | kPolyWindingA, 4},
      {"closed square clockwise", {{0, 0, 3}, {0, 1, 3}, {1, 1, 3}, {1, 0, 3}, {0, 0, 3}}, 0, 0,
       {0, 0, 1, -3}, kPolyClosed | kPolyWindingB, 4},
      {"closed wall at x = 2", {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}, {2, 0, 0}}, 0, 0,
       {1, 0, 0, -2}, kPolyClosed | kPolyWindingA, 4},
      {"cleaned first", {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}, {0, 0, 3}},
       kFitClean, 0, {0, 0, 1, -3}, kPolyClosed | kPolyWindingA, 4},
      {"best fit", {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}, {0, 0, 3}}, kFitKeepPlane, 0,
       {0, 0, 1, -3}, kPolyClosed | kPolyWindingA, 4},
      {"one vertex 0.1 off", {{0, 0, 3}, {1, 0, 3}, {1, 1, 3.1}, {0, 1, 3}}, 0, -2,
       {9, 0, 0, 0}, 0, 4},
      {"one vertex 5e-5 off near the origin", {{0, 0, 0}, {1, 0, 0}, {1, 1, 5e-5}, {0, 1, 0}},
       0, -2, {9, 0, 0, 0}, 0, 4},
      {"the same 100 away (nearly horizontal)",
       {{100, 0, 0}, {101, 0, 0}, {101, 1, 5e-5}, {100, 1, 0}}, 0, 0, {0, 0, 1, 0}, 0xFF, 4},
      {"best fit, one vertex off", {{0, 0, 3}, {1, 0, 3}, {1, 1, 3.1}, {0, 1, 3}},
       kFitKeepPlane, -2, {9, 0, 0, 0}, 0, 4},
      {"collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 0, -2, {9, 0, 0, 0}, 0, 3},
      {"one vertex", {{0, 0, 0}}, 0, -1, {9, 0, 0, 0}, 0, 1},
      {"line on the working plane", {{0, 0, 0}, {3, 4, 0}}, 0, 0, {0, 0, 1, 0}, 0, 2},
      {"rising line: the vertical plane", {{0, 0, 0}, {1, 0, 1}}, 0, 0, {0, 1, 0, 0},
       kPolyFlipped, 2},
      {"rising line off the origin", {{0, 2, 0}, {3, 2, 1}}, 0, 0, {0, 1, 0, -2},
       kPolyFlipped, 2},
      {"level line above the working plane", {{0, 0, 2}, {1, 1, 2}}, 0, 0, {0, 0, 1, -2}, 0,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    POLY* p = MakePoly(c.points);
    EXPECT_EQ(c.result, FitPolyPlane(p, c.flags));
    if (c.eq.a == 9) {
      EXPECT_EQ(nullptr, p->plane);
    } else {
      EXPECT_TRUE(SamePlane(c.eq, p->plane, strstr(c.what, "nearly") ? 1e-2 : 1e-9));
      EXPECT_EQ(p, p->plane->members->item);
    }
    if (c.attr != 0xFF) {
      EXPECT_EQ(c.attr, p->attr);
    }
    EXPECT_EQ(c.count, p->count);
    EXPECT_EQ("", TakeTraceText());
    DeletePoly(p);
  }
}

// While models and exchange files are read the vertex cleanup is off: a fitted polygon keeps
// its collinear and repeated vertices and, not closed, gets no winding.
TEST_F(PlaneFit, TheCleanupIsLeftOutWhileVrtxCleanupIsOff) {
  for (int cleanup : {1, 0}) {
    SCOPED_TRACE(cleanup);
    VrtxCleanup = (uint8_t)cleanup;
    POLY* p = MakePoly({{0, 0, 3}, {1, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}, {0, 0, 3}});
    EXPECT_EQ(0, FitPolyPlane(p, kFitClean));
    EXPECT_TRUE(SamePlane({0, 0, 1, -3}, p->plane));
    EXPECT_EQ(cleanup ? 4 : 6, p->count);
    EXPECT_EQ(cleanup ? kPolyClosed | kPolyWindingA : 0, p->attr);
    DeletePoly(p);
  }
  VrtxCleanup = 1;
  EXPECT_EQ("", TakeTraceText());
}

TEST_F(PlaneFit, APolygonGoesInFrontOfItsPlaneOneAboveTheFirstMember) {
  POLY* first = MakePoly({{0, 0, 3}, {1, 0, 3}, {1, 1, 3}});
  first->depth = 6;
  PLANE* plane = Find({0, 0, 1, -3});
  InsertToPlane(first, plane, 0);
  POLY* p = MakePoly({{0, 0, 3}, {2, 0, 3}, {2, 2, 3}});
  EXPECT_EQ(0, FitPolyPlane(p, 0));
  EXPECT_EQ(plane, p->plane);
  EXPECT_EQ(7, p->depth);
  EXPECT_EQ(2, plane->refs);
  EXPECT_EQ(0, FitPolyPlane(p, 0)) << "the same plane again: nothing changes";
  EXPECT_EQ(2, plane->refs);
}

TEST_F(PlaneFit, AKeptOrOldPlane) {
  // A polygon that has a plane keeps it below three vertices, and with flag 2.
  PLANE* old = Find({0, 0, 1, -1});
  POLY* line = MakePoly({{0, 0, 5}, {1, 0, 5}});
  InsertToPlane(line, old, 0);
  EXPECT_EQ(0, FitPolyPlane(line, 0));
  EXPECT_EQ(old, line->plane);
  POLY* square = MakePoly({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}});
  InsertToPlane(square, old, 0);
  EXPECT_EQ(0, FitPolyPlane(square, kFitKeepPlane));
  EXPECT_EQ(old, square->plane);

  // Flag 4 leaves the old plane quietly; without it the move is an error of InsertToPlane.
  EXPECT_EQ(0, FitPolyPlane(square, kFitLeaveOld));
  EXPECT_TRUE(SamePlane({0, 0, 1, -5}, square->plane));
  EXPECT_EQ("", TakeTraceText());
  EXPECT_EQ(1, old->refs);
  DeletePoly(line);  // the old plane goes with its last polygon
  POLY* other = MakePoly({{0, 0, 7}, {1, 0, 7}, {1, 1, 7}});
  InsertToPlane(other, Find({0, 0, 1, -1}), 0);
  EXPECT_EQ(0, FitPolyPlane(other, 0));
  EXPECT_EQ(ErrorLine(11, 17), TakeTraceText());
  EXPECT_TRUE(SamePlane({0, 0, 1, -7}, other->plane));
  EXPECT_EQ(6, LiveCounters[kCountPlane]);
}

TEST_F(PlaneFit, ALineWithoutWorkingPlaneIsReported) {
  BoxRecorder boxes;
  CurPlane = nullptr;
  POLY* line = MakePoly({{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(-1, FitPolyPlane(line, 0));
  EXPECT_EQ(nullptr, line->plane);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9180", boxes.boxes[0].caption);
  EXPECT_EQ("m9181", boxes.boxes[0].text);
  POLY* point = MakePoly({{0, 0, 0}});
  EXPECT_EQ(-1, FitPolyPlane(point, 0));
  EXPECT_EQ(1u, boxes.boxes.size());
}

}  // namespace
