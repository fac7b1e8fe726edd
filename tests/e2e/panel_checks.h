// Whether the buttons of panel items are on the screen as the user sees them: the button's
// middle lies inside its panel window, and the window the screen shows at that point is the
// panel window (or one of its own controls), so no other window covers it.
#pragma once

#include "tests/e2e/e2e_driver.h"

#include "shell/item_state_service.h"

#include <initializer_list>
#include <string>

namespace e2e {

inline bool ItemOnScreen(int32_t itemId) {
  HWND window = nullptr;
  POINT at = {0, 0};
  if (!FindButton(itemId, &window, &at)) return false;
  RECT client;
  if (!GetClientRect(window, &client) || !PtInRect(&client, at)) return false;
  POINT screen = at;
  ClientToScreen(window, &screen);
  HWND top = WindowFromPoint(screen);
  return top == window || IsChild(window, top);
}

// The items of a list that are not on the screen, each after a blank ("" when all are).
inline std::string ItemsNotOnScreen(std::initializer_list<int32_t> items) {
  std::string missing;
  for (int32_t id : items)
    if (!ItemOnScreen(id)) missing += " " + std::to_string(id);
  return missing;
}

// Whether the item can be pressed or typed into (not greyed).
inline bool ItemEnabled(int32_t itemId) {
  PanelItem* item = FindItem(itemId);
  return item && !(item->state & kItemDisabled);
}

// "1" for each pressed item of the list, "0" for each released one.
inline std::string PressedStates(std::initializer_list<int32_t> items) {
  std::string out;
  for (int32_t id : items) out += GetPanelItemState(id) ? "1" : "0";
  return out;
}

}  // namespace e2e
