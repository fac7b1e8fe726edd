// The weights of the modification tools: how strongly each grid point follows a change, 1
// inside the region that moves whole and falling to 0 at the zone's outer outline, either
// between an inner and an outer outline or from one grid point out to an outline round it.
// Both expect the terrain in its local frame; the outlines are given in world coordinates.
#include "terrain/terrain.h"

#include <math.h>

#include <vector>

#include "geometry/geometry.h"

namespace {

const uint8_t kSettledCell = 0x01;
const uint8_t kInInner = 0x04;
const uint8_t kInZone = 0x08;

bool HasGrid(const TRRN* t) { return t && t->points && t->Nu > 1 && t->Nv > 1; }

std::vector<Vec3> PointsOf(const POLY* p) {
  std::vector<Vec3> r;
  if (p)
    for (EDGE* e = p->edges; e; e = e->next) r.push_back(e->point->pos);
  return r;
}

void ClearFlag(TRRN* t, uint8_t bits) {
  for (int i = 0, n = t->Nu * t->Nv; i < n; ++i) t->points[i].flag &= (uint8_t)~bits;
}

double Dist2D(const Vec3& a, const Vec3& b) { return hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void WeightBetweenOutlines(POLY* inner, POLY* outer) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || !inner || !outer) return;
  POLY* in = PolyToTerrainLocal(inner);
  POLY* out = PolyToTerrainLocal(outer);
  if (in && out) {
    DrapeOutlineOnGrid(out, kInZone);
    ClearFlag(t, kSettledCell);
    DrapeOutlineOnGrid(in, kInInner);
    ClearFlag(t, kSettledCell);
    const std::vector<Vec3> a = PointsOf(in), c = PointsOf(out);
    // edge pair k joins inner vertex k to k+1 with outer vertex k to k+1, the closing pair
    // last; outlines of unequal counts pair their first vertices, as far as the shorter goes
    const size_t pairs = std::min(a.size(), c.size());
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const Vec3& v : a) {
      lo[0] = fmin(lo[0], v.x), lo[1] = fmin(lo[1], v.y);
      hi[0] = fmax(hi[0], v.x), hi[1] = fmax(hi[1], v.y);
    }
    for (int i = 0, n = t->Nu * t->Nv; i < n; ++i) {
      TerrainPoint& p = t->points[i];
      // a point on the inner outline itself moves whole, whichever side the marking of the
      // grid gave it
      if (!(p.flag & kInInner) && !a.empty() && p.pos.x > lo[0] - kTerrainTol &&
          p.pos.x < hi[0] + kTerrainTol && p.pos.y > lo[1] - kTerrainTol &&
          p.pos.y < hi[1] + kTerrainTol && PointInPointRing(a.data(), (int)a.size(), &p.pos))
        p.flag |= kInInner | kInZone;
      if (p.flag & kInInner) {
        p.par = 1.0;
        continue;
      }
      if (!(p.flag & kInZone)) {
        p.par = 0.0;
        continue;
      }
      double level = 1.0;
      for (size_t k = 0; k < pairs; ++k) {
        const size_t next = (k + 1) % pairs;
        const Vec3 &A = a[k], &B = a[next], &C = c[k], &D = c[next];
        double s;
        if (StripPointLevel(&A, &B, &C, &D, &p.pos, &s)) {
          level = s;
          break;
        }
      }
      p.par = level;
    }
  }
  if (in) FreePolyNext(in);
  if (out) FreePolyNext(out);
}

void WeightTowardsPoint(int column, int row, POLY* outline) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || !outline || column < 0 || row < 0 || column >= t->Nu || row >= t->Nv)
    return;
  POLY* local = PolyToTerrainLocal(outline);
  if (!local) return;
  // only the given point is the centre: a mark left by an earlier run would weigh a second one
  ClearFlag(t, kInInner);
  TerrainPoint& centre = t->points[row * t->Nu + column];
  centre.flag |= kInInner;
  DrapeOutlineOnGrid(local, kInZone);
  const std::vector<Vec3> ring = PointsOf(local);
  const Vec3 g = {centre.pos.x, centre.pos.y, 0};
  for (int i = 0, n = t->Nu * t->Nv; i < n; ++i) {
    TerrainPoint& p = t->points[i];
    p.flag &= (uint8_t)~kSettledCell;
    if (p.flag & kInInner) {
      p.par = 1.0;
      continue;
    }
    if (!(p.flag & kInZone)) continue;
    Vec3 here = {p.pos.x, p.pos.y, 0}, d;
    VecSub(&d, &here, &g);
    if (hypot(d.x, d.y) < kTerrainTol) {
      p.par = 1.0;
      continue;
    }
    LineRecord ray = {};
    ray.point = g;
    VecNormalize(&ray.direction, &d);
    p.par = 0.0;
    for (size_t k = 0; k < ring.size(); ++k) {
      Vec3 a = ring[k], b = ring[(k + 1) % ring.size()];
      a.z = b.z = 0;
      Vec2 hit;
      if (RaySegmentIntersect2D(&ray, &a, &b, &hit) != 1) continue;
      Vec3 e = {hit.x, hit.y, 0};
      double span = Dist2D(g, e);
      p.par = span > 0 ? Dist2D(e, here) / span : 0.0;
      break;
    }
  }
  FreePolyNext(local);
}
