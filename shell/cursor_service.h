// The program's cursors (cursors.cpp): the named cursors, the tool cursors composed from a
// target shape and overlays, the selection cursors and the View Navigator's cursors, all built
// once at start-up from the program's cursor resources or from the definitions of the cursor
// ini file kxcursor.ini; the override cursor and the selection state that choose the cursor
// shown. The tools and the panels include this header to set the override and the selection
// state.
#pragma once

#include <windows.h>
#include <stdint.h>

// One monochrome cursor picture: the colour (XOR) and mask (AND) planes, top row first,
// width / 8 bytes a row. Allocated whole (the planes follow the record).
struct CursorShape {
  uint16_t width;
  uint16_t height;
  uint16_t hotX;
  uint16_t hotY;
  uint8_t* colour;
  uint8_t* mask;
};
CursorShape* NewCursorShape(int width, int height, int hotX, int hotY);
CursorShape* CopyCursorShape(const CursorShape* shape);
void FreeCursorShape(CursorShape* shape);
// The overlay of two shapes of one size: the first's size and hot spot, colour planes OR-ed,
// mask planes AND-ed. Null for a null shape or shapes of different sizes.
CursorShape* OverlayCursorShapes(const CursorShape* a, const CursorShape* b);
// The first image of a .cur file (null when it cannot be read, is no cursor file, or its image
// size is not header + two colours + 2 x width x height / 8 bytes).
CursorShape* ReadCursorFile(const char* path);
// The same from the file's bytes in memory; nothing is read outside them.
CursorShape* ReadCursorBytes(const uint8_t* bytes, size_t size, const char* name);
// The first image of the program's group cursor resource of that name (any case); null when
// there is none or the image is not monochrome.
CursorShape* ReadCursorResource(const char* name);

// The cursor ini: opened for the lookups (a path; null searches for kxcursor.ini in the current
// folder, the system's folders and the path) and closed again. 1 when open.
int OpenCursorIni(const char* path);
void CloseCursorIni();
const char* CursorIniPath();
const char* CursorIniFolder();
// Definitions nest at most this deep; a deeper one (a definition that names itself, directly
// or through other names) counts as undefined.
const int kCursorNestingLimit = 16;
// The shape of a name: its definition in the open ini, else (unless definitionOnly) the cursor
// resource of that name. Null when neither gives one.
CursorShape* LookupCursorShape(const char* name, int definitionOnly);
// The system cursor of a shape (null for a null shape).
HCURSOR CreateShapeCursor(const CursorShape* shape);

// The tool cursor table: target t 0..5 (free, edge, vertex; + 3 while a tool draws), 3D d 0..1,
// fixing f 0..10 (plane kinds 1..5, line kinds 6..10), lock k 0..1.
const int kToolCursorCount = 264;
int ToolCursorIndex(int target, int threeD, int fixing, int lock);
// The selection cursor table: 3D d, snap target o 0..2, base b 0..3, drag g 0..1.
const int kSelCursorCount = 48;
int SelCursorIndex(int threeD, int target, int base, int drag);
HCURSOR GetToolCursor(int index);
HCURSOR GetSelCursor(int index);

// Start-up and exit: every cursor built (InitCursors) and destroyed (FreeCursors).
void InitCursors();
void FreeCursors();
// A named cursor of the table ("ArrowCursor", "EyeCursor", ...); the Arrow cursor for an
// unknown name.
HCURSOR GetNamedCursor(const char* name);
HCURSOR ProgramArrowCursor();

// The state ComposeCursor reads that other parts keep: the fixing of the cursor (0 none, plane
// kinds 1..5, line kinds + 5). A null hook counts as no fixing.
extern int (*CursorFixingHook)();
// The cursor to show now: the override, else the selection cursor while a selection method or
// the paint selection is in use, else the tool cursor; null when the cell is empty.
HCURSOR ComposeCursor();
// Shows ComposeCursor when it gives a cursor.
void ShowComposedCursor();
HCURSOR SetCursorOverride(HCURSOR cursor);  // returns the previous override
void SetSelCursorMethod(int value);
void SetSelCursorPaint(int value);
void SetSelCursorFlag(int value);
void SetSelCursorKind(int kind);  // 0 arrow, 1 lasso add, 2 lasso subtract

// The View Navigator's six cursors (go, tilt, slide for the left and right button).
void LoadNavigatorCursors();
HCURSOR GetNavigatorCursor(int index);
