// The whole table of model-file section handlers and hooks, gathered from the subsystems that
// own them.
#include "shell/shell.h"

#include "display/display.h"
#include "exchange/exchange.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "render/render.h"
#include "tools/tools.h"

void SetModelFileHandlers() {
  RegisterRenderSetupSection();
  RegisterAnimSetupSection();
  RegisterSunSection();
  RegisterUnitSection();
  RegisterLightSection();
  RegisterLayerSection();
  RegisterExchangePolyData();
  SetBusyModelFileHooks();
  SetModelNameHooks();
  SetDepthListModelFileHooks();
  SetPlaneNameHooks();
}
