// Driving the program's modal dialogs from a test: a timer finds the dialog once it is up by its
// caption and runs the test's driver on it (a dialog the driver left open is cancelled); typing
// into fields as a user would; the layout check of a dialog's controls; and the test's ini file
// written and read back.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "core/core.h"
#include "tests/support/test_support.h"

namespace dialog_test {

inline std::string& WantedCaption() {
  static std::string caption;
  return caption;
}
inline std::function<void(HWND)>& Driver() {
  static std::function<void(HWND)> driver;
  return driver;
}
inline HWND& DialogSeen() {
  static HWND seen = nullptr;
  return seen;
}

inline BOOL CALLBACK FindCaptioned(HWND window, LPARAM found) {
  char name[16] = "", caption[64] = "";
  GetClassNameA(window, name, sizeof name);
  GetWindowTextA(window, caption, sizeof caption);
  if (strcmp(name, "#32770") == 0 && WantedCaption() == caption && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

inline HWND FindDialog(const std::string& caption) {
  std::string kept = WantedCaption();
  WantedCaption() = caption;
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindCaptioned, (LPARAM)&dialog);
  WantedCaption() = kept;
  return dialog;
}

inline void CALLBACK DriveDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindDialog(WantedCaption());
  if (!dialog) return;  // not yet: the next tick looks again
  KillTimer(nullptr, id);
  DialogSeen() = dialog;
  std::function<void(HWND)> driver = Driver();
  driver(dialog);
  if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Runs open (which shows the dialog modally) with the driver called on the dialog captioned so.
template <typename Open>
auto RunDialog(const char* caption, std::function<void(HWND)> driver, Open open) {
  WantedCaption() = caption;
  Driver() = std::move(driver);
  DialogSeen() = nullptr;
  SetTimer(nullptr, 0, 50, DriveDialog);
  return open();
}

inline void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

inline std::string Text(HWND dialog, int id) {
  char text[300] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// The field takes the focus, gets the text and loses the focus to the control away.
inline void Type(HWND dialog, int id, const char* text, int away) {
  SetFocus(GetDlgItem(dialog, id));
  SetDlgItemTextA(dialog, id, text);
  SetFocus(GetDlgItem(dialog, away));
}

// The rows of a list box or a combo box's list, top first.
inline std::vector<std::string> ControlRows(HWND control, bool combo) {
  std::vector<std::string> rows;
  UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT, length = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN,
       get = combo ? CB_GETLBTEXT : LB_GETTEXT;
  int n = (int)SendMessageA(control, count, 0, 0);
  for (int i = 0; i < n; ++i) {
    std::vector<char> text((size_t)SendMessageA(control, length, (WPARAM)i, 0) + 1);
    SendMessageA(control, get, (WPARAM)i, (LPARAM)text.data());
    rows.push_back(text.data());
  }
  return rows;
}
inline std::vector<std::string> ListBoxRows(HWND control) { return ControlRows(control, false); }
inline std::vector<std::string> ComboBoxRows(HWND control) { return ControlRows(control, true); }

inline bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// Every visible control lies inside the client rectangle and overlaps no other visible control
// (group boxes hold controls and are left out of the overlap test).
inline ::testing::AssertionResult ControlsFit(HWND dialog) {
  RECT client;
  GetClientRect(dialog, &client);
  struct Placed {
    int id;
    RECT r;
    bool group;
  };
  std::vector<Placed> placed;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    char name[32] = "";
    GetClassNameA(c, name, sizeof name);
    LONG style = GetWindowLongA(c, GWL_STYLE);
    bool group = _stricmp(name, "Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX;
    int id = GetDlgCtrlID(c);
    if (r.left < client.left || r.top < client.top || r.right > client.right ||
        r.bottom > client.bottom)
      return ::testing::AssertionFailure()
             << "control " << id << " (" << r.left << "," << r.top << "," << r.right << ","
             << r.bottom << ") is cut off by the client rectangle " << client.right << "x"
             << client.bottom;
    placed.push_back({id, r, group});
  }
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = i + 1; j < placed.size(); ++j) {
      if (placed[i].group || placed[j].group) continue;
      RECT both;
      if (IntersectRect(&both, &placed[i].r, &placed[j].r))
        return ::testing::AssertionFailure()
               << "controls " << placed[i].id << " and " << placed[j].id << " overlap";
    }
  return ::testing::AssertionSuccess();
}

// The picture of the dialog as the screen shows it, kept as a build artefact.
inline void Shoot(HWND dialog, const char* name) {
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  WriteWindowShot(dialog, KX_ARTEFACT_DIR, name);
}

// ---- units ----------------------------------------------------------------------------------

// While it lives, lengths are shown as "%.3f m" and angles as "%.2f deg" and read back from any
// text that starts with a number (0 for one that does not), as the program's units do.
inline int TestParseUnits(int, const char* text, double* value) {
  char* end = nullptr;
  *value = strtod(text, &end);
  if (end == text) *value = 0;
  return end != text ? 1 : 0;
}
inline int TestFormatUnits(int kind, char* buffer, double value) {
  sprintf(buffer, kind == kUnitLength ? "%.3f m" : "%.2f deg", value);
  return 1;
}
class TestUnits {
 public:
  TestUnits() : kept(CoreHooks) {
    CoreHooks.parseItemValue = TestParseUnits;
    CoreHooks.formatItemValue = TestFormatUnits;
  }
  ~TestUnits() { CoreHooks = kept; }

 private:
  CoreHookTable kept;
};

// ---- the ini file ------------------------------------------------------------------------------

inline bool ForgetOption(Option* option) {
  option->loaded = 0;
  option->found = 0;
  option->modified = 0;
  return true;
}

// The test's ini file gets the text; every option reads it again on its next use.
inline void WriteIni(const std::string& text) {
  UseTestIniFile();
  WriteWholeFile(GetIniFileName(), text);
  ForEachOption(ForgetOption, 1);
}

// A key's value as the ini file holds it (the comment behind it cut off), "-" when missing.
inline std::string IniValue(const char* section, const char* key) {
  char value[300] = "";
  GetPrivateProfileStringA(section, key, "-", value, sizeof value, GetIniFileName());
  std::string v = value;
  size_t hash = v.find('#');
  if (hash != std::string::npos) v = v.substr(0, hash);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
  return v;
}

}  // namespace dialog_test
