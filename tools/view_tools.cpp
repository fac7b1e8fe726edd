// The view tools, started on top of the running tool: Zoom fills the view with a dragged
// rectangle, Rect sets the picture rectangle of a saved image and opens the Save Image
// command, Pan moves the view by a dragged offset. While one runs the cursor moves freely on a
// plane facing the viewer: no snapping, no coordinate constraints.
#include "tools/tools.h"

#include <math.h>
#include <stdlib.h>

#include "display/display.h"
#include "display/disp_device.h"
#include "display/picture_output.h"
#include "display/redraw_service.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "shell/cursor_service.h"
#include "shell/frame_service.h"
#include "shell/status_line_service.h"
#include "shell/view_service.h"

namespace {

// The state of one running view tool.
struct ViewToolState {
  int32_t running;
  PLANE* keptPlane;   // the working plane before the tool
  StatusState saved;  // the status line before the tool
  int32_t keptSnapping;
  HCURSOR keptCursor;
  PLANE plane;        // the plane facing the viewer that the cursor moves on
  double x0, y0;      // the first click, pixels
};

ViewToolState ZoomState = {};
// Rect and Pan share one state: they exclude each other.
ViewToolState RectPanState = {};

// The plane through the view's target with the viewing direction as its normal.
void MakeViewPlane(PLANE* plane) {
  *plane = PLANE{};
  Vec3 n = ViewDirection;
  plane->normal = n;
  plane->eq = PlaneEq{n.x, n.y, n.z,
                      -(n.x * CurView.target.x + n.y * CurView.target.y + n.z * CurView.target.z)};
  plane->origin = Vec3{-plane->eq.d * n.x, -plane->eq.d * n.y, -plane->eq.d * n.z};
  Vec3 up = fabs(n.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  Vec3 u = {up.y * n.z - up.z * n.y, up.z * n.x - up.x * n.z, up.x * n.y - up.y * n.x};
  VecNormalize(&plane->uAxis, &u);
  plane->viewStamp = 0;
  UpdatePlaneView(plane);
}

// The common start: the status line kept and freed of constraints and gravity, the cursor on
// the plane facing the viewer.
void StartViewTool(ViewToolState* s, bool noSnapping, HCURSOR cursor) {
  SaveStatusState(&s->saved);
  MakeViewPlane(&s->plane);
  s->keptPlane = CurPlane;
  CurPlane = &s->plane;
  StatusState loose = s->saved;
  ClearStatusConstraints(&loose);
  SetStateItem(&loose, kItemGravityActive, 0);
  if (noSnapping) {
    s->keptSnapping = RubberSnapping;
    RubberSnapping = 0;
  }
  if (cursor) s->keptCursor = SetCursorOverride(cursor);
  CalcCursorCoords(&loose, 0);
  RestoreStatusState(&loose);
  s->running = 1;
}

void EndViewTool(ViewToolState* s, bool noSnapping, bool cursor, bool setPlane) {
  if (setPlane && s->keptPlane)
    SetCurPlane(s->keptPlane);
  else
    CurPlane = s->keptPlane;
  RestoreStatusState(&s->saved);
  CalcCursorCoords(&s->saved, 0);
  if (noSnapping) RubberSnapping = s->keptSnapping;
  if (cursor) SetCursorOverride(s->keptCursor);
  s->keptPlane = nullptr;
  s->keptCursor = nullptr;
  s->running = 0;
}

// The cursor's pixel where the rubber is drawn: the drawn point's while it is on screen.
void RubberPixel(int* x, int* y) {
  const RubberPointRecord& p = RubberOn ? DrawnPoint : CurrentPoint;
  *x = p.x;
  *y = p.y;
}

void DrawDragRect(const ViewToolState& s) {
  int x, y;
  RubberPixel(&x, &y);
  int x0 = (int)s.x0, y0 = (int)s.y0;
  DrawLine2D(x0, y0, x, y0);
  DrawLine2D(x, y0, x, y);
  DrawLine2D(x, y, x0, y);
  DrawLine2D(x0, y, x0, y0);
}

int32_t AskViewTool(int32_t arg, const char* name, int help) {
  switch (arg) {
    case MOV: return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y ? 1 : 0;
    case TRC: TraceName = name; return 0;
    case HLP: return help;
  }
  return 0;
}

// The first click keeps its pixel; the second ends the tool.
int32_t ViewToolClick(ViewToolState* s) {
  if (RubberState != 0) return 0;
  s->x0 = CurrentPoint.x;
  s->y0 = CurrentPoint.y;
  RubberState = 1;
  return 1;
}

// The size of the drawing: the drawing bitmap's, else the view's.
void DrawingSize(double* w, double* h) {
  if (Disp.drawBitmap) {
    *w = Disp.drawBitmap->width;
    *h = abs(Disp.drawBitmap->height);
  } else if (ViewWidth > 0 && ViewHeight > 0) {
    *w = ViewWidth;
    *h = ViewHeight;
  } else {
    *w = ViewTransform.right - ViewTransform.left;
    *h = ViewTransform.bottom - ViewTransform.top;
  }
}

void ZoomToDrag() {
  double x = CurrentPoint.x, y = CurrentPoint.y;
  double w = fabs(x - ZoomState.x0), h = fabs(y - ZoomState.y0);
  if (w < kZoomMinPixels || h < kZoomMinPixels) return;
  double vw, vh;
  DrawingSize(&vw, &vh);
  double fx = vw / w, fy = vh / h;
  double factor = fx < fy ? fx : fy;
  const ViewTransformState& v = ViewTransform;
  double cx = (ZoomState.x0 + x - v.left - v.right) * 0.5;
  double cy = (v.bottom - v.top - ZoomState.y0 - y) * 0.5;
  ZoomAboutPoint(factor, cx, cy);
  ApplyViewChange();
}

// The picture rectangle of the drag; 0 when a side is 3 pixels or less.
int DragPictureRect(ScreenRect* r) {
  int x0 = (int)RectPanState.x0, y0 = (int)RectPanState.y0;
  int x = CurrentPoint.x, y = CurrentPoint.y;
  r->left = x0 < x ? x0 : x;
  r->right = x0 < x ? x : x0;
  r->top = y0 < y ? y0 : y;
  r->bottom = y0 < y ? y : y0;
  return r->right - r->left > kRectMinPixels && r->bottom - r->top > kRectMinPixels;
}

}  // namespace

int32_t Zoom(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      if (ZoomState.running) {
        Beep();
        return 0;
      }
      StartViewTool(&ZoomState, true, nullptr);
      return 1;
    case ASK:
      return AskViewTool(arg, "Zoom", ZoomState.running ? kPromptZoom + RubberState : 0);
    case DRW:
      if (RubberState == 1) DrawDragRect(ZoomState);
      return 1;
    case DEF: return ViewToolClick(&ZoomState);
    case END:
      ZoomToDrag();
      EndViewTool(&ZoomState, true, false, true);
      return 1;
    case ESC:
      if (ZoomState.running) EndViewTool(&ZoomState, true, false, true);
      return 1;
  }
  return 1;
}

int32_t Rect(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      if (RectPanState.running) return 0;
      StartViewTool(&RectPanState, true, nullptr);
      return 1;
    case ASK: return AskViewTool(arg, "Rect", 0);
    case DRW:
      if (RubberState == 1) DrawDragRect(RectPanState);
      return 1;
    case DEF: return ViewToolClick(&RectPanState);
    case END: {
      ScreenRect r;
      bool taken = DragPictureRect(&r);
      EndViewTool(&RectPanState, true, false, false);
      // the status line is back before the Save Image dialog opens
      if (taken) {
        SetPictureRect(&r);
        FrameMenuCommand(MainFrameWindow, 0, kCmdSaveImage, 0);
      }
      return 1;
    }
    case ESC:
      if (RectPanState.running) EndViewTool(&RectPanState, true, false, false);
      return 1;
  }
  return 1;
}

int32_t Pan(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      if (RectPanState.running) return 0;
      StartViewTool(&RectPanState, false, GetNamedCursor("HandCursor"));
      return 1;
    case ASK: return AskViewTool(arg, "Pan", 0);
    case DRW:
      if (RubberState == 1) {
        int x, y;
        RubberPixel(&x, &y);
        DrawLine2D((int)RectPanState.x0, (int)RectPanState.y0, x, y);
      }
      return 1;
    case DEF: return ViewToolClick(&RectPanState);
    case END: {
      double dx = CurrentPoint.x - RectPanState.x0, dy = CurrentPoint.y - RectPanState.y0;
      EndViewTool(&RectPanState, false, true, false);
      PanView(dx, dy);
      return 1;
    }
    case ESC:
      if (RectPanState.running) EndViewTool(&RectPanState, false, true, false);
      return 1;
  }
  return 1;
}
