// The coordinate input of the status line: the lock order when locks are set and released in
// different orders, the read-out in the frames of the positioning switches, the fixing
// condition with the item-4002 state it saves, and the state block that carries all of it.
#include "tests/shell/cursor_fixture.h"

#include <math.h>

using namespace cursor_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class CoordInputTest : public CursorTest {
 protected:
  static void SetItem(int id, int pressed) {
    if (pressed)
      PressPanelItem(id);
    else
      ReleasePanelItem(id);
  }
};

struct LockStep {
  int coordinate;  // 0 x .. 4 angle
  int on;
  int16_t order[5];  // the lock order after the step
};

TEST_F(CoordInputTest, TheNewestLockIsFirstAndTheOrderHasNoGaps) {
  const LockStep steps[] = {
      {kCoordX, 1, {1, 0, 0, 0, 0}},  {kCoordY, 1, {2, 1, 0, 0, 0}},
      {kCoordZ, 1, {3, 2, 1, 0, 0}},  {kCoordX, 1, {1, 3, 2, 0, 0}},  // re-locked: newest
      {kCoordZ, 0, {1, 2, 0, 0, 0}},  {kCoordAngle, 1, {2, 3, 0, 0, 1}},
      {kCoordX, 0, {0, 2, 0, 0, 1}},  {kCoordX, 0, {0, 2, 0, 0, 1}},  // not locked: no change
      {kCoordY, 1, {0, 1, 0, 0, 2}},  {kCoordDistance, 1, {0, 2, 0, 1, 3}},
  };
  StatusState state;
  SaveStatusState(&state);
  int n = 0;
  for (const LockStep& s : steps) {
    CoordInput.values[s.coordinate] = 10.0 * (n + 1);
    SetStateItem(&state, kItemLockFirst + s.coordinate, s.on);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(s.order[j], state.lockOrder[j]) << "step " << n << ", " << j;
    EXPECT_EQ(s.on, state.items[kItemLockFirst + s.coordinate - kStatusItemBase] & 1) << n;
    if (s.on) {
      EXPECT_EQ(10.0 * (n + 1), state.locked[s.coordinate]) << n;
    }
    ++n;
  }
  // the block comes into force whole; ids outside 4002-4031 are ignored
  SetStateItem(&state, 4001, 1);
  SetStateItem(&state, 4032, 1);
  RestoreStatusState(&state);
  for (int j = 0; j < 5; ++j) EXPECT_EQ(steps[9].order[j], CoordInput.lockOrder[j]) << j;
  EXPECT_NE(0, GetPanelItemState(kItemLockFirst + kCoordDistance));
  EXPECT_EQ(0, GetPanelItemState(kItemLockFirst + kCoordX));
  EXPECT_EQ(0, GetPanelItemState(4001));
}

TEST_F(CoordInputTest, LockingXThenYIn2DReachesAPointAndAnOlderZLockIsReleased) {
  Lock(kCoordZ, 0.5);
  Lock(kCoordX, 2);
  Lock(kCoordY, 3);
  SetFixingCondition();
  EXPECT_EQ(0, GisResultCode(-1) >> 3) << "a point";
  EXPECT_EQ(0, GetPanelItemState(kItemLockFirst + kCoordZ));
  EXPECT_EQ(0, CoordInput.lockOrder[kCoordZ]);
  EXPECT_EQ(0.5, CoordInput.locked[kCoordZ]) << "a released lock keeps its value";
  EXPECT_EQ(1, CoordInput.used[kCoordX]);
  EXPECT_EQ(1, CoordInput.used[kCoordY]);
}

TEST_F(CoordInputTest, TheReadOutFollowsThePositioningSwitches) {
  RefPoint = Vec3{1, 1, 0};
  RefDirection = Vec3{0, 1, 0};
  struct {
    const char* what;
    int relative, polar;
    double want[5];
  } cases[] = {
      // the point (4, 5, 2): from the origin, from the reference point, angle from its direction
      {"absolute", 0, 0, {4, 5, 2, sqrt(45.0), acos(4 / sqrt(45.0)) * 180 / acos(-1.0)}},
      {"relative", 1, 0, {3, 4, 2, sqrt(29.0), acos(3 / sqrt(29.0)) * 180 / acos(-1.0)}},
      {"relative polar", 1, 1, {3, 4, 2, sqrt(29.0), acos(4 / sqrt(29.0)) * 180 / acos(-1.0)}},
      {"polar only", 0, 1, {4, 5, 2, sqrt(45.0), acos(5 / sqrt(45.0)) * 180 / acos(-1.0)}},
  };
  CursorModelPoint = Vec3{4, 5, 2};
  for (const auto& c : cases) {
    SetItem(kItemRelativeCoords, c.relative);
    SetItem(kItemRelativePolar, c.polar);
    UpdateCoordDisplay(1);
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(c.want[j], CoordInput.values[j], 1e-9) << c.what << j;
    for (int j = 0; j < 5; ++j) EXPECT_EQ(CoordInput.values[j], CoordInput.shown[j]) << c.what;
  }
  // at the polar origin (the reference point, relative polar) the angle has no value; without
  // a point nothing has
  SetItem(kItemRelativeCoords, 1);
  CursorModelPoint = RefPoint;
  UpdateCoordDisplay(1);
  EXPECT_EQ(0, CoordInput.values[kCoordDistance]);
  EXPECT_EQ(kNoCoordValue, CoordInput.values[kCoordAngle]);
  UpdateCoordDisplay(0);
  for (double v : CoordInput.values) EXPECT_EQ(kNoCoordValue, v);
  // a value set from outside is not overwritten on screen by the next read-out
  SetCoordValue(kCoordX, 7.5);
  EXPECT_EQ(7.5, CoordInput.shown[kCoordX]);
  CursorModelPoint = Vec3{4, 5, 2};
  UpdateCoordDisplay(1);
  EXPECT_EQ(7.5, CoordInput.shown[kCoordX]);
  EXPECT_EQ(0, CoordInput.skipRedisplay[kCoordX]);
  // the read-out of a block: its switches, not the panel's
  StatusState state;
  SaveStatusState(&state);
  SetStateItem(&state, kItemRelativeCoords, 0);
  SetStateItem(&state, kItemRelativePolar, 0);
  const double* values = CalcCursorCoords(&state, 1);
  ASSERT_NE(nullptr, values);
  EXPECT_EQ(4, values[kCoordX]);
}

TEST_F(CoordInputTest, AChainedFixingKeepsTheOldestSavedStateOfItem4002) {
  const Vec3 point = {0, 0, 1}, along = {0, 0, 3}, normal = {1, 0, 0};
  for (int pressed = 0; pressed <= 1; ++pressed) {
    SetItem(kItem3DCursor, pressed);
    FixCursorLine(&point, &along, 3);
    EXPECT_EQ(8, GetFixingKind());
    EXPECT_NE(0, GetPanelItemState(kItem3DCursor)) << "a fixing works in 3D";
    Vec3 p, d;
    EXPECT_EQ(3, GetFixedLine(&p, &d));
    EXPECT_TRUE(Near(Vec3{0, 0, 1}, d)) << "the direction is made unit";
    FixCursorPlane(&point, &normal, 2);
    EXPECT_EQ(2, GetFixingKind());
    EXPECT_EQ(0, GetFixedLine(nullptr, nullptr));
    EXPECT_EQ(pressed, CoordInput.saved4002);
    ClearFixing();
    EXPECT_EQ(0, GetFixingKind());
    EXPECT_EQ(pressed, GetPanelItemState(kItem3DCursor) != 0) << pressed;
  }
  // a line turned into a plane through the cursor point
  CursorModelPoint = Vec3{5, 6, 7};
  FixCursorLine(&point, &along, 4);
  EndPlaneBlocking();
  Vec3 p, n;
  EXPECT_EQ(4, GetFixedPlane(&p, &n));
  EXPECT_TRUE(Near(Vec3{5, 6, 7}, p));
  EXPECT_TRUE(Near(Vec3{0, 0, 1}, n));
  // the fixing and every lock go together; 4002 comes back to its saved state
  Lock(kCoordX, 1);
  Lock(kCoordAngle, 45);
  ClearFixingAndLocks();
  EXPECT_EQ(0, GetFixingKind());
  EXPECT_EQ(1, GetPanelItemState(kItem3DCursor) != 0);
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(0, CoordInput.lockOrder[j]) << j;
    EXPECT_EQ(0, GetPanelItemState(kItemLockFirst + j)) << j;
  }
}

TEST_F(CoordInputTest, AStateBlockCarriesTheFixingAndTheLocks) {
  const Vec3 point = {1, 2, 3}, along = {0, 2, 0};
  Lock(kCoordY, 4);
  FixCursorLine(&point, &along, 5);
  StatusState saved;
  SaveStatusState(&saved);
  ClearFixingAndLocks();
  ASSERT_EQ(0, GetFixingKind());
  RestoreStatusState(&saved);
  Vec3 p, d;
  EXPECT_EQ(5, GetFixedLine(&p, &d));
  EXPECT_TRUE(Near(point, p));
  EXPECT_TRUE(Near(Vec3{0, 1, 0}, d));
  EXPECT_EQ(1, CoordInput.lockOrder[kCoordY]);
  EXPECT_EQ(4, CoordInput.locked[kCoordY]);
  // both kinds given: the line is dropped; a missing point drops both
  StatusState block;
  SaveStatusState(&block);
  SetStateFixing(&block, 1, 3, 4, &point, &along);
  EXPECT_EQ(0, block.lineKind);
  EXPECT_EQ(4, block.planeKind);
  SetStateFixing(&block, 1, 3, 0, nullptr, &along);
  EXPECT_EQ(0, block.lineKind);
  EXPECT_EQ(0, block.planeKind);
}

}  // namespace
