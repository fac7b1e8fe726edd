// Dialog texts by number (caption and control texts from a base number), showing and enabling
// dialog controls, the dialogs' context help, lengths and angles in the user's units, and the
// version texts.
#include "core/core.h"

void SetDialogTexts(int base, HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(child);
    int number = id >= 1 && id <= 99 ? base + id : id;
    if (number <= base) continue;
    char* text = GetStringText(number);
    if (!text) continue;
    SetWindowTextA(child, text);
    Free(text);
  }
  char* caption = GetStringText(base);
  if (caption) {
    SetWindowTextA(dialog, caption);
    Free(caption);
  }
}

void ShowDialogItem(HWND dialog, int id, bool shown) {
  HWND control = GetDlgItem(dialog, id);
  if (control) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void EnableDialogItem(HWND dialog, int id, bool enabled) {
  HWND control = GetDlgItem(dialog, id);
  if (control) EnableWindow(control, enabled ? TRUE : FALSE);
}

void SetContextHelpStyle(HWND dialog) {
  SetWindowLongA(dialog, GWL_EXSTYLE, GetWindowLongA(dialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
}

int DialogContextHelp(int base, HWND dialog, HELPINFO* help) {
  // the help record must be the system's own (28 bytes on 32-bit Windows)
  if (!help || help->cbSize != sizeof(HELPINFO) || help->iCtrlId <= 0) return 0;
  RECT rect = {0, 0, 0, 0};
  HWND control = GetDlgItem(dialog, help->iCtrlId);
  if (control) GetWindowRect(control, &rect);
  POINT at = help->MousePos;
  if (help->iCtrlId < 100 && HookShowPopupHelp(dialog, dialog, base + help->iCtrlId, &at, &rect))
    return 1;
  return HookShowPopupHelp(dialog, dialog, help->iCtrlId, &at, &rect) ? 1 : 0;
}

INT_PTR StdDialogMessage(int base, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HELP:
      return DialogContextHelp(base, dialog, (HELPINFO*)lParam);
    case WM_INITDIALOG:
      SetDialogTexts(base, dialog);
      SetContextHelpStyle(dialog);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == 9) {
        HookShowPopupHelp(dialog, dialog, base, nullptr, nullptr);
        return 1;
      }
      return 0;
    case WM_SYSCOMMAND:
      return HookIsHelpWindowOpen() ? 1 : 0;
  }
  return 0;
}

int ParseLength(const char* text, double* value) { return HookParseItemValue(kUnitLength, text, value); }
int ParseAngle(const char* text, double* value) { return HookParseItemValue(kUnitAngle, text, value); }
int FormatLength(char* buffer, double value) { return HookFormatItemValue(kUnitLength, buffer, value); }
int FormatAngle(char* buffer, double value) { return HookFormatItemValue(kUnitAngle, buffer, value); }

const char* GetVersionText() { return "2.03"; }
const char* GetVersionSuffix() { return " "; }
