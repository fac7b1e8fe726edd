// The animation recorder: frames of the model seen by a camera that moves along the model's
// camera path (or circles the target when there is none), drawn with the navigator's OpenGL
// scene, by the program's own display pipeline (wire-frame, hidden lines, shaded, shadowed) or
// rendered by the ray tracer, shown in a small output window and written as numbered
// BMP files or as the frames of an AVI file. A recording that stops early leaves its work file
// and is continued from there later. The recorder also turns a finished BMP sequence into an
// AVI file, and it times the navigator's playback of a camera path.
#include "render/anim_service.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "modelfile/modelfile.h"
#include "objects/private_library.h"
#include "render/render.h"
#include "shell/busy_service.h"
#include "shell/frame_service.h"
#include "shell/model_file_service.h"
#include "shell/view_service.h"
#include "surfaces/surface_attachment_service.h"
#include "surfaces/surfaces.h"
#include "colour/colour.h"
#include "interaction/tool_settings_service.h"
#include "tools/model_lists_service.h"

namespace {

const char kAnimWndClass[] = "kxAnimWndClass";
const int kMsgNoVideo = 9501, kMsgOldVideo = 9502, kTitlePreview = 9504, kTitleAvi = 9505,
          kTitleBmp = 9506, kCaptionStopRecording = 9508, kMsgStopRecording = 9509,
          kCaptionWorkFile = 9512, kMsgBadWorkFile = 9513, kMsgCannotOpen = 9005;
const double kTurnPerFrame = 0.5 * 3.14159265358979323846 / 180;

struct RecorderState {
  int32_t stopRequested;
  HWND window;
  int32_t constantSpeed;
};
RecorderState Recorder = {};

struct PathPlaybackState {
  const CurveRecord* eye;
  const CurveRecord* target;
  double eyeLength, targetLength, duration;
  int32_t loop;
};
PathPlaybackState Playback = {};

// One run's motion: along the path's two curves, or turning about the target; the moving sun's
// time in minutes and its step.
struct RunMotion {
  bool path, sun;
  AnimPathMotion eye, target;
  double minutes, sunStep;
};

// The sun of the motion's time lights the frame: its direction vectors become the lighting
// vectors of the faces, of the shadows and of the OpenGL scene.
void SetMovingSun(const RunMotion* motion) {
  SetSunTime((int)floor(motion->minutes + 0.5));
  SunDirection = SunVector.direction;
  SunPosition = SunVector.vector;
  AnimSunPosition = SunVector.vector;
}

// What the run changes of the sun, given back at its end.
struct KeptSun {
  SunSettingsRecord settings;
  SunVectorRecord vector;
  Vec3 direction, position;
};

// The camera of the next frame, then the motion one step on.
void PlaceCamera(RunMotion* motion, ViewRecord* view) {
  if (motion->path) {
    CurvePoint(&view->eye, motion->eye.curve, NextPathParam(&motion->eye));
    CurvePoint(&view->target, motion->target.curve, NextPathParam(&motion->target));
    return;
  }
  if (motion->sun) return;  // a fixed camera under the moving sun
  const double c = cos(kTurnPerFrame), s = sin(kTurnPerFrame);
  const double x = view->eye.x - view->target.x, y = view->eye.y - view->target.y;
  view->eye.x = view->target.x + c * x - s * y;
  view->eye.y = view->target.y + s * x + c * y;
}

// The model's camera path: its eye and target curves, made when missing. False without a
// complete pair.
bool TakeCameraPath(const CurveRecord** eye, const CurveRecord** target) {
  POLY* camera = AnimHead ? static_cast<POLY*>(AnimHead->item) : nullptr;
  POLY* aim = camera ? static_cast<POLY*>(camera->link) : nullptr;
  if (!camera || !aim || !MakePolyCurve(camera, 0) || !MakePolyCurve(aim, 0)) return false;
  *eye = camera->curve;
  *target = aim->curve;
  return *eye && *target;
}

// The title with %3 replaced by the output's last name part; %1 and %2 stay for the counter.
void MakeTitle(char* out, int size, int textId, const char* path) {
  const char* name = "";
  if (path && *path) {
    size_t length = strlen(path);
    const char* end = path + length;
    if (length && (end[-1] == '\\')) --end;  // a sequence folder ends in a backslash
    const char* p = end;
    while (p > path && p[-1] != '\\' && p[-1] != ':') --p;
    static char part[MAX_PATH];
    snprintf(part, sizeof part, "%.*s", (int)(end - p), p);
    name = part;
  }
  const char* text = GetStringText(textId);
  int at = 0;
  for (const char* t = text ? text : ""; *t && at < size - 1; ++t) {
    if (t[0] == '%' && t[1] == '3') {
      at += snprintf(out + at, (size_t)(size - at), "%s", name);
      if (at > size - 1) at = size - 1;
      ++t;
    } else {
      out[at++] = *t;
    }
  }
  out[at] = 0;
}

// The counter put into the title: %1 the frame (from 1), %2 the count.
void ShowFrameTitle(HWND window, const char* title, int frame, int count) {
  char text[160];
  int at = 0;
  for (const char* t = title; *t && at < (int)sizeof text - 1; ++t) {
    if (t[0] == '%' && (t[1] == '1' || t[1] == '2')) {
      at += snprintf(text + at, sizeof text - (size_t)at, "%d", t[1] == '1' ? frame : count);
      if (at > (int)sizeof text - 1) at = (int)sizeof text - 1;
      ++t;
    } else {
      text[at++] = *t;
    }
  }
  text[at] = 0;
  SetWindowTextA(window, text);
}

// Messages waiting for the program, the user's keys and clicks dropped (the output window's
// own questions are asked from its procedure); the rest go through the frame's accelerators
// or to their windows.
void DrainMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage((int)m.wParam);
      return;
    }
    if ((m.message >= WM_KEYDOWN && m.message <= WM_SYSDEADCHAR) ||
        (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.hwnd != Recorder.window))
      continue;
    if (TranslateFrameAccelerator(&m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// The output window's input: its keys and clicks ask whether to go on. Once the user has
// said stop, what was typed or clicked ahead is dropped: one answer is enough.
void HandleOutputInput() {
  MSG m;
  while (Recorder.window &&
         PeekMessageA(&m, Recorder.window, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
    if (Recorder.stopRequested) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// The output window, its client area the frame, centred on the view.
HWND OpenOutputWindow(int width, int height, const char* title) {
  WNDCLASSA c = {};
  c.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  c.lpfnWndProc = AnimWndProc;
  c.hInstance = GetModuleHandleA(nullptr);
  c.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.lpszClassName = kAnimWndClass;
  if (!RegisterClassA(&c)) {
    UnregisterClassA(kAnimWndClass, c.hInstance);
    if (!KX_CHECK(RegisterClassA(&c))) return nullptr;
  }
  RECT view = {0, 0, 640, 480};
  if (ViewWindow) {
    GetClientRect(ViewWindow, &view);
    MapWindowPoints(ViewWindow, nullptr, (POINT*)&view, 2);
  }
  const DWORD style = WS_POPUP | WS_CAPTION;
  RECT frame = {0, 0, width, height};
  AdjustWindowRect(&frame, style, FALSE);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  int cx = (view.left + view.right) / 2, cy = (view.top + view.bottom) / 2;
  if (height < view.bottom - view.top) {
    cy -= 100;
    if (cy < view.top + height / 2 + 1) cy = view.top + height / 2 + 1;
  }
  // the renderer's wait dialog appears below the window
  if (height < view.bottom - view.top) SetWaitDialogTop(cy - h / 2 + h + 10);
  HWND window = KX_CHECK(CreateWindowExA(0, kAnimWndClass, title, style, cx - w / 2, cy - h / 2,
                                         w, h, MainFrameWindow, nullptr, c.hInstance, nullptr));
  if (!window) UnregisterClassA(kAnimWndClass, c.hInstance);
  return window;
}

void CloseOutputWindow() {
  if (Recorder.window) DestroyWindow(Recorder.window);
  Recorder.window = nullptr;
  UnregisterClassA(kAnimWndClass, GetModuleHandleA(nullptr));
}

// Continuing: the work file's head, the OpenGL word and the renderer state read back, and the
// model stored there loaded in place of the current one, after the save-changes question.
// 1 when the run can go on.
int TakeWorkFile(const char* workPath, AnimWorkHead* head, bool* useOgl) {
  HANDLE file = CreateFileA(workPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    MessageById(kMsgWarning, kCaptionWorkFile, kMsgCannotOpen);
    return 0;
  }
  DWORD got = 0;
  uint32_t word = 0;
  if (!ReadFile(file, head, sizeof *head, &got, nullptr) || got != sizeof *head ||
      memcmp(head->magic, "ANIM", 4) != 0 || head->total < 0 || head->done < 0 ||
      head->done > head->total || head->width <= 0 || head->height <= 0 ||
      !ReadAnimWorkState(file, head, &word)) {
    KX_CHECK(CloseHandle(file));
    MessageById(kMsgWarning, kCaptionWorkFile, kMsgBadWorkFile);
    return 0;
  }
  // the stored model replaces the current one: its changes are offered for saving first
  if (!AskSaveChanges(kAskOpening)) {
    KX_CHECK(CloseHandle(file));
    return 0;
  }
  if (head->flags & kWorkOpenGL) SetOglSwitches(word);
  *useOgl = (head->flags & kWorkOpenGL) != 0;
  const DWORD modelAt = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
  HANDLE own = nullptr;
  int loaded = 0;
  if (KX_CHECK(DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &own, 0, FALSE,
                               DUPLICATE_SAME_ACCESS))) {
    int32_t handle = (int32_t)HandleToLong(own);
    SetDefaultModelName();
    loaded = LoadModel(handle);
    if (loaded) LoadModelLibrary(handle, (int32_t)modelAt, GetDefaultModelName());
    CloseModelFileHandle(handle);
    SetModelFile(-1);
  }
  KX_CHECK(CloseHandle(file));
  if (!loaded) return 0;
  ModelModified = 0;
  DrawFullPicture();
  return 1;
}

// One run of the recorder, with what it set aside to give back at its end.
struct Run {
  int mode, kind, answer;
  char path[MAX_PATH], workPath[MAX_PATH], sequence[MAX_PATH], title[96];
  int folderEnd, nameEnd;
  int32_t frames, done, width, height;
  bool useOgl, oglBegun, continuing, writesFile;
  int viewMode;
  bool soft, softBegun;  // frames of the display pipeline
  bool finished;         // frames that come as finished pictures, drawn with ShowAnimFrame
  AnimWorkHead head;
  DrawBitmap* picture;
  bool ownsPicture;  // not the display buffer of frames of the display pipeline
  HDC dc;
  HDRAWDIB drawDib;
  RunMotion motion;
  ViewRecord keptView;
  KeptSun keptSun;
  uint32_t keptSwitches;
  PAVIFILE aviFile;
  PAVISTREAM aviStream, aviCompressed;
  bool aviOpen, aviLibrary, videoChecked;
};

bool OpenVideo(Run* run) {
  run->videoChecked = true;
  if (!VideoServicesAvailable()) {
    AnimErrors |= kAnimErrNoVideo;
    MessageById(kMsgWarning, kMsgAnimFrames, kMsgNoVideo);
    return false;
  }
  if ((VideoServicesVersion() >> 16) < 0x010A) {
    AnimErrors |= kAnimErrOldVideo;
    MessageById(kMsgWarning, kMsgAnimFrames, kMsgOldVideo);
    return false;
  }
  AVIFileInit();
  run->aviLibrary = true;
  return true;
}

// The frame's picture into its output; false ends the run.
bool OutputFrame(Run* run, const DrawBitmap* picture, int32_t f) {
  if (run->kind == kAnimOutputBmp) {
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%s" "ph%06d.bmp", run->path, (int)f);
    return WriteFrameBmp(name, picture) != 0;
  }
  if (run->kind != kAnimOutputAvi) return true;
  if (!run->aviOpen) {
    run->aviOpen = OpenAviOutput(run->path, &picture->info->bmiHeader, &run->aviFile,
                                 &run->aviStream, &run->aviCompressed,
                                 run->continuing ? run->done : -1) != 0;
    if (!run->aviOpen) return false;
  }
  return WriteAviFrame(run->aviCompressed, picture->pixels, picture->rowBytes * picture->height,
                       f) != 0;
}

// The frames to record: from the work file when continuing, from the sequence file for
// BMP-to-AVI, else from the settings; false when there is nothing to record.
bool PrepareRun(Run* run) {
  if (run->mode == kAnimRunPictures) {
    // the sequence folder of the AVI file's base name, with its sequence or work file
    snprintf(run->sequence, sizeof run->sequence, "%.*s\\", run->nameEnd, run->path);
    char file[MAX_PATH];
    snprintf(file, sizeof file, "%s%s", run->sequence, kSequenceFileName);
    if (!ReadAnimWorkHead(file, &run->head)) {
      snprintf(file, sizeof file, "%s%s", run->sequence, kSequenceWorkName);
      if (!ReadAnimWorkHead(file, &run->head)) {
        MessageById(kMsgWarning, kCaptionWorkFile, kMsgBadWorkFile);
        return false;
      }
    }
    run->frames = run->head.done;
    run->width = run->head.width;
    run->height = run->head.height;
    return run->frames > 0;
  }
  run->width = AnimFrameSide(AnimImageWidth(&AnimSetup));
  run->height = AnimFrameSide(AnimImageHeight(&AnimSetup));
  if (run->writesFile) AnimWorkFilePath(run->path, run->kind, run->workPath, MAX_PATH);
  if (run->continuing) {
    if (!TakeWorkFile(run->workPath, &run->head, &run->useOgl)) return false;
    run->frames = run->head.total;
    run->done = run->head.done;
    run->width = run->head.width;
    run->height = run->head.height;
  } else {
    run->frames = AnimFrameCount(AnimOutputTime(&AnimSetup), AnimFrameRate(&AnimSetup));
  }
  const CurveRecord *eye = nullptr, *target = nullptr;
  run->motion.path = TakeCameraPath(&eye, &target);
  run->motion.sun = AnimSetup.record[270] != 0;
  if (run->motion.sun) {
    float scale;
    memcpy(&scale, AnimSetup.record + 263, 4);
    const int32_t divisor = run->frames > 1 ? run->frames - 1 : run->frames;
    run->motion.minutes = SunSettings.minutes;
    run->motion.sunStep =
        divisor > 0 ? AnimOutputTime(&AnimSetup) * (double)scale / 60 / divisor : 0;
  }
  if (run->motion.path) {
    StartPathMotion(&run->motion.eye, eye, run->frames, Recorder.constantSpeed);
    StartPathMotion(&run->motion.target, target, run->frames, Recorder.constantSpeed);
  }
  return run->frames > 0 && run->width > 0 && run->height > 0;
}

// The work file of a new run: its head and the model.
void StartWorkFile(Run* run) {
  AnimWorkHead& h = run->head;
  memcpy(h.magic, "ANIM", 4);
  memcpy(h.compressorType, AnimSetup.compressor, 4);
  memcpy(h.compressorHandler, AnimSetup.compressor + 4, 4);
  h.total = run->frames;
  h.done = 0;
  h.width = run->width;
  h.height = run->height;
  h.flags = (uint8_t)(kWorkRenderStateByOffset | (run->kind == kAnimOutputAvi ? kWorkAvi : 0) |
                      (run->useOgl ? kWorkOpenGL : 0));
  CreateAnimWorkFile(run->workPath, &h, run->keptSwitches);
}

// One frame drawn, into the run's picture when it has one; false when none could be made (the
// run ends).
bool DrawFrame(Run* run, int32_t f) {
  if (run->mode == kAnimRunPictures) {
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%s" "ph%06d.bmp", run->sequence, (int)f);
    if (run->picture) Free(run->picture);
    run->picture = ReadFrameBmp(name);
    return run->picture != nullptr;
  }
  if (run->useOgl) {
    DrawOglFrame(run->picture);
    return true;
  }
  if (run->soft) {
    UpdateViewSteps();
    DrawBitmap* none = nullptr;
    return DrawSoftFrame(run->ownsPicture ? &run->picture : &none) != 0;
  }
  const char* rendered = RenderAnimationFrame(&CurView, f, run->done, AnimSetup.record[271] & 1,
                                              run->width, run->height, Recorder.window);
  if (!rendered) return false;
  if (run->picture) Free(run->picture);
  run->picture = ReadFrameBmp(rendered);
  return run->picture != nullptr;
}

void EndRun(Run* run, bool complete) {
  if (run->aviOpen) CloseAviOutput(run->aviFile, run->aviStream, run->aviCompressed);
  if (run->aviOpen && run->continuing && !(AnimErrors & kAnimErrAviWrite))
    JoinAviStreams(run->path, run->folderEnd, run->nameEnd);
  if (run->aviLibrary && !(AnimErrors & (kAnimErrNoVideo | kAnimErrOldVideo))) AVIFileExit();
  if (run->videoChecked) ReleaseVideoServices();
  if (complete && run->writesFile && run->mode != kAnimRunPictures) {
    run->head.done = run->frames;
    if (run->kind == kAnimOutputBmp) {
      if (WriteSequenceFile(run->path, &run->head))
        DeleteFileA(run->workPath);
    } else {
      DeleteFileA(run->workPath);
    }
  }
  if (run->drawDib) DrawDibClose(run->drawDib);
  run->drawDib = nullptr;
  if (run->dc) ReleaseDispDC(Recorder.window, run->dc);
  run->dc = nullptr;
  if (run->oglBegun) EndOglFrames();
  if (run->picture && run->ownsPicture) Free(run->picture);
  run->picture = nullptr;
  if (run->softBegun) EndSoftFrames();
  CloseOutputWindow();
  SetWaitDialogTop(0);  // centred again
  AnimRecordState = 0;
  if (run->motion.sun) {
    SunSettings = run->keptSun.settings;
    SetSunTime(SunSettings.minutes);
    SunVector = run->keptSun.vector;
    SunDirection = run->keptSun.direction;
    SunPosition = run->keptSun.position;
  }
  SetOglSwitches(run->keptSwitches);
  CurView = run->keptView;
  CurView.changed = 1;
  UpdateViewSteps();
  if (ViewWindow) InvalidateRect(ViewWindow, nullptr, FALSE);
}

}  // namespace

LRESULT CALLBACK AnimWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
    if (!Recorder.stopRequested &&
        MessageById(kMsgTrace | kMsgIconQuestion | kMsgYesNo, kCaptionStopRecording,
                    kMsgStopRecording) == IDNO)
      Recorder.stopRequested = 1;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void ShowAnimFrame(HDC dc, HDRAWDIB drawDib, const DrawBitmap* picture) {
  if (!dc || !picture) return;
  const BITMAPINFOHEADER& h = picture->info->bmiHeader;
  if (drawDib) {
    DrawDibDraw(drawDib, dc, 0, 0, h.biWidth, h.biHeight, (BITMAPINFOHEADER*)&h, picture->pixels,
                0, 0, h.biWidth, h.biHeight, 0);
    return;
  }
  StretchDIBits(dc, 0, 0, h.biWidth, h.biHeight, 0, 0, h.biWidth, h.biHeight, picture->pixels,
                picture->info, DIB_RGB_COLORS, SRCCOPY);
}

int RecordAnimation(int mode) {
  if (GetViewNavigatorWindow()) {
    // the navigator's scene and context are in use: the recording waits until it is closed
    TraceToFile("RecordAnimation: the View Navigator is open\n");
    MessageBeep(MB_OK);
    return 0;
  }
  Run run;
  memset(&run, 0, sizeof run);
  AnimErrors = 0;  // what an earlier run met is no reason to refuse this one
  run.mode = mode == kAnimRunPictures ? kAnimRunPictures : kAnimRunFrames;
  run.keptSwitches = GetOglSwitches();
  run.useOgl = (AnimSetup.record[271] & kAnimOglBit) != 0;
  Recorder.constantSpeed = !(AnimSetup.record[269] & 1);
  run.kind = run.mode == kAnimRunPictures ? kAnimOutputAvi : AnimOutputKind(&AnimSetup);
  run.answer = CheckAnimOutput(&AnimSetup, run.kind | (run.mode == kAnimRunPictures ? kCheckBmpToAvi : 0),
                               run.path, &run.folderEnd, &run.nameEnd);
  if (run.answer == 0) return 0;
  run.continuing = run.answer < 0 && run.mode == kAnimRunFrames;
  run.writesFile = run.kind != kAnimOutputPreview;
  if (!PrepareRun(&run)) return 0;
  run.viewMode = AnimViewMode(&AnimSetup);
  run.soft = !run.useOgl && run.mode == kAnimRunFrames && run.viewMode >= 0 && run.viewMode <= 3;
  run.finished = run.mode == kAnimRunPictures || (run.soft && run.viewMode == 3) ||
                 (!run.useOgl && run.mode == kAnimRunFrames && run.viewMode == 4);
  run.ownsPicture = !run.soft || run.viewMode == 3;
  if (run.useOgl && run.mode == kAnimRunFrames && run.kind != kAnimOutputPreview)
    run.picture = CreateDrawBitmap(run.width, run.height, 24, 0, 0);

  AnimRecordState = run.motion.sun ? 2 : 1;
  Recorder.stopRequested = 0;
  run.keptView = CurView;
  run.keptSun = KeptSun{SunSettings, SunVector, SunDirection, SunPosition};
  MakeTitle(run.title, sizeof run.title,
            run.kind == kAnimOutputPreview ? kTitlePreview
                                           : (run.kind == kAnimOutputAvi ? kTitleAvi : kTitleBmp),
            run.kind == kAnimOutputPreview ? "" : run.path);
  bool shown = run.useOgl || run.mode == kAnimRunPictures || run.soft;
  bool ok = true;
  if (run.soft) {
    // the view paints what waits for it with its own buffer before the buffer becomes the frame's
    if (ViewWindow) UpdateWindow(ViewWindow);
    DrawBitmap* buffer = BeginSoftFrames(run.width, run.height, run.viewMode);
    run.softBegun = buffer != nullptr;
    if (!run.ownsPicture) run.picture = buffer;
    ok = run.softBegun;
  }
  if (ok && shown) Recorder.window = OpenOutputWindow(run.width, run.height, run.title);
  ok = ok && (!shown || Recorder.window != nullptr);
  if (ok && run.useOgl && run.mode == kAnimRunFrames) {
    run.oglBegun = BeginOglFrames(Recorder.window, AnimViewMode(&AnimSetup)) != 0;
    ok = run.oglBegun;
  }
  if (ok && Recorder.window) {
    ShowWindow(Recorder.window, SW_SHOW);
    SetForegroundWindow(Recorder.window);
    UpdateWindow(Recorder.window);
    DrainMessages();
  }
  if (ok && run.mode == kAnimRunFrames && run.writesFile && !run.continuing) StartWorkFile(&run);
  if (ok && run.kind == kAnimOutputAvi) ok = OpenVideo(&run);

  bool complete = false;
  if (ok) {
    if (Recorder.window && !run.useOgl) {
      // the window's context with the program's palette is the display's while frames are drawn
      run.dc = GetDispDC(Recorder.window);
      if (run.finished) {
        run.drawDib = DrawDibOpen();
        if (run.drawDib && DispPalette) DrawDibSetPalette(run.drawDib, DispPalette);
      }
    }
    BeginBusy();
    ViewRecord camera = CurView;
    for (int32_t f = 0; f < run.done && run.mode == kAnimRunFrames; ++f) {
      PlaceCamera(&run.motion, &camera);
      run.motion.minutes += run.motion.sunStep;
    }
    int32_t f = run.done;
    for (; f < run.frames && !Recorder.stopRequested; ++f) {
      if (run.mode == kAnimRunFrames) {
        PlaceCamera(&run.motion, &camera);
        CurView.eye = camera.eye;
        CurView.target = camera.target;
        CurView.changed = 1;
        if (run.motion.sun) SetMovingSun(&run.motion);
        run.motion.minutes += run.motion.sunStep;
      }
      if (!DrawFrame(&run, f)) break;
      if (run.finished) ShowAnimFrame(run.dc, run.drawDib, run.picture);
      if (Recorder.window) ShowFrameTitle(Recorder.window, run.title, f + 1, run.frames);
      if (run.picture && !OutputFrame(&run, run.picture, f)) break;
      HandleOutputInput();
      if (BusyTick(1)) break;
      if (run.writesFile && run.mode == kAnimRunFrames)
        UpdateAnimWorkFile(run.workPath, &run.head, f);
    }
    complete = f >= run.frames && !Recorder.stopRequested;
    EndBusy();
  }
  EndRun(&run, complete);
  return complete ? 1 : 0;
}

// ---- the navigator's timed playback of a camera path ---------------------------------------------

int StartPathPlayback(POLY* path) {
  POLY* target = path ? static_cast<POLY*>(path->link) : nullptr;
  if (!target || AnimOutputTime(&AnimSetup) < 0.01) return 0;
  if (!MakePolyCurve(path, 0) || !MakePolyCurve(target, 0)) return 0;
  Playback.eye = path->curve;
  Playback.target = target->curve;
  Playback.eyeLength = PathLength(Playback.eye);
  Playback.targetLength = PathLength(Playback.target);
  Playback.duration = AnimOutputTime(&AnimSetup);
  Playback.loop = (path->attr & kPolyClosed) != 0;
  Recorder.constantSpeed = !(AnimSetup.record[269] & 1);
  return 1;
}

int PathCameraAtTime(ViewRecord* view, double t) {
  if (!Playback.eye || !Playback.target || !(Playback.duration > 0)) return 0;
  double u = t / Playback.duration;
  bool last = false;
  if (t >= Playback.duration) {
    if (Playback.loop)
      u -= floor(u);
    else
      u = 1, last = true;
  }
  if (Recorder.constantSpeed) {
    CurvePoint(&view->eye, Playback.eye, PathParamAtLength(Playback.eye, u * Playback.eyeLength));
    CurvePoint(&view->target, Playback.target,
               PathParamAtLength(Playback.target, u * Playback.targetLength));
  } else {
    CurvePoint(&view->eye, Playback.eye, u * Playback.eye->n);
    CurvePoint(&view->target, Playback.target, u * Playback.target->n);
  }
  if (last) Playback = PathPlaybackState{};
  return 1;
}

void ForgetPathPlayback() { Playback = PathPlaybackState{}; }
