// The state words shared by every layer (frame window, key record, SAFE checking) and the table
// of hooks through which core calls up; the owners of the hooks set them when their code is
// part of the program.
#include "core/core.h"

HWND MainFrameWindow = nullptr;
KeyRecord KeyState = {0, 0, 0};
int SafeChecking = 0;
CoreHookTable CoreHooks = {};

void SyncShiftCtrlKeys() {
  SetShiftCtrlKeys((GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
}

void SetShiftCtrlKeys(int shift, int ctrl) {
  int shiftChanged = shift != KeyState.shift, ctrlChanged = ctrl != KeyState.ctrl;
  KeyState.shift = shift;
  KeyState.ctrl = ctrl;
  if (!CoreHooks.keyChanged) return;
  if (shiftChanged) CoreHooks.keyChanged(VK_SHIFT, shift);
  if (ctrlChanged) CoreHooks.keyChanged(VK_CONTROL, ctrl);
}

void EmptyHook() {}
