// The table of the surfaces' calls into higher subsystems; empty until they fill it.
#include "surfaces/surfaces_hooks.h"

SurfacesHookTable SurfacesHooks = {};
