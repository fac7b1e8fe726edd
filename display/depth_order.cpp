// The drawing order of the depth list for the current view. Strategy 1 sorts by maximum depth
// and repairs the order where projected boxes overlap (OrderDepthList with CanDrawAfter), and
// inserts single polygons in place; strategy 0 compares projected edges pairwise. The traces
// of the ordering go to the trace file under the bits of the display's debug word.
#include "display/display.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/disp_device.h"

int32_t DepthOrdering = 0;
int32_t OverlapFlag = 0;
double HitPlaneValue = 0;
uint32_t DisplayDebug = 0;

const double kSideTol = 1e-5;
const double kParallelTol = 1e-8;
const double kCrossLow = -0.0005, kCrossHigh = 1.0005, kEndLow = 0.0005, kEndHigh = 0.9995;
const double kDepthTol = 0.001;
const double kOutlineTol = 1e-4;
int32_t DepthOrderLimit = 1000;
size_t DepthOrderSplitFrom = 20000;
const int kPlaceDepthList = 9347;

static POLY* CellPoly(const LINK* c) { return static_cast<POLY*>(c->item); }
static uint32_t Word(const LINK* c) { return (uint32_t)c->value; }
static void SetMarks(LINK* c, uint32_t marks) {
  c->value = (int32_t)((Word(c) & ~kCellMarks) | marks);
}
static bool IsVisited(const LINK* c) { return (Word(c) & kCellVisited) != 0; }
static bool IsMoved(const LINK* c) { return (Word(c) & 0x80000000u) != 0; }

// A pointer as a trace shows it: sixteen hexadecimal digits on every build.
static unsigned long long PtrValue(const void* p) { return (unsigned long long)(uintptr_t)p; }

void SetDepthOrdering(int value) {
  DepthOrdering = value == 1 ? 1 : 0;
  if (DisplayDebug & kDebugOrderingTrace) TraceToFile("DepthOrdering=%d\n", (int)DepthOrdering);
}

int PassThrough(int value) { return value; }

// ---- screen points of a polygon ---------------------------------------------------------------

// The screen points of the outer vertex list (bounded by the count).
static void ScreenPoints(const POLY* p, std::vector<Vec3>* out) {
  out->clear();
  int k = 0;
  for (const EDGE* e = p->edges; e && k < p->count; e = e->next, ++k)
    if (e->point) out->push_back(e->point->proj);
}

static double PlaneValue(const PlaneEq& e, const Vec3& s) {
  return e.a * s.x + e.b * s.y + e.c * s.z + e.d;
}

static bool IsOrderable(const POLY* p) {
  return (p->attr & kPolyClosed) && !(p->attr & (kPolyCnstr | kPolyHole));
}

// The boxes of q and p overlap in depth, x and y.
static bool BoxesOverlap(const POLY* q, const POLY* p) {
  return q->screenMax.z > p->screenMin.z && q->screenMin.z < p->screenMax.z &&
         q->screenMax.x > p->screenMin.x && q->screenMin.x < p->screenMax.x &&
         q->screenMax.y > p->screenMin.y && q->screenMin.y < p->screenMax.y;
}

// A polygon's screen points as the ordering reads them: a run of the outer vertex list's points.
struct PointRun {
  const Vec3* v;
  size_t n;
};

// PointInsideScreenPoly over the points of a closed polygon's outline, with the value of the
// polygon's screen plane at a point inside put in *hit (read by no other thread).
static int PointInsideRun(const POLY* polygon, const PointRun& v, const Vec3* point,
                          double* hit) {
  const double x = point->x, y = point->y;
  int crossings = 0;
  for (size_t i = 0; i < v.n; ++i) {
    const Vec3& a = v.v[i];
    const Vec3& b = v.v[(i + 1) % v.n];
    double dx = b.x - a.x;
    if (fabs(b.y - a.y) <= kOutlineTol) {
      if (fabs(y - a.y) < kOutlineTol) {
        bool within = dx > kOutlineTol    ? a.x <= x && x <= b.x
                      : dx < -kOutlineTol ? b.x <= x && x <= a.x
                                          : fabs(x - a.x) < kOutlineTol;
        if (within) return 0;
      }
      continue;
    }
    if (!((a.y <= y && y < b.y) || (b.y <= y && y < a.y))) continue;
    if (fabs(dx) <= kOutlineTol) {
      if (fabs(x - a.x) < kOutlineTol) return 0;
      if (x > a.x) ++crossings;
      continue;
    }
    double left = a.x < b.x ? a.x : b.x, right = a.x < b.x ? b.x : a.x;
    if (x < left) continue;
    if (x > right) {
      ++crossings;
      continue;
    }
    double xi = a.x + dx * (y - a.y) / (b.y - a.y);
    if (fabs(xi - x) < kOutlineTol) return 0;
    if (x > xi) ++crossings;
  }
  if (!(crossings & 1)) return 0;
  *hit = polygon->plane ? PlaneValue(polygon->plane->viewEq, *point) : 0;
  return 1;
}

int PointInsideScreenPoly(POLY* polygon, const Vec3* point) {
  if (!polygon || !(polygon->attr & kPolyClosed)) return 0;
  static std::vector<Vec3> v;  // kept between calls: the ordering asks many times
  ScreenPoints(polygon, &v);
  return PointInsideRun(polygon, PointRun{v.data(), v.size()}, point, &HitPlaneValue);
}

// The depth on both edges where edge a0-a1 crosses edge b0-b1 on the screen; false when they
// are parallel or do not cross.
static bool EdgeCrossing(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1,
                         double* depthA, double* depthB) {
  double ax = a1.x - a0.x, ay = a1.y - a0.y, bx = b1.x - b0.x, by = b1.y - b0.y;
  double det = ax * by - ay * bx;
  if (fabs(det) < kParallelTol) return false;
  double dx = a0.x - b0.x, dy = a0.y - b0.y;
  double s = (bx * dy - by * dx) / det;
  double t = (ax * dy - ay * dx) / det;
  if (s < kCrossLow || s > kCrossHigh || t < kCrossLow || t > kCrossHigh) return false;
  *depthA = s < kEndLow ? a0.z : s > kEndHigh ? a1.z : a0.z + s * (a1.z - a0.z);
  *depthB = t < kEndLow ? b0.z : t > kEndHigh ? b1.z : b0.z + t * (b1.z - b0.z);
  return true;
}

// What CanDrawAfter says of two polygons on different planes (or none), over their screen
// points, without touching the side results: the answer, the overlap flag it leaves, and
// whether a point of one lay inside the other (with the plane value of the last such point).
struct AfterAnswer {
  int after;
  int overlap;
  bool hit;
  double hitValue;
};

static AfterAnswer DecideAfter(const POLY* a, const POLY* b, const PointRun& va,
                               const PointRun& vb) {
  AfterAnswer r = {1, 0, false, 0};
  if (a->plane) {
    int positive = 0, negative = 0;
    for (size_t i = 0; i < vb.n; ++i) {
      double v = PlaneValue(a->plane->viewEq, vb.v[i]);
      positive += v > kSideTol, negative += v < -kSideTol;
    }
    if (positive && !negative) return r;
  }
  if (b->plane) {
    int positive = 0, negative = 0;
    for (size_t i = 0; i < va.n; ++i) {
      double v = PlaneValue(b->plane->viewEq, va.v[i]);
      positive += v > kSideTol, negative += v < -kSideTol;
    }
    if (!positive && negative) return r;
  }
  r.overlap = 1;
  double sum = 0;
  for (size_t i = 0; i < va.n; ++i)
    for (size_t j = 0; j < vb.n; ++j) {
      double da, db;
      if (!EdgeCrossing(va.v[i], va.v[(i + 1) % va.n], vb.v[j], vb.v[(j + 1) % vb.n], &da, &db))
        continue;
      double diff = da - db;
      if (diff > kDepthTol || diff < -kDepthTol) sum += diff;
    }
  double value = 0;
  if (b->attr & kPolyClosed)
    for (size_t i = 0; i < va.n; ++i)
      if (PointInsideRun(b, vb, &va.v[i], &value)) sum += value, r.hit = true, r.hitValue = value;
  if (a->attr & kPolyClosed)
    for (size_t j = 0; j < vb.n; ++j)
      if (PointInsideRun(a, va, &vb.v[j], &value)) sum -= value, r.hit = true, r.hitValue = value;
  if (sum > kDepthTol) {
    r.after = 0;
    return r;
  }
  if (sum >= -kDepthTol) r.overlap = 0;
  return r;
}

// The side results of an answer, as CanDrawAfter leaves them.
static int TakeAnswer(const AfterAnswer& r) {
  OverlapFlag = r.overlap;
  if (r.hit) HitPlaneValue = r.hitValue;
  return r.after;
}

static int CanDrawAfterRuns(POLY* a, POLY* b, const PointRun& va, const PointRun& vb) {
  return TakeAnswer(DecideAfter(a, b, va, vb));
}

// Polygons of one plane: by their depth bytes, as the plane faces the viewer.
static int SamePlaneOrder(const POLY* a, const POLY* b) {
  double c = a->plane->viewEq.c;
  bool bDeeper = b->depth > a->depth;  // unsigned bytes
  return (c > 0 && bDeeper) || (c <= 0 && !bDeeper) ? 0 : 1;
}

int CanDrawAfter(POLY* a, POLY* b) {
  if (a->plane && a->plane == b->plane) return SamePlaneOrder(a, b);
  static std::vector<Vec3> va, vb;  // kept between calls: the ordering asks many times
  ScreenPoints(a, &va);
  ScreenPoints(b, &vb);
  return CanDrawAfterRuns(a, b, PointRun{va.data(), va.size()}, PointRun{vb.data(), vb.size()});
}

// ---- traces of the ordering ---------------------------------------------------------------------

void TraceDepthPoly(const POLY* p, const char* prefix) {
  if (!p || NodeKind(p) != kKindPoly) {
    TraceToFile("%s ???Poly\n", prefix);
    return;
  }
  TraceToFile("%s Poly(n=%d%s%s%s):\n", prefix, (int)p->count,
              (p->attr & kPolyClosed) ? ", closed" : "",
              (p->state & kStateSelected) ? ", selected" : "",
              (p->state & kStateActive) ? ", active" : "");
  PlaneEq e = p->plane ? p->plane->eq : PlaneEq{0, 0, 0, 0};
  TraceToFile("       poly->pln=(%9.6lf,%9.6lf,%9.6lf,%9.3lf)\n", e.a, e.b, e.c, e.d);
  std::vector<const EDGE*> cells;
  int k = 0;
  for (const EDGE* c = p->edges; c && k < p->count; c = c->next, ++k)
    if (c->point) cells.push_back(c);
  if (cells.size() > 2) {
    const Vec3 &s0 = cells[0]->point->proj, &s1 = cells[1]->point->proj,
               &s2 = cells[2]->point->proj;
    Vec3 d1, d2, n;
    VecSub(&d1, &s2, &s0);
    VecSub(&d2, &s1, &s0);
    VecCross(&n, &d1, &d2);
    VecNormalize(&n, &n);
    TraceToFile("             pln=(%9.6lf,%9.6lf,%9.6lf,%9.3lf)\n", n.x, n.y, n.z,
                -VecDot(&n, &cells[0]->point->pos));
  }
  for (const EDGE* c : cells) {
    const Vec3 &m = c->point->pos, &s = c->point->proj;
    TraceToFile(" (%8.4lf,%8.4lf,%8.4lf) (%8.3lf,%8.3lf,%10.3lf)\n", m.x, m.y, m.z, s.x, s.y,
                s.z);
  }
}

// "Step: " with every cell's step number and marks; current is the cell being ordered.
static void TraceSteps(const LINK* head, const LINK* current) {
  std::string line = "Step: ";
  char part[32];
  for (const LINK* c = head; c; c = c->next) {
    snprintf(part, sizeof part, "%2d%1c%1c ", (int)(Word(c) & ~kCellMarks),
             c == current ? '*' : IsVisited(c) ? '+' : ' ', IsMoved(c) ? '^' : ' ');
    line += part;
  }
  TraceToFile("%s\n", line.c_str());
}

// ---- strategy 1 -----------------------------------------------------------------------------

// The cells moved ahead of p, marked moved, go into the list between pred (none: the head) and p.
static void SpliceMoved(LINK** head, LINK* pred, LINK* moved, LINK* p) {
  LINK* last = moved;
  for (LINK* c = moved; c; c = c->next) {
    SetMarks(c, kCellMoved);
    last = c;
  }
  last->next = p;
  if (pred)
    pred->next = moved;
  else
    *head = moved;
}

static int OrderList(LINK** head, int depth) {
  int errors = 0;
  if (DisplayDebug & (kDebugOrderSteps | kDebugOrderDump)) {
    int step = 0;
    char prefix[16];
    for (LINK* c = *head; c; c = c->next) {
      ++step;
      if (DisplayDebug & kDebugOrderSteps)
        c->value = (int32_t)((Word(c) & kCellMarks) | ((uint32_t)step & ~kCellMarks));
      if (DisplayDebug & kDebugOrderDump) {
        snprintf(prefix, sizeof prefix, "%4d.", step);
        TraceDepthPoly(CellPoly(c), prefix);
      }
    }
  }
  LINK* pred = nullptr;
  LINK* p = *head;
  while (p) {
    if (IsVisited(p)) {
      pred = p;
      p = p->next;
      continue;
    }
    if (DisplayDebug & kDebugOrderSteps) TraceSteps(*head, p);
    POLY* pp = CellPoly(p);
    LINK* moved = nullptr;
    LINK** movedTail = &moved;
    LINK* qpred = p;
    for (LINK* q = p->next; q;) {
      if (IsVisited(q) || IsMoved(q)) {
        qpred = q;
        q = q->next;
        continue;
      }
      POLY* qp = CellPoly(q);
      if (qp->screenMax.z < pp->screenMin.z) break;
      if (BoxesOverlap(qp, pp)) {
        int after = CanDrawAfter(qp, pp);
        if (OverlapFlag) ++errors;
        if (!after) {
          qpred->next = q->next;
          q->next = nullptr;
          *movedTail = q;
          movedTail = &q->next;
          q = qpred->next;
          continue;
        }
      }
      qpred = q;
      q = q->next;
    }
    p->value = (int32_t)(Word(p) | kCellVisited);
    if (!moved) {
      pred = p;
      p = p->next;
      continue;
    }
    if (depth < DepthOrderLimit) {
      uint32_t debug = DisplayDebug;
      DisplayDebug &= ~(kDebugOrderDump | kDebugOrderSteps);
      errors += OrderList(&moved, depth + 1);
      DisplayDebug = debug;
    }
    SpliceMoved(head, pred, moved, p);
    p = moved;
  }
  if (DisplayDebug & kDebugOrderSteps) {
    TraceToFile("--- Result of OrderDepthList (error=%d) ---\n", errors);
    TraceSteps(*head, nullptr);
    TraceToFile("\n");
  }
  return errors;
}

int OrderDepthList(LINK** head) { return head ? OrderList(head, 0) : 0; }

// ---- the repair of the whole sorted list --------------------------------------------------------
//
// OrderList at the top level of a list sorted by maximum depth, farthest first: there the cells
// compared with a polygon (after it, neither visited nor moved, up to the first whose maximum
// depth lies before the polygon's minimum) are exactly the unmarked cells other than itself whose
// screen boxes overlap its own, met in the sorted order, because unmarked cells never change
// their order and every cell before the polygon is marked. Such a cell overlaps in depth only
// when its sorted position lies before the first position whose maximum depth is at most the
// polygon's minimum depth, so a grid of buckets over screen x and y, each bucket's positions in
// ascending order, finds those cells by a range of positions in a few buckets. The comparisons
// made, their order and so the list that comes out are the walk's.
//
// Most comparisons are made with cells sorted behind the polygon; the worker threads find those
// cells for every polygon and answer the comparisons beforehand (an answer depends on the two
// polygons only), and the walk then takes the answers in its own order. Cells sorted before the
// polygon that are still unmarked (the polygon was moved ahead of them) are found and compared
// as the walk meets them. While the list is repaired it is held in arrays by sorted position
// (the next and previous position, the marks), so that a cell leaves the list where it stands
// and no cell is read on the way; the cells are written once at the end. A moved list is ordered
// by the walk itself, on its cells, with their sorted positions in their words' low bits.

namespace {

const int kWideBuckets = 64;  // a box over more buckets is met by every search instead
const double kBucketsPerCell = 4;
const size_t kQuantileSample = 65536;
const uint32_t kRankBits = ~kCellMarks;

// The buckets of the grid in one block: bucket b holds the positions entries[start[b]] up to
// entries[start[b + 1]], ascending.
struct OverlapGrid {
  double origin[2] = {0, 0}, size[2] = {1, 1}, scale[2] = {1, 1};
  int n[2] = {1, 1};
  std::vector<uint32_t> start;
  std::vector<int32_t> entries;
  std::vector<int32_t> wide;

  static int Clamp(double v, int count) { return v <= 0 ? 0 : v >= count - 1 ? count - 1 : (int)v; }
  int Index(double v, int i) const { return Clamp((v - origin[i]) * scale[i], n[i]); }
  // The bucket range of a box (a coordinate beyond the grid lands in the edge bucket, which
  // keeps every overlap: a coordinate's bucket never decreases); false when it covers more
  // than kWideBuckets buckets.
  bool Range(const Vec3& lo, const Vec3& hi, int a[2], int b[2]) const {
    a[0] = Index(lo.x, 0), b[0] = Index(hi.x, 0);
    a[1] = Index(lo.y, 1), b[1] = Index(hi.y, 1);
    return (long long)(b[0] - a[0] + 1) * (b[1] - a[1] + 1) <= kWideBuckets;
  }
  size_t Bucket(int x, int y) const { return (size_t)y * n[0] + x; }
};

// The value at the fraction f of the values (moved about in place).
double Quantile(std::vector<double>* v, double f) {
  size_t k = (size_t)(f * (double)(v->size() - 1));
  std::nth_element(v->begin(), v->begin() + k, v->end());
  return (*v)[k];
}

// Buckets about as large as a middling box, over the extent of most boxes, kBucketsPerCell per
// cell at most.
void MakeGrid(const std::vector<Vec3>& low, const std::vector<Vec3>& high, OverlapGrid* g) {
  const size_t cells = low.size();
  double span[2], size[2];
  // the quantiles of a large list from an even sample of it
  const size_t stride = cells > kQuantileSample ? cells / kQuantileSample : 1;
  const size_t sample = (cells + stride - 1) / stride;
  std::vector<double> lows(sample), highs(sample), extents(sample);
  for (int i = 0; i < 2; ++i) {
    for (size_t k = 0; k < sample; ++k) {
      const size_t r = k * stride;
      const double l = i == 0 ? low[r].x : low[r].y;
      const double h = i == 0 ? high[r].x : high[r].y;
      lows[k] = l, highs[k] = h, extents[k] = h - l;
    }
    g->origin[i] = Quantile(&lows, 0.01);
    double end = Quantile(&highs, 0.99);
    span[i] = end > g->origin[i] ? end - g->origin[i] : 1;
    size[i] = Quantile(&extents, 0.5);
    if (!(size[i] > span[i] / 65536)) size[i] = span[i] / 65536;
  }
  double buckets = ceil(span[0] / size[0]) * ceil(span[1] / size[1]);
  if (buckets > kBucketsPerCell * cells) {
    double grow = sqrt(buckets / (kBucketsPerCell * cells));
    for (double& z : size) z *= grow;
  }
  for (int i = 0; i < 2; ++i) {
    g->n[i] = std::max(1, std::min(65536, (int)ceil(span[i] / size[i])));
    g->size[i] = size[i];
    g->scale[i] = 1 / size[i];
  }
  const size_t total = (size_t)g->n[0] * g->n[1];
  g->start.assign(total + 1, 0);
  g->wide.clear();
  // counted, then placed
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      for (size_t b = 0; b < total; ++b) g->start[b + 1] += g->start[b];
      g->entries.resize(g->start[total]);
    }
    std::vector<uint32_t> fill;
    if (pass == 1) fill.assign(g->start.begin(), g->start.end() - 1);
    for (size_t r = 0; r < cells; ++r) {
      int a[2], b[2];
      if (!g->Range(low[r], high[r], a, b)) {
        if (pass == 0) g->wide.push_back((int32_t)r);
        continue;
      }
      for (int y = a[1]; y <= b[1]; ++y)
        for (int x = a[0]; x <= b[0]; ++x) {
          size_t k = g->Bucket(x, y);
          if (pass == 0)
            ++g->start[k + 1];
          else
            g->entries[fill[k]++] = (int32_t)r;
        }
    }
  }
}

uint32_t RankOf(const LINK* c) { return Word(c) & kRankBits; }

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The screen boxes, outlines and grid of the cells in sorted order, read by every thread.
struct SortedBoxes {
  std::vector<Vec3> low, high;
  std::vector<std::vector<Vec3>> points;  // the outlines of a part of the positions
  std::vector<PointRun> runs;
  std::vector<POLY*> polys;
  std::vector<const PLANE*> planes;  // each polygon's plane, read without the polygon
  OverlapGrid grid;

  const PointRun& Run(size_t r) const { return runs[r]; }

  // The boxes and outlines of the polygons in sorted order, taken in parts by the threads;
  // false when a box is not finite or the boxes are not sorted by maximum depth.
  bool Take(const std::vector<LINK*>& cells) {
    const size_t n = cells.size();
    low.resize(n), high.resize(n), runs.resize(n), polys.resize(n), planes.resize(n);
    const unsigned parts = n >= DepthOrderSplitFrom ? SplitThreads() : 1;
    points.resize(parts);
    std::vector<uint8_t> fit(parts, 1);
    auto part = [&](unsigned k) {
      const size_t from = n * k / parts, to = n * (k + 1) / parts;
      std::vector<Vec3>& own = points[k];
      own.clear();
      std::vector<size_t> first;
      for (size_t r = from; r < to; ++r) {
        POLY* p = CellPoly(cells[r]);
        if (!Finite(p->screenMin) || !Finite(p->screenMax)) fit[k] = 0;
        polys[r] = p;
        planes[r] = p->plane;
        low[r] = p->screenMin;
        high[r] = p->screenMax;
        first.push_back(own.size());
        int count = 0;
        for (const EDGE* e = p->edges; e && count < p->count; e = e->next, ++count)
          if (e->point) own.push_back(e->point->proj);
      }
      first.push_back(own.size());
      for (size_t r = from; r < to; ++r)
        runs[r] = PointRun{own.data() + first[r - from], first[r - from + 1] - first[r - from]};
    };
    RunSplitParts(parts, part);
    for (uint8_t f : fit)
      if (!f) return false;
    for (size_t r = 1; r < n; ++r)
      if (!(high[r - 1].z >= high[r].z)) return false;
    return true;
  }
  bool Overlap(size_t q, size_t p) const {
    return high[q].z > low[p].z && low[q].z < high[p].z && high[q].x > low[p].x &&
           low[q].x < high[p].x && high[q].y > low[p].y && low[q].y < high[p].y;
  }
  // The bucket that reports an overlapping pair: the one of the corner where both boxes begin
  // (it lies in both boxes' ranges, so each pair is met once however many buckets they share).
  bool Reports(size_t q, size_t p, int x, int y) const {
    return grid.Index(std::max(low[q].x, low[p].x), 0) == x &&
           grid.Index(std::max(low[q].y, low[p].y), 1) == y;
  }
  // The positions from `from` up to `to`, other than p, whose boxes overlap p's and that
  // `take` accepts, ascending, into *found. Positions ascend in every bucket, so maximum depths
  // descend: a bucket's search ends at the first whose maximum depth is at most p's minimum.
  template <class Take>
  void Gather(size_t p, size_t from, size_t to, Take take, std::vector<int32_t>* found) const {
    found->clear();
    if (from >= to) return;
    const double minD = low[p].z;
    auto scan = [&](const int32_t* at, const int32_t* end, int x, int y) {
      at = std::lower_bound(at, end, (int32_t)from);
      for (; at < end && (size_t)*at < to; ++at) {
        const size_t r = (size_t)*at;
        if (!(high[r].z > minD)) break;
        if (r == p || !Overlap(r, p) || !take(r)) continue;
        if (x >= 0 && !Reports(r, p, x, y)) continue;
        found->push_back((int32_t)r);
      }
    };
    int a[2], b[2];
    if (!grid.Range(low[p], high[p], a, b)) {  // a wide box: every position in the range
      for (size_t r = from; r < to && high[r].z > minD; ++r)
        if (r != p && Overlap(r, p) && take(r)) found->push_back((int32_t)r);
      return;
    }
    const bool single = a[0] == b[0] && a[1] == b[1];  // each position met once anyway
    for (int y = a[1]; y <= b[1]; ++y)
      for (int x = a[0]; x <= b[0]; ++x) {
        const size_t k = grid.Bucket(x, y);
        scan(grid.entries.data() + grid.start[k], grid.entries.data() + grid.start[k + 1],
             single ? -1 : x, y);
      }
    scan(grid.wide.data(), grid.wide.data() + grid.wide.size(), -1, -1);
    std::sort(found->begin(), found->end());
  }
  AfterAnswer Answer(size_t q, size_t p) const {
    POLY* qp = polys[q];
    POLY* pp = polys[p];
    if (planes[q] && planes[q] == planes[p]) return AfterAnswer{SamePlaneOrder(qp, pp), -1, 0, 0};
    return DecideAfter(qp, pp, Run(q), Run(p));
  }
};

// An answer kept in a byte: the answer, the overlap flag it leaves (or that it leaves the flag
// as it was) and whether a point lay inside (its plane value is asked again when it is needed).
const uint8_t kAnswerAfter = 1, kAnswerOverlap = 2, kAnswerKeepsFlag = 4, kAnswerHit = 8;

uint8_t PackAnswer(const AfterAnswer& a) {
  return (uint8_t)((a.after ? kAnswerAfter : 0) | (a.overlap > 0 ? kAnswerOverlap : 0) |
                   (a.overlap < 0 ? kAnswerKeepsFlag : 0) | (a.hit ? kAnswerHit : 0));
}

// For every position, the positions sorted behind it whose boxes overlap its own, with the
// answers of the comparisons, found by the worker threads in parts of positions.
struct BehindLists {
  struct Part {
    std::vector<int32_t> cells;
    std::vector<uint8_t> answers;
  };
  std::vector<Part> parts;
  // per position: where its cells begin in its part's lists (one more at the end of a part)
  std::vector<size_t> begin;
  size_t perPart = 1;

  void Make(const SortedBoxes& s) {
    const size_t n = s.low.size();
    const unsigned threads = n >= DepthOrderSplitFrom ? SplitThreads() : 1;
    const unsigned count = threads * 8;
    perPart = (n + count - 1) / count;
    parts.resize(count);
    for (Part& part : parts) part.cells.clear(), part.answers.clear();
    begin.assign(n + count, 0);
    auto part = [&](unsigned k) {
      std::vector<int32_t> found;
      for (unsigned j = k; j < count; j += threads) {
        Part& own = parts[j];
        const size_t from = j * perPart, to = std::min(n, from + perPart);
        for (size_t p = from; p < to; ++p) {
          begin[p + j] = own.cells.size();
          s.Gather(p, p + 1, n, [](size_t) { return true; }, &found);
          for (int32_t q : found) {
            own.cells.push_back(q);
            own.answers.push_back(PackAnswer(s.Answer((size_t)q, p)));
          }
        }
        if (from < to) begin[to + j] = own.cells.size();
      }
    };
    RunSplitParts(threads, part);
  }
  size_t PartOf(size_t p) const { return p / perPart; }
};

}  // namespace

// The cells in the order the last repair left them: the next ordering asks for them ahead while
// it follows the list (only asks: a cell taken out of the list since is never read).
static std::vector<LINK*> LastOrder;
const size_t kCellsAhead = 16;

// The cells in sorted order make the list; -1 when the grid cannot stand in for the walk (a box
// that is not finite, a list not sorted, too many cells or too many wide boxes).
static int OrderSortedList(const std::vector<LINK*>& cells) {
  const size_t n = cells.size();
  if (n < 2 || n > kRankBits) return -1;
  // the screen boxes and points of the cells in sorted order, read many times over; kept from
  // one ordering to the next (a view that orbits orders again and again) unless the list
  // became much shorter
  static SortedBoxes s;
  static BehindLists behind;
  if (n * 4 < s.low.capacity()) {
    s = SortedBoxes();
    behind = BehindLists();
  }
  if (!s.Take(cells)) return -1;
  MakeGrid(s.low, s.high, &s.grid);
  if (s.grid.wide.size() > n / 8) return -1;
  behind.Make(s);

  // The list while it is repaired, by sorted position: the next and the previous position
  // (-1: none) and the ordering marks. The cells are written once at the end.
  static std::vector<int32_t> next, back;
  static std::vector<uint8_t> marks;
  next.resize(n), back.resize(n);
  marks.assign(n, 0);
  for (size_t r = 0; r < n; ++r) next[r] = (int32_t)r + 1, back[r] = (int32_t)r - 1;
  next[n - 1] = -1;
  int32_t head = 0;
  const uint8_t kVisited = 1, kMoved = 2;
  std::vector<int32_t> found, moved;
  size_t frontier = 0;  // every cell before this position is marked
  // the pair whose point inside gives HitPlaneValue, when an answer kept in a byte set it last
  bool hitPending = false;
  size_t hitQ = 0, hitP = 0;
  auto settleHit = [&] {
    if (hitPending) HitPlaneValue = s.Answer(hitQ, hitP).hitValue;
    hitPending = false;
  };

  int errors = 0;
  auto take = [&](size_t q, int after) {
    if (OverlapFlag) ++errors;
    if (after) return;
    const int32_t before = back[q], behindQ = next[q];
    next[before] = behindQ;  // a cell behind the polygon always has one before it
    if (behindQ >= 0) back[behindQ] = before;
    moved.push_back((int32_t)q);
  };
  for (int32_t p = head; p >= 0;) {
    if (marks[p] & kVisited) {
      p = next[p];
      continue;
    }
    const size_t rp = (size_t)p;
    moved.clear();
    while (frontier < n && marks[frontier]) ++frontier;
    // unmarked cells sorted before p, compared here
    s.Gather(rp, frontier, rp, [&](size_t r) { return !marks[r]; }, &found);
    for (int32_t q : found) {
      AfterAnswer answer = s.Answer((size_t)q, rp);
      if (answer.overlap >= 0) OverlapFlag = answer.overlap;
      if (answer.hit) HitPlaneValue = answer.hitValue, hitPending = false;
      take((size_t)q, answer.after);
    }
    // the cells sorted behind p, answered beforehand
    const size_t j = behind.PartOf(rp);
    const BehindLists::Part& part = behind.parts[j];
    for (size_t i = behind.begin[rp + j], end = behind.begin[rp + j + 1]; i < end; ++i) {
      const size_t q = (size_t)part.cells[i];
      if (marks[q]) continue;
      const uint8_t answer = part.answers[i];
      if (!(answer & kAnswerKeepsFlag)) OverlapFlag = (answer & kAnswerOverlap) ? 1 : 0;
      if (answer & kAnswerHit) hitPending = true, hitQ = q, hitP = rp;
      take(q, answer & kAnswerAfter);
    }
    marks[p] |= kVisited;
    if (moved.empty()) {
      p = next[p];
      continue;
    }
    // the moved cells, as a list of their own, ordered by the walk itself
    settleHit();  // the walk may set it again
    LINK* list = nullptr;
    for (size_t k = moved.size(); k-- > 0;) {
      LINK* c = cells[moved[k]];
      c->value = moved[k];  // unmarked until now
      c->next = list;
      list = c;
    }
    if (0 < DepthOrderLimit) errors += OrderList(&list, 1);
    // linked in before p, marked moved
    int32_t prev = back[p];
    for (LINK* c = list; c; c = c->next) {
      const int32_t r = (int32_t)RankOf(c);
      marks[r] = kMoved;
      back[r] = prev;
      if (prev >= 0)
        next[prev] = r;
      else
        head = r;
      prev = r;
    }
    next[prev] = p;
    back[p] = prev;
    p = (int32_t)RankOf(list);
  }
  settleHit();
  // the cells in their order, with their marks
  DepthListHead = cells[head];
  LastOrder.clear();
  for (int32_t r = head; r >= 0; r = next[r]) LastOrder.push_back(cells[r]);
  auto write = [&](unsigned k) {
    const unsigned parts = n >= DepthOrderSplitFrom ? SplitThreads() : 1;
    for (size_t r = n * k / parts, end = n * (k + 1) / parts; r < end; ++r) {
      LINK* c = cells[r];
      c->next = next[r] >= 0 ? cells[next[r]] : nullptr;
      c->value = (int32_t)(((marks[r] & kVisited) ? kCellVisited : 0) |
                           ((marks[r] & kMoved) ? kCellMoved : 0));
    }
  };
  RunSplitParts(n >= DepthOrderSplitFrom ? SplitThreads() : 1, write);
  return errors;
}

namespace {

// A cell with its maximum depth beside it, so that the sort reads no polygon.
struct Keyed {
  double depth;
  LINK* cell;
};

bool Farther(const Keyed& a, const Keyed& b) { return a.depth > b.depth; }

// The stable sort by maximum depth, farthest first: a large list in parts sorted by the threads,
// then merged (a merge takes the earlier part's cell first among equal depths), which gives the
// one stable order. Depths that are not numbers have no such order: then the list is sorted on
// one thread, as it always was.
void SortByMaxDepth(std::vector<Keyed>* cells) {
  const size_t n = cells->size();
  const unsigned parts = n >= DepthOrderSplitFrom ? SplitThreads() : 1;
  bool numbers = true;
  for (const Keyed& k : *cells) numbers &= k.depth == k.depth;
  if (parts < 2 || !numbers) {
    std::stable_sort(cells->begin(), cells->end(), Farther);
    return;
  }
  std::vector<size_t> bound(parts + 1);
  for (unsigned k = 0; k <= parts; ++k) bound[k] = n * k / parts;
  Keyed* data = cells->data();
  auto sortPart = [&](unsigned k) {
    std::stable_sort(data + bound[k], data + bound[k + 1], Farther);
  };
  RunSplitParts(parts, sortPart);
  std::vector<Keyed> merged(n);
  // neighbouring runs merged in pairs, round after round, between the two arrays
  Keyed* from = data;
  Keyed* to = merged.data();
  for (size_t width = 1; width < parts; width *= 2) {
    const unsigned pairs = (unsigned)((parts + 2 * width - 1) / (2 * width));
    auto mergePair = [&](unsigned k) {
      const size_t a = bound[std::min<size_t>(parts, 2 * width * k)];
      const size_t m = bound[std::min<size_t>(parts, 2 * width * k + width)];
      const size_t e = bound[std::min<size_t>(parts, 2 * width * (k + 1))];
      std::merge(from + a, from + m, from + m, from + e, to + a, Farther);
    };
    RunSplitParts(pairs, mergePair);
    std::swap(from, to);
  }
  if (from != data) std::copy(from, from + n, data);
}

}  // namespace

int MaxZOrderDepthList() {
  static std::vector<LINK*> list;
  static std::vector<POLY*> polys;
  list.clear();
  polys.clear();
  for (LINK* c = DepthListHead; c; c = c->next) {
    if (list.size() + kCellsAhead < LastOrder.size())
      __builtin_prefetch(LastOrder[list.size() + kCellsAhead]);
    SetMarks(c, 0);
    list.push_back(c);
    polys.push_back(CellPoly(c));
  }
  LastOrder.clear();
  // a large list is projected in parts first
  UpdatePolyViews(polys.data(), polys.size());
  std::vector<Keyed> cells(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    if (k + kCellsAhead < list.size()) __builtin_prefetch(polys[k + kCellsAhead]);
    UpdatePolyView(polys[k]);
    cells[k] = Keyed{polys[k]->screenMax.z, list[k]};
  }
  SortByMaxDepth(&cells);
  LINK** at = &DepthListHead;
  std::vector<LINK*> sorted;
  sorted.reserve(cells.size());
  for (const Keyed& k : cells) {
    *at = k.cell;
    at = &k.cell->next;
    sorted.push_back(k.cell);
  }
  *at = nullptr;
  int errors = -1;
  if (!(DisplayDebug & (kDebugOrderSteps | kDebugOrderDump))) errors = OrderSortedList(sorted);
  if (errors < 0) errors = OrderDepthList(&DepthListHead);
  DepthListOrdered = 1;
  return errors;
}

static bool Listed(const POLY* polygon) {
  for (const LINK* c = DepthListHead; c; c = c->next)
    if (c->item == polygon) return true;
  return false;
}

static void WarnListedTwice() {
  if (SafeChecking) Warning(kPlaceDepthList, kMsgInconsistent);
}

void InsertDepthOrdered(POLY* p) {
  UpdatePolyView(p);
  AddToRedrawRect(&p->screenMin, &p->screenMax);
  if (!IsOrderable(p)) return;
  if (Listed(p)) {
    WarnListedTwice();
    return;
  }
  LINK* before = nullptr;
  LINK* x = DepthListHead;
  for (; x; before = x, x = x->next) {
    POLY* xp = CellPoly(x);
    if (p->screenMin.z > xp->screenMax.z) break;
    if (p->screenMax.z >= xp->screenMin.z && p->screenMax.x > xp->screenMin.x &&
        p->screenMin.x < xp->screenMax.x && p->screenMax.y > xp->screenMin.y &&
        p->screenMin.y < xp->screenMax.y && CanDrawAfter(p, xp) == 0)
      break;
  }
  for (LINK* c = x; c; c = c->next) SetMarks(c, 0);
  LINK* cell = NewLink();
  if (!cell) return;
  cell->item = p;
  cell->value = 0;
  cell->next = x;
  LINK* sub = cell;
  if (x) OrderDepthList(&sub);
  if (before)
    before->next = sub;
  else
    DepthListHead = sub;
  AddToClearRect(&p->screenMin, &p->screenMax);
  ExtendModelBox(&p->boxMin);
  ExtendModelBox(&p->boxMax);
}

// ---- strategy 0 -----------------------------------------------------------------------------

double PlaneDepthAtPoint(POLY* polygon, double x, double y) {
  if (!polygon || !(polygon->attr & kPolyClosed) || !polygon->plane) return kNoPlaneDepth;
  std::vector<Vec3> v;
  ScreenPoints(polygon, &v);
  int crossings = 0;
  bool border = false;
  for (size_t i = 0; i < v.size() && !border; ++i) {
    const Vec3& a = v[i];
    const Vec3& b = v[(i + 1) % v.size()];
    double dx = b.x - a.x;
    if (fabs(b.y - a.y) <= kOutlineTol) {
      if (fabs(y - a.y) < kOutlineTol) {
        if (fabs(dx) <= kOutlineTol && fabs(x - a.x) < kOutlineTol) return a.z;
        border = dx > kOutlineTol ? a.x <= x && x <= b.x : b.x <= x && x <= a.x;
      }
      continue;
    }
    if (!((a.y <= y && y < b.y) || (b.y <= y && y < a.y))) continue;
    if (fabs(dx) <= kOutlineTol) {
      if (fabs(x - a.x) < kOutlineTol)
        border = true;
      else if (x > a.x)
        ++crossings;
      continue;
    }
    double left = a.x < b.x ? a.x : b.x, right = a.x < b.x ? b.x : a.x;
    if (x < left) continue;
    if (x > right) {
      ++crossings;
      continue;
    }
    double xi = a.x + dx * (y - a.y) / (b.y - a.y);
    if (fabs(xi - x) < kOutlineTol)
      border = true;
    else if (x > xi)
      ++crossings;
  }
  if (!border && !(crossings & 1)) return kNoPlaneDepth;
  Vec3 model, screen;
  if (!ScreenPointOnPlane(&model, polygon->plane, x, y)) return kNoPlaneDepth;
  ProjectPoint(&screen, &model);
  return screen.z;
}

static Vec3 MeanPoint(const std::vector<Vec3>& v) {
  Vec3 m = {0, 0, 0};
  for (const Vec3& s : v) m.x += s.x, m.y += s.y, m.z += s.z;
  if (!v.empty()) m.x /= v.size(), m.y /= v.size(), m.z /= v.size();
  return m;
}

int CompareDepth(POLY* a, POLY* b) {
  if (!(a->screenMax.x >= b->screenMin.x && b->screenMax.x >= a->screenMin.x &&
        a->screenMax.y >= b->screenMin.y && b->screenMax.y >= a->screenMin.y))
    return 0;
  if (PlanesCoincide(a->plane, b->plane)) return 0;
  std::vector<Vec3> va, vb;
  ScreenPoints(a, &va);
  ScreenPoints(b, &vb);
  for (size_t i = 0; i < va.size(); ++i)
    for (size_t j = 0; j < vb.size(); ++j) {
      double da, db;
      if (!EdgeCrossing(va[i], va[(i + 1) % va.size()], vb[j], vb[(j + 1) % vb.size()], &da,
                        &db))
        continue;
      if (da - db > kDepthTol) return -1;
      if (da - db < -kDepthTol) return 1;
    }
  Vec3 ma = MeanPoint(va);
  double d = PlaneDepthAtPoint(b, ma.x, ma.y);
  if (d != kNoPlaneDepth) return d > ma.z ? 1 : -1;
  Vec3 mb = MeanPoint(vb);
  d = PlaneDepthAtPoint(a, mb.x, mb.y);
  if (d == kNoPlaneDepth) return 0;
  return d < mb.z ? 1 : -1;
}

static void RelinkCells(const std::vector<LINK*>& cells) {
  LINK** at = &DepthListHead;
  for (LINK* c : cells) {
    *at = c;
    at = &c->next;
  }
  *at = nullptr;
}

void InsertDepthLink(LINK* cell) {
  POLY* p = CellPoly(cell);
  std::vector<LINK*> v;
  for (LINK* c = DepthListHead; c; c = c->next) v.push_back(c);
  size_t k = 0;
  while (k < v.size() && CompareDepth(p, CellPoly(v[k])) != 1) ++k;
  v.insert(v.begin() + k, cell);
  // the cells behind the one after the new cell
  size_t j = k + 2;
  while (j < v.size()) {
    LINK* y = v[j];
    if (CompareDepth(CellPoly(y), p) < 1) {
      ++j;
      continue;
    }
    LINK* after = j + 1 < v.size() ? v[j + 1] : nullptr;
    // walking back from the cell before y toward the new cell
    size_t i = j - 1;
    while (i > k + 1) {
      LINK* c = v[i];
      int toY = CompareDepth(CellPoly(c), CellPoly(y));
      if (toY < 0 || CompareDepth(p, CellPoly(c)) != 0) break;
      if (toY == 1) {
        // c goes just before the new cell; the cell that preceded it now stands at i
        v.erase(v.begin() + i);
        v.insert(v.begin() + k, c);
        ++k;
      } else {
        --i;
      }
    }
    // cells moved from before y to before the new cell leave y where it was
    v.erase(v.begin() + j);
    v.insert(v.begin() + k, y);
    ++k;
    j = after ? (size_t)(std::find(v.begin(), v.end(), after) - v.begin()) : v.size();
  }
  RelinkCells(v);
}

// The labels of the cells in list order, as the strategy-0 traces show them.
static void TraceInsertResult() {
  std::string text;
  char part[16];
  LINK* c = DepthListHead;
  for (; c && text.size() < 1018; c = c->next) {
    snprintf(part, sizeof part, "%d ", (int)(Word(c) & ~kCellMarks));
    text += part;
  }
  if (c) text += "...";
  TraceToFile("Result: %s\n", text.c_str());
}

static void InsertPairwise(POLY* p) {
  if (Listed(p)) {
    WarnListedTwice();
    return;
  }
  UpdatePolyView(p);
  AddToRedrawRect(&p->screenMin, &p->screenMax);
  AddToClearRect(&p->screenMin, &p->screenMax);
  ExtendModelBoxBy(p);
  LINK* cell = NewLink();
  if (!cell) return;
  cell->item = p;
  if (DisplayDebug & kDebugInsertDump) {
    int count = 1;
    for (LINK* c = DepthListHead; c; c = c->next) ++count;
    int label = count < 255 ? count : 255;
    cell->value = label;
    char prefix[40];
    snprintf(prefix, sizeof prefix, "%4d: InsertDepthLink: ", label);
    TraceDepthPoly(p, prefix);
  }
  InsertDepthLink(cell);
  if (DisplayDebug & (kDebugInsertDump | kDebugInsertResult)) TraceInsertResult();
}

static void ReorderPairwise() {
  if (!Disp.hidden || DepthListOrdered) return;
  std::vector<LINK*> cells;
  for (LINK* c = DepthListHead; c; c = c->next) {
    UpdatePolyView(CellPoly(c));
    cells.push_back(c);
  }
  DepthListHead = nullptr;
  for (LINK* c : cells) {
    c->next = nullptr;
    InsertDepthLink(c);
  }
  DepthListOrdered = 1;
}

// ---- the entries ------------------------------------------------------------------------------

static bool OrderingWanted() { return !Disp.depthBuffer && Disp.shaded; }

void InsertDepthList(POLY* polygon) {
  if (!polygon) return;
  if (!OrderingWanted()) {
    AppendDepthList(polygon);
  } else {
    DropDepthHash();
    if (DepthOrdering == 1)
      InsertDepthOrdered(polygon);
    else
      InsertPairwise(polygon);
  }
  TraceMasked(1, "+ InsertDepthList(%016llx) -> clr(%3d,%3d,%3d,%3d) mod(%3d,%3d,%3d,%3d)\n",
              PtrValue(polygon), ClearRect.left, ClearRect.top, ClearRect.right,
              ClearRect.bottom, RedrawRect.left, RedrawRect.top, RedrawRect.right,
              RedrawRect.bottom);
}

int ReorderDepthList() {
  if (!OrderingWanted()) return 0;
  DropDepthHash();
  if (DepthOrdering == 1) return MaxZOrderDepthList();
  ReorderPairwise();
  return 0;
}
