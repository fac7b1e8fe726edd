// The revolution tool: after the profile, the axis centre, the axis direction and the angle are
// clicked or taken from the panel; while the angle is dragged the copies follow the cursor,
// snapped to whole steps of the polygon side count unless Shift is held; END turns the profile
// into an element. Owns the revolution settings, the revolution panel's item procedure
// Dyn_Rotsurf and its starting state.
#include "tools/tools.h"

#include "core/options.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/info_service.h"

#include <math.h>
#include <stdio.h>

RevolutionSettings RevSettings = {{0, 0, 0}, {0, 0, 1}, 6.283185307179586476925286766559, 0, 0};
Vec3 RevDirectionInput = {0, 0, 1};
LineRecord RevDrawnAxis = {};
static double RevAngleDegrees = 360;
static int RevFullTurn = 0;
static int RevSavedInputKind = 0;
static int RevItemsDisabled = 0;

// The drawing methods disabled while the centre, direction and angle are given.
static const int kRotDisabledItems[] = {kSubTypeRect, kSubTypeSide, kSubTypeDiameter,
                                        kSubTypeDiameter2, kSubTypeVertical};
static const int kRotCentreFields[] = {kItemRevCentreX, kItemRevCentreY, kItemRevCentreZ};
static const int kRotDirectionFields[] = {kItemRevDirX, kItemRevDirY, kItemRevDirZ};

static const double kTwoPi = 6.283185307179586476925286766559;
static const double kPi = 3.14159265358979323846;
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

static void RedrawFields(const int (&ids)[3]) {
  for (int id : ids) RedrawItem(id);
}

static void SetFieldsEnabled(const int (&ids)[3], bool enabled) {
  for (int id : ids) (enabled ? EnableItem : DisableItem)(id);
}

// The axis the rubber shows follows the axis record.
static void RefreshDrawnAxis() {
  RevDrawnAxis = LineRecord{};
  RevDrawnAxis.point = RevSettings.centre;
  RevDrawnAxis.direction = RevSettings.direction;
}

// The direction takes the direction input when it has a length.
static void TakeDirectionInput() {
  if (VecLength(&RevDirectionInput) > kRotTol)
    VecNormalize(&RevSettings.direction, &RevDirectionInput);
}

static void DisableDrawingMethods() {
  RevSavedInputKind = CurDrawMethod;
  PressPanelItem(kSubTypeCentre);
  for (int id : kRotDisabledItems) DisableItem(id);
  RevItemsDisabled = 1;
}

// Every way out: the fixing cleared, the drawing methods and fields enabled, the method of the
// start pressed again. After END the shift field is enabled instead of the angle field.
static void RestoreRotItems(bool ended) {
  ClearFixing();
  if (!RevItemsDisabled) return;
  for (int id : kRotDisabledItems) EnableItem(id);
  SetFieldsEnabled(kRotCentreFields, true);
  SetFieldsEnabled(kRotDirectionFields, true);
  EnableItem(ended ? kItemRevShift : kItemRevAngle);
  if (RevSavedInputKind != kSubTypeCentre) ReleasePanelItem(kSubTypeCentre);
  if (RevSavedInputKind) PressPanelItem(RevSavedInputKind);
  RevItemsDisabled = 0;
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
  SetFieldsEnabled(kRotDirectionFields, false);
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
  DisableDrawingMethods();
  RotState.input = 0;
  if (!GetPanelItemState(kItemRevCentreGiven)) RotState.input |= kCentreClicked;
  if (!GetPanelItemState(kItemRevDirectionGiven)) RotState.input |= kDirectionClicked;
  if (!GetPanelItemState(kItemRevAngleGiven)) RotState.input |= kAngleByMouse;
  if (RotState.input & kCentreClicked) {
    RubberState = 3;
    SetFocusItem(kItemRevCentreX);
    return 1;
  }
  if (RotState.input & kDirectionClicked) {
    if (PlanarProfileInput && CurPlane) {
      RevDirectionInput = Vec3{CurPlane->eq.a, CurPlane->eq.b, CurPlane->eq.c};
    } else {
      Vec3 d = Minus(CurrentPoint.point, RevSettings.centre);
      if (VecLength(&d) > kRotTol) VecNormalize(&RevDirectionInput, &d);
    }
    TakeDirectionInput();
    RefreshDrawnAxis();
    RubberState = 4;
    SetFieldsEnabled(kRotCentreFields, false);
    SetFocusItem(kItemRevDirX);
    return 1;
  }
  BuildFrame(false);
  if (RotState.input & kAngleByMouse) {
    TakeDirectionInput();
    RefreshDrawnAxis();
    ConstrActive = 1;
    StartAngleStep();
    SetFocusItem(kItemRevAngle);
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
  RevAngleDegrees = RevSettings.angle * 180 * (1 / kPi);
  RedrawItem(kItemRevAngle);
  BuildCopies();
}

static int RotClick() {
  const Vec3 cursor = CurrentPoint.point;
  switch (RubberState) {
    case 3: {
      if (!GetPanelItemState(kItemRevCentreGiven)) {
        RevSettings.centre = cursor;
        RedrawFields(kRotCentreFields);
      }
      RefreshDrawnAxis();
      if (RotState.input & kDirectionClicked) {
        if (PlanarProfileInput && CurPlane) {
          RevDirectionInput = Vec3{CurPlane->eq.a, CurPlane->eq.b, CurPlane->eq.c};
          TakeDirectionInput();
          RefreshDrawnAxis();
        }
        SetFieldsEnabled(kRotCentreFields, false);
        SetFocusItem(kItemRevDirX);
        RubberState = 4;
        return RightButton ? 0 : 1;
      }
      if (!(RotState.input & kAngleByMouse)) {
        RubberState = 6;
        TakeGivenAngle(0);
        return 0;
      }
      TakeDirectionInput();
      RefreshDrawnAxis();
      BuildFrame(true);
      StartAngleStep();
      SetFocusItem(kItemRevShift);
      return RightButton ? 0 : 1;
    }
    case 4: {
      if (!GetPanelItemState(kItemRevDirectionGiven)) {
        Vec3 d = Minus(cursor, RevSettings.centre);
        if (VecLength(&d) > kRotTol) {
          RevDirectionInput = d;
          TakeDirectionInput();
        }
      }
      RefreshDrawnAxis();
      RotState.previousQuadrant = 0;
      BuildFrame(false);
      RotState.steps = RotState.stepsPerTurn;
      BuildCopies();
      if (RightButton && fabs(RevSettings.shift) <= kRotTol) return 0;
      if (RotState.input & kAngleByMouse) {
        StartAngleStep();
        SetFocusItem(kItemRevAngle);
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
    if (!GetPanelItemState(kItemRevCentreGiven)) {
      RevSettings.centre = cursor;
      RedrawFields(kRotCentreFields);
    }
  } else if (RubberState == 4) {
    if (!GetPanelItemState(kItemRevDirectionGiven)) {
      Vec3 d = Minus(cursor, RevSettings.centre);
      if (VecLength(&d) > kRotTol) VecNormalize(&RevDirectionInput, &d);
    }
    TakeDirectionInput();
    RefreshDrawnAxis();
    RedrawFields(kRotDirectionFields);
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
  if ((RubberState == 3 || EndingState) && RotState.profile) DrawOutline(RotState.profile);
  if (RubberState >= 4 || EndingState)
    NewCopyGizmo(&RevDrawnAxis.point, nullptr, &RevDrawnAxis.direction);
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
  RestoreRotItems(true);
  if (element) DrawModel(&ModelHead);
  return 1;
}

int32_t Rot(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      RefreshCurStructure();
      RotState.stepsPerTurn = RotState.steps = PolySideCount > 0 ? PolySideCount : 8;
      RevFullTurn = 0;
      RotState.source = nullptr;
      RevItemsDisabled = 0;
      RevSavedInputKind = CurDrawMethod;
      SetPromptBase(kPromptRevolution);
      if (PlanarProfileInput) {
        ChoosePlanarInput(0);
        return CallRubber(50, 1, kWaitForClick);
      }
      return CallRubber(1, 1, kWaitForClick);
    case INP:
      for (int id : {kItemRevAngle, kItemRevShift, kItemRevCentreX, kItemRevCentreY,
                     kItemRevCentreZ, kItemRevDirX, kItemRevDirY, kItemRevDirZ, kItemSideCount,
                     kItemRevCentreX})
        SetFocusItem(id);
      RotState.stepsPerTurn = PolySideCount > 0 ? PolySideCount : 8;
      return 1;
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
      if (arg == HLP) {
        if (RubberState >= 3) return kPromptRevolution - 2 + RubberState;
        if (RubberState > 0) return kPromptRevolution;
        SetPromptBase(kPromptRevolution);
        ShowToolPrompt(1);
        SetPromptBase(0);
        return -1;
      }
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
      RestoreRotItems(false);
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

// ---- the revolution panel ------------------------------------------------------------------------

// The value of a field of the panel, or null for an item without one.
static double* RotFieldValue(int id) {
  switch (id) {
    case kItemRevCentreX: return &RevSettings.centre.x;
    case kItemRevCentreY: return &RevSettings.centre.y;
    case kItemRevCentreZ: return &RevSettings.centre.z;
    case kItemRevAngle: return &RevAngleDegrees;
    case kItemRevShift: return &RevSettings.shift;
    case kItemRevDirX: return &RevDirectionInput.x;
    case kItemRevDirY: return &RevDirectionInput.y;
    case kItemRevDirZ: return &RevDirectionInput.z;
    default: return nullptr;
  }
}

static bool IsDirectionField(int id) {
  return id == kItemRevDirX || id == kItemRevDirY || id == kItemRevDirZ;
}

// The running revolution's rubber erased (before) or drawn (after) around a panel change.
static void RotRubber(bool draw) {
  if (CurProc != Rot || !ConstrActive) return;
  (draw ? DrawRubber : EraseRubber)(1);
}

static void SetInputFlag(uint8_t flag, bool on) {
  if (on)
    RotState.input |= flag;
  else
    RotState.input &= (uint8_t)~flag;
}

static int32_t RotValueField(int id, int32_t notification, char* text) {
  double* value = RotFieldValue(id);
  if (!text) return notification;
  if (notification == kNotifySetText) {
    const bool direction = IsDirectionField(id);
    if (direction && RubberState >= 3) RotRubber(false);
    double v;
    if (!ParseItemValue(id, text, &v) && sscanf(text, "%lf", &v) != 1) {
      if (direction && RubberState >= 3) RotRubber(true);
      return notification;
    }
    *value = v;
    switch (id) {
      case kItemRevCentreX:
        SetInputFlag(kCentreClicked, false);
        PressPanelItem(kItemRevCentreGiven);
        break;
      case kItemRevCentreY:
      case kItemRevCentreZ: PressPanelItem(kItemRevCentreGiven); break;
      case kItemRevAngle:
        RevSettings.angle = RevAngleDegrees * kPi * (1.0 / 180);
        RevFullTurn = RevSettings.angle > kTwoPi - kRotTol;
        PressPanelItem(kItemRevAngleGiven);
        break;
      default: break;
    }
    if (direction) {
      TakeDirectionInput();
      PressPanelItem(kItemRevDirectionGiven);
      if (RubberState >= 3) {
        RefreshDrawnAxis();
        RotRubber(true);
      }
    }
    return notification;
  }
  if (notification == kNotifyGetText) {
    if (id == kItemRevAngle) RevAngleDegrees = RevSettings.angle * 180 * (1 / kPi);
    if (!FormatItemValue(id, text, *value)) snprintf(text, kValueTextSize, "%4.1lf", *value);
    return notification;
  }
  if (notification == kNotifyWidestText) {
    if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "33.3");
    return notification;
  }
  return notification;
}

int32_t Dyn_Rotsurf(int32_t id, int32_t notification, intptr_t argument) {
  const bool pressed = notification == kNotifyPressed;
  switch (id) {
    case kItemRevAngleGiven: SetInputFlag(kAngleByMouse, !pressed); return notification;
    case kItemRevDirectionGiven: SetInputFlag(kDirectionClicked, !pressed); return notification;
    case kItemRevCapEnds: CapEnds = pressed ? 1 : 0; return notification;
    case kItemRevShiftTotal: RevSettings.shiftIsTotal = pressed ? 1 : 0; return notification;
    case kItemRevAxisX:
    case kItemRevAxisY:
    case kItemRevAxisZ: {
      if (pressed) {
        RevDirectionInput = id == kItemRevAxisX   ? Vec3{1, 0, 0}
                            : id == kItemRevAxisY ? Vec3{0, 1, 0}
                                                  : Vec3{0, 0, 1};
        RevSettings.direction = RevDirectionInput;
        PressPanelItem(kItemRevDirectionGiven);
      }
      RotRubber(false);
      RedrawFields(kRotDirectionFields);
      RefreshDrawnAxis();
      RotRubber(true);
      return notification;
    }
    default: break;
  }
  if (RotFieldValue(id)) return RotValueField(id, notification, reinterpret_cast<char*>(argument));
  return notification;
}

void ResetRotPanel() {
  for (int id : {kItemRevCentreGiven, 4978, 4980, 4982, kItemRevDirectionGiven, kItemRevAxisX,
                 kItemRevAxisY, kItemRevAxisZ, kItemRevAngleGiven, 4987, kItemRevCapEnds,
                 kItemRevShiftTotal})
    ResetItemState(id);
  const double* centre = RevCenter.Get();
  const double* axis = RevAxis.Get();
  RevSettings.centre = Vec3{centre[0], centre[1], centre[2]};
  RevDirectionInput = Vec3{axis[0], axis[1], axis[2]};
  TakeDirectionInput();
  RevSettings.shift = RevMovZ.Get();
  RevAngleDegrees = RevAlfa.Get();
  RevSettings.angle = RevAngleDegrees * kPi * (1.0 / 180);
  RefreshDrawnAxis();
  for (int id : {kItemRevCentreX, kItemRevCentreY, kItemRevCentreZ, kItemRevDirX, kItemRevDirY,
                 kItemRevDirZ, kItemRevAngle, kItemRevShift})
    RedrawItem(id);
}
