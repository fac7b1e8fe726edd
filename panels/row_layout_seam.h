// The row layout calls of the panel start-up (row_layout_seam.cpp): one line of buttons, lines,
// the shape list and the turn between the floating and the docked form of a row.
#pragma once

#include "panels/panel_config.h"

int LayoutOneLine(PanelWindow* panel, PanelRow* row);
int LayoutInLines(PanelWindow* panel, PanelRow* row, int lines, int limit, int most, void* work);
void AddRowShape(PanelRow* row, int lines, int limit);
void FreeRowShapes(PanelRow* row);
void TurnRow(PanelWindow* panel, PanelRow* row, int side);
