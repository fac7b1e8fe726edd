// The panels of the solid sub-tools: the set-up when a prism, box, cylinder, pyramid,
// rectangular pyramid, cone or column is chosen and its restore when it is left, the values of
// the top shaping, and the item procedures of the height, apex and top fields.
#include "tools/tools.h"

#include "core/sys_check.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "display/redraw_service.h"
#include "shell/item_state_service.h"

#include <stdio.h>
#include <string.h>

SolidPanelRecord SolidPanel = {3, kItemHeightLock, 0, 0, 0, 0, 3.0};

static const int kRectDisabled[] = {4169, 4170, 4171, 4174, 4177, 4178};
static const int kCircleDisabled[] = {4174, 4175};
static const int kColumnDisabled[] = {4174, 4175, 4169, 4171, 4178};

static bool IsRectSub(int sub) { return sub == kSubBox || sub == kSubRectPyramid; }
static bool IsCircleSub(int sub) { return sub == kSubCylinder || sub == kSubCone; }

static int PresetTopMode(int sub) {
  if (IsRectSub(sub)) return 4;
  if (IsCircleSub(sub)) return 2;
  return 3;
}

static const int kTopModeItems[5] = {kItemTopMode0, kItemTopMode1, kItemTopMode2, kItemTopMode3,
                                     kItemTopMode4};

void ResetSolidTopValues() {
  SolidPanel.angle = SolidPanel.edgeOffset = SolidPanel.topOffset = 0;
  SolidState.columnStep = 0;
  for (int id : {kItemAngleLock, kItemOffsetLock, kItemStepLock, kItemTopOffsetSwitch,
                 kItemTopOffsetLock})
    ReleasePanelItem(id);
  for (int id : {kItemAngle, kItemOffset, kItemStep, kItemTopOffset}) RedrawItem(id);
}

static void SetupSolidPanel(int sub, int heightLock) {
  SolidPanel.heightLock = heightLock;
  for (int id : {kItemHeightLock, kItemApexLock, kItemCutLock}) ReleasePanelItem(id);
  for (int id : {kItemHeight, kItemApexHeight, kItemCutHeight}) RedrawItem(id);
  SolidPanel.rememberedSubType = CurDrawMethod;
  if (IsRectSub(sub)) {
    PressPanelItem(kSubTypeRect);
    for (int id : kRectDisabled) DisableItem(id);
  } else if (IsCircleSub(sub)) {
    PressPanelItem(kSubTypeCentre);
    for (int id : kCircleDisabled) DisableItem(id);
  }
  if (IsRectSub(sub))
    EnableItem(kItemTopMode4);
  else
    DisableItem(kItemTopMode4);
  ResetSolidTopValues();
  SolidPanel.topMode = PresetTopMode(sub);
  PressPanelItem(kTopModeItems[SolidPanel.topMode]);
}

void SetupPrismPanel(int sub) { SetupSolidPanel(sub, kItemHeightLock); }
void SetupPyramidPanel(int sub) { SetupSolidPanel(sub, kItemCutLock); }

void SetupColumnPanel() {
  SolidPanel.rememberedSubType = CurDrawMethod;
  PressPanelItem(kSubTypeCentre);
  for (int id : kColumnDisabled) DisableItem(id);
  SolidPanel.heightLock = kItemHeightLock;
  PressPanelItem(kItemTopOffsetSwitch);
  ReleasePanelItem(kItemHeightLock);
  RedrawItem(kItemHeight);
}

void LeaveSolidPanel(int sub) {
  if (IsCircleSub(sub))
    for (int id : kCircleDisabled) EnableItem(id);
  else if (IsRectSub(sub))
    for (int id : kRectDisabled) EnableItem(id);
  else if (sub == kSubColumn)
    for (int id : kColumnDisabled) EnableItem(id);
  if (SolidPanel.rememberedSubType) PressPanelItem(SolidPanel.rememberedSubType);
}

void InitSolidPanels() {
  SetupPrismPanel(kSubPrism);
  SetupPyramidPanel(0);
}

// ---- the value fields ---------------------------------------------------------------------------

// The value a field shows, by item.
static double* FieldValue(int id) {
  switch (id) {
    case kItemHeight: return &SolidState.height;
    case kItemApexHeight: return &SolidState.apexHeight;
    case kItemCutHeight: return &SolidPanel.cutHeight;
    case kItemAngle: return &SolidPanel.angle;
    case kItemOffset: return &SolidPanel.edgeOffset;
    case kItemStep: return &SolidState.columnStep;
    case kItemTopOffset: return &SolidPanel.topOffset;
    default: return nullptr;
  }
}

// Notifications 3 (a typed text: parsed in the item's unit, else replaced by the current
// value), 4 (the text to show) and 32 (the widest text). 1 when a value was typed.
static int ValueField(int id, int32_t notification, intptr_t argument) {
  double* value = FieldValue(id);
  char* text = reinterpret_cast<char*>(argument);
  if (!value || !text) return 0;
  switch (notification) {
    case kNotifySetText: {
      // an item without unit format takes a plain number
      double v;
      char rest = 0;
      if (ParseItemValue(id, text, &v) || sscanf(text, "%lf %c", &v, &rest) == 1)
        *value = v;
      else
        snprintf(text, kValueTextSize, "%lf", *value);
      return 1;
    }
    case kNotifyGetText:
      if (!FormatItemValue(id, text, *value)) snprintf(text, kValueTextSize, "%6.2lf", *value);
      return 0;
    case kNotifyWidestText:
      if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "%6.2lf", 999.99);
      return 0;
    default: return 0;
  }
}

static void CursorMovedAgain() {
  DrawnPoint.x = DrawnPoint.y = -1;
  if (ViewWindow) KX_CHECK(PostMessageA(ViewWindow, kViewMsgCursorMoved, 0, 0));
}

// While a prism or pyramid picks or shapes its top, the field of the top mode has the focus.
static void FocusShapingField() {
  if (ConstrActive && SolidToolInProgress() && SolidToolStage() >= 1)
    SetFocusItem(SolidPanel.topMode == 1 ? kItemAngle : kItemOffset);
}

int32_t Dyn_SolidTop(int32_t id, int32_t notification, intptr_t argument) {
  static const int kModes[][2] = {{kItemTopMode1, 1}, {kItemTopMode2, 2}, {kItemTopMode3, 3},
                                  {kItemTopMode4, 4}, {kItemTopMode0, 0}};
  if (notification == kNotifyPressed || notification == kNotifyKeyPressed) {
    for (const auto& m : kModes)
      if (m[0] == id) {
        SolidPanel.topMode = m[1];
        FocusShapingField();
        ShowCurrentPrompt();
      }
    return 0;
  }
  int lock = id == kItemAngle ? kItemAngleLock : id == kItemOffset ? kItemOffsetLock
             : id == kItemStep ? kItemStepLock : id == kItemTopOffset ? kItemTopOffsetLock : 0;
  if (!lock) return 0;
  if (ValueField(id, notification, argument) && notification == kNotifySetText) {
    PressPanelItem(lock);
    FocusShapingField();
    CursorMovedAgain();
  }
  return 0;
}

int32_t Dyn_Cylinder(int32_t id, int32_t notification, intptr_t argument) {
  if (id != kItemHeight) return 0;
  if (ValueField(id, notification, argument) && notification == kNotifySetText) {
    PressPanelItem(SolidPanel.heightLock);
    CursorMovedAgain();
  }
  return 0;
}

int32_t Dyn_Pyramid(int32_t id, int32_t notification, intptr_t argument) {
  int lock = id == kItemApexHeight ? kItemApexLock : id == kItemCutHeight ? kItemCutLock : 0;
  if (!lock) return 0;
  if (ValueField(id, notification, argument) && notification == kNotifySetText) {
    PressPanelItem(lock);
    CursorMovedAgain();
  }
  return 0;
}

void RegisterSolidTools() {
  SetToolProc(kToolBrick, Brick);
  SetToolProc(kToolPrism, Prism);
  SetToolProc(kToolBox, BoxPrism);
  SetToolProc(kToolCylinder, CylinderPrism);
  SetToolProc(kToolPyramid, Pyram);
  SetToolProc(kToolRectPyramid, RectPyram);
  SetToolProc(kToolCone, ConePyram);
  SetToolProc(kToolColumn, Column);
}
