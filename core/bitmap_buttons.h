// Owner-drawn push buttons drawn as pictures, for the dialogs of every layer: one bitmap of the
// program per button state, named base + "_" + a state letter ("x" disabled, "1" pressed,
// "2" focused, "0" normal and the fallback for a state the set has no picture of). Dialog procedures call it from
// WM_DRAWITEM for their picture buttons and return its result.
#pragma once

#include <windows.h>

// 1 when a picture was drawn (stretched over the item), 0 for an item that is not a button
// or a base name without pictures (the button is left as the system drew it).
int DrawBitmapButton(const DRAWITEMSTRUCT* item, const char* base);
// The state letter of an item state: disabled wins over pressed, pressed over focus.
char BitmapButtonLetter(UINT itemState);
