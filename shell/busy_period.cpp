// Busy periods of long operations (saving, loading, clearing a model): the wait cursor and the
// mouse capture for the outermost period, and the poll for a user's request to stop.
#include "core/core.h"
#include "shell/shell.h"

static int BusyDepth = 0;
static HCURSOR SavedCursor = nullptr;
static HWND SavedCapture = nullptr;
static DWORD LastPoll = 0;
static int AbortFlag = 0;

const DWORD kBusyPollPeriod = 1000;  // milliseconds between two looks at the queue
const int kMsgBusyCaption = 9010;
const int kMsgBusyStop = 9011;

void BeginBusy() {
  if (BusyDepth++ > 0) return;
  SavedCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  SavedCapture = GetCapture();
  if (MainFrameWindow) SetCapture(MainFrameWindow);
  LastPoll = GetTickCount();
  AbortFlag = 0;
}

void EndBusy() {
  if (BusyDepth == 0 || --BusyDepth > 0) return;
  if (MainFrameWindow) {
    if (SavedCapture)
      SetCapture(SavedCapture);
    else
      ReleaseCapture();
  }
  SetCursor(SavedCursor);
}

// Timer messages are dropped; mouse messages are taken, a button press asking to stop; key
// messages are taken up to the release of Escape, which asks to stop.
int BusyTick(int poll) {
  if (BusyDepth == 0) return 0;
  // the Cancel of an open progress dialog stops the work without a question
  if (poll && !AbortFlag && GetProgressDlg() && PollProgressCancel()) AbortFlag = 1;
  if (AbortFlag || !poll || GetTickCount() - LastPoll < kBusyPollPeriod) return AbortFlag;
  LastPoll = GetTickCount();
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
  while (PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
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
  if (AbortFlag && !AskYesNo(kMsgBusyCaption, kMsgBusyStop)) AbortFlag = 0;
  return AbortFlag;
}
