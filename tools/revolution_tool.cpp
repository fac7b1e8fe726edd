// The revolution tool: after the profile, the axis centre, the axis direction and the angle are
// clicked or taken from the panel; while the angle is dragged the copies follow the cursor,
// snapped to whole steps of the polygon side count unless Shift is held; END turns the profile
// into an element. Owns the revolution settings.
#include "tools/tools.h"

#include "display/display.h"
#include "interaction/interaction.h"
#include "shell/coord_input_service.h"
#include "shell/info_service.h"

#include <math.h>

RevolutionSettings RevSettings = {{0, 0, 0}, {0, 0, 1}, 6.283185307179586476925286766559, 0, 0};

static const double kTwoPi = 6.283185307179586476925286766559;
static const double kRotTol = 1e-5;
static const uint8_t kCentreClicked = 1, kDirectionClicked = 2, kAngleByMouse = 4;

struct RevolutionStateRecord {
  POLY* profile;
  POLY* source;
  int sourceOwned;
  POLY* copies;       // the rubber's copies
  Vec3 radial, third;
  int quadrant, previousQuadrant, sense;
  int stepsPerTurn, steps;
  uint8_t input;
};
static RevolutionStateRecord RotState = {nullptr, nullptr, 0, nullptr, {1, 0, 0}, {0, 1, 0},
                                         0, 0, 1, 8, 8, 0};

static Vec3 Minus(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return d;
}

static LineRecord Axis() {
  LineRecord axis = {};
  axis.point = RevSettings.centre;
  axis.direction = RevSettings.direction;
  return axis;
}

static void FreeCopies() {
  while (RotState.copies) RotState.copies = FreePolyNext(RotState.copies);
}

static void BuildCopies() {
  FreeCopies();
  if (!RotState.profile || RotState.steps < 1) return;
  LineRecord axis = Axis();
  double perStep =
      RevSettings.shiftIsTotal ? RevSettings.shift / RotState.steps : RevSettings.shift;
  RotState.copies = HelixCopies(RotState.profile, &axis, RotState.steps, RevSettings.angle, perStep);
}

static Vec3 ProfileNormal() {
  POLY* p = RotState.profile;
  if (p && p->plane) return Vec3{p->plane->eq.a, p->plane->eq.b, p->plane->eq.c};
  PlaneEq eq = {0, 0, 1, 0};
  if (p) ComputePolyPlane(p, &eq);
  return Vec3{eq.a, eq.b, eq.c};
}

// The frame in which the angle is measured: the radial axis across the direction towards the
// profile, the third axis direction x radial. fromVertex: the radial axis through the first
// profile vertex off the axis.
static void BuildFrame(bool fromVertex) {
  const Vec3& d = RevSettings.direction;
  Vec3 radial = {0, 0, 0};
  Vec3 toFirst = {0, 0, 0};
  if (RotState.profile && RotState.profile->edges)
    toFirst = Minus(RotState.profile->edges->point->pos, RevSettings.centre);
  if (fromVertex && RotState.profile) {
    for (EDGE* e = RotState.profile->edges; e; e = e->next) {
      Vec3 v = Minus(e->point->pos, RevSettings.centre), t;
      VecCross(&t, &v, &d);
      if (VecLength(&t) > kRotTol) {
        VecCross(&radial, &d, &t);
        toFirst = v;
        break;
      }
    }
  } else {
    Vec3 n = ProfileNormal();
    VecCross(&radial, &d, &n);
  }
  if (VecDot(&radial, &toFirst) < 0) VecScale(&radial, &radial, -1);
  VecNormalize(&RotState.radial, &radial);
  Vec3 third;
  VecCross(&third, &d, &RotState.radial);
  VecNormalize(&RotState.third, &third);
}

static void ReleaseSource() {
  POLY* source = RotState.source;
  RotState.source = nullptr;
  if (!source) return;
  if (RotState.sourceOwned)
    source->state &= (uint8_t)~kStateMark;
  else
    RemovePoly(source);
}

static void DropProfile() {
  FreeCopies();
  ReleaseSource();
  if (RotState.profile) FreePolyNext(RotState.profile);
  RotState.profile = nullptr;
  TempPoly = nullptr;
}

static void StartAngleStep() {
  RubberState = 5;
  ClearFixing();
  FixCursorPlane(&RevSettings.centre, &RevSettings.direction, 1);
}

static void TakeGivenAngle(int reduce) {
  RotState.sense = 1;
  RotState.steps = RevolutionSteps(RevSettings.angle, RotState.stepsPerTurn, reduce);
  if (reduce) RevSettings.angle = RotState.steps * kTwoPi / RotState.stepsPerTurn;
}

static int ProfileSet(POLY* handed) {
  SetPromptBase(0);
  POLY* profile = nullptr;
  if (handed) {
    RotState.source = handed;
    RotState.sourceOwned = (handed->state & kStateMark) != 0;
    profile = CopyPolyGeometry(handed);
  } else {
    profile = JoinActivePolys(ActiveHead);
  }
  if (!profile) return 0;
  ClearTempPolyMarks(profile);
  RotState.profile = profile;
  TempPoly = profile;
  ReturnedPoly = nullptr;
  RotState.stepsPerTurn = RotState.steps = PolySideCount > 0 ? PolySideCount : 8;
  RotState.input = 0;
  if (!GetPanelItemState(kItemRevCentreGiven)) RotState.input |= kCentreClicked;
  if (!GetPanelItemState(kItemRevDirectionGiven)) RotState.input |= kDirectionClicked;
  if (!GetPanelItemState(kItemRevAngleGiven)) RotState.input |= kAngleByMouse;
  if (RotState.input & kCentreClicked) {
    RubberState = 3;
    return 1;
  }
  if (RotState.input & kDirectionClicked) {
    RubberState = 4;
    return 1;
  }
  BuildFrame(false);
  if (RotState.input & kAngleByMouse) {
    StartAngleStep();
    return 1;
  }
  RubberState = 6;
  TakeGivenAngle(1);
  return -1;  // everything given: the engine finishes at once
}

static void AngleFromCursor() {
  if (!(RotState.input & kAngleByMouse)) {
    if (RevSettings.angle < 0) {
      RevSettings.angle += kTwoPi;
      RotState.sense = 0;
    } else {
      RotState.sense = 1;
    }
    return;
  }
  RevSettings.angle = RevolutionCursorAngle(&RevSettings.centre, &RotState.radial,
                                            &RotState.third, &CurrentPoint.point,
                                            &RotState.quadrant, &RotState.previousQuadrant,
                                            &RotState.sense);
}

static void DragAngle() {
  AngleFromCursor();
  if (KeyState.shift) {  // Shift: the exact angle in steps-per-turn steps
    RotState.steps = RotState.stepsPerTurn;
  } else {
    RotState.steps = RevolutionSteps(RevSettings.angle, RotState.stepsPerTurn, 1);
    RevSettings.angle = RotState.steps * kTwoPi / RotState.stepsPerTurn;
    if (RotState.sense == 0 && RotState.steps < RotState.stepsPerTurn)
      RotState.steps = RotState.stepsPerTurn - RotState.steps;
  }
  if (RotState.sense == 0) RevSettings.angle -= kTwoPi;
  BuildCopies();
}

static int RotClick() {
  const Vec3 cursor = CurrentPoint.point;
  switch (RubberState) {
    case 3: {
      if (!GetPanelItemState(kItemRevCentreGiven)) RevSettings.centre = cursor;
      if (RotState.input & kDirectionClicked) {
        RubberState = 4;
        return RightButton ? 0 : 1;
      }
      if (!(RotState.input & kAngleByMouse)) {
        RubberState = 6;
        TakeGivenAngle(0);
        return 0;
      }
      BuildFrame(true);
      StartAngleStep();
      return RightButton ? 0 : 1;
    }
    case 4: {
      if (!GetPanelItemState(kItemRevDirectionGiven)) {
        Vec3 d = Minus(cursor, RevSettings.centre);
        if (VecLength(&d) > kRotTol) VecNormalize(&RevSettings.direction, &d);
      }
      RotState.previousQuadrant = 0;
      BuildFrame(false);
      RotState.steps = RotState.stepsPerTurn;
      BuildCopies();
      if (RightButton && fabs(RevSettings.shift) <= kRotTol) return 0;
      if (RotState.input & kAngleByMouse) {
        StartAngleStep();
        return 1;
      }
      RubberState = 6;
      TakeGivenAngle(0);
      return 0;
    }
    default:
      if (RubberState >= 5) {
        BuildCopies();
        return 0;
      }
      return 1;
  }
}

static void RotMove() {
  const Vec3 cursor = CurrentPoint.point;
  if (RubberState == 3) {
    if (!GetPanelItemState(kItemRevCentreGiven)) RevSettings.centre = cursor;
  } else if (RubberState == 4) {
    if (!GetPanelItemState(kItemRevDirectionGiven)) {
      Vec3 d = Minus(cursor, RevSettings.centre);
      if (VecLength(&d) > kRotTol) VecNormalize(&RevSettings.direction, &d);
    }
  } else if (RubberState >= 5) {
    DragAngle();
  }
}

static void DrawOutline(POLY* p) {
  EDGE* e = p->edges;
  if (!e) return;
  for (; e->next; e = e->next) RubberModelLine(e->point->pos, e->next->point->pos);
  if (p->attr & kPolyClosed) RubberModelLine(e->point->pos, p->edges->point->pos);
}

static void DrawRotRubber() {
  if (RubberState == 3 && RotState.profile) DrawOutline(RotState.profile);
  POLY* previous = nullptr;
  for (POLY* c = RotState.copies; c; c = static_cast<POLY*>(c->link)) {
    DrawOutline(c);
    if (previous)
      for (EDGE *e = previous->edges, *f = c->edges; e && f; e = e->next, f = f->next)
        RubberModelLine(e->point->pos, f->point->pos);
    previous = c;
  }
}

static int FinishRevolution() {
  if (RubberState < 3) return 1;
  RubberState = -1;
  FreeCopies();
  LineRecord axis = Axis();
  Node* element = nullptr;
  if (RotState.profile)
    element = BuildRevolution(RotState.profile, &axis, RotState.steps, RevSettings.angle,
                              RevSettings.shift, RevSettings.shiftIsTotal, CapEnds);
  DropProfile();
  ClearFixing();
  if (element) DrawModel(&ModelHead);
  return 1;
}

int32_t Rot(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      RefreshCurStructure();
      RotState.stepsPerTurn = RotState.steps = PolySideCount > 0 ? PolySideCount : 8;
      RotState.source = nullptr;
      SetPromptBase(kPromptRevolution);
      return CallRubber(1, 1, kWaitForClick);
    case RET:
      SetPromptBase(0);
      if (!arg) return 0;
      return ProfileSet(ReturnedPoly);
    case ASK:
      if (arg == MOV) return RubberState >= 3 ? 1 : 0;
      if (arg == SUB) return RubberState != 0 ? 1 : 0;
      if (arg == TRC) {
        TraceName = "Rot";
        return -1;
      }
      if (arg == HLP) return RubberState >= 3 ? kPromptRevolution - 2 + RubberState
                                              : kPromptRevolution;
      if (arg == DONEBIT || arg == MOREPOLY || arg == kAskMoveWhileShift)
        return ASKED_FEATURE_HANDLED;
      return 0;
    case MOV:
      if (RubberState < 3) return 0;
      RotMove();
      return 1;
    case DEF:
      return RotClick();
    case DRW:
      if (RubberState < 3) return 0;
      DrawRotRubber();
      return 1;
    case TRF:
      return 1;
    case END:
      return FinishRevolution();
    case ESC:
      DropProfile();
      ClearFixing();
      if (RubberState > 0) RubberState = 0;
      return 1;
    case SUB:
    case KEY:
      return 0;
    case TRC:
      return -1;
    default:
      return 1;
  }
}
