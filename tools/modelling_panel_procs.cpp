// The item procedures of the modelling tools' panels whose tools are not built yet: the text
// panels and the rounding of selected elements. They are bound by name with the tool panels, so
// that the panels' items reach them; each call is traced and changes nothing.
#include "tools/tools.h"

static int32_t NotBuilt(const char* name, const char* panel, int32_t id, int32_t notification) {
  TraceToFile("%s(%d, %d): the %s is not built yet\n", name, id, notification, panel);
  return 0;
}

int32_t Dyn_VRound(int32_t id, int32_t notification, intptr_t) {
  return NotBuilt("Dyn_VRound", "rounding of selected elements", id, notification);
}
