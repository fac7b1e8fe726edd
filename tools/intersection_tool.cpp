// The Intersection tool: a point-input aid run on top of another tool. Two picks, each the
// plane of the polygon under the cursor or the line of a snapped edge, are intersected; a
// point goes into the coordinate locks, a line becomes the cursor's line fixing, and the
// second click is handed back to the calling tool at the resulting position.
#include "tools/plane_tools.h"

#include <math.h>
#include <string.h>

#include "core/core.h"
#include "display/disp_device.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "shell/view_service.h"

static const double kEdgeTol = 1e-5;
static const double kScreenTol = 1e-5;
static const int kPickNone = 0, kPickPlane = 1, kPickLine = 2;

static struct {
  int32_t running;
  int32_t had4002, had4005;
  int32_t kind[2];
  PlaneEq plane[2];
  LineRecord line[2];
  int32_t resultKind;  // 0 none, kPickLine or 1 point
  LineRecord result;
  Vec3 screen[2];
  Vec3 point;
} Cut;

// The pick under the cursor: the line of a snapped edge, else the plane of the polygon under
// the cursor. kPickNone when neither is there; -1 for an edge too short to give a direction.
static int TakePick(int i) {
  if (GravityHit.kind == kGravityEdge && GravityHit.polygon && GravityHit.point) {
    POLY* p = GravityHit.polygon;
    EDGE* e = p->edges;
    while (e && e->point != GravityHit.point) e = e->next;
    if (!e) return kPickNone;
    EDGE* next = e->next ? e->next : (p->attr & kPolyClosed) ? p->edges : nullptr;
    if (!next) return kPickNone;
    Vec3 d;
    VecSub(&d, &next->point->pos, &e->point->pos);
    if (VecLength(&d) < kEdgeTol) return -1;
    memset(&Cut.line[i], 0, sizeof Cut.line[i]);
    Cut.line[i].point = e->point->pos;
    VecNormalize(&Cut.line[i].direction, &d);
    return kPickLine;
  }
  if (GravityHit.kind == kGravityNone && LastSelPoly && LastSelPoly->plane &&
      LastSelPoly->plane != HyperPlane) {
    Cut.plane[i] = LastSelPoly->plane->eq;
    return kPickPlane;
  }
  return kPickNone;
}

// Intersects the two picks: 1 with the result set, 0 when they do not meet in one point or
// line (parallel, skew, or a pick missing).
static int Intersect() {
  int a = Cut.kind[0], b = Cut.kind[1];
  if (a == kPickPlane && b == kPickPlane) {
    if (PlanePlaneLine(&Cut.plane[0], &Cut.plane[1], &Cut.result) != 0) return 0;
    Cut.resultKind = kPickLine;
    FixCursorLine(&Cut.result.point, &Cut.result.direction, 2);
    Vec3 ahead;
    VecAdd(&ahead, &Cut.result.point, &Cut.result.direction);
    ProjectPoint(&Cut.screen[0], &Cut.result.point);
    ProjectPoint(&Cut.screen[1], &ahead);
    return 1;
  }
  Vec3 point;
  if (a == kPickLine && b == kPickLine) {
    if (LineLineIntersect(&Cut.line[0], &Cut.line[1], &point) != 1) return 0;
  } else if (a != kPickNone && b != kPickNone) {
    int li = a == kPickLine ? 0 : 1;
    if (LinePlaneIntersect(&Cut.line[li], &Cut.plane[1 - li], &point) != 1) return 0;
  } else {
    return 0;
  }
  Cut.resultKind = 1;
  Cut.point = point;
  double values[3] = {point.x, point.y, point.z};
  SetCursorCoords(values);
  return 1;
}

static void DrawResultLine() {
  Vec3 d;
  VecSub(&d, &Cut.screen[0], &Cut.screen[1]);
  d.z = 0;
  double length = VecLength(&d);
  if (length < kScreenTol) return;
  d.x /= length;
  d.y /= length;
  int32_t rect[4];
  GetDispViewRect(rect);
  const Vec3& p = Cut.screen[0];
  Vec3 s, e;
  if (fabs(d.x) >= kScreenTol) {
    s = Vec3{0, p.y - p.x * d.y / d.x, 0};
    e = Vec3{(double)rect[2], p.y + (rect[2] - p.x) * d.y / d.x, 0};
  } else {
    s = Vec3{p.x, 0, 0};
    e = Vec3{p.x, (double)rect[3], 0};
  }
  DrawLine(&s, &e);
}

int32_t Intersection(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      if (Cut.running) {
        Beep();
      } else {
        Cut.had4002 = GetPanelItemState(kItem3DCursor) != 0;
        PressPanelItem(kItem3DCursor);
        Cut.had4005 = GetPanelItemState(kItemRelativeCoords) != 0;
        Cut.running = 1;
      }
      RubberState = 0;
      Cut.resultKind = 0;
      Cut.kind[0] = Cut.kind[1] = kPickNone;
      return 1;
    case ASK:
      switch (arg) {
        case MOV: return Cut.running;
        case TRC: TraceName = "Intersection"; return 0;
        case HLP: return kPromptIntersection + RubberState;
      }
      return 0;
    case DEF: {
      int i = RubberState > 0 ? 1 : 0;
      int kind = TakePick(i);
      // A click on nothing that can be intersected (or on a null edge) is not taken.
      if (kind <= 0) {
        Beep();
        return 1;
      }
      Cut.kind[i] = kind;
      if (i == 0) {
        RubberState = 1;
        return 1;
      }
      ReleasePanelItem(kItemRelativeCoords);
      if (!Intersect()) {
        Beep();
        return 1;  // the second pick may be made again
      }
      RubberState = 2;
      return 0;
    }
    case DRW:
      if (RubberState >= 2 && Cut.resultKind == kPickLine) DrawResultLine();
      return 1;
    case END:
      KeepClick();
      [[fallthrough]];
    case ESC:
      if (!Cut.had4002) ReleasePanelItem(kItem3DCursor);
      if (Cut.had4005) PressPanelItem(kItemRelativeCoords);
      Cut.running = 0;
      return 1;
  }
  return 0;
}
