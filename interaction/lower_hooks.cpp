// The interaction subsystem's entries in the hook tables of the lower subsystems.
#include "interaction/lower_hooks.h"

#include "interaction/lasso_service.h"
#include "interaction/tool_state_service.h"

#include "colour/colour_hooks.h"
#include "panels/panels_hooks.h"
#include "surfaces/surfaces_hooks.h"
#include "terrain/terrain_hooks.h"

void SetInteractionColourHooks() {
  ColourHooks.mainTool = [] { return CurMainTool; };
}

void SetInteractionSurfacesHooks() { SurfacesHooks.isInsideLasso = IsInsideLasso; }

void SetInteractionTerrainHooks() {
  TerrainHooks.mainTool = [] { return CurMainTool; };
  TerrainHooks.constructionActive = [] { return (int)ConstrActive; };
}

void SetInteractionPanelsHooks() {
  PanelsHooks.mainTool = [] { return CurMainTool; };
}
