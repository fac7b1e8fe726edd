// The arc length of one cubic segment of a curve record, as the surface code measures the
// iso-curves it fits tangents to.
#pragma once

#include <stdint.h>

struct CurveRecord;

// The arc length of segment s (from node s to node s + 1) of the curve as its nodes and
// tangents now stand; 0 for a null curve or a segment index outside 0..n - 1.
double PathSegmentLength(const CurveRecord* curve, int32_t segment);
