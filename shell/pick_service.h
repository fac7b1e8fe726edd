// What the display's cursor picking asks of the shell: the state of a status-line item and the
// polygon that the last snap of the cursor found. Lower layers include this header only.
#pragma once

struct POLY;

// The state of a panel or status-line item (GetPanelItemState) is an item-state service.
#include "shell/item_state_service.h"
// The polygon of the last snap when the snap hit an edge or a point of it, else null.
POLY* SnapHitPolygon();
