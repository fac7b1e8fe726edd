// Curve strips: curve records whose block carries rows of Bezier control points behind the
// nodes (the curve and the cross-boundary data of a neighbouring surface), their segments
// copied and split, and whole strips refined to more segments or matched to a longer one.
#include "surfaces/surfaces.h"

#include <math.h>
#include <string.h>

#include <initializer_list>

#include "model/model.h"

namespace {

const double kShortCross = 1e-5;  // a cross offset shorter than this is no cross data

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scaled(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
double Length(const Vec3& a) { return VecLength(&a); }
Vec3 Unit(const Vec3& a) {
  Vec3 u;
  VecNormalize(&u, &a);
  return u;
}

size_t RowLength(const CurveRecord* strip) { return (size_t)(3 * strip->n + 1); }

// The cumulative chord lengths of the nodes divided by the total (all 0 for a curve of no
// length), n + 1 values.
void ChordParameters(const CurveRecord* c, double* t) {
  t[0] = 0;
  for (int32_t i = 1; i <= c->n; ++i)
    t[i] = t[i - 1] + Length(Sub(c->nodes[i].position, c->nodes[i - 1].position));
  double total = t[c->n];
  for (int32_t i = 0; i <= c->n; ++i) t[i] = total > 0 ? t[i] / total : 0;
}

}  // namespace

CurveRecord* NewCurveStrip(int32_t n, int rows) {
  if (n < 1 || rows < 1 || rows > kStripRows) return nullptr;
  size_t size = sizeof(CurveRecord) + (size_t)(n + 1) * sizeof(CurveNode) +
                (size_t)rows * (size_t)(3 * n + 1) * sizeof(Vec3);
  CurveRecord* strip = (CurveRecord*)Allocate(size);
  if (!strip) return nullptr;
  memset(strip, 0, size);
  strip->n = n;
  strip->nodes = (CurveNode*)(strip + 1);
  return strip;
}

Vec3* StripRow(CurveRecord* strip, int row) {
  return (Vec3*)LastCurveNode(strip) + (size_t)row * RowLength(strip);
}

const Vec3* StripRow(const CurveRecord* strip, int row) {
  return StripRow(const_cast<CurveRecord*>(strip), row);
}

void SetChordTangents(CurveNode* nodes, int32_t n) {
  if (n < 1) return;
  bool closed = PointsNear(&nodes[0].position, &nodes[n].position) != 0;
  for (int32_t i = 0; i <= n; ++i) {
    const Vec3& at = nodes[i].position;
    const Vec3& prev = i > 0 ? nodes[i - 1].position : closed ? nodes[n - 1].position : at;
    const Vec3& next = i < n ? nodes[i + 1].position : closed ? nodes[1].position : at;
    Vec3 d = Unit(Sub(next, prev));
    nodes[i].incoming = Scaled(d, Length(Sub(at, prev)));
    nodes[i].outgoing = Scaled(d, Length(Sub(next, at)));
  }
  if (!closed) {
    nodes[0].incoming = nodes[0].outgoing;
    nodes[n].outgoing = nodes[n].incoming;
  }
}

void CopyStripSegment(const CurveRecord* source, int32_t i, CurveRecord* target, int32_t j,
                      int skipFirst) {
  if (!skipFirst) target->nodes[j].position = source->nodes[i].position;
  target->nodes[j].outgoing = source->nodes[i].outgoing;
  target->nodes[j + 1].incoming = source->nodes[i + 1].incoming;
  target->nodes[j + 1].position = source->nodes[i + 1].position;
  for (int r = 0; r < kStripRows; ++r) {
    const Vec3* from = StripRow(source, r);
    Vec3* to = StripRow(target, r);
    for (int32_t c = skipFirst ? 1 : 0; c <= 3; ++c) to[3 * j + c] = from[3 * i + c];
  }
}

void SplitStripSegment(CurveRecord* strip, int32_t a, double t) {
  // the four rows are the net of a strip of n x 1 patches
  SurfacePatch sheet;
  memset(&sheet, 0, sizeof sheet);
  sheet.nu = strip->n;
  sheet.nv = 1;
  sheet.net = StripRow(strip, 0);
  sheet.shapeFlags = kShapeInMemory;
  Vec3 r[3];
  InquireSurface(&sheet, a - t, 0, 1, r, 0);
  const Vec3 P = r[0];
  const Vec3 C = r[InquiryIndex(1, 0, 1)];
  const Vec3 D = Unit(r[InquiryIndex(1, 1, 0)]);
  CurveNode& L = strip->nodes[a - 1];
  CurveNode& N = strip->nodes[a];
  CurveNode& R = strip->nodes[a + 1];
  double toLeft = Length(Sub(L.position, P)), toRight = Length(Sub(R.position, P));
  N.incoming = Scaled(D, toLeft);
  L.outgoing = Scaled(Unit(L.outgoing), toLeft);
  N.outgoing = Scaled(D, toRight);
  R.incoming = Scaled(Unit(R.incoming), toRight);
  N.position = P;
  Vec3* row0 = StripRow(strip, 0);
  size_t c = (size_t)(3 * a);
  // the segment being split, as it stands in slot a - 1 before the new node goes in
  Vec3 oldRow0[4], oldRow1[4];
  for (int k = 0; k < 4; ++k) {
    oldRow0[k] = row0[c - 3 + (size_t)k];
    oldRow1[k] = StripRow(strip, 1)[c - 3 + (size_t)k];
  }
  row0[c] = P;
  row0[c - 2] = Add(L.position, Scaled(L.outgoing, 1.0 / 3));
  row0[c - 1] = Sub(P, Scaled(N.incoming, 1.0 / 3));
  row0[c + 1] = Add(P, Scaled(N.outgoing, 1.0 / 3));
  row0[c + 2] = Sub(R.position, Scaled(R.incoming, 1.0 / 3));
  Vec3* row1 = StripRow(strip, 1);
  Vec3 cross = Scaled(C, 1.0 / 3);
  if (Length(cross) < kShortCross) {
    row1[c] = Add(P, cross);
    for (size_t k : {c - 2, c - 1, c + 1, c + 2}) row1[k] = row0[k];
    return;
  }
  // The cross offsets (row 1 less row 0) of the segment split where it was evaluated, at the
  // share s = 1 - t of its length before the new node, and laid onto the new row 0: a cross
  // offset that runs evenly along the strip stays as it was.
  const double share = 1 - t;
  Vec3 o[4];
  for (int k = 0; k < 4; ++k) o[k] = Sub(oldRow1[k], oldRow0[k]);
  auto mix = [](const Vec3& p, const Vec3& q, double w) { return Add(p, Scaled(Sub(q, p), w)); };
  Vec3 o01 = mix(o[0], o[1], share), o12 = mix(o[1], o[2], share), o23 = mix(o[2], o[3], share);
  Vec3 o012 = mix(o01, o12, share), o123 = mix(o12, o23, share);
  row1[c] = Add(P, cross);
  row1[c - 2] = Add(row0[c - 2], o01);
  row1[c - 1] = Add(row0[c - 1], o012);
  row1[c + 1] = Add(row0[c + 1], o123);
  row1[c + 2] = Add(row0[c + 2], o23);
}

namespace {

// Segment i of the strip moved up into slot i + 1 (skip-first), with its flag bytes.
void MoveSegmentUp(CurveRecord* strip, int32_t i, uint8_t* flags) {
  CopyStripSegment(strip, i, strip, i + 1, 1);
  if (flags)
    for (int32_t c = 1; c <= 3; ++c) flags[3 * (i + 1) + c] = flags[3 * i + c];
}

// At each end of row 1: an end point with a cross offset whose neighbour has none loses it.
void TrimRowEnds(CurveRecord* strip) {
  Vec3* row0 = StripRow(strip, 0);
  Vec3* row1 = StripRow(strip, 1);
  size_t last = RowLength(strip) - 1;
  auto offset = [&](size_t k) { return Length(Sub(row1[k], row0[k])); };
  if (offset(0) > kShortCross && !(offset(1) > kShortCross)) row1[0] = row0[0];
  if (offset(last) > kShortCross && !(offset(last - 1) > kShortCross)) row1[last] = row0[last];
}

}  // namespace

CurveRecord* RefineCurveStrip(CurveRecord* strip, int32_t target, uint8_t** flags) {
  if (!strip || strip->n >= target) return strip;
  int32_t n = strip->n;
  CurveRecord* fresh = NewCurveStrip(target, kStripRows);
  double* params = (double*)Allocate((size_t)(target + 1) * sizeof(double));
  uint8_t* newFlags = nullptr;
  if (flags && *flags) {
    newFlags = (uint8_t*)Allocate((size_t)(3 * target + 1));
    if (newFlags) {
      memset(newFlags, 0, (size_t)(3 * target + 1));
      memcpy(newFlags, *flags, (size_t)(3 * n + 1));
    }
  }
  if (!fresh || !params || (flags && *flags && !newFlags)) {
    FreeBlock(fresh);
    FreeBlock(params);
    FreeBlock(newFlags);
    return strip;
  }
  memcpy(fresh->nodes, strip->nodes, (size_t)(n + 1) * sizeof(CurveNode));
  for (int r = 0; r < kStripRows; ++r)
    memcpy(StripRow(fresh, r), StripRow(strip, r), RowLength(strip) * sizeof(Vec3));
  fresh->nodes[0].incoming = Vec3{0, 0, 0};
  fresh->nodes[target].outgoing = Vec3{0, 0, 0};
  TrimRowEnds(fresh);
  // the working count: segments present so far at the front of the new strip
  int32_t count = n;
  if (n == 1) {
    for (int32_t d = 0; d <= target - 2; ++d) {
      MoveSegmentUp(fresh, d, newFlags);
      SplitStripSegment(fresh, d + 1, 1.0 - 1.0 / (target - d));
      if (newFlags) newFlags[3 * (d + 1)] &= (uint8_t)~kCtrlCorner;
    }
  } else {
    ChordParameters(strip, params);
    while (count < target) {
      int32_t k = 0;
      for (int32_t s = 1; s < count; ++s)
        if (params[s + 1] - params[s] > params[k + 1] - params[k]) k = s;
      for (int32_t s = count - 1; s >= k; --s) {
        MoveSegmentUp(fresh, s, newFlags);
        params[s + 2] = params[s + 1];
      }
      SplitStripSegment(fresh, k + 1, 0.5);
      params[k + 1] = (params[k] + params[k + 2]) * 0.5;
      if (newFlags) newFlags[3 * (k + 1)] &= (uint8_t)~kCtrlCorner;
      ++count;
    }
  }
  if (newFlags) {
    newFlags[0] = (*flags)[0];
    newFlags[3 * target] = (*flags)[3 * n];
  }
  StripRow(fresh, 1)[0] = StripRow(strip, 1)[0];
  StripRow(fresh, 1)[3 * target] = StripRow(strip, 1)[3 * n];
  FreeBlock(params);
  FreeBlock(strip);
  if (newFlags) {
    FreeBlock(*flags);
    *flags = newFlags;
  }
  return fresh;
}

CurveRecord* MatchCurveStrip(CurveRecord* shorter, const CurveRecord* longer) {
  if (!shorter || !longer || shorter->n >= longer->n) return shorter;
  int32_t n = shorter->n, m = longer->n;
  CurveRecord* fresh = NewCurveStrip(m, kStripRows);
  double* tables = (double*)Allocate((size_t)(2 * (m + 1)) * sizeof(double));
  uint8_t* occupied = (uint8_t*)Allocate((size_t)(m + 1));
  if (!fresh || !tables || !occupied) {
    FreeBlock(fresh);
    FreeBlock(tables);
    FreeBlock(occupied);
    return shorter;
  }
  double* tB = tables;
  double* tA = tables + (m + 1);
  ChordParameters(longer, tB);
  ChordParameters(shorter, tA);
  for (int32_t l = 0; l <= m; ++l) occupied[l] = (uint8_t)(l < n || l == m);
  CopyStripSegment(shorter, n - 1, fresh, m - 1, 0);
  for (int32_t i = n - 1; i >= 1; --i) {
    int32_t best = i;
    for (int32_t j = i + 1; j < m && !occupied[j]; ++j)
      if (fabs(tB[j] - tA[i]) < fabs(tB[best] - tA[i])) best = j;
    CopyStripSegment(shorter, i, fresh, best, 0);
    if (best != i) {
      occupied[i] = 0;
      occupied[best] = 1;
    }
  }
  CopyStripSegment(shorter, 0, fresh, 0, 0);
  // each run of empty slots cut into equal parameter pieces of the segment before it
  for (int32_t l = 1; l < m; ++l) {
    if (occupied[l]) continue;
    int32_t empty = 0;
    while (l + empty < m && !occupied[l + empty]) ++empty;
    int32_t a = empty + 1;
    CopyStripSegment(fresh, l - 1, fresh, l, 1);
    SplitStripSegment(fresh, l, 1.0 - 1.0 / a);
    occupied[l] = 1;
  }
  FreeBlock(tables);
  FreeBlock(occupied);
  FreeBlock(shorter);
  return fresh;
}
