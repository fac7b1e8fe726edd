// The keyboard commands of the view, the keyboard of the whole program: the program's Shift,
// Ctrl and Alt states, the keys offered to the running tool and the view mode first, then the
// single-key commands (cursor constraints, observer moves, tools, undo and redo, views,
// rendering, diagnostics); what nothing takes goes to the panels and the model store, and a
// key that nobody takes beeps.
#include "shell/shell.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "model/model.h"

ViewKeyHooks KeyHooks = {};
int32_t ProgramAlt = 0;
int32_t LastKeyCode = 0;
int32_t Item4002Owner = 0;
int32_t SavedExtras = -1;
int32_t PlaneKeyPending = 0;
int32_t CreditsArmed = 0;
int32_t NumLockState = 0, ScrollLockState = 0;
int32_t PanoramaCommand = kMenuSetPanorama;
int32_t ViewKeyActions = 0;

const int kItem3d = 4002, kItemCurPlaneOrigin = 4004, kItemOriginDisplay = 4020,
          kItemSelectSwitch = 4176;
const int kMainLibraryTools[] = {kMainLibrary, kMainObject, kMainSolid};
const int kGeneralLight = 105;
const int kFixKindArbitrary = 1, kFixKindPerpendicular = 2, kFixKindVertical = 3,
          kFixKindHorizontal = 4, kFixKindParallel = 5;
const double kShortDirection = 1e-8;

// The key the credits arm (Ctrl+K) waits for.
const int kCodeCtrlK = kCodeVirtual | kCodeCtrl | 'K';

static int LibraryOpen() { return KeyHooks.libraryDialogOpen && KeyHooks.libraryDialogOpen(); }

// A key that stands for a menu command sends it to the frame, whose dispatcher runs it.
static void MenuCommandOf(int id) {
  if (MainFrameWindow) SendMessageA(MainFrameWindow, WM_COMMAND, (WPARAM)id, 0);
}

static Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
static double Length(const Vec3& a) { return sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// ---- the modifier keys ------------------------------------------------------------------------

static void SetProgramShift(int on) {
  KeyState.shift = on;
  ViewShiftHeld = on;
}

static void SetProgramCtrl(int on) {
  KeyState.ctrl = on;
  ViewCtrlHeld = on;
}

static void ShiftDown() {
  SetProgramShift(1);
  if (!ConstrActive) {
    SetSelCursorMethod(1);
    ShowCurrentPrompt();
  }
  if (ConstrActive) {
    SendCursorMoved();
    return;
  }
  if (LibraryOpen() || (KeyHooks.toolOwnsModifiers && KeyHooks.toolOwnsModifiers())) return;
  SavedExtras = DisplayExtras;
  DrawExtras((SavedExtras & 2) | 0x81);
  if (GetPanelItemState(kItem3d)) {
    Item4002Owner = -1;
  } else if (CurMainTool != kMainCnstr) {
    PressPanelItem(kItem3d);
    Item4002Owner = 1;
  }
}

static void ShiftUp() {
  SetProgramShift(0);
  if (CurSubTool != kSubPolygons && CurSubTool != kSubElements && CurSubTool != kSubVertices)
    SetSelCursorMethod(0);
  if (ConstrActive) {
    SendCursorMoved();
    return;
  }
  ShowCurrentPrompt();
  if (KeyHooks.toolOwnsModifiers && KeyHooks.toolOwnsModifiers()) return;
  if (SavedExtras >= 0 && (DisplayExtras & 1)) DrawExtras(SavedExtras | 0x80);
  if (Item4002Owner == 1 && !KeyState.shift && !KeyState.ctrl) {
    ReleasePanelItem(kItem3d);
    Item4002Owner = 0;
  }
}

// ---- the constraint keys ---------------------------------------------------------------------

static int GravityEdge(Vec3* direction) {
  return KeyHooks.gravityEdgeDirection && KeyHooks.gravityEdgeDirection(direction);
}

static int LastFixed(Vec3* point) {
  if (!KeyHooks.lastFixedPoint) return 0;
  return KeyHooks.lastFixedPoint(point);
}

static int FixLine(int kind, const Vec3& direction) {
  Vec3 from;
  if (!LastFixed(&from) || !KeyHooks.fixCursorLine) return 0;
  KeyHooks.fixCursorLine(kind, &from, &direction);
  return 1;
}

static int FixPlane(int kind, const Vec3& normal) {
  Vec3 from;
  if (!LastFixed(&from) || !KeyHooks.fixCursorPlane) return 0;
  KeyHooks.fixCursorPlane(kind, &from, &normal);
  return 1;
}

// The direction from the last fixed point to the cursor point; 0 when it is too short.
static int DirectionToCursor(Vec3* out) {
  Vec3 from;
  if (!ViewCursor.valid || !LastFixed(&from)) return 0;
  *out = Sub(ViewCursor.point, from);
  return Length(*out) >= kShortDirection;
}

static Vec3 WorkPlaneNormal() { return CurPlane ? CurPlane->normal : Vec3{0, 0, 1}; }

static int KeyParallelLine() {
  Vec3 d;
  if (GravityEdge(&d) || DirectionToCursor(&d)) return FixLine(kFixKindParallel, d);
  return 0;
}

static int KeyHorizontalLine() {
  if (KeyHooks.mouseOverPanel && KeyHooks.mouseOverPanel()) return -1;  // nothing, no beep
  Vec3 d;
  bool edge = GravityEdge(&d) != 0;
  if (!edge && (GravityHit.kind != kGravityNone || !DirectionToCursor(&d))) return 0;
  Vec3 z = {0, 0, 1}, across, horizontal;
  VecCross(&across, &d, &z);
  VecCross(&horizontal, &z, &across);
  if (Length(horizontal) < kShortDirection) return 0;
  return FixLine(kFixKindHorizontal, horizontal);
}

static void StartPlaneBlocking(int key) {
  if (PlaneKeyPending || !ViewWindow) return;
  PlaneKeyPending = key;
  KX_CHECK(SetTimer(ViewWindow, kTimerPlaneBlocking, (UINT)AutoPlaneBlockingTime.Get(), nullptr));
}

static int KeyVerticalLine() {
  if (!FixLine(kFixKindVertical, Vec3{0, 0, 1})) return 0;
  StartPlaneBlocking('I');
  return 1;
}

static int KeyPerpendicularLine() {
  Vec3 edge, from, d;
  if (GravityEdge(&edge) && LastFixed(&from)) {
    // perpendicular to the edge in the plane of the edge and the point, or in the working
    // plane when the point lies on the edge's line
    Vec3 toCursor = ViewCursor.valid ? Sub(ViewCursor.point, from) : Vec3{0, 0, 0}, n;
    VecCross(&n, &edge, &toCursor);
    if (Length(n) < kShortDirection) n = WorkPlaneNormal();
    VecCross(&d, &n, &edge);
  } else if (GravityHit.kind == kGravityNone) {
    d = WorkPlaneNormal();
  } else {
    return 0;
  }
  if (Length(d) < kShortDirection || !FixLine(kFixKindPerpendicular, d)) return 0;
  StartPlaneBlocking('L');
  return 1;
}

static int KeyParallelPlane() {
  Vec3 edge, toCursor, normal;
  if (GravityEdge(&edge) && DirectionToCursor(&toCursor)) {
    VecCross(&normal, &edge, &toCursor);
  } else if (GravityHit.kind == kGravityNone) {
    normal = WorkPlaneNormal();
  } else {
    return 0;
  }
  if (Length(normal) < kShortDirection) return 0;
  return FixPlane(kFixKindParallel, normal);
}

static int KeyVerticalPlane() {
  Vec3 d;
  if (!GravityEdge(&d) && !DirectionToCursor(&d)) return 0;
  Vec3 z = {0, 0, 1}, normal;
  VecCross(&normal, &d, &z);
  if (Length(normal) < kShortDirection) return 0;
  return FixPlane(kFixKindVertical, normal);
}

static int KeyPerpendicularPlane() {
  Vec3 d;
  if (!GravityEdge(&d) && !DirectionToCursor(&d)) return 0;
  return FixPlane(kFixKindPerpendicular, d);
}

// ---- other keys ------------------------------------------------------------------------------

static int Hook(void (*call)()) {
  if (call)
    call();
  else
    TraceMasked(0x80, "View key %04x: its command is not part of the program\n", LastKeyCode);
  return 1;
}

static int HookInt(void (*call)(int), int value) {
  if (call)
    call(value);
  else
    TraceMasked(0x80, "View key %04x: its command is not part of the program\n", LastKeyCode);
  return 1;
}

static int KeyOrigin() {
  Vec3 origin = {0, 0, 0}, axis = {1, 0, 0};
  if (GetPanelItemState(kItemCurPlaneOrigin)) {
    if (!CurPlane || !ViewCursor.valid) return 0;
    const PlaneEq& e = CurPlane->eq;
    const Vec3& p = ViewCursor.point;
    if (fabs(e.a * p.x + e.b * p.y + e.c * p.z + e.d) >= kGeomTol) return 0;
    origin = ViewCursor.point;
    axis = CurPlane->uAxis;
  }
  if (KeyHooks.moveOrigin) KeyHooks.moveOrigin(&origin);
  if (!GetPanelItemState(kItemOriginDisplay)) TickDelays.origin = kShowForAWhile;
  DrawFullPicture();
  if (KeyHooks.setReference) KeyHooks.setReference(&origin, &axis);
  SendCursorMoved();
  return 1;
}

static int KeyPickPlane() {
  POLY* polygon = nullptr;
  if (ViewCursorX >= 0 && ViewCursorY >= 0) {
    PickPolyAt(ViewCursorX, ViewCursorY);
    polygon = LastSelPoly;
  }
  if (polygon && polygon->plane) SetCurPlane(polygon->plane);
  SendCursorMoved();
  return 1;
}

static int KeyReferencePoint() {
  if (!ViewCursor.valid || !KeyHooks.setReference) return 0;
  KeyHooks.setReference(&ViewCursor.point, nullptr);
  return 1;
}

static int KeyReferenceDirection() {
  if (!ViewCursor.directionValid || !KeyHooks.setReference) return 0;
  KeyHooks.setReference(nullptr, &ViewCursor.direction);
  return 1;
}

static int KeySunTurn(int sign) {
  if (CurConstr == kGeneralLight) EndRubber(0);
  LineRecord axis = {};
  axis.direction = Vec3{0, 0, 1};
  double distance = Length(SunPosition);
  RotateAboutAxis(&axis, sign * 30 * acos(-1.0) / 180, &SunDirection, &SunDirection);
  SunPosition =
      Vec3{SunDirection.x * distance, SunDirection.y * distance, SunDirection.z * distance};
  RefreshAfterLightStep();
  return 1;
}

static int KeyPanorama() {
  ViewKeyMode = 'V';
  switch (PanoramaCommand) {
    case kMenuSetObserver: SetObserver(); break;
    case kMenuSetTarget: SetTarget(); break;
    default: SetPanorama(); break;
  }
  return 1;
}

static int KeyRetargetZoom(bool nearer) {
  if (ViewCursor.valid) RetargetView(&ViewCursor.point, 0);
  if (nearer)
    MoveNearer();
  else
    MoveFarther();
  return 1;
}

static int KeyInsert(bool right) {
  RECT r;
  if (!ViewWindow || ViewCursorX < 0 || !KX_CHECK(GetClientRect(ViewWindow, &r))) return 1;
  if (ViewCursorX >= r.right || ViewCursorY >= r.bottom) return 1;
  int shift = KeyState.shift, ctrl = KeyState.ctrl;
  SetProgramShift(0);
  SetProgramCtrl(0);
  SendMessageA(ViewWindow, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, 0,
               MAKELPARAM(ViewCursorX, ViewCursorY));
  SetProgramShift(shift);
  SetProgramCtrl(ctrl);
  return 1;
}

static int KeyHome(bool ctrl) {
  if (!ctrl && ConstrActive && AskRubber(HOME) == ASKED_FEATURE_HANDLED && CallRubberProc(HOM, 0))
    return 1;
  ClearFixingAndLocks();
  if (KeyHooks.restoreSavedStatus) KeyHooks.restoreSavedStatus();
  return 1;
}

static int KeyDeleteLight(void (*call)()) {
  if (ConstrActive) Beep();
  if (CurSubTool != kSubLight) return 0;
  return Hook(call);
}

const int kTextProgramTitle = 2760, kTextVersionLine = 2761;
const int32_t kTitleTicks = -40;

// The diagnostic question mark: the program's title and version in the prompt line for a
// while, the polygon count and the polygon under the cursor, or the diagnostic dump.
static bool InLibraryTool() {
  for (int tool : kMainLibraryTools)
    if (CurMainTool == tool) return true;
  return false;
}

static int KeyQuestion() {
  if (InLibraryTool()) return HookInt(KeyHooks.libraryListing, '?');
  if (CurMainTool == kMainScene) {
    char* version = FormatByPosition(GetStringText(kTextVersionLine), 's', GetVersionText());
    snprintf(PromptText, sizeof PromptText, "%s %s", GetStringText(kTextProgramTitle),
             version ? version : "");
    TickDelays.prompt = kTitleTicks;  // the tool's prompt comes back after 40 ticks
    return 1;
  }
  if (CurMainTool == kMainSelect) {
    CountedPolygons = 0;
    ModelIter iter;
    for (POLY* p = IterFirst(&iter, &ModelHead, nullptr, nullptr, kIterDescend); p;
         p = IterNext(&iter))
      CountPolyCallback();
    TraceMasked(0x80, "DoAllPoly %d times\n", (int)CountedPolygons);
    if (ViewCursorX >= 0 && ViewCursorY >= 0) {
      PickPolyAt(ViewCursorX, ViewCursorY);
      if (POLY* picked = LastSelPoly) {
        int index = 0, found = 0;
        for (LINK* c = DepthListHead; c && !found; c = c->next, ++index) found = c->item == picked;
        if (found)
          ShowInfo("poly->deep=%d, (#%d on the list)", picked->depth, index);
        else
          ShowInfo("poly->deep=%d, (not on the list)", picked->depth);
      }
    }
    return 1;
  }
  return Hook(KeyHooks.diagnosticDump);
}

// The single-key commands of the key table; 0 when the key falls to the panels and the model,
// -1 when it is taken silently, 1 taken, 2 refused with a beep.
static int KeyTable(int code) {
  bool library = LibraryOpen() != 0;
  int key = code & ~kCodeRepeat;
  if (key & kCodeVirtual) {
    int vk = key & 0xff, mods = key & (kCodeShift | kCodeCtrl | kCodeAlt | kCodeExtended);
    bool extended = (mods & kCodeExtended) != 0;
    int plain = mods & ~kCodeExtended;
    // the number pad with Num Lock off: the navigation keys without the extended bit
    if (!extended && (plain == 0 || plain == kCodeCtrl)) {
      switch (vk) {
        case VK_CLEAR:
          if (library) return 0;
          AutoScaleView();
          return 1;
        case VK_PRIOR: MoveObserverUpRight(); return 1;
        case VK_NEXT: MoveObserverDownRight(); return 1;
        case VK_END: MoveObserverDownLeft(); return 1;
        case VK_HOME: MoveObserverUpLeft(); return 1;
        case VK_LEFT: MoveObserverLeft(); return 1;
        case VK_UP: MoveObserverUp(); return 1;
        case VK_RIGHT: MoveObserverRight(); return 1;
        case VK_DOWN: MoveObserverDown(); return 1;
      }
    }
    if ((plain & kCodeAlt) && !(plain & kCodeShift)) {
      switch (vk) {
        case '9': MoveObserverUpRight(); return 1;
        case '3': MoveObserverDownRight(); return 1;
        case '1': MoveObserverDownLeft(); return 1;
        case '7': MoveObserverUpLeft(); return 1;
        case '4': MoveObserverLeft(); return 1;
        case '8': MoveObserverUp(); return 1;
        case '6': MoveObserverRight(); return 1;
        case '2': MoveObserverDown(); return 1;
        case '5':
          if (library) return 0;
          AutoScaleView();
          return 1;
      }
    }
    bool pad = extended || (plain & kCodeAlt);
    if (pad && (plain & ~kCodeCtrl & ~kCodeAlt) == 0) {
      switch (vk) {
        case VK_MULTIPLY:
          if (ViewCursor.valid) RetargetView(&ViewCursor.point, 1);
          ApplyViewChange();
          return 1;
        case VK_ADD:
          if (library) return 0;
          return KeyRetargetZoom(true);
        case VK_SUBTRACT:
          if (library) return 0;
          return KeyRetargetZoom(false);
      }
    }
    if (extended) {
      switch (plain | vk) {
        case VK_LEFT: return HookNudge(-5, 0);
        case VK_RIGHT: return HookNudge(5, 0);
        case VK_UP: return HookNudge(0, -5);
        case VK_DOWN: return HookNudge(0, 5);
        case kCodeCtrl | VK_LEFT: return KeyState.scrollLock ? HookNudge(-1, 0) : 0;
        case kCodeCtrl | VK_RIGHT: return KeyState.scrollLock ? HookNudge(1, 0) : 0;
        case kCodeCtrl | VK_UP: return KeyState.scrollLock ? HookNudge(0, -1) : 0;
        case kCodeCtrl | VK_DOWN: return KeyState.scrollLock ? HookNudge(0, 1) : 0;
        case VK_HOME: return KeyHome(false);
        case kCodeCtrl | VK_HOME: return KeyHome(true);
        case VK_INSERT: return KeyInsert(false);
        case kCodeCtrl | VK_INSERT: return KeyInsert(true);
        case VK_DELETE: return KeyDeleteLight(KeyHooks.deleteMarkedLights);
      }
      return 0;
    }
    switch (plain | vk) {
      case VK_BACK: RubberBackStep(); return 1;
      case 'E': return KeyParallelLine() ? 1 : 2;
      case 'H': {
        int r = KeyHorizontalLine();
        return r < 0 ? 1 : r ? 1 : 2;
      }
      case 'I': return KeyVerticalLine() ? 1 : 2;
      case 'L': return KeyPerpendicularLine() ? 1 : 2;
      case 'F': CallRubber(118, 0, 0); return 1;
      case 'J': CallRubber(kGeneralLight, 0, 0); return 1;
      case 'M':
        if (library) return 0;
        CallRubber(15, 0, 0);
        return 1;
      case 'N': CallRubber(63, 0, 0); return 1;
      case 'Q':
        if (library) return 0;
        CallRubber(65, 0, 0);
        return 1;
      case 'O': return KeyOrigin() ? 1 : 2;
      case 'P': return KeyPickPlane();
      case 'T':
        if (library) return 0;
        return HookInt(KeyHooks.peelAtCursor, 0);
      case kCodeCtrl | 'T':
        if (library) return 0;
        return HookInt(KeyHooks.peelAtCursor, 1);
      case 'U':
        if (library) return Hook(KeyHooks.libraryUndo);
        UndoStep();
        return 1;
      case kCodeCtrl | 'U':
        if (library) return Hook(KeyHooks.libraryRedo);
        RedoStep();
        return 1;
      case 'V':
        if (library) return 0;
        return KeyPanorama();
      case 'W': TogglePanelItem(kItemSelectSwitch); return 1;
      case VK_F2: AnimateRubberColor(1); return 1;
      case kCodeShift | VK_F2: AnimateRubberColor(0); return 1;
      case kCodeCtrl | VK_F2: AnimateRubberColor(-1); return 1;
      case VK_F3: return HookInt(KeyHooks.openViewNavigator, 0);
      case kCodeShift | VK_F3: return HookInt(KeyHooks.openViewNavigator, 1);
      case kCodeCtrl | VK_F3: return HookInt(KeyHooks.openViewNavigator, 2);
      case kCodeCtrl | kCodeShift | VK_F3: return HookInt(KeyHooks.openViewNavigator, 3);
      case VK_F4: return HookInt(KeyHooks.openViewNavigator, 4);
      case kCodeShift | VK_F4: return HookInt(KeyHooks.openViewNavigator, 5);
      case kCodeCtrl | VK_F4: return HookInt(KeyHooks.openViewNavigator, 12);
      case kCodeCtrl | kCodeShift | VK_F4: return HookInt(KeyHooks.openViewNavigator, 13);
      case VK_F8:
        if (library) return 0;
        return Hook(KeyHooks.saveShadowedPicture);
      case VK_F9:
        if (library) return 0;
        return Hook(KeyHooks.renderModel);
      case VK_NUMLOCK: NumLockState = GetKeyState(VK_NUMLOCK) & 1; return 1;
      case VK_SCROLL:
        ScrollLockState = GetKeyState(VK_SCROLL) & 1;
        KeyState.scrollLock = ScrollLockState;
        return 1;
      case kCodeShift | VK_DELETE: return KeyDeleteLight(KeyHooks.deleteCurrentLight);
      case kCodeShift | 'A':
        if (library) return 0;
        MenuCommandOf(kMenuSelectAll);
        return 1;
      case kCodeShift | 'D': MenuCommandOf(kMenuDeselectAll); return 1;
      case kCodeShift | 'G':
        if (!ConstrActive) {
          PressPanelItem(kMainSelect);
          PressPanelItem(kSubElements);
        }
        return 0;
      case kCodeShift | 'N': return Hook(KeyHooks.constructorPointKey);
      case kCodeShift | 'S': return Hook(KeyHooks.smoothSelection);
      case kCodeShift | 'T':
        if (library) return 0;
        MenuCommandOf(kMenuHideSelection);
        return 1;
      case kCodeCtrl | kCodeShift | 'T':
        if (library) return 0;
        MenuCommandOf(kMenuAllOpaque);
        return 1;
      case kCodeShift | 'U': return Hook(KeyHooks.removeSmoothing);
      case kCodeCtrl | 'C': return Hook(KeyHooks.panelCopy);
      case kCodeCtrl | 'V': return Hook(KeyHooks.panelPaste);
      case kCodeCtrl | 'D': return Hook(KeyHooks.selectionDetails);
      case kCodeCtrl | 'E': return KeyParallelPlane() ? 1 : 2;
      case kCodeCtrl | 'H': return FixPlane(kFixKindHorizontal, Vec3{0, 0, 1}) ? 1 : 2;
      case kCodeCtrl | 'I': return KeyVerticalPlane() ? 1 : 2;
      case kCodeCtrl | 'L': return KeyPerpendicularPlane() ? 1 : 2;
      case kCodeCtrl | 'F': MenuCommandOf(kMenuNewFloor); return 1;
      case kCodeCtrl | 'K': CreditsArmed = 1; return 1;
      case kCodeCtrl | 'M': {
        int number = ViewCursor.valid ? (int)ViewCursor.point.x : 0;
        TraceMasked(0x80, "Short help: %s\n", GetStringText(number));
        TraceMasked(0x80, "Long help: %s\n", GetStringText2(number));
        return 1;
      }
      case kCodeCtrl | 'N': MenuCommandOf(kMenuNewModel); return 1;
      case kCodeCtrl | 'P':
        if (library) return 0;
        return Hook(KeyHooks.printView);
      case kCodeCtrl | 'Q':
        if (library) return 0;
        ResetZoomPan();
        ApplyViewChange();
        return 1;
      case kCodeCtrl | 'S': MenuCommandOf(kMenuSaveModel); return 1;
      case kCodeCtrl | kCodeShift | 'C':
        CheckModel();
        ShowInfo("Checking of model has been finished");
        return 1;
    }
    return 0;
  }
  // characters
  switch (key) {
    case '.':
    case ';': return KeyReferencePoint() ? 1 : 2;
    case ',': return KeyReferenceDirection() ? 1 : 2;
    case '<': return KeySunTurn(-1);
    case '>': return KeySunTurn(1);
    case '#': TraceMasked(0x180, "#################\n"); return 1;
    case '?': return KeyQuestion();
    case '!':
    case '|':
    case '?' | kCodeCtrl: return InLibraryTool() ? HookInt(KeyHooks.libraryListing, key) : 0;
  }
  return 0;
}

int HookNudge(int dx, int dy) {
  if (KeyHooks.nudgeCursor)
    KeyHooks.nudgeCursor(dx, dy);
  else
    TraceMasked(0x80, "View key %04x: its command is not part of the program\n", LastKeyCode);
  return 1;
}

// The key after Ctrl+K: the credits text on an empty model with the 3D text tool.
static int CreditsKey(int code) {
  CreditsArmed = 0;
  int which = code == '0' || code == (kCodeVirtual | 'G') ? 0
              : code == '1'                               ? 1
              : code == '2'                               ? 2
                                                          : -1;
  if (which < 0 || CurSubTool != kSubText3d || ModelHead.child) return 0;
  return HookInt(KeyHooks.drawCreditsText, which);
}

// The arrow keys of the general light right after J.
static int LightKey(int code) {
  int vk = code & 0xff;
  if (!(code & kCodeVirtual) || (code & (kCodeShift | kCodeAlt))) return 0;
  switch (vk) {
    case VK_LEFT:
    case VK_NUMPAD4: TurnLightLeft(); return 1;
    case VK_RIGHT:
    case VK_NUMPAD6: TurnLightRight(); return 1;
    case VK_UP:
    case VK_NUMPAD8: RaiseLight(); return 1;
    case VK_DOWN:
    case VK_NUMPAD2: LowerLight(); return 1;
    case VK_ESCAPE: return 0;
  }
  Beep();
  return 1;
}

// The number pad with Num Lock on types its characters: the digits, *, +, -, point and slash.
static int NumberPadCharacter(int code) {
  const int modifiers = kCodeShift | kCodeCtrl | kCodeAlt | kCodeExtended;
  if (!(code & kCodeVirtual) || (code & modifiers)) return code;
  int vk = code & 0xff;
  if (vk < VK_NUMPAD0 || vk > VK_DIVIDE || vk == VK_SEPARATOR) return code;
  static const char kPad[] = "0123456789*+ -./";
  return (code & kCodeRepeat) | (unsigned char)kPad[vk - VK_NUMPAD0];
}

// The keyboard's question-mark key with its shift state is the question-mark character, also
// with Ctrl or Alt held besides (Ctrl+? in the library tools), which the character table of
// the key code does not give.
static int QuestionMarkKey(int code) {
  if (!(code & kCodeVirtual) || (code & kCodeExtended)) return code;
  SHORT key = VkKeyScanA('?');
  if (key == -1 || ((key >> 8) & ~1)) return code;  // a layout that needs more than Shift
  int shift = (key >> 8) & 1 ? kCodeShift : 0;
  if ((code & 0xff) != (key & 0xff) || (code & kCodeShift) != shift) return code;
  return (code & (kCodeCtrl | kCodeAlt | kCodeRepeat)) | '?';
}

static int OtherKeyDown(int code) {
  ++ViewKeyActions;
  if (CreditsArmed && code != kCodeCtrlK) {
    int taken = CreditsKey(code & ~kCodeRepeat);
    LastKeyCode = code;
    if (taken) return 1;
  }
  LastKeyCode = code;
  if (RubberKey(code)) return 1;
  if (ViewModeKey(code & ~kCodeVirtual)) return 1;
  if (ViewKeyMode == 'V' && (code & ~kCodeRepeat) != (kCodeVirtual | 'V')) ViewKeyMode = 0;
  if (CurConstr == kGeneralLight && KeyHooks.lightToolFresh && KeyHooks.lightToolFresh()) {
    if (LightKey(code)) return 1;
  }
  if (code == (kCodeVirtual | VK_ESCAPE) && ConstrActive) {
    EndRubber(0);
    return 1;
  }
  code = NumberPadCharacter(code);
  int result = KeyTable(code);
  if (result == 1) return 1;
  if (result == 2) {
    Beep();
    return 1;
  }
  bool taken = KeyHooks.panelKeyCommand && KeyHooks.panelKeyCommand(code);
  if (!taken && !LibraryOpen()) taken = KeyboardCommand(code & ~kCodeRepeat) != 0;
  if (taken) {
    RefreshInfoFields();
    return 1;
  }
  if (!(code & kCodeRepeat)) Beep();
  return 0;
}

int ViewKeyCommand(UINT message, WPARAM virtualKey, LPARAM keyData) {
  int vk = (int)virtualKey;
  if (message == WM_KEYUP || message == WM_SYSKEYUP) {
    switch (vk) {
      case VK_SHIFT: ShiftUp(); return 0;
      case VK_CONTROL:
        SetProgramCtrl(0);
        EnableCurrentMenu(0);
        if (ConstrActive) SendCursorMoved();
        if (Item4002Owner == 1 && !KeyState.shift) {
          ReleasePanelItem(kItem3d);
          Item4002Owner = 0;
        }
        return 0;
      case VK_MENU: ProgramAlt = 0; return 0;
    }
    return 1;
  }
  if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return 0;
  bool repeat = (keyData & (1L << 30)) != 0;
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    if (repeat) return 0;
    if (vk == VK_SHIFT) {
      if (KeyState.shift) return 0;
      ShiftDown();
    } else if (vk == VK_CONTROL) {
      if (KeyState.ctrl) return 0;
      SetProgramCtrl(1);
      EnableCurrentMenu(1);
      if (ConstrActive) SendCursorMoved();
    } else {
      if (ProgramAlt) return 0;
      ProgramAlt = 1;
    }
    return 1;
  }
  if (vk == 0x9C) return 0;
  if (vk == 0x9D) vk = VK_CAPITAL;
  int code = QuestionMarkKey(MakeKeyCode(vk, keyData));
  return OtherKeyDown(code);
}
