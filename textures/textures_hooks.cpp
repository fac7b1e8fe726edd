// The table of the texture library's calls into higher subsystems; empty until they fill it.
#include "textures/textures_hooks.h"

TexturesHookTable TexturesHooks = {};
