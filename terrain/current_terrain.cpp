// The current terrain of the model and its second terrain; the model clearing resets both and
// freeing a terrain forgets it here.
#include "terrain/terrain.h"

TRRN* CurTerrain = nullptr;
TRRN* SecondTerrain = nullptr;

void ExchangeTerrains() {
  TRRN* other = CurTerrain ? CurTerrain->backup : SecondTerrain;
  if (!other) return;
  TRRN* old = CurTerrain;
  if (old) old->backup = nullptr;
  other->backup = old;
  CurTerrain = other;
  SecondTerrain = old;
}

// The grid points of this program's terrain carry no triangle attributes yet (the terrain
// grid records are opaque here), so there is nothing to renumber; the table is only checked.
void RemapTerrainAttrs(const int16_t* table, int count) {
  if (!CurTerrain || !table || count <= 0) return;
  TraceMasked(2, "RemapTerrainAttrs: %d entries, terrain %p keeps its attributes\n", count,
              (void*)CurTerrain);
}
