// The item procedures of the modelling tools' panels whose tools are not built yet: the text
// panels. They are bound by name with the tool panels, so that the panels' items reach them;
// each call is traced and changes nothing.
#include "tools/tools.h"

static int32_t NotBuilt(const char* name, const char* panel, int32_t id, int32_t notification) {
  TraceToFile("%s(%d, %d): the %s is not built yet\n", name, id, notification, panel);
  return 0;
}

int32_t Dyn_RichText(int32_t id, int32_t notification, intptr_t) {
  return NotBuilt("Dyn_RichText", "text panel", id, notification);
}
