// The start-up and About window (class kxStartupClass): the start-up picture StartupBmp with
// the version line written over it, shown while the program starts; with a caption and a
// Close button it is the modal About window. Also the drawing of a bitmap resource through
// DrawDib and the address of a packed bitmap's pixels.
#include "core/core.h"
#include "core/sys_check.h"
#include "colour/colour.h"
#include "display/display.h"
#include "display/disp_device.h"
#include "shell/shell.h"

#include <vfw.h>
#include <string.h>

static const char kStartupClass[] = "kxStartupClass";
static const char kStartupPicture[] = "StartupBmp";
static HWND StartupWindow = nullptr;
static HWND CloseButton = nullptr;
static HFONT TextFont = nullptr;
static HFONT ButtonFont = nullptr;
static WNDPROC SavedFrameProc = nullptr;
static const RECT kTextRect = {0, 185, 288, 299};

const int kTextAboutCaption = 2750, kTextAboutClose = 2751, kTextVersionLine = 2761;
const int kCloseButtonId = 1;

const uint8_t* DibBitsPtr(const BITMAPINFOHEADER* h) {
  DWORD entries = h->biClrUsed;
  if (entries == 0 && h->biBitCount <= 8) entries = 1u << h->biBitCount;
  return reinterpret_cast<const uint8_t*>(h) + h->biSize + 4 * entries;
}

int DrawResourceBitmap(const char* name, HDC dc, int x, int y, int width, int height) {
  HINSTANCE instance = AppInstance ? AppInstance : GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(instance, name, (LPCSTR)RT_BITMAP);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const BITMAPINFOHEADER* h = loaded ? (const BITMAPINFOHEADER*)LockResource(loaded) : nullptr;
  if (!h) return 0;
  int count = (int)h->biClrUsed;
  if (count == 0) {
    if (h->biBitCount == 1 || h->biBitCount == 4 || h->biBitCount == 8)
      count = 1 << h->biBitCount;
    else
      return 0;
  }
  HDRAWDIB dd = DrawDibOpen();
  if (!dd) return 0;
  size_t bytes = sizeof(BITMAPINFOHEADER) + 4 * (size_t)count;
  BITMAPINFOHEADER* copy = (BITMAPINFOHEADER*)Allocate(bytes);
  const BITMAPINFOHEADER* use = h;
  if (copy) {
    memcpy(copy, h, bytes);
    // the last pure white entry takes the menu colour, so that a white ground blends in
    RGBQUAD* colours = (RGBQUAD*)(copy + 1);
    for (int i = count - 1; i >= 0; --i)
      if (colours[i].rgbRed == 255 && colours[i].rgbGreen == 255 && colours[i].rgbBlue == 255) {
        COLORREF menu = GetSysColor(COLOR_MENU);
        colours[i].rgbRed = GetRValue(menu);
        colours[i].rgbGreen = GetGValue(menu);
        colours[i].rgbBlue = GetBValue(menu);
        break;
      }
    use = copy;
  }
  if (DispPalette) DrawDibSetPalette(dd, DispPalette);
  BOOL drawn = DrawDibDraw(dd, dc, x, y, width, height, (LPBITMAPINFOHEADER)use,
                           (LPVOID)DibBitsPtr(h), 0, 0, h->biWidth, h->biHeight < 0 ? -h->biHeight : h->biHeight, 0);
  Free(copy);
  DrawDibClose(dd);
  return drawn ? 1 : 0;
}

static HFONT MakeTextFont() {
  int height = (kTextRect.bottom - kTextRect.top) / 8;
  return KX_CHECK(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                              OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DRAFT_QUALITY,
                              FF_MODERN | DEFAULT_PITCH, "MS Sans Serif"));
}

static void DrawVersionLine(HDC dc) {
  // the line takes over the format text
  char* line = FormatStringId(GetStringText(kTextVersionLine), 's', GetVersionText());
  HGDIOBJ oldFont = KX_CHECK(SelectObject(dc, TextFont));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
  COLORREF oldText = SetTextColor(dc, RGB(255, 255, 255));
  COLORREF oldBack = SetBkColor(dc, RGB(0, 0, 0));
  if (line) {
    int x = (kTextRect.left + kTextRect.right) / 2;
    int y = kTextRect.top + (kTextRect.bottom - kTextRect.top) * 3 / 20;
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &kTextRect, line, (UINT)strlen(line), nullptr);
  }
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  KX_CHECK(SelectObject(dc, oldFont));
  Free(line);
}

static void OnEraseBackground(HWND window, HDC dc) {
  RECT client;
  KX_CHECK(GetClientRect(window, &client));
  DrawResourceBitmap(kStartupPicture, dc, 0, 0, client.right, client.bottom);
  if (TextFont) DrawVersionLine(dc);
}

static void CloseStartupWindow() {
  HWND window = StartupWindow;
  StartupWindow = nullptr;
  CloseButton = nullptr;
  if (window) KX_CHECK(DestroyWindow(window));
  if (TextFont) KX_CHECK(DeleteObject(TextFont));
  if (ButtonFont) KX_CHECK(DeleteObject(ButtonFont));
  TextFont = ButtonFont = nullptr;
  UnregisterClassA(kStartupClass, AppInstance ? AppInstance : GetModuleHandleA(nullptr));
}

static LRESULT CALLBACK StartupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && (HWND)lParam != MainFrameWindow && MainFrameWindow) {
        KX_CHECK(SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        KX_CHECK(SetWindowPos(MainFrameWindow, window, 0, 0, 0, 0,
                              SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
      }
      break;
    case WM_ERASEBKGND:
      OnEraseBackground(window, (HDC)wParam);
      return 1;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN)
        CloseStartupWindow();
      else
        ReportBeep(MB_OK);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kCloseButtonId) CloseStartupWindow();
      return 0;
    case WM_CLOSE:  // the system's close (Alt+F4) ends the About window as its Close button does
      CloseStartupWindow();
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The picture's size from its resource header; 0 when it is missing.
static SIZE PictureSize(HINSTANCE instance) {
  SIZE size = {0, 0};
  HRSRC found = FindResourceA(instance, kStartupPicture, (LPCSTR)RT_BITMAP);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const BITMAPINFOHEADER* h = loaded ? (const BITMAPINFOHEADER*)LockResource(loaded) : nullptr;
  if (h) {
    size.cx = h->biWidth;
    size.cy = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  }
  return size;
}

static int MakeCloseButton(HINSTANCE instance) {
  ButtonFont = MakeTextFont();
  char* text = GetStringText(kTextAboutClose);
  const char* label = text && text[0] ? text : "Close";
  HDC dc = KX_CHECK(GetDC(StartupWindow));
  SIZE extent = {40, 14};
  if (dc) {
    HGDIOBJ old = KX_CHECK(SelectObject(dc, ButtonFont));
    KX_CHECK(GetTextExtentPoint32A(dc, label, (int)strlen(label), &extent));
    KX_CHECK(SelectObject(dc, old));
    KX_CHECK(ReleaseDC(StartupWindow, dc));
  }
  int w = extent.cx + 30, h = extent.cy + 4;
  int cx = (kTextRect.left + kTextRect.right) / 2;
  int cy = kTextRect.top + (kTextRect.bottom - kTextRect.top) * 3 / 4;
  CloseButton = KX_CHECK(CreateWindowA("BUTTON", label, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                       cx - w / 2, cy - h / 2, w, h, StartupWindow,
                                       (HMENU)(INT_PTR)kCloseButtonId, instance, nullptr));
  Free(text);
  if (!CloseButton) return 0;
  SendMessageA(CloseButton, WM_SETFONT, (WPARAM)ButtonFont, 0);
  return 1;
}

int CreateStartupWindow(const char* title) {
  if (StartupWindow) return 1;
  HINSTANCE instance = AppInstance ? AppInstance : GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = StartupWndProc;
  wc.hInstance = instance;
  wc.hIcon = KX_CHECK(LoadIconA(instance, "azIcon"));
  wc.hCursor = ProgramArrowCursor();
  wc.lpszClassName = kStartupClass;
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;
  SIZE client = PictureSize(instance);
  if (client.cx <= 0 || client.cy <= 0) return 0;
  TextFont = MakeTextFont();
  DWORD style = title ? (WS_POPUP | WS_CAPTION) : (WS_POPUP | WS_DLGFRAME);
  RECT r = {0, 0, client.cx, client.cy};
  AdjustWindowRect(&r, style, FALSE);
  int w = r.right - r.left, h = r.bottom - r.top, x, y;
  if (title) {
    RECT view = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (ViewWindow) KX_CHECK(GetClientRect(ViewWindow, &view));
    x = (view.right - w) / 2;
    y = (view.bottom - h) / 2;
  } else {
    x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  }
  StartupWindow = KX_CHECK(CreateWindowA(kStartupClass, title ? title : "", style, x, y, w, h,
                                         nullptr, nullptr, instance, nullptr));
  if (!StartupWindow) {
    CloseStartupWindow();
    return 0;
  }
  if (title && !MakeCloseButton(instance)) {
    CloseStartupWindow();
    return 0;
  }
  ShowWindow(StartupWindow, SW_SHOW);
  KX_CHECK(UpdateWindow(StartupWindow));
  MSG m;
  while (StartupWindow && PeekMessageA(&m, StartupWindow, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  if (StartupWindow) SetFocus(StartupWindow);
  return 1;
}

void ShowStartupWindow() { CreateStartupWindow(nullptr); }

int DestroyStartupWindow() {
  if (!StartupWindow) return 0;
  CloseStartupWindow();
  return 1;
}

HWND GetStartupWindow() { return StartupWindow; }

static int IsAboutWindow(HWND window) {
  return window && (window == StartupWindow || window == CloseButton);
}

static LRESULT CALLBACK AboutFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE) {
    if (LOWORD(wParam) == WA_INACTIVE) return 0;
    if (StartupWindow) {
      if (!IsAboutWindow((HWND)lParam)) {
        KX_CHECK(SetWindowPos(StartupWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        KX_CHECK(SetWindowPos(frame, StartupWindow, 0, 0, 0, 0,
                              SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
      } else if (LOWORD(wParam) == WA_CLICKACTIVE) {
        ReportBeep(MB_OK);
      }
      SetActiveWindow(StartupWindow);
    }
    return 0;
  }
  if (message == WM_DESTROY) CloseStartupWindow();
  return CallWindowProcA(SavedFrameProc, frame, message, wParam, lParam);
}

// Presses anywhere but on the About window beep and are dropped; other mouse input for other
// windows is dropped; everything else goes its way.
static int DropAboutInput(const MSG* m) {
  if (IsAboutWindow(m->hwnd)) return 0;
  bool press = m->message == WM_LBUTTONDOWN || m->message == WM_RBUTTONDOWN ||
               m->message == WM_MBUTTONDOWN || m->message == WM_NCLBUTTONDOWN ||
               m->message == WM_NCRBUTTONDOWN || m->message == WM_NCMBUTTONDOWN;
  if (press) {
    ReportBeep(MB_OK);
    return 1;
  }
  return m->message >= WM_MOUSEFIRST && m->message <= WM_MBUTTONDBLCLK + 1;
}

void ShowAboutWindow() {
  char* title = GetStringText(kTextAboutCaption);
  CreateStartupWindow(title && title[0] ? title : "About");
  Free(title);
  if (!StartupWindow) return;
  if (MainFrameWindow)
    SavedFrameProc = (WNDPROC)SetWindowLongPtrA(MainFrameWindow, GWLP_WNDPROC, (LONG_PTR)AboutFrameProc);
  MSG m;
  while (StartupWindow && GetMessageA(&m, nullptr, 0, 0)) {
    if (DropAboutInput(&m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (m.message == WM_QUIT && !StartupWindow) PostQuitMessage((int)m.wParam);
  if (MainFrameWindow && SavedFrameProc) {
    SetWindowLongPtrA(MainFrameWindow, GWLP_WNDPROC, (LONG_PTR)SavedFrameProc);
    SavedFrameProc = nullptr;
    SetActiveWindow(MainFrameWindow);
    if (ViewWindow) SetFocus(ViewWindow);
  }
}
