// The depth list walked for drawing, the polygons of one plane handed over together, and the
// picking of the polygon and plane under a window point for the current view.
#include "display/display.h"

#include <math.h>

#include "display/disp_device.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "surfaces/surfaces.h"

POLY* (*ToolWorkPolyHook)() = nullptr;

const double kTiny = 1e-8;
const double kNoDepth = 1e10;

static bool PlaneWalkable(const PLANE* plane) {
  return plane && plane != HyperPlane && plane->members && plane->members->next;
}

int WalkDepthList(DepthWalkProc fn) {
  // the polygons of the list; those handed over are remembered apart, not marked in the nodes
  std::unordered_set<const POLY*> listed, drawn;
  for (LINK* c = DepthListHead; c; c = c->next)
    if (c->item) listed.insert(static_cast<const POLY*>(c->item));
  for (LINK* c = DepthListHead; c; c = c->next) {
    POLY* p = static_cast<POLY*>(c->item);
    if (!p || drawn.count(p)) continue;
    PLANE* plane = p->plane;
    if (!PlaneWalkable(plane)) {
      if (!fn(p)) return 0;
      drawn.insert(p);
      continue;
    }
    UpdatePlaneView(plane);
    const Vec3 normal = {plane->eq.a, plane->eq.b, plane->eq.c};
    bool reversed = !(VecDot(&ViewerDirection, &normal) < 0);
    if (reversed) ReverseList(&plane->members);
    int result = 1;
    for (LINK* m = plane->members; m; m = m->next) {
      Node* item = static_cast<Node*>(m->item);
      if (!item || NodeKind(item) != kKindPoly) continue;
      POLY* q = static_cast<POLY*>(item);
      if (!listed.count(q) || drawn.count(q)) continue;
      if (!fn(q)) {
        result = 0;
        break;
      }
      drawn.insert(q);
    }
    if (reversed) ReverseList(&plane->members);
    if (!result) return 0;
  }
  return 1;
}

// Neither drawn nor picked, or hidden by its layer.
static bool NotShown(const POLY* p) {
  return (p->state & (kStateNotShown | kStateHidden)) || (p->drawFlags & kDrawLayerHidden);
}

// The polygon holds the point for picking: it does not lie wholly before the near plane, its
// box holds the point (only the far corner counts when part of it lies before the near plane)
// and the point lies inside its outline or on its border.
static bool PickCandidate(POLY* p, double x, double y) {
  UpdatePolyView(p);
  if (IsNearPoint(&p->screenMax)) return false;
  if (x > p->screenMax.x || y > p->screenMax.y) return false;
  if (!IsNearPoint(&p->screenMin) && (x < p->screenMin.x || y < p->screenMin.y)) return false;
  return PointInPoly(p, x, y, 0) != 0;
}

// The depth of the plane's screen plane under the point, or kNoDepth when it is seen edge-on.
static double DepthUnder(PLANE* plane, double x, double y) {
  UpdatePlaneView(plane);
  const PlaneEq& e = plane->viewEq;
  if (!(fabs(e.c) > kTiny)) return kNoDepth;
  return -(e.a * x + e.d + e.b * y) / e.c;
}

// ---- the screen grid of a batch of picks ------------------------------------------------------

// A polygon of a plane's list with the places of both in their lists.
struct PickEntry {
  POLY* poly;
  PLANE* plane;
  int32_t planeOrder;
  int32_t memberOrder;
};

struct PickGrid {
  int32_t batches;
  int32_t generation;  // the view the grid was made for; 0: none
  uint32_t round;      // and the round of view generations it was in
  double left, top, cellWidth, cellHeight;
  int32_t columns, rows;
  std::vector<std::vector<PickEntry>> cells;
  std::vector<PickEntry> everywhere;  // boxes partly before the near plane, or very large
};
static PickGrid Grid = {0, 0, 0, 0, 0, 1, 1, 0, 0, {}, {}};
// A polygon over more cells than this is checked at every point instead.
const long kMostCellsOfOne = 4096;

static void DropPickGrid() {
  Grid.generation = 0;
  Grid.cells.clear();
  Grid.cells.shrink_to_fit();
  Grid.everywhere.clear();
}

static void BuildPickGrid() {
  DropPickGrid();
  std::vector<PickEntry> boxed;
  Vec3 lo = {kNoDepth, kNoDepth, 0}, hi = {-kNoDepth, -kNoDepth, 0};
  int32_t planeOrder = 0;
  for (PLANE* plane = PlaneHead; plane; plane = plane->next, ++planeOrder) {
    int32_t memberOrder = 0;
    for (LINK* m = plane->members; m; m = m->next, ++memberOrder) {
      Node* item = static_cast<Node*>(m->item);
      if (!item || NodeKind(item) != kKindPoly) continue;
      POLY* p = static_cast<POLY*>(item);
      UpdatePolyView(p);
      if (IsNearPoint(&p->screenMax)) continue;  // never a candidate
      PickEntry e = {p, plane, planeOrder, memberOrder};
      if (IsNearPoint(&p->screenMin)) {
        Grid.everywhere.push_back(e);
        continue;
      }
      boxed.push_back(e);
      WidenBox(&lo, &hi, &p->screenMin);
      WidenBox(&lo, &hi, &p->screenMax);
    }
  }
  Grid.generation = ViewGeneration;
  Grid.round = ViewGenerationRound;
  int32_t side = 1;
  while ((long)side * side < (long)boxed.size() && side < 1024) side *= 2;
  Grid.columns = Grid.rows = side;
  Grid.left = lo.x;
  Grid.top = lo.y;
  Grid.cellWidth = hi.x > lo.x ? (hi.x - lo.x) / side : 1;
  Grid.cellHeight = hi.y > lo.y ? (hi.y - lo.y) / side : 1;
  Grid.cells.assign((size_t)side * side, std::vector<PickEntry>());
  auto column = [](double x) {
    long c = (long)floor((x - Grid.left) / Grid.cellWidth);
    return (int32_t)(c < 0 ? 0 : c >= Grid.columns ? Grid.columns - 1 : c);
  };
  auto row = [](double y) {
    long r = (long)floor((y - Grid.top) / Grid.cellHeight);
    return (int32_t)(r < 0 ? 0 : r >= Grid.rows ? Grid.rows - 1 : r);
  };
  for (const PickEntry& e : boxed) {
    int32_t c0 = column(e.poly->screenMin.x), c1 = column(e.poly->screenMax.x);
    int32_t r0 = row(e.poly->screenMin.y), r1 = row(e.poly->screenMax.y);
    if ((long)(c1 - c0 + 1) * (r1 - r0 + 1) > kMostCellsOfOne) {
      Grid.everywhere.push_back(e);
      continue;
    }
    for (int32_t r = r0; r <= r1; ++r)
      for (int32_t c = c0; c <= c1; ++c) Grid.cells[(size_t)r * Grid.columns + c].push_back(e);
  }
}

void BeginPickBatch() { ++Grid.batches; }

void EndPickBatch() {
  if (Grid.batches > 0 && --Grid.batches == 0) DropPickGrid();
}

// The candidates of the grid at the point (a point outside the grid lies in no bounded box),
// by plane order and place in the plane's list.
static void GridCandidates(double x, double y, std::vector<PickEntry>* out) {
  if (Grid.generation != ViewGeneration || Grid.round != ViewGenerationRound) BuildPickGrid();
  double c = floor((x - Grid.left) / Grid.cellWidth), r = floor((y - Grid.top) / Grid.cellHeight);
  out->clear();
  if (c >= 0 && c < Grid.columns && r >= 0 && r < Grid.rows) {
    const std::vector<PickEntry>& cell = Grid.cells[(size_t)r * Grid.columns + (size_t)c];
    out->insert(out->end(), cell.begin(), cell.end());
  }
  out->insert(out->end(), Grid.everywhere.begin(), Grid.everywhere.end());
  std::sort(out->begin(), out->end(), [](const PickEntry& a, const PickEntry& b) {
    return a.planeOrder != b.planeOrder ? a.planeOrder < b.planeOrder
                                        : a.memberOrder < b.memberOrder;
  });
}

// Free-form faces with a triangle mesh are picked through their triangles (PickSurfaces).
static bool HasMesh(const POLY* p) { return p->surface && p->surface->triangles; }

static bool PickExcluded(const POLY* p, const POLY* toolPoly) {
  return p == toolPoly || NotShown(p) || (p->attr & (kPolyCnstr | kPolyHole)) || HasMesh(p);
}

static void PickSurfaceFace(POLY* p, int32_t x, int32_t y, double* best) {
  if (HasMesh(p) && !NotShown(p)) PickSurfaceTriangle(p, x, y, best);
}

// Step 3 of the pick: the current surface polygon is cleared; every shown free-form face of
// the depth list whose mesh lies under the point nearer than the best depth becomes it. Only
// the faces with a mesh are looked at: while the depth hash tells the listed polygons, each
// of them is asked for in the hash (a face held for undo or of another model context is not
// listed); a depth list kept in depth order is walked instead.
static void PickSurfaces(int32_t x, int32_t y, double best) {
  SetCurSurfacePoly(nullptr);
  int32_t faces = MeshFaceCount();
  if (faces == 0) return;
  if (DepthHash.buckets && DepthHash.ready) {
    for (int32_t i = 0; i < faces; ++i) {
      POLY* p = MeshFaceAt(i);
      if (PtrHashHas(&DepthHash, p)) PickSurfaceFace(p, x, y, &best);
    }
    return;
  }
  for (LINK* c = DepthListHead; c; c = c->next) {
    Node* item = static_cast<Node*>(c->item);
    if (item && NodeKind(item) == kKindPoly) PickSurfaceFace(static_cast<POLY*>(item), x, y, &best);
  }
}

// Step 2 of the pick through the grid: the planes in their order, each plane's candidates in
// its list order (reversed when the plane turns away from the viewer).
static void PickFromGrid(double px, double py, double* best, POLY* toolPoly) {
  static std::vector<PickEntry> found;
  GridCandidates(px, py, &found);
  for (size_t i = 0; i < found.size();) {
    size_t end = i;
    while (end < found.size() && found[end].planeOrder == found[i].planeOrder) ++end;
    PLANE* plane = found[i].plane;
    double o = DepthUnder(plane, px, py);
    if (o != kNoDepth && o > 0 && o < *best + kTiny) {
      bool reversed = PlaneFacesViewer(plane) != 1;
      for (size_t k = 0; k < end - i; ++k) {
        POLY* p = found[reversed ? end - 1 - k : i + k].poly;
        if (PickExcluded(p, toolPoly) || !PickCandidate(p, px, py)) continue;
        LastSelPlane = plane;
        LastSelPoly = p;
        *best = o;
        break;
      }
    }
    i = end;
  }
}

void PickPolyAt(int32_t x, int32_t y) {
  const double px = x, py = y;
  double best = kNoDepth;
  POLY* previous = LastSelPoly;
  LastSelPlane = nullptr;
  LastSelPoly = nullptr;
  if (previous && previous->plane && !NotShown(previous) && !(previous->attr & kPolyCnstr) &&
      PickCandidate(previous, px, py)) {
    double o = DepthUnder(previous->plane, px, py);
    if (o != kNoDepth && o > 0) {
      LastSelPoly = previous;
      LastSelPlane = previous->plane;
      best = o;
    }
  }
  POLY* toolPoly = ToolWorkPolyHook ? ToolWorkPolyHook() : nullptr;
  if (Grid.batches > 0) {
    PickFromGrid(px, py, &best, toolPoly);
    PickSurfaces(x, y, best);
    if (!LastSelPlane) LastSelPlane = BasePlane;
    return;
  }
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    double o = DepthUnder(plane, px, py);
    if (o == kNoDepth || !(o > 0) || !(o < best + kTiny)) continue;
    bool reversed = PlaneFacesViewer(plane) != 1;
    if (reversed) ReverseList(&plane->members);
    for (LINK* m = plane->members; m; m = m->next) {
      Node* item = static_cast<Node*>(m->item);
      if (!item || NodeKind(item) != kKindPoly) continue;
      POLY* p = static_cast<POLY*>(item);
      if (PickExcluded(p, toolPoly)) continue;
      if (!PickCandidate(p, px, py)) continue;
      LastSelPlane = plane;
      LastSelPoly = p;
      best = o;
      break;
    }
    if (reversed) ReverseList(&plane->members);
  }
  PickSurfaces(x, y, best);
  if (!LastSelPlane) LastSelPlane = BasePlane;
}
