// The modelling tools: what other subsystems call. So far the model's lists that the tools keep
// (the light list, the camera path list and the named working planes) and the plane tools'
// remembered plane.
//
// The face includes one narrow service header per concern; a lower layer includes only the
// service header it needs.
#pragma once

#include <stdint.h>

#include "model/model.h"

#include "tools/aid_tools.h"
#include "tools/copy_buffers.h"
#include "tools/floor_tools.h"
#include "tools/model_lists_service.h"
#include "tools/modelling_tools.h"
#include "tools/outline_edit.h"
#include "tools/plane_tools.h"
#include "tools/roof_service.h"
#include "tools/scene_tools.h"
#include "tools/solid_tools.h"
#include "tools/sweep_tools.h"
#include "tools/sweep_settings_service.h"

// ---------------------------------------------------------------------------------------------
// The Paint tool (paint.cpp)
// ---------------------------------------------------------------------------------------------

const int kToolPaint = 100;
// The tool procedure: a click paints the polygon under the cursor (or the shown selection)
// with the current colours and mapping, a right click takes them from the polygon.
int32_t Paint(int32_t msg, int32_t arg);
// The mapping parts locked by the toggles 5142 .. 5146 (offset u, offset v, angle, scale u,
// scale v): bit k for toggle 5142 + k.
int PaintMask();
// Binds Paint to its tool code; start-up calls it.
void SetPaintTool();
#include "tools/tool_panels.h"
