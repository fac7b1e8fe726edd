// The clear and redraw rectangles of the view: the parts of the view that the next flush
// clears and draws again, and the size of the view they lie in.
#include "display/disp_device.h"
#include "display/display.h"

#include <math.h>

ScreenRect ClearRect = {0, 0, 0, 0};
ScreenRect RedrawRect = {0, 0, 0, 0};
int32_t ViewWidth = 0;
int32_t ViewHeight = 0;

void GetViewRect(ScreenRect* rect) { *rect = ScreenRect{0, 0, ViewWidth, ViewHeight}; }

// The rectangle grows to take a screen box (a polygon's, or a point's box of 5 pixels each
// way), clipped to the view, by the same rule as the lines drawn: the far side includes the
// pixel after the truncated far corner.
void ExtendRectByLine(ScreenRect* rect, const Vec3* min, const Vec3* max) {
  const double p[2] = {min->x, min->y}, q[2] = {max->x, max->y};
  ExtendRectBySegment(rect, p, q);
}

void AddToRedrawRect(const Vec3* min, const Vec3* max) {
  ExtendRectByLine(&RedrawRect, min, max);
}
void AddToClearRect(const Vec3* min, const Vec3* max) { ExtendRectByLine(&ClearRect, min, max); }

void AddRectToRedraw(const ScreenRect* rect, int clear) {
  UnionRect16(&RedrawRect, rect);
  if (clear) UnionRect16(&ClearRect, rect);
}

// The box from 5 pixels before to 5 pixels after the point's last projection in x and y; a
// point never projected has none.
static void VertexBox(const VRTX* point, Vec3* min, Vec3* max) {
  *min = Vec3{point->proj.x - 5, point->proj.y - 5, 0};
  *max = Vec3{point->proj.x + 5, point->proj.y + 5, 0};
}

void MarkVertexRedraw(VRTX* point) {
  if (!point || !point->viewStamp) return;
  Vec3 min, max;
  VertexBox(point, &min, &max);
  AddToRedrawRect(&min, &max);
}

void MarkVertexClear(VRTX* point) {
  if (!point || !point->viewStamp) return;
  Vec3 min, max;
  VertexBox(point, &min, &max);
  AddToClearRect(&min, &max);
}

void MarkPolyRedraw(const POLY* polygon) {
  if (polygon && polygon->viewStamp) AddToRedrawRect(&polygon->screenMin, &polygon->screenMax);
}

// the model store's hooks into the display are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetDisplayModelHooks(), true);
