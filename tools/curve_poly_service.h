// What the free-form surfaces use of the outline tools: a polygon's curve turned into its
// vertex chain.
#pragma once

struct POLY;

// Replaces the vertex chain of a polygon that carries a curve by points on it; 1, or 0 when
// the polygon has no curve.
int CurveToPoly(POLY* polygon, double tolerance);
