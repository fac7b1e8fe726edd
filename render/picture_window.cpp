// The picture window: shows one picture file (the shadowed picture, saved images) in a window
// of its own at the top left of the view, as large as the picture. Owns the window class, the
// window and the bitmap it shows.
#include "render/render.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"

namespace {

const char kPictureClass[] = "kxPictureWindow";
HWND PictureWindow = nullptr;
HBITMAP ShownPicture = nullptr;
bool ClassMade = false;

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = KX_CHECK(BeginPaint(window, &paint));
  if (dc && ShownPicture) {
    HDC memory = KX_CHECK(CreateCompatibleDC(dc));
    if (memory) {
      BITMAP b;
      KX_CHECK(GetObjectA(ShownPicture, sizeof b, &b));
      HGDIOBJ kept = KX_CHECK(SelectObject(memory, ShownPicture));
      KX_CHECK(BitBlt(dc, 0, 0, b.bmWidth, b.bmHeight, memory, 0, 0, SRCCOPY));
      KX_CHECK(SelectObject(memory, kept));
      KX_CHECK(DeleteDC(memory));
    }
  }
  EndPaint(window, &paint);
}

void OnDestroy() {
  PictureWindow = nullptr;
  if (ShownPicture) KX_CHECK(DeleteObject(ShownPicture));
  ShownPicture = nullptr;
}

LRESULT CALLBACK PictureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_DESTROY:
      OnDestroy();
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool MakeClass() {
  if (ClassMade) return true;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PictureWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = KX_CHECK(LoadCursorA(nullptr, IDC_ARROW));
  wc.lpszClassName = kPictureClass;
  ClassMade = KX_CHECK(RegisterClassA(&wc)) != 0;
  return ClassMade;
}

// The window's outer size for a client area of the picture's size.
void OuterSize(int width, int height, int* outerWidth, int* outerHeight) {
  RECT r = {0, 0, width, height};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  *outerWidth = r.right - r.left;
  *outerHeight = r.bottom - r.top;
}

}  // namespace

int ShowPicture(const char* title, const char* file) {
  if (!file) return 0;
  HBITMAP picture = (HBITMAP)LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0,
                                        LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!picture) {
    TraceToFile("ShowPicture: '%s' is not a picture that can be shown\n", file);
    return 0;
  }
  if (!MakeClass()) {
    KX_CHECK(DeleteObject(picture));
    return 0;
  }
  BITMAP b;
  KX_CHECK(GetObjectA(picture, sizeof b, &b));
  POINT corner = {0, 0};
  if (ViewWindow) KX_CHECK(ClientToScreen(ViewWindow, &corner));
  int width, height;
  OuterSize(b.bmWidth, b.bmHeight, &width, &height);
  const char* caption = title ? title : file;
  if (!PictureWindow) {
    PictureWindow = KX_CHECK(CreateWindowExA(0, kPictureClass, caption, WS_OVERLAPPEDWINDOW,
                                             corner.x, corner.y, width, height, nullptr, nullptr,
                                             GetModuleHandleA(nullptr), nullptr));
    if (!PictureWindow) {
      KX_CHECK(DeleteObject(picture));
      return 0;
    }
  } else {
    KX_CHECK(SetWindowTextA(PictureWindow, caption));
    KX_CHECK(SetWindowPos(PictureWindow, HWND_TOP, corner.x, corner.y, width, height, 0));
  }
  if (ShownPicture) KX_CHECK(DeleteObject(ShownPicture));
  ShownPicture = picture;
  ShowWindow(PictureWindow, SW_SHOWNORMAL);
  KX_CHECK(InvalidateRect(PictureWindow, nullptr, FALSE));
  KX_CHECK(UpdateWindow(PictureWindow));
  return 1;
}

HWND GetPictureWindow() { return PictureWindow; }

HBITMAP GetShownPicture() { return ShownPicture; }

void ClosePictureWindow() {
  if (PictureWindow) KX_CHECK(DestroyWindow(PictureWindow));
}
