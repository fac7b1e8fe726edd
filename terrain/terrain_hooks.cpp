// The table of the terrain's calls into higher subsystems; empty until they fill it.
#include "terrain/terrain_hooks.h"

TerrainHookTable TerrainHooks = {};
