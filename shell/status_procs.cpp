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
#include "core/sys_check.h"
#include "display/display.h"
#include "display/disp_device.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "objects/objects.h"
#include "panels/panels.h"
#include "render/render.h"
#include "terrain/terrain.h"
#include "tools/tools.h"

int TypedValue = 0;
int DefineViewButton = 4093;
static int PositioningWord = 0;

static PanelWindow* StatusLinePanel = nullptr;
static PanelWindow* DrawingMethodPanel = nullptr;
static PanelWindow* ViewSettingPanel = nullptr;
static PanelWindow* ViewPosPanel = nullptr;
static PanelWindow* DefineViewPanel = nullptr;

static const int kOriginShowTicks = -20;  // the origin shown for 20 ticks
static const int kToolGeneralLight = 105;  // the general light tool (kMenuSetGeneralLight)

int GetPositioningControl() { return PositioningWord; }

static int Running() { return GetAppState() != kAppStarting; }

static void CursorMoved() {
  if (ViewWindow) SendMessageA(ViewWindow, kUserMsgCursorMoved, 0, 0);
}

static int Item(int id) { return GetPanelItemState(id) != 0; }

static int IsPress(int n) { return n == kNotifyPressed || n == kNotifyKeyPressed; }
static int IsRelease(int n) { return n == kNotifyReleased || n == kNotifyKeyReleased; }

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

// The lock of field j pressed alone by the program; its procedure (Proc_Coord) takes it.
static void PressLockAlone(int j) { PressItemAlone(kItemLockFirst + j); }

// The field shows the read-out value: the redraw of a changed value comes before that value is
// noted as shown, and a value that then stays (a typed, locked length) is drawn once only.
static void FieldText(int j, int32_t id, char* buffer) {
  double value = CoordInput.values[j];
  if (value == kNoCoordValue || value == -kNoCoordValue)
    lstrcpynA(buffer, kNoValueText, kValueTextSize);
  else if (!FormatItemValue(id, buffer, value))
    snprintf(buffer, kValueTextSize, "%7.2lf", value);
}

// A typed text that is neither a value in the field's units nor a plain number.
static const int kMsgTypedValue = 9028, kMsgNotANumber = 9029;

// The whole text, blanks aside, as one finite number.
static bool ParsePlainNumber(const char* text, double* value) {
  char* end = nullptr;
  double v = strtod(text, &end);
  if (end == text) return false;
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
  if (*end || !isfinite(v)) return false;
  *value = v;
  return true;
}

static void EnterFieldText(int j, int32_t id, const char* text) {
  double value = CoordInput.values[j];
  if (text && text[0] && strcmp(text, "\n") != 0 && strcmp(text, "\r\n") != 0) {
    if (!ParseItemValue(id, text, &value) && !ParsePlainNumber(text, &value)) {
      // the locks and the cursor stay as they were
      Warning(kMsgTypedValue, kMsgNotANumber);
      return;
    }
  }
  CoordInput.locked[j] = value;
  if (Item(kItemLockFirst + j)) {
    MakeNewestLock(j);
  } else {
    TypedValue = 1;
    PressLockAlone(j);
  }
  if (ViewWindow) KX_CHECK(PostMessageA(ViewWindow, kUserMsgCursorMoved, 1, 0));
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
    ShowAccessories();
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
// is checked while it is released. A brick wall being drawn turns its extrusion with it.
int32_t Proc_Side(int32_t id, int32_t notification, intptr_t) {
  if (CurPlane) {
    if (notification == kNotifyPressed) CurPlane->flags |= 1;
    if (notification == kNotifyReleased) CurPlane->flags &= (uint8_t)~1;
  }
  if (CurSubTool == kSubBrickWall) Brick(MOD, id);
  CheckMenuCmd(kMenuPositiveNormal, !Item(id));
  // a placement under way takes its direction from the plane's side again
  if (CurMainTool == kMainLibrary && RubberClicks != 0)
    PlaceLibElemSideChanged(CurPlane && (CurPlane->flags & 1) ? 1 : 0);
  return 0;
}

// ---- display switches ------------------------------------------------------------------------

int32_t Proc_Raster(int32_t id, int32_t, intptr_t) {
  AccessorySwitches.baseGrid = Item(id);
  CheckMenuCmd(kMenuShowBaseGrid, Item(id));
  if (Running()) DrawFullPicture();
  return 0;
}

int32_t Proc_ShowGrid(int32_t id, int32_t, intptr_t) {
  AccessorySwitches.planeGrid = Item(id);
  CheckMenuCmd(kMenuShowPlaneGrid, Item(id));
  if (Running()) Item(id) ? ShowCurGrid() : ClearCurGrid();
  return 0;
}

// With the auxiliary buffer the overlays are drawn again over the stored model image; without
// it the whole picture is.
static void ShowOverlaysOrPicture() {
  if (DispCfg.useAuxBuffer)
    ShowAccessories();
  else
    DrawFullPicture();
}

int32_t Proc_ShowOrig(int32_t id, int32_t, intptr_t) {
  AccessorySwitches.origin = Item(id);
  CheckMenuCmd(kMenuShowOrigin, Item(id));
  if (Running()) ShowOverlaysOrPicture();
  return 0;
}

int32_t Proc_ShowMark(int32_t id, int32_t, intptr_t) {
  if (id != kItemShowActiveContours && id != kItemShowSelected) return 0;
  AccessorySwitches.activeContours = Item(kItemShowActiveContours);
  AccessorySwitches.selectedElements = Item(kItemShowSelected);
  // the Select menu stays offered: its commands work whether or not the picture marks the
  // selection (it is offered so at start); it is greyed only under the terrain group while
  // the selection is not marked
  EnableSelectMenu(1);
  CheckMenuCmd(kMenuShowActiveContours, AccessorySwitches.activeContours);
  CheckMenuCmd(kMenuShowSelected, AccessorySwitches.selectedElements);
  if (Running()) {
    if (DispCfg.useAuxBuffer)
      ShowAccessories();
    else if (AccessorySwitches.activeContours)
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
  CheckMenuCmd(kMenuShowConstructors, Item(id));
  if (Running()) {
    if (!Item(id)) ClearCurConstructors();
    ShowCurConstructors();  // the scene tools' symbols stay shown without the constructors
  }
  return 0;
}

// ---- zoom, redraw, origin and tool buttons ------------------------------------------------------

static int32_t Proc_Rdraw(int32_t, int32_t notification, intptr_t) {
  if (notification == kNotifyPressed) {
    KeepMarks = 0;
    RedrawCommand();
  } else if (notification == kNotifyKeyPressed) {
    if (CursorModelPointValid) RetargetView(&CursorModelPoint, 1);
    ApplyViewChange();
  }
  return 0;
}

// The zoom buttons: a press moves nearer (zoom in) or farther (zoom out), a right click the
// other way; a key press first turns the view toward the cursor point.
static void ZoomButton(int32_t notification, int nearer) {
  if (notification == kNotifyRightClick) {
    nearer ? MoveFarther() : MoveNearer();
    return;
  }
  if (!IsPress(notification)) return;
  if (notification == kNotifyKeyPressed && CursorModelPointValid)
    RetargetView(&CursorModelPoint, 0);
  nearer ? MoveNearer() : MoveFarther();
}

static int32_t Proc_Zoomin(int32_t, int32_t notification, intptr_t) {
  ZoomButton(notification, 1);
  return 0;
}

static int32_t Proc_Zoomout(int32_t, int32_t notification, intptr_t) {
  ZoomButton(notification, 0);
  return 0;
}

static int32_t Proc_ZoomRect(int32_t, int32_t notification, intptr_t) {
  if (IsLibDialogOpen()) return 0;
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

// The OK button: without a tool the polygon being entered is finished and the undo step
// closed; a running tool (but the camera and the general light) takes a right double click
// at the reference point, and ends when it is still running after that.
int32_t Proc_Ok(int32_t, int32_t notification, intptr_t) {
  if (!IsPress(notification)) return 0;
  if (!ConstrActive) {
    FinishInputPoly(1, nullptr);
    CloseUndoStep();
    return 0;
  }
  if (CurConstr == kToolCamera || CurConstr == kToolGeneralLight) return 0;
  ViewCursor.point = RefPoint;
  ViewCursor.valid = 1;
  CursorModelPoint = RefPoint;
  RubberButton(kClickRight | kClickDouble);
  if (ConstrActive) EndRubber(1);
  return 0;
}

// A terrain display switch: the terrain shown while its item is pressed; the status-line item
// of the terrain display follows it, so that both and menu 315 show one state.
int32_t Proc_ShowTrrn(int32_t id, int32_t, intptr_t) {
  if (id != kItemTerrainShown) {
    if (Item(id))
      PressPanelItem(kItemTerrainShown);
    else
      ReleasePanelItem(kItemTerrainShown);
  }
  SyncTerrainDisplay();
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
      RegularPoly(SET, 0);
      break;
    }
  }
  return 0;
}

// ---- the view panels ------------------------------------------------------------------------------

void RepeatDefineView() {
  if (!Running()) return;
  if (DefineViewButton == 4094)
    SetObserver();
  else if (DefineViewButton == 4095)
    SetTarget();
  else
    SetPanorama();
}

const int kItemPerspAngle = 4114, kItemCameraFirst = 4108;

// The observer moves of items 4052 to 4059; a right click moves the target instead.
static void (*const kObserverMoves[8])() = {MoveObserverLeft,      MoveObserverUpLeft,
                                            MoveObserverUp,        MoveObserverUpRight,
                                            MoveObserverRight,     MoveObserverDownRight,
                                            MoveObserverDown,      MoveObserverDownLeft};
static void (*const kTargetMoves[8])() = {MoveTargetLeft,      MoveTargetUpLeft,
                                          MoveTargetUp,        MoveTargetUpRight,
                                          MoveTargetRight,     MoveTargetDownRight,
                                          MoveTargetDown,      MoveTargetDownLeft};

static void PressViewButton(int32_t id) {
  if (id >= 4052 && id <= 4059) {
    kObserverMoves[id - 4052]();
  } else if (id >= 4078 && id <= 4085) {
    SetViewAzimuth(45.0 * (id - 4078), 1);
  } else if (id >= 4093 && id <= 4095) {
    DefineViewButton = id;
    RepeatDefineView();
  } else {
    switch (id) {
      case 4060: case 4072: RefreshView(); break;
      case 4073: MoveNearer(); break;
      case 4074: MoveFarther(); break;
      case 4075: AutoScaleView(); break;
      case 4076: FaceView(); break;
      case 4077: EdgeView(); break;
      case 4086: SetAxisViewFitted(3, 1); break;
      case 4087: SetAxisViewFitted(-3, 1); break;
      case 4088: SetAxisViewFitted(3, 0); break;
      case 4089: SetAxisViewFitted(2, 0); break;
      case 4090: SetAxisViewFitted(1, 0); break;
      case 4092: OppositeView(); break;
      case 4096: LastView(); break;
      case 4098: HomeView(); break;
      case 4116:
        if (NavigationHooks.checkViewChanged) NavigationHooks.checkViewChanged();
        break;
      case 4118: RepeatDefineView(); break;
      case 4122: CallRubber(119, 0, -1); break;
      case 4100: case 4101:
        TraceToFile("Status line: camera button %d (the camera tool) is not built yet\n", id);
        break;
      case 4119: case 4120: OpenViewNavigator(0); break;
    }
  }
}

// The perspective angle field (4114): its text, its widest text and a typed angle, kept
// within 1 to 179 degrees.
static void PerspAngleField(int32_t notification, char* text) {
  switch (notification) {
    case kNotifyGetText:
      if (text && !FormatItemValue(kItemPerspAngle, text, GetPerspAngle()))
        snprintf(text, kValueTextSize, "%6.2lf", GetPerspAngle());
      break;
    case kNotifyWidestText:
      if (text && !GetWidestValueText(kItemPerspAngle, text)) lstrcpynA(text, "999.9", kValueTextSize);
      break;
    case kNotifySetText: {
      double angle = GetPerspAngle();
      if (!text || (!ParseItemValue(kItemPerspAngle, text, &angle) &&
                    sscanf(text, "%lf", &angle) != 1))
        angle = GetPerspAngle();
      SetPerspAngle(angle < 1 ? 1 : angle > 179 ? 179 : angle);
      break;
    }
  }
}

// The camera's eye (4108-4110) and target (4111-4113) fields show and edit the camera tool's
// copies; a typed value moves the running tool's polygon, or else is applied to the view.
static void CameraField(int32_t id, int32_t notification, char* text) {
  int index = (id - kItemCameraFirst) % 3;
  Vec3* point = id - kItemCameraFirst < 3 ? CameraEyeField() : CameraTargetField();
  double* value = &point->x + index;
  if (notification == kNotifyGetText) {
    if (!FormatItemValue(id, text, *value)) snprintf(text, kValueTextSize, "%6.2lf", *value);
    return;
  }
  double typed;
  if (!ParseItemValue(id, text, &typed) && sscanf(text, "%lf", &typed) != 1) return;
  *value = typed;
  if (CameraToolActive())
    SyncCameraPolygon();
  else
    CheckViewChanged();
}

int32_t DrawProc(int32_t id, int32_t notification, intptr_t argument) {
  if (id == kItemPerspAngle) {
    PerspAngleField(notification, (char*)argument);
    return 0;
  }
  if (id >= kItemCameraFirst && id < kItemPerspAngle) {
    if (notification == kNotifyWidestText && argument &&
        !GetWidestValueText(id, (char*)argument))
      lstrcpynA((char*)argument, "9999.9", kValueTextSize);
    else if (argument && (notification == kNotifySetText || notification == kNotifyGetText))
      CameraField(id, notification, (char*)argument);
    return 0;
  }
  bool press = IsPress(notification) ||
               (notification == kNotifyPopupOpening &&
                ((id >= 4078 && id <= 4090) || (id >= 4093 && id <= 4095) || id == 4118 ||
                 id == 4119));
  if (press) {
    PressViewButton(id);
  } else if (notification == kNotifyRightClick) {
    if (id >= 4052 && id <= 4059) kTargetMoves[id - 4052]();
    if (id == 4096) ViewForward();
  }
  return 0;
}

// ---- registration ---------------------------------------------------------------------------------

void RegisterStatusLine(int positioningControl) {
  if (positioningControl > 0) PositioningWord = positioningControl;
  for (int j = 0; j < kCoordCount; ++j) {
    CoordInput.shown[j] = -kNoCoordValue;
    CoordInput.values[j] = kNoCoordValue;  // no read-out before the first cursor move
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
      {"Proc_Zoomout", Proc_Zoomout},    {"Proc_ZoomRect", Proc_ZoomRect},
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
      {"Proc_ShowTrrn", Proc_ShowTrrn}};  // Proc_Divide, Proc_Sun, Proc_SunCombos: their tools' own
  for (const auto& p : kProcs) AssignItemProc(p.name, p.proc);
}
