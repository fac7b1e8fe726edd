// Edge bands of the rounding: the planar quads that approximate a circular fillet between the
// two faces of an edge, their ends fitted to the other faces at the edge's end vertices, and
// the section polylines left in those faces' corner slots, merged with what another band left
// there.
#include "tools/rounding.h"

#include <math.h>

using namespace round_math;

namespace {

const double kPi = 3.14159265358979323846;

PointPolygon* NewQuad(const Vec3& q0, const Vec3& q1, const Vec3& q2, const Vec3& q3,
                      const Vec3& outward, POLY* source) {
  PointPolygon* q = NewPointPolygon(4, 0, 0);
  if (!q) return nullptr;
  q->points[0] = q0;
  q->points[1] = q1;
  q->points[2] = q2;
  q->points[3] = q3;
  PlaneThroughPoints(&q->points[0], &q->points[1], &q->points[2], &q->plane);
  if (Dot(Normal(q->plane), outward) < 0) {
    // the same quad wound the other way, so that its normal looks out of the solid
    q->points[0] = q3;
    q->points[1] = q2;
    q->points[2] = q1;
    q->points[3] = q0;
    PlaneThroughPoints(&q->points[0], &q->points[1], &q->points[2], &q->plane);
  }
  q->flags = kPtClosed;
  q->source = source;
  return q;
}

// The face's plane turned to face into the band seen from the vertex (against D).
PlaneEq FacePlaneAgainst(RoundFace* face, const Vec3& D) {
  PlaneEq plane = face->polygon->plane ? face->polygon->plane->eq : PlaneEq{0, 0, 0, 0};
  if (Dot(Normal(plane), D) > 0) plane = PlaneEq{-plane.a, -plane.b, -plane.c, -plane.d};
  return plane;
}

Vec3 EdgeDirectionFrom(RoundEdge* edge, RoundVertex* vertex) {
  RoundVertex* other = OtherRoundVertex(edge, vertex);
  return Sub(other->point->pos, vertex->point->pos);
}

bool OnLine(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 d = Unit(Sub(b, a));
  return Len(Cross(Sub(p, a), d)) < kGeomTol;
}

// The crossing of two segments lying in one plane; false when they do not meet.
bool SegmentsMeet(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec3* out) {
  Vec3 u = Sub(b, a), v = Sub(d, c), w = Sub(a, c);
  double A = Dot(u, u), B = Dot(u, v), C = Dot(v, v), D = Dot(u, w), E = Dot(v, w);
  double den = A * C - B * B;
  if (A < 1e-20 || C < 1e-20 || fabs(den) < 1e-14) return false;
  double s = (B * E - C * D) / den, t = (A * E - B * D) / den;
  if (s < -1e-9 || s > 1 + 1e-9 || t < -1e-9 || t > 1 + 1e-9) return false;
  Vec3 p = Add(a, Mul(u, s)), q = Add(c, Mul(v, t));
  if (Len(Sub(p, q)) >= kGeomTol) return false;
  *out = p;
  return true;
}

PointPolygon* NewLine() {
  PointPolygon* r = NewPointPolygon(0, 0, 0);
  return r;
}

void AddPoints(PointPolygon* r, const PointPolygon* from, int first, int last) {
  for (int i = first; i <= last && i < from->count; ++i)
    if (i >= 0) PointPolygonAddPoint(r, &from->points[i]);
}

// The first edge of the vertex's list that bounds the face.
RoundEdge* FirstEdgeOnFace(RoundVertex* vertex, RoundFace* face) {
  for (LINK* l = vertex->edges; l; l = l->next) {
    RoundEdge* e = static_cast<RoundEdge*>(l->item);
    if (e->firstFace == face || e->secondFace == face) return e;
  }
  return nullptr;
}

// Orients a slot polyline: from the side coming from the previous corner to the side going
// to the next corner.
void OrientSlotLine(RoundFace* face, int index, PointPolygon* line) {
  if (!line || line->count < 2) return;
  EDGE* node = face->polygon->edges;
  for (int i = 0; i < index && node; ++i) node = node->next;
  if (!node) return;
  EDGE* next = node->next ? node->next : face->polygon->edges;
  if (OnLine(line->points[0], node->point->pos, next->point->pos)) ReversePointPolygon(line);
}

}  // namespace

int RoundSegmentsFor(double angle, int segments) {
  if (segments < 1) segments = 1;
  double a = 2 * kPi / segments;
  int k = 0;
  while (k * a < angle - 1e-12) ++k;
  if (k > 0 && k * a - angle > angle - (k - 1) * a) --k;
  return k;
}

PointPolygon* CutBandByPlane(PointPolygon** band, const PlaneEq* plane) {
  CutResult* cut = CutPolyByPlane(*band, plane);
  if (!cut) return nullptr;
  PointPolygon* keep = cut->above ? cut->above : cut->below;
  PointPolygon* section = cut->on;
  if (keep) {
    if (keep == cut->above)
      cut->above = nullptr;
    else
      cut->below = nullptr;
    FreePointPolygonList(*band);
    *band = keep;
  }
  cut->on = nullptr;
  FreeCutResult(cut);
  return section;
}

void ProjectBandEnd(PointPolygon* band, const PlaneEq* plane, const Vec3* direction) {
  const Vec3& D = *direction;
  double a = Dot(Normal(*plane), D);
  if (fabs(a) < kGeomTol) return;
  auto proj = [&](const Vec3& X) { return Sub(X, Mul(D, PlaneValue(*plane, X) / a)); };
  for (PointPolygon* q = band; q; q = q->next) {
    if (q->count != 4) continue;
    Vec3* Q = q->points;
    if (Len(Cross(Sub(Q[1], Q[0]), D)) < kGeomTol) {
      Vec3 first = Q[0];
      Q[0] = Q[1];
      Q[1] = Q[2];
      Q[2] = Q[3];
      Q[3] = first;
    }
    if (Dot(Sub(Q[2], Q[1]), D) >= 0) {
      Q[3] = proj(Q[0]);
      Q[2] = proj(Q[1]);
    } else {
      Q[1] = proj(Q[2]);
      Q[0] = proj(Q[3]);
    }
  }
}

void StoreSlotPolyline(RoundFace* face, RoundVertex* vertex, PointPolygon* C) {
  int index = FaceCornerIndex(face, vertex);
  if (index < 0 || !face->slots || !C) {
    FreePointPolygonList(C);
    return;
  }
  C->next = nullptr;
  PointPolygon*& S = face->slots[index];
  if (!S) {
    OrientSlotLine(face, index, C);
    S = C;
    return;
  }
  // another band met this face first: both taken from the line of the first edge there
  RoundEdge* N = FirstEdgeOnFace(vertex, face);
  if (N) {
    const Vec3& ns = N->startPoint->pos;
    const Vec3& ne = N->endPoint->pos;
    if (!OnLine(C->points[0], ns, ne)) ReversePointPolygon(C);
    if (!OnLine(S->points[0], ns, ne)) ReversePointPolygon(S);
  }
  const Vec3& P = vertex->point->pos;
  double c0 = Len(Sub(C->points[0], P)), c1 = Len(Sub(C->points[C->count - 1], P));
  double s0 = Len(Sub(S->points[0], P)), s1 = Len(Sub(S->points[S->count - 1], P));
  PointPolygon* result = nullptr;
  if (c0 < s0 && c1 < s1) {
    FreePointPolygon(C);
    result = S;
  } else if (c0 >= s0 && c1 >= s1) {
    FreePointPolygon(S);
    result = C;
  } else {
    Vec3 X;
    int ci = -1, sj = -1;
    for (int i = 0; i + 1 < C->count && ci < 0; ++i)
      for (int j = 0; j + 1 < S->count; ++j)
        if (SegmentsMeet(C->points[i], C->points[i + 1], S->points[j], S->points[j + 1], &X)) {
          ci = i;
          sj = j;
          break;
        }
    if (ci < 0) {
      FreePointPolygon(C);
      result = S;
    } else {
      result = NewLine();
      if (result) {
        if (c0 >= s0) {
          AddPoints(result, C, 0, ci);
          PointPolygonAddPoint(result, &X);
          AddPoints(result, S, sj + 1, S->count - 1);
        } else {
          AddPoints(result, S, 0, sj);
          PointPolygonAddPoint(result, &X);
          AddPoints(result, C, ci + 1, C->count - 1);
        }
        result->plane = S->plane;
      }
      FreePointPolygon(C);
      FreePointPolygon(S);
    }
  }
  S = result;
  OrientSlotLine(face, index, S);
}

void FillBandSlots(RoundEdge* edge, RoundVertex* vertex) {
  if (!edge->band) return;
  Vec3 D = Mul(EdgeDirectionFrom(edge, vertex), -1);
  for (LINK* l = vertex->faces; l; l = l->next) {
    RoundFace* F = static_cast<RoundFace*>(l->item);
    if (F == edge->firstFace || F == edge->secondFace || !F->polygon->plane) continue;
    PlaneEq plane = FacePlaneAgainst(F, D);
    CutResult* cut = CutPolyByPlane(edge->band, &plane);
    if (!cut) continue;
    PointPolygon* C = cut->on;
    if (C && C->count >= 2) {
      cut->on = C->next;
      C->next = nullptr;
      StoreSlotPolyline(F, vertex, C);
    }
    FreeCutResult(cut);
  }
}

PointPolygon* RoundEdgeBand(RoundEdge* edge, RoundFacePair* pair, double radius, int segments) {
  if (!edge || !pair || !pair->first || !pair->second) return nullptr;
  Vec3 N1 = Unit(Normal(pair->first->plane)), N2 = Unit(Normal(pair->second->plane));
  Vec3 e = Unit(Cross(N1, N2));
  if (Len(e) < 0.5) return nullptr;  // the faces do not turn: nothing to round
  Vec3 o1 = Unit(Cross(N1, e)), o2 = Unit(Cross(N2, e));
  double cosTheta = Dot(N1, N2);
  if (cosTheta > 1) cosTheta = 1;
  if (cosTheta < -1) cosTheta = -1;
  double theta = acos(cosTheta);
  int t = RoundSegmentsFor(theta, segments);
  if (t < 1) t = 1;  // a turn below half a segment still gets one quad, closing the solid
  double step = theta / t;
  double d = radius * tan(theta / 2);
  edge->setback = d;
  double c = 2 * radius * sin(step / 2);
  const Vec3& P1 = edge->startPoint->pos;
  const Vec3& P2 = edge->endPoint->pos;
  Vec3 A = Add(P1, Mul(o1, d)), B = Add(P2, Mul(o1, d));
  Vec3 A2 = Sub(P1, Mul(o2, d)), B2 = Sub(P2, Mul(o2, d));
  Vec3 outward = Add(N1, N2);
  if (!pair->convex) outward = Mul(outward, -1);
  POLY* source = edge->firstFace ? edge->firstFace->polygon : nullptr;
  Vec3 u = Mul(o1, -1);
  Vec3 uk = Mul(Unit(Add(u, Mul(Unit(Cross(e, u)), tan(step / 2)))), c);
  PointPolygon* band = nullptr;
  for (int k = 0; k < t; ++k) {
    PointPolygon* q;
    if (k == t - 1) {
      q = NewQuad(A, A2, B2, B, outward, source);
    } else {
      Vec3 A1 = Add(A, uk), B1 = Add(B, uk);
      q = NewQuad(A, A1, B1, B, outward, source);
      A = A1;
      B = B1;
      uk = Mul(Unit(Add(uk, Mul(Unit(Cross(e, uk)), tan(step) * c))), c);
    }
    if (!q) break;
    q->next = band;
    band = q;
  }
  edge->band = band;
  // the ends fitted to the other faces at the end vertices
  for (int end = 0; end < 2; ++end) {
    RoundVertex* V = end == 0 ? edge->startVertex : edge->endVertex;
    uint8_t flag = end == 0 ? kRoundStartFitted : kRoundEndFitted;
    Vec3 D = end == 0 ? Sub(P1, P2) : Sub(P2, P1);
    for (LINK* l = V->faces; l; l = l->next) {
      RoundFace* F = static_cast<RoundFace*>(l->item);
      if (F == edge->firstFace || F == edge->secondFace || !F->polygon->plane) continue;
      PlaneEq plane = FacePlaneAgainst(F, D);
      if (!(edge->flags & flag)) {
        ProjectBandEnd(edge->band, &plane, &D);
        edge->flags |= flag;
      } else {
        FreePointPolygonList(CutBandByPlane(&edge->band, &plane));
      }
    }
    if (!(V->flags & kRoundMarked)) FillBandSlots(edge, V);
  }
  return edge->band;
}
