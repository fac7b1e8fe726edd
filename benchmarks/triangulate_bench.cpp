// Triangulating with both engines: (a) 10,000 polygons of about 100 corners with 3 holes each,
// in one batch per engine; (b) one outline of 20,000 corners with 20 holes: the first call of
// a batch (the sweep's pools and tables kept from the batch before), the first call after the
// sweep gave its pools back (made as it goes, in fresh memory) and ten later calls in one
// batch (the pools filled by the first call reused); (c) the growth of one call with the outline's corner count
// for outlines of three kinds: a smooth rippled ring, a comb whose gap bottoms lie on one line
// (one local minimum per tooth) and a noisy ring (local extrema everywhere), at 1,000, 8,000
// and 64,000 corners (a vertex list holds at most 65,535), a later call of a batch and, for
// the sweep, the first call apart.
// (b) also measures the first call in a fresh process (a child process of this program per run,
// which makes the outline and cuts it once), and, beside it, what touching fresh memory of the
// size the sweep keeps after that call costs in a fresh process: the part of the first call
// that no code of the sweep decides, which on a virtual machine can be most of it.
// Optional arguments cap the sizes of (c): for the sweep (64,000) and for the GLU engine (8,000;
// it takes minutes for a comb of 64,000 corners).
#include "benchmarks/bench_harness.h"
#include "geometry/geometry.h"
#include "geometry/triangulate_internal.h"
#include "model/model.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

static long Triangles;
static double AreaSum;

static void CountTriangle(const Vec3* a, const Vec3* b, const Vec3* c) {
  ++Triangles;
  AreaSum += (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
}

static PLANE* GroundPlane() {
  PLANE* p = NewPlaneRecord();
  NormalisePlaneFrame(&p->eq, &p->origin, &p->uAxis, &p->normal);
  return p;
}

struct P2 {
  double x, y;
};

// A closed polygon on the plane through the points (x, y, 0).
static POLY* MakeOutline(PLANE* plane, const std::vector<P2>& points) {
  POLY* p = NewPoly();
  p->plane = plane;
  p->attr = kPolyClosed;
  EDGE* last = nullptr;
  for (const P2& q : points) {
    EDGE* e = NewEdge();
    e->point = NewVrtx();
    e->point->pos = {q.x, q.y, 0};
    e->prev = last;
    if (last)
      last->next = e;
    else
      p->edges = e;
    last = e;
    ++p->count;
  }
  return p;
}

// A ring of n corners around (cx, cy): radius r with a ripple of k waves of the given depth.
static std::vector<P2> RingPoints(int n, double cx, double cy, double r, int k, double depth,
                                  bool clockwise) {
  std::vector<P2> points;
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n * (clockwise ? -1 : 1);
    double rad = r * (1 + depth * sin(k * a));
    points.push_back({cx + rad * cos(a), cy + rad * sin(a)});
  }
  return points;
}

static POLY* MakeRing(PLANE* plane, int n, double cx, double cy, double r, int k, double depth,
                      bool clockwise) {
  return MakeOutline(plane, RingPoints(n, cx, cy, r, k, depth, clockwise));
}

// A comb of about n corners: a base along y = 0 and teeth of width 1 up to y = 2, the gap
// bottoms between them all at y = 1.
static std::vector<P2> CombPoints(int n) {
  int teeth = n / 4;
  std::vector<P2> points = {{0, 0}, {2.0 * teeth - 1, 0}};
  for (int i = teeth - 1; i >= 0; --i) {
    points.push_back({2.0 * i + 1, 2});
    points.push_back({2.0 * i, 2});
    if (i > 0) {
      points.push_back({2.0 * i, 1});
      points.push_back({2.0 * i - 1, 1});
    }
  }
  return points;
}

// A ring of n corners whose radius jumps at random between 0.7 and 1.3 of r.
static std::vector<P2> NoisyPoints(int n) {
  std::vector<P2> points;
  unsigned seed = 12345;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    double noise = ((seed >> 8) & 0xFFFF) / 65535.0;
    double a = 2 * M_PI * i / n;
    double rad = 1000 * (0.7 + 0.6 * noise);
    points.push_back({rad * cos(a), rad * sin(a)});
  }
  return points;
}

static void AttachHoles(POLY* p, POLY** holes, int n) {
  for (int i = 0; i < n; ++i) {
    holes[i]->attr |= kPolyHole;
    holes[i]->link = i + 1 < n ? holes[i + 1] : p;
  }
  holes[n - 1]->kind |= kLastSibling;
  p->chain = holes[0];
}

// (a): about 100 corners with a ripple, three rippled holes of 12 corners.
static POLY* MakeSmallPolygon(PLANE* plane, int i) {
  double cx = (i % 100) * 30.0, cy = (i / 100) * 30.0;
  POLY* p = MakeRing(plane, 96 + i % 9, cx, cy, 10, 7 + i % 5, 0.15, false);
  POLY* holes[3];
  for (int h = 0; h < 3; ++h) {
    double a = 2 * M_PI * h / 3 + 0.01 * i;
    holes[h] = MakeRing(plane, 12, cx + 4.5 * cos(a), cy + 4.5 * sin(a), 1.5, 3, 0.2, true);
  }
  AttachHoles(p, holes, 3);
  return p;
}

// (b): 20,000 corners in 37 ripples, 20 holes of 40 corners on two circles.
static POLY* MakeLargePolygon(PLANE* plane) {
  POLY* p = MakeRing(plane, 20000, 0, 0, 1000, 37, 0.05, false);
  POLY* holes[20];
  for (int h = 0; h < 20; ++h) {
    double a = 2 * M_PI * h / 10 + (h >= 10 ? 0.3 : 0);
    double r = h >= 10 ? 650 : 300;
    holes[h] = MakeRing(plane, 40, r * cos(a), r * sin(a), 60, 4, 0.2, true);
  }
  AttachHoles(p, holes, 20);
  return p;
}

// The child runs: the time taken, in microseconds, as the exit code.
static int FirstCallChild() {
  PLANE* plane = GroundPlane();
  POLY* large = MakeLargePolygon(plane);
  SetGluTriangulation(0);
  TriangulateBegin(CountTriangle);
  double t0 = bench::Now();
  bool ok = TriangulatePoly(large) != 0;
  double t1 = bench::Now();
  TriangulateEnd();
  return ok ? (int)((t1 - t0) * 1e6) : -1;
}

static int FreshMemoryChild(size_t bytes) {
  double t0 = bench::Now();
  char* block = (char*)VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!block) return -1;
  for (size_t i = 0; i < bytes; i += 4096) block[i] = 1;
  double t1 = bench::Now();
  VirtualFree(block, 0, MEM_RELEASE);
  return (int)((t1 - t0) * 1e6);
}

// Runs this program with the argument kMinRuns times, each time in a new process, and records
// the times the children report.
static void MeasureInChildren(const char* name, long long size, const char* unit,
                              const char* argument) {
  char path[MAX_PATH];
  if (!GetModuleFileNameA(nullptr, path, sizeof path)) return;
  std::vector<double> times;
  for (int run = 0; run < bench::kMinRuns; ++run) {
    char line[MAX_PATH + 64];
    snprintf(line, sizeof line, "\"%s\" %s", path, argument);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      break;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = (DWORD)-1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if ((int)code < 0) {
      printf("%-40s %12lld %-10s FAILED in run %d\n", name, size, unit, run + 1);
      return;
    }
    times.push_back((int)code * 1e-6);
  }
  if (!times.empty()) bench::Record(name, size, unit, times);
}

static const char* EngineName(int glu) { return glu ? "GLU" : "sweep"; }

// One batch over all polygons; false when a polygon failed.
static bool RunBatch(int glu, POLY** polys, int count) {
  SetGluTriangulation(glu);
  Triangles = 0;
  int failed = 0;
  TriangulateBegin(CountTriangle);
  for (int i = 0; i < count; ++i)
    if (!TriangulatePoly(polys[i])) ++failed;
  TriangulateEnd();
  return failed == 0;
}

int main(int argc, char** argv) {
  SetDebugAlloc(0);
  if (argc > 1 && strcmp(argv[1], "--first-call") == 0) return FirstCallChild();
  if (argc > 2 && strcmp(argv[1], "--fresh-memory") == 0)
    return FreshMemoryChild((size_t)atoll(argv[2]));
  PLANE* plane = GroundPlane();
  long maxCorners = argc > 1 ? atol(argv[1]) : 64000;
  long maxGluCorners = argc > 2 ? atol(argv[2]) : 8000;
  char name[80];

  // (a)
  const int kSmall = 10000;
  std::vector<POLY*> polys;
  long corners = 0;
  for (int i = 0; i < kSmall; ++i) {
    polys.push_back(MakeSmallPolygon(plane, i));
    corners += polys.back()->count + 36;
  }
  printf("(a) %d polygons of about 100 corners with 3 holes of 12, %ld corners in all\n", kSmall,
         corners);
  for (int glu = 0; glu < 2; ++glu) {
    snprintf(name, sizeof name, "(a) small polygons, %s", EngineName(glu));
    bench::Measure(name, corners, "corners", [&] { return RunBatch(glu, polys.data(), kSmall); });
    printf("    %ld triangles per batch\n", Triangles);
  }

  // (b)
  POLY* large = MakeLargePolygon(plane);
  printf("(b) one outline of 20000 corners with 20 holes of 40: the first call of a batch, and "
         "ten later calls in one batch\n");
  for (int glu = 0; glu < 2; ++glu) {
    SetGluTriangulation(glu);
    snprintf(name, sizeof name, "(b) 20000 corners, 20 holes, %s, first call", EngineName(glu));
    bench::Measure(
        name, 20000 + 800, "corners", [] { TriangulateBegin(CountTriangle); },
        [&] { return TriangulatePoly(large) != 0; }, [] { TriangulateEnd(); });
    if (!glu) {
      snprintf(name, sizeof name, "(b) 20000 corners, 20 holes, sweep, first call, pools given back");
      bench::Measure(
          name, 20000 + 800, "corners",
          [] {
            SweepReleasePools();
            TriangulateBegin(CountTriangle);
          },
          [&] { return TriangulatePoly(large) != 0; }, [] { TriangulateEnd(); });
      MeasureInChildren("(b) 20000 corners, 20 holes, sweep, first call in a fresh process",
                        20000 + 800, "corners", "--first-call");
      char argument[40];
      snprintf(argument, sizeof argument, "--fresh-memory %zu", SweepHeldBytes());
      snprintf(name, sizeof name, "(b) fresh memory of the sweep's %zu bytes, touched",
               SweepHeldBytes());
      MeasureInChildren(name, (long long)SweepHeldBytes(), "bytes", argument);
    }
    snprintf(name, sizeof name, "(b) 20000 corners, 20 holes, %s", EngineName(glu));
    TriangulateBegin(CountTriangle);
    bool ok = TriangulatePoly(large) != 0;  // the pools filled
    bench::Measure(name, 10 * (20000 + 800), "corners", [&] {
      for (int i = 0; i < 10; ++i) ok = TriangulatePoly(large) && ok;
      return ok;
    });
    TriangulateEnd();
  }

  // (c)
  struct Shape {
    const char* name;
    std::vector<P2> (*points)(int);
  };
  const Shape shapes[] = {
      {"smooth ring", [](int n) { return RingPoints(n, 0, 0, 1000, 37, 0.05, false); }},
      {"comb, gap bottoms on one line", CombPoints},
      {"noisy ring", NoisyPoints},
  };
  printf("(c) one outline per call, sizes up to %ld corners (GLU: %ld)\n", maxCorners,
         maxGluCorners);
  for (const Shape& s : shapes) {
    for (int glu = 0; glu < 2; ++glu) {
      for (long n = 1000; n <= (glu ? maxGluCorners : maxCorners); n *= 8) {
        POLY* p = MakeOutline(plane, s.points((int)n));
        SetGluTriangulation(glu);
        snprintf(name, sizeof name, "(c) %s, %s, first call", s.name, EngineName(glu));
        if (!glu)
          bench::Measure(
              name, p->count, "corners", [] { TriangulateBegin(CountTriangle); },
              [&] {
                Triangles = 0;
                return TriangulatePoly(p) != 0;
              },
              [] { TriangulateEnd(); });
        snprintf(name, sizeof name, "(c) %s, %s", s.name, EngineName(glu));
        TriangulateBegin(CountTriangle);
        TriangulatePoly(p);  // the pools filled
        bench::Measure(name, p->count, "corners", [&] {
          Triangles = 0;
          return TriangulatePoly(p) != 0;
        });
        TriangulateEnd();
        printf("    %ld triangles for %d corners\n", Triangles, p->count);
        DeletePoly(p);
      }
    }
  }
  bench::PrintGrowthTable();
  printf("(area check %.1f)\n", AreaSum);
  return 0;
}
