// The View Navigator's toolbar (display, camera-path and closing commands, tooltips from the
// string file), its antialiasing palette, the help pick, and the info window beside the
// navigator that shows the picture of the mouse and key usage.
#include "render/navigator.h"

#include <windows.h>
#include <commctrl.h>
#include <vfw.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "render/render.h"

namespace {

const int kToolbarHeight = 30;
// the strip holds every image number the buttons name (0 to 40)
const int kImageWidth = 18, kImageHeight = 17, kImageCount = 41;
const int kToolbarBitmap = 8868;
const int kHelpClientArea = 5252;
const int kUsageCaption = 5251;
const char kInfoClass[] = "oglInfoClass";
const char kInfoBitmap[] = "NavInfoBmp";

struct ButtonEntry {
  int image, command;
  BYTE style;
};
const BYTE kCheck = BTNS_CHECK, kGroup = BTNS_CHECKGROUP, kPush = BTNS_BUTTON, kSep = BTNS_SEP;
const ButtonEntry kButtons[31] = {{28, kNavHelpPick, kCheck},
                                  {35, kNavSavePicture, kPush},
                                  {40, kNavPrint, kPush},
                                  {0, 0, kSep},
                                  {14, kNavTextured, kGroup},
                                  {15, kNavSurfaces, kGroup},
                                  {16, kNavHiddenLines, kGroup},
                                  {17, kNavLines, kGroup},
                                  {0, 0, kSep},
                                  {1, kNavAntialias, kCheck},
                                  {0, 0, kSep},
                                  {0, kNavStereo, kCheck},
                                  {21, kNavEnvironment, kCheck},
                                  {39, kNavSun, kCheck},
                                  {22, kNavShowTarget, kCheck},
                                  {0, 0, kSep},
                                  {30, 5243, kCheck},
                                  {12, 5231, kPush},
                                  {6, 5232, kPush},
                                  {26, 5236, kPush},
                                  {24, 5234, kPush},
                                  {20, 5235, kPush},
                                  {25, 5233, kPush},
                                  {9, 5237, kPush},
                                  {8, 5238, kPush},
                                  {0, 0, kSep},
                                  {27, kNavZoomExtents, kPush},
                                  {34, kNavInfo, kCheck},
                                  {0, 0, kSep},
                                  {36, kNavCloseReturn, kPush},
                                  {37, kNavCloseKeep, kPush}};

struct InfoState {
  ATOM classRegistered;
  int hidden;
  int needsPlacing;
} Info = {};

void Check(int command, bool on) {
  if (Nav.toolbar)
    SendMessageA(Nav.toolbar, TB_CHECKBUTTON, (WPARAM)command, MAKELONG(on ? 1 : 0, 0));
}
bool Checked(int command) {
  return Nav.toolbar && SendMessageA(Nav.toolbar, TB_ISBUTTONCHECKED, (WPARAM)command, 0) != 0;
}
void Enable(int command, bool on) {
  if (Nav.toolbar)
    SendMessageA(Nav.toolbar, TB_ENABLEBUTTON, (WPARAM)command, MAKELONG(on ? 1 : 0, 0));
}
void SetImage(int command, int image) {
  if (Nav.toolbar) SendMessageA(Nav.toolbar, TB_CHANGEBITMAP, (WPARAM)command, (LPARAM)image);
}

// The antialiasing button's picture: the pass count's, or the line smoothing's.
void ShowPassImage() {
  int image = 5;
  switch (OglScene.aaPasses) {
    case 0: image = 1; break;
    case 2: image = 2; break;
    case 4: image = 3; break;
    case 8: image = 4; break;
  }
  if (OglScene.lineMode) image = OglScene.smoothLines ? 5 : 1;
  SetImage(kNavAntialias, image);
}

void SetDisplay(int lineMode, int hidden, int textures) {
  const bool change = OglScene.lineMode != lineMode || OglScene.hiddenLine != hidden ||
                      (!lineMode && OglScene.textures != textures);
  OglScene.bump = 0;
  const bool wasLines = OglScene.lineMode;
  if (change) {
    OglScene.lineMode = (uint8_t)lineMode;
    OglScene.hiddenLine = (uint8_t)hidden;
    OglScene.textures = (uint8_t)textures;
    if (lineMode) glDisable(GL_TEXTURE_2D);
    Enable(kNavAntialias, lineMode || OglPixels.accumUsage != 0);
    RebuildNavigatorLists();
  }
  if (wasLines != (bool)lineMode) ShowPassImage();
  Nav.Force = 1;
  Nav.NextReady = 0;
  Nav.prepare = 0;
}

void ShowPalette(bool show) {
  Nav.paletteVisible = show;
  if (show && Nav.palette && Nav.toolbar) {
    // under the antialiasing button, sized to its five buttons
    RECT button = {}, last = {};
    SendMessageA(Nav.toolbar, TB_GETRECT, kNavAntialias, (LPARAM)&button);
    SendMessageA(Nav.palette, TB_GETITEMRECT, 4, (LPARAM)&last);
    RECT frame = {0, 0, last.right, last.bottom};
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLongA(Nav.palette, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongA(Nav.palette, GWL_EXSTYLE));
    SetWindowPos(Nav.palette, HWND_TOP, button.left, NavigatorToolbarHeight(),
                 frame.right - frame.left, frame.bottom - frame.top, SWP_NOACTIVATE);
  }
  if (Nav.palette) ShowWindow(Nav.palette, show ? SW_SHOW : SW_HIDE);
  if (!show) Check(kNavAntialias, false);
}

void CreatePalette(HWND window) {
  HWND p = KX_CHECK(CreateWindowExA(
      WS_EX_PALETTEWINDOW, TOOLBARCLASSNAMEA, "Antialiasing",
      WS_CHILD | WS_THICKFRAME | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE, 0, kToolbarHeight,
      5 * 26 + 8, 30, window, (HMENU)(INT_PTR)kNavPaletteId, GetModuleHandleA(nullptr), nullptr));
  if (!p) return;
  SendMessageA(p, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(p, TB_SETBITMAPSIZE, 0, MAKELONG(kImageWidth, kImageHeight));
  TBADDBITMAP bitmap = {GetModuleHandleA(nullptr), (UINT_PTR)kToolbarBitmap};
  SendMessageA(p, TB_ADDBITMAP, kImageCount, (LPARAM)&bitmap);
  TBBUTTON buttons[5] = {};
  for (int i = 0; i < 5; ++i) {
    buttons[i].iBitmap = i + 1;
    buttons[i].idCommand = kNavAa0 + i;
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = kGroup;
  }
  SendMessageA(p, TB_ADDBUTTONSA, 5, (LPARAM)buttons);
  const int passes[5] = {0, 2, 4, 8, 16};
  for (int i = 0; i < 5; ++i)
    if (passes[i] == OglScene.aaPasses)
      SendMessageA(p, TB_CHECKBUTTON, (WPARAM)(kNavAa0 + i), MAKELONG(1, 0));
  Nav.palette = p;
  Nav.paletteVisible = 0;
}

void InitialStates() {
  Check(kNavStereo, OglScene.colorStereo);
  Check(kNavEnvironment, OglScene.night);
  Check(kNavSun, Nav.sunShown);
  SetImage(kNavSun, Nav.sunShown ? 39 : 38);
  Check(kNavShowTarget, Nav.showTarget);
  Check(kNavAntialias, OglScene.lineMode && OglScene.smoothLines);
  const int display = !OglScene.lineMode    ? (OglScene.textures ? kNavTextured : kNavSurfaces)
                      : OglScene.hiddenLine ? kNavHiddenLines
                                            : kNavLines;
  Check(display, true);
  Enable(kNavHiddenLines, OglPixels.stencilUsage != 0);
  Enable(kNavAntialias, OglScene.lineMode || OglPixels.accumUsage != 0);
  Check(kNavInfo, !OglNavOptions.infoHidden);
  ShowPassImage();
  SetPathButtonStates();
}

void HelpPickBegin() {
  Nav.helpPickMode = 1;
  SetCapture(Nav.window);
  Nav.currentCursor = LoadCursor(nullptr, IDC_HELP);
  SetCursor(Nav.currentCursor);
}

LRESULT CALLBACK NavInfoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      Nav.infoWindow = nullptr;
      Info.needsPlacing = 1;
      return 0;
    case WM_CREATE:
    case WM_MOVE: Info.needsPlacing = 1; break;
    case WM_SIZE: InvalidateRect(window, nullptr, FALSE); break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      HBITMAP picture = LoadBitmapA(GetModuleHandleA(nullptr), kInfoBitmap);
      if (picture) {
        BITMAP b;
        GetObjectA(picture, sizeof b, &b);
        RECT r;
        GetClientRect(window, &r);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, picture);
        const int sx = r.right < b.bmWidth ? (b.bmWidth - r.right) / 2 : 0;
        const int sy = r.bottom < b.bmHeight ? (b.bmHeight - r.bottom) / 2 : 0;
        StretchBlt(dc, 0, 0, r.right, r.bottom, memory, sx, sy,
                   r.right < b.bmWidth ? r.right : b.bmWidth,
                   r.bottom < b.bmHeight ? r.bottom : b.bmHeight, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(picture);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
      if (Nav.window) SetActiveWindow(Nav.window);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        Check(kNavInfo, false);
        Info.hidden = 1;
        OglNavOptions.infoHidden = 1;
      }
      break;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool Moving() { return Nav.Captured || Nav.Spinning || Nav.anim; }

void SavePicture() {
  if (Moving()) return;
  if (NavigatorSavePicture)
    NavigatorSavePicture(Nav.window, GrabNavigatorPicture);
  else
    TraceToWindow("Save picture");
}

void PrintPicture() {
  DrawBitmap* picture = GrabNavigatorPicture(0);
  if (!picture) return;
  PrintView(Nav.window, picture->info, picture->pixels);
  Free(picture);
}

}  // namespace

int (*NavigatorSavePicture)(HWND owner, DrawBitmap* (*provider)(int32_t file)) = nullptr;

DrawBitmap* GrabNavigatorPicture(int32_t) {
  const int w = Nav.viewport[2], h = Nav.viewport[3];
  if (!Nav.context || w <= 0 || h <= 0) return nullptr;
  if (!oglDraw(Nav.window)) return nullptr;
  DrawBitmap* picture = CreateDrawBitmap(w, h, 24, 0, DIB_RGB_COLORS);
  if (!picture) return nullptr;
  // bottom row first, blue, green, red, rows padded to whole words: the bitmap's own layout
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_BGR_EXT, GL_UNSIGNED_BYTE, picture->pixels);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  return picture;
}

int (*NavigatorPopupHelp)(HWND owner, int help, POINT at) = nullptr;

int NavigatorToolbarHeight() {
  if (!Nav.toolbar) return 0;
  RECT r;
  GetWindowRect(Nav.toolbar, &r);
  return r.bottom - r.top;
}

int CreateNavigatorToolbar(HWND window) {
  INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES};
  InitCommonControlsEx(&init);
  RECT client;
  GetClientRect(window, &client);
  HWND t = KX_CHECK(CreateWindowExA(
      0, TOOLBARCLASSNAMEA, nullptr,
      WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS, 0, 0, client.right,
      kToolbarHeight, window, (HMENU)(INT_PTR)kNavToolbarId, GetModuleHandleA(nullptr), nullptr));
  if (!t) {
    TraceToWindow("CreateWindow error");
    return 0;
  }
  // the button record's own size: 20 bytes on 32-bit systems, 32 on 64-bit ones
  SendMessageA(t, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(t, TB_SETBITMAPSIZE, 0, MAKELONG(kImageWidth, kImageHeight));
  TBADDBITMAP bitmap = {GetModuleHandleA(nullptr), (UINT_PTR)kToolbarBitmap};
  SendMessageA(t, TB_ADDBITMAP, kImageCount, (LPARAM)&bitmap);
  TBBUTTON buttons[31] = {};
  for (int i = 0; i < 31; ++i) {
    buttons[i].iBitmap = kButtons[i].style == kSep ? 0 : kButtons[i].image;
    buttons[i].idCommand = kButtons[i].command;
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = kButtons[i].style;
  }
  SendMessageA(t, TB_ADDBUTTONSA, 31, (LPARAM)buttons);
  SendMessageA(t, TB_AUTOSIZE, 0, 0);
  Nav.toolbar = t;
  CreatePalette(window);
  InitialStates();
  return 1;
}

LRESULT NavigatorNotify(LPARAM lParam) {
  NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
  if (h->code != TTN_GETDISPINFOA) return 0;
  NMTTDISPINFOA* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
  int id = (int)h->idFrom;
  if (id == kNavAntialias && OglScene.lineMode) id = 5240;
  Free(Nav.tooltipText);
  Nav.tooltipText = GetStringText(id);
  info->lpszText = Nav.tooltipText ? Nav.tooltipText : const_cast<char*>("");
  return 0;
}

void NavigatorCommand(int command) {
  if (Nav.helpPickMode) return;
  if (Nav.paletteVisible && command != kNavHelpPick && command != kNavAntialias &&
      (command < kNavAa0 || command > kNavAa16))
    ShowPalette(false);
  switch (command) {
    case kNavHelpPick: HelpPickBegin(); break;
    case kNavSavePicture: SavePicture(); break;
    case kNavPrint: PrintPicture(); break;
    case kNavTextured: SetDisplay(0, 0, 1); break;
    case kNavSurfaces: SetDisplay(0, 0, 0); break;
    case kNavHiddenLines: SetDisplay(1, 1, 0); break;
    case kNavLines: SetDisplay(1, 0, 0); break;
    case kNavStereo:
      OglScene.colorStereo = Checked(kNavStereo);
      OglScene.environment = 0;
      BuildEnvironmentBox();
      OglScene.environment = OglScene.night;
      if (!OglScene.lineMode) RebuildNavigatorLists();
      Nav.Force = 1;
      break;
    case kNavEnvironment:
      OglScene.night = OglScene.environment = Checked(kNavEnvironment);
      if (!OglScene.lineMode && OglScene.night && !OglEnvBox.loaded) BuildEnvironmentBox();
      Nav.Force = 1;
      break;
    case kNavShowTarget:
      Nav.showTarget = !Nav.showTarget;
      Nav.Force = 1;
      break;
    case kNavSun:
      Nav.sunShown = Checked(kNavSun);
      SetImage(kNavSun, Nav.sunShown ? 39 : 38);
      if (Nav.sunShown)
        RenderSetup.extra[2] &= (uint8_t)~0x20;
      else
        RenderSetup.extra[2] |= 0x20;
      if (!OglScene.lineMode && Nav.sunShown && OglScene.night && !OglEnvBox.loaded)
        BuildEnvironmentBox();
      Nav.Force = 1;
      break;
    case kNavAntialias:
      if (OglScene.lineMode) {
        OglScene.smoothLines = Checked(kNavAntialias);
        oglSetLineSmoothing(OglScene.smoothLines);
        ShowPassImage();
        Nav.Force = 1;
      } else {
        ShowPalette(!Nav.paletteVisible);
        Check(kNavAntialias, Nav.paletteVisible);
      }
      break;
    case kNavZoomExtents: ZoomNavigatorToExtents(); break;
    case kNavInfo:
      if (Checked(kNavInfo)) {
        Info.hidden = 0;
        OglNavOptions.infoHidden = 0;
        OpenNavInfoWindow();
      } else {
        CloseNavInfoWindow();
        Info.hidden = 1;
        OglNavOptions.infoHidden = 1;
      }
      break;
    case kNavCloseReturn:
      Nav.returnCamera = 1;
      CloseViewNavigator();
      return;
    case kNavCloseKeep:
      Nav.returnCamera = 0;
      CloseViewNavigator();
      return;
    default:
      if (NavigatorPathCommand(command)) break;
      if (command >= kNavAa0 && command <= kNavAa16) {
        const int passes[5] = {0, 2, 4, 8, 16};
        OglScene.aaPasses = (uint8_t)passes[command - kNavAa0];
        ShowPassImage();
        ShowPalette(false);
        Nav.Force = 1;
      }
      break;
  }
  GetAsyncKeyState(VK_LBUTTON);
  GetAsyncKeyState(VK_RBUTTON);
  Nav.Stopped = 0;
}

void EndNavigatorHelpPick(int x, int y) {
  // the press, in the navigator's client coordinates while it holds the capture
  POINT p = {x, y};
  if (Nav.window) ClientToScreen(Nav.window, &p);
  int help = 0;
  if (Nav.toolbar) {
    POINT q = p;
    ScreenToClient(Nav.toolbar, &q);
    const int index = (int)SendMessageA(Nav.toolbar, TB_HITTEST, 0, (LPARAM)&q);
    if (index >= 0 && index < 31 && kButtons[index].command) help = kButtons[index].command;
  }
  if (!help && y >= NavigatorToolbarHeight()) help = kHelpClientArea;
  if (help) {
    RECT tb = {};
    if (Nav.toolbar) GetWindowRect(Nav.toolbar, &tb);
    const POINT at = {p.x, tb.bottom};
    if (NavigatorPopupHelp)
      NavigatorPopupHelp(Nav.window, help, at);
    else
      TraceToWindow("Help %d", help);
  }
  ReleaseCapture();
  Check(kNavHelpPick, false);
  Nav.currentCursor = LoadCursor(nullptr, IDC_ARROW);
  SetCursor(Nav.currentCursor);
  Nav.helpPickMode = 0;
  Nav.Force = 1;
}

void OpenNavInfoWindow() {
  Info.hidden = OglNavOptions.infoHidden;
  if (Info.hidden || !Nav.window) return;
  if (Nav.infoWindow) {
    Info.needsPlacing = 0;
    PlaceNavInfoWindow();
    return;
  }
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!Info.classRegistered) {
    WNDCLASSA c = {};
    c.lpfnWndProc = NavInfoWndProc;
    c.hInstance = instance;
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    c.lpszClassName = kInfoClass;
    Info.classRegistered = RegisterClassA(&c);
    if (!Info.classRegistered) {
      UnregisterClassA(kInfoClass, instance);
      Info.classRegistered = RegisterClassA(&c);
    }
  }
  HBITMAP picture = LoadBitmapA(instance, kInfoBitmap);
  if (!picture) return;
  BITMAP b;
  GetObjectA(picture, sizeof b, &b);
  DeleteObject(picture);
  char* text = GetStringText(kUsageCaption);
  const char* caption = text && *text ? text : "Usage";
  RECT nav;
  GetWindowRect(Nav.window, &nav);
  const int w = b.bmWidth + 2 * GetSystemMetrics(SM_CXDLGFRAME);
  const int h = b.bmHeight + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYSMCAPTION);
  Nav.infoWindow =
      KX_CHECK(CreateWindowExA(WS_EX_TOOLWINDOW, kInfoClass, caption,
                               WS_DLGFRAME | WS_SYSMENU | WS_CAPTION, nav.right, nav.top, w, h,
                               Nav.window, nullptr, instance, nullptr));
  Free(text);
  if (!Nav.infoWindow) return;
  ShowWindow(Nav.infoWindow, SW_SHOWNOACTIVATE);
  UpdateWindow(Nav.infoWindow);
  Info.needsPlacing = 0;
  PlaceNavInfoWindow();
  Check(kNavInfo, true);
}

void PlaceNavInfoWindow() {
  if (!Nav.infoWindow || !Nav.window || Info.needsPlacing) return;
  RECT nav, info;
  GetWindowRect(Nav.window, &nav);
  GetWindowRect(Nav.infoWindow, &info);
  const int width = info.right - info.left, screen = GetSystemMetrics(SM_CXSCREEN);
  int x = nav.right;
  if (x + width > screen) x = screen - width;
  const int y = nav.top > 0 ? nav.top : 0;
  SetWindowPos(Nav.infoWindow, Nav.window, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  Info.needsPlacing = 0;
}

void CloseNavInfoWindow() {
  if (Nav.infoWindow) DestroyWindow(Nav.infoWindow);
  Nav.infoWindow = nullptr;
  if (Info.classRegistered) UnregisterClassA(kInfoClass, GetModuleHandleA(nullptr));
  Info.classRegistered = 0;
}
