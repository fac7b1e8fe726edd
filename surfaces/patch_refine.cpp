// Patch refinement: a cell column (or row) of a patch split at its middle by cubic subdivision,
// so that the patch gains a grid line without changing shape. The refined patch takes the old
// one's place in its list together with everything that named the old one: its trim loops and
// the trim nodes on it (remapped, with nodes added where rings cross the new line), the join
// groups of the surface and their cell indices, the marked grid nodes, the mesh triangles and the
// surface edit state.
#include <math.h>
#include <string.h>

#include "model/model.h"
#include "surfaces/surfaces.h"

static const double kOnGridLine = 0.0001;

void SplitCubicAtHalf(Vec3* points, int32_t stride) {
  size_t s = (size_t)stride;
  Vec3 p0 = points[0], p1 = points[s], p2 = points[2 * s], p3 = points[3 * s];
  auto mid = [](const Vec3& a, const Vec3& b) {
    return Vec3{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5};
  };
  Vec3 m01 = mid(p0, p1), m12 = mid(p1, p2), m23 = mid(p2, p3);
  Vec3 l = mid(m01, m12), r = mid(m12, m23);
  points[s] = m01;
  points[2 * s] = l;
  points[3 * s] = mid(l, r);
  points[4 * s] = r;
  points[5 * s] = m23;
  points[6 * s] = p3;
}

// A parameter of the old patch on the refined one: right of the split cell one cell further,
// inside it twice as far from the cell's start.
static double RemapParam(double t, int32_t k) {
  double d = t - k;
  if (d > 0) t += d < 1 ? d : 1;
  return t;
}

static double& Along(TrimNode* n, bool alongU) { return alongU ? n->u : n->v; }
static double& Across(TrimNode* n, bool alongU) { return alongU ? n->v : n->u; }

// The ring's nodes on the old patch move to the new one with their parameter remapped.
static void MoveRingNodes(TrimNode* ring, SurfacePatch* from, SurfacePatch* to, int32_t k,
                          bool alongU) {
  TrimNode* n = ring;
  if (!n) return;
  do {
    if (n->patch == from) {
      n->patch = to;
      Along(n, alongU) = RemapParam(Along(n, alongU), k);
      n->nextOnULine = n->nextOnVLine = nullptr;
    }
    n = n->next;
  } while (n && n != ring);
}

// Nodes on the new grid line t are put exactly on it; ring segments of the new patch crossing
// it get a node there.
static void MarkLineCrossings(TrimNode* ring, SurfacePatch* patch, double t, bool alongU) {
  if (!ring) return;
  uint8_t lineFlag = alongU ? kTrimOnULine : kTrimOnVLine;
  TrimNode* pred = ring;
  while (pred->next && pred->next != ring) pred = pred->next;
  TrimNode* n = ring;
  do {
    TrimNode* next = n->next;
    if (n->patch == patch) {
      double a = Along(n, alongU);
      if (fabs(a - t) < kOnGridLine) {
        Along(n, alongU) = t;
        n->flags |= lineFlag;
      } else if (pred->patch == patch) {
        double b = Along(pred, alongU);
        if ((b < t - kOnGridLine && a > t + kOnGridLine) ||
            (b > t + kOnGridLine && a < t - kOnGridLine)) {
          double f = (t - b) / (a - b);
          double across = Across(pred, alongU) + f * (Across(n, alongU) - Across(pred, alongU));
          uint8_t flags = lineFlag | (n->flags & (kTrimHole | kTrimReversed));
          TrimNode* added = alongU ? NewTrimNode(n, patch, t, across, flags, nullptr)
                                   : NewTrimNode(n, patch, across, t, flags, nullptr);
          pred->next = added;
        }
      }
    }
    pred = n;
    n = next;
  } while (n && n != ring);
}

// The index of a join along the refined patch's edge, when that edge runs in the refined
// direction: indices past the split cell move one on. Joins of the old patch name the new one.
static void RemapJoins(SurfacePatch* first, SurfacePatch* from, SurfacePatch* to, int32_t k,
                       bool alongU) {
  uint8_t edges = alongU ? (kShapeCollapsedV0 | kShapeCollapsedVn)
                         : (kShapeCollapsedU0 | kShapeCollapsedUn);
  for (PatchJoinGroup* g = first ? first->joinGroups : nullptr; g; g = g->next)
    for (int32_t m = 0; m < g->count; ++m) {
      PatchJoin* join = GroupJoins(g)[m];
      if (!join) continue;
      bool apex = !join->b;
      int16_t* cells = JoinCells(join);
      if (join->a == from) {
        join->a = to;
        if (join->edgeA & edges)
          for (int32_t q = 0; q < join->count; ++q)
            if (cells[3 * q + 1] > k) ++cells[3 * q + 1];
      }
      if (!apex && join->b == from) {
        join->b = to;
        if (join->edgeB & edges)
          for (int32_t q = 0; q < join->count; ++q)
            if (cells[3 * q + 2] > k) ++cells[3 * q + 2];
      }
    }
}

// The new patch takes the old one's place in its list; with the old one first, it becomes every
// patch's first and takes over the surface's join groups.
static void TakeListPlace(SurfacePatch* old, SurfacePatch* p) {
  SurfacePatch* first = old->first ? old->first : old;
  p->next = old->next;
  if (first == old) {
    p->first = p;
    for (SurfacePatch* q = p->next; q; q = q->next) q->first = p;
    p->joinGroups = old->joinGroups;
    old->joinGroups = nullptr;
  } else {
    p->first = first;
    for (SurfacePatch* q = first; q; q = q->next)
      if (q->next == old) {
        q->next = p;
        break;
      }
  }
}

// Everything outside the list that names the old patch names the new one: the polygon's
// attachment and mesh, the surface edit and the marked grid nodes (indices past the split cell
// move one on).
static void RepointOwners(SurfacePatch* old, SurfacePatch* p, int32_t k, bool alongU) {
  SurfaceAttachment* s = p->poly ? p->poly->surface : nullptr;
  if (s) {
    if (s->patches == old) s->patches = p;
    for (TessTriangle* t = s->triangles; t; t = t->next)
      if (t->patch == old) t->patch = p;
  }
  if (EditPatches == old) EditPatches = p;
  for (MarkedCtrlPoint* m = MarkedCtrlPoints; m; m = m->next) {
    if (m->patch != old) continue;
    m->patch = p;
    int32_t& index = alongU ? m->i : m->j;
    if (index > k) ++index;
  }
}

static SurfacePatch* InsertIsoCurve(SurfacePatch* old, double t, bool alongU) {
  if (!old) return old;
  int32_t n = alongU ? old->nu : old->nv;
  if (t < 0 || t > n || fabs(t - floor(t + 0.5)) <= kOnGridLine) return old;
  int32_t k = (int32_t)t;
  if (!old->net && !BuildControlNets(old->first ? old->first : old)) return old;
  if (!old->net) return old;
  int32_t nu = old->nu + (alongU ? 1 : 0), nv = old->nv + (alongU ? 0 : 1);
  SurfacePatch* p = NewSurfacePatch(nu, nv);
  Vec3* net = (Vec3*)Allocate((size_t)(3 * nu + 1) * (size_t)(3 * nv + 1) * sizeof(Vec3));
  if (!p || !net) {
    FreeBlock(p);
    FreeBlock(net);
    return old;
  }
  TakeListPlace(old, p);
  p->shapeFlags = old->shapeFlags;
  p->surfFlags = old->surfFlags;
  p->poly = old->poly;
  p->patchIndex = old->patchIndex;
  memcpy(p->poleNormals, old->poleNormals, sizeof p->poleNormals);

  // trim loops: the old patch's move over; every ring's nodes on the old patch follow
  p->loops = old->loops;
  old->loops = nullptr;
  SurfacePatch* first = p->first;
  for (TrimLoop* loop = p->loops; loop; loop = loop->next) {
    double& ref = alongU ? loop->refU : loop->refV;
    ref = RemapParam(ref, k);
  }
  for (SurfacePatch* q = first; q; q = q->next)
    for (TrimLoop* loop = q->loops; loop; loop = loop->next)
      if (!(loop->flags & kLoopLinked)) MoveRingNodes(loop->ring, old, p, k, alongU);
  for (SurfacePatch* q = first; q; q = q->next)
    for (TrimLoop* loop = q->loops; loop; loop = loop->next)
      if (!(loop->flags & kLoopLinked)) {
        MarkLineCrossings(loop->ring, p, k + 1.0, alongU);
        IndexTrimNodesOnPatch(loop, p);
      }
  RemapJoins(first, old, p, k, alongU);
  RepointOwners(old, p, k, alongU);

  // the net: the split cell's points spread to both halves by subdivision at one half
  int32_t oldW = 3 * old->nu + 1, w = 3 * nu + 1, rows = 3 * nv + 1;
  if (alongU) {
    for (int32_t r = 0; r < rows; ++r) {
      const Vec3* from = old->net + (size_t)r * oldW;
      Vec3* to = net + (size_t)r * w;
      for (int32_t c = 0; c <= 3 * k + 3; ++c) to[c] = from[c];
      for (int32_t c = 3 * k + 3; c < oldW; ++c) to[c + 3] = from[c];
      SplitCubicAtHalf(to + 3 * k, 1);
    }
  } else {
    int32_t oldRows = 3 * old->nv + 1;
    for (int32_t r = 0; r <= 3 * k + 3; ++r)
      memcpy(net + (size_t)r * w, old->net + (size_t)r * oldW, (size_t)w * sizeof(Vec3));
    for (int32_t r = 3 * k + 3; r < oldRows; ++r)
      memcpy(net + (size_t)(r + 3) * w, old->net + (size_t)r * oldW, (size_t)w * sizeof(Vec3));
    for (int32_t c = 0; c < w; ++c) SplitCubicAtHalf(net + (size_t)(3 * k) * w + c, w);
  }
  p->net = net;
  FreeBlock(old->net);
  FreeBlock(old->dragMarks);
  FreeBlock(old);
  UpdateCurvesFromNet(p);
  return p;
}

SurfacePatch* InsertUIsoCurve(SurfacePatch* patch, double u) {
  return InsertIsoCurve(patch, u, true);
}

SurfacePatch* InsertVIsoCurve(SurfacePatch* patch, double v) {
  return InsertIsoCurve(patch, v, false);
}
