// The table of the render subsystem's calls into higher subsystems; empty until they fill it.
#include "render/render_hooks.h"

RenderHookTable RenderHooks = {};
