// The View Navigator's window in its first form: a top-level window with its own OpenGL
// context that shows the model's display lists from the main view's camera, lit by the sun and
// lamps of the render settings. Walking with the mouse and keys, the toolbar and the frame
// timer are not part of it yet. Closing it deletes the lists and the context and releases the
// OpenGL colour correction tables.
#include "core/core.h"
#include "render/render.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>

#include "core/sys_check.h"
#include "display/view_record.h"

namespace {

const char kNavigatorClass[] = "kxoglWndClass";
const char kNavigatorTitle[] = "View Navigator";

struct NavigatorWindow {
  HWND window;
  HDC dc;
  HGLRC context;
  ATOM classRegistered;
  ViewRecord view;  // the camera, a copy of the main view's
};
NavigatorWindow Nav = {};

// The lists, the context and the colour tables of the navigator whose window goes.
void ReleaseNavigator() {
  if (Nav.context) {
    FreeDispLists();
    FreeEnvironmentBox();
    FreeOglLights();
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(Nav.context);
    Nav.context = nullptr;
  }
  if (Nav.dc && Nav.window) ReleaseDC(Nav.window, Nav.dc);
  Nav.dc = nullptr;
  Nav.window = nullptr;
  oglFreeGammaTables();
}

int CreateNavigatorContext(HWND window) {
  HDC dc = KX_CHECK(GetDC(window));
  if (!dc || !oglChoosePixelFormat(dc)) return 0;
  if (!OglPixels.stencilUsage) OglScene.hiddenLine = 0;
  if (!OglPixels.accumUsage) OglScene.bump = 0;
  HGLRC context = KX_CHECK(wglCreateContext(dc));
  if (!context) {
    ShowSystemBox(window, "wglCreateContext failed", "Error", MB_OK);
    return 0;
  }
  if (!KX_CHECK(wglMakeCurrent(dc, context))) {
    wglDeleteContext(context);
    ShowSystemBox(window, "wglMakeCurrent failed", "Error", MB_OK);
    return 0;
  }
  Nav.dc = dc;
  Nav.context = context;
  return 1;
}

// The camera: the view's eye and target with a perspective of its field of view, the near and
// far planes around the box of the lists.
void SetNavigatorCamera(int width, int height) {
  const ViewRecord& v = Nav.view;
  const OglListRun& run = OglRun;
  const Vec3 centre = {(run.boxMin.x + run.boxMax.x) / 2, (run.boxMin.y + run.boxMax.y) / 2,
                       (run.boxMin.z + run.boxMax.z) / 2};
  double radius = 1;
  if (run.boxMax.x >= run.boxMin.x) {
    const double dx = run.boxMax.x - run.boxMin.x, dy = run.boxMax.y - run.boxMin.y,
                 dz = run.boxMax.z - run.boxMin.z;
    radius = sqrt(dx * dx + dy * dy + dz * dz) / 2 + 1e-3;
  }
  const double ex = v.eye.x - centre.x, ey = v.eye.y - centre.y, ez = v.eye.z - centre.z;
  const double distance = sqrt(ex * ex + ey * ey + ez * ez);
  double nearPlane = distance - radius, farPlane = distance + radius;
  if (nearPlane < farPlane * 1e-3) nearPlane = farPlane * 1e-3;
  double fov = v.fieldOfView;
  if (!(fov >= 1 && fov <= 179)) fov = 45;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fov, height > 0 ? (double)width / height : 1, nearPlane, farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(v.eye.x, v.eye.y, v.eye.z, v.target.x, v.target.y, v.target.z, v.up.x, v.up.y,
            v.up.z);
}

void PaintNavigator(HWND window) {
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
  if (!Nav.context) return;
  RECT r;
  KX_CHECK(GetClientRect(window, &r));
  DrawNavigatorScene(r.right - r.left, r.bottom - r.top);
  SwapBuffers(Nav.dc);
}

LRESULT CALLBACK NavigatorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return CreateNavigatorContext(window) ? 0 : -1;
    case WM_PAINT: PaintNavigator(window); return 0;
    case WM_SIZE:
      if (Nav.context) glViewport(0, 0, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY: ReleaseNavigator(); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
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

}  // namespace

void DrawNavigatorScene(int width, int height) {
  TakeSceneSun();
  glViewport(0, 0, width, height);
  SetNavigatorCamera(width, height);
  const float* background = OglSun.shown ? OglColours.scaledSky : nullptr;
  if (background)
    glClearColor(background[0], background[1], background[2], 1);
  else
    glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SetSceneLights();
  CallSceneLists();
  glDepthMask(GL_TRUE);
  glError("oglDraw");
  glFinish();
}

void CloseNavigator() {
  if (Nav.window && IsWindow(Nav.window))
    DestroyWindow(Nav.window);  // its destruction releases the scene
  else
    ReleaseNavigator();
  TraceToFile("CloseNavigator\n");
}

void OpenViewNavigator(int) {
  if (Nav.window) {
    SetForegroundWindow(Nav.window);
    return;
  }
  if (!RegisterNavigatorClass()) return;
  const int32_t* r = OglNavOptions.windowRect;
  HWND window = CreateWindowExA(0, kNavigatorClass, kNavigatorTitle,
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r[0],
                                r[1], r[2] - r[0], r[3] - r[1], nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (!window) {
    TraceToWindow("CreateWindow error");
    return;
  }
  Nav.window = window;
  OglNavOptions.opened = 1;
  oglInitialize(window);
  oglBuildGammaTables();
  GenDispList();
  Nav.view = CurView;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
}

HWND GetViewNavigatorWindow() { return Nav.window; }
