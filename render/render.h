// Rendering and animation: what other subsystems call. So far the render settings and the
// animation settings records and their blocks in model and layout files.
//
// The face includes one narrow service header per concern; a lower layer includes only the
// service header it needs.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "render/ogl.h"
#include "render/ogl_prefs.h"
#include "render/picture_service.h"
#include "render/raytrace/raytrace_files.h"
#include "render/render_input.h"
#include "render/rgb_image.h"
#include "render/setup_service.h"
#include "render/texture_batch_service.h"
#include "render/texture_size.h"

// Closes the View Navigator window and writes the OpenGL settings (navigator.cpp).
void CloseNavigator();
// The View Navigator's window: opening it (mode 0 from the menu and the status line) is not
// part of this program yet, so the call leaves a trace line and no window exists (null).
void OpenViewNavigator(int mode);
HWND GetViewNavigatorWindow();

// ---- rendering, printing and animation runs (render_commands.cpp) -------------------------------

struct ViewRecord;
// The printer set-up and printing of the view, the render set-up dialog, rendering through the
// outside renderer or the ray tracer for a view record, the animation set-up dialog and the
// animation run. None is part of this program yet: each call leaves a trace line and changes
// nothing; rendering beeps while a tool's input is in progress, as it will then. The set-up
// dialogs answer as a cancelled dialog (0: no animation run asked for).
void PrintSetup();
void PrintView();
int RenderSetupDialog(int mode);
void RenderModel(const ViewRecord* view);
void RayTraceModel(const ViewRecord* view);
int AnimSetupDialog(int mode);
void RunAnimation(int kind);
// The animation set-up's answers that ask for a run of that kind.
const int kAnimRunFrames = 2570, kAnimRunPictures = 2571;
