// The frame window (class kxFrameClass): the program's top-level window with the menu
// "FrameMenu". It hosts the view window, forwards every key to it, hands menu commands to the
// dispatcher and the progress message to the progress dialog, keeps its placement (restore
// rectangle, show state, client size) and runs the view's palette-animation timer.
#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "model/model.h"
#include "panels/panels.h"
#include "render/render.h"
#include "shell/shell.h"

#include <string.h>

const char kFrameClassName[] = "kxFrameClass";

static RECT KeptRect;
static int RectKept = 0;
static int ShowState = kShowNormal;
static int Minimised = 0;
static int PlacementKept = 0;  // the show state was set (from the options or a layout)
static uint32_t ClientSizeWord = 0;
static int HelpCursorMode = 0;
int PaletteAnimActive = 0;
int FastPaletteUpdate = 0;

const COLORREF kFrameBackground = RGB(192, 192, 192);

// ---- placement -----------------------------------------------------------------------------

void SetFrameRect(const RECT* rect) {
  KeptRect = *rect;
  RectKept = 1;
}

void GetFrameRect(RECT* rect) {
  if (RectKept || !MainFrameWindow)
    *rect = KeptRect;
  else
    KX_CHECK(GetWindowRect(MainFrameWindow, rect));
}

int SetFrameShowState(int state) {
  PlacementKept = 1;
  if (state == kShowMinimised) {
    Minimised = 1;
    return 0;
  }
  if (Minimised) {
    Minimised = 0;
    if (state == ShowState) return 0;
  }
  // a size in the same state (a border dragged) counts as new: the panels are laid out again
  ShowState = state;
  return 1;
}

int GetFrameShowState() { return Minimised ? kShowMinimised : ShowState; }
uint32_t GetClientSizeWord() { return ClientSizeWord; }
void SetClientSizeWord(uint32_t word) { ClientSizeWord = word; }

int SetHelpCursorMode(int mode) {
  int old = HelpCursorMode;
  HelpCursorMode = mode;
  return old;
}

void ForgetFramePlacement() {
  RectKept = PlacementKept = Minimised = 0;
  ShowState = kShowNormal;
  KeptRect = RECT{0, 0, 0, 0};
  ClientSizeWord = 0;
}

void InitFramePlacement() {
  if (!RectKept) {
    const int32_t* r = Frame.Get();
    RECT rect = {r[0], r[1], r[2], r[3]};
    SetFrameRect(&rect);
  }
  if (!PlacementKept) {
    ShowState = FullScreen.Get() ? kShowMaximised : kShowNormal;
    PlacementKept = 1;
  }
}

// The restore rectangle and the maximised state go back into the ini file, so that the next
// start opens the frame where this one was.
void SaveFramePlacement() {
  if (MainFrameWindow) {
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    if (KX_CHECK(GetWindowPlacement(MainFrameWindow, &wp)) && !IsIconic(MainFrameWindow)) {
      SetFrameRect(&wp.rcNormalPosition);
      ShowState = IsZoomed(MainFrameWindow) ? kShowMaximised : kShowNormal;
    }
  }
  int32_t values[4] = {KeptRect.left, KeptRect.top, KeptRect.right, KeptRect.bottom};
  const int32_t* now = Frame.Get();
  if (memcmp(values, now, sizeof values) != 0) Frame.Set(values);
  bool full = ShowState == kShowMaximised;
  if (FullScreen.Get() != full) FullScreen.Set(full);
  Frame.Write();
  FullScreen.Write();
}

// ---- the palette-animation timer --------------------------------------------------------------

void StartPaletteAnimTimer() {
  if (AnimTime.Get() == 0 || PaletteAnimActive || !ViewWindow) return;
  if (KX_CHECK(SetTimer(ViewWindow, kTimerPalette, (UINT)AnimTime.Get(), nullptr)))
    PaletteAnimActive = 1;
}

void StopPaletteAnimTimer() {
  if (AnimTime.Get() == 0 || !PaletteAnimActive) return;
  if (ViewWindow) KX_CHECK(KillTimer(ViewWindow, kTimerPalette));
  PaletteAnimActive = 0;
}

// ---- message handlers -------------------------------------------------------------------------

static int IsFrameChild(HWND window) {
  return window && window != MainFrameWindow && IsChild(MainFrameWindow, window);
}

static LRESULT OnClose(HWND frame) {
  // unsaved changes are asked about first; the frame's own placement is kept for the next
  // start, the panels' arrangement in Current.cfg
  if (!GetBatchMode() && !QuerySaveModel(0)) return 0;
  if (GetStartArgCount() == 0) SaveFramePlacement();
  if (PanelWindowsDefined) SaveLayout();
  KX_CHECK(DestroyWindow(frame));
  return 0;
}

static LRESULT OnSize(HWND frame, WPARAM type, LPARAM size) {
  int changed = type <= SIZE_MAXIMIZED ? SetFrameShowState((int)type) : 0;
  int info = GetInfoWindowHeight();  // the info window keeps the bottom strip
  if (PanelWindowsDefined) {
    // the panels dock around the view: they place it in the free area
    if (type != SIZE_MINIMIZED && (uint32_t)size != ClientSizeWord)
      PanelFrameResized(LOWORD(size), HIWORD(size));
    if (type == SIZE_RESTORED && changed) {
      RECT r;
      if (KX_CHECK(GetWindowRect(frame, &r))) SetFrameRect(&r);
    }
  } else if (GetAppState() != kAppStarting && changed && (uint32_t)size != ClientSizeWord) {
    if (ViewWindow) KX_CHECK(MoveWindow(ViewWindow, 0, 0, LOWORD(size), HIWORD(size) - info, TRUE));
    if (type == SIZE_RESTORED) {
      RECT r;
      if (KX_CHECK(GetWindowRect(frame, &r))) SetFrameRect(&r);
    }
  } else if (ViewWindow && type != SIZE_MINIMIZED) {
    // the panels are not laid out yet: the view takes the client area above the info window
    KX_CHECK(MoveWindow(ViewWindow, 0, 0, LOWORD(size), HIWORD(size) - info, TRUE));
  }
  PlaceInfoWindow();
  ClientSizeWord = (uint32_t)size;
  return DefWindowProcA(frame, WM_SIZE, type, size);
}

static void OnSetFocus(HWND lost) {
  if (GetAppState() == kAppStarting) return;
  if (!IsFrameChild(lost)) StartPaletteAnimTimer();
  SyncShiftCtrlKeys();
}

static void OnKillFocus(HWND frame, HWND gets) {
  if (GetAppState() == kAppStarting) return;
  if (gets != frame && !IsFrameChild(gets)) {
    StopPaletteAnimTimer();
    if (HelpCursorMode) KX_CHECK(PostMessageA(frame, kUserMsgEndHelpMode, 0, 0));
  }
}

static void OnPaint(HWND frame) {
  PAINTSTRUCT ps;
  HDC dc = KX_CHECK(BeginPaint(frame, &ps));
  if (!dc) return;
  if (ps.fErase && ps.rcPaint.left < ps.rcPaint.right && ps.rcPaint.top < ps.rcPaint.bottom) {
    HBRUSH brush = KX_CHECK(CreateSolidBrush(kFrameBackground));
    HGDIOBJ oldBrush = KX_CHECK(SelectObject(dc, brush));
    HGDIOBJ oldPen = KX_CHECK(SelectObject(dc, GetStockObject(NULL_PEN)));
    KX_CHECK(Rectangle(dc, ps.rcPaint.left - 1, ps.rcPaint.top - 1, ps.rcPaint.right + 1,
                       ps.rcPaint.bottom + 1));
    KX_CHECK(SelectObject(dc, oldPen));
    KX_CHECK(SelectObject(dc, oldBrush));
    KX_CHECK(DeleteObject(brush));
  }
  EndPaint(frame, &ps);
}

static LRESULT OnPaletteChanged(HWND changer) {
  if (GetAppState() != kAppStarting && !IsFrameChild(changer) && changer != MainFrameWindow)
    RealizeMainPalette(FastPaletteUpdate ? -1 : 1);
  TraceMasked(0x1000, "  WM_PALETTECHANGED is_specwnd=%d is_child=%d\n", 0, IsFrameChild(changer));
  return 0;
}

static LRESULT OnQueryNewPalette() {
  TraceMasked(0x1000, "  WM_QUERYNEWPALETTE\n");
  RealizeMainPalette(0);
  return 0;
}

static LRESULT CALLBACK FrameWndProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      MainFrameWindow = frame;
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      return OnClose(frame);
    case WM_QUERYENDSESSION:
      return 1;
    case WM_SIZE:
      return OnSize(frame, wParam, lParam);
    case WM_SETFOCUS:
      OnSetFocus((HWND)wParam);
      break;
    case WM_KILLFOCUS:
      OnKillFocus(frame, (HWND)wParam);
      break;
    case WM_PAINT:
      OnPaint(frame);
      return 0;
    case WM_SETCURSOR:
      if (HelpCursorMode) return 1;
      break;
    case WM_MOUSEACTIVATE:
      if (GetActiveWindow() != frame) return MA_NOACTIVATE;
      break;
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_DEADCHAR:
    case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR: case WM_SYSDEADCHAR:
      if (ViewWindow) SendMessageA(ViewWindow, message, wParam, lParam);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == 0 && WindowMenuCommand(LOWORD(wParam))) break;  // a panel's entry
      FrameMenuCommand(frame, (int)message, LOWORD(wParam), (int)lParam);
      break;
    case WM_INITMENUPOPUP:
      UpdateUndoMenu();  // a menu that opens shows what U and Ctrl+U would take back now
      break;
    case WM_MENUSELECT:
      if (HIWORD(wParam) == 0xFFFF && lParam == 0 && !HelpCursorMode) SyncShiftCtrlKeys();
      break;
    case WM_QUERYNEWPALETTE:
      return OnQueryNewPalette();
    case WM_PALETTECHANGED:
      return OnPaletteChanged((HWND)wParam);
    case kUserMsgProgress:
      return ProgressMessage(message, wParam, lParam);
    case WM_RENDERSTART: case WM_RENDERQUERYABORT: case WM_RENDERDONE: case WM_RENDERPROGRESS:
      return HandleRenderMessage(message, wParam);
  }
  return DefWindowProcA(frame, message, wParam, lParam);
}

int RegisterFrameClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = FrameWndProc;
  wc.hInstance = instance;
  wc.hIcon = KX_CHECK(LoadIconA(instance, "azIcon"));
  wc.hCursor = ProgramArrowCursor();
  wc.lpszMenuName = "FrameMenu";
  wc.lpszClassName = kFrameClassName;
  return KX_CHECK(RegisterClassA(&wc)) != 0;
}

HWND CreateFrameWindow(HINSTANCE instance, const char* title) {
  InitFramePlacement();
  DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  if (ShowState == kShowMaximised) style |= WS_MAXIMIZE;
  RECT r = KeptRect;
  HWND frame = KX_CHECK(CreateWindowExA(WS_EX_CONTEXTHELP, kFrameClassName, title, style, r.left,
                                        r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                        instance, nullptr));
  if (!frame)
    frame = KX_CHECK(CreateWindowExA(0, kFrameClassName, title, style, r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                     instance, nullptr));
  if (frame) {
    MainFrameWindow = frame;
    RECT client;
    if (KX_CHECK(GetClientRect(frame, &client)))
      ClientSizeWord = MAKELONG(client.right, client.bottom);
  }
  return frame;
}
