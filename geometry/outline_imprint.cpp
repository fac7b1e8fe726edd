// Imprinting a polygon's outline on target faces: the outline is moved along a direction onto
// each target's plane and the target is split, in a two-dimensional frame of that plane, into
// the pieces inside the outline and the pieces outside it. The pieces are new polygons on the
// target's plane; the outline and the targets are never changed.
#include "geometry/geometry.h"

#include <math.h>

#include "geometry/geometry_hooks.h"
#include "model/model.h"
#include "model/surface_attachment.h"

static const double kFrameTol = 1e-5;
static const int kMostSplits = 256;  // a guard against a split that never ends

// ---------------------------------------------------------------------------------------------
// The target frame
// ---------------------------------------------------------------------------------------------

static bool IsHorizontal(const PlaneEq* plane) {
  return fabs(plane->a) < kFrameTol && fabs(plane->b) < kFrameTol;
}

static void FrameAxes(const PlaneEq* plane, Vec3* origin, Vec3* u, Vec3* v) {
  Vec3 n = {plane->a, plane->b, plane->c};
  Vec3 h = {plane->b, -plane->a, 0};
  VecNormalize(u, &h);
  Vec3 w;
  VecCross(&w, &n, u);
  VecNormalize(v, &w);
  VecScale(origin, &n, -plane->d);
}

void ToTargetFrame(const Vec3* point, const PlaneEq* plane, Vec3* out) {
  if (IsHorizontal(plane)) {
    *out = Vec3{point->x, point->y, 0};
    return;
  }
  Vec3 o, u, v, d;
  FrameAxes(plane, &o, &u, &v);
  VecSub(&d, point, &o);
  *out = Vec3{VecDot(&d, &u), VecDot(&d, &v), 0};
}

void FromTargetFrame(const Vec3* point, const PlaneEq* plane, Vec3* out) {
  if (IsHorizontal(plane)) {
    // the plane's height: -d for an upward normal, d for a downward one
    *out = Vec3{point->x, point->y, -plane->d / plane->c};
    return;
  }
  Vec3 o, u, v;
  FrameAxes(plane, &o, &u, &v);
  *out = Vec3{o.x + point->x * u.x + point->y * v.x, o.y + point->x * u.y + point->y * v.y,
              o.z + point->x * u.z + point->y * v.z};
}

// ---------------------------------------------------------------------------------------------
// Points against polygons in x and y
// ---------------------------------------------------------------------------------------------

static EDGE* NextCell(POLY* p, EDGE* e) { return e->next ? e->next : p->edges; }

// The crossing-number test in x and y: 1 inside, 0 outside, -1 within the tolerance of an edge.
static int CrossingNumberXY(POLY* polygon, const Vec3* x) {
  int inside = 0;
  for (EDGE* e = polygon->edges; e; e = e->next) {
    const Vec3& a = e->point->pos;
    const Vec3& b = NextCell(polygon, e)->point->pos;
    double ex = b.x - a.x, ey = b.y - a.y;
    double len = sqrt(ex * ex + ey * ey);
    double cross = ex * (x->y - a.y) - ey * (x->x - a.x);
    if (len > 0 && fabs(cross) / len < kFrameTol) {
      double t = (ex * (x->x - a.x) + ey * (x->y - a.y)) / (len * len);
      if (t >= -kFrameTol / len && t <= 1 + kFrameTol / len) return -1;
    }
    if ((a.y > x->y) != (b.y > x->y)) {
      double at = a.x + (x->y - a.y) * ex / ey;
      if (x->x < at) inside = !inside;
    }
  }
  return inside;
}

int PointInPoly2D(const Vec3* point, POLY* polygon) {
  if (!point || !polygon || !polygon->edges) return 0;
  for (EDGE* e = polygon->edges; e; e = e->next) {
    const Vec3& a = e->point->pos;
    const Vec3& b = NextCell(polygon, e)->point->pos;
    Vec3 ab = {b.x - a.x, b.y - a.y, 0}, ax = {point->x - a.x, point->y - a.y, 0};
    double cross = ab.x * ax.y - ab.y * ax.x;
    double along = sqrt(ax.x * ax.x + ax.y * ax.y);
    double len = sqrt(ab.x * ab.x + ab.y * ab.y);
    if (fabs(cross) < kFrameTol && along <= len + kFrameTol &&
        ab.x * ax.x + ab.y * ax.y >= -kFrameTol)
      return -1;
  }
  return CrossingNumberXY(polygon, point) == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Working pieces in the frame
// ---------------------------------------------------------------------------------------------

static const PlaneEq kFramePlane = {0, 0, 1, 0};

static void ReplacePrivatePlane(POLY* p, const PlaneEq* eq) {
  if (p->plane) FreeMem(p->plane);
  p->plane = nullptr;
  if (eq) SetPrivatePlane(p, eq);
}

// Frees a working piece with its working holes.
static void FreeWork(POLY* p) {
  if (!p) return;
  for (Node* h = p->chain; h;) {
    Node* next = NextSibling(h);
    h->link = nullptr;
    h->kind &= (uint16_t)~kLastSibling;
    FreePolyNext(static_cast<POLY*>(h));
    h = next;
  }
  p->chain = nullptr;
  p->link = nullptr;
  FreePolyNext(p);
}

static void AttachHole(POLY* p, POLY* hole) {
  hole->attr |= kPolyHole;
  hole->link = p->chain ? p->chain : p;
  if (!p->chain) hole->kind |= kLastSibling;
  p->chain = hole;
}

static POLY* CopyWork(POLY* p, bool withHoles) {
  POLY* copy = CopyPolyGeometry(p);
  if (!copy) return nullptr;
  ReplacePrivatePlane(copy, &kFramePlane);
  if (withHoles)
    for (Node* h = p->chain; h; h = NextSibling(h)) {
      POLY* hole = CopyPolyGeometry(static_cast<POLY*>(h));
      if (hole) AttachHole(copy, hole);
    }
  return copy;
}

// Cleans a closed piece and makes it counter-clockwise in the frame.
static void MakeCounterClockwise(POLY* p) {
  p->attr |= kPolyClosed;
  CleanPolyDirection(p);
  if (p->attr & kPolyWindingB) ReversePoly(p);
  CleanPolyDirection(p);
}

static int CountOf(POLY* p) {
  int n = 0;
  for (EDGE* e = p->edges; e; e = e->next) ++n;
  return n;
}

// The corner points of a polygon in list order, so that a corner is found by its index (taken
// round the ring) in one step.
namespace {
struct Corners {
  const Vec3** at;
  int n;
};
}  // namespace

static bool MakeCorners(POLY* p, Corners* c) {
  c->n = CountOf(p);
  c->at = (const Vec3**)Allocate((size_t)c->n * sizeof(const Vec3*));
  if (!c->at) return false;
  int i = 0;
  for (EDGE* e = p->edges; e; e = e->next) c->at[i++] = &e->point->pos;
  return true;
}

static const Vec3* PointAt(const Corners& c, int i) { return c.at[((i % c.n) + c.n) % c.n]; }

// A part under construction: points appended to a new polygon.
static void AddPoint(POLY* part, EDGE** last, const Vec3* point) {
  EDGE* cell = NewEdgeAt(point);
  if (!cell) return;
  if (*last)
    LinkEdgePair(*last, cell);
  else
    part->edges = cell;
  *last = cell;
}

// Null (reported, the part freed) when the part holds more corners than a polygon can.
static POLY* FinishPart(POLY* part) {
  int count = RemoveDuplicateVrtx(part->edges);
  if (!CornersFit(count)) {
    FreePolyNext(part);
    return nullptr;
  }
  part->count = (uint16_t)count;
  ReplacePrivatePlane(part, &kFramePlane);
  MakeCounterClockwise(part);
  return part;
}

static void Box(POLY* p, double lo[2], double hi[2]) {
  lo[0] = lo[1] = 1e300;
  hi[0] = hi[1] = -1e300;
  for (EDGE* e = p->edges; e; e = e->next) {
    const Vec3& q = e->point->pos;
    lo[0] = fmin(lo[0], q.x);
    lo[1] = fmin(lo[1], q.y);
    hi[0] = fmax(hi[0], q.x);
    hi[1] = fmax(hi[1], q.y);
  }
}

static bool SamePoint2D(const Vec3* p, const Vec3* q) {
  return fabs(p->x - q->x) < kGeomTol && fabs(p->y - q->y) < kGeomTol;
}

// Whether segment c-d crosses a-b; the crossing point in out. A collinear overlap is reported
// at the end of c-d that lies within a-b.
static bool Crosses(const Vec3* a, const Vec3* b, const Vec3* c, const Vec3* d, Vec3* out) {
  Vec3 x;
  int flags = SegmentCross2D(a, b, c, d, &x);
  if (!flags) return false;
  double den = (a->y - b->y) * (c->x - d->x) - (a->x - b->x) * (c->y - d->y);
  if (!(fabs(den) >= kGeomTol)) {
    *out = (flags & kCrossDOn) ? *d : *c;
    return true;
  }
  *out = x;
  return true;
}

// Whether the point lies on the line through a and b, in x and y.
static bool OnLine(const Vec3* a, const Vec3* b, const Vec3* p) {
  double ex = b->x - a->x, ey = b->y - a->y;
  return fabs(ex * (p->y - a->y) - ey * (p->x - a->x)) < kFrameTol;
}

static SplitParts Parts(POLY* first, POLY* second) { return SplitParts{first, second}; }

// No entry crossing: the pieces by where the outlines lie against each other.
static SplitParts ClassifyWhole(POLY* o, POLY* t) {
  if (PointInPoly2D(&o->edges->point->pos, t) == 1) {
    POLY* rest = CopyWork(t, false);
    POLY* hole = CopyWork(o, false);
    if (rest && hole) AttachHole(rest, hole);
    return Parts(CopyWork(o, false), rest);
  }
  int tIn = PointInPoly2D(&t->edges->point->pos, o);
  if (tIn == 1) return Parts(CopyWork(t, false), nullptr);
  if (tIn == 0 && PointInPoly2D(&o->edges->point->pos, t) == 0)
    return Parts(nullptr, CopyWork(t, false));
  for (EDGE* e = t->edges; e; e = e->next)
    if (PointInPoly2D(&e->point->pos, o) == 0) return Parts(nullptr, CopyWork(t, false));
  const Vec3* a = &t->edges->point->pos;
  const Vec3* b = &NextCell(t, t->edges)->point->pos;
  EDGE* along = nullptr;
  for (EDGE* e = o->edges; e; e = e->next) {
    along = e;
    if (OnLine(a, b, &e->point->pos) && OnLine(a, b, &NextCell(o, e)->point->pos)) break;
  }
  const Vec3* c = &along->point->pos;
  const Vec3* d = &NextCell(o, along)->point->pos;
  double dot = (b->x - a->x) * (d->x - c->x) + (b->y - a->y) * (d->y - c->y);
  if (dot < 0) return Parts(nullptr, CopyWork(t, false));
  return Parts(CopyWork(t, false), nullptr);
}

static SplitParts SplitWithCorners(POLY* o, POLY* t, const Corners& oc, const Corners& tc);

SplitParts SplitAlongOutline(POLY* o, POLY* t) {
  if (!o || !t || !o->edges || !t->edges) return Parts(nullptr, nullptr);
  if (t->chain) return Parts(nullptr, CopyWork(t, true));
  MakeCounterClockwise(o);
  MakeCounterClockwise(t);
  int on = CountOf(o), tn = CountOf(t);
  if (on < 3 || tn < 3) return Parts(nullptr, CopyWork(t, false));
  double olo[2], ohi[2], tlo[2], thi[2];
  Box(o, olo, ohi);
  Box(t, tlo, thi);
  if (ohi[0] < tlo[0] || thi[0] < olo[0] || ohi[1] < tlo[1] || thi[1] < olo[1])
    return Parts(nullptr, CopyWork(t, false));

  Corners oc = {nullptr, 0}, tc = {nullptr, 0};
  if (!MakeCorners(o, &oc) || !MakeCorners(t, &tc)) {
    Free(oc.at);
    Free(tc.at);
    return Parts(nullptr, CopyWork(t, false));
  }
  SplitParts parts = SplitWithCorners(o, t, oc, tc);
  Free(oc.at);
  Free(tc.at);
  return parts;
}

// The split with the corners of both outlines at hand.
static SplitParts SplitWithCorners(POLY* o, POLY* t, const Corners& oc, const Corners& tc) {
  const int on = oc.n, tn = tc.n;
  // the entry: O's edge i from outside T (right of or on T's edge j) to inside it (left)
  int entryO = -1, entryT = -1;
  bool atH = false;
  Vec3 x = {0, 0, 0};
  for (int i = 0; i < on && entryO < 0; ++i) {
    const Vec3* e = PointAt(oc, i);
    const Vec3* g = PointAt(oc, i + 1);
    for (int j = 0; j < tn; ++j) {
      const Vec3* f = PointAt(tc, j);
      const Vec3* h = PointAt(tc, j + 1);
      Vec3 c;
      int flags = SegmentCross2D(f, h, e, g, &c);
      if (!(flags & (kCrossCOn | kCrossCPositive)) || !(flags & kCrossDNegative)) continue;
      if (SamePoint2D(&c, f)) continue;
      bool endsAtH = SamePoint2D(&c, h);
      if (endsAtH) {
        Vec3 c2;
        int again = SegmentCross2D(h, PointAt(tc, j + 2), e, g, &c2);
        if (!(again & (kCrossCOn | kCrossCPositive)) || !(again & kCrossDNegative)) continue;
      }
      entryO = i;
      entryT = j;
      atH = endsAtH;
      x = c;
      break;
    }
  }
  if (entryO < 0) return ClassifyWhole(o, t);

  // the exit: the first edge of T that O's walk from X crosses
  POLY* first = NewPoly();
  POLY* second = NewPoly();
  if (!first || !second) {
    if (first) FreePolyNext(first);
    if (second) FreePolyNext(second);
    return Parts(nullptr, CopyWork(t, false));
  }
  EDGE* lastA = nullptr;
  EDGE* lastB = nullptr;
  AddPoint(first, &lastA, &x);
  AddPoint(second, &lastB, &x);
  int exitT = -1;
  Vec3 y = x;
  for (int step = 0; step < on && exitT < 0; ++step) {
    int i = entryO + step;
    const Vec3* e = step == 0 ? &x : PointAt(oc, i);
    const Vec3* g = PointAt(oc, i + 1);
    int from = step == 0 ? entryT + (atH ? 2 : 1) : entryT;
    int upto = entryT + tn;
    for (int k = from; k < upto; ++k) {
      Vec3 c;
      if (!Crosses(PointAt(tc, k), PointAt(tc, k + 1), e, g, &c)) continue;
      if (step == 0 && SamePoint2D(&c, &x)) continue;  // X itself is not the exit
      exitT = ((k % tn) + tn) % tn;
      y = c;
      break;
    }
    if (exitT < 0) {
      AddPoint(first, &lastA, g);
      AddPoint(second, &lastB, g);
    }
  }
  if (exitT < 0) {  // the walk never left T: an outline this kernel cannot follow
    FreePolyNext(first);
    FreePolyNext(second);
    return Parts(nullptr, CopyWork(t, false));
  }
  AddPoint(first, &lastA, &y);
  AddPoint(second, &lastB, &y);

  int j = entryT;
  if (exitT != j) {
    for (int k = exitT + 1;; ++k) {  // r ... F
      AddPoint(first, &lastA, PointAt(tc, k));
      if (((k % tn) + tn) % tn == j) break;
    }
    for (int k = exitT;; --k) {  // q ... H
      AddPoint(second, &lastB, PointAt(tc, k));
      if (((k - j - 1) % tn + tn) % tn == 0) break;
    }
  } else {
    const Vec3* f = PointAt(tc, j);
    if (Distance2D(&y, f) >= Distance2D(&x, f)) {
      for (int k = j + 1; k <= j + tn; ++k) AddPoint(first, &lastA, PointAt(tc, k));
    } else {
      for (int k = j; k > j - tn; --k) AddPoint(second, &lastB, PointAt(tc, k));
    }
  }
  first = FinishPart(first);
  second = FinishPart(second);
  if (!first || !second) {  // a part too large for a polygon (reported): the face stays whole
    if (first) FreePolyNext(first);
    if (second) FreePolyNext(second);
    return Parts(nullptr, CopyWork(t, false));
  }
  return Parts(first, second);
}

// ---------------------------------------------------------------------------------------------
// Splitting a piece by the outline
// ---------------------------------------------------------------------------------------------

static void FileWork(LINK** list, POLY* piece) {
  LINK* cell = NewLink();
  if (!cell) {
    FreeWork(piece);
    return;
  }
  cell->item = piece;
  cell->next = *list;
  *list = cell;
}

static POLY* Usable(POLY* part) {
  if (part && CountOf(part) < 3) {
    FreeWork(part);
    return nullptr;
  }
  return part;
}

static void SplitRecursive(POLY* o, POLY* t, LINK** inside, LINK** outside, int* budget) {
  POLY* piece = t;
  bool own = false;  // whether piece is this call's to free
  while (piece) {
    if (--*budget < 0) {  // a split that does not end: the rest stays outside whole
      FileWork(outside, own ? piece : CopyWork(piece, true));
      return;
    }
    SplitParts r = SplitAlongOutline(o, piece);
    if (own) FreeWork(piece);
    piece = nullptr;
    POLY* a = Usable(r.first);
    POLY* b = Usable(r.second);
    if (a && b) {
      SplitRecursive(o, a, inside, outside, budget);
      FreeWork(a);
      piece = b;
      own = true;
    } else if (a) {
      FileWork(inside, a);
    } else if (b) {
      FileWork(outside, b);
    }
  }
}

void SplitByOutline(POLY* outline, POLY* piece, LINK** inside, LINK** outside) {
  if (!outline || !piece || !inside || !outside) return;
  int budget = kMostSplits;
  SplitRecursive(outline, piece, inside, outside, &budget);
}

// ---------------------------------------------------------------------------------------------
// Imprinting on the targets
// ---------------------------------------------------------------------------------------------

// A working piece mapped back onto the target's plane as a polygon of the model's kind.
static void PutOnTarget(POLY* p, const PlaneEq* frame, PlaneEq* eq) {
  for (EDGE* e = p->edges; e; e = e->next) {
    Vec3 q;
    FromTargetFrame(&e->point->pos, frame, &q);
    e->point->pos = q;
    e->point->viewStamp = 0;
  }
  ReplacePrivatePlane(p, nullptr);
  p->attr = kPolyClosed;
  SetPolyPlaneEq(p, eq);
  HookUpdatePolyView(p);
}

// Cuts the cutter out of each polygon of the chain; the new chain.
static POLY* CutOutOfChain(POLY* cutter, POLY* chain) {
  POLY* result = nullptr;
  while (chain) {
    POLY* p = chain;
    chain = static_cast<POLY*>(p->link);
    p->link = nullptr;
    POLY* r = MergeTwoPolys(cutter, p);
    if (r) {
      DeletePoly(p);
      result = AppendPolyChain(result, r);
    } else {
      result = AppendPolyChain(result, p);
    }
  }
  return result;
}

static void FileResults(POLY* chain, POLY* target, LINK** list) {
  uint8_t winding = target->attr & (kPolyWindingA | kPolyWindingB);
  while (chain) {
    POLY* p = chain;
    chain = static_cast<POLY*>(p->link);
    uint8_t own = p->attr & (kPolyWindingA | kPolyWindingB);
    if (winding && own && !(winding & own)) {
      ReversePoly(p);
      for (Node* h = p->chain; h; h = NextSibling(h)) ReversePoly(static_cast<POLY*>(h));
    }
    PrependNewPoly(list, p, target);
  }
}

// The finished pieces of one list of working pieces, filed for the target.
static void FinishPieces(LINK* work, POLY* target, const PlaneEq* frame, PlaneEq* eq,
                         LINK** list) {
  while (work) {
    LINK* cell = work;
    work = work->next;
    POLY* piece = static_cast<POLY*>(cell->item);
    FreeLink(cell);
    POLY* outlineHole = static_cast<POLY*>(piece->chain);
    piece->chain = nullptr;
    PutOnTarget(piece, frame, eq);
    POLY* chain = piece;
    if (outlineHole) {
      outlineHole->link = nullptr;
      outlineHole->kind &= (uint16_t)~kLastSibling;
      PutOnTarget(outlineHole, frame, eq);
      chain = CutOutOfChain(outlineHole, chain);
      DeletePoly(outlineHole);
    }
    for (Node* h = target->chain; h; h = NextSibling(h))
      chain = CutOutOfChain(static_cast<POLY*>(h), chain);
    FileResults(chain, target, list);
  }
}

static void FileCopy(POLY* target, LINK** list) {
  POLY* copy = CopyPoly(target, kCopyOne | kCopyHoles);
  if (!copy) return;
  copy->link = nullptr;
  FileResults(copy, target, list);
}

ImprintLists ProjectPolyList(POLY* outline, LINK* targets, const Vec3* direction) {
  ImprintLists result = {nullptr, nullptr};
  if (!outline || !direction) return result;
  for (LINK* l = targets; l; l = l->next) {
    POLY* t = static_cast<POLY*>(l->item);
    if (!t || (t->attr & kPolyHole) || IsSurfaceFace(t)) continue;
    if (!t->plane || t->plane == HyperPlane) {
      FileCopy(t, &result.outside);
      continue;
    }
    PlaneEq frame = t->plane->eq;
    PlaneEq eq = frame;
    if (t->attr & kPolyFlipped) eq = PlaneEq{-frame.a, -frame.b, -frame.c, -frame.d};
    Vec3 along = *direction;
    POLY* s = ProjectToNewPlane(outline, &frame, &along);
    POLY* tw = s ? CopyPolyGeometry(t) : nullptr;
    if (!s || !tw) {
      if (s) FreePolyNext(s);
      FileCopy(t, &result.outside);
      continue;
    }
    POLY* work[2] = {s, tw};
    for (POLY* p : work) {
      for (EDGE* e = p->edges; e; e = e->next) {
        Vec3 q;
        ToTargetFrame(&e->point->pos, &frame, &q);
        e->point->pos = q;
      }
      p->viewStamp = 0;
      ReplacePrivatePlane(p, &kFramePlane);
    }
    LINK* inside = nullptr;
    LINK* outside = nullptr;
    SplitByOutline(s, tw, &inside, &outside);
    FinishPieces(inside, t, &frame, &eq, &result.inside);
    FinishPieces(outside, t, &frame, &eq, &result.outside);
    FreePolyNext(tw);
    FreePolyNext(s);
  }
  return result;
}

void FreeImprintLists(ImprintLists* lists) {
  if (!lists) return;
  LINK** lists2[2] = {&lists->inside, &lists->outside};
  for (LINK** list : lists2) {
    for (LINK* l = *list; l; l = l->next) {
      POLY* p = static_cast<POLY*>(l->item);
      p->link = nullptr;
      DeletePoly(p);
    }
    FreeLinkList(list);
  }
}
