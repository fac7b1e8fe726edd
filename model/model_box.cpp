// The model box of the points shown and the working frame that follows the working plane.
#include "model/model_box.h"

#include "geometry/geometry.h"
#include "model/model.h"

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

void ExtendModelBoxBy(const POLY* polygon) {
  int k = 0;
  for (const EDGE* e = polygon->edges; e && k < polygon->count; e = e->next, ++k)
    if (e->point) ExtendModelBox(&e->point->pos);
}

void SetWorkingFrame(const Vec3* origin, const Vec3* xAxis, const Vec3* normal) {
  WorkingFrame.origin = *origin;
  WorkingFrame.xAxis = *xAxis;
  WorkingFrame.zAxis = *normal;
}
