// The solid builders behind the sweep tools: a profile swept along a path with mitred joints,
// copies of a profile turned about an axis in steps (rising along it for a helix), and the
// lofting that makes the side faces between two copies, splitting warped quadrilaterals into
// triangles. Every result is a chain of working polygons linked through their sibling links;
// the side faces share the points of the copies they join.
#include "geometry/geometry.h"

#include <math.h>
#include <string.h>

#include "model/model.h"

// ---- faces --------------------------------------------------------------------------------

static void AppendCell(POLY* polygon, EDGE** last, EDGE* cell) {
  if (!cell) return;
  if (*last)
    LinkEdgePair(*last, cell);
  else
    polygon->edges = cell;
  *last = cell;
  ++polygon->count;
}

// Gives a working polygon a new private plane, dropping the block it had.
static void ReplacePrivatePlane(POLY* polygon, const PlaneEq* eq) {
  if (polygon->plane) FreeMem(polygon->plane);
  polygon->plane = nullptr;
  SetPrivatePlane(polygon, eq);
}

POLY* NewQuadFace(VRTX* a, VRTX* b, VRTX* c, VRTX* d) {
  VRTX* corners[4];
  int n = 0;
  corners[n++] = a;
  if (!SameVrtxPoint(b, a)) corners[n++] = b;
  if (!SameVrtxPoint(c, b)) corners[n++] = c;
  if (!SameVrtxPoint(d, c) && !SameVrtxPoint(d, a)) corners[n++] = d;
  if (n < 3) return nullptr;
  POLY* face = NewPoly();
  if (!face) return nullptr;
  EDGE* last = nullptr;
  for (int i = 0; i < n; ++i) AppendCell(face, &last, NewEdgeOnVrtx(corners[i]));
  face->attr = kPolyClosed;
  // three collinear points leave the normal null; the offset is then 0
  PlaneEq eq = {0, 0, 0, 0};
  PlaneThroughPoints(&corners[0]->pos, &corners[1]->pos, &corners[2]->pos, &eq);
  double value;
  if (n == 3 || PointPlaneSide(&corners[3]->pos, &eq, &value) == 0) {
    SetPrivatePlane(face, &eq);
    SetPolyDirection(face);
  }
  face->viewStamp = 0;
  return face;
}

static Vec3 UnitCrossAt(const Vec3& o, const Vec3& p, const Vec3& q) {
  Vec3 u, v, n;
  VecSub(&u, &p, &o);
  VecSub(&v, &q, &o);
  VecCross(&n, &u, &v);
  VecNormalize(&n, &n);
  return n;
}

// A triangle on three points of the quad, with the quad's attributes.
static POLY* QuadTriangle(const POLY* quad, VRTX* a, VRTX* b, VRTX* c) {
  POLY* t = NewPoly();
  if (!t) return nullptr;
  EDGE* last = nullptr;
  AppendCell(t, &last, NewEdgeOnVrtx(a));
  AppendCell(t, &last, NewEdgeOnVrtx(b));
  AppendCell(t, &last, NewEdgeOnVrtx(c));
  t->state = quad->state & kStateCopyMask;
  t->attr = quad->attr;
  t->drawFlags = quad->drawFlags;
  t->shade = quad->shade;
  t->wire = quad->wire;
  t->depth = quad->depth;
  PlaneEq eq = {0, 0, 0, 0};
  PlaneThroughPoints(&a->pos, &b->pos, &c->pos, &eq);
  SetPrivatePlane(t, &eq);
  return t;
}

// The triangles take the quad's place: the second links to what followed the quad.
POLY* SplitNonPlanarQuad(POLY* quad) {
  if (!quad || quad->count != 4 || !quad->edges) return nullptr;
  EDGE* e = quad->edges;
  VRTX *A = e->point, *B = e->next->point, *C = e->next->next->point,
       *D = e->next->next->next->point;
  // the diagonal whose two triangles' normals agree less wins, ties going to A-C
  Vec3 n1 = UnitCrossAt(A->pos, B->pos, D->pos), n2 = UnitCrossAt(C->pos, D->pos, B->pos);
  Vec3 n3 = UnitCrossAt(B->pos, C->pos, A->pos), n4 = UnitCrossAt(D->pos, A->pos, C->pos);
  double cBD = VecDot(&n1, &n2), cAC = VecDot(&n3, &n4);
  POLY *first, *second;
  if (cAC > cBD) {
    first = QuadTriangle(quad, D, A, B);
    second = QuadTriangle(quad, B, C, D);
  } else {
    first = QuadTriangle(quad, A, B, C);
    second = QuadTriangle(quad, C, D, A);
  }
  if (!first || !second) {
    if (first) FreePolyNext(first);
    if (second) FreePolyNext(second);
    return nullptr;
  }
  CleanPolyDirection(first);
  SetPolyDirection(second);
  first->link = second;
  second->link = FreePolyNext(quad);
  return first;
}

// ---- lofting ----------------------------------------------------------------------------------

// Appends a face (split when it is a warped quad) behind the tail of the chain.
static void AppendFace(POLY** chain, POLY** tail, POLY* face) {
  if (!face) return;
  if (face->count == 4 && !face->plane) {
    POLY* split = SplitNonPlanarQuad(face);
    if (!split) {
      FreePolyNext(face);
      return;
    }
    face = split;
  }
  if (*tail)
    (*tail)->link = face;
  else
    *chain = face;
  *tail = face;
  while ((*tail)->link) *tail = static_cast<POLY*>((*tail)->link);
}

POLY* LoftPair(POLY* a, POLY* b) {
  if (!a || !b || a->count != b->count || !a->edges || !b->edges) return nullptr;
  POLY *chain = nullptr, *tail = nullptr;
  EDGE* ca = a->edges;
  EDGE* cb = b->edges;
  for (; ca->next && cb->next; ca = ca->next, cb = cb->next) {
    if (ca->flags & kEdgeNoLoftFace) continue;
    AppendFace(&chain, &tail,
               NewQuadFace(ca->point, ca->next->point, cb->next->point, cb->point));
  }
  if ((a->attr & kPolyClosed) && ca != a->edges)
    AppendFace(&chain, &tail, NewQuadFace(ca->point, a->edges->point, b->edges->point, cb->point));
  return chain;
}

POLY* LoftPairGuarded(POLY* a, POLY* b) {
  if (!a || a->count < 2) return nullptr;
  return LoftPair(a, b);
}

POLY* CopyPolyToPlaneAlong(POLY* polygon, const Vec3* direction, const PlaneEq* plane) {
  if (!polygon || !direction || !plane) return nullptr;
  POLY* copy = CopyPolyGeometry(polygon);
  if (!copy) return nullptr;
  for (EDGE* e = copy->edges; e; e = e->next) {
    Vec3 out;
    int r = RayPlaneIntersect(&e->point->pos, direction, plane, &out);
    if (r != 1 && r != 0) {  // behind the start, or parallel and apart
      FreePolyNext(copy);
      return nullptr;
    }
    e->point->pos = out;
  }
  ReplacePrivatePlane(copy, plane);
  return copy;
}

// ---- rotation copies --------------------------------------------------------------------------

POLY* CopyPolyRotated(POLY* polygon, const LineRecord* axis, double angle) {
  POLY* copy = CopyPolyGeometry(polygon);
  if (!copy) return nullptr;
  for (EDGE* e = copy->edges; e; e = e->next)
    RotateAboutAxis(axis, angle, &e->point->pos, &e->point->pos);
  if (copy->plane) RotatePlaneAboutAxis(axis, angle, &copy->plane->eq, &copy->plane->eq);
  return copy;
}

// Copy k is turned by k * angle / n and lifted by k * rise along the axis, its private plane
// with it.
POLY* HelixCopies(POLY* polygon, const LineRecord* axis, int n, double angle, double rise) {
  if (!polygon) return nullptr;
  if (n <= 0) return CopyPolyGeometry(polygon);
  POLY *chain = nullptr, *tail = nullptr;
  Vec3 along;
  VecNormalize(&along, &axis->direction);
  for (int k = 0; k <= n; ++k) {
    POLY* copy = CopyPolyRotated(polygon, axis, k * angle / n);
    if (!copy) break;
    Vec3 lift;
    VecScale(&lift, &along, k * rise);
    for (EDGE* e = copy->edges; e; e = e->next) VecAdd(&e->point->pos, &e->point->pos, &lift);
    if (copy->plane) {
      PlaneEq& eq = copy->plane->eq;
      Vec3 normal = {eq.a, eq.b, eq.c};
      eq.d -= VecDot(&normal, &lift);
    }
    if (tail)
      tail->link = copy;
    else
      chain = copy;
    tail = copy;
  }
  return chain;
}

// A cap: closed, with the plane its points give.
static void MakeCap(POLY* polygon) {
  PlaneEq eq = {0, 0, 0, 0};
  ComputePolyPlane(polygon, &eq);
  ReplacePrivatePlane(polygon, &eq);
}

POLY* LoftPolyChain(POLY* chain, int caps) {
  if (!chain) return nullptr;
  POLY* startCap = nullptr;
  if (caps) {
    startCap = CopyPolyGeometry(chain);
    if (startCap) MakeCap(startCap);
  }
  POLY *faces = nullptr, *tail = nullptr;
  POLY* cur = chain;
  while (cur->link) {
    POLY* next = static_cast<POLY*>(cur->link);
    POLY* made = LoftPairGuarded(cur, next);
    if (made) {
      if (tail)
        tail->link = made;
      else
        faces = made;
      tail = made;
      while (tail->link) tail = static_cast<POLY*>(tail->link);
    }
    cur = FreePolyNext(cur);
  }
  if (!caps) {
    FreePolyNext(cur);
    return faces;
  }
  cur->attr |= kPolyClosed;
  MakeCap(cur);
  cur->link = faces;
  if (!startCap) return cur;
  startCap->link = cur;
  return startCap;
}

// ---- sweeping along a path --------------------------------------------------------------------

static Vec3 Sub(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return d;
}

static Vec3 UnitOf(const Vec3& v) {
  Vec3 u;
  VecNormalize(&u, &v);
  return u;
}

static Vec3 CrossOf(const Vec3& a, const Vec3& b) {
  Vec3 c;
  VecCross(&c, &a, &b);
  return c;
}

static Vec3 Scaled(const Vec3& v, double s) {
  Vec3 r;
  VecScale(&r, &v, s);
  return r;
}

static Vec3 Sum(const Vec3& a, const Vec3& b) {
  Vec3 r;
  VecAdd(&r, &a, &b);
  return r;
}

// The normal of a profile: its plane's, else that of its first turn, else a plane through the
// line of its first two points chosen across the coordinate axis that line leans on least.
static Vec3 ProfileNormal(POLY* profile) {
  if (profile->plane) {
    Vec3 n = {profile->plane->eq.a, profile->plane->eq.b, profile->plane->eq.c};
    if (VecLength(&n) >= kGeomTol) return n;
  }
  EDGE* e = profile->edges;
  const Vec3& f0 = e->point->pos;
  const Vec3& f1 = e->next->point->pos;
  if (e->next->next) {
    Vec3 n = CrossOf(Sub(f1, f0), Sub(e->next->next->point->pos, f1));
    if (VecLength(&n) >= kGeomTol) return UnitOf(n);
  }
  Vec3 line = Sub(f1, f0);
  Vec3 axis = {0, 0, 0};
  double ax = fabs(line.x), ay = fabs(line.y), az = fabs(line.z);
  if (ax <= ay && ax <= az)
    axis.x = 1;
  else if (ay <= az)
    axis.y = 1;
  else
    axis.z = 1;
  return UnitOf(CrossOf(line, axis));
}

// The end plane of an open path through its last point, by the end mode.
static PlaneEq EndPlane(const Vec3* P, int count, int profilePoints, const Vec3& nF, int mode) {
  const Vec3& last = P[count - 1];
  Vec3 t1 = UnitOf(Sub(last, P[count - 2]));
  Vec3 N = t1;
  if (mode == 1 || mode == 2) {
    Vec3 t0 = UnitOf(Sub(P[1], P[0]));
    if (profilePoints == 2) {
      N = mode == 1 ? nF : UnitOf(Sub(nF, Scaled(t1, 2 * VecDot(&nF, &t0))));
    } else {
      Vec3 zero = {0, 0, 0};
      Vec3 b0 = count > 2 ? UnitOf(CrossOf(t0, Sub(P[2], P[1]))) : zero;
      Vec3 c0 = UnitOf(CrossOf(t0, b0));
      Vec3 e1 = UnitOf(Sub(P[count - 2], last));
      Vec3 b1 = count > 2 ? UnitOf(CrossOf(e1, Sub(P[count - 3], P[count - 2]))) : zero;
      Vec3 c1 = UnitOf(CrossOf(e1, b1));
      double kt = VecDot(&nF, &t0), kb = VecDot(&nF, &b0), kc = VecDot(&nF, &c0);
      Vec3 n = Sum(Scaled(b1, kb), Scaled(c1, kc));
      n = Sum(n, Scaled(e1, mode == 1 ? -kt : kt));
      N = UnitOf(n);
    }
  }
  return PlaneEq{N.x, N.y, N.z, -VecDot(&N, &last)};
}

static void AppendSharedPoint(POLY* rim, EDGE** last, VRTX* point) {
  AppendCell(rim, last, NewEdgeOnVrtx(point));
}

static VRTX* LastPoint(POLY* polygon) {
  EDGE* e = polygon->edges;
  while (e->next) e = e->next;
  return e->point;
}

static void FreeChain(POLY* chain) {
  while (chain) chain = FreePolyNext(chain);
}

// The chain of a sweep: with caps the start cap (its plane from its points), the end cap and
// the side faces; without them the end copy is freed; rims, when made, go in front.
static POLY* FinishSweep(POLY* faces, POLY* startCap, POLY* R, bool caps, POLY* rim1,
                         POLY* rim2) {
  if (caps) {
    if (startCap) MakeCap(startCap);
    R->link = faces;
    faces = R;
    if (startCap) {
      startCap->link = faces;
      faces = startCap;
    }
  } else {
    FreePolyNext(R);
  }
  if (rim1 && rim2) {
    POLY* rimsInOrder[2] = {rim2, rim1};
    for (POLY* rim : rimsInOrder) {
      rim->attr |= kPolyClosed | kPolyWindingA;
      PlaneEq eq = {0, 0, 0, 0};
      ComputePolyPlane(rim, &eq);
      SetPrivatePlane(rim, &eq);
      rim->link = faces;
      faces = rim;
    }
  }
  return faces;
}

POLY* SweepAlongPath(POLY* profile, POLY* path, const SweepOptions& options) {
  if (!profile || !path || profile->count < 2 || path->count < 2 || !profile->edges) return nullptr;
  const int profilePoints = profile->count;
  const bool closedPath = (path->attr & kPolyClosed) != 0;
  // the path's points, with P0 again at the end of a closed path
  int count = 0;
  Vec3* P = (Vec3*)AllocMem(sizeof(Vec3) * (size_t)(path->count + 1));
  if (!P) return nullptr;
  for (EDGE* e = path->edges; e && count < path->count; e = e->next) P[count++] = e->point->pos;
  if (count < 2) {
    FreeMem(P);
    return nullptr;
  }
  const int pathPoints = count;
  if (closedPath) P[count++] = P[0];

  EDGE* f = profile->edges;
  const Vec3& F0 = f->point->pos;
  const Vec3& F1 = f->next->point->pos;
  Vec3 nF = ProfileNormal(profile);
  bool usable = true;
  if (profilePoints == 2) {
    Vec3 x = CrossOf(Sub(P[0], P[1]), Sub(F0, F1));
    usable = VecLength(&x) >= kGeomTol;
  } else if (path->plane) {
    const Vec3& F2 = f->next->next->point->pos;
    Vec3 nG = {path->plane->eq.a, path->plane->eq.b, path->plane->eq.c};
    Vec3 d1 = Sub(F0, F1), d2 = Sub(F0, F2);
    if (VecLength(&nG) > kGeomTol && fabs(VecDot(&nG, &d1)) < kGeomTol &&
        fabs(VecDot(&nG, &d2)) < kGeomTol)
      usable = false;  // the profile lies parallel to the path's plane
  }
  if (!usable) {
    FreeMem(P);
    return nullptr;
  }
  const bool caps = !closedPath;
  const bool rims = closedPath && !(profile->attr & kPolyClosed) && options.solid;
  POLY *rim1 = nullptr, *rim2 = nullptr;
  EDGE *rimLast1 = nullptr, *rimLast2 = nullptr;
  if (rims) {
    rim1 = NewPoly();
    rim2 = NewPoly();
  }

  POLY *H = profile, *closing = nullptr, *startCap = nullptr;
  POLY *faces = nullptr, *tail = nullptr;
  bool failed = false;
  if (closedPath) {
    PlaneEq mitre;
    MitrePlane(&P[pathPoints - 1], &P[0], &P[1], &mitre);
    Vec3 dir = Sub(P[1], P[0]);
    H = CopyPolyToPlaneAlong(profile, &dir, &mitre);
    if (!H) {
      dir = Scaled(dir, -1);
      H = CopyPolyToPlaneAlong(profile, &dir, &mitre);
    }
    if (!H) failed = true;
    else closing = CopyPolyGeometry(H);
  }
  // the side faces of each segment but the last
  for (int i = 0; !failed && i + 2 < count; ++i) {
    PlaneEq mitre;
    MitrePlane(&P[i], &P[i + 1], &P[i + 2], &mitre);
    Vec3 dir = Sub(P[i + 1], P[i]);
    POLY* Q = CopyPolyToPlaneAlong(H, &dir, &mitre);
    if (!Q) {
      failed = true;
      break;
    }
    if (rims) {
      AppendSharedPoint(rim1, &rimLast1, H->edges->point);
      AppendSharedPoint(rim2, &rimLast2, LastPoint(H));
    }
    POLY* made = LoftPair(H, Q);
    if (made) {
      if (tail) tail->link = made;
      else faces = made;
      tail = made;
      while (tail->link) tail = static_cast<POLY*>(tail->link);
    }
    if (H == profile) startCap = profile;  // open path: the profile is the start cap
    else FreePolyNext(H);
    H = Q;
  }
  POLY* R = nullptr;
  if (!failed) {
    if (rims) {
      AppendSharedPoint(rim1, &rimLast1, H->edges->point);
      AppendSharedPoint(rim2, &rimLast2, LastPoint(H));
    }
    if (closedPath) {
      R = closing;
      closing = nullptr;
    } else {
      PlaneEq end = EndPlane(P, count, profilePoints, nF, options.endMode);
      Vec3 dir = Sub(P[count - 1], P[count - 2]);
      R = CopyPolyToPlaneAlong(H, &dir, &end);
    }
    if (!R) failed = true;
  }
  if (!failed) {
    POLY* made = LoftPair(H, R);
    if (made) {
      if (tail) tail->link = made;
      else faces = made;
      tail = made;
    }
    if (H == profile) startCap = profile;
    else FreePolyNext(H);
    H = nullptr;
  }
  FreeMem(P);
  if (failed) {
    // what was made is freed; the profile stays the caller's
    if (H && H != profile) FreePolyNext(H);
    if (closing) FreePolyNext(closing);
    FreeChain(faces);
    if (rim1) FreePolyNext(rim1);
    if (rim2) FreePolyNext(rim2);
    return nullptr;
  }
  return FinishSweep(faces, startCap, R, caps, rim1, rim2);
}

// ---- sweeping placed copies -------------------------------------------------------------------

// A polygon sharing the points of the source, with its attributes and a private plane like its.
static POLY* SharingCopy(POLY* source) {
  POLY* copy = NewPoly();
  if (!copy) return nullptr;
  EDGE* last = nullptr;
  for (EDGE* e = source->edges; e; e = e->next) {
    EDGE* cell = NewEdgeOnVrtx(e->point);
    if (cell) cell->flags = e->flags;
    AppendCell(copy, &last, cell);
  }
  copy->state = source->state & kStateCopyMask;
  copy->attr = source->attr;
  copy->drawFlags = source->drawFlags;
  if (source->plane) SetPrivatePlane(copy, &source->plane->eq);
  return copy;
}

// The copies of a closed path close on common points: the second-to-last is moved onto the
// mitre plane at the last path vertex, the last is that one moved onto the mitre plane at P0,
// and the first shares the last one's points. 0 when a move fails.
static int CloseCopyRing(POLY** copies, int n, const Vec3* P, int m) {
  PlaneEq mitre;
  MitrePlane(&P[m - 2], &P[m - 1], &P[0], &mitre);
  Vec3 dir = Sub(P[m - 1], P[m - 2]);
  POLY* moved = CopyPolyToPlaneAlong(copies[n - 2], &dir, &mitre);
  if (!moved) return 0;
  FreePolyNext(copies[n - 2]);
  copies[n - 2] = moved;
  MitrePlane(&P[m - 1], &P[0], &P[1], &mitre);
  dir = Sub(P[0], P[m - 1]);
  POLY* last = CopyPolyToPlaneAlong(moved, &dir, &mitre);
  if (!last) return 0;
  FreePolyNext(copies[n - 1]);
  copies[n - 1] = last;
  POLY* first = SharingCopy(last);
  if (!first) return 0;
  FreePolyNext(copies[0]);
  copies[0] = first;
  return 1;
}

// The chain holds a copy at every path vertex (and at P0 again for a closed path), the first
// being the profile; it is consumed. Null when the counts do not match or a move fails.
POLY* SweepFromCopies(POLY* chain, POLY* path, const SweepOptions& options) {
  int n = 0;
  for (Node* c = chain; c; c = c->link) ++n;
  int m = 0;
  if (path)
    for (EDGE* e = path->edges; e && m < path->count; e = e->next) ++m;
  const bool closedPath = path && (path->attr & kPolyClosed);
  POLY** copies = n > 0 ? (POLY**)AllocMem(sizeof(POLY*) * (size_t)n) : nullptr;
  Vec3* P = m > 0 ? (Vec3*)AllocMem(sizeof(Vec3) * (size_t)m) : nullptr;
  bool failed = !copies || !P || m < 2 || n != (closedPath ? m + 1 : m);
  if (copies) {
    int i = 0;
    for (Node* c = chain; c; c = c->link) copies[i++] = static_cast<POLY*>(c);
    for (i = 0; i < n; ++i) copies[i]->link = nullptr;
  }
  if (P) {
    int i = 0;
    for (EDGE* e = path->edges; e && i < m; e = e->next) P[i++] = e->point->pos;
  }
  if (!failed && copies[0]->count < 2) failed = true;
  if (!failed && closedPath) failed = !CloseCopyRing(copies, n, P, m);
  if (!failed && !closedPath) {
    Vec3 nF = ProfileNormal(copies[0]);
    PlaneEq end = EndPlane(P, m, copies[0]->count, nF, options.endMode);
    Vec3 dir = Sub(P[m - 1], P[m - 2]);
    POLY* last = CopyPolyToPlaneAlong(copies[n - 2], &dir, &end);
    if (last) {
      FreePolyNext(copies[n - 1]);
      copies[n - 1] = last;
    } else {
      failed = true;
    }
  }
  if (failed) {
    for (int i = 0; copies && i < n; ++i) FreePolyNext(copies[i]);
    if (!copies) FreeChain(chain);
    if (copies) FreeMem(copies);
    if (P) FreeMem(P);
    return nullptr;
  }
  FreeMem(P);
  const bool caps = !closedPath;
  const bool rims = closedPath && !(copies[0]->attr & kPolyClosed) && options.solid;
  POLY *rim1 = nullptr, *rim2 = nullptr;
  EDGE *rimLast1 = nullptr, *rimLast2 = nullptr;
  if (rims) {
    rim1 = NewPoly();
    rim2 = NewPoly();
  }
  POLY *faces = nullptr, *tail = nullptr, *startCap = nullptr;
  for (int i = 0; i + 1 < n; ++i) {
    POLY* H = copies[i];
    if (rims) {
      AppendSharedPoint(rim1, &rimLast1, H->edges->point);
      AppendSharedPoint(rim2, &rimLast2, LastPoint(H));
    }
    POLY* made = LoftPair(H, copies[i + 1]);
    if (made) {
      if (tail) tail->link = made;
      else faces = made;
      tail = made;
      while (tail->link) tail = static_cast<POLY*>(tail->link);
    }
    if (i == 0 && caps) startCap = H;
    else FreePolyNext(H);
  }
  POLY* R = copies[n - 1];
  FreeMem(copies);
  return FinishSweep(faces, startCap, R, caps, rim1, rim2);
}
