// The display pipeline: what other subsystems call. So far the depth list, the display list
// of the current model context that holds every polygon the view shows, and the clear and
// redraw rectangles of the view.
#pragma once

#include "model/model.h"

// The depth list: LINK cells whose items are the POLY nodes shown; a polygon is held by one
// cell at most.
extern LINK* DepthListHead;

// Takes a polygon out of the depth list; a polygon that is not in it is no error.
void RemoveDepthList(POLY* polygon);

// A rectangle of the view in screen pixels; right and bottom lie outside it.
struct ScreenRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// What the next flush clears and what it draws again.
extern ScreenRect ClearRect;
extern ScreenRect RedrawRect;
// The size of the view's drawing area in pixels; 0 until the view window exists.
extern int32_t ViewWidth;
extern int32_t ViewHeight;

// The rectangle becomes the whole view.
void GetViewRect(ScreenRect* rect);
