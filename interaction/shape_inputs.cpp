// The polygon input of tool code 1 for the rectangle sub-type (RectPoly: a corner, the next
// corner and the side) and the regular polygon sub-types (RegularPoly: by one side, by centre
// and corner, by a diameter, each plain or doubled, with the optional cut of a wedge, by whole
// steps or, with Shift, by any angle), and
// PPoly, which runs one of them for a tool that draws in a vertical plane.
#include "interaction/interaction.h"

#include <math.h>

#include <vector>

#include "display/display.h"
#include "geometry/geometry.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/status_line_service.h"

static const double kPi = 3.14159265358979323846;
const int kSubCnstrPointsInput = 4518;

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

// ---- RegularPoly ------------------------------------------------------------------------------

namespace {

struct RegularState {
  bool doubled;
  int sides;         // N
  Vec3 first, centre, start;
  LineRecord axis;   // through the centre
  bool noMove;
  int cutSteps;      // steps cut away in step 2
  int cutDirection;  // +1 or -1
  double lastSine;
  bool sector;       // the centre is part of the cut outline
  double freeAngle;  // the cut with Shift held (plain variants): any angle, 0 for none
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
    Vec3 p = R.start;
    if (R.doubled && (k % 2)) {
      Vec3 rel;
      VecSub(&rel, &R.start, &R.centre);
      VecScale(&rel, &rel, 1 / cos(a));
      VecAdd(&p, &R.centre, &rel);
    }
    RotateAboutAxis(&R.axis, k * (R.doubled ? a : 2 * a), &p, &e->point->pos);
    Reproject(e->point);
  }
}

static EDGE* CornerAt(int k) {
  EDGE* e = TempPoly->edges;
  for (int i = 0; e && i < k; ++i) e = e->next;
  return e;
}

// The points the cut outline keeps, in order: from corner s round to the start (positive
// direction), or from the start round to corner N - s (negative); the centre in front for a
// sector. A free angle spreads the N + 1 points evenly over the rest of the turn instead.
static void ShownCorners(std::vector<Vec3>* out, bool* withCentre) {
  out->clear();
  int n = Corners(), s = R.cutSteps;
  if (R.freeAngle > 0) {
    *withCentre = R.sector;
    double rest = 2 * kPi - R.freeAngle;
    double from = R.cutDirection > 0 ? R.freeAngle : 0;
    for (int k = 0; k <= R.sides; ++k) {
      Vec3 p;
      RotateAboutAxis(&R.axis, from + k * rest / R.sides, &R.start, &p);
      out->push_back(p);
    }
    return;
  }
  *withCentre = s > 0 && R.sector;
  if (s == 0) {
    for (EDGE* e = TempPoly->edges; e; e = e->next) out->push_back(e->point->pos);
    return;
  }
  if (R.cutDirection > 0) {
    for (int k = s; k <= n; ++k) out->push_back(CornerAt(k % n)->point->pos);
  } else {
    for (int k = 0; k <= n - s; ++k) out->push_back(CornerAt(k % n)->point->pos);
  }
}

static double AngleAround(const Vec3& p, double* sine) {
  Vec3 a, b, c;
  VecSub(&a, &R.start, &R.centre);
  VecSub(&b, &p, &R.centre);
  if (VecLength(&a) < 1e-8 || VecLength(&b) < 1e-8) {
    *sine = 0;
    return 0;
  }
  VecNormalize(&a, &a);
  VecNormalize(&b, &b);
  double cosine = VecDot(&a, &b);
  if (cosine > 1) cosine = 1;
  if (cosine < -1) cosine = -1;
  VecCross(&c, &a, &b);
  *sine = VecDot(&c, &R.axis.direction);
  if (*sine * R.lastSine < 0 && cosine > 0) R.cutDirection = *sine > 0 ? 1 : -1;
  if (*sine != 0) R.lastSine = *sine;
  double angle = acos(cosine);
  bool along = R.cutDirection > 0 ? *sine >= 0 : *sine <= 0;
  if (!along) angle = 2 * kPi - angle;
  return angle < 0.0349 ? 0 : angle;
}

// Step 2: the cut follows the cursor, by whole steps, or by any angle while Shift is held
// (not for the doubled variants); 1 when it changed.
static int RegularCut(const Vec3& p) {
  double sine;
  double angle = AngleAround(p, &sine);
  int n = Corners();
  double step = R.doubled ? kPi / R.sides : 2 * kPi / R.sides;
  bool free = ViewShiftHeld && !R.doubled;
  int s = free ? 0 : (int)floor(angle / step + 0.5);
  double radius = Dist(R.start, R.centre);
  bool inside = Dist(p, R.centre) < radius;
  bool closed = CloseSwitch();
  if (s >= n) s = closed && !inside ? n - 1 : 0;
  double freeAngle = free ? angle : 0;
  bool sector = closed && inside;
  int changed = s != R.cutSteps || sector != R.sector || freeAngle != R.freeAngle;
  R.cutSteps = s;
  R.sector = sector;
  R.freeAngle = freeAngle;
  SetStatusValue(3, R.doubled ? radius / cos(kPi / R.sides) : radius);
  SetStatusValue(4, R.cutDirection * (free ? freeAngle : s * step) * 180 / kPi);
  return changed;
}

static int RegularDraw() {
  if (!TempPoly || !TempPoly->edges) return 0;
  Vec3 c = Projected(R.centre), s = Projected(R.start);
  if (RubberState == 1 && hypot(c.x - s.x, c.y - s.y) < 4) return 0;
  std::vector<Vec3> shown;
  bool withCentre;
  ShownCorners(&shown, &withCentre);
  size_t count = shown.size();
  if (!count) return 0;
  for (size_t i = 0; i + 1 < count; ++i) RubberModelLine(shown[i], shown[i + 1]);
  if (withCentre) {
    RubberModelLine(R.centre, shown[0]);
    RubberModelLine(shown[count - 1], R.centre);
  } else if (CloseSwitch() && R.cutSteps == 0 && R.freeAngle == 0 && count > 2) {
    RubberModelLine(shown[count - 1], shown[0]);
  }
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
      bool take = CurSubTool == kSubCnstrPointsInput;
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
    R.cutSteps = 0;
    R.cutDirection = 1;
    R.lastSine = 0;
    R.sector = false;
    R.freeAngle = 0;
    SetStatusValue(3, Dist(R.start, R.centre));
    SetStatusValue(4, 0);
    RubberState = 2;
    return 1;
  }
  return 0;
}

static int RegularEnd() {
  EnableItem(kItemPolyInputBusy);
  if (!TempPoly) return 0;
  if (TempPoly->count == 1 || RubberState == 0) {
    if (CurSubTool == kSubCnstrPointsInput) {
      ClearTempPolyMarks(TempPoly);
      return 1;
    }
    return GetContour(PickContourPoly(1));
  }
  bool closed = CloseSwitch();
  if (RubberState == 2 && (R.cutSteps > 0 || R.freeAngle > 0)) {
    std::vector<Vec3> shown;
    bool withCentre;
    ShownCorners(&shown, &withCentre);
    int count = (int)shown.size();
    if (closed && count + (withCentre ? 1 : 0) < 3) {
      Beep();
      return 0;
    }
    POLY* cut = NewPoly();
    if (!cut) return 0;
    if (withCentre) AppendAt(cut, R.centre);
    for (int i = 0; i < count; ++i) AppendAt(cut, shown[i]);
    DeletePoly(TempPoly);
    TempPoly = cut;
    closed = closed && withCentre;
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
      R.cutDirection = 1;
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
          if (RubberState == 2) return RegularCut(CurrentPoint.point);
          return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y;
        case SUB: return RubberState == 2;
        case kAskMoveWhileShift: return RubberState == 2 ? ASKED_FEATURE_HANDLED : 0;
        default: return 0;
      }
    case MOV:
      if (RubberState == 1 && TempPoly) {
        R.noMove = false;
        BuildRegular(CurrentPoint.point);
      }
      return 1;
    case DRW: return RegularDraw();
    case DEF: return TempPoly ? RegularDef(arg) : -1;
    case SUB:
      if (RubberState == 2) {
        RubberState = 1;
        R.cutSteps = 0;
        R.sector = false;
        R.freeAngle = 0;
      }
      return 1;
    case SET:
      if (RubberState == 1 && ConstrActive && PolySideCount != RunSideCount) {
        RunSideCount = R.sides = PolySideCount < 3 ? 3 : PolySideCount;
        if (!MakeCorners()) {
          DropTempPoly();
          EndRubber(0);
          return 1;
        }
        BuildRegular(CurrentPoint.point);
      }
      return 1;
    case TRF:
      for (EDGE* e = TempPoly ? TempPoly->edges : nullptr; e; e = e->next) Reproject(e->point);
      return 1;
    case ESC:
      EnableItem(kItemPolyInputBusy);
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
