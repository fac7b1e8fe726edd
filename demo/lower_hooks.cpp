// The demo recorder's entries in the hook tables of the lower subsystems.
#include "demo/lower_hooks.h"

#include "demo/demo.h"
#include "demo/demo_prepared_service.h"
#include "demo/demo_recorder.h"

#include "colour/colour_hooks.h"
#include "render/render_hooks.h"
#include "textures/textures_hooks.h"

void SetDemoTexturesHooks() {
  TexturesHooks.demoState = GetDemoState;
  TexturesHooks.addMsgFilter = AddMsgFilter;
  TexturesHooks.removeMsgFilter = RemoveMsgFilter;
}

void SetDemoColourHooks() {
  ColourHooks.addMsgFilter = AddMsgFilter;
  ColourHooks.removeMsgFilter = RemoveMsgFilter;
}

void SetDemoRenderHooks() {
  RenderHooks.demoPrepared = IsDemoPrepared;
  RenderHooks.addMsgFilter = AddMsgFilter;
  RenderHooks.removeMsgFilter = RemoveMsgFilter;
}
