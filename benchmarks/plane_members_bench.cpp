// Polygons leaving a crowded plane: square tiles in one slab, all on one plane (a plane counts
// at most 65,534 references, so 10,000 / 20,000 / 40,000 tiles), every one selected and
// deleted as Delete Selection does it (the selected polygons collected, one undo list
// recorded, the step closed), then the step undone and redone, and lastly each tile deleted
// on its own (DetachPoly, then DeletePoly) in the slab's chain order; the tiles are built
// again and deleted on their own in a scattered order. Every deletion takes its polygon off
// the plane's member list and out of the slab's chain: measured are the deletion, the undo,
// the redo and the single deletions, with their growth over the sizes (a member search or a
// chain walk per polygon shows as growth 2). Tile counts given as arguments replace the sizes.
#include "benchmarks/wall_model.h"

#include <stdio.h>
#include <stdlib.h>

// `tiles` unit squares in one slab on the plane z = 0, the slab's chain in the order made.
static SLAB* BuildTiles(long tiles) {
  SLAB* slab = bench::NewTileSlab();
  PlaneEq eq = {0, 0, 1, 0};
  PLANE* plane = FindPlane(&eq, nullptr);
  if (!plane) return nullptr;
  POLY* chain = nullptr;
  for (long i = tiles - 1; i >= 0; --i) {
    POLY* p = bench::MakeTile(plane, (double)(i % 200) * 2.0, (double)(i / 200) * 2.0, 0);
    if (!p) return nullptr;
    p->link = chain;
    chain = p;
  }
  AdoptPolys(slab, chain);
  return slab;
}

int main(int argc, char** argv) {
  if (!bench::StartUndoBenchModel()) return 1;
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i)
    if (atol(argv[i]) > 0 && atol(argv[i]) <= 65000) sizes.push_back(atol(argv[i]));
  if (sizes.empty()) sizes = {10000, 20000, 40000};
  for (long n : sizes) {
    std::vector<double> deletes, undos, redos, singles, scattered;
    for (int run = 0; run < bench::kMinRuns; ++run) {
      bench::ClearWallModel();
      ClearUndoRedo();
      SLAB* slab = BuildTiles(n);
      if (!slab || LiveCounters[kCountPoly] != n) {
        printf("the tiles could not be built\n");
        return 1;
      }
      bench::SelectAllPolys();
      double t0 = bench::Now();
      bench::DeleteSelectedAsOneStep();
      double t1 = bench::Now();
      UndoStep();
      double t2 = bench::Now();
      int back = LiveCounters[kCountPoly];
      RedoStep();
      double t3 = bench::Now();
      UndoStep();
      ClearUndoRedo();
      double t4 = bench::Now();
      while (slab->chain) {
        POLY* p = slab->chain;
        DetachPoly(p);
        DeletePoly(p);
      }
      double t5 = bench::Now();
      if (back != n || LiveCounters[kCountPoly] != 0 || bench::BenchBoxCount() != 0) {
        printf("the tiles were not restored and deleted (%ld tiles, %d back, %d left)\n", n,
               back, LiveCounters[kCountPoly]);
        return 1;
      }
      // the second pass: every 7919th tile of the chain (a prime that divides no size)
      slab = BuildTiles(n);
      if (!slab) {
        printf("the tiles could not be built again\n");
        return 1;
      }
      std::vector<POLY*> order;
      for (Node* q = slab->chain; q; q = NextSibling(q)) order.push_back(static_cast<POLY*>(q));
      double t6 = bench::Now();
      for (long k = 0; k < n; ++k) {
        POLY* p = order[(size_t)((k * 7919) % n)];
        DetachPoly(p);
        DeletePoly(p);
      }
      double t7 = bench::Now();
      if (LiveCounters[kCountPoly] != 0 || bench::BenchBoxCount() != 0) {
        printf("the tiles were not deleted in the scattered order (%d left)\n",
               LiveCounters[kCountPoly]);
        return 1;
      }
      deletes.push_back(t1 - t0);
      undos.push_back(t2 - t1);
      redos.push_back(t3 - t2);
      singles.push_back(t5 - t4);
      scattered.push_back(t7 - t6);
    }
    bench::Record("delete selection, one plane", n, "polygons", deletes);
    bench::Record("undo, one plane", n, "polygons", undos);
    bench::Record("redo, one plane", n, "polygons", redos);
    bench::Record("delete one by one, one plane", n, "polygons", singles);
    bench::Record("delete one by one, scattered", n, "polygons", scattered);
  }
  bench::ClearWallModel();
  bench::PrintGrowthTable();
  return 0;
}
