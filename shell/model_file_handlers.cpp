// The whole table of model-file section handlers and hooks, and the parts of the model set
// aside while a file is read, gathered from the subsystems that own them.
#include "shell/shell.h"

#include "shell/env_blocks.h"

#include "colour/colour.h"
#include "display/display.h"
#include "exchange/exchange.h"
#include "interaction/interaction.h"
#include "objects/objects.h"
#include "panels/panels.h"
#include "render/render.h"
#include "surfaces/surfaces.h"
#include "terrain/terrain.h"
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
  SetViewModelFileHooks();
  SetPlaneNameHooks();
  SetAnimPairsHook();
  // the model files' calls into the other subsystems of their layer
  SetColourModelFileHooks();
  SetObjectsModelFileHooks();
  SetSurfacesModelFileHooks();
  SetTerrainModelFileHooks();
  // the parts of the model set aside while a file is read (called in the order of their slots)
  RegisterDepthListKeptPart();
  RegisterExchangeKeptPart();
  RegisterModelListsKeptPart();
  RegisterPanelItemsKeptPart();
  RegisterToolStateKeptPart();
  RegisterStatusLineKeptPart();
  RegisterLayersKeptPart();
  RegisterModifiedKeptPart();
  RegisterViewStateKeptPart();
  RegisterSunKeptPart();
  // busy periods and polygon views of a read come through the model's and geometry's hooks
  SetShellModelHooks();
  SetDisplayModelHooks();
}
