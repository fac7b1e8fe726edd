// The shell's hooks into the scene tools: the camera entries of the View menu and the status
// line's Define View button keep the target or the eye, the camera fields apply the camera
// copies, the Delete keys of the light sub tool delete lights, the credits keys place the
// credits text, F9 renders the view, Ctrl+P prints it, the cursor marks go before a ray tracer
// run, and the texture dialogs' previews are rendered.
#include "shell/shell.h"

#include "display/redraw_service.h"
#include "display/view_transform.h"
#include "panels/panels.h"
#include "render/navigator.h"
#include "render/render.h"
#include "shell/busy_service.h"
#include "shell/save_image.h"
#include "shell/startup.h"
#include "shell/view_keys.h"
#include "shell/view_navigation.h"
#include "tools/tools.h"

static void KeepTarget() { StartCameraKeepTarget(&CurView.target); }
static void KeepObserver() { StartCameraKeepEye(&CurView.eye); }

void InstallSceneHooks() {
  NavigationHooks.cameraKeepTarget = KeepTarget;
  NavigationHooks.cameraKeepObserver = KeepObserver;
  NavigationHooks.checkViewChanged = CheckViewChanged;
  // Delete takes the light under the cursor, Shift+Delete the selected lights
  KeyHooks.deleteMarkedLights = DeleteHoveredLight;
  KeyHooks.deleteCurrentLight = DeleteSelectedLights;
  // Ctrl+K and a digit with the 3D text tool on an empty model: the credits text
  KeyHooks.drawCreditsText = DrawCreditsText;
  // F9: the picture of the view through the ray tracer, as the menu's Calculate Rendering
  KeyHooks.renderModel = [] { RenderModel(&CurView); };
  // the view's cursor marks go before a ray tracer run
  RenderRunHooks.removeCursorMarks = EraseCursorMarks;
  // Ctrl+P in the view: the view printed, as the menu's Print
  KeyHooks.printView = [] { PrintView(ViewWindow, nullptr, nullptr); };
  // printing on paper: the progress dialog, and the view's timers stopped meanwhile
  PrintHooks.openProgress = OpenProgressDlg;
  PrintHooks.stepProgress = StepProgressDlg;
  PrintHooks.pollCancel = PollProgressCancel;
  PrintHooks.closeProgress = CloseProgressDlg;
  PrintHooks.stopTimers = StopPaletteAnimTimer;
  PrintHooks.startTimers = StartPaletteAnimTimer;
  // the texture dialogs' previews come from the ray tracer
  InstallPreviewHooks();
  // the View Navigator's help pick shows the help of the button or the picture
  NavigatorPopupHelp = [](HWND owner, int help, POINT at) {
    return ShowPopupHelp(owner, owner, help, &at, nullptr);
  };
  // its save button asks for the picture's name and type as Save Image does
  NavigatorSavePicture = [](HWND owner, DrawBitmap* (*provider)(int32_t)) {
    return SaveImageDialog(owner, provider, 0);
  };
}
