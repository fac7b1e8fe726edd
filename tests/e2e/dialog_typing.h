// Typing into a modal dialog from a thread of the test, while the program's thread waits in it.
#pragma once

#include <windows.h>

#include <string.h>

#include "tests/e2e/e2e_driver.h"

namespace e2e {

// A thread procedure: types the text (param, a const char*) into the dialog that comes to the
// front and presses Return, as a user does. Gives up after about five seconds without a dialog.
// The dialog that comes to the front within about five seconds, or null.
inline HWND WaitForTheDialog() {
  for (int i = 0; i < 500; ++i) {
    HWND w = GetForegroundWindow();
    char cls[16] = "";
    if (w && GetClassNameA(w, cls, sizeof cls) && strcmp(cls, "#32770") == 0) return w;
    Sleep(10);
  }
  return nullptr;
}

// The window of the title once it comes to the front (about 15 s at most), or null.
inline HWND FrontWindowTitled(const char* title) {
  for (int i = 0; i < 1500; ++i) {
    HWND w = GetForegroundWindow();
    char text[64] = "";
    if (w && GetWindowTextA(w, text, sizeof text) && strcmp(text, title) == 0) return w;
    Sleep(10);
  }
  return nullptr;
}

// Keys typed from a thread of the test, one by one (lower case and digits).
inline void TypeFromThread(const char* text) {
  for (const char* c = text; *c; ++c) {
    SHORT vk = VkKeyScanA(*c);
    SendKeyEvent((WORD)(vk & 0xFF), false);
    SendKeyEvent((WORD)(vk & 0xFF), true);
    Sleep(20);
  }
}

inline DWORD WINAPI TypeIntoTheDialog(LPVOID param) {
  const char* text = static_cast<const char*>(param);
  HWND dialog = WaitForTheDialog();
  if (!dialog) return 0;
  Sleep(300);
  TypeFromThread(text);
  SendKeyEvent(VK_RETURN, false);
  SendKeyEvent(VK_RETURN, true);
  return 0;
}

}  // namespace e2e
