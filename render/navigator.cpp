// The View Navigator's window at shutdown: the least form until the OpenGL navigation is built
// (no navigator window exists yet). The call leaves a trace line and releases the OpenGL colour
// correction tables, as closing the navigator does.
#include "core/core.h"
#include "render/render.h"

void CloseNavigator() {
  TraceToFile("CloseNavigator: no navigator window\n");
  oglFreeGammaTables();
}
