// The settings of the free-form surface panels that the surface tools read: the patch counts,
// the default tessellation tolerance, the revolution axis, angle and helix height, and the
// projection direction; and their reset to the start values.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

// Items of the free-form panels that the reset presses or releases.
const int kItemSurfFixedU = 5168, kItemSurfFixedV = 5169, kItemSurfFlagA = 5173,
          kItemSurfFlagB = 5174, kItemSurfProjFromPanel = 5201;
// Exact boundary: the boundary surfaces keep the curves' own segments and straight spans.
const int kItemSurfExactBoundary = 5179;

struct SurfacePanelSettings {
  int32_t countU;        // item 5182: patches along u
  int32_t countV;        // item 5183: patches along v
  int32_t counts[2];     // items 5184 and 5185
  uint8_t flagA;         // item 5173
  uint8_t flagB;         // item 5174
  uint8_t projFromPanel; // item 5201: the projection direction comes from the panel
  double tessTolerance;  // item 5186: used where an attachment gives none
  double revAngle;       // item 5198, degrees
  double revHelixHeight; // item 5200
  Vec3 revAxis;          // items 5193 to 5195
  Vec3 projDirection;    // items 5205 to 5207
};
extern SurfacePanelSettings SurfacePanel;

// Puts the settings back to their start values (counts 4, tolerance 0.01, angle and helix
// height 0, both directions (0, 0, 1)) and the panels' switches to their starting states;
// run when the tool panels are refreshed for a new model.
void ResetSurfacePanel();
