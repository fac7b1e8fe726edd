// The picture viewer, a program of its own that the renderer and the texture dialogs start: its
// window found by its title, the picture it shows read back, and the viewer closed with Esc.
#pragma once

#include <windows.h>

#include "tests/e2e/e2e_driver.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace e2e {

// The colour of a picture file's pixel (x, y from the top-left); CLR_INVALID when the file
// cannot be read or the pixel lies outside it. size: the picture's size.
inline COLORREF PicturePixel(const std::string& picture, int x, int y, SIZE* size = nullptr) {
  HBITMAP bitmap = (HBITMAP)LoadImageA(nullptr, picture.c_str(), IMAGE_BITMAP, 0, 0,
                                       LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!bitmap) return CLR_INVALID;
  BITMAP b;
  GetObjectA(bitmap, sizeof b, &b);
  if (size) *size = SIZE{b.bmWidth, b.bmHeight};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  COLORREF c = x >= 0 && y >= 0 && x < b.bmWidth && y < b.bmHeight ? GetPixel(dc, x, y) : CLR_INVALID;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return c;
}

// Whether the viewer's client area (read back from its window) shows the picture 1:1 from its
// top-left corner: nine points along its diagonal.
inline bool ViewerShows(HWND viewer, const std::string& picture) {
  SIZE size = {0, 0};
  if (PicturePixel(picture, 0, 0, &size) == CLR_INVALID) return false;
  RECT client;
  GetClientRect(viewer, &client);
  if (client.right <= 0 || client.bottom <= 0) return false;
  std::vector<uint32_t> shown = ClientPixels(viewer, client.right, client.bottom);
  int same = 0;
  for (int k = 1; k < 10; ++k) {
    int x = (int)(size.cx * k / 10), y = (int)(size.cy * k / 10);
    if (x >= client.right || y >= client.bottom) continue;
    COLORREF want = PicturePixel(picture, x, y);
    uint32_t seen = shown[(size_t)y * client.right + x];  // 0x00RRGGBB
    int apart = std::max({std::abs((int)GetRValue(want) - (int)(seen >> 16 & 0xFF)),
                          std::abs((int)GetGValue(want) - (int)(seen >> 8 & 0xFF)),
                          std::abs((int)GetBValue(want) - (int)(seen & 0xFF))});
    same += apart < 12;
  }
  return same == 9;
}

// The viewer of the title, waited for from a thread other than the program's: a line that says
// whether it shows the picture, its window kept as the screenshot of the name; it is closed again.
inline std::string ViewerLine(const char* title, const std::string& picture, const char* shot) {
  HWND viewer = WaitForTitledWindow(title, 60, false);
  if (!viewer) return std::string("no viewer titled ") + title;
  Sleep(500);
  WriteWindowShot(viewer, KX_ARTEFACT_DIR, shot);
  std::string line = std::string("viewer '") + title + "' shows the picture " +
                     (ViewerShows(viewer, picture) ? "1" : "0");
  CloseViewer(viewer);
  return line;
}

}  // namespace e2e
