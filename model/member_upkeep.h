// Upkeep of the plane member lists for work that changes them by other means than the member
// operations of planes.h (the loaders, the repair): what such work tells the marks of listed
// members and the depth tables kept while the member index is paused.
#pragma once

#include "model/nodes.h"

// Cells were put in or taken out of the plane's list by other means: its members are searched
// until it is indexed again, and its depth table of a pause is dropped.
void MembersChangedByHand(PLANE* plane);
// Gives a polygon another depth byte; code that sets the depth of a listed polygon while the
// member index is paused goes through this, so that a depth table of its plane stays right.
void SetMemberDepth(POLY* polygon, uint8_t depth);
// What is kept of the plane beside its record goes (the record is freed).
void ForgetPlaneMarks(const PLANE* plane);
