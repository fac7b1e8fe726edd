// The dialogs of the Edit and Options menus that the shell owns: Selection Info and Selection in
// Detail, the Struktor conversion parameters, Auto Save, the grid and snap set-up and the
// Preferences sheet. Each returns 1 when it ended with Close or OK, 0 for Cancel.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "shell/dialog_buttons.h"

// ---- the small modal dialogs (small_dialogs.cpp) ------------------------------------------------

int ShowSelectionInfo();    // menu 187 "Selection In&fo..."
int ShowSelectionDetail();  // from Selection Info's Details button and a key of the view
int ShowConversionSetup();  // menu 379 "Con&version Setup..."
int ShowAutoSaveSetup();    // menu 148 "Au&to-Save..."
// What the Auto Save dialog keeps between openings; the minutes field is kept within 2..99.
struct AutoSaveState {
  int32_t enabled;
  int32_t withMessage;
  int32_t minutes;
};
extern AutoSaveState AutoSave;
// The autosave interval the dialog last set or found (Config SavingTime).
extern int32_t AutoSaveMinutes;

// ---- grid and snap set-up (grid_snap_dialog.cpp) ------------------------------------------------

// Menu 358: the dialog on copies of the grid and snap settings, applied at OK.
void GridSnapSetup();
// Menus 336 and 338 ask for the templates "GridSetup" and "SnapSetup", which the resources do
// not hold: nothing opens.
void GridSetup();
void SnapSetup();
// The grid values of the dialog applied to the settings (1 when anything changed), and the snap
// values (1 when a grid step changed).
struct GridSnapCopy {
  double grid[5];  // X, Y, a third step (1.0, never shown), R, B
  int32_t cellsX, cellsY, origoSize;
  uint8_t fitToOrigo, polar, snapFollowsGrid, gridFollowsSnap;
  double snap[5];   // X, Y, Z, R, B
  int32_t snapOn[5];
  int32_t focusId;  // the edit field with the focus, -1 for none
};
extern GridSnapCopy GridSnapDialog;
int ApplyGridSettings(HWND dialog);
int ApplySnapSettings();

// ---- the Preferences sheet (preferences.cpp, preferences_pages.cpp) ----------------------------

int ShowPreferences();  // menu 354 "Pre&ferences..."
