// View navigation: the commands that move the observer and the target of the main view (turns
// and lifts in steps, nearer and farther, the axis views and perspective, the home, opposite,
// bird's-eye, face and edge views, panning and re-targeting), the steps of the general light,
// the camera tool entries of the View menu, and the key codes and keys of the view mode.
// Every command saves the current view in the history first and ends in ApplyViewChange.
#include "shell/shell.h"
#include "shell/view_navigation.h"

#include <math.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "display/disp_device.h"
#include "geometry/geometry.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "tools/model_lists_service.h"

const int kCameraTool = 26, kGeneralLightTool = 105;
const int kAskCameraBusy = 4;
const int kItemKeepObserver = 4100, kItemKeepTarget = 4101;
const double kBirdSceneRadius = 40.0;

int32_t ViewKeyMode = 0;
int32_t CountedPolygons = 0;
ViewNavigationHooks NavigationHooks = {};

static double Radians(double degrees) { return degrees * acos(-1.0) / 180.0; }

static Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
static Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
static Vec3 Scale(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
static double Length(const Vec3& a) { return sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
static double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static Vec3 Unit(const Vec3& a) {
  Vec3 u;
  VecNormalize(&u, &a);
  return u;
}

// ---- the common tail -------------------------------------------------------------------------

int32_t ViewRedraws = 0;

void RedrawView() {
  ++ViewRedraws;
  if (!ViewWindow) return;
  KX_CHECK(InvalidateRect(ViewWindow, nullptr, TRUE));
  KX_CHECK(UpdateWindow(ViewWindow));
}

// The view window rebuilds the transformation of a changed view before it draws; the depth
// list is ordered again for it. The camera tool ends when the view moves under it.
void ApplyViewChange() {
  TraceToFile("ApplyViewChange\n");
  CurView.changed = 1;
  DepthListOrdered = 0;
  if (CurConstr == kCameraTool) EndRubber(0);
  RedrawView();
  SaveCameraState();
}

void RedrawAll() {
  if (CurConstr == kCameraTool) EndRubber(0);
  KeepMarks = 0;
  FullRedrawPending = 1;
  RedrawView();
}

void RefreshView() {
  FullRedrawPending = 0;
  RedrawView();
}

// ---- observer and target steps ----------------------------------------------------------------

static NavSteps Steps() {
  NavSteps s;
  GetNavSteps(&s);
  return s;
}

static void RotatePoint(Vec3* moving, const Vec3& pivot, const Vec3& axis, double degrees) {
  LineRecord line = {};
  line.point = pivot;
  line.direction = axis;
  RotateAboutAxis(&line, Radians(degrees), moving, moving);
}

// The lift axis of the view as the last transformation left it.
static Vec3 LiftAxis() {
  if (CurView.kind == 3) return Vec3{-1, 0, 0};
  if (CurView.kind == -3) return Vec3{1, 0, 0};
  Vec3 up = {0, 0, 1}, d = Unit(ViewerDirection), axis;
  VecCross(&axis, &d, &up);
  return axis;
}

// One step: turn signs (-1, 0, +1) for the turn and the lift; target steps move the target
// about the eye.
static void StepView(bool moveTarget, int turn, int lift) {
  PushViewHistory();
  NavSteps s = Steps();
  bool small = KeyState.ctrl != 0;
  double turnAngle = moveTarget ? (small ? s.smallTargetRotate : s.targetRotate)
                                : (small ? s.smallRotate : s.rotate);
  double liftAngle =
      moveTarget ? (small ? s.smallTargetLift : s.targetLift) : (small ? s.smallLift : s.lift);
  Vec3* moving = moveTarget ? &CurView.target : &CurView.eye;
  Vec3 pivot = moveTarget ? CurView.eye : CurView.target;
  Vec3 liftAxis = LiftAxis();  // taken before the turn
  if (turn) RotatePoint(moving, pivot, Vec3{0, 0, 1}, turn * turnAngle);
  if (lift) RotatePoint(moving, pivot, liftAxis, lift * liftAngle);
  UpdateViewSteps();
  ApplyViewChange();
}

void MoveObserverRight() { StepView(false, 1, 0); }
void MoveObserverLeft() { StepView(false, -1, 0); }
void MoveObserverUp() { StepView(false, 0, 1); }
void MoveObserverDown() { StepView(false, 0, -1); }
void MoveObserverUpLeft() { StepView(false, -1, 1); }
void MoveObserverUpRight() { StepView(false, 1, 1); }
void MoveObserverDownRight() { StepView(false, 1, -1); }
void MoveObserverDownLeft() { StepView(false, -1, -1); }
void MoveTargetRight() { StepView(true, 1, 0); }
void MoveTargetLeft() { StepView(true, -1, 0); }
void MoveTargetUp() { StepView(true, 0, 1); }
void MoveTargetDown() { StepView(true, 0, -1); }
void MoveTargetUpLeft() { StepView(true, -1, 1); }
void MoveTargetUpRight() { StepView(true, 1, 1); }
void MoveTargetDownRight() { StepView(true, 1, -1); }
void MoveTargetDownLeft() { StepView(true, -1, -1); }

static void Zoom(bool nearer) {
  PushViewHistory();
  NavSteps s = Steps();
  bool small = KeyState.ctrl != 0;
  double f = nearer ? (small ? s.smallZoomNearer : s.zoomNearer)
                    : (small ? s.smallZoomFarther : s.zoomFarther);
  Vec3 v = Sub(CurView.eye, CurView.target);
  CurView.eye = Add(CurView.target, nearer ? Scale(v, 1.0 / f) : Scale(v, f));
  UpdateViewSteps();
  ApplyViewChange();
}

void MoveNearer() { Zoom(true); }
void MoveFarther() { Zoom(false); }

// ---- axis views and perspective ---------------------------------------------------------------

// The eye on the side of the axis view kind, at its distance from the target; the target is
// brought down to z 0.
static void PutEyeOnAxis(int kind) {
  double d = Length(Sub(CurView.eye, CurView.target));
  CurView.target.z = 0;
  CurView.eye = CurView.target;
  double sign = kind > 0 ? d : -d;
  switch (kind < 0 ? -kind : kind) {
    case 1: CurView.eye.x += sign; break;
    case 2: CurView.eye.y += sign; break;
    case 3: CurView.eye.z += sign; break;
  }
}

int SetStandardView(int kind, int perspective) {
  if (kind < -3 || kind > 3) return kind;
  if (kind == CurView.kind && perspective == CurView.perspective) return 0;
  PushViewHistory();
  CurView.kind = (int16_t)kind;
  CurView.perspective = (int16_t)perspective;
  if (kind != 0) PutEyeOnAxis(kind);
  UpdateViewSteps();
  ApplyViewChange();
  return 0;
}

int SetAxisView(int kind) { return SetStandardView(kind, CurView.perspective); }
void SetXView() { SetAxisView(1); }
void SetYView() { SetAxisView(2); }
void SetZView() { SetAxisView(3); }

int SetPerspective(int mode) {
  if (mode > 1) mode = 1;
  if (CurView.perspective != 0) CurView.perspective = 1;
  int current = CurView.perspective;
  if (mode < 0 || mode == current) return current;
  CheckMenuCmd(kMenuPerspective, mode == 1);
  SetStandardView(CurView.kind, mode);
  return 1 - mode;
}

void TogglePerspective() { SetPerspective(CurView.perspective ? 0 : 1); }

// ---- other views ------------------------------------------------------------------------------

void HomeView() {
  PushViewHistory();
  GetHomeView(&CurView);
  CheckMenuCmd(kMenuPerspective, CurView.perspective != 0);
  ApplyViewChange();
}

void LastView() { LastViewCommand(); }

void OppositeView() {
  PushViewHistory();
  CurView.eye.x = 2 * CurView.target.x - CurView.eye.x;
  CurView.eye.y = 2 * CurView.target.y - CurView.eye.y;
  CurView.kind = (int16_t)-CurView.kind;
  ApplyViewChange();
}

void BirdsEyeView() {
  PushViewHistory();
  Vec3 h = Sub(CurView.eye, CurView.target);
  h.z = 0;
  h = Unit(h);
  double r;
  if (ModelBoxValid) {
    Vec3 diagonal = Sub(ModelBoxMax, ModelBoxMin);
    r = sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y) / 2;
    CurView.target = Scale(Add(ModelBoxMin, ModelBoxMax), 0.5);
  } else {
    r = kBirdSceneRadius;
    CurView.target = Vec3{0, 0, 0};
  }
  double height = GetBirdHeight();
  double dist = 3 * r;
  if (dist < 2 * height) dist = 2 * height;
  CurView.eye.x = CurView.target.x + h.x * dist;
  CurView.eye.y = CurView.target.y + h.y * dist;
  CurView.eye.z = height;
  UpdateViewSteps();
  ApplyViewChange();
}

POLY* PolygonUnderMouse() {
  if (!ViewWindow) return nullptr;
  POINT p;
  RECT r;
  if (!GetCursorPos(&p) || WindowFromPoint(p) != ViewWindow) return nullptr;  // over a panel
  if (!KX_CHECK(ScreenToClient(ViewWindow, &p)) || !KX_CHECK(GetClientRect(ViewWindow, &r)))
    return nullptr;
  if (p.x < 0 || p.y < 0 || p.x >= r.right || p.y >= r.bottom) return nullptr;
  PickPolyAt(p.x, p.y);
  return LastSelPoly;
}

// The plane and box of the face under the mouse, else of the working plane; the model box is
// borrowed for it and put back.
void FaceView() {
  Vec3 keptMin = ModelBoxMin, keptMax = ModelBoxMax;
  int32_t keptValid = ModelBoxValid;
  ResetModelBox();
  PLANE* plane = nullptr;
  POLY* picked = PolygonUnderMouse();
  if (picked) {
    plane = picked->plane;
    ExtendModelBoxByPoly(picked);
  } else {
    plane = CurPlane;
    ComputeModelBox(kFitCurPlane, nullptr);
  }
  double d = Length(Sub(CurView.eye, CurView.target));
  Vec3 centre = ModelBoxValid ? Scale(Add(ModelBoxMin, ModelBoxMax), 0.5)
                              : (plane ? plane->origin : Vec3{0, 0, 0});
  ModelBoxMin = keptMin;
  ModelBoxMax = keptMax;
  ModelBoxValid = keptValid;
  if (!plane) return;
  PushViewHistory();
  CurView.target = centre;
  if (Dot(plane->normal, Sub(CurView.eye, CurView.target)) < 0) d = -d;
  CurView.eye = Add(CurView.target, Scale(plane->normal, d));
  UpdateViewSteps();
  ApplyViewChange();
}

void EdgeView() {
  PushViewHistory();
  double d = Length(Sub(CurView.eye, CurView.target));
  Vec3 keptMin = ModelBoxMin, keptMax = ModelBoxMax;
  int32_t keptValid = ModelBoxValid;
  ComputeModelBox(kFitCurPlane, nullptr);
  if (ModelBoxValid)
    CurView.target = Scale(Add(ModelBoxMin, ModelBoxMax), 0.5);
  else if (CurPlane)
    CurView.target = CurPlane->origin;
  ModelBoxMin = keptMin;
  ModelBoxMax = keptMax;
  ModelBoxValid = keptValid;
  Vec3 normal = CurPlane ? CurPlane->normal : Vec3{0, 0, 1}, base = {0, 0, 1}, n;
  VecCross(&n, &normal, &base);
  if (Length(n) >= 1e-8) {
    n = Unit(n);
    if (Dot(n, Sub(CurView.eye, CurView.target)) < 0) n = Scale(n, -1);
  } else if (fabs(CurView.eye.x) > fabs(CurView.eye.y)) {
    n = Vec3{CurView.eye.x > 0 ? 1.0 : -1.0, 0, 0};
  } else {
    n = Vec3{0, CurView.eye.y > 0 ? 1.0 : -1.0, 0};
  }
  CurView.eye = Add(CurView.target, Scale(n, d));
  UpdateViewSteps();
  ApplyViewChange();
}

void SetAxisViewFitted(int kind, int perspective) {
  if (!GetAppState() || kind < -3 || kind > 3) return;
  perspective = perspective ? 1 : 0;
  if (kind == CurView.kind && perspective == (CurView.perspective ? 1 : 0)) return;
  PushViewHistory();
  ResetZoomPan();
  CurView.kind = (int16_t)kind;
  CurView.perspective = (int16_t)perspective;
  CheckMenuCmd(kMenuPerspective, perspective);
  if (kind != 0) PutEyeOnAxis(kind);
  ViewerDirection = Unit(Sub(CurView.eye, CurView.target));
  FitViewToBox(kFitUsual);
  ClassifyViewKind();
  ApplyViewChange();
}

void SetViewAzimuth(double angle, int perspective) {
  if (!GetAppState()) return;
  PushViewHistory();
  CurView.perspective = (int16_t)perspective;
  ViewHistory.skipNext = 1;
  CurView.kind = 0;
  CheckMenuCmd(kMenuPerspective, perspective != 0);
  ViewRecord home;
  GetHomeView(&home);
  CurView.eye.z = home.eye.z + CurView.target.z;
  double r = sqrt(home.eye.x * home.eye.x + home.eye.y * home.eye.y);
  CurView.eye.x = CurView.target.x + r * cos(Radians(angle));
  CurView.eye.y = CurView.target.y + r * sin(Radians(angle));
  ViewerDirection = Unit(Sub(CurView.eye, CurView.target));
  AutoScaleView();
}

void RetargetView(const Vec3* point, int mode) {
  PushViewHistory();
  if (mode == 1) {
    Vec3 u = Unit(Sub(CurView.target, CurView.eye));
    Vec3 p = Add(CurView.eye, Scale(u, Dot(u, Sub(*point, CurView.eye))));
    CurView.eye = Add(CurView.eye, Sub(*point, p));
    CurView.target = *point;
    return;
  }
  ViewHistory.skipNext = 1;
  if (CurView.kind != 0) {
    Vec3 shift = Sub(*point, CurView.target);
    CurView.eye = Add(CurView.eye, shift);
    CurView.target = Add(CurView.target, shift);
  } else {
    double distance = Length(Sub(CurView.target, CurView.eye));
    CurView.target = Add(CurView.eye, Scale(Unit(Sub(*point, CurView.eye)), distance));
  }
}

void PanView(double dx, double dy) {
  PushViewHistory();
  PLANE plane = {};
  plane.normal = ViewerDirection;
  plane.eq = PlaneEq{ViewerDirection.x, ViewerDirection.y, ViewerDirection.z,
                     -Dot(ViewerDirection, CurView.target)};
  plane.origin = Scale(ViewerDirection, -plane.eq.d);
  UpdatePlaneView(&plane);
  double w = ViewTransform.right, h = ViewTransform.bottom;
  double z = CurView.zoom != 0 ? CurView.zoom : 1.0;
  double x = dx + (w / 2 + CurView.panX) / z, y = h + dy - (h / 2 + CurView.panY) / z;
  Vec3 p;
  if (ScreenPointOnPlane(&p, &plane, x, y)) {
    Vec3 v = Sub(CurView.target, p);
    CurView.eye = Add(CurView.eye, v);
    CurView.target = Add(CurView.target, v);
  }
  UpdateViewSteps();
  ApplyViewChange();
}

// ---- the camera tool entries -------------------------------------------------------------------

static int StartCamera(int keepItem, const char* cursorName) {
  if (CurConstr == kCameraTool) {
    MessageBeep(MB_OK);
    return 0;
  }
  if (keepItem) ReleasePanelItem(keepItem);
  CallRubber(kCameraTool, 0, -1);
  SetCursorOverride(GetNamedCursor(cursorName));
  return 1;
}

void SetPanorama() { StartCamera(0, "EyeCursor"); }
void SetObserver() {
  if (StartCamera(kItemKeepObserver, "EyeCursor") && NavigationHooks.cameraKeepTarget)
    NavigationHooks.cameraKeepTarget();
}
void SetTarget() {
  if (StartCamera(kItemKeepTarget, "TargetCursor") && NavigationHooks.cameraKeepObserver)
    NavigationHooks.cameraKeepObserver();
}

// ---- the general light -----------------------------------------------------------------------

void RefreshAfterLightStep() {
  if (CurConstr == kGeneralLightTool) EndRubber(0);
  CurView.changed = 1;
  DepthListOrdered = 0;
  RedrawView();
}

static void StepLight(bool turn, int sign) {
  NavSteps s = Steps();
  bool small = KeyState.ctrl != 0;
  double angle = turn ? (small ? s.smallRotate : s.rotate) : (small ? s.smallLift : s.lift);
  Vec3 axis = {0, 0, 1};
  if (!turn) {
    Vec3 d = Unit(SunDirection), up = {0, 0, 1};
    VecCross(&axis, &d, &up);
    axis = Unit(axis);
  }
  double distance = Length(SunPosition);
  RotatePoint(&SunDirection, Vec3{0, 0, 0}, axis, sign * angle);
  SunPosition = Scale(SunDirection, distance);
  RefreshAfterLightStep();
}

void TurnLightLeft() { StepLight(true, -1); }
void TurnLightRight() { StepLight(true, 1); }
void RaiseLight() { StepLight(false, 1); }
void LowerLight() { StepLight(false, -1); }

void CountPolyCallback() { ++CountedPolygons; }

// ---- key codes and the keys of the view mode --------------------------------------------------

static const char kKeyCharacters[] = "~!@#$%^&*()_+|{}:\"<>?`1234567890-=\\[];',./";

int MakeKeyCode(int virtualKey, LPARAM flags) {
  int modifiers = 0;
  if (GetKeyState(VK_SHIFT) < 0) modifiers |= kCodeShift;
  if (GetKeyState(VK_CONTROL) < 0) modifiers |= kCodeCtrl;
  if (flags & (1L << 29)) modifiers |= kCodeAlt;
  bool numLockOff = (GetKeyState(VK_NUMLOCK) & 1) == 0;
  if ((flags & (1L << 24)) || (virtualKey >= VK_MULTIPLY && virtualKey <= VK_DIVIDE && numLockOff))
    modifiers |= kCodeExtended;
  int code = -1;
  if (!(modifiers & kCodeExtended)) {
    int scan = (int)((flags >> 16) & 0xff);
    bool ntShift = ShiftNTKeyCodes && !(GetVersion() & 0x80000000u);
    for (const char* c = kKeyCharacters; *c && code < 0; ++c) {
      DWORD oem = OemKeyScan((WORD)(unsigned char)*c);
      if (oem == 0xffffffffu) continue;
      int charScan = (int)(oem & 0xffff), shiftState = (int)(oem >> 16);
      if (charScan != scan && !(scan == 1 && virtualKey == *c)) continue;
      int bits = 0;
      if (ntShift) {
        if (shiftState & 1) bits |= kCodeShift;
        if (shiftState & 2) bits |= kCodeCtrl;
      } else {
        if (shiftState & 2) bits |= kCodeShift;
        if (shiftState & 4) bits |= kCodeCtrl;
      }
      if (bits == modifiers)
        code = (unsigned char)*c;
      else if (bits == (modifiers & ~kCodeCtrl) && *c == '/')
        code = '/' + 512;
    }
  }
  if (code < 0) {
    if (virtualKey == VK_SHIFT) modifiers &= ~kCodeShift;
    if (virtualKey == VK_CONTROL) modifiers &= ~kCodeCtrl;
    if (virtualKey == VK_MENU) modifiers &= ~kCodeAlt;
    code = kCodeVirtual | modifiers | (virtualKey & 0xff);
  }
  if (flags & (1L << 30)) code |= kCodeRepeat;
  return code;
}

struct ModeKey {
  int code;
  void (*action)();
};

static const ModeKey kModeKeys[] = {
    {33, MoveObserverUpRight},
    {105, MoveObserverUpRight},
    {545, MoveObserverUpRight},
    {617, MoveObserverUpRight},
    {34, MoveObserverDownRight},
    {99, MoveObserverDownRight},
    {546, MoveObserverDownRight},
    {611, MoveObserverDownRight},
    {35, MoveObserverDownLeft},
    {97, MoveObserverDownLeft},
    {547, MoveObserverDownLeft},
    {609, MoveObserverDownLeft},
    {36, MoveObserverUpLeft},
    {103, MoveObserverUpLeft},
    {548, MoveObserverUpLeft},
    {615, MoveObserverUpLeft},
    {37, MoveObserverLeft},
    {100, MoveObserverLeft},
    {549, MoveObserverLeft},
    {612, MoveObserverLeft},
    {38, MoveObserverUp},
    {104, MoveObserverUp},
    {550, MoveObserverUp},
    {616, MoveObserverUp},
    {39, MoveObserverRight},
    {102, MoveObserverRight},
    {551, MoveObserverRight},
    {614, MoveObserverRight},
    {40, MoveObserverDown},
    {68, MoveObserverDown},
    {98, MoveObserverDown},
    {552, MoveObserverDown},
    {610, MoveObserverDown},
    {65, AutoScaleView},
    {101, AutoScaleView},
    {66, BirdsEyeView},
    {69, EdgeView},
    {70, FaceView},
    {72, HomeView},
    {76, LastView},
    {79, OppositeView},
    {80, TogglePerspective},
    {82, RedrawAll},
    {88, SetXView},
    {89, SetYView},
    {90, SetZView},
};

static void RetargetOnCursor(int mode) {
  if (ViewCursor.valid) RetargetView(&ViewCursor.point, mode);
}

int ViewModeKey(int code) {
  if (CurConstr != kCameraTool || ViewKeyMode != 'V') return 0;
  if (AskRubber(kAskCameraBusy)) {
    if (code == VK_ESCAPE) return 0;
    Beep();
    return 1;
  }
  for (const ModeKey& k : kModeKeys)
    if (k.code == code) {
      k.action();
      return 1;
    }
  switch (code) {
    case 85:
      if (NavigationHooks.checkViewChanged) NavigationHooks.checkViewChanged();
      return 1;
    case 107:
    case 619:
    case 2155:
    case 2667:
      RetargetOnCursor(0);
      MoveNearer();
      return 1;
    case 109:
    case 621:
    case 2157:
    case 2669:
      RetargetOnCursor(0);
      MoveFarther();
      return 1;
    case 2154:
      RetargetOnCursor(1);
      ApplyViewChange();
      return 1;
    case 9:
    case 265:
    case 45:
    case 27: return 0;
  }
  if (code >= '0' && code <= '9') return 0;
  Beep();
  return 1;
}
