// The entry points through which the view window drives the rubber engine: button presses,
// pointer moves, keys and the view's own messages of the engine (escape, end, cursor moved,
// trace mark). Each brings the cursor point up to date before the engine sees the input.
#include "interaction/interaction.h"

#include "display/display.h"

int32_t ViewShiftHeld = 0, ViewCtrlHeld = 0;
void (*ComputeCursorPoint)(int x, int y, ViewCursorRecord* out) = CursorPointFromScreen;

const int kToolLassoCode = 56;
const int kItemLassoDouble = 4153;
const int kToolZoom = 65, kToolZoomRect = 15;

void CursorPointFromScreen(int x, int y, ViewCursorRecord* out) {
  // the working plane (else the base plane) under the pixel through the view transformation;
  // without a plane, or seen edge-on, the screen point itself on z = 0
  PLANE* plane = CurPlane ? CurPlane : BasePlane;
  Vec3 onPlane;
  if (plane && ScreenPointOnPlane(&onPlane, plane, x, y)) {
    out->point = onPlane;
  } else {
    TraceMasked(4096, "CursorPointFromScreen(%d, %d): no plane under the cursor\n", x, y);
    out->point = Vec3{(double)x, (double)y, 0};
  }
  out->x = x;
  out->y = y;
  out->valid = 1;
  out->freePoint = out->point;
  out->freeValid = 1;
  out->directionValid = 0;
}

static void TakeCursor(int x, int y) {
  ComputeCursorPoint(x, y, &ViewCursor);
  CursorPoint = Vec2{(double)x, (double)y};
}

// Whether a click with no running tool starts the lasso first.
static bool ClickStartsLasso(int flags) {
  if (flags & kClickShift) return true;
  return CurMainTool == kMainSelect &&
         (CurSubTool == 4408 || CurSubTool == 4409 || CurSubTool == 4423);
}

// The key record takes Shift and Ctrl as the press gives them, with the key-change hook for each
// that changed (as when the keys are synchronised after a box).
static void TakeClickKeys(int shift, int ctrl) { SetShiftCtrlKeys(shift, ctrl); }

void ViewButtonDown(UINT message, WPARAM keys, int x, int y) {
  bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK;
  int flags = right ? kClickRight : kClickLeft;
  if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK) flags |= kClickDouble;
  if (keys & MK_SHIFT) flags |= kClickShift;
  if (keys & MK_CONTROL) flags |= kClickCtrl;
  // the key record follows the keys held at the press: a Shift pressed while the keyboard was
  // with a panel reaches the record only here, and what the press starts (the lasso of a Shift
  // click) and what it ends in (the Shift click's selection) must see the same keys
  TakeClickKeys((keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
  TakeCursor(x, y);
  if (!ViewCursor.valid) {
    // without a cursor point only the zoom tools take the click, at the raw mouse position
    int code = ConstrActive ? CurConstr : NextConstr;
    if (code != kToolZoom && code != kToolZoomRect) return;
    ViewCursor.x = x;
    ViewCursor.y = y;
  }
  if (ConstrActive) {
    RubberButton(flags);
    return;
  }
  if (flags & kClickCtrl) return;  // a Ctrl click selects: the view's selection, not a tool
  if (ClickStartsLasso(flags)) {
    CallRubber(kToolLassoCode, 0, kWaitForClick);
    if (GetPanelItemState(kItemLassoDouble)) flags |= kClickDouble;
  }
  RubberButton(flags);
}

int32_t ViewLeftHeld = 0;

void ViewPointerMove(WPARAM keys, int x, int y) {
  ViewLeftHeld = (keys & MK_LBUTTON) ? 1 : 0;
  TakeCursor(x, y);
  if (ConstrActive) RubberMove();
}

// The character of a character key, 0 for the other keys.
static int KeyCharacter(int vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    default: return 0;
  }
}

int ComposeKeyCode(int virtualKey, LPARAM keyData, int shift, int ctrl) {
  int c = KeyCharacter(virtualKey);
  int code = c ? c : 0x2000 | (virtualKey & 0xff);
  if (shift) code |= 0x100;
  if (ctrl) code |= 0x200;
  if (keyData & (1 << 29)) code |= 0x400;
  bool keypad = virtualKey >= VK_NUMPAD0 && virtualKey <= VK_DIVIDE;
  if ((keyData & (1 << 24)) || keypad) code |= 0x800;
  if (keyData & (1 << 30)) code |= 0x1000;
  return code;
}

int ViewKeyDown(WPARAM virtualKey, LPARAM keyData) {
  int vk = (int)virtualKey;
  if (vk == VK_SHIFT) {
    ViewShiftHeld = 1;
    return 1;
  }
  if (vk == VK_CONTROL) {
    ViewCtrlHeld = 1;
    return 1;
  }
  if (vk == VK_MENU) return 0;
  int key = ComposeKeyCode(vk, keyData, ViewShiftHeld, ViewCtrlHeld);
  if (RubberKey(key)) return 1;
  switch (vk) {
    case VK_BACK:
      RubberBackStep();
      return 1;
    case VK_ESCAPE:
      if (!ConstrActive) return 0;
      EndRubber(0);
      return 1;
    case VK_HOME:
      if (AskRubber(HOME) == ASKED_FEATURE_HANDLED && CallRubberProc(HOM, 0)) return 1;
      ClearFixingAndLocks();
      return 1;
    default:
      return 0;
  }
}

void ViewKeyUp(WPARAM virtualKey, LPARAM) {
  if (virtualKey == VK_SHIFT) ViewShiftHeld = 0;
  if (virtualKey == VK_CONTROL) ViewCtrlHeld = 0;
}

int ViewRubberMessage(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case kViewMsgEscRubber:
      EndRubber(0);
      return 1;
    case kViewMsgEndRubber:
      EndRubber(1);
      return 1;
    case kViewMsgCursorMoved:
      if (ConstrActive) RubberMove();
      return 1;
    case kViewMsgTraceMark:
      RubberTraceMark();
      return 1;
    default:
      return 0;
  }
}
