// What the element builders share between their files: the builders by main tool, the common
// finishing of a one-polygon element and the outline copies.
#pragma once

#include "model/model.h"

Node* FinishOnePolyElem(int kind, POLY* polygon, int16_t shade, double thickness);
Node* BuildFloorElem(POLY* polygon);
Node* BuildBuildingElem(POLY* polygon);
Node* BuildRoofElem(POLY* polygon);
// A closed outline that a builder may use up: the polygon itself, or a copy with new points
// (without the hole and constructor flags) when the polygon was taken from the model or sits
// in a constructor that stays. *source, when given, receives the polygon copied (or null).
POLY* OutlineToUse(POLY* polygon, POLY** source);
// The shade of a kind's polygons from BuildDefaults, the building shade in single-shade mode.
int16_t StructureShade(int kind);
