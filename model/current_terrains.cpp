// The current terrain of the model and its second terrain, and their exchange.
#include "model/current_terrains.h"

#include "model/model.h"

TRRN* CurrentTerrain = nullptr;
TRRN* SecondTerrain = nullptr;

void ExchangeTerrains() {
  TRRN* other = CurrentTerrain ? CurrentTerrain->backup : SecondTerrain;
  if (!other) return;
  TRRN* old = CurrentTerrain;
  if (old) old->backup = nullptr;
  other->backup = old;
  CurrentTerrain = other;
  SecondTerrain = old;
}
