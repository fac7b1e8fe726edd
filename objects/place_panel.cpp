// The placement panel of library elements. The placement tool, its panel values and the element
// box are not built yet; the reset that the command-state refresh asks for is traced.
#include "objects/objects.h"

void InitPlaceLibElem() {
  TraceToFile("InitPlaceLibElem: the library placement panel is not built yet\n");
}
