// The trace window: a pop-up with an owner-drawn list box that keeps the window trace lines,
// scrolls by keys, selects a range of lines by a mouse drag and saves lines to a text file
// through "Save &As..." in its system menu.
#include "core/core.h"

#include "core/trace_internal.h"

#include <stdio.h>
#include <string.h>

static const char kProductName[] = "Kormanexus";
static WNDPROC ListBoxProc = nullptr;

static LRESULT CALLBACK TraceWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void RegisterTraceClass(HINSTANCE instance) {
  // the whole handle: a 64-bit instance handle does not fit in %x
  snprintf(Trace.className, sizeof Trace.className, "dTraceClass_%llx",
           (unsigned long long)(uintptr_t)instance);
  WNDCLASSA wc;
  memset(&wc, 0, sizeof wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TraceWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "DebugIcon");
  wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = Trace.className;
  Trace.classRegistered = RegisterClassA(&wc) != 0 || RegisterClassA(&wc) != 0;
}

void UnregisterTraceClass() {
  if (Trace.classRegistered) UnregisterClassA(Trace.className, Trace.instance);
  Trace.classRegistered = 0;
}

void DestroyTraceWindow() {
  if (Trace.window) DestroyWindow(Trace.window);
  Trace.window = nullptr;
  Trace.list = nullptr;
}

HWND GetTraceWindow() { return Trace.window; }
HWND GetTraceList() { return Trace.list; }

void SetTraceWindowRect(int x, int y, int width, int height) {
  SetRect(&Trace.windowRect, x, y, x + width, y + height);
  if (Trace.window) MoveWindow(Trace.window, x, y, width, height, TRUE);
}

void SetTraceFont(HFONT font) {
  Trace.font = font;
  if (Trace.list) SendMessageA(Trace.list, WM_SETFONT, (WPARAM)font, TRUE);
}

void SetTraceLineLimit(int n) { Trace.lineLimit = n; }

void PumpTraceMessages() {
  MSG m;
  HWND windows[2] = {Trace.window, Trace.list};
  for (HWND w : windows) {
    if (!w) continue;
    while (IsWindow(w) && PeekMessageA(&m, w, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
}

static int LineHeight(HWND list) {
  int h = (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
  return h > 0 ? h : 16;
}

static void CountLinesFit() {
  if (!Trace.list) return;
  RECT r;
  GetClientRect(Trace.list, &r);
  Trace.linesFit = (r.bottom - r.top) / LineHeight(Trace.list);
}

static void CreateTraceWindow() {
  if (!Trace.classRegistered) return;
  RECT& r = Trace.windowRect;
  HWND w = CreateWindowExA(0, Trace.className, kProductName,
                           WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_SYSMENU,
                           r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                           Trace.instance, nullptr);
  if (!w) return;
  HMENU sys = GetSystemMenu(w, FALSE);
  if (sys) {
    char text[80];
    HookFixedMenuText("Save &As...", text);
    AppendMenuA(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(sys, MF_STRING, kTraceSaveCommand, text);
  }
  ShowWindow(w, SW_SHOWNOACTIVATE);
}

void AddTraceLine(const char* text) {
  if (!Trace.window) CreateTraceWindow();
  if (!Trace.window || !Trace.list) return;
  HWND list = Trace.list;

  int n = 0;
  for (const char* p = text; *p;) {
    const char* e = strchr(p, '\n');
    ++n;
    if (!e) break;
    p = e + 1;
  }
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  if (Trace.lineLimit > 0) {
    while ((int)SendMessageA(list, LB_GETCOUNT, 0, 0) >= Trace.lineLimit - n &&
           SendMessageA(list, LB_GETCOUNT, 0, 0) > 0)
      SendMessageA(list, LB_DELETESTRING, 0, 0);
  }
  HDC dc = GetDC(list);
  HGDIOBJ oldFont = SelectObject(dc, Trace.font ? (HGDIOBJ)Trace.font : GetStockObject(SYSTEM_FONT));
  int extent = (int)SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
  char line[kTraceWindowLineMax + 4];
  for (const char* p = text; *p;) {
    const char* e = strchr(p, '\n');
    size_t len = e ? (size_t)(e - p) : strlen(p);
    if (len > (size_t)kTraceWindowLineMax) {
      memcpy(line, p, kTraceWindowLineMax);
      memcpy(line + kTraceWindowLineMax, "...", 4);
    } else {
      memcpy(line, p, len);
      line[len] = 0;
    }
    int index = (int)SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line);
    SIZE size;
    if (GetTextExtentPoint32A(dc, line, (int)strlen(line), &size) && size.cx + 5 > extent) {
      extent = size.cx + 5;
      SendMessageA(list, LB_SETHORIZONTALEXTENT, (WPARAM)extent, 0);
    }
    if (index >= 0) SendMessageA(list, LB_SETCARETINDEX, (WPARAM)index, FALSE);
    if (!e) break;
    p = e + 1;
  }
  SelectObject(dc, oldFont);
  ReleaseDC(list, dc);
  if (Trace.autoScroll) {
    int top = (int)SendMessageA(list, LB_GETCOUNT, 0, 0) - Trace.linesFit;
    SendMessageA(list, LB_SETTOPINDEX, (WPARAM)(top < 0 ? 0 : top), 0);
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

int SaveTraceLines(const char* path) {
  if (!Trace.list) return 0;
  FILE* f = fopen(path, "wb");
  if (!f) return 0;
  int count = (int)SendMessageA(Trace.list, LB_GETCOUNT, 0, 0);
  int first = 0, last = count - 1;
  if (Trace.dragAnchor >= 0 && Trace.dragEnd >= 0) {
    first = Trace.dragAnchor < Trace.dragEnd ? Trace.dragAnchor : Trace.dragEnd;
    last = Trace.dragAnchor < Trace.dragEnd ? Trace.dragEnd : Trace.dragAnchor;
    if (last >= count) last = count - 1;
  }
  char line[kTraceLineSize];
  for (int i = first; i <= last; ++i) {
    int len = (int)SendMessageA(Trace.list, LB_GETTEXTLEN, (WPARAM)i, 0);
    if (len < 0) continue;
    if (len >= (int)kTraceLineSize)
      fputs("...", f);
    else if (SendMessageA(Trace.list, LB_GETTEXT, (WPARAM)i, (LPARAM)line) >= 0)
      fputs(line, f);
    fputs("\r\n", f);
  }
  fclose(f);
  return 1;
}

static int ItemAt(HWND list, LPARAM lParam) {
  DWORD r = (DWORD)SendMessageA(list, LB_ITEMFROMPOINT, 0, lParam);
  return (int)LOWORD(r);
}

static void ScrollTo(HWND list, int top) {
  int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
  if (top > count - 1) top = count - 1;
  if (top < 0) top = 0;
  SendMessageA(list, LB_SETTOPINDEX, (WPARAM)top, 0);
}

static LRESULT CALLBACK TraceListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN: {
      int top = (int)SendMessageA(list, LB_GETTOPINDEX, 0, 0);
      int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
      switch (wParam) {
        case VK_PRIOR: ScrollTo(list, top - Trace.linesFit); return 0;
        case VK_NEXT: ScrollTo(list, top + Trace.linesFit); return 0;
        case VK_HOME: ScrollTo(list, 0); return 0;
        case VK_END: ScrollTo(list, count - Trace.linesFit); return 0;
        case VK_UP: ScrollTo(list, top - 1); return 0;
        case VK_DOWN: ScrollTo(list, top + 1); return 0;
        case VK_ESCAPE: return 0;
      }
      break;
    }
    case WM_CHAR:
      if (wParam == VK_ESCAPE) return 0;
      break;
    case WM_LBUTTONDOWN:
      SetFocus(list);
      Trace.dragAnchor = Trace.dragEnd = ItemAt(list, lParam);
      SetCapture(list);
      InvalidateRect(list, nullptr, FALSE);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == list) {
        int item = ItemAt(list, lParam);
        if (item != Trace.dragEnd) {
          Trace.dragEnd = item;
          InvalidateRect(list, nullptr, FALSE);
        }
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (GetCapture() == list) ReleaseCapture();
      return 0;
  }
  return CallWindowProcA(ListBoxProc, list, msg, wParam, lParam);
}

static void DrawTraceItem(const DRAWITEMSTRUCT* d) {
  if (d->itemID == (UINT)-1) return;
  int i = (int)d->itemID;
  bool dragged = Trace.dragAnchor >= 0 &&
                 ((i >= Trace.dragAnchor && i <= Trace.dragEnd) ||
                  (i <= Trace.dragAnchor && i >= Trace.dragEnd));
  FillRect(d->hDC, &d->rcItem, GetSysColorBrush(dragged ? COLOR_MENU : COLOR_WINDOW));
  char line[kTraceLineSize];
  int len = (int)SendMessageA(d->hwndItem, LB_GETTEXTLEN, d->itemID, 0);
  if (len < 0 || len >= (int)sizeof line) return;
  SendMessageA(d->hwndItem, LB_GETTEXT, d->itemID, (LPARAM)line);
  SetTextColor(d->hDC, GetSysColor(COLOR_WINDOWTEXT));
  SetBkMode(d->hDC, TRANSPARENT);
  RECT clip = d->rcItem;
  ExtTextOutA(d->hDC, d->rcItem.left + 2, d->rcItem.top, ETO_CLIPPED, &clip, line, (UINT)len,
              nullptr);
}

static LRESULT CALLBACK TraceWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      Trace.window = hwnd;
      RECT r;
      GetClientRect(hwnd, &r);
      Trace.list = CreateWindowExA(
          0, "LISTBOX", "",
          WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL | LBS_MULTIPLESEL |
              LBS_USETABSTOPS | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
              LBS_NOTIFY,
          0, 0, r.right, r.bottom, hwnd, (HMENU)1, Trace.instance, nullptr);
      if (!Trace.list) return -1;
      SendMessageA(Trace.list, WM_SETFONT, (WPARAM)Trace.font, FALSE);
      ListBoxProc =
          (WNDPROC)SetWindowLongPtrA(Trace.list, GWLP_WNDPROC, (LONG_PTR)TraceListProc);
      Trace.dragAnchor = Trace.dragEnd = -1;
      CountLinesFit();
      return 0;
    }
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* m = (MEASUREITEMSTRUCT*)lParam;
      HDC dc = GetDC(hwnd);
      HGDIOBJ old =
          SelectObject(dc, Trace.font ? (HGDIOBJ)Trace.font : GetStockObject(SYSTEM_FONT));
      TEXTMETRICA tm;
      GetTextMetricsA(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(hwnd, dc);
      m->itemHeight = (UINT)tm.tmHeight;
      return TRUE;
    }
    case WM_DRAWITEM:
      DrawTraceItem((const DRAWITEMSTRUCT*)lParam);
      return TRUE;
    case WM_SIZE:
      if (Trace.list) {
        MoveWindow(Trace.list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        CountLinesFit();
      }
      return 0;
    case WM_SETFOCUS:
      if (Trace.list) SetFocus(Trace.list);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == kTraceSaveCommand) {
        const char* path = HookSaveFileDialog(hwnd, "Save", "Text file (*.txt)", "*.txt");
        if (path) SaveTraceLines(path);
        return 0;
      }
      break;
    case WM_DESTROY:
      if (Trace.window == hwnd) {
        Trace.window = nullptr;
        Trace.list = nullptr;
      }
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
