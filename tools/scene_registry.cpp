// The scene tools' registration: the Light, Camera and animation path tools bound to their
// codes, the light panel's item procedure bound by name, and the hooks through which the lasso
// selects lights and the gravity search finds the light under the cursor.
#include "tools/tools.h"

#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/gravity_service.h"

void RegisterSceneTools() {
  SetToolProc(kToolCamera, Camera);
  SetToolProc(kToolLight, Light);
  SetToolProc(kToolAnim, Anim);
  TryAssignItemProc("Dyn_Light", Dyn_Light);
  LassoSelect.lights = LassoSelectLights;
  GravityHooks.toolSearch = TrackLightUnderCursor;
  InitLightTemplate();
}
