// The Camera tool (tool code 26): eye and target of the perspective view set by clicks in the
// model (a ground point and a height, or one click above the ground), the view pyramid drawn
// while it runs, and the camera copies that the status line's camera fields edit and
// CheckViewChanged applies. Owns the camera copies and the camera polygon.
#include "tools/tools.h"

#include <math.h>

#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/cursor_service.h"
#include "shell/item_state_service.h"
#include "shell/view_service.h"

CameraStateRecord SavedCamera = {{30, 20, 15}, {0, 0, 0}};

namespace {

const int kItemEyeInOneClick = 4100, kItemTargetToFields = 4101;
const int kItemEyeX = 4108, kItemEyeZ = 4110, kItemTargetX = 4111, kItemTargetZ = 4113,
          kItemPerspectiveField = 4114;
const int kPromptCamera = 8392;
const double kGround = 1e-6, kShortestView = 0.001, kViewMoved = 0.05;

struct CameraToolRecord {
  int32_t active;  // 0 idle, 1 started, 2 after the first click
  StatusState savedStatus;
  HCURSOR savedCursor;
  POLY* polygon;  // the clicked points, newest first
  int32_t drawnX, drawnY;
  int32_t viewChanged;
};
CameraToolRecord CameraTool;

bool OnGround(const Vec3& p) { return fabs(p.z) < kGround; }

double Distance(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return VecLength(&d);
}

void ShowCursorNamed(const char* name) { SetCursorOverride(GetNamedCursor(name)); }

void RedrawFields(int first, int last) {
  for (int id = first; id <= last; ++id) RedrawItem(id);
}

void FocusForStep() { SetFocusItem(RubberState < 2 ? kItemEyeX : kItemTargetX); }

void FixVertical(const Vec3& p) {
  Vec3 up = {0, 0, 1};
  FixCursorLine(&p, &up, 2);
}

void FreeCameraPolygon() {
  if (CameraTool.polygon) DeletePoly(CameraTool.polygon);
  CameraTool.polygon = nullptr;
}

// Drops the polygon's vertices, keeping the polygon.
void EmptyCameraPolygon() {
  POLY* p = CameraTool.polygon;
  if (!p) return;
  while (p->edges) RemoveEdge(p->edges, p);
}

int InsertHead(const Vec3& point) {
  POLY* p = CameraTool.polygon;
  return InsertVertexBefore(p, p ? p->edges : nullptr, &point);
}

int CameraIni() {
  if (CameraTool.active) {
    Beep();
    return 0;
  }
  SaveStatusState(&CameraTool.savedStatus);
  StatusState free = CameraTool.savedStatus;
  for (int id : {4004, 4005, 4030, 4002, 4018}) SetStateItem(&free, id, 0);
  for (int id = kFixItemFirst; id < kFixItemFirst + kFixItemCount; ++id) SetStateItem(&free, id, 0);
  SetStateFixing(&free, 0);
  RestoreStatusState(&free);
  CameraTool.polygon = NewPoly();
  if (!CameraTool.polygon) {
    RestoreStatusState(&CameraTool.savedStatus);
    return 0;
  }
  Vec3 origin = {0, 0, 0}, up = {0, 0, 1};
  ChangeCurPlane(&origin, &up);
  CameraTool.savedCursor = SetCursorOverride(GetNamedCursor("EyeCursor"));
  CameraTool.active = 1;
  CameraTool.viewChanged = 0;
  RubberState = 0;
  SetFocusItem(kItemEyeX);
  return 1;
}

int CameraDef() {
  const Vec3 p = CurrentPoint.point;
  CameraTool.active = 2;
  if (!InsertHead(p)) return 0;
  switch (RubberState) {
    case 0:
      if (OnGround(p) && !GetPanelItemState(kItemEyeInOneClick)) {
        FixVertical(p);
        ShowCursorNamed("EyeUpCursor");
        RubberState = 1;
        FocusForStep();
        return 1;
      } else {
        Vec3 foot = {p.x, p.y, 0};
        POLY* poly = CameraTool.polygon;
        if (!InsertVertexAfter(poly, poly->edges, &foot)) return 0;
        RubberState = 1;
      }
      // the same click gives the eye's height
      // fall through
    case 1:
      SavedCamera.eye = p;
      if (CameraTool.polygon->count == 4) {  // the target was kept
        RubberState = 4;
        return 0;
      }
      ShowCursorNamed("TargetCursor");
      SavedCamera.target = p;
      ClearFixing();
      RubberState = 2;
      FocusForStep();
      return 1;
    case 2:
      SavedCamera.target = p;
      if (GetPanelItemState(kItemEyeInOneClick) || !OnGround(p)) {
        RubberState = 4;
        return 0;
      }
      RubberState = 3;
      if (RightButton) return 0;
      FixVertical(p);
      ShowCursorNamed("TargetUpCursor");
      FocusForStep();
      return 1;
    case 3:
      SavedCamera.target = p;
      ClearFixing();
      RubberState = 4;
      return 0;
    default: return 0;
  }
}

int CameraMove() {
  if (RubberState < 2) {
    SavedCamera.eye = CurrentPoint.point;
    RedrawFields(kItemEyeX, kItemEyeZ);
  } else {
    SavedCamera.target = CurrentPoint.point;
    RedrawFields(kItemTargetX, kItemTargetZ);
  }
  return 1;
}

void DrawSegment(const Vec3& a, const Vec3& b) {
  Vec3 p, q;
  ProjectPoint(&p, &a);
  ProjectPoint(&q, &b);
  DrawLine2D((int)floor(p.x + 0.5), (int)floor(p.y + 0.5), (int)floor(q.x + 0.5),
             (int)floor(q.y + 0.5));
}

int CameraDraw() {
  const Vec3 rubber = RubberOn ? DrawnPoint.point : CurrentPoint.point;
  CameraTool.drawnX = CurrentPoint.x;
  CameraTool.drawnY = CurrentPoint.y;
  POLY* poly = CameraTool.polygon;
  if (RubberState == 1) DrawSegment(LastClickPoint.point, rubber);
  if (RubberState == 1 && poly && poly->count == 1) return 1;
  if (RubberState >= 1 && RubberState <= 3) {
    Vec3 corners[4];
    Vec3 eye, target;
    if (!CameraPyramid(RubberState < 2 ? rubber : SavedCamera.eye,
                       RubberState < 2 ? SavedCamera.target : rubber, GetPerspAngle(), corners))
      return 0;
    eye = RubberState < 2 ? rubber : SavedCamera.eye;
    target = RubberState < 2 ? SavedCamera.target : rubber;
    for (int i = 0; i < 4; ++i) {
      DrawSegment(corners[i], corners[(i + 1) % 4]);
      DrawSegment(eye, corners[i]);
    }
    DrawSegment(eye, target);
  }
  if (poly && poly->count >= 2) {
    DrawSegment(rubber, poly->edges->point->pos);
    for (EDGE* e = poly->edges; e && e->next; e = e->next)
      DrawSegment(e->point->pos, e->next->point->pos);
  }
  return 1;
}

void CameraFinish(bool ended) {
  if (ended && RubberState == 4 && CameraTool.active) {
    PushViewHistory();
    CurView.perspective = 1;
    CurView.changed = 1;
    CurView.eye = SavedCamera.eye;
    CurView.target = SavedCamera.target;
    CurView.fieldOfView = GetPerspAngle();
    UpdateViewSteps();
    CameraTool.viewChanged = 1;
    RubberState = 5;
  }
  FreeCameraPolygon();
  RestoreCurPlane();
  if (CameraTool.viewChanged && ViewWindow) {
    KX_CHECK(InvalidateRect(ViewWindow, nullptr, TRUE));
    KX_CHECK(UpdateWindow(ViewWindow));
  }
  ClearFixing();
  RestoreStatusState(&CameraTool.savedStatus);
  SetCursorOverride(CameraTool.savedCursor);
  CameraTool.savedCursor = nullptr;
  CameraTool.active = 0;
  SaveCameraState();
}

}  // namespace

int CameraPyramid(const Vec3& eye, const Vec3& target, double angle, Vec3 corners[4]) {
  Vec3 v;
  VecSub(&v, &target, &eye);
  double length = VecLength(&v);
  if (length < kShortestView) return 0;
  Vec3 z = {0, 0, 1}, r, u;
  VecCross(&r, &v, &z);
  if (VecLength(&r) < 1e-12) r = Vec3{1, 0, 0};
  VecScale(&r, &r, 1.0 / VecLength(&r));
  VecCross(&u, &r, &v);
  VecScale(&u, &u, 1.0 / VecLength(&u));
  if (angle < 1) angle = 1;
  if (angle > 179) angle = 179;
  double h = tan(angle * 3.14159265358979323846 / 360.0) * length;
  const double signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    Vec3 a, b;
    VecScale(&a, &r, h * signs[i][0]);
    VecScale(&b, &u, h * signs[i][1]);
    VecAdd(&corners[i], &target, &a);
    VecAdd(&corners[i], &corners[i], &b);
  }
  return 1;
}

int CameraStep() { return CameraTool.active ? RubberState : -1; }
int CameraToolActive() { return CameraTool.active; }
Vec3* CameraEyeField() { return &SavedCamera.eye; }
Vec3* CameraTargetField() { return &SavedCamera.target; }

void SaveCameraState() {
  SavedCamera.eye = CurView.eye;
  SavedCamera.target = CurView.target;
  if (CurView.fieldOfView > 0 && CurView.fieldOfView < 180) SetPerspAngle(CurView.fieldOfView);
  RedrawFields(kItemEyeX, kItemPerspectiveField);
}

void CheckViewChanged() {
  if (Distance(SavedCamera.eye, CurView.eye) > kViewMoved ||
      Distance(SavedCamera.target, CurView.target) > kViewMoved ||
      GetPerspAngle() != CurView.fieldOfView)
    PushViewHistory();
  CurView.eye = SavedCamera.eye;
  CurView.target = SavedCamera.target;
  CurView.fieldOfView = GetPerspAngle();
  UpdateViewSteps();
  ApplyViewChange();
}

void SyncCameraPolygon() {
  POLY* p = CameraTool.polygon;
  if (!p || p->count < 3) return;
  // the last three vertices, from the oldest
  EDGE* last = p->edges;
  while (last->next) last = last->next;
  EDGE* e3 = last;
  EDGE* e2 = e3->prev;
  EDGE* e1 = e2 ? e2->prev : nullptr;
  if (!e1) return;
  e3->point->pos = Vec3{SavedCamera.eye.x, SavedCamera.eye.y, 0};
  e2->point->pos = SavedCamera.eye;
  e1->point->pos = Vec3{SavedCamera.target.x, SavedCamera.target.y, 0};
  p->viewStamp = 0;
  ProjectPolygon(p);
}

int StartCameraKeepTarget(const Vec3* target) {
  if (CurConstr != kToolCamera || !CameraTool.active || RubberState != 0) return 0;
  Vec3 foot = {target->x, target->y, 0};
  if (!InsertHead(*target) || !InsertHead(foot)) {
    EmptyCameraPolygon();
    return 0;
  }
  SavedCamera.target = *target;
  return 1;
}

int StartCameraKeepEye(const Vec3* eye) {
  if (CurConstr != kToolCamera || !CameraTool.active || RubberState != 0) return 0;
  Vec3 foot = {eye->x, eye->y, 0};
  if (!InsertHead(foot) || !InsertHead(*eye)) {
    EmptyCameraPolygon();
    return 0;
  }
  SavedCamera.eye = *eye;
  RubberState = 2;
  if (GetFocusItem() >= kItemEyeX && GetFocusItem() <= kItemEyeZ) SetFocusItem(kItemTargetX);
  ShowCurrentPrompt();
  ShowCursorNamed("TargetCursor");
  return 1;
}

int32_t Camera(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return CameraIni();
    case ASK:
      switch (arg) {
        case MOV:
          return CurrentPoint.x != CameraTool.drawnX || CurrentPoint.y != CameraTool.drawnY;
        case DEF: return CameraTool.active == 2 ? 1 : 0;
        case TRC: TraceName = "Camera"; return 0;
        case HLP: return kPromptCamera + (RubberState > 3 ? 3 : RubberState);
        default: return 0;
      }
    case DEF: return CameraDef();
    case MOV: return CameraMove();
    case DRW: return CameraDraw();
    case TRF:
      if (CameraTool.polygon) {
        CameraTool.polygon->viewStamp = 0;
        ProjectPolygon(CameraTool.polygon);
      }
      return 1;
    case INP: {
      int focus = GetFocusItem();
      int next = focus >= kItemEyeX && focus < kItemPerspectiveField ? focus + 1
                                                          : (RubberState < 2 ? kItemEyeX : kItemTargetX);
      SetFocusItem(next);
      return 1;
    }
    case KEY: {
      int focus = GetFocusItem();
      if (arg != 8713 || focus < kItemEyeX || focus > kItemTargetZ) return 0;
      TogglePanelItem(focus >= kItemTargetX ? kItemTargetToFields : kItemEyeInOneClick);
      return ASKED_FEATURE_HANDLED;
    }
    case END: CameraFinish(true); return 1;
    case ESC: CameraFinish(false); return 1;
    default: return 1;
  }
}
