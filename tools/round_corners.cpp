// Corners of the rounding without a ball: at a vertex that is not rounded by a ball the bands
// of the rounded edges meeting there are trimmed against each other, and the corner slot of
// every face around the vertex receives what replaces the corner in the trimmed outline (the
// corner itself, a point moved back to a band's tangent line, or where two tangent lines meet).
#include "tools/rounding.h"

#include <math.h>

#include <initializer_list>

using namespace round_math;

namespace {

bool Rounded(RoundEdge* e) { return (e->flags & kRoundMarked) && e->band; }

RoundFace* SharedFace(RoundEdge* a, RoundEdge* b) {
  for (RoundFace* f : {a->firstFace, a->secondFace})
    if (f && (f == b->firstFace || f == b->secondFace)) return f;
  return nullptr;
}

PointPolygon* SinglePoint(const Vec3& p) {
  PointPolygon* r = NewPointPolygon(0, 0, 0);
  if (r) PointPolygonAddPoint(r, &p);
  return r;
}

// Moves point k of the piece along d onto the plane, shortening the piece at a convex corner
// of the shared face and lengthening it at a concave one; farIndex is the piece's point at the
// other end of the side along d.
void MoveOntoPlane(PointPolygon* piece, int k, int farIndex, const Vec3& d, const PlaneEq& plane,
                   bool concave) {
  Vec3& p = piece->points[k];
  double a = Dot(Normal(plane), d);
  if (fabs(a) < 1e-12) return;
  Vec3 X = Sub(p, Mul(d, PlaneValue(plane, p) / a));
  const Vec3& q = piece->points[farIndex];
  double L = Len(Sub(q, p)), D = Len(Sub(q, X));
  if ((!concave && D < L + kGeomTol) || (concave && D >= L + kGeomTol)) p = X;
}

// The first side (i, i + 1) from index from on that runs along d; -1 when none.
int SideAlong(const PointPolygon* piece, int from, const Vec3& d) {
  Vec3 u = Unit(d);
  for (int i = from; i < piece->count; ++i) {
    const Vec3& a = piece->points[i];
    const Vec3& b = piece->points[(i + 1) % piece->count];
    if (Len(Cross(Sub(a, b), u)) < kGeomTol) return i;
  }
  return -1;
}

// Trims the polyline of a slot against a band's tangent line through T along dir; the slot is
// emptied when the line meets it only at an end or not at all.
void TrimSlotAtLine(PointPolygon** slot, const Vec3& T, const Vec3& dir, const Vec3& lineA,
                    const Vec3& lineB) {
  PointPolygon* S = *slot;
  if (!S) return;
  if (S->count < 2) {
    FreePointPolygonList(S);
    *slot = nullptr;
    return;
  }
  bool firstOnLine = Len(Cross(Sub(S->points[0], lineA), Unit(Sub(S->points[0], lineB)))) < kGeomTol;
  LineRecord line = {};
  line.point = T;
  line.direction = Unit(dir);
  for (int i = 0; i + 1 < S->count; ++i) {
    Vec3 X;
    if (LineSegmentIntersect(&line, &S->points[i], &S->points[i + 1], &X) != 1) continue;
    if (SamePointTol(&X, &S->points[S->count - 1]) || SamePointTol(&X, &S->points[0])) break;
    PointPolygon* r = NewPointPolygon(0, 0, 0);
    if (!r) break;
    if (firstOnLine) {
      PointPolygonAddPoint(r, &X);
      for (int j = i + 1; j < S->count; ++j) PointPolygonAddPoint(r, &S->points[j]);
    } else {
      for (int j = 0; j <= i; ++j) PointPolygonAddPoint(r, &S->points[j]);
      PointPolygonAddPoint(r, &X);
    }
    r->plane = S->plane;
    FreePointPolygonList(S);
    *slot = r;
    return;
  }
  FreePointPolygonList(S);
  *slot = nullptr;
}

void TrimAgainstFarBand(RoundEdge* E1, RoundEdge* E2, const Vec3& P) {
  for (PointPolygon* q = E2->band; q; q = q->next) {
    CutResult* cut = CutPolyByPlane(E1->band, &q->plane);
    if (!cut) continue;
    PointPolygon** keep = PlaneValue(q->plane, P) >= 0 ? &cut->below : &cut->above;
    if (*keep) {
      FreePointPolygonList(E1->band);
      E1->band = *keep;
      *keep = nullptr;
    }
    FreeCutResult(cut);
  }
}

void TrimAgainstNeighbour(RoundEdge* E1, RoundEdge* E2, RoundFace* S, RoundVertex* V) {
  OrderBandAtCorner(&E1->band, S, V, E1);
  OrderBandAtCorner(&E2->band, S, V, E2);
  Vec3 d1 = Sub(V->point->pos, OtherRoundVertex(E1, V)->point->pos);
  bool concave = IsConcaveCorner(V->point, S) != 0;
  PointPolygon* p1 = E1->band;
  PointPolygon* p2 = E2->band;
  for (; p1 && p2; p1 = p1->next, p2 = p2->next) {
    if (p1->count < 3) continue;
    // point 0 and the near end of the piece's other side along the edge move onto the paired
    // piece, so that the two bands meet along the line where their pieces cross
    MoveOntoPlane(p1, 0, 1, d1, p2->plane, concave);
    int i1 = SideAlong(p1, 2, d1);
    if (i1 >= 0) {
      int k = (i1 + 1) % p1->count;
      MoveOntoPlane(p1, k, i1, d1, p2->plane, concave);
    }
  }
}

}  // namespace

int OrderBandAtCorner(PointPolygon** band, RoundFace* face, RoundVertex* vertex, RoundEdge* edge) {
  if (!*band || !face->polygon->plane) return 0;
  Vec3 dir = Sub(OtherRoundVertex(edge, vertex)->point->pos, vertex->point->pos);
  PlaneEq plane = face->polygon->plane->eq;
  int n = 0;
  for (PointPolygon* p = *band; p; p = p->next) ++n;
  PointPolygon** pieces = static_cast<PointPolygon**>(AllocMem(sizeof(PointPolygon*) * (size_t)n));
  if (!pieces) return 0;
  int i = 0;
  for (PointPolygon* p = *band; p; p = p->next) pieces[i++] = p;
  bool inPlane = false;
  for (int k = 0; k < pieces[0]->count; ++k)
    if (fabs(PlaneValue(plane, pieces[0]->points[k])) < kGeomTol) inPlane = true;
  for (int k = 0; k < n; ++k) {
    PointPolygon* p = pieces[k];
    int m = p->count;
    int j = SideAlong(p, 0, dir);
    if (j < 0 || m < 3) continue;
    int i2 = SideAlong(p, j + 1, dir);
    int start = j;
    if (i2 >= 0 && fabs(PlaneValue(plane, p->points[i2])) < fabs(PlaneValue(plane, p->points[j])))
      start = i2;
    Vec3* copy = static_cast<Vec3*>(AllocMem(sizeof(Vec3) * (size_t)m));
    if (!copy) continue;
    for (int q = 0; q < m; ++q) copy[q] = p->points[(start + q) % m];
    for (int q = 0; q < m; ++q) p->points[q] = copy[q];
    if (Dot(Sub(p->points[1], p->points[0]), dir) < 0) {
      // reversed and turned so that the side along the edge comes first again, starting at
      // its end nearer the vertex (the driver restores the winding of every piece at the end)
      for (int q = 0; q < m; ++q) copy[q] = p->points[(1 - q + m) % m];
      for (int q = 0; q < m; ++q) p->points[q] = copy[q];
    }
    FreeMem(copy);
  }
  PointPolygon* head = nullptr;
  for (int k = 0; k < n; ++k) {
    PointPolygon* p = inPlane ? pieces[n - 1 - k] : pieces[k];
    p->next = head;
    head = p;
  }
  *band = head;
  FreeMem(pieces);
  return n;
}

void RoundPlainCorner(RoundVertex* V) {
  const Vec3& P = V->point->pos;
  // bands against bands
  for (LINK* l1 = V->edges; l1; l1 = l1->next) {
    RoundEdge* E1 = static_cast<RoundEdge*>(l1->item);
    if (!(E1->flags & kRoundMarked)) continue;
    if (!E1->band) {
      E1->flags &= (uint8_t)~kRoundMarked;
      continue;
    }
    for (LINK* l2 = V->edges; l2; l2 = l2->next) {
      RoundEdge* E2 = static_cast<RoundEdge*>(l2->item);
      if (E2 == E1 || !(E2->flags & kRoundMarked)) continue;
      if (!E2->band) {
        E2->flags &= (uint8_t)~kRoundMarked;
        continue;
      }
      RoundFace* S = SharedFace(E1, E2);
      if (S)
        TrimAgainstNeighbour(E1, E2, S, V);
      else
        TrimAgainstFarBand(E1, E2, P);
    }
  }
  // the corner slots
  for (LINK* l = V->faces; l; l = l->next) {
    RoundFace* F = static_cast<RoundFace*>(l->item);
    RoundEdge *Ea, *Eb;
    if (!F->slots || !FindFaceEdges(F, V, &Ea, &Eb)) continue;
    int k = FaceCornerIndex(F, V);
    if (k < 0) continue;
    PointPolygon*& slot = F->slots[k];
    Vec3 a = Unit(Sub(OtherRoundVertex(Ea, V)->point->pos, P));
    Vec3 b = Unit(Sub(OtherRoundVertex(Eb, V)->point->pos, P));
    double c = Dot(a, b);
    double s2 = 1 - c * c;
    bool am = Rounded(Ea), bm = Rounded(Eb);
    if ((am || bm) && s2 < 1e-12) continue;  // sides in line: nothing to move to
    double w = (am || bm) ? 1 / sqrt(s2) : 0;
    bool concave = IsConcaveCorner(V->point, F) != 0;
    if (!am && !bm) {
      if (!slot) slot = SinglePoint(P);
    } else if (am != bm) {
      RoundEdge* marked = am ? Ea : Eb;
      Vec3 along = am ? a : b;   // the rounded edge's direction
      Vec3 other = am ? b : a;   // the side the corner moves back along
      Vec3 B = Mul(other, marked->setback * w);
      if (concave) B = Mul(B, -1);
      Vec3 T = Add(P, B);
      if (slot)
        TrimSlotAtLine(&slot, T, along, marked->startPoint->pos, marked->endPoint->pos);
      if (!slot) slot = SinglePoint(T);
    } else {
      FreePointPolygonList(slot);
      Vec3 aa = concave ? Mul(a, -1) : a, bb = concave ? Mul(b, -1) : b;
      Vec3 R = Add(P, Add(Mul(bb, Ea->setback * w), Mul(aa, Eb->setback * w)));
      slot = SinglePoint(R);
    }
  }
}
