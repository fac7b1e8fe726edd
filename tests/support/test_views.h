// Views for the display tests: a view record looking from an eye at a target with the z axis
// up, near and far at 1 and 200, no zoom or pan.
#pragma once

#include "display/view_record.h"

inline ViewRecord MakeView(int perspective, int kind, Vec3 eye, Vec3 target, double fov = 40) {
  ViewRecord v = kInitialView;
  v.perspective = (int16_t)perspective;
  v.kind = (int16_t)kind;
  v.eye = eye;
  v.target = target;
  v.up = Vec3{0, 0, 1};
  v.fieldOfView = fov;
  v.nearDistance = 1;
  v.farDistance = 200;
  v.zoom = 1;
  v.panX = v.panY = 0;
  v.zoomOn = 0;
  return v;
}
