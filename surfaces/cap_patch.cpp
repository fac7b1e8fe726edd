// The cap patch of a closed boundary: one patch running once around the loop along u (closed)
// and inwards along v to a single centre point (a pole). The border leaves the loop along the
// cross direction of a neighbouring surface where a piece came from one, else heading for the
// centre within a tangent plane estimated along the loop.
#include "surfaces/surfaces.h"

#include <math.h>

#include <cmath>
#include <string.h>

#include <vector>

#include "model/model.h"
#include "shell/item_state_service.h"

namespace {

const double kTinyAxis = 1e-8;

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scaled(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
double Length(const Vec3& a) { return VecLength(&a); }
double Dot(const Vec3& a, const Vec3& b) { return VecDot(&a, &b); }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecCross(&d, &a, &b);
  return d;
}
Vec3 Unit(const Vec3& a) {
  Vec3 u;
  VecNormalize(&u, &a);
  return u;
}
bool HasLength(const Vec3& a) { return Length(a) >= kNormalizeMin; }
bool Pressed(int item) { return GetPanelItemState(item) != 0; }

// The loop's row 0 read around: index x taken modulo 3n.
struct Loop {
  Vec3* p;
  uint8_t* flags;
  int32_t n;
  int32_t Wrap(int32_t x) const {
    int32_t m = 3 * n;
    return ((x % m) + m) % m;
  }
  Vec3& P(int32_t x) const { return p[Wrap(x)]; }
  bool Free(int32_t x) const { return !(flags[Wrap(x)] & kCtrlFromSource); }
  bool Junction(int32_t node) const { return (flags[Wrap(3 * node)] & kCtrlCorner) != 0; }
};

// The mirror image of e about the line along l.
Vec3 Mirror(const Vec3& e, const Vec3& l) { return Sub(Scaled(l, 2 * Dot(l, e)), e); }

// Inner control points of the loop that no source gave: thirds of the chords with exact
// boundary, else smooth through a node, or mirrored from the neighbours at a junction.
void SetInnerPoints(const Loop& L, bool exact, int single) {
  for (int32_t k = 0; k < L.n; ++k) {
    const int32_t at = 3 * k;
    const Vec3 P = L.P(at);
    if (exact) {
      Vec3 d = Scaled(Sub(L.P(at + 3), P), 1.0 / 3);
      if (L.Free(at + 1)) L.P(at + 1) = Add(P, d);
      if (L.Free(at + 2)) L.P(at + 2) = Add(L.P(at + 1), d);
    } else if (single || !L.Junction(k)) {
      Vec3 d = Unit(Sub(L.P(at + 3), L.P(at - 3)));
      if (L.Free(at - 1)) L.P(at - 1) = Sub(P, Scaled(d, Length(Sub(P, L.P(at - 3))) / 3));
      if (L.Free(at + 1)) L.P(at + 1) = Add(P, Scaled(d, Length(Sub(L.P(at + 3), P)) / 3));
    } else {
      Vec3 c;
      if (L.Junction(k - 1)) {
        c = Sub(P, L.P(at - 3));
      } else {
        Vec3 e = Scaled(Unit(Sub(P, L.P(at - 6))), Length(Sub(P, L.P(at - 3))));
        c = Mirror(e, Unit(Sub(L.P(at - 3), P)));
      }
      if (L.Free(at - 1)) L.P(at - 1) = Sub(P, Scaled(c, 1.0 / 3));
      Vec3 f;
      if (L.Junction(k + 1)) {
        f = Sub(L.P(at + 3), P);
      } else {
        Vec3 e = Scaled(Unit(Sub(L.P(at + 6), P)), Length(Sub(L.P(at + 3), P)));
        f = Mirror(e, Unit(Sub(L.P(at + 3), P)));
      }
      if (L.Free(at + 1)) L.P(at + 1) = Add(P, Scaled(f, 1.0 / 3));
    }
  }
}

// The ring resampled to fewer segments: at least one per span between junctions (the whole
// loop from node 0 when it has none), the rest given to the spans longest per segment. The
// ring and flags stay when memory runs out.
void ResampleRing(CurveRecord** ringInOut, uint8_t** flagsInOut, int32_t target) {
  CurveRecord* ring = *ringInOut;
  const uint8_t* flags = *flagsInOut;
  const int32_t n = ring->n;
  std::vector<int32_t> starts;
  for (int32_t i = 0; i < n; ++i)  // node n is node 0 again
    if (flags[3 * i] & kCtrlCorner) starts.push_back(i);
  if (starts.empty()) starts.push_back(0);
  const size_t spans = starts.size();
  const int32_t M = target > (int32_t)spans ? target : (int32_t)spans;
  std::vector<double> weight(spans, 0);
  std::vector<int32_t> given(spans, 1);
  for (size_t s = 0; s < spans; ++s) {
    int32_t a = starts[s], b = s + 1 < spans ? starts[s + 1] : n;
    for (int32_t i = a; i < b; ++i)
      weight[s] += Length(Sub(ring->nodes[i + 1].position, ring->nodes[i].position));
  }
  for (int32_t out = (int32_t)spans; out < M; ++out) {
    size_t best = 0;
    for (size_t s = 1; s < spans; ++s)
      if (weight[s] / given[s] > weight[best] / given[best]) best = s;
    ++given[best];
  }
  CurveRecord* fresh = NewCurveStrip(M, kStripRows);
  uint8_t* freshFlags = (uint8_t*)Allocate((size_t)(3 * M + 1));
  if (!fresh || !freshFlags) {
    FreeBlock(fresh);
    FreeBlock(freshFlags);
    return;
  }
  memset(freshFlags, kCtrlFromSource, (size_t)(3 * M + 1));
  CurveNode* nodes = fresh->nodes;
  Vec3* row0 = StripRow(fresh, 0);
  int32_t j0 = 0;
  for (size_t s = 0; s < spans; ++s) {
    const int32_t a = starts[s], b = s + 1 < spans ? starts[s + 1] : n, count = given[s];
    freshFlags[3 * j0] |= kCtrlCorner;
    for (int32_t i = 0; i <= count; ++i) {
      double t = i == count ? b - 1e-8 : a + (double)i * (b - a) / count;
      Vec3 d;
      CurvePoint(&nodes[j0 + i].position, ring, t);
      CurveDerivative(&d, ring, t);
      nodes[j0 + i].outgoing = nodes[j0 + i].incoming = Unit(d);
    }
    j0 += count;
  }
  for (int32_t j = 1; j <= M; ++j) {
    CurveNode &a = nodes[j - 1], &b = nodes[j];
    double length = Length(Sub(b.position, a.position));
    a.outgoing = Scaled(Unit(a.outgoing), length);
    b.incoming = Scaled(Unit(b.incoming), length);
  }
  for (int32_t j = 0; j <= M; ++j) {
    row0[3 * j] = nodes[j].position;
    if (j > 0) {
      row0[3 * j - 2] = Add(nodes[j - 1].position, Scaled(nodes[j - 1].outgoing, 1.0 / 3));
      row0[3 * j - 1] = Sub(nodes[j].position, Scaled(nodes[j].incoming, 1.0 / 3));
    }
  }
  nodes[0].incoming = nodes[M].incoming;
  nodes[M].outgoing = nodes[0].outgoing;
  memcpy(StripRow(fresh, 1), row0, (size_t)(3 * M + 1) * sizeof(Vec3));
  FreeBlock(ring);
  FreeBlock(*flagsInOut);
  *ringInOut = fresh;
  *flagsInOut = freshFlags;
}

// Normal estimates at the nodes (in net row 2, flagged kCtrlCross2): across a piece of a
// neighbouring surface, at junctions, and where a single loop bends sharply; oriented to the
// loop's turn towards the centre.
void EstimateNormals(const Loop& L, const Vec3* crossRow, Vec3* normals, const Vec3& o,
                     int single) {
  for (int32_t x = 0; x <= 3 * L.n; ++x) L.flags[x] &= (uint8_t)~kCtrlCross2;
  for (int32_t k = 0; k < L.n; ++k) {
    const int32_t at = 3 * k;
    const Vec3 P = L.P(at);
    uint8_t& flag = L.flags[at];
    const Vec3 u = Unit(Sub(o, P));
    const Vec3 d = Unit(Sub(L.P(at - 1), P));
    Vec3 e = Unit(Sub(L.P(at + 1), P));
    Vec3 f = Cross(d, e);
    Vec3 normal = {0, 0, 0};
    if (!(flag & kCtrlCorner) && (flag & kCtrlCross1)) {
      Vec3 c = Sub(crossRow[at], P);
      f = HasLength(f) ? Unit(f) : e;
      normal = Unit(Cross(f, c));
    } else if (flag & kCtrlCorner) {
      flag &= (uint8_t)~kCtrlCross1;
      if (HasLength(f)) {
        normal = Unit(f);
      } else {
        if (Dot(d, e) > 0.7) {
          e = Unit(Sub(L.P(at + 3), L.P(at - 3)));
          f = Cross(d, e);
        } else {
          f = Cross(d, u);
        }
        normal = Unit(f);
      }
    } else if (single && HasLength(f) && Dot(d, e) > -0.5 && fabs(Dot(f, u)) < 0.5) {
      normal = Unit(f);
    }
    if (!HasLength(normal)) continue;
    if (Dot(Cross(e, u), normal) < 0) normal = Scaled(normal, -1);
    normals[at] = normal;
    flag |= kCtrlCross2;
  }
}

// Every point without an estimate takes the blend of the nearest estimates on either side by
// polyline distance (the axis when the loop has none): one pass around the loop gives each
// point its distance from the start, the estimates before and after it are found by walking
// the flagged points in order.
void SpreadNormals(const Loop& L, Vec3* normals, const Vec3& axis) {
  const int32_t m = 3 * L.n;
  normals[m] = normals[0];
  std::vector<double> s((size_t)m + 1, 0);  // polyline distance from point 0; s[m] the length
  for (int32_t i = 1; i <= m; ++i) s[(size_t)i] = s[(size_t)i - 1] + Length(Sub(L.P(i), L.P(i - 1)));
  const double length = s[(size_t)m];
  std::vector<int32_t> flagged;
  for (int32_t i = 0; i < m; ++i)
    if (L.flags[i] & kCtrlCross2) flagged.push_back(i);
  if (flagged.empty()) {
    for (int32_t i = 0; i <= m; ++i) normals[i] = axis;
    return;
  }
  size_t next = 0;  // the first flagged point after i (flagged.size(): around to the first)
  for (int32_t i = 0; i < m; ++i) {
    while (next < flagged.size() && flagged[next] <= i) ++next;
    if (L.flags[i] & kCtrlCross2) continue;
    const int32_t before = next == 0 ? flagged.back() : flagged[next - 1];
    const int32_t after = next == flagged.size() ? flagged.front() : flagged[next];
    const double a = before < i ? s[(size_t)i] - s[(size_t)before] : s[(size_t)i] + length - s[(size_t)before];
    const double b = after > i ? s[(size_t)after] - s[(size_t)i] : length - s[(size_t)i] + s[(size_t)after];
    normals[i] = Unit(Add(Scaled(normals[before], b), Scaled(normals[after], a)));
  }
  normals[m] = normals[0];
}

bool FiniteNet(const Vec3* net, size_t points) {
  for (size_t k = 0; k < points; ++k)
    if (!std::isfinite(net[k].x) || !std::isfinite(net[k].y) || !std::isfinite(net[k].z))
      return false;
  return true;
}

}  // namespace

SurfacePatch* BuildCapPatch(POLY* chain, int single) {
  const bool exact = Pressed(kItemSurfExactBoundary);
  const bool fixU = Pressed(kItemSurfFixedU), fixV = Pressed(kItemSurfFixedV);
  const int32_t nv = fixV && SurfacePanel.countV > 1 ? SurfacePanel.countV : 1;
  int32_t total = 0;
  if (!LoopSegmentCount(chain, single, &total)) return nullptr;
  CurveRecord* slots[4] = {nullptr, nullptr, nullptr, nullptr};
  uint8_t* flags = nullptr;
  if (!BuildBoundaryRing(chain, total, single, slots, &flags, 1)) return nullptr;
  CurveRecord* ring = slots[0];
  SetInnerPoints(Loop{StripRow(ring, 0), flags, ring->n}, exact, single);
  if (!exact && fixU) {
    const int32_t N = SurfacePanel.countU < 1 ? 1 : SurfacePanel.countU;
    if (N > ring->n)
      ring = RefineCurveStrip(ring, N, &flags);
    else if (N < ring->n)
      ResampleRing(&ring, &flags, N);
  }
  const int32_t n = ring->n;
  const int32_t stride = 3 * n + 1;
  const size_t points = (size_t)stride * (size_t)(3 * nv + 1);
  Vec3* net = (Vec3*)Allocate(points * sizeof(Vec3));
  if (!net) {
    FreeBlock(ring);
    FreeBlock(flags);
    return nullptr;
  }
  memset(net, 0, points * sizeof(Vec3));
  memcpy(net, StripRow(ring, 0), (size_t)stride * sizeof(Vec3));
  memcpy(net + stride, StripRow(ring, 1), (size_t)stride * sizeof(Vec3));
  const Loop L{net, flags, n};
  Vec3* row1 = net + stride;
  Vec3* normals = net + 2 * (size_t)stride;
  // the centre and the axis: the mean normal of the fan of triangles from the centre
  Vec3 o = {0, 0, 0};
  for (int32_t k = 0; k < n; ++k) o = Add(o, L.P(3 * k));
  o = Scaled(o, 1.0 / n);
  Vec3 axis = {0, 0, 0};
  for (int32_t k = 0; k < n; ++k)
    axis = Add(axis, Unit(Cross(Sub(L.P(3 * k + 3), L.P(3 * k)), Sub(o, L.P(3 * k)))));
  axis = Unit(axis);
  EstimateNormals(L, StripRow(ring, 1), normals, o, single);
  SpreadNormals(L, normals, axis);
  // the apex: each node votes for the point two thirds of the way from o along the axis to
  // its tangent plane, weighted by how far that plane faces the axis
  Vec3 votes = {0, 0, 0};
  for (int32_t k = 0; k < n; ++k) {
    const Vec3& c = normals[3 * k];
    Vec3 vote = o;
    double tc = Dot(axis, c);
    if (fabs(tc) > kTinyAxis) {
      double s = -(2.0 / 3) * Dot(Sub(o, L.P(3 * k)), c) / tc;
      double w = fabs(tc);
      vote = Add(Scaled(o, 1 - w), Scaled(Add(o, Scaled(axis, s)), w));
    }
    votes = Add(votes, vote);
  }
  o = Scaled(votes, 1.0 / n);
  // the second row: along the neighbouring surface, else towards the centre in the tangent plane
  for (int32_t i = 0; i < 3 * n; ++i) {
    const Vec3 P = net[i];
    const Vec3 u = Sub(o, P);
    Vec3 c = (flags[i] & kCtrlCross1) ? Unit(Sub(StripRow(ring, 1)[i], P))
                                      : Unit(Cross(Cross(normals[i], u), normals[i]));
    row1[i] = Add(P, Scaled(c, Length(u) / 3));
  }
  row1[3 * n] = row1[0];
  // the columns: a curve from each border point to the centre, meeting it square to the axis
  Vec3* apexRow = net + (size_t)(3 * nv) * stride;
  for (int32_t l = 0; l <= 3 * n; ++l) apexRow[l] = o;
  for (int32_t l = 0; l < 3 * n; ++l) {
    const Vec3 P = net[l];
    const Vec3 m = Sub(o, P);
    CurveNode ends[2];
    memset(ends, 0, sizeof ends);
    CurveRecord column = {1, ends};
    ends[0].position = P;
    ends[0].outgoing = ends[0].incoming = Scaled(Sub(row1[l], P), 3);
    ends[1].position = o;
    ends[1].incoming = ends[1].outgoing = Scaled(Unit(Cross(Cross(axis, m), axis)), Length(m));
    FitTangentsToArcs(&column);
    for (int32_t j = 0; j < nv; ++j) {
      Vec3 at, d;
      CurvePoint(&at, &column, (double)j / nv);
      CurveDerivative(&d, &column, (double)j / nv);
      d = Scaled(d, 1.0 / (3 * nv));
      net[(size_t)(3 * j) * stride + l] = at;
      net[(size_t)(3 * j + 1) * stride + l] = Add(at, d);
      if (j > 0) net[(size_t)(3 * j - 1) * stride + l] = Sub(at, d);
    }
    net[(size_t)(3 * nv - 1) * stride + l] = Sub(o, Scaled(ends[1].incoming, 1.0 / (3 * nv)));
  }
  // closed around, and each inner row smooth through the node columns
  for (int32_t r = 1; r < 3 * nv; ++r) {
    Vec3* row = net + (size_t)r * stride;
    row[3 * n] = row[0];
    for (int32_t k = 0; k < n; ++k)
      row[3 * k] = Scaled(Add(row[k == 0 ? 3 * n - 1 : 3 * k - 1], row[3 * k + 1]), 0.5);
    row[3 * n] = row[0];
  }
  FreeBlock(ring);
  FreeBlock(flags);
  if (!FiniteNet(net, points)) {  // a degenerate loop builds nothing
    FreeBlock(net);
    return nullptr;
  }
  SurfacePatch* patch = NewSurfacePatch(n, nv);
  if (!patch) {
    FreeBlock(net);
    return nullptr;
  }
  patch->shapeFlags |= kShapeClosedU | kShapeCollapsedVn;
  patch->net = net;
  patch->poleNormals[kPoleVn] = axis;
  UpdateCurvesFromNet(patch);
  return patch;
}
