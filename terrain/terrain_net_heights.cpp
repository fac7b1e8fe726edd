// The heights of a grid generated from surveyed points: every cell gets one sample (the point
// that lies in it, or one made at its middle from a plane through three points around it, or
// at height 0 outside the hull), every node a height from the samples of its cells, and every
// cell the diagonal that follows its sample better. Nodes and cells are written column first
// here: node (c, r) is entry c + r * Nu of the grid.
#include "terrain/terrain.h"

#include <math.h>

#include <algorithm>

#include "core/core.h"
#include "geometry/geometry.h"
#include "shell/busy_service.h"

namespace {

const double kTol = 1e-5;

struct NetState {
  TRRN* grid;
  int nu, nv;
  int inputs;                // samples below this index are input points
  std::vector<Vec3> samples;  // the input points, then the generated samples
  std::vector<int> map;       // per node: the sample of its cell, -1 none
  TerrainPoint& Node(int c, int r) { return grid->points[(size_t)r * nu + c]; }
  int& Entry(int c, int r) { return map[(size_t)r * nu + c]; }
  int Append(const Vec3& p) {
    samples.push_back(p);
    return (int)samples.size() - 1;
  }
};

// The unit vector of b - a in x-y (zero for a zero vector).
void UnitXY(const Vec3& a, const Vec3& b, double* x, double* y) {
  double dx = b.x - a.x, dy = b.y - a.y, l = sqrt(dx * dx + dy * dy);
  *x = l > 0 ? dx / l : 0;
  *y = l > 0 ? dy / l : 0;
}

// Whether the three points make a triangle with both angles at P0 and P1 wide enough.
bool WellShaped(const Vec3& P0, const Vec3& P1, const Vec3& P2) {
  double ax, ay, bx, by;
  UnitXY(P0, P1, &ax, &ay);
  UnitXY(P0, P2, &bx, &by);
  if (fabs(ax * by - ay * bx) <= 0.3) return false;
  UnitXY(P1, P0, &ax, &ay);
  UnitXY(P1, P2, &bx, &by);
  return fabs(ax * by - ay * bx) > 0.3;
}

// Three input points around cell (c, r) found ring by ring; the count found (3 when a
// well-shaped triple was had).
int RingSearch(NetState& s, int c, int r, Vec3 found[3]) {
  int count = 0;
  auto probe = [&](int pc, int pr) {
    int e = s.Entry(pc, pr);
    if (e < 0 || e >= s.inputs) return false;
    found[count++] = s.samples[(size_t)e];
    if (count < 3) return false;
    if (WellShaped(found[0], found[1], found[2])) return true;
    count = 2;
    return false;
  };
  const int nu = s.nu, nv = s.nv;
  for (int rho = 1; count < 3 && rho < nu; ++rho) {
    for (int t = 0; t <= rho; ++t) {
      if (r + rho < nv && c + t < nu && probe(c + t, r + rho)) return 3;
      if (r + rho < nv && t > 0 && c - t >= 0 && probe(c - t, r + rho)) return 3;
      if (r - rho >= 0 && c + t < nu && probe(c + t, r - rho)) return 3;
      if (r - rho >= 0 && t > 0 && c - t >= 0 && probe(c - t, r - rho)) return 3;
      if (t < rho) {
        if (c + rho < nu && r + t < nv && probe(c + rho, r + t)) return 3;
        if (c + rho < nu && t > 0 && r - t >= 0 && probe(c + rho, r - t)) return 3;
        if (c - rho >= 0 && r + t < nv && probe(c - rho, r + t)) return 3;
        if (c - rho >= 0 && t > 0 && r - t >= 0 && probe(c - rho, r - t)) return 3;
      }
    }
  }
  return count;
}

// The height at Cp of the plane through P0, P1 and P2.
double PlaneHeight(const Vec3& P0, const Vec3& P1, const Vec3& P2, const Vec3& Cp) {
  double Dn = (P1.y - P0.y) * (P2.x - P0.x) - (P2.y - P0.y) * (P1.x - P0.x);
  if (Dn == 0) return 0;
  double s = ((P2.x - P0.x) * (Cp.y - P0.y) - (P2.y - P0.y) * (Cp.x - P0.x)) / Dn;
  double t = ((P1.y - P0.y) * (Cp.x - P0.x) - (P1.x - P0.x) * (Cp.y - P0.y)) / Dn;
  return P0.z + s * (P1.z - P0.z) + t * (P2.z - P0.z);
}

// 1. Every input point into the entry of the cell it lies in (a later point wins).
void MapInputs(NetState& s) {
  TerrainToLocal(s.grid);
  double frame[4];
  TerrainFrameOf(s.grid, frame);
  std::vector<double> xs((size_t)s.nu), ys((size_t)s.nv);
  for (int c = 0; c < s.nu; ++c) xs[(size_t)c] = s.Node(c, 0).pos.x - kTol;
  for (int r = 0; r < s.nv; ++r) ys[(size_t)r] = s.Node(0, r).pos.y - kTol;
  for (int i = 0; i < s.inputs; ++i) {
    Vec3 l;
    WorldToTerrainLocal(&l, &s.samples[(size_t)i], frame);
    // the first column from 1 whose node lies beyond u (Nu when none)
    int L = (int)(std::upper_bound(xs.begin() + 1, xs.end(), l.x) - xs.begin());
    int R = (int)(std::upper_bound(ys.begin() + 1, ys.end(), l.y) - ys.begin());
    s.Entry(L - 1, R - 1) = i;
  }
  TerrainToWorld(s.grid);
}

// 2. A sample for every cell.
void MakeSamples(NetState& s, const POLY* hull) {
  const int nu = s.nu, nv = s.nv;
  for (int c = 0; c < nu; ++c) {
    BusyTick(0);
    for (int r = 0; r < nv; ++r) {
      const Vec3& N = s.Node(c, r).pos;
      int in = PointInPolyOutline(hull, &N);
      bool last = c == nu - 1 || r == nv - 1;
      if (last && in <= 0) {
        s.Entry(c, r) = s.Append(Vec3{N.x, N.y, 0});
        continue;
      }
      // the middle of the cell; a node of the last column or row (inside the hull only
      // through rounding) has no cell and takes its own position
      Vec3 centre = N;
      if (!last) {
        const Vec3& N3 = s.Node(c + 1, r + 1).pos;
        centre = Vec3{(N.x + N3.x) / 2, (N.y + N3.y) / 2, 0};
      }
      centre.z = 0;
      if (in <= 0) {
        s.Entry(c, r) = s.Append(centre);
        continue;
      }
      if (s.Entry(c, r) >= 0) continue;
      Vec3 found[3];
      if (RingSearch(s, c, r, found) == 3) centre.z = PlaneHeight(found[0], found[1], found[2], centre);
      s.Entry(c, r) = s.Append(centre);
    }
  }
}

// 5. Node heights from the samples of the cells around each node.
void NodeHeights(NetState& s) {
  const int nu = s.nu, nv = s.nv;
  const double Rh = 1.5 * (s.grid->DeltaU > s.grid->DeltaV ? s.grid->DeltaU : s.grid->DeltaV);
  for (int r = 0; r < nv; ++r) {
    BusyTick(0);
    for (int c = 0; c < nu; ++c) {
      TerrainPoint& N = s.Node(c, r);
      N.attr = N.vattr = N.flag = 0;
      N.par = 0;
      N.stamp = 0;
      const Vec3& S = s.samples[(size_t)s.Entry(c, r)];
      if (Distance2D(&N.pos, &S) < kTol) {
        N.pos.z = S.z;
        continue;
      }
      double z = 0, sum = 0;
      auto add = [&](int cc, int rr) {
        const Vec3& Sk = s.samples[(size_t)s.Entry(cc, rr)];
        double w = 1 - Distance2D(&N.pos, &Sk) / Rh;
        w = w * w * w;
        sum += w;
        z += w * Sk.z;
      };
      if (c > 0 && r > 0) add(c - 1, r - 1);
      if (c > 0 && r < nv - 1) add(c - 1, r);
      if (c < nu - 1 && r > 0) add(c, r - 1);
      if (c < nu - 1 && r < nv - 1) add(c, r);
      N.pos.z = sum >= kTol ? z / sum : 0;
    }
  }
}

double Dot2(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y; }
Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// The estimate of the sample's height from the base and the edges X and Y.
double Estimate(const Vec3& base, const Vec3& X, const Vec3& Y, const Vec3& S) {
  Vec3 Q = Minus(S, base);
  double k = Y.x * X.y - Y.y * X.x;
  if (k == 0) return base.z;
  double a = (Y.x * Q.y - Q.x * Y.y) / k;
  double b = (X.x * Q.y - Q.x * X.y) / k;
  return base.z + a * X.z + b * Y.z;
}

// 6. The diagonal of every cell, by which split follows its sample better.
void FixDiagonals(NetState& s) {
  for (int r = 0; r + 1 < s.nv; ++r)
    for (int c = 0; c + 1 < s.nu; ++c) {
      if (s.Entry(c, r) < 0) continue;
      const Vec3& S = s.samples[(size_t)s.Entry(c, r)];
      TerrainPoint& Np = s.Node(c, r);
      const Vec3 &N = Np.pos, &N1 = s.Node(c + 1, r).pos, &N2 = s.Node(c, r + 1).pos,
                 &N3 = s.Node(c + 1, r + 1).pos;
      double E1, E2;
      if (Dot2(Minus(N2, N), Minus(S, N)) > Dot2(Minus(N1, N), Minus(S, N)))
        E1 = Estimate(N, Minus(N1, N), Minus(N2, N), S);
      else
        E1 = Estimate(N3, Minus(N1, N3), Minus(N2, N3), S);
      if (Dot2(Minus(N3, N1), Minus(S, N1)) > Dot2(Minus(N, N1), Minus(S, N1)))
        E2 = Estimate(N1, Minus(N, N1), Minus(N3, N1), S);
      else
        E2 = Estimate(N2, Minus(N, N2), Minus(N3, N2), S);
      Np.vattr |= kGridDiagonalFixed;
      if (fabs(S.z - E2) > fabs(S.z - E1))
        Np.vattr |= kGridDiagonalMain;
      else
        Np.vattr &= (uint8_t)~kGridDiagonalMain;
    }
}

}  // namespace

void TerrainNetHeights(TRRN* grid, const Vec3* points, int n, const POLY* hullOutline) {
  if (!grid || !grid->points || grid->Nu < 2 || grid->Nv < 2) return;
  NetState s;
  s.grid = grid;
  s.nu = grid->Nu;
  s.nv = grid->Nv;
  s.inputs = n;
  s.samples.assign(points, points + n);
  s.map.assign((size_t)s.nu * s.nv, -1);
  MapInputs(s);
  MakeSamples(s, hullOutline);
  NodeHeights(s);
  FixDiagonals(s);
}
