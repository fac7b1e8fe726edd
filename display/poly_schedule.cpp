// Scheduling polygon redraws: a changed polygon enters or leaves the depth list, or its screen
// box goes into the rectangles the next flush clears and draws again; and the screen points of
// a polygon for the polygon input of the tools.
#include "display/display.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "model/model.h"

// A polygon drawn in the highlight layer (selected or active) or hanging under no element, or
// under a constructor, is not scheduled through the depth list.
static bool ScheduledByDepthList(POLY* polygon) {
  Node* father = GetFather(polygon);
  return father && NodeKind(father) != kKindCnstr &&
         !(polygon->state & (kStateSelected | kStateActive));
}

static void GrowByScreenBox(ScreenRect* rect, POLY* polygon) {
  UpdatePolyView(polygon);
  ExtendRectByLine(rect, &polygon->screenMin, &polygon->screenMax);
}

void EraseDisplayedPoly(POLY* polygon) {
  if (!polygon) return;
  RemoveDepthList(polygon);  // which clears its screen box
  if (ViewWindow) KX_CHECK(InvalidateRect(ViewWindow, nullptr, FALSE));
}

void UpdateDisplayedPoly(POLY* polygon) {
  if (!polygon) return;
  if (!(polygon->state & (kStateSelected | kStateActive))) {
    RemoveDepthList(polygon);
    InsertDepthList(polygon);
    return;
  }
  Node* father = GetFather(polygon);
  if (!father || !(polygon->state & kStateSelected)) {
    GrowByScreenBox(&RedrawRect, polygon);
    return;
  }
  if (NodeKind(father) == kKindPoly) {
    POLY* owner = static_cast<POLY*>(father);
    RemoveDepthList(owner);
    InsertDepthList(owner);
  } else {
    RemoveDepthList(polygon);
    InsertDepthList(polygon);
  }
}

void RemoveDisplayedPoly(POLY* polygon) {
  if (!polygon) return;
  if (ScheduledByDepthList(polygon) || !(polygon->state & (kStateSelected | kStateActive))) {
    RemoveDepthList(polygon);
    return;
  }
  Node* father = GetFather(polygon);
  POLY* boxed = polygon;
  if ((polygon->state & kStateSelected) && father && NodeKind(father) == kKindPoly)
    boxed = static_cast<POLY*>(father);
  GrowByScreenBox(&ClearRect, boxed);
}

int PolyScreenPoints(POLY* polygon, int** out, int closed) {
  *out = nullptr;
  if (!polygon || NodeKind(polygon) != kKindPoly) return 0;
  if (polygon->count < (closed ? 3 : 2)) return 0;
  UpdatePolyView(polygon);
  int count = polygon->count + (closed ? 1 : 0);
  int* points = static_cast<int*>(Allocate((size_t)count * 2 * sizeof(int)));
  if (!points) return 0;
  int n = 0;
  for (EDGE* e = polygon->edges; e && n < polygon->count; e = e->next, ++n) {
    points[2 * n] = (int)e->point->proj.x;  // truncated toward zero
    points[2 * n + 1] = (int)e->point->proj.y;
  }
  if (n < (closed ? 3 : 2)) {  // a list shorter than the count
    Free(points);
    return 0;
  }
  if (closed) {
    points[2 * n] = points[0];
    points[2 * n + 1] = points[1];
  }
  *out = points;
  return n + (closed ? 1 : 0);
}

// the model store's hooks into the display are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetDisplayModelHooks(), true);
