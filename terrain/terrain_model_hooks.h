// The model store's hooks that the terrain subsystem serves (model/model_hooks.h).
#pragma once

// Fills the model store's hooks into the terrain subsystem (the terrain parcel builder, the
// terrain undo); start-up calls it, and each file that serves one of them runs it by itself
// when it is part of the program (terrain_parcel.cpp).
void SetTerrainModelHooks();
