// The structure of the grid as the definition and net tools change it: the cell counts and
// sizes of the definition panel, a row or column put in between two others, the whole grid
// refined, the cells under a polygon refined, rows and columns cut away or added beyond a
// border, and a row or column taken out. A new point array replaces the old one only once it
// is complete, so a grid stays whole when memory runs out.
#include "terrain/terrain.h"

#include <math.h>
#include <string.h>

#include "colour/colour.h"

int TerrainCellsU = 20, TerrainCellsV = 20;
double TerrainCellSizeU = 0.25, TerrainCellSizeV = 0.25;

int ClampTerrainCells(int count) {
  if (count < 1) return 1;
  if (count > kMaxTerrainCells) return kMaxTerrainCells;
  return count;
}

// The nearest whole number of cells, a half going down: 3.4 and 3.5 cells give 3, 3.6 gives 4.
int TerrainCellCount(double length, double size) {
  if (!(size > 0) || !(length > 0)) return 1;
  double cells = length / size;
  if (cells > kMaxTerrainCells) return kMaxTerrainCells;
  int n = (int)cells;
  if (length - n * size > size / 2) ++n;
  return ClampTerrainCells(n);
}

static bool HasGrid(const TRRN* t) { return t && t->points && t->Nu > 1 && t->Nv > 1; }

static TerrainPoint* NewPoints(size_t n) {
  return (TerrainPoint*)Allocate(n * sizeof(TerrainPoint));
}

// A fresh copy of a point for a new line: work marks cleared, planes to be taken again.
static TerrainPoint FreshCopy(const TerrainPoint& from) {
  TerrainPoint p = from;
  p.flag = 0;
  p.par = 0.0;
  p.stamp = 0;
  return p;
}

static void Average(Vec3* out, const Vec3& a, const Vec3& b) {
  *out = Vec3{0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z)};
}

static void Replace(TRRN* t, TerrainPoint* points, int nu, int nv) {
  FreeBlock(t->points);
  t->points = points;
  t->Nu = (int16_t)nu;
  t->Nv = (int16_t)nv;
}

int InsertGridRow(int a) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || a < 1 || a > t->Nv - 1 || t->Nv >= kMaxTerrainSide) return 0;
  const int nu = t->Nu, nv = t->Nv;
  TerrainPoint* fresh = NewPoints((size_t)nu * (nv + 1));
  if (!fresh) return 0;
  memcpy(fresh, t->points, sizeof(TerrainPoint) * nu * a);
  for (int c = 0; c < nu; ++c) {
    const TerrainPoint& below = t->points[(a - 1) * nu + c];
    const TerrainPoint& above = t->points[a * nu + c];
    TerrainPoint p = FreshCopy(below);
    p.attr |= kGridDensityU;
    Average(&p.pos, below.pos, above.pos);
    ReprojectGridPoint(p);
    fresh[a * nu + c] = p;
  }
  memcpy(fresh + (size_t)(a + 1) * nu, t->points + (size_t)a * nu,
         sizeof(TerrainPoint) * nu * (nv - a));
  Replace(t, fresh, nu, nv + 1);
  return 1;
}

int InsertGridColumn(int a) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || a < 1 || a > t->Nu - 1 || t->Nu >= kMaxTerrainSide) return 0;
  const int nu = t->Nu, nv = t->Nv, wide = nu + 1;
  TerrainPoint* fresh = NewPoints((size_t)wide * nv);
  if (!fresh) return 0;
  for (int r = 0; r < nv; ++r) {
    const TerrainPoint* row = t->points + (size_t)r * nu;
    TerrainPoint* out = fresh + (size_t)r * wide;
    memcpy(out, row, sizeof(TerrainPoint) * a);
    TerrainPoint p = FreshCopy(row[a - 1]);
    p.attr |= kGridDensityV;
    Average(&p.pos, row[a - 1].pos, row[a].pos);
    ReprojectGridPoint(p);
    out[a] = p;
    memcpy(out + a + 1, row + a, sizeof(TerrainPoint) * (nu - a));
  }
  Replace(t, fresh, wide, nv);
  return 1;
}

// The triangle marks of a sub-cell: first and second triangle inside a parcel.
static uint8_t TriangleMarks(bool first, bool second) {
  return (uint8_t)((first ? kGridInParcelFirst : 0) | (second ? kGridInParcelSecond : 0));
}

int RefineTerrainGrid() {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t)) return 0;
  const int nu = t->Nu, nv = t->Nv, NU = 2 * nu - 1, NV = 2 * nv - 1;
  if (NU > kMaxTerrainSide || NV > kMaxTerrainSide) {
    WarningBox(kMsgTerrain, kMsgTerrainTooLarge);
    return 0;
  }
  TerrainPoint* fresh = NewPoints((size_t)NU * NV);
  if (!fresh) return 0;
  const TerrainPoint* old = t->points;
  auto at = [&](int r, int c) -> TerrainPoint& { return fresh[(size_t)r * NU + c]; };
  // the even rows: the old points and the middles of their u-edges
  for (int i = 0; i < nv; ++i)
    for (int j = 0; j < nu; ++j) {
      const TerrainPoint& P = old[i * nu + j];
      TerrainPoint& even = at(2 * i, 2 * j);
      even = FreshCopy(P);
      if (j < nu - 1) {
        even.attr = 0;
        TerrainPoint mid = FreshCopy(P);
        Average(&mid.pos, P.pos, old[i * nu + j + 1].pos);
        mid.attr = kGridDensityPoint | kGridDensityV;
        at(2 * i, 2 * j + 1) = mid;
      }
    }
  // the odd rows between them
  for (int i = 0; i + 1 < nv; ++i)
    for (int k = 0; k < NU; ++k) {
      TerrainPoint p = FreshCopy(at(2 * i, k));
      Average(&p.pos, at(2 * i, k).pos, at(2 * i + 2, k).pos);
      if (k < NU - 1) p.attr = (uint8_t)(p.attr | kGridDensityPoint | kGridDensityU);
      at(2 * i + 1, k) = p;
    }
  // the cells: the four sub-cells of each old cell take the surfaces of the old triangles they
  // lie in; the middle point lies on the old diagonal, so the sub-cells cut by it keep the old
  // surface exactly
  for (int i = 0; i + 1 < nv; ++i)
    for (int j = 0; j + 1 < nu; ++j) {
      const TerrainPoint& P = old[i * nu + j];
      const bool mainDiagonal = (P.vattr & kGridDiagonalMain) != 0;
      const uint16_t s1 = P.cols[0], s2 = P.cols[1];
      const bool m1 = (P.attr & kGridInParcelFirst) != 0, m2 = (P.attr & kGridInParcelSecond) != 0;
      TerrainPoint& middle = at(2 * i + 1, 2 * j + 1);
      if (mainDiagonal)
        Average(&middle.pos, P.pos, old[(i + 1) * nu + j + 1].pos);
      else
        Average(&middle.pos, old[i * nu + j + 1].pos, old[(i + 1) * nu + j].pos);
      TerrainPoint* sub[4] = {&at(2 * i, 2 * j), &at(2 * i, 2 * j + 1), &at(2 * i + 1, 2 * j),
                              &middle};
      for (TerrainPoint* s : sub) {
        s->vattr = P.vattr;
        s->attr &= (uint8_t)~(kGridInParcelFirst | kGridInParcelSecond);
      }
      struct Sub {
        uint16_t a, b;
        uint8_t marks;
      } cells[4];
      const Sub both = {s1, s2, TriangleMarks(m1, m2)};
      const Sub first = {s1, s1, TriangleMarks(m1, m1)};
      const Sub second = {s2, s2, TriangleMarks(m2, m2)};
      if (!mainDiagonal) {
        cells[0] = first, cells[1] = both, cells[2] = both, cells[3] = second;
      } else {
        cells[0] = both, cells[1] = first, cells[2] = second, cells[3] = both;
      }
      for (int k = 0; k < 4; ++k) {
        sub[k]->cols[0] = cells[k].a;
        sub[k]->cols[1] = cells[k].b;
        sub[k]->attr |= cells[k].marks;
      }
    }
  for (int k = 0; k < NU * NV; ++k) ReprojectGridPoint(fresh[k]);
  Replace(t, fresh, NU, NV);
  t->DeltaU /= 2;
  t->DeltaV /= 2;
  ++t->id;
  return 1;
}

// The local coordinate of column k (axis 0) or row k (axis 1), turned so that it grows with the
// line's index also where the rows or columns run towards negative coordinates.
static double LinePosition(const TRRN* t, int axis, int k) {
  const TerrainPoint& p = t->points[axis == 0 ? k : (size_t)k * t->Nu];
  Vec3 local = p.pos;
  if (!(t->tflag & kTerrainLocal)) PointToTerrainLocal(&local, &p.pos);
  double at = axis == 0 ? local.x : local.y;
  double spacing = axis == 0 ? t->DeltaU : t->DeltaV;
  return spacing < 0 ? -at : at;
}

int FindGridLine(int axis, double local, int* on) {
  TRRN* t = CurrentTerrain;
  if (on) *on = 0;
  if (!HasGrid(t)) return 0;
  const int count = axis == 0 ? t->Nu : t->Nv;
  if ((axis == 0 ? t->DeltaU : t->DeltaV) < 0) local = -local;
  for (int k = 0; k < count; ++k) {
    double at = LinePosition(t, axis, k);
    if (at > local - kTerrainTol) {
      if (on) *on = fabs(at - local) < kTerrainTol;
      return k;
    }
  }
  return count;
}

int RefineGridUnderPoly(POLY* poly) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || !poly) return 0;
  POLY* local = PolyToTerrainLocal(poly);
  if (!local) return 0;
  // the box as the lines run: rows towards negative v are taken turned
  const double su = t->DeltaU < 0 ? -1 : 1, sv = t->DeltaV < 0 ? -1 : 1;
  double minU = 1e300, maxU = -1e300, minV = 1e300, maxV = -1e300;
  int k = 0;
  for (EDGE* e = local->edges; e && k < local->count; e = e->next, ++k) {
    double u = su * e->point->pos.x, v = sv * e->point->pos.y;
    minU = fmin(minU, u), maxU = fmax(maxU, u);
    minV = fmin(minV, v), maxV = fmax(maxV, v);
  }
  FreePolyNext(local);
  if (!k) return 0;
  // a box reaching beyond the grid refines only the cells the grid has
  int c0 = FindGridLine(0, su * minU, nullptr), c1 = FindGridLine(0, su * maxU, nullptr);
  int r0 = FindGridLine(1, sv * minV, nullptr), r1 = FindGridLine(1, sv * maxV, nullptr);
  if (c0 < 1) c0 = 1;
  if (r0 < 1) r0 = 1;
  int done = 1;
  for (int c = c1 - 1; c >= c0 && done; --c) done = InsertGridColumn(c);
  for (int r = r1 - 1; r >= r0 && done; --r) done = InsertGridRow(r);
  return done;
}

int RemoveGridRow(int r) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || r < 0 || r >= t->Nv || t->Nv <= 2) return 0;
  const int nu = t->Nu, nv = t->Nv;
  TerrainPoint* fresh = NewPoints((size_t)nu * (nv - 1));
  if (!fresh) return 0;
  memcpy(fresh, t->points, sizeof(TerrainPoint) * nu * r);
  memcpy(fresh + (size_t)nu * r, t->points + (size_t)nu * (r + 1),
         sizeof(TerrainPoint) * nu * (nv - r - 1));
  for (int c = 0; c < nu && r > 0; ++c) fresh[(size_t)(r - 1) * nu + c].stamp = 0;
  Replace(t, fresh, nu, nv - 1);
  return 1;
}

int RemoveGridColumn(int c) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || c < 0 || c >= t->Nu || t->Nu <= 2) return 0;
  const int nu = t->Nu, nv = t->Nv, narrow = nu - 1;
  TerrainPoint* fresh = NewPoints((size_t)narrow * nv);
  if (!fresh) return 0;
  for (int r = 0; r < nv; ++r) {
    const TerrainPoint* row = t->points + (size_t)r * nu;
    TerrainPoint* out = fresh + (size_t)r * narrow;
    memcpy(out, row, sizeof(TerrainPoint) * c);
    memcpy(out + c, row + c + 1, sizeof(TerrainPoint) * (nu - c - 1));
    if (c > 0) out[c - 1].stamp = 0;
  }
  Replace(t, fresh, narrow, nv);
  return 1;
}

// The frame's origin, extents and spacings follow the points after lines came or went at a
// border; the terrain is held in world coordinates.
static void TakeFrameFromPoints(TRRN* t) {
  t->Ox = t->points[0].pos.x;
  t->Oy = t->points[0].pos.y;
  Vec3 u, v;
  PointToTerrainLocal(&u, &t->points[t->Nu - 1].pos);
  PointToTerrainLocal(&v, &t->points[(size_t)(t->Nv - 1) * t->Nu].pos);
  t->MaxU = u.x;
  t->MaxV = v.y;
}

static void MarkDensityLines(TRRN* t, int coarseStep) {
  if (coarseStep < 1) coarseStep = 1;
  for (int r = 0; r < t->Nv; ++r)
    for (int c = 0; c < t->Nu; ++c) {
      TerrainPoint& p = t->points[(size_t)r * t->Nu + c];
      p.attr = (uint8_t)((p.attr & ~(kGridDensityU | kGridDensityV)) |
                         (c % coarseStep ? kGridDensityV : 0) | (r % coarseStep ? kGridDensityU : 0));
    }
}

int ResizeGridAtBorder(int axis, int dir, int count) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || count == 0 || (dir != 1 && dir != -1) || (axis != 0 && axis != 1)) return 0;
  CurrentTerrainToWorld();
  const int nu = t->Nu, nv = t->Nv;
  const int lines = axis == 0 ? nu : nv;
  // at least two lines stay; no more than the counts allow
  if (count < 0 && lines + count < 2) count = 2 - lines;
  if (count > 0 && lines + count > kMaxTerrainSide) count = kMaxTerrainSide - lines;
  if (count == 0) return 0;
  const int NU = axis == 0 ? nu + count : nu, NV = axis == 1 ? nv + count : nv;
  TerrainPoint* fresh = NewPoints((size_t)NU * NV);
  if (!fresh) return 0;
  const double spacing = axis == 0 ? t->DeltaU : t->DeltaV;
  const Vec3 step = axis == 0 ? Vec3{t->cos * spacing, t->sin * spacing, 0}
                              : Vec3{-t->sin * spacing, t->cos * spacing, 0};
  const uint16_t surface = (uint16_t)(CurShadeNumber() > 0 ? CurShadeNumber() : 0);
  // the new array: old point (r, c) goes to (r + dr, c + dc); the added lines slope from the
  // border's heights down to 0 at the outermost line
  const int dc = axis == 0 && dir < 0 ? (count > 0 ? count : 0) : 0;
  const int dr = axis == 1 && dir < 0 ? (count > 0 ? count : 0) : 0;
  const int skipC = axis == 0 && dir < 0 && count < 0 ? -count : 0;
  const int skipR = axis == 1 && dir < 0 && count < 0 ? -count : 0;
  for (int r = 0; r < NV; ++r)
    for (int c = 0; c < NU; ++c) {
      TerrainPoint& p = fresh[(size_t)r * NU + c];
      int orow = r - dr + skipR, ocol = c - dc + skipC;
      if (orow >= 0 && orow < nv && ocol >= 0 && ocol < nu) {
        p = t->points[(size_t)orow * nu + ocol];
        p.stamp = 0;
        continue;
      }
      // a point of an added line: d lines beyond the border point it comes from
      int brow = orow < 0 ? 0 : orow >= nv ? nv - 1 : orow;
      int bcol = ocol < 0 ? 0 : ocol >= nu ? nu - 1 : ocol;
      int d = axis == 0 ? (ocol < 0 ? -ocol : ocol - (nu - 1)) : (orow < 0 ? -orow : orow - (nv - 1));
      const TerrainPoint& border = t->points[(size_t)brow * nu + bcol];
      memset(&p, 0, sizeof p);
      p.pos = Vec3{border.pos.x + dir * d * step.x, border.pos.y + dir * d * step.y,
                   border.pos.z * (count - d) / count};
      p.cols[0] = p.cols[1] = surface;
    }
  FreeBlock(t->points);
  t->points = fresh;
  t->Nu = (int16_t)NU;
  t->Nv = (int16_t)NV;
  TakeFrameFromPoints(t);
  MarkDensityLines(t, 1 << t->id);
  for (int k = 0; k < NU * NV; ++k) ReprojectGridPoint(fresh[k]);
  return 1;
}
