// The model store's hooks that the object library serves (model/model_hooks.h).
#pragma once

// Fills the model store's hooks into the object library (the parameters of placed objects, the
// opened library elements); start-up calls it, and each file that serves one of them runs it by
// itself when it is part of the program (inst_params.cpp).
void SetObjectsModelHooks();
