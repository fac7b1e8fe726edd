// Developer dumps of one polygon with its vertices and holes, line by line to the trace window
// or the trace file, and the short names of the flag bytes of model nodes.
#pragma once

struct Node;
struct POLY;
struct EDGE;
struct Vec3;

// "geom:" with the polygon flag names, " attr:" with the state names and " kind:" with the
// draw-flag names, each joined by plus signs; the buffer holds at least kFlagTextSize chars.
const int kFlagTextSize = 160;
char* PolyFlagText(const POLY* poly, char* buffer);
// The state names of a vertex cell's flag byte.
char* VertexFlagText(const EDGE* vertex, char* buffer);
// The dump of a polygon, its vertices and its holes. A null label starts a new dump: the line
// "= = = NEW = = =" comes first and the label is "Poly:". The point (may be null) is printed
// with its distance to the polygon's plane.
void TracePoly(const POLY* poly, const char* label, const Vec3* point);
void TracePolyToFile(const POLY* poly, const char* label, const Vec3* point);
// The window dump with the sibling link and the texture mapping instead of the plane.
void TracePolySurface(const POLY* poly, const char* label);
