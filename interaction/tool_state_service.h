// The current main and sub tool and the running tool's state: rubber on, clicks, beeps,
// nested tools, the temporary polygon and the current point.
#pragma once

#include "model/model.h"

// ---------------------------------------------------------------------------------------------
// The current tool and the floor numbering
// ---------------------------------------------------------------------------------------------

// The command ids of the current main tool (4387 selection ... 4400, 4554 lights) and of the
// current sub tool (4408 polygons, 4440, 4452, 4458 pick the current building, floor, slab...);
// 0 before a tool has been chosen.
extern int CurMainTool;
extern int CurSubTool;
// Non-zero while a tool's input is in progress: undo and redo then only beep.
extern int RubberOn;
// The running tool accepted its start; callers that redraw outside a tool set it to 1 around
// the redraw and put it back afterwards.
extern int32_t ConstrActive;

// ---------------------------------------------------------------------------------------------
// Clicks, beeps and nested tools (rubber_state.cpp)
// ---------------------------------------------------------------------------------------------

// The flags of the last mouse-button event; kClickSecondButton marks the second button.
extern int LastClickFlags;
const int kClickSecondButton = 0x02;
// The standard message beep.
void Beep();
// Set when a click on something selected is to move it: the drag tool takes the selection.
extern int DragSelection;
// The tool that CallRubber was asked to start last (17: the drag tool), 0 for none, and the
// value and flags it was asked with, whether or not it started.
const int kToolDrag = 17;
struct NestedToolRecord {
  int code;
  int value;
  int flags;
};
extern NestedToolRecord NestedTool;
// (CallRubber, the engine's start of a nested tool, is declared with the rubber engine in
// rubber_service.h; it also keeps its arguments here.)

// ---------------------------------------------------------------------------------------------
// The running tool's click state (join_state.cpp)
// ---------------------------------------------------------------------------------------------

// The number of clicks of the running tool so far, its temporary polygon (for the Join tool
// the newest outline, whose node link names the outline it was made from) and the current
// point (the cursor in model coordinates).
extern int RubberClicks;
extern POLY* TempPoly;
extern Vec3 RubberPoint;
const int kSubToolJoin = 4530;  // the Join tool's sub-tool command
