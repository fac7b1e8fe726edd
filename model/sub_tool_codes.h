// The codes of the floor tool's sub tools, which the model store reads as well as the tool: the
// extras shown every time (DrawExtras) and the structure listing of the current building, floor
// or slab.
#pragma once

// Pick the current building, copy and delete floors, pick the current floor and slab.
const int kSubPickBuilding = 4440, kSubCopyFloor = 4450, kSubDeleteFloors = 4451,
          kSubPickFloor = 4452, kSubPickSlab = 4458;
