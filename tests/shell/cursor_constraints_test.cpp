// Cursor constraints: the cursor point placed through the intersection stack for a table of
// lock, fixing and snapping combinations, compared with exact coordinates; the rank rules of
// the locks (which survive, which are released); the folding of locked angles and of the angle
// snap step; and gravity hits brought onto the constraints or dropped.
#include "tests/shell/cursor_fixture.h"

#include <float.h>
#include <math.h>

#include <cmath>

#include <utility>
#include <vector>

using namespace cursor_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const double kTol = 1e-6;
const unsigned kZeroDivideRaised = 0x08;  // the zero-divide bit of the status word (_clearfp)
const double kCos30 = 0.86602540378443865, kSqrt21 = 4.5825756949558400;

class CursorConstraints : public CursorTest {
 protected:
  // Places the cursor for the mouse over a model point and answers the cursor point.
  Vec3 Place(double x, double y, int havePoint = 1) {
    Vec2 s = Screen(x, y);
    EXPECT_EQ(1, ModifyPosition((int)s.x, (int)s.y, havePoint));
    return CursorModelPoint;
  }
};

struct Combination {
  const char* what;
  double mouseX, mouseY;  // a whole pixel of the top view
  int fixing;             // 0 none, 1 line, 2 plane
  Vec3 fixPoint, fixDirection;
  std::vector<std::pair<int, double>> locks;  // in the order they are set
  int snapCoordinate;     // -1 none
  double snapStep;
  bool relativePolar;     // relative polar coordinates about the reference point (1, 1, 0)
  Vec3 want;
};

TEST_F(CursorConstraints, TheCursorPointOfEachLockCombination) {
  const Combination table[] = {
      {"2D without locks: the working plane", 5, 3, 0, {}, {}, {}, -1, 0, false, {5, 3, 0}},
      {"x locked, then a length lock: the point of the line at that length", 5, 3, 0, {}, {},
       {{kCoordX, 2}, {kCoordDistance, 5}}, -1, 0, false, {2, kSqrt21, 0}},
      {"a length lock on a fixed line", 5, 3, 1, {0, 0, 0}, {1, 1, 0},
       {{kCoordDistance, 5}}, -1, 0, false, {2.5 * sqrt(2.0), 2.5 * sqrt(2.0), 0}},
      {"an angle lock of 30 in 2D: the nearer ray", 5, 3, 0, {}, {}, {{kCoordAngle, 30}}, -1,
       0, false, {5.83012701892219 * kCos30, 5.83012701892219 * 0.5, 0}},
      {"an angle lock of -30 uses 30", 5, 3, 0, {}, {}, {{kCoordAngle, -30}}, -1, 0, false,
       {5.83012701892219 * kCos30, 5.83012701892219 * 0.5, 0}},
      {"an angle lock of 30 with length snapping of 1", 5, 3, 0, {}, {}, {{kCoordAngle, 30}},
       kCoordDistance, 1, false, {6 * kCos30, 3, 0}},
      {"an angle lock of 450 is the plane square to x", 5, 3, 0, {}, {}, {{kCoordAngle, 450}},
       -1, 0, false, {0, 3, 0}},
      {"an angle lock of 0: the half-line along +x", 5, 3, 0, {}, {}, {{kCoordAngle, 0}}, -1, 0,
       false, {5, 0, 0}},
      {"an angle lock of 0 behind the origin: the half-line's start", -5, 3, 0, {}, {},
       {{kCoordAngle, 0}}, -1, 0, false, {0, 0, 0}},
      {"an angle lock of 180: the half-line along -x", -5, 3, 0, {}, {}, {{kCoordAngle, 180}},
       -1, 0, false, {-5, 0, 0}},
      {"a fixed plane", 5, 3, 2, {0, 0, 2}, {0, 0, 1}, {}, -1, 0, false, {5, 3, 2}},
      {"a fixed plane and an x lock", 5, 3, 2, {0, 0, 2}, {0, 0, 3}, {{kCoordX, 1}}, -1, 0,
       false, {1, 3, 2}},
      {"a fixed line in 3D: the point nearest the mouse ray", 5, 3, 1, {0, 0, 1}, {2, 0, 0}, {},
       -1, 0, false, {5, 0, 1}},
      {"x snapping of 2 in 2D: the cursor slides on the grid line", 5.3, 3, 0, {}, {}, {},
       kCoordX, 2, false, {6, 3, 0}},
      {"a length lock about the reference point", 5, 3, 0, {}, {}, {{kCoordDistance, 2}}, -1, 0,
       true, {1 + 4 / sqrt(5.0), 1 + 2 / sqrt(5.0), 0}},
  };
  for (const Combination& c : table) {
    ResetCursorState();
    if (c.relativePolar) {
      RefPoint = Vec3{1, 1, 0};
      PressPanelItem(kItemRelativeCoords);
      PressPanelItem(kItemRelativePolar);
    }
    if (c.fixing == 1) FixCursorLine(&c.fixPoint, &c.fixDirection, 2);
    if (c.fixing == 2) FixCursorPlane(&c.fixPoint, &c.fixDirection, 4);
    for (const auto& lock : c.locks) Lock(lock.first, lock.second);
    if (c.snapCoordinate >= 0) Snap(c.snapCoordinate, c.snapStep);
    Vec3 got = Place(c.mouseX, c.mouseY);
    EXPECT_TRUE(Near(c.want, got, kTol)) << c.what;
    for (const auto& lock : c.locks)
      EXPECT_NE(0, GetPanelItemState(kItemLockFirst + lock.first)) << c.what << ": lock held";
  }
}

TEST_F(CursorConstraints, GridSnappingInTwoDimensionsLandsOnTheNearestCrossing) {
  Snap(kCoordX, 1);
  Snap(kCoordY, 1);
  struct {
    double x, y;
    Vec3 want;
  } cases[] = {{5.2, 3.7, {5, 4, 0}}, {-2.4, 0.6, {-2, 1, 0}}, {-2.6, -0.4, {-3, 0, 0}}};
  for (const auto& c : cases) EXPECT_TRUE(Near(c.want, Place(c.x, c.y), kTol)) << c.x;
  // with item 4018 released nothing snaps, whatever the switches say
  ReleasePanelItem(kItemSnapping);
  EXPECT_TRUE(Near(Vec3{5.2, 3.7, 0}, Place(5.2, 3.7), kTol));
}

TEST_F(CursorConstraints, OnAWallTheGridCrossingOfXAndZIsTaken) {
  // a view from the front: screen x = 10 x + 100, screen y = 10 z + 100, depth y
  const Matrix4 front = {{{10, 0, 0, 0}, {0, 0, 1, 0}, {0, 10, 0, 0}, {100, 100, 0, 1}}};
  SetViewMatrix(&front);
  Vec3 point = {0, 2, 0}, normal = {0, 1, 0};
  FixCursorPlane(&point, &normal, 5);  // the wall y = 2
  EXPECT_EQ(1, ModifyPosition(142, 127, 1));
  EXPECT_TRUE(Near(Vec3{4.2, 2, 2.7}, CursorModelPoint, kTol));
  Snap(kCoordX, 1);
  Snap(kCoordY, 1);
  Snap(kCoordZ, 1);
  EXPECT_EQ(1, ModifyPosition(142, 127, 1));
  EXPECT_TRUE(Near(Vec3{4, 2, 3}, CursorModelPoint, kTol));
}

TEST_F(CursorConstraints, TheNewerLocksWinAndTheRestAreReleased) {
  // distance first, then x, then y: y and x reach a point, the distance lock is released
  Lock(kCoordDistance, 5);
  Lock(kCoordX, 2);
  Lock(kCoordY, 3);
  EXPECT_TRUE(Near(Vec3{2, 3, 0}, Place(5, 3), kTol));
  EXPECT_EQ(0, GetPanelItemState(kItemLockFirst + kCoordDistance));
  const int16_t afterFirst[] = {2, 1, 0, 0, 0};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(afterFirst[j], CoordInput.lockOrder[j]) << j;
  // the other way round: the distance is newest and y cuts its circle; x is released
  ResetCursorState();
  Lock(kCoordX, 2);
  Lock(kCoordY, 3);
  Lock(kCoordDistance, 5);
  EXPECT_TRUE(Near(Vec3{4, 3, 0}, Place(5, 3), kTol));
  EXPECT_EQ(0, GetPanelItemState(kItemLockFirst + kCoordX));
  EXPECT_NE(0, GetPanelItemState(kItemLockFirst + kCoordY));
  const int16_t afterSecond[] = {0, 2, 0, 1, 0};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(afterSecond[j], CoordInput.lockOrder[j]) << j;
  // a lock that would empty the set is released: x = 3 misses the circle of radius 2
  ResetCursorState();
  Lock(kCoordX, 3);
  Lock(kCoordDistance, 2);
  SetFixingCondition();
  EXPECT_EQ(0, GetPanelItemState(kItemLockFirst + kCoordX));
  EXPECT_EQ(1, CoordInput.used[kCoordDistance]);
  EXPECT_EQ(kGisCircle, GisTopKind());
}

TEST_F(CursorConstraints, LockedAnglesAndTheAngleSnapStepAreFolded) {
  struct {
    double locked, stored;
  } angles[] = {{450, 90}, {200, 20}, {-30, 30}, {180, 180}, {360, 0}, {-720, 0}, {90, 90}};
  PressPanelItem(kItem3DCursor);  // no working plane on the stack: every angle takes part
  for (const auto& a : angles) {
    for (int16_t& o : CoordInput.lockOrder) o = 0;
    Lock(kCoordAngle, a.locked);
    SetFixingCondition();
    EXPECT_DOUBLE_EQ(a.stored, CoordInput.locked[kCoordAngle]) << a.locked;
    EXPECT_EQ(1, CoordInput.used[kCoordAngle]) << a.locked;
  }
  ReleasePanelItem(kItem3DCursor);
  for (int16_t& o : CoordInput.lockOrder) o = 0;
  struct {
    double step, stored;
  } steps[] = {{200, 20}, {-200, 20}, {30, 30}, {-45, 45}, {540, 0}};
  for (const auto& s : steps) {
    Snap(kCoordAngle, s.step);
    Place(5, 3);
    EXPECT_DOUBLE_EQ(s.stored, GridSnapState.snapSteps[kCoordAngle]) << s.step;
  }
  // a step of 20 snaps the angle of the mouse (30.96 degrees) to 40: the cursor slides on
  // that ray of the working plane
  Snap(kCoordAngle, 20);
  Vec3 got = Place(5, 3);
  double a = 40 * acos(-1.0) / 180, t = 5 * cos(a) + 3 * sin(a);
  EXPECT_TRUE(Near(Vec3{t * cos(a), t * sin(a), 0}, got, kTol));
}

// A snap step of zero (or one that folds to zero, or a negative length step) snaps nothing:
// the cursor stays on the mouse point, and no value is divided by the step. The division
// traps are unmasked for the placement, so a division by zero would end the test here.
TEST_F(CursorConstraints, AZeroSnapStepSnapsNothingAndDividesByNothing) {
  struct {
    int coordinate;
    double step;
  } cases[] = {{kCoordX, 0},        {kCoordY, 0},        {kCoordZ, 0},
               {kCoordDistance, 0}, {kCoordDistance, -2}, {kCoordAngle, 0},
               {kCoordAngle, 540},  {kCoordAngle, -360}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "coordinate " << c.coordinate << " step " << c.step);
    ResetCursorState();
    Snap(c.coordinate, c.step);
    unsigned kept = _controlfp(0, 0);
    _clearfp();
    _controlfp(kept & ~(unsigned)_EM_ZERODIVIDE, _MCW_EM);
    Vec3 got = Place(5.3, 3.7);
    int element = MakeSnapConstraint(-1, -1, c.coordinate);  // at the cursor just placed
    unsigned raised = _clearfp();
    _controlfp(kept, _MCW_EM);
    EXPECT_EQ(-1, element) << "no snap set for a step that is not positive";
    EXPECT_TRUE(Near(Vec3{5.3, 3.7, 0}, got, kTol)) << got.x << " " << got.y << " " << got.z;
    EXPECT_TRUE(std::isfinite(got.x) && std::isfinite(got.y) && std::isfinite(got.z));
    EXPECT_EQ(0u, raised & kZeroDivideRaised) << "a division by the zero step";
  }
  // a zero x step beside a working y step: only y snaps
  ResetCursorState();
  Snap(kCoordX, 0);
  Snap(kCoordY, 2);
  EXPECT_TRUE(Near(Vec3{5.3, 4, 0}, Place(5.3, 3.7), kTol));
}

TEST_F(CursorConstraints, WithoutAViewPointAndOnlyAPlaneTheViewsPointStands) {
  CursorDirectionValid = 1;
  EXPECT_EQ(0, ModifyPosition(150, 130, 0));
  EXPECT_EQ(0, CursorDirectionValid);
  // a line on the stack places the cursor even without a view point
  Lock(kCoordX, 2);
  EXPECT_EQ(1, ModifyPosition(150, 130, 0));
  EXPECT_TRUE(Near(Vec3{2, 3, 0}, CursorModelPoint, kTol));
  EXPECT_EQ(1, CursorDirectionValid);
}

TEST_F(CursorConstraints, SegmentPositionAndPointOnPlane) {
  const Vec3 p1 = {0, 0, 0}, p2 = {4, 0, 0};
  struct {
    Vec3 point;
    int want;
  } cases[] = {{{2, 0, 0}, 0},  {{0, 0, 0}, 0},   {{4, 0, 0}, 0},       {{-0.1, 0, 0}, 1},
               {{4.1, 0, 0}, 2}, {{2, 0.1, 0}, -1}, {{4.0000005, 0, 0}, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.want, SegmentPosition(&c.point, &p1, &p2)) << c.point.x;
  EXPECT_EQ(-1, SegmentPosition(&p1, &p1, &p1));
  struct {
    PlaneEq plane;
    Vec3 want;
  } planes[] = {{{1, 1, 0, -2}, {2, 0, 0}}, {{0, 2, 1, -4}, {0, 2, 0}}, {{1, 1, 1, -3}, {0, 0, 3}},
                {{0, 0, -2, 4}, {0, 0, 2}}};
  for (const auto& c : planes) {
    Vec3 out;
    PointOnPlane(&out, &c.plane);
    EXPECT_TRUE(Near(c.want, out)) << c.plane.a << c.plane.b << c.plane.c;
  }
}

// ---- gravity against the constraints ------------------------------------------------------------

class GravityConstraints : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    square = PolyOnPlane({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  }
  POLY* square = nullptr;
};

TEST_F(GravityConstraints, AVertexOffTheConstraintsIsDroppedUnlessAToolRuns) {
  VRTX* corner = square->edges->next->point;  // (10, 0, 0)
  PressPanelItem(kItem3DCursor);  // no constraint at all: the vertex stands
  SetGravityHit(kGravityPoint, square, square, corner);
  CursorModelPoint = corner->pos;
  EXPECT_EQ(-1, ModifyGravPosition());
  EXPECT_EQ(kGravityPoint, GravityHit.kind);
  ReleasePanelItem(kItem3DCursor);
  Lock(kCoordX, 2);
  SetGravityHit(kGravityPoint, square, square, corner);
  CursorModelPoint = corner->pos;
  EXPECT_EQ(0, ModifyGravPosition());
  EXPECT_EQ(kGravityNone, GravityHit.kind);
  EXPECT_TRUE(Near(corner->pos, CursorModelPoint));
  ConstrActive = 1;
  SetGravityHit(kGravityPoint, square, square, corner);
  CursorModelPoint = corner->pos;
  EXPECT_EQ(1, ModifyGravPosition());
  EXPECT_TRUE(Near(Vec3{2, 0, 0}, CursorModelPoint, kTol));
  ConstrActive = 0;
}

TEST_F(GravityConstraints, ASnappedPointBeyondTheEdgeBecomesItsEndVertex) {
  MouseAt(9.5, 0);
  Snap(kCoordX, 12);  // 9.5 rounds to the grid line x = 12, beyond the edge's end
  SetGravityHit(kGravityEdge, square, square, square->edges->point);
  CursorModelPoint = Vec3{9.5, 0, 0};
  EXPECT_EQ(1, ModifyGravPosition());
  EXPECT_EQ(kGravityPoint, GravityHit.kind);
  EXPECT_EQ(square->edges->next->point, GravityHit.point);
  EXPECT_TRUE(Near(Vec3{10, 0, 0}, CursorModelPoint, kTol));
  // a grid line inside the edge: the crossing, the hit stays an edge hit
  Snap(kCoordX, 4);
  SetGravityHit(kGravityEdge, square, square, square->edges->point);
  CursorModelPoint = Vec3{7.5, 0, 0};
  EXPECT_EQ(1, ModifyGravPosition());
  EXPECT_EQ(kGravityEdge, GravityHit.kind);
  EXPECT_TRUE(Near(Vec3{8, 0, 0}, CursorModelPoint, kTol));
  // without snapping an edge point is taken when it shows within four pixels of the mouse
  ReleasePanelItem(kItemSnapping);
  MouseAt(5, 0.3);
  SetGravityHit(kGravityEdge, square, square, square->edges->point);
  CursorModelPoint = Vec3{5, 0, 0};
  EXPECT_EQ(1, ModifyGravPosition());
  MouseAt(5, 0.5);
  SetGravityHit(kGravityEdge, square, square, square->edges->point);
  CursorModelPoint = Vec3{5, 0, 0};
  EXPECT_EQ(0, ModifyGravPosition());
  EXPECT_EQ(kGravityNone, GravityHit.kind);
}

}  // namespace
