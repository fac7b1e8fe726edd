// What the light files share among themselves: the light under the cursor that the light tool
// tracks, and the redraw of the layers that show the lights.
#pragma once

#include "tools/model_lists_service.h"

// The light the cursor rests on, or null.
LightRecord* HoveredLight();
// Ends the light-under-cursor state when it is on that light (or on any light for null): the
// saved cursor override comes back and the panel shows the template again.
void ForgetHoveredLight(LightRecord* light);
// Erases and draws again the constructor and highlight layers, then asks the view for a cursor
// move (message 1038) so that the rubber is drawn anew.
void RedrawLightLayers();
// Unlinks a light from the light list and frees it (forgotten as the light under the cursor).
void FreeLight(LightRecord* light);
