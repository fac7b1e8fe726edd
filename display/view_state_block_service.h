// The accessory switches of the view and the view state block of early model files.
#pragma once

#include "model/model.h"

// ---- the view state block of early model files (view_state_block.cpp) ---------------------

// The switches of the view's accessories: shown while positive, hidden at 0. The status-line
// items 4023, 4019, 4020, 4021, 4022 and 4029 follow them.
struct AccessorySwitchRecord {
  int32_t baseGrid;
  int32_t planeGrid;  // the grid of the current plane
  int32_t origin;
  int32_t constructors;
  int32_t activeContours;
  int32_t selectedElements;
};
extern AccessorySwitchRecord AccessorySwitches;

// Model files before version 5 hold the view, the sun direction and the accessory switches in
// one block of 193 bytes; its layout follows the version of the file being read (LoadVersion):
// one for versions 2 to 4, an older one for version 1.
const int kViewStateBlockSize = 193;
struct ViewStateBlock {
  uint8_t bytes[kViewStateBlockSize];
};
// Allocates a block (uninitialised) and stores it, or null when memory is short; returns 193.
int MakeViewStateBlock(ViewStateBlock** block);
// 1 when every real the block's layout holds is finite (and the view kind known).
int ViewStateBlockIsSane(const ViewStateBlock* block);
// With apply set, the block becomes the current view (rebuilt at the next redraw), the sun
// direction and the accessory switches, the status line follows the switches and the camera
// state is saved. A block is freed in every case; a null block does nothing.
void ApplyViewStateBlock(ViewStateBlock* block, int apply);
