// The progress dialog of long operations ("RenderWait"): a modeless dialog owned by the frame
// with a text, a bar, the elapsed time and a Cancel button, shown at once or after a delay,
// stepped by the operation, polled for Cancel, and reached by the frame's progress message.
#include "core/core.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "render/render.h"
#include "shell/shell.h"

#include <stdio.h>

static HWND ProgressWindow = nullptr;
static int ProgressTextId = 0;
static DWORD ProgressDelay = 0;
static int ProgressDivisor = 1;
static int ProgressCancel = 0;
static DWORD ProgressOpened = 0;
static DWORD ProgressShownSeconds = 0;
static ProgressBar Bar = {nullptr, 0, 0, 0};

static void CentreOnView(HWND dialog) {
  HWND over = ViewWindow ? ViewWindow : (MainFrameWindow ? MainFrameWindow : GetDesktopWindow());
  RECT outer, own;
  if (!KX_CHECK(GetWindowRect(over, &outer)) || !KX_CHECK(GetWindowRect(dialog, &own))) return;
  int w = own.right - own.left, h = own.bottom - own.top;
  KX_CHECK(SetWindowPos(dialog, nullptr, (outer.left + outer.right - w) / 2,
                        (outer.top + outer.bottom - h) / 2, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
}

// The line's text: the first text of the id, else its second.
static void SetLineText(HWND dialog) {
  char* text = GetStringText(ProgressTextId);
  if (!text || !text[0]) {
    Free(text);
    text = GetStringText2(ProgressTextId);
  }
  if (text) KX_CHECK(SetDlgItemTextA(dialog, kProgressLine, text));
  Free(text);
}

static void InitProgressDialog(HWND dialog) {
  CentreOnView(dialog);
  char* caption = GetStringText(kProgressCaptionText);
  if (caption) KX_CHECK(SetWindowTextA(dialog, caption));
  Free(caption);
  SetLineText(dialog);
}

static INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitProgressDialog(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) ProgressCancel = 1;
      return TRUE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        ProgressCancel = 1;
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      ProgressCancel = 1;
      ProgressWindow = nullptr;
      ResetProgressBar(&Bar);
      return FALSE;
  }
  return FALSE;
}

int OpenProgressDlg(int divisor, int textId, int delay) {
  if (ProgressWindow) CloseProgressDlg();
  ProgressTextId = textId;
  ProgressDelay = delay > 0 ? (DWORD)delay : 0;
  ProgressDivisor = divisor < 1 ? 1 : divisor;
  HWND window = KX_CHECK(CreateDialogParamA(AppInstance ? AppInstance : GetModuleHandleA(nullptr),
                                            "RenderWait", MainFrameWindow, ProgressDialogProc, 0));
  if (!window) return 0;
  ProgressWindow = window;
  InitProgressBar(&Bar, window, kProgressBar);
  // the template is not visible: a delayed dialog stays hidden until its first late step
  if (!ProgressDelay) ShowWindow(window, SW_SHOWNOACTIVATE);
  GetAsyncKeyState(VK_ESCAPE);  // forgets a press made before the dialog opened
  ProgressCancel = 0;
  ProgressOpened = GetTickCount();
  ProgressShownSeconds = 0;
  return 1;
}

void CloseProgressDlg() {
  if (ProgressWindow) KX_CHECK(DestroyWindow(ProgressWindow));
  ProgressWindow = nullptr;
}

HWND GetProgressDlg() { return ProgressWindow; }

void StepProgressDlg(int value) {
  if (!ProgressWindow) return;
  DWORD elapsed = GetTickCount() - ProgressOpened;
  if (ProgressDelay && elapsed > ProgressDelay) {
    ShowWindow(ProgressWindow, SW_SHOWNOACTIVATE);
    ProgressDelay = 0;
  }
  DrawProgress(&Bar, value / ProgressDivisor);
  ShowElapsedTime(ProgressWindow, kProgressTime, elapsed, ProgressShownSeconds * 1000);
  ProgressShownSeconds = elapsed / 1000;
}

int GetProgressDlgValue() { return ProgressWindow ? Bar.lastValue : 0; }

// Input for other windows than the dialog, its Cancel button and the frame is dropped, except
// a press on a caption (the dialog can be moved); the first left press ends the look.
int PollProgressCancel() {
  if (ProgressCancel || !ProgressWindow) return 1;
  if (GetAsyncKeyState(VK_ESCAPE) & 1) {
    ProgressCancel = 1;
    return 1;
  }
  HWND cancel = GetDlgItem(ProgressWindow, IDCANCEL);
  MSG m;
  while (ProgressWindow && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    bool ours = m.hwnd == cancel || m.hwnd == ProgressWindow || m.hwnd == MainFrameWindow;
    bool input = (m.message >= WM_MOUSEFIRST && m.message <= WM_MBUTTONDBLCLK) ||
                 (m.message >= WM_KEYFIRST && m.message <= WM_SYSDEADCHAR);
    if (input && !ours) continue;
    if (m.message >= WM_NCLBUTTONDOWN && m.message <= WM_NCMBUTTONDBLCLK &&
        !(m.message == WM_NCLBUTTONDOWN && m.wParam == HTCAPTION))
      continue;
    if (m.message == WM_LBUTTONDOWN) {
      if (m.hwnd == cancel) {
        SendMessageA(cancel, BM_SETSTATE, TRUE, 0);
        ProgressCancel = 1;
        return 1;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
      return ProgressCancel;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return ProgressCancel;
}

LRESULT ProgressMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  (void)message;
  if (!ProgressWindow) return 0;
  if (wParam == kProgressStep) {
    StepProgressDlg((int)(lParam / ProgressDivisor));
    return 0;
  }
  if (wParam == kProgressPoll) return PollProgressCancel() ? 1 : 0;
  return 0;
}
