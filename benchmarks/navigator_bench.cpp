// The View Navigator on the benchmarks' wall model at 10,000, 100,000 and 1,000,000 triangles
// (argument: the largest count), its window 1280 x 720 under the system's software OpenGL:
// the time from opening (as command 288 does) to the first frame swapped, and one frame drawn
// and swapped lit, lit and textured, and lit with four antialiasing passes (when the pixel
// format has an accumulation buffer). Frames per second are the rate of the frame figures.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "benchmarks/bench_harness.h"
#include "benchmarks/wall_model.h"
#include "colour/colour.h"
#include "core/core.h"
#include "display/display.h"
#include "render/navigator.h"
#include "render/render.h"
#include "textures/textures.h"

#include <GL/gl.h>

static void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// Opening and the first frame, as the timer's first tick asks for it.
static bool OpenToFirstFrame() {
  OpenViewNavigator(0);
  if (!GetNavigatorWindow()) return false;
  Pump();
  NavigatorTick();
  Pump();
  return Nav.framesSwapped == 1;
}

static bool DrawOneFrame() {
  const int ready = oglDraw(GetNavigatorWindow());
  SwapBuffers(Nav.dc);
  glFinish();
  return ready == 1;
}

int main(int argc, char** argv) {
  BoxScript = bench::BenchBox;
  AllocChecking = 0;
  if (!bench::ResetWithSeedTextures()) return 1;
  oglReadOptions();
  OglPrefs prefs;
  oglGetPref(&prefs);
  prefs.cacheSize = 0;
  oglSetPref(&prefs);
  NavUseTimer = 0;  // the figures take the frames one by one
  OglNavOptions.windowRect[0] = OglNavOptions.windowRect[1] = 0;
  OglNavOptions.windowRect[2] = 1280;
  OglNavOptions.windowRect[3] = 720;
  OglNavOptions.maximized = 0;
  OglNavOptions.infoHidden = 1;
  OglNavOptions.restoreInfoVisibility = 0;
  OglNavOptions.returnCamera = 0;
  OglScene.gammaMode = kGammaFast;
  long long most = argc > 1 ? atoll(argv[1]) : 1000000;
  for (long long triangles = 10000; triangles <= most; triangles *= 10) {
    InitModel();
    if (!bench::BuildWallModel(bench::WallModelShape(triangles / 2))) {
      printf("the wall model of %lld triangles could not be built\n", triangles);
      return 1;
    }
    for (LINK* cell = DepthListHead; cell; cell = cell->next)
      static_cast<POLY*>(cell->item)->shade = 0;  // the seed library's first surface
    bench::ViewAlongWallRows(1280, 720);
    OglScene.textures = 0;
    OglScene.aaPasses = 0;
    bench::Measure(
        "command 288 to the first frame", triangles, "triangles", [] {}, OpenToFirstFrame,
        [] {
          CloseViewNavigator();
          Pump();
        });
    if (!OpenToFirstFrame()) {
      printf("the navigator did not open\n");
      return 1;
    }
    RECT client;
    GetClientRect(GetNavigatorWindow(), &client);
    printf("client %ld x %ld, accumulation usage %d, triangles in the lists %lld\n", client.right,
           client.bottom, OglPixels.accumUsage, (long long)OglRun.triangles);
    bench::Measure(
        "frame lit", triangles, "triangles", [] {}, DrawOneFrame, [] {});
    OglScene.textures = 1;
    RebuildNavigatorLists();
    bench::Measure(
        "frame lit and textured", triangles, "triangles", [] {}, DrawOneFrame, [] {});
    OglScene.textures = 0;
    RebuildNavigatorLists();
    if (OglPixels.accumUsage) {
      OglScene.aaPasses = 4;
      bench::Measure(
          "frame lit, 4 antialiasing passes", triangles, "triangles", [] {}, DrawOneFrame, [] {});
      OglScene.aaPasses = 0;
    }
    CloseViewNavigator();
    Pump();
    BrutalClearAll();
  }
  bench::PrintGrowthTable();
  return bench::BenchBoxCount() ? 1 : 0;
}
