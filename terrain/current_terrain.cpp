// The working plane and colour index the terrain tools keep (the current terrain of the model
// and its second terrain are the model store's, model/current_terrains.h).
#include "terrain/terrain.h"

PLANE* TerrainWorkPlane = nullptr;
int TerrainColourIndex = 0;

// The shade conversion is made while a file's environment is read, before the file's terrain
// exists; the surfaces of the terrain in force then are already numbered for the running
// tables, so they are not renumbered here yet and the table is only checked.
void RemapTerrainAttrs(const int16_t* table, int count) {
  if (!CurrentTerrain || !table || count <= 0) return;
  TraceMasked(2, "RemapTerrainAttrs: %d entries, terrain %p keeps its attributes\n", count,
              (void*)CurrentTerrain);
}
