// The 3D cursor point of the view: the point under the mouse on the working plane or the
// picked face, pulled onto a vertex or edge by gravity and bound by the status-line
// constraints; the snap and plane-foot marks drawn for it, and the tracking of the mouse over
// the drawing area.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "core/vector_math.h"

struct ViewCursorRecord;

// The state of one cursor computation: the point after gravity (before the constraints), the
// final point, the mouse position and the screen position of the point (the mark position,
// the mouse position when the point was not moved).
struct CursorState {
  Vec3 gravityPoint;
  Vec3 cursorPoint;
  int32_t mouseX, mouseY;
  int32_t markX, markY;
};
extern CursorState CurrentCursor;  // filled by CursorPointAt
extern CursorState ShownCursor;    // the state whose marks are on screen

// The cursor point that tools and commands read, and whether the last position gave one.
extern Vec3 CursorModelPoint;
extern int32_t CursorModelPointValid;
extern int32_t SnapMarkShown, FootMarkShown;
extern int32_t CursorInside;  // the mouse is over the drawing area

// The view cursor shapes: the tool cursor and the cursor of "no point"; hooks that the cursor
// set-up fills (null: the arrow).
extern HCURSOR (*ComposeCursorHook)();
extern HCURSOR (*InvalidCursorHook)();
extern HCURSOR ViewCursorShape;

// 1 when the mouse lies inside the view (right and bottom exclusive) and over no program
// window; x and y get the mouse position in view client pixels either way.
int GetViewCursorPos(int* x, int* y);
// The cursor tracking of the view's mouse moves and presses.
void TrackViewCursor(int x, int y, WPARAM wParam, LPARAM lParam);
// The cursor point for a view pixel: 1 with a point, 0 without.
int CursorPointAt(int x, int y);
// The view's cursor computation as the rubber engine calls it (ComputeCursorPoint): the
// gravity hit re-checked, the point computed, the read-out and the marks brought up to date.
void ViewCursorPoint(int x, int y, ViewCursorRecord* out);
// Makes ViewCursorPoint the view's cursor computation.
void InstallCursorPoint();
// Fills the hooks between the view's keys and cursors and the cursor point (cursor_hooks.cpp).
void InstallCursorHooks();

void RedrawCursorMarks();
// The view's ending of a paint (viewChanged: the view transformation was made anew): the
// pointer kept on the cursor point after a view change, the marks drawn again while the mouse
// is over the drawing area.
void CursorMarksAfterPaint(int viewChanged);
void ShowCursorMarks();
void EraseCursorMarks();
// The plane-foot mark position of the current state: 1, or 0 when the point lies on the
// current plane (or there is no point or plane).
int GetPlaneFootPoint(int* fx, int* fy);

int NudgeCursor(int dx, int dy);
void SendCursorMoved();
// The point of the line p0-p1 nearest to the view ray under the cursor: 1, or 0 when the line
// runs along the ray.
int NearestLinePointToRay(const Vec3* p0, const Vec3* p1, Vec3* out);
// The point of the edge gravity hit nearest to the view ray: 1, or 0.
int GetGravityEdgePoint(Vec3* out);
// Peels the polygon under the cursor away (mode 0: it is no longer drawn or picked) or brings
// the deepest peeled polygon under the cursor back (mode 1).
void PeelAtCursor(int mode);
// The Original Constraints command (menu 384, Home).
void RestoreConstraints(int flag);
