// Draping outlines over target polygons along a direction. A section of the targets in a wall
// plane is split into pieces that are monotone across the wall, the pieces are merged into one
// envelope (the near one, met first when coming from the side the direction points to, or the
// farSide one), and a segment or a whole outline is laid on that envelope. The point-array work is
// done on point polygons; the public operations take and give POLYs.
#include "geometry/geometry.h"

#include <math.h>
#include <stdlib.h>

#include "model/model.h"

// The axes of one wall: c := P . s orders points across it, h := P . d says how farSide along the
// direction a point lies.
struct WallAxes {
  Vec3 s;
  Vec3 d;
};

static double Across(const WallAxes& w, const Vec3& p) { return VecDot(&p, &w.s); }
static double Along(const WallAxes& w, const Vec3& p) { return VecDot(&p, &w.d); }

static Vec3 Lerp(const Vec3& a, const Vec3& b, double t) {
  return Vec3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

static PointPolygon* NewLine(const PlaneEq& plane) {
  PointPolygon* r = NewPointPolygon(0, 0, 0);
  if (r) r->plane = plane;
  return r;
}

// Consecutive repeated points (within kGeomTol) are dropped.
static void DropRepeats(PointPolygon* r) {
  if (r->count < 2) return;
  int kept = 1;
  for (int i = 1; i < r->count; ++i)
    if (!SamePointTol(&r->points[kept - 1], &r->points[i])) r->points[kept++] = r->points[i];
  r->count = kept;
}

static void ReverseLine(PointPolygon* r) {
  for (int i = 0, j = r->count - 1; i < j; ++i, --j) {
    Vec3 t = r->points[i];
    r->points[i] = r->points[j];
    r->points[j] = t;
  }
}

static void MakeIncreasing(const WallAxes& w, PointPolygon* r) {
  if (r->count >= 2 && Across(w, r->points[0]) > Across(w, r->points[r->count - 1]))
    ReverseLine(r);
}

// Puts a finished piece at the end of the list (two points at least), or frees it.
static void FinishPiece(PointPolygon* piece, PointPolygon** list) {
  if (!piece) return;
  DropRepeats(piece);
  if (piece->count < 2) {
    FreePointPolygon(piece);
    return;
  }
  piece->flags = 0;
  piece->next = nullptr;
  while (*list) list = &(*list)->next;
  *list = piece;
}

// The pieces of the point list that are strictly monotone in c, in the list's order. A stretch
// that runs parallel to the direction ends a piece and belongs to none, so no piece begins or
// ends with one; a closed list goes on along its closing edge.
static void SplitPieces(const WallAxes& w, const Vec3* p, int n, bool closed,
                        const PlaneEq& plane, PointPolygon** list) {
  if (n < 2) return;
  int edges = closed ? n : n - 1;
  PointPolygon* piece = NewLine(plane);
  if (!piece) return;
  PointPolygonAddPoint(piece, &p[0]);
  int travel = 0;  // +1 or -1 once the piece has a direction
  for (int k = 0; k < edges; ++k) {
    const Vec3& a = p[k];
    const Vec3& b = p[(k + 1) % n];
    double delta = Across(w, b) - Across(w, a);
    if (fabs(delta) <= kGeomTol) {  // parallel to the direction
      FinishPiece(piece, list);
      piece = NewLine(plane);
      if (!piece) return;
      PointPolygonAddPoint(piece, &b);
      travel = 0;
      continue;
    }
    int sign = delta > 0 ? 1 : -1;
    if (travel != 0 && sign != travel) {  // turns back: a new piece from a
      FinishPiece(piece, list);
      piece = NewLine(plane);
      if (!piece) return;
      PointPolygonAddPoint(piece, &a);
    }
    PointPolygonAddPoint(piece, &b);
    travel = sign;
  }
  FinishPiece(piece, list);
}

// The point of the increasing line r at c, or false when c lies outside its range.
static bool PointAt(const WallAxes& w, const PointPolygon* r, double c, Vec3* out) {
  int n = r->count;
  if (n < 2) return false;
  double first = Across(w, r->points[0]), last = Across(w, r->points[n - 1]);
  if (c < first - kGeomTol || c > last + kGeomTol) return false;
  int i = 0;
  while (i < n - 2 && Across(w, r->points[i + 1]) < c) ++i;
  double c0 = Across(w, r->points[i]), c1 = Across(w, r->points[i + 1]);
  double t = c1 - c0 > 0 ? (c - c0) / (c1 - c0) : 0.0;
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  *out = Lerp(r->points[i], r->points[i + 1], t);
  return true;
}

static int CompareDoubles(const void* a, const void* b) {
  double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// True when b is to be kept rather than a: it lies further along the direction (less farSide for
// the farSide envelope) by more than kGeomTol.
static bool Prefer(double ha, double hb, bool farSide) {
  return farSide ? hb < ha - kGeomTol : hb > ha + kGeomTol;
}

// The envelope of two increasing lines: over every stretch between the c values of their
// vertices the one kept, with the crossing points where they change places.
static PointPolygon* MergeTwo(const WallAxes& w, const PointPolygon* A, const PointPolygon* B,
                              bool farSide) {
  int total = A->count + B->count;
  double* cs = static_cast<double*>(Allocate(sizeof(double) * (size_t)total));
  PointPolygon* out = NewLine(A->plane);
  if (!cs || !out) {
    if (cs) Free(cs);
    FreePointPolygon(out);
    return nullptr;
  }
  int m = 0;
  for (int i = 0; i < A->count; ++i) cs[m++] = Across(w, A->points[i]);
  for (int i = 0; i < B->count; ++i) cs[m++] = Across(w, B->points[i]);
  qsort(cs, (size_t)m, sizeof(double), CompareDoubles);
  int distinct = 0;
  for (int i = 0; i < m; ++i)
    if (distinct == 0 || cs[i] - cs[distinct - 1] > kGeomTol) cs[distinct++] = cs[i];

  bool hadA = false, hadB = false;
  Vec3 prevA = {0, 0, 0}, prevB = {0, 0, 0};
  for (int k = 0; k < distinct; ++k) {
    Vec3 pa = {0, 0, 0}, pb = {0, 0, 0};
    bool hasA = PointAt(w, A, cs[k], &pa), hasB = PointAt(w, B, cs[k], &pb);
    if (hasA && hasB && hadA && hadB) {  // both cover the stretch: do they cross on it?
      double d0 = Along(w, prevA) - Along(w, prevB), d1 = Along(w, pa) - Along(w, pb);
      if ((d0 > kGeomTol && d1 < -kGeomTol) || (d0 < -kGeomTol && d1 > kGeomTol)) {
        Vec3 x = Lerp(prevA, pa, d0 / (d0 - d1));
        PointPolygonAddPoint(out, &x);
      }
    }
    if (hasA && (!hasB || !Prefer(Along(w, pa), Along(w, pb), farSide)))
      PointPolygonAddPoint(out, &pa);
    else if (hasB)
      PointPolygonAddPoint(out, &pb);
    hadA = hasA;
    hadB = hasB;
    prevA = pa;
    prevB = pb;
  }
  if (cs) Free(cs);
  return out;
}

// The envelope of a list of monotone pieces (freed): one increasing line, or null.
static PointPolygon* MergePieces(const WallAxes& w, PointPolygon* pieces, bool farSide) {
  PointPolygon* envelope = nullptr;
  while (pieces) {
    PointPolygon* piece = pieces;
    pieces = piece->next;
    piece->next = nullptr;
    MakeIncreasing(w, piece);
    if (!envelope) {
      envelope = piece;
      continue;
    }
    PointPolygon* merged = MergeTwo(w, envelope, piece, farSide);
    FreePointPolygon(piece);
    if (merged) {
      FreePointPolygon(envelope);
      envelope = merged;
    }
  }
  if (envelope) {
    DropRepeats(envelope);
    envelope->flags = 0;
    if (envelope->count < 2) envelope = FreePointPolygonList(envelope);
  }
  return envelope;
}

// The axes of a wall with normal n; false when the direction is (nearly) normal to it.
static bool AxesOf(const Vec3& direction, const Vec3& n, WallAxes* w) {
  VecCross(&w->s, &direction, &n);
  if (VecLength(&w->s) < kGeomTol) return false;
  VecNormalize(&w->s, &w->s);
  w->d = direction;
  return true;
}

// The envelope of the monotone pieces of the record (its points and closed flag, its plane).
static PointPolygon* RecordEnvelope(const PointPolygon* r, const Vec3& direction, bool farSide) {
  WallAxes w;
  Vec3 n = {r->plane.a, r->plane.b, r->plane.c};
  if (!AxesOf(direction, n, &w)) return nullptr;
  PointPolygon* pieces = nullptr;
  SplitPieces(w, r->points, r->count, (r->flags & kPtClosed) != 0, r->plane, &pieces);
  return MergePieces(w, pieces, farSide);
}

static bool UnitDirection(Vec3* direction) {
  VecNormalize(direction, direction);
  return VecLength(direction) > 0.5;
}

static POLY* LineToPoly(PointPolygon* line) {
  if (!line) return nullptr;
  POLY* result = PointPolygonToPoly(line);
  FreePointPolygon(line);
  return result;
}

static POLY* SplitMonotone(POLY* polygon, Vec3* direction, bool farSide) {
  if (!polygon || !polygon->plane || !UnitDirection(direction)) return nullptr;
  PointPolygon* r = PolyToPointPolygon(polygon);
  if (!r) return nullptr;
  r->plane = polygon->plane->eq;
  PointPolygon* envelope = RecordEnvelope(r, *direction, farSide);
  FreePointPolygon(r);
  return LineToPoly(envelope);
}

POLY* SplitMonotoneChains(POLY* polygon, Vec3* direction) {
  return SplitMonotone(polygon, direction, false);
}

POLY* SplitMonotoneChainsFar(POLY* polygon, Vec3* direction) {
  return SplitMonotone(polygon, direction, true);
}

static POLY* ChainEnvelope(POLY* chain, Vec3* direction, bool farSide) {
  if (!chain || !chain->plane || !UnitDirection(direction)) return nullptr;
  PlaneEq plane = chain->plane->eq;
  WallAxes w;
  Vec3 n = {plane.a, plane.b, plane.c};
  if (!AxesOf(*direction, n, &w)) return nullptr;
  PointPolygon* pieces = nullptr;
  for (POLY* p = chain; p; p = static_cast<POLY*>(p->link)) {
    PointPolygon* r = PolyToPointPolygon(p);
    if (!r) continue;
    if (r->count >= 2) SplitPieces(w, r->points, r->count, false, plane, &pieces);
    FreePointPolygon(r);
  }
  return LineToPoly(MergePieces(w, pieces, farSide));
}

POLY* EnvelopeAlongDir(POLY* chain, Vec3* direction) {
  return ChainEnvelope(chain, direction, false);
}

POLY* EnvelopeAlongDirFar(POLY* chain, Vec3* direction) {
  return ChainEnvelope(chain, direction, true);
}

PointPolygon* CoverEnvelope(LINK* targets, const PlaneEq* plane, const Vec3* direction,
                            int farSide) {
  PointPolygon* cover = CutCoverFromPolys(targets, plane);
  if (!cover) return nullptr;
  PointPolygon* envelope = nullptr;
  if (cover->count > 0) {
    cover->plane = *plane;
    envelope = RecordEnvelope(cover, *direction, farSide != 0);
  }
  FreePointPolygonList(cover);
  return envelope;
}

// The draped line of one segment as a point list on the wall plane, from above p0 to above p1.
static PointPolygon* DrapeLine(const Vec3* p0, const Vec3* p1, LINK* targets,
                               const Vec3& direction) {
  Vec3 e, N, s;
  VecSub(&e, p1, p0);
  if (VecLength(&e) < kGeomTol) return nullptr;
  VecNormalize(&e, &e);
  VecCross(&N, &direction, &e);
  if (VecLength(&N) < kGeomTol) return nullptr;  // parallel to the direction: no wall
  VecNormalize(&N, &N);
  PlaneEq wall = {N.x, N.y, N.z, -VecDot(&N, p0)};
  VecCross(&s, &N, &direction);
  VecNormalize(&s, &s);
  WallAxes w = {s, direction};

  PointPolygon* E = CoverEnvelope(targets, &wall, &direction, 0);
  if (!E) return nullptr;
  MakeIncreasing(w, E);
  Vec3 a = *p0, b = *p1;
  bool swapped = Across(w, a) > Across(w, b);
  if (swapped) {
    a = *p1;
    b = *p0;
  }
  double s0 = Across(w, a), s1 = Across(w, b);
  double first = Across(w, E->points[0]), last = Across(w, E->points[E->count - 1]);
  PointPolygon* line = nullptr;
  Vec3 q0 = {0, 0, 0}, q1 = {0, 0, 0};
  if (first <= s0 + kGeomTol && last >= s1 - kGeomTol && last - first > kGeomTol &&
      PointAt(w, E, s0, &q0) && PointAt(w, E, s1, &q1)) {
    line = NewLine(wall);
    if (line) {
      PointPolygonAddPoint(line, &q0);
      for (int i = 0; i < E->count; ++i) {
        double c = Across(w, E->points[i]);
        if (c > s0 && c < s1) PointPolygonAddPoint(line, &E->points[i]);
      }
      PointPolygonAddPoint(line, &q1);
      DropRepeats(line);
      if (swapped) ReverseLine(line);
    }
  }
  FreePointPolygon(E);
  return line;
}

POLY* DrapeSegment(const Vec3* p0, const Vec3* p1, LINK* targets, Vec3* direction) {
  if (!UnitDirection(direction)) return nullptr;
  return LineToPoly(DrapeLine(p0, p1, targets, *direction));
}

POLY* ProjectPolyOnPlane(POLY* polygon, LINK* targets, Vec3* direction) {
  if (!polygon || !UnitDirection(direction)) return nullptr;
  PointPolygon* source = PolyToPointPolygon(polygon);
  if (!source) return nullptr;
  POLY* result = NewPoly();
  if (!result) {
    FreePointPolygon(source);
    return nullptr;
  }
  int n = source->count;
  int edges = (polygon->attr & kPolyClosed) ? n : n - 1;
  EdgeCursor cells = StartEdges(result);
  bool failed = false;  // out of memory, or more corners than a polygon holds
  for (int k = 0; k < edges && !failed; ++k) {
    PointPolygon* line = DrapeLine(&source->points[k], &source->points[(k + 1) % n], targets,
                                   *direction);
    if (!line) continue;
    for (int i = 0; i < line->count && !failed; ++i) {
      EDGE* cell = AppendNewVertex(&cells);
      if (cell)
        cell->point->pos = line->points[i];
      else
        failed = true;
    }
    FreePointPolygon(line);
  }
  FreePointPolygon(source);
  if (failed || result->count == 0) {
    FreePolyChain(result);
    return nullptr;
  }
  result->state = (uint8_t)(polygon->state & kStateCopyMask);
  result->attr = polygon->attr;
  result->drawFlags = polygon->drawFlags;
  result->count = (uint16_t)RemoveDuplicateVrtx(result->edges);
  return result;
}
