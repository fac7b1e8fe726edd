// The modelling tools: what other subsystems call. So far the model's lists that the tools keep
// (the light list, the camera path list and the named working planes) and the plane tools'
// remembered plane.
//
// The face includes one narrow service header per concern; a lower layer includes only the
// service header it needs.
#pragma once

#include <stdint.h>

#include "model/model.h"

#include "tools/floor_tools.h"
#include "tools/model_lists_service.h"
#include "tools/roof_service.h"
#include "tools/solid_tools.h"
#include "tools/sweep_settings_service.h"
#include "tools/tool_panels.h"
