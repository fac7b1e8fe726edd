// The placement panel of library elements: the values that the placement and modification
// tools share across runs, and the panel's reset for a newly chosen element.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

// The panel values: the two angles in degrees, the scale factors, the array and path counts,
// the mirror switches (1 x, 2 y, 4 z), the keep-link switch, whether the scale items show sizes
// instead of factors, and whether the modification tool is in charge.
struct PlacePanelRecord {
  double rotz;
  double roty;
  Vec3 scale;
  int count1;
  int count2;
  int pathCount;
  int mirror;
  int keepLink;
  int sizeDisplay;
  int modifyMode;
};
extern PlacePanelRecord PlacePanel;

// What the placement tool fills in at start-up: the reset of its panel items, the tool's turn
// when the side of the working plane changes, the names of the object under the cursor. Without
// them the calls are traced (the names are only kept).
struct PlaceToolHookTable {
  void (*reset)();
  void (*sideChanged)(int negated);
  void (*objectShown)();  // the object under the cursor changed: its names are shown
};
extern PlaceToolHookTable PlaceToolHooks;

// Puts the panel values and items back to their starting state for a newly chosen element
// and computes the element's box.
void InitPlaceLibElem();

// The placement tool's direction follows the working plane's normal, negated when the plane's
// side flag is set; when that flag changes during a placement the tool takes its direction
// again and redraws its rubber.
void PlaceLibElemSideChanged(int negated);
