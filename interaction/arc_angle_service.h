// The engine's arc-angle input: the signed angle of the cursor about an axis, measured from a
// start point on a circle, followed continuously past half and whole turns.
#pragma once

#include "core/vector_math.h"

// Starts the input about the axis (a direction) through the centre from the start point, with
// the number of divisions of a whole turn (the step of a free angle is the angle over them).
// The flags are kept for callers that ask for a snapped start; they change nothing here.
void StartArcAngle(const Vec3* axis, const Vec3* centre, const Vec3* start, int divisions,
                   int snapStart, int fixPlane);
// The angle of the cursor point now (radians, positive right-handed about the axis), the start
// angle of a free angle (0) and its step (the angle over the divisions): 0 when the angle did
// not change since the last call.
int TrackArcAngle(double* angle, double* start, double* step);
// The same for a given point instead of the cursor point.
int TrackArcAngleAt(const Vec3* point, double* angle, double* start, double* step);
