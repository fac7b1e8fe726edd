// Demo recording: the journal-record hook turns every input event of the desktop into an event
// record of the demo file, with its time since the start, the window events that came before a
// mouse event and its place in the menu item or dialog control under the mouse. The toggle key
// switches sound recording; Ctrl+Break ends the demo. Also the hooks a demo installs and removes.
#include "demo/demo.h"

#include <stdio.h>
#include <string.h>

#include "core/sys_check.h"
#include "display/redraw_service.h"

HHOOK JournalRecordHandle = nullptr, JournalPlaybackHandle = nullptr, CallWndHookHandle = nullptr,
      GetMsgHookHandle = nullptr;
MsgFilterNode* DemoFilterRegistration = nullptr;
DWORD RecordStartTick = 0;
bool RecordJournalPaused = false;
bool RecordSoundEnabled = false;

static bool IsKeyMessage(uint32_t m) { return m >= WM_KEYDOWN && m <= WM_SYSDEADCHAR; }
static bool IsMouseMessage(uint32_t m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }

void TraceDemoRecord(char kind, const DemoEventRecord& r) {
  const char* name = GetMessageName(r.message);
  char number[16];
  if (!name) snprintf(number, sizeof number, "%u", r.message), name = number;
  int x = IsMouseMessage(r.message) ? (int)r.paramL : 0;
  int y = IsMouseMessage(r.message) ? (int)r.paramH : 0;
  TraceMasked(kDemoTrace, "%c  %13s: (%08x %08x %08x %5ld) (%3d,%3d) (%3d,%3d,%3d,%3d) %08x %04x\n",
              kind, name, r.window, r.paramL, r.paramH, (long)r.time, x, y, (int)r.rect.left,
              (int)r.rect.top, (int)r.rect.right, (int)r.rect.bottom, r.position, r.syncCounts);
}

// ---- the hooks ----------------------------------------------------------------------------------

static void Unhook(HHOOK* hook) {
  if (*hook) KX_CHECK(UnhookWindowsHookEx(*hook));
  *hook = nullptr;
}

// The hooks of a recording or a playback, in their order; false when one cannot be installed
// (those installed are removed again).
bool InstallDemoHooks(bool playing) {
  HINSTANCE module = GetModuleHandleA(nullptr);
  DWORD thread = GetCurrentThreadId();
  HHOOK* journal = playing ? &JournalPlaybackHandle : &JournalRecordHandle;
  *journal = playing
                 ? KX_CHECK(SetWindowsHookExA(WH_JOURNALPLAYBACK, JournalPlaybackHook, module, 0))
                 : KX_CHECK(SetWindowsHookExA(WH_JOURNALRECORD, JournalRecordHook, module, 0));
  bool ok = *journal != nullptr;
  if (ok) ok = (DemoFilterRegistration = AddDemoMsgFilterHook(DemoMsgFilter)) != nullptr;
  if (ok && playing)
    ok = (GetMsgHookHandle = KX_CHECK(
              SetWindowsHookExA(WH_GETMESSAGE, DemoGetMsgHook, nullptr, thread))) != nullptr;
  if (ok)
    ok = (CallWndHookHandle = KX_CHECK(
              SetWindowsHookExA(WH_CALLWNDPROC, DemoCallWndHook, nullptr, thread))) != nullptr;
  TraceMasked(kDemoTrace, "Demo hooks %s: journal %p, call-window %p, get-message %p\n",
              ok ? "installed" : "failed", (void*)*journal, (void*)CallWndHookHandle,
              (void*)GetMsgHookHandle);
  return ok;
}

void RemoveDemoHooks() {
  Unhook(&JournalRecordHandle);
  Unhook(&JournalPlaybackHandle);
  RemoveMsgFilterHook(DemoFilterRegistration);
  DemoFilterRegistration = nullptr;
  Unhook(&GetMsgHookHandle);
  Unhook(&CallWndHookHandle);
}

// ---- starting and stopping ----------------------------------------------------------------------

static void Inform(int textId) { MessageById(kMsgIconInfo, kMsgDemoCaption, textId); }

// The toggle key pressed at the start: sound starts with the first record.
static void RecordSoundAtStart() {
  if (!RecordSoundEnabled || !WaveIn.prepared || !SoundAtStartEnabled()) return;
  EVENTMSG press = {};
  press.message = WM_KEYDOWN;
  press.paramL = kDemoToggleKey;
  press.paramH = kDemoToggleKey;
  press.time = RecordStartTick;
  RecordEvent(press);
}

// Karaoke: recording starts beside a playback that owns the hooks.
void StartKaraokeRecording() {
  DemoRecording = true;
  RecordSoundEnabled = true;
  RecordStartTick = GetTickCount();
  if (WaveInDevices) StartWaveRecording();
  RecordSoundAtStart();
  RefreshDemoInfoLine();
}

int StartRecording(int withModel) {
  TraceMasked(kDemoTrace, ">> StartRecording\n");
  TraceMasked(kDemoTrace, "   frame %p, view %p, menu %p\n", (void*)MainFrameWindow,
              (void*)ViewWindow, (void*)GetDemoMenu());
  if (JournalRecordHandle || JournalPlaybackHandle) return 0;
  DemoRecording = true;
  if (withModel) DemoWithModel = true;
  if (!OpenSelectedRecordFile(kDemoRecord)) {  // nothing swapped yet: nothing to give back
    DemoRecording = false;
    DemoWithModel = false;
    return 0;
  }
  bool ok = PrepareDemo(1) == 1;
  if (ok) {
    Inform(kMsgDemoRecordingStarts);
    ok = InstallDemoHooks(false);
    if (!ok) {
      RemoveDemoHooks();
      MessageById(kMsgWarning, kMsgDemoCaption, kMsgDemoNoHooks);
    }
  }
  if (!ok) {
    CloseOutFile();
    UndoDemo();
    DemoRecording = false;
    DemoWithModel = false;
    RefreshDemoInfoLine();
    return 0;
  }
  ClearDialogs(0);
  RecordJournalPaused = false;
  RecordStartTick = GetTickCount();
  if (RecordSoundEnabled && WaveInDevices) {
    StartWaveRecording();
    RecordStartTick = GetTickCount();
  }
  RecordSoundAtStart();
  RefreshDemoInfoLine();
  return 1;
}

void StopRecording() {
  if (!DemoRecording) return;
  TraceMasked(kDemoTrace, ">> StopRecording at %d\n", (int)(GetTickCount() - RecordStartTick));
  if (WaveIn.prepared) {
    StopWaveRecording();
    // the buffers come back to the worker, which writes them: it ends before the file does
    WaitWaveWorker(WaveIn, 3000);
  }
  if (!DemoKaraoke) {
    RemoveDemoHooks();
    ClearDialogs(1);
  }
  if (DemoOut.buffer) FinishDemoFile();
  CloseOutFile();
  DemoRecording = false;
  WaveInRunning = false;
  RefreshDemoInfoLine();
  TraceMasked(kDemoTrace, "<< StopRecording at %d\n", (int)(GetTickCount() - RecordStartTick));
  if (DemoKaraoke) return;
  Inform(kMsgDemoRecordingEnded);
  UndoDemo();
  DemoWithModel = false;
  if (GetSelectedRecordItem()) SelectRecordItem(GetSelectedRecordItem(), 1);
}

void StopDemo() {
  if (DemoRecording) StopRecording();
  if (DemoPlaying) StopPlayback();
}

// ---- the journal --------------------------------------------------------------------------------

// The place of a mouse event in the open menu: the rectangle of the menu it is in (a popup
// initialised but not yet shown: its parent's), the item under it when the pointer is on the
// item the mouse selected last.
static void PlaceInMenu(DemoEventRecord* r) {
  MenuChainNode* node = MenuChainLast;
  if (!node->window && node != MenuChain) {
    MenuChainNode* before = MenuChain;
    while (before->next != node) before = before->next;
    node = before;
  }
  r->rect = {(int32_t)node->rect.left, (int32_t)node->rect.top, (int32_t)node->rect.right,
             (int32_t)node->rect.bottom};
  r->position |= kDemoMenuRelative;
  POINT p = {(LONG)(int32_t)r->paramL, (LONG)(int32_t)r->paramH};
  if (CurrentMenuItem && PtInRect(&CurrentMenuItemRect, p))
    r->position |= (uint32_t)CurrentMenuItem & kDemoTargetMask;
}

// The place of a mouse event in the top dialog: the control under it (when the dialog finds it
// again by its identifier), else the dialog itself with identifier 0.
static void PlaceInDialog(DemoEventRecord* r) {
  HWND dialog = DialogStack->dialog;
  POINT p = {(LONG)(int32_t)r->paramL, (LONG)(int32_t)r->paramH};
  HWND under = WindowFromPoint(p);
  HWND target = dialog;
  int id = 0;
  if (under && under != dialog) {
    int control = GetDlgCtrlID(under);
    if (control && GetDlgItem(dialog, control) == under) target = under, id = control;
  }
  RECT rect = {};
  GetWindowRect(target, &rect);
  r->rect = {(int32_t)rect.left, (int32_t)rect.top, (int32_t)rect.right, (int32_t)rect.bottom};
  r->position |= ((uint32_t)id & kDemoTargetMask) | kDemoDialogRelative;
}

// The toggle key: false when the record is not to be stored.
static bool ToggleSound(DemoEventRecord* r) {
  if (!RecordSoundEnabled || !WaveIn.prepared || r->message == WM_KEYUP) return false;
  bool on = WaveInRunning;
  TraceMasked(kDemoTrace, "Sound Recording %s\n", on ? "off" : "on");
  if (on) {
    PauseWaveRecording();
    RefreshDemoInfoLine();
    return false;
  }
  int32_t channels, bits, rate;
  if (DemoKaraoke)
    channels = DemoHeader.channels, bits = DemoHeader.bitsPerSample,
    rate = DemoHeader.samplesPerSec;
  else
    GetDemoRecordFormat(&channels, &bits, &rate);
  r->message = kDemoSoundStart;
  r->paramL = (uint32_t)channels;
  r->paramH = (uint32_t)bits;
  r->window = (uint32_t)rate;
  ResumeWaveRecording();
  RefreshDemoInfoLine();
  return true;
}

void RecordEvent(const EVENTMSG& event) {
  DemoEventRecord r = DemoRecordFromEvent(event);
  if (IsKeyMessage(r.message) && (r.paramL & 0xFF) == (uint32_t)kDemoStopKey) {
    TraceMasked(kDemoTrace, r.paramL == (uint32_t)kDemoStopKey ? " --- VK_CANCEL\n"
                                                               : " --- VK_CANCEL(&0xFF!)\n");
    StopDemo();
    return;
  }
  r.time = event.time - RecordStartTick;
  if ((r.message == WM_KEYDOWN || r.message == WM_KEYUP) &&
      (r.paramL & 0xFF) == (uint32_t)kDemoToggleKey && !ToggleSound(&r))
    return;
  if (IsMouseMessage(r.message)) {
    if (MenuChain)
      PlaceInMenu(&r);
    else if (DialogStack)
      PlaceInDialog(&r);
    r.syncCounts = LiveCounts;
    LiveCounts = 0;
  }
  TraceDemoRecord('>', r);
  if (!AppendDemoRecord(r)) {
    TraceMasked(kDemoTrace, "Demo file not written: the recording ends\n");
    StopRecording();
  }
}

LRESULT CALLBACK JournalRecordHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code < 0) return CallNextHookEx(JournalRecordHandle, code, wParam, lParam);
  switch (code) {
    case HC_ACTION:
      if (!RecordJournalPaused && lParam) RecordEvent(*(const EVENTMSG*)lParam);
      break;
    case HC_SYSMODALON: RecordJournalPaused = true; break;
    case HC_SYSMODALOFF: RecordJournalPaused = false; break;
  }
  return 0;
}
