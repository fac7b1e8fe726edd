// The model store's hooks that the colour subsystem serves (model/model_hooks.h).
#pragma once

// Fills the model store's hooks into the colour subsystem (the current shade and wire, the
// fitting of texture mappings); start-up calls it, and each file that serves one of them runs it
// by itself when it is part of the program (current_colours.cpp).
void SetColourModelHooks();
