// The whole table of model-file section handlers and hooks, gathered from the subsystems that
// own them.
#include "shell/shell.h"

#include "shell/env_blocks.h"

#include "display/display.h"
#include "exchange/exchange.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "render/render.h"
#include "tools/tools.h"

void SetModelFileHandlers() {
  RegisterEnvironmentSections();
  RegisterRenderSetupSection();
  RegisterAnimSetupSection();
  RegisterSunSection();
  RegisterUnitSection();
  SetLayoutFolderHook();
  RegisterLightSection();
  RegisterLayerSection();
  RegisterExchangePolyData();
  SetModelNameHooks();
  SetDepthListModelFileHooks();
  SetViewModelFileHooks();
  SetPlaneNameHooks();
  SetAnimPairsHook();
  // busy periods and polygon views of a read come through the model's and geometry's hooks
  SetShellModelHooks();
  SetDisplayModelHooks();
}
