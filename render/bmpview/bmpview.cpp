// bmpview.exe: the picture viewer of the render folder. It shows one BMP file in a window whose
// client area has the picture's size, and closes with Esc.
//
//   bmpview [/t="title"] [/b=f|/b=m] [/kp] [/l=x,y] file
//
// /t  the window's title (default: the file name)
// /b  the border: f a fixed frame, m a frame the user can size (the picture is stretched)
// /kp keep the picture's proportions when the window is sized
// /l  the window's top-left corner in screen pixels (default: centred on the screen)
// The file may be quoted; a name without a folder is taken from the current folder.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

struct ViewerOptions {
  std::string title;
  bool haveTitle = false;
  bool sizable = false;
  bool keepProportions = false;
  bool placed = false;
  int x = 0, y = 0;
  std::string file;
};

HBITMAP Picture = nullptr;
int PictureWidth = 0, PictureHeight = 0;
bool KeepProportions = false;

// One argument from the command line: a quoted text or up to the next blank.
std::string TakeValue(const char*& p) {
  std::string value;
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') value += *p++;
    if (*p == '"') ++p;
  } else {
    while (*p && *p != ' ' && *p != '\t') value += *p++;
  }
  return value;
}

bool ParseArguments(const char* p, ViewerOptions* o) {
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    if (*p == '/' && p[1] && (p[2] == '=' || (p[1] == 'k' && p[2] == 'p'))) {
      char key = (char)(p[1] | 0x20);
      if (key == 'k') {
        o->keepProportions = true;
        p += 3;
        continue;
      }
      p += 3;
      std::string value = TakeValue(p);
      if (key == 't') {
        o->title = value;
        o->haveTitle = true;
      } else if (key == 'b') {
        o->sizable = !value.empty() && (value[0] | 0x20) == 'm';
      } else if (key == 'l') {
        o->placed = sscanf(value.c_str(), "%d,%d", &o->x, &o->y) == 2;
      }
      continue;
    }
    o->file = TakeValue(p);
  }
  return !o->file.empty();
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      int w = r.right, h = r.bottom;
      if (KeepProportions && PictureWidth > 0 && PictureHeight > 0) {
        if ((long long)w * PictureHeight > (long long)h * PictureWidth)
          w = (int)((long long)h * PictureWidth / PictureHeight);
        else
          h = (int)((long long)w * PictureHeight / PictureWidth);
      }
      FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
      HDC memory = CreateCompatibleDC(dc);
      if (memory) {
        HGDIOBJ old = SelectObject(memory, Picture);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, (r.right - w) / 2, (r.bottom - h) / 2, w, h, memory, 0, 0, PictureWidth,
                   PictureHeight, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  ViewerOptions o;
  if (!ParseArguments(commandLine ? commandLine : "", &o)) {
    MessageBoxA(nullptr, "Usage: bmpview [/t=\"title\"] [/b=f|/b=m] [/kp] [/l=x,y] file",
                "Picture viewer", MB_OK | MB_ICONINFORMATION);
    return 2;
  }
  Picture = (HBITMAP)LoadImageA(nullptr, o.file.c_str(), IMAGE_BITMAP, 0, 0,
                                LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  BITMAP b = {};
  if (!Picture || !GetObjectA(Picture, sizeof b, &b)) {
    std::string text = "The picture " + o.file + " could not be read.";
    MessageBoxA(nullptr, text.c_str(), "Picture viewer", MB_OK | MB_ICONSTOP);
    return 1;
  }
  PictureWidth = b.bmWidth;
  PictureHeight = b.bmHeight < 0 ? -b.bmHeight : b.bmHeight;
  KeepProportions = o.keepProportions;
  if (!o.haveTitle) {
    size_t slash = o.file.find_last_of("\\/");
    o.title = slash == std::string::npos ? o.file : o.file.substr(slash + 1);
  }

  WNDCLASSA wc = {};
  wc.lpfnWndProc = ViewerProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.lpszClassName = "KxPictureViewer";
  if (!RegisterClassA(&wc)) return 1;
  DWORD style = o.sizable ? WS_OVERLAPPEDWINDOW
                          : (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  RECT frame = {0, 0, PictureWidth, PictureHeight};
  AdjustWindowRect(&frame, style, FALSE);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  int x = o.placed ? o.x : (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  int y = o.placed ? o.y : (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  HWND window = CreateWindowA("KxPictureViewer", o.title.c_str(), style, x, y, w, h, nullptr,
                              nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, show == SW_HIDE ? SW_SHOWNORMAL : show);
  UpdateWindow(window);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  DeleteObject(Picture);
  return 0;
}
