// The terrain tools on a grid of 1,000 x 1,000 cells (and 300 x 300 for the growth): one step
// of a height drag (every point's height taken from the backup with its weight's share, the
// changed points projected anew) with the weights on a zone of 100 x 100 cells and on the
// whole grid, and the refinement of a 500 x 500 grid to 1,000 x 1,000. Goal: a drag step over
// the 100 x 100 zone under 50 ms, so that dragging stays smooth.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "benchmarks/bench_display.h"
#include "benchmarks/bench_harness.h"
#include "benchmarks/wall_model.h"
#include "colour/colour.h"
#include "terrain/terrain.h"

const int kWidth = 1280, kHeight = 720;
static const double kSide = 1000;

static TRRN* MakeLandscape(int cells) {
  Vec3 A = {0, 0, 0}, B = {kSide * 0.8, kSide * 0.6, 0}, C = {-kSide * 0.6, kSide * 0.8, 0};
  TRRN* t = MakeRectTerrain(cells, cells, &A, &B, &C);
  if (!t) return nullptr;
  for (int r = 0; r < t->Nv; ++r)
    for (int c = 0; c < t->Nu; ++c)
      t->points[r * t->Nu + c].pos.z = 20 * sin(c * 0.02) * cos(r * 0.015);
  return t;
}

// Weights falling from 1 in the middle to 0 at the zone's border, zoneCells across.
static void Weigh(TRRN* t, int zoneCells) {
  const int mid = t->Nu / 2, half = zoneCells / 2;
  for (int r = 0; r < t->Nv; ++r)
    for (int c = 0; c < t->Nu; ++c) {
      TerrainPoint& p = t->points[r * t->Nu + c];
      int d = abs(c - mid) > abs(r - mid) ? abs(c - mid) : abs(r - mid);
      p.par = d >= half ? 0.0 : 1.0 - (double)d / half;
      p.flag = d >= half ? 0 : 0x08;
    }
}

int main(int argc, char** argv) {
  bench::StartBenchModel();
  ConfigureBenchDisplay(kWidth, kHeight);
  InitColors(1);
  int most = argc > 1 ? atoi(argv[1]) : 1000;
  for (int cells : {300, 1000}) {
    if (cells > most) break;
    const long long points = (long long)(cells + 1) * (cells + 1);
    printf("\n%d x %d cells (%lld points)\n", cells, cells, points);
    TRRN* t = MakeLandscape(cells);
    if (!t) return 1;
    CurrentTerrain = t;
    SaveTerrainBackup();
    FalloffProfile = 2;
    double h = 0;
    Weigh(t, 100);
    bench::Measure("drag step, zone of 100 x 100 cells", points, "points", [&] {
      h += 0.37;
      return LiftZoneFromBackup(h) == 1;
    });
    Weigh(t, 2 * cells + 2);
    bench::Measure("drag step, the whole grid", points, "points", [&] {
      h += 0.37;
      return LiftZoneFromBackup(h) == 1;
    });
    FreeTerrain(t);
    CurrentTerrain = nullptr;
  }
  for (int cells : {150, 500}) {
    if (cells * 2 > most) break;
    const long long points = (long long)(2 * cells + 1) * (2 * cells + 1);
    TRRN* kept = nullptr;
    bench::Measure(
        cells == 500 ? "refine 500 x 500 to 1,000 x 1,000" : "refine 150 x 150 to 300 x 300",
        points, "points",
        [&] {
          kept = MakeLandscape(cells);
          CurrentTerrain = kept;
        },
        [] { return RefineTerrainGrid() == 1; },
        [&] {
          FreeTerrain(CurrentTerrain);
          CurrentTerrain = nullptr;
        });
  }
  bench::PrintGrowthTable();
  return 0;
}
