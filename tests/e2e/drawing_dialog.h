// The drawing dialog answered by the user's hand: a thread of the test waits for the options of
// a drawing being read ("Load DXF/DWG Drawing") or written ("Save DXF/DWG Drawing"), sets "Use as Library element" and "With Lines"
// as wanted by clicks, steps down the unit list with the keyboard and presses OK (or Cancel), while the program's thread
// runs the dialog's loop. What it saw is kept for the report.
#pragma once

#include <windows.h>

#include <string>

#include "tests/e2e/dialog_hand.h"

namespace e2e {

struct DrawingAnswer {
  bool asLibraryElement;
  bool withLines;
  int unitSteps;       // Down keys in the unit list from the first unit (metres)
  bool seen;
  std::string unitShown;  // the scale shown for the chosen unit
  const char* caption = "Load DXF/DWG Drawing";  // the reading or the writing variant
  bool cancel = false;                            // Cancel in place of OK
};

const int kDrawingAsLibElem = 32, kDrawingWithLines = 34, kDrawingUnit = 36,
          kDrawingUnitScale = 58;

inline DWORD WINAPI AnswerDrawingDialog(LPVOID param) {
  DrawingAnswer* a = static_cast<DrawingAnswer*>(param);
  HWND d = WaitForDialog(a->caption);
  if (!d) return 0;
  a->seen = true;
  SetCheck(d, kDrawingAsLibElem, a->asLibraryElement);
  SetCheck(d, kDrawingWithLines, a->withLines);
  if (a->unitSteps > 0) {
    ClickControl(d, kDrawingUnit);  // the list drops down
    for (int i = 0; i < a->unitSteps; ++i) {
      SendKeyEvent(VK_DOWN, false);
      SendKeyEvent(VK_DOWN, true);
      Sleep(50);
    }
    SendKeyEvent(VK_RETURN, false);
    SendKeyEvent(VK_RETURN, true);
    Sleep(250);
  }
  a->unitShown = FieldText(d, kDrawingUnitScale);
  ClickControl(d, a->cancel ? IDCANCEL : IDOK);
  return 0;
}

// Starts the hand for the next drawing dialog; the caller waits for the thread after the
// command that opens the dialog.
inline HANDLE HandForDrawingDialog(DrawingAnswer* answer) {
  return CreateThread(nullptr, 0, AnswerDrawingDialog, answer, 0, nullptr);
}

inline void WaitForHand(HANDLE hand) {
  if (!hand) return;
  WaitForSingleObject(hand, 20000);
  CloseHandle(hand);
}

}  // namespace e2e
