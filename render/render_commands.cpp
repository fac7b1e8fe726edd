// The rendering subsystem's commands that the menu calls but that this program does not carry
// out yet: printing, the render and animation set-up dialogs, rendering through the outside
// renderer or the ray tracer, and animation runs. Each call leaves a trace line and changes
// nothing; the rendering commands beep while a tool's input is in progress, as they will then.
#include "render/render.h"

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

// Rendering waits for the running tool's input to end.
static void RenderCommand(const char* service) {
  if (RubberOn) {
    TraceToFile("%s: a tool's input is in progress\n", service);
    Beep();
    return;
  }
  NotYet(service);
}

void RenderModel(const ViewRecord*) { RenderCommand("RenderModel"); }

void RayTraceModel(const ViewRecord*) { RenderCommand("RayTraceModel"); }

int AnimSetupDialog(int mode) {
  TraceToFile("AnimSetupDialog(%d): not part of this program yet\n", mode);
  return 0;
}

void RunAnimation(int kind) {
  TraceToFile("RunAnimation(%d): not part of this program yet\n", kind);
}
