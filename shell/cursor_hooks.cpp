// The joints between the view's keys, navigation and cursors and the cursor point: the key
// hooks that fix, nudge and peel through the cursor point and the coordinate input, the cursor
// fixing that the tool cursor shows, and the composed and "no point" cursors that the cursor
// point shows. InstallCursorHooks fills them at start-up.
#include "shell/shell.h"

#include "display/disp_device.h"
#include "interaction/interaction.h"
#include "shell/coord_input_service.h"

// The last fixed point of the keys: the point of the last click that the running tool took.
static int LastFixedPoint(Vec3* point) {
  if (!ConstrActive) return 0;
  *point = LastClickPoint.point;
  return 1;
}

static void KeyFixCursorLine(int kind, const Vec3* point, const Vec3* direction) {
  FixCursorLine(point, direction, kind);
}

static void KeyFixCursorPlane(int kind, const Vec3* point, const Vec3* normal) {
  FixCursorPlane(point, normal, kind);
}

static void KeyNudgeCursor(int dx, int dy) { NudgeCursor(dx, dy); }

// The reference point and direction of the coordinate read-out; a null part stays.
static void KeySetReference(const Vec3* point, const Vec3* direction) {
  if (point) RefPoint = *point;
  if (direction) RefDirection = *direction;
}

static HCURSOR InvalidCursor() { return GetNamedCursor("InvalidCursor"); }

void InstallCursorHooks() {
  KeyHooks.gravityEdgeDirection = GetGravityEdgeDir;
  KeyHooks.lastFixedPoint = LastFixedPoint;
  KeyHooks.fixCursorLine = KeyFixCursorLine;
  KeyHooks.fixCursorPlane = KeyFixCursorPlane;
  KeyHooks.setReference = KeySetReference;
  KeyHooks.nudgeCursor = KeyNudgeCursor;
  KeyHooks.peelAtCursor = PeelAtCursor;
  CursorFixingHook = GetFixingKind;
  ComposeCursorHook = ComposeCursor;
  InvalidCursorHook = InvalidCursor;
  SurfaceWireHooks.eraseCursorMarks = EraseCursorMarks;  // around the edited surface's wire
  SurfaceWireHooks.showCursorMarks = ShowCursorMarks;
}
