// Triangulating with both engines in one run: (a) 10,000 polygons of about 100 corners with
// 3 holes each, in one batch per engine; (b) one outline of 20,000 corners with 20 holes,
// cut several times in one batch (the first call fills the sweep's pools, the others reuse
// them). Prints triangles per second for each engine and the ratio of the two.
#include "geometry/geometry.h"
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

// A ring of n corners around (cx, cy): radius r with a ripple of k waves of the given depth.
static POLY* MakeRing(PLANE* plane, int n, double cx, double cy, double r, int k, double depth,
                      bool clockwise) {
  POLY* p = NewPoly();
  p->plane = plane;
  p->attr = kPolyClosed;
  EDGE* last = nullptr;
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n * (clockwise ? -1 : 1);
    double rad = r * (1 + depth * sin(k * a));
    EDGE* e = NewEdge();
    e->point = NewVrtx();
    e->point->pos = {cx + rad * cos(a), cy + rad * sin(a), 0};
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

struct Figures {
  long triangles;
  double seconds;
  double firstCall;  // (b): the call that fills the pools
};

static Figures RunSmall(int glu, POLY** polys, int count) {
  SetGluTriangulation(glu);
  Triangles = 0;
  int failed = 0;
  double t0 = Now();
  TriangulateBegin(CountTriangle);
  for (int i = 0; i < count; ++i)
    if (!TriangulatePoly(polys[i])) ++failed;
  TriangulateEnd();
  double t1 = Now();
  if (failed) printf("  %d polygons failed\n", failed);
  return {Triangles, t1 - t0, 0};
}

static Figures RunLarge(int glu, POLY* p, int rounds) {
  SetGluTriangulation(glu);
  Triangles = 0;
  TriangulateBegin(CountTriangle);
  double t0 = Now();
  if (!TriangulatePoly(p)) printf("  the large polygon failed\n");
  double t1 = Now();
  for (int i = 1; i < rounds; ++i) TriangulatePoly(p);
  double t2 = Now();
  TriangulateEnd();
  return {Triangles, rounds > 1 ? (t2 - t1) / (rounds - 1) : t1 - t0, t1 - t0};
}

int main() {
  SetDebugAlloc(0);
  PLANE* plane = GroundPlane();
  const int kSmall = 10000;
  POLY** polys = (POLY**)malloc(sizeof(POLY*) * kSmall);
  if (!polys) return 1;
  long corners = 0;
  for (int i = 0; i < kSmall; ++i) {
    polys[i] = MakeSmallPolygon(plane, i);
    corners += polys[i]->count + 36;
  }
  POLY* large = MakeLargePolygon(plane);

  printf("(a) %d polygons, %ld corners in all (outline about 100, 3 holes of 12)\n", kSmall,
         corners);
  Figures a[2];
  for (int glu = 0; glu < 2; ++glu) {
    a[glu] = RunSmall(glu, polys, kSmall);
    printf("  %-5s %8ld triangles in %.3f s: %6.2f million triangles/s\n", glu ? "GLU" : "sweep",
           a[glu].triangles, a[glu].seconds, a[glu].triangles / a[glu].seconds / 1e6);
  }
  printf("  sweep / GLU speed: %.2f\n", a[1].seconds / a[0].seconds);

  const int kRounds = 20;
  printf("(b) one outline of 20000 corners with 20 holes of 40, %d calls in one batch\n", kRounds);
  Figures b[2];
  for (int glu = 0; glu < 2; ++glu) {
    b[glu] = RunLarge(glu, large, kRounds);
    long each = b[glu].triangles / kRounds;
    printf("  %-5s %6ld triangles per call, first call %.2f ms, then %.2f ms per call: %6.2f "
           "million triangles/s\n",
           glu ? "GLU" : "sweep", each, b[glu].firstCall * 1e3, b[glu].seconds * 1e3,
           each / b[glu].seconds / 1e6);
  }
  printf("  sweep / GLU speed: %.2f\n", b[1].seconds / b[0].seconds);
  printf("(area check %.1f)\n", AreaSum);
  return 0;
}
