// The depth list walked for drawing, the polygons of one plane handed over together, and the
// picking of the polygon and plane under a window point for the current view.
#include "display/display.h"

#include <math.h>

#include "display/disp_device.h"

#include <unordered_set>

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
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    double o = DepthUnder(plane, px, py);
    if (o == kNoDepth || !(o > 0) || !(o < best + kTiny)) continue;
    bool reversed = PlaneFacesViewer(plane) != 1;
    if (reversed) ReverseList(&plane->members);
    for (LINK* m = plane->members; m; m = m->next) {
      Node* item = static_cast<Node*>(m->item);
      if (!item || NodeKind(item) != kKindPoly) continue;
      POLY* p = static_cast<POLY*>(item);
      if (p == toolPoly || NotShown(p) || (p->attr & (kPolyCnstr | kPolyHole))) continue;
      if (!PickCandidate(p, px, py)) continue;
      LastSelPlane = plane;
      LastSelPoly = p;
      best = o;
      break;
    }
    if (reversed) ReverseList(&plane->members);
  }
  SetCurSurfacePoly(nullptr);
  if (!LastSelPlane) LastSelPlane = BasePlane;
}
