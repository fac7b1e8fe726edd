// Deleting many polygons in one go: the lists that name polygons (selection, active, saved
// active, hidden) are set aside while the batch runs, and the polygons the batch forgets leave
// them in one pass at its end instead of one walk of every list per polygon. Internal to the
// model store.
#pragma once

// Nestable; the lists come back when the outermost batch ends.
void BeginDeleteBatch();
void EndDeleteBatch();

// The places of the lists' cells kept between batches (poly_delete.cpp): held while
// ListPlacesHeld. Work that changes the item of a cell in one of the lists, or puts a cell in
// after the first without making it, calls ForgetListPlaces; FreeLink tells ForgetListPlaceOf
// of every cell it frees.
struct LINK;
extern bool ListPlacesHeld;
void ForgetListPlaces();
void ForgetListPlaceOf(const LINK* cell);
// Every kept place of the store dropped: the lists' cells, single detaches and unlinks (a new
// model).
void ForgetKeptPlaces();

// A freed element leaves the selection, active, saved active and hidden lists (in the delete
// batch that runs, else in one of its own), with the current active cell, CurPoly and the
// collected library objects that name it.
struct Node;
void ForgetElemInLists(Node* element);
// A node taken into undo storage (a polygon, a hole, an element or a constructor point set)
// leaves the same lists and stops being CurPoly, the last selected polygon, the snap hit or
// the picked surface polygon: no later command may reach a node that is out of the model
// through them. Its state bits stay, so that undo puts an active polygon back on the active
// list.
void ForgetHeldNode(Node* node);
