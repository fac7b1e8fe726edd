// The shell's hooks into the scene tools: the camera entries of the View menu and the status
// line's Define View button keep the target or the eye, the camera fields apply the camera
// copies, the Delete keys of the light sub tool delete lights, the credits keys place the
// credits text, F9 renders the view, the cursor marks go before a ray tracer run, and the texture
// dialogs' previews are rendered.
#include "shell/shell.h"

#include "display/view_transform.h"
#include "render/render.h"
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
  // the texture dialogs' previews come from the ray tracer
  InstallPreviewHooks();
}
