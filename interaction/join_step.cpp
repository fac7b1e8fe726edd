// The Join tool's geometry: one click joins the clicked polygon to the outline built so far.
// The clicked point goes into a copy of the polygon as a marked cell carrying the click number;
// the copy and a copy of the outline are crossed in one frame, and a stretch of each is spliced
// into a new outline that is pushed in front of the previous ones (TempPoly; each outline's
// node link names the outline it was made from, with the last-sibling bit as a father link),
// so that the tool can step back by dropping the newest.
#include "interaction/interaction.h"

#include <math.h>

#include <initializer_list>

#include "display/projection_service.h"
#include "display/unexpected_service.h"
#include "geometry/geometry.h"
#include "model/model.h"
#include "shell/gravity_service.h"

static const int kJoinUnexpected = 4530;  // the place named in the trace of a failed copy
static const uint8_t kEdgeNotDrawn = 0x01;  // the edge that starts at the cell is not drawn

static EDGE* Step(EDGE* e, int forward) { return forward ? e->next : e->prev; }
static bool IsNode(const EDGE* e) { return e && (e->flags & kEdgeCrossing); }

static double CellDistance(const EDGE* a, const EDGE* b) {
  double dx = b->point->pos.x - a->point->pos.x;
  double dy = b->point->pos.y - a->point->pos.y;
  double dz = b->point->pos.z - a->point->pos.z;
  return sqrt(dx * dx + dy * dy + dz * dz);
}

int NewestClickBeyond(EDGE* cell, EDGE* stop, int forward, double* length) {
  int best = 0;
  double bestLength = kNoValue;
  if (cell) {
    double walked = 0;
    EDGE* before = nullptr;
    for (EDGE* e = Step(cell, forward); e; e = Step(e, forward)) {
      // a ring without the start as node would go round for ever: the start ends the walk
      if (e == cell) break;
      if (e == stop && IsNode(e)) break;
      if (before) walked += CellDistance(before, e);
      if ((e->flags & kEdgeClicked) && e->attr > best) {
        best = e->attr;
        bestLength = walked;
      }
      before = e;
    }
  }
  if (length) *length = bestLength;
  return best;
}

// Frees an open list of cells that never belonged to a polygon.
static void FreeCells(EDGE* list) {
  while (list) {
    EDGE* next = list->next;
    FreeEdge(list);
    list = next;
  }
}

static EDGE* LastCell(EDGE* list) {
  while (list && list->next) list = list->next;
  return list;
}

// The open list a followed by the open list b; either may be null.
static EDGE* Concat(EDGE* a, EDGE* b) {
  if (!a) return b;
  if (!b) return a;
  EDGE* last = LastCell(a);
  last->next = b;
  b->prev = last;
  return a;
}

static int CountList(const EDGE* list) {
  int n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

// Projects again a polygon whose points carried working coordinates.
static void RefreshView(POLY* poly) {
  if (!poly) return;
  poly->viewStamp = 0;
  UpdatePolyView(poly);
}

// Whether the segment a-b lies along an edge of the polygon that is not drawn (both ends on
// that edge, within a millionth of its length).
static bool AlongHiddenEdge(const Vec3& a, const Vec3& b, const POLY* p) {
  if (!p) return false;
  for (const EDGE* e = p->edges; e; e = e->next) {
    if (!(e->flags & kEdgeNotDrawn)) continue;
    const EDGE* to = e->next ? e->next : (p->attr & kPolyClosed) ? p->edges : nullptr;
    if (!to || to == e) continue;
    Vec3 d;
    VecSub(&d, &to->point->pos, &e->point->pos);
    double length2 = VecDot(&d, &d);
    if (length2 <= 0) continue;
    double tol = 1e-6 * sqrt(length2);
    bool both = true;
    for (const Vec3* q : {&a, &b}) {
      Vec3 r, foot;
      VecSub(&r, q, &e->point->pos);
      double t = VecDot(&r, &d) / length2;
      VecScale(&foot, &d, t);
      VecSub(&r, &r, &foot);
      if (t < -1e-9 || t > 1 + 1e-9 || VecLength(&r) > tol) both = false;
    }
    if (both) return true;
  }
  return false;
}

// The joined outline's edges are cut from the edges of the two outlines and turned round: each
// edge is hidden exactly when it runs along a hidden edge of either.
static void CarryHiddenEdges(POLY* joined, const POLY* a, const POLY* b) {
  for (EDGE* e = joined->edges; e; e = e->next) {
    e->flags &= (uint8_t)~kEdgeNotDrawn;
    EDGE* to = e->next ? e->next : (joined->attr & kPolyClosed) ? joined->edges : nullptr;
    if (!to || to == e) continue;
    if (AlongHiddenEdge(e->point->pos, to->point->pos, a) ||
        AlongHiddenEdge(e->point->pos, to->point->pos, b))
      e->flags |= kEdgeNotDrawn;
  }
}

// The clicked polygon as a loose working copy with the click inserted after the hit vertex:
// null when no copy could be made or the vertex is not one of its points.
static POLY* ClickedCopy(POLY* hit, VRTX* vertex, EDGE** clicked) {
  POLY* copy = CopyPoly(hit, kCopyOne);
  if (!copy) {
    TraceUnexpected(kJoinUnexpected);
    return nullptr;
  }
  copy->state &= (uint8_t) ~(kStateActive | kStateSelected);
  EDGE* at = nullptr;
  for (EDGE* e = copy->edges; e; e = e->next) {
    e->flags &= kEdgeNotDrawn;  // a hidden edge stays hidden in the joined outline
    e->attr = 0;
    if (!at && e->point == vertex) at = e;
  }
  EDGE* cell = at && CornersFit((long)copy->count + 1) ? NewEdge() : nullptr;
  VRTX* point = cell ? NewVrtx() : nullptr;
  if (!point) {
    if (cell) FreeEdge(cell);
    DeletePoly(copy);
    return nullptr;
  }
  point->pos = RubberPoint;
  cell->point = point;
  cell->flags = (uint8_t)(kEdgeClicked | (at->flags & kEdgeNotDrawn));  // both halves alike
  cell->attr = (int16_t)RubberClicks;
  cell->prev = at;
  cell->next = at->next;
  if (at->next) at->next->prev = cell;
  at->next = cell;
  copy->viewStamp = 0;
  ++copy->count;
  *clicked = cell;
  return copy;
}

// The stretches of the two crossed copies that make the new outline (steps of the join that
// depend only on the topology of the intersection nodes). c1 comes from the clicked copy w,
// c2 from the outline copy t; closed says whether the result is a closed outline.
struct Stretches {
  EDGE* c1;
  EDGE* c2;
  bool closed;
};

static Stretches SingleCrossingJoin(POLY* w, POLY* t, EDGE* kb, EDGE* kf, EDGE* pb, EDGE* pf) {
  Stretches s = {nullptr, nullptr, false};
  if (!kf) {
    s.c1 = CopyVrtxChain(LastCell(w->edges), kb, 0);
  } else if (kf == kb) {
    double back = kNoValue, ahead = kNoValue;
    NewestClickBeyond(kb, kb, 0, &back);
    NewestClickBeyond(kb, kb, 1, &ahead);
    s.c1 = CopyVrtxChain(kb, kb, back < ahead ? 1 : 0);
  } else {
    s.c1 = CopyVrtxChain(kb, kf, 1);
  }
  EDGE* at = pb ? pb : pf;
  if (!at || !s.c1) return s;
  if (t->attr & kPolyClosed) {
    double back = kNoValue, ahead = kNoValue;
    NewestClickBeyond(at, at, 0, &back);
    NewestClickBeyond(at, at, 1, &ahead);
    if (back >= ahead)
      s.c2 = CopyVrtxChain(at->next, at, 1);
    else
      s.c2 = CopyVrtxChain(at->prev, at, 0);
  } else {
    int m0 = NewestClickBeyond(at, nullptr, 0, nullptr);
    int m1 = NewestClickBeyond(at, nullptr, 1, nullptr);
    if (m0 >= m1)
      s.c2 = CopyVrtxChain(at->prev, nullptr, 0);
    else
      s.c2 = CopyVrtxChain(at->next, nullptr, 1);
  }
  return s;
}

// Whether walking next from a reaches b before coming back to a or reaching the list end.
static bool LiesForward(EDGE* a, EDGE* b) {
  for (EDGE* e = a->next; e && e != a; e = e->next)
    if (e == b) return true;
  return false;
}

static Stretches DoubleCrossingJoin(POLY* t, EDGE* kb, EDGE* kf, EDGE* pb, EDGE* pf) {
  Stretches s = {nullptr, nullptr, true};
  s.c1 = CopyVrtxChain(kb->next, kf, 1);
  if (!s.c1) return s;
  int m0 = NewestClickBeyond(pb, pf, 0, nullptr);
  int m1 = NewestClickBeyond(pb, pf, 1, nullptr);
  if (t->attr & kPolyClosed) {
    s.c2 = m1 > m0 ? CopyVrtxChain(pf->prev, pb, 0) : CopyVrtxChain(pf->next, pb, 1);
    return s;
  }
  if (!pb->next || !pf->prev) {
    s.c2 = CopyVrtxChain(pf->next, pb, 1);
    return s;
  }
  if (LiesForward(pb, pf)) {
    int m2 = NewestClickBeyond(pf, pb, 1, nullptr);
    if (m0 < m1 && m2 < m1) {
      s.c2 = CopyVrtxChain(pf->prev, pb, 0);
      return s;
    }
    s.closed = false;
    EDGE* head = CopyVrtxChain(t->edges, pb, 1);
    if (!head) {
      FreeCells(s.c1);
      s.c1 = nullptr;
      return s;
    }
    s.c1 = Concat(head, s.c1);
    s.c2 = CopyVrtxChain(pf->next, nullptr, 1);
  } else {
    int m2 = NewestClickBeyond(pf, pb, 0, nullptr);
    if (m1 < m0 && m2 < m0) {
      s.c2 = CopyVrtxChain(pf->next, pb, 1);
      return s;
    }
    s.closed = false;
    EDGE* head = CopyVrtxChain(LastCell(t->edges), pb, 0);
    if (!head) {
      FreeCells(s.c1);
      s.c1 = nullptr;
      return s;
    }
    s.c1 = Concat(head, s.c1);
    s.c2 = CopyVrtxChain(pf->prev, nullptr, 0);
  }
  return s;
}

int JoinPolyStep() {
  POLY* hit = GravityHit.polygon;
  VRTX* vertex = GravityHit.point;
  POLY* outline = TempPoly;
  if (!hit || !vertex || hit == outline) return 0;

  EDGE* n = nullptr;
  POLY* w = ClickedCopy(hit, vertex, &n);
  if (!w) return 0;
  if (!outline) {
    w->link = nullptr;
    RefreshView(w);
    TempPoly = w;
    return 1;
  }

  POLY* t = CopyPoly(outline, kCopyOne);
  if (!t) {
    TraceUnexpected(kJoinUnexpected);
    DeletePoly(w);
    return 0;
  }
  Vec3 frame[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  PLANE* resultPlane = HyperPlane;
  if (hit->plane && hit->plane == outline->plane && outline->plane != HyperPlane) {
    resultPlane = outline->plane;
    frame[0] = resultPlane->origin;
    frame[1] = resultPlane->uAxis;
    frame[2] = resultPlane->normal;
  }
  ProjectPolyToAxes(t, frame);
  ProjectPolyToAxes(w, frame);

  int k = IntersectPolys(t, w);
  if (k == 0) {
    DeletePoly(w);
    DeletePoly(t);
    RefreshView(outline);
    RefreshView(hit);
    return 0;
  }
  RefreshView(t);
  RefreshView(w);
  CloseVrtxRing(t);
  CloseVrtxRing(w);

  EDGE* kb = n;
  for (int guard = w->count; !IsNode(kb) && kb->prev && guard > 0; --guard) kb = kb->prev;
  EDGE* kf = n;
  for (int guard = w->count; kf && !IsNode(kf) && guard > 0; --guard) kf = kf->next;
  if (kf && !IsNode(kf)) kf = nullptr;
  EDGE* pb = IsNode(kb) ? kb->partner : nullptr;
  EDGE* pf = IsNode(kf) ? kf->partner : nullptr;

  Stretches s = (k == 1 || !pb || !pf) ? SingleCrossingJoin(w, t, kb, kf, pb, pf)
                                       : DoubleCrossingJoin(t, kb, kf, pb, pf);

  OpenVrtxRing(t);
  OpenVrtxRing(w);
  DeletePoly(w);
  DeletePoly(t);
  RefreshView(outline);
  RefreshView(hit);
  // a joined outline with more corners than a polygon holds is refused (reported)
  bool fits = s.c1 && s.c2 && CornersFit((long)CountList(s.c1) + CountList(s.c2));
  POLY* joined = fits ? NewPoly() : nullptr;
  if (!joined) {
    FreeCells(s.c1);
    FreeCells(s.c2);
    return 0;
  }

  joined->edges = ReverseEdgeCells(Concat(s.c1, s.c2));
  joined->count = (uint16_t)CountList(joined->edges);
  joined->attr = s.closed ? kPolyClosed : 0;
  CarryHiddenEdges(joined, hit, outline);
  // The polygon that lies on the HyperPlane is the one that carries its flags.
  if (resultPlane == HyperPlane) joined->attr |= kPolyOwnHyperPlane | kPolyOnHyperPlane;
  InsertToPlane(joined, resultPlane, 0);
  UpdatePolyView(joined);
  // threaded as a last sibling whose link names its father: deleting the newest outline
  // (DeletePoly walks a sibling chain) frees it alone and leaves the older ones
  joined->link = outline;
  joined->kind |= kLastSibling;
  TempPoly = joined;
  return 1;
}

int IntersectPolys(POLY* a, POLY* b) { return IntersectPolys(a, b, CurSubTool == kSubToolJoin); }
