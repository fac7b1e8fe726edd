// The current terrain of the model and its second terrain; the model clearing resets both and
// freeing a terrain forgets it here.
#include "terrain/terrain.h"

TRRN* CurTerrain = nullptr;
TRRN* SecondTerrain = nullptr;
