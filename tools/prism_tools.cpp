// The prism and pyramid tools: prism, box and cylinder (Prism, codes 84, 30, 31) and pyramid,
// rectangular pyramid and cone (Pyram, codes 85, 86, 32). The base is drawn with the polygon
// input, the height (or the apex, then the cut height) pulled straight or obliquely, the top
// shaped by picked edges (tilted, or edges moved in its plane), and the layers of TempPoly
// assembled into one element. Owns these procs' state; the layers are the solid construction's.
#include "tools/tools.h"

#include <math.h>

#include "core/sys_check.h"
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
  // the top's shaping, fixed at the edge pick
  int32_t fixedMode;   // the top mode in force (1 tilt, 2 all edges, 3 one edge, 4 and opposite)
  int32_t holeIndex;   // the picked polygon: -1 the reference top, else its hole of that place
  int32_t edgeIndex;   // the cell that starts the picked edge (the hit vertex for a vertex hit)
  int32_t vertexHit;   // only the vertex stays fixed
  Vec3 edgeStart;      // a point of the picked edge
  Vec3 edgeDir;        // unit direction of the picked edge
  Vec3 refNormal;      // the normal of the reference top's plane
  Vec3 farVertex;      // mode 1: the reference-top vertex farthest from the edge
  Vec3 slopeDir;       // mode 1: the line the cursor runs on through the far vertex
  Vec3 pickPoint;      // modes 2 to 4: where the edge was picked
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

// ---- the top's shaping ----------------------------------------------------------------------

const double kShapeTol = 0.001;
const double kDegrees = 180 / M_PI;

// The polygon of a layer at a picked place: the layer itself (-1) or its hole of that place.
POLY* PartOf(POLY* layer, int holeIndex) {
  if (!layer || holeIndex < 0) return layer;
  POLY* h = layer->chain;
  for (int i = 0; h && i < holeIndex; ++i) h = NextSiblingPoly(h);
  return h;
}

std::vector<EDGE*> CellsOf(POLY* p) {
  std::vector<EDGE*> out;
  for (EDGE* e = p ? p->edges : nullptr; e; e = e->next) out.push_back(e);
  return out;
}

Vec3 NormalOf(const PlaneEq& eq) { return Vec3{eq.a, eq.b, eq.c}; }

// The plane of a layer, its normal turned to the side of the axis.
PlaneEq OrientedPlane(POLY* layer) {
  PlaneEq eq = layer && layer->plane ? layer->plane->eq : SolidState.topPlane;
  Vec3 n = NormalOf(eq);
  if (VecDot(&n, &SolidState.axis) < 0) eq = PlaneEq{-eq.a, -eq.b, -eq.c, -eq.d};
  return eq;
}

// The layer after the base leaves the chain and is deleted.
void DropLayerAfterBase() {
  POLY* gone = Layer(1);
  if (!gone) return;
  TempPoly->link = gone->link;
  gone->link = nullptr;
  gone->kind = (uint16_t)(gone->kind & ~kLastSibling);
  DeletePoly(gone);
}

// A copy of the layer after the base put in front of it: the copy is shaped, the layer it was
// taken from is the reference top whose edges are picked.
int CopyTopForShaping() {
  POLY* reference = Layer(1);
  POLY* shaped = reference ? CopyPoly(reference, kCopyOne | kCopyHoles | kCopyNewPoints) : nullptr;
  if (!shaped) return 0;
  shaped->state |= kStateSolidLayer;
  InsertAfterBase(shaped);
  SolidState.topPlane = OrientedPlane(reference);
  SetGravityPoly(reference);
  return 1;
}

// The direction across the picked edge within the top plane (outward for modes 2 to 4).
Vec3 AcrossEdge() {
  Vec3 across;
  VecCross(&across, &PrismState.edgeDir, &PrismState.refNormal);
  VecNormalize(&across, &across);
  return across;
}

// The cursor fixing of the running stage: the base normal while the height is pulled, the top
// plane at the edge pick, the slope line through the far vertex while tilting, the line across
// the picked edge while edges move.
void ShowSolidFixing() {
  PrismStateRecord& s = PrismState;
  if (s.stage == 0) {
    FixToBaseNormal();
  } else if (s.stage == 1) {
    FixToTopPlane();
  } else if (s.fixedMode == 1) {
    SetRefPointDir(&s.farVertex, nullptr);
    FixCursorLine(&s.farVertex, &s.slopeDir, 2);
  } else {
    Vec3 across = AcrossEdge();
    SetRefPointDir(&s.pickPoint, nullptr);
    FixCursorLine(&s.pickPoint, &across, 2);
  }
}

// Whether a cell of the picked polygon stays where it is while the top tilts: the picked
// edge's two ends, or the one vertex of a vertex hit.
bool StaysFixed(int hole, int index, int count) {
  const PrismStateRecord& s = PrismState;
  if (hole != s.holeIndex) return false;
  if (index == s.edgeIndex) return true;
  return !s.vertexHit && index == (s.edgeIndex + 1) % count;
}

// Every point of the shaped top except the fixed ones moved along the line from its base point
// through its reference-top point onto the plane. In test mode only whether every such line
// crosses the plane.
int TiltTop(const PlaneEq& plane, bool test) {
  POLY* shaped = Layer(1);
  POLY* reference = Layer(2);
  Vec3 n = NormalOf(plane);
  for (int k = -1;; ++k) {
    POLY* base = PartOf(TempPoly, k);
    POLY* top = PartOf(shaped, k);
    POLY* ref = PartOf(reference, k);
    if (!base || !top || !ref) break;
    std::vector<EDGE*> lower = CellsOf(base), upper = CellsOf(top), middle = CellsOf(ref);
    if (lower.size() != upper.size() || lower.size() != middle.size()) return 0;
    int count = (int)lower.size();
    for (int i = 0; i < count; ++i) {
      if (StaysFixed(k, i, count)) continue;
      Vec3 dir;
      VecSub(&dir, &middle[i]->point->pos, &lower[i]->point->pos);
      if (VecLength(&dir) < 1e-8)
        dir = SolidState.axis;
      else
        VecNormalize(&dir, &dir);
      if (test) {
        if (fabs(VecDot(&n, &dir)) < 1e-8) return 0;
        continue;
      }
      LinePlanePoint(&upper[i]->point->pos, &plane, &dir, &lower[i]->point->pos);
    }
    top->viewStamp = 0;
  }
  return 1;
}

void CursorMovedAgain() {
  DrawnPoint.x = DrawnPoint.y = -1;
  if (ViewWindow) KX_CHECK(PostMessageA(ViewWindow, kViewMsgCursorMoved, 0, 0));
}

// The turn (radians, of the turn's sign) at which the turned top would stop facing along the
// axis, moved 0.001 degrees towards zero.
double LimitTurn(double turn) {
  const PrismStateRecord& s = PrismState;
  Vec3 en;
  VecCross(&en, &s.edgeDir, &s.refNormal);
  // n(t) = refNormal cos t - en sin t meets the axis at right angles where tan t = A / B
  double a = VecDot(&s.refNormal, &SolidState.axis), b = VecDot(&en, &SolidState.axis);
  double t0 = atan2(a, b), best = 0;
  for (double t : {t0 - 2 * M_PI, t0 - M_PI, t0, t0 + M_PI, t0 + 2 * M_PI})
    if ((turn >= 0 ? t > 0 : t < 0) && (best == 0 || fabs(t) < fabs(best))) best = t;
  double margin = 0.001 / kDegrees;
  return best > 0 ? best - margin : best + margin;
}

// Mode 1: the top turned about the picked edge, by the locked angle or through the cursor.
void TiltToCursor() {
  PrismStateRecord& s = PrismState;
  Vec3 en, n;
  VecCross(&en, &s.edgeDir, &s.refNormal);
  PlaneEq plane;
  if (GetPanelItemState(kItemAngleLock)) {
    double t = SolidPanel.angle / kDegrees;
    n = Vec3{s.refNormal.x * cos(t) - en.x * sin(t), s.refNormal.y * cos(t) - en.y * sin(t),
             s.refNormal.z * cos(t) - en.z * sin(t)};
    Vec3 current = NormalOf(SolidState.topPlane);
    if (VecDot(&n, &current) > 0.999999) return;
    if (VecDot(&n, &SolidState.axis) < 1e-6) {
      SolidPanel.angle = LimitTurn(t) * kDegrees;
      RedrawItem(kItemAngle);
      CursorMovedAgain();
      return;
    }
    plane = PlaneEq{n.x, n.y, n.z, -VecDot(&n, &s.edgeStart)};
    Vec3 at;
    if (LinePlanePoint(&at, &plane, &s.slopeDir, &s.farVertex)) CurrentPoint.point = at;
  } else {
    Vec3 along;
    VecAdd(&along, &s.edgeStart, &s.edgeDir);
    if (!PlaneThroughPoints(&s.edgeStart, &along, &CurrentPoint.point, &plane)) return;
    n = NormalOf(plane);
    if (VecDot(&n, &SolidState.axis) < 0) {
      plane = PlaneEq{-plane.a, -plane.b, -plane.c, -plane.d};
      n = NormalOf(plane);
    }
    double c = VecDot(&n, &s.refNormal);
    double angle = acos(c > 1 ? 1 : c < -1 ? -1 : c) * kDegrees;
    Vec3 x;
    VecCross(&x, &n, &s.refNormal);
    SolidPanel.angle = VecDot(&x, &s.edgeDir) < 0 ? -angle : angle;
    RedrawItem(kItemAngle);
  }
  SolidState.topPlane = plane;
  TiltTop(plane, false);
  ReprojectLayers();
}

// Modes 2 to 4: the marked edges of the picked polygon moved in the top plane by the cursor's
// distance from the picked edge (or the locked offset); the shaped top takes the result when it
// neither crosses itself nor loses a vertex.
void MoveEdgesToCursor() {
  PrismStateRecord& s = PrismState;
  POLY* picked = PartOf(Layer(2), s.holeIndex);
  POLY* target = PartOf(Layer(1), s.holeIndex);
  if (!picked || !target) return;
  Vec3 across = AcrossEdge(), v;
  VecSub(&v, &CurrentPoint.point, &s.edgeStart);
  double d = VecDot(&v, &across);
  if (fabs(d) < kShapeTol) d = 0;
  if (GetPanelItemState(kItemOffsetLock)) {
    d = SolidPanel.edgeOffset;
  } else {
    SolidPanel.edgeOffset = d;
    RedrawItem(kItemOffset);
  }
  POLY* work = CopyPoly(picked, kCopyOne);
  if (!work) return;
  int count = work->count, i = 0;
  for (EDGE* e = work->edges; e; e = e->next, ++i) {
    bool marked = s.fixedMode == 2 || i == s.edgeIndex ||
                  (s.fixedMode == 4 && i == (s.edgeIndex + 2) % count);
    e->roof = marked ? d : 0;
  }
  POLY* result = OffsetPoly(work, 0);
  DeletePoly(work);
  if (result && result->edges && result->edges->attr != -1 && result->count == target->count) {
    for (EDGE *a = result->edges, *b = target->edges; a && b; a = a->next, b = b->next)
      b->point->pos = a->point->pos;
    target->viewStamp = 0;
  }
  if (result) DeletePoly(result);
  ReprojectLayers();
}

// The edge pick: the snapped edge (or vertex, for modes 1 and 2) of the reference top or of
// one of its holes fixes the top mode and how the cursor runs. 0 refuses the pick.
int PickTopEdge() {
  PrismStateRecord& s = PrismState;
  POLY* reference = Layer(2);
  int mode = SolidPanel.topMode;
  if (!reference || mode < 1 || mode > 4) return 0;
  bool vertexHit = GravityHit.kind == kGravityPoint;
  if (GravityHit.kind != kGravityEdge && !(vertexHit && mode != 3 && mode != 4)) return 0;
  int hole = -2, index = -1;
  for (int k = -1; hole == -2; ++k) {
    POLY* part = PartOf(reference, k);
    if (!part) break;
    if (GravityHit.polygon != part && GravityHitOwner != part) continue;
    int i = 0;
    for (EDGE* e = part->edges; e; e = e->next, ++i)
      if (e->point == GravityHit.point) {
        hole = k;
        index = i;
      }
  }
  if (hole == -2) return 0;
  POLY* picked = PartOf(reference, hole);
  std::vector<EDGE*> cells = CellsOf(picked);
  int count = (int)cells.size();
  bool closed = (picked->attr & kPolyClosed) != 0;
  int other = vertexHit ? index - 1 : index + 1;
  if (closed) other = (other + count) % count;
  if (other < 0 || other >= count || count < 2) return 0;
  Vec3 e;
  if (vertexHit)
    VecSub(&e, &cells[index]->point->pos, &cells[other]->point->pos);
  else
    VecSub(&e, &cells[other]->point->pos, &cells[index]->point->pos);
  if (VecLength(&e) < kShapeTol) return 0;
  VecNormalize(&e, &e);
  if (mode == 4 && (reference->count != 4 || picked->count != 4)) return 0;
  s.holeIndex = hole;
  s.edgeIndex = index;
  s.vertexHit = vertexHit;
  s.edgeStart = cells[index]->point->pos;
  s.edgeDir = e;
  if (mode == 1) {
    Vec3 n = NormalOf(SolidState.topPlane);
    s.refNormal = n;
    // the vertex farthest from the edge line within the top plane, and its base vertex
    double farthest = -1;
    Vec3 baseOfFar = {0, 0, 0};
    for (int k = -1;; ++k) {
      POLY* part = PartOf(reference, k);
      POLY* base = PartOf(TempPoly, k);
      if (!part || !base) break;
      std::vector<EDGE*> ref = CellsOf(part), lower = CellsOf(base);
      int m = (int)ref.size();
      for (int i = 0; i < m && i < (int)lower.size(); ++i) {
        if (StaysFixed(k, i, m)) continue;
        Vec3 v, along;
        VecSub(&v, &ref[i]->point->pos, &s.edgeStart);
        VecScale(&along, &e, VecDot(&v, &e));
        VecSub(&v, &v, &along);
        double distance = VecLength(&v);
        if (distance > farthest) {
          farthest = distance;
          s.farVertex = ref[i]->point->pos;
          baseOfFar = lower[i]->point->pos;
        }
      }
    }
    if (farthest < kShapeTol) return 0;
    VecSub(&s.slopeDir, &s.farVertex, &baseOfFar);
    if (VecLength(&s.slopeDir) < 1e-8)
      s.slopeDir = SolidState.axis;
    else
      VecNormalize(&s.slopeDir, &s.slopeDir);
    if (VecDot(&s.slopeDir, &SolidState.axis) < 0) VecScale(&s.slopeDir, &s.slopeDir, -1.0);
    Vec3 side, toFar;
    VecCross(&side, &s.edgeDir, &n);
    VecSub(&toFar, &s.farVertex, &s.edgeStart);
    if (VecDot(&toFar, &side) < 0) VecScale(&s.edgeDir, &s.edgeDir, -1.0);
    if (!TiltTop(SolidState.topPlane, true)) return 0;
    SolidState.refPoint = s.farVertex;
  } else {
    s.pickPoint = CurrentPoint.point;
    // the winding flags only: a vertex removed here would no longer match the base
    SetPolyDirection(picked);
    s.refNormal = picked->plane ? NormalOf(picked->plane->eq) : NormalOf(SolidState.topPlane);
    if (picked->attr & kPolyWindingB) VecScale(&s.edgeDir, &s.edgeDir, -1.0);
  }
  s.fixedMode = mode;
  s.stage = 2;
  ShowSolidFixing();
  return 1;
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
  // the top plane follows the shaped top in every stage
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
    if (!CopyTopForShaping()) {
      Beep();
      return 1;
    }
    FixToTopPlane();
    SetFocusItem(SolidPanel.topMode == 1 ? kItemAngle : kItemOffset);
    s.stage = 1;
    return 1;
  }
  if (right) return 0;
  if (s.stage == 1) {
    if (!PickTopEdge()) Beep();
    return 1;
  }
  // stage 2: the shaped top taken; a copy of it is shaped next
  if (!TopOnPlane()) {
    Beep();
    return 1;
  }
  if (!CopyTopForShaping()) {
    Beep();
    return 1;
  }
  FixToTopPlane();
  s.stage = 1;
  return 1;
}

// One step back: from the shaping, the shaped copy goes and the edge is picked again; from the
// edge pick, the last shaping goes too (or, with none left, the height is pulled again).
void PrismBack() {
  PrismStateRecord& s = PrismState;
  if (s.stage == 0) return;
  bool fromPick = s.stage == 1;
  bool earlierShaping = fromPick && Layer(3);
  DropLayerAfterBase();                       // the shaped copy
  if (earlierShaping) DropLayerAfterBase();  // what the previous shaping made
  if (!fromPick || earlierShaping) {
    CopyTopForShaping();
    s.stage = 1;
  } else {
    SetGravityPoly(nullptr);
    SolidState.topPlane.a = PrismState.baseEq.a;
    SolidState.topPlane.b = PrismState.baseEq.b;
    SolidState.topPlane.c = PrismState.baseEq.c;
    s.stage = 0;
  }
  ShowSolidFixing();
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
      if (s.inProgress && s.stage == 2) {
        if (s.fixedMode == 1)
          TiltToCursor();
        else
          MoveEdgesToCursor();
      }
      return 1;
    case DEF: return s.inProgress ? PrismDef(arg) : 1;
    case SUB:
      PrismBack();
      return 1;
    case HOM:
      if (s.inProgress) ShowSolidFixing();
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
