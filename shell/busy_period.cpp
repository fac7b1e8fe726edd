// The busy cursor of long operations: ten sandglass frames (TimerCursor0..9) shown in turn
// while the mouse is over the frame, the mouse captured for the frame, and the poll that turns
// a click or Escape into a request to stop that the user confirms.
#include "core/core.h"
#include "core/sys_check.h"
#include "shell/shell.h"
#include "shell/shell_model_hooks.h"
#include "shell/lower_hooks.h"

#include <mmsystem.h>

static HCURSOR Frames[kBusyCursorFrames];
static int FramesLoaded = 0;
static RECT BusyFrameRect;
static int BusyDepth = 0;
static HCURSOR SavedCursor = nullptr;
static HWND SavedCapture = nullptr;
static int CurrentFrame = 0;
static int MouseInside = 0;
static int Captured = 0;
static DWORD LastFrameChange = 0;
static DWORD LastPoll = 0;
static int AbortFlag = 0;

const DWORD kBusyFramePeriod = 500;  // milliseconds between two frames
const DWORD kBusyPollPeriod = 1000;  // milliseconds between two looks at the queue
const int kMsgBusyCaption = 9010;
const int kMsgBusyStop = 9011;

void LoadBusyCursors() {
  if (FramesLoaded) return;
  HINSTANCE instance = AppInstance ? AppInstance : GetModuleHandleA(nullptr);
  for (int i = 0; i < kBusyCursorFrames; ++i) {
    char name[16];
    wsprintfA(name, "TimerCursor%d", i);
    Frames[i] = KX_CHECK(LoadCursorA(instance, name));
    if (!Frames[i]) {
      TraceToFile("Busy cursor %s is missing\n", name);
      Frames[i] = LoadCursor(nullptr, IDC_WAIT);
    }
  }
  if (MainFrameWindow) KX_CHECK(GetWindowRect(MainFrameWindow, &BusyFrameRect));
  FramesLoaded = 1;
}

void FreeBusyCursors() {
  if (!FramesLoaded) return;
  // cursors loaded from resources are shared: they are forgotten, not destroyed
  for (int i = 0; i < kBusyCursorFrames; ++i) Frames[i] = nullptr;
  FramesLoaded = 0;
}

int BusyCursorsLoaded() { return FramesLoaded; }
int BusyCursorFrame() { return BusyDepth > 0 && FramesLoaded ? CurrentFrame : -1; }

static int PointInFrame(POINT p) { return PtInRect(&BusyFrameRect, p) != 0; }

static void CaptureForFrame() {
  if (MainFrameWindow && !Captured) {
    SetCapture(MainFrameWindow);
    Captured = 1;
  }
}

static void GiveBackCapture() {
  if (!Captured) return;
  if (SavedCapture)
    SetCapture(SavedCapture);
  else
    ReleaseCapture();
  Captured = 0;
}

void BeginBusy() {
  if (!FramesLoaded) return;
  if (BusyDepth++ > 0) return;
  CurrentFrame = 0;
  SavedCursor = SetCursor(Frames[0]);
  SavedCapture = GetCapture();
  Captured = 0;
  CaptureForFrame();
  MouseInside = 1;
  LastFrameChange = LastPoll = timeGetTime();
  AbortFlag = 0;
}

void EndBusy() {
  if (BusyDepth == 0) {
    if (SavedCursor) SetCursor(SavedCursor);
    return;
  }
  if (--BusyDepth > 0) return;
  GiveBackCapture();
  SetCursor(SavedCursor);
}
// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetShellTexturesHooks(), true);

// Timer messages are dropped; mouse messages are taken, a move deciding whether the mouse is
// over the frame and a press asking to stop; key messages are taken up to the release of
// Escape, which asks to stop.
static void CleanQueue() {
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
  while (PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    if (m.message == WM_MOUSEMOVE) {
      MouseInside = PointInFrame(m.pt);
      if (MouseInside)
        CaptureForFrame();
      else
        GiveBackCapture();
    }
    if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN ||
        m.message == WM_MBUTTONDOWN)
      AbortFlag = 1;
  }
  while (PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    if (m.message == WM_KEYUP && m.wParam == VK_ESCAPE) {
      AbortFlag = 1;
      break;
    }
  }
}

int BusyTick(int poll) {
  if (BusyDepth == 0) return 0;
  DWORD now = timeGetTime();
  if (MouseInside && now - LastFrameChange >= kBusyFramePeriod) {
    CurrentFrame = (CurrentFrame + 1) % kBusyCursorFrames;
    SetCursor(Frames[CurrentFrame]);
    LastFrameChange = now;
  }
  // the Cancel of an open progress dialog stops the work without a question
  if (poll && !AbortFlag && GetProgressDlg() && PollProgressCancel()) AbortFlag = 1;
  if (AbortFlag || !poll || now - LastPoll < kBusyPollPeriod) return AbortFlag;
  LastPoll = now;
  CleanQueue();
  if (AbortFlag && !AskYesNo(kMsgBusyCaption, kMsgBusyStop)) AbortFlag = 0;
  return AbortFlag;
}

// the model store's hooks into the shell are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetShellModelHooks(), true);
