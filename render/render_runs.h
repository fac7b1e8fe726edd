// Runs of the ray tracer raytrace.exe of the render folder: started in the background or with
// the "Please Wait" dialog, one picture of a preview batch at a time; its four messages to the
// frame window; the picture viewer bmpview.exe that shows finished pictures; the progress bar
// that the wait dialog and the shell's progress dialog share.
#pragma once

#include <windows.h>
#include <stdint.h>

// The ray tracer's messages to the frame window.
const UINT WM_RENDERSTART = WM_USER + 203;       // 1227, answered 0
const UINT WM_RENDERQUERYABORT = WM_USER + 204;  // 1228, answered 1 to stop the run
const UINT WM_RENDERDONE = WM_USER + 205;        // 1229, wParam non-zero for success
const UINT WM_RENDERPROGRESS = WM_USER + 206;    // 1230, wParam the percent done

// The wait dialog's items and texts.
const int kWaitBar = 2210, kWaitTime = 2211, kWaitLine = 2212;
const int kWaitCaptionText = 2200;
const int kTextRenderStarting = 2213, kTextRenderRunning = 2214;
const int kTextPreviewStarting = 2215, kTextPreviewRunning = 2216, kTextPreviewCaption = 2217;
const int kTextLinesStarting = 2218, kTextLinesRunning = 2219;

// ---- the progress bar (a framed static drawn in blocks) ---------------------------------------

struct ProgressBar {
  HWND dialog;     // null: nothing is drawn
  int item;        // control id of the bar
  int lastValue;   // last value drawn
  int drawnWidth;  // pixels drawn so far
};
// The bar's maximum: 100, or 100 x the batch count during a preview batch.
extern int32_t ProgressMaximum;
// The bar's control then paints itself from the bar (which must live as long as the control or
// until ResetProgressBar).
void InitProgressBar(ProgressBar* bar, HWND dialog, int item);
void DrawProgress(ProgressBar* bar, int value);
void RepaintProgressBar(ProgressBar* bar);
void ResetProgressBar(ProgressBar* bar);
// The item shows "h:mm:ss" when the whole seconds of elapsed and previous (ms) differ.
void ShowElapsedTime(HWND dialog, int item, DWORD elapsed, DWORD previous);
// Major x 100 + minor of the running system.
int GetWindowsVersion();

// ---- runs ---------------------------------------------------------------------------------------

// The run state; one run at a time in the foreground.
struct RenderRunState {
  int32_t counter;       // 1 running, -1 cancelled by the user, 0 idle
  bool failed;           // cancelled or reported failure
  bool progressSeen;     // the first progress message has come
  bool background;       // a run without dialog and Cancel
  DWORD startTick, lastTick;
  HWND waitDialog;       // the modeless wait dialog of a foreground run
  int32_t backgroundRuns;
  int32_t firstTextId, secondTextId;  // item 2212 when the dialog opens / at the first progress
  int32_t batchCount, batchIndex;     // a preview batch (count 0: none)
  char* batchCaption;                 // the batch's own caption (null: none)
  char savedFolder[MAX_PATH];
  int32_t dialogTop;                  // wanted top of the wait dialog (0: centred)
  bool frameWait;                     // an animation frame's own wait is running
};
extern RenderRunState RenderRun;

// Starts the ray tracer shown and returns at once; true when it started. The picture is shown
// (or deleted) when its done message arrives. The caller has set the background flag.
bool RunRaytracerBackground(const char* args);
// Starts it with the wait dialog owned by owner and waits; true when it started and neither a
// cancel nor a failure happened.
bool RunRaytracerWithWait(const char* args, HWND owner);
// One picture of a preview batch, the ray tracer hidden; the dialog is made on index 0 and kept
// until the last picture or a failure.
bool RunRaytracerBatchStep(const char* args, int index);
// An animation frame's run: the ray tracer shown, then a local wait for its done message;
// true when it reported success.
bool RunRaytracerAndWaitForDone();
// Closes what a batch left open: the folder, the cursor, the dialog.
void CloseRenderBatch();
// The frame window's handler of messages 1227-1230; returns the answer.
LRESULT HandleRenderMessage(UINT message, WPARAM wParam);
void SetWaitDialogTop(int y);
int GetBackgroundRunCount();
// With no buffer: the current folder in a new block (null on failure); with a buffer: filled,
// null when it is too small.
char* SaveCurrentFolder(char* buffer, int size);
// Starts a program of the render folder with its arguments (the path quoted, the program named
// apart from the command line, the working folder the render folder); true when it started.
// With process set, the started program's process handle is kept there for the caller to close.
bool StartRenderProgram(const char* program, const char* args, int show,
                        HANDLE* process = nullptr);

// ---- the picture viewer -------------------------------------------------------------------------

// A picture file shown by the viewer, titled by its file name.
bool ShowPictureFile(const char* path);
// A picture of the render folder shown by the viewer (title may be null).
bool ShowRenderResult(const char* title, const char* file);
// A picture of the program folder shown at the main window's top-left corner.
bool ShowPictureAtWindow(const char* title, const char* file);

// What the shell fills at start-up: the removal of the cursor marks from the view before a run.
struct RenderRunHookTable {
  void (*removeCursorMarks)();
};
extern RenderRunHookTable RenderRunHooks;
