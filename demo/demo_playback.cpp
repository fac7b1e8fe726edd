// Demo playback: the journal-playback hook hands the recorded events to the system at their
// times, each mouse event moved by the offset of the live window and held back until the menus
// and dialogs it waits for have opened; sound stretches start at their sound-start events.
// Karaoke mode records new sound beside it, capture mode writes a log of the screen areas to
// capture. Ctrl+Break, the Apps key or the system's journal cancel end it.
#include "demo/demo.h"

#include <stdio.h>
#include <string.h>

#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "interaction/rubber_service.h"

DWORD PlayStartTick = 0;
int32_t PlayCaptureTime = 0;
bool PlayJournalPaused = false;
int PlayWaitCount = 0;

namespace {
bool KeyButtonFlag = false, PreviousFlag = false;
bool PlayTraced = false;  // the current record was traced as played
bool ReplaceAfterKaraoke = false;
HANDLE CaptureFile = nullptr;
UINT SavedDoubleClickTime = 0;  // 0: not changed

bool IsMouseMessage(uint32_t m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }
bool IsKeyMessage(uint32_t m) { return m >= WM_KEYDOWN && m <= WM_SYSDEADCHAR; }
bool IsButtonMessage(uint32_t m) { return m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK; }

void Inform(int textId) { MessageById(kMsgIconInfo, kMsgDemoCaption, textId); }

void TraceLeftOver(const char* what, uint32_t counts) {
  for (int f = 0; f < kSyncFieldCount; ++f)
    if (SyncFieldValue(counts, f))
      TraceMasked(kDemoTrace, "*** %s %s remained: %d\n", what, SyncFieldName(f),
                  SyncFieldValue(counts, f));
}

// The path of a file in Demo\ below the working folder.
void RecordPath(const char* name, char* path, size_t size) {
  snprintf(path, size, "%sDemo\\%s", GetDemoWorkFolder(), name);
}

bool OpenCaptureFile() {
  if (GetFileAttributesA(DemoCapturePath) != INVALID_FILE_ATTRIBUTES) {
    if (MessageByIdf(kMsgYesNo | kMsgIconQuestion, kMsgDemoCaption, kMsgDemoCaptureReplace, 's',
                     DemoCapturePath) != IDYES)
      return false;
    DeleteFileA(DemoCapturePath);
  }
  CaptureFile = CreateFileA(DemoCapturePath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (CaptureFile == INVALID_HANDLE_VALUE) {
    CaptureFile = nullptr;
    MessageByIdf(kMsgWarning, kMsgDemoCaption, kMsgDemoCaptureCreate, 's', DemoCapturePath);
    return false;
  }
  return true;
}

// Playing a demo whose file is open for reading: the environment, the hooks, the sound and the
// first event. On a failure everything is given back and 0 returned.
int BeginPlaying() {
  if (PrepareDemo(0) != 1) {
    CloseInFile();
    UndoDemo();
    DemoPlaying = false;
    return 0;
  }
  DemoIn.soundReadPos = SetFilePointer(DemoIn.handle, 0, nullptr, FILE_CURRENT);
  if (!InstallDemoHooks(true)) {
    RemoveDemoHooks();
    MessageById(kMsgWarning, kMsgDemoCaption, kMsgDemoNoHooks);
    CloseInFile();
    UndoDemo();
    DemoPlaying = false;
    return 0;
  }
  if (DemoCapture && !OpenCaptureFile()) {
    StopPlayback();
    return 0;
  }
  if (DemoSoundPlayback && !DemoKaraoke && WaveOutDevices) StartWavePlaying();
  // the offset first: the first records loaded are moved by it too
  ComputePlaybackOffset();
  LoadFirstPlaybackEvent();
  RefreshDemoInfoLine();
  return DemoPlaying ? 1 : 0;
}

bool OtherDemoRuns() { return JournalRecordHandle || JournalPlaybackHandle; }
}  // namespace

// ---- the double-click time ----------------------------------------------------------------------

void SaveDemoDoubleClickTime(int recorded) {
  if (recorded <= 0) return;
  if (!SavedDoubleClickTime) SavedDoubleClickTime = GetDoubleClickTime();
  SetDoubleClickTime((UINT)recorded + 50);
}

void RestoreDemoDoubleClickTime() {
  if (!SavedDoubleClickTime) return;
  SetDoubleClickTime(SavedDoubleClickTime);
  SavedDoubleClickTime = 0;
}

// ---- starting -----------------------------------------------------------------------------------

int Demo(const char* file) {
  TraceMasked(kDemoTrace, ">> Demo\n");
  int result = 0;
  if (!OtherDemoRuns() && file && file[0]) {
    DemoPlaying = true;
    DemoKaraoke = false;
    DemoWithModel = false;
    DemoCapture = false;
    if (OpenDemoFile(kDemoPlay, file, 1))
      result = BeginPlaying();
    else  // nothing swapped yet: nothing to give back
      DemoPlaying = false;
  }
  TraceMasked(kDemoTrace, "<< Demo -> %d\n", result);
  return result;
}

int StartPlayback() {
  TraceMasked(kDemoTrace, ">> StartPlayback\n");
  int result = 0;
  if (!OtherDemoRuns()) {
    DemoPlaying = true;
    if (OpenSelectedRecordFile(kDemoPlay))
      result = BeginPlaying();
    else
      DemoPlaying = false;
  }
  TraceMasked(kDemoTrace, "<< StartPlayback -> %d\n", result);
  return result;
}

int StartKaraoke() {
  if (OtherDemoRuns() || !GetSelectedRecordItem()) {
    if (!GetSelectedRecordItem()) MessageById(kMsgWarning, kMsgDemoCaption, kMsgDemoNoRecordItem);
    return 0;
  }
  DemoKaraoke = true;
  RecordSoundEnabled = true;
  ReplaceAfterKaraoke = false;
  if (!OpenDemoFile(kDemoRecord, "_tmp_.dem", 0) || !StartPlayback()) {
    // a failed start has given back what it took; only the new file is left to close
    CloseOutFile();
    DemoKaraoke = false;
    return 0;
  }
  StartKaraokeRecording();
  return 1;
}

// ---- the events ---------------------------------------------------------------------------------

void LoadFirstPlaybackEvent() {
  PlayJournalPaused = false;
  PlayWaitCount = 0;
  PlayStartTick = GetTickCount();
  NextPlaybackEvent();
  if (DemoPlaying && PlayRecord.message == WM_KEYUP) NextPlaybackEvent();
  PlayRecord.time = 0;
  PlayEvent.time = 0;
  PlayStartTick = GetTickCount();
  KeyButtonFlag = PreviousFlag = false;
  PlayCaptureTime = 0;
}

void NextPlaybackEvent() {
  DemoEventRecord r;
  if (!NextDemoRecord(&r)) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    PlayEvent = {};
    PlayEvent.message = WM_MOUSEMOVE;
    PlayEvent.paramL = (UINT)cursor.x;
    PlayEvent.paramH = (UINT)cursor.y;
    PlayEvent.time = 0;
    StopPlayback();
    return;
  }
  PlayRecord = r;
  PlayTraced = false;
  KeyButtonFlag = IsKeyMessage(r.message) || IsButtonMessage(r.message);
  if (DemoKaraoke && DemoRecording && r.message != kDemoSoundStart && !AppendDemoRecord(r))
    StopRecording();
  TraceDemoRecord('(', r);
  TraceLeftOver("Presynchronized", LiveCounts);
  TraceLeftOver("Unsynchronized", PendingCounts);
  if (IsMouseMessage(r.message)) {
    PlayRecord.paramL += (uint32_t)DemoPlaybackOffset.x;
    PlayRecord.paramH += (uint32_t)DemoPlaybackOffset.y;
    PlayRecord.rect.left += DemoPlaybackOffset.x, PlayRecord.rect.right += DemoPlaybackOffset.x;
    PlayRecord.rect.top += DemoPlaybackOffset.y, PlayRecord.rect.bottom += DemoPlaybackOffset.y;
  }
  if (r.message >= WM_KEYDOWN && r.message <= WM_SYSDEADCHAR && (r.paramL & 0xFF) != VK_NUMLOCK) {
    uint32_t scan = (r.paramL >> 8) & 0xFF;
    if (r.paramH & 0x8000) scan |= 0x80;
    PlayRecord.paramH = (r.paramH & ~0xFFu) | scan;
  }
  if (PlayRecord.position & kDemoMenuBarStart) {
    HWND owner = DialogStack ? DialogStack->dialog : MainFrameWindow;
    if (owner) {
      ClearMenus();
      RECT bar;
      GetMenuBarRect(owner, &bar);
      PushMenu(GetMenu(owner), owner, &bar, false);
    }
  } else if ((PlayRecord.position & kDemoMenuRelative) &&
             SyncFieldValue(PlayRecord.syncCounts, kSyncMenuSelect) &&
             CurrentMenuItem == (int)(PlayRecord.position & kDemoTargetMask)) {
    TraceMasked(kDemoTrace, "Menuitem already synchronized\n");
    PlayRecord.syncCounts &= ~(15u << (4 * kSyncMenuSelect));
  }
  PlayEvent = DemoEventFromRecord(PlayRecord);
  PendingCounts += PlayRecord.syncCounts;
  if (MatchSyncCounts(LiveCounts)) RepositionEvent();
}

// HC_GETNEXT: the current event copied out, and the time to wait for it (0: due now).
static LRESULT GetNextEvent(EVENTMSG* out) {
  for (;;) {
    if (PlayJournalPaused) return 0;
    *out = PlayEvent;
    if (!DemoPlaying) return 0;  // the end: the pointer stays where it is
    if (IdleWaitCount) {
      TraceMasked(kDemoTrace, "Waiting for WM_ENTERIDLE\n");
      --IdleWaitCount;
      if (IdleWaitCount < 0) IdleWaitCount = 0;
      return 20;
    }
    long wait = (long)(PlayRecord.time + (DWORD)PlayCaptureTime + PlayStartTick - GetTickCount());
    if (wait > 0) {
      if (DemoCapture) Capture(nullptr, PreviousFlag ? 1 : 0);
      PreviousFlag = KeyButtonFlag;
      return wait;
    }
    if (PlayRecord.message != kDemoSoundStart) break;
    if (DemoSoundPlayback && WaveOut.prepared && !DemoKaraoke) {
      if (WaveOutStarted && !DemoIn.lastSound) return 1000;
      QueueWaveOutput();
    }
    NextPlaybackEvent();
  }
  if (PendingCounts) {
    ++PlayWaitCount;
    if (PlayWaitCount <= 20) {
      for (int f = 0; f < kSyncFieldCount; ++f)
        if (SyncFieldValue(PendingCounts, f))
          TraceMasked(kDemoTrace, "Waiting to synchronize %s (%d)\n", SyncFieldName(f),
                      SyncFieldValue(PendingCounts, f));
      return 50;
    }
    if (PlayRecord.message == WM_MOUSEMOVE) {
      TraceMasked(kDemoTrace, "***** ABORTED *******\n");
      StopPlayback();
      return 0;
    }
  }
  if (!PlayTraced) TraceDemoRecord('<', PlayRecord);
  PlayTraced = true;
  PlayWaitCount = 0;
  return 0;
}

LRESULT CALLBACK JournalPlaybackHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code < 0) return CallNextHookEx(JournalPlaybackHandle, code, wParam, lParam);
  switch (code) {
    case HC_GETNEXT: return lParam ? GetNextEvent((EVENTMSG*)lParam) : 0;
    case HC_SKIP:
      if (DemoPlaying) NextPlaybackEvent();
      break;
    case HC_SYSMODALON: PlayJournalPaused = true; break;
    case HC_SYSMODALOFF: PlayJournalPaused = false; break;
  }
  return 0;
}

LRESULT CALLBACK DemoGetMsgHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code < 0) return CallNextHookEx(GetMsgHookHandle, code, wParam, lParam);
  const MSG* m = (const MSG*)lParam;
  if (code == HC_ACTION && m &&
      (m->message == WM_CANCELJOURNAL ||
       (m->message == WM_KEYDOWN && (m->wParam == VK_CANCEL || m->wParam == VK_APPS)))) {
    if (JournalRecordHandle) StopRecording();
    if (JournalPlaybackHandle) StopPlayback();
  }
  return 0;
}

// ---- capture lines ------------------------------------------------------------------------------

void Capture(const ScreenRect* rect, int flag) {
  if (!DemoCapture || !CaptureFile) return;
  DWORD start = GetTickCount();
  RECT r = DemoCaptureRect;
  if (rect) {
    POINT origin = {0, 0};
    if (ViewWindow) ClientToScreen(ViewWindow, &origin);
    r = {rect->left + origin.x, rect->top + origin.y, rect->right + origin.x,
         rect->bottom + origin.y};
  }
  char line[160];
  int n = snprintf(line, sizeof line, "Capture(%d) at %6d(%6d) from (%d,%d,%d,%d)\n", flag,
                   (int)(start - (DWORD)PlayCaptureTime - PlayStartTick), (int)PlayCaptureTime,
                   (int)r.left, (int)r.top, (int)r.right, (int)r.bottom);
  DWORD put = 0;
  if (n > 0) KX_CHECK(WriteFile(CaptureFile, line, (DWORD)n, &put, nullptr));
  PlayCaptureTime += (int32_t)(GetTickCount() - start);
}

// ---- stopping -----------------------------------------------------------------------------------

int ReplaceWithKaraokeFile(const char* original, const char* karaoke) {
  char backup[MAX_PATH];
  const char* name = strrchr(original, '\\');
  const char* dot = strrchr(name ? name : original, '.');
  size_t keep = dot ? (size_t)(dot - original) : strlen(original);
  snprintf(backup, sizeof backup, "%.*s.bak", (int)keep, original);
  // the original stays until its copy is made; then the new file takes its place in one move
  if (!KX_CHECK(CopyFileA(original, backup, FALSE))) {
    MessageByIdf(kMsgWarning, kMsgDemoCaption, kMsgDemoCreate, 's', backup);
    return 0;
  }
  if (!KX_CHECK(
          MoveFileExA(karaoke, original, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))) {
    MessageByIdf(kMsgWarning, kMsgDemoCaption, kMsgDemoCreate, 's', original);
    return 0;
  }
  TraceMasked(kDemoTrace, "Karaoke: %s replaced, the former kept as %s\n", original, backup);
  return 1;
}

void StopPlayback() {
  if (!DemoPlaying) return;
  TraceMasked(kDemoTrace, ">> StopPlayback at %d\n", (int)(GetTickCount() - PlayStartTick));
  RemoveDemoHooks();
  ClearDialogs(1);
  EndWavePlaying();
  if (WaveIn.prepared) StopWaveRecording();
  if (DemoKaraoke && DemoIn.handle) ReadNextBlock(0);
  CloseInFile();
  DemoPlaying = false;
  if (DemoKaraoke && DemoRecording) {
    StopRecording();
    ReplaceAfterKaraoke = true;
  }
  RestoreDemoDoubleClickTime();
  if (DemoCapture) {
    if (CaptureFile) CloseHandle(CaptureFile);
    CaptureFile = nullptr;
    DemoCapture = false;
  }
  RefreshDemoInfoLine();
  Inform(kMsgDemoPlaybackEnded);
  EscapeAllTools();
  UndoDemo();
  char name[MAX_PATH], original[MAX_PATH], karaoke[MAX_PATH];
  if (ReplaceAfterKaraoke && GetSelectedRecordFile(name, sizeof name)) {
    RecordPath(name, original, sizeof original);
    RecordPath("_tmp_.dem", karaoke, sizeof karaoke);
    if (GetFileAttributesA(karaoke) != INVALID_FILE_ATTRIBUTES)
      ReplaceWithKaraokeFile(original, karaoke);
  }
  ReplaceAfterKaraoke = false;
  DemoKaraoke = false;
  TraceMasked(kDemoTrace, "<< StopPlayback at %d\n", (int)(GetTickCount() - PlayStartTick));
  if (MainFrameWindow) DrawFullPicture();
}
