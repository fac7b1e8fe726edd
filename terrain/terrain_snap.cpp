// The terrain's share of gravity and picking: the grid point or grid edge within four pixels of
// the cursor (the snap target, hit kinds 3 and 4 of the shell's gravity hit), its re-check while
// the mouse moves, the snapped world point and edge, and the terrain point under a screen pixel
// with the plane of the triangle that holds it. Reads only the grid's cached screen data.
#include "terrain/terrain.h"

#include <math.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "display/projection_service.h"
#include "terrain/terrain_hooks.h"
#include "shell/cursor_point_service.h"
#include "shell/gravity_service.h"

int32_t TerrainSnapOn = 1;

// The snapped grid points (indices into the current terrain's points): the point of a kind 3
// target, the two ends of a kind 4 target (-1: none).
static int32_t SnapFirst = -1, SnapSecond = -1;

// The plane of the terrain triangle under the cursor: not linked into the plane lists.
static PLANE TerrainPlaneRecord = {};

const double kEdgeOnNz = 1e-8;
const double kFarDepth = 1e10;

static bool HasGrid(const TRRN* t) { return t && t->points && t->Nu > 0 && t->Nv > 0; }

// The screen data is current only while the points are held in world coordinates; the tools
// that hold them locally keep the projections up to date themselves.
// A search per mouse move finds them current after the first unless the view changed.
static void RefreshScreenData() {
  if (CurrentTerrain && !(CurrentTerrain->tflag & kTerrainLocal) && !TerrainUpkeepCurrent())
    UpdateTerrainNormals();
}

int SetTerrainSnap(int on) {
  int old = TerrainSnapOn;
  TerrainSnapOn = on;
  ClearGravity();
  return old;
}

// ---- screen tests -------------------------------------------------------------------------------

int NearCursor(const Vec3* p) {
  double dx = trunc(p->x - CursorPoint.x), dy = trunc(p->y - CursorPoint.y);
  return fabs(dx) <= kGravityPixels && fabs(dy) <= kGravityPixels ? 1 : 0;
}

int NearScreenSegment(const Vec3* a, const Vec3* b) {
  double dx = b->x - a->x, dy = b->y - a->y;
  if (fabs(dx) <= kGravityPixels && fabs(dy) <= kGravityPixels) return 0;
  double px = CursorPoint.x - a->x, py = CursorPoint.y - a->y;
  double h = dx * px + dy * py, squared = dx * dx + dy * dy;
  if (h <= 0 || h >= squared) return 0;
  return fabs(dx * py - dy * px) <= kGravityPixels * sqrt(squared) ? 1 : 0;
}

static double Cross2(const Vec3* o, const Vec3* p, double x, double y) {
  return (p->x - o->x) * (y - o->y) - (p->y - o->y) * (x - o->x);
}

int PointInScreenTriangle(const Vec3* a, const Vec3* b, const Vec3* c, double x, double y) {
  double s1 = Cross2(a, b, x, y), s2 = Cross2(b, c, x, y), s3 = Cross2(c, a, x, y);
  bool anyNegative = s1 < 0 || s2 < 0 || s3 < 0;
  bool anyPositive = s1 > 0 || s2 > 0 || s3 > 0;
  return anyNegative && anyPositive ? 0 : 1;
}

// ---- the snap target ----------------------------------------------------------------------------

// The screen box of every row of points (x and y of scr), kept while the screen data stay as
// they were: a row whose box, widened by the pick distance, misses the cursor holds no point
// or u-edge near it, and no v-edge to the next row when the box around both rows misses it. A
// search on a large grid then looks at the rows near the cursor only.
struct RowBox {
  double minX, minY, maxX, maxY;
};
static std::vector<RowBox> RowBoxes;
static const TRRN* RowBoxTerrain = nullptr;
static const TerrainPoint* RowBoxPoints = nullptr;
static uint32_t RowBoxEpoch = 0;

static const std::vector<RowBox>& RowBoxesOf(const TRRN* t) {
  if (RowBoxTerrain == t && RowBoxPoints == t->points && RowBoxEpoch == TerrainScreenEpoch &&
      (int)RowBoxes.size() == t->Nv)
    return RowBoxes;
  RowBoxes.assign((size_t)t->Nv, RowBox{1e300, 1e300, -1e300, -1e300});
  for (int r = 0; r < t->Nv; ++r) {
    RowBox& b = RowBoxes[(size_t)r];
    for (int c = 0; c < t->Nu; ++c) {
      const Vec3& s = t->points[r * t->Nu + c].scr;
      b.minX = std::min(b.minX, s.x), b.maxX = std::max(b.maxX, s.x);
      b.minY = std::min(b.minY, s.y), b.maxY = std::max(b.maxY, s.y);
    }
  }
  RowBoxTerrain = t;
  RowBoxPoints = t->points;
  RowBoxEpoch = TerrainScreenEpoch;
  return RowBoxes;
}

static bool BoxNearCursor(const RowBox& b) {
  const double reach = kGravityPixels + 1;  // NearCursor truncates: 4.9 pixels still count
  return CursorPoint.x >= b.minX - reach && CursorPoint.x <= b.maxX + reach &&
         CursorPoint.y >= b.minY - reach && CursorPoint.y <= b.maxY + reach;
}

int PickTerrainElement(int mode) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || (TerrainDisplay & kTerrainHidden)) return 0;
  RefreshScreenData();
  const int nu = t->Nu, nv = t->Nv;
  const TerrainPoint* pts = t->points;
  // a grid held locally has screen data the tools keep: no boxes are kept for it
  const std::vector<RowBox>* boxes = (t->tflag & kTerrainLocal) ? nullptr : &RowBoxesOf(t);
  for (int r = 0; r < nv; ++r) {
    if (boxes) {
      // the v-edges to the next row lie in the box around both rows
      const RowBox& b = (*boxes)[(size_t)r];
      bool reaches = BoxNearCursor(b);
      if (!reaches && mode != -2 && r + 1 < nv) {
        const RowBox& n = (*boxes)[(size_t)r + 1];
        reaches = BoxNearCursor(RowBox{std::min(b.minX, n.minX), std::min(b.minY, n.minY),
                                    std::max(b.maxX, n.maxX), std::max(b.maxY, n.maxY)});
      }
      if (!reaches) continue;
    }
    for (int c = 0; c < nu; ++c) {
      const int at = r * nu + c;
      const TerrainPoint& p = pts[at];
      if (mode == -2) {
        if (!NearCursor(&p.scr)) continue;
        if (p.vattr & kGridExcluded) return 0;
        SnapFirst = at;
        SnapSecond = -1;
        return 1;
      }
      if (c + 1 < nu && NearScreenSegment(&p.scr, &pts[at + 1].scr)) {
        if (p.vattr & kGridHiddenU) return 0;
        SnapFirst = at;
        SnapSecond = at + 1;
        return 1;
      }
      if (r + 1 < nv && NearScreenSegment(&p.scr, &pts[at + nu].scr)) {
        if (p.vattr & kGridHiddenV) return 0;
        SnapFirst = at;
        SnapSecond = at + nu;
        return 1;
      }
    }
  }
  return 0;
}

// Snapping takes part only with the snap switch on, a terrain and the terrain tool group.
static bool TerrainSnapAllowed() {
  return TerrainSnapOn && CurrentTerrain && HookTerrainMainTool() == kMainParcel;
}

int FindTerrainSnap() {
  if (!TerrainSnapAllowed()) return 0;
  SnapFirst = SnapSecond = -1;
  int kind = kGravityNone;
  if (PickTerrainElement(-2))
    kind = kGravityTerrainPoint;
  else if (PickTerrainElement(-1))
    kind = kGravityTerrainEdge;
  SetGravityHit(kind, kind ? CurrentTerrain : nullptr, nullptr, nullptr);
  return kind;
}

static bool ValidIndex(int32_t i) {
  return CurrentTerrain && HasGrid(CurrentTerrain) && i >= 0 &&
         i < (int32_t)CurrentTerrain->Nu * CurrentTerrain->Nv;
}

int KeepTerrainSnap() {
  if (!TerrainSnapAllowed() || !ValidIndex(SnapFirst)) return 0;
  RefreshScreenData();
  const TerrainPoint* pts = CurrentTerrain->points;
  if (GravityHit.kind == kGravityTerrainPoint) return NearCursor(&pts[SnapFirst].scr);
  if (GravityHit.kind != kGravityTerrainEdge || !ValidIndex(SnapSecond)) return 0;
  for (int32_t end : {SnapFirst, SnapSecond})
    if (NearCursor(&pts[end].scr)) {
      GravityHit.kind = kGravityTerrainPoint;
      SnapFirst = end;
      SnapSecond = -1;
      return 1;
    }
  return NearScreenSegment(&pts[SnapFirst].scr, &pts[SnapSecond].scr);
}

void TerrainSnapToEnd(int second) {
  if (GravityHit.kind != kGravityTerrainEdge) return;
  if (second) SnapFirst = SnapSecond;
  SnapSecond = -1;
  GravityHit.kind = kGravityTerrainPoint;
}

// The world position of a grid point, converted from the local frame while the terrain is
// held there.
static Vec3 WorldPosition(int32_t index) {
  const TRRN* t = CurrentTerrain;
  Vec3 p = t->points[index].pos;
  if (!(t->tflag & kTerrainLocal)) return p;
  return Vec3{p.x * t->cos - p.y * t->sin + t->Ox, p.y * t->cos + p.x * t->sin + t->Oy, p.z};
}

int TerrainSnapEdge(Vec3* a, Vec3* b) {
  if (GravityHit.kind != kGravityTerrainEdge || !ValidIndex(SnapFirst) || !ValidIndex(SnapSecond))
    return 0;
  *a = WorldPosition(SnapFirst);
  *b = WorldPosition(SnapSecond);
  return 1;
}

int TerrainSnapPoint(Vec3* out) {
  if (GravityHit.kind == kGravityTerrainPoint && ValidIndex(SnapFirst)) {
    *out = WorldPosition(SnapFirst);
    return 1;
  }
  Vec3 a, b;
  if (!TerrainSnapEdge(&a, &b)) return 0;
  return NearestLinePointToRay(&a, &b, out);
}

// ---- the terrain under a pixel ------------------------------------------------------------------

PLANE* TerrainPlane() { return &TerrainPlaneRecord; }

// The depth of a screen plane at a pixel, or kFarDepth when it is seen edge-on.
static double PlaneDepthAt(const double plane[4], double x, double y) {
  if (fabs(plane[2]) <= kEdgeOnNz) return kFarDepth;
  return -(plane[0] * x + plane[1] * y + plane[3]) / plane[2];
}

static void TakeTrianglePlane(const double world[4], const double screen[4]) {
  PLANE& p = TerrainPlaneRecord;
  p = PLANE{};
  p.eq = PlaneEq{world[0], world[1], world[2], world[3]};
  p.viewEq = PlaneEq{screen[0], screen[1], screen[2], screen[3]};
  p.normal = Vec3{world[0], world[1], world[2]};
  p.origin = Vec3{-world[3] * world[0], -world[3] * world[1], -world[3] * world[2]};
  p.viewStamp = ViewGeneration;
  bool edgeOn = fabs(screen[2]) < kEdgeOnNz;
  p.viewSlope[0] = edgeOn ? kFarDepth : -screen[0] / screen[2];
  p.viewSlope[1] = edgeOn ? kFarDepth : -screen[1] / screen[2];
}

int TerrainUnderCursor(Vec3* point, int x, int y, int havePoint) {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || (TerrainDisplay & kTerrainHidden)) return havePoint;
  RefreshScreenData();
  const int nu = t->Nu, nv = t->Nv;
  const TerrainPoint* pts = t->points;
  double best = kFarDepth;
  const double* world = nullptr;
  const double* screen = nullptr;
  for (int r = 0; r + 1 < nv; ++r)
    for (int c = 0; c + 1 < nu; ++c) {
      const int at = r * nu + c;
      const TerrainPoint *P = &pts[at], *P1 = &pts[at + 1], *PN = &pts[at + nu],
                         *PN1 = &pts[at + nu + 1];
      const bool main = (P->vattr & kGridDiagonalMain) != 0;
      const TerrainPoint* first[3] = {main ? P : PN, main ? P1 : P, main ? PN1 : P1};
      const TerrainPoint* second[3] = {main ? PN1 : P1, main ? PN : PN1, main ? P : PN};
      for (int k = 0; k < 2; ++k) {
        const TerrainPoint* const* tri = k == 0 ? first : second;
        const double* sp = k == 0 ? P->splane1 : P->splane2;
        if (!PointInScreenTriangle(&tri[0]->scr, &tri[1]->scr, &tri[2]->scr, x, y)) continue;
        double depth = PlaneDepthAt(sp, x, y);
        if (depth >= best) continue;
        best = depth;
        world = k == 0 ? P->plane1 : P->plane2;
        screen = sp;
      }
    }
  if (!world) return havePoint;
  if (havePoint && LastSelPoly) {
    Vec3 s;
    ProjectPoint(&s, point);
    if (s.z < best) return havePoint;  // the model point lies in front
  }
  Vec3 pixel = {(double)x, (double)y, best};
  ScreenToModel(point, &pixel);
  TakeTrianglePlane(world, screen);
  LastSelPlane = &TerrainPlaneRecord;
  return 1;
}
