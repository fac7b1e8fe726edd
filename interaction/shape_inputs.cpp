// The polygon input of tool code 1 for the rectangle sub-type (RectPoly: a corner, the next
// corner and the side) and the regular polygon sub-types (RegularPoly: by one side, by centre
// and corner, by a diameter, each plain or doubled, with the optional cut of a wedge, by whole
// steps or, with Shift, by any angle), and
// PPoly, which runs one of them for a tool that draws in a vertical plane.
#include "interaction/interaction.h"

#include <math.h>

#include <initializer_list>
#include <vector>

#include "display/display.h"
#include "geometry/geometry.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/status_line_service.h"

static const double kPi = 3.14159265358979323846;

// The corner radius and the cut angle in degrees: the status values 3 and 4 of the cut step
// (the status line shows them once it has value fields).
double RegularPolyValues[2] = {0, 0};
int32_t RegularPolyNested = 0;
static void SetStatusValue(int which, double value) { RegularPolyValues[which - 3] = value; }

static Vec3 Projected(const Vec3& p) {
  Vec3 s;
  ProjectPoint(&s, &p);
  return s;
}

static void SetClosedFlag(POLY* polygon, bool closed) {
  if (closed)
    polygon->attr |= kPolyClosed;
  else
    polygon->attr &= (uint8_t)~kPolyClosed;
}

static void ClearPoly(POLY* polygon) {
  while (polygon->edges) RemoveEdge(polygon->edges, polygon);
}

static bool AppendAt(POLY* polygon, const Vec3& p) {
  EDGE* e = AppendNewVertex(polygon);
  if (!e) return false;
  e->point->pos = p;
  Reproject(e->point);
  return true;
}

// The list is made in click order; FinishDrawnOutline expects newest first.
static void ToNewestFirst(POLY* polygon) { ReversePoly(polygon); }

POLY* CopyPolyOutline(POLY* polygon, int flags) {
  if (!polygon) return nullptr;
  int copy = kCopyOne;
  if (flags & kCopyNewPoints) copy |= kCopyNewPoints | kCopyFlags;
  return CopyPoly(polygon, copy);
}

// ---- RectPoly ---------------------------------------------------------------------------------

static Vec3 RectCorner[4];
static bool RectFixed = false;  // the cursor is held to the plane square to the first side

// The cursor held to the plane through the second corner square to the first side, so that
// the third point gives a rectangle.
static void FixRectSide() {
  Vec3 side;
  VecSub(&side, &RectCorner[1], &RectCorner[0]);
  if (VecLength(&side) < kSamePointTol) return;
  VecNormalize(&side, &side);
  FixCursorPlane(&RectCorner[1], &side, 2);
  RectFixed = true;
}

static void UnfixRectSide() {
  if (RectFixed) ClearFixing();
  RectFixed = false;
}

// The third point taken square to the first side: the rectangle's third corner.
static Vec3 SquareThird(const Vec3& p) {
  Vec3 side, rel;
  VecSub(&side, &RectCorner[1], &RectCorner[0]);
  VecNormalize(&side, &side);
  VecSub(&rel, &p, &RectCorner[1]);
  double along = VecDot(&rel, &side);
  return Vec3{p.x - along * side.x, p.y - along * side.y, p.z - along * side.z};
}

static void RectFromThird(const Vec3& p) {
  RectCorner[2] = SquareThird(p);
  RectCorner[3] = Vec3{RectCorner[0].x + RectCorner[2].x - RectCorner[1].x,
                       RectCorner[0].y + RectCorner[2].y - RectCorner[1].y,
                       RectCorner[0].z + RectCorner[2].z - RectCorner[1].z};
}

static int RectDef(int flags) {
  const Vec3& p = CurrentPoint.point;
  if (RubberState == 0) {
    RectCorner[0] = p;
    RubberState = 1;
    return flags & kClickRight ? 0 : 1;
  }
  if (RubberState == 1) {
    if (Dist(p, RectCorner[0]) < kSamePointTol) {
      Beep();
      return 1;
    }
    RectCorner[1] = p;
    RubberState = 2;
    FixRectSide();
    return 1;
  }
  Vec3 third = SquareThird(p);
  if (Dist(third, RectCorner[1]) < kSamePointTol) {
    Beep();
    return 1;
  }
  RectFromThird(p);
  RubberState = 3;
  return 0;
}

static int RectDraw() {
  const Vec3& at = RubberDrawPoint();
  if (RubberState == 1) {
    RubberModelLine(RectCorner[0], at);
    return 1;
  }
  if (RubberState == 2) {
    RectFromThird(at);
    for (int i = 0; i < 4; ++i) RubberModelLine(RectCorner[i], RectCorner[(i + 1) % 4]);
    return 1;
  }
  return 0;
}

static int RectEnd() {
  EnableItem(kItemPolyInputBusy);
  if (RubberState < 3) {
    if (RubberState >= 1 && !TempPoly->edges) AppendAt(TempPoly, RectCorner[0]);
    return GetContour(PickContourPoly(1));
  }
  for (int i = 0; i < 4; ++i)
    if (!AppendAt(TempPoly, RectCorner[i])) return 0;
  ToNewestFirst(TempPoly);
  return FinishDrawnOutline(true);
}

int32_t RectPoly(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      TempPoly = NewPoly();
      if (!TempPoly) return 0;
      DisableItem(kItemPolyInputBusy);
      InputPlane = ChooseInputPlane();
      RubberState = 0;
      RectFixed = false;
      return 1;
    case ASK:
      switch (arg) {
        case MOV: return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y;
        case TRC: TraceName = "RectPoly"; return 0;
        case HLP: return kPromptRect + RubberState;
        case HOME: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case DRW: return RectDraw();
    case DEF: return RectDef(arg);
    case HOM:
      if (RubberState != 2) return 0;
      FixRectSide();
      return 1;
    case ESC:
      UnfixRectSide();
      EnableItem(kItemPolyInputBusy);
      DropTempPoly();
      return 1;
    case END:
      UnfixRectSide();
      return TempPoly ? RectEnd() : 0;
    default: return 0;
  }
}

// ---- the frame and angle of the regular polygon's cut ---------------------------------------

namespace {

// The cut's frame: the axis through the centre, the start vertex, the side count and the kind
// of outline; the sweep direction and the values given last.
struct CutFrameRecord {
  LineRecord axis;
  Vec3 start;
  int sides;
  bool closed, doubled;
  int direction;  // +1 or -1: the side to which the cursor first moves from the start vertex
  int lastSide;   // the sign of the last sine part that was not 0
  double cut, from;
  int step;        // whole steps cut, 0 for a free angle
  double spacing;  // the angle between neighbouring points of the kept arc
  bool inside;     // the cursor lies within the circle through the start vertex
};
CutFrameRecord Cut = {};
const double kLeastCutAngle = 0.0349;  // two degrees: a smaller cut counts as none

}  // namespace

void SetRegularPolyFrame(const Vec3* axis, const Vec3* centre, const Vec3* start, int sides,
                         int closed, int doubled) {
  Cut = CutFrameRecord{};
  Cut.axis.point = *centre;
  Cut.axis.direction = *axis;
  if (VecLength(axis) > 1e-12) VecNormalize(&Cut.axis.direction, axis);
  Cut.start = *start;
  Cut.sides = sides < 3 ? 3 : sides;
  Cut.closed = closed != 0;
  Cut.doubled = doubled != 0;
  Cut.direction = 1;
  Cut.lastSide = 1;
}

int RegularPolyAngle(double* cutAngle, double* startAngle, double* step) {
  const Vec3& centre = Cut.axis.point;
  Vec3 a, b;
  VecSub(&a, &Cut.start, &centre);
  VecSub(&b, &CurrentPoint.point, &centre);
  double radius = VecLength(&a), reach = VecLength(&b), angle = 0;
  if (radius >= 1e-8 && reach >= 1e-8) {
    VecScale(&a, &a, 1 / radius);
    VecScale(&b, &b, 1 / reach);
    double cosine = VecDot(&a, &b);
    if (cosine > 1) cosine = 1;
    if (cosine < -1) cosine = -1;
    Vec3 c;
    VecCross(&c, &a, &b);
    double sine = VecDot(&c, &Cut.axis.direction);
    int side = sine > 0 ? 1 : sine < 0 ? -1 : 0;
    if (side && side != Cut.lastSide && cosine > 0) Cut.direction = side;
    if (side) Cut.lastSide = side;
    angle = acos(cosine);
    if (side && side != Cut.direction) angle = 2 * kPi - angle;
    if (angle < kLeastCutAngle) angle = 0;
  }
  bool inside = reach < radius;
  int corners = Cut.doubled ? 2 * Cut.sides : Cut.sides;
  double unit = (Cut.doubled ? 1 : 2) * kPi / Cut.sides;
  int s = 0;
  double cut = angle, spacing = unit;
  if (!ViewShiftHeld || Cut.doubled) {
    s = (int)floor(angle / unit + 0.5);
    if (s >= corners) s = Cut.closed && !inside ? corners - 1 : 0;
    cut = s * unit;
  } else {
    spacing = (2 * kPi - cut) / Cut.sides;
  }
  double from = Cut.direction > 0 ? cut : 0;
  cut *= Cut.direction;
  int changed = cut != Cut.cut || s != Cut.step || inside != Cut.inside;
  Cut.cut = cut;
  Cut.from = from;
  Cut.step = s;
  Cut.spacing = spacing;
  Cut.inside = inside;
  if (cutAngle) *cutAngle = cut;
  if (startAngle) *startAngle = from;
  if (step) *step = spacing;
  return changed;
}

// ---- RegularPoly ------------------------------------------------------------------------------

namespace {

struct RegularState {
  bool doubled;
  int sides;         // N
  Vec3 first, centre, start;
  LineRecord axis;   // through the centre
  bool noMove;
  // The cut step: the whole polygon is kept in a rubber level of the input's own, or here when
  // the input runs inside another tool; the cut shown (signed angle, where the kept arc begins,
  // whole steps) and whether the cursor lies within the circle.
  bool ownLevel;
  POLY* whole;
  double cut, from;
  int step;
  double spacing;
  bool inside;
};
RegularState R;

int Corners() { return R.doubled ? 2 * R.sides : R.sides; }

}  // namespace

static int RegularPrompt() {
  switch (RunSubType) {
    case kSubTypeSide: return kPromptRegularSide + RubberState;
    case kSubTypeCentre:
    case kSubTypeCentre2: return kPromptRegularCentre + RubberState;
    default: return kPromptRegularDiameter + RubberState;
  }
}

static bool MakeCorners() {
  ClearPoly(TempPoly);
  for (int k = 0; k < Corners(); ++k)
    if (!AppendAt(TempPoly, CurrentPoint.point)) return false;
  return true;
}

// The normal of the input plane, turned to the working plane's side (the working plane's when
// there is no input plane).
static Vec3 InputNormal() {
  Vec3 n = WorkingFrame.zAxis;
  if (!InputPlane) return n;
  Vec3 p = {InputPlane->eq.a, InputPlane->eq.b, InputPlane->eq.c};
  if (VecLength(&p) < 1e-12) return n;
  VecNormalize(&p, &p);
  if (VecDot(&p, &n) < 0) VecScale(&p, &p, -1);
  return p;
}

// Corner k of the whole polygon: the start vertex turned about the axis by k steps; the odd
// corners of the doubled variants lie farther out, at the radius divided by cos a.
static Vec3 RegularCorner(int k) {
  double a = kPi / R.sides;
  Vec3 p = R.start, out;
  if (R.doubled && (k % 2)) {
    Vec3 rel;
    VecSub(&rel, &R.start, &R.centre);
    VecScale(&rel, &rel, 1 / cos(a));
    VecAdd(&p, &R.centre, &rel);
  }
  RotateAboutAxis(&R.axis, k * (R.doubled ? a : 2 * a), &p, &out);
  return out;
}

// The polygon built from the first point and the cursor.
static void BuildRegular(const Vec3& cursor) {
  Vec3 v, n = InputNormal(), nv, axis;
  VecSub(&v, &cursor, &R.first);
  if (VecLength(&v) < kSamePointTol) return;
  VecCross(&nv, &n, &v);
  if (VecLength(&nv) / VecLength(&v) < kSamePointTol) return;  // v along the normal
  VecCross(&axis, &v, &nv);
  VecNormalize(&axis, &axis);
  double a = kPi / R.sides;
  R.start = cursor;
  switch (RunSubType) {
    case kSubTypeSide: {
      Vec3 half = {v.x * 0.5 / sin(a), v.y * 0.5 / sin(a), v.z * 0.5 / sin(a)};
      Vec3 c = {R.first.x + half.x, R.first.y + half.y, R.first.z + half.z};
      LineRecord turn = {};
      turn.point = R.first;
      turn.direction = axis;
      RotateAboutAxis(&turn, kPi / 2 - a, &c, &R.centre);
      break;
    }
    case kSubTypeCentre:
    case kSubTypeCentre2: R.centre = R.first; break;
    default:
      R.centre = Vec3{(R.first.x + cursor.x) / 2, (R.first.y + cursor.y) / 2,
                      (R.first.z + cursor.z) / 2};
      break;
  }
  R.axis = LineRecord{};
  R.axis.point = R.centre;
  R.axis.direction = axis;
  int k = 0;
  for (EDGE* e = TempPoly->edges; e; e = e->next, ++k) {
    e->point->pos = RegularCorner(k);
    Reproject(e->point);
  }
}

// ---- the cut step -----------------------------------------------------------------------------
// During the cut TempPoly is a copy of the whole polygon whose list runs: a node at the centre,
// the corners (their points shared with the whole polygon), a node at the start vertex and the
// centre again. RubberPoly holds cells of its own on the points that the cut keeps.

// The corner cells of the cut copy: corner k for k < N (2N), the start node for k = N (2N).
static EDGE* CutCell(int k) {
  EDGE* e = TempPoly->edges ? TempPoly->edges->next : nullptr;
  for (int i = 0; e && i < k; ++i) e = e->next;
  return e;
}

// A free angle spreads the corners and the start node evenly over the rest of the turn, from
// where the kept arc begins, by the spacing the cut gave; otherwise they stand at their regular
// places.
static void PlaceCutCorners() {
  int n = Corners();
  bool free = R.cut != 0 && R.step == 0;
  EDGE* e = CutCell(0);
  for (int k = 0; k <= n && e; ++k, e = e->next) {
    if (free)
      RotateAboutAxis(&R.axis, R.from + k * R.spacing, &R.start, &e->point->pos);
    else
      e->point->pos = k == n ? R.start : RegularCorner(k);
    Reproject(e->point);
  }
}

static bool AppendShared(EdgeCursor* at, EDGE* cell) {
  if (!cell) return false;
  EDGE* e = AppendEdge(at);
  if (!e) return false;
  e->point = RetainVrtx(cell->point);
  return true;
}

// RubberPoly made again for the cut shown: the whole polygon (with the start node again when
// open), or what is left after the first steps in the sweep direction, or the spread points;
// a cut outline that is closed gets the centre in front while the cursor lies within the
// circle (a sector), otherwise its chord closes the arc.
static bool BuildCutOutline() {
  if (RubberPoly) DeletePoly(RubberPoly);
  RubberPoly = NewPoly();
  if (!RubberPoly) return false;
  PlaceCutCorners();
  int n = Corners();
  bool closed = CloseSwitch();
  int from = 0, to = closed ? n - 1 : n;
  if (R.cut != 0 && R.step == 0) {
    to = n;
  } else if (R.cut > 0) {
    from = R.step;
    to = n;
  } else if (R.cut < 0) {
    to = n - R.step;
  }
  EdgeCursor at = StartEdges(RubberPoly);
  bool made = !(closed && R.inside && R.cut != 0) || AppendShared(&at, TempPoly->edges);
  EDGE* e = CutCell(from);
  for (int k = from; made && k <= to; ++k, e = e ? e->next : nullptr) made = AppendShared(&at, e);
  SetClosedFlag(RubberPoly, closed);
  if (!made) {
    DeletePoly(RubberPoly);
    RubberPoly = nullptr;
  }
  return made;
}

// The input's messages come from the engine's running tool (itself, or a tool that passes
// every message on to it): the cut then keeps the whole polygon in a rubber level of its own,
// which the engine escapes when the input ends. A tool that runs the input inside its own
// procedure (the column's next cross-section) keeps its level untouched.
static bool InputIsRunningTool() {
  return CurProc == RegularPoly || CurProc == PPoly || CurProc == ElemOutline ||
         CurProc == AuxOutline || CurProc == PolyPrompt101 || CurProc == PolyPrompt102 ||
         CurProc == PolyPrompt103;
}

// A left click away from the first point in step 1: the cut begins with the whole polygon.
static int StartCut() {
  R.ownLevel = InputIsRunningTool();
  if (R.ownLevel && !PushRubberLevel()) return 1;  // no memory: the input stays in step 1
  POLY* whole = R.ownLevel ? RubberStack->tempPoly : TempPoly;
  POLY* copy = CopyPolyOutline(whole, 0);
  bool made = copy && InsertVertexBefore(copy, copy->edges, &R.centre) && AppendAt(copy, R.start);
  EDGE* closing = made ? AppendEdge(copy) : nullptr;
  if (closing) closing->point = RetainVrtx(copy->edges->point);
  if (closing) {
    TempPoly = copy;
    R.whole = R.ownLevel ? nullptr : whole;
    R.cut = R.from = 0;
    R.step = 0;
    R.inside = false;
  }
  if (!closing || !BuildCutOutline()) {
    if (copy) DeletePoly(copy);
    TempPoly = R.ownLevel ? nullptr : whole;
    R.whole = nullptr;
    if (R.ownLevel) PopRubberLevel();
    return 1;
  }
  SetRegularPolyFrame(&R.axis.direction, &R.centre, &R.start, R.sides, CloseSwitch(), R.doubled);
  SetStatusValue(3, Dist(R.start, R.centre));
  SetStatusValue(4, 0);
  RubberState = 2;
  RemoveFocusItem(kItemSideCount);
  return 1;
}

// ASK MOV in the cut step: the cut by the cursor and the status values; 1 when the rubber
// shows something else now.
static int RegularCut() {
  Cut.closed = CloseSwitch();
  double cut;
  int changed = RegularPolyAngle(&cut, nullptr, nullptr);
  double radius = Dist(R.start, R.centre);
  SetStatusValue(3, R.doubled ? radius / cos(kPi / R.sides) : radius);
  SetStatusValue(4, cut * 180 / kPi);
  bool shownClosed = RubberPoly && (RubberPoly->attr & kPolyClosed);
  return changed || shownClosed != CloseSwitch();
}

// MOV in the cut step: the outline follows the values the last ASK MOV found.
static void FollowCut() {
  R.cut = Cut.cut;
  R.from = Cut.from;
  R.step = Cut.step;
  R.spacing = Cut.spacing;
  R.inside = Cut.inside;
  BuildCutOutline();
}

// The side count typed into the field while the polygon follows the cursor (step 1).
static void TakeSideCount() {
  RunSideCount = R.sides = PolySideCount < 3 ? 3 : PolySideCount;
  if (!MakeCorners()) {
    DropTempPoly();
    EndRubber(0);
    return;
  }
  BuildRegular(CurrentPoint.point);
}

// Backspace in the cut step: back to step 1 with the whole polygon at its regular places.
static void LeaveCut() {
  R.cut = R.from = 0;
  R.step = 0;
  PlaceCutCorners();
  if (RubberPoly) DeletePoly(RubberPoly);
  RubberPoly = nullptr;
  if (R.ownLevel) {
    PopRubberLevel();
  } else {
    DropTempPoly();
    TempPoly = R.whole;
    R.whole = nullptr;
  }
  RubberState = 1;
  SetFocusItem(kItemSideCount);
  if (PolySideCount != RunSideCount && TempPoly) TakeSideCount();
}

static void DropCut() {
  if (RubberPoly) DeletePoly(RubberPoly);
  RubberPoly = nullptr;
  if (R.whole) DeletePoly(R.whole);
  R.whole = nullptr;
}

static int RegularDraw() {
  if (!TempPoly || !TempPoly->edges) return 0;
  POLY* shown = TempPoly;
  bool closed = CloseSwitch();
  if (RubberState == 2) {
    if (!RubberPoly || !RubberPoly->edges) return 0;
    shown = RubberPoly;
    closed = (RubberPoly->attr & kPolyClosed) != 0;
  } else {
    Vec3 c = Projected(R.centre), s = Projected(R.start);
    if (RubberState == 1 && hypot(c.x - s.x, c.y - s.y) < 4) return 0;
  }
  EDGE* e = shown->edges;
  for (; e->next; e = e->next) RubberModelLine(e->point->pos, e->next->point->pos);
  if (closed && shown->count > 2) RubberModelLine(e->point->pos, shown->edges->point->pos);
  return 1;
}

static int RegularDef(int flags) {
  const Vec3& p = CurrentPoint.point;
  bool right = (flags & kClickRight) != 0;
  if (RubberState == 0) {
    R.first = p;
    R.noMove = true;
    if (right) {
      POLY* picked = PickContourPoly(1);
      if (!picked) {
        Beep();
        return -1;
      }
      ClearPoly(TempPoly);
      AppendAt(TempPoly, p);
      return 0;
    }
    if (!MakeCorners()) {
      DropTempPoly();
      return 1;
    }
    R.centre = R.start = p;
    if (SetOneClickFixing(-1)) ClearFixingAndLocks();
    RubberState = 1;
    return 1;
  }
  if (RubberState == 1) {
    if (Dist(p, R.first) < kSamePointTol) {
      bool take = CurSubTool == kSubCnstrPoints;
      if (!take && R.noMove) take = PickContourPoly(1) != nullptr;
      if (take) {
        ClearPoly(TempPoly);
        AppendAt(TempPoly, R.first);
        return 0;
      }
      if (!R.noMove) Warning(kMsgPickCaption, kMsgPickMoved);
      return -1;
    }
    if (right) return 0;
    return StartCut();
  }
  return 0;
}

static int RegularEnd() {
  EnableItem(kItemPolyInputBusy);
  if (!TempPoly) {
    DropCut();
    return 0;
  }
  if (RubberState < 2 && (TempPoly->count == 1 || RubberState == 0)) {
    if (CurSubTool == kSubCnstrPoints) {
      ClearTempPolyMarks(TempPoly);
      return 1;
    }
    return GetContour(PickContourPoly(1));
  }
  bool closed = CloseSwitch();
  if (RubberState == 2) {
    // the outline is cut down to the points the rubber shows
    POLY* shown = RubberPoly;
    RubberPoly = nullptr;
    DropCut();
    if (!shown || (closed && shown->count < 3)) {
      Beep();
      if (shown) DeletePoly(shown);
      DropTempPoly();
      return 0;
    }
    DeletePoly(TempPoly);
    TempPoly = shown;
  }
  TempPoly->viewStamp = 0;
  ClearTempPolyMarks(TempPoly);
  SetClosedFlag(TempPoly, closed);
  if (!IsCalledNested() && !RegularPolyNested) NewCnstrPoint(&R.centre, InputPlane);
  ContourCentre = R.centre;
  if (closed && TempPoly->count >= 3) {
    PutOutlineOnPlane(TempPoly);
    CleanPolyDirection(TempPoly);
  }
  return 1;
}

int32_t RegularPoly(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      R = RegularState{};
      R.doubled = RunSubType == kSubTypeCentre2 || RunSubType == kSubTypeDiameter2;
      RunSideCount = PolySideCount < 3 ? 3 : PolySideCount;
      R.sides = RunSideCount;
      RubberState = 0;
      TempPoly = NewPoly();
      if (!TempPoly) {
        TraceUnexpected(0);
        return 0;
      }
      TempPoly->attr |= kPolyClosed;
      DisableItem(kItemPolyInputBusy);
      InputPlane = ChooseInputPlane();
      return 1;
    case ASK:
      switch (arg) {
        case TRC: TraceName = "Poly"; return 0;
        case HLP: return RegularPrompt();
        case MOV:
          if (RubberState == 2) return RegularCut();
          return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y;
        case SUB: return RubberState == 2;
        case kAskMoveWhileShift: return RubberState == 2 ? ASKED_FEATURE_HANDLED : 0;
        default: return 0;
      }
    case MOV:
      if (RubberState == 1 && TempPoly) {
        R.noMove = false;
        BuildRegular(CurrentPoint.point);
      } else if (RubberState == 2 && TempPoly) {
        FollowCut();
      }
      return 1;
    case DRW: return RegularDraw();
    case DEF: return TempPoly ? RegularDef(arg) : -1;
    case SUB:
      if (RubberState == 2) LeaveCut();
      return 1;
    case SET:
      if (RubberState == 1 && ConstrActive && PolySideCount != RunSideCount) TakeSideCount();
      return 1;
    case INP: SetFocusItem(kItemSideCount); return 1;
    case TRF:
      for (POLY* p : {TempPoly, RubberPoly})
        for (EDGE* e = p ? p->edges : nullptr; e; e = e->next) Reproject(e->point);
      return 1;
    case ESC:
      EnableItem(kItemPolyInputBusy);
      DropCut();
      DropTempPoly();
      return 1;
    case END: return RegularEnd();
    default: return 0;
  }
}

// ---- PPoly ------------------------------------------------------------------------------------

// PPoly runs an input in a plane standing on the working plane: the plane through the first
// point and the direction to the cursor (or through the first edge), the cursor fixed to it
// (to the vertical line for the rectangle's side) once the outline leaves the first point.
namespace {

struct VerticalInputState {
  int keptOneClick;  // the switch of positioning conditions for one click, given back at the end
  bool firstSet;
  Vec3 first;        // the first click
  bool hasPlane;
  Vec3 planePoint, planeNormal;  // the vertical plane
  bool fixedToPlane;             // the cursor is fixed to it (HOM fixes it again)
};
VerticalInputState PP;
const int kFixPerpendicular = 2;  // the fixing kind the cursor shows for a perpendicular plane

}  // namespace

static RubberProc PPolyProc = nullptr;

void SetPPolyProc(RubberProc proc) { PPolyProc = proc; }

static bool IsRegularSubType(int t) {
  return t == kSubTypeSide || t == kSubTypeCentre || t == kSubTypeDiameter ||
         t == kSubTypeCentre2 || t == kSubTypeDiameter2;
}

// The clicks the nested input has taken: the steps of the rectangle and the regular polygon,
// the vertices of an outline.
static int ClicksTaken() {
  if (RunSubType == kSubTypeRect || IsRegularSubType(RunSubType)) return RubberState;
  return TempPoly ? TempPoly->count : 0;
}

// The plane through the point whose normal is the unit of direction x working-plane normal.
static bool SetVerticalPlane(const Vec3& point, const Vec3& direction) {
  Vec3 normal;
  VecCross(&normal, &direction, &WorkingFrame.zAxis);
  if (VecLength(&direction) < kSamePointTol || VecLength(&normal) < 1e-9) return false;
  VecNormalize(&normal, &normal);
  PP.planePoint = point;
  PP.planeNormal = normal;
  PP.hasPlane = true;
  return true;
}

// The vertical plane becomes the input plane (the outline's further clicks lie in it).
static void VerticalPlaneIsInputPlane() {
  PlaneEq eq = {PP.planeNormal.x, PP.planeNormal.y, PP.planeNormal.z,
                -VecDot(&PP.planeNormal, &PP.planePoint)};
  if (PLANE* plane = FindPlane(&eq, nullptr)) InputPlane = plane;
}

static void FixToVerticalPlane() {
  FixCursorPlane(&PP.planePoint, &PP.planeNormal, kFixPerpendicular);
  PP.fixedToPlane = true;
}

// The plane through the cursor's direction from the first point (at least 0.001 away).
static bool VerticalPlaneToCursor() {
  Vec3 d;
  VecSub(&d, &CurrentPoint.point, &PP.first);
  return PP.firstSet && VecLength(&d) >= kSamePointTol && SetVerticalPlane(PP.first, d);
}

static int VerticalDef(int32_t arg) {
  int before = ClicksTaken();
  bool regular = IsRegularSubType(RunSubType);
  if (regular && before == 1 && VerticalPlaneToCursor()) VerticalPlaneIsInputPlane();
  int answer = PPolyProc(DEF, arg);
  int after = ClicksTaken();
  if (before == 0 && after >= 1) {
    PP.first = CurrentPoint.point;
    PP.firstSet = true;
  }
  if (answer <= 0) return answer;
  if (regular) {
    if (RubberState == 2 && PP.hasPlane) FixToVerticalPlane();
  } else if (before == 1 && after == 2) {
    if (RunSubType == kSubTypeRect) {
      FixCursorLine(&CurrentPoint.point, &WorkingFrame.zAxis, kFixPerpendicular);
    } else {
      Vec3 edge;
      VecSub(&edge, &TempPoly->edges->point->pos, &PP.first);
      if (SetVerticalPlane(PP.first, edge)) {
        VerticalPlaneIsInputPlane();
        FixToVerticalPlane();
      }
    }
  }
  return answer;
}

// The outline of the vertical sub-type goes onto the vertical plane.
static void OntoVerticalPlane() {
  if (!TempPoly || TempPoly->count < 2 || !PP.hasPlane) return;
  for (EDGE* e = TempPoly->edges; e; e = e->next) {
    Vec3 rel;
    VecSub(&rel, &e->point->pos, &PP.planePoint);
    double off = VecDot(&rel, &PP.planeNormal);
    Vec3 shift = PP.planeNormal;
    VecScale(&shift, &shift, off);
    VecSub(&e->point->pos, &e->point->pos, &shift);
    Reproject(e->point);
  }
  TempPoly->viewStamp = 0;
}

// The vertical edges of a closed outline standing on its first edge: the lines that rise along
// the working plane's normal from both ends of the first edge to the height of the point drawn
// at (the drawing styles other than the bare outline).
static void DrawVerticalEdges() {
  if (!TempPoly || TempPoly->count < 2 || !(TempPoly->attr & kPolyClosed)) return;
  if (SetPolyDrawStyle(-1) == kStyleOutline) return;
  EDGE* second = nullptr;
  EDGE* first = TempPoly->edges;  // the list runs newest first: the first click is its last
  for (; first->next; first = first->next) second = first;
  Vec3 up = WorkingFrame.zAxis, rel;
  if (VecLength(&up) < 1e-12) return;
  VecNormalize(&up, &up);
  VecSub(&rel, &RubberDrawPoint(), &first->point->pos);
  double height = VecDot(&rel, &up);
  if (fabs(height) < kSamePointTol) return;
  VecScale(&up, &up, height);
  for (EDGE* end : {first, second}) {
    Vec3 top;
    VecAdd(&top, &end->point->pos, &up);
    RubberModelLine(end->point->pos, top);
  }
}

static void EndVerticalInput() {
  SetOneClickFixing(PP.keptOneClick);
  ClearFixing();
  PP.fixedToPlane = false;
}

int32_t PPoly(int32_t msg, int32_t arg) {
  if (!PPolyProc) return InertProc(msg, arg);
  switch (msg) {
    case INI:
      PP = VerticalInputState{};
      PP.keptOneClick = SetOneClickFixing(0);
      NotifyToolSelected(1);
      {
        int answer = PPolyProc(INI, arg);
        if (!answer) SetOneClickFixing(PP.keptOneClick);
        return answer;
      }
    case ASK:
      if (arg == TRC) {
        TraceName = "PPoly";
        return -1;
      }
      if (arg == HOME) return ASKED_FEATURE_HANDLED;
      return PPolyProc(msg, arg);
    case MOV:
      if (ClicksTaken() == 1 && VerticalPlaneToCursor() && IsRegularSubType(RunSubType))
        VerticalPlaneIsInputPlane();
      return PPolyProc(msg, arg);
    case DEF: return VerticalDef(arg);
    case DRW: {
      int answer = PPolyProc(msg, arg);
      if (answer && RunSubType == kSubTypeVertical) DrawVerticalEdges();
      return answer;
    }
    case ESC: {
      int answer = PPolyProc(msg, arg);
      EndVerticalInput();
      return answer;
    }
    case END:
      EndVerticalInput();
      if (RunSubType == kSubTypeVertical) OntoVerticalPlane();
      return PPolyProc(msg, arg);
    case INP:
      NotifyToolSelected(1);
      return PPolyProc(msg, arg);
    case HOM:
      if (PP.fixedToPlane && PP.hasPlane) FixToVerticalPlane();
      return PPolyProc(msg, arg);
    default: return PPolyProc(msg, arg);
  }
}
