// Cursor picking: the polygon under the cursor (the snapped one, else the first polygon of the
// working plane whose projection holds the cursor), whether a window point lies inside a
// polygon's projection, and whether two planes coincide within the picking tolerance.
#include "display/display.h"

#include <math.h>

#include "shell/pick_service.h"

Vec2 CursorPoint = {0, 0};

const int kItemPlanePicking = 4002;
const int kNotInside = 0x8000;
const double kPlaneMatchTol = 0.001;
const double kEdgeOnSlope = 1e10;

int ScreenPointInPoly(POLY* polygon, double x, double y) {
  if (!polygon || !(polygon->attr & kPolyClosed)) return kNotInside;
  UpdatePolyView(polygon);
  const PLANE* plane = polygon->plane;
  if (plane && (plane->viewSlope[0] == kEdgeOnSlope || plane->viewSlope[1] == kEdgeOnSlope))
    return kNotInside;
  return PointInPoly(polygon, x, y, 0) > 0 ? 0 : kNotInside;
}

int PlanesCoincide(const PLANE* a, const PLANE* b) {
  if (a == b) return 1;
  if (!a || !b) return 0;
  Vec3 d = {a->eq.a - b->eq.a, a->eq.b - b->eq.b, a->eq.c - b->eq.c};
  return fabs(a->eq.d - b->eq.d) < kPlaneMatchTol && VecLength(&d) < kPlaneMatchTol ? 1 : 0;
}

// Neither drawn nor picked, being edited, or hidden by its layer.
static bool PassedOver(const POLY* p) {
  return (p->state & (kStateNotShown | kStateHidden | kStateActive)) ||
         (p->drawFlags & kDrawLayerHidden);
}

POLY* PolyUnderCursor() {
  POLY* snapped = SnapHitPolygon();
  if (GetPanelItemState(kItemPlanePicking)) return snapped ? snapped : LastSelPoly;
  if (snapped) return snapped;
  if (!CurPlane) return nullptr;
  for (LINK* c = CurPlane->members; c; c = c->next) {
    Node* item = static_cast<Node*>(c->item);
    if (!item || NodeKind(item) != kKindPoly) continue;
    POLY* p = static_cast<POLY*>(item);
    if (PassedOver(p)) continue;
    if (ScreenPointInPoly(p, CursorPoint.x, CursorPoint.y) == 0) return p;
  }
  return nullptr;
}

// the model store's hooks into the display are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetDisplayModelHooks(), true);
