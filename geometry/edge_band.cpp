// The curtain faces of one edge projected along a direction onto target polygons. The targets
// are cut by the curtain plane (the plane holding the edge and the direction); the sections
// are clipped to the band between the edge's two ends, worked in the band's frame (u across
// the band, v along the direction), and the clipped sections that cross the band are joined
// with the edge and with each other. Sections lying behind the edge (against the direction)
// are not met by the curtain and give no face.
#include "geometry/geometry.h"

#include <math.h>

#include "model/model.h"

static const int kBefore = -1, kInside = 0, kBeyond = 1;

static int BandClass(double u, double length) {
  if (u < kGeomTol) return kBefore;
  if (u >= length - kGeomTol) return kBeyond;
  return kInside;
}

// The point where the segment a-b meets the boundary of the class (u = 0 or u = length).
static Vec3 BoundaryPoint(const Vec3& a, const Vec3& b, int boundary, double length) {
  double u = boundary == kBefore ? 0.0 : length;
  double v = a.y;
  if (a.x != b.x) v = (b.y * a.x - a.y * b.x + (a.y - b.y) * u) / (a.x - b.x);
  return Vec3{u, v, 0.0};
}

static int StartFlag(int boundary) { return boundary == kBefore ? kPtStartNear : kPtStartFar; }
static int EndFlag(int boundary) { return boundary == kBefore ? kPtEndNear : kPtEndFar; }

// A new piece in the band frame of the cover record.
static PointPolygon* NewPiece(const PointPolygon* cover, int flags) {
  PointPolygon* piece = NewPointPolygon(0, 0, 0);
  if (!piece) return nullptr;
  piece->plane = cover->plane;
  piece->frameOrigin = cover->frameOrigin;
  piece->frameX = cover->frameX;
  piece->flags = kPtLocalFrame | flags;
  return piece;
}

static void PushFront(PointPolygon** list, PointPolygon* r) {
  if (!r) return;
  r->next = *list;
  *list = r;
}

// Clips one cover record (in the band frame) to the band; the pieces go in front of the list.
static void ClipToBand(const PointPolygon* cover, double length, PointPolygon** pieces) {
  int m = cover->count;
  if (m <= 0) return;
  const Vec3* p = cover->points;
  bool closed = (cover->flags & kPtClosed) != 0;
  int start = 0;
  if (closed && BandClass(p[0].x, length) == kInside) {
    start = -1;
    for (int i = 0; i < m && start < 0; ++i)
      if (BandClass(p[i].x, length) != kInside) start = i;
    if (start < 0) return;  // wholly inside the band: it meets neither boundary
  }
  int segments = closed ? m : m - 1;
  PointPolygon* piece = nullptr;
  const Vec3* a = &p[start];
  int ca = BandClass(a->x, length);
  if (ca == kInside) {  // an open record that starts inside
    piece = NewPiece(cover, 0);
    if (piece) PointPolygonAddPoint(piece, a);
  }
  for (int k = 1; k <= segments; ++k) {
    const Vec3* b = &p[(start + k) % m];
    int cb = BandClass(b->x, length);
    if (ca == kInside && cb == kInside) {
      if (piece) PointPolygonAddPoint(piece, b);
    } else if (ca == kInside) {
      Vec3 q = BoundaryPoint(*a, *b, cb, length);
      if (piece) {
        PointPolygonAddPoint(piece, &q);
        piece->flags |= EndFlag(cb);
        PushFront(pieces, piece);
      }
      piece = nullptr;
    } else if (cb == kInside) {
      Vec3 q = BoundaryPoint(*a, *b, ca, length);
      piece = NewPiece(cover, StartFlag(ca));
      if (piece) {
        PointPolygonAddPoint(piece, &q);
        PointPolygonAddPoint(piece, b);
      }
    } else if (ca != cb) {  // across the whole band
      Vec3 q0 = BoundaryPoint(*a, *b, ca, length), q1 = BoundaryPoint(*a, *b, cb, length);
      PointPolygon* jump = NewPiece(cover, StartFlag(ca) | EndFlag(cb));
      if (jump) {
        PointPolygonAddPoint(jump, &q0);
        PointPolygonAddPoint(jump, &q1);
        PushFront(pieces, jump);
      }
    }
    a = b;
    ca = cb;
  }
  PushFront(pieces, piece);  // an open record that ends inside: dropped later
}

// Whether some point of the piece lies behind the edge: against the direction, on the side
// of the edge's line (v = u * rise / length in the band frame) that the projection leaves. A
// section there is never met by the curtain hanging from the edge.
static bool LiesBehindEdge(const PointPolygon* r, double length, double rise) {
  for (int i = 0; i < r->count; ++i)
    if (r->points[i].y < r->points[i].x * rise / length - kGeomTol) return true;
  return false;
}

// Keeps the pieces that run from one boundary to the other and lie ahead of the edge, turned
// to run from the near one, sorted by the v of their first point; the others are freed.
static PointPolygon* KeepCrossingPieces(PointPolygon* pieces, double length, double rise) {
  PointPolygon* kept = nullptr;
  while (pieces) {
    PointPolygon* r = pieces;
    pieces = r->next;
    r->next = nullptr;
    int ends = r->flags & (kPtStartNear | kPtStartFar | kPtEndNear | kPtEndFar);
    if (ends == (kPtStartFar | kPtEndNear)) {
      ReversePointPolygon(r);
      r->flags &= ~(kPtStartFar | kPtEndNear | kPtClockwise);
      r->flags |= kPtStartNear | kPtEndFar;
    } else if (ends != (kPtStartNear | kPtEndFar)) {
      FreePointPolygon(r);
      continue;
    }
    if (LiesBehindEdge(r, length, rise)) {
      FreePointPolygon(r);
      continue;
    }
    PointPolygon** at = &kept;
    while (*at && (*at)->points[0].y <= r->points[0].y) at = &(*at)->next;
    r->next = *at;
    *at = r;
  }
  return kept;
}

POLY* ProjectEdgeOnPolys(const Vec3* p0, const Vec3* p1, LINK* targets, Vec3* direction,
                         void* unused) {
  VecNormalize(direction, direction);
  Vec3 U = *direction, E, N, X;
  VecSub(&E, p1, p0);
  if (VecLength(&E) < kGeomTol) return nullptr;
  VecCross(&N, &E, &U);
  if (VecLength(&N) < kGeomTol) return nullptr;
  VecNormalize(&N, &N);
  PlaneEq curtain = {N.x, N.y, N.z, -VecDot(&N, p0)};
  VecCross(&X, &U, &N);
  VecNormalize(&X, &X);
  double length = VecDot(&E, &X);

  PointPolygon* cover = CutCoverFromPolys(targets, &curtain);
  if (!cover) return nullptr;
  PointPolygon* pieces = nullptr;
  for (PointPolygon* r = cover; r; r = r->next) {
    Vec3 x = X;
    if (ToLocalFrame(r, p0, &x)) ClipToBand(r, length, &pieces);
  }
  FreePointPolygonList(cover);
  pieces = KeepCrossingPieces(pieces, length, VecDot(&E, &U));
  if (!pieces) return nullptr;

  // the curtain face: the edge and the first section
  FromLocalFrame(pieces);
  PointPolygon* face = NewPointPolygon(0, 0, 0);
  if (!face) {
    FreePointPolygonList(pieces);
    return nullptr;
  }
  face->plane = curtain;
  face->flags = kPtClosed;
  PointPolygonAddPoint(face, p0);
  PointPolygonAddPoints(face, pieces->points, pieces->count);
  PointPolygonAddPoint(face, p1);
  // the faces between consecutive sections: each section with the next one reversed; the
  // last section is no face of its own
  PointPolygon* last = pieces;
  if (pieces->next) {
    face->next = pieces;
    for (PointPolygon* r = pieces; r->next; r = r->next) {
      PointPolygon* next = r->next;
      FromLocalFrame(next);
      for (int i = next->count - 1; i >= 0; --i) PointPolygonAddPoint(r, &next->points[i]);
      r->flags = kPtClosed;
      if (!next->next) {
        last = next;
        r->next = nullptr;
        break;
      }
    }
  }
  POLY* result = PointPolygonListToPolys(face);
  FreePointPolygonList(face);
  FreePointPolygon(last);
  return result;
}
