// The side walls of the terrain: along each border of the grid, one vertical polygon for every
// stretch of border points above the base level, closed down to z = 0 at the border's ends.
// Walls replaced by a new set leave the depth list and their planes and are deleted; a backup
// of the terrain keeps copies of its own.
#include "terrain/terrain.h"

#include "colour/colour.h"
#include "display/depth_list_service.h"

#include <vector>

int OutlineSurface = 0, ZoneSurface = 0, WallSurface = 0;
int ColourZoneCells = 0;

static const double kRaised = 1e-5;

// A closed vertical polygon through the points, on the plane of its border; null when fewer
// than three distinct points remain.
static POLY* MakeWall(const std::vector<Vec3>& corners, PlaneEq plane) {
  POLY* w = NewPoly();
  if (!w) return nullptr;
  EDGE* last = nullptr;
  for (const Vec3& c : corners) {
    EDGE* e = NewEdgeAt(&c);
    if (!e) break;
    if (last)
      LinkEdgePair(last, e);
    else
      w->edges = e;
    last = e;
  }
  w->count = (uint16_t)RemoveDuplicateVrtx(w->edges);
  w->attr |= kPolyClosed;
  w->drawFlags |= kDrawTerrainPoly;
  int surface = CurShadeNumber();
  w->shade = (int16_t)(surface > 0 ? surface : 0);
  SetPolyPlaneEq(w, &plane);
  CleanPolyDirection(w);
  if (w->count < 3) {
    DeletePoly(w);
    return nullptr;
  }
  return w;
}

// The walls along one border of L points, pushed in front of the chain.
static void BorderWalls(const std::vector<const TerrainPoint*>& border, PlaneEq plane,
                        POLY** chain) {
  const int L = (int)border.size();
  for (int i = 0; i < L;) {
    if (border[(size_t)i]->pos.z <= kRaised) {
      ++i;
      continue;
    }
    std::vector<Vec3> corners;
    if (i == 0) {
      Vec3 foot = border[0]->pos;
      foot.z = 0;
      corners.push_back(foot);
    } else {
      corners.push_back(border[(size_t)i - 1]->pos);
    }
    int j = i;
    while (j < L && border[(size_t)j]->pos.z >= kRaised) corners.push_back(border[(size_t)j++]->pos);
    if (j < L) {
      corners.push_back(border[(size_t)j]->pos);
    } else {
      Vec3 foot = border[(size_t)L - 1]->pos;
      foot.z = 0;
      corners.push_back(foot);
    }
    POLY* w = MakeWall(corners, plane);
    if (w) {
      w->link = *chain;
      *chain = w;
    }
    i = j + 1;
  }
}

void BuildTerrainWalls() {
  TRRN* t = CurrentTerrain;
  if (!t) return;
  // the walls of the last build go: out of the depth list, off their planes, freed
  POLY* old = t->walls;
  t->walls = nullptr;
  if (old) DeletePoly(old);
  if (!t->points || t->Nu <= 0 || t->Nv <= 0) return;
  const int nu = t->Nu, nv = t->Nv;
  auto node = [&](int c, int r) { return &t->points[c + r * nu]; };
  std::vector<const TerrainPoint*> firstRow, lastRow, firstColumn, lastColumn;
  for (int i = 0; i < nu; ++i) {
    firstRow.push_back(node(i, 0));
    lastRow.push_back(node(i, nv - 1));
  }
  for (int i = 0; i < nv; ++i) {
    firstColumn.push_back(node(0, i));
    lastColumn.push_back(node(nu - 1, i));
  }
  const double rowD = t->cos * t->Oy - t->sin * t->Ox;
  const double columnD = -t->cos * t->Ox - t->sin * t->Oy;
  POLY* chain = nullptr;
  BorderWalls(firstRow, PlaneEq{t->sin, -t->cos, 0, rowD}, &chain);
  BorderWalls(lastRow, PlaneEq{t->sin, -t->cos, 0, rowD + t->MaxV}, &chain);
  BorderWalls(firstColumn, PlaneEq{t->cos, t->sin, 0, columnD}, &chain);
  BorderWalls(lastColumn, PlaneEq{t->cos, t->sin, 0, columnD - t->MaxU}, &chain);
  t->walls = chain;
  POLY* last = nullptr;
  for (POLY* w = chain; w; w = static_cast<POLY*>(w->link)) {
    last = w;
    AppendDepthList(w);
  }
  if (last) {
    last->link = t;
    last->kind |= kLastSibling;
  }
  FollowTerrainWalls();
}
