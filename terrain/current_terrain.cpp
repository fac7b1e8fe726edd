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
