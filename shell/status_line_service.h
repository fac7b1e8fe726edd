// The status line and the info line as the rubber engine and the tools below the shell use
// them: the status-line state block (items 4002 to 4031 with the coordinate locks and the
// fixing condition), item states, the prompt and info fields, the positioning switches, the
// reference point of the coordinate read-out and the snap hit. Nothing else of the shell.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

// The status-line state block (StatusState and its calls) and the item states are kept with
// the shell's item states.
#include "shell/item_state_service.h"
// ShowInfo, PromptHold and PolySideCount are the shell's info services.
#include "shell/info_service.h"
// ClearGravity forgets the snap hit.
#include "shell/gravity_service.h"
// The coordinate locks, the fixing condition and the cursor placement.
#include "shell/coord_input_service.h"

// The read-out (five values) that the cursor point has under the item states of a block; with
// havePoint 0 the cursor point is first computed again at the last mouse position. Null when
// there is no cursor point.
const double* CalcCursorCoords(const StatusState* state, int havePoint);
// Drops the fixing condition and releases the five coordinate locks.
void ClearFixingAndLocks();

// The prompt field: ShowPrompt formats the prompt (a printf format; null or empty clears it).
// A format of 256 characters or more shows the box "Too long information" and clears it; a
// text that comes out longer than 255 characters is cut to 255 and traced. PromptFieldText
// holds the prompt shown, without its newline.
extern char PromptFieldText[256];
void ShowPrompt(const char* format, ...);
// Redraws the info window fields that changed (current element, selection count, tool).
void RefreshInfoFields();

// The positioning switches of the menu commands (363/364, 365, 366): a negative value only
// asks; each returns the previous value.
int SetOneClickFixing(int value);  // positioning conditions hold for one click only
int SetAutoRefPoint(int value);    // each entered point becomes the reference point
int SetSpareToggle(int value);

// The reference point and direction of the coordinate read-out and the constraint origin.
extern Vec3 RefPoint, RefDirection, ConstraintOrigin;

// Moves the mouse pointer to a client point of the view window and asks the view to evaluate
// the cursor again.
void SetCursorToViewPoint(int x, int y);
