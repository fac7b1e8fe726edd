// The View Navigator's window: the least form until the OpenGL navigation is built. Opening it
// leaves a trace line and makes no window; closing it at shutdown leaves a trace line and
// releases the OpenGL colour correction tables, as closing the navigator does.
#include "core/core.h"
#include "render/render.h"

void CloseNavigator() {
  TraceToFile("CloseNavigator: no navigator window\n");
  oglFreeGammaTables();
}

void OpenViewNavigator(int mode) {
  TraceToFile("OpenViewNavigator(%d): not part of this program yet\n", mode);
}

HWND GetViewNavigatorWindow() { return nullptr; }
