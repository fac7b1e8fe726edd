// The shell's information fields, info messages, redraw command, status-line values and menu
// marks, and the coordinate-input trace switch: what lower layers call to tell the user.
#pragma once

#include <windows.h>
#include <stdint.h>

// Sets the coordinate-input trace switch (non-zero: on) and returns its previous value.
int SetInputTrace(int on);

// ---- menus (menu_commands.cpp) -------------------------------------------------------------

// Checks (checked non-zero, kMenuChecked) or unchecks a command of the frame window's menu,
// wherever in its submenus it is; -1 when the command is not in the menu (or there is none).
int CheckMenuCmd(int id, int checked);
// Enables the Structure menu's current-element commands 208 to 210 and 218 to 222 while the sub
// tool picks the current building, floor or slab (4440, 4452, 4458) or ctrl is set; greys them
// otherwise. Nothing without a frame menu.
void EnableCurrentMenu(int ctrl);
// The model check and repair between the info texts "Checking the model" and "Checking of
// model has been finished": menu command 554, and 162 while Shift is held (162 alone clears
// the constructor points). ModelCheckMenuCommand runs it for those commands: 1, else 0.
void RunModelCheckCommand();
int ModelCheckMenuCommand(int command);

// ---- information fields and redrawing (info_fields.cpp) -----------------------------------

// The texts of the information fields of the current element and of the selection, refreshed
// by UpdateInfoCurrent and UpdateInfoSelection, which also mark the field to be written again
// at the next paint of the status line.
extern char InfoCurrentText[128];
extern char InfoSelectionText[128];
extern int InfoCurrentStale;
extern int InfoSelectionStale;
void UpdateInfoCurrent();
void UpdateInfoSelection();
// The last message written into the info window (without its newline); every message is also
// written to the trace file. WaitInfoMessage then waits for a key or a click while the info
// window exists and the program runs (the info window's wait rules).
extern char InfoText[256];
void ShowInfo(const char* format, ...);
void WaitInfoMessage(const char* format, ...);
// Set by the Redraw command: the next paint draws everything anew.
extern int FullRedraw;
// The Redraw command (menu item 308): the full-redraw flag is set and the whole view repainted
// at once.
void RedrawCommand();

// ---- the status line (status_values.cpp) ------------------------------------------------------

// The side count of the polygon drawing methods (at least 3).
extern int PolySideCount;
// The mark display of the status line: the active items are shown (and built from) while set.
extern int MarkDisplay;
// While negative a command's own prompt stays on the status line: the view window's timer
// counts it up by one a tick and shows the current tool's prompt again when it reaches 0.
extern int PromptHold;
