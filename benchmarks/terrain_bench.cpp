// The terrain grid at 100 x 100, 300 x 300 and 1,000 x 1,000 cells (a rolling landscape in a
// turned frame): making the rectangular grid (every point placed and projected), the first
// full upkeep (projections, vertex normals, diagonals and triangle planes of every point), a
// frame drawn into a 1280 x 720 drawing bitmap with its depth buffer as the grid net, as hidden
// lines and smooth shaded, and the snap search one mouse move makes (a grid point, then a grid
// edge under the cursor; the cursor on empty ground, so that every point and edge is looked
// at). Goals: a shaded frame under 0.5 s and a snap search under 5 ms at 1,000 x 1,000 cells.
#include "display/disp_device.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "benchmarks/bench_display.h"
#include "benchmarks/bench_harness.h"
#include "benchmarks/wall_model.h"
#include "colour/colour.h"
#include "display/display_modes_service.h"
#include "terrain/terrain.h"

const int kWidth = 1280, kHeight = 720;

static void Configure() {
  ConfigureBenchDisplay(kWidth, kHeight);
  InitColors(1);
  InitDisplayGamma();
}

// A parallel view from the south-east and above with the whole terrain in it.
static void FittedView(const Vec3& min, const Vec3& max) {
  FitParallelView(min, max, 35, kWidth, kHeight);
}

static const double kSide = 1000;  // metres along each side

static TRRN* MakeLandscape(int cells) {
  Vec3 A = {0, 0, 0}, B = {kSide * 0.8, kSide * 0.6, 0}, C = {-kSide * 0.6, kSide * 0.8, 0};
  return MakeRectTerrain(cells, cells, &A, &B, &C);
}

static void Roll(TRRN* t) {
  for (int r = 0; r < t->Nv; ++r)
    for (int c = 0; c < t->Nu; ++c)
      t->points[r * t->Nu + c].pos.z = 20 * sin(c * 0.02) * cos(r * 0.015) + 0.01 * ((r * 7 + c * 3) % 11);
}

static void DrawFrame(int displayBits, int shaded, int hidden) {
  TerrainDisplay = (uint8_t)displayBits;
  SetDisplayMode(shaded, 1, 1, 0);
  DispCfg.depthStale = 0;
  Disp.clp = Disp.view;
  ClearBuffer(PaletteToSystem[BgIndex]);
  if (hidden)
    BeginHiddenLines();
  else
    BeginShadedLines();
  DrawTerrain();
  if (hidden)
    EndHiddenLines();
  else
    EndShadedLines();
}

int main(int argc, char** argv) {
  bench::StartBenchModel();
  Configure();
  int most = argc > 1 ? atoi(argv[1]) : 1000;
  for (int cells : {100, 300, 1000}) {
    if (cells > most) break;
    const long long points = (long long)(cells + 1) * (cells + 1);
    printf("\n%d x %d cells (%lld points) into %d x %d\n", cells, cells, points, kWidth, kHeight);
    bool ok = bench::Measure(
        "make the rectangular grid", points, "points", [] {},
        [&] {
          TRRN* t = MakeLandscape(cells);
          if (!t) return false;
          FreeTerrain(t);
          return true;
        },
        [] {});
    if (!ok) return 1;
    TRRN* t = MakeLandscape(cells);
    Roll(t);
    CurrentTerrain = t;
    Vec3 min, max;
    TerrainBox(&min, &max);
    FittedView(min, max);
    bench::Measure(
        "first full upkeep", points, "points",
        [&] {
          for (long long i = 0; i < points; ++i) t->points[i].stamp = 0;
        },
        [] {
          UpdateTerrainNormals();
          return true;
        },
        [] {});
    RefreshTerrainEdges();
    bench::Measure("frame: grid net", points, "points", [] {
      DrawFrame(kTerrainGridNet, 0, 0);
      return true;
    });
    bench::Measure("frame: hidden lines", points, "points", [] {
      DrawFrame(0, 0, 1);
      return true;
    });
    SetSmoothShading(1);
    bench::Measure("frame: smooth shaded", points, "points", [] {
      DrawFrame(0, 1, 0);
      return true;
    });
    SetSmoothShading(0);
    // the cursor in a corner of the view, away from the terrain
    CursorPoint.x = 3;
    CursorPoint.y = 3;
    int found = 0;
    bench::Measure("snap search (point, then edge)", points, "points", [&] {
      found += PickTerrainElement(-2) || PickTerrainElement(-1);
      return true;
    });
    if (found) printf("(the cursor found a grid element)\n");
    // the cursor over the middle of the view, where the terrain lies
    CursorPoint.x = kWidth / 2 + 0.5;
    CursorPoint.y = kHeight / 2 + 0.5;
    bench::Measure("snap search over the terrain", points, "points", [&] {
      found += PickTerrainElement(-2) || PickTerrainElement(-1);
      return true;
    });
    FreeTerrain(t);
    CurrentTerrain = nullptr;
  }
  bench::PrintGrowthTable();
  FreeDispBuffers();
  FreePolyDrawBuffers();
  return 0;
}
