// The info window (class kxInfoClass): the strip along the bottom of the frame in which the
// program talks to the user: the prompt and messages on the left, five small fields on the
// right (selected elements, active contours, polygons, the model file name, the tool code).
// ShowPrompt, ShowInfo and WaitInfoMessage are in the status-line and info service headers.
#pragma once

#include <windows.h>

const char kInfoClassName[] = "kxInfoClass";
const int kInfoFieldCount = 6;
const int kInfoPromptSize = 256;    // the longest prompt kept: 255 characters and a newline
const int kInfoHelpTextBase = 3500;  // help text of field i: 3500 + i
const int kInfoTopGap = 5;
const int kInfoDefaultHeight = 22;  // the height the program gives it

// Registers the class (once); the prompt becomes "Info window\n".
int RegisterInfoClass();
// Makes the window at the bottom of the frame's client area; nothing when it exists or the
// height is not above 0. The border is at least 2; the top gap adds 5 pixels above the fields.
HWND CreateInfoWindow(int height, HFONT font, int border, int topGap, COLORREF background,
                      COLORREF textColour);
// Moves the window to the bottom of the frame's client area and lays out the fields again.
void PlaceInfoWindow();
// Destroys the window (the frame's end, tests).
void DestroyInfoWindow();
HWND GetInfoWindow();
// The strip the window takes from the bottom of the frame's client area (0 without a window;
// the window itself is one pixel taller, its last row below the client area).
int GetInfoWindowHeight();

// File name in the caption (flag set) or in field 4.
void SetFileInTitle(int flag);
// Info output on or off; the previous value.
int EnableInfoText(int on);
// 1 when the value changed.
int SetInfoHelpMark(int value);
// The model file name shown in the caption or in field 4 (null or empty: none).
void SetTitleFileName(const char* name);
// The text of field 4 (null while none is kept) and the frame caption that goes with it.
const char* GetInfoFileText();

// The prompt as field 0 draws it (lines ending with a newline).
const char* GetInfoPrompt();
// The field edges: field i spans edges[i] to edges[i + 1].
void GetInfoFieldEdges(int edges[kInfoFieldCount + 1]);

// The short code of a tool ("A3\n"; "A?\n" for an unknown sub tool, "??\n" for an unknown
// main tool) in out (at least 8 bytes).
void GetShortHelpCode(int mainTool, int subTool, char* out);
// The code field 5 shows (at least 8 bytes): the tool last shown; while the object tool's solid
// sub tool (4395 with 4399) is chosen, the remembered solid's code ("o1" to "o3").
void GetInfoToolCode(char* out);

// The fields redrawn when their values changed.
void UpdateInfoWindow();
// The tool-code field, whose colours show the demo recorder's state.
void UpdateInfoDemo();
void UpdateInfoSelCount();
int UpdateInfoActiveCount();
void UpdateInfoPolyCount();
void UpdateInfoToolCode();

// Waits for key presses: the skip count (-1: never wait again; n > 0: the next n waits pass).
int SetInfoWaitSkip(int count);
int EnableInfoWait(int on);
