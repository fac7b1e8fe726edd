// Terrain: what other subsystems call. So far the current terrain of the model and the second
// terrain that hangs from it.
#pragma once

#include "model/model.h"

extern TRRN* CurTerrain;     // null when the model has no terrain
extern TRRN* SecondTerrain;  // the second terrain of the current one, or null

// Renumbers the triangle attributes of the current terrain through a shade mapping table of
// count entries; values beyond the table become 0.
void RemapTerrainAttrs(const int16_t* table, int count);
