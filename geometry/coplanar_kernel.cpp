// The coplanar polygon kernel: polygons of one plane compared in a two-dimensional frame of
// that plane. Projecting points into a plane frame (into the working coordinates of each
// VRTX), the point-in-polygon test with its border tolerance, rings of vertex cells, the
// test of two segments, and IntersectPolys, which inserts every crossing of two outlines as a
// pair of partnered intersection nodes for the outline tracers of the cut-out and join code.
#include "geometry/geometry.h"

#include <math.h>

#include "model/model.h"

// The warnings of the kernel.
static const int kMsgNoMemory = 9001;
static const int kMsgPlaceIntersectPolys = 9243;
static const int kMsgPlaceRemoveCrossings = 9245;
static const int kMsgRingLeftClosed = 9246;
static const int kMsgCountMismatch = 9247;

static double U(const EDGE* e) { return e->point->proj.x; }
static double V(const EDGE* e) { return e->point->proj.y; }

static double Cross2(double pu, double pv, double qu, double qv) { return pu * qv - pv * qu; }

// ---------------------------------------------------------------------------------------------
// Frame projection
// ---------------------------------------------------------------------------------------------

int ProjectPolyToAxes(POLY* poly, const Vec3 frame[3]) {
  if (!poly) return 0;
  const Vec3& origin = frame[0];
  const Vec3& uAxis = frame[1];
  const Vec3& normal = frame[2];
  Vec3 vAxis;
  VecCross(&vAxis, &normal, &uAxis);
  double minU = kNoValue, minV = kNoValue, maxU = -kNoValue, maxV = -kNoValue;
  int off = 0;
  int n = 0;
  for (EDGE* e = poly->edges; e && n < poly->count; e = e->next, ++n) {
    e->flags &= (uint8_t)~kEdgeCrossing;
    VRTX* p = e->point;
    p->viewStamp = 0;
    Vec3 d;
    VecSub(&d, &p->pos, &origin);
    double u = VecDot(&d, &uAxis), v = VecDot(&d, &vAxis), w = VecDot(&d, &normal);
    p->proj = Vec3{u, v, w};
    if (u < minU) minU = u;
    if (u > maxU) maxU = u;
    if (v < minV) minV = v;
    if (v > maxV) maxV = v;
    if (fabs(w) > kCoplanarTol) ++off;
  }
  poly->screenMin.x = minU;
  poly->screenMin.y = minV;
  poly->screenMax.x = maxU;
  poly->screenMax.y = maxV;
  poly->viewStamp = 0;
  return off == 0 ? 1 : 0;
}

int ProjectPolyToFrame(POLY* poly, PLANE* plane) {
  if (!poly || !plane) return 0;
  Vec3 frame[3] = {plane->origin, plane->uAxis, plane->normal};
  return ProjectPolyToAxes(poly, frame);
}

// ---------------------------------------------------------------------------------------------
// Point in polygon
// ---------------------------------------------------------------------------------------------

// The crossings of the ray towards decreasing u with one ring, or a negative border result.
static int RingCrossings(const POLY* ring, double x, double y, int* crossings) {
  const double t = kGeomTol;
  EDGE* first = ring->edges;
  if (!first) return 0;
  EDGE* a = first;
  int prevDir = 0;
  for (int i = 0; i < ring->count && a; ++i) {
    EDGE* b = (a->next && i + 1 < ring->count) ? a->next : first;
    double au = U(a), av = V(a), bu = U(b), bv = V(b);
    double dy = bv - av, dx = bu - au;
    bool spans = (dy > 0 && av <= y && y < bv) || (dy < 0 && bv <= y && y < av);
    if (spans && fabs(dy) > t) {
      if (dx > 0) {
        if (x + t <= au) {
        } else if (x - t >= bu) {
          ++*crossings;
        } else {
          double xi = (y - av) * dx / dy + au;
          if (fabs((xi - x) * dy / hypot(dx, dy)) < t) return -1;
          if (xi < x) ++*crossings;
        }
      } else if (dx < 0) {
        if (x + t <= bu) {
        } else if (x - t >= au) {
          ++*crossings;
        } else {
          double xi = (y - av) * dx / dy + au;
          if (fabs((xi - x) * dy / hypot(dx, dy)) < t) return -1;
          if (xi < x) ++*crossings;
        }
      } else {
        if (fabs(au - x) < t) return -1;
        if (au < x) ++*crossings;
      }
    } else if (spans) {
      double lo = au < bu ? au : bu, hi = au < bu ? bu : au;
      if (x + t > lo && x - t < hi) return -1;
      if (x > hi) ++*crossings;
    } else if (fabs(dy) < t) {
      if (fabs(dx) < t) {
        if (hypot(x - au, y - av) < t || hypot(x - bu, y - bv) < t) return -1;
      } else {
        double lo = au < bu ? au : bu, hi = au < bu ? bu : au;
        if (x + t > lo && x - t < hi) {
          double yl = (x - au) * dy / dx + av;
          if (fabs(y - yl) < t) return -1;
        }
      }
    }
    int dir = dy > t ? 1 : dy < -t ? -1 : 0;
    if (a == first) {
      if (hypot(x - au, y - av) < t) return -2;
    } else if (prevDir == 1 && dir == -1) {
      double s = y - av;
      if (s >= 0 && fabs(x - au) < t - s) return -2;
    } else if (prevDir == -1 && dir == 1) {
      double s = av - y;
      if (s >= 0 && fabs(x - au) < t - s) return -2;
    }
    prevDir = dir;
    a = a->next;
  }
  return 0;
}

int PointInPoly(POLY* poly, double x, double y, int outerOnly) {
  if (!poly || !(poly->attr & kPolyClosed)) return 0;
  int crossings = 0;
  int r = RingCrossings(poly, x, y, &crossings);
  if (r < 0) return r;
  if (!outerOnly) {
    for (Node* h = poly->chain; h; h = NextSibling(h)) {
      r = RingCrossings(static_cast<POLY*>(h), x, y, &crossings);
      if (r < 0) return r;
    }
  }
  return crossings & 1;
}

// ---------------------------------------------------------------------------------------------
// Rings, segments and points
// ---------------------------------------------------------------------------------------------

void CloseVrtxRing(POLY* poly) {
  if (poly && poly->edges && (poly->attr & kPolyClosed)) CloseChainRing(poly->edges);
}

void OpenVrtxRing(POLY* poly) {
  if (poly && poly->edges) OpenChainRing(poly->edges);
}

int SegmentsIntersect2D(const double a[2], const double b[2], const double c[2],
                        const double d[2], double* tAB, double* tCD) {
  const double tol = kCoplanarTol;
  double ex = b[0] - a[0], ey = b[1] - a[1];
  double s1 = Cross2(ex, ey, c[0] - a[0], c[1] - a[1]);
  double s2 = Cross2(ex, ey, d[0] - a[0], d[1] - a[1]);
  if (fabs(s1) < tol && fabs(s2) < tol) return 0;
  double tcd;
  if (fabs(s1) < tol)
    tcd = 0;
  else if (fabs(s2) < tol)
    tcd = 1;
  else if (s1 * s2 > 0)
    return 0;
  else
    tcd = fabs(s1 / (s1 - s2));
  double fx = d[0] - c[0], fy = d[1] - c[1];
  double r1 = Cross2(fx, fy, a[0] - c[0], a[1] - c[1]);
  double r2 = Cross2(fx, fy, b[0] - c[0], b[1] - c[1]);
  double tab;
  if (fabs(r1) < tol)
    tab = 0;
  else if (fabs(r2) < tol)
    tab = 1;
  else if (r1 * r2 > 0)
    return 0;
  else
    tab = fabs(r1 / (r1 - r2));
  if (tAB) *tAB = tab;
  if (tCD) *tCD = tcd;
  return 1;
}

int SamePoint3D(const double p[3], const double q[3]) {
  return hypot(hypot(p[0] - q[0], p[1] - q[1]), p[2] - q[2]) < kGeomTol ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Crossings of two outlines
// ---------------------------------------------------------------------------------------------

static bool Marked(const EDGE* e) { return (e->flags & kEdgeCrossing) != 0; }

// The angle key of a unit direction against d0: falls from 1 to -3 as the direction turns
// clockwise from d0 through a full turn.
static double AngleKey(double d0u, double d0v, double du, double dv) {
  double c = d0u * du + d0v * dv;
  if (du * d0v - dv * d0u < kCoplanarTol) c = -(c + 2);
  return c;
}

static void UnitFrom(const EDGE* x0, const EDGE* x, double* u, double* v) {
  double du = U(x) - U(x0), dv = V(x) - V(x0);
  double len = hypot(du, dv);
  if (len > 0) {
    du /= len;
    dv /= len;
  }
  *u = du;
  *v = dv;
}

// Whether B's outline passes through A's corner at x0 (insert) or only touches it (skip).
static bool AngleTestCrosses(const EDGE* x0, const EDGE* xa, const EDGE* xa2, const EDGE* xb,
                             const EDGE* xb2) {
  double d0u, d0v, du, dv;
  UnitFrom(x0, xa, &d0u, &d0v);
  UnitFrom(x0, xa2, &du, &dv);
  double c1 = AngleKey(d0u, d0v, du, dv);
  UnitFrom(x0, xb, &du, &dv);
  double c2 = AngleKey(d0u, d0v, du, dv);
  UnitFrom(x0, xb2, &du, &dv);
  double c3 = AngleKey(d0u, d0v, du, dv);
  const double tol = kCoplanarTol;
  if (c1 - c2 > tol && c1 - c3 > tol) return false;
  if (c2 - c1 > tol && c3 - c1 > tol) return false;
  return true;
}

// A new intersection cell after `after`, at the parameter t of the edge after -> to.
static EDGE* InsertCrossingCell(POLY* poly, EDGE* after, EDGE* to, double t) {
  if (!CornersFit((long)poly->count + 1)) return nullptr;
  EDGE* cell = NewEdge();
  if (!cell) return nullptr;
  VRTX* p = NewVrtx();
  if (!p) {
    FreeCounted(kCountEdge, cell);
    return nullptr;
  }
  const VRTX* a = after->point;
  const VRTX* b = to->point;
  p->pos = Vec3{a->pos.x + (b->pos.x - a->pos.x) * t, a->pos.y + (b->pos.y - a->pos.y) * t,
                a->pos.z + (b->pos.z - a->pos.z) * t};
  p->proj = Vec3{a->proj.x + (b->proj.x - a->proj.x) * t,
                 a->proj.y + (b->proj.y - a->proj.y) * t,
                 a->proj.z + (b->proj.z - a->proj.z) * t};
  p->viewStamp = 0;
  cell->point = p;
  cell->flags = kEdgeCrossing;
  cell->prev = after;
  cell->next = after->next;
  if (after->next) after->next->prev = cell;
  after->next = cell;
  ++poly->count;
  return cell;
}

static void ClearPartners(POLY* poly) {
  int n = 0;
  for (EDGE* e = poly->edges; e && n < poly->count; e = e->next, ++n) e->partner = nullptr;
}

// The meeting code of two edges A (a1 to a2) and B (b1 to b2): which end points the meeting
// lies on, whether the edges lie on one line, and that the pair was looked at.
const int kMeetAtA1 = 0x01, kMeetAtA2 = 0x02, kMeetAtB1 = 0x04, kMeetAtB2 = 0x08;
const int kMeetAtEnds = kMeetAtA1 | kMeetAtA2 | kMeetAtB1 | kMeetAtB2;
const int kMeetFound = 0x10, kMeetCollinear = 0x20;

// Whether a touching pair is a real crossing (outside the Join command).
static bool TouchCrosses(int code, EDGE* a1, EDGE* a2, EDGE* b1, EDGE* b2, double rP, double rQ,
                         double sR, double sS) {
  const double tol = kCoplanarTol;
  double eu = U(a2) - U(a1), ev = V(a2) - V(a1);
  double fu = U(b2) - U(b1), fv = V(b2) - V(b1);
  // Collinear edges that overlap beyond the shared end point skip the angle test; two edges
  // that only meet end to end, running apart on one line, are a corner touch like any other.
  bool collinear = false;
  if (code & kMeetCollinear) {
    double dAu = (code & kMeetAtA1) ? eu : -eu, dAv = (code & kMeetAtA1) ? ev : -ev;
    double dBu = (code & kMeetAtB1) ? fu : -fu, dBv = (code & kMeetAtB1) ? fv : -fv;
    collinear = dAu * dBu + dAv * dBv > 0;
  }
  switch (code & kMeetAtEnds) {
    case kMeetAtA1:
      if (Marked(a1) || !a1->prev) return false;
      return !(Cross2(fu, fv, U(a1->prev) - U(b1), V(a1->prev) - V(b1)) * rQ > tol);
    case kMeetAtA2:
      if (Marked(a2) || !a2->next) return false;
      return !(Cross2(fu, fv, U(a2->next) - U(b1), V(a2->next) - V(b1)) * rP > tol);
    case kMeetAtB1:
      if (Marked(b1) || !b1->prev) return false;
      return !(Cross2(eu, ev, U(b1->prev) - U(a1), V(b1->prev) - V(a1)) * sS > tol);
    case kMeetAtB2:
      if (Marked(b2) || !b2->next) return false;
      return !(Cross2(eu, ev, U(b2->next) - U(a1), V(b2->next) - V(a1)) * sR > tol);
    case kMeetAtA1 | kMeetAtB1:
      if (Marked(a1) || Marked(b1) || !a1->prev || !b1->prev) return false;
      return collinear || AngleTestCrosses(a1, a2, a1->prev, b2, b1->prev);
    case kMeetAtA2 | kMeetAtB1:
      if (Marked(a2) || Marked(b1) || !a2->next || !b1->prev) return false;
      return collinear || AngleTestCrosses(a2, a1, a2->next, b2, b1->prev);
    case kMeetAtA1 | kMeetAtB2:
      if (Marked(a1) || Marked(b2) || !a1->prev || !b2->next) return false;
      return collinear || AngleTestCrosses(a1, a2, a1->prev, b1, b2->next);
    case kMeetAtA2 | kMeetAtB2:
      if (Marked(a2) || Marked(b2) || !a2->next || !b2->next) return false;
      return collinear || AngleTestCrosses(a2, a1, a2->next, b1, b2->next);
    default:
      return false;
  }
}

// Under the Join command a touch is inserted unless an end point involved is already a node.
static bool JoinTouchInserted(int code, EDGE* a1, EDGE* a2, EDGE* b1, EDGE* b2) {
  if ((code & kMeetAtA1) && Marked(a1)) return false;
  if ((code & kMeetAtA2) && Marked(a2)) return false;
  if ((code & kMeetAtB1) && Marked(b1)) return false;
  if ((code & kMeetAtB2) && Marked(b2)) return false;
  return true;
}

// Gives up after an allocation failure: both outlines lose every intersection node.
static int AbandonCrossings(POLY* a, POLY* b) {
  Warning(kMsgPlaceIntersectPolys, kMsgNoMemory);
  OpenVrtxRing(a);
  OpenVrtxRing(b);
  RemoveIntersectionVrtx(a);
  RemoveIntersectionVrtx(b);
  return 0;
}

int IntersectPolys(POLY* a, POLY* b, int touches) {
  const double tol = kCoplanarTol;
  if (!a || !b || a->viewStamp != 0 || b->viewStamp != 0) return 0;
  if (a->screenMin.x - b->screenMax.x > tol || b->screenMin.x - a->screenMax.x > tol ||
      a->screenMin.y - b->screenMax.y > tol || b->screenMin.y - a->screenMax.y > tol)
    return 0;
  ClearPartners(a);
  ClearPartners(b);
  if (!a->edges || !b->edges) return 0;
  CloseVrtxRing(a);
  CloseVrtxRing(b);
  const bool join = touches != 0;
  int count = 0;
  EDGE* a1 = a->edges;
  while (a1 && a1->next) {
    EDGE* a2 = a1->next;
    double pu = U(a1), pv = V(a1);
    EDGE* b1 = b->edges;
    while (b1 && b1->next) {
      EDGE* b2 = b1->next;
      double qu = U(a2), qv = V(a2);
      double boxMinU = (pu < qu ? pu : qu) - tol, boxMaxU = (pu < qu ? qu : pu) + tol;
      double boxMinV = (pv < qv ? pv : qv) - tol, boxMaxV = (pv < qv ? qv : pv) + tol;
      double ru = U(b1), rv = V(b1), su = U(b2), sv = V(b2);
      bool apart = (ru < boxMinU && su < boxMinU) || (ru > boxMaxU && su > boxMaxU) ||
                   (rv < boxMinV && sv < boxMinV) || (rv > boxMaxV && sv > boxMaxV);
      if (!apart) {
        int code = kMeetFound;
        double tA = 0, tB = 0;
        bool skip = false;
        double eu = qu - pu, ev = qv - pv;
        double sR = Cross2(eu, ev, ru - pu, rv - pv), sS = Cross2(eu, ev, su - pu, sv - pv);
        double rP = 0, rQ = 0;
        if (fabs(sR) < tol && fabs(sS) < tol) {
          if (hypot(ru - pu, rv - pv) < tol) {
            code = kMeetFound | kMeetCollinear | kMeetAtA1 | kMeetAtB1;
          } else if (hypot(su - pu, sv - pv) < tol) {
            code = kMeetFound | kMeetCollinear | kMeetAtA1 | kMeetAtB2, tB = 1;
          } else if (hypot(ru - qu, rv - qv) < tol) {
            code = kMeetFound | kMeetCollinear | kMeetAtA2 | kMeetAtB1, tA = 1;
          } else if (hypot(su - qu, sv - qv) < tol) {
            code = kMeetFound | kMeetCollinear | kMeetAtA2 | kMeetAtB2, tA = 1, tB = 1;
          } else {
            skip = true;
          }
        } else {
          if (fabs(sR) < tol)
            code |= kMeetAtB1, tB = 0;
          else if (fabs(sS) < tol)
            code |= kMeetAtB2, tB = 1;
          else if (sR * sS > 0)
            skip = true;
          else
            tB = fabs(sR / (sR - sS));
          if (!skip) {
            double fu = su - ru, fv = sv - rv;
            rP = Cross2(fu, fv, pu - ru, pv - rv);
            rQ = Cross2(fu, fv, qu - ru, qv - rv);
            if (fabs(rP) < tol)
              code |= kMeetAtA1, tA = 0;
            else if (fabs(rQ) < tol)
              code |= kMeetAtA2, tA = 1;
            else if (rP * rQ > 0)
              skip = true;
            else
              tA = fabs(rP / (rP - rQ));
          }
        }
        if (!skip && (code & kMeetAtEnds)) {
          skip = join ? !JoinTouchInserted(code, a1, a2, b1, b2)
                      : !TouchCrosses(code, a1, a2, b1, b2, rP, rQ, sR, sS);
        }
        if (!skip) {
          EDGE* na = (code & kMeetAtA1) ? a1 : (code & kMeetAtA2) ? a2 : nullptr;
          EDGE* nb = (code & kMeetAtB1) ? b1 : (code & kMeetAtB2) ? b2 : nullptr;
          bool newA = !na, newB = !nb;
          if (newA) na = InsertCrossingCell(a, a1, a2, tA);
          if (!na) return AbandonCrossings(a, b);
          if (newB) nb = InsertCrossingCell(b, b1, b2, tB);
          if (!nb) return AbandonCrossings(a, b);
          na->flags |= kEdgeCrossing;
          nb->flags |= kEdgeCrossing;
          na->partner = nb;
          nb->partner = na;
          ++count;
          if (newA) a2 = na;  // the current A edge now ends at the new point
        }
      }
      b1 = b2;
      if (b1 == b->edges) break;
    }
    a1 = a2;
    if (a1 == a->edges) break;
  }
  OpenVrtxRing(a);
  OpenVrtxRing(b);
  return count;
}

// ---------------------------------------------------------------------------------------------
// Removing intersection nodes, copying stretches, directions and containment
// ---------------------------------------------------------------------------------------------

// Whether the point of a cell lies on the straight segment between two other points, so that
// leaving it out does not change the outline.
static bool BetweenNeighbours(const EDGE* before, const EDGE* cell, const EDGE* after) {
  if (!before || !after || before == cell || after == cell) return false;
  Vec3 ab, ap;
  VecSub(&ab, &after->point->pos, &before->point->pos);
  VecSub(&ap, &cell->point->pos, &before->point->pos);
  double len2 = VecDot(&ab, &ab);
  if (len2 < kGeomTol * kGeomTol) return VecLength(&ap) < kGeomTol;
  double t = VecDot(&ap, &ab) / len2;
  if (t < kSegParamMin || t > kSegParamMax) return false;
  Vec3 off = {ap.x - ab.x * t, ap.y - ab.y * t, ap.z - ab.z * t};
  return VecLength(&off) < kGeomTol;
}

void RemoveIntersectionVrtx(POLY* poly) {
  if (!poly || !poly->edges) return;
  if (poly->edges->prev) {
    Warning(kMsgPlaceRemoveCrossings, kMsgRingLeftClosed);
    OpenVrtxRing(poly);
  }
  bool closed = (poly->attr & kPolyClosed) != 0;
  // A node that the kernel inserted lies on the edge between the kept points around it; a
  // node at one of the polygon's own corners (a crossing exactly at a vertex) keeps its cell.
  EDGE* e = poly->edges;
  while (e) {
    EDGE* next = e->next;
    if (e->flags & kEdgeCrossing) {
      EDGE* before = e->prev;
      EDGE* after = e->next;
      if (closed) {
        if (!before) {
          before = e;
          while (before->next) before = before->next;
        }
        if (!after) after = poly->edges;
      }
      if (BetweenNeighbours(before, e, after) || !before || !after) {
        RemoveEdge(e, poly);
      } else {
        e->flags &= (uint8_t)~(kEdgeCrossing | kEdgeMark);
        e->partner = nullptr;
      }
    } else {
      e->flags &= (uint8_t)~kEdgeMark;
    }
    e = next;
  }
  int kept = 0;
  for (EDGE* c = poly->edges; c; c = c->next) ++kept;
  if (kept != poly->count) Warning(kMsgPlaceRemoveCrossings, kMsgCountMismatch);
}

EDGE* CopyStretchCell(const EDGE* cell) {
  EDGE* copy = NewEdge();
  if (!copy) return nullptr;
  copy->point = RetainVrtx(cell->point);
  copy->flags = (uint8_t)(cell->flags & ~kEdgeCrossing);
  copy->attr = cell->attr;
  return copy;
}

static void FreeCellList(EDGE* list) {
  while (list) {
    EDGE* next = list->next;
    FreeEdge(list);
    list = next;
  }
}

EDGE* CopyVrtxChain(EDGE* start, EDGE* end, int forward) {
  if (!start) return nullptr;
  EDGE* first = nullptr;
  EDGE* last = nullptr;
  EDGE* cell = start;
  bool atStart = true;
  while (cell) {
    bool ends = !atStart && cell == end;
    if (!atStart && !ends && cell == start) break;  // once around without meeting the end
    if (atStart || ends || !(cell->flags & kEdgeCrossing)) {
      EDGE* copy = CopyStretchCell(cell);
      if (!copy) {
        FreeCellList(first);
        return nullptr;
      }
      copy->prev = last;
      if (last)
        last->next = copy;
      else
        first = copy;
      last = copy;
    }
    if (ends || (atStart && cell == end && end != start)) break;
    atStart = false;
    cell = forward ? cell->next : cell->prev;
  }
  return first;
}

int ExitDirection(EDGE* node, POLY* other) {
  if (!node || !other) return -1;
  if (node->next) {
    double mu = (U(node) + U(node->next)) / 2, mv = (V(node) + V(node->next)) / 2;
    int r = PointInPoly(other, mu, mv, 1);
    if (r == 0) return 1;
    if (r > 0) return 0;
  }
  if (node->prev) {
    double mu = (U(node) + U(node->prev)) / 2, mv = (V(node) + V(node->prev)) / 2;
    int r = PointInPoly(other, mu, mv, 1);
    if (r == 0) return 0;
    if (r > 0) return 1;
  }
  return -1;
}

int InsideWithoutCrossing(POLY* outer, POLY* poly) {
  if (!outer || !poly) return 0;
  EDGE* last = nullptr;
  for (EDGE* e = poly->edges; e; e = e->next) {
    if (e->flags & kEdgeCrossing) return 0;
    last = e;
  }
  if (!last) return 1;
  return PointInPoly(outer, U(last), V(last), 1) > 0 ? 1 : 0;
}
