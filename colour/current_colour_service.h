// The current shade and wire colours and the texture mappings of polygons.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

// ---------------------------------------------------------------------------------------------
// Current colours (current_colours.cpp)
// ---------------------------------------------------------------------------------------------

// The current surface colour index (shade entry) and line colour index (wire entry) that new
// paint takes and the colour-sensitive selection compares with.
int CurShadeNumber();
int CurWireNumber();
void SetCurShadeNumber(int shade);
void SetCurWireNumber(int wire);

// ---------------------------------------------------------------------------------------------
// Texture mappings of polygons (tex_mapping.cpp)
// ---------------------------------------------------------------------------------------------

struct POLY;

// A texture mapping: five reals, kept in the first field of a polygon's surface attachment.
struct TexMapping {
  double part[5];
};
static_assert(sizeof(TexMapping) == 40, "a texture mapping is 40 bytes");

// The mapping that paint without a mapping of its own takes.
TexMapping* CurTexMapping();
// Gives the polygon the mapping (mask 0: whole; else the parts whose bits 0x01 .. 0x10 are set),
// or with remove set drops the polygon's own mapping. 1 when something changed.
int SetPolyTexMapping(POLY* polygon, const TexMapping* mapping, int remove, int mask);
// The axes a polygon's mapping is measured in: origin its first vertex, u the plane's horizontal
// direction ((1, 0, 0) on a horizontal plane), v = normal x u, both reversed when v points
// down. Without plane or vertices, or on the HyperPlane: origin 0 and the base plane's normal.
void TexAxes(const POLY* polygon, Vec3* origin, Vec3* u, Vec3* v);
// Refits the target's mapping (a copy of the source's) so that the texture lies on the target
// as it lay on the source, the copy being scaled by scale about the origin. 1, or 0 without
// planes or mappings (nothing changes).
int FitTexMapping(const POLY* source, POLY* target, double scale);
