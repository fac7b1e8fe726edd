// The row layout of the panels: where each button of a row sits and how large the row is, by
// the buttons' placement rules, on one line, or wrapped into lines; the list of shapes a row
// can take (one per number of lines) and the turning of a row between its floating and its
// docked form.
#pragma once

#include <stdint.h>

#include "panels/panel_config.h"

// One shape of a panel's first row, chained from the row's shape list by increasing line count.
struct RowShape {
  RowShape* next;
  int16_t spare;  // always 0
  int16_t width, height;
  int16_t lines;
  int16_t limit;  // the line-length limit the row layout used
};

// Docking sides of a row's side byte (0 floating).
const uint8_t kSideFloating = 0, kSideLeft = 1, kSideTop = 2, kSideRight = 4, kSideBottom = 8;
// Layout flags of a button and the value-field width rounding of its state flags.
const uint16_t kLayoutWideGap = 0x0001;   // the wide gap (a separator) before the button
const uint16_t kLayoutKeepWithPrevious = 0x0002;
const uint16_t kButtonRoundWidth = 0x1000;
// Bit 6 of the arrangement byte (panel look byte 18): buttons flow from left to right.
const uint8_t kFlowLeftToRight = 0x40;

// The panel scale factor: the option Magnify (section Preferences) kept between 0.25 and 4; a
// negative value gives 1.
double PanelScaleFactor();
// trunc(value x scale + 0.5), the rounding of every configured size.
int ScaleConfigSize(int value, double scale);

// A look byte of the displayed set (0 title height, 2 and 3 the floating and docked frame
// widths; 1-15), 0 when no set is displayed.
int SetLookByte(int n);

// Rule placement of the panel's shown row; the row height.
int PlaceRowButtons(PanelWindow* panel);
// All buttons of the row on one line; the number of buttons, -1 for a row without buttons.
int LayoutOneLine(PanelWindow* panel, PanelRow* row);
// The row wrapped into `lines` lines no wider than `limit`, trying more lines up to
// `mostLines` (negative: only `lines`); the number of lines used, -1 when no count fits.
// Fewer than 2 lines is LayoutOneLine with the result 1. `work` is not needed (may be null).
int LayoutInLines(PanelWindow* panel, PanelRow* row, int lines, int limit, int mostLines,
                  void* work);
// Appends a shape with the size of the last layout to the end of the row's shape list; false
// when no memory is left.
bool AddRowShape(PanelRow* row, int lines, int limit);
// The shapes of a row: the count, the shape at an index (null past the end), and freeing them.
int RowShapeCount(const PanelRow* row);
RowShape* RowShapeAt(const PanelRow* row, int index);
void FreeRowShapes(PanelRow* row);
// Moves the row's size and buttons between the floating and the docked margins and sets its
// side byte; nothing but the side byte changes between two docked sides.
void TurnRow(PanelWindow* panel, PanelRow* row, int side);
// Lays the row out with the shape its shape index names (docked index when docked), sets its
// size and turns it back to its side.
void ApplyRowShape(PanelWindow* panel, PanelRow* row);

// Offsets between the floating and the docked form of a row: for one side (how far the
// buttons move) and for both sides together (how much the size grows), horizontally and
// vertically. Positive from docked to floating.
int RowSideOffsetX(PanelWindow* panel, PanelRow* row);
int RowSideOffsetY(PanelWindow* panel, PanelRow* row);
int RowGrowthX(PanelWindow* panel, PanelRow* row);
int RowGrowthY(PanelWindow* panel, PanelRow* row);
