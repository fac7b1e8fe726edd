// The depth list: the display list of the current model context, one LINK cell for each
// polygon the view shows. Polygons leave it before they are deleted or changed.
#include "display/display.h"

LINK* DepthListHead = nullptr;

void RemoveDepthList(POLY* polygon) {
  if (polygon) RemoveLinkOf(&DepthListHead, polygon);
}
