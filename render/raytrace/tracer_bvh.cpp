// The bounding volume hierarchy of the ray tracer: built by the binned surface-area heuristic
// and walked nearest child first.
#include "render/raytrace/tracer.h"

#include <math.h>

#include <algorithm>

TVec Unit(TVec a) {
  float l = sqrtf(Dot(a, a));
  return l > 0 ? a * (1.0f / l) : a;
}

namespace {

const int kBins = 16, kLeafMost = 4, kDeepest = 120;

struct Box {
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  void Add(const float p[3]) {
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  }
  void Add(const Box& b) {
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], b.lo[k]);
      hi[k] = std::max(hi[k], b.hi[k]);
    }
  }
  float Area() const {
    float d[3];
    for (int k = 0; k < 3; ++k) d[k] = std::max(0.0f, hi[k] - lo[k]);
    return d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
  }
};

struct Builder {
  std::vector<Box> boxes;
  std::vector<float> centre;  // three a triangle
  TraceBvh* bvh;

  void Build(int node, int first, int count, int depth) {
    Box all, mid;
    for (int i = first; i < first + count; ++i) {
      int t = bvh->order[i];
      all.Add(boxes[t]);
      mid.Add(&centre[3 * t]);
    }
    TraceBvhNode& n = bvh->nodes[node];
    for (int k = 0; k < 3; ++k) n.lo[k] = all.lo[k], n.hi[k] = all.hi[k];
    n.first = first;
    n.count = count;
    if (count <= kLeafMost || depth >= kDeepest) return;  // the walk's stack holds kDeepest
    // the cheapest split of the binned centres over the three axes
    float best = count * all.Area();
    int bestAxis = -1, bestBin = 0;
    for (int axis = 0; axis < 3; ++axis) {
      float extent = mid.hi[axis] - mid.lo[axis];
      if (extent <= 0) continue;
      Box binBox[kBins];
      int binCount[kBins] = {};
      float scale = kBins / extent;
      for (int i = first; i < first + count; ++i) {
        int t = bvh->order[i];
        int b = std::min(kBins - 1, (int)((centre[3 * t + axis] - mid.lo[axis]) * scale));
        binCount[b]++;
        binBox[b].Add(boxes[t]);
      }
      float rightArea[kBins];
      int rightCount[kBins];
      Box acc;
      int c = 0;
      for (int b = kBins - 1; b > 0; --b) {
        acc.Add(binBox[b]);
        c += binCount[b];
        rightArea[b] = acc.Area();
        rightCount[b] = c;
      }
      Box left;
      int lc = 0;
      for (int b = 0; b < kBins - 1; ++b) {
        left.Add(binBox[b]);
        lc += binCount[b];
        if (lc == 0 || rightCount[b + 1] == 0) continue;
        float cost = lc * left.Area() + rightCount[b + 1] * rightArea[b + 1];
        if (cost < best) {
          best = cost;
          bestAxis = axis;
          bestBin = b;
        }
      }
    }
    if (bestAxis < 0) {
      if (count <= 4 * kLeafMost) return;
      // centres all alike: halve the list as it is
      bestAxis = 0;
    }
    int split;
    if (bestAxis >= 0 && mid.hi[bestAxis] > mid.lo[bestAxis]) {
      float scale = kBins / (mid.hi[bestAxis] - mid.lo[bestAxis]);
      float lo = mid.lo[bestAxis];
      int32_t* begin = &bvh->order[first];
      int32_t* cut = std::partition(begin, begin + count, [&](int32_t t) {
        int b = std::min(kBins - 1, (int)((centre[3 * t + bestAxis] - lo) * scale));
        return b <= bestBin;
      });
      split = (int)(cut - begin);
    } else {
      split = count / 2;
    }
    if (split == 0 || split == count) split = count / 2;
    int child = (int)bvh->nodes.size();
    bvh->nodes.resize(bvh->nodes.size() + 2);
    bvh->nodes[node].first = child;
    bvh->nodes[node].count = 0;
    Build(child, first, split, depth + 1);
    Build(child + 1, first + split, count - split, depth + 1);
  }
};

inline bool HitBox(const TraceBvhNode& n, const float o[3], const float inv[3], float tmin,
                   float tmax, float* enter) {
  for (int k = 0; k < 3; ++k) {
    float a = (n.lo[k] - o[k]) * inv[k], b = (n.hi[k] - o[k]) * inv[k];
    if (a > b) std::swap(a, b);
    if (a > tmin) tmin = a;
    if (b < tmax) tmax = b;
    if (tmin > tmax) return false;
  }
  *enter = tmin;
  return true;
}

// Both faces: the determinant's sign is not looked at.
inline bool HitTriangle(const TraceTriangle& t, TVec o, TVec d, float tmin, float tmax,
                        float* dist, float* u, float* v) {
  TVec e1 = t.b - t.a, e2 = t.c - t.a;
  TVec p = Cross(d, e2);
  float det = Dot(e1, p);
  if (fabsf(det) < 1e-20f) return false;
  float inv = 1.0f / det;
  TVec s = o - t.a;
  float uu = Dot(s, p) * inv;
  if (uu < 0 || uu > 1) return false;
  TVec q = Cross(s, e1);
  float vv = Dot(d, q) * inv;
  if (vv < 0 || uu + vv > 1) return false;
  float tt = Dot(e2, q) * inv;
  if (tt <= tmin || tt >= tmax) return false;
  *dist = tt, *u = uu, *v = vv;
  return true;
}

template <bool kAny>
bool Walk(const TraceBvh& bvh, const std::vector<TraceTriangle>& tris, TVec o, TVec d, float tmin,
          float tmax, TraceHit* hit) {
  if (bvh.nodes.empty()) return false;
  const float org[3] = {o.x, o.y, o.z};
  const float inv[3] = {1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
  int stack[kDeepest + 8];
  int top = 0;
  stack[top++] = 0;
  bool found = false;
  float enter;
  while (top > 0) {
    const TraceBvhNode& n = bvh.nodes[stack[--top]];
    if (!HitBox(n, org, inv, tmin, tmax, &enter)) continue;
    if (n.count > 0) {
      for (int i = n.first; i < n.first + n.count; ++i) {
        float t, u, v;
        int tri = bvh.order[i];
        if (HitTriangle(tris[tri], o, d, tmin, tmax, &t, &u, &v)) {
          if (kAny) return true;
          tmax = t;
          hit->t = t, hit->u = u, hit->v = v, hit->tri = tri;
          found = true;
        }
      }
      continue;
    }
    float ea, eb;
    const TraceBvhNode& a = bvh.nodes[n.first];
    const TraceBvhNode& b = bvh.nodes[n.first + 1];
    bool ha = HitBox(a, org, inv, tmin, tmax, &ea), hb = HitBox(b, org, inv, tmin, tmax, &eb);
    if (ha && hb) {
      if (ea <= eb) {
        stack[top++] = n.first + 1;
        stack[top++] = n.first;
      } else {
        stack[top++] = n.first;
        stack[top++] = n.first + 1;
      }
    } else if (ha) {
      stack[top++] = n.first;
    } else if (hb) {
      stack[top++] = n.first + 1;
    }
  }
  return found;
}

}  // namespace

void BuildTraceBvh(const std::vector<TraceTriangle>& tris, TraceBvh* bvh) {
  bvh->nodes.clear();
  bvh->order.clear();
  if (tris.empty()) return;
  Builder b;
  b.bvh = bvh;
  const size_t n = tris.size();
  b.boxes.resize(n);
  b.centre.resize(3 * n);
  bvh->order.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const TraceTriangle& t = tris[i];
    const float pa[3] = {t.a.x, t.a.y, t.a.z}, pb[3] = {t.b.x, t.b.y, t.b.z},
                pc[3] = {t.c.x, t.c.y, t.c.z};
    b.boxes[i].Add(pa);
    b.boxes[i].Add(pb);
    b.boxes[i].Add(pc);
    for (int k = 0; k < 3; ++k) b.centre[3 * i + k] = (b.boxes[i].lo[k] + b.boxes[i].hi[k]) / 2;
    bvh->order[i] = (int32_t)i;
  }
  bvh->nodes.reserve(2 * n / kLeafMost + 2);
  bvh->nodes.resize(1);
  b.Build(0, 0, (int)n, 0);
}

bool TraceNearest(const TraceBvh& bvh, const std::vector<TraceTriangle>& tris, TVec o, TVec d,
                  float tmin, float tmax, TraceHit* hit) {
  return Walk<false>(bvh, tris, o, d, tmin, tmax, hit);
}

bool TraceBlocked(const TraceBvh& bvh, const std::vector<TraceTriangle>& tris, TVec o, TVec d,
                  float tmin, float tmax) {
  return Walk<true>(bvh, tris, o, d, tmin, tmax, nullptr);
}
