// The roof tools' pitches, the roof generator and the welding of element points.
#pragma once

#include <stdint.h>

#include "model/model.h"

// ---- roofs (roof_services.cpp) -------------------------------------------------------------

// The pitches (degrees) of the gable and shed roof tools.
extern double GableRoofPitch;
extern double ShedRoofPitch;
// The roof generator: roof faces over a closed outline from each edge's roof parameter (the
// pitch in degrees; 90 stands a vertical gable wall on the edge). One new polygon per edge,
// in edge order, as a loose chain; null when it cannot make the roof. So far it makes the
// roofs of four-vertex outlines whose edges 1 and 3 stand vertical (90) and whose edges 0 and
// 2 carry pitches below 90: a gable roof for two equal pitches, a shed roof when one of them
// is 0 (that edge then carries the high wall). Other outlines give null.
POLY* MakeRoof(POLY* outline);
// Fits roof faces under a horizontal plane at height cutZ over the outline: not built yet,
// returns null (nothing fitted).
POLY* FitRoofOverOutline(POLY* outline, POLY* faces, double cutZ);
// Reads the roof-fit panel items into the roof-fit flags and options of BuildDefaults: the
// roof-fit panel is not built yet, so the settings stay as they stand.
void ReadRoofFitPanel();
// Welds the points of the elements of a LINK list together.
void WeldListPoints(LINK* list);
