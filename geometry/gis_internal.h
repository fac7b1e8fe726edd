// Helpers shared by the three files of the Gis stack, not for other subsystems: taking a slot
// for any kind of element, and small value forms of the vector helpers that keep the
// intersection formulas readable.
#pragma once

#include "geometry/geometry.h"
#include "geometry/vec_values.h"

#include <math.h>

// A zeroed element of the kind in front of chain next, after the check before allocations;
// -1 when no slot is free.
int GisNewElement(int32_t kind, int next);
// A point element in front of chain next; plane null: a point without a plane.
int GisNewPoint(int next, const Vec3* point, const PlaneEq* plane);
// Puts a new point in front of *chain; *chain stays as it was when no slot is free.
void GisPrependPoint(int* chain, const Vec3* point, const PlaneEq* plane);
// The last slot of a non-empty chain.
int GisChainLast(int chain);
// Appends chain b behind the last element of chain a; the head of the joined chain.
int GisJoinChains(int a, int b);

