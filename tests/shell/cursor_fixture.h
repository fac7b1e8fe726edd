// Shared set-up of the cursor tests: a parallel view from above (screen = 10 x model +
// (100, 100), depth = z + 1000: the viewer looks along +z), the ground plane as the working plane,
// polygons put on their planes, and the status items and coordinate state back to a known start.
#pragma once

#include "tests/model/model_test_env.h"

#include "interaction/interaction.h"

#include <math.h>

namespace cursor_test {

using namespace model_test;

const Matrix4 kTopView = {{{10, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 1, 0}, {100, 100, 1000, 1}}};
const Matrix4 kIdentityView = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// The screen point of a model point in the top view.
inline Vec2 Screen(double x, double y) { return Vec2{10 * x + 100, 10 * y + 100}; }

// A closed (or open) polygon on its plane.
inline POLY* PolyOnPlane(std::initializer_list<Vec3> points, bool closed = true) {
  POLY* p = MakePoly(points);
  p->attr = closed ? kPolyClosed : 0;
  EXPECT_EQ(0, FitPolyPlane(p, 0));
  return p;
}

inline PLANE* PlaneOf(PlaneEq eq) {
  int flipped = 0;
  return FindPlane(&eq, &flipped);
}

class CursorTest : public PlaneHashTest {
 protected:
  void SetUp() override {
    PlaneHashTest::SetUp();
    UseTestIniFile();  // the positioning control word is an option
    ResetCursorState();
  }
  // The view, the status items, the coordinate state and the working plane as at the start.
  void ResetCursorState() {
    SetViewMatrix(&kTopView);
    UseProgramItems();
    for (int id = kStatusItemFirst; id <= kStatusItemLast; ++id) PutItemsUp({id});
    CoordInput = CoordInputState{};
    CoordInput.degPerRad = 180.0 / acos(-1.0);
    CoordInput.radPerDeg = acos(-1.0) / 180.0;
    RefPoint = Vec3{0, 0, 0};
    RefDirection = Vec3{1, 0, 0};
    DefaultOrigin = ORIGO{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 5; ++i) GridSnapState.snapOn[i] = 0;
    ground = PlaneOf(PlaneEq{0, 0, 1, 0});
    CurPlane = ground;
    GravityEnabled = 1;
    SetGravityPoly(nullptr);
    ConstrActive = 0;
    KeyState.shift = 0;
    CursorModelPoint = Vec3{0, 0, 0};
  }
  void TearDown() override {
    for (int id = kStatusItemFirst; id <= kStatusItemLast; ++id) PutItemsUp({id});
    CoordInput.lineKind = CoordInput.planeKind = 0;
    for (int16_t& o : CoordInput.lockOrder) o = 0;
    SetGravityPoly(nullptr);
    ClearGravity();
    GravityEnabled = 0;
    SetViewMatrix(&kIdentityView);
    CurPlane = nullptr;
    PlaneHashTest::TearDown();
  }
  // Puts the mouse on a model point of the top view.
  void MouseAt(double x, double y) { CursorPoint = Screen(x, y); }
  // Locks coordinate j at a value through a state block, as the lock buttons do.
  void Lock(int j, double value) {
    CoordInput.values[j] = value;
    StatusState s;
    SaveStatusState(&s);
    SetStateItem(&s, kItemLockFirst + j, 1);
    RestoreStatusState(&s);
  }
  // Grid snapping of one coordinate with a step, item 4018 pressed.
  void Snap(int coordinate, double step) {
    PressPanelItem(kItemSnapping);
    GridSnapState.snapOn[coordinate] = 1;
    GridSnapState.snapSteps[coordinate] = step;
  }
  PLANE* ground = nullptr;
};

}  // namespace cursor_test
