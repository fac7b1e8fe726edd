// The polygon input of tool code 1 for the polygon sub-types (Poly): vertices clicked one by
// one on the input plane, newest first in TempPoly, with the rubber outline, closing on the
// first vertex, the completion of the drawing styles, Backspace steps and the end that fixes
// the winding; and what the polygon inputs share: the input plane, taking an existing polygon
// or the active contours instead of a drawing (GetContour, PickContourPoly), the contour centre.
#include "interaction/interaction.h"

#include <math.h>

#include "display/disp_device.h"
#include "display/display.h"
#include "geometry/geometry.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "shell/pick_service.h"
#include "shell/status_line_service.h"
#include "surfaces/surfaces.h"

int32_t RepeatedPointCheck = 1;
Vec3 ContourCentre = {0, 0, 0};

PLANE* InputPlane = nullptr;
static Vec3 FirstPoint = {0, 0, 0};
static int PlaneByObjectBase = 0;

// ---- shared helpers ---------------------------------------------------------------------------

static const int kLeavePlaneSubs[] = {4428, 4429, 4430, 4431, 4433, 4438, 4439, 4448, 4449,
                                      4468, 4469, 4470, 4478, 4482, 4483, 4488, 4489, 4517,
                                      4518, 4578, 4579, 4583, 4584, 4585, 4586};

int SubToolMayLeavePlane(int subTool) {
  for (int s : kLeavePlaneSubs)
    if (s == subTool) return 1;
  return 0;
}

int SetPlaneByObjectBase(int value) {
  int previous = PlaneByObjectBase;
  if (value >= 0) PlaneByObjectBase = value ? 1 : 0;
  return previous;
}

PLANE* ChooseInputPlane() {
  POLY* under = PolyUnderCursor();
  if (under && under->plane && !(under->attr & kPolyOnHyperPlane)) return under->plane;
  return CurPlane ? CurPlane : BasePlane;
}

static double PlaneDistance(const PLANE* plane, const Vec3& p) {
  return plane->eq.a * p.x + plane->eq.b * p.y + plane->eq.c * p.z + plane->eq.d;
}

static Vec3 PlaneNormal(const PLANE* plane) {
  return plane ? Vec3{plane->eq.a, plane->eq.b, plane->eq.c} : Vec3{0, 0, 1};
}

double Dist(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return VecLength(&d);
}

void Reproject(VRTX* point) {
  point->viewStamp = 0;
  ProjectVertex(point);
}

static EDGE* LastEdge(POLY* polygon) {
  EDGE* e = polygon ? polygon->edges : nullptr;
  while (e && e->next) e = e->next;
  return e;
}

static Vec3 Projected(const Vec3& p) {
  Vec3 s;
  ProjectPoint(&s, &p);
  return s;
}

void RubberModelLine(const Vec3& a, const Vec3& b) {
  Vec3 p = Projected(a), q = Projected(b);
  DrawLine(&p, &q);
}

// The point a DRW call draws at: where the rubber was drawn while erasing, else the cursor.
const Vec3& RubberDrawPoint() { return RubberOn ? DrawnPoint.point : CurrentPoint.point; }

bool CloseSwitch() { return GetPanelItemState(kItemClosePoly) != 0; }

static void SetClosedFlag(POLY* polygon, bool closed) {
  if (closed)
    polygon->attr |= kPolyClosed;
  else
    polygon->attr &= (uint8_t)~kPolyClosed;
}

// The rectangle spanned by two diagonal corners in the plane, along the plane's own axes (the
// working frame's x axis when the plane is the working plane's): corners a, b-side, b, a-side.
void PlaneRectangle(const PLANE* plane, const Vec3& a, const Vec3& c, Vec3* b, Vec3* d) {
  Vec3 n = PlaneNormal(plane);
  Vec3 u = WorkingFrame.xAxis;
  double along = VecDot(&u, &n);
  Vec3 un = {u.x - along * n.x, u.y - along * n.y, u.z - along * n.z};
  if (VecLength(&un) < 1e-9) un = plane ? plane->uAxis : Vec3{1, 0, 0};
  VecNormalize(&un, &un);
  Vec3 v;
  VecCross(&v, &n, &un);
  Vec3 diag;
  VecSub(&diag, &c, &a);
  double du = VecDot(&diag, &un);
  *b = Vec3{a.x + du * un.x, a.y + du * un.y, a.z + du * un.z};
  *d = Vec3{c.x - du * un.x, c.y - du * un.y, c.z - du * un.z};
}

// The signed area of the outline about the normal (positive: counter-clockwise).
static double SignedArea(POLY* polygon, const Vec3& n) {
  Vec3 sum = {0, 0, 0};
  for (EDGE* e = polygon->edges; e; e = e->next) {
    const Vec3& p = e->point->pos;
    const Vec3& q = (e->next ? e->next : polygon->edges)->point->pos;
    Vec3 c;
    VecCross(&c, &p, &q);
    VecAdd(&sum, &sum, &c);
  }
  return VecDot(&sum, &n) / 2;
}

void GetContourCentre(Vec3* out) { *out = ContourCentre; }

static void ComputeContourCentre(POLY* polygon) {
  Vec3 sum = {0, 0, 0};
  int n = 0;
  for (EDGE* e = polygon ? polygon->edges : nullptr; e; e = e->next, ++n)
    VecAdd(&sum, &sum, &e->point->pos);
  if (n) ContourCentre = Vec3{sum.x / n, sum.y / n, sum.z / n};
}

// An outline of three or more vertices goes on its plane (the shared plane of its equation),
// a non-planar one on the HyperPlane; a line stays loose for the builders.
void PutOutlineOnPlane(POLY* polygon) {
  if (polygon->count < 3 || polygon->plane) return;
  if (polygon->attr & kPolyOnHyperPlane) {
    if (HyperPlane) InsertToPlane(polygon, HyperPlane, 0);
    return;
  }
  FitPolyPlane(polygon, 0);
}

// The vertex list in click order, counter-clockwise about the input plane's normal, closed
// as the switch says; the contour centre and the info line.
int FinishDrawnOutline(bool closed) {
  ClearTempPolyMarks(TempPoly);
  ReversePoly(TempPoly);  // clicked newest first: now in click order
  // two vertices enclose nothing: closed, the line would run out and back along itself (a
  // path would double back on its own curve), so a two-point line stays open whatever the
  // close switch says
  if (TempPoly->count < 3) closed = false;
  SetClosedFlag(TempPoly, closed);
  if (closed && TempPoly->count >= 3 && SignedArea(TempPoly, PlaneNormal(InputPlane)) < 0)
    ReversePoly(TempPoly);
  for (EDGE* e = TempPoly->edges; e; e = e->next) Reproject(e->point);
  TempPoly->viewStamp = 0;
  PutOutlineOnPlane(TempPoly);
  ComputeContourCentre(TempPoly);
  ShowInfo("GetContour: new polygon is defined");
  return 1;
}

void DropTempPoly() {
  if (TempPoly) DeletePoly(TempPoly);
  TempPoly = nullptr;
}

// ---- taking an existing polygon ---------------------------------------------------------------

// 1 while the close-polygon switch is forced: a taken polygon must then be closed.
static bool ClosedOutlineRequired() {
  PanelItem* item = FindItem(kItemClosePoly);
  bool disabled = item ? (GetItemState(kItemClosePoly) & kItemDisabled) != 0
                       : (SetSelectFlags(-1) & 1) != 0 && ToolAppRunning;
  return disabled && CloseSwitch();
}

// The contour polygon made from the curve of a free-form surface through the point the
// surface snapping found under the cursor (hit kinds 5 and 6): the one made already, else one
// made now (a border or iso-curve through the snapped node or edge, or the trim curve it lies
// on); null when the snap gives none.
static POLY* SurfaceHitPolygon(bool make) {
  bool surface = GravityHit.kind == kGravitySurfacePoint || GravityHit.kind == kGravitySurfaceEdge;
  if (!surface) return nullptr;
  if (!GravityHit.polygon && make) SurfaceCurveToPoly(1);
  return GravityHit.polygon;
}

POLY* PickContourPoly(int) {
  if (CurSubTool == kSubCnstrPoints || CurSubTool == kSubTerrainNet) return TempPoly;
  if (POLY* surface = SurfaceHitPolygon(true)) return surface == TempPoly ? nullptr : surface;
  POLY* snapped = SnapHitPolygon();
  if (snapped) {
    if (snapped == TempPoly) return nullptr;
    if (ClosedOutlineRequired() && !(snapped->attr & kPolyClosed)) {
      Warning(kMsgPickCaption, kMsgPickOpen);
      return nullptr;
    }
    return snapped;
  }
  if (GetPanelItemState(kItemShowActiveContours) && ActiveHead && ActiveHead->item) {
    if (IsCalledNested() && ActiveHead->next) {
      if (GetMorePoly()) return reinterpret_cast<POLY*>(kActiveContours);
      Warning(kMsgPickCaption, kMsgPickMany);
      return nullptr;
    }
    Node* first = static_cast<Node*>(ActiveHead->item);
    if (NodeKind(first) == kKindPoly) return static_cast<POLY*>(first);
    POLY** chain = PolyChainOf(first);
    if (chain && *chain) return *chain;
  }
  Warning(kMsgPickCaption, kMsgPickNothing);
  return nullptr;
}

int GetContour(POLY* polygon) {
  if (!polygon) {
    DropTempPoly();
    return 0;
  }
  POLY* surface = SurfaceHitPolygon(false);
  POLY* snapped = surface ? surface : SnapHitPolygon();
  if (surface && polygon == surface) {
    // a contour made from a surface curve: the input's own polygon from now on, unmarked so
    // that the input deletes it when it is done with it
    DropTempPoly();
    TempPoly = TakeSurfaceContour();
    if (IsCalledNested()) ContourCentre = CurrentPoint.point;
    ComputeContourCentre(TempPoly);
    ShowInfo("GetContour: uvpoly is passed");
    return 1;
  }
  if (IsCalledNested()) {
    DropTempPoly();
    if (polygon != reinterpret_cast<POLY*>(kActiveContours)) {
      ContourCentre = snapped ? CurrentPoint.point : polygon->edges->point->pos;
      if (GetDoneBit()) {
        TempPoly = polygon;
        polygon->state |= kStateMark;
        ShowInfo("GetContour: existing polygon is passed");
      } else {
        TempPoly = CopyPoly(polygon, kCopyOne);
        ShowInfo("GetContour: existing polygon is copied");
      }
      ComputeContourCentre(TempPoly);
    }
    return 1;
  }
  if (snapped) {
    DropTempPoly();
    TempPoly = snapped;
    snapped->state |= kStateMark;
    ShowInfo("GetContour: existing polygon is selected");
  } else {
    ShowInfo("GetContour: active polygons are selected");
  }
  return 1;
}

// ---- Poly -------------------------------------------------------------------------------------

static int VertexCount() { return TempPoly ? TempPoly->count : 0; }

static int PolyIni() {
  TempPoly = NewPoly();
  if (!TempPoly) return 0;
  DisableItem(kItemPolyInputBusy);
  InputPlane = ChooseInputPlane();
  SetClosedFlag(TempPoly, CloseSwitch());
  return 1;
}

static int PolyAsk(int arg) {
  switch (arg) {
    case MOV:
      return CurrentPoint.x == DrawnPoint.x && CurrentPoint.y == DrawnPoint.y &&
                     ((TempPoly->attr & kPolyClosed) != 0) == CloseSwitch()
                 ? 0
                 : 1;
    case SUB: return VertexCount() >= 2;
    case TRC: TraceName = "Poly"; return 0;
    case HLP: return VertexCount() ? kPromptPolyNext : kPromptPolyFirst;
    default: return 0;
  }
}

static int PolyDraw() {
  if (!VertexCount()) return 0;
  const Vec3& at = RubberDrawPoint();
  EDGE* newest = TempPoly->edges;
  EDGE* oldest = LastEdge(TempPoly);
  int style = SetPolyDrawStyle(-1);
  int n = VertexCount();
  if (n == 1 && (style == kStyleRect || style == kStyleRectAndParallel)) {
    Vec3 b, d;
    PlaneRectangle(InputPlane, oldest->point->pos, at, &b, &d);
    RubberModelLine(oldest->point->pos, b);
    RubberModelLine(b, at);
    RubberModelLine(at, d);
    RubberModelLine(d, oldest->point->pos);
    return 1;
  }
  for (EDGE* e = newest; e && e->next; e = e->next) RubberModelLine(e->point->pos, e->next->point->pos);
  RubberModelLine(newest->point->pos, at);
  if (n == 2 && style == kStyleRectAndParallel) {
    const Vec3& v0 = oldest->point->pos;
    const Vec3& v1 = newest->point->pos;
    Vec3 fourth = {v0.x + at.x - v1.x, v0.y + at.y - v1.y, v0.z + at.z - v1.z};
    RubberModelLine(at, fourth);
    RubberModelLine(fourth, v0);
  } else if ((TempPoly->attr & kPolyClosed) && n >= 2) {
    RubberModelLine(at, oldest->point->pos);
  }
  return 1;
}

// The plane of the first three vertices becomes the input plane.
static void FitInputPlane() {
  EDGE* a = TempPoly->edges;
  PlaneEq eq;
  if (!PlaneThroughPoints(&a->next->next->point->pos, &a->next->point->pos, &a->point->pos, &eq))
    return;
  PLANE* plane = FindPlane(&eq, nullptr);
  if (plane) InputPlane = plane;
}

// Whether the point lies on the line through the two newest vertices.
static bool OnNewestLine(const Vec3& p) {
  const Vec3& a = TempPoly->edges->next->point->pos;
  const Vec3& b = TempPoly->edges->point->pos;
  Vec3 ab, ap, c;
  VecSub(&ab, &b, &a);
  VecSub(&ap, &p, &a);
  double len = VecLength(&ab);
  if (len < kSamePointTol) return false;
  VecCross(&c, &ab, &ap);
  return VecLength(&c) / len < kSamePointTol;
}

static int PolyDef(int flags) {
  Vec3 p = CurrentPoint.point;
  bool right = (flags & kClickRight) != 0, twice = (flags & kClickDouble) != 0;
  int n = VertexCount();
  if (n == 0) FirstPoint = p;
  if ((TempPoly->attr & kPolyClosed) && n >= 3 &&
      Dist(p, LastEdge(TempPoly)->point->pos) < kSamePointTol)
    return 0;
  if (RepeatedPointCheck && n > 0 && Dist(p, TempPoly->edges->point->pos) < kSamePointTol) {
    if (twice || right) {
      int style = SetPolyDrawStyle(-1);
      if (n >= 3 || (n == 2 && (!CloseSwitch() || style == kStyleRectAndParallel)) ||
          (n == 1 && PickContourPoly(1)))
        return 0;
    }
    Beep();
    return 1;
  }
  if (RepeatedPointCheck && n >= 2 && OnNewestLine(p)) {
    TempPoly->edges->point->pos = p;
    Reproject(TempPoly->edges->point);
    return right ? 0 : 1;
  }
  if (InputPlane && fabs(PlaneDistance(InputPlane, p)) >= kOffPlaneTol) {
    if (!SubToolMayLeavePlane(CurSubTool)) {
      Warning(kMsgPlaneCaption, kMsgOffPlane);
      TraceToFile("Poly: point %.6f %.6f %.6f off the input plane\n", p.x, p.y, p.z);
      return 1;
    }
    if (n + 1 >= 3) TempPoly->attr |= kPolyNonPlanarFlags;
  }
  if (!InsertVertexBefore(TempPoly, TempPoly->edges, &p)) return -1;
  ClearVertexMark(TempPoly->edges);
  ++n;
  if (n == 3 && !(TempPoly->attr & kPolyOnHyperPlane)) FitInputPlane();
  if (SetOneClickFixing(-1)) ClearFixingAndLocks();
  if (right) {
    if (n > 1) return 0;
    return PickContourPoly(1) ? 0 : -1;
  }
  return 1;
}

static void PolyBackStep() {
  if (VertexCount() < 2) return;
  EDGE* second = TempPoly->edges->next;
  Reproject(second->point);
  SetCursorToViewPoint((int)floor(second->point->proj.x + 0.5),
                       (int)floor(second->point->proj.y + 0.5));
  RemoveEdge(TempPoly->edges, TempPoly);
  EDGE* newest = TempPoly->edges;
  RefPoint = newest->point->pos;
  if (newest->next) {
    Vec3 d;
    VecSub(&d, &newest->point->pos, &newest->next->point->pos);
    if (VecLength(&d) > 0) {
      VecNormalize(&d, &d);
      RefDirection = d;
    }
  }
  RefPointSet = 2;
  if (TempPoly->count == 2) TempPoly->attr &= (uint8_t)~kPolyNonPlanarFlags;
}

// The two vertices of a line: off the input plane they need a plane of their own.
static int EndTwoVertices() {
  const Vec3& a = LastEdge(TempPoly)->point->pos;
  const Vec3& b = TempPoly->edges->point->pos;
  bool off = InputPlane && (fabs(PlaneDistance(InputPlane, a)) >= kOffPlaneTol ||
                            fabs(PlaneDistance(InputPlane, b)) >= kOffPlaneTol);
  if (off) {
    Vec3 d, n = PlaneNormal(InputPlane), normal;
    VecSub(&d, &b, &a);
    VecCross(&normal, &d, &n);
    if (VecLength(&normal) < kSamePointTol) {
      if (!SubToolMayLeavePlane(CurSubTool)) {
        Warning(kMsgPlaneCaption, kMsgNoLinePlane);
        DropTempPoly();
        return 0;
      }
      TempPoly->attr |= kPolyNonPlanarFlags;
    }
    return 1;
  }
  int style = SetPolyDrawStyle(-1);
  if (style == kStyleRect || style == kStyleRectAndParallel) {
    Vec3 corner2, corner4;
    PlaneRectangle(InputPlane, a, b, &corner2, &corner4);
    // two points on a line along one of the plane's axes span no rectangle: its corners would
    // fall on the points themselves and the outline, cleaned of them, would come back as two
    // vertices on the first point (a path of two points could not be drawn so); they stay the
    // line the rubber showed
    if (Dist(corner2, a) < kSamePointTol || Dist(corner2, b) < kSamePointTol) return 1;
    // newest first: a, corner2, b, corner4 in click order
    EDGE* oldest = LastEdge(TempPoly);
    if (!InsertVertexBefore(TempPoly, oldest, &corner2)) return 0;
    if (!InsertVertexBefore(TempPoly, TempPoly->edges, &corner4)) return 0;
    TempPoly->attr |= kPolyClosed;
  }
  return 1;
}

static int PolyEnd() {
  EnableItem(kItemPolyInputBusy);
  int n = VertexCount();
  bool closed = TempPoly && (TempPoly->attr & kPolyClosed);
  if (n <= 1) {
    if (CurSubTool != kSubCnstrPoints && CurSubTool != kSubTerrainNet)
      return GetContour(PickContourPoly(1));
    ClearTempPolyMarks(TempPoly);
    return TempPoly ? 1 : 0;
  }
  if (n == 2) {
    if (!EndTwoVertices()) return 0;
    closed = (TempPoly->attr & kPolyClosed) != 0;
  } else if (n == 3 && SetPolyDrawStyle(-1) == kStyleRectAndParallel) {
    EDGE* v2 = TempPoly->edges;
    const Vec3& p0 = v2->next->next->point->pos;
    const Vec3& p1 = v2->next->point->pos;
    const Vec3& p2 = v2->point->pos;
    Vec3 fourth = {p0.x + p2.x - p1.x, p0.y + p2.y - p1.y, p0.z + p2.z - p1.z};
    if (!InsertVertexBefore(TempPoly, TempPoly->edges, &fourth)) return 0;
    closed = true;
  } else if (n > 3) {
    // a last vertex on the line of the first edge is dropped
    EDGE* first = LastEdge(TempPoly);
    const Vec3& a = first->point->pos;
    const Vec3& b = first->prev ? first->prev->point->pos : a;
    Vec3 ab, ap, c;
    VecSub(&ab, &b, &a);
    VecSub(&ap, &TempPoly->edges->point->pos, &a);
    VecCross(&c, &ab, &ap);
    double len = VecLength(&ab);
    if (len > kSamePointTol && VecLength(&c) / len < kSamePointTol)
      RemoveEdge(TempPoly->edges, TempPoly);
  }
  return FinishDrawnOutline(closed);
}

int32_t Poly(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return PolyIni();
    case ASK: return TempPoly || arg == TRC || arg == HLP ? PolyAsk(arg) : 0;
    case DRW: return TempPoly ? PolyDraw() : 0;
    case MOV:
      if (TempPoly) SetClosedFlag(TempPoly, CloseSwitch());
      return 1;
    case DEF: return TempPoly ? PolyDef(arg) : -1;
    case TRF:
      for (EDGE* e = TempPoly ? TempPoly->edges : nullptr; e; e = e->next) Reproject(e->point);
      return 1;
    case SUB: PolyBackStep(); return 1;
    case ESC:
      EnableItem(kItemPolyInputBusy);
      DropTempPoly();
      return 1;
    case END: return PolyEnd();
    default: return 0;
  }
}
