// A terrain built from the points of a terrain text file (terrain_import.cpp), as the open
// dialog calls it after TerrainConvert.
#pragma once

#include "model/model.h"

// The hull outline of the last generated terrain (the terrain's parcel polygon).
extern POLY* HullOutline;
// Builds a new current terrain from TerrainInputPoints (TerrainConvert read them): with a
// terrain current, asks 9620/9625 (merging) or 9620/9636 (the file replaces the model) and
// does nothing on No; without one, nothing unless proceed. The grid is generated first, so
// that input refused with a message leaves the model as it was; then, unless merging, the
// model is cleared. The new terrain gets its walls, its hull as an active constructor and as
// its parcel, and the view is fitted. The input list is freed in any case. 1 when a terrain
// was built.
int BuildTerrainNet(int proceed);
