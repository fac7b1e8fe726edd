// The second pass over the cells of a patch: each cell's quadtree of the first pass is covered
// by fans around centre vertices, every vertex on a square's border becoming a fan corner, so
// that neighbouring squares share their vertices; the vertices are found by position through
// the vertex index, two sorted arrays of packed parameter keys. Every triangle goes on to the
// trim cutting.
#include "surfaces/tess_internal.h"

#include <math.h>

#include <algorithm>

namespace {

const double kKeyScale = 32768.0;
const int64_t kKeyStride = 32768LL * 1000LL;
const double kSnapEps = 1e-8;

int64_t KeyOf(double major, double minor) { return TessParamKey(major, minor); }

bool KeyBefore(const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; }

IndexEntry* UMajor() { return Tess.index.entries; }
IndexEntry* VMajor() { return Tess.index.entries ? Tess.index.entries + Tess.index.n : nullptr; }

// The first entry whose key is not below the key, within the m entries.
int32_t LowerBound(const IndexEntry* a, int64_t key) {
  int32_t lo = 0, hi = Tess.index.m;
  while (lo < hi) {
    int32_t mid = (lo + hi) / 2;
    if (a[mid].key < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int32_t Find(const IndexEntry* a, int64_t key) {
  if (!a) return -1;
  int32_t at = LowerBound(a, key);
  return at < Tess.index.m && a[at].key == key ? at : -1;
}

double SnapLine(double x) { return x - trunc(x) < kSnapEps ? trunc(x) : x; }

// The fan around apex over the vertices of one grid line from start to end, through one of the
// two arrays.
void LineFan(const IndexEntry* a, int64_t startKey, int64_t endKey, int reverse, TessVertex* apex,
             const char* error, double x, double y) {
  int32_t at = Find(a, startKey);
  if (at < 0) {
    TraceToWindow(error, x, y);
    return;
  }
  while (at < Tess.index.m && a[at].key < startKey) ++at;
  TessVertex* p = a[at].vertex;
  for (int32_t k = at + 1; k < Tess.index.m && a[k].key <= endKey; ++k) {
    TessVertex* q = a[k].vertex;
    if (reverse)
      TessellateTrimmedPatch(apex, q, p, Tess.chains);
    else
      TessellateTrimmedPatch(apex, p, q, Tess.chains);
    p = q;
  }
}

void VSearch(double u, int reverse, double va, double vb, TessVertex* apex) {
  u = SnapLine(u);
  LineFan(UMajor(), KeyOf(u, va), KeyOf(u, vb), reverse, apex,
          "Unexpected vsearch error at (%8.5lf,%8.5lf)", u, va);
}

void USearch(double v, int reverse, double ua, double ub, TessVertex* apex) {
  v = SnapLine(v);
  LineFan(VMajor(), KeyOf(v, ua), KeyOf(v, ub), reverse, apex,
          "Unexpected usearch error at (%8.5lf,%8.5lf)", v, ua);
}

bool HasNextVertex(const IndexEntry* a, double line, double from, double to) {
  if (Find(a, KeyOf(line, trunc(from))) < 0) return false;
  int32_t at = LowerBound(a, KeyOf(line, from));
  return at + 1 < Tess.index.m && a[at + 1].key <= KeyOf(line, to);
}

TessVertex* MakeCentre(double um, double vm) {
  TessVertex* c = NewSurfaceVertex(um, vm, 0);
  if (c) PushPatchVertex(c);
  return c;
}

// Clockwise in (u, v): the left edge upwards, the top edge rightwards, the right edge downwards
// and the bottom edge leftwards, seen as fans around the centre.
void FanSquare(double ua, double va, double ub, double vb, TessVertex* centre) {
  VSearch(ua, 0, va, vb, centre);
  USearch(vb, 0, ua, ub, centre);
  VSearch(ub, 1, va, vb, centre);
  USearch(va, 1, ua, ub, centre);
}

}  // namespace

// Keys are taken from single-precision parameters, as the vertices hold them.
int64_t TessParamKey(double major, double minor) {
  return (int64_t)trunc((double)(float)major * kKeyScale) * kKeyStride +
         (int64_t)trunc((double)(float)minor * kKeyScale);
}

void BuildVertexIndex() {
  Tess.index = VertexIndex{};
  int32_t n = 0;
  for (TessVertex* v = Tess.patchVertices; v; v = v->next) ++n;
  if (n == 0) return;
  IndexEntry* e = (IndexEntry*)Allocate(sizeof(IndexEntry) * 2 * (size_t)n);
  if (!e) return;
  int32_t i = 0;
  for (TessVertex* v = Tess.patchVertices; v; v = v->next, ++i)
    e[i] = IndexEntry{v, KeyOf(v->uf, v->vf)};
  std::sort(e, e + n, KeyBefore);
  int32_t m = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (m > 0 && e[m - 1].key == e[k].key) {
      e[m - 1].vertex->flags |= e[k].vertex->flags;
      continue;
    }
    e[m++] = e[k];
  }
  IndexEntry* v = e + n;
  for (int32_t k = 0; k < m; ++k)
    v[k] = IndexEntry{e[k].vertex, KeyOf(e[k].vertex->vf, e[k].vertex->uf)};
  std::sort(v, v + m, KeyBefore);
  Tess.index.entries = e;
  Tess.index.n = n;
  Tess.index.m = m;
}

void FreeVertexIndex() {
  Free(Tess.index.entries);
  Tess.index = VertexIndex{};
}

TessVertex* IndexVertexAt(double u, double v) {
  int32_t at = Find(UMajor(), KeyOf(u, v));
  return at < 0 ? nullptr : UMajor()[at].vertex;
}

int TessellateCell(SurfacePatch* patch, double ua, double va, double ub, double vb, int mask,
                   TessVertex* c00, TessVertex* c01, TessVertex* c11, TessVertex* c10) {
  if (mask == 0) mask = 15;
  double um = (ua + ub) * 0.5, vm = (va + vb) * 0.5;
  TessVertex* centre = IndexVertexAt(um, vm);
  if (centre) {
    TessVertex* left = IndexVertexAt(ua, vm);
    TessVertex* top = IndexVertexAt(um, vb);
    TessVertex* right = IndexVertexAt(ub, vm);
    TessVertex* bottom = IndexVertexAt(um, va);
    TrimChain* own = Tess.chains;
    struct Quarter {
      double ua, va, ub, vb;
      int mask;
      TessVertex *c00, *c01, *c11, *c10;
    } q[4] = {{ua, va, um, vm, 0x0a, c00, left, centre, bottom},
              {ua, vm, um, vb, 0x06, left, c01, top, centre},
              {um, vm, ub, vb, 0x05, centre, top, c11, right},
              {um, va, ub, vm, 0x09, bottom, centre, right, c10}};
    int r[4];
    for (int k = 0; k < 4; ++k) {
      TrimChain* clipped = ClipChainsToRect(own, q[k].ua, q[k].va, q[k].ub, q[k].vb);
      Tess.chains = clipped;
      r[k] = TessellateCell(patch, q[k].ua, q[k].va, q[k].ub, q[k].vb, q[k].mask, q[k].c00,
                            q[k].c01, q[k].c11, q[k].c10);
      Free(clipped);
      Tess.chains = own;
    }
    // the halves of each edge: left (r1 lower, r2 upper), top (r2, r3), right (r3 upper, r4
    // lower), bottom (r4 right, r1 left)
    if (!r[0] && !r[1])
      VSearch(ua, 0, va, vb, centre);
    else if (!r[0])
      VSearch(ua, 0, va, vm, centre);
    else if (!r[1])
      VSearch(ua, 0, vm, vb, centre);
    if (!r[1] && !r[2])
      USearch(vb, 0, ua, ub, centre);
    else if (!r[1])
      USearch(vb, 0, ua, um, centre);
    else if (!r[2])
      USearch(vb, 0, um, ub, centre);
    if (!r[2] && !r[3])
      VSearch(ub, 1, va, vb, centre);
    else if (!r[2])
      VSearch(ub, 1, vm, vb, centre);
    else if (!r[3])
      VSearch(ub, 1, va, vm, centre);
    if (!r[3] && !r[0])
      USearch(va, 1, ua, ub, centre);
    else if (!r[3])
      USearch(va, 1, um, ub, centre);
    else if (!r[0])
      USearch(va, 1, ua, um, centre);
    return 1;
  }
  if (mask != 15) {
    // A quarter with a vertex in the middle of an inner edge is fanned here, so that the
    // vertex becomes a corner of its triangles; otherwise the parent fans it.
    bool any = ((mask & 0x04) && IndexVertexAt(um, va)) ||
               ((mask & 0x08) && IndexVertexAt(um, vb)) ||
               ((mask & 0x01) && IndexVertexAt(ua, vm)) || ((mask & 0x02) && IndexVertexAt(ub, vm));
    if (!any) return 0;
    TessVertex* c = MakeCentre(um, vm);
    if (!c) return 0;
    FanSquare(ua, va, ub, vb, c);
    return 1;
  }
  if (HasNextVertex(UMajor(), ua, va, vb) || HasNextVertex(VMajor(), vb, ua, ub) ||
      HasNextVertex(UMajor(), ub, va, vb) || HasNextVertex(VMajor(), va, ua, ub)) {
    TessVertex* c = MakeCentre(um, vm);
    if (c) FanSquare(ua, va, ub, vb, c);
    return 1;
  }
  TessellateTrimmedPatch(c00, c01, c11, Tess.chains);
  TessellateTrimmedPatch(c11, c10, c00, Tess.chains);
  return 1;
}
