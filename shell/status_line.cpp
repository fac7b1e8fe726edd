// The status line's fields that the rubber engine and the tools drive: the prompt field, the
// reference point and direction with the constraint origin, the clearing of the fixing and
// the coordinate locks, and moving the pointer back to a tool's point in the view. The
// coordinate read-out is not built yet: its call writes a trace line. (The prompt field is the
// info window's.)
#include "shell/shell.h"

#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "display/display.h"

Vec3 RefPoint = {0, 0, 0}, RefDirection = {1, 0, 0}, ConstraintOrigin = {0, 0, 0};

// The view message that makes the view evaluate the cursor again.
static const UINT kViewCursorMoved = 1038;

void CalcCursorCoords(StatusState* state, int mode) {
  (void)state;
  TraceMasked(4096, "CalcCursorCoords(%d): the coordinate read-out is not built yet\n", mode);
}

void ClearFixingAndLocks() {
  StatusState state;
  SaveStatusState(&state);
  for (int i = 0; i < kFixItemCount; ++i) SetStateItem(&state, kFixItemFirst + i, 0);
  SetStateFixing(&state, 0);
  RestoreStatusState(&state);
}

void SetCursorToViewPoint(int x, int y) {
  if (!ViewWindow) return;
  RECT client;
  if (!GetClientRect(ViewWindow, &client)) return;
  if (x < client.left || y < client.top || x >= client.right || y >= client.bottom) return;
  POINT p = {x, y};
  ClientToScreen(ViewWindow, &p);
  SetCursorPos(p.x, p.y);
  MSG dropped;
  while (PeekMessageA(&dropped, ViewWindow, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
  }
  ClearGravity();
  PostMessageA(ViewWindow, kViewCursorMoved, 0, 0);
}
