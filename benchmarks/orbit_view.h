// The view the orbit benchmarks start from: a perspective view from a corner of the model,
// fitted to the depth list, in a view of width x height pixels.
#pragma once

#include "display/disp_device.h"
#include "shell/shell.h"

inline void StartOrbitView(int width, int height) {
  CurView = kInitialView;
  CurView.perspective = 1;
  CurView.kind = 0;
  CurView.fieldOfView = 50;
  Vec3 centre;
  VecAdd(&centre, &ModelBoxMin, &ModelBoxMax);
  VecScale(&centre, &centre, 0.5);
  CurView.target = centre;
  CurView.eye = Vec3{centre.x - 60, centre.y - 80, centre.z + 50};
  SetViewTransform(&CurView, 0, 0, width, height);
  ViewerDirection = Vec3{-0.6, -0.8, 0.5};
  FitViewToBox(kFitDepthList);
  UpdateViewSteps();
  SetViewTransform(&CurView, 0, 0, width, height);
}
