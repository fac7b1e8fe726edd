// Allocating and freeing model records with the allocator's checking mode off: a million
// polygons, each with one vertex cell and one point, made and then deleted, first into fresh
// memory and then again into the records freed before. For scale, the time this machine takes
// to touch as much fresh memory as the records use is measured too.
#include "model/model.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static double Now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart / (double)f.QuadPart;
}

const int kPolys = 1000000;

// Makes the polygons with their cells and points, then deletes them oldest first (every
// point leaves VrtxHead from its far end); returns the two times.
static void Round(POLY** polys, double* makeTime, double* freeTime) {
  double t0 = Now();
  for (int i = 0; i < kPolys; ++i) {
    POLY* p = NewPoly();
    EDGE* e = NewEdge();
    e->point = NewVrtx();
    e->point->pos.x = i;
    p->edges = e;
    p->count = 1;
    polys[i] = p;
  }
  double t1 = Now();
  for (int i = 0; i < kPolys; ++i) DeletePoly(polys[i]);
  double t2 = Now();
  *makeTime = t1 - t0;
  *freeTime = t2 - t1;
}

int main() {
  SetDebugAlloc(0);
  POLY** polys = (POLY**)malloc(sizeof(POLY*) * kPolys);
  if (!polys) return 1;
  size_t bytes = (size_t)kPolys * (sizeof(POLY) + sizeof(EDGE) + sizeof(VRTX));
  printf("%d x (POLY %u + EDGE %u + VRTX %u bytes) = %.0f MB of records\n", kPolys,
         (unsigned)sizeof(POLY), (unsigned)sizeof(EDGE), (unsigned)sizeof(VRTX), bytes / 1048576.0);
  for (int round = 1; round <= 3; ++round) {
    double make, free;
    Round(polys, &make, &free);
    printf("round %d (%s memory): allocate %.3f s, free %.3f s, total %.3f s\n", round,
           round == 1 ? "fresh" : "reused", make, free, make + free);
    if (LiveCounters[kCountPoly] || LiveCounters[kCountEdge] || LiveCounters[kCountVrtx] ||
        VrtxHead) {
      printf("records left over\n");
      return 1;
    }
  }
  double t0 = Now();
  char* touch = (char*)VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (touch) {
    for (size_t i = 0; i < bytes; i += 4096) touch[i] = 1;
    printf("touching %.0f MB of fresh memory alone: %.3f s\n", bytes / 1048576.0, Now() - t0);
    VirtualFree(touch, 0, MEM_RELEASE);
  }
  free(polys);
  return 0;
}
