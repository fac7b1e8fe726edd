// The current terrain of the model and its second terrain, and the working plane and colour
// index the terrain tools keep; the model clearing resets the terrains and
// freeing a terrain forgets it here.
#include "terrain/terrain.h"

TRRN* CurrentTerrain = nullptr;
TRRN* SecondTerrain = nullptr;
PLANE* TerrainWorkPlane = nullptr;
int TerrainColourIndex = 0;

void ExchangeTerrains() {
  TRRN* other = CurrentTerrain ? CurrentTerrain->backup : SecondTerrain;
  if (!other) return;
  TRRN* old = CurrentTerrain;
  if (old) old->backup = nullptr;
  other->backup = old;
  CurrentTerrain = other;
  SecondTerrain = old;
}

// The shade conversion is made while a file's environment is read, before the file's terrain
// exists; the surfaces of the terrain in force then are already numbered for the running
// tables, so they are not renumbered here yet and the table is only checked.
void RemapTerrainAttrs(const int16_t* table, int count) {
  if (!CurrentTerrain || !table || count <= 0) return;
  TraceMasked(2, "RemapTerrainAttrs: %d entries, terrain %p keeps its attributes\n", count,
              (void*)CurrentTerrain);
}
