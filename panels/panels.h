// Services of the panels that the other subsystems call: help popups and the units in which
// panel values are written and typed.
#pragma once

#include <windows.h>

const int kUnitLength = 4011;  // unit kind of lengths
const int kUnitAngle = 4015;   // unit kind of angles

int FormatItemValue(int unitKind, char* buffer, double value);
int ParseItemValue(int unitKind, const char* text, double* value);
int ParseItemValueAt(int unitKind, int flags, const char** cursor, double* value);

int ShowPopupHelp(HWND owner, HWND dialog, int number, const POINT* position, const RECT* rect);
int IsHelpWindowOpen();
HWND GetHelpWindow();
