// The panels' entries in the hook tables of the lower subsystems.
#include "panels/lower_hooks.h"

#include "panels/item_init_service.h"

#include "surfaces/surfaces_hooks.h"

void SetPanelsSurfacesHooks() { SurfacesHooks.itemInitState = GetItemInitState; }
