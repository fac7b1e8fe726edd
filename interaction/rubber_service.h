// The rubber engine as lower layers call it: the rubbers drawn again after a flush or a
// repaint overwrote the view, the tools' own polygons recognised while constructor polygons
// are drawn, the start of a nested tool (the selection's drag), and the end of every tool
// before the model they work on goes.
#pragma once

struct POLY;

void RedrawRubbers();
int IsRubberPoly(const POLY* polygon);

// Starts a tool on top of the running one: value non-zero waits for its result (RET), 0 runs
// it instead; flags -1 waits for the first click, others give it the current click at once.
// ConstrActive of the new tool, or 0; while a tool is being closed the call is queued (1, or 0
// when the queue is full).
int CallRubber(int code, int value, int flags);

// Escapes the running tool and every suspended tool below it. The model store calls it before
// it clears or sets aside the model: a tool's own polygons hold points of the model's point
// list, which the clearing frees.
void EscapeAllTools();
