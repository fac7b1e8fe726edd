// Allocating and freeing model records with the allocator's checking mode off: 10,000,
// 100,000 and 1,000,000 polygons (or up to the count given as the argument), each with one
// vertex cell and one point, made and then deleted oldest first (every point leaves VrtxHead
// from its far end); the first run of each size partly in fresh memory, the others in the
// records freed before. For scale, touching as much fresh memory as the records use is
// measured too. Every figure with its growth over the sizes.
#include "benchmarks/bench_harness.h"
#include "model/model.h"

#include <stdio.h>
#include <stdlib.h>

#include <vector>

int main(int argc, char** argv) {
  SetDebugAlloc(0);
  long long most = argc > 1 && atoll(argv[1]) > 0 ? atoll(argv[1]) : 1000000;
  for (long long n = 10000; n <= most; n *= 10) {
    std::vector<POLY*> polys((size_t)n);
    std::vector<double> makes, frees;
    for (int run = 0; run < bench::kMinRuns; ++run) {
      double t0 = bench::Now();
      for (long long i = 0; i < n; ++i) {
        POLY* p = NewPoly();
        EDGE* e = NewEdge();
        e->point = NewVrtx();
        e->point->pos.x = (double)i;
        p->edges = e;
        p->count = 1;
        polys[(size_t)i] = p;
      }
      double t1 = bench::Now();
      for (long long i = 0; i < n; ++i) DeletePoly(polys[(size_t)i]);
      double t2 = bench::Now();
      if (LiveCounters[kCountPoly] || LiveCounters[kCountEdge] || LiveCounters[kCountVrtx] ||
          VrtxHead) {
        printf("records left over\n");
        return 1;
      }
      makes.push_back(t1 - t0);
      frees.push_back(t2 - t1);
    }
    bench::Record("allocate polygon, cell and point", n, "polygons", makes);
    bench::Record("delete polygon, cell and point", n, "polygons", frees);
    size_t bytes = (size_t)n * (sizeof(POLY) + sizeof(EDGE) + sizeof(VRTX));
    bench::Measure("touch as much fresh memory", n, "polygons", [&] {
      char* touch = (char*)VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
      if (!touch) return false;
      for (size_t i = 0; i < bytes; i += 4096) touch[i] = 1;
      VirtualFree(touch, 0, MEM_RELEASE);
      return true;
    });
  }
  bench::PrintGrowthTable();
  return 0;
}
