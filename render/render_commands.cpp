// The rendering subsystem's commands that the menu calls: the model picture in the background
// or behind the wait dialog, an animation frame, surface previews alone or in a batch (the
// texture dialogs' previews and the colour tables' texture pictures). Each writes the ray
// tracer's input files into the render folder and runs the ray tracer; they beep while a tool's
// input is in progress. Printing lives in printing.cpp; the Animation Setup dialog and the
// recorder behind the two animation commands in anim_setup_dialog.cpp and anim_recorder.cpp.
#include "render/render.h"

#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "textures/textures.h"
#include "interaction/tool_state_service.h"
#include "render/lower_hooks.h"

// Rendering waits for the running tool's input to end; 1 when it may go on.
static int MayRender(const char* service) {
  if (RubberOn) {
    TraceToFile("%s: a tool's input is in progress\n", service);
    Beep();
    return 0;
  }
  return 1;
}

// The ray tracer's input files for a picture of the view: the main input in the 628-byte form
// when matrix is set, the triangles with the surfaces, and the lights. 1 when all were written.
static int WriteRenderInput(const ViewRecord* view, bool matrix) {
  if (!CheckRaytracerFiles()) return 0;
  const int32_t one = 1;
  memcpy(RenderSetup.main + 328, &one, sizeof one);  // a single picture
  int ok = matrix ? WriteMainInputMatrix(view) : WriteMainInput(view);
  ok = ok && WriteTriangles() && WriteLightFile();
  if (!ok) TraceToFile("the ray tracer's input files could not all be written\n");
  return ok;
}

int RenderModel(const ViewRecord* view) {
  if (!MayRender("RenderModel") || !WriteRenderInput(view, RenderLoose.InvRaytracing)) return 0;
  RenderRun.background = true;
  return RunRaytracerBackground(nullptr) ? 1 : 0;
}

static void RemoveRenderPicture(const char* name) {
  char path[MAX_PATH];
  if (RenderFilePath(name, path, sizeof path) && FileExists(path)) RemoveFile(path);
}

int RayTraceModel(const ViewRecord* view) {
  if (!MayRender("RayTraceModel") || !WriteRenderInput(view, true)) return 0;
  RenderRun.background = false;
  if (RunRaytracerWithWait(nullptr, MainFrameWindow)) {
    ShowRenderResult("RayTrace Result", "image.bmp");
    return 1;
  }
  RemoveRenderPicture("image.bmp");
  return 0;
}

const char* RenderAnimationFrame(const ViewRecord* view, int frame, int keyFrame, int sceneFlag,
                                 int width, int height, HWND owner) {
  (void)owner;
  if (!MayRender("RenderAnimationFrame") || !CheckRaytracerFiles()) return nullptr;
  int32_t keptWidth, keptHeight;
  memcpy(&keptWidth, RenderSetup.main + 0, 4);
  memcpy(&keptHeight, RenderSetup.main + 4, 4);
  int32_t w = width, h = height, scene = frame == 0 ? 1 : sceneFlag;
  memcpy(RenderSetup.main + 0, &w, 4);
  memcpy(RenderSetup.main + 4, &h, 4);
  memcpy(RenderSetup.main + 328, &scene, 4);
  int ok = WriteMainInput(view);
  // the scene's files only for the first and the key frame; the others use them again
  if (ok && (frame == 0 || frame == keyFrame)) ok = WriteTriangles() && WriteLightFile();
  bool success = false;
  if (ok) {
    RenderRun.background = true;
    RenderRun.failed = false;
    success = RunRaytracerAndWaitForDone();
  }
  memcpy(RenderSetup.main + 0, &keptWidth, 4);
  memcpy(RenderSetup.main + 4, &keptHeight, 4);
  const int32_t one = 1;
  memcpy(RenderSetup.main + 328, &one, 4);
  static char picture[MAX_PATH];
  if (success && RenderFilePath("image.bmp", picture, sizeof picture)) return picture;
  RemoveRenderPicture("image.bmp");
  return nullptr;
}

// The argument text of a surface preview: the picture path, the size, 0, and 1 when the
// surface's out flag is clear.
static char* PreviewArguments(const char* path, int size, int outFlag) {
  size_t length = strlen(path) + 40;
  char* args = (char*)Allocate(length);
  if (args) snprintf(args, length, "%s,%d,%d,%d", path, size, 0, outFlag ? 0 : 1);
  return args;
}

static void RemoveFileIfThere(const char* path) {
  if (path && FileExists(path)) RemoveFile(path);
}

int RenderSurfacePreview(const char* path, int size, const SurfaceRecord* record, HWND owner) {
  if (!path) return 0;
  RenderRun.background = false;
  int outFlag = 0, written;
  if (record) {
    written = WriteSurfacePreviewFile(record, &outFlag);
  } else {
    int colour = -1, surface = -1;
    GetSurfSelResult(&colour, &surface, nullptr);
    if (colour >= 0) colour = (int)FlipCodeLightness((ColorCode)colour);
    written = WriteSurfaceListFile(1, &surface, colour, &outFlag);
  }
  if (!written) return 0;
  char* args = PreviewArguments(path, size, outFlag);
  if (!args) return 0;
  int made = RunRaytracerWithWait(args, owner ? owner : MainFrameWindow) ? 1 : 0;
  Free(args);
  if (!made) RemoveFileIfThere(path);
  return made;
}

void BeginPreviewBatch(int count) {
  RenderRun.batchCount = count > 0 ? count : 0;
  RenderRun.batchIndex = 0;
  ProgressMaximum = 100 * (count > 0 ? count : 1);
  RenderRun.background = false;
}

int RenderBatchPreview(const char* path, int size, int surface, int colourCode, int index,
                       const char* name) {
  if (!path || RenderRun.batchCount <= 0 || index < 0 || index >= RenderRun.batchCount) return 0;
  RenderRun.batchIndex = index;
  RenderRun.firstTextId = kTextPreviewStarting;
  RenderRun.secondTextId = kTextPreviewRunning;
  if (name) RenderRun.batchCaption = FormatStringId(GetStringText(kTextPreviewCaption), 's', name);
  int colour = colourCode >= 0 ? (int)FlipCodeLightness((ColorCode)colourCode) : colourCode;
  int outFlag = 0, made = 0;
  if (WriteSurfaceListFile(1, &surface, colour, &outFlag)) {
    char* args = PreviewArguments(path, size, outFlag);
    if (args) made = RunRaytracerBatchStep(args, index) ? 1 : 0;
    Free(args);
  }
  if (!made) RemoveFileIfThere(path);
  Free(RenderRun.batchCaption);
  RenderRun.batchCaption = nullptr;
  return made;
}

void EndPreviewBatch() {
  bool open = RenderRun.batchCount > 0;
  CloseRenderBatch();
  if (open) SetCursor(LoadCursor(nullptr, IDC_ARROW));
  ProgressMaximum = 100;
  RenderRun.batchCount = 0;
}
// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetRenderColourHooks(), true);

// The texture dialogs' previews: the selection dialog's choice or the modification dialog's
// working record rendered by the ray tracer, the zoomed picture shown by the picture viewer.
static int RenderSelectedSurface(const char* path, int size, HWND owner) {
  return RenderSurfacePreview(path, size, nullptr, owner);
}

static void ShowPreviewPicture(const char* path, const char* title) {
  ShowRenderResult(title, path);
}

void InstallPreviewHooks() {
  SurfacePreviewHooks.render = RenderSelectedSurface;
  SurfacePreviewHooks.show = ShowPreviewPicture;
  SurfacePreviewHooks.renderRecord = RenderSurfacePreview;
}

int AnimSetupDialog(int mode) { return RunAnimSetupDialog(mode); }

void RunAnimation(int kind) { RecordAnimation(kind); }
