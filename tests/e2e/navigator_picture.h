// The View Navigator in the end-to-end tests: opened from the menu, and its next picture for its
// camera, read back from the back buffer before the swap, and kept as a JPEG file among the
// artefacts.
#pragma once

#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"

#include "render/navigator.h"
#include "render/render.h"

#include <GL/gl.h>
#include <commctrl.h>

#include <vector>

namespace e2e {

// "OpenGL Navigation" chosen in the frame menu; the navigator's window once it shows (null
// when it does not within 5 seconds).
inline HWND OpenNavigatorFromMenu(bool* chosen) {
  const int kCommandNavigator = 288;
  *chosen = ChooseInMenu(MenuPlaceOf(kCommandNavigator), kCommandNavigator);
  HWND navigator = nullptr;
  for (int i = 0; i < 100 && !navigator; ++i) {
    Pump();
    navigator = FindWindowA("kxoglWndClass", "View Navigator");
    if (!navigator) Sleep(50);
  }
  return navigator;
}

// A slab drawn with the slab tool over the rectangle a, b and the navigator opened from the
// menu, reported as "chosen 1, window 1"; the navigator's window or null.
inline HWND OpenNavigatorOnSlab(Vec3 a, Vec3 b) {
  DrawSlab(a, b);
  bool chosen = false;
  HWND navigator = OpenNavigatorFromMenu(&chosen);
  ChildReport("chosen " + std::to_string(chosen) + ", window " +
              std::to_string(navigator != nullptr));
  return navigator;
}

// RGBA bytes, the bottom row first.
inline std::vector<uint8_t> NavigatorPicture(int* w, int* h) {
  DrawNavigatorScene(0, 0);
  *w = Nav.viewport[2], *h = Nav.viewport[3];
  std::vector<uint8_t> pixels((size_t)*w * *h * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, *w, *h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

inline void KeepNavigatorPicture(const std::vector<uint8_t>& pixels, int w, int h,
                                 const char* path) {
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  RgbImage* shot = NewImage(w, h, 3);
  if (!shot) return;
  for (int i = 0; i < w * h; ++i)
    for (int c = 0; c < 3; ++c) shot->pixels[i * 3 + c] = pixels[(size_t)i * 4 + 2 - c];
  WriteJpegImage(shot, path, 90);
  FreeImage(shot);
}

// A click through the system's input on the middle of the navigator toolbar's button of the
// command; false when the toolbar has no such button.
inline bool ClickNavigatorButton(HWND navigator, int command) {
  RECT button = {};
  if (!Nav.toolbar || !SendMessageA(Nav.toolbar, TB_GETRECT, (WPARAM)command, (LPARAM)&button))
    return false;
  POINT at = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  MapWindowPoints(Nav.toolbar, navigator, &at, 1);
  RealClick(navigator, at);
  return true;
}

}  // namespace e2e
