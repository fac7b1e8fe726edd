// The placement panel of library elements. The placement tool, its panel values and the element
// box are not built yet; the reset that the command-state refresh asks for and the panel's item
// procedure are traced.
#include "objects/objects.h"

void InitPlaceLibElem() {
  TraceToFile("InitPlaceLibElem: the library placement panel is not built yet\n");
}

int32_t Dyn_PutLibObj(int32_t id, int32_t notification, intptr_t) {
  TraceToFile("Dyn_PutLibObj(%d, %d): the library placement panel is not built yet\n", id,
              notification);
  return 0;
}

void PlaceLibElemSideChanged(int negated) {
  TraceToFile("PlaceLibElemSideChanged(%d): the library placement tool is not built yet\n",
              negated);
}
