// The lists of the model that the modelling tools keep: the light list and the camera path
// list, with the plane tools' remembered plane (the named planes are in plane_names.cpp). The
// model store frees them when a model is cleared.
#include "tools/tools.h"

#include "tools/light_internal.h"
#include "modelfile/modelfile.h"

#include <stddef.h>
#include <string.h>

LightRecord* LightList = nullptr;
LINK* AnimHead = nullptr;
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

void SetAnimPairsHook() {
  ModelFileHooks.animPairs = [] { return &AnimHead; };
}
static const bool AnimPairsHookSet = (SetAnimPairsHook(), true);
