// The clear and redraw rectangles of the view: the parts of the view that the next flush
// clears and draws again, and the size of the view they lie in.
#include "display/display.h"

ScreenRect ClearRect = {0, 0, 0, 0};
ScreenRect RedrawRect = {0, 0, 0, 0};
int32_t ViewWidth = 0;
int32_t ViewHeight = 0;

void GetViewRect(ScreenRect* rect) { *rect = ScreenRect{0, 0, ViewWidth, ViewHeight}; }
