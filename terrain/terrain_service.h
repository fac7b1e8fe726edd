// The current terrain of the model and its second terrain, the terrain parcel builder and the
// exchange of the two terrains.
#pragma once

#include "model/model.h"

extern TRRN* CurrentTerrain;  // null when the model has no terrain
extern TRRN* SecondTerrain;   // the second terrain of the current one, or null

// The parcel builder of the terrain parcel tool (terrain_parcel.cpp): the outline becomes
// the polygon of a new PARCL with the parcel shade. With a current terrain the terrain is
// backed up, the outline draped onto it as its draped parcel and the grid under it marked.
PARCL* MakeTerrainParcel(POLY* outline);

// Exchanges the current terrain with its second terrain: the second becomes current and keeps
// the former current one as its second terrain.
void ExchangeTerrains();

// The one-level terrain undo: the current terrain and its backup change places (a second call
// swaps back); 1 when done, 0 when the terrain has no backup.
int RestoreTerrainBackup();
