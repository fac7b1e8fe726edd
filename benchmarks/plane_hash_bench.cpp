// Finding or making the plane of every polygon through the plane hash: 10,000, 100,000 and
// 1,000,000 equations (or up to the count given as the argument) on a hundredth as many
// distinct planes, visited in a scattered order, half of them with the opposite orientation
// and each offset moved by up to 3e-6 within the tolerance. The planes have 100 directions
// (walls, slopes, floors); in the first model every plane has an offset of its own (spread
// over 80 units, as the faces of buildings are), in the second 100 directions share each
// offset, so that a hundred planes stand at one offset. Measured per model and size: the
// lookups alone (from no planes), the lookups with each polygon made and put on its plane,
// and clearing that model, each with its growth over the sizes.
#include "benchmarks/bench_harness.h"
#include "model/model.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

const int kDirections = 100;

static uint32_t Seed = 12345;
static uint32_t NextRandom() {
  Seed = Seed * 1664525u + 1013904223u;
  return Seed >> 8;
}

// Ten elevations (0 for walls ... 81 degrees) times ten azimuths 17 degrees apart: every two
// directions are more than two degrees apart.
static Vec3 Direction(int k) {
  const double degree = M_PI / 180;
  double elevation = (k / 10) * 9.0 * degree;
  double azimuth = (k % 10) * 17.0 * degree;
  return Vec3{cos(elevation) * cos(azimuth), cos(elevation) * sin(azimuth), sin(elevation)};
}

static std::vector<double> PlaneOffset;

// Offsets of their own, evenly apart over [-40, 40), shuffled; none is 0, where the special
// planes lie.
static void OwnOffsets(int planes) {
  PlaneOffset.resize(planes);
  double step = 80.0 / planes;
  for (int i = 0; i < planes; ++i) PlaneOffset[i] = -40 + step * (i + 0.5);
  for (int i = planes - 1; i > 0; --i) {
    int j = (int)(NextRandom() % (uint32_t)(i + 1));
    double t = PlaneOffset[i];
    PlaneOffset[i] = PlaneOffset[j];
    PlaneOffset[j] = t;
  }
}

// Offsets evenly apart over [-40, 40) moved by 0.3, each shared by the 100 directions; none
// is 0, where the special planes lie.
static void SharedOffsets(int planes) {
  PlaneOffset.resize(planes);
  int offsets = planes / kDirections;
  double step = 80.0 / offsets;
  for (int i = 0; i < planes; ++i) PlaneOffset[i] = -40 + step * (i / kDirections + 0.5) + 0.3;
}

static PlaneEq EquationOf(int plane, uint32_t r) {
  Vec3 n = Direction(plane % kDirections);
  double d = PlaneOffset[plane] + ((int)(r % 7) - 3) * 1e-6;
  PlaneEq eq = {n.x, n.y, n.z, d};
  if (r & 0x100) eq = PlaneEq{-eq.a, -eq.b, -eq.c, -eq.d};
  return eq;
}

static std::vector<int> Order;
static std::vector<uint32_t> Random;

static bool RunModel(const char* model, int polys) {
  int planes = polys / 100;
  char lookups[80], joined[80], cleared[80];
  snprintf(lookups, sizeof lookups, "FindPlane, %s", model);
  snprintf(joined, sizeof joined, "polygons onto planes, %s", model);
  snprintf(cleared, sizeof cleared, "clear, %s", model);
  Order.resize(polys);
  Random.resize(polys);
  for (int i = 0; i < polys; ++i) {
    Random[i] = NextRandom();
    Order[i] = (int)(Random[i] % (uint32_t)planes);
  }
  bool ok = bench::Measure(lookups, polys, "lookups", [] { BrutalClearAll(); }, [&] {
    for (int i = 0; i < polys; ++i) {
      PlaneEq eq = EquationOf(Order[i], Random[i]);
      if (!FindPlane(&eq, nullptr)) {
        printf("no plane for lookup %d\n", i);
        return false;
      }
    }
    if (LiveCounters[kCountPlane] - 4 != planes)
      printf("%d planes made for %d\n", (int)LiveCounters[kCountPlane] - 4, planes);
    return LiveCounters[kCountPlane] - 4 == planes;
  }, [] {});
  std::vector<double> clearing;
  ok = ok && bench::Measure(joined, polys, "polygons", [] { BrutalClearAll(); }, [&] {
    for (int i = 0; i < polys; ++i) {
      POLY* p = NewPoly();
      PlaneEq eq = EquationOf(Order[i], Random[i]);
      int flipped = 0;
      PLANE* plane = FindPlane(&eq, &flipped);
      if (!plane) return false;
      if (flipped) p->attr |= kPolyFlipped;
      InsertToPlane(p, plane, 0);
    }
    return LiveCounters[kCountPlane] == planes + 4 && LiveCounters[kCountPoly] == polys;
  }, [&] {
    double t0 = bench::Now();
    BrutalClearAll();
    clearing.push_back(bench::Now() - t0);
  });
  if (ok) bench::Record(cleared, polys, "polygons", clearing);
  return ok && !LiveCounters[kCountPoly] && !LiveCounters[kCountLink] &&
         LiveCounters[kCountPlane] == 4;
}

int main(int argc, char** argv) {
  char ini[MAX_PATH];
  GetTempPathA(sizeof ini - 20, ini);
  lstrcatA(ini, "kxbench.ini");
  SetIniFile(ini);  // the options read while the model is reset take their defaults
  SetDebugAlloc(0);
  ResetModelGlobals();
  long long most = argc > 1 && atoll(argv[1]) > 0 ? atoll(argv[1]) : 1000000;
  for (long long n = 10000; n <= most; n *= 10) {
    OwnOffsets((int)(n / 100));
    if (!RunModel("own offsets", (int)n)) return 1;
    SharedOffsets((int)(n / 100));
    if (!RunModel("100 directions an offset", (int)n)) return 1;
  }
  bench::PrintGrowthTable();
  return 0;
}
