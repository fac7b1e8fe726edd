// The roof tools' pitches, the roof generator and the welding of element points.
#pragma once

#include <stdint.h>

#include "model/model.h"

// ---- roofs (roof_services.cpp) -------------------------------------------------------------

// The pitches (degrees) of the gable and shed roof tools.
extern double GableRoofPitch;
extern double ShedRoofPitch;
// The roof generator (roof_generator.cpp): roof faces over a closed, simple outline from each
// edge's roof parameter (the slope in degrees, above 0 and up to 90; 90 stands a vertical gable
// wall on the edge). One new polygon per edge, in edge order, as a loose chain, except that
// neighbouring edges on one line with one slope share one face; each face's first cell carries
// its edge's attribute. Equal slopes all round give a hipped roof, two opposite vertical edges
// of a rectangle a gable roof, all edges but one vertical a shed roof. Null when it cannot
// make the roof: fewer than three corners, a crossing outline, a slope out of range, or
// slopes that leave the roof open (all edges vertical).
POLY* MakeRoof(POLY* outline);
// Fits roof faces under a horizontal plane at height cutZ over the outline: not built yet,
// returns null (nothing fitted).
POLY* FitRoofOverOutline(POLY* outline, POLY* faces, double cutZ);
// Reads the roof-fit panel items into the roof-fit flags and options of BuildDefaults
// (roof_tools.cpp): the overhang switch (4929), the cut (4933-4935), the relative cut height
// (4937), the overhang from the roof height (4938, 4931).
void ReadRoofFitPanel();
// Welds the points of the elements of a LINK list together.
void WeldListPoints(LINK* list);
