// Shared state of the triangulation: the batch (engine switch, callback, current polygon and
// the normals of the triangle being reported) and the entries between the batch code and the
// two engines.
#pragma once

#include "geometry/geometry.h"
#include "model/model.h"
#include "model/surface_attachment.h"

struct TriangulateBatch {
  int glu;               // 1: the GLU tessellator, 0: the own sweep
  TriangleProc proc;     // the batch's callback
  int open;              // the own engine's batch flag
  POLY* poly;            // the polygon being cut
  PackedNormal normals[3];  // of the triangle being reported
};
extern TriangulateBatch Batch;

// Sets the normals and calls the batch's callback.
void ReportTriangle(const Vec3* a, const Vec3* b, const Vec3* c, PackedNormal na,
                    PackedNormal nb, PackedNormal nc);
// The corner count of the polygon's vertex list as it is walked (stops at count cells).
int RingCornerCount(const POLY* ring);
// The next hole of the polygon's hole chain after h (h null: the first), or null.
POLY* NextHole(const POLY* polygon, const POLY* h);

// The own sweep (triangulate_sweep.cpp).
int SweepTriangulate(POLY* polygon);
// Between batches: the pools and tables stay for the next batch while they are of a size a
// polygon of one vertex list fills; larger ones are given back (SweepReleasePools).
void SweepKeepPools();
void SweepReleasePools();
// The bytes of the pools and tables the sweep holds (for the benchmarks).
size_t SweepHeldBytes();

// The GLU engine (triangulate_glu.cpp).
void GluOpenBatch();
void GluCloseBatch();
int GluBatchOpen();
int GluTriangulate(POLY* polygon);
