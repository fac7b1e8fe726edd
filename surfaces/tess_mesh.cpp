// The records of a surface's triangle mesh as the tessellation makes them: vertices with their
// parameters, flags and packed normals, counted by the triangles that use them; triangles with
// their plane (its sign independent of the winding) and the edges that belong to the wire.
#include "surfaces/tess_internal.h"

#include <math.h>
#include <string.h>

#include "shell/busy_service.h"

void SurfacePointNormal(double u, double v, Vec3* point, Vec3* normal) {
  Vec3 r[3];
  InquireSurface(Tess.patch, u, v, 1, r, 1);
  *point = r[0];
  Vec3 n;
  VecCross(&n, &r[1], &r[2]);  // Sv x Su
  VecNormalize(normal, &n);
}

// A pool of one record kind: chunks of kPoolChunk records, each chunk one heap block with a
// link to the next chunk in front; free records on a list through their first word.
namespace {
const size_t kPoolChunk = 1024;

struct RecordPool {
  size_t size;  // of one record, a multiple of 16
  void* chunks;
  void* free;
  size_t live;
};

size_t PoolSlot(size_t size) { return (size + 15) & ~(size_t)15; }

RecordPool VertexPool = {PoolSlot(sizeof(TessVertex)), nullptr, nullptr, 0};
RecordPool TrianglePool = {PoolSlot(sizeof(TessTriangle)), nullptr, nullptr, 0};

void* PoolTake(RecordPool* pool, size_t size) {
  if (!pool->free) {
    char* chunk = (char*)Allocate(16 + kPoolChunk * pool->size);
    if (!chunk) return nullptr;
    *(void**)chunk = pool->chunks;
    pool->chunks = chunk;
    char* first = chunk + 16;
    for (size_t k = kPoolChunk; k-- > 0;) {
      void* slot = first + k * pool->size;
      *(void**)slot = pool->free;
      pool->free = slot;
    }
  }
  void* record = pool->free;
  pool->free = *(void**)record;
  ++pool->live;
  memset(record, 0, size);
  return record;
}

void PoolGive(RecordPool* pool, void* record) {
  if (!record) return;
  *(void**)record = pool->free;
  pool->free = record;
  if (--pool->live) return;
  while (pool->chunks) {
    void* chunk = pool->chunks;
    pool->chunks = *(void**)chunk;
    Free(chunk);
  }
  pool->free = nullptr;
}
}  // namespace

TessVertex* AllocTessVertex() { return (TessVertex*)PoolTake(&VertexPool, sizeof(TessVertex)); }
void FreeTessVertex(TessVertex* vertex) { PoolGive(&VertexPool, vertex); }
TessTriangle* AllocTessTriangle() {
  return (TessTriangle*)PoolTake(&TrianglePool, sizeof(TessTriangle));
}
void FreeTessTriangle(TessTriangle* triangle) { PoolGive(&TrianglePool, triangle); }

TessVertex* NewTessVertex(double u, double v, const Vec3* point, const Vec3* normal,
                          uint8_t flags) {
  TessVertex* t = AllocTessVertex();
  if (!t) {
    ++Tess.failures;
    return nullptr;
  }
  t->u = u;
  t->v = v;
  t->uf = (float)u;
  t->vf = (float)v;
  if (point) t->pos = *point;
  if (normal)
    t->normal = Tess.patch && (Tess.patch->surfFlags & kSurfFlipped) ? PackReverseNormal(normal)
                                                                     : PackNormal(normal);
  t->flags = flags;
  if (flags & kTessOnTrim)
    t->flags |= kTessInside;
  else if (PointInsideTrim(u, v))
    t->flags |= kTessInside;
  else
    t->flags &= (uint8_t)~kTessInside;
  int32_t nu = Tess.patch ? Tess.patch->nu : 0, nv = Tess.patch ? Tess.patch->nv : 0;
  if (u == trunc(u)) {
    t->flags |= kTessOnULine;
    if (u == 0 || u == nu) t->flags |= kTessBorder;
  }
  if (v == trunc(v)) {
    t->flags |= kTessOnVLine;
    if (v == 0 || v == nv) t->flags |= kTessBorder;
  }
  t->refs = 1;
  return t;
}

TessVertex* NewSurfaceVertex(double u, double v, uint8_t flags) {
  Vec3 p, n;
  SurfacePointNormal(u, v, &p, &n);
  return NewTessVertex(u, v, &p, &n, flags);
}

void RetainTessVertex(TessVertex* vertex) {
  if (vertex) ++vertex->refs;
}

void ReleaseTessVertex(TessVertex* vertex) {
  if (!vertex) return;
  if (vertex->refs > 1) {
    --vertex->refs;
    return;
  }
  FreeTessVertex(vertex);
}

// An edge lies on the wire when the tessellator marked it along a trim curve, or when both
// ends lie on one grid line.
static bool WireEdge(const TessVertex* x, const TessVertex* y, int boundaryEdges) {
  if (boundaryEdges && (x->flags & kTessEdgeFlag) && (x->flags & kTessOnTrim) &&
      (y->flags & kTessOnTrim))
    return true;
  if ((x->flags & kTessOnULine) && (y->flags & kTessOnULine) && x->uf == y->uf) return true;
  if ((x->flags & kTessOnVLine) && (y->flags & kTessOnVLine) && x->vf == y->vf) return true;
  return false;
}

void NewTessTriangle(TessVertex* a, TessVertex* b, TessVertex* c, int boundaryEdges) {
  if ((++Tess.triangleCount & 31) == 0) BusyTick(0);
  if (!a || !b || !c) return;
  PlaneEq eq, canonical;
  if (!PlaneThroughPoints(&a->pos, &b->pos, &c->pos, &eq)) return;  // no plane: no triangle
  if (PlaneFromNormal(&eq, &canonical) < 0) return;
  TessTriangle* t = AllocTessTriangle();
  if (!t) return;
  RetainTessVertex(a);
  RetainTessVertex(b);
  RetainTessVertex(c);
  t->corner[0] = a;
  t->corner[1] = b;
  t->corner[2] = c;
  t->normal = Vec3{canonical.a, canonical.b, canonical.c};
  t->d = canonical.d;
  if (WireEdge(a, b, boundaryEdges)) t->edges |= kTessEdge01;
  if (WireEdge(b, c, boundaryEdges)) t->edges |= kTessEdge12;
  if (WireEdge(c, a, boundaryEdges)) t->edges |= kTessEdge20;
  t->patch = Tess.patch;
  t->next = Tess.triangles;
  Tess.triangles = t;
}
