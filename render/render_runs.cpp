// Runs of the ray tracer: its start, the nested waits that keep the windows alive while it
// works, the "Please Wait" dialog with its bar and elapsed time, the answers to its four
// messages, and the picture viewer's command lines.
#include "render/render.h"

#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "render/picture_service.h"
#include "render/render_input.h"
#include "textures/dialog_drawing.h"
#include "textures/textures.h"

RenderRunState RenderRun = {0, false, false, true, 0, 0, nullptr, 0, kTextRenderStarting,
                            kTextRenderRunning, 0, 0, nullptr, {0}, 0, false};
RenderRunHookTable RenderRunHooks = {nullptr};
int32_t ProgressMaximum = 100;

static ProgressBar WaitBar = {nullptr, 0, 0, 0};
static HCURSOR CursorBeforeRun = nullptr;

static const char kRaytracer[] = "raytrace.exe";
static const char kViewer[] = "bmpview.exe";

// ---- the progress bar ---------------------------------------------------------------------------

int GetWindowsVersion() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&info)) return 0;
#pragma GCC diagnostic pop
  return (int)(info.dwMajorVersion * 100 + info.dwMinorVersion);
}

static void FrameBar(const ProgressBar* bar) {
  HWND control = GetDlgItem(bar->dialog, bar->item);
  if (control) Draw3DFrame(control, kDlgTextSunken);
}

static const char kBarProcProperty[] = "kxProgressBarProc";

// The bar's control paints itself from its bar: the face cleared and the blocks drawn again.
static LRESULT CALLBACK BarControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = (WNDPROC)GetPropA(control, kBarProcProperty);
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    RECT r;
    GetClientRect(control, &r);
    if (dc) FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(control, &ps);
    ProgressBar* bar = (ProgressBar*)GetWindowLongPtrA(control, GWLP_USERDATA);
    if (bar && bar->dialog) RepaintProgressBar(bar);
    return 0;
  }
  if (message == WM_NCDESTROY && previous) {
    SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)previous);
    RemovePropA(control, kBarProcProperty);
  }
  return previous ? CallWindowProcA(previous, control, message, wParam, lParam)
                  : DefWindowProcA(control, message, wParam, lParam);
}

void InitProgressBar(ProgressBar* bar, HWND dialog, int item) {
  bar->dialog = dialog;
  bar->item = item;
  bar->lastValue = 0;
  bar->drawnWidth = 0;
  HWND control = dialog ? GetDlgItem(dialog, item) : nullptr;
  if (!control) return;
  SetWindowLongPtrA(control, GWLP_USERDATA, (LONG_PTR)bar);
  if (!GetPropA(control, kBarProcProperty)) {
    LONG_PTR previous = SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)BarControlProc);
    SetPropA(control, kBarProcProperty, (HANDLE)previous);
  }
  FrameBar(bar);
}

void ResetProgressBar(ProgressBar* bar) {
  HWND control = bar->dialog ? GetDlgItem(bar->dialog, bar->item) : nullptr;
  if (control) SetWindowLongPtrA(control, GWLP_USERDATA, 0);
  bar->dialog = nullptr;
  bar->lastValue = 0;
  bar->drawnWidth = 0;
}

// The control's face cleared inside its two-pixel frame.
static void EraseBar(HWND control) {
  RECT r;
  if (!GetClientRect(control, &r)) return;
  HDC dc = GetDC(control);
  if (!dc) return;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(control, dc);
}

void DrawProgress(ProgressBar* bar, int value) {
  if (!bar->dialog) return;
  HWND control = GetDlgItem(bar->dialog, bar->item);
  if (!control) return;
  if (RenderRun.batchCount > 0) value += RenderRun.batchIndex * 100;
  int maximum = ProgressMaximum > 0 ? ProgressMaximum : 100;
  if (value < 0) value = 0;
  if (value > maximum) value = maximum;
  if (value < bar->lastValue) {
    EraseBar(control);
    bar->drawnWidth = 0;
  }
  RECT r;
  if (!GetClientRect(control, &r)) return;
  // the blocks stay inside the two-pixel frame
  int inner = r.right - 4, height = r.bottom - 4;
  int target = (int)((int64_t)value * inner / maximum);
  if (target > bar->drawnWidth && target <= inner && height > 1) {
    HDC dc = GetDC(control);
    if (dc) {
      COLORREF colour = GetWindowsVersion() < 395 ? RGB(0, 0, 128) : GetSysColor(COLOR_ACTIVECAPTION);
      HBRUSH brush = CreateSolidBrush(colour);
      int block = height / 2 > 0 ? height / 2 : 1;
      for (int x = bar->drawnWidth + 1; x < target; x += block + 1) {
        int right = x + block < target ? x + block : target;
        RECT b = {2 + x, 2 + 1, 2 + right, 2 + height};
        FillRect(dc, &b, brush);
      }
      DeleteObject(brush);
      ReleaseDC(control, dc);
    }
  }
  bar->lastValue = value;
  if (target > bar->drawnWidth) bar->drawnWidth = target;
  FrameBar(bar);
}

void RepaintProgressBar(ProgressBar* bar) {
  if (!bar->dialog) return;
  int value = bar->lastValue;
  HWND control = GetDlgItem(bar->dialog, bar->item);
  if (control) EraseBar(control);
  bar->lastValue = 0;
  bar->drawnWidth = 0;
  // the batch offset is already in the remembered value
  int32_t count = RenderRun.batchCount;
  RenderRun.batchCount = 0;
  DrawProgress(bar, value);
  RenderRun.batchCount = count;
}

void ShowElapsedTime(HWND dialog, int item, DWORD elapsed, DWORD previous) {
  if (elapsed / 1000 == previous / 1000 || !dialog) return;
  DWORD seconds = elapsed / 1000;
  char text[32];
  snprintf(text, sizeof text, "%d:%02d:%02d", (int)(seconds / 3600), (int)(seconds / 60 % 60),
           (int)(seconds % 60));
  SetDlgItemTextA(dialog, item, text);
}

// ---- folders and program starts -----------------------------------------------------------------

char* SaveCurrentFolder(char* buffer, int size) {
  DWORD need = GetCurrentDirectoryA(0, nullptr);
  if (!need) return nullptr;
  if (!buffer) {
    char* block = (char*)Allocate(need + 1);
    if (!block) return nullptr;
    if (!KX_CHECK(GetCurrentDirectoryA(need + 1, block))) {
      Free(block);
      return nullptr;
    }
    return block;
  }
  if (size <= 0 || need > (DWORD)size) return nullptr;
  return KX_CHECK(GetCurrentDirectoryA((DWORD)size, buffer)) ? buffer : nullptr;
}

bool StartRenderProgram(const char* program, const char* args, int show, HANDLE* process) {
  const char* folder = GetRenderFolder();
  char path[MAX_PATH];
  if (!folder || !RenderFilePath(program, path, sizeof path)) return false;
  // the program is named apart and quoted in the command line, so a folder with blanks in its
  // path starts the right program
  size_t length = strlen(path) + (args ? strlen(args) : 0) + 8;
  char* line = (char*)Allocate(length);
  if (!line) return false;
  snprintf(line, length, "\"%s\"%s%s", path, args && args[0] ? " " : "", args ? args : "");
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = (WORD)show;
  PROCESS_INFORMATION info = {};
  BOOL started = KX_CHECK(CreateProcessA(path, line, nullptr, nullptr, FALSE, 0, nullptr, folder,
                                         &start, &info));
  TraceToFile("start %s: %s\n", line, started ? "started" : "failed");
  Free(line);
  if (!started) return false;
  CloseHandle(info.hThread);
  if (process)
    *process = info.hProcess;
  else
    CloseHandle(info.hProcess);
  return true;
}

// The ray tracer whose run is waited for: a wait ends when it has ended without sending its
// done message (it crashed or was killed), which would otherwise wait for ever.
static HANDLE TracerProcess = nullptr;

static void ForgetTracer() {
  if (TracerProcess) KX_CHECK(CloseHandle(TracerProcess));
  TracerProcess = nullptr;
}

// "raytrace.exe <frame window>[,<args>]"; waited: its process is kept for the wait.
static bool StartRaytracer(const char* args, int show, bool waited) {
  char line[32];
  snprintf(line, sizeof line, "%llu", (unsigned long long)(uintptr_t)MainFrameWindow);
  size_t length = strlen(line) + (args ? strlen(args) : 0) + 2;
  char* all = (char*)Allocate(length);
  if (!all) return false;
  snprintf(all, length, "%s%s%s", line, args ? "," : "", args ? args : "");
  ForgetTracer();
  bool started = StartRenderProgram(kRaytracer, all, show, waited ? &TracerProcess : nullptr);
  Free(all);
  return started;
}

static void EnterRenderFolder() {
  const char* folder = GetRenderFolder();
  if (folder) KX_CHECK(SetCurrentDirectoryA(folder));
}

static void BeginWaitCursor() {
  if (RenderRunHooks.removeCursorMarks) RenderRunHooks.removeCursorMarks();
  CursorBeforeRun = SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

static void EndWaitCursor() {
  SetCursor(CursorBeforeRun ? CursorBeforeRun : LoadCursor(nullptr, IDC_ARROW));
  CursorBeforeRun = nullptr;
}

// ---- the wait dialog ----------------------------------------------------------------------------

static void SetItemTextById(HWND dialog, int item, int textId) {
  char* text = GetStringText(textId);
  if (text) SetDlgItemTextA(dialog, item, text);
  Free(text);
}

static void PlaceWaitDialog(HWND dialog) {
  RECT main, own;
  HWND over = MainFrameWindow ? MainFrameWindow : GetDesktopWindow();
  if (!GetWindowRect(over, &main) || !GetWindowRect(dialog, &own)) return;
  int w = own.right - own.left, h = own.bottom - own.top;
  int x = (main.left + main.right - w) / 2;
  int y = (main.top + main.bottom - h) / 2;
  if (RenderRun.dialogTop) {
    y = RenderRun.dialogTop;
    if (y + h > main.bottom - 1) y = main.bottom - 1 - h;
  }
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static INT_PTR CALLBACK WaitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      PlaceWaitDialog(dialog);
      if (RenderRun.batchCaption) {
        SetWindowTextA(dialog, RenderRun.batchCaption);
        SetDlgItemTextA(dialog, kWaitLine, RenderRun.batchCaption);
      } else {
        char* caption = GetStringText(kWaitCaptionText);
        if (caption) SetWindowTextA(dialog, caption);
        Free(caption);
        SetItemTextById(dialog, kWaitLine, RenderRun.firstTextId);
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) != SC_CLOSE) return FALSE;
      break;
    default:
      return FALSE;
  }
  // Cancel or the close box: a recording animation asks first
  if (GetAnimRecordState() && MessageById(kMsgYesNo | kMsgIconQuestion, 9010, 9011) != IDYES)
    return TRUE;
  RenderRun.counter = -1;
  RenderRun.failed = true;
  return TRUE;
}

static HWND CreateWaitDialog(HWND owner) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HWND dialog = KX_CHECK(CreateDialogParamA(instance, "RenderWait", owner, WaitDialogProc, 0));
  if (!dialog) return nullptr;
  ShowWindow(dialog, SW_SHOWNORMAL);
  EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
  InitProgressBar(&WaitBar, dialog, kWaitBar);
  RenderRun.waitDialog = dialog;
  return dialog;
}

static void DestroyWaitDialog() {
  if (RenderRun.waitDialog) DestroyWindow(RenderRun.waitDialog);
  RenderRun.waitDialog = nullptr;
  ResetProgressBar(&WaitBar);
}

static bool IsInputMessage(UINT message) {
  return (message >= 0x200 && message <= 0x209) || (message >= 0x100 && message <= 0x108);
}

// The nested wait of a foreground run: until the run counter drops, WM_QUIT comes, or the done
// message is taken from the queue. Input for other windows than the dialog is dropped. A quit
// taken here is posted again for the main loop. batch: the failed flag ends the wait too, and
// the done message's wParam is not looked at.
// The next message of a nested wait; false when the wait must end: WM_QUIT (kept in *quit to
// be posted again) or a failed read.
static bool TakeWaitMessage(MSG* m, bool* quit, WPARAM* quitCode, bool* got) {
  *got = PeekMessageA(m, nullptr, 0, 0, PM_REMOVE) != 0;
  if (*got && m->message == WM_QUIT) {
    *quit = true;
    *quitCode = m->wParam;
    return false;
  }
  return *got;
}

static bool NextWaitMessage(MSG* m, bool* quit, WPARAM* quitCode) {
  for (;;) {
    bool got = false;
    if (TakeWaitMessage(m, quit, quitCode, &got) || *quit) return got && !*quit;
    if (TracerProcess && WaitForSingleObject(TracerProcess, 0) == WAIT_OBJECT_0) {
      // what it posted before it ended is in the queue by now
      if (TakeWaitMessage(m, quit, quitCode, &got) || *quit) return got && !*quit;
      TraceToFile("the ray tracer ended without reporting its end\n");
      RenderRun.failed = true;
      ForgetTracer();
      return false;
    }
    MsgWaitForMultipleObjects(TracerProcess ? 1 : 0, &TracerProcess, FALSE, INFINITE,
                              QS_ALLINPUT);
  }
}

static void WaitForRun(bool batch) {
  bool quit = false;
  WPARAM quitCode = 0;
  while (RenderRun.counter > 0 && !(batch && RenderRun.failed)) {
    MSG m;
    if (!NextWaitMessage(&m, &quit, &quitCode)) break;
    if (m.message == WM_RENDERDONE) {
      // a batch's picture that the ray tracer reports as not made is a failure too: counted
      // as made, the colour tables would take a missing picture for one that is there
      if (!m.wParam) RenderRun.failed = true;
      break;
    }
    if (RenderRun.waitDialog && IsDialogMessageA(RenderRun.waitDialog, &m)) continue;
    if (IsInputMessage(m.message)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // a cancel keeps -1 until the ray tracer's next question is answered 1; a quit stops the
  // ray tracer the same way
  if (quit) {
    // the picture is not there yet: the run counts as failed, so that nobody shows it
    RenderRun.failed = true;
    RenderRun.counter = -1;
    PostQuitMessage((int)quitCode);
  } else if (RenderRun.counter > 0) {
    RenderRun.counter = 0;
  }
  ForgetTracer();
}

// ---- runs ---------------------------------------------------------------------------------------

bool RunRaytracerBackground(const char* args) {
  RenderRun.failed = false;
  RenderRun.startTick = GetTickCount();
  BeginWaitCursor();
  RenderRun.counter = 1;
  EnterRenderFolder();
  bool started = StartRaytracer(args, SW_SHOW, false);
  if (started)
    ++RenderRun.backgroundRuns;
  else
    RenderRun.counter = 0;
  EndWaitCursor();
  return started;
}

bool RunRaytracerWithWait(const char* args, HWND owner) {
  if (args && args[0] == '/') {
    RenderRun.background = false;
    RenderRun.firstTextId = kTextLinesStarting;
    RenderRun.secondTextId = kTextLinesRunning;
  } else {
    RenderRun.firstTextId = kTextRenderStarting;
    RenderRun.secondTextId = kTextRenderRunning;
  }
  RenderRun.failed = false;
  RenderRun.startTick = GetTickCount();
  BeginWaitCursor();
  if (!CreateWaitDialog(owner)) {
    EndWaitCursor();
    return false;
  }
  RenderRun.counter = 1;
  char* saved = SaveCurrentFolder(nullptr, 0);
  EnterRenderFolder();
  bool started = StartRaytracer(args, SW_SHOW, true);
  if (started)
    WaitForRun(false);
  else
    RenderRun.counter = 0;
  if (saved) SetCurrentDirectoryA(saved);
  Free(saved);
  DestroyWaitDialog();
  EndWaitCursor();
  return started && !RenderRun.failed;
}

bool RunRaytracerAndWaitForDone() {
  RenderRun.failed = false;
  RenderRun.startTick = GetTickCount();
  BeginWaitCursor();
  RenderRun.counter = 1;
  char* saved = SaveCurrentFolder(nullptr, 0);
  EnterRenderFolder();
  bool started = StartRaytracer(nullptr, SW_SHOW, true);
  EndWaitCursor();
  bool success = false;
  if (started) {
    ++RenderRun.backgroundRuns;
    RenderRun.frameWait = true;
    bool quit = false;
    WPARAM quitCode = 0;
    while (RenderRun.frameWait) {
      MSG m;
      if (!NextWaitMessage(&m, &quit, &quitCode)) break;
      if (m.message == WM_RENDERDONE) {
        HandleRenderMessage(m.message, m.wParam);
        break;
      }
      if (IsInputMessage(m.message)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    success = !RenderRun.frameWait && !RenderRun.failed;
    if (RenderRun.frameWait) {  // left by a quit: the ray tracer's next question stops it
      RenderRun.frameWait = false;
      --RenderRun.backgroundRuns;
      RenderRun.counter = TracerProcess ? -1 : 0;  // none: it has ended already
    }
    ForgetTracer();
    if (quit) PostQuitMessage((int)quitCode);
  } else {
    RenderRun.counter = 0;
  }
  if (saved) SetCurrentDirectoryA(saved);
  Free(saved);
  return success;
}

void CloseRenderBatch() {
  if (RenderRun.savedFolder[0]) SetCurrentDirectoryA(RenderRun.savedFolder);
  RenderRun.savedFolder[0] = 0;
  DestroyWaitDialog();
}

bool RunRaytracerBatchStep(const char* args, int index) {
  RenderRun.failed = false;
  bool started = false;
  if (index == 0) {
    RenderRun.startTick = GetTickCount();
    BeginWaitCursor();
    if (!SaveCurrentFolder(RenderRun.savedFolder, sizeof RenderRun.savedFolder))
      RenderRun.savedFolder[0] = 0;
    CreateWaitDialog(MainFrameWindow);
    GetAsyncKeyState(VK_ESCAPE);
    GetAsyncKeyState(VK_LBUTTON);
  }
  if (RenderRun.waitDialog) {
    EnableWindow(GetDlgItem(RenderRun.waitDialog, IDCANCEL), FALSE);
    EnterRenderFolder();
    RenderRun.counter = 1;
    started = StartRaytracer(args, SW_HIDE, true);
    if (started)
      WaitForRun(true);
    else
      RenderRun.counter = 0;
    if (index >= RenderRun.batchCount - 1 || RenderRun.failed || !started) CloseRenderBatch();
  }
  if (index >= RenderRun.batchCount - 1 || RenderRun.failed || !started) {
    ResetProgressBar(&WaitBar);
    EndWaitCursor();
    RenderRun.batchCount = 0;  // the rest of the batch does nothing
  }
  return started && !RenderRun.failed;
}

// The look into the queue of a foreground run's abort question: 1 when the user pressed
// Cancel, 0 otherwise (a press elsewhere beeps).
static LRESULT LookForCancel() {
  HWND dialog = RenderRun.waitDialog;
  HWND cancel = dialog ? GetDlgItem(dialog, IDCANCEL) : nullptr;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage((int)m.wParam);
      return 0;
    }
    bool ours = m.hwnd == cancel || (dialog && m.hwnd == dialog) || m.hwnd == MainFrameWindow;
    bool dropped = (!ours && IsInputMessage(m.message)) ||
                   (m.message >= 0xA1 && m.message <= 0xA9 &&
                    !(m.message == WM_NCLBUTTONDOWN && m.wParam == HTCAPTION));
    // Esc typed into the wait dialog stops the run as its Cancel button does (the key is not
    // seen by the dialog's own handling while the ray tracer's question is answered)
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE && dialog &&
        (m.hwnd == dialog || IsChild(dialog, m.hwnd))) {
      RenderRun.failed = true;
      return 1;
    }
    if (m.message == WM_LBUTTONDOWN) {
      if (cancel && m.hwnd == cancel) {
        SendMessageA(cancel, BM_SETSTATE, TRUE, 0);
        RenderRun.failed = true;
        return 1;
      }
      if (!dropped) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      MessageBeep(MB_OK);
      return 0;
    }
    if (dropped) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}

static void ShowRunPicture() {
  // a background run's picture: shown on success, removed on failure
  char path[MAX_PATH];
  if (RenderRun.failed) {
    if (RenderFilePath("image.bmp", path, sizeof path) && FileExists(path)) RemoveFile(path);
  } else {
    ShowRenderResult("Raytracing Result", "image.bmp");
  }
}

LRESULT HandleRenderMessage(UINT message, WPARAM wParam) {
  if (!RenderRun.counter) return 0;
  DWORD now = GetTickCount();
  switch (message) {
    case WM_RENDERSTART:
      RenderRun.progressSeen = false;
      if (!RenderRun.background && RenderRun.batchCount == 0) {
        RenderRun.startTick = RenderRun.lastTick = now;
        GetAsyncKeyState(VK_ESCAPE);  // a press before the start is forgotten
        GetAsyncKeyState(VK_LBUTTON);
      }
      return 0;
    case WM_RENDERQUERYABORT:
      if (RenderRun.counter < 0) {
        RenderRun.counter = 0;
        return 1;
      }
      if (RenderRun.background) return 0;
      if (GetAsyncKeyState(VK_ESCAPE) & 1) {
        RenderRun.failed = true;
        return 1;
      }
      return LookForCancel();
    case WM_RENDERDONE:
      if (!wParam) RenderRun.failed = true;
      RenderRun.counter = 0;
      RenderRun.progressSeen = true;
      if (!RenderRun.background) {
        if (RenderRun.batchCount == 0) WaitBar.dialog = nullptr;
        return 0;
      }
      if (RenderRun.frameWait) {  // an animation frame: its caller takes the picture
        RenderRun.frameWait = false;
        if (RenderRun.backgroundRuns > 0) --RenderRun.backgroundRuns;
        return 0;
      }
      if (RenderRun.backgroundRuns > 0) {
        ShowRunPicture();
        --RenderRun.backgroundRuns;
        const char* folder = GetProgramFolder();
        if (folder) SetCurrentDirectoryA(folder);
      }
      return 0;
    case WM_RENDERPROGRESS:
      if (RenderRun.background) {
        RenderRun.progressSeen = true;
        return 0;
      }
      if (!RenderRun.waitDialog) return 0;
      if (!RenderRun.progressSeen) {
        if (RenderRun.batchCaption)
          SetDlgItemTextA(RenderRun.waitDialog, kWaitLine, RenderRun.batchCaption);
        else
          SetItemTextById(RenderRun.waitDialog, kWaitLine, RenderRun.secondTextId);
        EnableWindow(GetDlgItem(RenderRun.waitDialog, IDCANCEL), TRUE);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        RenderRun.progressSeen = true;
      }
      DrawProgress(&WaitBar, (int)wParam);
      ShowElapsedTime(RenderRun.waitDialog, kWaitTime, now - RenderRun.startTick,
                      RenderRun.lastTick - RenderRun.startTick);
      RenderRun.lastTick = now;
      return 0;
  }
  return 0;
}

void SetWaitDialogTop(int y) { RenderRun.dialogTop = y; }

int GetBackgroundRunCount() { return RenderRun.backgroundRuns; }

// ---- the picture viewer -------------------------------------------------------------------------

bool ShowPictureFile(const char* path) {
  if (!path) return false;
  const char* name = strrchr(path, '\\');
  name = name ? name + 1 : path;
  size_t length = strlen(name) + strlen(path) + 32;
  char* args = (char*)Allocate(length);
  if (!args) return false;
  snprintf(args, length, "/t=\"%s\" /b=f /kp \"%s\"", name, path);
  bool started = StartRenderProgram(kViewer, args, SW_SHOW);
  Free(args);
  return started;
}

bool ShowRenderResult(const char* title, const char* file) {
  if (!file) return false;
  if (!title) title = "";
  size_t length = strlen(title) + strlen(file) + 32;
  char* args = (char*)Allocate(length);
  if (!args) return false;
  snprintf(args, length, "/t=\"%s\" /b=m /kp \"%s\"", title, file);
  char* saved = SaveCurrentFolder(nullptr, 0);
  EnterRenderFolder();
  bool started = StartRenderProgram(kViewer, args, SW_SHOW);
  if (saved) SetCurrentDirectoryA(saved);
  Free(saved);
  Free(args);
  return started;
}

bool ShowPictureAtWindow(const char* title, const char* file) {
  if (!file) return false;
  if (!title) title = "";
  POINT origin = {0, 0};
  if (MainFrameWindow) ClientToScreen(MainFrameWindow, &origin);
  int x = origin.x - GetSystemMetrics(SM_CXFRAME);
  int y = origin.y - GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION) -
          GetSystemMetrics(SM_CYBORDER);
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  const char* folder = GetProgramFolder();
  if (!folder) folder = "";
  size_t length = strlen(title) + strlen(folder) + strlen(file) + 64;
  char* args = (char*)Allocate(length);
  if (!args) return false;
  snprintf(args, length, "/t=\"%s\" /b=f /kp /l=%d,%d \"%s%s\"", title, x, y, folder, file);
  bool started = StartRenderProgram(kViewer, args, SW_SHOW);
  Free(args);
  return started;
}
