// The autosave timer: a system timer without a window, armed at every model reset with the
// interval of the Config option SavingTime (minutes; negative: the same interval with a
// question before saving). Its procedure runs from the GUI thread's message loop.
#include "model/model.h"
#include "model/model_hooks.h"
#include "core/sys_check.h"

#include <stdlib.h>

UINT_PTR AutoSaveTimerId = 0;
UINT AutoSaveInterval = 0;

static const UINT kMillisecondsPerMinute = 60000;

void StopAutoSaveTimer() {
  if (AutoSaveTimerId) KX_CHECK(KillTimer(nullptr, AutoSaveTimerId));
  AutoSaveTimerId = 0;
  AutoSaveInterval = 0;
}

void StartAutoSaveTimer() {
  StopAutoSaveTimer();
  int minutes = SavingTime.Get();
  if (minutes == 0) return;
  UINT interval = (UINT)abs(minutes) * kMillisecondsPerMinute;
  AutoSaveTimerId = KX_CHECK(SetTimer(nullptr, 0, interval, AutoSaveTimerProc));
  if (AutoSaveTimerId) AutoSaveInterval = interval;
}

void CALLBACK AutoSaveTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time) {
  StopAutoSaveTimer();
  HookAutoSaveModel();
  StartAutoSaveTimer();
}
