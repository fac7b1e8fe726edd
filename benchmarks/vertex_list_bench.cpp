// Building one polygon's vertex list corner by corner: through an append cursor (each cell put
// behind the cursor's last one), and cell by cell with the polygon form of AppendNewVertex
// (which walks to the end for every cell), at 1,000, 10,000 and 65,535 corners (the most a
// polygon holds). The polygon is freed after each run, untimed. Ends with the growth table.
#include "benchmarks/bench_harness.h"
#include "benchmarks/wall_model.h"
#include "model/model.h"

#include <stdio.h>

static POLY* Built = nullptr;

static bool BuildWithCursor(int corners) {
  Built = NewPoly();
  EdgeCursor cells = StartEdges(Built);
  for (int i = 0; i < corners; ++i) {
    EDGE* e = AppendNewVertex(&cells);
    if (!e) return false;
    e->point->pos.x = i;
  }
  return Built->count == corners;
}

static bool BuildWalking(int corners) {
  Built = NewPoly();
  for (int i = 0; i < corners; ++i) {
    EDGE* e = AppendNewVertex(Built);
    if (!e) return false;
    e->point->pos.x = i;
  }
  return Built->count == corners;
}

static void FreeBuilt() {
  DeletePoly(Built);
  Built = nullptr;
}

int main() {
  bench::StartBenchModel();
  const int sizes[] = {1000, 10000, kMaxPolyCorners};
  bool ok = true;
  for (int n : sizes)
    ok = bench::Measure("append through a cursor", n, "corners", [] {}, [n] {
      return BuildWithCursor(n);
    }, FreeBuilt) && ok;
  for (int n : sizes)
    ok = bench::Measure("append walking to the end", n, "corners", [] {}, [n] {
      return BuildWalking(n);
    }, FreeBuilt) && ok;
  bench::PrintGrowthTable();
  return ok ? 0 : 1;
}
