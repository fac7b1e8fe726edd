// The view record: eye, target, up vector, projection and zoom of a view, and the current view
// that the view window shows. The view transformation reads it; the shell keeps its file form,
// the home view and the navigation around it.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

// The description of a view: eye, target, up vector, projection and zoom of the main view.
struct ViewRecord {
  uint16_t reserved0;
  uint16_t reserved1;
  int16_t perspective;  // 1 perspective projection, 0 parallel
  int16_t kind;         // 0 free view; +-1, +-2, +-3 from the x, y, z side; 16 an empty slot
  int16_t changed;      // 1: the view transformation is rebuilt before the next drawing
  int16_t zoomOn;       // zoom and pan apply
  Vec3 eye;
  Vec3 target;
  Vec3 up;
  Vec3 nearNormal;
  double nearConstant;
  double fieldOfView;  // degrees
  double nearDistance;
  double farDistance;
  float zoom;
  float panX;  // pixels
  float panY;
  uint32_t reserved2;
};

// The view the view window shows, and the view it starts with.
extern ViewRecord CurView;
extern const ViewRecord kInitialView;
