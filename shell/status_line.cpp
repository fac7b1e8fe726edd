// The status line's fields that the rubber engine and the tools drive: the reference point and
// direction with the constraint origin, and moving the pointer back to a tool's point in the
// view. (The prompt field is the info window's; the coordinate read-out, the fixing and the
// locks are the coordinate input's.)
#include "shell/shell.h"

#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "display/display.h"

Vec3 RefPoint = {0, 0, 0}, RefDirection = {1, 0, 0}, ConstraintOrigin = {0, 0, 0};

// The view message that makes the view evaluate the cursor again.
static const UINT kViewCursorMoved = 1038;

void SetCursorToViewPoint(int x, int y) {
  if (!ViewWindow) return;
  RECT client;
  if (!KX_CHECK(GetClientRect(ViewWindow, &client))) return;
  if (x < client.left || y < client.top || x >= client.right || y >= client.bottom) return;
  POINT p = {x, y};
  KX_CHECK(ClientToScreen(ViewWindow, &p));
  SetCursorPos(p.x, p.y);
  MSG dropped;
  while (PeekMessageA(&dropped, ViewWindow, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
  }
  ClearGravity();
  KX_CHECK(PostMessageA(ViewWindow, kViewCursorMoved, 0, 0));
}
