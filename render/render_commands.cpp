// The rendering subsystem's commands that the menu calls. Rendering writes the ray tracer's
// input files into the render folder; starting the ray tracer, printing, the render and
// animation set-up dialogs and animation runs are not carried out yet: each leaves a trace line
// and changes nothing. The rendering commands beep while a tool's input is in progress.
#include "render/render.h"

#include <string.h>

#include "core/core.h"
#include "interaction/tool_state_service.h"

static void NotYet(const char* service) {
  TraceToFile("%s: not part of this program yet\n", service);
}

void PrintSetup() { NotYet("PrintSetup"); }

void PrintView() { NotYet("PrintView"); }

int RenderSetupDialog(int mode) {
  TraceToFile("RenderSetupDialog(%d): not part of this program yet\n", mode);
  return 0;
}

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

void RenderModel(const ViewRecord* view) {
  if (!MayRender("RenderModel") || !WriteRenderInput(view, RenderLoose.InvRaytracing)) return;
  NotYet("RenderModel: starting the ray tracer");
}

void RayTraceModel(const ViewRecord* view) {
  if (!MayRender("RayTraceModel") || !WriteRenderInput(view, true)) return;
  NotYet("RayTraceModel: starting the ray tracer");
}

int AnimSetupDialog(int mode) {
  TraceToFile("AnimSetupDialog(%d): not part of this program yet\n", mode);
  return 0;
}

void RunAnimation(int kind) {
  TraceToFile("RunAnimation(%d): not part of this program yet\n", kind);
}
