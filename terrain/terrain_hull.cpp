// The grid of a cloud of surveyed points: the convex hull of the points in x-y, the narrowest
// rectangle around it that the grid is aligned with, the distinct coordinates of the points
// in that rectangle's frame that become the grid's columns and rows, and the grid made from
// them with its heights. Input that spans no area or would make too large a grid is refused.
#include "terrain/terrain.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "core/core.h"
#include "geometry/geometry.h"
#include "shell/busy_service.h"

namespace {

const double kHullTol = 1e-5;

double Cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }
// (b - a) x (c - a) in x-y.
double CrossAt(const Vec3& a, const Vec3& b, const Vec3& c) {
  return Cross2(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
}

// P (outside the hull) put into the hull, the vertices it hides dropped.
void InsertHullPoint(std::vector<Vec3>* hull, const Vec3& P) {
  std::vector<Vec3>& h = *hull;
  const int m = (int)h.size();
  int v = m;
  for (int k = 1; k < m; ++k)
    if (Cross2(P.x - h[0].x, P.y - h[0].y, h[k].x - h[0].x, h[k].y - h[0].y) > 0) {
      v = k;
      break;
    }
  std::vector<char> kept((size_t)m, 1);
  int j = v - 1;
  if (v == m) v = 0;
  while (j != v) {
    int before = j == 0 ? m - 1 : j - 1;
    if (CrossAt(h[before], h[j], P) <= -kHullTol) {
      kept[(size_t)j] = 0;
      j = before;
    } else {
      break;
    }
  }
  const int s = v == 0 ? m - 1 : v - 1;
  int k = v;
  while (k != s) {
    int after = k == m - 1 ? 0 : k + 1;
    if (CrossAt(h[k], h[after], P) <= -kHullTol) {
      kept[(size_t)k] = 0;
      k = after;
    } else {
      break;
    }
  }
  std::vector<Vec3> out;
  out.reserve((size_t)m + 1);
  for (int i = 0; i <= s; ++i)
    if (kept[(size_t)i]) out.push_back(h[(size_t)i]);
  out.push_back(P);
  for (int i = s + 1; i < m; ++i)
    if (kept[(size_t)i]) out.push_back(h[(size_t)i]);
  h.swap(out);
}

// Twice the signed area of the ring in x-y.
double RingArea2(const std::vector<Vec3>& h) {
  double a = 0;
  for (size_t i = 0; i < h.size(); ++i) {
    const Vec3& p = h[i];
    const Vec3& q = h[(i + 1) % h.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

void RefuseNoArea() {
  MessageByIdf(kMsgOk | kMsgIconWarning, kCaptionTerrainText, kMsgTerrainNoArea, 's',
               TerrainInputName);
}

// How many groups of values within the tolerance the coordinates make, counted on a sorted
// copy: a quick bound before the exact grouping, which takes longer the more groups there are.
int EstimateDistinct(const Vec3* points, int n, int axis) {
  std::vector<double> v((size_t)n);
  for (int i = 0; i < n; ++i) v[(size_t)i] = axis ? points[i].y : points[i].x;
  std::sort(v.begin(), v.end());
  int groups = 0;
  double start = 0;
  for (int i = 0; i < n; ++i)
    if (i == 0 || v[(size_t)i] >= start + kHullTol) {
      start = v[(size_t)i];
      ++groups;
    }
  return groups;
}

}  // namespace

bool PointsConvexHull(const Vec3* points, int n, std::vector<Vec3>* hull) {
  hull->clear();
  if (!points || n < 3) return false;
  // A: the first point; B: the first point away from it in x-y; C: the first point off the
  // line A-B. The points passed over are taken in turn afterwards.
  int b = -1, c = -1;
  const Vec3& A = points[0];
  for (int i = 1; i < n && b < 0; ++i)
    if (Distance2D(&A, &points[i]) >= kHullTol) b = i;
  if (b < 0) return false;
  const Vec3& B2 = points[b];
  const double ab2 = Distance2D(&A, &B2);
  for (int i = b + 1; i < n && c < 0; ++i)
    if (fabs(CrossAt(A, B2, points[i])) / ab2 > kHullTol) c = i;
  if (c < 0) return false;
  const Vec3& C = points[c];
  if (CrossAt(A, B2, C) >= 0)
    *hull = {A, B2, C};
  else
    *hull = {A, C, B2};
  for (int i = 1; i < n; ++i) {
    if (i == b || i == c) continue;
    if ((i & 1023) == 0) BusyTick(0);
    const Vec3& P = points[i];
    if (PointInPointRing(hull->data(), (int)hull->size(), &P)) continue;
    InsertHullPoint(hull, P);
  }
  return hull->size() >= 3 && RingArea2(*hull) > kHullTol * kHullTol;
}

bool NarrowestHullRect(const std::vector<Vec3>& h, Vec3* c1, Vec3* c2, Vec3* c3) {
  const int m = (int)h.size();
  double best = 1e10;
  int bestEdge = -1, bestFar = 0;
  for (int e = 0; e < m; ++e) {
    const Vec3& a = h[(size_t)e];
    const Vec3& b = h[(size_t)((e + 1) % m)];
    double dx = b.x - a.x, dy = b.y - a.y;
    if (dx * dx + dy * dy < kHullTol) continue;
    double len = sqrt(dx * dx + dy * dy), ux = dx / len, uy = dy / len;
    double width = 0;
    int farthest = 0;
    for (int k = 0; k < m; ++k) {
      double dist = fabs((a.x - h[(size_t)k].x) * uy - (a.y - h[(size_t)k].y) * ux);
      if (dist > width) {
        width = dist;
        farthest = k;
      }
    }
    if (width < best) {
      best = width;
      bestEdge = e;
      bestFar = farthest;
    }
  }
  if (bestEdge < 0 || best < kHullTol) return false;
  const Vec3& Bq = h[(size_t)bestEdge];
  const Vec3& Bn = h[(size_t)((bestEdge + 1) % m)];
  double dx = Bn.x - Bq.x, dy = Bn.y - Bq.y, len = sqrt(dx * dx + dy * dy);
  double ux = dx / len, uy = dy / len;
  int iMin = 0, iMax = 0;
  double sMin = h[0].x * ux + h[0].y * uy, sMax = sMin;
  for (int k = 1; k < m; ++k) {
    double s = h[(size_t)k].x * ux + h[(size_t)k].y * uy;
    if (s < sMin) sMin = s, iMin = k;
    if (s > sMax) sMax = s, iMax = k;
  }
  auto along = [&](const Vec3& base, const Vec3& p) {
    double t = (p.x - base.x) * ux + (p.y - base.y) * uy;
    return Vec3{base.x + t * ux, base.y + t * uy, 0};
  };
  const Vec3& F = h[(size_t)bestFar];
  *c1 = along(Bq, h[(size_t)iMin]);
  *c2 = along(Bq, h[(size_t)iMax]);
  *c3 = along(F, h[(size_t)iMin]);
  return true;
}

int* SortedDistinctCoords(const Vec3* points, int n, int axis, int* count) {
  *count = 0;
  int* result = (int*)Allocate((size_t)(n > 0 ? n : 1) * sizeof(int));
  if (!result) return nullptr;
  // the points not taken yet, in index order, as a chain
  std::vector<int> next((size_t)n + 1);
  for (int i = 0; i <= n; ++i) next[(size_t)i] = i + 1;  // next[n] ends it; head is slot n
  int head = n > 0 ? 0 : n;
  auto value = [&](int i) { return axis ? points[i].y : points[i].x; };
  while (head < n) {
    const int e = head;
    double f = value(e);
    int best = e;
    for (int i = e; i < n; i = next[(size_t)i])
      if (value(i) < f - kHullTol) {
        f = value(i);
        best = i;
      }
    result[(*count)++] = best;
    // take best and every later point within the tolerance of it out of the chain
    int prev = -1;
    for (int i = head; i < n;) {
      int after = next[(size_t)i];
      bool take = i == best || (i > best && value(i) < f + kHullTol);
      if (take) {
        if (prev < 0)
          head = after;
        else
          next[(size_t)prev] = after;
      } else {
        prev = i;
      }
      i = after;
    }
  }
  return result;
}

POLY* PolyFromPoints(const Vec3* points, int n) {
  POLY* polygon = NewPolyN(n);
  if (!polygon) return nullptr;
  EDGE* e = polygon->edges;
  for (int i = 0; i < n && e; ++i, e = e->next) e->point->pos = points[i];
  polygon->attr |= kPolyClosed;
  return polygon;
}

TRRN* GenerateTerrainNet(const Vec3* points, int n, std::vector<Vec3>* hull) {
  Vec3 c1, c2, c3;
  if (!PointsConvexHull(points, n, hull) || !NarrowestHullRect(*hull, &c1, &c2, &c3)) {
    RefuseNoArea();
    return nullptr;
  }
  for (Vec3& p : *hull) p.z = 0;
  // the frame of the rectangle, from a scratch grid
  TRRN* scratch = MakeRectTerrain(2, 2, &c1, &c2, &c3);
  if (!scratch) {
    RefuseNoArea();
    return nullptr;
  }
  double frame[4];
  TerrainFrameOf(scratch, frame);
  FreeTerrain(scratch);
  std::vector<Vec3> local((size_t)n);
  for (int i = 0; i < n; ++i) WorldToTerrainLocal(&local[(size_t)i], &points[i], frame);
  // a grid too large for memory is refused before its columns are sorted out
  const int64_t roughCols = EstimateDistinct(local.data(), n, 0);
  const int64_t roughRows = EstimateDistinct(local.data(), n, 1);
  if (roughCols * roughRows > kMaxNetPoints || roughCols > kMaxTerrainSide ||
      roughRows > kMaxTerrainSide) {
    MessageByIdf(kMsgOk | kMsgIconWarning, kCaptionTerrainText, kMsgTerrainNetTooLarge, 'ddd',
                 (int)roughCols, (int)roughRows, kMaxNetPoints);
    return nullptr;
  }
  int nCols = 0, nRows = 0;
  int* cols = SortedDistinctCoords(local.data(), n, 0, &nCols);
  int* rows = cols ? SortedDistinctCoords(local.data(), n, 1, &nRows) : nullptr;
  TRRN* grid = nullptr;
  if (!cols || !rows) {
    WarningBox(kMsgTerrain, kMsgTerrainTooLarge);
  } else if (nCols < 2 || nRows < 2) {
    RefuseNoArea();
  } else if ((int64_t)nCols * nRows > kMaxNetPoints || nCols > kMaxTerrainSide ||
             nRows > kMaxTerrainSide) {
    MessageByIdf(kMsgOk | kMsgIconWarning, kCaptionTerrainText, kMsgTerrainNetTooLarge, 'ddd',
                 nCols, nRows, kMaxNetPoints);
  } else {
    grid = MakeRectTerrain(nCols - 1, nRows - 1, &c1, &c2, &c3);
  }
  if (grid) {
    TerrainToLocal(grid);
    for (int r = 0; r < nRows; ++r)
      for (int c = 0; c < nCols; ++c) {
        TerrainPoint& p = grid->points[(size_t)r * nCols + c];
        p.pos.x = local[(size_t)cols[c]].x;
        p.pos.y = local[(size_t)rows[r]].y;
        p.pos.z = 0;
      }
    POLY* outline = PolyFromPoints(hull->data(), (int)hull->size());
    if (!outline) {
      FreeTerrain(grid);
      grid = nullptr;
      WarningBox(kMsgTerrain, kMsgTerrainTooLarge);
    } else {
      TerrainNetHeights(grid, points, n, outline);
      FreePolyNext(outline);
    }
  }
  Free(cols);
  Free(rows);
  return grid;
}
