// The user's hand on a modal dialog: a thread of the test waits for the dialog of a caption,
// clicks its controls and list rows and types into it through the system's input, while the
// program's thread runs the dialog's loop.
#pragma once

#include <windows.h>

#include "tests/e2e/e2e_driver.h"

#include <string>
#include <vector>

namespace e2e {

// The dialog of the caption once it shows and takes input; null after about 12 seconds.
inline HWND WaitForDialog(const char* caption) {
  for (int i = 0; i < 600; ++i) {
    HWND d = FindWindowA("#32770", caption);
    if (d && IsWindowVisible(d) && IsWindowEnabled(d)) {
      Sleep(300);  // what the dialog posts itself on opening is carried out first
      return d;
    }
    Sleep(20);
  }
  return nullptr;
}

inline void HandClickAt(POINT at) {
  RealClickOnScreen(at);
  Sleep(250);
}

// A key pressed and let go through the system's input, with the modifiers (kShift, kCtrl,
// kAlt) held around it.
inline void HandKey(WORD vk, int mods = 0) {
  if (mods & kShift) SendKeyEvent(VK_SHIFT, false);
  if (mods & kCtrl) SendKeyEvent(VK_CONTROL, false);
  if (mods & kAlt) SendKeyEvent(VK_MENU, false);
  SendKeyEvent(vk, false);
  SendKeyEvent(vk, true);
  if (mods & kAlt) SendKeyEvent(VK_MENU, true);
  if (mods & kCtrl) SendKeyEvent(VK_CONTROL, true);
  if (mods & kShift) SendKeyEvent(VK_SHIFT, true);
  Sleep(250);
}

// Text typed key by key, with Shift where the layout needs it.
inline void HandType(const char* text) {
  for (const char* c = text; *c; ++c) {
    SHORT vk = VkKeyScanA(*c);
    bool shift = (vk >> 8) & 1;
    if (shift) SendKeyEvent(VK_SHIFT, false);
    SendKeyEvent((WORD)(vk & 0xFF), false);
    SendKeyEvent((WORD)(vk & 0xFF), true);
    if (shift) SendKeyEvent(VK_SHIFT, true);
    Sleep(30);
  }
}

inline void ClickControl(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  HandClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// A check box or option button clicked while it does not show the state wanted (other programs
// on the shared display may take a click): three clicks at most; whether it shows the state.
inline bool SetCheck(HWND dialog, int id, bool wanted) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if ((IsDlgButtonChecked(dialog, id) == BST_CHECKED) == wanted) return true;
    ClickControl(dialog, id);
  }
  return (IsDlgButtonChecked(dialog, id) == BST_CHECKED) == wanted;
}

// The text a control of the dialog shows.
inline std::string FieldText(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// The row of the list that shows the text clicked (twice for a double click); false when the
// list has no such row.
inline bool ClickRow(HWND dialog, int listId, const char* text, bool twice = false) {
  HWND list = GetDlgItem(dialog, listId);
  int row = (int)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
  if (row < 0) return false;
  RECT r;
  SendMessageA(list, LB_GETITEMRECT, (WPARAM)row, (LPARAM)&r);
  POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list, &at);
  if (twice) {
    RealClickOnScreen(at);
    RealClickOnScreen(at);
    Sleep(250);
  } else {
    HandClickAt(at);
  }
  return true;
}

inline std::vector<std::string> ListRows(HWND dialog, int listId) {
  HWND list = GetDlgItem(dialog, listId);
  std::vector<std::string> rows;
  int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char text[128] = "";
    if (SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0) < (LRESULT)sizeof text)
      SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    rows.push_back(text);
  }
  return rows;
}

// The colour on the screen at a point of a control (x and y from its top-left corner; negative
// from its right or bottom edge).
inline COLORREF ScreenPixelIn(HWND dialog, int id, int x, int y) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, x >= 0 ? r.left + x : r.right + x, y >= 0 ? r.top + y : r.bottom + y);
  ReleaseDC(nullptr, screen);
  return c;
}

}  // namespace e2e
