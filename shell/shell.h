// Services of the application shell that the other subsystems call: the main frame window,
// the keyboard record, the current layer, busy periods, menu texts and marks, the common Save
// dialog, the coordinate-input trace switch, the states of panel and status-line items, the
// last snap (gravity) hit, and the model file's modified flag, counts and autosave question.
#pragma once

#include <windows.h>
#include <stdint.h>

extern HWND MainFrameWindow;  // null until the frame window exists
extern HINSTANCE AppInstance;

// The shell's record of the Shift and Ctrl keys (held or not), as the view window saw them.
struct KeyRecord {
  int shift;
  int ctrl;
};
extern KeyRecord KeyState;

void SyncShiftCtrlKeys();
void EmptyHook();  // does nothing; the math-error handler calls it
void GetFixedMenuText(const char* key, char* buffer);  // buffer holds 80 characters
const char* SaveFileDlg(HWND owner, const char* title, const char* filterName,
                        const char* filterPattern);

// Sets the coordinate-input trace switch (non-zero: on) and returns its previous value.
int SetInputTrace(int on);

// The layer in which new model nodes are made.
extern uint8_t CurLayer;

// Busy periods nest: the outermost BeginBusy shows the wait cursor and captures the mouse for
// the frame window, the matching EndBusy gives both back. BusyTick(poll) returns the abort
// flag; with poll set it looks at most once a second for a button press or Escape and asks
// (9010/9011) whether to stop. Outside a busy period it returns 0.
void BeginBusy();
void EndBusy();
int BusyTick(int poll);

// ---------------------------------------------------------------------------------------------
// Panel and status-line item states (item_states.cpp)
// ---------------------------------------------------------------------------------------------

// Status-line item 4029 (menu item 329): display the selected elements.
const int kItemShowSelected = 4029;

// The state of an item: its low four bits, non-zero while pressed. Items start released.
int GetPanelItemState(int id);
void PressPanelItem(int id);
void ReleasePanelItem(int id);
void TogglePanelItem(int id);

// ---------------------------------------------------------------------------------------------
// The gravity hit (gravity.cpp)
// ---------------------------------------------------------------------------------------------

struct POLY;
struct VRTX;

const int kGravityNone = 0, kGravityEdge = 1, kGravityPoint = 2;

// The last snap: its kind, its polygon and its point (the vertex that starts a hit edge), and
// the second vertex pointer of the gravity search.
struct GravityRecord {
  int32_t kind;
  POLY* polygon;
  VRTX* point;
  VRTX* second;
};
extern GravityRecord GravityHit;
void ClearGravity();  // forgets the hit
// ---- menus (menu_commands.cpp) -------------------------------------------------------------

// Checks or unchecks a command of the frame window's menu; nothing without a frame menu.
void CheckMenuCmd(int id, int checked);
// Enables the Structure menu's current-element commands 208 to 210 and 218 to 222 while the sub
// tool picks the current building, floor or slab (4440, 4452, 4458) or ctrl is set; greys them
// otherwise. Nothing without a frame menu.
void EnableCurrentMenu(int ctrl);

// ---- the model file's state (model_file_state.cpp) ------------------------------------------

extern int ModelModified;       // the model changed since it was saved or loaded
extern uint8_t AskBeforeSaving;  // copy of the test option ForceAskSave: ask even when unmodified
struct RecentFileState {
  int backups;   // numbered backups kept of a saved model (Config BakSaving)
  int maxFiles;  // entries of the recent-file list, 4 to 9 (Config MaxLastFile)
};
extern RecentFileState RecentFiles;
void SetModelModified();
// One autosave, run by the autosave timer: nothing unless the Config option SavingTime is not 0
// and the model was modified; with a negative SavingTime the question 9154/9155 (the interval in
// minutes) comes first and only Yes goes on. 1 when the model is to be saved (save mode 3).
int AutoSaveAction();
// The current model file name (a MAX_PATH buffer, empty for a new model) (model_file_name.cpp).
char* GetDefaultModelName();
// Copies name into out (MAX_PATH bytes) with its extension replaced by extension, or with a
// point and the extension appended when it has none.
void ReplaceExtension(char* out, const char* name, const char* extension);
