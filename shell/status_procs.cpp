// The status line's item procedures and their state: the coordinate locks and value fields
// (with the read-out's "no value" form), the switches of the cursor and the display, the zoom
// and redraw buttons, the drawing methods with the side count and the view panels' buttons.
// Each procedure reads its item's state and brings its switch, its menu check mark and the
// picture into line with it, so the status line and the menu show one state.
#include "shell/shell.h"

#include <stdio.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "core/core.h"
#include "display/display.h"
#include "display/disp_device.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "panels/panels.h"

int TypedValue = 0;
int DefineViewButton = 4093;
static int PositioningWord = 0;

static PanelWindow* StatusLinePanel = nullptr;
static PanelWindow* DrawingMethodPanel = nullptr;
static PanelWindow* ViewSettingPanel = nullptr;
static PanelWindow* ViewPosPanel = nullptr;
static PanelWindow* DefineViewPanel = nullptr;

static const int kOriginShowTicks = -20;  // the origin shown for 20 ticks
static const int kMenuCursor2D = 342, kMenuOriginOnPlane = 343, kMenuSnapping = 344,
                 kMenuGravity = 345, kMenuRelative = 346, kMenuRelativePolar = 367,
                 kMenuPositiveNormal = 348;

int GetPositioningControl() { return PositioningWord; }

static int Running() { return GetAppState() != kAppStarting; }

static void CursorMoved() {
  if (ViewWindow) SendMessageA(ViewWindow, kUserMsgCursorMoved, 0, 0);
}

static int Item(int id) { return GetPanelItemState(id) != 0; }

static int IsPress(int n) { return n == kNotifyPressed || n == kNotifyKeyPressed; }
static int IsRelease(int n) { return n == kNotifyReleased || n == kNotifyKeyReleased; }

static void NotBuilt(const char* what) {
  TraceToFile("Status line: %s is not built yet\n", what);
}

static int32_t EmptyProc(int32_t, int32_t, intptr_t) { return 0; }

// ---- coordinate locks and value fields ------------------------------------------------------

// Lock j becomes the newest: the orders below its old one (all when it had none) move up.
static void MakeNewestLock(int j) {
  int old = CoordInput.lockOrder[j];
  for (int i = 0; i < kCoordCount; ++i)
    if (i != j && CoordInput.lockOrder[i] && (old == 0 || CoordInput.lockOrder[i] < old))
      ++CoordInput.lockOrder[i];
  CoordInput.lockOrder[j] = 1;
}

static void DropLock(int j) {
  int old = CoordInput.lockOrder[j];
  if (!old) return;
  for (int i = 0; i < kCoordCount; ++i)
    if (CoordInput.lockOrder[i] > old) --CoordInput.lockOrder[i];
  CoordInput.lockOrder[j] = 0;
}

int32_t Proc_Coord(int32_t id, int32_t notification, intptr_t) {
  int j = id - kItemLockFirst;
  if (j < 0 || j >= kCoordCount) return 0;
  if (IsPress(notification)) {
    if (!TypedValue) CoordInput.locked[j] = CoordInput.values[j];
    MakeNewestLock(j);
  } else if (IsRelease(notification)) {
    DropLock(j);
  }
  TypedValue = 0;
  CursorMoved();
  return 0;
}

// The lock of field j pressed alone by the program, running its procedure.
static void PressLockAlone(int j) {
  PressPanelItem(kItemLockFirst + j);
  Proc_Coord(kItemLockFirst + j, kNotifyPressed, 0);
}

static void FieldText(int j, int32_t id, char* buffer) {
  double value = CoordInput.shown[j];
  // the registration starts the shown values at minus the marker: no value either
  if (value == kNoCoordValue || value == -kNoCoordValue)
    lstrcpynA(buffer, kNoValueText, kValueTextSize);
  else if (!FormatItemValue(id, buffer, value))
    snprintf(buffer, kValueTextSize, "%7.2lf", value);
}

static void EnterFieldText(int j, int32_t id, const char* text) {
  double value = CoordInput.values[j];
  if (text && text[0] && strcmp(text, "\n") != 0 && strcmp(text, "\r\n") != 0) {
    if (!ParseItemValue(id, text, &value)) value = atof(text);
  }
  CoordInput.locked[j] = value;
  if (Item(kItemLockFirst + j)) {
    MakeNewestLock(j);
  } else {
    TypedValue = 1;
    PressLockAlone(j);
  }
  if (ViewWindow) PostMessageA(ViewWindow, kUserMsgCursorMoved, 1, 0);
}

int32_t Proc_Edit(int32_t id, int32_t notification, intptr_t argument) {
  int j = id - kItemValueFirst;
  if (j < 0 || j >= kCoordCount) return 0;
  char* text = (char*)argument;
  switch (notification) {
    case kNotifyGetText:
      if (text) FieldText(j, id, text);
      break;
    case kNotifySetText:
      EnterFieldText(j, id, text);
      break;
    case kNotifyWidestText:
      if (text && !GetWidestValueText(id, text)) lstrcpynA(text, "9999.99", kValueTextSize);
      break;
  }
  return 0;
}

void SetCursorCoords(const double values[3]) {
  PressPanelItem(kItem3DCursor);
  for (int j = 0; j < 3; ++j) {
    CoordInput.locked[j] = values[j];
    if (!Item(kItemLockFirst + j)) {
      TypedValue = 1;
      PressLockAlone(j);
    }
  }
  CursorMoved();
}

void ClearCursorCoords() {
  for (int j = 0; j < 3; ++j) {
    if (!Item(kItemLockFirst + j)) continue;
    ReleasePanelItem(kItemLockFirst + j);
    DropLock(j);
  }
  CursorMoved();
}

// ---- cursor switches ----------------------------------------------------------------------------

static int IsPressOrRelease(int n) { return IsPress(n) || IsRelease(n); }

int32_t Proc_2D3D(int32_t id, int32_t notification, intptr_t) {
  if (!IsPressOrRelease(notification)) return 0;
  ClearGravity();
  CheckMenuCmd(kMenuCursor2D, !Item(id));
  CursorMoved();
  return 0;
}

int32_t Proc_Cdim(int32_t id, int32_t notification, intptr_t) {
  if (AccessorySwitches.origin <= 0) AccessorySwitches.origin = kOriginShowTicks;
  CheckMenuCmd(kMenuOriginOnPlane, Item(id));
  if (IsPressOrRelease(notification)) ClearGravity();
  if (Running()) {
    NotBuilt("ShowAccessories (display)");
    CursorMoved();
  }
  return 0;
}

int32_t Proc_Delta(int32_t id, int32_t, intptr_t) {
  CheckMenuCmd(id == kItemRelativePolar ? kMenuRelativePolar : kMenuRelative, Item(id));
  CursorMoved();
  return 0;
}

int32_t Proc_AutoGr(int32_t id, int32_t, intptr_t) {
  CheckMenuCmd(kMenuSnapping, Item(id));
  CursorMoved();
  return 0;
}

int32_t Proc_SetGravity(int32_t, int32_t notification, intptr_t) {
  if (IsPress(notification)) {
    ClearGravity();
    GravityEnabled = 1;
    CheckMenuCmd(kMenuGravity, 1);
  } else if (IsRelease(notification)) {
    ClearGravity();
    GravityEnabled = 0;
    CheckMenuCmd(kMenuGravity, 0);
  }
  CursorMoved();
  return 0;
}

// Item 4017 pressed negates the working plane's normal; the menu's "Positive Normal Direction"
// is checked while it is released.
int32_t Proc_Side(int32_t id, int32_t notification, intptr_t) {
  if (CurPlane) {
    if (notification == kNotifyPressed) CurPlane->flags |= 1;
    if (notification == kNotifyReleased) CurPlane->flags &= (uint8_t)~1;
  }
  CheckMenuCmd(kMenuPositiveNormal, !Item(id));
  return 0;
}

// ---- display switches ------------------------------------------------------------------------

int32_t Proc_Raster(int32_t id, int32_t, intptr_t) {
  AccessorySwitches.baseGrid = Item(id);
  CheckMenuCmd(310, Item(id));
  if (Running()) DrawFullPicture();
  return 0;
}

int32_t Proc_ShowGrid(int32_t id, int32_t, intptr_t) {
  AccessorySwitches.planeGrid = Item(id);
  CheckMenuCmd(311, Item(id));
  if (Running()) DrawFullPicture();
  return 0;
}

int32_t Proc_ShowOrig(int32_t id, int32_t, intptr_t) {
  AccessorySwitches.origin = Item(id);
  CheckMenuCmd(312, Item(id));
  if (Running()) DrawFullPicture();
  return 0;
}

int32_t Proc_ShowMark(int32_t id, int32_t, intptr_t) {
  if (id != kItemShowActiveContours && id != kItemShowSelected) return 0;
  AccessorySwitches.activeContours = Item(kItemShowActiveContours);
  AccessorySwitches.selectedElements = Item(kItemShowSelected);
  EnableSelectMenu(AccessorySwitches.selectedElements);
  CheckMenuCmd(313, AccessorySwitches.activeContours);
  CheckMenuCmd(329, AccessorySwitches.selectedElements);
  if (Running()) {
    if (AccessorySwitches.activeContours)
      DrawExtras(0);
    else
      DrawFullPicture();
  }
  UpdateInfoSelCount();
  UpdateInfoActiveCount();
  return 0;
}

int32_t Proc_ShowCnstr(int32_t id, int32_t, intptr_t) {
  AccessorySwitches.constructors = Item(id);
  CheckMenuCmd(314, Item(id));
  if (Running()) DrawFullPicture();
  return 0;
}

// ---- zoom, redraw, origin and tool buttons ------------------------------------------------------

static int32_t Proc_Rdraw(int32_t, int32_t notification, intptr_t) {
  if (notification == kNotifyPressed) {
    KeepMarks = 0;
    RedrawCommand();
  } else if (notification == kNotifyKeyPressed) {
    ApplyViewChange();
  }
  return 0;
}

static int32_t Proc_Zoomin(int32_t, int32_t notification, intptr_t) {
  if (notification == kNotifyRightClick || IsPress(notification))
    NotBuilt("MoveNearer / MoveFarther (view navigation)");
  return 0;
}

static int32_t Proc_ZoomRect(int32_t, int32_t notification, intptr_t) {
  if (IsPress(notification)) {
    CallRubber(65, 0, -1);
  } else if (notification == kNotifyRightClick) {
    ResetZoomPan();
    ApplyViewChange();
  }
  return 0;
}

static int32_t Proc_SetOrigo(int32_t, int32_t notification, intptr_t) {
  if (IsPress(notification))
    ModifyOrigin();
  else if (notification == kNotifyRightClick)
    DefaultOriginCommand();
  return 0;
}

static int32_t Proc_Esc(int32_t, int32_t notification, intptr_t) {
  if (IsPress(notification) && ViewWindow) SendMessageA(ViewWindow, kUserMsgEscRubber, 0, 0);
  return 0;
}

static int32_t Proc_Ok(int32_t, int32_t notification, intptr_t) {
  if (IsPress(notification)) NotBuilt("the OK button's finish of the input (drawing tools)");
  return 0;
}

static int32_t Proc_Other(int32_t id, int32_t notification, intptr_t) {
  if (IsPress(notification)) TraceToFile("Status line: item %d's procedure is not built yet\n", id);
  return 0;
}

// ---- drawing methods ---------------------------------------------------------------------------

int32_t Drawing(int32_t id, int32_t notification, intptr_t) {
  if (!IsPress(notification)) return 0;
  CurDrawMethod = id;
  if (id == 4169 || id == 4170 || id == 4171 || id == 4177 || id == 4178)
    EnableItem(kItemSideCount);
  else if (id == 4174 || id == 4175)
    DisableItem(kItemSideCount);
  ShowCurrentPrompt();
  return 0;
}

int32_t DmNProc(int32_t, int32_t notification, intptr_t argument) {
  char* text = (char*)argument;
  switch (notification) {
    case kNotifyGetText:
      if (text) snprintf(text, kValueTextSize, "%d", PolySideCount);
      break;
    case kNotifyWidestText:
      if (text) lstrcpynA(text, "199", kValueTextSize);
      break;
    case kNotifySetText: {
      int count = 0;
      if (!text || sscanf(text, "%d", &count) != 1) count = 0;
      PolySideCount = count < 3 ? 3 : count;
      NotBuilt("SET to the RegularPoly tool (drawing tools)");
      break;
    }
  }
  return 0;
}

// ---- the view panels ------------------------------------------------------------------------------

void RepeatDefineView() {
  if (!Running()) return;
  NotBuilt(DefineViewButton == 4094   ? "SetObserver (view navigation)"
           : DefineViewButton == 4095 ? "SetTarget (view navigation)"
                                      : "SetPanorama (view navigation)");
}

int32_t DrawProc(int32_t id, int32_t notification, intptr_t) {
  bool press = IsPress(notification) ||
               (notification == kNotifyPopupOpening &&
                ((id >= 4078 && id <= 4090) || (id >= 4093 && id <= 4095) || id == 4118 ||
                 id == 4119));
  if (!press) return 0;
  if (id >= 4093 && id <= 4095) {
    DefineViewButton = id;
    RepeatDefineView();
  } else if (id == 4118) {
    RepeatDefineView();
  } else if (id == 4075) {
    AutoScaleView();
  } else if (id == 4122) {
    CallRubber(119, 0, -1);
  } else if (id >= 4052 && id <= 4120) {
    TraceToFile("Status line: view button %d (view navigation) is not built yet\n", id);
  }
  return 0;
}

// ---- toggling from the menu ------------------------------------------------------------------------

static ItemProc StatusItemProc(int id) {
  switch (id) {
    case 4002: return Proc_2D3D;
    case 4004: return Proc_Cdim;
    case 4005: case 4030: return Proc_Delta;
    case 4017: return Proc_Side;
    case 4018: return Proc_AutoGr;
    case 4019: return Proc_ShowGrid;
    case 4020: return Proc_ShowOrig;
    case 4021: return Proc_ShowCnstr;
    case 4022: case 4029: return Proc_ShowMark;
    case 4023: return Proc_Raster;
    case 4024: return Proc_SetGravity;
  }
  return nullptr;
}

void ToggleStatusItem(int id) {
  TogglePanelItem(id);
  ItemProc proc = StatusItemProc(id);
  if (proc) proc(id, Item(id) ? kNotifyPressed : kNotifyReleased, 0);
}

// ---- registration ---------------------------------------------------------------------------------

void RegisterStatusLine(int positioningControl) {
  if (positioningControl > 0) PositioningWord = positioningControl;
  for (int j = 0; j < kCoordCount; ++j) {
    CoordInput.shown[j] = -kNoCoordValue;
    CoordInput.locked[j] = 0;
    CoordInput.lockOrder[j] = 0;
    CoordInput.skipRedisplay[j] = 0;
  }
  SetOneClickFixing(1);
  SetAutoRefPoint(1);
  SetSpareToggle(1);
  CurDrawMethod = kDrawMethodStart;
  PolySideCount = 8;
  AssignPanel("statusline", &StatusLinePanel);
  AssignPanel("drawingmethod", &DrawingMethodPanel);
  AssignPanel("viewsetting", &ViewSettingPanel);
  AssignPanel("viewpos", &ViewPosPanel);
  AssignPanel("defineview", &DefineViewPanel);
  AssignItemProc("DrawProc", DrawProc);
  TryAssignItemProc("ViewProc", EmptyProc);
  TryAssignItemProc("VsaveProc", EmptyProc);
  TryAssignItemProc("VloadProc", EmptyProc);
  static const struct { const char* name; ItemProc proc; } kProcs[] = {
      {"Proc_Rdraw", Proc_Rdraw},       {"Proc_Zoomin", Proc_Zoomin},
      {"Proc_Zoomout", Proc_Zoomin},    {"Proc_ZoomRect", Proc_ZoomRect},
      {"CloseDrawing", EmptyProc},      {"Drawing", Drawing},
      {"DmProc", EmptyProc},            {"DmNProc", DmNProc},
      {"Proc_Coord", Proc_Coord},       {"Proc_Edit", Proc_Edit},
      {"Proc_Esc", Proc_Esc},           {"Proc_Ok", Proc_Ok},
      {"Proc_Delta", Proc_Delta},       {"Proc_2D3D", Proc_2D3D},
      {"Proc_Cdim", Proc_Cdim},         {"Proc_Side", Proc_Side},
      {"Proc_AutoGr", Proc_AutoGr},     {"Proc_Raster", Proc_Raster},
      {"Proc_ShowGrid", Proc_ShowGrid}, {"Proc_ShowOrig", Proc_ShowOrig},
      {"Proc_ShowMark", Proc_ShowMark}, {"Proc_ShowCnstr", Proc_ShowCnstr},
      {"Proc_SetGravity", Proc_SetGravity}, {"Proc_SetOrigo", Proc_SetOrigo},
      {"Proc_Sun", Proc_Other},         {"Proc_SunCombos", Proc_Other},
      {"Proc_Divide", Proc_Other},      {"Proc_ShowTrrn", Proc_Other}};
  for (const auto& p : kProcs) AssignItemProc(p.name, p.proc);
}
