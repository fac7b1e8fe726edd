// The data-structure check (CheckModel, pointer probing on) over two large models: the wall
// model of the benchmarks (walls of 10 polygons of 4 points of their own, one plane per wall)
// and square tiles in one slab, 10,000 on each plane (every tile's plane lists 10,000
// polygons). Sizes: 10,000 and 100,000 polygons of the wall model, 10,000 to 1,000,000 tiles
// (a size left out when its runs would not fit in a minute); polygon counts given as
// arguments replace them for both models. Then the model check and repair
// (CheckAndRepairModel) over tiles that share few planes: 10,000 polygons on one plane and
// 100,000 on two planes of 50,000, so that the member list of each plane grows with the model;
// the same tiles with a hole each, 25,000 a plane (every one a candidate of the hole repair, in
// one long chain of the slab); and one constructor point set of as many points.
// Ends with the growth table.
#include "benchmarks/bench_harness.h"
#include "benchmarks/wall_model.h"
#include "model/model.h"
#include "model/repair_internal.h"  // the count of findings of the last repair

#include <stdio.h>
#include <stdlib.h>

// `walls` walls of the wall model, in buildings of 10 floors of 10 slabs of 10 walls.
static bool BuildWalls(long walls) {
  long made = 0;
  while (made < walls) {
    BUILD* building = NewBuild();
    LinkChild(&ModelHead, building);
    for (int f = 0; f < 10 && made < walls; ++f) {
      FLOOR* floor = NewFloor();
      LinkChild(building, floor);
      for (int s = 0; s < 10 && made < walls; ++s) {
        SLAB* slab = NewSlab();
        LinkChild(floor, slab);
        for (int w = 0; w < 10 && made < walls; ++w) {
          WALL* wall = bench::MakeWall(0.25 * (double)++made, 3.0 * f + 0.3 * s);
          if (!wall) return false;
          LinkChild(slab, wall);
        }
      }
    }
  }
  return true;
}

// `tiles` unit squares in one slab, TilesPerPlane on each level z = 0, 1, 2 ... (a plane
// counts at most 65,535 references), so that every plane lists that many polygons.
const long kTilesPerPlane = 10000;
const long kRepairTilesPerPlane = 50000;
// A plane counts at most 65,534 references (more give a warning box): a tile with a hole
// references its plane twice.
const long kRepairHoledTilesPerPlane = 25000;
static long TilesPerPlane = kTilesPerPlane;

static bool TilesWithHoles = false;

// A square hole in the middle of a tile, on the tile's plane.
static bool AddHole(POLY* tile, PLANE* plane, double x, double y, double z) {
  const Vec3 corners[4] = {{x + 0.25, y + 0.25, z}, {x + 0.25, y + 0.75, z},
                           {x + 0.75, y + 0.75, z}, {x + 0.75, y + 0.25, z}};
  POLY* hole = bench::MakeQuadOn(plane, corners, kPolyHole | kPolyCnstr);
  if (!hole) return false;
  AdoptPolys(tile, hole);
  return true;
}

static bool BuildFloor(long tiles) {
  SLAB* slab = bench::NewTileSlab();
  POLY* chain = nullptr;
  PLANE* plane = nullptr;
  for (long i = 0; i < tiles; ++i) {
    double z = (double)(i / TilesPerPlane);
    if (i % TilesPerPlane == 0) {
      PlaneEq eq = {0, 0, 1, -z};
      plane = FindPlane(&eq, nullptr);
      if (!plane) return false;
    }
    long k = i % TilesPerPlane;
    double x = (double)(k % 100) * 2.0, y = (double)(k / 100) * 2.0;
    POLY* p = bench::MakeTile(plane, x, y, z);
    if (!p) return false;
    if (TilesWithHoles && !AddHole(p, plane, x, y, z)) return false;
    p->link = chain;
    chain = p;
  }
  AdoptPolys(slab, chain);
  return true;
}

static void ClearModel() {
  BrutalClearAll();
  CreateSpecialPlanes();
}

// Builds the model, checks it at least five times and records the figure; false when the
// model could not be built or the check reported a fault (which would make it no benchmark
// of a sound model).
static bool MeasureCheck(const char* name, long polygons, bool (*build)(long)) {
  long units = build == BuildWalls ? polygons / bench::kPolysPerWall : polygons;
  double t0 = bench::Now();
  if (!build(units)) {
    printf("%s: the model of %ld polygons could not be built\n", name, polygons);
    ClearModel();
    return false;
  }
  printf("%s: %d polygons, %d points, %d planes (built in %.2f s)\n", name,
         LiveCounters[kCountPoly], LiveCounters[kCountVrtx], LiveCounters[kCountPlane],
         bench::Now() - t0);
  fflush(stdout);
  bool sound = true;
  SetPtrProbing(1);
  bool measured = bench::Measure(name, polygons, "polygons", [&] {
    CheckModel();
    if (MemErrorCount != 0) sound = false;
    return sound;
  });
  SetPtrProbing(0);
  ClearModel();
  if (!sound) printf("%s: the check found faults in a sound model\n", name);
  return measured && sound;
}

// The model check and repair over tiles sharing planes; the repair of a sound model must find
// nothing, or the figure would not be that of a sound model.
static bool MeasureRepair(const char* name, long polygons, bool holes) {
  long most = holes ? kRepairHoledTilesPerPlane : kRepairTilesPerPlane;
  TilesPerPlane = polygons < most ? polygons : most;
  int boxes = bench::BenchBoxCount();
  TilesWithHoles = holes;
  bool built = BuildFloor(polygons);
  TilesWithHoles = false;
  TilesPerPlane = kTilesPerPlane;
  if (!built) {
    printf("%s: the model of %ld polygons could not be built\n", name, polygons);
    ClearModel();
    return false;
  }
  printf("%s: %d polygons, %d points, %d planes\n", name, LiveCounters[kCountPoly],
         LiveCounters[kCountVrtx], LiveCounters[kCountPlane]);
  fflush(stdout);
  bool sound = true;
  bool measured = bench::Measure(name, polygons, "polygons", [&] {
    CheckAndRepairModel();
    if (RepairErrors != 0 || bench::BenchBoxCount() != boxes) sound = false;
    return sound;
  });
  ClearModel();
  if (!sound) printf("%s: the repair found faults in a sound model, or showed a box\n", name);
  return measured && sound;
}

// One constructor point set of `points` points of their own on one plane.
static bool BuildPointSet(long points) {
  PlaneEq eq = {0, 0, 1, -1};
  PLANE* plane = FindPlane(&eq, nullptr);
  CVRTX* set = NewCvrtx();
  if (!plane || !set) return false;
  for (long i = 0; i < points; ++i) {
    VRTX* point = NewVrtx();
    LINK* cell = NewLink();
    if (!point || !cell) return false;
    point->pos = Vec3{(double)(i % 1000), (double)(i / 1000), 1.0};
    cell->item = point;  // its one holder
    cell->next = set->points;
    set->points = cell;
  }
  LinkChild(&CnstrHead, set);
  AddCvrtxToPlane(set, plane);
  return true;
}

static bool MeasurePointSetRepair(const char* name, long points) {
  if (!BuildPointSet(points)) {
    printf("%s: the set of %ld points could not be built\n", name, points);
    ClearModel();
    return false;
  }
  bool sound = true;
  bool measured = bench::Measure(name, points, "points", [&] {
    CheckAndRepairModel();
    if (RepairErrors != 0) sound = false;
    return sound;
  });
  ClearModel();
  if (!sound) printf("%s: the repair found faults in a sound model\n", name);
  return measured && sound;
}

int main(int argc, char** argv) {
  bench::StartBenchModel();
  // Only the check runs with probing on; building and clearing stay fast without it.
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i)
    if (atol(argv[i]) > 0) sizes.push_back(atol(argv[i]));
  bool chosen = !sizes.empty();
  // A wall model of a million polygons takes minutes to build (its 100,000 planes): it is
  // measured only when asked for.
  struct Model {
    const char* name;
    bool (*build)(long);
    std::vector<long> sizes;
  };
  const Model models[2] = {{"check, wall model", BuildWalls, {10000, 100000}},
                           {"check, 10,000 tiles a plane", BuildFloor, {10000, 100000, 1000000}}};
  bool ok = true;
  for (const Model& m : models) {
    for (long n : chosen ? sizes : m.sizes) {
      // a size whose five runs would not fit in a minute at linear growth is left out
      const bench::Figure* last = bench::Figures().empty() ? nullptr : &bench::Figures().back();
      if (!chosen && last && last->name == m.name &&
          last->min * (double)n / (double)last->size * bench::kMinRuns > 60) {
        printf("%s: %ld polygons left out (five runs would take more than a minute)\n", m.name,
               n);
        continue;
      }
      ok = MeasureCheck(m.name, n, m.build) && ok;
    }
  }
  for (long n : chosen ? sizes : std::vector<long>{10000, 100000})
    ok = MeasureRepair("repair, up to 50,000 tiles a plane", n, false) && ok;
  for (long n : chosen ? sizes : std::vector<long>{10000, 100000})
    ok = MeasureRepair("repair, tiles with a hole each", n, true) && ok;
  for (long n : chosen ? sizes : std::vector<long>{10000, 100000})
    ok = MeasurePointSetRepair("repair, one constructor point set", n) && ok;
  bench::PrintGrowthTable();
  return ok ? 0 : 1;
}
