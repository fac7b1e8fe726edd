// Navigation on the wall model (benchmarks/wall_model.h) of 100,000 polygons: orbit steps of
// the observer about the target (MoveObserverRight, each pushed in the view history and
// applied), each followed by a redraw of the whole model through the redraw cycle (a new view
// transformation, every polygon projected anew, the depth list ordered for the shaded picture,
// the whole view cleared and drawn into the off-screen buffer and copied to the window), in the
// hidden-line and the shaded picture. A step counts only when its flush cleared and drew the
// view. Reported in frames per second. The first argument gives the number of steps a run
// (1,000 by default), the second the polygons (100,000; 500,000 is the 1,000,000 triangles of
// the drawing benchmark), a third "hidden" or "shaded" only that picture ("-" both), a fourth
// and fifth the view's width and height (800 x 600). "shaded" is the painter's picture, ordered
// anew after every step; "shaded, depth buffer" the shaded picture with contours as the view
// draws it when the depth buffer is on (the default). After the figures, one more round of
// each picture is timed stage by stage: the step and the new transformation, the projection of
// every listed polygon in a pass of its own, the depth ordering and the drawing (milliseconds a
// frame); the projection pass runs split between the worker threads in every other step and in
// one thread in the others, and both are printed. In the timed frames the worker threads
// project the polygons ahead of the drawing walk of the depth-buffer pictures; the share they
// projected, and the share the walk passed over as drawing nothing (and in the shaded picture
// with contours the share its outline walk passed over), are printed.
#include "benchmarks/orbit_view.h"
#include "benchmarks/wall_model.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "display/disp_device.h"
#include "shell/shell.h"

static int kWidth = 800, kHeight = 600;

static HWND MakeWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "kxOrbitBench";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "kxOrbitBench", "orbit", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                         nullptr, nullptr, wc.hInstance, nullptr);
}

// The display as the program sets it up on a true-colour screen: an off-screen DIB buffer with
// its auxiliary buffer and the extra depth buffer.
static void ConfigureDisplay() {
  FreeDispBuffers();
  memset(&Disp, 0, sizeof Disp);
  Disp.colourUse = 1;
  DispCfg.initialised = 0;
  DispCfg.paletteSize = 256;
  DispCfg.useDib = 1;
  DispCfg.useBuffer = 1;
  DispCfg.useAuxBuffer = 1;
  DispCfg.useSpecBuffer = 0;
  DispCfg.useAuxForZBuffer = 0;
  DispCfg.useExtraZBuffer = 1;
  DispCfg.useXorRubber = 1;
  DispCfg.useMovieHilight = 1;
  DispCfg.largeBitmapCaps = 1;
  ChooseLineRoutines();
  AllocPenCache();
  DispCfg.initialised = 1;
  SetDispRect(0, 0, kWidth, kHeight);
  Disp.clp = Disp.view;
}

int main(int argc, char** argv) {
  int steps = argc > 1 ? atoi(argv[1]) : 1000;
  long long polygons = argc > 2 ? atoll(argv[2]) : 100000;
  if (steps <= 0) steps = 1000;
  if (argc > 5 && atoi(argv[4]) > 0 && atoi(argv[5]) > 0) {
    kWidth = atoi(argv[4]);
    kHeight = atoi(argv[5]);
  }
  bench::StartBenchModel();
  if (!bench::RebuildWallModel(bench::WallModelShape(polygons))) return 1;
  long long polys = CountLinks(DepthListHead);
  HWND window = MakeWindow();
  if (!window) return 1;
  ViewWindow = window;
  ConfigureDisplay();
  SetDepthOrdering(1);
  Redraw.reorderDepthList = [] { ReorderDepthList(); };
  Redraw.depthRangeStale = DepthRangeStale;
  Redraw.updateDepthRange = [] {
    UpdateViewSteps();
    SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
  };
  ComputeModelBox(kFitDepthList, nullptr);
  printf("orbit steps of %d on %lld polygons, redrawn after each (%dx%d)\n", steps, polys, kWidth,
         kHeight);
  struct Mode {
    const char* name;
    int shaded, hidden, depthBuffer, contours;
  };
  const Mode modes[] = {{"orbit + redraw, hidden-line", 0, 1, 1, 0},
                        {"orbit + redraw, shaded", 1, 0, 0, 0},
                        {"orbit + redraw, shaded, depth buffer", 1, 1, 1, 1}};
  const char* only = argc > 3 && strcmp(argv[3], "-") ? argv[3] : "";
  int expected = 0;
  for (const Mode& m : modes) {
    if (*only && !strstr(m.name, only)) continue;
    ++expected;
    SetDisplayMode(m.shaded, m.hidden, m.depthBuffer, m.contours);
    int frames = 0;
    bool ok = bench::Measure(
        m.name, steps, "frames",
        [&] {
          StartOrbitView(kWidth, kHeight);
          frames = 0;
        },
        [&] {
          for (int i = 0; i < steps; ++i) {
            MoveObserverRight();
            // as the view's paint does for a changed view: the new transformation, and the
            // whole view cleared and drawn
            SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
            GetDispRect16(&Disp.clr);
            DrawModel();
            frames += LastFlush.clears > 0 && !IsEmptyRect(&LastFlush.clp);
          }
          return frames == steps;
        },
        [] {});
    if (!ok) return 1;
    // how much of the projection the workers did ahead of the drawing walk, in one more round
    {
      const uint32_t before = PolysProjectedAhead, nothingBefore = WalkPolysFoundDrawingNothing,
                     outlinesBefore = WalkOutlinesFoundDrawingNothing;
      StartOrbitView(kWidth, kHeight);
      for (int i = 0; i < steps; ++i) {
        MoveObserverRight();
        SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
        GetDispRect16(&Disp.clr);
        DrawModel();
      }
      printf("  projected ahead of the walk by the workers: %.1f%% of the listed polygons; "
             "found to draw nothing and passed over by the walk: %.1f%%\n",
             100.0 * (PolysProjectedAhead - before) / ((double)polys * steps),
             100.0 * (WalkPolysFoundDrawingNothing - nothingBefore) / ((double)polys * steps));
      if (m.contours)
        printf("  outlines found to draw nothing and passed over by the outline walk: %.1f%%\n",
               100.0 * (WalkOutlinesFoundDrawingNothing - outlinesBefore) /
                   ((double)polys * steps));
    }
    // the same steps once more, stage by stage
    double stage[4] = {0, 0, 0, 0};
    std::vector<POLY*> listed;
    double split = 0, one = 0;
    StartOrbitView(kWidth, kHeight);
    for (int i = 0; i < steps; ++i) {
      double t0 = bench::Now();
      MoveObserverRight();
      SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
      double t1 = bench::Now();
      listed.clear();
      for (LINK* c = DepthListHead; c; c = c->next) listed.push_back(static_cast<POLY*>(c->item));
      const size_t keptFrom = DepthWalkSplitFrom;
      if (i & 1) DepthWalkSplitFrom = ~(size_t)0;
      UpdatePolyViews(listed.data(), listed.size());
      for (POLY* p : listed) UpdatePolyView(p);
      DepthWalkSplitFrom = keptFrom;
      (i & 1 ? one : split) += bench::Now() - t1;
      double t2 = bench::Now();
      if (!DepthListOrdered && !Disp.depthBuffer) ReorderDepthList();
      double t3 = bench::Now();
      GetDispRect16(&Disp.clr);
      DrawModel();
      double t4 = bench::Now();
      stage[0] += t1 - t0, stage[1] += t2 - t1, stage[2] += t3 - t2, stage[3] += t4 - t3;
    }
    printf("  stages (ms a frame): step %.2f, projection %.2f, ordering %.2f, drawing %.2f\n",
           1e3 * stage[0] / steps, 1e3 * stage[1] / steps, 1e3 * stage[2] / steps,
           1e3 * stage[3] / steps);
    printf("  projection split %.2f ms, one thread %.2f ms, workers %u\n",
           1e3 * split / ((steps + 1) / 2), 1e3 * one / (steps / 2 ? steps / 2 : 1),
           SplitWorkers());
  }
  int n = 0;
  for (const bench::Figure& f : bench::Figures())
    printf("%-40s %8.1f frames per second (minimum time), %8.1f (median)\n", f.name.c_str(),
           (double)f.size / f.min, (double)f.size / f.median),
        ++n;
  DestroyWindow(window);
  return n == expected ? 0 : 1;
}
