// The panel help window: a pop-up that shows the help text of a string number near a point
// or beside a rectangle until the user clicks or presses a key. With the help option
// ContextFile set, help is a context popup of that help file instead.
#include "panels/panels.h"

#include "core/core.h"

#include <string.h>

static const char kHelpClass[] = "kxHelpClass";
static HWND HelpWindow = nullptr;
static int HelpClassRegistered = 0;

static LRESULT CALLBACK HelpWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
      InflateRect(&r, -2, -2);
      FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
      InflateRect(&r, -4, -4);
      char* text = (char*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
      if (text) {
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DrawTextA(dc, text, -1, &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (hwnd == HelpWindow) HelpWindow = nullptr;
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int RegisterHelpClass() {
  if (HelpClassRegistered) return 1;
  WNDCLASSA wc;
  memset(&wc, 0, sizeof wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = HelpWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
  wc.lpszClassName = kHelpClass;
  HelpClassRegistered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return HelpClassRegistered;
}

int IsHelpWindowOpen() { return HelpWindow != nullptr; }
HWND GetHelpWindow() { return HelpWindow; }

int ShowPopupHelp(HWND owner, HWND dialog, int number, const POINT* position, const RECT* rect) {
  if (HelpWindow) return 0;
  if (!owner) owner = MainFrameWindow;
  if (ContextFile.IsFound())
    return WinHelpA(owner ? owner : dialog, ContextFile.Get(), HELP_CONTEXTPOPUP,
                    (ULONG_PTR)number) != 0;

  char* text = GetStringText2Lines(number);
  if (!text) return 0;
  if (!RegisterHelpClass()) return 0;
  // measure the text
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT tr = {0, 0, 320, 0};
  DrawTextA(dc, text, -1, &tr, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int w = tr.right + 12, h = tr.bottom + 12;
  int x, y;
  if (position) {
    x = position->x;
    y = position->y + 16;
  } else if (rect) {
    x = rect->right + 4;
    y = rect->top;
  } else {
    RECT wr = {0, 0, 0, 0};
    GetWindowRect(dialog ? dialog : owner, &wr);
    x = (wr.left + wr.right - w) / 2;
    y = (wr.top + wr.bottom - h) / 2;
  }
  HelpWindow = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kHelpClass, "",
                               WS_POPUP | WS_VISIBLE, x, y, w, h, owner, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (!HelpWindow) {
    Free(text);
    return 0;
  }
  HWND shown = HelpWindow;
  SetWindowLongPtrA(shown, GWLP_USERDATA, (LONG_PTR)text);
  UpdateWindow(shown);
  SetCapture(shown);
  MSG m;
  int got = 1;
  while (IsWindow(shown) && (got = GetMessageA(&m, nullptr, 0, 0)) > 0) {
    if ((m.message == WM_KEYDOWN || m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN) &&
        m.hwnd != shown) {
      DestroyWindow(shown);
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (got == 0) PostQuitMessage((int)m.wParam);  // leave the quit to the caller's loop
  if (GetCapture() == shown) ReleaseCapture();
  if (IsWindow(shown)) DestroyWindow(shown);
  HelpWindow = nullptr;
  Free(text);
  return 1;
}

// Core's dialog texts show the help of their items through these, and its options and dialogs
// read and write lengths and angles in the user's units.
void SetPanelCoreHooks() {
  CoreHooks.showPopupHelp = ShowPopupHelp;
  CoreHooks.isHelpWindowOpen = IsHelpWindowOpen;
  CoreHooks.formatItemValue = FormatItemValue;
  CoreHooks.parseItemValue = ParseItemValue;
  CoreHooks.parseItemValueAt = ParseItemValueAt;
}
static const bool PanelHooksSet = (SetPanelCoreHooks(), true);
