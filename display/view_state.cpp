// The view state that the model store sets: the model box of the points shown and the working
// frame that follows the working plane.
#include "display/display.h"

Vec3 ModelBoxMin = {kNoValue, kNoValue, kNoValue};
Vec3 ModelBoxMax = {-kNoValue, -kNoValue, -kNoValue};
ORIGO WorkingFrame = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

int32_t ModelBoxValid = 0;

void ResetModelBox() {
  ModelBoxMin = Vec3{kNoValue, kNoValue, kNoValue};
  ModelBoxMax = Vec3{-kNoValue, -kNoValue, -kNoValue};
  ModelBoxValid = 0;
}

void ExtendModelBox(const Vec3* point) {
  WidenBox(&ModelBoxMin, &ModelBoxMax, point);
  ModelBoxValid = 1;
}

void SetWorkingFrame(const Vec3* origin, const Vec3* xAxis, const Vec3* normal) {
  WorkingFrame.origin = *origin;
  WorkingFrame.xAxis = *xAxis;
  WorkingFrame.zAxis = *normal;
}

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
