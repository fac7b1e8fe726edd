// Terrain: what other subsystems call. So far the current terrain of the model and the second
// terrain that hangs from it.
#pragma once

#include "model/model.h"

extern TRRN* CurTerrain;     // null when the model has no terrain
extern TRRN* SecondTerrain;  // the second terrain of the current one, or null

// The parcel builder of the terrain parcel tool (terrain_parcel.cpp): the outline becomes
// the polygon of a new PARCL with the parcel shade. Laying the parcel onto a terrain is not
// built yet: with a current terrain nothing is made and the result is null.
PARCL* MakeTerrainParcel(POLY* outline);

// Exchanges the current terrain with its second terrain: the second becomes current and keeps
// the former current one as its second terrain.
void ExchangeTerrains();

// One point of a terrain's grid, as far as the model file keeps it.
struct TerrainPoint {
  Vec3 pos;
  uint8_t edge;      // parcel-edge byte
  uint8_t flags;     // 0x04, 0x08: the cell's diagonal
  uint16_t attr[2];  // colour or texture of the two triangles of the cell
};

// Writes the terrain's Nu x Nv grid points into the current model file, row by row, as
// 30-byte records; nothing for a terrain without points.
void SaveTerrainGrid(const TRRN* terrain);
// Reads them back into a new point array of the terrain (Nu and Nv as read with its record);
// only the diagonal bits of the point flags are kept. 1 when read (no array for Nu or Nv 0);
// 0 after message 9008/9114 (a negative size, or more points than the file holds) or
// 9008/9115 (a coordinate that is not finite or far out of range), the terrain without points.
const uint8_t kTerrainDiagonalBits = 0x0C;
int LoadTerrainGrid(TRRN* terrain);

// Renumbers the triangle attributes of the current terrain through a shade mapping table of
// count entries; values beyond the table become 0.
void RemapTerrainAttrs(const int16_t* table, int count);
