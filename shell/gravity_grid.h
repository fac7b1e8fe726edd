// The screen grid of a crowded working plane for the gravity search (gravity_grid.cpp):
// which members of the plane's list the search must look at for a cursor point, so that a
// search there does not walk every member. Internal to the shell's gravity.
#pragma once

#include <vector>

#include "model/nodes.h"

// A plane of this many members or more is searched through its grid (tests change it).
extern int32_t GravityGridFrom;

// Whether a polygon of a candidate list takes part in the search (gravity.cpp).
bool GravityPolyCandidate(const POLY* p);

// The members of the plane's list that the search at (x, y) must look at, in the list's
// order: every member that the walk of the whole list would not pass by its screen box alone.
// False when the plane is not searched through a grid (too few members, members not marked
// as listed on it, or a point outside the grid): the caller walks the list.
bool CrowdedPlaneCandidates(PLANE* plane, double x, double y, std::vector<Node*>* out);
