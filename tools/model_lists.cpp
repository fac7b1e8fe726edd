// The lists of the model that the modelling tools keep: the light list, the camera path list
// and the named working planes, with the plane tools' remembered plane. The model store frees
// them when a model is cleared and drops a plane's name when the plane goes.
#include "tools/tools.h"

#include "tools/light_internal.h"

#include <stddef.h>
#include <string.h>

LightRecord* LightList = nullptr;
LINK* AnimHead = nullptr;
NamedPlane* NamedPlanes = nullptr;
PLANE* RememberedPlane = nullptr;

void ClearLightList() {
  ForgetHoveredLight(nullptr);  // the light cursor goes with the lights
  LightRecord* light = LightList;
  LightList = nullptr;
  while (light) {
    LightRecord* next = light->next;
    Free(light);
    light = next;
  }
}

void FreeCameraPath() {
  LINK* cell = AnimHead;
  AnimHead = nullptr;
  while (cell) {
    LINK* next = cell->next;
    DeletePoly((POLY*)cell->item);
    FreeLink(cell);
    cell = next;
  }
}

const char* PlaneNameOf(const PLANE* plane) {
  for (NamedPlane* e = NamedPlanes; e; e = e->next)
    if (e->plane == plane) return e->name;
  return nullptr;
}

int AddPlaneName(PLANE* plane, const char* name) {
  if (!plane || !name) return -1;
  for (NamedPlane* e = NamedPlanes; e; e = e->next)
    if (lstrcmpA(e->name, name) == 0) return 0;
  size_t length = strlen(name);
  NamedPlane* entry = (NamedPlane*)Allocate(offsetof(NamedPlane, name) + length + 1);
  if (!entry) return -1;
  entry->plane = plane;
  entry->builtIn = 0;
  memcpy(entry->name, name, length + 1);
  int index = 0;
  NamedPlane** at = &NamedPlanes;
  while (*at && lstrcmpA(name, (*at)->name) >= 0) {
    at = &(*at)->next;
    ++index;
  }
  entry->next = *at;
  *at = entry;
  return index;
}

void RemovePlaneName(const PLANE* plane) {
  for (NamedPlane** at = &NamedPlanes; *at; at = &(*at)->next) {
    if ((*at)->plane == plane) {
      NamedPlane* entry = *at;
      *at = entry->next;
      Free(entry);
      return;
    }
  }
}
