// How fine a patch is tessellated: vertices placed along the grid lines until every piece of
// line lies within the tolerance of its chord, and cells quartered until their centre lies
// within the tolerance of both diagonals; a quartered cell keeps the midpoints of its edges.
// Both stop at depth 15 and once the patch has made its budget of vertices, so that no
// tolerance can make them recurse without end or take all memory.
#include "surfaces/tess_internal.h"

#include <string.h>

#include "shell/busy_service.h"

const double kMidpoint = 0.5;

namespace {

const int32_t kLookupStart = 1024;

uint32_t LookupHash(int64_t key) {
  uint64_t x = (uint64_t)key * 0x9E3779B97F4A7C15ull;
  return (uint32_t)(x >> 32);
}

// The slot of the key: the vertex there or the empty slot where it would go.
TessVertex** LookupSlot(TessVertex** table, int32_t size, int64_t key) {
  uint32_t mask = (uint32_t)size - 1;
  for (uint32_t at = LookupHash(key) & mask;; at = (at + 1) & mask) {
    TessVertex* x = table[at];
    if (!x || TessParamKey(x->uf, x->vf) == key) return &table[at];
  }
}

void Remember(TessVertex* vertex) {
  if (!Tess.lookup) return;
  if (2 * (Tess.lookupUsed + 1) > Tess.lookupSize) {
    int32_t size = 2 * Tess.lookupSize;
    TessVertex** table = (TessVertex**)Allocate(sizeof(TessVertex*) * (size_t)size);
    if (!table) {  // no more sharing for this patch: the index merges what is made twice
      EndVertexLookup();
      return;
    }
    memset(table, 0, sizeof(TessVertex*) * (size_t)size);
    for (int32_t k = 0; k < Tess.lookupSize; ++k)
      if (TessVertex* x = Tess.lookup[k]) *LookupSlot(table, size, TessParamKey(x->uf, x->vf)) = x;
    Free(Tess.lookup);
    Tess.lookup = table;
    Tess.lookupSize = size;
  }
  TessVertex** slot =
      LookupSlot(Tess.lookup, Tess.lookupSize, TessParamKey(vertex->uf, vertex->vf));
  if (*slot) return;  // the first made at a place stays the one found there
  *slot = vertex;
  ++Tess.lookupUsed;
}

}  // namespace

void BeginVertexLookup() {
  if (!Tess.lookup) {
    Tess.lookup = (TessVertex**)Allocate(sizeof(TessVertex*) * (size_t)kLookupStart);
    if (!Tess.lookup) return;
    Tess.lookupSize = kLookupStart;
  }
  memset(Tess.lookup, 0, sizeof(TessVertex*) * (size_t)Tess.lookupSize);
  Tess.lookupUsed = 0;
}

void EndVertexLookup() {
  Free(Tess.lookup);
  Tess.lookup = nullptr;
  Tess.lookupSize = Tess.lookupUsed = 0;
}

void PushPatchVertex(TessVertex* vertex) {
  vertex->flags |= kTessListed;
  vertex->next = Tess.patchVertices;
  Tess.patchVertices = vertex;
  Remember(vertex);
}

TessVertex* PatchVertexAt(double u, double v, const Vec3* point, const Vec3* normal,
                          uint8_t flags) {
  if (Tess.lookup) {
    TessVertex* x = *LookupSlot(Tess.lookup, Tess.lookupSize, TessParamKey(u, v));
    if (x) {
      x->flags |= flags;
      ++Tess.madeVertices;
      return x;
    }
  }
  Vec3 p, n;
  if (!point) {
    SurfacePointNormal(u, v, &p, &n);
    point = &p;
    normal = &n;
  }
  TessVertex* t = NewTessVertex(u, v, point, normal, flags);
  if (!t) return nullptr;
  ++Tess.madeVertices;
  PushPatchVertex(t);
  return t;
}

static double DistanceFromLine(const Vec3* m, const Vec3* a, const Vec3* b) {
  Vec3 d, am, x;
  VecSub(&d, b, a);
  VecNormalize(&d, &d);  // a collapsed chord gives d = 0 and no distance
  VecSub(&am, m, a);
  VecCross(&x, &am, &d);
  return VecLength(&x);
}

static bool WithinBudget() { return Tess.madeVertices < Tess.vertexBudget; }

TessVertex* RefineIsoEdge(SurfacePatch* patch, double ua, double va, double ub, double vb,
                          int depth, const Vec3* pointA, const Vec3* pointB, const Vec3* normalA,
                          const Vec3* normalB, uint8_t flags) {
  double um = (ua + ub) * kMidpoint, vm = (va + vb) * kMidpoint;
  Vec3 m, nm;
  SurfacePointNormal(um, vm, &m, &nm);
  double e = DistanceFromLine(&m, pointA, pointB);
  if (e >= Tess.tolerance && depth < kRefineDepthLimit && WithinBudget()) {
    RefineIsoEdge(patch, um, vm, ub, vb, depth + 1, &m, pointB, &nm, normalB, flags);
    return RefineIsoEdge(patch, ua, va, um, vm, depth + 1, pointA, &m, normalA, &nm, flags);
  }
  return PatchVertexAt(ua, va, pointA, normalA, flags);
}

int RefineCell(SurfacePatch* patch, double ua, double va, double ub, double vb, int depth,
               TessVertex* c00, TessVertex* c01, TessVertex* c11, TessVertex* c10) {
  if ((++Tess.refineCount & 31) == 0) BusyTick(0);
  TessVertex* corner[4] = {c00, c01, c11, c10};
  const double cu[4] = {ua, ua, ub, ub}, cv[4] = {va, vb, vb, va};
  bool made[4] = {false, false, false, false};
  for (int k = 0; k < 4; ++k) {
    if (corner[k]) continue;
    corner[k] = NewSurfaceVertex(cu[k], cv[k], 0);
    if (!corner[k]) {
      for (int x = 0; x < k; ++x)
        if (made[x]) ReleaseTessVertex(corner[x]);
      return 0;
    }
    made[k] = true;
    ++Tess.madeVertices;
  }
  double um = (ua + ub) * kMidpoint, vm = (va + vb) * kMidpoint;
  Vec3 m, nm;
  SurfacePointNormal(um, vm, &m, &nm);
  double e = DistanceFromLine(&m, &corner[0]->pos, &corner[2]->pos);
  double d = DistanceFromLine(&m, &corner[3]->pos, &corner[1]->pos);
  int result = 1;
  if ((e >= Tess.tolerance || d >= Tess.tolerance) && depth < kRefineDepthLimit && WithinBudget()) {
    TessVertex* centre = NewTessVertex(um, vm, &m, &nm, 0);
    if (!centre) {
      result = 0;
    } else {
      ++Tess.madeVertices;
      PushPatchVertex(centre);
      for (int k = 0; k < 4; ++k) {
        if (corner[k]->flags & kTessListed) continue;
        PushPatchVertex(corner[k]);
        made[k] = false;  // the list holds it now
      }
      // The midpoints of the four edges go on the list as well, so that every corner of a
      // quarter is there for the fans of the second pass.
      const double mu[4] = {ua, um, ub, um}, mv[4] = {vm, vb, vm, va};
      TessVertex* mid[4] = {nullptr, nullptr, nullptr, nullptr};
      for (int k = 0; k < 4; ++k) mid[k] = PatchVertexAt(mu[k], mv[k], nullptr, nullptr, 0);
      // (one that cannot be made is made by the quarter)
      TessVertex *left = mid[0], *top = mid[1], *right = mid[2], *bottom = mid[3];
      RefineCell(patch, ua, va, um, vm, depth + 1, corner[0], left, centre, bottom);
      RefineCell(patch, ua, vm, um, vb, depth + 1, left, corner[1], top, centre);
      RefineCell(patch, um, vm, ub, vb, depth + 1, centre, top, corner[2], right);
      RefineCell(patch, um, va, ub, vm, depth + 1, bottom, centre, right, corner[3]);
    }
  }
  for (int k = 0; k < 4; ++k)
    if (made[k]) ReleaseTessVertex(corner[k]);
  return result;
}
