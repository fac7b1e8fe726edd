// The eye side of a plane (the model box and the working frame are the model store's,
// model/model_box.h).
#include "display/display.h"

int PlaneFacesEye(const PLANE* plane) {
  return ViewDirection.x * plane->eq.a + ViewDirection.y * plane->eq.b +
                 ViewDirection.z * plane->eq.c >
             0
             ? 1
             : 0;
}

int PlaneFacesViewer(const PLANE* plane) {
  return ViewerDirection.x * plane->eq.a + ViewerDirection.y * plane->eq.b +
                 ViewerDirection.z * plane->eq.c >
             0
             ? 1
             : 0;
}

// the model store's hooks into the display are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetDisplayModelHooks(), true);
