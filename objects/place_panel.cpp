// The placement panel's values, shared by the placement and modification tools and kept for the
// whole run, and the calls that reach the placement tool through the hooks it sets at start-up.
#include "objects/objects.h"

#include "core/core.h"

PlacePanelRecord PlacePanel = {0, 0, {1, 1, 1}, 1, 1, 2, 0, 1, 0, 0};
PlaceToolHookTable PlaceToolHooks = {};

void InitPlaceLibElem() {
  PlacePanel.rotz = PlacePanel.roty = 0;
  PlacePanel.scale = Vec3{1, 1, 1};
  PlacePanel.count1 = PlacePanel.count2 = 1;
  PlacePanel.mirror = 0;
  PlacePanel.keepLink = 1;
  Placement.mirror = 0;
  ComputeElementBox(GetCurLibElem());
  if (PlaceToolHooks.reset)
    PlaceToolHooks.reset();
  else
    TraceToFile("InitPlaceLibElem: the placement panel's items are not bound\n");
}

void PlaceLibElemSideChanged(int negated) {
  TraceToFile("PlaceLibElemSideChanged(%d)\n", negated);
  if (PlaceToolHooks.sideChanged) PlaceToolHooks.sideChanged(negated);
}
