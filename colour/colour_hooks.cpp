// The table of the colour system's calls into higher subsystems; empty until they fill it.
#include "colour/colour_hooks.h"

ColourHookTable ColourHooks = {};
