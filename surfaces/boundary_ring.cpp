// The ring of a boundary loop: the chain's polygons (strips from surface borders, smooth
// curves, straight polylines) joined into one closed strip of control points with their
// flags, four corners chosen on it, free sides turned to leave a bordered corner along the
// neighbouring surface, and the four sides cut out.
#include "surfaces/surfaces.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "model/model.h"
#include "shell/item_state_service.h"

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scaled(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
Vec3 Neg(const Vec3& a) { return Vec3{-a.x, -a.y, -a.z}; }
double Length(const Vec3& a) { return VecLength(&a); }
Vec3 Unit(const Vec3& a) {
  Vec3 u;
  VecNormalize(&u, &a);
  return u;
}
double Dot(const Vec3& a, const Vec3& b) { return VecDot(&a, &b); }

// The ring while it is built: its rows, its flags and the bound of its control points.
struct RingBuild {
  CurveRecord* ring;
  uint8_t* flags;
  Vec3 *row0, *row1, *row2;
  int32_t last;  // 3 x segments
  bool overflow;

  bool Fits(int32_t k) {
    if (k < 0 || k > last) overflow = true;
    return !overflow;
  }
  // A point of a source curve; to row 1 as well while no cross data lies there.
  void PutSource(int32_t k, const Vec3& p) {
    if (!Fits(k)) return;
    row0[k] = p;
    flags[k] |= kCtrlFromSource;
    if (!(flags[k] & kCtrlCross1)) row1[k] = p;
  }
  // A point of a border strip with its cross offset d (already mirrored through row 0).
  void PutStripPoint(int32_t k, const Vec3& p, const Vec3& d) {
    if (!Fits(k)) return;
    row0[k] = p;
    flags[k] |= kCtrlFromSource;
    if (flags[k] & kCtrlCross1) {
      row2[k] = Add(p, d);
      flags[k] |= kCtrlCross2;
    } else {
      row1[k] = Add(p, d);
      flags[k] |= kCtrlCross1;
    }
  }
};

std::vector<Vec3> VertexPoints(const POLY* p, int32_t count) {
  std::vector<Vec3> points;
  for (EDGE* e = p->edges; e && (int32_t)points.size() < count; e = e->next)
    points.push_back(e->point->pos);
  return points;
}

// Joins one polygon into the ring from control point `at`; the index where it ends.
int32_t JoinPolygon(RingBuild* b, const POLY* p, int32_t at, int single) {
  const bool back = (p->drawFlags & kDrawChainReversed) != 0;
  const CurveRecord* curve = p->curve;
  if (curve && (p->drawFlags & kDrawBorderStrip)) {
    const int32_t m3 = 3 * curve->n;
    const Vec3* row0 = StripRow(curve, 0);
    const Vec3* row1 = StripRow(curve, 1);
    for (int32_t j = 0; j <= m3; ++j) {
      int32_t v = back ? m3 - j : j;
      b->PutStripPoint(at + j, row0[v], Sub(row0[v], row1[v]));
    }
    return at + m3;
  }
  if (curve) {
    const int32_t m = curve->n;
    const int32_t s = back ? -1 : 1;
    for (int32_t step = 0; step <= m; ++step) {
      const int32_t w = back ? m - step : step;
      const int32_t k = at + 3 * step;
      const CurveNode& node = curve->nodes[w];
      b->PutSource(k, node.position);
      if (step == m) break;
      const CurveNode& next = curve->nodes[w + s];
      const Vec3& T = back ? node.incoming : node.outgoing;
      const Vec3& T2 = back ? next.outgoing : next.incoming;
      b->PutSource(k + 1, Add(node.position, Scaled(T, s / 3.0)));
      b->PutSource(k + 2, Sub(next.position, Scaled(T2, s / 3.0)));
    }
    return at + 3 * m;
  }
  const int32_t count = BoundaryVertexCount(p, single);
  std::vector<Vec3> points = VertexPoints(p, count);
  if (back) std::vector<Vec3>(points.rbegin(), points.rend()).swap(points);
  if (single && !points.empty()) points.push_back(points[0]);
  for (size_t k = 0; k < points.size(); ++k) b->PutSource(at + 3 * (int32_t)k, points[k]);
  return at + 3 * ((int32_t)points.size() - 1);
}

// The nodes of the ring from its points, the inner points no source gave along the chords.
void DeriveNodes(RingBuild* b, int32_t segments) {
  CurveNode* nodes = b->ring->nodes;
  for (int32_t j = 0; j <= segments; ++j) {
    const int32_t k = 3 * j;
    nodes[j].position = b->row0[k];
    if (j < segments) {
      if (b->flags[k + 1] & kCtrlFromSource) {
        nodes[j].outgoing = Scaled(Sub(b->row0[k + 1], b->row0[k]), 3);
      } else {
        Vec3 chord = Sub(b->row0[k + 3], b->row0[k]);
        nodes[j].outgoing = chord;
        b->row0[k + 1] = b->row1[k + 1] = Add(b->row0[k], Scaled(chord, 1.0 / 3));
      }
    }
    if (j > 0) {
      if (b->flags[k - 1] & kCtrlFromSource) {
        nodes[j].incoming = Scaled(Sub(b->row0[k], b->row0[k - 1]), 3);
      } else {
        Vec3 chord = Sub(b->row0[k], b->row0[k - 3]);
        nodes[j].incoming = chord;
        b->row0[k - 1] = b->row1[k - 1] = Sub(b->row0[k], Scaled(chord, 1.0 / 3));
      }
    }
  }
  nodes[0].incoming = nodes[segments].incoming;
  nodes[segments].outgoing = nodes[0].outgoing;
}

// The four corners: the junctions of four polygons, else the four sharpest nodes (junctions
// weighted towards being chosen), topped up with competing junctions. Their node indices in
// ring order; false when there are not four.
bool ChooseCorners(RingBuild* b, int32_t segments, int walked, int32_t corners[4]) {
  uint8_t* flags = b->flags;
  if (walked != 4) {
    double values[4];
    int32_t chosen[4];
    int found = 0;
    for (int32_t i = 0; i < segments; ++i) {
      const CurveNode& node = b->ring->nodes[i];
      double c = Dot(Unit(node.incoming), Unit(node.outgoing));
      uint8_t& f = flags[3 * i];
      if (f & kCtrlCorner) {
        f |= kCtrlCompeted;
        c = c > 0 ? c * 0.9 : c * 1.1;
      }
      f &= (uint8_t)~kCtrlCorner;
      int place = 0;
      while (place < found && !(values[place] > c)) ++place;
      if (place >= 4) continue;
      for (int k = (found < 4 ? found : 3); k > place; --k) {
        values[k] = values[k - 1];
        chosen[k] = chosen[k - 1];
      }
      values[place] = c;
      chosen[place] = i;
      if (found < 4) ++found;
    }
    for (int k = 0; k < found; ++k) flags[3 * chosen[k]] |= kCtrlCorner;
    for (int32_t i = 0; i < segments && found < 4; ++i) {
      uint8_t& f = flags[3 * i];
      if ((f & kCtrlCompeted) && !(f & kCtrlCorner)) {
        f |= kCtrlCorner;
        ++found;
      }
    }
  }
  int found = 0;
  for (int32_t i = 0; i < segments; ++i)
    if (flags[3 * i] & kCtrlCorner) {
      if (found == 4) return false;
      corners[found++] = i;
    }
  return found == 4;
}

// At a corner with cross data in row 1 only, between a bordered side and a free one: the free
// side leaves the corner along the neighbouring surface's cross direction.
void TurnFreeSides(RingBuild* b, int32_t segments, const int32_t corners[4]) {
  CurveNode* nodes = b->ring->nodes;
  for (int k = 0; k < 4; ++k) {
    const int32_t t = corners[k], ct = 3 * t;
    if ((b->flags[ct] & (kCtrlCross1 | kCtrlCross2)) != kCtrlCross1) continue;
    const int32_t a = ct + 1, before = ct == 0 ? 3 * segments - 1 : ct - 1;
    const Vec3 e = Unit(Sub(b->row1[ct], b->row0[ct]));
    const bool aCross = (b->flags[a] & kCtrlCross1) != 0;
    const bool bCross = (b->flags[before] & kCtrlCross1) != 0;
    if (!aCross && bCross) {
      Vec3 step = Scaled(e, Length(Sub(b->row0[a], b->row0[ct])));
      b->row0[a] = b->row1[a] = Add(b->row0[ct], step);
      b->flags[a] |= kCtrlFromSource;
      nodes[t].outgoing = Scaled(step, 3);
      if (t == 0) nodes[segments].outgoing = nodes[t].outgoing;
    } else if (aCross && !bCross) {
      Vec3 step = Scaled(e, Length(Sub(b->row0[before], b->row0[ct])));
      b->row0[before] = b->row1[before] = Add(b->row0[ct], step);
      b->flags[before] |= kCtrlFromSource;
      nodes[t].incoming = Scaled(step, -3);
      if (t == 0) nodes[segments].incoming = nodes[t].incoming;
    }
  }
}

// Whether the loop crosses itself: the ring sampled four times a segment, laid into the plane
// of its mean normal, and every two sample edges that are not neighbours tested for a crossing.
bool RingCrossesItself(const CurveRecord* ring) {
  const int32_t n = ring->n, m = 4 * n;
  std::vector<Vec3> at((size_t)m);
  for (int32_t k = 0; k < m; ++k) CurvePoint(&at[(size_t)k], ring, k / 4.0);
  Vec3 normal = {0, 0, 0};  // Newell's normal of the sampled loop
  for (int32_t k = 0; k < m; ++k) {
    const Vec3 &a = at[(size_t)k], &b = at[(size_t)((k + 1) % m)];
    normal.x += (a.y - b.y) * (a.z + b.z);
    normal.y += (a.z - b.z) * (a.x + b.x);
    normal.z += (a.x - b.x) * (a.y + b.y);
  }
  // a loop whose lobes turn both ways has hardly any mean normal: it is laid along the
  // direction in which its box is thinnest instead
  Vec3 lo = at[0], hi = at[0];
  for (const Vec3& p : at) WidenBox(&lo, &hi, &p);
  const Vec3 size = Sub(hi, lo);
  const double span = fmax(size.x, fmax(size.y, size.z));
  if (VecLength(&normal) < 1e-6 * span * span) {
    normal = size.x <= size.y && size.x <= size.z ? Vec3{1, 0, 0}
             : size.y <= size.z                   ? Vec3{0, 1, 0}
                                                  : Vec3{0, 0, 1};
  }
  if (!VecNormalize(&normal, &normal)) return false;
  Vec3 axisU = fabs(normal.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, axisV;
  VecCross(&axisV, &normal, &axisU);
  VecNormalize(&axisV, &axisV);
  VecCross(&axisU, &axisV, &normal);
  std::vector<double> x((size_t)m), y((size_t)m);
  for (int32_t k = 0; k < m; ++k) {
    x[(size_t)k] = Dot(at[(size_t)k], axisU);
    y[(size_t)k] = Dot(at[(size_t)k], axisV);
  }
  auto side = [&](int32_t a, int32_t b, int32_t c) {
    return (x[(size_t)b] - x[(size_t)a]) * (y[(size_t)c] - y[(size_t)a]) -
           (y[(size_t)b] - y[(size_t)a]) * (x[(size_t)c] - x[(size_t)a]);
  };
  double extent = 0;
  for (int32_t k = 0; k < m; ++k)
    extent = fmax(extent, fmax(fabs(x[(size_t)k] - x[0]), fabs(y[(size_t)k] - y[0])));
  const double eps = 1e-12 * extent * extent;
  auto sign = [&](double v) { return v > eps ? 1 : v < -eps ? -1 : 0; };
  // the share of the way along a -> b at which c's foot lies
  auto along = [&](int32_t a, int32_t b, int32_t c) {
    double dx = x[(size_t)b] - x[(size_t)a], dy = y[(size_t)b] - y[(size_t)a];
    double d = dx * dx + dy * dy;
    return d > 0 ? ((x[(size_t)c] - x[(size_t)a]) * dx + (y[(size_t)c] - y[(size_t)a]) * dy) / d : 0;
  };
  auto meet = [&](int32_t i, int32_t j) {
    const int32_t i2 = i + 1, j2 = (j + 1) % m;
    const int a = sign(side(i, i2, j)), b = sign(side(i, i2, j2));
    const int c = sign(side(j, j2, i)), d = sign(side(j, j2, i2));
    if (a == 0 && b == 0) {  // on one line: only an overlap counts
      double t0 = along(i, i2, j), t1 = along(i, i2, j2);
      return fmax(t0, t1) > 1e-9 && fmin(t0, t1) < 1 - 1e-9;
    }
    return a * b <= 0 && c * d <= 0;  // crossing or touching
  };
  // the edges in runs of kRun, each run's box compared first
  const int32_t kRun = 16, runs = (m + kRun - 1) / kRun;
  std::vector<double> box((size_t)runs * 4);
  for (int32_t r = 0; r < runs; ++r) {
    double* b = &box[(size_t)r * 4];
    b[0] = b[2] = 1e300;
    b[1] = b[3] = -1e300;
    for (int32_t k = r * kRun; k <= (r + 1) * kRun && k <= m; ++k) {
      const size_t at = (size_t)(k % m);
      b[0] = fmin(b[0], x[at]), b[1] = fmax(b[1], x[at]);
      b[2] = fmin(b[2], y[at]), b[3] = fmax(b[3], y[at]);
    }
  }
  const double slack = 1e-9 * (extent + 1);
  for (int32_t r = 0; r < runs; ++r)
    for (int32_t q = r; q < runs; ++q) {
      const double *A = &box[(size_t)r * 4], *B = &box[(size_t)q * 4];
      if (A[0] > B[1] + slack || B[0] > A[1] + slack || A[2] > B[3] + slack || B[2] > A[3] + slack)
        continue;
      for (int32_t i = r * kRun; i < (r + 1) * kRun && i < m; ++i)
        for (int32_t j = i + 2 > q * kRun ? i + 2 : q * kRun; j < (q + 1) * kRun && j < m; ++j) {
          if (i == 0 && j == m - 1) continue;  // the two edges at the loop's start meet there
          if (meet(i, j)) return true;
        }
    }
  return false;
}

}  // namespace

CurveRecord* ExtractBoundarySide(CurveRecord* ring, int32_t segments, uint8_t* flags,
                                 int32_t start, int32_t end, int reversed) {
  if (start == segments) start = 0;
  if (end == segments) end = 0;
  const int32_t count = start < end ? end - start : segments + end - start;
  CurveRecord* side = NewCurveStrip(count, kStripRows);
  if (!side) return nullptr;
  CurveNode* nodes = ring->nodes;
  Vec3* row0 = StripRow(ring, 0);
  Vec3* row1 = StripRow(ring, 1);
  const Vec3* row2 = StripRow(ring, 2);
  auto node = [&](int32_t q) { return (start + q) % segments; };
  auto before = [&](int32_t k) { return k == 0 ? 3 * segments - 1 : k - 1; };
  if (!GetPanelItemState(kItemSurfExactBoundary)) {
    // the inner points no source gave are aimed along the side's direction at each node
    for (int32_t q = 0; q <= count; ++q) {
      const int32_t i = node(q), k = 3 * i;
      const int32_t in = before(k), out = k + 1;
      const Vec3& at = nodes[i].position;
      const Vec3& prev = q > 0 ? nodes[node(q - 1)].position : at;
      const Vec3& next = q < count ? nodes[node(q + 1)].position : at;
      Vec3 dir;
      if (q > 0 && (flags[in] & kCtrlFromSource))
        dir = Unit(Sub(row0[k], row0[in]));
      else if (q < count && (flags[out] & kCtrlFromSource))
        dir = Unit(Sub(row0[out], row0[k]));
      else
        dir = Unit(Sub(next, prev));
      if (q > 0 && !(flags[in] & kCtrlFromSource)) {
        double length = Length(Sub(at, prev));
        row0[in] = row1[in] = Sub(at, Scaled(dir, length / 3));
        nodes[i].incoming = Scaled(dir, length);
      }
      if (q < count && !(flags[out] & kCtrlFromSource)) {
        double length = Length(Sub(next, at));
        row0[out] = row1[out] = Add(at, Scaled(dir, length / 3));
        nodes[i].outgoing = Scaled(dir, length);
      }
    }
  }
  Vec3* sideRow0 = StripRow(side, 0);
  Vec3* sideRow1 = StripRow(side, 1);
  const bool startFree = !(flags[3 * start + 1] & kCtrlCross1);
  for (int32_t q = 0; q <= count; ++q) {
    const int32_t i = node(q);
    const int32_t s = reversed ? count - q : q;
    CurveNode& to = side->nodes[s];
    to.position = nodes[i].position;
    if (!reversed) {
      if (q < count) to.outgoing = nodes[i].outgoing;
      if (q > 0) to.incoming = nodes[i].incoming;
    } else {
      if (q > 0) to.outgoing = Neg(nodes[i].incoming);
      if (q < count) to.incoming = Neg(nodes[i].outgoing);
    }
    for (int32_t o = 0; o <= (q < count ? 2 : 0); ++o) {
      const int32_t k = 3 * i + o;
      const int32_t place = reversed ? 3 * count - (3 * q + o) : 3 * q + o;
      sideRow0[place] = row0[k];
      const bool endOfShortSide = count == 1 && q == count;
      if (o == 0 && (q == 0 || endOfShortSide) && startFree)
        sideRow1[place] = row0[k];
      else if (o == 0 && (flags[k] & kCtrlCross2))
        sideRow1[place] = row2[k];
      else
        sideRow1[place] = row1[k];
    }
  }
  return side;
}

bool BuildBoundaryRing(POLY* chain, int32_t segments, int single, CurveRecord** sides,
                       uint8_t** flagsOut, int ringOnly) {
  if (!chain || segments < 1) return false;
  RingBuild b;
  b.ring = NewCurveStrip(segments, kStripRows);
  b.flags = (uint8_t*)Allocate((size_t)(3 * segments + 1));
  if (!b.ring || !b.flags) {
    FreeBlock(b.ring);
    FreeBlock(b.flags);
    return false;
  }
  memset(b.flags, 0, (size_t)(3 * segments + 1));
  b.row0 = StripRow(b.ring, 0);
  b.row1 = StripRow(b.ring, 1);
  b.row2 = StripRow(b.ring, 2);
  b.last = 3 * segments;
  b.overflow = false;
  int32_t at = 0;
  int walked = 0;
  for (POLY* p = chain; p && !b.overflow; p = single ? nullptr : NextInChain(p)) {
    if (!single && b.Fits(at)) b.flags[at] |= kCtrlCorner;
    at = JoinPolygon(&b, p, at, single);
    ++walked;
  }
  if (b.overflow || at != b.last) {  // the chain is not the loop its count was made for
    FreeBlock(b.ring);
    FreeBlock(b.flags);
    return false;
  }
  DeriveNodes(&b, segments);
  for (int32_t j = 0; j < segments; ++j)  // a segment of no length is no boundary to fill
    if (PointsNear(&b.ring->nodes[j].position, &b.ring->nodes[j + 1].position)) {
      FreeBlock(b.ring);
      FreeBlock(b.flags);
      return false;
    }
  if (RingCrossesItself(b.ring)) {  // a loop that crosses itself bounds no surface
    FreeBlock(b.ring);
    FreeBlock(b.flags);
    return false;
  }
  if (ringOnly) {
    sides[0] = b.ring;
    if (flagsOut)
      *flagsOut = b.flags;
    else
      FreeBlock(b.flags);
    return true;
  }
  int32_t c[4];
  bool ok = ChooseCorners(&b, segments, walked, c);
  if (ok) {
    TurnFreeSides(&b, segments, c);
    for (int k = 0; k < 4; ++k) sides[k] = nullptr;
    ok = (sides[0] = ExtractBoundarySide(b.ring, segments, b.flags, c[0], c[1], 0)) &&
         (sides[2] = ExtractBoundarySide(b.ring, segments, b.flags, c[2], c[3], 1)) &&
         (sides[1] = ExtractBoundarySide(b.ring, segments, b.flags, c[1], c[2], 0)) &&
         (sides[3] = ExtractBoundarySide(b.ring, segments, b.flags, c[3], c[0], 1));
    if (!ok)
      for (int k = 0; k < 4; ++k) {
        FreeBlock(sides[k]);
        sides[k] = nullptr;
      }
  }
  FreeBlock(b.ring);
  FreeBlock(b.flags);
  return ok;
}
