// Cutting closed point polygons by a plane into the pieces on either side, and the cover
// polygons lying in the plane that close the cut: the crossings of every outline are ranked
// along the cut line, so that pairs of them bound the stretches inside the outline, and the
// stretches and in-plane edges are chained into loops. Two wrappers take and give model
// polygons.
#include "geometry/geometry.h"

#include <math.h>
#include <string.h>

#include "geometry/geometry_hooks.h"
#include "model/model.h"

// The cover segments: points taken in pairs, each pair a segment in the cutting plane.
struct SegmentStore {
  Vec3* points;
  int count;
  int capacity;
};

static void AddSegmentPoint(SegmentStore* store, const Vec3& p) {
  if (store->count < store->capacity) store->points[store->count++] = p;
}

// Two points for every point of the input plus two.
static int OpenStore(SegmentStore* store, const PointPolygon* list) {
  int total = 0;
  for (const PointPolygon* r = list; r; r = r->next) total += r->count;
  store->capacity = 2 * total + 2;
  store->count = 0;
  store->points = (Vec3*)AllocMem(sizeof(Vec3) * (size_t)store->capacity);
  return store->points != nullptr;
}

static void CloseStore(SegmentStore* store) {
  if (store->points) FreeMem(store->points);
  store->points = nullptr;
}

// The cut of one outline: its crossings in the order found, where each was found (the index
// of the point that starts its piece; the point count for the closing edge) and its rank
// along the cut line.
struct OutlineCut {
  int n;
  Vec3* points;
  int* at;
  int* rank;
  int* sides;  // the side of every point of the outline
};

static void FreeOutlineCut(OutlineCut* cut) {
  if (cut->points) FreeMem(cut->points);
  if (cut->at) FreeMem(cut->at);
  if (cut->rank) FreeMem(cut->rank);
  if (cut->sides) FreeMem(cut->sides);
  memset(cut, 0, sizeof *cut);
}

static double AxisValue(const Vec3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

static Vec3 CutDirection(const PointPolygon* r, const PlaneEq* plane) {
  Vec3 n = {r->plane.a, r->plane.b, r->plane.c}, N = {plane->a, plane->b, plane->c}, D;
  VecCross(&D, &n, &N);
  return D;
}

// Finds the crossings of a closed outline that is not parallel to the plane, adds its in-plane
// edges and then its crossing points, in rank order, to the store. 0 when out of memory.
static int CutOutline(const PointPolygon* r, const PlaneEq* plane, const Vec3& D,
                      SegmentStore* store, OutlineCut* cut) {
  memset(cut, 0, sizeof *cut);
  int m = r->count;
  if (m <= 0) return 1;
  cut->points = (Vec3*)AllocMem(sizeof(Vec3) * (size_t)(m + 1));
  cut->at = (int*)AllocMem(sizeof(int) * (size_t)(m + 1));
  cut->rank = (int*)AllocMem(sizeof(int) * (size_t)(m + 1));
  cut->sides = (int*)AllocMem(sizeof(int) * (size_t)m);
  if (!cut->points || !cut->at || !cut->rank || !cut->sides) {
    FreeOutlineCut(cut);
    return 0;
  }
  const Vec3* p = r->points;
  int f = 0, l = 0;
  double value;
  for (int i = 0; i < m; ++i) {
    int s = PointPlaneSide(&p[i], plane, &value);
    cut->sides[i] = s;
    if (s != 0 && f == 0) f = s;
    if (s != 0 && s * l < 0) {
      SegmentPlaneIntersect(&p[i], &p[i - 1], plane, &cut->points[cut->n]);
      cut->at[cut->n++] = i;
    }
    if (s != 0) l = s;
    if (i > 0 && s == 0 && cut->sides[i - 1] == 0) {
      AddSegmentPoint(store, p[i - 1]);
      AddSegmentPoint(store, p[i]);
    }
  }
  int sLast = cut->sides[m - 1];
  if (m > 1 && sLast == 0 && cut->sides[0] == 0) {  // the closing edge lies in the plane
    AddSegmentPoint(store, p[m - 1]);
    AddSegmentPoint(store, p[0]);
  }
  if (f * sLast < 0 || (sLast == 0 && f * l < 0)) {
    Vec3* out = &cut->points[cut->n];
    // with both ends in the plane the crossing is taken at the first point
    if (SegmentPlaneIntersect(&p[0], &p[m - 1], plane, out) == -2) *out = p[0];
    cut->at[cut->n++] = m;
  }
  // rank along the cut line; crossings whose coordinates agree within the tolerance keep the
  // order in which they were found
  int axis = fabs(D.x) > kGeomTol ? 0 : fabs(D.y) > kGeomTol ? 1 : 2;
  int* order = (int*)AllocMem(sizeof(int) * (size_t)(cut->n > 0 ? cut->n : 1));
  if (!order) {
    FreeOutlineCut(cut);
    return 0;
  }
  for (int i = 0; i < cut->n; ++i) {
    int j = i;
    double c = AxisValue(cut->points[i], axis);
    while (j > 0 && AxisValue(cut->points[order[j - 1]], axis) > c + kGeomTol) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = i;
  }
  for (int k = 0; k < cut->n; ++k) {
    cut->rank[order[k]] = k;
    AddSegmentPoint(store, cut->points[order[k]]);
  }
  FreeMem(order);
  return 1;
}

// Chains the segments of the store into cover records, each put in front of the list.
static PointPolygon* ChainCover(const SegmentStore* store, const PlaneEq* plane,
                                PointPolygon* list) {
  int n = store->count;
  const Vec3* S = store->points;
  if (n == 0) return list;
  if (n % 2) {
    HookRubberTrace("\ncutcount %d", n);
    return list;
  }
  int* mark = (int*)AllocMem(sizeof(int) * (size_t)n);
  if (!mark) return list;
  int remaining = 0;
  for (int i = 0; i < n; ++i) {
    int equal = 0;
    bool earlier = false;
    for (int j = 0; j < n; ++j) {
      if (!SamePointTol(&S[i], &S[j])) continue;
      ++equal;
      if (j < i) earlier = true;
    }
    mark[i] = equal % 2 ? 1 : 2;
    if (!earlier) ++remaining;
  }
  while (remaining > 0) {
    int s = -1;
    for (int i = 0; i < n && s < 0; ++i)
      if (mark[i] == 1) s = i;
    for (int i = 0; i < n && s < 0; ++i)
      if (mark[i] > 0) s = i;
    if (s < 0) break;
    PointPolygon* r = NewPointPolygon(0, 0, 0);
    if (!r) break;
    PointPolygonAddPoint(r, &S[s]);
    PointPolygonAddPoint(r, &S[s ^ 1]);
    mark[s] = 0;
    remaining -= 2;
    int cur = s ^ 1;
    while (mark[cur] != 0) {
      mark[cur] = 0;
      int j = -1;
      for (int i = 0; i < n && j < 0; ++i)
        if (i != cur && mark[i] >= 1 && SamePointTol(&S[i], &S[cur])) j = i;
      if (j < 0) break;  // the record stays open
      int q = j ^ 1;
      if (SamePointTol(&S[q], &r->points[0])) {
        r->flags |= kPtClosed;
        mark[j] = mark[q] = 0;
        break;
      }
      mark[j] = 0;
      remaining -= 1;
      PointPolygonAddPoint(r, &S[q]);
      cur = q;
    }
    r->plane = *plane;
    r->next = list;
    list = r;
  }
  FreeMem(mark);
  return list;
}

static void PushFront(PointPolygon** list, PointPolygon* r) {
  r->next = *list;
  *list = r;
}

// A piece: crossing(start), the points of the piece that starts at that crossing, its end
// crossing; a point equal to the start crossing is left out, and an end crossing equal to the
// last point is not repeated.
static void AppendPiece(PointPolygon* piece, const PointPolygon* r, const OutlineCut* cut, int c) {
  int m = r->count;
  const Vec3& start = cut->points[c];
  PointPolygonAddPoint(piece, &start);
  int from = cut->at[c];
  int to = c + 1 < cut->n ? cut->at[c + 1] : cut->at[0] + m;
  for (int i = from; i < to; ++i) {
    const Vec3& p = r->points[i % m];
    if (SamePointTol(&p, &start)) continue;
    PointPolygonAddPoint(piece, &p);
  }
  const Vec3& end = cut->points[(c + 1) % cut->n];
  if (!SamePointTol(&end, &piece->points[piece->count - 1])) PointPolygonAddPoint(piece, &end);
}

// The side of the piece that starts at crossing c: that of its first point off the plane.
static int PieceSide(const PointPolygon* r, const OutlineCut* cut, int c) {
  int m = r->count;
  int to = c + 1 < cut->n ? cut->at[c + 1] : cut->at[0] + m;
  for (int i = cut->at[c]; i < to; ++i)
    if (cut->sides[i % m]) return cut->sides[i % m];
  return 1;
}

// Joins the pieces of one outline across the stretches of the cut line and puts them on the
// above and below lists.
static void ClosePieces(const PointPolygon* r, const OutlineCut* cut, CutResult* result) {
  int n = cut->n;
  int* startsAt = (int*)AllocMem(sizeof(int) * (size_t)n);  // found index by start rank
  int* joined = (int*)AllocMem(sizeof(int) * (size_t)n);
  if (!startsAt || !joined) {
    if (startsAt) FreeMem(startsAt);
    if (joined) FreeMem(joined);
    return;
  }
  for (int c = 0; c < n; ++c) {
    startsAt[cut->rank[c]] = c;
    joined[c] = 0;
  }
  for (int k = 0; k < n; ++k) {
    if ((k ^ 1) == n) break;
    int c = startsAt[k];
    if (joined[c]) continue;
    joined[c] = 1;
    PointPolygon* piece = NewPointPolygon(0, 2, 1);
    if (!piece) break;
    piece->plane = r->plane;
    piece->source = r->source;
    piece->flags = (r->flags & kPtPolyFlagMask) | kPtClosed;
    piece->side = PieceSide(r, cut, c);
    AppendPiece(piece, r, cut, c);
    int e = cut->rank[(c + 1) % n];
    while (e != (k ^ 1)) {
      int q = e ^ 1;
      if (q >= n || joined[startsAt[q]]) break;
      int next = startsAt[q];
      joined[next] = 1;
      AppendPiece(piece, r, cut, next);
      e = cut->rank[(next + 1) % n];
    }
    // the closing point equal to the first is not kept twice
    if (piece->count > 1 && SamePointTol(&piece->points[0], &piece->points[piece->count - 1]))
      --piece->count;
    piece->indexB[0] = k;
    piece->indexB[1] = e;
    PushFront(piece->side >= 0 ? &result->above : &result->below, piece);
  }
  FreeMem(startsAt);
  FreeMem(joined);
}

static PointPolygon* SideCopy(const PointPolygon* r, int side) {
  PointPolygon* copy = CopyPointPolygon(r);
  if (copy) copy->side = side;
  return copy;
}

static void PutBySide(CutResult* result, PointPolygon* copy, int side) {
  if (!copy) return;
  PushFront(side > 0 ? &result->above : side < 0 ? &result->below : &result->on, copy);
}

CutResult* CutPolyByPlane(const PointPolygon* list, const PlaneEq* plane) {
  CutResult* result = (CutResult*)AllocMem(sizeof(CutResult));
  if (!result) return nullptr;
  memset(result, 0, sizeof *result);
  SegmentStore store;
  if (!OpenStore(&store, list)) return result;
  double value;
  for (const PointPolygon* r = list; r; r = r->next) {
    if (!(r->flags & kPtClosed) || r->count <= 0) continue;
    Vec3 D = CutDirection(r, plane);
    if (VecLength(&D) < kGeomTol) {
      int side = PointPlaneSide(&r->points[0], plane, &value);
      PutBySide(result, SideCopy(r, side), side);
      continue;
    }
    OutlineCut cut;
    if (!CutOutline(r, plane, D, &store, &cut)) continue;
    if (cut.n == 0) {
      int last = 0;
      for (int i = 0; i < r->count; ++i)
        if (cut.sides[i]) last = cut.sides[i];
      PutBySide(result, SideCopy(r, cut.sides[r->count - 1]), last);
    } else {
      ClosePieces(r, &cut, result);
    }
    FreeOutlineCut(&cut);
  }
  result->on = ChainCover(&store, plane, result->on);
  CloseStore(&store);
  return result;
}

void FreeCutResult(CutResult* result) {
  if (!result) return;
  FreePointPolygonList(result->on);
  FreePointPolygonList(result->above);
  FreePointPolygonList(result->below);
  FreeMem(result);
}

PointPolygon* CutCover(PointPolygon* list, const PlaneEq* plane) {
  SegmentStore store;
  if (!OpenStore(&store, list)) {
    FreePointPolygonList(list);
    return nullptr;
  }
  for (const PointPolygon* r = list; r; r = r->next) {
    if (!(r->flags & kPtClosed) || r->count <= 0) continue;
    Vec3 D = CutDirection(r, plane);
    if (VecLength(&D) < kGeomTol) continue;
    OutlineCut cut;
    if (CutOutline(r, plane, D, &store, &cut)) FreeOutlineCut(&cut);
  }
  PointPolygon* cover = ChainCover(&store, plane, nullptr);
  CloseStore(&store);
  FreePointPolygonList(list);
  return cover;
}

// The listed polygons as point polygons, clockwise ones reversed, the last converted first.
static PointPolygon* ConvertList(LINK* polygons) {
  PointPolygon* list = nullptr;
  for (LINK* c = polygons; c; c = c->next) {
    PointPolygon* r = PolyToPointPolygon((POLY*)c->item);
    if (!r) continue;
    if (r->flags & kPtClockwise) ReversePointPolygon(r);
    PushFront(&list, r);
  }
  return list;
}

PointPolygon* CutCoverFromPolys(LINK* polygons, const PlaneEq* plane) {
  return CutCover(ConvertList(polygons), plane);
}

// Puts new polygons of the list in front of the LINK list, marked with the side bits.
static void PrependGroup(LINK** head, const PointPolygon* list, int16_t sideBits) {
  for (const PointPolygon* r = list; r; r = r->next) {
    POLY* p = PointPolygonToPoly(r);
    if (!p) continue;
    if (p->edges) p->edges->attr = (int16_t)((p->edges->attr & ~kEdgeSideOn) | sideBits);
    PrependNewPoly(head, p, r->source);
  }
}

bool PrependNewPoly(LINK** list, POLY* polygon, Node* owner) {
  polygon->link = owner;
  LINK* cell = NewLink();
  if (!cell) {
    polygon->link = nullptr;
    DeletePoly(polygon);
    return false;
  }
  cell->item = polygon;
  cell->next = *list;
  *list = cell;
  return true;
}

LINK* CutPolysByPlane(LINK* polygons, const PlaneEq* plane) {
  PointPolygon* list = ConvertList(polygons);
  CutResult* result = CutPolyByPlane(list, plane);
  FreePointPolygonList(list);
  if (!result) return nullptr;
  LINK* head = nullptr;
  PrependGroup(&head, result->below, kEdgeSideBelow);
  PrependGroup(&head, result->above, kEdgeSideAbove);
  PrependGroup(&head, result->on, kEdgeSideOn);
  FreeCutResult(result);
  return head;
}
