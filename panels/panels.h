// Services of the panels that the other subsystems call: help popups, the units in which
// panel values are written and typed, and the binding of program variables and item
// procedures to panels and item-procedure slots by name.
//
// The face includes one narrow service header per concern; a lower layer includes only the
// service header it needs.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "core/core.h"  // the unit kinds kUnitLength and kUnitAngle

#include "panels/file_state_service.h"
#include "panels/panel_binding_service.h"

#include "panels/panel_config.h"
#include "panels/panel_items.h"
#include "panels/units.h"

// Sets core's hooks into the panels (help popups, unit values); start-up calls it, and it runs
// by itself whenever the panels' help code is part of the program.
void SetPanelCoreHooks();

int ShowPopupHelp(HWND owner, HWND dialog, int number, const POINT* position, const RECT* rect);
int IsHelpWindowOpen();
// Registers the help popup's window class (kxHelpClass) once; 0 when it cannot be registered.
int RegisterHelpClass();
HWND GetHelpWindow();

// Calls the procedure bound to the slot with the item's notification; 0 when the slot has
// none (an unbound slot is skipped silently).
int32_t CallItemProc(ItemProcSlot* slot, int32_t id, int32_t notification, intptr_t argument);

// ---- the panels on screen: windows, start-up, layout files, arrangement (panel_layout.h) -----
#include "panels/panel_layout.h"
// ---- what the user does with the panels: mouse, keys, help, moving (panel_input.h) -----------
#include "panels/panel_input.h"

// Registers the units' section of model and layout files (start-up; also runs by itself).
void RegisterUnitSection();
// Fills the model files' hook of the layout files' folder (start-up; also runs by itself).
void SetLayoutFolderHook();
