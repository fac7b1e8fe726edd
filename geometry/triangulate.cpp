// Polygon triangulation, the batch: the engine switch, opening and closing a batch, handing a
// polygon to the chosen engine, the triangle lists of tessellated surface polygons, and the
// corner normals that a triangle callback asks for.
#include "geometry/triangulate_internal.h"

TriangulateBatch Batch = {1, nullptr, 0, nullptr, {0, 0, 0}};

int SetGluTriangulation(int on) {
  int previous = Batch.glu;
  Batch.glu = on ? 1 : 0;
  return previous;
}

void TriangulateBegin(TriangleProc proc) {
  if (Batch.glu) {
    if (GluBatchOpen()) return;
    Batch.proc = proc;
    GluOpenBatch();
    return;
  }
  if (Batch.open) TriangulateEnd();
  SweepKeepPools();
  Batch.proc = proc;
  Batch.open = proc != nullptr;
}

void TriangulateEnd() {
  GluCloseBatch();
  SweepKeepPools();
  Batch.proc = nullptr;
  Batch.open = 0;
  Batch.poly = nullptr;
}

void ReportTriangle(const Vec3* a, const Vec3* b, const Vec3* c, PackedNormal na,
                    PackedNormal nb, PackedNormal nc) {
  Batch.normals[0] = na;
  Batch.normals[1] = nb;
  Batch.normals[2] = nc;
  if (Batch.proc) Batch.proc(a, b, c);
}

// A tessellated surface polygon: each listed triangle as it stands.
static int ReportSurfaceTriangles(const SurfaceTriangle* t) {
  for (; t; t = t->next) {
    const SurfaceVertex* a = t->corner[0];
    const SurfaceVertex* b = t->corner[1];
    const SurfaceVertex* c = t->corner[2];
    ReportTriangle(&a->pos, &b->pos, &c->pos, a->normal, b->normal, c->normal);
  }
  return 1;
}

int TriangulatePoly(POLY* polygon) {
  if (!polygon) return 0;
  if (Batch.glu ? !GluBatchOpen() : !Batch.open) return 0;
  Batch.poly = polygon;
  if (polygon->surface && polygon->surface->triangles)
    return ReportSurfaceTriangles(polygon->surface->triangles);
  return Batch.glu ? GluTriangulate(polygon) : SweepTriangulate(polygon);
}

int TriangleNormals(Vec3* a, Vec3* b, Vec3* c) {
  Vec3* out[3] = {a, b, c};
  const PLANE* plane = Batch.poly ? Batch.poly->plane : nullptr;
  int words = 0;
  for (int i = 0; i < 3; ++i) {
    if (Batch.normals[i]) {
      UnpackNormal(Batch.normals[i], out[i]);
      ++words;
    } else if (plane) {
      *out[i] = {plane->eq.a, plane->eq.b, plane->eq.c};
    } else {
      *out[i] = {0, 0, 0};
    }
  }
  if (!plane) return words == 3 ? 1 : 0;
  return words == 0 ? -1 : 1;
}

int RingCornerCount(const POLY* ring) {
  int n = 0;
  for (const EDGE* e = ring->edges; e && n < ring->count; e = e->next) ++n;
  return n;
}

POLY* NextHole(const POLY* polygon, const POLY* h) {
  if (!h) return polygon->chain;
  if (IsLastSibling(h) || h->link == polygon) return nullptr;
  return static_cast<POLY*>(h->link);
}
