// Busy periods and the progress dialog of the shell: what a long operation of any layer calls
// to show that it works and to learn that the user wants it stopped.
#pragma once

#include <windows.h>
#include <stdint.h>

// Busy periods nest: the outermost BeginBusy shows the wait cursor and captures the mouse for
// the frame window, the matching EndBusy gives both back. BusyTick(poll) returns the abort
// flag; with poll set it looks at most once a second for a button press or Escape and asks
// (9010/9011) whether to stop. Outside a busy period it returns 0.
void BeginBusy();
void EndBusy();
int BusyTick(int poll);

// ---- the progress dialog (progress_dialog.cpp) -----------------------------------------------

// The dialog "RenderWait": caption text 2200, the line 2212 from a text id, the bar 2210 and the
// elapsed time 2211. It opens hidden when a delay (ms) is given and shows at the first step
// after it; Cancel, the close box or Escape only set the cancel flag, which the operation
// reads (PollProgressCancel, or BusyTick inside a busy period) before it closes the dialog.
const int kProgressCaptionText = 2200;
const int kProgressBar = 2210, kProgressTime = 2211, kProgressLine = 2212;
// The frame's message 1231 and its two kinds (wParam): a step (lParam the value) and a poll.
const UINT kUserMsgProgress = 1231;
const int kProgressStep = 1232, kProgressPoll = 1233;
int OpenProgressDlg(int divisor, int textId, int delay);  // 0 when the dialog cannot be made
void CloseProgressDlg();
HWND GetProgressDlg();  // null while closed
void StepProgressDlg(int value);
int GetProgressDlgValue();  // the value the bar shows (0 while closed)
int PollProgressCancel();  // 1 when cancelled or without a dialog
LRESULT ProgressMessage(UINT message, WPARAM wParam, LPARAM lParam);
