// The scaling tool (tool code 19) and the mirror tool (tool code 20): the selection, or one copy
// of it, scaled about a centre along a frame by factors typed or dragged from a reference
// point, or mirrored in a plane defined by the plane methods (right click: the working plane).
#include "tools/tools.h"

#include "colour/colour.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/item_state_service.h"

#include <math.h>

static const double kScaleTol = 1e-5;

namespace {

const int kFactorToggles[3] = {kItemFactorTypedX, kItemFactorTypedY, kItemFactorTypedZ};
const int kFactorFields[3] = {kItemFactorX, kItemFactorY, kItemFactorZ};

bool AllFactorsTyped() {
  return GetPanelItemState(kItemFactorTypedX) && GetPanelItemState(kItemFactorTypedY) &&
         GetPanelItemState(kItemFactorTypedZ);
}

// The copy records of the selection (one copy, or the selection itself), projected; 0 and
// nothing kept when there is nothing to draw.
int MakeRecords(int copies) {
  TransformState.copies = copies;
  if (copies > 0)
    NewCopyBuffers(copies);
  else
    NewCopyBuffer();
  if (!FirstCopyRecord || !CopiesHaveEdges()) {
    FreeCopyBuffers();
    return 0;
  }
  TransformAllCopies();
  return 1;
}

void ScaleFirstRecord() {
  if (!FirstCopyRecord) return;
  MakeScaleMatrix(&FirstCopyRecord->matrix);
  TransformCopyRecord(FirstCopyRecord);
}

// The factors from the cursor's distance to the centre against the reference point's; the
// typed ones kept. Nothing when the reference point lies on the centre (no ratio).
void FollowScaleCursor() {
  TransformStateRecord& s = TransformState;
  Vec3 d;
  VecSub(&d, &s.second, &s.centre);
  double reference = VecLength(&d);
  if (reference < kScaleTol) return;
  VecSub(&d, &CurrentPoint.point, &s.centre);
  double ratio = VecLength(&d) / reference;
  for (int k = 0; k < 3; ++k) {
    if (GetPanelItemState(kFactorToggles[k])) continue;
    (&s.factors.x)[k] = ratio;
    RedrawItem(kFactorFields[k]);
  }
  ScaleFirstRecord();
}

int ScaleIni() {
  TransformStateRecord& s = TransformState;
  if (RefuseEmptySelection()) return 0;
  for (int k = 0; k < 3; ++k) s.factorTyped[k] = GetPanelItemState(kFactorToggles[k]) ? 1 : 0;
  s.scaleCentreTyped = GetPanelItemState(kItemScaleCentreTyped) ? 1 : 0;
  if (RubberState == 0 && AllFactorsTyped() && s.scaleCentreTyped) {
    ApplyTypedScale();
    return 0;
  }
  if (!MakeRecords(GetPanelItemState(kItemScaleCopy) ? 1 : 0)) return 0;
  if (RubberState == 0 && s.scaleCentreTyped) RubberState = 1;
  return 1;
}

int ScaleDef() {
  TransformStateRecord& s = TransformState;
  switch (RubberState) {
    case 0:
      s.centre = CurrentPoint.point;
      for (int id : {kItemScaleCentreX, kItemScaleCentreY, kItemScaleCentreZ}) RedrawItem(id);
      RubberState = 1;
      if (AllFactorsTyped()) {
        RubberState = 2;
        ScaleFirstRecord();
        return 0;
      }
      return 1;
    case 1:
      s.second = CurrentPoint.point;
      if (!SetScaleFrame()) return 1;  // on the centre: no reference yet
      FixCursorLine(&s.centre, &s.frame[0], 1);
      RubberState = 2;
      return 1;
    case 2:
      FollowScaleCursor();
      return 0;
    default: return 1;
  }
}

void DrawScaleHandles() {
  TransformStateRecord& s = TransformState;
  const Vec3& cursor = RubberDrawPoint();
  int kept = SetDrawColor(Rubber1Index);
  if (RubberState == 1) {
    DrawHandleArrow(&s.centre, &cursor);
  } else if (RubberState == 2) {
    DrawHandleArrow(&s.centre, &s.second);
    Vec3 a, b;
    ProjectPoint(&a, &s.centre);
    ProjectPoint(&b, &cursor);
    DrawLine(&a, &b);
  }
  SetDrawColor(kept);
}

int ScalePrompt() {
  switch (RubberState) {
    case 0:
      if (SelectedPolyCount() == 0) return kPromptScaleNothing;
      return AllFactorsTyped() && GetPanelItemState(kItemScaleCentreTyped) ? kPromptScaleTyped
                                                                           : kPromptMoveBase;
    case 1: return kPromptScaleRef;
    case 2: return kPromptScaleFactor;
    default: return 0;
  }
}

int ScaleEsc() {
  FreeCopyBuffers();
  ClearFixing();
  return 1;
}

}  // namespace

int SetScaleFrame() {
  TransformStateRecord& s = TransformState;
  Vec3 d, first;
  VecSub(&d, &CurrentPoint.point, &s.centre);
  if (RubberState == 1 && !(d.x || d.y || d.z)) VecSub(&d, &s.second, &s.centre);
  if (!VecNormalize(&first, &d)) return 0;
  Vec3 normal = {0, 0, 1};
  if (CurPlane && CurPlane != HyperPlane)
    normal = Vec3{CurPlane->eq.a, CurPlane->eq.b, CurPlane->eq.c};
  Vec3 second, cross;
  VecCross(&cross, &normal, &first);
  if (!VecNormalize(&second, &cross)) {
    // along the plane's normal: a second axis across it
    Vec3 x = {1, 0, 0};
    VecCross(&cross, &first, &x);
    if (!VecNormalize(&second, &cross)) {
      Vec3 y = {0, 1, 0};
      VecCross(&cross, &first, &y);
      VecNormalize(&second, &cross);
    }
  }
  s.frame[0] = first;
  s.frame[1] = second;
  VecCross(&s.frame[2], &first, &second);
  return 1;
}

void MakeScaleMatrix(Matrix4* out) {
  const TransformStateRecord& s = TransformState;
  Matrix4 m = {};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
  const double c[3] = {s.centre.x, s.centre.y, s.centre.z};
  for (int k = 0; k < 3; ++k) {
    const Vec3& e = s.frame[k];
    const double v[3] = {e.x, e.y, e.z};
    double f = (&s.factors.x)[k];
    // about the centre: translate by -c, scale along e, translate back
    Matrix4 step = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) step.m[i][j] = (i == j ? 1.0 : 0.0) + (f - 1) * v[i] * v[j];
    for (int j = 0; j < 3; ++j) {
      double moved = 0;
      for (int i = 0; i < 3; ++i) moved += c[i] * step.m[i][j];
      step.m[3][j] = c[j] - moved;
    }
    step.m[3][3] = 1;
    Matrix4 product;
    MatMultiply(&product, &m, &step);
    m = product;
  }
  *out = m;
}

int32_t NewScale(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return ScaleIni();
    case ASK:
      switch (arg) {
        case MOV:
          if (!TransformState.applied) return 1;
          return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y ? 1 : 0;
        case TRC: TraceName = "NewScale"; return 1;
        case HLP: return ScalePrompt();
        default: return 0;
      }
    case DEF: return ScaleDef();
    case MOV:
      if (RubberState == 1) SetScaleFrame();
      if (RubberState == 2) FollowScaleCursor();
      if (RubberState == -1) ScaleFirstRecord();
      return 1;
    case DRW:
      if (RubberState == 2) DrawCopyRecords();
      if (RubberState != 0) DrawScaleHandles();
      return 1;
    case TRF:
      if (RubberState != 0) TransformAllCopies();
      return 1;
    case INP:
      TakeFocusFields({kItemFactorX, kItemFactorY, kItemFactorZ, kItemScaleCentreX,
                       kItemScaleCentreY, kItemScaleCentreZ});
      return 1;
    case END:
      if (RubberState == 2) CommitCopies();
      return ScaleEsc();
    case ESC: return ScaleEsc();
    case TRC:
    case HOM: return 0;
    default: return 1;
  }
}

void ApplyTypedScale() {
  RubberState = -1;
  if (NewScale(INI, 0)) {
    CloseUndoStep();
    NewScale(MOV, 0);
    RubberState = 2;
    NewScale(END, 1);
  }
  RubberState = 0;
}

// ---- mirroring ---------------------------------------------------------------------------------

void MakeMirrorMatrix(const PlaneEq* plane, Matrix4* out) {
  const double n[3] = {plane->a, plane->b, plane->c};
  *out = Matrix4{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out->m[i][j] = (i == j ? 1.0 : 0.0) - 2 * n[i] * n[j];
    out->m[3][i] = -2 * plane->d * n[i];
  }
  out->m[3][3] = 1;
}

void MirrorCopies() {
  if (!FirstCopyRecord) return;
  MakeMirrorMatrix(&TransformState.mirrorPlane, &FirstCopyRecord->matrix);
  TransformCopyRecord(FirstCopyRecord);
  TransformState.applied = 1;
}

namespace {

bool HaveWorkingPlane() { return CurPlane && CurPlane != HyperPlane; }

int MirrorIni() {
  TransformStateRecord& s = TransformState;
  bool immediate = RubberState == -1 || RightButton;
  if (immediate && !HaveWorkingPlane()) return 0;
  if (RefuseEmptySelection()) return 0;
  s.mirrorState = 0;
  if (!MakeRecords(GetPanelItemState(kItemMirrorCopy) ? 1 : 0)) return 0;
  s.mirrorState = 1;
  if (immediate) {
    s.mirrorPlane = CurPlane->eq;
    s.mirrorState = 3;
    MirrorCopies();
    return 1;
  }
  // the plane comes from the plane methods, started on top; they draw this rubber with theirs
  if (!StartPlaneDefinition(1)) return 1;
  DisableItem(kItemMirrorMethod);
  SetPlaneDrawCallback(NewMirror);
  return 1;
}

// The plane the plane method has defined so far mirrors the copies; 0 while it has none.
int FollowDefinedPlane() {
  TransformStateRecord& s = TransformState;
  if (s.mirrorState != 1 && s.mirrorState != 2) return s.mirrorState == 3;
  PlaneEq plane;
  if (!GetDefinedPlane(&plane)) return 0;
  s.mirrorPlane = plane;
  s.mirrorState = 2;
  MirrorCopies();
  return 1;
}

int MirrorEsc() {
  FreeCopyBuffers();
  TransformState.mirrorState = 0;
  EnableItem(kItemMirrorMethod);
  return 1;
}

}  // namespace

int32_t NewMirror(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return MirrorIni();
    case ASK:
      switch (arg) {
        case MOV: return 0;
        case TRC: TraceName = "NewMirror"; return 1;
        case HLP:
          if (RubberState == 0 && TransformState.mirrorState == 0)
            return SelectedPolyCount() ? kPromptMirror : kPromptMirrorNothing;
          return TransformState.mirrorState == 3 ? kPromptMirror : PlaneMethodTool(ASK, HLP);
        default: return 0;
      }
    case DRW:
      if (FollowDefinedPlane()) DrawCopyRecords();
      return 1;
    case DEF: return 0;
    case RET: return arg ? -1 : 0;
    case TRF:
      if (TransformState.mirrorState) TransformAllCopies();
      return 1;
    case END:
      FollowDefinedPlane();
      if (TransformState.mirrorState > 1) CommitCopies();
      return MirrorEsc();
    case ESC: return MirrorEsc();
    case TRC:
    case HOM: return 0;
    default: return 1;
  }
}

void ApplyMirrorInWorkPlane() {
  RubberState = -1;
  if (NewMirror(INI, 0)) {
    CloseUndoStep();
    NewMirror(END, 1);
  }
  RubberState = 0;
}
