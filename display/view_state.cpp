// The view state that the model store sets: the model box of the points shown and the working
// frame that follows the working plane.
#include "display/display.h"

Vec3 ModelBoxMin = {kNoValue, kNoValue, kNoValue};
Vec3 ModelBoxMax = {-kNoValue, -kNoValue, -kNoValue};
ORIGO WorkingFrame = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

void ResetModelBox() {
  ModelBoxMin = Vec3{kNoValue, kNoValue, kNoValue};
  ModelBoxMax = Vec3{-kNoValue, -kNoValue, -kNoValue};
}

void SetWorkingFrame(const Vec3* origin, const Vec3* xAxis, const Vec3* normal) {
  WorkingFrame.origin = *origin;
  WorkingFrame.xAxis = *xAxis;
  WorkingFrame.zAxis = *normal;
}

Vec3 ViewDirection = {0, 0, -1};

int PlaneFacesEye(const PLANE* plane) {
  return ViewDirection.x * plane->eq.a + ViewDirection.y * plane->eq.b +
                 ViewDirection.z * plane->eq.c >
             0
             ? 1
             : 0;
}
