// The rotation tool (tool code 18): the selection turned about an axis, in place or as copies
// (spread over the angle, shared out over it, or evenly over a full circle, each copy lifted
// along the axis for a helix), by clicks for the centre, the axis, the start and the angle and
// the shift, any of them typed in the rotate panel instead; the angle follows the cursor past a
// half turn without wrapping.
#include "tools/tools.h"

#include "colour/colour.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "objects/objects.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/item_state_service.h"

#include <math.h>

static const double kPi = 3.14159265358979323846;
static const double kRotTol = 1e-8;

namespace {

bool AllRotationTyped() {
  return GetPanelItemState(kItemAngleTyped) && GetPanelItemState(kItemShiftTyped) &&
         GetPanelItemState(kItemRotCentreTyped) && GetPanelItemState(kItemAxisTyped);
}

void ReadRotateItems() {
  TransformStateRecord& s = TransformState;
  s.rotDistribute = GetPanelItemState(kItemRotDistribute) ? 1 : 0;
  s.fullCircle = GetPanelItemState(kItemFullCircle) ? 1 : 0;
  s.shiftTyped = GetPanelItemState(kItemShiftTyped) ? 1 : 0;
  s.angleTyped = GetPanelItemState(kItemAngleTyped) ? 1 : 0;
  s.axisTyped = GetPanelItemState(kItemAxisTyped) ? 1 : 0;
  s.rotCentreTyped = GetPanelItemState(kItemRotCentreTyped) ? 1 : 0;
}

// The typed axis, normalised, becomes the axis; 0 when it has no length.
int TakeTypedAxis() {
  Vec3 a;
  if (!VecNormalize(&a, &TransformState.typedAxis)) return 0;
  TransformState.axis = a;
  return 1;
}

void RedrawFields(const int (&ids)[3]) {
  for (int id : ids) RedrawItem(id);
}
const int kCentreFields[3] = {kItemRotCentreX, kItemRotCentreY, kItemRotCentreZ};
const int kAxisFields[3] = {kItemAxisX, kItemAxisY, kItemAxisZ};

// The part of v at right angles to the axis.
Vec3 AcrossAxis(const Vec3& v) {
  const Vec3& n = TransformState.axis;
  double along = VecDot(&v, &n);
  return Vec3{v.x - along * n.x, v.y - along * n.y, v.z - along * n.z};
}

// The axis from the centre towards the cursor, or the typed one; 0 when it has no length.
int AxisFromCursor(const Vec3& cursor) {
  if (TransformState.axisTyped) return TakeTypedAxis();
  Vec3 d, a;
  VecSub(&d, &cursor, &TransformState.centre);
  if (!VecNormalize(&a, &d)) return 0;
  TransformState.axis = a;
  TransformState.typedAxis = a;
  return 1;
}

// The angle from the start direction to the cursor about the axis, following on from the
// previous angle past a half turn. 0 when either direction has no length.
int MeasureAngle(const Vec3& cursor) {
  TransformStateRecord& s = TransformState;
  Vec3 d, b;
  VecSub(&d, &cursor, &s.centre);
  d = AcrossAxis(d);
  if (!VecNormalize(&b, &d)) return 0;
  const Vec3& a = s.startDirection;
  if (VecLength(&a) < kRotTol) return 0;
  double c = VecDot(&a, &b);
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  double alpha = acos(c);
  Vec3 cross;
  VecCross(&cross, &a, &b);
  double side = VecDot(&cross, &s.axis);
  if (side < 0)
    s.angle = s.angle > kPi / 2 ? 2 * kPi - alpha : -alpha;
  else
    s.angle = s.angle < -kPi / 2 ? alpha - 2 * kPi : alpha;
  return 1;
}

void SetFocusForState() {
  RemoveFocusItem(kItemCopyCount);
  switch (RubberState) {
    case 1: SetFocusItem(kItemAxisX); break;
    case 2:
    case 3: SetFocusItem(kItemRotAngle); break;
    case 4: SetFocusItem(kItemShift); break;
    default: break;
  }
}

// The state after the centre: the axis and the angle clicks skipped where they are typed.
void AfterCentre() {
  RubberState = 1;
  if (TransformState.axisTyped && TakeTypedAxis()) {
    RubberState = 2;
    if (TransformState.angleTyped) RubberState = 4;
  }
}

int RotateIni() {
  TransformStateRecord& s = TransformState;
  if (RefuseEmptySelection()) return 0;
  s.copies = s.toolCopies > 0 ? s.toolCopies : 0;
  ReadRotateItems();
  s.applied = 0;
  if (s.copies < 2) DisableItem(kItemFullCircle);
  if (RubberState == 0 && AllRotationTyped()) {
    ApplyTypedRotation();
    return 0;
  }
  if (!MakeCopyBuffers(s.copies)) {
    EnableItem(kItemFullCircle);
    return 0;
  }
  TransformAllCopies();
  if (RubberState == 0 && s.rotCentreTyped) AfterCentre();
  return 1;
}

int RotateDef() {
  TransformStateRecord& s = TransformState;
  const Vec3 cursor = CurrentPoint.point;
  switch (RubberState) {
    case 0:
      s.centre = cursor;
      RedrawFields(kCentreFields);
      AfterCentre();
      break;
    case 1:
      if (!AxisFromCursor(cursor)) return 1;  // no axis yet: the click is ignored
      RedrawFields(kAxisFields);
      RubberState = s.angleTyped ? 4 : 2;
      break;
    case 2: {
      Vec3 d, a;
      VecSub(&d, &cursor, &s.centre);
      double along = VecDot(&d, &s.axis);
      Vec3 across = AcrossAxis(d);
      if (!VecNormalize(&a, &across)) return 1;  // on the axis: no start direction
      s.second = cursor;
      s.startDirection = a;
      Vec3 foot = {s.centre.x + along * s.axis.x, s.centre.y + along * s.axis.y,
                   s.centre.z + along * s.axis.z};
      FixCursorPlane(&foot, &s.axis, 1);
      RubberState = 3;
      break;
    }
    case 3:
      if (s.fullCircle || s.angleTyped || MeasureAngle(cursor)) RotateCopies();
      if (s.shiftTyped) {
        RubberState = 5;
      } else {
        ClearFixing();
        FixCursorLine(&s.centre, &s.axis, 1);
        RubberState = 4;
      }
      break;
    case 4: RubberState = 5; break;
    default: break;
  }
  SetFocusForState();
  if (RubberState >= 5) {
    if (!s.applied) RotateCopies();
    return 0;
  }
  return 1;
}

void RotateMov() {
  TransformStateRecord& s = TransformState;
  const Vec3 cursor = CurrentPoint.point;
  switch (RubberState) {
    case 1:
      if (AxisFromCursor(cursor)) RedrawFields(kAxisFields);
      break;
    case 3:
      if (s.fullCircle || s.angleTyped) {
        if (!s.applied) RotateCopies();
      } else if (MeasureAngle(cursor)) {
        RedrawItem(kItemRotAngle);
        RotateCopies();
      }
      break;
    case 4:
      if (!s.shiftTyped) {
        Vec3 d;
        VecSub(&d, &cursor, &s.centre);
        s.shift = VecDot(&d, &s.axis);
        RedrawItem(kItemShift);
      }
      s.shiftTyped = 1;  // the shift takes part in this motion
      RotateCopies();
      s.shiftTyped = GetPanelItemState(kItemShiftTyped) ? 1 : 0;
      break;
    default: break;
  }
}

void DrawRotateHandles() {
  TransformStateRecord& s = TransformState;
  const Vec3& cursor = RubberDrawPoint();
  int kept = SetDrawColor(Rubber1Index);
  if (RubberState == 1) {
    if (s.axisTyped)
      NewCopyGizmo(&s.centre, nullptr, &s.axis);
    else
      NewCopyGizmo(&s.centre, &cursor, nullptr);
  } else if (RubberState == 2) {
    DrawHandleArrow(&s.centre, &cursor);
  } else if (RubberState == 3) {
    DrawHandleArrow(&s.centre, &s.second);
    Vec3 a, b;
    ProjectPoint(&a, &s.centre);
    ProjectPoint(&b, &cursor);
    DrawLine(&a, &b);
  }
  if (RubberState >= 2) NewCopyGizmo(&s.centre, nullptr, &s.axis);
  SetDrawColor(kept);
}

void DrawRotateRubber() {
  if (RubberState == 0) return;
  if (RubberState >= 3) {
    DrawCopyRecords();
    int kept = SetDrawColor(Rubber1Index);
    Vec3 from = TransformState.second;
    int n = CopyRecordCount();
    for (int i = 0; i < n; ++i) {
      Vec3 to;
      MatTransformPoint(&to, &FirstCopyRecord[i].matrix, &TransformState.second);
      DrawHandleArrow(&from, &to);
      from = to;
    }
    SetDrawColor(kept);
  }
  DrawRotateHandles();
}

int RotateEsc() {
  FreeCopyBuffers();
  ClearFixing();
  EnableItem(kItemFullCircle);
  return 1;
}

}  // namespace

void RotateCopies() {
  TransformStateRecord& s = TransformState;
  double step, shiftStep;
  int divisor = s.copies > 0 && s.rotDistribute ? s.copies : 1;
  if (s.fullCircle && s.copies >= 2)
    step = 2 * kPi / (s.copies + 1);
  else
    step = s.angle / divisor;
  shiftStep = s.shiftTyped ? s.shift / divisor : 0;
  int n = CopyRecordCount();
  for (int i = 0; i < n; ++i) {
    CopyRecord* r = FirstCopyRecord + i;
    double a = (i + 1) * step, lift = (i + 1) * shiftStep;
    if (!MakePlacementMatrix(&r->matrix, &s.centre, &s.axis, cos(a), -sin(a))) continue;
    r->matrix.m[3][0] += lift * s.axis.x;
    r->matrix.m[3][1] += lift * s.axis.y;
    r->matrix.m[3][2] += lift * s.axis.z;
    TransformCopyRecord(r);
  }
  s.applied = 1;
}

int NewRotatePrompt() {
  switch (RubberState) {
    case 0:
      if (SelectedPolyCount() == 0) return kPromptRotNothing;
      if (AllRotationTyped()) return kPromptRotTyped;
      if (!GetPanelItemState(kItemRotCentreTyped)) return kPromptRotCentre;
      if (!GetPanelItemState(kItemAxisTyped)) return kPromptRotAxis;
      return GetPanelItemState(kItemAngleTyped) ? kPromptRotShift : kPromptRotStart;
    case 1: return kPromptRotAxis;
    case 2: return kPromptRotStart;
    case 3: return kPromptRotAngle;
    case 4: return kPromptRotShift;
    default: return 0;
  }
}

int32_t NewRotate(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return RotateIni();
    case ASK:
      switch (arg) {
        case MOV:
          if (!TransformState.applied) return 1;
          return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y ? 1 : 0;
        case TRC: TraceName = "NewRotate"; return 1;
        case HLP: return NewRotatePrompt();
        default: return 0;
      }
    case DEF: return RotateDef();
    case MOV: RotateMov(); return 1;
    case DRW: DrawRotateRubber(); return 1;
    case TRF:
      if (RubberState != 0) TransformAllCopies();
      return 1;
    case INP:
      TakeFocusFields({kItemRotAngle, kItemShift, kItemRotCentreX, kItemRotCentreY,
                       kItemRotCentreZ, kItemAxisX, kItemAxisY, kItemAxisZ, kItemCopyCount});
      return 1;
    case END:
      if (RubberState != 0) CommitCopies();
      return RotateEsc();
    case ESC: return RotateEsc();
    case TRC:
    case HOM: return 0;
    default: return 1;
  }
}

void ApplyTypedRotation() {
  RubberState = -1;
  if (NewRotate(INI, 0)) {
    CloseUndoStep();
    if (TakeTypedAxis()) {
      RotateCopies();
      NewRotate(END, 1);
    } else {
      NewRotate(ESC, 0);  // a typed axis without length turns nothing
    }
  }
  RubberState = 0;
}
