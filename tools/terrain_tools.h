// The terrain tools of the terrain tool group and the item procedures of their panels
// (terrain_tools.cpp, terrain_panels.cpp).
#pragma once

#include <stdint.h>

#include "model/model.h"
#include "shell/item_state_service.h"

// Tool codes.
const int kToolRectTerrain = 41, kToolTerrainNet = 42, kToolModifyTerrain = 55, kToolOffsetCode = 38;

// Items of the definition panel trndef: keep the count / the size along u and v (at least one
// of each pair stays pressed), the counts and sizes, the items pressed after a count or a size
// was typed, and the display switches of the terrain.
const int kItemCountsTaken = 5002, kItemKeepCellsU = 5003, kItemKeepCellsV = 5004,
          kItemCellsU = 5005, kItemCellsV = 5006, kItemSizesTaken = 5007, kItemKeepSizeU = 5008,
          kItemKeepSizeV = 5009, kItemSizeU = 5010, kItemSizeV = 5011;
const int kItemTerrainShadedSwitch = 5016, kItemTerrainCutSwitch = 5017,
          kItemTerrainDensitySwitch = 5018;
// Items of the modification panel trnmod: the three fall-off profiles and the colouring of the
// cells under the outline and the zone.
const int kItemFalloffLinear = 5012, kItemFalloffSquare = 5013, kItemFalloffSmooth = 5014,
          kItemColourZone = 5015;
// Status items the tools use.
const int kItemStatusFix = 4002, kItemDeleteLast = 4205;

// Texts.
const int kMsgTerrainQuestion = 9620, kMsgNoTerrain = 9623, kMsgTerrainReplace = 9625;
const int kMsgTerrainReplaceModel = 9636;  // a terrain file opened in place of the model
const int kPromptRectTerrain = 8110, kPromptRectTerrainSteps = 8167;
const int kPromptTerrainModify = 8114, kPromptTerrainOutline = 8115, kPromptTerrainZone = 8116,
          kPromptTerrainPointZone = 8117, kPromptTerrainStart = 8120, kPromptTerrainNet = 8125;
// The snap kind of a terrain grid point.
const int kTerrainPointHit = 3;

// The state of the modification tool.
struct TerrainEditRecord {
  int32_t step;  // 1 outline input, 2 zone editing, 3 centre point chosen, 4 height dragging
  int32_t pointMode;  // the change centres on one grid point
  int32_t centreCol, centreRow;
  int32_t awaitingOutline, zonePending, firstDraw, outlineShown, startRight, startSnapKind;
  POLY* outline;        // on the ground, z = 0
  POLY* outlineDraped;  // laid onto the terrain
  POLY* zone;
  POLY* zoneDraped;
  double refZ;  // the cursor height the change is measured from
  StatusState saved;
};
extern TerrainEditRecord TerrainEdit;

int32_t TrnRectPoly(int32_t msg, int32_t arg);
int32_t ModTrn(int32_t msg, int32_t arg);
// The net tool: a click outside the grid refines it, inside splits the cell, on a border drags
// it outward (lines sloping to the ground) or inward (lines cut away); a right click first
// refines the cells under a polygon drawn next; Delete takes out the lines under the cursor.
int32_t ModNet(int32_t msg, int32_t arg);
void RegisterTerrainTools();

int32_t Dyn_Trndef(int32_t id, int32_t notification, intptr_t data);
int32_t Dyn_Trnmod(int32_t id, int32_t notification, intptr_t data);
// The panels' items back to their configured states and the tools' values from the options
// TerrainM, TerrainN, TerrainU and TerrainV of section Tools.
void InitTerrainTools();
void InitTerrainModPanel();

