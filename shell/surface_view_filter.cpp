// The view window's messages while a free-form surface is edited: the cursor snaps to the
// edited surface's grid nodes and iso-curves (the control-point search of the surface code),
// its model point comes from that snap or else from the working plane and the constraints,
// and clicks and moves go to the rubber engine from there. Owns the filter's copy of the mouse
// position, the last click and the Shift state it tracks.
#include "shell/surface_view_filter.h"

#include <math.h>

#include "display/display.h"
#include "interaction/interaction.h"
#include "interaction/rubber.h"
#include "shell/coord_input_service.h"
#include "shell/cursor_point_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "shell/startup.h"
#include "surfaces/surfaces.h"

namespace {

const int kToolLasso = 57;
const int kItemLassoDouble = 4153;
const UINT kMsgEscRubber = 1036, kMsgEndRubber = 1037, kMsgCursorMoved = 1038;

struct FilterState {
  int x = -1, y = -1;          // the mouse position last seen
  int clickX = -1, clickY = -1;
  WPARAM buttons = 0;          // the button bits of the last mouse message
  int shiftDown = 0;
};
FilterState F;

int32_t RoundPixel(double v) { return (int32_t)(v < 0 ? trunc(v - 0.5) : trunc(v + 0.5)); }

// The engine's cursor record from the cursor point just computed.
void FillEngineCursor(int x, int y, int valid) {
  ViewCursor.point = CursorModelPoint;
  ViewCursor.x = x;
  ViewCursor.y = y;
  ViewCursor.valid = valid;
  ViewCursor.freePoint = CurrentCursor.gravityPoint;
  ViewCursor.freeValid = valid;
  ViewCursor.direction = CursorDirection;
  ViewCursor.directionValid = CursorDirectionValid;
}

// The control-point hit at the mouse: kept when it still holds, else searched anew to the end
// of both phases (also at an unmoved mouse, so that a search the edit asked for is made).
void FollowHit(int x, int y) {
  F.x = x;
  F.y = y;
  if (!SurfEditGravityRecheck()) {
    ClearGravity();
    SurfGravitySearch();
  }
  while (SurfSnapState < 0) SurfGravitySearch();
}

int ClickFlags(UINT message, WPARAM keys) {
  int flags = message == WM_RBUTTONDOWN ? kClickRight : kClickLeft;
  if (keys & MK_SHIFT) flags |= kClickShift;
  if (keys & MK_CONTROL) flags |= kClickCtrl;
  return flags;
}

int OnMouseMove(WPARAM keys, int x, int y) {
  F.buttons = keys & (MK_LBUTTON | MK_RBUTTON);
  ViewCursorX = x;
  ViewCursorY = y;
  CursorPoint = Vec2{(double)x, (double)y};
  TrackViewCursor(x, y, keys, MAKELPARAM(x, y));
  if (!CursorInside) return 1;
  GravityEnabled = GetPanelItemState(kItemGravityActive) ? 1 : 0;
  FollowHit(x, y);
  if (SurfCursorPoint(x, y) && ConstrActive) RubberMove();
  return 1;
}

int OnButtonDown(UINT message, WPARAM keys, int x, int y) {
  F.buttons = keys & (MK_LBUTTON | MK_RBUTTON);
  F.clickX = x;
  F.clickY = y;
  ViewCursorX = x;
  ViewCursorY = y;
  CursorPoint = Vec2{(double)x, (double)y};
  TrackViewCursor(x, y, keys, MAKELPARAM(x, y));
  if (!CursorInside) return 1;  // a press over a panel is the panel's
  GravityEnabled = GetPanelItemState(kItemGravityActive) ? 1 : 0;
  FollowHit(x, y);
  SurfCursorPoint(x, y);
  // Shift as the press carries it, or as the view's own keys left it: a press can reach the
  // view before its key state shows a Shift that the view has already seen go down
  if (F.shiftDown) keys |= MK_SHIFT;
  int flags = ClickFlags(message, keys);
  // the engine keeps a click count for each tool level, so the modify tool's own click stays
  // counted while it waits between drags: the lasso starts then too
  if ((keys & MK_SHIFT) && (RubberClicks == 0 || SurfEditMode == 1)) {
    CallRubber(kToolLasso, 0, kWaitForClick);
    if (GetPanelItemState(kItemLassoDouble)) flags |= kClickDouble;
  }
  RubberButton(flags);
  return 1;
}

int OnCursorMoved() {
  if (F.x < 0) return 1;
  if (!SurfCursorPoint(F.x, F.y)) return 1;
  if (ConstrActive) RubberMove();
  return 1;
}

// The point of the fixing line nearest to the view ray through the pixel, or the point where
// that ray meets the fixing plane: 1, or 0 when the ray runs along the line or the plane.
int FixedDragPoint(int x, int y, Vec3* out) {
  const Vec3& p = CoordInput.fixPoint;
  const Vec3& d = CoordInput.fixDirection;
  Vec3 nearPoint, farPoint, ray, toPlane;
  ScreenRay(x, y, &nearPoint, &farPoint);
  VecSub(&ray, &farPoint, &nearPoint);
  if (CoordInput.lineKind) {
    // the line p + s d against the ray nearPoint + t ray, both ways unbounded
    Vec3 w;
    VecSub(&w, &p, &nearPoint);
    double a = VecDot(&d, &d), b = VecDot(&d, &ray), c = VecDot(&ray, &ray);
    double e = VecDot(&d, &w), f = VecDot(&ray, &w);
    double denominator = a * c - b * b;
    if (fabs(denominator) < 1e-12 * a * c) return 0;
    double sLine = (b * f - c * e) / denominator;
    *out = Vec3{p.x + sLine * d.x, p.y + sLine * d.y, p.z + sLine * d.z};
    return 1;
  }
  double along = VecDot(&d, &ray);
  if (fabs(along) < 1e-12) return 0;
  VecSub(&toPlane, &p, &nearPoint);
  double t = VecDot(&d, &toPlane) / along;
  *out = Vec3{nearPoint.x + t * ray.x, nearPoint.y + t * ray.y, nearPoint.z + t * ray.z};
  return 1;
}

// The cursor state of a point the filter placed itself: the mark where the point projects.
void TakePlacedPoint(int x, int y) {
  CursorModelPointValid = 1;
  CursorState& s = CurrentCursor;
  s.gravityPoint = CursorModelPoint;
  s.cursorPoint = CursorModelPoint;
  s.mouseX = s.markX = x;
  s.mouseY = s.markY = y;
  Vec3 screen;
  ProjectPoint(&screen, &CursorModelPoint);
  int32_t mx = RoundPixel(screen.x), my = RoundPixel(screen.y);
  if (mx != x || my != y) {
    s.markX = mx;
    s.markY = my;
  }
}

}  // namespace

int SurfCursorPoint(int x, int y) {
  CursorPoint = Vec2{(double)x, (double)y};
  int valid = 1;
  if (GravityEnabled && SurfSnapState > 0) {
    // a grid node or a point of an iso-curve of the edited surface
    CursorModelPoint = SurfSnap.point;
    TakePlacedPoint(x, y);
  } else if (CoordInput.lineKind || CoordInput.planeKind) {
    // a drag held to its line or plane (the Grid tool's): the point of the line or plane
    // under the mouse, which the plane of a face under the mouse must not pin down
    valid = FixedDragPoint(x, y, &CursorModelPoint);
    if (valid) TakePlacedPoint(x, y);
  } else {
    // the working plane (or the picked face's plane) and the status line's constraints
    valid = CursorPointAt(x, y);
  }
  FillEngineCursor(x, y, valid);
  UpdateCoordDisplay(valid);
  ShowCursorMarks();
  return valid;
}

int SurfViewFilter(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!SurfEditMode) return 0;
  int x = (int)(short)LOWORD(lParam), y = (int)(short)HIWORD(lParam);
  switch (message) {
    case WM_KEYDOWN:
      if (wParam != VK_SHIFT) return 0;
      if (!(lParam & ((LPARAM)1 << 30))) F.shiftDown = ViewShiftHeld = 1;
      return 1;
    case WM_KEYUP:
      if (wParam != VK_SHIFT) return 0;
      F.shiftDown = ViewShiftHeld = 0;
      return 1;
    case WM_KILLFOCUS:
      // a Shift let go while the keyboard is elsewhere never reaches the view
      F.shiftDown = 0;
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      return 1;
    case WM_MOUSEMOVE:
      if (!GetActiveWindow()) return 1;
      return OnMouseMove(wParam, x, y);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      return OnButtonDown(message, wParam, x, y);
    case kMsgEscRubber:
      EndRubber(0);
      return 1;
    case kMsgEndRubber:
      EndRubber(1);
      return 1;
    case kMsgCursorMoved:
      return OnCursorMoved();
    default:
      return 0;
  }
}

