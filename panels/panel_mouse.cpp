// The panel window procedure and the mouse: the hit test over the displayed set's panels, the
// press state of the left and right button (latching, pressing and releasing buttons, double
// and right clicks), pop-up sub-panels opened from their buttons, the close box of floating
// panels, hot borders with their resize cursors, and the hand-over of the other messages to the
// painting, the keyboard, the tool tips, the help requests and the moving of panels.
#include "panels/panels.h"

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "panels/panel_input.h"
#include "panels/panel_paint.h"
#include "panels/row_layout.h"
#include "shell/cursor_service.h"

#include <windowsx.h>

PanelHitState PanelHit;
PanelPressState PanelPress;

// ---- small helpers ---------------------------------------------------------------------------

static bool IsFloating(const PanelWindow* p) {
  return p && p->currentRow && p->currentRow->side == kSideFloating;
}
static bool IsHiddenButton(const PanelButton* b) {
  return (b->state & kButtonHidden) || !b->item || (b->item->state & kItemHidden);
}
static bool IsEnabled(const PanelItem* item) { return item && !(item->state & kItemDisabled); }
static bool IsPlainButton(const PanelItem* item) {
  return item && (item->type == kItemMomentary || item->type == kItemToggle);
}
// The button opens its sub-panel on a click (not only through a drag, and not never).
static bool OpensOnClick(const PanelButton* b) {
  return b->subPanel && !(b->state & kButtonNoSubPanel) && !(b->state & kButtonDragOpens);
}
static bool OpensOnDrag(const PanelButton* b) {
  return b->subPanel && !(b->state & kButtonNoSubPanel) && (b->state & kButtonDragOpens);
}

PanelWindow* SubPanelShown(const PanelButton* button) {
  PanelWindow* sub = button ? button->subPanel : nullptr;
  if (sub && sub->isFrame) sub = (PanelWindow*)sub->shown;
  return sub;
}

int MouseOverPanel() {
  PanelHitState kept = PanelHit;
  HitTestPanels(nullptr, 0, 0);
  int over = PanelHit.panel != nullptr;
  PanelHit = kept;
  return over;
}

int PanelResizeKinds(const PanelWindow* panel) {
  if (!panel || !panel->rows) return 0;
  int kinds = 0;
  if (panel->currentRow == panel->rows && panel->rows->buttons) kinds |= 1;
  if (panel->rows->next && panel->rows->buttons && panel->rows->next->buttons) kinds |= 2;
  return kinds;
}

void ButtonClientRect(const PanelButton* button, RECT* rect) {
  SetRect(rect, button->left, button->top, button->right, button->bottom);
  if (button->panel && button->panel->window && MainFrameWindow)
    MapWindowPoints(button->panel->window, MainFrameWindow, (POINT*)rect, 2);
}

// ---- the cursor ----------------------------------------------------------------------------------

static HCURSOR CursorNamed(const char* name) {
  PanelPress.cursor = name;
  HCURSOR cursor = GetNamedCursor(name);
  return cursor ? cursor : KX_CHECK(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
}

static void ShowCursorNamed(const char* name) { SetCursor(CursorNamed(name)); }

static void ChoosePanelCursor() {
  const char* name = "ArrowCursor";
  if (PanelHit.closeBox || PanelPress.capture || !PanelHit.panel) name = "ArrowCursor";
  else if (!PanelHit.button) name = UseMoveCursor.Get() ? "MoveCursor" : "ArrowCursor";
  else if (PanelHit.item && PanelHit.item->type == kItemValue) name = "TextCursor";
  ShowCursorNamed(name);
}

static void ChooseBorderCursor(const PanelWindow* panel, int border) {
  int kinds = PanelResizeKinds(panel);
  bool across = border == kBorderLeft || border == kBorderRight;
  const char* name;
  if (kinds == 1) name = across ? "HsizeCursor" : "VsizeCursor";
  else if (kinds == 2) name = across ? "HvarCursor" : "VvarCursor";
  else name = across ? "HvsizeCursor" : "VvsizeCursor";
  ShowCursorNamed(name);
}

// ---- capture -------------------------------------------------------------------------------------

static bool IsPanelWindow(HWND window) { return window && PanelOfWindow(window) != nullptr; }

// Set while the panels themselves move the capture, so that the capture change they cause is
// not taken for another window taking the mouse away.
static int MovingCapture = 0;

static void TakeCapture(HWND window) {
  HWND former = GetCapture();
  if (former != window && !IsPanelWindow(former)) PanelPress.formerCapture = former;
  ++MovingCapture;
  SetCapture(window);
  --MovingCapture;
}

static void EndCapture() {
  PanelPress.capture = 0;
  PanelPress.borderCapture = 0;
  HWND former = PanelPress.formerCapture;
  PanelPress.formerCapture = nullptr;
  ++MovingCapture;
  if (former && IsWindow(former)) SetCapture(former);
  else if (IsPanelWindow(GetCapture())) ReleaseCapture();
  --MovingCapture;
}

// ---- the hit test --------------------------------------------------------------------------------

static bool CountsAt(const PanelWindow* p, int x, int y) {
  const PanelRow* r = p->currentRow;
  if (!(p->flags & kPanelVisible) || !r || !p->window) return false;
  if (!(r->left - 1 <= x && x < r->right + 1 && r->top - 1 <= y && y < r->bottom + 1)) return false;
  if (r->side == kSideFloating)
    return FreeArea.left <= x && x < FreeArea.right && FreeArea.top <= y && y < FreeArea.bottom;
  if (r->side == kSideLeft || r->side == kSideRight) return FreeArea.top <= y && y < FreeArea.bottom;
  return true;
}

static int HitTest(HWND window, POINT screen);

int HitTestPanels(HWND window, int x, int y) {
  POINT screen = {x, y};
  if (!window) GetCursorPos(&screen);
  return HitTest(window, screen);
}

int HitTestPanelsAt(int x, int y) {
  POINT screen = {x, y};
  return HitTest(nullptr, screen);
}

static int HitTest(HWND window, POINT screen) {
  PanelHit.panel = nullptr;
  PanelHit.button = nullptr;
  PanelHit.item = nullptr;
  PanelHit.closeBox = 0;
  if (!PanelPress.borderCapture) PanelHit.border = kBorderNone;  // a border is hot only captured
  PanelSet* set = Config.displayedSet;
  if (!set || !MainFrameWindow) return 0;
  PanelWindow* found = nullptr;
  if (window && !PanelPress.capture) {
    found = PanelOfWindow(window);
  } else {
    POINT client = screen;
    KX_CHECK(ScreenToClient(MainFrameWindow, &client));
    for (PanelWindow* p = set->currentPanel; p && !found; p = p->nextInSet)
      if (CountsAt(p, client.x, client.y)) found = p;
  }
  if (!found || !found->window) return 0;
  PanelHit.panel = found;
  POINT at = screen;
  KX_CHECK(ScreenToClient(found->window, &at));
  if (IsFloating(found)) {
    RECT client;
    KX_CHECK(GetClientRect(found->window, &client));
    int w = client.right, b = SetLookByte(2), h = SetLookByte(0);
    if (w - b - h <= at.x && at.x < w - b && b + 1 <= at.y && at.y < b + h) {
      PanelHit.closeBox = 1;
      return 0;
    }
  }
  for (PanelButton* btn = found->currentRow ? found->currentRow->buttons : nullptr; btn;
       btn = btn->next) {
    if (IsHiddenButton(btn)) continue;
    if (btn->left <= at.x && at.x <= btn->right && btn->top <= at.y && at.y <= btn->bottom) {
      PanelHit.button = btn;
      PanelHit.item = btn->item;
      return 1;
    }
  }
  return 0;
}

// ---- pressing and releasing buttons ----------------------------------------------------------------

static void Redraw(PanelButton* b) {
  if (b) RedrawPanelButton(b);
}

static void ShowPressed(PanelButton* b, bool pressed) {
  bool was = (b->state & kButtonShownPressed) != 0;
  if (was == pressed) return;
  b->state = (uint16_t)(pressed ? b->state | kButtonShownPressed : b->state & ~kButtonShownPressed);
  Redraw(b);
}

void PressButtonItem(PanelWindow* panel, PanelButton* button) {
  PanelItem* item = button ? button->item : nullptr;
  if (!panel || !IsPlainButton(item)) return;
  bool wasPressed = (item->state & kItemPressed) != 0;
  if (wasPressed && (button->state & kButtonShownPressed)) return;
  if (item->group != 0 && panel->currentRow) {
    for (PanelButton* b = panel->currentRow->buttons; b; b = b->next) {
      PanelItem* other = b->item;
      if (!other || other == item || other->group != item->group || !IsPlainButton(other)) continue;
      bool otherPressed = (other->state & kItemPressed) != 0;
      other->state &= ~kItemPressed;
      ShowPressed(b, false);
      if (otherPressed) CallItem(other, ReleaseCode, 0);
    }
  }
  item->state |= kItemPressed;
  if (!(button->state & kButtonShownPressed)) {
    button->state |= kButtonShownPressed;
    Redraw(button);
    panel->shown = button;
  }
  if (!wasPressed) CallItem(item, PressCode, 0);
}

void ReleaseButtonItem(PanelWindow* panel, PanelButton* button) {
  PanelItem* item = button ? button->item : nullptr;
  if (!panel || !IsPlainButton(item)) return;
  bool wasPressed = (item->state & kItemPressed) != 0;
  if (wasPressed && item->group == 0) item->state &= ~kItemPressed;
  ShowPressed(button, (item->state & kItemPressed) != 0);
  if (wasPressed != ((item->state & kItemPressed) != 0)) CallItem(item, ReleaseCode, 0);
}

// A toggle's buttons brought in line with the item: a pressed toggle without radio group is
// released; a pressed radio button stays pressed.
static void ReleaseToggle(PanelItem* item) {
  if (item->group == 0 && (item->state & kItemPressed)) {
    ReleaseItem(item->id);
    return;
  }
  for (PanelButton* b = item->controls; b; b = b->nextControl)
    ShowPressed(b, (item->state & kItemPressed) != 0);
}

static void Latch(PanelWindow* panel, PanelButton* b) {
  b->state |= kButtonLatched;
  PanelPress.latched = b;
  PanelPress.latchPanel = panel;
  Redraw(b);
}

static void Unlatch() {
  PanelButton* b = PanelPress.latched;
  PanelPress.latched = nullptr;
  PanelPress.latchPanel = nullptr;
  if (b && (b->state & kButtonLatched)) {
    b->state &= ~kButtonLatched;
    Redraw(b);
  }
}

// ---- pop-up sub-panels -------------------------------------------------------------------------------

void MovePanelToFront(PanelWindow* panel) {
  PanelSet* set = Config.displayedSet;
  if (!set || set->currentPanel == panel) return;
  for (PanelWindow** at = &set->currentPanel; *at; at = &(*at)->nextInSet)
    if (*at == panel) {
      *at = panel->nextInSet;
      panel->nextInSet = set->currentPanel;
      set->currentPanel = panel;
      return;
    }
}

void PlacePopupPanel(PanelWindow* sub, PanelWindow* openerPanel, PanelButton* opener) {
  PanelRow* row = sub ? sub->currentRow : nullptr;
  if (!row || row->side != kSideFloating || !openerPanel || !opener) return;
  RECT b;
  ButtonClientRect(opener, &b);
  int w = row->sizes[0], h = row->sizes[1];
  const FreeAreaRect& a = FreeArea;
  int x = b.left, y = b.bottom + 1;
  auto vertical = [&]() {
    y = b.top;
    if (y + h > a.bottom) y = a.bottom - h;
  };
  auto horizontal = [&]() {
    x = b.left;
    if (x + w > a.right) x = a.right - w;
    if (x < a.left) x = a.left;
  };
  switch (openerPanel->currentRow ? openerPanel->currentRow->side : kSideFloating) {
    case kSideLeft: x = a.left; vertical(); break;
    case kSideRight: x = a.right - w; vertical(); break;
    case kSideTop: y = a.top; horizontal(); break;
    case kSideBottom: y = a.bottom - h; horizontal(); break;
    default:
      if (y + h > a.bottom) y = b.top - h;
      if (x + w > a.right) x = a.right - w;
      break;
  }
  row->left = (int16_t)x;
  row->top = (int16_t)y;
  row->right = (int16_t)(x + w);
  row->bottom = (int16_t)(y + h);
  if (sub->window) PlacePanelWindow(sub);
}

// Opens the sub-panel of a button when it is a hidden pop-up panel; 1 when it is open now.
static int OpenPopup(PanelWindow* panel, PanelButton* b, bool notify) {
  PanelWindow* sub = SubPanelShown(b);
  if (!sub || IsPanelVisible(sub) || !(sub->flags & kPanelPopup)) return 0;
  if (notify) CallItem(b->item, kNotifyPopupOpening, 0);
  PlacePopupPanel(sub, panel, b);
  ShowPanel(sub);
  MovePanelToFront(sub);
  if (!IsPanelVisible(sub)) return 0;
  PanelPress.popup = sub;
  PanelPress.opener = panel;
  PanelPress.openerButton = b;
  return 1;
}

void ClosePopupPanel() {
  PanelWindow* popup = PanelPress.popup;
  PanelPress.popup = nullptr;
  PanelPress.opener = nullptr;
  PanelPress.openerButton = nullptr;
  if (popup) HidePanel(popup);
}

static void CloseDropDown() {
  if (PanelPress.dropDown && IsWindow(PanelPress.dropDown))
    SendMessageA(PanelPress.dropDown, CB_SHOWDROPDOWN, FALSE, 0);
  PanelPress.dropDown = nullptr;
}

// ---- the close box -------------------------------------------------------------------------------------

static void PressCloseBox(HWND window, PanelWindow* panel) {
  TakeCapture(window);
  PanelPaint.closeBoxPanel = panel;
  PanelPaint.closeBoxPressed = 1;
  PaintCloseBox();
}

static void ReleaseCloseBox() {
  PanelWindow* panel = PanelPaint.closeBoxPanel;
  bool over = PanelHit.closeBox && PanelHit.panel == panel;
  PanelPaint.closeBoxPressed = 0;
  PaintCloseBox();
  PanelPaint.closeBoxPanel = nullptr;
  if (GetCapture() && IsPanelWindow(GetCapture())) EndCapture();
  PanelPress.popup = nullptr;
  PanelPress.opener = nullptr;
  PanelPress.openerButton = nullptr;
  if (!over || !panel) return;
  PanelWindow* frame = (PanelWindow*)panel->frame;
  WindowMenuCommand(frame ? frame->id : panel->id);
}

// ---- the field editor's share of the mouse -----------------------------------------------------------------

// Hands a mouse message to the open field editor (point into its coordinates); 1 when it went.
static int PassToEditor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND editor = FieldEditorWindow();
  if (!editor) return 0;
  POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  MapWindowPoints(window, editor, &p, 1);
  SendMessageA(editor, message, wParam, MAKELPARAM(p.x, p.y));
  return 1;
}

static bool OnEditedField() {
  return FieldEditorWindow() && PanelHit.button && PanelHit.button == FieldEditorButton();
}

// ---- the messages -----------------------------------------------------------------------------------------

static bool ProgramActive() { return GetActiveWindow() != nullptr; }

static int BorderAt(const PanelRow* r, int x, int y, int m, bool slack) {
  int s = slack ? 1 : 0;
  if ((!slack || r->left - 1 <= x) && x < r->left + m) return kBorderLeft;
  if (r->right - m <= x && (!slack || x <= r->right + s)) return kBorderRight;
  if ((!slack || r->top - 1 <= y) && y < r->top + m) return kBorderTop;
  if (r->bottom - m <= y && (!slack || y <= r->bottom + s)) return kBorderBottom;
  return kBorderNone;
}

static void OnMouseMove(HWND window, POINT screen) {
  if (!ProgramActive()) return;
  if (PanelPaint.closeBoxPanel) {
    int pressed = PanelHit.closeBox && PanelHit.panel == PanelPaint.closeBoxPanel;
    if (pressed != PanelPaint.closeBoxPressed) {
      PanelPaint.closeBoxPressed = pressed;
      PaintCloseBox();
    }
    return;
  }
  POINT client = screen;
  if (MainFrameWindow) KX_CHECK(ScreenToClient(MainFrameWindow, &client));
  int m = SetLookByte(2);
  PanelWindow* panel = PanelHit.panel;
  if (PanelPress.borderCapture) {
    int border = kBorderNone;
    if (panel && !PanelHit.button && IsFloating(panel))
      border = BorderAt(panel->currentRow, client.x, client.y, m, true);
    if (border != kBorderNone) {
      bool acrossBefore = PanelHit.border == kBorderLeft || PanelHit.border == kBorderRight;
      bool acrossNow = border == kBorderLeft || border == kBorderRight;
      PanelHit.border = border;
      if (acrossBefore != acrossNow) ChooseBorderCursor(panel, border);
      return;
    }
    PanelHit.border = kBorderNone;
    ChoosePanelCursor();
    EndCapture();
    return;
  }
  if (!PanelPress.capture) {
    if (panel && IsFloating(panel) && !PanelHit.button && !PanelHit.closeBox &&
        PanelResizeKinds(panel)) {
      int border = BorderAt(panel->currentRow, client.x, client.y, m, false);
      if (border != kBorderNone) {
        PanelHit.border = border;
        ChooseBorderCursor(panel, border);
        TakeCapture(window);
        PanelPress.borderCapture = 1;
        return;
      }
    }
    ChoosePanelCursor();
    return;
  }
  ChoosePanelCursor();
  PanelButton* over = PanelHit.button;
  if (PanelPress.latched && over != PanelPress.latched) Unlatch();
  if (PanelPress.popup) {
    if (PanelHit.panel == PanelPress.popup && over && IsEnabled(over->item) &&
        IsPlainButton(over->item) && !(over->state & kButtonLatched))
      Latch(PanelHit.panel, over);
    return;
  }
  PanelButton* pressed = PanelPress.pressed;
  if (!pressed) return;
  if (over != pressed && OpensOnDrag(pressed)) {
    OpenPopup(PanelPress.pressPanel, pressed, false);
    return;
  }
  if (over == pressed && !PanelPress.latched && IsPlainButton(pressed->item))
    Latch(PanelPress.pressPanel, pressed);
}

// Capture and press on a button, opening its sub-panel when it opens on a click.
static void BeginPress(HWND window, PanelWindow* panel, PanelButton* b) {
  TakeCapture(window);
  PanelPress.capture = 1;
  PanelPress.pressPanel = panel;
  PanelPress.pressed = b;
  if (!OpensOnClick(b)) {
    if (IsPlainButton(b->item)) Latch(panel, b);
    return;
  }
  ClosePopupPanel();
  OpenPopup(panel, b, true);
}

static void OnLeftDown(HWND window, POINT screen) {
  if (PanelPress.rightPressed) return;
  PanelPress.clickKind = kPanelClickSingle;
  if (FieldEditorWindow() && !OnEditedField()) CloseFieldEditor(0);
  else CloseDropDown();
  PanelWindow* panel = PanelHit.panel;
  if (panel && PanelHit.closeBox && IsFloating(panel)) {
    PressCloseBox(window, panel);
    return;
  }
  if (panel && (PanelHit.border || !PanelHit.button)) {
    int kind = PanelHit.border;
    if (PanelPress.borderCapture) EndCapture();
    PanelHit.border = kBorderNone;
    StartPanelMove(kind, screen.x, screen.y);
    return;
  }
  PanelButton* b = PanelHit.button;
  if (!panel || !b || !IsEnabled(b->item)) {
    ReportBeep(MB_OK);
    return;
  }
  if (b->item->type == kItemValue) {
    if (!OnEditedField()) OpenFieldEditor(panel, b);
    return;
  }
  BeginPress(window, panel, b);
}

static void ReleasedOnPopup(PanelButton* b) {
  PanelItem* item = b->item;
  if (item && IsEnabled(item)) {
    if (b->state & kButtonShownPressed) {
      if (item->type == kItemToggle) {
        ReleaseToggle(item);
        CallItem(item, kNotifyPopupOpening, 0);
      }
    } else if (item->type == kItemToggle) {
      PressItem(item->id);
    } else if (item->type == kItemMomentary) {
      PressButtonItem(b->panel, b);
      ReleaseButtonItem(b->panel, b);
    }
  }
  ClosePopupPanel();
}

static void ReleasedOnPressed(PanelWindow* panel, PanelButton* b) {
  PanelItem* item = b->item;
  if (PanelPress.clickKind == kPanelClickDouble) {
    CallItem(item, kNotifyDoubleClick, 0);
    return;
  }
  if (!item) return;
  if (item->type == kItemMomentary) {
    PressButtonItem(panel, b);
    ReleaseButtonItem(panel, b);
  } else if (item->type == kItemToggle) {
    if (!(item->state & kItemPressed)) PressItem(item->id);
    else if (item->group == 0) ReleaseToggle(item);
  }
}

static void OnLeftUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PanelPress.rightPressed) return;
  EndCapture();
  if (FieldEditorWindow()) {
    PassToEditor(window, message, wParam, lParam);
    return;
  }
  if (PanelPaint.closeBoxPanel) {
    ReleaseCloseBox();
    return;
  }
  PanelButton* latched = PanelPress.latched;
  if (latched) latched->state &= ~kButtonLatched;
  PanelButton* over = PanelHit.button;
  if (PanelPress.popup) {
    if (PanelHit.panel == PanelPress.opener && over == PanelPress.openerButton) {
      // the pop-up stays open; the press ends
    } else if (over && PanelHit.panel == PanelPress.popup) {
      ReleasedOnPopup(over);
    } else {
      ClosePopupPanel();
    }
  } else if (over && over == PanelPress.pressed && PanelHit.panel == PanelPress.pressPanel) {
    ReleasedOnPressed(PanelPress.pressPanel, over);
  }
  if (latched) Redraw(latched);
  PanelPress.latched = nullptr;
  PanelPress.latchPanel = nullptr;
  PanelPress.pressed = nullptr;
  PanelPress.pressPanel = nullptr;
}

static void OnLeftDouble(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PanelPress.rightPressed || PanelPaint.closeBoxPanel) return;
  PanelPress.clickKind = kPanelClickDouble;
  PanelWindow* panel = PanelHit.panel;
  if (panel && PanelHit.border) {
    if (PanelPress.borderCapture) EndCapture();
    SwitchPanelRow(PanelHit.border);
    return;
  }
  PanelButton* b = PanelHit.button;
  if (!panel || !b || !IsEnabled(b->item)) return;
  TakeCapture(window);
  PanelPress.capture = 1;
  PanelPress.pressPanel = panel;
  PanelPress.pressed = b;
  if (OpensOnClick(b)) {
    ClosePopupPanel();
    OpenPopup(panel, b, true);
  }
  if (!PanelPress.popup && (b->item->state & kItemDoubleAsSingle))
    PanelPress.clickKind = kPanelClickSingle;
  if (b->item->type == kItemValue) {
    if (OnEditedField()) PassToEditor(window, message, wParam, lParam);
    return;
  }
  if (b->item->type == kItemCombo) return;
  if (IsPlainButton(b->item) && !PanelPress.popup) Latch(panel, b);
}

static void OnRightDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PanelPress.capture || PanelPaint.closeBoxPanel) return;
  PanelPress.clickKind = kPanelClickRight;
  if (FieldEditorWindow()) {
    if (OnEditedField()) {
      PassToEditor(window, message, wParam, lParam);
      return;
    }
    CloseFieldEditor(0);
  } else {
    CloseDropDown();
  }
  PanelButton* b = PanelHit.button;
  if (PanelHit.panel && b && IsEnabled(b->item) && b->item->type != kItemValue) {
    TakeCapture(window);
    PanelPress.rightPressed = b;
  }
}

static void OnRightUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PanelButton* pressed = PanelPress.rightPressed;
  PanelPress.rightPressed = nullptr;
  if (pressed) EndCapture();
  if (FieldEditorWindow()) {
    PassToEditor(window, message, wParam, lParam);
    return;
  }
  if (pressed && PanelHit.button == pressed) CallItem(pressed->item, kNotifyRightClick, 0);
}

static void OnRightDouble(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PanelPress.capture || PanelPaint.closeBoxPanel) return;
  PanelPress.clickKind = kPanelClickRightDouble;
  PanelButton* b = PanelHit.button;
  if (!b || !IsEnabled(b->item) || b->subPanel || PanelPress.popup ||
      (b->item->state & kItemDoubleAsSingle))
    return;
  if (b->item->type == kItemValue) {
    if (OnEditedField()) PassToEditor(window, message, wParam, lParam);
    return;
  }
  CallItem(b->item, kNotifyRightDoubleClick, 0);
}

static LRESULT OnMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  KX_CHECK(ClientToScreen(window, &screen));
  HitTestPanels(window, screen.x, screen.y);
  if (message == WM_MOUSEMOVE) ToolTipMouseMove();
  else if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) StopToolTip();
  switch (message) {
    case WM_MOUSEMOVE: OnMouseMove(window, screen); break;
    case WM_LBUTTONDOWN: OnLeftDown(window, screen); break;
    case WM_LBUTTONUP: OnLeftUp(window, message, wParam, lParam); break;
    case WM_LBUTTONDBLCLK: OnLeftDouble(window, message, wParam, lParam); break;
    case WM_RBUTTONDOWN: OnRightDown(window, message, wParam, lParam); break;
    case WM_RBUTTONUP: OnRightUp(window, message, wParam, lParam); break;
    case WM_RBUTTONDBLCLK: OnRightDouble(window, message, wParam, lParam); break;
  }
  return 0;
}

static void OnCancelMode() {
  EndCapture();
  if (FieldEditorWindow()) CloseFieldEditor(0);
  CloseDropDown();
  PanelButton* latched = PanelPress.latched;
  if (latched) {
    latched->state &= ~kButtonLatched;
    if (latched->item) ShowPressed(latched, (latched->item->state & kItemPressed) != 0);
    Redraw(latched);
  }
  PanelPress.latched = nullptr;
  PanelPress.latchPanel = nullptr;
  PanelPress.pressed = nullptr;
  PanelPress.pressPanel = nullptr;
  ClosePopupPanel();
}

// Another window took the mouse (a message box, a menu, a drag of the system): the press ends
// as if the button had gone up off every button; an open pop-up panel stays open.
static void OnCaptureChanged(HWND taker) {
  if (MovingCapture || IsPanelWindow(taker) || (taker && taker == PanelDrag.window)) return;
  bool pressing = PanelPress.capture || PanelPress.borderCapture || PanelPress.rightPressed ||
                  PanelPaint.closeBoxPanel || PanelPress.pressed;
  if (!pressing) return;
  PanelPress.capture = 0;
  PanelPress.borderCapture = 0;
  PanelPress.formerCapture = nullptr;
  PanelHit.border = kBorderNone;
  PanelPress.rightPressed = nullptr;
  if (PanelPaint.closeBoxPanel) {
    PanelPaint.closeBoxPressed = 0;
    PaintCloseBox();
    PanelPaint.closeBoxPanel = nullptr;
  }
  Unlatch();
  PanelPress.pressed = nullptr;
  PanelPress.pressPanel = nullptr;
  TraceToFile("Panel press ended: the capture went to another window\n");
}

LRESULT CALLBACK PanelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return OnMouse(window, message, wParam, lParam);
    case WM_SETCURSOR:
      if (HCURSOR kept = HelpCursorKept()) {
        SetCursor(kept);
        return TRUE;
      }
      if (LOWORD(lParam) == HTCLIENT && PanelPress.cursor) {
        SetCursor(CursorNamed(PanelPress.cursor));
        return TRUE;
      }
      break;
    case WM_SIZE: KX_CHECK(InvalidateRect(window, nullptr, FALSE)); return 0;
    case WM_KILLFOCUS:
      if (FieldEditorWindow() && (HWND)wParam != FieldEditorWindow()) CloseFieldEditor(0);
      return 0;
    case WM_CANCELMODE:
      OnCancelMode();
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged((HWND)lParam);
      return 0;
    case WM_TIMER:
      if (wParam == kToolTipTimer) {
        ToolTipTick();
        return 0;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      if (FieldEditorKey(window, message, wParam, lParam)) return 0;
      break;
    case WM_HELP:
      PanelHelpRequest(window, (const HELPINFO*)lParam);
      return TRUE;
    case WM_NCHITTEST: {
      LRESULT hit = DefWindowProcA(window, message, wParam, lParam);
      if (hit == HTNOWHERE && (PanelHit.panel || PanelHit.border)) return HTCLIENT;
      return hit;
    }
    default:
      if (message == kHelpRequestMessage) {
        PanelHelpRequest(window, (const HELPINFO*)lParam);
        return 0;
      }
      break;
  }
  return PanelPaintAndControls(window, message, wParam, lParam);
}

void ResetPanelInput() {
  ResetFieldEditor();
  ResetToolTips();
  ResetPanelDrag();
  if (GetCapture() && IsPanelWindow(GetCapture())) ReleaseCapture();
  PanelHit = PanelHitState();
  PanelPress = PanelPressState();
  PanelPaint.closeBoxPanel = nullptr;
  PanelPaint.closeBoxPressed = 0;
}
