// The shade table: the surface colours that polygons refer to by index. So far its size,
// which the options check shade numbers against; the table starts with one step of entries.
#include "colour/colour.h"

#include "core/core.h"

static int ShadeEntries = kShadeTableStep;

int ShadeCount() { return ShadeEntries; }

static_assert(kShadeTableStep == kShadeCountAtStart, "core checks shade numbers against this");

// Core's shade options check their numbers through this.
void SetColourCoreHooks() { CoreHooks.shadeCount = ShadeCount; }
static const bool ColourHooksSet = (SetColourCoreHooks(), true);
