// The item procedures of the terrain tools' panels: trndef with the cell counts and sizes of
// the rectangular terrain and the keeping of each (one of each pair stays pressed), trnmod
// with the fall-off profile of the modification tool and the colouring of the cells under the
// outline and the zone.
#include "tools/terrain_tools.h"

#include <stdio.h>

#include "core/core.h"
#include "core/options.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/menu_service.h"
#include "terrain/terrain.h"
#include "tools/tool_panels.h"

namespace {

// Releasing one item of a pair presses the other.
void KeepPartner(int notification, int partner) {
  if (notification != kNotifyPressed && !GetPanelItemState(partner)) PressPanelItem(partner);
}

int32_t CountText(int id, int notification, char* text) {
  int* count = id == kItemCellsU ? &TerrainCellsU : &TerrainCellsV;
  if (!text) return 0;
  switch (notification) {
    case kNotifyGetText: snprintf(text, kValueTextSize, "%3d", *count); return 0;
    case kNotifyWidestText: snprintf(text, kValueTextSize, "999"); return 0;
    case kNotifySetText: {
      int typed;
      if (sscanf(text, "%d", &typed) != 1) return 0;
      *count = ClampTerrainCells(typed);
      RedrawItem(id);
      PressPanelItem(kItemCountsTaken);
      return 1;
    }
    default: return 0;
  }
}

int32_t SizeText(int id, int notification, char* text) {
  double* size = id == kItemSizeU ? &TerrainCellSizeU : &TerrainCellSizeV;
  if (!text) return 0;
  switch (notification) {
    case kNotifyGetText:
      if (!FormatItemValue(id, text, *size)) snprintf(text, kValueTextSize, "%4.1lf", *size);
      return 0;
    case kNotifyWidestText:
      if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "33.3");
      return 0;
    case kNotifySetText: {
      double typed;
      if (!ParseItemValue(id, text, &typed) && sscanf(text, "%lf", &typed) != 1) return 0;
      // a cell has a size: nothing at or below the tolerance is taken
      if (!(typed > kTerrainTol)) {
        Beep();
        RedrawItem(id);
        return 0;
      }
      *size = typed;
      RedrawItem(id);
      PressPanelItem(kItemSizesTaken);
      return 1;
    }
    default: return 0;
  }
}

// The display switches of the panel, as the Display menu's pairs: pressed or released by the
// mouse or a key; the program's own presses from the menu find the flag set already.
bool SwitchPressed(int notification) {
  return notification == kNotifyPressed || notification == kNotifyKeyPressed;
}
bool SwitchReleased(int notification) {
  return notification == kNotifyReleased || notification == kNotifyKeyReleased;
}

void SetDisplayBit(uint8_t bit, bool on) {
  if (on)
    TerrainDisplay |= bit;
  else
    TerrainDisplay &= (uint8_t)~bit;
}

int32_t DisplaySwitch(int id, int notification) {
  const bool pressed = SwitchPressed(notification);
  if (!pressed && !SwitchReleased(notification)) return 0;
  switch (id) {
    case kItemTerrainShadedSwitch:
      SetDisplayBit(kTerrainGridNet, !pressed);
      CheckMenuRadio(kMenuTerrainGridNet, kMenuTerrainShaded,
                     pressed ? kMenuTerrainShaded : kMenuTerrainGridNet);
      if (!pressed)
        HideTerrainWalls();
      else if (!(TerrainDisplay & (kTerrainHidden | kTerrainCutByBoundary)))
        ShowTerrainWalls();
      break;
    case kItemTerrainCutSwitch:
      SetDisplayBit(kTerrainCutByBoundary, pressed);
      CheckMenuRadio(kMenuTerrainCut, kMenuTerrainComplete,
                     pressed ? kMenuTerrainCut : kMenuTerrainComplete);
      if (pressed)
        HideTerrainWalls();
      else if (!(TerrainDisplay & (kTerrainHidden | kTerrainGridNet)))
        ShowTerrainWalls();
      RefreshTerrainEdges();
      break;
    case kItemTerrainDensitySwitch:
      SetDisplayBit(kTerrainDensityLines, pressed);
      CheckMenuRadio(kMenuTerrainDensityShown, kMenuTerrainDensityHidden,
                     pressed ? kMenuTerrainDensityShown : kMenuTerrainDensityHidden);
      RefreshTerrainEdges();
      break;
  }
  if (CurrentTerrain) {
    // the normals are taken on world positions
    const bool local = (CurrentTerrain->tflag & kTerrainLocal) != 0;
    CurrentTerrainToWorld();
    UpdateTerrainNormals();
    if (local) CurrentTerrainToLocal();
    RedrawTerrainArea(1);
  }
  return 0;
}

}  // namespace

int32_t Dyn_Trndef(int32_t id, int32_t notification, intptr_t data) {
  char* text = reinterpret_cast<char*>(data);
  switch (id) {
    case kItemKeepCellsU: KeepPartner(notification, kItemKeepSizeU); return 0;
    case kItemKeepSizeU: KeepPartner(notification, kItemKeepCellsU); return 0;
    case kItemKeepCellsV:
    case kItemKeepSizeV:
      KeepPartner(notification, id == kItemKeepCellsV ? kItemKeepSizeV : kItemKeepCellsV);
      if (CurProc == TrnRectPoly && ConstrActive) TrnRectPoly(SET, 0);
      return 0;
    case kItemCellsU:
    case kItemCellsV: return CountText(id, notification, text);
    case kItemSizeU:
    case kItemSizeV: return SizeText(id, notification, text);
    case kItemTerrainShadedSwitch:
    case kItemTerrainCutSwitch:
    case kItemTerrainDensitySwitch: return DisplaySwitch(id, notification);
    case kItemCountsTaken:
    case kItemSizesTaken:
      // the typed counts or sizes shown as they were taken
      for (int item : {kItemCellsU, kItemCellsV, kItemSizeU, kItemSizeV}) RedrawItem(item);
      return 0;
    default: return 0;
  }
}

int32_t Dyn_Trnmod(int32_t id, int32_t notification, intptr_t) {
  switch (id) {
    case kItemFalloffLinear: FalloffProfile = 0; return 0;
    case kItemFalloffSquare: FalloffProfile = 1; return 0;
    case kItemFalloffSmooth: FalloffProfile = 2; return 0;
    case kItemColourZone:
      if (notification == kNotifyPressed) ColourZoneCells = 1;
      if (notification == kNotifyReleased) ColourZoneCells = 0;
      return 0;
    default: return 0;
  }
}

void InitTerrainTools() {
  TerrainCellsU = ClampTerrainCells(TerrainM.Get());
  TerrainCellsV = ClampTerrainCells(TerrainN.Get());
  TerrainCellSizeU = TerrainU.Get() > kTerrainTol ? TerrainU.Get() : 0.25;
  TerrainCellSizeV = TerrainV.Get() > kTerrainTol ? TerrainV.Get() : 0.25;
  GridRubberShown = 0;
  for (int id : {kItemKeepCellsU, kItemKeepSizeU, kItemKeepCellsV, kItemKeepSizeV,
                 kItemTerrainShadedSwitch, kItemTerrainCutSwitch, kItemTerrainDensitySwitch})
    ResetItemState(id);
  for (int id : {kItemCellsU, kItemCellsV, kItemSizeU, kItemSizeV}) RedrawItem(id);
}

void InitTerrainModPanel() {
  FalloffProfile = 0;
  ColourZoneCells = 0;
  for (int id : {kItemColourZone, kItemFalloffLinear, kItemFalloffSquare, kItemFalloffSmooth})
    ResetItemState(id);
}
