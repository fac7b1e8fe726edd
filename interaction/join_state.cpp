// The running tool's click state that the Join tool shares with the geometry kernel: the
// number of clicks so far, the newest outline built from them and the cursor point in model
// coordinates.
#include "interaction/interaction.h"

int RubberClicks = 0;
POLY* TempPoly = nullptr;
Vec3 RubberPoint = {0, 0, 0};
