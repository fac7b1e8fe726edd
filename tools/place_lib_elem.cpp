// The placement tool of library elements: the base point, the turn in the working plane, the
// tilt and the three scales of the current element are clicked or taken from the placement
// panel, then the directions of a one- or two-way array; or, for copies along a path, a path is
// drawn first and the copies stand at even steps of its curve. A wire-frame preview follows
// every change, and the end places one instance per copy with its parameters in one undo step.
// Owns the tool's step state.
#include "tools/place_tool.h"

#include <math.h>

#include <vector>

#include "tools/tools.h"

#include "core/options.h"
#include "colour/colour.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "modelfile/modelfile.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "objects/private_library.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "shell/info_service.h"
#include "shell/item_state_service.h"
#include "shell/model_file_service.h"
#include "shell/status_line_service.h"
#include "shell/view_service.h"
#include "surfaces/surfaces.h"

namespace {

const int kMaxSteps = 8;
// The warning of a path without a curve: its caption and text.
const int kPathCaption = 9429, kPathWithoutCurve = 9430;

struct PlaceToolRecord {
  int command;    // the sub tool: single and arrays, or along a path
  int step;
  int target;
  int stepCount;
  int replay;     // 0 clicks, -1 values replayed after a panel edit, 1 a step taken back
  int moved;
  int firstMove;  // the first move after the base point
  int active;
  std::vector<Vec3> clicks;
  int lockForced[kMaxSteps];
  int lockWas[kMaxSteps];
  double rotz0, roty0;
  Vec3 scale0;
  StatusState status;
  int statusSaved;
  PLANE* plane;
  int flipped;
  int c1, c2;      // copies per row, rows
  Vec3 end1, end2;
  Vec3 tiltNormal;
  // the path of the copies: the drawn polygon (or a picked model polygon, which stays), its
  // two flag bytes as they were and whether it had a curve before
  POLY* path;
  uint8_t pathState, pathAttr;
  int pathHadCurve;
};
PlaceToolRecord Tool = {};

int LockOf(int step) {
  if (step >= 1 && step <= 5) return kItemLockRotation + step - 1;
  if (step == 6) return kItemLockCount1;
  if (step == 7) return kItemLockCount2;
  return 0;
}

int ValueItemOf(int step) {
  static const int items[] = {0, kItemRotz, kItemRoty, kItemScaleX, kItemScaleX + 1,
                              kItemScaleZ, kItemCount1, kItemCount2};
  return step >= 1 && step <= 7 ? items[step] : 0;
}

bool Locked(int step) {
  int item = LockOf(step);
  return item && GetPanelItemState(item) != 0;
}

Vec3 PlaneNormal() {
  Vec3 z = Tool.plane ? Tool.plane->normal : Vec3{0, 0, 1};
  if (Tool.flipped) VecScale(&z, &z, -1.0);
  return z;
}

Vec3 PlaneU() { return Tool.plane ? Tool.plane->uAxis : Vec3{1, 0, 0}; }

double ScaleOf(int axis) {
  return axis == 0 ? Placement.scale.x : axis == 1 ? Placement.scale.y : Placement.scale.z;
}

void SetScaleOf(int axis, double v) {
  if (axis == 0) Placement.scale.x = v;
  if (axis == 1) Placement.scale.y = v;
  if (axis == 2) Placement.scale.z = v;
  Placement.scaleMatrix.m[axis][axis] = v;
  if (axis == 0) PlacePanel.scale.x = v;
  if (axis == 1) PlacePanel.scale.y = v;
  if (axis == 2) PlacePanel.scale.z = v;
}

// ---- the preview on the screen ------------------------------------------------------------------

void ProjectGhost() {
  int index = 0;
  for (PlacementGhost* g = Placement.ghost; g; g = g->next, ++index) {
    const Matrix4& m = index == 0 ? Placement.matrix : g->matrix;
    for (GhostVertex* v = g->vertices; v; v = v->next) {
      Vec3 world, screen;
      MatTransformPoint(&world, &m, &v->point);
      ProjectPoint(&screen, &world);
      v->projected[0] = (float)screen.x;
      v->projected[1] = (float)screen.y;
      v->projected[2] = (float)screen.z;
    }
  }
}

void DrawGhost() {
  for (PlacementGhost* g = Placement.ghost; g; g = g->next)
    for (GhostEdge* e = g->edges; e; e = e->next)
      DrawLine2D((int)e->first->projected[0], (int)e->first->projected[1],
                 (int)e->second->projected[0], (int)e->second->projected[1]);
}

void WarpCursorTo(const Vec3& point) {
  Vec3 screen;
  ProjectPoint(&screen, &point);
  SetCursorToViewPoint((int)(screen.x + 0.5), (int)(screen.y + 0.5));
}

void MoveCursorPoint(const Vec3& point) {
  CurrentPoint.point = point;
  Vec3 screen;
  ProjectPoint(&screen, &point);
  CurrentPoint.projection = screen;
  CurrentPoint.x = (int)(screen.x + 0.5);
  CurrentPoint.y = (int)(screen.y + 0.5);
}

// ---- values ---------------------------------------------------------------------------------------

void FrameFromPlane() {
  Placement.frame.origin = Placement.basePoint;
  Placement.frame.xAxis = PlaneU();
  Placement.frame.zAxis = PlaneNormal();
}

void ResetUnlockedValues() {
  if (!Locked(2)) {
    PlacePanel.roty = 0;
    RedrawItem(kItemRoty);
  }
  for (int axis = 0; axis < 3; ++axis)
    if (!Locked(3 + axis)) {
      SetScaleOf(axis, 1.0);
      RedrawItem(kItemScaleX + axis);
    }
}

double SignedAngle(const Vec3& from, const Vec3& to, const Vec3& normal) {
  double c = VecDot(&from, &to);
  c = c < -1 ? -1 : c > 1 ? 1 : c;
  double degrees = ArcCos(c) * 180.0 / M_PI;
  Vec3 n;
  VecCross(&n, &to, &from);
  return VecDot(&n, &normal) > 1e-8 ? -degrees : degrees;
}

// The copies of the array laid out from the end points: row copies k × d, rows r × e.
void LayOutArray() {
  int c1 = Tool.c1 < 1 ? 1 : Tool.c1, c2 = Tool.c2 < 1 ? 1 : Tool.c2;
  bool last = GetPanelItemState(kItemEndMarksLast) != 0;
  Vec3 d = {0, 0, 0}, e = {0, 0, 0};
  if (c1 >= 2) {
    VecSub(&d, &Tool.end1, &Placement.basePoint);
    if (last) VecScale(&d, &d, 1.0 / (c1 - 1));
  }
  if (c2 >= 2) {
    VecSub(&e, &Tool.end2, &Placement.basePoint);
    if (last) VecScale(&e, &e, 1.0 / (c2 - 1));
  }
  int index = 0;
  for (PlacementGhost* g = Placement.ghost; g; g = g->next, ++index) {
    int k = index % c1, r = index / c1;
    Vec3 a, b;
    VecScale(&a, &d, k);
    VecScale(&b, &e, r);
    VecAdd(&g->offset, &a, &b);
    if (index == 0) continue;
    Matrix4 t = {};
    for (int i = 0; i < 4; ++i) t.m[i][i] = 1;
    t.m[3][0] = g->offset.x;
    t.m[3][1] = g->offset.y;
    t.m[3][2] = g->offset.z;
    MatMultiply(&g->matrix, &Placement.matrix, &t);
  }
}

// The copies in effect brought to c1 × c2.
int SetCopies(int c1, int c2) {
  int want = (c1 < 1 ? 1 : c1) * (c2 < 1 ? 1 : c2);
  int have = GhostCount();
  if (want > have && !AddGhostCopies(want - have)) return 0;
  if (want < have) DropGhostCopies(want);
  Tool.c1 = c1 < 1 ? 1 : c1;
  Tool.c2 = c2 < 1 ? 1 : c2;
  return 1;
}

// ---- the path of the copies ----------------------------------------------------------------------

bool AlongPath() { return Tool.command == kSubPlaceAlongPath; }

void CurveAt(Vec3* out, const void* curve, double t) {
  CurvePoint(out, static_cast<const CurveRecord*>(curve), t);
}

void CurveSlopeAt(Vec3* out, const void* curve, double t) {
  CurveDerivative(out, static_cast<const CurveRecord*>(curve), t);
}

// The positions and tangents of the panel's count of copies along the path's curve.
int SampleThePath() {
  const POLY* p = Tool.path;
  if (!p || !p->curve) return 0;
  int count = PlacePanel.pathCount < 1 ? 1 : PlacePanel.pathCount;
  return SamplePath(p->curve, p->curve->n, (p->attr & kPolyClosed) ? 1 : 0, count, CurveAt,
                    CurveSlopeAt);
}

// The path's curve drawn with the preview, so that it comes and goes with it.
void DrawPath() {
  const CurveRecord* c = Tool.path ? Tool.path->curve : nullptr;
  if (!c || c->n < 1) return;
  const int kPerSegment = 8;
  int lastX = 0, lastY = 0;
  for (int i = 0; i <= c->n * kPerSegment; ++i) {
    Vec3 at, screen;
    CurvePoint(&at, c, (double)i / kPerSegment);
    ProjectPoint(&screen, &at);
    int x = (int)screen.x, y = (int)screen.y;
    if (i) DrawLine2D(lastX, lastY, x, y);
    lastX = x;
    lastY = y;
  }
}

// The copies of the preview brought to n (at least one).
int SetPathCopies(int n) {
  if (n < 1) n = 1;
  int have = GhostCount();
  if (n > have && !AddGhostCopies(n - have)) return 0;
  if (n < have) DropGhostCopies(n);
  return 1;
}

// The path given back: its flag bytes as they were; a polygon drawn for the tool is deleted, a
// polygon of the model stays and loses the curve it did not have before.
void ReleasePath() {
  POLY* p = Tool.path;
  Tool.path = nullptr;
  if (!p) return;
  p->attr = Tool.pathAttr;
  if (Tool.pathState & kStateMark) {
    // the mark that the polygon input gave it goes with the rest
    p->state = (uint8_t)(Tool.pathState & ~kStateMark);
    if (!Tool.pathHadCurve) UnsmoothPoly(p);
  } else {
    DeletePolyQuiet(p);
  }
}

// ---- the steps ------------------------------------------------------------------------------------

void MoveRotation() {
  if (Tool.firstMove) {
    Tool.firstMove = 0;
    ResetUnlockedValues();
    FrameFromPlane();
    ClearFixing();
  }
  Vec3 d, z = PlaneNormal(), along;
  VecSub(&d, &CurrentPoint.point, &Placement.basePoint);
  VecScale(&along, &z, VecDot(&d, &z));
  VecSub(&d, &d, &along);
  if (VecLength(&d) <= 1e-8) return;
  VecNormalize(&Placement.direction, &d);
  Placement.frame.xAxis = Placement.direction;
  Placement.frame.zAxis = z;
  SetPlacementFrame(&Placement.elemFrame, &Placement.frame);
  ProjectGhost();
  Vec3 u = PlaneU();
  PlacePanel.rotz = SignedAngle(u, Placement.direction, z);
  RedrawItem(kItemRotz);
}

void MoveTilt() {
  Vec3 d;
  VecSub(&d, &CurrentPoint.point, &Placement.basePoint);
  Vec3 along;
  VecScale(&along, &Tool.tiltNormal, VecDot(&d, &Tool.tiltNormal));
  VecSub(&d, &d, &along);
  if (VecLength(&d) <= 1e-8) return;
  VecNormalize(&Placement.frame.xAxis, &d);
  VecCross(&Placement.frame.zAxis, &Tool.tiltNormal, &Placement.frame.xAxis);
  SetPlacementFrame(&Placement.elemFrame, &Placement.frame);
  ProjectGhost();
  PlacePanel.roty = SignedAngle(Placement.direction, Placement.frame.xAxis, Tool.tiltNormal);
  RedrawItem(kItemRoty);
}

void MoveScale(int axis) {
  Vec3 d;
  VecSub(&d, &CurrentPoint.point, &Placement.basePoint);
  double t = VecDot(&d, &Placement.dragAxis);
  if (t < 0) t = 0;
  double factor = Placement.refLength >= 1e-8 ? t / Placement.refLength : 0;
  SetScaleOf(axis, factor);
  RefreshPlacementMatrix();
  ProjectGhost();
  RedrawItem(kItemScaleX + axis);
}

void MoveArray(int step) {
  if (step == 6) Tool.end1 = CurrentPoint.point;
  if (step == 7) Tool.end2 = CurrentPoint.point;
  LayOutArray();
  ProjectGhost();
}

int OnMove() {
  Tool.moved = 1;
  switch (Tool.step) {
    case 1: MoveRotation(); break;
    case 2: MoveTilt(); break;
    case 3:
    case 4:
    case 5: MoveScale(Tool.step - 3); break;
    case 6:
      if (Tool.c1 >= 2) MoveArray(6);
      break;
    case 7:
      if (Tool.c2 >= 2) MoveArray(7);
      break;
  }
  return 1;
}

// The rotation of step 1 from rotz: the direction turned from the plane's u axis.
void RotationFromPanel() {
  const double kDegree = M_PI / 180.0;
  const Vec3 origin = {0, 0, 0};
  Vec3 z = PlaneNormal(), u = PlaneU();
  Matrix4 r;
  if (MakePlacementMatrix(&r, &origin, &z, cos(PlacePanel.rotz * kDegree),
                          -sin(PlacePanel.rotz * kDegree)))
    MatTransformDir(&u, &r, &u);
  VecNormalize(&Placement.direction, &u);
  Placement.frame.xAxis = Placement.direction;
  Placement.frame.zAxis = z;
  SetPlacementFrame(&Placement.elemFrame, &Placement.frame);
}

void TiltFromPanel() {
  const double kDegree = M_PI / 180.0;
  const Vec3 origin = {0, 0, 0};
  Vec3 x = Placement.direction;
  Matrix4 r;
  if (MakePlacementMatrix(&r, &origin, &Tool.tiltNormal, cos(PlacePanel.roty * kDegree),
                          -sin(PlacePanel.roty * kDegree)))
    MatTransformDir(&x, &r, &x);
  VecNormalize(&Placement.frame.xAxis, &x);
  VecCross(&Placement.frame.zAxis, &Tool.tiltNormal, &Placement.frame.xAxis);
  SetPlacementFrame(&Placement.elemFrame, &Placement.frame);
}

// Returns 1 when the click is done (the tool waits for the next one), 0 when the loop goes on.
int EnterStep() {
  int s = Tool.step;
  bool fromPanel = Tool.replay == -1 || (s <= 5 && Locked(s));
  switch (s) {
    case 1:
      if (Tool.moved) FrameFromPlane();
      if (fromPanel) {
        RotationFromPanel();
        if (Tool.step < Tool.target) return 0;
        ProjectGhost();
        return 1;
      }
      SetPlacementFrame(&Placement.elemFrame, &Placement.frame);
      ProjectGhost();
      {
        Vec3 second;
        VecAdd(&second, &Placement.basePoint, &Placement.frame.xAxis);
        SetRefPointDir(&Placement.basePoint, &second);
        Vec3 z = PlaneNormal();
        FixCursorPlane(&Placement.basePoint, &z, 1);
      }
      return 1;
    case 2: {
      if (!Tool.moved) {
        PlacementFrameFromAngles(Tool.plane, Tool.flipped, PlacePanel.rotz, PlacePanel.roty);
        ProjectGhost();
      } else {
        Placement.frame.zAxis = PlaneNormal();
        Placement.frame.xAxis = Placement.direction;
      }
      Vec3 n;
      VecCross(&n, &Placement.frame.xAxis, &Placement.frame.zAxis);
      VecNormalize(&Tool.tiltNormal, &n);
      Placement.tiltFrame = Placement.frame;
      Placement.tiltFrame.zAxis = Tool.tiltNormal;
      if (fromPanel) {
        TiltFromPanel();
        if (Tool.step < Tool.target) return 0;
        ProjectGhost();
        return 1;
      }
      SetRefPointDir(&Placement.basePoint, nullptr);
      FixCursorPlane(&Placement.basePoint, &Tool.tiltNormal, 1);
      return 1;
    }
    case 3:
    case 4:
    case 5: {
      int axis = s - 3;
      Placement.tiltFrame = Placement.frame;
      SetPlacementFrame(&Placement.elemFrame, &Placement.frame);
      if (fromPanel) {
        if (SetScaleAxis(axis)) {
          SetScaleOf(axis, ScaleOf(axis));
          RefreshPlacementMatrix();
        }
        if (Tool.step < Tool.target) return 0;
        ProjectGhost();
        return 1;
      }
      if (SetScaleAxis(axis)) {
        FixCursorLine(&Placement.basePoint, &Placement.dragAxis, 1);
        if (Tool.replay == 0) WarpCursorTo(Placement.handle);
      }
      ProjectGhost();
      return 1;
    }
    case 6: {
      if (PlacePanel.count1 < 2) return 0;
      if (Tool.replay < 1) {
        SetCopies(PlacePanel.count1, 1);
        if (SetScaleAxis(0)) {
          Vec3 reach;
          VecScale(&reach, &Placement.dragAxis, (Tool.c1 - 1) * Placement.refLength);
          VecAdd(&reach, &Placement.basePoint, &reach);
          MoveCursorPoint(reach);
        }
      } else {
        MoveCursorPoint(Tool.end1);
      }
      ClearFixing();
      SetRefPointDir(&Placement.basePoint, nullptr);
      MoveArray(6);
      if (Tool.replay == 0) WarpCursorTo(CurrentPoint.point);
      return 1;
    }
    case 7: {
      Tool.end1 = Tool.c1 >= 2 ? Tool.end1 : CurrentPoint.point;
      if (PlacePanel.count2 < 2) return 0;
      if (Tool.replay < 1) {
        SetCopies(Tool.c1, PlacePanel.count2);
        if (SetScaleAxis(1)) {
          Vec3 reach;
          VecScale(&reach, &Placement.dragAxis, (Tool.c2 - 1) * Placement.refLength);
          VecAdd(&reach, &Placement.basePoint, &reach);
          MoveCursorPoint(reach);
        }
      } else {
        MoveCursorPoint(Tool.end2);
      }
      ClearFixing();
      SetRefPointDir(&Placement.basePoint, nullptr);
      MoveArray(7);
      if (Tool.replay == 0) WarpCursorTo(CurrentPoint.point);
      return 1;
    }
  }
  return 0;
}

// The steps from the current one up to the target: each click or replayed value advances the
// step (a replay enters its first step again), and a step that waits for the mouse ends it.
void RunSteps() {
  int pass = 0;
  while (Tool.step < Tool.target) {
    if (Tool.replay == 0 || (Tool.replay == -1 && pass > 0)) {
      Tool.clicks.push_back(CurrentPoint.point);
      ++Tool.step;
      if (Tool.step == 1) Tool.firstMove = 1;
    }
    ++pass;
    if (Tool.step > 7) break;
    if (EnterStep()) break;
  }
}

int OnDef(int flags) {
  bool finishing = RightButton || DoubleClick || (flags & kClickDouble);
  if (finishing && Tool.replay == 0 && !AlongPath() &&
      ((PlacePanel.count1 >= 2 && Tool.step < 5) || (PlacePanel.count2 >= 2 && Tool.step < 6))) {
    Beep();
    return 1;
  }
  if (Tool.step == 0 || (finishing && !Tool.moved)) {
    Placement.basePoint = CurrentPoint.point;
    PlacementFrameFromAngles(Tool.plane, Tool.flipped, PlacePanel.rotz, PlacePanel.roty);
    ProjectGhost();
  }
  RunSteps();
  int focus = ValueItemOf(Tool.step);
  if (focus) SetFocusItem(focus);
  return finishing || Tool.step >= Tool.stepCount ? 0 : 1;
}

int StepBack() {
  if (Tool.step < 2) return 0;
  int target = Tool.step - 1;
  while (target >= 1 && Locked(target)) --target;
  if (target < 1) return 0;
  Vec3 last = CurrentPoint.point;
  while (Tool.step > target) {
    if (!Tool.clicks.empty()) {
      last = Tool.clicks.back();
      Tool.clicks.pop_back();
    }
    if (Tool.step == 7) SetCopies(Tool.c1, 1);
    if (Tool.step == 6) SetCopies(1, 1);
    --Tool.step;
  }
  MoveCursorPoint(last);
  int keepTarget = Tool.target;
  Tool.target = Tool.step + 1;
  Tool.replay = 1;
  EnterStep();
  Tool.replay = 0;
  Tool.target = keepTarget;
  if (Tool.step < 6) WarpCursorTo(last);
  return 1;
}

// A panel value of step s changed while the tool runs.
int OnSet(int s) {
  if (!Placement.ghost || (Tool.step < s && !(AlongPath() && s >= 6))) return 1;
  Vec3 mouse = CurrentPoint.point;
  if (AlongPath() && s >= 6) {
    // the turn with the path or the count along it: the copies stand again at the samples
    Placement.turnWithPath = GetPanelItemState(kItemTurnWithPath) != 0 ? 1 : 0;
    if (s == 6) SetPathCopies(PlacePanel.pathCount);
    SampleThePath();
    SetPlacementFrame(&Placement.elemFrame, &Placement.frame);
    ProjectGhost();
    return 1;
  }
  if (Tool.command == kSubPlaceSingle && s == 7 && Tool.step == 7) {
    if (PlacePanel.count2 != Tool.c2) SetCopies(Tool.c1, PlacePanel.count2);
    LayOutArray();
    ProjectGhost();
    return 1;
  }
  if (Tool.command == kSubPlaceSingle && s == 6) {
    if (PlacePanel.count1 != Tool.c1) {
      SetCopies(PlacePanel.count1, Tool.c2);
      LayOutArray();
      ProjectGhost();
    }
    return 1;
  }
  // replayed from s with the panel's values up to the step that was current, or from the
  // current step to the next one that takes the mouse
  int was = Tool.step;
  while (Tool.step > s) {
    if (!Tool.clicks.empty()) Tool.clicks.pop_back();
    if (Tool.step == 7) SetCopies(Tool.c1, 1);
    if (Tool.step == 6) SetCopies(1, 1);
    --Tool.step;
  }
  int target = was;
  if (s == was) {
    target = s + 1;
    while (target < Tool.stepCount && Locked(target)) ++target;
  }
  Tool.target = target;
  Tool.replay = -1;
  RunSteps();
  Tool.replay = 0;
  Tool.target = Tool.stepCount;
  ProjectGhost();
  MoveCursorPoint(mouse);
  if (Tool.step >= Tool.stepCount) EndRubber(1);
  return 1;
}

void RestoreLocks() {
  for (int s = 1; s < kMaxSteps; ++s) {
    if (!Tool.lockForced[s]) continue;
    EnableItem(LockOf(s));
    if (!Tool.lockWas[s]) ReleasePanelItem(LockOf(s));
    Tool.lockForced[s] = 0;
  }
}

void Finish() {
  RestoreLocks();
  ReleasePath();
  Placement.pathMode = 0;
  if (Tool.statusSaved) RestoreStatusState(&Tool.status);
  Tool.statusSaved = 0;
  Tool.active = 0;
  FreeGhost();
  Tool.clicks.clear();
  DrawModel();
}

// One instance per copy of the preview.
int PlaceInstances() {
  OpenedLibElem* element = GetCurLibElem();
  if (!element || !element->root) return 0;
  OBJCT* root = element->root;
  if (!root->params) SaveInstColorChanges(root);
  TakenElementLink link = TakeElementLink(root);
  Matrix4 kept = root->matrix;
  int made = 0, index = 0;
  for (PlacementGhost* g = Placement.ghost; g; g = g->next, ++index) {
    root->matrix = index == 0 ? Placement.matrix : g->matrix;
    POLY* host = nullptr;
    if (!FindHostPolygon(Tool.plane, Tool.flipped, g, &host)) continue;
    if (host) LastSelPoly = host;
    ORIGO origin;
    origin.origin = Placement.basePoint;
    VecAdd(&origin.origin, &origin.origin, &g->offset);
    origin.xAxis = PlaneU();
    origin.zAxis = PlaneNormal();
    SetInstParams(&origin, &Placement.elemFrame, (uint8_t)Placement.mirror, &Placement.boxMin,
                  &Placement.boxMax, &Placement.scale, &g->twistAxis, g->twistAngle,
                  PlacePanel.rotz, PlacePanel.roty);
    if (CopyInstanceObject(element)) ++made;
  }
  root->matrix = kept;
  PutElementLinkBack(root, link);
  if (made) {
    CloseUndoStep();
    SetModelModified();
  }
  TraceToFile("PlaceLibElem: %d instances placed\n", made);
  return made;
}

// The path drawn by the polygon input tool taken over: its curve made when it has none (else
// the warning and the end), the free ends' tangents mirrored, the cursor on its first vertex
// and the samples of the copies taken.
int TakePath(int result) {
  POLY* p = ReturnedPoly;
  TraceToFile("PlaceLibElem: path returned %d, %d vertices\n", result, p ? p->count : -1);
  if (result <= 0 || !p || p->count < 2) return 0;
  ReturnedPoly = nullptr;
  Tool.path = p;
  Tool.pathState = p->state;
  Tool.pathAttr = p->attr;
  Tool.pathHadCurve = p->curve ? 1 : 0;
  if ((!p->curve && !MakePolyCurve(p, 1)) || p->curve->n < 1) {
    // no curve, or one whose points all coincide: the path comes from clicks in the view, so
    // the warning goes to the info line with a beep rather than into a box
    char caption[80] = "", text[160] = "";
    GetStringCopy(kPathCaption, caption, sizeof caption);
    GetStringCopy(kPathWithoutCurve, text, sizeof text);
    ShowInfo("%s: %s", caption, text);
    Beep();
    return 0;
  }
  if (!(p->attr & kPolyClosed)) FixPathEndTangents(p->curve);
  p->state &= (uint8_t)~(kStateActive | kStateSelected);
  MarkCnstr(p);
  Vec3 first = p->curve->nodes[0].position;
  WarpCursorTo(first);
  MoveCursorPoint(first);
  return SampleThePath() ? 1 : 0;
}

// The tool's own snap points (message 20 with -2): in the scale steps the handle point when
// it is on the screen; from the array steps on the first vertex of the first copy that lies
// within 5 pixels of the cursor, carried by that copy's own placement matrix. 1 with a hit.
int OwnSnapTest(int arg) {
  if (arg != -2 || !Placement.ghost) return 0;
  if (Tool.step >= 3 && Tool.step <= 5) {
    Vec3 s;
    ProjectPoint(&s, &Placement.handle);
    if (s.x < Disp.viewLeft || s.x >= Disp.viewRight || s.y < Disp.viewTop ||
        s.y >= Disp.viewBottom)
      return 0;
    SetGravityToolPoint(&Placement.handle);
    return 1;
  }
  if (Tool.step < 6) return 0;
  const double kNear = 5.0;
  int index = 0;
  for (PlacementGhost* g = Placement.ghost; g; g = g->next, ++index) {
    const GhostVertex* v = g->vertices;
    if (!v || fabs(v->projected[0] - CursorPoint.x) >= kNear ||
        fabs(v->projected[1] - CursorPoint.y) >= kNear)
      continue;
    Vec3 at;
    MatTransformPoint(&at, index == 0 ? &Placement.matrix : &g->matrix, &v->point);
    SetGravityToolPoint(&at);
    return 1;
  }
  return 0;
}

// The steps set up: the preview with its copies, the matrices, the forced locks.
int BeginSteps() {
  OpenedLibElem* element = GetCurLibElem();
  Tool.step = 0;
  Tool.replay = 0;
  Tool.clicks.clear();
  Tool.c1 = Tool.c2 = 1;
  ComputeElementBox(element);
  Placement.scale = PlacePanel.scale;
  Placement.mirror = PlacePanel.mirror;
  Placement.pathMode = 0;
  Placement.turnWithPath = GetPanelItemState(kItemTurnWithPath) != 0 ? 1 : 0;
  Placement.ghost = BuildGhost(element, ObjectRubberTolerance.Get());
  if (!Placement.ghost || (AlongPath() && !SetPathCopies(PlacePanel.pathCount))) {
    Finish();
    return 0;
  }
  Placement.pathMode = AlongPath() ? 1 : 0;
  BuildElementMatrices();
  for (int s = 1; s < Tool.stepCount; ++s) {
    Tool.lockForced[s] = 0;
    bool flat = false;
    if (s >= 3 && s <= 5) {
      const double lo[3] = {Placement.boxMin.x, Placement.boxMin.y, Placement.boxMin.z};
      const double hi[3] = {Placement.boxMax.x, Placement.boxMax.y, Placement.boxMax.z};
      flat = fabs(hi[s - 3] - lo[s - 3]) < 1e-8;
    }
    bool forced = (Placement.symbol && (s == 2 || s == 5)) || flat;
    if (!forced) continue;
    Tool.lockForced[s] = 1;
    Tool.lockWas[s] = Locked(s) ? 1 : 0;
    PressPanelItem(LockOf(s));
    DisableItem(LockOf(s));
    if (s == 2) PlacePanel.roty = 0;
    if (s >= 3) SetScaleOf(s - 3, 1.0);
    RedrawItem(ValueItemOf(s));
  }
  if (!Locked(6)) PlacePanel.count1 = 1;
  if (!Locked(7)) PlacePanel.count2 = 1;
  Tool.rotz0 = PlacePanel.rotz;
  Tool.roty0 = PlacePanel.roty;
  Tool.scale0 = PlacePanel.scale;
  Tool.moved = 0;
  Tool.active = 1;
  if (AlongPath()) {
    // the path's start is the base point; with every further step locked that click ends it
    RightButton = DoubleClick = 0;
    if (!OnDef(0)) return -1;
  }
  return 1;
}

int OnIni() {
  Tool.command = CurSubTool == kSubPlaceAlongPath ? kSubPlaceAlongPath : kSubPlaceSingle;
  Tool.stepCount = Tool.command == kSubPlaceSingle ? 8 : 6;
  Tool.target = Tool.stepCount;
  if (!CurPlane) return 0;
  OpenedLibElem* element = GetCurLibElem();
  if (!element) {
    // the chooser is opened from the library tool's buttons and menu; a click in the view
    // without an element only says so
    TraceToFile("PlaceLibElem: no library element is chosen\n");
    Beep();
    return 0;
  }
  FreeGhost();
  ReleasePath();
  SaveStatusState(&Tool.status);
  Tool.statusSaved = 1;
  Tool.plane = CurPlane;
  Tool.flipped = (CurPlane->flags & 1) ? 1 : 0;
  Tool.step = 0;
  // copies along a path: the path is drawn first, by the polygon input tool on top
  if (AlongPath()) return CallRubber(1, 1, kWaitForClick);
  return BeginSteps();
}

int OnRet(int result) {
  if (!AlongPath() || !TakePath(result)) {
    Finish();
    return 0;
  }
  return BeginSteps();
}

}  // namespace

// The view's snapping asks for the tool's own points while the placement runs.
int PlaceOwnSnap(Vec3* point) {
  if (!Tool.active || !ConstrActive ||
      (CurConstr != kToolPlaceLibElem && CurConstr != kToolPlaceLibPath) || !OwnSnapTest(-2))
    return 0;
  *point = GravityToolPoint();
  return 1;
}

// An end tangent of an open path: the neighbour's tangent t mirrored about the end chord u,
// with the old length of the end tangent.
static void MirrorEndTangent(Vec3* tangent, const Vec3& pivot, const Vec3& chord,
                             const Vec3& neighbour) {
  Vec3 u, t, n;
  if (VecLength(&chord) <= 0 || VecLength(&neighbour) <= 0) return;
  VecNormalize(&u, &chord);
  VecNormalize(&t, &neighbour);
  VecCross(&n, &u, &t);
  double length = VecLength(&n);
  if (length <= 0) return;
  VecScale(&n, &n, 1.0 / length);
  Matrix4 turn;
  if (!MakePlacementMatrix(&turn, &pivot, &n, VecDot(&t, &u), length)) return;
  Vec3 d;
  MatTransformDir(&d, &turn, &u);
  VecNormalize(&d, &d);
  VecScale(tangent, &d, VecLength(tangent));
}

void FixPathEndTangents(CurveRecord* curve) {
  if (!curve || curve->n < 1 || !curve->nodes) return;
  CurveNode* node = curve->nodes;
  int n = curve->n;
  Vec3 chord;
  VecSub(&chord, &node[1].position, &node[0].position);
  MirrorEndTangent(&node[0].outgoing, node[0].position, chord, node[1].incoming);
  node[0].incoming = node[0].outgoing;
  VecSub(&chord, &node[n].position, &node[n - 1].position);
  // the last node's new tangent takes the length of its incoming one
  node[n].outgoing = node[n].incoming;
  MirrorEndTangent(&node[n].outgoing, node[n].position, chord, node[n - 1].outgoing);
  node[n].incoming = node[n].outgoing;
}

int32_t PlaceLibElem(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return OnIni();
    case RET: return OnRet(arg);
    case ASK:
      switch (arg) {
        case HLP: return kPromptPlaceFirst + Tool.step;
        case TRC: TraceName = "PlaceLibElem"; return 0;
        case MOV:
          if (AlongPath() && Tool.step > 5) return 0;
          return Tool.replay == 0 &&
                         (CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y)
                     ? 1
                     : 0;
        case SUB:
        case DONEBIT:
        case HOME: return ASKED_FEATURE_HANDLED;
        case kMsgOwnSnapTest: return Placement.ghost ? ASKED_FEATURE_HANDLED : 0;
        default: return 0;
      }
    case kMsgOwnSnapTest: return OwnSnapTest(arg);
    case DRW:
      if (!Placement.ghost) return 0;
      DrawPath();
      DrawGhost();
      return 1;
    case TRF:
      if (!Placement.ghost) return 0;
      ProjectGhost();
      return 1;
    case MOV:
      if (Tool.step == 0) {
        Tool.moved = 1;
        return 1;
      }
      return OnMove();
    case DEF: return OnDef(arg);
    case SUB: return StepBack();
    case SET: return OnSet(arg);
    case HOM:
      if (Tool.step == 1) ClearFixing();
      if (Tool.step == 2) FixCursorPlane(&Placement.basePoint, &Tool.tiltNormal, 1);
      if (Tool.step >= 3 && Tool.step <= 5 && SetScaleAxis(Tool.step - 3)) {
        FixCursorLine(&Placement.basePoint, &Placement.dragAxis, 1);
        WarpCursorTo(Placement.handle);
      }
      if (Tool.step >= 6) ClearFixing();
      return 1;
    case INP:
      if (CurSubTool == kSubPlaceAlongPath) NotifyToolSelected(1);
      for (int s = 1; s <= 7; ++s) SetFocusItem(ValueItemOf(s));
      if (CurSubTool == kSubPlaceAlongPath) SetFocusItem(kItemPathCount);
      SetFocusItem(kItemRotz);
      return 1;
    case ESC:
      if (!Locked(1)) PlacePanel.rotz = Tool.rotz0;
      if (!Locked(2)) PlacePanel.roty = Tool.roty0;
      for (int axis = 0; axis < 3; ++axis)
        if (!Locked(3 + axis)) SetScaleOf(axis, axis == 0 ? Tool.scale0.x : axis == 1 ? Tool.scale0.y : Tool.scale0.z);
      for (int s = 1; s <= 5; ++s) RedrawItem(ValueItemOf(s));
      Finish();
      return 0;
    case END: {
      if (PlacePanel.count1 <= 1 && PlacePanel.count2 <= 1 && Placement.ghost)
        PlacementFrameFromAngles(Tool.plane, Tool.flipped, PlacePanel.rotz, PlacePanel.roty);
      if (Placement.ghost) PlaceInstances();
      Finish();
      return 0;
    }
    default: return 1;
  }
}

int PlaceToolStep() { return Tool.step; }

// The side of the working plane switched during a placement: the frame's normal follows.
static void PlaceSideChanged(int negated) {
  if (!Tool.active || Tool.step < 1 || CurMainTool != kMainLibrary) return;
  Tool.flipped = negated;
  Placement.frame.zAxis = PlaneNormal();
  SetPlacementFrame(&Placement.elemFrame, &Placement.frame);
  RubberMove();
}

void InitPlacePanelItems();
void HookNamesUnderCursor();
void HookLibPreview();

void RegisterPlaceTool() {
  SetToolProc(kToolPlaceLibElem, PlaceLibElem);
  SetToolProc(kToolPlaceLibPath, PlaceLibElem);
  SetToolProc(kToolModifyInstance, ModifyInstane);
  PlaceToolHooks.reset = InitPlacePanelItems;
  PlaceToolHooks.sideChanged = PlaceSideChanged;
  GravityHooks.toolOwnSnap = RunningToolOwnSnap;
  HookNamesUnderCursor();
  HookLibPreview();
}
