// Services of the panels that the other subsystems call: help popups, the units in which
// panel values are written and typed, and the binding of program variables and item
// procedures to panels and item-procedure slots by name.
#pragma once

#include <windows.h>
#include <stdint.h>

const int kUnitLength = 4011;  // unit kind of lengths
const int kUnitAngle = 4015;   // unit kind of angles

int FormatItemValue(int unitKind, char* buffer, double value);
int ParseItemValue(int unitKind, const char* text, double* value);
int ParseItemValueAt(int unitKind, int flags, const char** cursor, double* value);

int ShowPopupHelp(HWND owner, HWND dialog, int number, const POINT* position, const RECT* rect);
int IsHelpWindowOpen();
HWND GetHelpWindow();

// The unit state words of model and layout files (signed 16-bit words): per unit type its id
// and current unit, then per unit its key, kind-and-precision word and precision, closed by 0;
// a final 0 ends the list. Without a panel configuration no unit type is known: only the
// closing 0 is written and the words read are dropped. Load and Skip return 0 for a damaged
// list (the sticky read error is set).
void SaveUnitState();
int LoadUnitState();
int SkipUnitState();

// The 78-byte header of a layout file; the u16 at offset 76 is the version word: the save
// version, with kLayoutHasLayers set when the layer table follows.
#pragma pack(push, 1)
struct LayoutFileHeader {
  char text[76];
  uint16_t version;
};
#pragma pack(pop)
static_assert(sizeof(LayoutFileHeader) == 78, "the layout file header is 78 bytes");
const uint16_t kLayoutHasLayers = 0x1000;
const uint16_t kLayoutVersionMask = 0x0FFF;
extern const char kLayoutHeaderText[];

// ---------------------------------------------------------------------------------------------
// Panels and item procedures by name (panel_binding.cpp, startup_panels.cpp)
// ---------------------------------------------------------------------------------------------

// An item procedure: called with the item's id, a notification (0 pressed, 1 released, 2
// double click, 5 and 6 pressed and released by a key, 7 a pop-up is about to open, 15 right
// click, ...) and an argument (a word or a pointer, by notification). Callers ignore the
// result unless a notification says otherwise.
typedef int32_t (*ItemProc)(int32_t id, int32_t notification, intptr_t argument);
const int32_t kNotifyPressed = 0;
const int32_t kNotifyReleased = 1;
const int32_t kNotifyDoubleClick = 2;
const int32_t kNotifyKeyPressed = 5;
const int32_t kNotifyKeyReleased = 6;
const int32_t kNotifyPopupOpening = 7;
const int32_t kNotifyRightClick = 15;

const int kPanelNameSize = 32;  // names up to 31 characters

// A panel as far as names are concerned: its name and the address of the program variable
// bound to it (null until AssignPanel binds one). Panels are chained in the order they were
// defined; several panels may share a name.
struct PanelWindow {
  PanelWindow* next;
  PanelWindow** boundVariable;
  char name[kPanelNameSize];
};

// A named slot through which the items that name it call their procedure (null until bound).
struct ItemProcSlot {
  ItemProc procedure;
  char name[kPanelNameSize];
};

// Empties both tables: no panel and no slot is known, every binding is forgotten.
void InitPanelSystem();
// Adds a panel or a slot of that name to its table (the panel configuration calls them as it
// is read). Null for a name that does not fit or when the table is full.
PanelWindow* DefinePanel(const char* name);
ItemProcSlot* DefineItemProcSlot(const char* name);
// Defines the panels and slots the program binds while no configuration file is read.
void DefineStartupPanels();

// The first panel and the first slot of a name (byte for byte), or null.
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
// Calls the procedure bound to the slot with the item's notification; 0 when the slot has
// none (an unbound slot is skipped silently).
int32_t CallItemProc(ItemProcSlot* slot, int32_t id, int32_t notification, intptr_t argument);

// ---- the panel windows (panel_windows.cpp) ---------------------------------------------------

// The panel system with its configuration and layout (start-up), showing the panels, and
// writing the layout file Current.cfg.
void CreatePanels();
void ShowPanels();
void SaveLayout();
