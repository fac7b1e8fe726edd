// Panels and item procedures by name: what a subsystem calls to bind its program variables
// and item procedures to the panels of the configuration.
#pragma once

#include <stdint.h>

// ---------------------------------------------------------------------------------------------
// Panels and item procedures by name (panel_binding.cpp, startup_panels.cpp)
// ---------------------------------------------------------------------------------------------

// An item procedure: called with the item's id, a notification and an argument (a word or a
// pointer, by notification). Callers ignore the result unless a notification says otherwise.
typedef int32_t (*ItemProc)(int32_t id, int32_t notification, intptr_t argument);
const int32_t kNotifyPressed = 0;
const int32_t kNotifyReleased = 1;
const int32_t kNotifyDoubleClick = 2;
const int32_t kNotifySetText = 3;
const int32_t kNotifyGetText = 4;
const int32_t kNotifyKeyPressed = 5;
const int32_t kNotifyKeyReleased = 6;
const int32_t kNotifyPopupOpening = 7;
const int32_t kNotifyRightDoubleClick = 10;
const int32_t kNotifyRightClick = 15;
const int32_t kNotifySubItemPressed = 16;
const int32_t kNotifyWidestText = 32;
const int32_t kNotifyComboGet = 33;
const int32_t kNotifyComboDraw = 34;
const int32_t kNotifyComboSelected = 35;
const int32_t kNotifyDraw = 36;
const int32_t kNotifyComboAdd = 37;
const int32_t kNotifyComboDelete = 38;
const int32_t kNotifyComboExists = 39;
const int32_t kNotifyComboLines = 40;

const int kPanelNameSize = 32;  // names of panels and slots defined without a configuration

// A panel and an item-procedure slot of the configuration (panel_config.h).
struct PanelWindow;
struct ItemProcSlot;

// Empties both tables and frees the loaded configuration: no panel and no slot is known, every
// binding is forgotten.
void InitPanelSystem();
// Adds a panel or a slot of that name to the program's own table, besides those of the loaded
// configuration (names up to 31 characters). Null for a name that does not fit or when the
// table is full.
PanelWindow* DefinePanel(const char* name);
ItemProcSlot* DefineItemProcSlot(const char* name);
// Defines the panels and slots the program binds while no configuration file is read.
void DefineStartupPanels();
// The program's start of the panel system: resets it, reads Kormanex.cfg (a missing, foreign
// or damaged file ends the program with its message), gives the items of the 10000 range their
// values from kxbitmap.ini beside the program, sets the starting units and applies the options
// of section Units. The frame then builds its Units menu (BuildUnitMenus) and applies the
// options again (LoadUnitOptions).
void StartPanelConfiguration();

// The first panel and the first slot of a name (byte for byte), or null: the panels and frames
// of every set of the configuration first, then the program's own.
PanelWindow* FindPanel(const char* name);
ItemProcSlot* FindItemProcSlot(const char* name);
int CountPanels();
int CountItemProcSlots();

// Binds a program variable to every panel of the name: the variable is cleared, each such
// panel keeps its address, and the variable names the last of them. AssignPanel shows the
// warning "AssignPanel failed for <name>" when no panel has the name; TryAssignPanel leaves
// the variable null without a word.
void AssignPanel(const char* name, PanelWindow** variable);
void TryAssignPanel(const char* name, PanelWindow** variable);
// Stores the procedure into the first slot of the name. AssignItemProc shows the warning
// "AssignItemProc failed for <name>" when there is none; TryAssignItemProc says nothing.
void AssignItemProc(const char* name, ItemProc procedure);
void TryAssignItemProc(const char* name, ItemProc procedure);
