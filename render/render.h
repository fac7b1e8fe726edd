// Rendering and animation: what other subsystems call. So far the render settings and the
// animation settings records and their blocks in model and layout files.
//
// The face includes one narrow service header per concern; a lower layer includes only the
// service header it needs.
#pragma once

#include <stdint.h>

#include "render/ogl_prefs.h"
#include "render/picture_service.h"
#include "render/setup_service.h"
#include "render/texture_batch_service.h"
#include "render/texture_size.h"

// Closes the View Navigator window and writes the OpenGL settings (navigator.cpp).
void CloseNavigator();
