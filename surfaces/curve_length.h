// Arc lengths of curve records: one cubic segment (the surface code measures the iso-curves it
// fits tangents to with it), a piece between two parameters, a whole path, and the parameter at
// which a length measured from the start is reached (the animation's constant-speed camera).
#pragma once

#include <stdint.h>

struct CurveRecord;

// The arc length of segment s (from node s to node s + 1) of the curve as its nodes and
// tangents now stand; 0 for a null curve or a segment index outside 0..n - 1.
double PathSegmentLength(const CurveRecord* curve, int32_t segment);
// The length between the parameters t0 and t1 (clamped into 0..n); 0 when t1 <= t0.
double SegmentArcLength(const CurveRecord* curve, double t0, double t1);
// The sum of all segment lengths; 0 for a null curve or one of no segment.
double PathLength(const CurveRecord* curve);
// The parameter at which the length from the start reaches s (within 1e-10); segments of no
// length are skipped; n when s is negative or beyond the end.
double PathParamAtLength(const CurveRecord* curve, double s);
