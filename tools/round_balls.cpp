// Vertex balls of the rounding: a convex vertex rounded by a spherical corner patch. A ring of
// boundary polylines around the vertex (the rounded edges' band sections and arcs drawn on the
// faces), meridian arcs from every boundary point to an apex on the vertex's axis, and the
// triangles between neighbouring meridians, whose normals point away from a centre on the axis.
// The bands at the vertex are cut at the ball and the faces' corner slots filled.
#include "tools/rounding.h"

#include <math.h>

#include <vector>

#include "core/core.h"
#include "interaction/rubber_trace_service.h"

using namespace round_math;

Vec3 RoundBallCentre = {0, 0, 0};

namespace {

const double kPi = 3.14159265358979323846;

struct FanFace {
  RoundFace* face;
  RoundEdge* ea;
  RoundEdge* eb;
};

// The arc F(j) = U + a R cos(j step) + t R sin(j step), j = 0 .. n, in the plane of normal N
// from A' to C around U; false when the construction fails.
bool CircleArc(const Vec3& A1, const Vec3& C, const Vec3& U, const Vec3& N, int n,
               std::vector<Vec3>* out) {
  double R = Len(Sub(A1, U));
  if (R < kGeomTol) return false;
  Vec3 a = Unit(Sub(A1, U)), b = Unit(Sub(C, U));
  Vec3 t = Unit(Cross(a, N));
  if (Dot(t, b) < kGeomTol) t = Mul(t, -1);
  double cosAngle = Dot(a, b);
  if (cosAngle > 1) cosAngle = 1;
  if (cosAngle < -1) cosAngle = -1;
  double step = acos(cosAngle) / n;
  out->clear();
  for (int j = 0; j <= n; ++j)
    out->push_back(Add(U, Add(Mul(a, R * cos(j * step)), Mul(t, R * sin(j * step)))));
  return true;
}

bool MeetLines(const Vec3& p1, const Vec3& d1, const Vec3& p2, const Vec3& d2, Vec3* out) {
  LineRecord l1 = {}, l2 = {};
  l1.point = p1;
  l1.direction = Unit(d1);
  l2.point = p2;
  l2.direction = Unit(d2);
  if (Len(l1.direction) < 0.5 || Len(l2.direction) < 0.5) return false;
  return LineLineIntersect(&l1, &l2, out) == 1;
}

PointPolygon* LineOf(const std::vector<Vec3>& points) {
  PointPolygon* r = NewPointPolygon(0, 0, 0);
  if (!r) return nullptr;
  PointPolygonAddPoints(r, points.data(), (int)points.size());
  return r;
}

PointPolygon* SinglePoint(const Vec3& p) {
  PointPolygon* r = NewPointPolygon(0, 0, 0);
  if (r) PointPolygonAddPoint(r, &p);
  return r;
}

// The triangle wound so that its normal looks away from the centre, with the packed unit
// directions from the centre as its corner normals.
PointPolygon* BallTriangle(const Vec3& t0, const Vec3& t1, const Vec3& t2, const Vec3& centre) {
  PointPolygon* r = NewPointPolygon(3, 3, 0);
  if (!r) return nullptr;
  r->points[0] = t0;
  r->points[1] = t1;
  r->points[2] = t2;
  if (!PlaneThroughPoints(&r->points[0], &r->points[1], &r->points[2], &r->plane)) {
    FreePointPolygon(r);
    return nullptr;
  }
  Vec3 mid = Mul(Add(t0, Add(t1, t2)), 1.0 / 3);
  if (Dot(Normal(r->plane), Sub(mid, centre)) < 0) {
    r->points[1] = t2;
    r->points[2] = t1;
    PlaneThroughPoints(&r->points[0], &r->points[1], &r->points[2], &r->plane);
  }
  r->flags = kPtClosed;
  for (int i = 0; i < 3; ++i) {
    Vec3 n = Unit(Sub(r->points[i], centre));
    r->indexB[i] = (int32_t)PackNormal(&n);
  }
  return r;
}

struct PendingCut {
  RoundEdge* edge;
  PointPolygon* band;
};

// What a face's corner slot receives once the ball is whole; ea: the face's edge that the
// fan met first.
struct PendingSlot {
  RoundFace* face;
  PointPolygon* line;
  RoundEdge* ea;
};

}  // namespace

bool DecomposeInBasis(const Vec3* p, const Vec3* a, const Vec3* b, double* x, double* y,
                      double* z) {
  Vec3 n = Cross(*a, *b);
  if (Len(n) < kGeomTol) return false;
  n = Unit(n);
  *z = Dot(*p, n);
  Vec3 q = Sub(*p, Mul(n, *z));
  Vec3 na = Cross(n, *a), nb = Cross(n, *b);
  *y = Dot(q, na) / Dot(*b, na);
  *x = Dot(q, nb) / Dot(*a, nb);
  return true;
}

PointPolygon* CornerArc(const Vec3* A, const Vec3* dA, const Vec3* C, const Vec3* dC, int n) {
  if (n < 1) n = 1;
  Vec3 O;
  if (!MeetLines(*A, *dA, *C, *dC, &O)) return nullptr;
  Vec3 u = Sub(*A, O);
  if (Len(u) < kGeomTol) return nullptr;
  Vec3 w = Sub(*C, O);
  if (Len(w) < kGeomTol) return nullptr;
  double ratio = Len(w) / Len(u);
  Vec3 A1 = Add(O, Mul(u, ratio));
  Vec3 N = Cross(*dA, *dC);
  Vec3 U;
  if (!MeetLines(A1, Cross(*dA, N), *C, Cross(*dC, N), &U)) return nullptr;
  std::vector<Vec3> arc;
  if (!CircleArc(A1, *C, U, N, n, &arc)) return nullptr;
  for (Vec3& F : arc) {
    Vec3 rel = Sub(F, O);
    double x, y, z;
    if (!DecomposeInBasis(&rel, &u, &w, &x, &y, &z)) return nullptr;
    F = Add(O, Add(Mul(u, x / ratio), Mul(w, y)));
  }
  arc.front() = *A;
  arc.back() = *C;
  return LineOf(arc);
}

PointPolygon* TangentArc(const Vec3* A, const Vec3* C, const Vec3* dC, int n) {
  if (n < 1) n = 1;
  Vec3 AC = Sub(*A, *C);
  Vec3 N = Cross(AC, *dC);
  if (Len(N) < kGeomTol) return nullptr;
  // the centre lies on the perpendicular to dC at C, as far from A as from C
  Vec3 nC = Unit(Cross(*dC, N));
  double den = 2 * Dot(nC, Mul(AC, -1));
  if (fabs(den) < kGeomTol) return nullptr;
  double s = -Dot(AC, AC) / den;
  Vec3 U = Add(*C, Mul(nC, s));
  std::vector<Vec3> arc;
  if (!CircleArc(*A, *C, U, N, n, &arc)) return nullptr;
  arc.front() = *A;
  arc.back() = *C;
  return LineOf(arc);
}

PointPolygon* MeshBallPatch(PointPolygon* meridians, const Vec3* centre) {
  PointPolygon* result = nullptr;
  auto add = [&](PointPolygon* t) {
    if (!t) return;
    t->next = result;
    result = t;
  };
  for (PointPolygon* M = meridians; M; M = M->next) {
    PointPolygon* M2 = M->next ? M->next : meridians;
    int K = M->count;
    if (K < 2 || M2->count != K) continue;
    for (int i = 0; i + 3 <= K; ++i) {
      PointPolygon* quad = NewPointPolygon(4, 0, 0);
      if (!quad) continue;
      quad->points[0] = M->points[i];
      quad->points[1] = M->points[i + 1];
      quad->points[2] = M2->points[i + 1];
      quad->points[3] = M2->points[i];
      quad->flags = kPtClosed;
      PointPolygon* two = SplitQuadPointPolygon(quad);
      FreePointPolygon(quad);
      for (PointPolygon* t = two; t;) {
        PointPolygon* next = t->next;
        add(BallTriangle(t->points[0], t->points[1], t->points[2], *centre));
        FreePointPolygon(t);
        t = next;
      }
    }
    add(BallTriangle(M->points[K - 2], M->points[K - 1], M2->points[K - 2], *centre));
  }
  return result;
}

PointPolygon* RoundVertexBall(RoundVertex* V, double r, int s) {
  RubberTrace("\n %d %d", kMsgRoundingCaption, kMsgRoundingTraceCode);
  if (V->flags & kRoundNonConvex) {
    WarningBox(kMsgRoundingCaption, kMsgRoundingTurns);
    return nullptr;
  }
  const Vec3& P = V->point->pos;
  // the fan of faces around the vertex
  std::vector<FanFace> fan;
  RoundFace* first = V->faces ? static_cast<RoundFace*>(V->faces->item) : nullptr;
  if (!first) return nullptr;
  RoundEdge *ea, *eb;
  if (!FindFaceEdges(first, V, &ea, &eb)) return nullptr;
  RoundFace* f = first;
  int guard = 0;
  for (;;) {
    if (!f->polygon->plane) return nullptr;  // a face without plane: no ball
    fan.push_back(FanFace{f, ea, eb});
    RoundFace* next = OtherRoundFace(eb, f);
    if (!next) return nullptr;
    if (next == first) break;
    RoundEdge *x, *y;
    if (!FindFaceEdges(next, V, &x, &y)) return nullptr;
    ea = eb;
    eb = x == ea ? y : x;
    f = next;
    if (++guard > 64) return nullptr;
  }
  int n = (int)fan.size();
  if (n < 3) return nullptr;
  std::vector<Vec3> E(n + 1);
  Vec3 sum = {0, 0, 0};
  for (int i = 0; i < n; ++i) {
    E[i] = Unit(Sub(OtherRoundVertex(fan[i].ea, V)->point->pos, P));
    Vec3 b = Unit(Sub(OtherRoundVertex(fan[i].eb, V)->point->pos, P));
    sum = Add(sum, Add(E[i], b));
  }
  E[n] = E[0];
  Vec3 axis = Unit(sum);
  // all neighbouring edges turn the same way about the axis
  int turn = 0;
  for (int i = 0; i + 1 < n; ++i) {
    double v = Dot(axis, Cross(E[i], E[i + 1]));
    if (!turn) {
      if (fabs(v) > kGeomTol) turn = v > kGeomTol ? 1 : -1;
      continue;
    }
    if ((turn > 0 && v < -kGeomTol) || (turn < 0 && v > kGeomTol)) {
      WarningBox(kMsgRoundingCaption, kMsgRoundingTurns);
      return nullptr;
    }
  }
  // the mean half angle between neighbouring edges
  double alpha = 0;
  for (int i = 0; i < n; ++i) {
    double c = Dot(Unit(Add(E[i], E[i + 1])), E[i]);
    alpha += acos(c > 1 ? 1 : c < -1 ? -1 : c);
  }
  alpha /= n;
  if (alpha > 1.0471975511965979) alpha = 1.0471975511965979;
  double ca = cos(alpha), sa = sqrt(1 - ca * ca);
  double beta = kPi / n, cb = cos(beta), tb = sqrt(1 - cb * cb) / cb;
  double q2 = ca * ca - cb * cb;
  double q = q2 > 0 ? sqrt(q2) : 0;
  if (q < kGeomTol) return nullptr;
  double h = tb * ca;
  double k = (h - sa) * r / (tb * cb - sa);
  double m = k * q / sa;
  Vec3 apex = Add(P, Mul(axis, (h / sa - 1) * r));
  RoundBallCentre = Add(apex, Mul(axis, k));
  int tm = RoundSegmentsFor((kPi - alpha) / 2, s);
  if (tm < 1) tm = 1;
  double la = Len(Sub(OtherRoundVertex(fan[0].ea, V)->point->pos, P));
  double lb = Len(Sub(OtherRoundVertex(fan[0].eb, V)->point->pos, P));
  if (la < k || lb < k) {
    WarningBox(kMsgRoundingCaption, kMsgRoundingTooLarge);
    return nullptr;
  }
  // the ring of boundary polylines; the band cuts and the slots wait until the ball is whole
  std::vector<PointPolygon*> ring;
  std::vector<PendingCut> cuts;
  std::vector<PendingSlot> slots;
  bool failed = false;
  auto bandOf = [&](RoundEdge* e) -> PointPolygon** {
    for (PendingCut& c : cuts)
      if (c.edge == e) return &c.band;
    return &e->band;
  };
  auto marked = [](RoundEdge* e) { return (e->flags & kRoundMarked) && e->band; };
  // the band of Eb cut by the plane through X across the edge; its section, oriented to start
  // in face i's plane, goes on the ring
  auto cutBand = [&](int i, const Vec3& X) {
    RoundFace* fi = fan[i].face;
    RoundFace* fn = fan[(i + 1) % n].face;
    Vec3 ni = Normal(fi->polygon->plane->eq), nn = Normal(fn->polygon->plane->eq);
    Vec3 dir = Unit(Cross(ni, nn));
    if (Dot(dir, E[i + 1]) < 0) dir = Mul(dir, -1);
    PlaneEq plane = {dir.x, dir.y, dir.z, -Dot(dir, X)};
    PointPolygon* copy = nullptr;
    for (PointPolygon* p = *bandOf(fan[i].eb); p; p = p->next) {
      PointPolygon* c = CopyPointPolygon(p);
      if (!c) continue;
      c->next = copy;
      copy = c;
    }
    PointPolygon* section = CutBandByPlane(&copy, &plane);
    if (!section || section->count < 2) {
      FreePointPolygonList(section);
      FreePointPolygonList(copy);
      failed = true;
      return;
    }
    FreePointPolygonList(section->next);
    section->next = nullptr;
    if (fabs(PlaneValue(fi->polygon->plane->eq, section->points[0])) > kGeomTol)
      ReversePointPolygon(section);
    ring.push_back(section);
    bool found = false;
    for (PendingCut& c : cuts)
      if (c.edge == fan[i].eb) {
        FreePointPolygonList(c.band);
        c.band = copy;
        found = true;
      }
    if (!found) cuts.push_back(PendingCut{fan[i].eb, copy});
  };
  auto faceArc = [&](int i, const Vec3& R0, const Vec3& R1, int tf) {
    PointPolygon* arc = CornerArc(&R0, &E[i], &R1, &E[i + 1], tf);
    if (!arc) {
      failed = true;
      return;
    }
    ring.push_back(arc);
    PointPolygon* copy = CopyPointPolygon(arc);
    if (copy) slots.push_back({fan[i].face, copy, fan[i].ea});
  };
  for (int i = 0; i < n && !failed; ++i) {
    RoundFace* fi = fan[i].face;
    Vec3 ni = Unit(Normal(fi->polygon->plane->eq));
    Vec3 da = E[i], db = E[i + 1];
    double cphi = Dot(da, db);
    double phi = acos(cphi > 1 ? 1 : cphi < -1 ? -1 : cphi);
    double sphi = sin(phi);
    int tf = RoundSegmentsFor(phi, s);
    if (tf < 1) tf = 1;
    bool am = marked(fan[i].ea), bm = marked(fan[i].eb);
    if (am && bm) {
      if (sphi < kGeomTol) {
        failed = true;
        break;
      }
      Vec3 R = Add(P, Add(Mul(db, fan[i].ea->setback / sphi), Mul(da, fan[i].eb->setback / sphi)));
      cutBand(i, R);
      slots.push_back({fi, SinglePoint(R), fan[i].ea});
    } else if (am) {
      Vec3 g = Unit(Cross(E[i], ni));
      if (Dot(g, E[i + 1]) < kGeomTol) g = Mul(g, -1);
      Vec3 R0 = Add(P, Add(Mul(g, fan[i].ea->setback), Mul(E[i], r)));
      Vec3 R1 = Add(P, Mul(E[i + 1], m));
      faceArc(i, R0, R1, tf);
    } else if (bm) {
      Vec3 R0 = Add(P, Mul(E[i], m));
      Vec3 g = Unit(Cross(E[i + 1], ni));
      if (Dot(g, E[i]) < kGeomTol) g = Mul(g, -1);
      Vec3 R1 = Add(P, Add(Mul(g, fan[i].eb->setback), Mul(E[i + 1], r)));
      faceArc(i, R0, R1, tf);
      if (!failed) cutBand(i, R1);
    } else {
      faceArc(i, Add(P, Mul(E[i], m)), Add(P, Mul(E[i + 1], m)), tf);
    }
  }
  // the meridians from every ring point (each polyline's last point left to the next) to the
  // apex, arriving there across the axis
  PointPolygon* meridians = nullptr;
  PointPolygon** tail = &meridians;
  for (size_t j = 0; j < ring.size() && !failed; ++j) {
    PointPolygon* line = ring[j];
    for (int p = 0; p + 1 < line->count && !failed; ++p) {
      Vec3 u = Unit(Sub(line->points[p], P));
      Vec3 w = Unit(Sub(u, Mul(axis, Dot(u, axis))));
      PointPolygon* meridian = TangentArc(&line->points[p], &apex, &w, tm);
      if (!meridian) {
        failed = true;
        break;
      }
      *tail = meridian;
      tail = &meridian->next;
    }
  }
  for (PointPolygon* line : ring) FreePointPolygon(line);
  PointPolygon* result = failed ? nullptr : MeshBallPatch(meridians, &RoundBallCentre);
  FreePointPolygonList(meridians);
  if (!result) {
    for (PendingCut& c : cuts) FreePointPolygonList(c.band);
    for (PendingSlot& sl : slots) FreePointPolygonList(sl.line);
    return nullptr;
  }
  for (PendingCut& c : cuts) {
    FreePointPolygonList(c.edge->band);
    c.edge->band = c.band;
  }
  for (PendingSlot& sl : slots) {
    int index = FaceCornerIndex(sl.face, V);
    if (index < 0 || !sl.face->slots || !sl.line) {
      FreePointPolygonList(sl.line);
      continue;
    }
    // an arc runs from Ea's side to Eb's; reversed when the face's next corner lies on Ea
    EDGE* node = sl.face->polygon->edges;
    for (int i = 0; i < index && node; ++i) node = node->next;
    EDGE* next = node && node->next ? node->next : sl.face->polygon->edges;
    if (sl.line->count > 1 && SameVrtxPoint(next->point, OtherRoundVertex(sl.ea, V)->point))
      ReversePointPolygon(sl.line);
    FreePointPolygonList(sl.face->slots[index]);
    sl.face->slots[index] = sl.line;
  }
  POLY* source = first->polygon;
  for (PointPolygon* t = result; t; t = t->next) t->source = source;
  return result;
}
