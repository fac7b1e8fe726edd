// The prism and pyramid tools: prism, box and cylinder (Prism, tool codes 84, 30, 31) and
// pyramid, rectangular pyramid and cone (Pyram, tool codes 85, 86, 32). The base is drawn with
// the polygon input, the height (or the apex, then the cut height) pulled along the base
// normal or obliquely, and the layers of TempPoly assembled into one element at the end.
// Owns the state of these two procs; the layers and the assembly are the solid construction's.
#include "tools/tools.h"

#include <math.h>

#include "display/display.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "shell/view_service.h"

namespace {

const double kSolidTol = 1e-6;

struct PrismStateRecord {
  int32_t stage;       // 0 height, 1 edge pick, 2 shaping
  int32_t inProgress;  // 0 none, 1 base accepted, 2 apex accepted
  int32_t frustum;     // a pyramid past its apex, now cut
  int32_t promptBase;
  int32_t statusSaved;
  StatusState status;
  PlaneEq baseEq;      // the base plane (the working plane when the base was accepted)
};
PrismStateRecord PrismState;

POLY* Layer(int k) {
  POLY* p = TempPoly;
  for (int i = 0; p && i < k; ++i) p = static_cast<POLY*>(NextSibling(p));
  return p;
}

// A layer put directly after the base.
void InsertAfterBase(POLY* layer) {
  layer->link = TempPoly->link;
  layer->kind = (uint16_t)(layer->kind & ~kLastSibling);
  TempPoly->link = layer;
}

Vec3 WorkNormal() {
  Vec3 n = {0, 0, 1};
  if (!GetWorkPlaneNormal(&n)) n = Vec3{0, 0, 1};
  return n;
}

Vec3 BaseNormal() {
  return Vec3{PrismState.baseEq.a, PrismState.baseEq.b, PrismState.baseEq.c};
}

bool Reversed() { return GetPanelItemState(kItemPositiveNormal) != 0; }

// The signed length of a pulled vector: positive on the side the working plane faces (turned
// by its reverse flag). With the value locked, the vector keeps its direction and takes the
// panel's length; the cursor only chooses the side.
double PulledLength(Vec3* v, int lockItem, double locked) {
  Vec3 n = WorkNormal();
  bool positive = (VecDot(v, &n) >= 0) != Reversed();
  if (GetPanelItemState(lockItem)) {
    Vec3 u = *v;
    VecNormalize(&u, &u);
    VecScale(v, &u, fabs(locked));
    return positive ? fabs(locked) : -fabs(locked);
  }
  double length = VecLength(v);
  return positive ? length : -length;
}

void ReprojectLayers() {
  for (POLY* layer = TempPoly; layer; layer = static_cast<POLY*>(NextSibling(layer))) {
    for (EDGE* e = layer->edges; e; e = e->next) ProjectVertex(e->point);
    for (POLY* h = layer->chain; h; h = NextSiblingPoly(h))
      for (EDGE* e = h->edges; e; e = e->next) ProjectVertex(e->point);
  }
}

// Each upper vertex on the line from its lower vertex along direction, on the top plane; with
// a direction parallel to the plane, the lower vertex moved by offset.
void PlaceUpper(POLY* lower, POLY* upper, const Vec3& direction, const Vec3& offset,
                bool alongLine) {
  for (EDGE *a = lower->edges, *b = upper->edges; a && b; a = a->next, b = b->next) {
    if (!alongLine || !LinePlanePoint(&b->point->pos, &SolidState.topPlane, &direction,
                                      &a->point->pos))
      VecAdd(&b->point->pos, &a->point->pos, &offset);
  }
  POLY* h = lower->chain;
  POLY* g = upper->chain;
  for (; h && g; h = NextSiblingPoly(h), g = NextSiblingPoly(g))
    PlaceUpper(h, g, direction, offset, alongLine);
}

void FixToBaseNormal() {
  Vec3 n = BaseNormal();
  SetRefPointDir(&SolidState.refPoint, nullptr);
  FixCursorLine(&SolidState.refPoint, &n, 2);
}

void FixToTopPlane() {
  POLY* shaped = Layer(1);
  Vec3 n = {SolidState.topPlane.a, SolidState.topPlane.b, SolidState.topPlane.c};
  if (shaped && shaped->edges) FixCursorPlane(&shaped->edges->point->pos, &n, 5);
}

int HeightItem() { return PrismState.frustum ? kItemCutHeight : kItemHeight; }
int HeightLockItem() { return PrismState.frustum ? kItemCutLock : kItemHeightLock; }
double& HeightValue() { return PrismState.frustum ? SolidPanel.cutHeight : SolidState.height; }

// The height pulled to the cursor: the top plane through the pulled point and the upper layer
// on it, along the pull (an oblique prism) or moved by it when the pull runs in the plane.
void PullHeight() {
  Vec3 v;
  VecSub(&v, &CurrentPoint.point, &SolidState.refPoint);
  if (VecLength(&v) < kSolidTol) v = WorkNormal();
  if (PrismState.frustum && VecDot(&v, &SolidState.axis) > fabs(SolidState.apexHeight))
    VecScale(&v, &SolidState.axis, fabs(SolidState.apexHeight));
  bool locked = GetPanelItemState(HeightLockItem()) != 0;
  HeightValue() = PulledLength(&v, HeightLockItem(), HeightValue());
  if (!locked) RedrawItem(HeightItem());
  Vec3 top;
  VecAdd(&top, &SolidState.refPoint, &v);
  PlaneEq& plane = SolidState.topPlane;
  plane.d = -(plane.a * top.x + plane.b * top.y + plane.c * top.z);
  POLY* upper = Layer(1);
  if (!upper) return;
  if (PrismState.frustum) {
    FrustumTop(&top);
  } else {
    Vec3 k = v, n = {plane.a, plane.b, plane.c};
    if (VecLength(&k) < 1e-8)
      k = BaseNormal();
    else
      VecNormalize(&k, &k);
    bool along = fabs(VecDot(&n, &k)) > 1e-8;
    if (along) SolidState.valid = 1;
    PlaceUpper(TempPoly, upper, k, v, along);
  }
  ReprojectLayers();
}

// The prompt of a top mode's step: m(1) = 3, m(2) = 0, m(3) = 1, m(4) = 2; mode 0 has none.
int ModeStep(int mode) {
  static const int kSteps[5] = {-1, 3, 0, 1, 2};
  return mode >= 1 && mode <= 4 ? kSteps[mode] : -1;
}

void EndSolidRun() {
  if (PrismState.statusSaved) RestoreStatusState(&PrismState.status);
  PrismState.statusSaved = 0;
  SetGravityPoly(nullptr);
  if (TempPoly) DropSolidLayers();
  ReleasePanelItem(kItemAngleLock);
  ReleasePanelItem(kItemOffsetLock);
  PrismState.stage = PrismState.inProgress = PrismState.frustum = 0;
  SolidState.valid = 0;
  SetPromptBase(0);
}

// The plane of an equation, made when missing; null without one.
PLANE* PlaneOf(const PlaneEq& eq) {
  PlaneEq copy = eq;
  int flipped = 0;
  return FindPlane(&copy, &flipped);
}

// The solid of the layers: assembled, registered, and marked by constructor points at the
// axis's ends when the polygon input drew no rectangle or polygon.
int FinishSolid() {
  if (PrismState.statusSaved) RestoreStatusState(&PrismState.status);
  PrismState.statusSaved = 0;
  SetGravityPoly(nullptr);
  POLY* shaped = Layer(1);
  if (shaped && shaped->plane && shaped->plane != HyperPlane) SolidState.topPlane = shaped->plane->eq;
  Vec3 top = {SolidState.topPlane.a, SolidState.topPlane.b, SolidState.topPlane.c};
  Vec3 base = BaseNormal();
  PlaneEq topEq = SolidState.topPlane;
  Node* solid = AssembleSolid(1);
  if (solid && RunSubType != kSubTypeVertical && RunSubType != kSubTypeRect) {
    if (fabs(VecDot(&top, &base)) > 0.999999) {
      Vec3 onTop;
      if (LinePlanePoint(&onTop, &topEq, &SolidState.axis, &SolidState.savedRefPoint))
        NewCnstrPoint(&onTop, PlaneOf(topEq));
    }
    if (PLANE* plane = PlaneOf(PrismState.baseEq)) {
      SetUndoAction(8);
      NewCnstrPoint(&SolidState.savedRefPoint, plane);
    }
  }
  EndSolidRun();
  if (solid) DrawModel(&ModelHead);
  return 0;
}

// The base from the input: its copy as the top layer (prisms), the top plane on the working
// plane, the cursor on the base normal through the contour centre.
int TakeBase(int withTop) {
  if (!PrepareSolidBase(PrismState.frustum) || !TempPoly) {
    Beep();
    return 0;
  }
  POLY* base = TempPoly;
  base->attr &= (uint8_t)~kPolyHole;
  base->state |= kStateSolidLayer;
  if (withTop) {
    POLY* top = CopyPoly(base, kCopyOne | kCopyHoles | kCopyNewPoints);
    if (!top) {
      DropSolidLayers();
      Beep();
      return 0;
    }
    top->state |= kStateSolidLayer;
    InsertAfterBase(top);
  }
  PrismState.baseEq = CurPlane ? CurPlane->eq : PlaneEq{0, 0, 1, 0};
  Vec3 n = BaseNormal();
  SolidState.topPlane = PrismState.baseEq;
  SaveStatusState(&PrismState.status);
  PrismState.statusSaved = 1;
  SnapToTempPoly = 1;
  SolidState.refPoint = SolidState.savedRefPoint = ContourCentre;
  SolidState.axis = n;
  SolidState.valid = 0;
  FixToBaseNormal();
  PrismState.stage = 0;
  PrismState.inProgress = 1;
  return 1;
}

int PrismPrompt() {
  PrismStateRecord& s = PrismState;
  if (s.stage == 0) {
    if (s.inProgress) return s.promptBase + 1;
    ShowToolPrompt(1);
    return -1;
  }
  int step = ModeStep(SolidPanel.topMode);
  if (step < 0) return 0;
  return s.promptBase + (s.stage == 1 ? 2 : 6) + step;
}

int PrismDef(int32_t flags) {
  PrismStateRecord& s = PrismState;
  bool right = (flags & kClickRight) != 0;
  if (s.stage == 0 && (flags & kClickShift)) {
    if (GravityHit.kind != kGravityNone && GravityHit.polygon == TempPoly) {
      SolidState.refPoint = CurrentPoint.point;
      FixToBaseNormal();
    }
    return 1;
  }
  if (!SolidState.valid) {
    Beep();
    return 1;
  }
  if (s.stage == 0) {
    if (fabs(HeightValue()) < kSolidTol || !TopOnPlane()) {
      Beep();
      return 1;
    }
    Vec3 axis;
    VecSub(&axis, &CurrentPoint.point, &SolidState.refPoint);
    if (VecLength(&axis) < kSolidTol)
      axis = WorkNormal();
    else
      VecNormalize(&axis, &axis);
    if (!s.frustum) SolidState.axis = axis;
    if (right) return 0;
    SolidState.savedRefPoint = SolidState.refPoint;
    POLY* reference = Layer(1);
    POLY* shaped = CopyPoly(reference, kCopyOne | kCopyHoles | kCopyNewPoints);
    if (!shaped) {
      Beep();
      return 1;
    }
    shaped->state |= kStateSolidLayer;
    InsertAfterBase(shaped);
    FixToTopPlane();
    SetGravityPoly(reference);
    SetFocusItem(SolidPanel.topMode == 1 ? kItemAngle : kItemOffset);
    s.stage = 1;
    return 1;
  }
  // the top is taken as it stands; its shaping by edges is not offered
  if (right) return 0;
  Beep();
  return 1;
}

// One step back from the edge pick: the shaped copy goes and the height is pulled again.
void PrismBack() {
  PrismStateRecord& s = PrismState;
  if (s.stage == 0) return;
  POLY* shaped = Layer(1);
  POLY* reference = Layer(2);
  if (shaped && reference) {
    TempPoly->link = reference;
    shaped->link = nullptr;
    shaped->kind = (uint16_t)(shaped->kind & ~kLastSibling);
    DeletePoly(shaped);
  }
  SetGravityPoly(nullptr);
  SolidState.topPlane.a = PrismState.baseEq.a;
  SolidState.topPlane.b = PrismState.baseEq.b;
  SolidState.topPlane.c = PrismState.baseEq.c;
  s.stage = 0;
  FixToBaseNormal();
}

int32_t PrismProc(int32_t msg, int32_t arg) {
  PrismStateRecord& s = PrismState;
  switch (msg) {
    case INI:
      if (!CurPlane) return 0;
      s.frustum = s.stage = s.inProgress = 0;
      SolidState.valid = 0;
      SetPromptBase(s.promptBase);
      return CallRubber(1, 1, kWaitForClick);
    case ASK:
      switch (arg) {
        case MOV:
          if (ViewShiftHeld) return 0;
          return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y ? 1 : 0;
        case SUB: return s.stage;
        case TRC: TraceName = "Prism"; return 0;
        case DONEBIT:
        case MOREPOLY:
        case HOME: return ASKED_FEATURE_HANDLED;
        case HLP: return PrismPrompt();
        default: return 0;
      }
    case RET:
      if (!arg && !ReturnedPoly) return 0;
      return TakeBase(1);
    case DRW: {
      if (!s.inProgress || !TempPoly) return 0;
      int drawn = 0;
      for (POLY* upper = Layer(1); upper; upper = static_cast<POLY*>(NextSibling(upper)))
        if (upper->count == TempPoly->count) {
          DrawLayerLinks(TempPoly, upper);
          drawn = 1;
        }
      return drawn;
    }
    case MOV:
      if (s.inProgress && s.stage == 0) PullHeight();
      return 1;
    case DEF: return s.inProgress ? PrismDef(arg) : 1;
    case SUB:
      PrismBack();
      return 1;
    case HOM:
      if (!s.inProgress) return 1;
      if (s.stage == 0)
        FixToBaseNormal();
      else
        FixToTopPlane();
      return 1;
    case TRF:
      ReprojectLayers();
      return 1;
    case KEY:
      if (arg != kKeyCtrlTab) return 0;
      ToggleFieldLock();
      return ASKED_FEATURE_HANDLED;
    case INP:
      SetFocusItem(kItemAngle);
      SetFocusItem(kItemOffset);
      SetFocusItem(HeightItem());
      if (!s.inProgress) NotifyToolSelected(1);
      return 1;
    case ESC:
      EndSolidRun();
      return 1;
    case END: return FinishSolid();
    default: return 1;
  }
}

// ---- the pyramid ------------------------------------------------------------------------------

void DrawApexRubber() {
  POLY* base = TempPoly;
  if (!base || !base->edges) return;
  EDGE* first = base->edges;
  EDGE* previous = nullptr;
  for (EDGE* e = first; e; e = e->next) {
    if (previous) RubberModelLine(previous->point->pos, e->point->pos);
    RubberModelLine(e->point->pos, SolidState.apex);
    previous = e;
  }
  if ((base->attr & kPolyClosed) && previous != first)
    RubberModelLine(previous->point->pos, first->point->pos);
}

void PullApex() {
  Vec3 v;
  VecSub(&v, &CurrentPoint.point, &SolidState.refPoint);
  if (VecLength(&v) < kSolidTol) v = WorkNormal();
  bool locked = GetPanelItemState(kItemApexLock) != 0;
  SolidState.apexHeight = PulledLength(&v, kItemApexLock, SolidState.apexHeight);
  if (!locked) RedrawItem(kItemApexHeight);
  VecAdd(&SolidState.apex, &SolidState.refPoint, &v);
}

// The apex taken: the top layer gathered at it, the cut height no higher than the apex; from
// now on the pulled height cuts the pyramid. 0 when the apex lies on the base.
int AcceptApex() {
  if (fabs(SolidState.apexHeight) < kSolidTol) return 0;
  SolidState.valid = 1;
  Vec3 axis;
  VecSub(&axis, &SolidState.apex, &SolidState.refPoint);
  VecNormalize(&SolidState.axis, &axis);
  if (!GetPanelItemState(kItemCutLock) || SolidPanel.cutHeight > SolidState.apexHeight) {
    SolidPanel.cutHeight = SolidState.apexHeight;
    RedrawItem(kItemCutHeight);
  }
  POLY* top = CopyPoly(TempPoly, kCopyOne | kCopyNewPoints);
  if (!top) return 0;
  top->state |= kStateSolidLayer;
  InsertAfterBase(top);
  FrustumTop(&SolidState.apex);
  PrismState.frustum = 1;
  PrismState.inProgress = 2;
  SetRefPointDir(&SolidState.refPoint, nullptr);
  FixCursorLine(&SolidState.refPoint, &SolidState.axis, 2);
  return 1;
}

int PyramPrompt() {
  PrismStateRecord& s = PrismState;
  if (s.stage == 0) {
    if (s.inProgress) return s.promptBase + 1 + s.frustum;
    ShowToolPrompt(1);
    return -1;
  }
  int step = ModeStep(SolidPanel.topMode);
  if (step < 0) return 0;
  return s.promptBase + (s.stage == 1 ? 3 : 7) + step;
}

int32_t PyramProc(int32_t msg, int32_t arg) {
  PrismStateRecord& s = PrismState;
  if (msg == ASK && arg == HLP) return PyramPrompt();
  if (msg == ASK && arg == TRC) {
    TraceName = "Pyram";
    return 0;
  }
  if (s.frustum && msg != INI) return PrismProc(msg, arg);
  switch (msg) {
    case INI: return PrismProc(INI, arg);
    case ASK:
      switch (arg) {
        case MOV: return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y ? 1 : 0;
        case DONEBIT:
        case HOME: return ASKED_FEATURE_HANDLED;
        case SUB: return s.stage;
        default: return 0;
      }
    case RET:
      if (!arg && !ReturnedPoly) return 0;
      if (!TakeBase(0)) return 0;
      SolidState.apex = CurrentPoint.point;
      return 1;
    case DRW:
      if (!s.inProgress) return 0;
      DrawApexRubber();
      return 1;
    case MOV:
      if (s.inProgress) PullApex();
      return 1;
    case DEF:
      if (!s.inProgress) return 1;
      if (!AcceptApex()) {
        Beep();
        return 1;
      }
      return (arg & kClickRight) ? 0 : 1;
    case HOM:
      if (s.inProgress) FixToBaseNormal();
      return 1;
    case TRF:
      ReprojectLayers();
      return 1;
    case KEY:
    case ESC: return PrismProc(msg, arg);
    case INP:
      SetFocusItem(kItemAngle);
      SetFocusItem(kItemOffset);
      SetFocusItem(kItemCutHeight);
      SetFocusItem(kItemApexHeight);
      if (!s.inProgress) NotifyToolSelected(1);
      return 1;
    case END:
      if (s.inProgress && AcceptApex()) return PrismProc(END, arg);
      EndSolidRun();
      return 0;
    default: return 1;
  }
}

int32_t Entered(int32_t (*proc)(int32_t, int32_t), int promptBase, int tool, int32_t msg,
                int32_t arg) {
  PrismState.promptBase = promptBase;
  SolidState.toolCode = tool;
  return proc(msg, arg);
}

}  // namespace

int32_t Prism(int32_t msg, int32_t arg) { return Entered(PrismProc, 8180, kToolPrism, msg, arg); }
int32_t BoxPrism(int32_t msg, int32_t arg) { return Entered(PrismProc, 8200, kToolBox, msg, arg); }
int32_t CylinderPrism(int32_t msg, int32_t arg) {
  return Entered(PrismProc, 8190, kToolCylinder, msg, arg);
}
int32_t Pyram(int32_t msg, int32_t arg) { return Entered(PyramProc, 8210, kToolPyramid, msg, arg); }
int32_t RectPyram(int32_t msg, int32_t arg) {
  return Entered(PyramProc, 8240, kToolRectPyramid, msg, arg);
}
int32_t ConePyram(int32_t msg, int32_t arg) { return Entered(PyramProc, 8225, kToolCone, msg, arg); }

int SolidToolStage() { return PrismState.stage; }
int SolidToolInProgress() { return PrismState.inProgress; }
