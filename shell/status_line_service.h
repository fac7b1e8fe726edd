// The status line and the info line as the rubber engine and the tools below the shell use
// them: the status-line state block (items 4002 to 4031 with the coordinate locks and the
// fixing condition), item states, the prompt and info fields, the positioning switches, the
// reference point of the coordinate read-out and the snap hit. Nothing else of the shell.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

// The status line's items 4002 to 4031 (the coordinate locks 4006 to 4010 among them) and the
// fixing condition, saved, changed and put back as one state.
const int kFixItemFirst = 4006, kFixItemCount = 5;
const int kStatusItemBase = 4000, kStatusItemFirst = 4002, kStatusItemLast = 4031;
struct StatusState {
  int16_t items[32];  // by item id - 4000; entries 0 and 1 are always 0
  int32_t fixing;
};
extern int32_t StatusFixing;  // the fixing condition of the status line
void SaveStatusState(StatusState* state);
void SetStateItem(StatusState* state, int id, int value);
void SetStateFixing(StatusState* state, int value);
void RestoreStatusState(const StatusState* state);
// Recomputes the coordinate read-out of the cursor for a block (mode 1: relative to the
// reference point).
void CalcCursorCoords(StatusState* state, int mode);
// Drops the fixing condition and releases the five coordinate locks.
void ClearFixingAndLocks();

// Item states of panels and the status line (non-zero while pressed).
int GetPanelItemState(int id);
void PressPanelItem(int id);
void ReleasePanelItem(int id);
void TogglePanelItem(int id);

// The prompt field (at most 255 characters shown) and the info message.
extern char PromptFieldText[256];
void ShowPrompt(const char* text);
void ShowInfo(const char* format, ...);
// Negative while a command's own prompt is held on the status line.
extern int PromptHold;
// Redraws the info window fields that changed (current element, selection count, tool).
void RefreshInfoFields();

// The positioning switches: a negative value only asks; each returns the previous value.
int SetOneClickFixing(int value);  // positioning conditions hold for one click only
int SetAutoRefPoint(int value);    // each entered point becomes the reference point

// The reference point and direction of the coordinate read-out and the constraint origin.
extern Vec3 RefPoint, RefDirection, ConstraintOrigin;

// The side count of the polygon drawing methods (at least 3).
extern int PolySideCount;

// Forgets the snap hit, so that the next pointer move searches again.
void ClearGravity();
// Moves the mouse pointer to a client point of the view window and asks the view to evaluate
// the cursor again.
void SetCursorToViewPoint(int x, int y);
