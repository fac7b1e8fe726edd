// The terrains the model carries: the current terrain and its second terrain, and their
// exchange. The terrain subsystem builds and edits them; the model store frees, checks and
// clears them with the model.
#pragma once

struct TRRN;

extern TRRN* CurrentTerrain;  // null when the model has no terrain
extern TRRN* SecondTerrain;   // the second terrain of the current one, or null

// Exchanges the current terrain with its second terrain: the second becomes current and keeps
// the former current one as its second terrain.
void ExchangeTerrains();
