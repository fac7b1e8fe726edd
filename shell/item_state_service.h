// The states of the panel and status-line items as the rest of the program reads and changes
// them (the panel items hold them), and the status line's state saved and put back whole.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <vector>

#include "core/vector_math.h"

// ---------------------------------------------------------------------------------------------
// Panel and status-line item states (item_states.cpp)
// ---------------------------------------------------------------------------------------------

// Status-line item 4029 (menu item 329): display the selected elements.
const int kItemShowSelected = 4029;

// The state of a panel item is the one the panel layer keeps. GetPanelItemState: its low four
// bits, non-zero while pressed (0 for an id that names no item). PressPanelItem presses it as
// the user would (the others of its radio group released, its procedure told);
// ReleasePanelItem releases a pressed toggle outside a radio group; TogglePanelItem releases a
// pressed item, presses a released one. An id that names no item is ignored.
int GetPanelItemState(int id);
void PressPanelItem(int id);
void ReleasePanelItem(int id);
void TogglePanelItem(int id);
// The radio group of a toggle item of the loaded configuration (the drawing methods' group,
// a main tool's group of sub tools ...), 0 for any other item; -1 for an id that names no item.
int GetPanelItemGroup(int id);

// The pressed states of every toggle item, to be put back whole without running procedures (a
// refused model file's environment leaves no item pressed or released).
struct PanelItemStates {
  std::vector<int32_t> ids;
  std::vector<uint16_t> states;
};
void SavePanelItemStates(PanelItemStates* out);
void RestorePanelItemStates(const PanelItemStates* in);

// The status line's items 4002 to 4031 (the coordinate locks 4006 to 4010 among them), the
// lock order and locked values and the fixing condition, saved, changed and put back as one
// state (coord_input.cpp).
const int kFixItemFirst = 4006, kFixItemCount = 5;
const int kStatusItemBase = 4000, kStatusItemFirst = 4002, kStatusItemLast = 4031;
struct StatusState {
  int16_t items[32];     // full state words by item id - 4000; entries 0 and 1 are always 0
  int16_t lockOrder[5];  // x, y, z, distance, angle: 0 not locked, 1 the newest lock
  int16_t lineKind, planeKind, saved4002;
  Vec3 fixPoint, fixDirection;  // meaningful only when a kind is set
  double locked[5];
};
void SaveStatusState(StatusState* state);
// Sets or clears an item of the block; a lock item (4006-4010) on takes the current read-out
// value and becomes the newest lock, off closes the gap in the lock order.
void SetStateItem(StatusState* state, int id, int value);
// Value 0: no fixing condition in the block (other values leave it).
void SetStateFixing(StatusState* state, int value);
void RestoreStatusState(const StatusState* state);
