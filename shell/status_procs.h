// The status line's item procedures: the coordinate locks and value fields, the 2D/3D,
// relative and origin switches, snapping and gravity, the display switches, the zoom and
// redraw buttons, the drawing-method buttons with the side count and the view panels. Each
// keeps its menu check mark in step with its item.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "core/vector_math.h"
#include "shell/coord_input_service.h"

// The value fields show the read-out's "no value" (kNoCoordValue, either sign) as this text.
const char kNoValueText[] = "   ??? ";

// Set when a lock's value came from a typed entry or SetCursorCoords: the lock keeps it.
extern int TypedValue;
// The last define-view button (4093 panorama, 4094 observer, 4095 target).
extern int DefineViewButton;

const int kItemDrawMethodFirst = 4169, kItemDrawMethodLast = 4178, kDrawMethodStart = 4174;

// Registers the status-line group at start-up: the values reset, the panels and the item
// procedures bound by name. A positive argument becomes the positioning control word.
void RegisterStatusLine(int positioningControl);
int GetPositioningControl();

// The item procedures, as the panel layer calls them (id, notification, argument).
int32_t Proc_Coord(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_Edit(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_2D3D(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_Cdim(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_Delta(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_AutoGr(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_SetGravity(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_Side(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_Ok(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_ShowTrrn(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_Raster(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_ShowGrid(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_ShowOrig(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_ShowMark(int32_t id, int32_t notification, intptr_t argument);
int32_t Proc_ShowCnstr(int32_t id, int32_t notification, intptr_t argument);
int32_t Drawing(int32_t id, int32_t notification, intptr_t argument);
int32_t DmNProc(int32_t id, int32_t notification, intptr_t argument);
int32_t DrawProc(int32_t id, int32_t notification, intptr_t argument);


// (SetCursorCoords and ClearCursorCoords are in coord_input_service.h.)
// Runs the last define-view command again (nothing while the program starts).
void RepeatDefineView();
