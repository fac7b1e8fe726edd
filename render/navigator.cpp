// The View Navigator's window at shutdown: the least form until the OpenGL navigation is built
// (no navigator window exists yet). The call leaves a trace line.
#include "core/core.h"
#include "render/render.h"

void CloseNavigator() { TraceToFile("CloseNavigator: no navigator window\n"); }
