// The panels' blocks in model and layout files: the unit state words and the layout file
// header.
#pragma once

#include <stdint.h>

#include "modelfile/modelfile.h"

// The unit state words of model and layout files (signed 16-bit words): per unit type its id
// and current unit, then per unit its key, kind-and-precision word and precision, closed by 0;
// a final 0 ends the list. Until the Units menu is built only the closing 0 is written and the
// words read are dropped. Load and Skip return 0 for a damaged
// list (the sticky read error is set).
void SaveUnitState();
int LoadUnitState();
int SkipUnitState();

// The header of a layout file: LayoutFileHeader in modelfile/modelfile.h.
extern const char kLayoutHeaderText[];
// The folder of the layout files (Default.cfg, Current.cfg, Previous.cfg), ending with a
// backslash: the program's folder unless the panels were given another.
const char* GetLayoutFolder();
