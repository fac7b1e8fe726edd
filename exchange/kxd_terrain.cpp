// The terrain block of a kxd export: the grid points that are a corner of a visible triangle,
// the names of the surfaces the visible triangles use, and the triangles in runs of one
// surface, each run headed by a group record. Every grid cell holds two triangles; which
// corners and which visible edges each has follows from the cell's diagonal and hidden bits.
#include <vector>

#include "core/core.h"
#include "exchange/kxd_internal.h"
#include "shell/busy_service.h"
#include "terrain/terrain.h"

namespace {

struct Triangle {
  int32_t corner[3];  // grid point numbers a, b, c
  uint8_t edges;      // 0x01 edge c-a, 0x02 edge a-b, 0x04 edge b-c visible
  int shade;
};

const uint8_t kEdgeCA = 0x01, kEdgeAB = 0x02, kEdgeBC = 0x04;

// The first (which 0) or second (which 1) triangle of the cell at grid point i.
Triangle CellTriangle(const TRRN* t, int i, int which) {
  const TerrainPoint* p = t->points;
  int nu = t->Nu;
  bool diagonal = (p[i].vattr & kGridDiagonalMain) != 0;
  Triangle r;
  r.shade = p[i].cols[which];
  r.edges = 0;
  if (which == 0) {
    r.corner[0] = i;
    r.corner[1] = i + 1;
    r.corner[2] = diagonal ? i + nu + 1 : i + nu;
    if (!(p[i].vattr & kGridHiddenU)) r.edges |= kEdgeAB;
    if (diagonal) {
      if (!(p[i + 1].vattr & kGridHiddenV)) r.edges |= kEdgeBC;
    } else if (!(p[i].vattr & kGridHiddenV)) {
      r.edges |= kEdgeCA;
    }
  } else if (diagonal) {
    r.corner[0] = i;
    r.corner[1] = i + nu;
    r.corner[2] = i + nu + 1;
    if (!(p[i].vattr & kGridHiddenV)) r.edges |= kEdgeAB;
    if (!(p[i + nu].vattr & kGridHiddenU)) r.edges |= kEdgeBC;
  } else {
    r.corner[0] = i + 1;
    r.corner[1] = i + nu + 1;
    r.corner[2] = i + nu;
    if (!(p[i + 1].vattr & kGridHiddenV)) r.edges |= kEdgeAB;
    if (!(p[i + nu].vattr & kGridHiddenU)) r.edges |= kEdgeBC;
  }
  return r;
}

bool TriangleVisible(const TRRN* t, int i, int which) {
  return !(t->points[i].vattr & (which == 0 ? kGridHiddenFirst : kGridHiddenSecond));
}

char Shown(uint8_t edges, uint8_t bit) { return (edges & bit) ? 'V' : 'I'; }

}  // namespace

void WriteKxdTerrain(TRRN* terrain) {
  int nu = terrain->Nu, nv = terrain->Nv;
  std::vector<Triangle> triangles;
  if (terrain->points && nu > 1 && nv > 1) {
    for (int row = 0; row < nv - 1; ++row)
      for (int col = 0; col < nu - 1; ++col) {
        int i = row * nu + col;
        for (int which = 0; which < 2; ++which)
          if (TriangleVisible(terrain, i, which)) triangles.push_back(CellTriangle(terrain, i, which));
      }
  }

  // the surfaces, numbered in the order the triangles first use them
  KxdStartSurfaces();
  for (const Triangle& t : triangles) KxdMarkShade(t.shade);
  KxdMakeSurfaceTable();
  if (Kxd.surfaces.empty()) AbortError("ConvertShadeColor retured with 0", "Internal problem");
  Kxd.surfaceCount = 0;
  for (const Triangle& t : triangles) {
    KxdSurfaceEntry* e = KxdSurfaceOf(t.shade);
    if (e && e->number == -1) e->number = Kxd.surfaceCount++;
  }

  // the points of visible triangles, numbered in grid order
  int total = terrain->points ? nu * nv : 0;
  std::vector<int32_t> number(total, -1);
  for (const Triangle& t : triangles)
    for (int32_t c : t.corner) number[c] = 0;
  int32_t points = 0;
  for (int i = 0; i < total; ++i)
    if (number[i] == 0) number[i] = points++;
    else number[i] = -1;

  KxdByte('T');
  KxdI32(points);
  KxdI16(Kxd.surfaceCount);
  KxdI32((int32_t)triangles.size());
  KxdList("TERRAIN Pnum =%3d TXnum =%3d TTnum =%3d\r\n", (int)points, (int)Kxd.surfaceCount,
          (int)triangles.size());
  for (int i = 0; i < total; ++i) {
    if (number[i] < 0) continue;
    const Vec3& p = terrain->points[i].pos;
    KxdF64(p.x);
    KxdF64(p.y);
    KxdF64(p.z);
    KxdList("   TV[%2d] (%10.4f,%10.4f,%10.4f)\r\n", (int)number[i], p.x, p.y, p.z);
    BusyTick(0);
  }
  KxdWriteSurfaceNames("TX");

  int left = 0;
  for (size_t k = 0; k < triangles.size(); ++k) {
    const Triangle& t = triangles[k];
    if (left == 0) {
      size_t end = k + 1;
      while (end < triangles.size() && triangles[end].shade == t.shade) ++end;
      left = (int)(end - k);
      KxdWriteGroup(t.shade, left, nullptr);
    }
    int32_t a = number[t.corner[0]], b = number[t.corner[1]], c = number[t.corner[2]];
    KxdI32(a);
    KxdI32(b);
    KxdI32(c);
    KxdByte(t.edges);
    KxdList("   TT[%2d] (%3d,%3d,%3d) [%2d-%2d]%c [%2d-%2d]%c [%2d-%2d]%c\r\n", (int)k + 1, (int)a,
            (int)b, (int)c, (int)c, (int)a, Shown(t.edges, kEdgeCA), (int)a, (int)b,
            Shown(t.edges, kEdgeAB), (int)b, (int)c, Shown(t.edges, kEdgeBC));
    --left;
    BusyTick(0);
  }
  if (!Kxd.oldVariant) {
    KxdByte('Z');
    KxdF32(KxdCheckValue(points, Kxd.surfaceCount));
  }
  KxdByte('$');
  KxdList("%c\r\n", '$');
}
