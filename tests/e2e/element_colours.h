// What the library scenarios read of the current element's colours, and a key pressed into the
// Select Library Element dialog from a thread of the test (its controls are clicked by the
// hand of dialog_hand.h).
#pragma once

#include "tests/e2e/dialog_hand.h"
#include "tests/e2e/e2e_driver.h"

#include <vector>

#include "objects/objects.h"

namespace e2e {

// The shade (or wire) colour of every polygon of the current element, in walk order.
inline std::vector<int> ElementColours(bool wires) {
  std::vector<int> v;
  OpenedLibElem* e = GetCurLibElem();
  if (e && e->root)
    ForEachInstPoly(e->root, wires ? [](POLY* p, int, void* data) {
      static_cast<std::vector<int>*>(data)->push_back(p->wire);
      return 0;
    } : [](POLY* p, int, void* data) {
      static_cast<std::vector<int>*>(data)->push_back(p->shade);
      return 0;
    }, &v);
  return v;
}
inline std::vector<int> ElementShades() { return ElementColours(false); }

inline int Count(const std::vector<int>& v, int shade) {
  int n = 0;
  for (int s : v) n += s == shade;
  return n;
}

// A key pressed and let go (Ctrl held around it when asked), with time for the dialog to
// carry it out.
inline void PressKey(WORD vk, bool ctrl) {
  HandKey(vk, ctrl ? kCtrl : 0);
  Sleep(150);
}

}  // namespace e2e
