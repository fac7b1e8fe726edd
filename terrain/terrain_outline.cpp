// The planar tests the terrain code makes on outlines and grid rectangles: a point in a ring of
// points (border inside), a point in a polygon's outline (border apart), the level of a point
// in the strip between an inner and an outer edge, and the crossings of a segment with a
// rectangle. They read x and y only, with the fixed tolerance kTerrainTol.
#include "terrain/terrain.h"

#include <math.h>

#include <algorithm>
#include <vector>

static const double kEps = kTerrainTol;

static bool Between(double x, double a, double b) {
  return (x + kEps > a && x - kEps < b) || (x - kEps < a && x + kEps > b);
}

// The height of the edge a-b at x (a and b apart in x).
static double EdgeYAt(const Vec3* a, const Vec3* b, double x) {
  return ((x - a->x) * b->y + (b->x - x) * a->y) / (b->x - a->x);
}

int PointInPointRing(const Vec3* ring, int m, const Vec3* P) {
  if (!ring || m <= 0) return 0;
  int crossings = 0, leftTouches = 0, rightTouches = 0;
  for (int i = 0; i < m; ++i) {
    const Vec3* a = &ring[i];
    const Vec3* b = &ring[(i + 1) % m];
    if (fabs(a->x - b->x) < kEps) {
      if (fabs(a->x - P->x) <= kEps && ((P->y > a->y && P->y < b->y) || (P->y < a->y && P->y > b->y)))
        return 1;
      continue;
    }
    const Vec3* left = a->x < b->x ? a : b;
    auto touch = [&](const Vec3* end) -> int {
      if (fabs(end->y - P->y) < kEps) return 1;
      if (end->y < P->y) ++(end == left ? leftTouches : rightTouches);
      return 0;
    };
    if (fabs(a->x - P->x) < kEps) {
      if (touch(a)) return 1;
    } else if (fabs(b->x - P->x) < kEps) {
      if (touch(b)) return 1;
    } else if (Between(P->x, a->x, b->x)) {
      double y = EdgeYAt(a, b, P->x);
      if (fabs(y - P->y) < kEps) return 1;
      if (y < P->y) ++crossings;
    }
  }
  return (crossings + std::min(leftTouches, rightTouches)) % 2 ? 1 : 0;
}

int PointInPolyOutline(const POLY* polygon, const Vec3* P) {
  if (!polygon || !polygon->edges) return 0;
  std::vector<const Vec3*> v;
  for (EDGE* e = polygon->edges; e; e = e->next) v.push_back(&e->point->pos);
  const size_t n = v.size();
  auto onVertical = [&](size_t i) { return fabs(v[i]->x - P->x) <= kEps; };
  size_t start = 0;
  while (start < n && onVertical(start)) ++start;
  if (start == n) return 0;
  int count = 0;
  // the walk goes from the first vertex off P's vertical once round the chain
  size_t a = start, walked = 0;
  while (walked < n) {
    size_t b = (a + 1) % n;
    if (onVertical(b)) {
      double yFirst = v[b]->y, yLast = yFirst;
      size_t c = b, steps = 1;
      while (onVertical(c) && steps <= n) {
        yLast = v[c]->y;
        c = (c + 1) % n;
        ++steps;
      }
      if ((yFirst < P->y && P->y < yLast) || (yFirst > P->y && P->y > yLast)) return 0;
      bool bothBelow = v[a]->x < P->x && v[c]->x < P->x;
      bool bothAbove = v[a]->x > P->x && v[c]->x > P->x;
      if (!bothBelow && !bothAbove && P->y - kEps > yFirst) ++count;
      walked += steps;
      a = c;
      continue;
    }
    if (Between(P->x, v[a]->x, v[b]->x)) {
      double y = EdgeYAt(v[a], v[b], P->x);
      if (fabs(y - P->y) < kEps) return -1;
      if (P->y - kEps > y) ++count;
    }
    ++walked;
    a = b;
  }
  return count % 2 ? 1 : 0;
}

static double Cross2(const Vec3& a, const Vec3& b) { return a.x * b.y - a.y * b.x; }

int StripPointLevel(const Vec3* A, const Vec3* B, const Vec3* C, const Vec3* D, const Vec3* E,
                    double* t) {
  Vec3 ab, d, ae, ec;
  VecSub(&ab, B, A);
  VecNormalize(&d, &ab);
  VecSub(&ae, A, E);
  VecSub(&ec, E, C);
  double sA = Cross2(d, ae), sC = Cross2(d, ec);
  if (sA < -kEps && sC > kEps) {
    *t = 1.0;
    return 0;
  }
  if (sC < -kEps && sA > kEps) {
    *t = 0.0;
    return 0;
  }
  // a strip whose side C-A runs along the inner edge has no level
  if (fabs(sA + sC) < 1e-12) {
    *t = 0.0;
    return 0;
  }
  double level = sC / (sA + sC);
  *t = level;
  Vec3 X = {C->x + level * (A->x - C->x), C->y + level * (A->y - C->y), C->z + level * (A->z - C->z)};
  Vec3 Y = {D->x + level * (B->x - D->x), D->y + level * (B->y - D->y), D->z + level * (B->z - D->z)};
  if (fabs(E->x - X.x) < kEps)
    return ((X.y > E->y - kEps && Y.y < E->y + kEps) || (X.y < E->y + kEps && Y.y > E->y - kEps)) ? 1 : 0;
  return ((X.x > E->x - kEps && Y.x < E->x + kEps) || (X.x < E->x + kEps && Y.x > E->x - kEps)) ? 1 : 0;
}

int SegmentRectCrossings(const Vec3* A, const Vec3* B, double W, double H, int sides[2],
                         Vec3 pts[2]) {
  int count = 0;
  const double dx = A->x - B->x, dy = A->y - B->y;
  const bool vertical = fabs(dx) == 0, horizontal = fabs(dy) == 0;
  auto add = [&](int side, double x, double y) {
    if (count >= 2) return;
    sides[count] = side;
    pts[count] = Vec3{x, y, 0};
    ++count;
  };
  if (!(vertical && horizontal)) {
    // the line's crossings with y = 0, x = 0, y = H and x = W
    double x0 = A->x, xH = A->x, y0 = A->y, yW = A->y;
    if (!horizontal) {
      x0 = A->x - A->y * dx / dy;
      xH = A->x + (H - A->y) * dx / dy;
    }
    if (!vertical) {
      double g = dy / dx;
      y0 = A->y - g * A->x;
      yW = A->y + g * (W - A->x);
    }
    if (!horizontal && x0 > 0 && x0 < W &&
        ((A->y > -kEps && B->y < kEps) || (A->y < kEps && B->y > -kEps)))
      add(0, x0, 0);
    if (!vertical && y0 > 0 && y0 < H &&
        ((A->x > -kEps && B->x < kEps) || (A->x < kEps && B->x > -kEps)))
      add(3, 0, y0);
    if (!horizontal && xH > 0 && xH < W &&
        ((A->y > H - kEps && B->y < H + kEps) || (A->y < H + kEps && B->y > H - kEps)))
      add(2, xH, H);
    if (!vertical && yW > 0 && yW < H &&
        ((A->x > W - kEps && B->x < W + kEps) || (A->x < W + kEps && B->x > W - kEps)))
      add(1, W, yW);
  }
  if (count == 0) return (A->x > 0 && A->x < W && A->y > 0 && A->y < H) ? -1 : 0;
  if (count == 2) {
    Vec3 d0, d1;
    VecSub(&d0, &pts[0], A);
    VecSub(&d1, &pts[1], A);
    Vec3 a2 = {A->x, A->y, 0};
    VecSub(&d0, &pts[0], &a2);
    VecSub(&d1, &pts[1], &a2);
    if (VecLength(&d1) < VecLength(&d0)) {
      std::swap(pts[0], pts[1]);
      std::swap(sides[0], sides[1]);
    }
  }
  return count;
}
