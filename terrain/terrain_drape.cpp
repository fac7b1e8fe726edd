// Draping flat outlines onto the terrain. DrapePolyOnTerrain makes a polygon that follows the
// surface under an outline (its own vertices and its crossings with the grid lines get the
// terrain's height there); DrapeOutlineOnGrid marks the grid under an outline: the points
// inside, the cells the outline passes through with the diagonal and the triangles and sides
// of each that lie inside. Both work in the current terrain's local frame on a flat copy of
// the outline clipped to the grid rectangle.
//
// The local frame may run its rows (or columns) towards negative v (u): the work is done in
// "grid coordinates", where both extents are positive, by mirroring the axis that runs the
// other way; the results go back through the same mirror.
#include "terrain/terrain.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "colour/current_colour_service.h"
#include "display/depth_list_service.h"

static const double kEps = kTerrainTol;

static bool HasGrid(const TRRN* t) { return t && t->points && t->Nu > 1 && t->Nv > 1; }

// ---- outlines as point lists -------------------------------------------------------------------

typedef std::vector<Vec3> Ring;

static Ring RingOf(const POLY* p) {
  Ring r;
  if (p)
    for (EDGE* e = p->edges; e; e = e->next) r.push_back(e->point->pos);
  return r;
}

static double SignedArea(const Ring& r) {
  double a = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    const Vec3& p = r[i];
    const Vec3& q = r[(i + 1) % r.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// Repeated neighbours (within the tolerance in x and y) go, the closing one included.
static void DropRepeats(Ring* r) {
  Ring out;
  for (const Vec3& p : *r)
    if (out.empty() || fabs(out.back().x - p.x) >= kEps || fabs(out.back().y - p.y) >= kEps)
      out.push_back(p);
  while (out.size() > 1 && fabs(out.back().x - out[0].x) < kEps && fabs(out.back().y - out[0].y) < kEps)
    out.pop_back();
  *r = out;
}

static POLY* PolyOfRing(const Ring& r) {
  if (r.empty()) return nullptr;
  POLY* p = NewPoly();
  if (!p) return nullptr;
  EDGE* last = nullptr;
  for (const Vec3& v : r) {
    EDGE* e = NewEdgeAt(&v);
    if (!e) break;
    if (last)
      LinkEdgePair(last, e);
    else
      p->edges = e;
    last = e;
    ++p->count;
  }
  return p;
}

// ---- clipping to the grid rectangle ------------------------------------------------------------

static bool InExtended(const Vec3& p, double W, double H) {
  return p.x > -kEps && p.x < W + kEps && p.y > -kEps && p.y < H + kEps;
}

static Vec3 RectCorner(int k, double W, double H) {
  switch (k & 3) {
    case 0: return Vec3{W, 0, 0};
    case 1: return Vec3{W, H, 0};
    case 2: return Vec3{0, H, 0};
    default: return Vec3{0, 0, 0};
  }
}

// The corners from m up to, not including, side s (after 3 comes 0).
static void AppendCorners(Ring* out, int m, int s, double W, double H) {
  for (int k = m, guard = 0; (k & 3) != (s & 3) && guard < 4; ++k, ++guard)
    out->push_back(RectCorner(k, W, H));
}

// The counter-clockwise ring clipped to [0, W] x [0, H]; empty when nothing of it lies there.
static Ring ClipRing(Ring v, double W, double H) {
  Ring out;
  if (v.empty()) return out;
  if (SignedArea(v) < 0) std::reverse(v.begin(), v.end());
  const size_t n = v.size();
  bool inside = InExtended(v[0], W, H);
  int pending = -1, firstSide = -1;
  bool crossed = false;
  for (size_t i = 0; i < n; ++i) {
    const Vec3& a = v[i];
    const Vec3& b = v[(i + 1) % n];
    if (inside) out.push_back(a);
    int sides[2];
    Vec3 pts[2];
    int k = SegmentRectCrossings(&a, &b, W, H, sides, pts);
    if (k <= 0) continue;
    if (!crossed) firstSide = sides[0];
    crossed = true;
    if (k == 1) {
      if (pending < 0) {
        if (!InExtended(b, W, H)) {
          inside = false;
          pending = sides[0];
        } else {
          inside = true;
        }
      } else {
        AppendCorners(&out, pending, sides[0], W, H);
        pending = -1;
        inside = true;
      }
      out.push_back(pts[0]);
    } else {
      if (pending >= 0) AppendCorners(&out, pending, sides[0], W, H);
      out.push_back(pts[0]);
      out.push_back(pts[1]);
      pending = sides[1];
      inside = false;
    }
  }
  if (crossed) {
    if (!inside && pending >= 0) AppendCorners(&out, pending, firstSide, W, H);
    DropRepeats(&out);
    return out;
  }
  if (InExtended(v[0], W, H)) return v;
  // No edge meets the rectangle and the outline starts outside it: either it encloses the
  // whole grid or it lies wholly beside it.
  Vec3 centre = {W / 2, H / 2, 0};
  if (!PointInPointRing(v.data(), (int)n, &centre)) return out;
  for (int k = 0; k < 4; ++k) out.push_back(RectCorner(k, W, H));
  return out;
}

POLY* ClipPolyToGrid(POLY* outline, double W, double H) {
  Ring r = ClipRing(RingOf(outline), W, H);
  return PolyOfRing(r);
}

// ---- the grid in grid coordinates --------------------------------------------------------------

// The current terrain (held locally) seen with both extents positive: the column and row
// positions, and the mirror signs of u and v.
struct GridFrame {
  TRRN* t;
  int nu, nv;
  double su, sv;  // 1, or -1 where the axis runs towards negative values
  double W, H;
  std::vector<double> colU, rowV;
  Vec3 ToGrid(const Vec3& p) const { return Vec3{p.x * su, p.y * sv, p.z}; }
  int ColumnOf(double u) const {
    for (int c = 0; c < nu; ++c)
      if (colU[(size_t)c] + kEps > u) return c;
    return nu;
  }
  int RowOf(double v) const {
    for (int r = 0; r < nv; ++r)
      if (rowV[(size_t)r] + kEps > v) return r;
    return nv;
  }
  // the cell holding a point: (row - 1, column - 1) with 0 for -1, within the grid
  int CellOf(const Vec3& g) const {
    int c = std::min(std::max(ColumnOf(g.x) - 1, 0), nu - 2);
    int r = std::min(std::max(RowOf(g.y) - 1, 0), nv - 2);
    return r * nu + c;
  }
  const TerrainPoint& At(int r, int c) const { return t->points[r * nu + c]; }
};

static bool MakeGridFrame(GridFrame* g) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t)) return false;
  g->t = t;
  g->nu = t->Nu;
  g->nv = t->Nv;
  g->su = t->MaxU < 0 ? -1 : 1;
  g->sv = t->MaxV < 0 ? -1 : 1;
  g->W = fabs(t->MaxU);
  g->H = fabs(t->MaxV);
  g->colU.resize((size_t)g->nu);
  g->rowV.resize((size_t)g->nv);
  for (int c = 0; c < g->nu; ++c) g->colU[(size_t)c] = t->points[c].pos.x * g->su;
  for (int r = 0; r < g->nv; ++r) g->rowV[(size_t)r] = t->points[r * g->nu].pos.y * g->sv;
  return true;
}

int TerrainColumnOf(double u) {
  GridFrame g;
  return MakeGridFrame(&g) ? g.ColumnOf(u * g.su) : 0;
}

int TerrainRowOf(double v) {
  GridFrame g;
  return MakeGridFrame(&g) ? g.RowOf(v * g.sv) : 0;
}

// ---- heights ------------------------------------------------------------------------------------

void TerrainHeightInCell(Vec3* out, const Vec3* point, int cell) {
  TRRN* t = CurrentTerrain;
  *out = *point;
  if (!HasGrid(t) || cell < 0 || cell + t->Nu + 1 >= t->Nu * t->Nv) return;
  const TerrainPoint& G00 = t->points[cell];
  const TerrainPoint& G01 = t->points[cell + 1];
  const TerrainPoint& G10 = t->points[cell + t->Nu];
  const TerrainPoint& G11 = t->points[cell + t->Nu + 1];
  double a = (point->x - G00.pos.x) / (G01.pos.x - G00.pos.x);
  double b = (point->y - G00.pos.y) / (G10.pos.y - G00.pos.y);
  double z00 = G00.pos.z, z01 = G01.pos.z, z10 = G10.pos.z, z11 = G11.pos.z;
  double z;
  if (G00.vattr & kGridDiagonalMain) {
    if (b <= a)
      z = z00 + a * (z01 - z00) + b * (z11 - z01);
    else
      z = z00 + b * (z10 - z00) + a * (z11 - z10);
  } else {
    if (a + b < 1)
      z = z00 + a * (z01 - z00) + b * (z10 - z00);
    else
      z = z01 * (1 - b) + z10 * (1 - a) + z11 * (a + b - 1);
  }
  *out = Vec3{point->x, point->y, z};
}

// ---- the draped polygon -------------------------------------------------------------------------

// The local points of an outline, flat, in grid coordinates.
static Ring GridRing(const GridFrame& g, POLY* outline) {
  Ring r;
  POLY* local = PolyToTerrainLocal(outline);
  if (!local) return r;
  for (EDGE* e = local->edges; e; e = e->next) r.push_back(g.ToGrid(e->point->pos));
  FreePolyNext(local);
  return r;
}

// The draped ring of a clipped ring (grid coordinates); heights from the local terrain.
static Ring DrapeRing(const GridFrame& g, const Ring& clip) {
  Ring out;
  auto heightAt = [&](const Vec3& p) {
    Vec3 local = {p.x * g.su, p.y * g.sv, 0}, h;
    TerrainHeightInCell(&h, &local, g.CellOf(p));
    return Vec3{p.x, p.y, h.z};
  };
  auto add = [&](const Vec3& p) {
    if (!out.empty() && fabs(out.back().x - p.x) < kEps && fabs(out.back().y - p.y) < kEps) {
      out.back() = p;
      return;
    }
    out.push_back(p);
  };
  const size_t n = clip.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec3& A = clip[i];
    const Vec3& D = clip[(i + 1) % n];
    add(heightAt(A));
    int ca = g.ColumnOf(A.x), cb = g.ColumnOf(D.x), ra = g.RowOf(A.y), rb = g.RowOf(D.y);
    if (ca == cb && ra == rb) continue;
    const double du = D.x - A.x, dv = D.y - A.y;
    struct Crossing {
      double t;
      Vec3 p;
    };
    std::vector<Crossing> found;
    if (fabs(du) >= kEps)
      for (int c = std::min(ca, cb); c < std::max(ca, cb) && c < g.nu; ++c) {
        double u = g.colU[(size_t)c];
        double s = (u - A.x) / du;
        if (s <= 0 || s >= 1) continue;
        double v = A.y + s * dv;
        int r = std::min(std::max(g.RowOf(v) - 1, 0), g.nv - 2);
        double v0 = g.rowV[(size_t)r], v1 = g.rowV[(size_t)r + 1];
        double f = v1 != v0 ? (v - v0) / (v1 - v0) : 0;
        double z = g.At(r, c).pos.z + f * (g.At(r + 1, c).pos.z - g.At(r, c).pos.z);
        found.push_back({s, Vec3{u, v, z}});
      }
    if (fabs(dv) >= kEps)
      for (int r = std::min(ra, rb); r < std::max(ra, rb) && r < g.nv; ++r) {
        double v = g.rowV[(size_t)r];
        double s = (v - A.y) / dv;
        if (s <= 0 || s >= 1) continue;
        double u = A.x + s * du;
        int c = std::min(std::max(g.ColumnOf(u) - 1, 0), g.nu - 2);
        double u0 = g.colU[(size_t)c], u1 = g.colU[(size_t)c + 1];
        double f = u1 != u0 ? (u - u0) / (u1 - u0) : 0;
        double z = g.At(r, c).pos.z + f * (g.At(r, c + 1).pos.z - g.At(r, c).pos.z);
        found.push_back({s, Vec3{u, v, z}});
      }
    std::sort(found.begin(), found.end(),
              [](const Crossing& x, const Crossing& y) { return x.t < y.t; });
    for (const Crossing& c : found) add(c.p);
  }
  DropRepeats(&out);
  return out;
}

// A polygon that lies on no plane goes onto the HyperPlane as its own plane.
static void PlaceOnPlane(POLY* p) {
  PlaneEq eq;
  if (ComputePolyPlane(p, &eq)) {
    SetPolyPlaneEq(p, &eq);
    return;
  }
  p->plane = nullptr;
  p->attr |= kPolyOwnHyperPlane;
  if (!HyperPlane) return;
  p->attr |= kPolyOnHyperPlane;
  InsertToPlane(p, HyperPlane, 0);
}

POLY* DrapePolyOnTerrain(POLY* outline) {
  GridFrame g;
  if (!outline || !CurrentTerrain) return nullptr;
  bool wasLocal = (CurrentTerrain->tflag & kTerrainLocal) != 0;
  CurrentTerrainToLocal();
  POLY* result = nullptr;
  if (MakeGridFrame(&g)) {
    Ring clip = ClipRing(GridRing(g, outline), g.W, g.H);
    Ring draped = clip.empty() ? Ring() : DrapeRing(g, clip);
    if (draped.size() >= 1) {
      double f[4];
      TerrainFrameOf(CurrentTerrain, f);
      for (Vec3& p : draped) {
        Vec3 local = {p.x * g.su, p.y * g.sv, p.z};
        TerrainLocalToWorld(&p, &local, f);
      }
      result = PolyOfRing(draped);
    }
  }
  if (!wasLocal) CurrentTerrainToWorld();
  if (!result) return nullptr;
  result->attr |= kPolyClosed;
  result->count = (uint16_t)RemoveDuplicateVrtx(result->edges);
  RemoveCollinearVrtx(result);
  PlaceOnPlane(result);
  return result;
}

void DrapeParcel(POLY* chain) {
  TRRN* t = CurrentTerrain;
  if (!t || !chain) return;
  POLY* draped = DrapePolyOnTerrain(chain);
  if (!draped) return;
  PARCL* parcel = NewParcel();
  if (!parcel) {
    DeletePoly(draped);
    return;
  }
  draped->shade = chain->shade;
  LinkChild(t, parcel);
  AdoptPolys(parcel, draped);
  AppendDepthList(draped);
  t->tflag |= kTerrainDraped;
}

// ---- marking the grid ---------------------------------------------------------------------------

namespace {

// The work word of a grid point.
const uint32_t kCountU = 0x03, kCountV = 0x0C;
const uint32_t kThrough = 0x10, kAlongV = 0x40, kAlongU = 0x80;
const uint32_t kVNearUpper = 0x100, kVNearLower = 0x200, kUNearRight = 0x400, kUNearLeft = 0x800;
const uint32_t kAlongUGrowing = 0x1000, kAlongVFalling = 0x2000;
const uint32_t kUCrossFallingV = 0x4000, kVCrossGrowingU = 0x8000;

void CountU(uint32_t* w) { *w = (*w & ~kCountU) | ((*w + 1) & kCountU); }
void CountV(uint32_t* w) { *w = (*w & ~kCountV) | ((*w + 4) & kCountV); }

const uint8_t kSettled = 0x01, kTouched = 0x10;

struct Marker {
  const GridFrame& g;
  std::vector<uint32_t> work;
  uint32_t& W(int r, int c) { return work[(size_t)(r * g.nu + c)]; }

  void Edge(const Vec3& a, const Vec3& b) {
    const int nu = g.nu, nv = g.nv;
    const double du = b.x - a.x, dv = b.y - a.y;
    const int ca = g.ColumnOf(a.x), cb = g.ColumnOf(b.x), ra = g.RowOf(a.y), rb = g.RowOf(b.y);
    const int rLo = std::min(ra, rb), rHi = std::min(std::max(ra, rb), nv - 1);
    const int cLo = std::min(ca, cb), cHi = std::min(std::max(ca, cb), nu - 1);
    if (fabs(du) < kEps) {
      int on = -1;
      for (int c = 0; c < nu; ++c)
        if (fabs(g.colU[(size_t)c] - a.x) < kEps) on = c;
      for (int r = rLo; r < rHi; ++r) {
        if (on >= 0) {
          W(r, on) |= kAlongV | (dv < 0 ? kAlongVFalling : 0);
          if (on > 0) CountU(&W(r, on - 1));
        } else {
          int c = std::min(std::max(g.ColumnOf(a.x) - 1, 0), nu - 2);
          uint32_t& w = W(r, c);
          w |= fabs(a.x - g.colU[(size_t)c]) >= fabs(a.x - g.colU[(size_t)c + 1]) ? kUNearRight : kUNearLeft;
          if (dv < 0) w |= kUCrossFallingV;
          CountU(&w);
        }
      }
      return;
    }
    if (fabs(dv) < kEps) {
      int on = -1;
      for (int r = 0; r < nv; ++r)
        if (fabs(g.rowV[(size_t)r] - a.y) < kEps) on = r;
      for (int c = cLo; c < cHi; ++c) {
        if (on >= 0) {
          W(on, c) |= kAlongU | (du > 0 ? kAlongUGrowing : 0);
          if (on > 0) CountV(&W(on - 1, c));
        } else {
          int r = std::min(std::max(g.RowOf(a.y) - 1, 0), nv - 2);
          uint32_t& w = W(r, c);
          w |= fabs(a.y - g.rowV[(size_t)r]) >= fabs(a.y - g.rowV[(size_t)r + 1]) ? kVNearUpper : kVNearLower;
          if (du > 0) w |= kVCrossGrowingU;
          CountV(&w);
        }
      }
      return;
    }
    // crossings with the column lines
    for (int c = cLo; c < cHi; ++c) {
      double u = g.colU[(size_t)c];
      double v = a.y + (u - a.x) * dv / du;
      int r = std::min(g.RowOf(v) - 1, nv - 2);
      const uint32_t growing = du > 0 ? kVCrossGrowingU : 0;
      if (r < 0) {
        W(0, c) |= kVNearLower | growing;
        CountV(&W(0, c));
      } else if (fabs(v - g.rowV[(size_t)r + 1]) < kEps) {
        W(r + 1, c) |= kVNearLower | kThrough;
        W(r, c) |= kVNearUpper | growing;
        if (r + 1 >= rLo && r + 1 < rHi) W(r + 1, c) |= growing;
        CountV(&W(r, c));
      } else {
        uint32_t& w = W(r, c);
        w |= fabs(v - g.rowV[(size_t)r]) >= fabs(v - g.rowV[(size_t)r + 1]) ? kVNearUpper : kVNearLower;
        w |= growing;
        CountV(&w);
      }
    }
    // crossings with the row lines
    for (int r = rLo; r < rHi; ++r) {
      double v = g.rowV[(size_t)r];
      double u = a.x + (v - a.y) * du / dv;
      int c = std::min(g.ColumnOf(u) - 1, nu - 2);
      const uint32_t falling = dv < 0 ? kUCrossFallingV : 0;
      if (c < 0) {
        W(r, 0) |= kUNearLeft | falling;
        CountU(&W(r, 0));
      } else if (fabs(u - g.colU[(size_t)c + 1]) < kEps) {
        W(r, c + 1) |= kThrough | kUNearLeft;
        W(r, c) |= kUNearRight | falling;
        if (c + 1 >= cLo && c + 1 < cHi) W(r, c + 1) |= falling;
        CountU(&W(r, c));
      } else {
        uint32_t& w = W(r, c);
        w |= fabs(u - g.colU[(size_t)c]) >= fabs(u - g.colU[(size_t)c + 1]) ? kUNearRight : kUNearLeft;
        w |= falling;
        CountU(&w);
      }
    }
  }
};

}  // namespace

void DrapeOutlineOnGrid(POLY* outline, int mode) {
  GridFrame g;
  if (!outline || !MakeGridFrame(&g)) return;
  Ring flat;
  for (EDGE* e = outline->edges; e; e = e->next) flat.push_back(g.ToGrid(e->point->pos));
  Ring clip = ClipRing(flat, g.W, g.H);
  if (clip.empty()) return;
  TRRN* t = g.t;
  TerrainPoint* pts = t->points;
  const int nu = g.nu, nv = g.nv;
  Marker m{g, std::vector<uint32_t>((size_t)nu * (size_t)nv, 0)};
  for (size_t i = 0; i < clip.size(); ++i) m.Edge(clip[i], clip[(i + 1) % clip.size()]);

  const uint8_t modeBit = (uint8_t)mode;
  const uint8_t attrU = mode == 2 ? kGridInParcelU : 0, attrV = mode == 2 ? kGridInParcelV : 0;
  const uint8_t attrFirst = mode == 2 ? kGridInParcelFirst : 0;
  const uint8_t attrSecond = mode == 2 ? kGridInParcelSecond : 0;
  const uint8_t attrAll = (uint8_t)(attrU | attrV | attrFirst | attrSecond);
  int surface = mode == 2 ? CurShadeNumber() : mode == 4 ? OutlineSurface : ZoneSurface;
  if (surface < 0) surface = 0;
  // the marks of an earlier outline of the same mode go first
  for (int i = 0; i < nu * nv; ++i) pts[i].attr &= (uint8_t)~attrAll;

  auto triangle = [&](int at, int k) {
    TerrainPoint& P = pts[at];
    bool main = (P.vattr & kGridDiagonalMain) != 0;
    P.attr |= k ? attrSecond : attrFirst;
    // the grid sides of the triangle: with the main diagonal the first holds B and R, the
    // second T and L; with the other the first holds L and B, the second R and T
    bool B = k == 0, L = main ? k == 1 : k == 0, R = main ? k == 0 : k == 1, T = k == 1;
    if (B) P.attr |= attrU;
    if (L) P.attr |= attrV;
    if (R) pts[at + 1].attr |= attrV;
    if (T) pts[at + nu].attr |= attrU;
    if (ColourZoneCells) P.cols[k] = (uint16_t)surface;
  };
  auto whole = [&](int at) {
    triangle(at, 0);
    triangle(at, 1);
  };
  auto diagonal = [&](int at, bool main) {
    pts[at].vattr = (uint8_t)((pts[at].vattr & ~kGridDiagonalMain) | kGridDiagonalFixed |
                              (main ? kGridDiagonalMain : 0));
  };

  // the cells the outline passes through
  for (int r = 0; r + 1 < nv; ++r)
    for (int c = 0; c + 1 < nu; ++c) {
      const int at = r * nu + c;
      TerrainPoint& P = pts[at];
      const uint32_t wP = m.work[(size_t)at], wR = m.work[(size_t)at + 1];
      const uint32_t wT = m.work[(size_t)(at + nu)];
      bool touched = (wP & (kUNearLeft | kUNearRight | kVNearLower | kVNearUpper)) ||
                     (wR & (kVNearLower | kVNearUpper)) || (wT & (kUNearLeft | kUNearRight)) ||
                     (wP & (kAlongU | kAlongV));
      if (!touched) continue;
      if (mode == 8) P.flag |= kTouched;
      const bool Bleft = wP & kUNearLeft, Bright = wP & kUNearRight;
      const bool Llower = wP & kVNearLower, Lupper = wP & kVNearUpper;
      const bool Rupper = wR & kVNearUpper, Rlower = wR & kVNearLower;
      const bool Tright = wT & kUNearRight, Tleft = wT & kUNearLeft;
      const bool BfallV = wP & kUCrossFallingV, LgrowU = wP & kVCrossGrowingU;
      const bool RfallU = !(wR & kVCrossGrowingU);
      bool in = false, settled = true;
      if ((wP & kAlongU) && (wR & kAlongU)) {
        if (wP & kAlongUGrowing) whole(at);
        in = true;
      } else if ((wP & kAlongV) && (wT & kAlongV)) {
        if (wP & kAlongVFalling) whole(at);
        in = true;
      } else if (Bleft && (Rupper || Tright)) {
        diagonal(at, true);
        if (BfallV) {
          triangle(at, 0);
        } else {
          triangle(at, 1);
          in = true;
        }
      } else if (Bleft && ((Llower && !(wP & kThrough)) || Lupper || Tleft)) {
        if (BfallV) whole(at);
        else in = true;
      } else if (Bleft && Rlower) {
        if (!BfallV) {
          whole(at);
          in = true;
        }
      } else if (Bright && (Lupper || Tleft)) {
        diagonal(at, false);
        if (BfallV) {
          triangle(at, 1);
        } else {
          triangle(at, 0);
          in = true;
        }
      } else if (Bright && Llower) {
        if (LgrowU) whole(at);
        else in = true;
      } else if (Llower && (Rupper || Tright)) {
        diagonal(at, true);
        if (!LgrowU) {
          triangle(at, 0);
          in = true;
        } else {
          triangle(at, 1);
        }
      } else if (Llower && Rlower) {
        if (!LgrowU) in = true;
        else whole(at);
      } else if (Lupper && Rlower) {
        diagonal(at, false);
        if (!LgrowU) {
          triangle(at, 0);
          in = true;
        } else {
          triangle(at, 1);
        }
      } else if (Rlower && Tleft) {
        diagonal(at, false);
        if (RfallU) {
          triangle(at, 0);
          in = true;
        } else {
          triangle(at, 1);
        }
      } else {
        settled = false;
      }
      if (!settled) continue;
      if (in)
        P.flag |= modeBit;
      else
        P.flag &= (uint8_t)~modeBit;
      P.flag |= kSettled;
    }

  // the last column and the last row: inside only on the outline
  auto border = [&](int r, int c) {
    TerrainPoint& P = pts[r * nu + c];
    P.attr &= (uint8_t)~attrAll;
    if (m.W(r, c) & (kAlongU | kAlongV)) {
      P.flag |= modeBit | kSettled;
      P.attr |= (uint8_t)(attrU | attrV);
    }
  };
  for (int r = 0; r < nv; ++r) border(r, nu - 1);
  for (int c = 0; c + 1 < nu; ++c) border(nv - 1, c);
  // the far corner lies inside when the clipped outline holds it (the clipping adds the
  // corner exactly when the outline encloses it), as the origin below
  for (const Vec3& v : clip)
    if (fabs(v.x - g.W) < kEps && fabs(v.y - g.H) < kEps) pts[nv * nu - 1].flag |= modeBit | kSettled;

  // the parity of the crossings along each row settles the rest
  bool rowStart = false;
  for (const Vec3& v : clip)
    if (fabs(v.x) < kEps && fabs(v.y) < kEps) rowStart = true;
  for (int r = 0; r < nv; ++r) {
    bool inside = rowStart;
    for (int c = 0; c < nu; ++c) {
      if (c > 0 && (m.W(r, c - 1) & 1)) inside = !inside;
      TerrainPoint& P = pts[r * nu + c];
      if (P.flag & kSettled) continue;
      if (!inside) {
        P.flag &= (uint8_t)~modeBit;
        continue;
      }
      P.flag |= modeBit;
      if (r + 1 < nv && c + 1 < nu) {
        P.attr |= attrAll;
        if (ColourZoneCells) P.cols[0] = P.cols[1] = (uint16_t)surface;
      } else {
        P.attr |= (uint8_t)((c + 1 < nu ? attrU : 0) | (r + 1 < nv ? attrV : 0));
      }
      if (c + 1 < nu && r + 1 < nv) pts[r * nu + c + 1].attr |= attrV;
      if (r + 1 < nv && c + 1 < nu) pts[(r + 1) * nu + c].attr |= attrU;
    }
    if (m.W(r, 0) & 4) rowStart = !rowStart;
  }
}

void MarkParcelCells(POLY* outline) {
  if (!CurrentTerrain || !outline) return;
  bool wasLocal = (CurrentTerrain->tflag & kTerrainLocal) != 0;
  CurrentTerrainToLocal();
  POLY* local = PolyToTerrainLocal(outline);
  if (local) {
    DrapeOutlineOnGrid(local, 2);
    FreePolyNext(local);
  }
  if (!wasLocal) CurrentTerrainToWorld();
  RefreshTerrainEdges();
}
