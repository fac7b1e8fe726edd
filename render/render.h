// Rendering and animation: what other subsystems call. So far the render settings and the
// animation settings records and their blocks in model and layout files.
//
// The face includes one narrow service header per concern; a lower layer includes only the
// service header it needs.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "render/anim_service.h"
#include "render/ogl.h"
#include "render/ogl_prefs.h"
#include "render/ogl_scene.h"
#include "surfaces/curve_length.h"
#include "render/picture_service.h"
#include "render/printing.h"
#include "render/raytrace/raytrace_files.h"
#include "render/render_input.h"
#include "render/render_runs.h"
#include "render/rgb_image.h"
#include "render/setup_service.h"
#include "render/preview_batch_service.h"
#include "render/texture_size.h"

// Closes the View Navigator window at the program's end, the main view's camera left alone.
void CloseNavigator();
// The View Navigator's window (navigator.cpp and nav_*.cpp): opening it (mode 0 from the menu,
// the view key and the status line) shows the model in a window of its own with its own
// camera, or only activates it when it is open (null while closed).
void OpenViewNavigator(int mode);
HWND GetViewNavigatorWindow();
// One picture of the navigator's scene for its camera into its context's back buffer.
void DrawNavigatorScene(int width, int height);

// ---- rendering, printing and animation runs (render_commands.cpp) -------------------------------

struct ViewRecord;
// The Animation Setup dialog (its answer: 2570 or 2571 asks for a run of that kind) and the
// recorder's run (anim_service.h). Rendering beeps while a tool's input is in progress.
// Printing: render/printing.h.

// ---- the video services gate (video_services.cpp) ------------------------------------------------

// The video services are usable from InitVideoServices (at start-up, after the windows) to
// ExitVideoServices (after the message loop); their version is 0x010A0000 (1.10 in the high
// word) meanwhile, else 0.
int InitVideoServices();
void ExitVideoServices();
uint32_t VideoServicesVersion();
int VideoServicesActive();
int VideoServicesAvailable();  // always 1
void ReleaseVideoServices();

// ---- the Final Image Setup dialog (render_setup_dialog.cpp) ------------------------------------

const int kItemRenderSavedAs = 2230, kItemRenderEarth = 2231, kItemRenderSkyButton = 2232,
          kItemRenderSky = 2233, kItemRenderEarthButton = 2234, kItemRenderCloudBar = 2235,
          kItemRenderFullScreen = 2236, kItemRenderWindowSize = 2237,
          kItemRenderDefinedSize = 2238, kItemRenderWidth = 2239, kItemRenderHeight = 2240,
          kItemRenderAngle = 2241, kItemRender8Bit = 2242, kItemRender24Bit = 2243,
          kItemRender2x2 = 2244, kItemRender4x4 = 2245, kItemRender3x3 = 2246,
          kItemRenderShadows = 2249, kItemRenderTextures = 2250, kItemRenderMonochrome = 2251,
          kItemRenderAntiAlias = 2252, kItemRenderStereo = 2253, kItemRenderSmoothing = 2254,
          kItemRenderClouds = 2255, kItemRenderSunVisible = 2257, kItemRenderRealSun = 2258,
          kItemRenderGlobalLight = 2259, kItemRenderBlack = 2262, kItemRenderSizeGroup = 2271,
          kItemRenderPreviewSize = 2274, kItemRenderRender = 2275,
          kItemRenderEnvironment = 2276;
// Runs the modal dialog on a working copy of the render settings (mode 0 from the menu; any
// bit fixes the picture size, 0x02 the sun, 0x80 keeps only what animation frames may change).
// 1 for OK and Render (the settings taken; Render also starts a picture of the view), 0 for
// Cancel (the settings unchanged).
int OpenRenderSetupDlg(int mode);
HWND GetRenderSetupDlg();  // null while closed
// The model picture of the view: in the background (shown by the viewer when done; 1 when the
// ray tracer started) or behind the wait dialog (shown when it succeeded; 1 then).
int RenderModel(const ViewRecord* view);
int RayTraceModel(const ViewRecord* view);
// One animation frame of width x height: the path of the finished picture (image.bmp of the
// render folder) or null. Only frame 0 and the key frame write the scene's files.
const char* RenderAnimationFrame(const ViewRecord* view, int frame, int keyFrame, int sceneFlag,
                                 int width, int height, HWND owner);
// A preview of one surface record (null: the surface selection dialog's choice) into the
// picture of size pixels; 1 when made. A batch runs several under one wait dialog
// (preview_batch_service.h).
struct SurfaceRecord;
int RenderSurfacePreview(const char* path, int size, const SurfaceRecord* record, HWND owner);
// Fills the texture dialogs' preview hooks: their previews are rendered by the ray tracer and
// their zoomed pictures shown by the picture viewer.
void InstallPreviewHooks();
int AnimSetupDialog(int mode);
void RunAnimation(int kind);
// The animation set-up's answers that ask for a run of that kind.
const int kAnimRunFrames = 2570, kAnimRunPictures = 2571;

// Register the render and animation settings' sections of model and layout files (start-up;
// each also runs by itself when its file is part of the program).
void RegisterRenderSetupSection();
void RegisterAnimSetupSection();
