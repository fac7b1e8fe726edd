// Polygons leaving a crowded plane: square tiles in one slab, all on one plane (a plane counts
// at most 65,534 references, so 10,000 / 20,000 / 40,000 tiles), every one selected and
// deleted as Delete Selection does it (the selected polygons collected, one undo list
// recorded, the step closed), then the step undone and redone, and lastly each tile deleted
// on its own (DetachPoly, then DeletePoly) in the slab's chain order; the tiles are built
// again and deleted on their own in a scattered order. Every deletion takes its polygon off
// the plane's member list and out of the slab's chain: measured are the deletion, the undo,
// the redo and the single deletions, with their growth over the sizes (a member search or a
// chain walk per polygon shows as growth 2). Tile counts given as arguments replace the sizes.
// Built as plane_members_work_counts (benchmarks/work_steps.h), it also prints the steps of the
// model's walks a polygon: more than about log n of them a polygon is the algorithm's growth.
#include "benchmarks/wall_model.h"
#include "benchmarks/work_steps.h"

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
    bench::Part deletes, undos, redos, singles, scattered;
    for (int run = 0; run < bench::kMinRuns; ++run) {
      bench::ClearWallModel();
      ClearUndoRedo();
      SLAB* slab = BuildTiles(n);
      if (!slab || LiveCounters[kCountPoly] != n) {
        printf("the tiles could not be built\n");
        return 1;
      }
      bench::SelectAllPolys();
      bench::Moment t0 = bench::CountedNow();
      bench::DeleteSelectedAsOneStep();
      bench::Moment t1 = bench::CountedNow();
      UndoStep();
      bench::Moment t2 = bench::CountedNow();
      int back = LiveCounters[kCountPoly];
      RedoStep();
      bench::Moment t3 = bench::CountedNow();
      UndoStep();
      ClearUndoRedo();
      bench::Moment t4 = bench::CountedNow();
      while (slab->chain) {
        POLY* p = slab->chain;
        DetachPoly(p);
        DeletePoly(p);
      }
      bench::Moment t5 = bench::CountedNow();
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
      bench::Moment t6 = bench::CountedNow();
      for (long k = 0; k < n; ++k) {
        POLY* p = order[(size_t)((k * 7919) % n)];
        DetachPoly(p);
        DeletePoly(p);
      }
      bench::Moment t7 = bench::CountedNow();
      if (LiveCounters[kCountPoly] != 0 || bench::BenchBoxCount() != 0) {
        printf("the tiles were not deleted in the scattered order (%d left)\n",
               LiveCounters[kCountPoly]);
        return 1;
      }
      deletes.Add(t0, t1);
      undos.Add(t1, t2);
      redos.Add(t2, t3);
      singles.Add(t4, t5);
      scattered.Add(t6, t7);
    }
    deletes.Record("delete selection, one plane", n);
    undos.Record("undo, one plane", n);
    redos.Record("redo, one plane", n);
    singles.Record("delete one by one, one plane", n);
    scattered.Record("delete one by one, scattered", n);
  }
  bench::ClearWallModel();
  bench::PrintGrowthTable();
  bench::PrintStepTable();
  return 0;
}
