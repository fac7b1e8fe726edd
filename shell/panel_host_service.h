// What the panels ask of the shell while they arrange their windows: the run state of the
// program and the frame window's kept placement (the layout files store and restore it).
#pragma once

#include <windows.h>

int GetAppState();  // 0 starting, 1 running, 2 opening a file from the command line
int SetAppState(int state);  // returns the previous state (a layout reload runs as starting)
void GetFrameRect(RECT* rect);
void SetFrameRect(const RECT* rect);
int GetFrameShowState();  // 0 normal, 1 minimised, 2 maximised
int SetFrameShowState(int state);
// While on, the frame window keeps the cursor the help popups and the help mode set; returns the
// former mode.
int SetHelpCursorMode(int mode);
