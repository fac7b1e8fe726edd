// Finding or making the plane of every polygon through the plane hash: a million polygons on
// ten thousand distinct planes, visited in a scattered order, half of them with the opposite
// orientation and each offset moved by up to 3e-6 within the tolerance. The planes have 100
// directions (walls, slopes, floors); in the first model every plane has an offset of its own
// (spread over 80 units, as the faces of buildings are), in the second 100 directions share
// each of 100 offsets, so that a hundred planes stand in one bucket. Measured per model: the
// lookups alone; the lookups with each polygon made and put on its plane, twice (the first
// time in fresh memory, later in the records a clearing gave back); and clearing the model.
#include "model/model.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

static double Now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart / (double)f.QuadPart;
}

const int kPolys = 1000000;
const int kDirections = 100;
const int kPlanes = 10000;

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

static double PlaneOffset[kPlanes];

// Offsets of their own, 0.008 apart over [-40, 40), shuffled; none is 0, where the special
// planes lie.
static void OwnOffsets() {
  for (int i = 0; i < kPlanes; ++i) PlaneOffset[i] = -39.996 + 0.008 * i;
  for (int i = kPlanes - 1; i > 0; --i) {
    int j = (int)(NextRandom() % (uint32_t)(i + 1));
    double t = PlaneOffset[i];
    PlaneOffset[i] = PlaneOffset[j];
    PlaneOffset[j] = t;
  }
}

// 100 offsets 0.8 apart, each shared by the 100 directions; none is 0.
static void SharedOffsets() {
  for (int i = 0; i < kPlanes; ++i) PlaneOffset[i] = -39.6 + 0.8 * (i / kDirections);
}

static PlaneEq EquationOf(int plane, uint32_t r) {
  Vec3 n = Direction(plane % kDirections);
  double d = PlaneOffset[plane] + ((int)(r % 7) - 3) * 1e-6;
  PlaneEq eq = {n.x, n.y, n.z, d};
  if (r & 0x100) eq = PlaneEq{-eq.a, -eq.b, -eq.c, -eq.d};
  return eq;
}

static int* Order;
static uint32_t* Random;

static bool RunModel(const char* name, bool freshMemory) {
  printf("%s:\n", name);
  double t0 = Now();
  for (int i = 0; i < kPolys; ++i) {
    PlaneEq eq = EquationOf(Order[i], Random[i]);
    if (!FindPlane(&eq, nullptr)) return false;
  }
  double lookups = Now() - t0;
  int made = LiveCounters[kCountPlane] - 4;
  printf("  FindPlane for %d equations: %.3f s (%d planes made; %d buckets over %.1f .. %.1f)\n",
         kPolys, lookups, made, (int)PlaneHash.bucketCount, PlaneHash.low, PlaneHash.high);
  if (made != kPlanes) return false;

  for (int round = 1; round <= 2; ++round) {
    BrutalClearAll();
    t0 = Now();
    for (int i = 0; i < kPolys; ++i) {
      POLY* p = NewPoly();
      PlaneEq eq = EquationOf(Order[i], Random[i]);
      int flipped = 0;
      PLANE* plane = FindPlane(&eq, &flipped);
      if (!plane) return false;
      if (flipped) p->attr |= kPolyFlipped;
      InsertToPlane(p, plane, 0);
    }
    double attach = Now() - t0;
    printf("  %d polygons made (%s), found or made their plane, joined it: %.3f s\n", kPolys,
           round == 1 && freshMemory ? "fresh memory" : "records given back", attach);
    int members = 0;
    for (PLANE* p = PlaneHead; p; p = p->next) members += CountLinks(p->members);
    if (members != kPolys || LiveCounters[kCountPlane] != kPlanes + 4) return false;
  }

  t0 = Now();
  BrutalClearAll();
  printf("  BrutalClearAll of that model: %.3f s\n", Now() - t0);
  return !LiveCounters[kCountPoly] && !LiveCounters[kCountLink] &&
         LiveCounters[kCountPlane] == 4;
}

int main() {
  char ini[MAX_PATH];
  GetTempPathA(sizeof ini - 20, ini);
  lstrcatA(ini, "kxbench.ini");
  SetIniFile(ini);  // the options read while the model is reset take their defaults
  SetDebugAlloc(0);
  ResetModelGlobals();
  Order = (int*)malloc(sizeof(int) * kPolys);
  Random = (uint32_t*)malloc(sizeof(uint32_t) * kPolys);
  if (!Order || !Random) return 1;
  for (int i = 0; i < kPolys; ++i) {
    Random[i] = NextRandom();
    Order[i] = (int)(Random[i] % kPlanes);
  }
  OwnOffsets();
  if (!RunModel("every plane with an offset of its own", true)) return 1;
  SharedOffsets();
  if (!RunModel("100 directions sharing each of 100 offsets", false)) return 1;
  return 0;
}
