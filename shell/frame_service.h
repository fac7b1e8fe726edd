// The frame window's menu commands run as if chosen, and the realising of the main palette in
// it: what a restored environment asks of the frame window.
#pragma once

#include <windows.h>

// Runs a menu command of the frame window as if it had been chosen. The commands carried out
// here: the display modes 241 to 245, the drawing styles 359 to 362, the positioning flags
// 363 to 366, the selection switches 562, 564 and 566 and the Structure menu (193, 206 to 215,
// 218 to 222, through StructureCommand); others are only announced. The
// observer, when set, hears of every command first (the demo recorder and tests use it).
typedef void (*FrameCommandObserver)(int command);
extern FrameCommandObserver FrameCommandHook;
void FrameMenuCommand(HWND window, int notify, int command, int lParam);

// Selects and realises the main palette in the frame window; repaints when it changed.
void RealizeMainPalette(int force);
