// What the library scenarios read of the current element's colours and how they work the
// Select Library Element dialog from a thread of the test: the shades of the element's
// polygons, a control clicked and a key pressed through the system's input.
#pragma once

#include "tests/e2e/e2e_driver.h"

#include <vector>

#include "objects/objects.h"

namespace e2e {

// The shade of every polygon of the current element, in walk order.
inline std::vector<int> ElementShades() {
  std::vector<int> v;
  OpenedLibElem* e = GetCurLibElem();
  if (e && e->root)
    ForEachInstPoly(e->root, [](POLY* p, int, void* data) {
      static_cast<std::vector<int>*>(data)->push_back(p->shade);
      return 0;
    }, &v);
  return v;
}

inline int Count(const std::vector<int>& v, int shade) {
  int n = 0;
  for (int s : v) n += s == shade;
  return n;
}

// A click in the middle of a control of the dialog.
inline void ClickControl(HWND dialog, int id) {
  RECT r;
  if (!GetWindowRect(GetDlgItem(dialog, id), &r)) return;
  RealClickOnScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Sleep(300);
}

// A key pressed and let go, with Ctrl held around it when asked.
inline void PressKey(WORD vk, bool ctrl) {
  if (ctrl) SendKeyEvent(VK_CONTROL, false);
  SendKeyEvent(vk, false);
  SendKeyEvent(vk, true);
  if (ctrl) SendKeyEvent(VK_CONTROL, true);
  Sleep(400);
}

}  // namespace e2e
