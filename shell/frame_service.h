// The frame window's menu commands run as if chosen, and the realising of the main palette in
// it: what a restored environment asks of the frame window.
#pragma once

#include <windows.h>

// Runs a menu command of the frame window as if it had been chosen (the frame calls it for
// every WM_COMMAND; the readers of stored states replay display modes and switches through
// it). Every command of the frame menu reaches its handler; a command of a subsystem not built
// yet reaches that subsystem's least form of the service, which leaves a trace line. After
// every command the Shift and Ctrl record and the info fields are refreshed. The observer,
// when set, hears of every command first (the demo recorder and tests use it).
typedef void (*FrameCommandObserver)(int command);
extern FrameCommandObserver FrameCommandHook;
void FrameMenuCommand(HWND window, int notify, int command, int lParam);
// 1 when the command has a handler, 0 for an identifier no row names (only the common ending
// runs).
int IsMenuCommandHandled(int id);
// Tells the help viewer to quit when a help command started it (shutdown).
void QuitHelp();

// Selects and realises the main palette in the frame window; repaints when it changed.
void RealizeMainPalette(int force);

// Passes a message through the frame's accelerator table: 1 when it became a command of the
// frame window (then it is not to be dispatched), 0 otherwise or while there is no table.
int TranslateFrameAccelerator(MSG* message);
