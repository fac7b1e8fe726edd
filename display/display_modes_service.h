// The display switches, the background drawing mode and the pen cache of palette indexes.
#pragma once

#include "model/model.h"

// ---- display modes and background (display_modes.cpp) -----------------------------------------

// The display switches that the menu commands 241 to 244 change.
const int kDisplayShaded = 0, kDisplayHidden = 1, kDisplayContours = 2, kDisplayFourth = 3;
extern int32_t DisplaySwitches[4];
// The smooth-shading switch (menu command 245): -1 only asks; returns the previous value.
int SetSmoothShading(int value);
// The background drawing mode (the Grid Setup option DrawGridType).
extern int32_t BgDrawMode;
void SetBgDrawMode(int mode);
// The pen cache of the palette indexes (draw_lines.cpp): makes the solid one-pixel pen of a
// palette index anew (after its colour changed), deleting the cached one; null before the
// display check made the cache or for an index out of range. GetIndexPen reads the cache.
HPEN CreateIndexPen(int index);
HPEN GetIndexPen(int index);
