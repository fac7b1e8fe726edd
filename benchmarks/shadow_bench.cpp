// The shadowed picture: the benchmarks' wall model seen in a perspective view along its rows
// into a 1280 x 720 drawing bitmap with its depth buffer, lit by a low sun from the south-west,
// made by RenderShadowedPicture (eye depth, the sun's depth map, ground shadows, the surface
// test and the colour pass) at 10,000, 30,000 and 100,000 polygons (argument: the largest
// count; a second argument names a BMP file that takes the last picture); beside it one
// shaded frame of the same view, for the cost of the shadows against a
// plain picture.
#include "display/disp_device.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "benchmarks/bench_display.h"
#include "benchmarks/bench_harness.h"
#include "benchmarks/wall_model.h"
#include "colour/colour.h"
#include "core/core.h"
#include "render/render.h"

const int kWidth = 1280, kHeight = 720;

static void Configure() {
  ConfigureBenchDisplay(kWidth, kHeight);
  InitColors(1);
  InitDisplayGamma();
  Vec3 sun = {-0.5, -0.4, 0.6};
  VecNormalize(&SunDirection, &sun);
  VecScale(&SunPosition, &SunDirection, 100000);
}

int main(int argc, char** argv) {
  bench::StartBenchModel();
  Configure();
  long long most = argc > 1 ? atoll(argv[1]) : 100000;
  const long long sizes[] = {10000, 30000, 100000, 300000, 1000000};
  for (long long polygons : sizes) {
    if (polygons > most) break;
    if (!bench::RebuildWallModel(bench::WallModelShape(polygons))) return 1;
    int k = 0;
    for (LINK* c = DepthListHead; c; c = c->next)
      static_cast<POLY*>(c->item)->shade = (int16_t)(k++ % 10);
    bench::ViewAlongWallRows(kWidth, kHeight);
    ViewRecord view = CurView;
    printf("\n%d polygons into %d x %d\n", k, kWidth, kHeight);
    long long lit = 0, pixels = (long long)kWidth * kHeight;
    auto shadowed = [&] {
      CurView = view;
      DrawBitmap* picture = RenderShadowedPicture();
      if (!picture) return false;
      lit = 0;
      for (int32_t i = 0; i < Disp.bufferSize; ++i) lit += Disp.drawPixels[i] != 0;
      if (argc > 2) WriteBmpFile(argv[2], picture);
      Free(picture);
      return true;
    };
    if (!bench::Measure("shadowed picture", k, "polygons", shadowed)) return 1;
    printf("pixels lit by the sun: %lld of %lld\n", lit, pixels);
    CurView = view;
    SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
    bench::Measure("shaded frame", k, "polygons", [] {
      BenchShadedFrame();
      return true;
    });
  }
  bench::PrintGrowthTable();
  FreeDispBuffers();
  FreePolyDrawBuffers();
  return 0;
}
