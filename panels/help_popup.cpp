// The help popup: a pop-up box with a drop shadow that shows a numbered help text (with its
// centre and emphasis marks) near a point, beside a rectangle or centred on a window, and the
// modal loop that holds it until a key or a click dismisses it. With the help option
// ContextFile set, help is a context popup of that help file instead. Owns the one help window.
#include "panels/panels.h"

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "panels/panel_input.h"
#include "panels/panel_paint.h"
#include "shell/info_service.h"
#include "shell/panel_host_service.h"

#include <string.h>

static HWND HelpWindow = nullptr;
static int HelpTextWidth = 0;
static int HelpClassRegistered = 0;

static const int kHelpMargin = 10, kShadow = 6;
static const int kHelpPrompt = 8998;
static const uint8_t kCheckerRows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

int RegisterHelpClass() {
  if (HelpClassRegistered) return 1;
  WNDCLASSA wc;
  memset(&wc, 0, sizeof wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DefWindowProcA;  // drawn once when it is made
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = KX_CHECK(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
  wc.lpszClassName = kHelpClassName;
  HelpClassRegistered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return HelpClassRegistered;
}

int IsHelpWindowOpen() { return HelpWindow != nullptr; }
HWND GetHelpWindow() { return HelpWindow; }

// ---- colours and fonts of the style words ------------------------------------------------------------

static PanelSet* StyleSet() { return Config.displayedSet ? Config.displayedSet : Config.currentSet; }

COLORREF HelpStyleColour(int word) {
  PanelSet* set = StyleSet();
  if (set && set->styles[word] >= 0) return (COLORREF)set->styles[word];
  bool background = word == 8 || word == 10;
  return background ? GetSysColor(COLOR_INFOBK) : GetSysColor(COLOR_INFOTEXT);
}

HFONT HelpStyleFont(int word) {
  PanelSet* set = StyleSet();
  HFONT font = GetPanelFont(set ? set->styles[word] : -1);
  return font ? font : (HFONT)GetStockObject(SYSTEM_FONT);
}

// ---- the help window ------------------------------------------------------------------------------------

HWND CreateHelpWindow(HWND owner, int x, int y, int w, int h) {
  if (HelpWindow || !RegisterHelpClass()) return nullptr;
  HWND window = KX_CHECK(CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kHelpClassName, "",
                                         WS_POPUP, x, y, w + kShadow, h + kShadow, owner, nullptr,
                                         GetModuleHandleA(nullptr), nullptr));
  if (!window) return nullptr;
  // what lies under the window, kept to be shown darkened as the shadow
  HDC screen = KX_CHECK(GetDC(nullptr));
  HDC saved = KX_CHECK(CreateCompatibleDC(screen));
  HBITMAP under = KX_CHECK(CreateCompatibleBitmap(screen, w + kShadow, h + kShadow));
  HGDIOBJ oldUnder = KX_CHECK(SelectObject(saved, under));
  KX_CHECK(BitBlt(saved, 0, 0, w + kShadow, h + kShadow, screen, x, y, SRCCOPY));
  KX_CHECK(ReleaseDC(nullptr, screen));
  HelpWindow = window;
  KX_CHECK(SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW));
  KX_CHECK(UpdateWindow(window));
  HDC dc = KX_CHECK(GetDC(window));
  if (dc) {
    HPALETTE oldPalette = nullptr;
    if (DispPalette) {
      oldPalette = KX_CHECK(SelectPalette(dc, DispPalette, TRUE));
      KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
    }
    KX_CHECK(BitBlt(dc, 0, 0, w + kShadow, h + kShadow, saved, 0, 0, SRCCOPY));
    WORD rows[8];
    for (int i = 0; i < 8; ++i) rows[i] = kCheckerRows[i];
    HBITMAP pattern = KX_CHECK(CreateBitmap(8, 8, 1, 1, rows));
    HBRUSH checker = pattern ? KX_CHECK(CreatePatternBrush(pattern)) : nullptr;
    if (checker) {
      HGDIOBJ oldBrush = KX_CHECK(SelectObject(dc, checker));
      COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
      COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
      KX_CHECK(PatBlt(dc, kShadow, kShadow, w, h, kStippleRop));
      SetTextColor(dc, text);
      SetBkColor(dc, back);
      KX_CHECK(SelectObject(dc, oldBrush));
      KX_CHECK(DeleteObject(checker));
    }
    if (pattern) KX_CHECK(DeleteObject(pattern));
    HGDIOBJ oldPen = KX_CHECK(SelectObject(dc, GetStockObject(BLACK_PEN)));
    HGDIOBJ oldBrush = KX_CHECK(SelectObject(dc, GetStockObject(NULL_BRUSH)));
    KX_CHECK(Rectangle(dc, 0, 0, w, h));
    HBRUSH fill = KX_CHECK(CreateSolidBrush(GetNearestColor(dc, HelpStyleColour(8))));
    KX_CHECK(SelectObject(dc, fill));
    KX_CHECK(Rectangle(dc, 1, 1, w - 1, h - 1));
    KX_CHECK(SelectObject(dc, oldBrush));
    KX_CHECK(SelectObject(dc, oldPen));
    KX_CHECK(DeleteObject(fill));
    if (oldPalette) KX_CHECK(SelectPalette(dc, oldPalette, TRUE));
    KX_CHECK(ReleaseDC(window, dc));
  }
  KX_CHECK(SelectObject(saved, oldUnder));
  KX_CHECK(DeleteObject(under));
  KX_CHECK(DeleteDC(saved));
  return window;
}

// ---- help texts with their marks -----------------------------------------------------------------------

void LayoutHelpText(HDC dc, const char* text, int draw, int left, int top, int* width, int* height) {
  HFONT normal = HelpStyleFont(13), emphasis = HelpStyleFont(14);
  char centre = StringSeparators[kSepCentre];
  char open = StringSeparators[kSepEmphasisStart], close = StringSeparators[kSepEmphasisEnd];
  int widest = 0, total = 0, nesting = 0;
  KX_CHECK(SelectObject(dc, normal));
  for (const char* line = text; line;) {
    const char* end = strchr(line, '\n');
    int length = end ? (int)(end - line) : (int)strlen(line);
    if (length > 0 && line[length - 1] == '\r') --length;
    bool centred = length > 0 && centre && line[0] == centre;
    const char* from = centred ? line + 1 : line;
    const char* stop = line + length;
    // pass 1: the pieces measured, the tallest and the largest ascent
    int lineWidth = 0, lineHeight = 0, ascent = 0, depth = nesting;
    for (const char* p = from; p < stop;) {
      const char* q = p;
      while (q < stop && *q != open && *q != close) ++q;
      if (q > p) {
        KX_CHECK(SelectObject(dc, depth > 0 ? emphasis : normal));
        SIZE size = {0, 0};
        KX_CHECK(GetTextExtentPoint32A(dc, p, (int)(q - p), &size));
        TEXTMETRICA tm = {};
        KX_CHECK(GetTextMetricsA(dc, &tm));
        lineWidth += size.cx;
        if (size.cy > lineHeight) lineHeight = size.cy;
        if (tm.tmAscent > ascent) ascent = tm.tmAscent;
      }
      if (q < stop) depth += *q == open ? 1 : (depth > 0 ? -1 : 0);
      p = q < stop ? q + 1 : q;
    }
    if (lineHeight == 0) {
      KX_CHECK(SelectObject(dc, nesting > 0 ? emphasis : normal));
      SIZE size = {0, 0};
      KX_CHECK(GetTextExtentPoint32A(dc, "WwQq", 4, &size));
      lineHeight = size.cy;
    }
    // pass 2: the pieces written on one base line
    if (draw) {
      int x = left + (centred ? (HelpTextWidth - lineWidth) / 2 : 0);
      for (const char* p = from; p < stop;) {
        const char* q = p;
        while (q < stop && *q != open && *q != close) ++q;
        if (q > p) {
          KX_CHECK(SelectObject(dc, nesting > 0 ? emphasis : normal));
          SIZE size = {0, 0};
          KX_CHECK(GetTextExtentPoint32A(dc, p, (int)(q - p), &size));
          TEXTMETRICA tm = {};
          KX_CHECK(GetTextMetricsA(dc, &tm));
          KX_CHECK(TextOutA(dc, x, top + total + ascent - tm.tmAscent, p, (int)(q - p)));
          x += size.cx;
        }
        if (q < stop) nesting += *q == open ? 1 : (nesting > 0 ? -1 : 0);
        p = q < stop ? q + 1 : q;
      }
    } else {
      nesting = depth;
    }
    if (lineWidth > widest) widest = lineWidth;
    total += lineHeight;
    line = end ? end + 1 : nullptr;
  }
  KX_CHECK(SelectObject(dc, normal));
  if (width) *width = widest;
  if (height) *height = total;
}

void SetHelpTextWidth(int width) { HelpTextWidth = width; }

// ---- the help loop -----------------------------------------------------------------------------------------

static bool EndsHelp(const MSG& m) {
  return m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN || m.message == WM_LBUTTONDOWN ||
         m.message == WM_RBUTTONDOWN || m.message == kEndHelpMessage;
}

static bool Dropped(UINT message) {
  return (message >= 256 && message <= 264) || (message >= 512 && message <= 521) ||
         (message >= 160 && message <= 169);
}

void RunHelpLoop(HWND owner) {
  HWND shown = HelpWindow;
  MSG m;
  while (shown && PeekMessageA(&m, shown, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  HWND formerFocus = GetFocus();
  if (owner) SetFocus(owner);
  HCURSOR arrow = KX_CHECK(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
  int formerMode = SetHelpCursorMode(1);
  HCURSOR formerKept = KeepHelpCursor(arrow);
  HCURSOR formerCursor = SetCursor(arrow);
  POINT formerPoint;
  GetCursorPos(&formerPoint);
  char formerInfo[sizeof InfoText];
  lstrcpynA(formerInfo, InfoText, sizeof formerInfo);
  if (char* prompt = GetStringText(kHelpPrompt)) {
    ShowInfo("%s", prompt);
    Free(prompt);
  }
  int got = 1;
  // the focus lost to a window of another thread: this thread has no focus window any more
  bool hadFocus = GetFocus() != nullptr;
  while (shown && IsWindow(shown)) {
    got = GetMessageA(&m, nullptr, 0, 0);
    if (got <= 0) break;
    if (EndsHelp(m)) break;
    if (hadFocus && GetFocus() == nullptr) break;
    if (m.message == WM_MOUSEMOVE && (m.hwnd == owner || IsChild(owner, m.hwnd))) {
      SetCursor(arrow);
      continue;
    }
    if (Dropped(m.message)) continue;
    DispatchMessageA(&m);
  }
  if (got == 0) PostQuitMessage((int)m.wParam);  // the quit is the caller's loop's
  if (shown && IsWindow(shown)) KX_CHECK(DestroyWindow(shown));
  HelpWindow = nullptr;
  SetHelpCursorMode(formerMode);
  KeepHelpCursor(formerKept);
  ShowInfo("%s", formerInfo);
  if (owner && GetFocus() == owner) {
    if (formerFocus && IsWindow(formerFocus)) SetFocus(formerFocus);
    SetCursor(formerCursor);
    SetCursorPos(formerPoint.x, formerPoint.y);
  }
}

// ---- ShowPopupHelp -------------------------------------------------------------------------------------------

static void PlaceNearPoint(const POINT* p, int w, int h, int* x, int* y) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  *x = p->x - w / 2 - kHelpMargin;
  if (*x < 6) *x = 6;
  if (*x + w + 32 > sw) *x = sw - 32 - w;
  *y = p->y + 6;
  if (*y + h + 26 > sh) {
    *y -= h + 38;
    if (*y < 6) *y = 6;
  }
}

// Beside a rectangle, on the side farther from the owner's client edge.
static void PlaceBesideRect(HWND owner, HWND reference, const RECT* r, int w, int h, int* x,
                            int* y) {
  RECT c = {0, 0, 0, 0};
  if (owner) {
    KX_CHECK(GetClientRect(owner, &c));
    MapWindowPoints(owner, nullptr, (POINT*)&c, 2);
  }
  if (r->left - c.left > c.right - r->right) {
    *x = r->left - w - 20;
    if (*x < c.left) *x = c.left;
  } else {
    *x = r->right;
    if (*x + w > c.right - 20) *x = c.right - 20 - w;
  }
  if (r->top - c.top > c.bottom - r->bottom) {
    *y = r->top - 20 - h;
    if (*y < c.top) *y = c.top;
  } else {
    *y = r->bottom;
    if (*y + h > c.bottom - 20) *y = c.bottom - 20 - h;
  }
  POINT p = {*x, *y};
  if (reference) KX_CHECK(ClientToScreen(reference, &p));
  *x = p.x;
  *y = p.y;
}

int ShowPopupHelp(HWND owner, HWND reference, int number, const POINT* position, const RECT* rect) {
  if (HelpWindow) return 0;
  if (!owner) owner = MainFrameWindow;
  if (ContextFile.IsFound())
    return WinHelpA(owner ? owner : reference, ContextFile.Get(), HELP_CONTEXTPOPUP,
                    (ULONG_PTR)number) != 0;
  char* text = GetStringText2Lines(number);
  if (!text) return 0;
  HDC dc = KX_CHECK(GetDC(nullptr));
  int w = 0, h = 0;
  LayoutHelpText(dc, text, 0, 0, 0, &w, &h);
  KX_CHECK(ReleaseDC(nullptr, dc));
  int x = 0, y = 0;
  if (position) {
    PlaceNearPoint(position, w, h, &x, &y);
  } else if (rect) {
    PlaceBesideRect(owner, reference, rect, w, h, &x, &y);
  } else {
    RECT r = {0, 0, 0, 0};
    HWND on = reference ? reference : owner;
    if (on) {
      KX_CHECK(GetClientRect(on, &r));
      MapWindowPoints(on, nullptr, (POINT*)&r, 2);
    }
    x = (r.left + r.right - w) / 2 + kHelpMargin;
    y = (r.top + r.bottom - h) / 2 + kHelpMargin;
  }
  HWND window = CreateHelpWindow(owner, x, y, w + 2 * kHelpMargin, h + 2 * kHelpMargin);
  if (!window) {
    Free(text);
    return 0;
  }
  HelpTextWidth = w;
  HDC wdc = KX_CHECK(GetDC(window));
  if (wdc) {
    SetBkMode(wdc, TRANSPARENT);
    SetTextColor(wdc, HelpStyleColour(9));
    SetTextAlign(wdc, TA_LEFT | TA_TOP);
    LayoutHelpText(wdc, text, 1, kHelpMargin, kHelpMargin, nullptr, nullptr);
    KX_CHECK(ReleaseDC(window, wdc));
  }
  RunHelpLoop(owner);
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
  CoreHooks.unitFactor = GetUnitFactor;
  CoreHooks.unitShortName = GetUnitSuffix;
}
static const bool PanelHooksSet = (SetPanelCoreHooks(), true);
