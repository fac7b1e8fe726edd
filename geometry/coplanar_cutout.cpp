// Coplanar cut-out, union and difference. The outline tracers walk two outlines from one
// crossing to the next after IntersectPolys has inserted the crossings as partnered nodes;
// UnionPolys and SubtractPolys turn the traced loops into new polygons; MergeTwoPolys cuts a
// closed cutter out of a polygon of its plane, merging or dropping the target's holes where
// the cutter meets them, and MergeWithOverlapping applies that to the model (the Hole tool).
#include "geometry/geometry.h"

#include <math.h>

#include <algorithm>
#include <vector>

#include "geometry/geometry_hooks.h"
#include "model/model.h"
#include "model/surface_attachment.h"

static double U(const EDGE* e) { return e->point->proj.x; }
static double V(const EDGE* e) { return e->point->proj.y; }
static bool IsNode(const EDGE* e) { return (e->flags & kEdgeCrossing) != 0; }
static bool Visited(const EDGE* e) { return (e->flags & kEdgeMark) != 0; }

// ---------------------------------------------------------------------------------------------
// Small helpers on cells and polygons
// ---------------------------------------------------------------------------------------------

static void FreeCells(EDGE* list) {
  while (list) {
    EDGE* next = list->next;
    FreeEdge(list);
    list = next;
  }
}

static void ClearVisited(POLY* poly) {
  int n = 0;
  for (EDGE* e = poly->edges; e && n < poly->count; e = e->next, ++n)
    e->flags &= (uint8_t)~kEdgeMark;
}

static int CountCells(const EDGE* list) {
  int n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

// A vertex of `of` with the given side of `against` (outer outline only): outside (0) or
// strictly inside (> 0).
static bool AnyVertexOutside(POLY* of, POLY* against) {
  int n = 0;
  for (EDGE* e = of->edges; e && n < of->count; e = e->next, ++n)
    if (PointInPoly(against, U(e), V(e), 1) == 0) return true;
  return false;
}

static bool AnyVertexInside(POLY* of, POLY* against) {
  int n = 0;
  for (EDGE* e = of->edges; e && n < of->count; e = e->next, ++n)
    if (PointInPoly(against, U(e), V(e), 1) > 0) return true;
  return false;
}

// Whether some edge of `of` leaves `against` between two of its crossings with against's
// outline (outer outline only): `of` reaches out of `against` even where all its corners lie
// inside it.
static bool AnyEdgeLeaves(POLY* of, POLY* against) {
  std::vector<double> cuts;
  int n = 0;
  for (EDGE* e = of->edges; e && n < of->count; e = e->next, ++n) {
    EDGE* next = e->next ? e->next : of->edges;
    double a[2] = {U(e), V(e)}, b[2] = {U(next), V(next)};
    cuts.assign({0.0, 1.0});
    int m = 0;
    for (EDGE* f = against->edges; f && m < against->count; f = f->next, ++m) {
      EDGE* fn = f->next ? f->next : against->edges;
      double c[2] = {U(f), V(f)}, d[2] = {U(fn), V(fn)};
      double tab, tcd;
      if (SegmentsIntersect2D(a, b, c, d, &tab, &tcd)) cuts.push_back(tab);
    }
    if (cuts.size() == 2) continue;  // no crossing: the corners decide
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 1; i < cuts.size(); ++i) {
      double t = (cuts[i - 1] + cuts[i]) / 2;
      if (cuts[i] - cuts[i - 1] < kCoplanarTol) continue;
      if (PointInPoly(against, a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, 1) == 0)
        return true;
    }
  }
  return false;
}

static void CountSides(POLY* of, POLY* against, int* in, int* out) {
  *in = *out = 0;
  int n = 0;
  for (EDGE* e = of->edges; e && n < of->count; e = e->next, ++n) {
    int r = PointInPoly(against, U(e), V(e), 1);
    if (r > 0) ++*in;
    if (r == 0) ++*out;
  }
}

// Deletes one loose polygon (not the rest of its chain).
static void DeleteOne(POLY* poly) {
  if (!poly) return;
  poly->link = nullptr;
  poly->kind &= (uint16_t)~kLastSibling;
  DeletePoly(poly);
}

// The polygon's and its holes' views brought up to date again: the frame projections of the
// working copies wrote into the points they share with them.
static void RefreshView(POLY* poly) {
  if (!poly) return;
  poly->viewStamp = 0;
  for (Node* h = poly->chain; h; h = NextSibling(h)) static_cast<POLY*>(h)->viewStamp = 0;
  HookUpdatePolyView(poly);
}

// A new closed polygon holding a traced loop, on the plane given, in front of the chain.
// Null when the loop holds more corners than a polygon can (reported) or out of memory.
static POLY* NewLoopPoly(EDGE* loop, PLANE* plane) {
  if (!CornersFit(CountCells(loop))) return nullptr;
  POLY* poly = NewPoly();
  if (!poly) return nullptr;
  poly->attr = kPolyClosed;
  poly->edges = loop;
  poly->count = (uint16_t)CountCells(loop);
  if (plane) InsertToPlane(poly, plane, 0);
  return poly;
}

// ---------------------------------------------------------------------------------------------
// Tracing
// ---------------------------------------------------------------------------------------------

static EDGE* Step(EDGE* e, int forward) { return forward ? e->next : e->prev; }

// Whether the walk on `walked` may go on past a node in direction dir without changing
// outlines: the node is only a touch (an outline running along the other one and leaving it on
// the same side) when the next edge still bounds the result: outside the other polygon for
// the union and along the owner, strictly inside the owner along the other polygon of a
// difference.
// -1 when the next edge runs along the other outline's border, else 1 or 0.
static int StaysOnResult(EDGE* node, int dir, POLY* walked, POLY* owner, POLY* other,
                         bool difference) {
  EDGE* next = Step(node, dir);
  if (!next) return 0;
  double mu = (U(node) + U(next)) / 2, mv = (V(node) + V(next)) / 2;
  int r = PointInPoly(walked == owner ? other : owner, mu, mv, 1);
  if (r < 0) return -1;
  if (difference && walked == other) return r > 0 ? 1 : 0;
  return r == 0 ? 1 : 0;
}

static EDGE* Trace(EDGE* cell, POLY* owner, POLY* other, bool difference) {
  if (!cell || !owner || !other) return nullptr;
  EDGE* start = cell;
  for (int k = 0; start && !IsNode(start); ++k) {
    if (k > owner->count) return nullptr;
    start = start->prev;
  }
  if (!start) return nullptr;
  EDGE* first = nullptr;
  EDGE* last = nullptr;
  POLY* test = owner;  // the outline being walked
  int dir = 1;
  EDGE* cur = start;
  int steps = 0;
  const int maxSteps = 2 * (owner->count + other->count) + 2;
  for (;;) {
    if (Visited(cur)) break;
    cur->flags |= kEdgeMark;
    EDGE* found = Step(cur, dir);
    while (found && found != cur && !IsNode(found)) {
      found->flags |= kEdgeMark;
      found = Step(found, dir);
    }
    if (!found || found == cur) break;
    EDGE* before = dir ? found->prev : found->next;
    EDGE* part = before == cur ? CopyStretchCell(cur) : CopyVrtxChain(cur, before, dir);
    if (!part) break;
    if (last) {
      last->next = part;
      part->prev = last;
    } else {
      first = part;
    }
    while (part->next) part = part->next;
    last = part;
    EDGE* partner = found->partner;
    if (!partner) break;
    if (partner == start || found == start) {
      for (EDGE* e = first; e; e = e->next) e->flags &= (uint8_t)~kEdgeMark;
      return first;
    }
    if (++steps > maxSteps) break;
    int stays = StaysOnResult(found, dir, test, owner, other, difference);
    if (stays > 0) {
      cur = found;  // a touch: the walk goes on along the same outline
      continue;
    }
    int next = ExitDirection(partner, test);
    if (next < 0 && stays < 0) {
      cur = found;  // both outlines run on together: either bounds the result
      continue;
    }
    if (next < 0) break;
    test = test == owner ? other : owner;
    // the difference follows the other outline inside the owner
    if (difference && test == other) next = !next;
    dir = next;
    cur = partner;
  }
  FreeCells(first);
  return nullptr;
}

EDGE* TraceUnion(EDGE* cell, POLY* owner, POLY* other) {
  return Trace(cell, owner, other, false);
}

EDGE* TraceDifference(EDGE* cell, POLY* owner, POLY* other) {
  return Trace(cell, owner, other, true);
}

// The first cell of poly's list that is neither a node nor visited and lies outside other.
static EDGE* FindTraceStart(POLY* poly, POLY* other) {
  int n = 0;
  for (EDGE* e = poly->edges; e && n < poly->count; e = e->next, ++n)
    if (!IsNode(e) && !Visited(e) && PointInPoly(other, U(e), V(e), 1) == 0) return e;
  return nullptr;
}

// A loop of the result may hold none of the polygon's own corners (a piece of the target
// between two crossings on one of its sides, bounded otherwise by the other outline): it is
// started at a node that no loop has passed yet and whose edge forward runs outside other.
static EDGE* FindNodeStart(POLY* poly, POLY* other) {
  int n = 0;
  for (EDGE* e = poly->edges; e && n < poly->count; e = e->next, ++n) {
    if (!IsNode(e) || Visited(e) || !e->next) continue;
    double mu = (U(e) + U(e->next)) / 2, mv = (V(e) + V(e->next)) / 2;
    if (PointInPoly(other, mu, mv, 1) == 0) return e;
  }
  return nullptr;
}

static void OpenBoth(POLY* a, POLY* b) {
  OpenVrtxRing(a);
  OpenVrtxRing(b);
}

POLY* UnionPolys(POLY* p, POLY* q) {
  if (!p || !q) return nullptr;
  ClearVisited(p);
  ClearVisited(q);
  CloseVrtxRing(p);
  CloseVrtxRing(q);
  POLY* chain = nullptr;
  for (;;) {
    POLY* owner = p;
    POLY* other = q;
    EDGE* cell = FindTraceStart(p, q);
    if (!cell) {
      owner = q;
      other = p;
      cell = FindTraceStart(q, p);
    }
    if (!cell) {
      owner = p;
      other = q;
      cell = FindNodeStart(p, q);
    }
    if (!cell) {
      owner = q;
      other = p;
      cell = FindNodeStart(q, p);
    }
    if (!cell) break;
    EDGE* loop = TraceUnion(cell, owner, other);
    POLY* poly = loop ? NewLoopPoly(loop, p->plane) : nullptr;
    if (!poly) {
      FreeCells(loop);
      OpenBoth(p, q);
      DeletePoly(chain);
      return nullptr;
    }
    poly->state |= p->state & kStateActive;
    poly->link = chain;
    chain = poly;
  }
  OpenBoth(p, q);
  if (!chain) return nullptr;
  // the loop that holds the first vertex of the current first loop goes to the front
  POLY* before = chain;
  for (Node* n = chain->link; n;) {
    POLY* poly = static_cast<POLY*>(n);
    Node* after = n->link;
    if (PointInPoly(poly, U(chain->edges), V(chain->edges), 1) > 0) {
      before->link = after;
      poly->link = chain;
      chain = poly;
    } else {
      before = poly;
    }
    n = after;
  }
  return chain;
}

POLY* SubtractPolys(POLY* r, POLY* c) {
  if (!r || !c) return nullptr;
  ClearVisited(r);
  ClearVisited(c);
  CloseVrtxRing(r);
  CloseVrtxRing(c);
  POLY* chain = nullptr;
  for (;;) {
    EDGE* cell = FindTraceStart(r, c);
    if (!cell) cell = FindNodeStart(r, c);
    if (!cell) break;
    EDGE* loop = TraceDifference(cell, r, c);
    POLY* poly = loop ? NewLoopPoly(loop, r->plane) : nullptr;
    if (!poly) {
      FreeCells(loop);
      OpenBoth(r, c);
      DeletePoly(chain);
      return nullptr;
    }
    poly->state |= c->state & kStateActive;
    poly->shade = r->shade;
    poly->wire = r->wire;
    HookCopySurfaceData(r, poly, nullptr);
    poly->link = chain;
    chain = poly;
  }
  OpenBoth(r, c);
  return chain;
}

// ---------------------------------------------------------------------------------------------
// Cutting out
// ---------------------------------------------------------------------------------------------

int IsCuttablePoly(Node* node) {
  if (!node || NodeKind(node) != kKindPoly) return 0;
  const POLY* poly = static_cast<const POLY*>(node);
  if (!(poly->attr & kPolyClosed)) return 0;
  if (poly->attr & (kPolyHole | kPolyOwnHyperPlane | kPolyCnstr)) return 0;
  Node* father = GetFather(node);
  if (!father) return 0;
  switch (NodeKind(father)) {
    case kKindParcl:
    case kKindSlab:
    case kKindWall:
    case kKindRoof:
    case kKindObjct:
      return 1;
    default:
      return 0;
  }
}

// Hangs a loose chain of holes under a polygon, the last linking back with the last-sibling
// bit.
static void AttachHoles(POLY* poly, POLY* holes) {
  poly->chain = holes;
  if (!holes) return;
  Node* last = holes;
  while (last->link) last = last->link;
  last->link = poly;
  last->kind |= kLastSibling;
}

// The working state of one cut: the cutter's working copy C and the kept holes.
struct CutWork {
  POLY* cut;
  POLY* kept;  // loose chain, the latest first
  PLANE* plane;
};

static void DiscardWork(CutWork* w) {
  DeleteOne(w->cut);
  w->cut = nullptr;
  DeletePoly(w->kept);
  w->kept = nullptr;
}

static void KeepHole(CutWork* w, POLY* hole) {
  hole->link = w->kept;
  w->kept = hole;
}

// Whether every vertex and every edge midpoint of `of` lies inside `in` or on its outline,
// some on it and some strictly inside: `of` lies within `in` and touches it.
static bool WithinTouching(POLY* of, POLY* in) {
  bool touches = false, inside = false;
  int n = 0;
  for (EDGE* e = of->edges; e && n < of->count; e = e->next, ++n) {
    EDGE* next = e->next ? e->next : of->edges;
    int r = PointInPoly(in, U(e), V(e), 1);
    int m = PointInPoly(in, (U(e) + U(next)) / 2, (V(e) + V(next)) / 2, 1);
    if (r == 0 || m == 0) return false;
    if (r < 0) touches = true;
    if (r > 0 || m > 0) inside = true;
  }
  return touches && inside;
}

// Counts the sides of the cutter and the hole copy G lying inside and outside each other.
// When no side lies off the other outline the two lie on each other (their common sides gave
// any nodes): the cutter is the hole, which is filled, and nothing more is cut; true then.
static bool FillHoleWhenEqual(CutWork* w, POLY* g, int* cin, int* cout, int* gin, int* gout) {
  CountSides(w->cut, g, cin, cout);
  CountSides(g, w->cut, gin, gout);
  if (*cin || *cout || *gin || *gout) return false;
  DeleteOne(w->cut);
  w->cut = nullptr;
  DeleteOne(g);
  return true;
}

// Compares the cut with one hole copy G of the target; false when the cutter lies within the
// hole and nothing is to be cut.
static bool MeetHole(CutWork* w, POLY* g) {
  ProjectPolyToFrame(g, w->plane);
  if (WithinTouching(w->cut, g)) {
    // the cutter lies in the hole, touching its outline from inside: nothing to cut
    DeleteOne(g);
    return false;
  }
  if (IntersectPolys(w->cut, g, 0) > 0) {
    POLY* u = UnionPolys(w->cut, g);
    if (u && u->count >= 3) {
      DeletePoly(static_cast<POLY*>(u->link));
      u->link = nullptr;
      DeleteOne(w->cut);
      DeleteOne(g);
      RemoveCollinearVrtx(u);
      u->attr |= kPolyHole;
      ProjectPolyToFrame(u, w->plane);
      w->cut = u;
      return true;
    }
    RemoveIntersectionVrtx(w->cut);
    RemoveIntersectionVrtx(g);
    if (u) {
      DeletePoly(u);
      KeepHole(w, g);
      return true;
    }
    int cin, cout, gin, gout;
    if (FillHoleWhenEqual(w, g, &cin, &cout, &gin, &gout)) return true;
    if (!AnyVertexOutside(w->cut, g)) {
      DeleteOne(g);
      return false;
    }
    if (!AnyVertexOutside(g, w->cut))
      DeleteOne(g);
    else
      KeepHole(w, g);
    return true;
  }
  int cin, cout, gin, gout;
  if (FillHoleWhenEqual(w, g, &cin, &cout, &gin, &gout)) return true;
  if (cin > 0 && cout == 0 && gin == 0) {
    DeleteOne(g);
    return false;
  }
  if (gin > 0 && gout == 0 && cin == 0)
    DeleteOne(g);
  else
    KeepHole(w, g);  // beside each other (cin == 0 && gin == 0) or overlapping
  return true;
}

// Gives the kept holes (a loose chain) to the parts: each to the first part that none of
// its vertices lies outside; the others are deleted.
static void DistributeHoles(POLY* parts, POLY* kept) {
  if (!parts->link) {
    AttachHoles(parts, kept);
    return;
  }
  // the holes stand the latest first; they are handed out in the target's chain order
  POLY* ordered = nullptr;
  while (kept) {
    POLY* next = static_cast<POLY*>(kept->link);
    kept->link = ordered;
    ordered = kept;
    kept = next;
  }
  for (POLY* h = ordered; h;) {
    POLY* next = static_cast<POLY*>(h->link);
    h->link = nullptr;
    POLY* home = nullptr;
    for (Node* p = parts; p && !home; p = p->link)
      if (!AnyVertexOutside(h, static_cast<POLY*>(p))) home = static_cast<POLY*>(p);
    if (!home) {
      DeleteOne(h);
    } else {
      // appended to the part's holes, keeping the order
      Node* holes = home->chain;
      if (holes) {
        Node* last = holes;
        while (!IsLastSibling(last)) last = last->link;
        last->kind &= (uint16_t)~kLastSibling;
        last->link = h;
        h->link = home;
        h->kind |= kLastSibling;
      } else {
        AttachHoles(home, h);
      }
    }
    h = next;
  }
}

// The holes for the result when the cut stays a hole of the target's copy: C first, then the
// kept holes. False (everything discarded) when no vertex of the cut lies inside the target.
static bool CutAsHole(CutWork* w, POLY* r) {
  if (!AnyVertexInside(w->cut, r)) return false;
  w->cut->link = w->kept;
  AttachHoles(r, w->cut);
  w->cut = nullptr;
  w->kept = nullptr;
  return true;
}

// The area of an outline in the frame coordinates of its points.
static double FrameArea(const POLY* poly) {
  double sum = 0;
  const EDGE* first = poly->edges;
  for (const EDGE* e = first; e; e = e->next) {
    const EDGE* n = e->next ? e->next : first;
    sum += U(e) * V(n) - U(n) * V(e);
  }
  return sum / 2;
}

// Whether the parts left of a target cover less than the target did.
static bool CutsArea(POLY* parts, POLY* target) {
  double before = FrameArea(target);
  double after = 0;
  for (Node* n = parts; n; n = n->link) after += FrameArea(static_cast<POLY*>(n));
  return fabs(before) - fabs(after) > kCoplanarTol * (1 + fabs(before));
}

static void FinishResults(POLY* chain, POLY* target) {
  uint8_t targetWinding = target->attr & (kPolyWindingA | kPolyWindingB);
  for (Node* n = chain; n; n = n->link) {
    POLY* p = static_cast<POLY*>(n);
    CleanPolyDirection(p);
    uint8_t winding = p->attr & (kPolyWindingA | kPolyWindingB);
    bool reverse = targetWinding && winding && !(targetWinding & winding);
    if (reverse) ReversePoly(p);
    for (Node* h = p->chain; h; h = NextSibling(h)) {
      POLY* hole = static_cast<POLY*>(h);
      CleanPolyDirection(hole);
      if (reverse) ReversePoly(hole);
      hole->attr |= kPolyHole | kPolyCnstr;
      hole->viewStamp = 0;
    }
    RefreshView(p);
  }
}

POLY* MergeTwoPolys(POLY* a, POLY* b) {
  if (!a || !b || !(a->attr & kPolyClosed) || !a->plane || a->plane == HyperPlane ||
      a->plane != b->plane)
    return nullptr;
  PLANE* plane = b->plane;
  ProjectPolyToFrame(b, plane);
  ProjectPolyToFrame(a, plane);
  bool reaches = AnyVertexOutside(b, a) || AnyEdgeLeaves(b, a);
  RefreshView(b);
  RefreshView(a);
  if (!reaches) return nullptr;
  for (Node* h = b->chain; h; h = NextSibling(h))
    if (h == a) return CopyPoly(b, kCopyOne | kCopyHoles | kCopyFlags);

  CutWork w = {nullptr, nullptr, plane};
  w.cut = CopyPoly(a, kCopyOne);
  if (!w.cut) return nullptr;
  w.cut->attr = (uint8_t)((w.cut->attr | kPolyHole) & ~kPolyOnHyperPlane);
  w.cut->state = (uint8_t)((w.cut->state & ~(kStateActive | kStateSelected)) |
                           (a->state & (kStateActive | kStateSelected)));
  ProjectPolyToFrame(w.cut, plane);

  POLY* result = nullptr;
  bool ok = true;
  for (Node* h = b->chain; h && ok; h = NextSibling(h)) {
    POLY* hole = static_cast<POLY*>(h);
    POLY* g = CopyPoly(hole, kCopyOne);
    if (!g) {
      ok = false;  // a hole is never lost silently: the cut is abandoned
      break;
    }
    g->attr |= kPolyHole;
    g->state |= hole->state & kStateSelected;
    if (!w.cut) {
      KeepHole(&w, g);
      continue;
    }
    ok = MeetHole(&w, g);
  }
  POLY* r = ok ? CopyPoly(b, kCopyOne) : nullptr;
  if (!r) {
    DiscardWork(&w);
    RefreshView(a);
    RefreshView(b);
    return nullptr;
  }
  r->state = b->state & (uint8_t)~kStateMark;
  r->attr = b->attr;
  r->drawFlags = b->drawFlags;

  if (!w.cut) {
    AttachHoles(r, w.kept);
    w.kept = nullptr;
    result = r;
  } else {
    ProjectPolyToFrame(r, plane);
    if (IntersectPolys(w.cut, r, 0) == 0) {
      if (CutAsHole(&w, r)) result = r;
    } else {
      POLY* s = SubtractPolys(r, w.cut);
      if (s && !CutsArea(s, r)) {
        // the cutter only touches the target from outside: nothing is cut
        DeletePoly(s);
        s = nullptr;
      }
      if (!s) {
        RemoveIntersectionVrtx(r);
        RemoveIntersectionVrtx(w.cut);
        if (CutAsHole(&w, r)) result = r;
      } else {
        DeleteOne(r);
        r = nullptr;
        DeleteOne(w.cut);
        w.cut = nullptr;
        DistributeHoles(s, w.kept);
        w.kept = nullptr;
        result = s;
      }
    }
    if (!result) {
      DeleteOne(r);
      DiscardWork(&w);
    }
  }
  RefreshView(a);
  RefreshView(b);
  if (result) FinishResults(result, b);
  return result;
}

int MergeWithOverlapping(POLY* a, POLY* target) {
  if (!a || !(a->attr & kPolyClosed) || (a->attr & kPolyOwnHyperPlane) || !a->plane ||
      a->plane == HyperPlane)
    return 0;
  if (target) {
    if (target == a || !IsCuttablePoly(target) || target->plane != a->plane) return 0;
    POLY* r = MergeTwoPolys(a, target);
    if (!r) return 0;
    HookInsertPolysInModel(target, r);
    return 1;
  }
  LINK* collected = nullptr;
  for (LINK* m = a->plane->members; m; m = m->next) {
    Node* node = static_cast<Node*>(m->item);
    if (!IsCuttablePoly(node)) continue;
    node->state &= (uint8_t)~kStateMark;
    LINK* cell = NewLink();
    if (!cell) break;
    cell->item = node;
    cell->next = collected;
    collected = cell;
  }
  HookUpdatePolyView(a);
  int count = 0;
  for (LINK* c = collected; c; c = c->next) {
    POLY* poly = static_cast<POLY*>(c->item);
    if (poly == a || !IsCuttablePoly(poly)) continue;
    if (!(a->screenMin.x < poly->screenMax.x + kCoplanarTol &&
          poly->screenMin.x < a->screenMax.x + kCoplanarTol &&
          a->screenMin.y < poly->screenMax.y + kCoplanarTol &&
          poly->screenMin.y < a->screenMax.y + kCoplanarTol))
      continue;
    POLY* r = MergeTwoPolys(a, poly);
    if (!r) continue;
    HookInsertPolysInModel(poly, r);
    ++count;
  }
  FreeLinkList(&collected);
  return count;
}
