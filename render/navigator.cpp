// The View Navigator's window: opening and closing it with its own OpenGL context and camera,
// its window procedure, and the frame pipeline. A 5 ms multimedia timer only posts frame
// requests; the window procedure swaps the finished frame, moves the camera and draws the next
// frame ahead. The flags the timer's thread shares with the window are atomics.
#include "render/navigator.h"

#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>

#include <GL/gl.h>
#include <math.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "render/render.h"
#include "shell/cursor_service.h"
#include "shell/item_state_service.h"
#include "shell/view_service.h"
#include "tools/model_lists_service.h"

NavigatorState Nav;
int32_t NavUseTimer = 1;

namespace {

const char kNavigatorClass[] = "kxoglWndClass";
const char kNavigatorTitle[] = "View Navigator";
const int kNavigatorPanelItem = 4120;
const uint8_t kFlagSunHidden = 0x20;
const int kExtraRenderFlags = 2;

uint32_t SystemNow() { return timeGetTime(); }
int SystemButtonsPressed() {
  return (GetAsyncKeyState(VK_LBUTTON) & 1) | (GetAsyncKeyState(VK_RBUTTON) & 1);
}
void SystemCursor(HWND window, POINT* p) {
  GetCursorPos(p);
  if (window) ScreenToClient(window, p);
}

// The window the timer posts to, read on the timer's thread.
std::atomic<HWND> TimerWindow{nullptr};

void CALLBACK NavigatorTimerProc(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { NavigatorTick(); }

void DropPresses() {
  GetAsyncKeyState(VK_LBUTTON);
  GetAsyncKeyState(VK_RBUTTON);
}

int CreateNavigatorContext(HWND window) {
  HDC dc = KX_CHECK(GetDC(window));
  if (!dc || !oglChoosePixelFormat(dc)) {
    if (dc) ReleaseDC(window, dc);
    return 0;
  }
  if (!OglPixels.stencilUsage) OglScene.hiddenLine = 0;
  if (!OglPixels.accumUsage) OglScene.bump = 0;
  HGLRC context = KX_CHECK(wglCreateContext(dc));
  if (!context) {
    ShowSystemBox(window, "wglCreateContext failed", "Error", MB_OK);
    ReleaseDC(window, dc);
    return 0;
  }
  if (!KX_CHECK(wglMakeCurrent(dc, context))) {
    wglDeleteContext(context);
    ReleaseDC(window, dc);
    ShowSystemBox(window, "wglMakeCurrent failed", "Error", MB_OK);
    return 0;
  }
  Nav.dc = dc;
  Nav.context = context;
  return 1;
}

LRESULT OnCreate(HWND window) {
  Nav.window = window;
  if (!CreateNavigatorContext(window)) {
    Nav.window = nullptr;
    return -1;
  }
  oglBuildGammaTables();
  TakeModelCameraPath();
  CreateNavigatorToolbar(window);
  Nav.LastFrameTime = 0;
  Nav.prepare = 0;
  return 0;
}

// The window's closing: the timer, the info window, the lists and the context go, and the
// camera is handed to the main view when asked.
void OnDestroy() {
  TimerWindow = nullptr;
  if (Nav.timerId) timeKillEvent(Nav.timerId);
  Nav.timerId = 0;
  CloseNavInfoWindow();
  Free(Nav.tooltipText);
  Nav.tooltipText = nullptr;
  if (Nav.context) {
    FreeDispLists();
    FreeEnvironmentBox();
    FreeOglLights();
  }
  oglFreeGammaTables();
  FreeNavigatorReadBack();
  if (Nav.context) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(Nav.context);
  }
  if (Nav.dc) ReleaseDC(Nav.window, Nav.dc);
  Nav.context = nullptr;
  Nav.dc = nullptr;
  Nav.window = nullptr;
  Nav.toolbar = nullptr;
  Nav.palette = nullptr;
  OglLayer.targetWindow = nullptr;
  if (NavPath.playing) EndPathPlayback();
  if (IsNavigatorForAnimation()) {
    // the preview of the Animation Setup dialog: its switches go back to the dialog
    ClearNavigatorForAnimation();
    Nav.openedForAnimation = 0;
    SetAnimDialogViewMode(GetOglSwitches());
    return;
  }
  if (Nav.returnCamera) {
    PushViewHistory();
    CurView = Nav.NavView;
    CurView.changed = 1;
    UpdateViewSteps();
    ApplyViewChange();
  }
  HandOverCameraPath();
}

void OnSize(HWND window, WPARAM kind) {
  if (kind == SIZE_MINIMIZED) {
    Nav.anim = 0;
    Nav.Spinning = 0;
    return;
  }
  if (kind == SIZE_MAXIMIZED) {
    OglNavOptions.maximized = 1;
  } else if (kind == SIZE_RESTORED) {
    OglNavOptions.maximized = 0;
    RECT r;
    if (GetWindowRect(window, &r)) {
      int32_t* w = OglNavOptions.windowRect;
      w[0] = r.left, w[1] = r.top, w[2] = r.right, w[3] = r.bottom;
    }
  }
  if (Nav.toolbar) {
    SendMessageA(Nav.toolbar, TB_AUTOSIZE, 0, 0);
    InvalidateRect(Nav.toolbar, nullptr, TRUE);
  }
  if (Nav.context) SetNavigatorViewport(window);
  SaveNavigatorViewportSize();
  PlaceNavInfoWindow();
  Nav.Force = 1;
}

void OnMove(HWND window) {
  RECT r;
  if (GetWindowRect(window, &r) && r.left >= 0 && r.top >= 0) {
    int32_t* w = OglNavOptions.windowRect;
    w[0] = r.left, w[1] = r.top, w[2] = r.right, w[3] = r.bottom;
  }
  PlaceNavInfoWindow();
}

void OnPaint(HWND window) {
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
  Nav.Force = 1;
}

int RegisterNavigatorClass() {
  if (Nav.classRegistered) return 1;
  WNDCLASSA c = {};
  c.style = CS_DBLCLKS | CS_OWNDC;
  c.lpfnWndProc = NavigatorWndProc;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = kNavigatorClass;
  Nav.classRegistered = RegisterClassA(&c);
  if (!Nav.classRegistered) {
    UnregisterClassA(kNavigatorClass, c.hInstance);
    Nav.classRegistered = RegisterClassA(&c);
  }
  if (!Nav.classRegistered) TraceToWindow("RegisterClass error(%d)", (int)GetLastError());
  return Nav.classRegistered != 0;
}

void ResetPipeline() {
  Nav.FirstFrame = 1;
  Nav.prepare = 0;
  Nav.NextReady = 0;
  Nav.Force = 0;
  Nav.Stopped = 0;
  Nav.Rebuilding = 0;
  Nav.Spinning = 0;
  Nav.Captured = 0;
  Nav.anim = 0;
  Nav.L = Nav.R = Nav.DC = 0;
  Nav.FrameInterval = kNavInitialFrameInterval;
  Nav.framesSwapped = 0;
}

void ChangeGammaRamp() {
  if (OglScene.gammaMode == kGammaFast && !OglRampChanged)
    oglSetGammaRamp(Nav.dc, 0);
  else if (OglScene.gammaMode != kGammaFast && OglRampChanged)
    oglSetGammaRamp(Nav.dc, 1);
}

}  // namespace

NavigatorInput NavInput = {SystemNow, SystemButtonsPressed, SystemCursor, nullptr};

void UseSystemNavigatorInput() {
  NavInput = {SystemNow, SystemButtonsPressed, SystemCursor, nullptr};
}

void NavigatorTick() {
  if (Nav.Rebuilding) return;
  HWND window = TimerWindow;
  if (Nav.prepare) {
    if (NavInput.buttonsPressed()) Nav.Stopped = 1;
    return;
  }
  if (Nav.Force) {
    Nav.NextReady = 0;
    Nav.prepare = 1;
    Nav.Force = 0;
    if (window) PostMessageA(window, kNavFrameRequest, NavInput.now(), 1);
  } else if (Nav.Captured || Nav.Spinning || Nav.FirstFrame || Nav.anim) {
    Nav.prepare = 1;
    if (window) PostMessageA(window, kNavFrameRequest, NavInput.now(), 0);
  }
}

void NavigatorFrameRequest() {
  if (Nav.Rebuilding) return;
  const uint32_t t0 = NavInput.now();
  if (!Nav.NextReady) {
    Nav.Stopped = 0;
    oglDraw(Nav.window);
  }
  const uint32_t t1 = NavInput.now();
  if (Nav.NextReady) {
    SwapBuffers(Nav.dc);
    ChangeGammaRamp();
    Nav.ShownView = Nav.NavView;
    double aspect[4][4] = {{Nav.hDiv, 0, 0, 0}, {0, Nav.vDiv, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    NavMultiply(Nav.matrices.combined, aspect, Nav.shownMatrix);
    Nav.FirstFrame = 0;
    Nav.NextReady = 0;
    Nav.LastFrameTime = (int32_t)(t1 - t0);
    ++Nav.framesSwapped;
    if (Nav.Captured || Nav.Spinning || Nav.anim) AdvanceNavigatorCamera();
  }
  if (Nav.Captured || Nav.Spinning || Nav.anim) {
    oglDraw(Nav.window);
    const int32_t d = (int32_t)(NavInput.now() - t1);
    if (d > Nav.FrameInterval)
      Nav.FrameInterval += 5;
    else if (d < Nav.FrameInterval - 15)
      Nav.FrameInterval -= 5;
  }
  Nav.Stopped = 0;
  Nav.prepare = 0;
}

void SetNavigatorViewport(HWND window) {
  RECT r;
  KX_CHECK(GetClientRect(window, &r));
  const int top = NavigatorToolbarHeight();
  const int width = r.right - r.left,
            height = r.bottom - r.top - top > 0 ? r.bottom - r.top - top : 0;
  glViewport(0, 0, width, height);
  Nav.viewport[0] = 0, Nav.viewport[1] = 0, Nav.viewport[2] = width, Nav.viewport[3] = height;
  OglLayer.viewportWidth = width;
  OglLayer.viewportHeight = height;
  Nav.hDiv = Nav.vDiv = 1;
  if (width > 0 && height > 0) {
    if (width < height)
      Nav.vDiv = (double)width / height;
    else
      Nav.hDiv = (double)height / width;
  }
  OglLayer.hDiv = Nav.hDiv;
  OglLayer.vDiv = Nav.vDiv;
}

void RebuildNavigatorLists() {
  Nav.Rebuilding = 1;
  FreeDispLists();
  GenDispList();
  Nav.FrameInterval = kNavInitialFrameInterval;
  Nav.Force = 1;
  Nav.NextReady = 0;
  Nav.Rebuilding = 0;
}

LRESULT CALLBACK NavigatorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
  switch (message) {
    case WM_CREATE: return OnCreate(window);
    case kNavFrameRequest: NavigatorFrameRequest(); return 0;
    case WM_SIZE: OnSize(window, wParam); return 0;
    case WM_MOVE: OnMove(window); return 0;
    case WM_PAINT: OnPaint(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE:
      if (!Nav.helpPickMode) CloseViewNavigator();
      return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        SetCursor(Nav.currentCursor ? Nav.currentCursor : LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: DropPresses(); return DefWindowProcA(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
      if (Nav.helpPickMode) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_COMMAND: NavigatorCommand(LOWORD(wParam)); return 0;
    case WM_NOTIFY: return NavigatorNotify(lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      if (Nav.helpPickMode) {
        EndNavigatorHelpPick(x, y);
        return 0;
      }
      NavigatorMousePress(message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK,
                          message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK, x, y);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (!Nav.helpPickMode) NavigatorMouseRelease(message == WM_RBUTTONUP, x, y);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!Nav.helpPickMode) NavigatorKeyDown((int)wParam);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!Nav.helpPickMode) NavigatorKeyUp((int)wParam);
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (!Nav.helpPickMode) NavigatorChar((int)wParam);
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

void OpenViewNavigator(int) {
  if (Nav.window) {
    SetForegroundWindow(Nav.window);
    SetActiveWindow(Nav.window);
    return;
  }
  OglScene.environment = OglScene.night;
  if (!LightList) RenderSetup.extra[kExtraRenderFlags] &= (uint8_t)~kFlagSunHidden;
  Nav.sunShown = !(RenderSetup.extra[kExtraRenderFlags] & kFlagSunHidden);
  Nav.showTarget = (uint8_t)OglNavOptions.showTarget;
  Nav.returnCamera = (uint8_t)OglNavOptions.returnCamera;
  if (Nav.bumpScale == 0) Nav.bumpScale = 1.0, Nav.bumpShift = 2.0;
  Nav.tuningValue = 0xFFFFFFFFu;
  if (!RegisterNavigatorClass()) return;
  int32_t r[4];
  for (int i = 0; i < 4; ++i) r[i] = OglNavOptions.windowRect[i];
  if (OglNavOptions.maximized) r[2] -= r[0], r[3] -= r[1], r[0] = r[1] = 0;
  DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (OglNavOptions.maximized) style |= WS_MAXIMIZE;
  ResetPipeline();
  HWND window =
      KX_CHECK(CreateWindowExA(0, kNavigatorClass, kNavigatorTitle, style, r[0], r[1], r[2] - r[0],
                               r[3] - r[1], nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
  if (!window) {
    TraceToWindow("CreateWindow error");
    return;
  }
  OglNavOptions.opened = 1;
  RECT client;
  if (GetClientRect(window, &client) && client.right % 4) {
    RECT w;
    GetWindowRect(window, &w);
    SetWindowPos(window, nullptr, 0, 0, w.right - w.left + 4 - client.right % 4, w.bottom - w.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  OglLayer.targetWindow = window;
  oglInitialize(window);
  SetNavigatorViewport(window);
  SaveNavigatorViewportSize();
  Nav.lastDirection = {-1, 0, 0};
  Nav.lastRight = {1, 0, 0};
  Nav.currentCursor = LoadCursor(nullptr, IDC_ARROW);
  Nav.NavView = CurView;
  GenDispList();
  UpdateNavigatorClipRange();
  SetNavigatorTransform(&Nav.NavView, 0);
  Nav.ShownView = Nav.NavView;
  double aspect[4][4] = {{Nav.hDiv, 0, 0, 0}, {0, Nav.vDiv, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  NavMultiply(Nav.matrices.combined, aspect, Nav.shownMatrix);
  Nav.pressEye = Nav.NavView.eye;
  Nav.pressTarget = Nav.NavView.target;
  Nav.pressUp = Nav.NavView.up;
  Nav.pressRight = Nav.lastRight;
  SetNavigationMode();
  ShowWindow(window, OglNavOptions.maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
  UpdateWindow(window);
  TimerWindow = window;
  if (NavUseTimer)
    Nav.timerId = KX_CHECK(
        timeSetEvent(5, 1, NavigatorTimerProc, 0, TIME_PERIODIC | TIME_CALLBACK_FUNCTION));
  LoadNavigatorCursors();
  if (OglNavOptions.restoreInfoVisibility) OglNavOptions.infoHidden = 0;
  OpenNavInfoWindow();
  SetForegroundWindow(window);
  SetActiveWindow(window);
}

void CloseViewNavigator() {
  if (!Nav.window) return;
  DestroyWindow(Nav.window);
  ReleasePanelItem(kNavigatorPanelItem);
}

// The program's end: the navigator goes without touching the main view, which is going too.
void CloseNavigator() {
  if (Nav.window && IsWindow(Nav.window)) {
    Nav.returnCamera = 0;
    DestroyWindow(Nav.window);
  }
  TraceToFile("CloseNavigator\n");
}

HWND GetNavigatorWindow() { return Nav.window; }
HWND GetViewNavigatorWindow() { return Nav.window; }

// One picture of the navigator's scene for its camera, drawn at once (the tests and the
// animation preview use it).
void DrawNavigatorScene(int width, int height) {
  (void)width, (void)height;
  oglDraw(Nav.window);
  glFinish();
}
