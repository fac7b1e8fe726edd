// The table of the geometry kernel's calls into higher subsystems (geometry_hooks.h).
#include "geometry/geometry_hooks.h"

GeometryHookTable GeometryHooks;
