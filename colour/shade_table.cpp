// The shade table: the surface colours that polygons refer to by index. So far its size,
// which the options check shade numbers against; the table starts with one step of entries.
#include "colour/colour.h"

static int ShadeEntries = kShadeTableStep;

int ShadeCount() { return ShadeEntries; }
