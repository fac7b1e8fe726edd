// Services of the application shell that the other subsystems call: the main frame window,
// the keyboard record, the current layer, busy periods, menu texts, the common Save dialog,
// the coordinate-input trace switch, the states of panel and status-line items, and the last
// snap (gravity) hit.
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
