// The item procedures of the terrain tools' panels, bound by name with the tool panels. The
// terrain definition and modification tools are not built yet: the procedures trace each call
// and change nothing.
#include "terrain/terrain.h"

#include "core/core.h"

int32_t Dyn_Trndef(int32_t id, int32_t notification, intptr_t) {
  TraceToFile("Dyn_Trndef(%d, %d): the terrain definition panel is not built yet\n", id,
              notification);
  return 0;
}

int32_t Dyn_Trnmod(int32_t id, int32_t notification, intptr_t) {
  TraceToFile("Dyn_Trnmod(%d, %d): the terrain modification panel is not built yet\n", id,
              notification);
  return 0;
}
