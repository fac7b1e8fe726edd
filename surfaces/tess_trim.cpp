// The triangles of the cell walk cut by the trim pieces of their square: a triangle no piece
// crosses is kept or dropped whole by the inside test; one that pieces cross is rebuilt from
// closed contours in the parameter plane (its inside corners, the crossing points and the trim
// curve's own nodes), which the platform's polygon tessellator turns into triangles. Contour
// points are mesh vertices, so the cut triangles share vertices with the rest of the mesh.
#include "surfaces/tess_internal.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>
#include <string.h>

#include <vector>

int TessTraceOn = 0;

namespace {

const double kSameCrossing = 1e-8;
const double kApart = 1e-4;
const double kSegmentEnd = 0.99999999;
const double kSamePoint = 1e-8;

// ---- the boundary ring of the triangle being cut -------------------------------------------

struct RingNode {
  RingNode* next;
  RingNode* partner;
  uint8_t forward, pending, wrap, hole;
  TessVertex* corner;  // a corner's own vertex, or the corner at the start of a crossing's edge
  TrimNode* node;      // the crossing's trim node; null for corners
  double edgePos, chainPos;
  double u, v;
};

RingNode* NewRingNode(TessVertex* corner, TrimNode* node, double edgePos, double chainPos, double u,
                      double v) {
  RingNode* r = (RingNode*)Allocate(sizeof(RingNode));
  if (!r) return nullptr;
  memset(r, 0, sizeof *r);
  r->corner = corner;
  r->node = node;
  r->edgePos = edgePos;
  r->chainPos = chainPos;
  r->u = u;
  r->v = v;
  return r;
}

void InsertRingNode(RingNode* ring, RingNode* n) {
  RingNode* at = ring;
  RingNode* r = ring;
  bool found = false;
  do {
    if (!r->node && r->corner == n->corner) {
      at = r;
      found = true;
      break;
    }
    r = r->next;
  } while (r != ring);
  if (!found) {
    Free(n);
    return;
  }
  while (at->next->node && at->next->corner == n->corner && at->next->edgePos < n->edgePos - kApart)
    at = at->next;
  while (at->next->node && at->next->corner == n->corner &&
         fabs(at->next->edgePos - n->edgePos) < kApart && (!at->next->pending || n->pending))
    at = at->next;
  n->next = at->next;
  at->next = n;
}

// ---- the contour store -----------------------------------------------------------------------

const int32_t kChunkSize = 100;

struct ChunkedArray {
  int32_t chunkSize;
  int32_t slots;
  int32_t count;
  ContourPoint** chunks;
};

void ChunkedAppend(ChunkedArray* a, const ContourPoint& p) {
  int32_t chunk = a->count / a->chunkSize;
  if (chunk >= a->slots) {
    ContourPoint** table =
        (ContourPoint**)Allocate(sizeof(ContourPoint*) * (size_t)(a->slots + 32));
    if (!table) return;
    memset(table, 0, sizeof(ContourPoint*) * (size_t)(a->slots + 32));
    if (a->chunks) memcpy(table, a->chunks, sizeof(ContourPoint*) * (size_t)a->slots);
    Free(a->chunks);
    a->chunks = table;
    a->slots += 32;
  }
  if (a->count % a->chunkSize == 0) {
    a->chunks[chunk] = (ContourPoint*)Allocate(sizeof(ContourPoint) * (size_t)a->chunkSize);
    if (!a->chunks[chunk]) return;
  }
  a->chunks[chunk][a->count % a->chunkSize] = p;
  ++a->count;
}

ContourPoint* ChunkedAt(ChunkedArray* a, int32_t i) {
  return &a->chunks[i / a->chunkSize][i % a->chunkSize];
}

void ChunkedFree(ChunkedArray* a) {
  for (int32_t k = 0; k < a->slots; ++k) Free(a->chunks[k]);
  Free(a->chunks);
  *a = ChunkedArray{};
}

struct TessContour {
  TessContour* next;
  ChunkedArray points;
};

struct TessPolygon {
  TessPolygon* next;
  TessContour* first;
  TessContour* last;
};

TessPolygon* Polygons = nullptr;  // newest first
TessContour* OpenContour = nullptr;

void StartStore() {
  TessPolygon* p = (TessPolygon*)Allocate(sizeof(TessPolygon));
  if (!p) return;
  memset(p, 0, sizeof *p);
  p->next = Polygons;
  Polygons = p;
}

void StartContour() {
  OpenContour = nullptr;
  if (!Polygons) return;
  TessContour* c = (TessContour*)Allocate(sizeof(TessContour));
  if (!c) return;
  memset(c, 0, sizeof *c);
  c->points.chunkSize = kChunkSize;
  if (Polygons->last)
    Polygons->last->next = c;
  else
    Polygons->first = c;
  Polygons->last = c;
  OpenContour = c;
}

void AddContourPoint(double u, double v, TessVertex* vertex) {
  if (!OpenContour) return;
  if (TessTraceOn)
    TraceToWindow(" %3d: (%8.6lf,%8.6lf) (%8.6lf,%8.6lf)", OpenContour->points.count, u, v,
                  vertex ? (double)vertex->uf : 0.0, vertex ? (double)vertex->vf : 0.0);
  ChunkedAppend(&OpenContour->points, ContourPoint{u, v, 0, vertex});
}

void FlushTessPolygons() {
  for (TessPolygon* p = Polygons; p; p = p->next) {
    if (!Tess.glu || !p->first) continue;
    gluTessBeginPolygon(Tess.glu, nullptr);
    for (TessContour* c = p->first; c; c = c->next) {
      gluTessBeginContour(Tess.glu);
      for (int32_t i = 0; i < c->points.count; ++i) {
        ContourPoint* q = ChunkedAt(&c->points, i);
        gluTessVertex(Tess.glu, &q->u, q->vertex);
      }
      gluTessEndContour(Tess.glu);
    }
    gluTessEndPolygon(Tess.glu);
  }
  while (Polygons) {
    TessPolygon* p = Polygons;
    Polygons = p->next;
    while (p->first) {
      TessContour* c = p->first;
      p->first = c->next;
      ChunkedFree(&c->points);
      Free(c);
    }
    Free(p);
  }
  OpenContour = nullptr;
}

// ---- the tessellator's callbacks ------------------------------------------------------------

GLenum PrimType = 0;
int32_t PrimCount = 0;
TessVertex* Slots[3];
int EdgeFlag = 1;

void CALLBACK TessBeginCallback(GLenum type) {
  PrimType = type;
  PrimCount = 0;
}

void CALLBACK TessEdgeFlagCallback(GLboolean flag) { EdgeFlag = flag != 0; }

void CALLBACK TessVertexCallback(void* data) {
  TessVertex* v = (TessVertex*)data;
  if (v) {
    if (EdgeFlag)
      v->flags |= kTessEdgeFlag;
    else
      v->flags &= (uint8_t)~kTessEdgeFlag;
  }
  Slots[PrimCount % 3] = v;
  ++PrimCount;
  if (PrimType == GL_TRIANGLES && PrimCount % 3 == 0)
    NewTessTriangle(Slots[0], Slots[1], Slots[2], 1);
}

void CALLBACK TessEndCallback() {}

void CALLBACK TessErrorCallback(GLenum code) {
  TraceToWindow("Tesselation error: %s", (const char*)gluErrorString(code));
  TessTraceOn = 1;
}

typedef void(CALLBACK* GluCallback)();

// ---- the geometry of crossings ----------------------------------------------------------------

double Cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

struct Pt {
  double u, v;
};

// The edge function of X against the edge E0 -> E1; negative on the inner side.
double EdgeSide(const Pt& e0, const Pt& e1, const Pt& x) {
  return Cross2(e1.u - e0.u, e1.v - e0.v, x.u - e0.u, x.v - e0.v);
}

bool StrictlyInside(const Pt c[3], double u, double v) {
  Pt x = {u, v};
  double a = EdgeSide(c[0], c[1], x), b = EdgeSide(c[1], c[2], x), d = EdgeSide(c[2], c[0], x);
  return (a > 0 && b > 0 && d > 0) || (a < 0 && b < 0 && d < 0);
}

// The crossing of segment P -> Q with edge E0 -> E1: false when none.
bool CrossEdge(const Pt& p, const Pt& q, const Pt& e0, const Pt& e1, double* edgePos, double* t) {
  double du = q.u - p.u, dv = q.v - p.v;
  double s0 = Cross2(du, dv, e0.u - p.u, e0.v - p.v);
  double s1 = Cross2(du, dv, e1.u - p.u, e1.v - p.v);
  if (s0 == 0 && s1 == 0) return false;
  if ((s0 > 0 && s1 > 0) || (s0 < 0 && s1 < 0)) return false;
  *edgePos = s0 == 0 ? 0 : s1 == 0 ? 1 : fabs(s0 / (s0 - s1));
  double eu = e1.u - e0.u, ev = e1.v - e0.v;
  double c0 = Cross2(eu, ev, p.u - e0.u, p.v - e0.v);
  double c1 = Cross2(eu, ev, q.u - e0.u, q.v - e0.v);
  if (c0 == 0) {
    *t = 0;
  } else if (c1 == 0) {
    *t = 1;
  } else {
    if ((c0 > 0 && c1 > 0) || (c0 < 0 && c1 < 0)) return false;
    *t = fabs(c0 / (c0 - c1));
  }
  return true;
}

struct CrossingRec {
  double u, v;
  double chainPos;
  int edge;
  double edgePos;
  TrimNode* node;    // the node at the start of the crossing's segment
  TrimNode* segEnd;  // the node at its end
  size_t segment;    // the segment's index; chainPos - segment is the crossing's place on it
};

// The nodes of a piece as a polyline: points and the nodes at them.
struct PolyPoint {
  double u, v;
  TrimNode* node;
};

void PiecePolyline(TrimNode* start, double us, double vs, TrimNode* end, double ue, double ve,
                   std::vector<PolyPoint>* out) {
  out->clear();
  out->push_back(PolyPoint{us, vs, start});
  TrimNode* n = start->next;
  for (int guard = 0; n && n != end && guard < 10000000; n = n->next, ++guard) {
    out->push_back(PolyPoint{n->u, n->v, n});
    if (n == start) return;  // end not on the ring: stop once around
  }
  out->push_back(PolyPoint{ue, ve, end});
}

// ---- adding trim points -----------------------------------------------------------------------

// Chain nodes from s towards e (not including either), forwards or backwards along the ring.
void WalkChainNodes(RingNode* n) {
  TrimNode* s = n->node;
  TrimNode* e = n->partner ? n->partner->node : nullptr;
  if (!s || !e) return;
  if (s == e && !n->wrap) return;
  std::vector<TrimNode*> nodes;
  if (n->forward) {
    for (TrimNode* x = s->next; x && x != e && nodes.size() < 10000000; x = x->next) {
      nodes.push_back(x);
      if (x == s) break;
    }
  } else {
    for (TrimNode* x = e->next; x && x != s && nodes.size() < 10000000; x = x->next) {
      nodes.push_back(x);
      if (x == e) break;
    }
    for (size_t i = 0, j = nodes.size(); i < j / 2; ++i) std::swap(nodes[i], nodes[j - 1 - i]);
  }
  for (TrimNode* x : nodes) {
    if (x->patch != Tess.patch) {
      TessTraceOn = 1;
      return;
    }
    AddTrimPointVertex(x->patch, x->u, x->v);
  }
}

bool WindingInside(const TessContour* contour, double u, double v) {
  if (!contour) return false;
  ChunkedArray* a = const_cast<ChunkedArray*>(&contour->points);
  int32_t n = a->count;
  int winding = 0;
  for (int32_t i = 0; i < n; ++i) {
    const ContourPoint* p = ChunkedAt(a, i);
    const ContourPoint* q = ChunkedAt(a, (i + 1) % n);
    double side = Cross2(q->u - p->u, q->v - p->v, u - p->u, v - p->v);
    if (p->v <= v && v < q->v && side > 0)
      ++winding;
    else if (q->v <= v && v < p->v && side < 0)
      --winding;
  }
  return winding != 0;
}

// The closed loops lying in the triangle: holes into the first contour of the current polygon,
// or islands inside the triangle a, b, c. Open pieces never form a contour of their own.
int AddLoopContours(TrimChain* chains, bool holeMode, TessVertex* a, TessVertex* b, TessVertex* c) {
  int accepted = 0;
  if (!holeMode && !(a && b && c)) return 0;
  for (TrimChain* ch = chains; ch; ch = ch->next) {
    if (ch->flags & kChainUsed) continue;
    if (!(ch->flags & kChainClosed) || (ch->flags & kChainOpen) || ch->start != ch->end) continue;
    bool hole = (ch->flags & kChainHole) != 0;
    if (hole != holeMode) continue;
    if (holeMode) {
      if (!Polygons || !WindingInside(Polygons->first, ch->us, ch->vs)) continue;
    } else {
      Pt t[3] = {{a->u, a->v}, {b->u, b->v}, {c->u, c->v}};
      Pt x = {ch->us, ch->vs};
      double e0 = EdgeSide(t[0], t[1], x), e1 = EdgeSide(t[1], t[2], x),
             e2 = EdgeSide(t[2], t[0], x);
      if (!((e0 <= 0 && e1 <= 0 && e2 <= 0) || (e0 >= 0 && e1 >= 0 && e2 >= 0))) continue;
    }
    StartContour();
    TrimNode* n = ch->start;
    int guard = 0;
    do {
      AddTrimPointVertex(n->patch, n->u, n->v);
      n = n->next;
    } while (n && n != ch->end && ++guard < 10000000);
    OpenContour = nullptr;
    ch->flags |= kChainUsed;
    ++accepted;
  }
  return accepted;
}

bool Inside(const TessVertex* v, uint8_t mask) { return (v->flags & mask) != 0; }

// A triangle that no piece cuts: kept when all its corners are inside (in a trimmed square
// also its centre, for corners that lie on a trim curve count as inside whichever side the
// triangle is on), dropped when none is, else decided by its centre.
void InsideRule(TessVertex* a, TessVertex* b, TessVertex* c, uint8_t mask, bool trimmed) {
  int in = Inside(a, mask) + Inside(b, mask) + Inside(c, mask);
  if (in == 0) return;
  double u = ((double)a->uf + b->uf + c->uf) / 3, v = ((double)a->vf + b->vf + c->vf) / 3;
  if ((in == 3 && !trimmed) || PointInsideTrim(u, v)) NewTessTriangle(a, b, c, 0);
}

void FreeRing(RingNode* ring) {
  if (!ring) return;
  RingNode* r = ring->next;
  while (r != ring) {
    RingNode* next = r->next;
    Free(r);
    r = next;
  }
  Free(ring);
}

// Adds a crossing to the (at most two) held ones.
void HoldCrossing(std::vector<CrossingRec>* held, const CrossingRec& x) {
  if (held->size() == 1) {
    const CrossingRec& f = (*held)[0];
    if (fabs(f.u - x.u) <= kSameCrossing && fabs(f.v - x.v) <= kSameCrossing) return;
    if (x.chainPos < f.chainPos)
      held->insert(held->begin(), x);
    else
      held->push_back(x);
    return;
  }
  if (held->empty()) {
    held->push_back(x);
    return;
  }
  if (x.chainPos < (*held)[0].chainPos - kApart)
    (*held)[0] = x;
  else if (x.chainPos > (*held)[1].chainPos + kApart)
    (*held)[1] = x;
}

}  // namespace

TessVertex* AddTrimPointVertex(SurfacePatch* patch, double u, double v) {
  (void)patch;  // the column lists and the evaluation are the current patch's
  if (!Tess.patch || !Tess.columns) return nullptr;
  int32_t k = (int32_t)trunc(u);
  if (k < 0) k = 0;
  if (k > Tess.patch->nu) k = Tess.patch->nu;
  TessVertex** at = &Tess.columns[k];
  TessVertex* found = nullptr;
  for (; *at; at = &(*at)->next) {
    TessVertex* x = *at;
    if (fabs(x->u - u) <= kSamePoint && fabs(x->v - v) <= kSamePoint) {
      found = x;
      break;
    }
    if (x->u > u + kSamePoint || (fabs(x->u - u) <= kSamePoint && x->v > v + kSamePoint)) break;
  }
  if (found) {
    RetainTessVertex(found);
  } else {
    found = NewSurfaceVertex(u, v, 0);
    if (!found) return nullptr;
    found->next = *at;
    *at = found;
  }
  found->flags |= kTessOnTrim;
  AddContourPoint(u, v, found);
  return found;
}

GLUtesselator* NewTrimTessellator() {
  GLUtesselator* t = gluNewTess();
  if (!t) return nullptr;
  gluTessCallback(t, GLU_TESS_ERROR, (GluCallback)TessErrorCallback);
  gluTessCallback(t, GLU_TESS_BEGIN, (GluCallback)TessBeginCallback);
  gluTessCallback(t, GLU_TESS_END, (GluCallback)TessEndCallback);
  gluTessCallback(t, GLU_TESS_VERTEX, (GluCallback)TessVertexCallback);
  gluTessCallback(t, GLU_TESS_EDGE_FLAG, (GluCallback)TessEdgeFlagCallback);
  PrimCount = 0;
  Slots[0] = Slots[1] = Slots[2] = nullptr;
  return t;
}

void DeleteTrimTessellator(GLUtesselator* tess) {
  if (tess) gluDeleteTess(tess);
}

void FeedTessContours(const ContourPoint* const* contours, const int32_t* counts, int32_t n) {
  StartStore();
  for (int32_t k = 0; k < n; ++k) {
    StartContour();
    for (int32_t i = 0; i < counts[k]; ++i)
      AddContourPoint(contours[k][i].u, contours[k][i].v, contours[k][i].vertex);
  }
  FlushTessPolygons();
}

void TessellateTrimmedPatch(TessVertex* a, TessVertex* b, TessVertex* c, TrimChain* chains) {
  if (!a || !b || !c) return;
  if (!chains) {
    InsideRule(a, b, c, kTessInside, false);
    return;
  }
  TessVertex* corner[3] = {a, b, c};
  for (TessVertex* x : corner) {
    x->mark = 0;
    x->flags &= (uint8_t)~kTessTouched;
    x->u = x->uf;
    x->v = x->vf;
  }
  for (TrimChain* ch = chains; ch; ch = ch->next) ch->flags &= (uint8_t)~kChainUsed;
  RingNode* rn[3];
  for (int k = 0; k < 3; ++k) {
    rn[k] = NewRingNode(corner[k], nullptr, 0, 0, corner[k]->u, corner[k]->v);
    if (!rn[k]) {
      for (int x = 0; x < k; ++x) Free(rn[x]);
      InsideRule(a, b, c, kTessInside, true);
      return;
    }
  }
  rn[0]->next = rn[1];
  rn[1]->next = rn[2];
  rn[2]->next = rn[0];
  RingNode* ring = rn[0];
  const Pt tri[3] = {{a->u, a->v}, {b->u, b->v}, {c->u, c->v}};
  bool closedLeft = false;  // a closed loop lies wholly inside the triangle

  std::vector<PolyPoint> line;
  std::vector<CrossingRec> held;
  for (TrimChain* ch = chains; ch; ch = ch->next) {
    TrimNode* start = ch->start;
    TrimNode* end = ch->end;
    double us = ch->us, vs = ch->vs, ue = ch->ue, ve = ch->ve;
    bool closed = (ch->flags & kChainClosed) && !(ch->flags & kChainOpen);
    if (!start || !end) continue;
    if (closed) {
      TrimNode* out = nullptr;
      TrimNode* n = start;
      int guard = 0;
      do {
        if (!StrictlyInside(tri, n->u, n->v)) {
          out = n;
          break;
        }
        n = n->next;
      } while (n && n != start && ++guard < 10000000);
      if (!out) {
        closedLeft = true;
        continue;
      }
      start = end = out;
      us = ue = out->u;
      vs = ve = out->v;
    }
    PiecePolyline(start, us, vs, end, ue, ve, &line);
    held.clear();
    size_t segments = line.size() - 1;
    for (size_t s = 0; s < segments; ++s) {
      Pt p = {line[s].u, line[s].v}, q = {line[s + 1].u, line[s + 1].v};
      TrimNode* nodeP = line[s].node;
      TrimNode* nodeQ = line[s + 1].node;
      bool skipNext = false, pieceEnds = false;
      for (int e = 0; e < 3; ++e) {
        const Pt& e0 = tri[e];
        const Pt& e1 = tri[(e + 1) % 3];
        double edgePos, t;
        if (!CrossEdge(p, q, e0, e1, &edgePos, &t)) continue;
        TrimNode* after = nodeQ ? nodeQ->next : nullptr;
        if (t > kSegmentEnd && nodeP && nodeQ && after && nodeP->patch == nodeQ->patch &&
            nodeQ->patch == after->patch) {
          Pt r = {after->u, after->v};
          bool counts = EdgeSide(e0, e1, p) < 0;
          if (!counts && EdgeSide(e0, e1, r) < 0) {
            counts = true;
            if (edgePos == 0 || edgePos == 1) {
              // the other edge at that corner
              int other = edgePos == 0 ? (e + 2) % 3 : (e + 1) % 3;
              counts = EdgeSide(tri[other], tri[(other + 1) % 3], r) < 0;
            }
          }
          if (!counts) {
            if (s + 1 == segments) {
              pieceEnds = true;  // a piece that only touches with its end simply ends
            } else {
              skipNext = true;
            }
            break;
          }
        }
        if ((edgePos == 0 || edgePos == 1) && t > 0 && t < 1) {
          // through a corner in the middle of a segment: a crossing only when the segment
          // enters or leaves the triangle's inside there, else it merely touches the corner
          const double d = 1e-6;
          double t0 = t - d < 0 ? 0 : t - d, t1 = t + d > 1 ? 1 : t + d;
          if (!StrictlyInside(tri, p.u + t0 * (q.u - p.u), p.v + t0 * (q.v - p.v)) &&
              !StrictlyInside(tri, p.u + t1 * (q.u - p.u), p.v + t1 * (q.v - p.v)))
            continue;
        }
        CrossingRec x = {p.u + t * (q.u - p.u),
                         p.v + t * (q.v - p.v),
                         (double)s + t,
                         e,
                         edgePos,
                         nodeP,
                         nodeQ,
                         s};
        HoldCrossing(&held, x);
      }
      if (held.size() == 2) {
        CrossingRec& x1 = held[0];
        CrossingRec& x2 = held[1];
        if (fabs(x1.u - x2.u) > kApart || fabs(x1.v - x2.v) > kApart) {
          TrimNode* node2 = x2.node;
          uint8_t wrap = 0;
          // The walk between the crossings ends before the node it is given: the node that
          // starts the later crossing's segment, or the one that ends it when the crossing lies
          // further along (a crossing at the very end of its segment, t = 1, included: its
          // chainPos is a whole number, but the segment's own start node lies between the
          // crossings and must be walked).
          if (x1.segment != x2.segment && x2.chainPos - (double)x2.segment > kApart) {
            node2 = x2.segEnd;
            if (closed) wrap = 1;
          }
          RingNode* r1 = NewRingNode(corner[x1.edge], x1.node, x1.edgePos, x1.chainPos, x1.u, x1.v);
          RingNode* r2 = NewRingNode(corner[x2.edge], node2, x2.edgePos, x2.chainPos, x2.u, x2.v);
          if (r1 && r2) {
            r1->partner = r2;
            r2->partner = r1;
            r1->forward = 1;
            r2->forward = 0;
            bool reversed = x1.node && (x1.node->flags & kTrimReversed);
            r1->pending = reversed ? 1 : 0;
            r2->pending = reversed ? 0 : 1;
            r1->wrap = r2->wrap = wrap;
            r1->hole = r2->hole = (ch->flags & kChainHole) ? 1 : 0;
            InsertRingNode(ring, r1);
            InsertRingNode(ring, r2);
          } else {
            Free(r1);
            Free(r2);
          }
        } else if (x1.edge != x2.edge) {
          int shared = (x1.edge + 1) % 3 == x2.edge ? (x1.edge + 1) % 3 : (x2.edge + 1) % 3;
          bool reversed = x1.node && (x1.node->flags & kTrimReversed);
          double p1 = x1.edge + x1.edgePos, p2 = x2.edge + x2.edgePos;
          if ((reversed && p1 < p2) || (!reversed && p1 > p2))
            corner[shared]->flags |= kTessTouched;
          else
            corner[shared]->flags &= (uint8_t)~kTessTouched;
        }
        ch->flags |= kChainUsed;
        held.clear();
      }
      if (pieceEnds) break;
      if (skipNext) ++s;  // the segment Q -> R is passed over
    }
  }

  bool onlyCorners = ring->next == rn[1] && rn[1]->next == rn[2] && rn[2]->next == ring;
  if (onlyCorners && !closedLeft) {
    InsideRule(a, b, c, kTessInside | kTessTouched, true);
    FreeRing(ring);
    return;
  }
  bool anyPending = false;
  for (;;) {
    RingNode* n = ring;
    bool found = false;
    do {
      if (n->pending) {
        found = true;
        break;
      }
      n = n->next;
    } while (n != ring);
    if (!found) break;
    anyPending = true;
    RingNode* startNode = n;
    n->pending = 0;
    StartStore();
    StartContour();
    AddTrimPointVertex(n->node ? n->node->patch : Tess.patch, n->u, n->v);
    WalkChainNodes(n);
    RingNode* partner = n->partner;
    AddTrimPointVertex(partner->node ? partner->node->patch : Tess.patch, partner->u, partner->v);
    RingNode* w = partner->next;
    for (int guard = 0; w != startNode && guard < 100000; ++guard) {
      if (w->pending) {
        w->pending = 0;
        AddTrimPointVertex(Tess.patch, w->u, w->v);
        WalkChainNodes(w);
        AddTrimPointVertex(Tess.patch, w->partner->u, w->partner->v);
        w = w->partner->next;
        continue;
      }
      if (!w->node && (w->corner->flags & kTessInside))
        AddContourPoint(w->corner->u, w->corner->v, w->corner);
      w = w->next;
    }
    OpenContour = nullptr;
    AddLoopContours(chains, true, nullptr, nullptr, nullptr);
    FlushTessPolygons();
  }
  if (!anyPending) {
    for (TessVertex* x : corner) {
      x->u = x->uf;
      x->v = x->vf;
      x->third = 0;
      x->mark = 0;
    }
    StartStore();
    if (Inside(a, kTessInside) && Inside(b, kTessInside) && Inside(c, kTessInside)) {
      StartContour();
      for (TessVertex* x : corner) AddContourPoint(x->u, x->v, x);
      OpenContour = nullptr;
      AddLoopContours(chains, true, nullptr, nullptr, nullptr);
    } else if (!AddLoopContours(chains, false, a, b, c)) {
      // no island lies in the triangle: its corners and centre decide
      FlushTessPolygons();
      InsideRule(a, b, c, kTessInside | kTessTouched, true);
      FreeRing(ring);
      return;
    }
    FlushTessPolygons();
  }
  FreeRing(ring);
}
