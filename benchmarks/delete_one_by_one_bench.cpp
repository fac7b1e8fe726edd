// Deleting one at a time what a long list or a long sibling chain holds: square tiles in one
// slab, every one selected (in the selection list) and active (in the active list), each tile
// taken out and deleted on its own (DetachPoly, then DeletePoly) in the slab's chain order and
// in a scattered order; and walls of one tile each in one slab, each wall deleted on its own:
// through its only polygon (RemovePoly, which frees the emptied wall) and as a subtree
// (ClearSubtree), from the front of the slab's chain and from its back. A walk of the lists or
// of the chain per deletion shows as growth 2. Counts given as arguments replace the sizes
// (10,000 / 100,000 / 1,000,000). A plane counts at most 65,534 references, so the tiles lie
// on levels of kTilesALevel, each level on a plane of its own. Built as
// delete_one_by_one_work_counts (benchmarks/work_steps.h), it also prints the steps of the
// model's walks a deletion: more than about log n of them a deletion is the algorithm's growth.
#include "benchmarks/wall_model.h"
#include "benchmarks/work_steps.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

namespace {

const long kTilesALevel = 50000;
const long kMostTiles = 4000000;

// The plane of the level of tile i and the level's height.
PLANE* LevelPlane(long i, double* z) {
  *z = (double)(i / kTilesALevel) * 3.0;
  PlaneEq eq = {0, 0, 1, -*z};
  return FindPlane(&eq, nullptr);
}

// Tile i at its place on its level; null when it or its plane could not be made.
POLY* PlacedTile(long i) {
  double z = 0;
  PLANE* plane = LevelPlane(i, &z);
  if (!plane) return nullptr;
  long k = i % kTilesALevel;
  return bench::MakeTile(plane, (double)(k % 200) * 2.0, (double)(k / 200) * 2.0, z);
}

// `tiles` tiles in one slab, chained in the order made; every one selected and active.
std::vector<POLY*> ListedTiles(long tiles) {
  std::vector<POLY*> made;
  SLAB* slab = bench::NewTileSlab();
  POLY* chain = nullptr;
  for (long i = tiles - 1; i >= 0; --i) {
    POLY* p = PlacedTile(i);
    if (!p) return {};
    p->link = chain;
    chain = p;
  }
  AdoptPolys(slab, chain);
  for (Node* q = slab->chain; q; q = NextSibling(q)) made.push_back(static_cast<POLY*>(q));
  bench::SelectAllPolys();
  CollectSelPolysOfKind(0);
  for (POLY* p : made) PushActive(p);
  return made;
}

// `walls` walls of one tile each in one slab; the walls in the slab's chain order.
std::vector<WALL*> TileWalls(long walls) {
  std::vector<WALL*> made;
  SLAB* slab = bench::NewTileSlab();
  Node* chain = nullptr;
  for (long i = walls - 1; i >= 0; --i) {
    POLY* p = PlacedTile(i);
    if (!p) return {};
    WALL* wall = NewWall();
    AdoptPolys(wall, p);
    wall->link = chain;
    chain = wall;
  }
  LinkChild(slab, chain);
  for (Node* w = slab->child; w; w = NextSibling(w)) made.push_back(static_cast<WALL*>(w));
  return made;
}

bool AllGone() {
  return LiveCounters[kCountPoly] == 0 && LiveCounters[kCountWall] == 0 &&
         bench::BenchBoxCount() == 0 && !GetSelPolyHead() && !ActiveHead;
}

}  // namespace

int main(int argc, char** argv) {
  bench::StartBenchModel();
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i)
    if (atol(argv[i]) > 0 && atol(argv[i]) <= kMostTiles) sizes.push_back(atol(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  for (long n : sizes) {
    std::vector<POLY*> tiles;
    std::vector<WALL*> walls;
    bool fromBack = false;
    auto fail = [&](const char* what) {
      printf("%s failed at %ld (%d polygons, %d walls left)\n", what, n,
             LiveCounters[kCountPoly], LiveCounters[kCountWall]);
      return false;
    };
    auto clear = [] { bench::ClearWallModel(); };
    bool ok =
        bench::MeasureSteps(
            "listed tiles one by one, chain order", n, "polygons",
            [&] {
              clear();
              tiles = ListedTiles(n);
            },
            [&] {
              for (POLY* p : tiles) {
                DetachPoly(p);
                DeletePoly(p);
              }
              return AllGone() || fail("listed tiles");
            },
            clear) &&
        bench::MeasureSteps(
            "listed tiles one by one, scattered", n, "polygons",
            [&] {
              clear();
              tiles = ListedTiles(n);
            },
            [&] {
              for (long k = 0; k < n; ++k) {
                POLY* p = tiles[(size_t)(((long long)k * 7919) % n)];  // a prime dividing no size
                DetachPoly(p);
                DeletePoly(p);
              }
              return AllGone() || fail("scattered tiles");
            },
            clear);
    for (int back = 0; ok && back < 2; ++back) {
      fromBack = back == 1;
      ok = bench::MeasureSteps(
               fromBack ? "walls by their polygon, from the back" :
                          "walls by their polygon, from the front",
               n, "walls",
               [&] {
                 clear();
                 walls = TileWalls(n);
                 if (fromBack) std::reverse(walls.begin(), walls.end());
               },
               [&] {
                 for (WALL* w : walls) RemovePoly(w->chain);
                 return AllGone() || fail("walls by their polygon");
               },
               clear) &&
           bench::MeasureSteps(
               fromBack ? "walls as subtrees, from the back" : "walls as subtrees, from the front",
               n, "walls",
               [&] {
                 clear();
                 walls = TileWalls(n);
                 if (fromBack) std::reverse(walls.begin(), walls.end());
               },
               [&] {
                 for (WALL* w : walls) ClearSubtree(w);
                 return AllGone() || fail("walls as subtrees");
               },
               clear);
    }
    if (!ok) return 1;
  }
  bench::ClearWallModel();
  bench::PrintGrowthTable();
  bench::PrintStepTable();
  return 0;
}
