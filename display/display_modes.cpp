// The display modes the menu switches (shaded, hidden lines, contours, smooth shading), the
// background drawing mode.
#include "display/display.h"

int32_t DisplaySwitches[4] = {0, 0, 0, 0};
static int SmoothShading = 0;
int32_t BgDrawMode = 0;

int SetSmoothShading(int value) {
  int previous = SmoothShading;
  if (value >= 0) SmoothShading = value ? 1 : 0;
  return previous;
}

void SetBgDrawMode(int mode) { BgDrawMode = mode; }
