// The view window's handling of mouse and Shift messages while a free-form surface is edited
// (the surface edit mode is set): the cursor snaps to the edited surface's control points.
#pragma once

#include <windows.h>

// Takes the view's message first while a surface is edited: 1 when it handled the message
// (the view does nothing more with it), 0 otherwise (always 0 outside a surface edit).
int SurfViewFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The cursor point at a view pixel during a surface edit: the control point snapped to, or the
// point of the working plane under the pixel bound by the status line's constraints; the
// rubber engine's cursor, the read-out and the marks follow. 1 with a point, 0 without.
int SurfCursorPoint(int x, int y);
