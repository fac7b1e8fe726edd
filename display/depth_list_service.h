// The depth list of the display: the list of every polygon the view shows, with its pointer
// hash, as the model store and the model files keep it up to date.
#pragma once

#include "model/model.h"

// The depth list: LINK cells whose items are the POLY nodes shown; a polygon is held by one
// cell at most.
extern LINK* DepthListHead;
// Set when the pending entries of the depth list have been ordered.
extern int32_t DepthListOrdered;
// The pointer hash over the depth list's cells (sentinel: the address of DepthListHead).
extern PtrHash DepthHash;

// Makes a depth hash over DepthListHead (1024 buckets) whose cells are the model's LINK cells;
// it is ready (the list kept in its order) when the list it is made for is empty.
int InitDepthHash(PtrHash* hash);

// Takes a polygon out of the depth list and marks its screen box (when it was projected) in
// the clear rectangle; a polygon that is not in it is no error. While the depth hash is ready
// the polygon is found through its bucket.
void RemoveDepthList(POLY* polygon);
// Adds a polygon to the depth list without ordering it (once) and extends the model box by
// its points. While the depth hash is ready the cell goes where the hash keeps it.
void AppendDepthList(POLY* polygon);
// A batch of removals: between the two calls (nested, the outermost counts) the polygons
// removed are only noted, and they leave the list together when the batch ends (many in one
// pass over the list). A polygon appended meanwhile is taken off the note and stays listed.
void BeginDepthRemovals();
void EndDepthRemovals();
// The depth list leaves the hash's order (a pipeline that orders it calls this): the hash is
// emptied and the list is walked from then on, until ClearDepthList makes it ready again.
void DropDepthHash();

// Frees every cell of the depth list and empties the buckets of its hash.
void ClearDepthList();

// The ordering of the depth list: InsertDepthList and the depth-order switches.
#include "display/depth_order.h"
