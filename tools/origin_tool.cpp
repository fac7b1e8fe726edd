// The Origin tool: moves and turns a coordinate frame, the model's origin frame or the frame
// of the working plane (status item 4004 decides). The frame is shown as a gizmo polygon of
// four points that the snapping search tests first: the origin is dragged, an axis end makes
// that axis active, an edge turns the frame about an axis. End writes the frame back.
#include "tools/plane_tools.h"

#include <math.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "display/projection_service.h"
#include "display/redraw_service.h"
#include "display/view_state_block_service.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/view_service.h"

static const double kTurnTol = 1e-8;
static const double kAxisReach = 1.2;
static const int kSymbolPixels = 40;
static const uint8_t kGizmoEdgeFlag = 0x04;

static struct {
  int32_t editsPlane;  // 1: the working plane's frame, 0: the model's origin
  PLANE* plane;
  Vec3 axis[3];        // x, y, z of the working copy
  Vec3 origin;
  int32_t active;      // the active axis: 0 x, 1 y, 2 z
  int32_t turning;     // the axis turned about in step 3
  int32_t step;        // 1 waiting, 2 moving the origin, 3 turning
  double length;       // the gizmo length
  int32_t rebuild;
  POLY* gizmo;
  POLY* savedGravity;
  StatusState saved;
  int32_t had4018;
} Org;

static Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

static Vec3 AxisEnd(int k) {
  const Vec3& a = Org.axis[((k % 3) + 3) % 3];
  double s = kAxisReach * Org.length;
  return Vec3{Org.origin.x + s * a.x, Org.origin.y + s * a.y, Org.origin.z + s * a.z};
}

static EDGE* GizmoCell(int index) {
  EDGE* e = Org.gizmo ? Org.gizmo->edges : nullptr;
  for (int i = 0; e && i < index; ++i) e = e->next;
  return e;
}

// A, B, C, D: the ends of axes k + 1 and k + 2, the origin, the end of the active axis.
static void BuildGizmo() {
  if (!Org.gizmo) return;
  const Vec3 points[4] = {AxisEnd(Org.active + 1), Org.origin, AxisEnd(Org.active + 2),
                          AxisEnd(Org.active)};
  for (int i = 0; i < 4; ++i) {
    EDGE* e = GizmoCell(i);
    if (!e) return;
    e->point->pos = points[i];
    e->flags = (uint8_t)(i >= 2 ? e->flags | kGizmoEdgeFlag : e->flags & ~kGizmoEdgeFlag);
  }
  UpdatePolyView(Org.gizmo);
  Org.rebuild = 0;
}

static void ReadTarget() {
  Org.editsPlane = GetPanelItemState(kItemOriginOnPlane) != 0 && CurPlane != nullptr;
  if (Org.editsPlane) {
    Org.plane = CurPlane;
    Org.origin = CurPlane->origin;
    Org.axis[0] = CurPlane->uAxis;
    Org.axis[2] = CurPlane->normal;
  } else {
    Org.plane = nullptr;
    Org.origin = CurOrigo.origin;
    Org.axis[0] = CurOrigo.xAxis;
    Org.axis[2] = CurOrigo.zAxis;
  }
  Vec3 y = Cross(Org.axis[2], Org.axis[0]);
  VecNormalize(&Org.axis[1], &y);
}

static void WriteTarget() {
  if (Org.editsPlane && Org.plane) {
    Org.plane->origin = Org.origin;
    Org.plane->uAxis = Org.axis[0];
    Org.plane->normal = Org.axis[2];
    if (Org.plane == CurPlane) SetWorkingFrame(&Org.origin, &Org.axis[0], &Org.axis[2]);
  } else {
    CurOrigo.origin = Org.origin;
    CurOrigo.xAxis = Org.axis[0];
    CurOrigo.zAxis = Org.axis[2];
  }
}

// Ends the run that owns the gizmo; nothing without one (a run ended by a start over it).
static void Finish(bool keep) {
  if (!Org.gizmo) return;
  DeletePoly(Org.gizmo);
  Org.gizmo = nullptr;
  SetGravityPoly(Org.savedGravity);
  EnableItem(kItemOriginOnPlane);
  RestoreStatusState(&Org.saved);
  Org.step = 0;
  if (keep) {
    WriteTarget();
    bool full = (Org.editsPlane && Org.plane == BasePlane) ||
                (LibraryDialogOpenHook && LibraryDialogOpenHook());
    if (!GetPanelItemState(kItemFullRepaint)) AccessorySwitches.planeGrid = -20;
    if (full) {
      DrawFullPicture();
    } else {
      DrawCurGrid();
      DrawOrigin();
    }
  }
  if (ViewWindow) KX_CHECK(PostMessageA(ViewWindow, kViewMsgCursorMoved, 0, 0));
}

// The frame turned so that the turned axis points from the origin to the cursor; the turn
// axis stays. Nothing when the cursor is on the origin.
static void TurnToward(const Vec3& point) {
  Vec3 d;
  VecSub(&d, &point, &Org.origin);
  if (VecLength(&d) <= kTurnTol) return;
  int fixed = Org.turning;  // the axis turned about
  int moved = Org.active;   // the active axis follows the cursor
  int third = 3 - fixed - moved;
  // the moved axis stays perpendicular to the fixed one
  const Vec3& f = Org.axis[fixed];
  double along = d.x * f.x + d.y * f.y + d.z * f.z;
  Vec3 in = {d.x - along * f.x, d.y - along * f.y, d.z - along * f.z};
  if (VecLength(&in) <= kTurnTol) return;
  VecNormalize(&Org.axis[moved], &in);
  // right-handed: axis i+2 = axis i x axis i+1
  Vec3 t = moved == (fixed + 1) % 3 ? Cross(Org.axis[fixed], Org.axis[moved])
                                     : Cross(Org.axis[moved], Org.axis[fixed]);
  VecNormalize(&Org.axis[third], &t);
}

static void MoveOrigin(const Vec3& point) {
  Org.origin = point;
  BuildGizmo();
}

static void BackToWaiting() {
  BuildGizmo();
  SetGravityPoly(Org.gizmo);
  ClearFixingAndLocks();
  PressPanelItem(kItem3DCursor);
  if (Org.step == 3 && Org.had4018) PressPanelItem(kItemSnapping);
  Org.step = 1;
}

static int OriginClick() {
  RefPoint = Org.editsPlane && Org.plane ? Org.plane->origin : CurOrigo.origin;
  RefDirection = Org.editsPlane && Org.plane ? Org.plane->uAxis : CurOrigo.xAxis;
  RefPointSet = 1;
  if (Org.step == 1) {
    bool onGizmo = GravityHit.polygon == Org.gizmo && Org.gizmo && GravityHit.point;
    EDGE* a = GizmoCell(0);
    EDGE* b = GizmoCell(1);
    EDGE* c = GizmoCell(2);
    if (onGizmo && GravityHit.kind == kGravityPoint) {
      if (GravityHit.point == b->point) {
        Org.step = 2;
      } else if (!Org.editsPlane && GravityHit.point == a->point) {
        Org.active = (Org.active + 1) % 3;
        BuildGizmo();
      } else if (!Org.editsPlane && GravityHit.point == c->point) {
        Org.active = (Org.active + 2) % 3;
        BuildGizmo();
      }
    } else if (onGizmo && GravityHit.kind == kGravityEdge &&
               (GravityHit.point == a->point || GravityHit.point == b->point)) {
      Org.turning = GravityHit.point == a->point ? (Org.active + 1) % 3 : (Org.active + 2) % 3;
      FixCursorPlane(&Org.origin, &Org.axis[Org.turning], 1);
      Org.had4018 = GetPanelItemState(kItemSnapping) != 0;
      ReleasePanelItem(kItemSnapping);
      Org.step = 3;
    }
  } else {
    BackToWaiting();
  }
  return DoubleClick || RightButton ? 0 : 1;
}

int32_t SetOrigo(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: {
      // a start over a suspended run of this tool (the Origin command given while a tool
      // called on top of it runs) ends that run first: one gizmo, and the snapping polygon
      // given back is the one from before both
      if (Org.gizmo) Finish(false);
      Org.gizmo = NewPoly();
      if (!Org.gizmo) return 0;
      for (int i = 0; i < 4; ++i)
        if (!AppendNewVertex(Org.gizmo)) {
          DeletePoly(Org.gizmo);
          Org.gizmo = nullptr;
          return 0;
        }
      SaveStatusState(&Org.saved);
      ReadTarget();
      DisableItem(kItemOriginOnPlane);
      Org.active = 2;
      Org.length = 1.0;
      BuildGizmo();
      Org.savedGravity = SetGravityPoly(Org.gizmo);
      PresetRelativeUnlocked();
      PressPanelItem(kItem3DCursor);
      Org.step = 1;
      return 1;
    }
    case ASK:
      switch (arg) {
        case MOV: return 1;
        case SUB: return 0;
        case TRC: TraceName = "SetOrigo"; return 0;
        case HLP:
          if (Org.step == 3) {
            PromptPrintf(kPromptOriginTurn);
            return -1;
          }
          return kPromptOrigin + Org.step;
        case HOME: return ASKED_FEATURE_HANDLED;
      }
      return 0;
    case DRW: {
      ORIGO shown = {Org.origin, Org.axis[0], Org.axis[2]};
      double scale = DrawOriginSymbol(&shown, kSymbolPixels, 0);
      if (scale > 0 && fabs(scale - Org.length) > 1e-9) {
        Org.length = scale;
        Org.rebuild = 1;
      }
      if (Org.rebuild) BuildGizmo();
      return 1;
    }
    case MOV:
      if (Org.step == 2) MoveOrigin(CurrentPoint.point);
      if (Org.step == 3) {
        TurnToward(CurrentPoint.point);
        BuildGizmo();
      }
      return 1;
    case DEF: return OriginClick();
    case TRF:
      if (Org.gizmo) UpdatePolyView(Org.gizmo);
      return 1;
    case SET:
      if (Org.step == 1)
        MoveOrigin(CurrentPoint.point);
      else
        Beep();
      return 1;
    case HOM:
      PresetRelativeUnlocked();
      if (Org.step == 3)
        ReleasePanelItem(kItem3DCursor);
      else
        PressPanelItem(kItem3DCursor);
      return 1;
    case ESC: Finish(false); return 1;
    case END: Finish(true); return 1;
  }
  return 1;
}
