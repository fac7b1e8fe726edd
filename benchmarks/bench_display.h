// The drawing bitmap the picture benchmarks draw into: a 256-colour view of width x height
// pixels kept in a DIB with its drawing buffer and a depth buffer of its own (no auxiliary or
// specular buffers), the line routines chosen for it, clipped to the whole view.
#pragma once

#include "display/disp_device.h"
#include "colour/colour.h"
#include "display/display.h"

inline void ConfigureBenchDisplay(int width, int height) {
  DispCfg.initialised = 0;
  DispCfg.paletteSize = 256;
  DispCfg.useDib = 1;
  DispCfg.useBuffer = 1;
  DispCfg.useAuxBuffer = 0;
  DispCfg.useSpecBuffer = 0;
  DispCfg.useExtraZBuffer = 1;
  ChooseLineRoutines();
  DispCfg.initialised = 1;
  Disp.colourUse = 1;
  SetDispRect(0, 0, width, height);
  Disp.clp = Disp.view;
}

// One frame of the depth list into the benchmark's drawing bitmap, shaded or as hidden lines.
inline void BenchFrame(bool shaded) {
  SetDisplayMode(shaded ? 1 : 0, 1, 1, 0);
  DispCfg.depthStale = 0;
  Disp.clp = Disp.view;
  ClearBuffer(PaletteToSystem[BgIndex]);
  if (shaded)
    BeginShadedLines();
  else
    BeginHiddenLines();
  DrawDepthList();
  if (shaded)
    EndShadedLines();
  else
    EndHiddenLines();
}

inline void BenchShadedFrame() { BenchFrame(true); }

#include <math.h>

#include "display/view_record.h"
#include "display/view_transform.h"

// A parallel view from the south-east, `elevationDegrees` above the horizon, looking at the
// middle of the box min-max from a distance of its diagonal, over a width x height view.
inline void FitParallelView(const Vec3& min, const Vec3& max, double elevationDegrees, int width,
                            int height) {
  Vec3 c = {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
  double size = sqrt(pow(max.x - min.x, 2) + pow(max.y - min.y, 2) + pow(max.z - min.z, 2));
  const double a = 35 * M_PI / 180, t = elevationDegrees * M_PI / 180;
  Vec3 dir = {sin(a) * cos(t), -cos(a) * cos(t), sin(t)};
  CurView = kInitialView;
  CurView.perspective = 0;
  CurView.kind = 0;
  CurView.target = c;
  CurView.eye = Vec3{c.x + dir.x * size, c.y + dir.y * size, c.z + dir.z * size};
  CurView.up = Vec3{0, 0, 1};
  CurView.fieldOfView = 40;
  CurView.nearDistance = size * 0.01;
  CurView.farDistance = size * 3;
  CurView.zoom = 1;
  CurView.panX = CurView.panY = 0;
  CurView.zoomOn = 0;
  SetViewTransform(&CurView, 0, 0, width, height);
}
