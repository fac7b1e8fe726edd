// The terrain grid itself: its local frame and the conversions to and from it, the making of
// a rectangular terrain, the one-level backup, the 3D box, the walks through which the
// renderers and writers take the triangles and lines, and the renumbering of the surfaces the
// triangles carry.
#include "terrain/terrain.h"
#include "terrain/terrain_model_hooks.h"

#include <math.h>
#include <string.h>

#include "colour/colour.h"
#include "display/depth_list_service.h"
#include "display/projection_service.h"
#include "terrain/terrain_hooks.h"

int GridRubberShown = 0;

static const int kTerrainToolGroup = 4388;

static bool HasGrid(const TRRN* t) { return t && t->points && t->Nu > 0 && t->Nv > 0; }

// ---- frames -----------------------------------------------------------------------------------

void WorldToTerrainLocal(Vec3* out, const Vec3* p, const double f[4]) {
  double dx = p->x - f[0], dy = p->y - f[1];
  Vec3 r = {dx * f[2] + dy * f[3], dy * f[2] - dx * f[3], p->z};
  *out = r;
}

void TerrainLocalToWorld(Vec3* out, const Vec3* p, const double f[4]) {
  Vec3 r = {p->x * f[2] - p->y * f[3] + f[0], p->y * f[2] + p->x * f[3] + f[1], p->z};
  *out = r;
}

void TerrainFrameOf(const TRRN* t, double f[4]) {
  f[0] = t->Ox;
  f[1] = t->Oy;
  f[2] = t->cos;
  f[3] = t->sin;
}

void PointToTerrainLocal(Vec3* out, const Vec3* p) {
  if (!CurrentTerrain) {
    *out = *p;
    return;
  }
  double f[4];
  TerrainFrameOf(CurrentTerrain, f);
  WorldToTerrainLocal(out, p, f);
}

void PointToTerrainWorld(Vec3* out, const Vec3* p) {
  if (!CurrentTerrain) {
    *out = *p;
    return;
  }
  double f[4];
  TerrainFrameOf(CurrentTerrain, f);
  TerrainLocalToWorld(out, p, f);
}

void TerrainToLocal(TRRN* t) {
  if (!t || (t->tflag & kTerrainLocal)) return;
  t->tflag |= kTerrainLocal;
  if (!HasGrid(t)) return;
  double f[4];
  TerrainFrameOf(t, f);
  for (int i = 0, n = t->Nu * t->Nv; i < n; ++i) WorldToTerrainLocal(&t->points[i].pos, &t->points[i].pos, f);
}

void TerrainToWorld(TRRN* t) {
  if (!t || !(t->tflag & kTerrainLocal)) return;
  t->tflag &= (uint8_t)~kTerrainLocal;
  if (!HasGrid(t)) return;
  double f[4];
  TerrainFrameOf(t, f);
  for (int i = 0, n = t->Nu * t->Nv; i < n; ++i) TerrainLocalToWorld(&t->points[i].pos, &t->points[i].pos, f);
}

void CurrentTerrainToLocal() { TerrainToLocal(CurrentTerrain); }
void CurrentTerrainToWorld() { TerrainToWorld(CurrentTerrain); }

void GridBlockToWorld(TerrainPoint* first, int perRow, int rows) {
  if (!CurrentTerrain || !first || perRow <= 0 || rows <= 0) return;
  double f[4];
  TerrainFrameOf(CurrentTerrain, f);
  for (int i = 0; i < perRow * rows; ++i) TerrainLocalToWorld(&first[i].pos, &first[i].pos, f);
}

static POLY* ConvertedCopy(POLY* polygon, bool toLocal) {
  POLY* copy = CopyPolyGeometry(polygon);
  if (!copy || !CurrentTerrain) return copy;
  double f[4];
  TerrainFrameOf(CurrentTerrain, f);
  for (EDGE* e = copy->edges; e; e = e->next) {
    Vec3* p = &e->point->pos;
    if (toLocal) {
      WorldToTerrainLocal(p, p, f);
      p->z = 0;
    } else {
      TerrainLocalToWorld(p, p, f);
    }
  }
  return copy;
}

POLY* PolyToTerrainLocal(POLY* polygon) { return ConvertedCopy(polygon, true); }
POLY* PolyToTerrainWorld(POLY* polygon) { return ConvertedCopy(polygon, false); }

// ---- making -----------------------------------------------------------------------------------

TRRN* MakeRectTerrain(int cellsU, int cellsV, const Vec3* A, const Vec3* B, const Vec3* C) {
  Vec3 d;
  VecSub(&d, B, A);
  double length = VecLength(&d);
  if (length < kTerrainTol || cellsU < 1 || cellsV < 1) return nullptr;
  // the counts are 16-bit in memory and in the model file
  if (cellsU >= kMaxTerrainSide || cellsV >= kMaxTerrainSide) {
    WarningBox(kMsgTerrain, kMsgTerrainTooLarge);
    return nullptr;
  }
  const int nu = cellsU + 1, nv = cellsV + 1;
  const size_t n = (size_t)nu * (size_t)nv;
  TerrainPoint* points = (TerrainPoint*)Allocate(n * sizeof(TerrainPoint));
  TRRN* t = points ? NewTerrain() : nullptr;
  if (!t) {
    if (points) FreeBlock(points);
    WarningBox(kMsgTerrain, kMsgTerrainTooLarge);
    return nullptr;
  }
  memset(points, 0, n * sizeof(TerrainPoint));
  t->Nu = (int16_t)nu;
  t->Nv = (int16_t)nv;
  t->Ox = A->x;
  t->Oy = A->y;
  t->cos = d.x / length;
  t->sin = d.y / length;
  double f[4];
  TerrainFrameOf(t, f);
  Vec3 farCorner = {B->x + C->x - A->x, B->y + C->y - A->y, 0}, local;
  WorldToTerrainLocal(&local, &farCorner, f);
  t->MaxU = local.x;
  t->MaxV = local.y;
  t->DeltaU = t->MaxU / cellsU;
  t->DeltaV = t->MaxV / cellsV;
  const uint16_t surface = (uint16_t)(CurShadeNumber() > 0 ? CurShadeNumber() : 0);
  for (int r = 0; r < nv; ++r)
    for (int c = 0; c < nu; ++c) {
      TerrainPoint& p = points[(size_t)r * nu + c];
      Vec3 at = {c * t->DeltaU, r * t->DeltaV, 0};
      TerrainLocalToWorld(&p.pos, &at, f);
      ProjectPoint(&p.scr, &p.pos);
      p.cols[0] = p.cols[1] = surface;
    }
  t->points = points;
  return t;
}

// ---- backup -----------------------------------------------------------------------------------

// The walls of a terrain, threaded like siblings with the last linking back to it.
static POLY* FirstWall(TRRN* t) { return t->walls; }
static POLY* NextWall(POLY* w) {
  Node* n = NextSibling(w);
  return n && NodeKind(n) == kKindPoly ? static_cast<POLY*>(n) : nullptr;
}

static void ThreadChain(POLY* first, Node* owner) {
  POLY* last = nullptr;
  for (POLY* w = first; w; w = static_cast<POLY*>(w->link)) last = w;
  if (!last) return;
  last->link = owner;
  last->kind |= kLastSibling;
}

// A backup's walls are kept apart from the model: on no plane and out of the depth list. The
// walls of the terrain that becomes current take their planes and enter the depth list; those
// of the terrain that becomes the backup leave both.
static void WallsLeaveModel(TRRN* t) {
  for (POLY* w = FirstWall(t); w; w = NextWall(w)) {
    if (DepthListHead) RemoveDepthList(w);
    if (w->plane) RemoveFromPlane(w, w->plane);
    w->state |= kTerrainWallOff;
  }
}

static void WallsEnterModel(TRRN* t) {
  for (POLY* w = FirstWall(t); w; w = NextWall(w)) {
    if (!w->plane) {
      PlaneEq eq;
      ComputePolyPlane(w, &eq);
      SetPolyPlaneEq(w, &eq);
    }
    AppendDepthList(w);
  }
}

int SaveTerrainBackup() {
  TRRN* t = CurrentTerrain;
  if (!t) return 0;
  TRRN* b = t->backup;
  bool fresh = !b;
  if (fresh) {
    b = NewTerrain();
    if (!b) return 0;
  }
  // the backup starts over: its walls, points and parcels go
  DeletePoly(b->walls);
  b->walls = nullptr;
  FreeBlock(b->points);
  b->points = nullptr;
  Node* oldParcels = b->child;
  b->child = nullptr;
  FreeSiblingChain(oldParcels);
  const size_t n = HasGrid(t) ? (size_t)t->Nu * (size_t)t->Nv : 0;
  if (n) {
    b->points = (TerrainPoint*)Allocate(n * sizeof(TerrainPoint));
    if (!b->points) {
      if (fresh) FreeTerrain(b);
      return 0;
    }
    CurrentTerrainToWorld();
    memcpy(b->points, t->points, n * sizeof(TerrainPoint));
  }
  b->Nu = t->Nu;
  b->Nv = t->Nv;
  b->Ox = t->Ox, b->Oy = t->Oy, b->cos = t->cos, b->sin = t->sin;
  b->MaxU = t->MaxU, b->MaxV = t->MaxV, b->DeltaU = t->DeltaU, b->DeltaV = t->DeltaV;
  b->id = t->id;
  b->state = t->state;
  b->tflag = (uint8_t)(t->tflag & ~(kTerrainLocal | kTerrainDraped));
  // the walls: copies kept off the drawing
  POLY* copies = nullptr;
  POLY* tail = nullptr;
  for (POLY* w = FirstWall(t); w; w = NextWall(w)) {
    POLY* c = CopyPoly(w, kCopyOne | kCopyNewPoints | kCopyNoPlane);
    if (!c) continue;
    c->state |= kTerrainWallOff;
    c->link = nullptr;
    c->kind &= (uint16_t)~kLastSibling;
    if (tail)
      tail->link = c;
    else
      copies = c;
    tail = c;
  }
  b->walls = copies;
  ThreadChain(copies, b);
  // the parcels, without their draped (off-plane) pieces
  for (Node* p = t->child; p; p = NextSibling(p)) {
    if (NodeKind(p) != kKindParcl) continue;
    if (p == t->child && (t->tflag & kTerrainDraped)) continue;  // draped again on restoring
    ChainNode* parcel = static_cast<ChainNode*>(p);
    if (parcel->chain && (parcel->chain->attr & kPolyOwnHyperPlane)) continue;
    POLY* chain = parcel->chain ? CopyPoly(parcel->chain, kCopyNewPoints | kCopyNoPlane) : nullptr;
    PARCL* copy = NewParcel();
    if (!copy) {
      if (chain) DeletePoly(chain);
      continue;
    }
    LinkChild(b, copy);
    if (chain) AdoptPolys(copy, chain);
  }
  t->backup = b;
  if (fresh) b->backup = nullptr;
  return 1;
}

int RestoreTerrainBackup() {
  TRRN* t = CurrentTerrain;
  if (!t || !t->backup) return 0;
  if ((t->tflag & kTerrainDraped) && t->child) {
    FreeNode(t->child);
    t->tflag &= (uint8_t)~kTerrainDraped;
  }
  TRRN* b = t->backup;
  CurrentTerrainToWorld();
  WallsLeaveModel(t);
  b->backup = t;
  t->backup = nullptr;
  CurrentTerrain = b;
  // the definition panel's counts follow the grid brought back
  if (HasGrid(b)) {
    TerrainCellsU = b->Nu - 1;
    TerrainCellsV = b->Nv - 1;
  }
  WallsEnterModel(b);
  FollowTerrainWalls();
  // the grid of the terrain brought back is drawn anew for the present view
  if (HasGrid(b))
    for (int i = 0, n = b->Nu * b->Nv; i < n; ++i) b->points[i].stamp = 0;
  if (b->child && NodeKind(b->child) == kKindParcl) {
    POLY* outline = static_cast<ChainNode*>(b->child)->chain;
    if (outline) DrapeParcel(outline);
  }
  return 1;
}

// ---- extents ----------------------------------------------------------------------------------

void TerrainBox(Vec3* min, Vec3* max) {
  *min = Vec3{1e10, 1e10, 1e10};
  *max = Vec3{-1e10, -1e10, -1e10};
  TRRN* t = CurrentTerrain;
  if (!t) return;
  bool local = (t->tflag & kTerrainLocal) != 0;
  TerrainToWorld(t);
  if (HasGrid(t))
    for (int i = 0, n = t->Nu * t->Nv; i < n; ++i)
      if (!(t->points[i].vattr & kGridExcluded)) WidenBox(min, max, &t->points[i].pos);
  if (!(TerrainDisplay & kTerrainCutByBoundary))
    for (POLY* w = FirstWall(t); w; w = NextWall(w))
      for (EDGE* e = w->edges; e; e = e->next) WidenBox(min, max, &e->point->pos);
  if (local) TerrainToLocal(t);
}

// ---- walks ------------------------------------------------------------------------------------

// While set, the points carry vertex numbers in par; the next triangle walk clears them.
static bool Numbering = false;

// The corners of the cell's triangles in the order of the triangle table, with the grid sides
// of each: bit 0 side a-b, bit 1 side b-c, as (point, which edge) pairs.
struct CellTriangle {
  int corner[3];
  // the grid edges of sides a-b and b-c: the index of the point that owns the edge and
  // whether it is a u-edge (else a v-edge)
  int edgeOwner[2];
  bool edgeU[2];
};

static void CellTriangles(const TRRN* t, int at, CellTriangle tri[2]) {
  const int nu = t->Nu;
  const int P = at, P1 = at + 1, PN = at + nu, PN1 = at + nu + 1;
  if (t->points[at].vattr & kGridDiagonalMain) {
    tri[0] = CellTriangle{{P, P1, PN1}, {P, P1}, {true, false}};
    tri[1] = CellTriangle{{PN1, PN, P}, {PN, P}, {true, false}};
  } else {
    tri[0] = CellTriangle{{PN, P, P1}, {P, P}, {false, true}};
    tri[1] = CellTriangle{{P1, PN1, PN}, {P1, PN}, {false, true}};
  }
}

static bool EdgeVisible(const TRRN* t, int owner, bool u) {
  return !(t->points[owner].vattr & (u ? kGridHiddenU : kGridHiddenV));
}

// Calls fn(triangle, which, cell) for every visible triangle of the surface, row by row.
template <class Fn>
static void WalkTriangles(TRRN* t, int surface, Fn fn) {
  if (!HasGrid(t)) return;
  const int nu = t->Nu, nv = t->Nv;
  for (int r = 0; r + 1 < nv; ++r)
    for (int c = 0; c + 1 < nu; ++c) {
      const int at = r * nu + c;
      const TerrainPoint& P = t->points[at];
      CellTriangle tri[2];
      CellTriangles(t, at, tri);
      for (int k = 0; k < 2; ++k) {
        if (P.vattr & (k ? kGridHiddenSecond : kGridHiddenFirst)) continue;
        if (surface >= 0 && surface != P.cols[k]) continue;
        fn(tri[k], k, at);
      }
    }
}

void ForEachTerrainTriangle(int surface, TerrainTriangleFn fn, void* data) {
  TRRN* t = CurrentTerrain;
  if (!t || !fn) return;
  TerrainPoint* pts = t->points;
  WalkTriangles(t, surface, [&](const CellTriangle& tri, int, int) {
    int mask = (EdgeVisible(t, tri.edgeOwner[0], tri.edgeU[0]) ? 1 : 0) |
               (EdgeVisible(t, tri.edgeOwner[1], tri.edgeU[1]) ? 2 : 0);
    fn(&pts[tri.corner[0]], &pts[tri.corner[1]], &pts[tri.corner[2]], mask, data);
  });
  if (Numbering && HasGrid(t)) {
    for (int i = 0, n = t->Nu * t->Nv; i < n; ++i) {
      pts[i].flag = 0;
      pts[i].par = 0;
    }
    Numbering = false;
  }
}

int NumberTerrainVertices(int surface, TerrainPointFn fn, void* data) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t)) return 0;
  TerrainPoint* pts = t->points;
  const int n = t->Nu * t->Nv;
  for (int i = 0; i < n; ++i) pts[i].flag = 0;
  WalkTriangles(t, surface, [&](const CellTriangle& tri, int, int) {
    for (int k : tri.corner) pts[k].flag = 1;
  });
  Numbering = true;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (!pts[i].flag) continue;
    uint64_t bits = 0;
    memcpy(&bits, &pts[i].par, sizeof bits);
    bits = (bits & 0xFFFFFFFF00000000ull) | (uint32_t)count++;
    memcpy(&pts[i].par, &bits, sizeof bits);
    if (fn) fn(&pts[i], data);
  }
  return count;
}

int ForEachTerrainTriangleAttr(int surface, TerrainTriangleAttrFn fn, void* data) {
  TRRN* t = CurrentTerrain;
  int last = 0;
  if (!t || !fn) return last;
  TerrainPoint* pts = t->points;
  WalkTriangles(t, surface, [&](const CellTriangle& tri, int k, int at) {
    last = fn(&pts[tri.corner[0]], &pts[tri.corner[1]], &pts[tri.corner[2]], pts[at].cols[k],
              data);
  });
  return last;
}

void ForEachTerrainScreenTriangle(TerrainScreenTriangleFn fn, void* data) {
  TRRN* t = CurrentTerrain;
  if (!t || !fn) return;
  UpdateTerrainNormals();
  TerrainPoint* pts = t->points;
  WalkTriangles(t, -1, [&](const CellTriangle& tri, int k, int at) {
    fn(&pts[tri.corner[0]].scr, &pts[tri.corner[1]].scr, &pts[tri.corner[2]].scr,
       pts[at].cols[k], data);
  });
}

// The wire colour of the grid lines: the neutral grey of middle lightness.
static int GridLineColour() {
  ColorCode code;
  ColoroidCodeFromHue(&code, 10, 0, 5);
  return MatchWireColor((int)code, 0);
}

static void WalkLines(bool screen, TerrainLineFn fn, void* data) {
  TRRN* t = CurrentTerrain;
  if (!t || !fn) return;
  if (HookTerrainMainTool() == kTerrainToolGroup && HookTerrainConstructionActive() &&
      GridRubberShown) return;
  bool local = (t->tflag & kTerrainLocal) != 0;
  if (local) TerrainToWorld(t);
  if (screen) UpdateTerrainNormals();
  if (HasGrid(t)) {
    const int colour = GridLineColour();
    TerrainPoint* pts = t->points;
    const int nu = t->Nu, nv = t->Nv;
    auto at = [&](int i) -> const Vec3* { return screen ? &pts[i].scr : &pts[i].pos; };
    for (int c = 0; c < nu; ++c)
      for (int r = 0; r + 1 < nv; ++r)
        if (!(pts[r * nu + c].vattr & kGridHiddenV)) fn(at(r * nu + c), at((r + 1) * nu + c), colour, data);
    for (int r = 0; r < nv; ++r)
      for (int c = 0; c + 1 < nu; ++c)
        if (!(pts[r * nu + c].vattr & kGridHiddenU)) fn(at(r * nu + c), at(r * nu + c + 1), colour, data);
  }
  if (!(TerrainDisplay & kTerrainCutByBoundary))
    for (POLY* w = FirstWall(t); w; w = NextWall(w)) {
      UpdatePolyView(w);
      for (EDGE* e = w->edges; e; e = e->next) {
        EDGE* f = e->next ? e->next : w->edges;
        if (f == e) break;
        if (screen)
          fn(&e->point->proj, &f->point->proj, w->wire, data);
        else
          fn(&e->point->pos, &f->point->pos, w->wire, data);
      }
    }
  if (local) TerrainToLocal(t);
}

void ForEachTerrainGridLine(TerrainLineFn fn, void* data) { WalkLines(false, fn, data); }
void ForEachTerrainScreenLine(TerrainLineFn fn, void* data) { WalkLines(true, fn, data); }

// ---- surfaces -----------------------------------------------------------------------------------

int MarkTerrainAttrs(int limit, uint8_t* table) {
  TRRN* t = CurrentTerrain;
  if (!t) return 0;
  if (!HasGrid(t) || !table) return 1;
  for (int i = 0, n = t->Nu * t->Nv; i < n; ++i)
    for (uint16_t s : t->points[i].cols)
      if (s < limit) table[s] = 1;
  return 1;
}

int RemapTerrainAttrs(int n, const int16_t* map, int limit) {
  TRRN* t = CurrentTerrain;
  if (!t) return 0;
  if (!HasGrid(t)) return 1;
  for (int i = 0, count = t->Nu * t->Nv; i < count; ++i)
    for (uint16_t& s : t->points[i].cols) {
      if (map && s < n)
        s = (uint16_t)(map[s] < 0 ? 0 : map[s]);
      else if (s >= limit)
        s = 0;
    }
  return 1;
}

// the model store's hooks into this subsystem are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetTerrainModelHooks(), true);
