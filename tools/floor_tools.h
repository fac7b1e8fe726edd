// The floors of a building: renumbering, the floor tool that copies, deletes and picks, and
// the Structure-menu commands of the floor numbering.
#pragma once

#include <stdint.h>

#include "model/model.h"
#include "model/sub_tool_codes.h"

// Items of the "insfloor" panel: pressed, the copy goes below the current floor; pressed, the
// floor's objects are copied too.
const int kItemFloorBelow = 4891, kItemFloorWithObjects = 4892;
// The floor tool's sub-tools (kSubCopyFloor ... kSubPickSlab) are in model/sub_tool_codes.h.
// Structure-menu commands beside 223 and 224: set the current floor as ground (first) floor,
// and renumber every building.
const int kMenuSetBaseFloor = 225, kMenuArrangeFloors = 226;
const int kUndoIdCopyFloor = 4560;

// Orders a building's floors by level, highest first, and numbers them in the current mode
// (ground-floor: ..., 1, 0, -1, ...; first-floor: ..., 2, 1, -1, ...). 1, or 0 after an
// internal error.
int RenumberFloors(BUILD* building);
// The floor tool (tool code 91) and what its END carries out.
int32_t FloorTool(int32_t msg, int32_t arg);
int CopyCurrentFloor();
int DeleteSelectedFloors();
// Commands 223 and 224, 226 and 225, and the menu state with its text of command 225.
void SwitchFloorNumbering(int mode);
void ArrangeFloors();
void SetCurrentFloorBase();
void ShowGroundFloorMenu(int showLevel);
// One of the commands 223 to 226: 1, else 0.
int FloorMenuCommand(int command);
