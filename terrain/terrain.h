// Terrain: what other subsystems call. So far the current terrain of the model and the second
// terrain that hangs from it.
#pragma once

#include "model/model.h"

extern TRRN* CurTerrain;     // null when the model has no terrain
extern TRRN* SecondTerrain;  // the second terrain of the current one, or null

// Exchanges the current terrain with its second terrain: the second becomes current and keeps
// the former current one as its second terrain.
void ExchangeTerrains();
