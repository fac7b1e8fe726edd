// The cursor point of the view: every mouse position becomes a 3D point on the working plane
// or the picked face, pulled onto a vertex or edge by gravity and placed on the status-line
// constraints. Owns the current and shown cursor states, the snap ring and plane-foot marks
// drawn into the picture, the tracking of the mouse over the drawing area, the nudging of the
// pointer, the peeling of polygons under the cursor and the Original Constraints command.
#include "shell/shell.h"

#include <math.h>

#include "colour/colour.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "objects/objects.h"
#include "surfaces/surfaces.h"
#include "terrain/terrain.h"

CursorState CurrentCursor = {};
CursorState ShownCursor = {};
Vec3 CursorModelPoint = {0, 0, 0};
int32_t CursorModelPointValid = 0;
int32_t SnapMarkShown = 0, FootMarkShown = 0;
int32_t CursorInside = 0;
HCURSOR (*ComposeCursorHook)() = nullptr;
HCURSOR (*InvalidCursorHook)() = nullptr;
HCURSOR ViewCursorShape = nullptr;

static int32_t FootMarkX = 0, FootMarkY = 0;
static int32_t MarkPenX = 0, MarkPenY = 0;
static HCURSOR SavedCursor = nullptr;
static HWND WindowLastEntered = nullptr, WindowBeforeView = nullptr;

const int kToolZoomView = 65, kToolZoomRectangle = 15;
const double kOnPlaneTol = 0.001;
const double kAlongRay = 0.999999;

static int32_t RoundMark(double v) { return (int32_t)trunc(v + 0.5); }
static double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// ---- the view cursor shape ----------------------------------------------------------------------

static int CurrentToolCode() { return ConstrActive ? CurConstr : NextConstr; }

static void ShowViewCursor(HCURSOR shape) {
  if (!shape) shape = ProgramArrowCursor();
  ViewCursorShape = shape;
  if (CursorInside && GetCursor() != shape) SetCursor(shape);
}

static HCURSOR ToolCursor() {
  int code = CurrentToolCode();
  if (code == kToolZoomView || code == kToolZoomRectangle) return ProgramArrowCursor();
  return ComposeCursorHook ? ComposeCursorHook() : ProgramArrowCursor();
}

// ---- the point on the edge of a gravity hit -----------------------------------------------------

int NearestLinePointToRay(const Vec3* p0, const Vec3* p1, Vec3* out) {
  Vec3 screen = {CursorPoint.x, CursorPoint.y, 0}, a, b;
  ScreenToModelFlat(&b, &screen);
  if (ViewTransform.ViewInUse.perspective) {
    a = ViewTransform.ViewInUse.eye;
  } else {
    screen.z = -1;
    ScreenToModelFlat(&a, &screen);
  }
  Vec3 r, e, d;
  VecSub(&d, &b, &a);
  VecNormalize(&r, &d);
  VecSub(&d, p1, p0);
  VecNormalize(&e, &d);
  double c = Dot(e, r);
  if (fabs(c) > kAlongRay) return 0;
  Vec3 w;
  VecSub(&w, p0, &a);
  double t = (Dot(w, r) * c - Dot(w, e)) / (1 - c * c);
  if (t < 0) t = 0;
  *out = Vec3{p0->x + e.x * t, p0->y + e.y * t, p0->z + e.z * t};
  return 1;
}

int GetGravityEdgePoint(Vec3* out) {
  POLY* p = GravityHit.polygon;
  if (!p || !GravityHit.point) return 0;
  int count = p->count, k = 0;
  for (EDGE* e = p->edges; e && k < count; e = e->next, ++k) {
    if (e->point != GravityHit.point) continue;
    EDGE* next = k + 1 < count ? e->next : (p->attr & kPolyClosed) ? p->edges : nullptr;
    if (!next) return 0;
    return NearestLinePointToRay(&e->point->pos, &next->point->pos, out);
  }
  return 0;
}

// ---- the cursor point ---------------------------------------------------------------------------

// The gravity hit's point: 1 when it moved the cursor point there.
static int TakeGravityPoint() {
  switch (GravityHit.kind) {
    case kGravityEdge:
      return GetGravityEdgePoint(&CursorModelPoint);
    case kGravityPoint:
      if (!GravityHit.point) return 0;
      CursorModelPoint = GravityHit.point->pos;
      return 1;
    case kGravityTerrainPoint:
    case kGravityTerrainEdge:
      return TerrainSnapPoint(&CursorModelPoint);
    case kGravitySurfacePoint:
    case kGravitySurfaceEdge:
      return SurfaceGravityPoint(&CursorModelPoint);
    case kGravityToolPoint:
      CursorModelPoint = GravityToolPosition;
      return 1;
    default:
      return 0;
  }
}

static int CursorPointOnPlanes(int x, int y);

// The library object under the cursor: from the picked polygon, else the gravity hit's, else
// the current surface polygon, up the fathers to the first object element with a library name.
static const int kMaxFatherSteps = 64;

static void FindObjectUnderCursor() {
  Node* node = LastSelPoly;
  if (!node && GravityHit.kind != kGravityNone) node = GravityHit.polygon;
  if (!node) node = GetCurSurfacePoly();
  Node* object = nullptr;
  for (int step = 0; node && step < kMaxFatherSteps; ++step) {
    if (NodeKind(node) == kKindObjct && static_cast<OBJCT*>(node)->libName) {
      object = node;
      break;
    }
    if (node == &ModelHead || node == &CnstrHead) break;
    node = GetFather(node);
  }
  ShowObjectUnderCursor(object);
}

// The terrain's plane lent as the last selected plane goes back to the base plane whatever
// the cursor point's computation gave.
int CursorPointAt(int x, int y) {
  int valid = CursorPointOnPlanes(x, y);
  if (LastSelPlane && LastSelPlane == TerrainPlane()) LastSelPlane = BasePlane;
  return valid;
}

static int CursorPointOnPlanes(int x, int y) {
  CursorPoint = Vec2{(double)x, (double)y};
  PickPolyAt(x, y);
  Vec3 p;
  int found;
  if (GetPanelItemState(kItem3DCursor)) {
    found = LastSelPlane ? ScreenPointOnPlane(&p, LastSelPlane, x, y) : 0;
    if (CurrentTerrain) found = TerrainUnderCursor(&p, x, y, found);
  } else {
    LastSelPlane = CurPlane;
    found = CurPlane ? ScreenPointOnPlane(&p, CurPlane, x, y) : 0;
  }
  if (found) CursorModelPoint = p;
  int moved = 0;
  if (found && GravityEnabled) {
    Vec3 kept = CursorModelPoint;
    if (GravityRestart) GravitySearch();
    if (TakeGravityPoint() && GravityHitVisible(&CursorModelPoint)) moved = ModifyGravPosition();
    if (moved)
      moved = 1;
    else
      CursorModelPoint = kept;
  }
  FindObjectUnderCursor();
  CursorState& s = CurrentCursor;
  s.gravityPoint = CursorModelPoint;
  if (!moved) moved = ModifyPosition(x, y, found);
  if (!moved && !found) {
    CursorModelPointValid = 0;
    int code = CurrentToolCode();
    bool zoom = code == kToolZoomView || code == kToolZoomRectangle;
    ShowViewCursor(zoom ? ProgramArrowCursor()
                        : InvalidCursorHook ? InvalidCursorHook() : ProgramArrowCursor());
    return 0;
  }
  CursorModelPointValid = 1;
  s.cursorPoint = CursorModelPoint;
  s.mouseX = x;
  s.mouseY = y;
  s.markX = x;
  s.markY = y;
  if (moved) {
    Vec3 screen;
    ProjectPoint(&screen, &CursorModelPoint);
    s.markX = RoundMark(screen.x);
    s.markY = RoundMark(screen.y);
  }
  ShowViewCursor(ToolCursor());
  return 1;
}

void ViewCursorPoint(int x, int y, ViewCursorRecord* out) {
  bool forBlock = CoordInput.savedState != nullptr;
  if (!forBlock) {
    CursorInside = 1;
    GravityEnabled = GetPanelItemState(kItemGravityActive) ? 1 : 0;
    CursorPoint = Vec2{(double)x, (double)y};
    if (GravityHit.kind == kGravityNone || !GravityRecheck()) ClearGravity();
  }
  int valid = CursorPointAt(x, y);
  out->point = CursorModelPoint;
  out->x = x;  // the mouse position, as the tools take it; the mark position is the state's
  out->y = y;
  out->valid = valid;
  out->freePoint = CurrentCursor.gravityPoint;
  out->freeValid = valid;
  out->direction = CursorDirection;
  out->directionValid = CursorDirectionValid;
  if (forBlock) return;
  UpdateCoordDisplay(valid);
  ShowCursorMarks();
}

void InstallCursorPoint() { ComputeCursorPoint = ViewCursorPoint; }

// ---- the marks ----------------------------------------------------------------------------------

static void MarkMoveTo(int x, int y) {
  MarkPenX = x;
  MarkPenY = y;
}

static void MarkLineTo(int x, int y) {
  DrawLine2D(MarkPenX, MarkPenY, x, y);
  MarkMoveTo(x, y);
}

// The draw state around the marks: the view's display context, aux mode, the XOR switch.
struct MarkDrawScope {
  HDC dc;
  int mode, colour, xorDraw;
};

static bool BeginMarkDraw(MarkDrawScope* s, int erase) {
  if (!ViewWindow) return false;
  s->dc = GetDispDC(ViewWindow);
  s->mode = SetDrawMode(kModeAux);
  s->colour = SetDrawColor(InvDrawIndex);
  s->xorDraw = SetXorDraw(erase);
  return true;
}

static void EndMarkDraw(const MarkDrawScope& s) {
  FlushAuxRect();
  SetXorDraw(s.xorDraw);
  SetDrawColor(s.colour);
  SetDrawMode(s.mode);
  if (s.dc) ReleaseDispDC(ViewWindow, s.dc);
}

static void DrawOctagon(int mx, int my, int k) {
  const int a = k + 3, b = k + 1;
  MarkMoveTo(mx - a, my - b);
  MarkLineTo(mx - b, my - a);
  MarkLineTo(mx + b, my - a);
  MarkLineTo(mx + a, my - b);
  MarkLineTo(mx + a, my + b);
  MarkLineTo(mx + b, my + a);
  MarkLineTo(mx - b, my + a);
  MarkLineTo(mx - a, my + b);
  MarkLineTo(mx - a, my - b);
}

static void DrawSnapRing(int mx, int my, int erase) {
  MarkDrawScope s;
  if (!BeginMarkDraw(&s, erase)) return;
  DrawOctagon(mx, my, 0);
  SetDrawColor(CursorIndex);
  DrawOctagon(mx, my, 1);
  EndMarkDraw(s);
}

static void DrawFootMark(int fx, int fy, int erase) {
  MarkDrawScope s;
  if (!BeginMarkDraw(&s, erase)) return;
  MarkMoveTo(fx - 3, fy);
  MarkLineTo(fx, fy + 3);
  MarkLineTo(fx + 3, fy);
  MarkLineTo(fx, fy - 3);
  MarkLineTo(fx - 3, fy);
  SetDrawColor(CursorIndex);
  MarkMoveTo(fx - 1, fy);
  MarkLineTo(fx - 5, fy);
  MarkMoveTo(fx + 1, fy);
  MarkLineTo(fx + 5, fy);
  MarkMoveTo(fx, fy - 1);
  MarkLineTo(fx, fy - 5);
  MarkMoveTo(fx, fy + 1);
  MarkLineTo(fx, fy + 5);
  EndMarkDraw(s);
}

int GetPlaneFootPoint(int* fx, int* fy) {
  if (!CurPlane || !CursorModelPointValid) return 0;
  const PLANE& plane = *CurPlane;
  Vec3 n = {plane.eq.a, plane.eq.b, plane.eq.c};
  const Vec3& p = CurrentCursor.cursorPoint;
  Vec3 fromOrigin;
  VecSub(&fromOrigin, &p, &plane.origin);
  if (fabs(Dot(fromOrigin, n)) < kOnPlaneTol) return 0;
  double g = Dot(n, p) + plane.eq.d;
  Vec3 foot = {p.x - n.x * g, p.y - n.y * g, p.z - n.z * g}, screen;
  ProjectPoint(&screen, &foot);
  *fx = RoundMark(screen.x);
  *fy = RoundMark(screen.y);
  return 1;
}

static bool MarkMoved(const CursorState& s) { return s.markX != s.mouseX || s.markY != s.mouseY; }

void RedrawCursorMarks() {
  SnapMarkShown = 0;
  const CursorState& s = CurrentCursor;
  if (MarkMoved(s)) {
    DrawSnapRing(s.markX, s.markY, 0);
    SnapMarkShown = 1;
  }
  int fx, fy;
  if (!FootMarkShown && GetPlaneFootPoint(&fx, &fy)) {
    FootMarkX = fx;
    FootMarkY = fy;
    DrawFootMark(fx, fy, 0);
    FootMarkShown = 1;
  }
  ShownCursor = CurrentCursor;
}

void ShowCursorMarks() {
  const CursorState& s = CurrentCursor;
  if (MarkMoved(s)) {
    if (!SnapMarkShown) {
      DrawSnapRing(s.markX, s.markY, 0);
    } else if (ShownCursor.markX != s.markX || ShownCursor.markY != s.markY) {
      DrawSnapRing(ShownCursor.markX, ShownCursor.markY, 1);
      DrawSnapRing(s.markX, s.markY, 0);
    }
    SnapMarkShown = 1;
  } else if (SnapMarkShown) {
    DrawSnapRing(ShownCursor.markX, ShownCursor.markY, 1);
    SnapMarkShown = 0;
  }
  int fx, fy;
  if (GetPlaneFootPoint(&fx, &fy)) {
    if (FootMarkShown) DrawFootMark(FootMarkX, FootMarkY, 1);
    FootMarkX = fx;
    FootMarkY = fy;
    DrawFootMark(fx, fy, 0);
    FootMarkShown = 1;
  } else if (FootMarkShown) {
    DrawFootMark(FootMarkX, FootMarkY, 1);
    FootMarkShown = 0;
  }
  ShownCursor = CurrentCursor;
}

void EraseCursorMarks() {
  if (SnapMarkShown) {
    DrawSnapRing(ShownCursor.markX, ShownCursor.markY, 1);
    SnapMarkShown = 0;
  }
  if (FootMarkShown) {
    DrawFootMark(FootMarkX, FootMarkY, 1);
    FootMarkShown = 0;
  }
}

// ---- the mouse over the view --------------------------------------------------------------------

// A window of this program (a panel, a dialog) that covers a view client point, else null.
static HWND WindowOverViewPoint(int x, int y) {
  if (!ViewWindow) return nullptr;
  POINT p = {x, y};
  KX_CHECK(ClientToScreen(ViewWindow, &p));
  HWND over = WindowFromPoint(p);
  if (!over || over == ViewWindow) return nullptr;
  DWORD process = 0;
  GetWindowThreadProcessId(over, &process);
  return process == GetCurrentProcessId() ? over : nullptr;
}

static bool InsideView(int x, int y) {
  RECT r;
  if (!ViewWindow || !KX_CHECK(GetClientRect(ViewWindow, &r))) return false;
  return x >= r.left && y >= r.top && x < r.right && y < r.bottom;
}

int GetViewCursorPos(int* x, int* y) {
  POINT p = {0, 0};
  GetCursorPos(&p);
  if (ViewWindow) KX_CHECK(ScreenToClient(ViewWindow, &p));
  *x = p.x;
  *y = p.y;
  return InsideView(p.x, p.y) && !WindowOverViewPoint(p.x, p.y) ? 1 : 0;
}

static void LeaveView() {
  if (SavedCursor) SetCursor(SavedCursor);
  GravityEnabled = 0;
  CursorInside = 0;
  if (WindowBeforeView) {
    WindowLastEntered = WindowBeforeView;
    WindowBeforeView = nullptr;
  } else {
    WindowLastEntered = nullptr;
  }
}

void TrackViewCursor(int x, int y, WPARAM wParam, LPARAM lParam) {
  if (!InsideView(x, y)) {
    LeaveView();
    return;
  }
  if (HWND over = WindowOverViewPoint(x, y)) {
    LeaveView();
    SendMessageA(over, WM_MOUSEMOVE, wParam, lParam);
    return;
  }
  if (WindowLastEntered != ViewWindow) {
    WindowBeforeView = WindowLastEntered;
    WindowLastEntered = ViewWindow;
    HCURSOR shape = ViewCursorShape ? ViewCursorShape : ProgramArrowCursor();
    SavedCursor = SetCursor(shape);
    GravityEnabled = GetPanelItemState(kItemGravityActive) ? 1 : 0;
  }
  CursorInside = 1;
}

// After the view was painted: when the view changed while the mouse was over it, the pointer
// follows the cursor point to its new screen position (when that lies in the drawing area and
// no window of the program covers it); otherwise the mouse counts as inside while it stays over
// the drawing area. While inside, the marks the painting wiped are drawn again.
void CursorMarksAfterPaint(int viewChanged) {
  int inside = 0, x = 0, y = 0;
  if (!CursorModelPointValid) {
    // no cursor point: nothing to follow and no marks
  } else if (viewChanged) {
    if (ViewWindow && WindowUnderMouse == ViewWindow && GetViewCursorPos(&x, &y)) {
      Vec3 screen;
      ProjectPoint(&screen, &CursorModelPoint);
      int sx = RoundMark(screen.x), sy = RoundMark(screen.y);
      if (InsideView(sx, sy) && !WindowOverViewPoint(sx, sy)) {
        inside = 1;
        SetCursorToViewPoint(sx, sy);
      }
    }
  } else {
    inside = CursorInside && GetViewCursorPos(&x, &y);
  }
  CursorInside = inside;
  if (inside) RedrawCursorMarks();
}

void SendCursorMoved() {
  if (ViewWindow) SendMessageA(ViewWindow, kViewMsgCursorMoved, 0, 0);
}

int NudgeCursor(int dx, int dy) {
  if (!CursorInside || !ViewWindow) return 0;
  RECT r;
  if (!KX_CHECK(GetClientRect(ViewWindow, &r))) return 0;
  int x = (int)CursorPoint.x + dx, y = (int)CursorPoint.y + dy;
  if (dx < 0 && x < r.left) x = r.left;
  if (dx > 0 && x >= r.right) x = r.right - 1;
  if (dy < 0 && y < r.top) y = r.top;
  if (dy > 0 && y >= r.bottom) y = r.bottom - 1;
  POINT p = {x, y};
  KX_CHECK(ClientToScreen(ViewWindow, &p));
  SetCursorPos(p.x, p.y);
  CursorPoint = Vec2{(double)x, (double)y};
  ClearGravity();
  SendCursorMoved();
  return 1;
}

void RestoreConstraints(int flag) {
  if (flag == 0 && ConstrActive && AskRubber(HOME) == ASKED_FEATURE_HANDLED &&
      CallRubberProc(HOM, 0))
    return;
  ClearFixingAndLocks();
}

// ---- peeling polygons under the cursor ----------------------------------------------------------

const double kNoDepthLimit = 1e10;

// The depth of a plane's screen plane under the cursor: 1 when defined.
static int PlaneDepthAtCursor(PLANE* plane, double* depth) {
  UpdatePlaneView(plane);
  const PlaneEq& s = plane->viewEq;
  if (fabs(s.c) <= 1e-8) return 0;
  *depth = -(s.a * CursorPoint.x + s.d + s.b * CursorPoint.y) / s.c;
  return 1;
}

static bool BoxHoldsCursor(const POLY* p) {
  return CursorPoint.x >= p->screenMin.x && CursorPoint.x <= p->screenMax.x &&
         CursorPoint.y >= p->screenMin.y && CursorPoint.y <= p->screenMax.y;
}

// The peeled polygon to bring back: the deepest one under the cursor that does not lie behind
// the picked plane.
static POLY* PeeledUnderCursor() {
  double limit;
  if (LastSelPlane == BasePlane && !LastSelPoly)
    limit = kNoDepthLimit;
  else if (!LastSelPlane || !PlaneDepthAtCursor(LastSelPlane, &limit))
    return nullptr;
  POLY* best = nullptr;
  double bestDepth = -kNoDepthLimit;
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    double depth;
    if (!PlaneDepthAtCursor(plane, &depth) || !(depth > bestDepth) || depth > limit) continue;
    for (LINK* c = plane->members; c; c = c->next) {
      Node* item = static_cast<Node*>(c->item);
      if (!item || NodeKind(item) != kKindPoly) continue;
      POLY* p = static_cast<POLY*>(item);
      if (!(p->state & kStateNotShown) || (p->attr & kPolyCnstr)) continue;
      UpdatePolyView(p);
      if (!BoxHoldsCursor(p) || ScreenPointInPoly(p, CursorPoint.x, CursorPoint.y) != 0) continue;
      best = p;
      bestDepth = depth;
      break;
    }
  }
  // peeled free-form faces are found through their triangles; the deeper one wins (the pick
  // leaves the current surface polygon as it was)
  POLY* keptSurface = GetCurSurfacePoly();
  for (LINK* c = DepthListHead; c; c = c->next) {
    POLY* p = static_cast<POLY*>(c->item);
    if (!p || !(p->state & kStateNotShown) || !p->surface || !p->surface->triangles) continue;
    double depth = kNoDepthLimit;
    if (PickSurfaceTriangle(p, (int)CursorPoint.x, (int)CursorPoint.y, &depth) &&
        depth > bestDepth) {
      best = p;
      bestDepth = depth;
    }
  }
  SetCurSurfacePoly(keptSurface);
  return best;
}

void PeelAtCursor(int mode) {
  POLY* savedPoly = LastSelPoly;
  PLANE* savedPlane = LastSelPlane;
  if (!GetPanelItemState(kItem3DCursor)) PickPolyAt((int)CursorPoint.x, (int)CursorPoint.y);
  POLY* changed = nullptr;
  if (mode == 0) {
    changed = LastSelPoly ? LastSelPoly : GetCurSurfacePoly();
    if (changed) changed->state |= kStateNotShown;
  } else {
    changed = PeeledUnderCursor();
    if (changed) changed->state &= (uint8_t)~kStateNotShown;
  }
  LastSelPoly = savedPoly;
  LastSelPlane = savedPlane;
  if (!changed) return;
  EraseDisplayedPoly(changed);
  RedisplayPoly(changed, 0);
  if (ViewWindow) DrawModel(changed);  // its screen box
  ClearGravity();
  SendCursorMoved();
}
