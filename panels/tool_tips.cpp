// Tool tips and item help of the panels: the tool-tip state machine driven by mouse moves over
// panel windows and the ticks of their timer, the tip window, the help text of the item under
// the mouse on the info line, the placement of boxes beside a button, the item information
// box, help requests to panel windows, and the help mode. Owns the tool-tip state.
#include "panels/panels.h"

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "panels/panel_input.h"
#include "panels/panel_paint.h"
#include "shell/cursor_service.h"
#include "shell/info_service.h"
#include "shell/panel_host_service.h"

#include <stdlib.h>
#include <string.h>

ToolTipState ToolTip = {0, nullptr, 0, nullptr, nullptr, "", -1};

static const int kFirstPanelText = 7000, kLastPanelText = 7999;
static const int kShortcutLabel = 99, kHelpModePrompt = 8999;
static const int kTipPadding = 8, kTipText = 3;
static char InfoWritten[sizeof InfoText];

static HCURSOR GetNamedCursorOrArrow(const char* name) {
  HCURSOR cursor = GetNamedCursor(name);
  return cursor ? cursor : KX_CHECK(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
}

// ---- the info line -----------------------------------------------------------------------------------

static void ShowItemHelpOnInfoLine() {
  int32_t number = -1;
  if (PanelHit.button && PanelHit.item && PanelHit.item->help > 0) number = PanelHit.item->help;
  else if (PanelHit.panel) number = PanelHit.panel->id;
  bool rewritten = strcmp(InfoText, InfoWritten) != 0;
  if (number == ToolTip.infoNumber && !rewritten) return;
  ToolTip.infoNumber = number;
  char* text = number > 0 ? GetStringText2(number) : nullptr;
  if (text) {  // the plain text: without the centre and emphasis marks, on one line
    char* out = text;
    for (const char* p = text; *p; ++p) {
      if (*p == StringSeparators[kSepCentre] || *p == StringSeparators[kSepEmphasisStart] ||
          *p == StringSeparators[kSepEmphasisEnd] || *p == '\r')
        continue;
      *out++ = *p == '\n' ? ' ' : *p;
    }
    *out = 0;
  }
  ShowInfo("%s", text ? text : "");
  if (text) Free(text);
  lstrcpynA(InfoWritten, InfoText, sizeof InfoWritten);
}

// ---- the tip window --------------------------------------------------------------------------------------

static void RemoveTip() {
  HWND tip = ToolTip.tip;
  ToolTip.tip = nullptr;
  if (tip && IsWindow(tip)) KX_CHECK(DestroyWindow(tip));
}

static void StopTimer() {
  if (ToolTip.timerWindow && IsWindow(ToolTip.timerWindow))
    KX_CHECK(KillTimer(ToolTip.timerWindow, kToolTipTimer));
  ToolTip.timerWindow = nullptr;
}

static void StartTimer(HWND window) {
  StopTimer();
  if (!window) return;
  ToolTip.timerWindow = window;
  KX_CHECK(SetTimer(window, kToolTipTimer,
                    (UINT)(PanelState.helpPeriod > 0 ? PanelState.helpPeriod : 100), nullptr));
}

void StopToolTip() {
  StopTimer();
  RemoveTip();
  ToolTip.state = 0;
}

void ResetToolTips() {
  StopToolTip();
  ToolTip.button = nullptr;
  ToolTip.counter = 0;
  ToolTip.infoNumber = -1;
  ToolTip.text[0] = 0;
  InfoWritten[0] = 0;
}

static void ShowTip(PanelButton* button) {
  RemoveTip();
  ToolTip.text[0] = 0;
  PanelItem* item = button ? button->item : nullptr;
  char* text = item && item->help > 0 ? GetStringText(item->help) : nullptr;
  if (!text) return;
  lstrcpynA(ToolTip.text, text, sizeof ToolTip.text);
  Free(text);
  HDC dc = KX_CHECK(GetDC(nullptr));
  HGDIOBJ old = KX_CHECK(SelectObject(dc, HelpStyleFont(15)));
  SIZE size = {0, 0};
  KX_CHECK(GetTextExtentPoint32A(dc, ToolTip.text, (int)strlen(ToolTip.text), &size));
  KX_CHECK(SelectObject(dc, old));
  KX_CHECK(ReleaseDC(nullptr, dc));
  int w = size.cx + kTipPadding, h = size.cy + kTipPadding;
  POINT at = PlaceBesideButton(button, w, h);
  HWND tip = KX_CHECK(CreateWindowExA(WS_EX_TOOLWINDOW, kAutoHelpClassName, "",
                                      WS_POPUP | WS_BORDER, at.x, at.y, w, h, MainFrameWindow,
                                      nullptr, GetModuleHandleA(nullptr), nullptr));
  if (!tip) return;
  ToolTip.tip = tip;
  KX_CHECK(SetWindowPos(tip, HWND_TOP, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW));
  KX_CHECK(UpdateWindow(tip));
}

static void PaintTip(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = KX_CHECK(BeginPaint(window, &ps));
  if (!dc) return;
  RECT client;
  KX_CHECK(GetClientRect(window, &client));
  HBRUSH fill = KX_CHECK(CreateSolidBrush(GetNearestColor(dc, HelpStyleColour(10))));
  KX_CHECK(FillRect(dc, &client, fill));
  KX_CHECK(DeleteObject(fill));
  HGDIOBJ old = KX_CHECK(SelectObject(dc, HelpStyleFont(15)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, HelpStyleColour(11));
  KX_CHECK(TextOutA(dc, kTipText, kTipText, ToolTip.text, (int)strlen(ToolTip.text)));
  KX_CHECK(SelectObject(dc, old));
  EndPaint(window, &ps);
}

// Mouse moves and left presses over the tip go to the tip's panel when a button lies under them.
static void PassTipMouse(HWND window, UINT message, LPARAM lParam) {
  PanelButton* b = ToolTip.button;
  PanelWindow* panel = b ? b->panel : nullptr;
  if (!panel || !panel->window) return;
  POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
  MapWindowPoints(window, panel->window, &p, 1);
  for (PanelButton* c = panel->currentRow ? panel->currentRow->buttons : nullptr; c; c = c->next)
    if (c->left <= p.x && p.x <= c->right && c->top <= p.y && p.y <= c->bottom) {
      SendMessageA(panel->window, message, 0, MAKELPARAM(p.x, p.y));
      return;
    }
}

LRESULT CALLBACK ToolTipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintTip(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      PassTipMouse(window, message, lParam);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// ---- the state machine ----------------------------------------------------------------------------------

void ToolTipMouseMove() {
  if (GetActiveWindow() == nullptr) return;
  ShowItemHelpOnInfoLine();
  if (PanelPress.capture || PanelPress.borderCapture || PanelHit.border) return;
  PanelButton* over = PanelHit.button;
  HWND window = PanelHit.panel ? PanelHit.panel->window : nullptr;
  switch (ToolTip.state) {
    case 0:
      if (over && window) {
        StartTimer(window);
        ToolTip.counter = PanelState.helpOn;
        ToolTip.button = over;
        ToolTip.state = 1;
      }
      break;
    case 1:
      if (!over) {
        StopTimer();
        ToolTip.state = 0;
      } else if (over != ToolTip.button) {
        ToolTip.counter = PanelState.helpOn;
        ToolTip.button = over;
      }
      break;
    case 2:
      if (!over) {
        StopTimer();
        ToolTip.state = 4;
      } else if (over != ToolTip.button) {
        ToolTip.counter = PanelState.nextHelpOn;
        ToolTip.button = over;
      }
      break;
    case 3:
      if (over == ToolTip.button) break;
      RemoveTip();
      if (over) {
        ToolTip.counter = PanelState.nextHelpOn;
        ToolTip.button = over;
        ToolTip.state = 2;
      } else {
        StopTimer();
        ToolTip.state = PanelHit.panel ? 4 : 0;
      }
      break;
    case 4:
      if (over && over != ToolTip.button && window) {
        StartTimer(window);
        ToolTip.counter = PanelState.nextHelpOn;
        ToolTip.button = over;
        ToolTip.state = 2;
      }
      break;
  }
}

void ToolTipTick() {
  if (PanelPress.capture || PanelPress.borderCapture) {
    StopToolTip();
    return;
  }
  if (ToolTip.state == 0) return;
  HitTestPanels(nullptr, 0, 0);
  if (!PanelHit.panel) {
    StopToolTip();
    return;
  }
  if (--ToolTip.counter > 0) return;
  switch (ToolTip.state) {
    case 1:
    case 2:
      if (PanelHit.button) {
        ToolTip.button = PanelHit.button;
        ShowTip(PanelHit.button);
        ToolTip.state = 3;
        ToolTip.counter = PanelState.helpOff;
      } else {
        StopTimer();
        ToolTip.state = ToolTip.state == 1 ? 0 : 4;
      }
      break;
    case 3:
      StopTimer();
      RemoveTip();
      ToolTip.state = 4;
      break;
  }
}

// ---- boxes beside a button --------------------------------------------------------------------------------

POINT PlaceBesideButton(const PanelButton* button, int w, int h) {
  POINT at = {0, 0};
  RECT view = {0, 0, 0, 0};
  if (ViewWindow) {
    KX_CHECK(GetWindowRect(ViewWindow, &view));
    if (MainFrameWindow) MapWindowPoints(nullptr, MainFrameWindow, (POINT*)&view, 2);
  }
  POINT centre = {(view.left + view.right) / 2, (view.top + view.bottom) / 2};
  PanelWindow* panel = button ? button->panel : nullptr;
  if (!panel || !panel->window || !panel->currentRow) {
    if (MainFrameWindow) KX_CHECK(ClientToScreen(MainFrameWindow, &centre));
    return centre;
  }
  enum { kRight, kBelow, kLeft, kAbove } place = kBelow;
  const PanelRow* r = panel->currentRow;
  switch (r->side) {
    case kSideLeft: place = kRight; break;
    case kSideTop: place = kBelow; break;
    case kSideRight: place = kLeft; break;
    case kSideBottom: place = kAbove; break;
    default: {
      int width = r->right - r->left, height = r->bottom - r->top;
      int cx = (r->left + r->right) / 2, cy = (r->top + r->bottom) / 2;
      if (height / 2 >= width) {
        if (abs(r->left - FreeArea.left) <= 2) place = kRight;
        else if (abs(r->right - FreeArea.right) <= 2) place = kLeft;
        else place = centre.x > cx ? kRight : kLeft;
      } else {
        if (abs(r->top - FreeArea.top) <= 2) place = kBelow;
        else if (abs(r->bottom - FreeArea.bottom) <= 2) place = kAbove;
        else place = centre.y > cy ? kBelow : kAbove;
      }
    }
  }
  int midX = (button->left + button->right) / 2, midY = (button->top + button->bottom) / 2;
  switch (place) {
    case kRight: at = {button->right + 1, midY}; break;
    case kBelow: at = {midX, button->bottom + 1}; break;
    case kLeft: at = {button->left - w - 1, midY}; break;
    case kAbove: at = {midX, button->top - h - 1}; break;
  }
  KX_CHECK(ClientToScreen(panel->window, &at));
  if (MainFrameWindow) {
    RECT c;
    KX_CHECK(GetClientRect(MainFrameWindow, &c));
    MapWindowPoints(MainFrameWindow, nullptr, (POINT*)&c, 2);
    if (at.x + w >= c.right) at.x = c.right - w - 1;
    if (at.x <= c.left) at.x = c.left + 1;
    if (at.y + h >= c.bottom) at.y = c.bottom - h - 1;
    if (at.y <= c.top) at.y = c.top + 1;
  }
  return at;
}

// ---- item information ---------------------------------------------------------------------------------------

static PanelButton* PressedButtonOf(PanelWindow* panel) {
  for (PanelButton* b = panel && panel->currentRow ? panel->currentRow->buttons : nullptr; b;
       b = b->next)
    if (b->item && (b->item->state & kItemPressed)) return b;
  return nullptr;
}

static void MeasureLine(HDC dc, const char* text, int* w, int* h) {
  SIZE size = {0, 0};
  KX_CHECK(GetTextExtentPoint32A(dc, text, (int)strlen(text), &size));
  *w = size.cx;
  *h = size.cy;
}

int ShowItemInfo(PanelButton* button, PanelButton* place) {
  if (IsHelpWindowOpen() || !button || !button->item) return 0;
  PanelItem* item = button->item;
  const char* assignment = "UNKNOWN";
  if (item->type == kItemValue || item->type == kItemCombo) {
    assignment = "NONE";
  } else if (button->subPanel && !(button->state & kButtonNoInfoFollow)) {
    PanelButton* pressed = PressedButtonOf(SubPanelShown(button));
    return pressed ? ShowItemInfo(pressed, place) : 0;
  }
  if (ContextFile.IsFound())
    return WinHelpA(MainFrameWindow, ContextFile.Get(), HELP_CONTEXTPOPUP, (ULONG_PTR)item->help) != 0;
  char* help = item->help > 0 ? GetStringText2Lines(item->help) : nullptr;
  if (!help) return 0;
  char bitmapLine[128] = "";
  if (PanelState.bmpAssignment) wsprintfA(bitmapLine, "Assigned bitmap: %s", assignment);
  char shortcutLine[256] = "";
  if (item->shortcuts && item->shortcuts[0]) {
    char label[80] = "Shortcut key:";
    if (char* own = GetStringText(kShortcutLabel)) {
      lstrcpynA(label, own, sizeof label);
      Free(own);
    }
    char names[160];
    ShortcutKeyNames(item->shortcuts, names, sizeof names);
    wsprintfA(shortcutLine, "%s %s", label, names);
  }
  HDC dc = KX_CHECK(GetDC(nullptr));
  HGDIOBJ old = KX_CHECK(SelectObject(dc, HelpStyleFont(13)));
  int hw = 0, hh = 0, bw = 0, bh = 0, sw = 0, sh = 0;
  LayoutHelpText(dc, help, 0, 0, 0, &hw, &hh);
  KX_CHECK(SelectObject(dc, HelpStyleFont(13)));
  if (bitmapLine[0]) MeasureLine(dc, bitmapLine, &bw, &bh);
  if (shortcutLine[0]) MeasureLine(dc, shortcutLine, &sw, &sh);
  KX_CHECK(SelectObject(dc, old));
  KX_CHECK(ReleaseDC(nullptr, dc));
  int w = hw > bw ? hw : bw;
  if (sw > w) w = sw;
  int h = hh + bh + sh;
  int boxW = w + 20, boxH = h + 20;
  POINT at = PlaceBesideButton(place ? place : button, boxW + 6, boxH + 6);
  HWND window = CreateHelpWindow(MainFrameWindow, at.x, at.y, boxW, boxH);
  if (!window) {
    Free(help);
    return 0;
  }
  SetHelpTextWidth(w);
  HDC wdc = KX_CHECK(GetDC(window));
  if (wdc) {
    SetBkMode(wdc, TRANSPARENT);
    SetTextColor(wdc, HelpStyleColour(9));
    LayoutHelpText(wdc, help, 1, 10, 10, nullptr, nullptr);
    KX_CHECK(SelectObject(wdc, HelpStyleFont(13)));
    int y = 10 + hh, bitmapX = 10 + (w - bw) / 2;
    if (bitmapLine[0]) {
      KX_CHECK(TextOutA(wdc, bitmapX, y, bitmapLine, (int)strlen(bitmapLine)));
      y += bh;
    }
    if (shortcutLine[0]) {
      int x = 10 + (w - sw) / 2;
      if (bitmapLine[0] && x > bitmapX) x = bitmapX;
      KX_CHECK(TextOutA(wdc, x, y, shortcutLine, (int)strlen(shortcutLine)));
    }
    KX_CHECK(ReleaseDC(window, wdc));
  }
  RunHelpLoop(MainFrameWindow);
  Free(help);
  return 1;
}

// ---- help requests -------------------------------------------------------------------------------------------

int PanelHelpRequest(HWND window, const HELPINFO* info) {
  (void)window;
  // the system's record: its size is the size of HELPINFO of this build (28 bytes only in a
  // 32-bit build)
  if (!info || info->cbSize != sizeof(HELPINFO)) {
    TraceToFile("Help request refused: record of %u bytes\n", info ? (unsigned)info->cbSize : 0u);
    return 0;
  }
  POINT at = info->MousePos;
  if (info->iCtrlId) return ShowPopupHelp(nullptr, nullptr, info->iCtrlId, &at, nullptr);
  HitTestPanelsAt(at.x, at.y);
  if (PanelHit.button) return ShowItemInfo(PanelHit.button, PanelHit.button);
  PanelWindow* panel = PanelHit.panel;
  if (!panel || panel->id < kFirstPanelText || panel->id > kLastPanelText) return 0;
  RECT rect;
  const RECT* beside = nullptr;
  if (IsPanelVisible(panel) && panel->window) {
    KX_CHECK(GetWindowRect(panel->window, &rect));
    beside = &rect;
  }
  return ShowPopupHelp(nullptr, nullptr, panel->id, &at, beside);
}

// ---- the help mode ---------------------------------------------------------------------------------------------

// The cursor the help loops keep over the program's windows (null outside them): the panel
// windows and the frame window leave it standing instead of choosing their own.
static HCURSOR KeptHelpCursor = nullptr;

HCURSOR KeepHelpCursor(HCURSOR cursor) {
  HCURSOR former = KeptHelpCursor;
  KeptHelpCursor = cursor;
  return former;
}

HCURSOR HelpCursorKept() { return KeptHelpCursor; }

void EnterHelpMode() {
  HWND main = MainFrameWindow;
  HWND formerFocus = SetFocus(main);
  HCURSOR help = GetNamedCursorOrArrow("HelpArrowCursor");
  int formerMode = SetHelpCursorMode(1);
  HCURSOR formerKept = KeepHelpCursor(help);
  HCURSOR formerCursor = SetCursor(help);
  char formerInfo[sizeof InfoText];
  lstrcpynA(formerInfo, InfoText, sizeof formerInfo);
  if (char* prompt = GetStringText(kHelpModePrompt)) {
    ShowInfo("%s", prompt);
    Free(prompt);
  }
  HELPINFO info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof(HELPINFO);
  info.iContextType = HELPINFO_WINDOW;
  HWND target = nullptr;
  bool inMenu = false, command = false, done = false;
  MSG m;
  while (!done && GetMessageA(&m, nullptr, 0, 0) > 0) {
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (m.wParam == VK_ESCAPE) done = true;
        else ReportBeep(MB_OK);
        continue;
      case WM_COMMAND:
        info.iCtrlId = LOWORD(m.wParam);
        target = m.hwnd;
        command = true;
        done = true;
        continue;
      case WM_LBUTTONDOWN:
        if (inMenu) break;
        target = m.hwnd;
        done = true;
        continue;
      case WM_RBUTTONDOWN:
        ReportBeep(MB_OK);
        continue;
      case WM_ENTERMENULOOP: inMenu = true; break;
      case WM_EXITMENULOOP: inMenu = false; break;
      case WM_MOUSEMOVE:
        if (m.hwnd == main || IsChild(main, m.hwnd)) SetCursor(help);
        continue;
      default:
        if (m.message == kEndHelpMessage) {
          done = true;
          continue;
        }
        break;
    }
    DefWindowProcA(m.hwnd, m.message, m.wParam, m.lParam);
  }
  SetHelpCursorMode(formerMode);
  KeepHelpCursor(formerKept);
  if (GetFocus() == main) {
    if (formerFocus && IsWindow(formerFocus)) SetFocus(formerFocus);
    SetCursor(formerCursor);
    if (ViewWindow) KX_CHECK(PostMessageA(ViewWindow, kCursorMovedMessage, 1, 0));
  }
  ShowInfo("%s", formerInfo);
  if (!target && !command) return;
  info.hItemHandle = target;
  GetCursorPos(&info.MousePos);
  if (command) {
    PanelHelpRequest(target, &info);
    return;
  }
  if (target) SendMessageA(target, kHelpRequestMessage, 0, (LPARAM)&info);
}

int32_t Dyn_Help(int32_t id, int32_t notification, intptr_t argument) {
  (void)id;
  (void)argument;
  if (notification == kNotifyReleased) EnterHelpMode();
  return 0;
}
