// The tessellation of a free-form surface: for each patch of the list, the trim scan tables,
// vertices along the grid lines, cells quartered until flat, the cells fanned and cut by the
// trim pieces, then the vertices the triangles use collected and split along creases. The
// phases share the module state Tess for one call; a call made while one runs makes nothing.
#include "surfaces/tess_internal.h"

#include <math.h>
#include <string.h>

#include "shell/busy_service.h"

TessState Tess = {};

namespace {

const double kToleranceFloor = 1e-4;
const double kStartTolerance = 0.01;
const double kKink = 1e-8;
const double kCreaseStep = 1e-8;

double LastTolerance = kStartTolerance;
int Running = 0;

double ToleranceInUse(double asked) {
  if (asked > kToleranceFloor) return asked;
  if (DefaultTessTolerance > kToleranceFloor) return DefaultTessTolerance;
  return kStartTolerance;
}

// One grid line from its far end back to its start: the far end's vertex first, then each
// segment refined from its start.
void GridLine(bool alongV, int32_t line, uint8_t flags) {
  SurfacePatch* p = Tess.patch;
  int32_t count = alongV ? p->nv : p->nu;
  uint8_t endFlags =
      (uint8_t)(flags | ((line == 0 || line == (alongV ? p->nu : p->nv)) ? 0x02 : 0));
  auto at = [&](int32_t k, double* u, double* v) {
    *u = alongV ? line : k;
    *v = alongV ? k : line;
  };
  double u, v;
  at(count, &u, &v);
  Vec3 pb, nb;
  SurfacePointNormal(u, v, &pb, &nb);
  TessVertex* farEnd = PatchVertexAt(u, v, &pb, &nb, endFlags);
  if (!farEnd) return;
  --Tess.madeVertices;  // the line's ends do not count against the budget
  for (int32_t k = count - 1; k >= 0; --k) {
    double ua, va, ub, vb;
    at(k, &ua, &va);
    at(k + 1, &ub, &vb);
    Vec3 pa, na;
    SurfacePointNormal(ua, va, &pa, &na);
    RefineIsoEdge(p, ua, va, ub, vb, 0, &pa, &pb, &na, &nb, endFlags);
    pb = pa;
    nb = na;
  }
}

bool Kink(const CurveRecord* curve, int32_t node) {
  if (!curve || node < 0 || node > curve->n) return false;
  const CurveNode& n = curve->nodes[node];
  Vec3 x;
  VecCross(&x, &n.outgoing, &n.incoming);
  return VecLength(&x) > kKink;
}

void MarkCreases(TessVertex* v) {
  SurfacePatch* p = Tess.patch;
  v->flags &= 0x3f;
  float uf = v->uf, vf = v->vf;
  if ((v->flags & kTessOnULine) && uf > 0 && uf < p->nu) {
    int32_t i = (int32_t)trunc(uf), j = (int32_t)trunc(vf);
    bool kink = Kink(&p->uIsoCurves[j], i) ||
                (vf < p->nv && j + 1 <= p->nv && Kink(&p->uIsoCurves[j + 1], i));
    if (kink) v->flags |= kTessCreaseU;
  }
  if ((v->flags & kTessOnVLine) && vf > 0 && vf < p->nv) {
    int32_t i = (int32_t)trunc(uf), j = (int32_t)trunc(vf);
    bool kink = Kink(&p->vIsoCurves[i], j) ||
                (uf < p->nu && i + 1 <= p->nu && Kink(&p->vIsoCurves[i + 1], j));
    if (kink) v->flags |= kTessCreaseV;
  }
}

// Releases a list of vertices, keeping those that something else uses; they go in front of
// the output list in the list's own order (newest first, as they were allocated, so that the
// mesh is freed in the reverse order of its making).
void ReleaseList(TessVertex* list, TessVertex** out) {
  TessVertex* kept = nullptr;
  TessVertex** tail = &kept;
  while (list) {
    TessVertex* next = list->next;
    if (list->refs >= 2) {
      --list->refs;
      list->next = nullptr;
      *tail = list;
      tail = &list->next;
    } else {
      ReleaseTessVertex(list);
    }
    list = next;
  }
  *tail = *out;
  *out = kept;
}

void TessellatePatch(SurfacePatch* p, TessVertex** out, bool* stop) {
  Tess.patch = p;
  Tess.madeVertices = 0;
  Tess.vertexBudget =
      (int32_t)(p->nu * p->nv < 100000 ? kRefineVerticesPerCell * p->nu * p->nv : 1 << 30);
  Tess.patchVertices = nullptr;
  size_t heads = (size_t)(p->nv + 1) + 2 * (size_t)(p->nu + 1);
  TessVertex** block = (TessVertex**)Allocate(sizeof(TessVertex*) * heads);
  if (!block) {
    *stop = true;
    return;
  }
  memset(block, 0, sizeof(TessVertex*) * heads);
  Tess.vLineHeads = block;
  Tess.uLineHeads = block + (p->nv + 1);
  Tess.columns = Tess.uLineHeads + (p->nu + 1);
  BeginVertexLookup();
  Tess.tableA = BuildScanTable(p, p->loops, 0);
  Tess.tableB = Tess.tableA ? BuildScanTable(p, p->loops, 1) : nullptr;

  bool failed = false;
  for (int32_t i = 0; i <= p->nu && !failed; ++i) {
    BusyTick(0);
    Tess.failures = 0;
    GridLine(true, i, kTessListed | kTessOnULine);
    Tess.uLineHeads[i] = Tess.patchVertices;
    failed = Tess.failures != 0;
  }
  for (int32_t j = 0; j <= p->nv && !failed; ++j) {
    BusyTick(0);
    Tess.failures = 0;
    GridLine(false, j, kTessListed | kTessOnVLine);
    Tess.vLineHeads[j] = Tess.patchVertices;
    failed = Tess.failures != 0;
  }
  TessTriangle* before = Tess.triangles;
  if (!failed) {
    BuildVertexIndex();
    for (int32_t c = 0; c < p->nu; ++c)
      for (int32_t g = 0; g < p->nv; ++g)
        RefineCell(p, c, g, c + 1, g + 1, 0, IndexVertexAt(c, g), IndexVertexAt(c, g + 1),
                   IndexVertexAt(c + 1, g + 1), IndexVertexAt(c + 1, g));
    FreeVertexIndex();
    BuildVertexIndex();
    for (int32_t c = 0; c < p->nu; ++c)
      for (int32_t g = 0; g < p->nv; ++g) {
        TrimChain* chains = GatherCellChains(p, c, g);
        Tess.chains = chains;
        TessellateCell(p, c, g, c + 1, g + 1, 0, IndexVertexAt(c, g), IndexVertexAt(c, g + 1),
                       IndexVertexAt(c + 1, g + 1), IndexVertexAt(c + 1, g));
        Tess.chains = nullptr;
        FreeChainList(chains);
      }
    FreeVertexIndex();
  }

  FreeScanTable(Tess.tableA);
  FreeScanTable(Tess.tableB);
  Tess.tableA = Tess.tableB = nullptr;
  TessVertex* firstOld = *out;
  ReleaseList(Tess.patchVertices, out);
  Tess.patchVertices = nullptr;
  for (int32_t k = 0; k <= p->nu; ++k) ReleaseList(Tess.columns[k], out);
  Free(block);
  Tess.uLineHeads = Tess.vLineHeads = Tess.columns = nullptr;
  (void)before;

  // creases over the vertices this patch added, then the splits
  for (TessVertex* v = *out; v && v != firstOld; v = v->next) MarkCreases(v);
  TessVertex* added = *out;
  for (TessVertex* v = added; v && v != firstOld; v = v->next) {
    TessVertex* c1 = nullptr;
    if ((v->flags & kTessOnULine) && (v->flags & kTessCreaseU))
      c1 = SplitCreaseVertex(p, out, v, 1, 0);
    if ((v->flags & kTessOnVLine) && (v->flags & kTessCreaseV)) SplitCreaseVertex(p, out, v, 0, 1);
    if (c1) SplitCreaseVertex(p, out, c1, 1, 1);
  }
}

}  // namespace

TessVertex* SplitCreaseVertex(SurfacePatch* patch, TessVertex** outList, TessVertex* vertex,
                              int alongU, int alongV) {
  if (!vertex) return nullptr;
  SurfacePatch* kept = Tess.patch;
  Tess.patch = patch;
  double u = alongU ? vertex->uf - kCreaseStep : vertex->uf;
  double v = alongV ? vertex->vf - kCreaseStep : vertex->vf;
  Vec3 point, normal;
  SurfacePointNormal(u, v, &point, &normal);
  PackedNormal packed =
      patch->surfFlags & kSurfFlipped ? PackReverseNormal(&normal) : PackNormal(&normal);
  Tess.patch = kept;
  if (packed == vertex->normal) return nullptr;
  TessVertex* copy = AllocTessVertex();
  if (!copy) return nullptr;
  *copy = *vertex;
  copy->normal = packed;
  copy->refs = 0;
  copy->mark = 0;
  for (TessTriangle* t = Tess.triangles; t; t = t->next) {
    if (t->corner[0] != vertex && t->corner[1] != vertex && t->corner[2] != vertex) continue;
    bool upper = true;
    for (TessVertex* x : t->corner) {
      if (alongU && !(x->uf >= u)) upper = false;
      if (alongV && !(x->vf >= v)) upper = false;
    }
    if (upper) continue;
    for (TessVertex*& x : t->corner)
      if (x == vertex) {
        x = copy;
        --vertex->refs;
        ++copy->refs;
      }
  }
  if (!copy->refs) {
    FreeTessVertex(copy);
    return nullptr;
  }
  copy->next = *outList;
  *outList = copy;
  return copy;
}

// The chain gathering's visited marks go again once the surface is done: they belong to no
// one else (and would otherwise be saved with the nodes).
static void ClearVisitedMarks(SurfacePatch* patches) {
  for (SurfacePatch* p = patches; p; p = p->next)
    for (TrimLoop* loop = p->loops; loop; loop = loop->next) {
      TrimNode* n = loop->ring;
      if (!n) continue;
      do {
        n->flags &= (uint8_t)~kTrimVisited;
        n = n->next;
      } while (n && n != loop->ring);
    }
}

TessTriangle* TessellateSurfacePoly(SurfacePatch* patches, double tolerance,
                                    TessVertex** outVertices) {
  if (outVertices) *outVertices = nullptr;
  if (Running) return nullptr;
  Running = 1;
  memset(&Tess, 0, sizeof Tess);
  Tess.tolerance = ToleranceInUse(tolerance);
  LastTolerance = Tess.tolerance;
  BeginBusy();
  if (patches && !patches->net) BuildControlNets(patches);
  Tess.glu = NewTrimTessellator();
  TessVertex* out = nullptr;
  bool stop = false;
  for (SurfacePatch* p = patches; p && !stop; p = p->next) {
    if (p->nu < 1 || p->nv < 1 || !p->net) continue;
    TessellatePatch(p, &out, &stop);
  }
  EndVertexLookup();
  DeleteTrimTessellator(Tess.glu);
  ClearVisitedMarks(patches);
  TessTriangle* triangles = Tess.triangles;
  memset(&Tess, 0, sizeof Tess);
  EndBusy();
  Running = 0;
  if (outVertices)
    *outVertices = out;
  else
    FreeTessLists(nullptr, out);
  return triangles;
}

double TessToleranceInUse() { return LastTolerance; }

void FreeTessLists(TessTriangle* triangles, TessVertex* vertices) {
  SurfaceAttachment loose = {};
  loose.triangles = triangles;
  loose.vertices = vertices;
  FreeTessellation(&loose);
}
