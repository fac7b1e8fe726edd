// The Join tool's step (join_step.cpp).
#pragma once

#include "model/model.h"

// The join step (join_step.cpp). The Join tool raises RubberClicks and calls JoinPolyStep once
// per click on an edge (the gravity hit's polygon and vertex); EDGE flag 0x80 marks a clicked
// point, whose attribute holds the click number, and copies carry the marks along.
// Joins the clicked polygon to the newest outline (TempPoly): 1 when a new outline was pushed
// in front of the chain, 0 when nothing changed (the outline itself clicked, no hit, no
// crossing with the outline, or no memory).
int JoinPolyStep();
// The highest click number met walking from the cell's neighbour (next when forward, prev
// otherwise) until a list end, the start cell, or the stop cell when it is an intersection
// node; 0 when none. length, when given, receives the model-space path length from the
// neighbour to that mark, kNoValue when no mark was met.
int NewestClickBeyond(EDGE* cell, EDGE* stop, int forward, double* length);
// The crossings of two polygons as IntersectPolys inserts them, with every touch inserted while
// the Join tool is the current sub tool.
int IntersectPolys(POLY* a, POLY* b);
