// The clear and redraw rectangles of the view: the parts of the view that the next flush
// clears and draws again, and the size of the view they lie in.
#include "display/display.h"

#include <math.h>

ScreenRect ClearRect = {0, 0, 0, 0};
ScreenRect RedrawRect = {0, 0, 0, 0};
int32_t ViewWidth = 0;
int32_t ViewHeight = 0;

void GetViewRect(ScreenRect* rect) { *rect = ScreenRect{0, 0, ViewWidth, ViewHeight}; }

void AddToRedrawRect(const Vec3* min, const Vec3* max) {
  ScreenRect box = {(int32_t)floor(min->x), (int32_t)floor(min->y), (int32_t)floor(max->x) + 1,
                    (int32_t)floor(max->y) + 1};
  if (RedrawRect.right <= RedrawRect.left || RedrawRect.bottom <= RedrawRect.top) {
    RedrawRect = box;
    return;
  }
  if (box.left < RedrawRect.left) RedrawRect.left = box.left;
  if (box.top < RedrawRect.top) RedrawRect.top = box.top;
  if (box.right > RedrawRect.right) RedrawRect.right = box.right;
  if (box.bottom > RedrawRect.bottom) RedrawRect.bottom = box.bottom;
}
