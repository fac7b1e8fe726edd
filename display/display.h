// The display pipeline: what other subsystems call. So far the depth list, the display list
// of the current model context that holds every polygon the view shows.
#pragma once

#include "model/model.h"

// The depth list: LINK cells whose items are the POLY nodes shown; a polygon is held by one
// cell at most.
extern LINK* DepthListHead;

// Takes a polygon out of the depth list; a polygon that is not in it is no error.
void RemoveDepthList(POLY* polygon);
