// The view settings the shell holds for the view window: the current and home view with their
// file form, the navigation steps and bird's-eye height, the grid and snap settings, the
// positioning flags of the menu, the status-line fixings, and the frame window's commands that
// the settings readers replay.
#include "shell/shell.h"

#include <math.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "model/model.h"

static const ViewRecord kInitialView = {0, 0, 1, 0, 1, 0, {30, 20, 15}, {0, 0, 0}, {0, 0, 1},
                                        {0, 0, 0}, 0.0, 30.0, 2.0, 300.0, 1.0f, 0.0f, 0.0f, 0};

ViewRecord CurView = kInitialView;
static ViewRecord HomeViewRecord = kInitialView;
int StartingUp = 1;

static void PutVec(double out[3], const Vec3* v) {
  out[0] = v->x;
  out[1] = v->y;
  out[2] = v->z;
}

static Vec3 GetVec(const double in[3]) { return Vec3{in[0], in[1], in[2]}; }

void PackViewRecord(ViewRecordFile* out, const ViewRecord* view) {
  memset(out, 0, sizeof *out);
  out->reserved0 = view->reserved0;
  out->reserved1 = view->reserved1;
  out->perspective = view->perspective;
  out->kind = view->kind;
  out->changed = view->changed;
  out->zoomOn = view->zoomOn;
  PutVec(out->eye, &view->eye);
  PutVec(out->target, &view->target);
  PutVec(out->up, &view->up);
  PutVec(out->nearNormal, &view->nearNormal);
  out->nearConstant = view->nearConstant;
  out->fieldOfView = view->fieldOfView;
  out->nearDistance = view->nearDistance;
  out->farDistance = view->farDistance;
  out->zoom = view->zoom;
  out->panX = view->panX;
  out->panY = view->panY;
  out->reserved2 = view->reserved2;
}

static bool Finite3(const double v[3]) {
  return isfinite(v[0]) && isfinite(v[1]) && isfinite(v[2]);
}

int ViewRecordFileIsSane(const ViewRecordFile* v) {
  return Finite3(v->eye) && Finite3(v->target) && Finite3(v->up) && Finite3(v->nearNormal) &&
                 isfinite(v->nearConstant) && isfinite(v->fieldOfView) &&
                 isfinite(v->nearDistance) && isfinite(v->farDistance) && isfinite(v->zoom) &&
                 isfinite(v->panX) && isfinite(v->panY) && v->kind >= -3 && v->kind <= 16
             ? 1
             : 0;
}

void UnpackViewRecord(ViewRecord* out, const ViewRecordFile* file) {
  out->reserved0 = file->reserved0;
  out->reserved1 = file->reserved1;
  out->perspective = file->perspective;
  out->kind = file->kind;
  out->changed = file->changed;
  out->zoomOn = file->zoomOn;
  out->eye = GetVec(file->eye);
  out->target = GetVec(file->target);
  out->up = GetVec(file->up);
  out->nearNormal = GetVec(file->nearNormal);
  out->nearConstant = file->nearConstant;
  out->fieldOfView = file->fieldOfView;
  out->nearDistance = file->nearDistance;
  out->farDistance = file->farDistance;
  out->zoom = file->zoom;
  out->panX = file->panX;
  out->panY = file->panY;
  out->reserved2 = file->reserved2;
}

void GetHomeView(ViewRecord* record) { *record = HomeViewRecord; }

void SetHomeView(const ViewRecord* record) {
  HomeViewRecord = *record;
  if (StartingUp) {
    CurView = *record;
    CurView.changed = 1;
  }
}

// ---- navigation steps and bird height --------------------------------------------------------

static double NavSteps[kNavStepCount] = {15, 15, 5, 5, 10, 10, 2, 2, 1.5, 1.5, 1.1, 1.1};
static double BirdHeightValue = 20.0;

void GetNavSteps(double steps[kNavStepCount]) { memcpy(steps, NavSteps, sizeof NavSteps); }
void SetNavSteps(const double steps[kNavStepCount]) { memcpy(NavSteps, steps, sizeof NavSteps); }
double GetBirdHeight() { return BirdHeightValue; }
void SetBirdHeight(double value) { BirdHeightValue = value; }

int SetPerspective(int value) {
  int previous = CurView.perspective != 0;
  if (value >= 0) {
    CurView.perspective = value ? 1 : 0;
    CurView.changed = 1;
  }
  return previous;
}

void TogglePerspective() { SetPerspective(!SetPerspective(-1)); }

// ---- grid and snap ---------------------------------------------------------------------------

GridSnapStateRecord GridSnapState = {
    {1, 1, 1, 15, 1}, {0, 0, 0, 0, 0}, 1.0, {1, 1, 1.0, 1, 1}, 0, 0, 0, 0};

void InitViewSettings() {
  LengthOption* snaps[5] = {&SnapGridX, &SnapGridY, &SnapGridZ, &SnapGridR, &SnapGridB};
  for (int i = 0; i < 5; ++i) GridSnapState.snapSteps[i] = snaps[i]->Get();
  GridSnapState.raster[0] = RasterSizeX.Get();
  GridSnapState.raster[1] = RasterSizeY.Get();
  GridSnapState.raster[2] = 1.0;
  GridSnapState.raster[3] = RasterSizeR.Get();
  GridSnapState.raster[4] = RasterSizeB.Get();
  GridSnapState.gridStep = GridSnapState.raster[0];

  double steps[kNavStepCount] = {RotateAngle.Get(),    TargetRotateAngle.Get(),
                                 SmallRotateAngle.Get(), SmallTargetRotateAngle.Get(),
                                 LiftAngle.Get(),      TargetLiftAngle.Get(),
                                 SmallLiftAngle.Get(), SmallTargetLiftAngle.Get(),
                                 ZoomFactor.Get(),     ZoomFactor.Get(),
                                 SmallZoomFactor.Get(), SmallZoomFactor.Get()};
  SetNavSteps(steps);
  SetBirdHeight(BirdHeight.Get());
}

// ---- positioning flags -----------------------------------------------------------------------

static int OneClickFixing = 0;
static int AutoRefPoint = 0;
static int SpareToggle = 0;

static int SetFlag(int* flag, int value) {
  int previous = *flag;
  if (value >= 0) *flag = value ? 1 : 0;
  return previous;
}

int SetOneClickFixing(int value) { return SetFlag(&OneClickFixing, value); }
int SetAutoRefPoint(int value) { return SetFlag(&AutoRefPoint, value); }
int SetSpareToggle(int value) { return SetFlag(&SpareToggle, value); }

// ---- status-line fixings ---------------------------------------------------------------------

int32_t StatusFixing = 0;

void SaveStatusState(StatusState* state) {
  memset(state->items, 0, sizeof state->items);
  for (int id = kStatusItemFirst; id <= kStatusItemLast; ++id)
    state->items[id - kStatusItemBase] = (int16_t)GetPanelItemState(id);
  state->fixing = StatusFixing;
}

void SetStateItem(StatusState* state, int id, int value) {
  if (id >= kStatusItemFirst && id <= kStatusItemLast)
    state->items[id - kStatusItemBase] = (int16_t)(value ? 1 : 0);
}

void SetStateFixing(StatusState* state, int value) { state->fixing = value; }

// Only the items whose state differs are pressed or released.
void RestoreStatusState(const StatusState* state) {
  for (int id = kStatusItemFirst; id <= kStatusItemLast; ++id) {
    bool pressed = state->items[id - kStatusItemBase] != 0;
    if (pressed == (GetPanelItemState(id) != 0)) continue;
    if (pressed)
      PressPanelItem(id);
    else
      ReleasePanelItem(id);
  }
  StatusFixing = state->fixing;
}

// ---- frame commands --------------------------------------------------------------------------

FrameCommandObserver FrameCommandHook = nullptr;

// The Structure menu's commands (and Group Selection of the Select menu).
static bool IsStructureMenuCommand(int command) {
  return command == kMenuStructureInfo ||
         (command >= kMenuNewBuilding && command <= kMenuTypeObject) ||
         (command >= kMenuNoCurrent && command <= kMenuPreviousCurrent);
}

static void ToggleSelSwitch(uint8_t* flag, int menu, int checkedWhenOn) {
  *flag = *flag ? 0 : 1;
  CheckMenuCmd(menu, checkedWhenOn ? *flag : !*flag);
}

void FrameMenuCommand(HWND window, int notify, int command, int lParam) {
  (void)window;
  (void)notify;
  (void)lParam;
  if (FrameCommandHook) FrameCommandHook(command);
  if (ModelCheckMenuCommand(command)) return;
  switch (command) {
    case 241:  // wire frame
      DisplaySwitches[kDisplayShaded] = 0;
      DisplaySwitches[kDisplayHidden] = 0;
      break;
    case 242:  // shaded
      DisplaySwitches[kDisplayShaded] = 1;
      DisplaySwitches[kDisplayHidden] = 0;
      break;
    case 243:  // hidden lines
      DisplaySwitches[kDisplayShaded] = 0;
      DisplaySwitches[kDisplayHidden] = 1;
      break;
    case 244:
      DisplaySwitches[kDisplayContours] = !DisplaySwitches[kDisplayContours];
      break;
    case 245:
      SetSmoothShading(!SetSmoothShading(-1));
      break;
    case 359:
    case 360:
    case 361:
    case 362:
      SetPolyDrawStyle(command);
      break;
    case 363:
      SetOneClickFixing(1);
      break;
    case 364:
      SetOneClickFixing(0);
      break;
    case 365:
      SetAutoRefPoint(!SetAutoRefPoint(-1));
      break;
    case 366:
      SetSpareToggle(!SetSpareToggle(-1));
      break;
    case kMenuStandardSelect:
      ToggleSelSwitch(&SelStandard, kMenuStandardSelect, 0);
      break;
    case kMenuAllGroup:
      ToggleSelSwitch(&SelAllGroup, kMenuAllGroup, 1);
      break;
    case kMenuWithHoles:
      ToggleSelSwitch(&SelWithHoles, kMenuWithHoles, 1);
      break;
    default:
      if (IsStructureMenuCommand(command)) StructureCommand(command);
      break;
  }
  if (command >= 241 && command <= 245) DrawFullPicture();
}

void RealizeMainPalette(int force) {
  if (!MainFrameWindow || !MainPalette || !MainPalette->handle) return;
  HDC dc = GetDC(MainFrameWindow);
  if (!dc) return;
  HPALETTE old = SelectPalette(dc, MainPalette->handle, FALSE);
  UINT changed = RealizePalette(dc);
  if (old) SelectPalette(dc, old, FALSE);
  ReleaseDC(MainFrameWindow, dc);
  if (changed || force) InvalidateRect(MainFrameWindow, nullptr, FALSE);
}
