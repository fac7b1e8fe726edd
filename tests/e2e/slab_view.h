// A slab drawn as a user draws it, and the view's pixels as the screen shows them.
#pragma once

#include "tests/e2e/e2e_driver.h"

#include <vector>

namespace e2e {

// The slab tool's outline clicked through the corners of the rectangle a, b on the base
// plane, then the selection tool chosen.
inline void DrawSlab(Vec3 a, Vec3 b) {
  const int kButtonSlab = 4391, kSubSlabOutline = 4457, kButtonSelect = 4387;
  ClickItem(kButtonSlab);
  ClickItem(kSubSlabOutline);
  for (Vec3 c : {a, Vec3{b.x, a.y, 0}, b, Vec3{a.x, b.y, 0}, a}) ClickModelPoint(c);
  ClickItem(kButtonSelect);
}

// The view's client area once its pending paint is done.
inline std::vector<uint32_t> ViewPixels() {
  UpdateWindow(ViewWindow);
  int w = 0, h = 0;
  return ClientPixels(ViewWindow, &w, &h);
}

}  // namespace e2e
