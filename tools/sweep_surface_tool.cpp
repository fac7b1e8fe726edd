// The swept and revolved free-form surfaces: SweepSurf moves copies of a drawn or picked profile
// along a path clicked point by point or taken from a polygon, RotateSweepSurf turns them about
// an axis, fully, by a partial angle snapped to whole steps, or rising as a helix. Both show the
// rows and the columns across them as rubber and end in one surface polygon of one patch, or in
// one curve polygon per row, inside a new object.
#include "tools/surface_tools.h"

#include <math.h>
#include <string.h>

#include "display/display.h"
#include "display/disp_device.h"
#include "display/view_transform.h"
#include "interaction/arc_angle_service.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/cursor_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "surfaces/surfaces.h"
#include "surfaces/sweep_rows.h"
#include "tools/sweep_tools.h"
#include "tools/tools.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kOnPlaneTol = 1e-5;

const int kPromptSweep = 8465, kPromptSweepBase = 8466, kPromptRevolution = 8472,
          kPromptRevolutionBase = 8473;
const int kItemPlanarInput = 4967, kItemRowPolygons = 5187;

struct SweepToolState {
  SweepRecord* record;
  POLY* profile;
  int32_t savedU, savedV;
  int selectionPressed;  // item 4176 was pressed when the path was asked for
  int selectionTaken;
  HCURSOR savedCursor;
  int cursorSaved;
  int rotate;  // the running tool is the revolution
};
SweepToolState St = {};

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

bool Pressed(int id) { return GetPanelItemState(id) != 0; }

int Steps() { return SurfacePanel.countV > 0 ? SurfacePanel.countV : 1; }

void ShowRowCount() {
  if (!St.record) return;
  SurfacePanel.countV = St.record->count > 0 ? St.record->count - 1 : 0;
  RedrawItem(kItemSurfCountV);
}

void SetOkCursor() {
  HCURSOR before = SetCursorOverride(GetNamedCursor("OkCursor"));
  if (!St.cursorSaved) {
    St.savedCursor = before;
    St.cursorSaved = 1;
  }
}

void RestoreCursor() {
  if (St.cursorSaved) SetCursorOverride(St.savedCursor);
  else SetCursorOverride(nullptr);
  St.cursorSaved = 0;
  St.savedCursor = nullptr;
}

// The profile's outline between its vertices' screen points, closing edge when closed.
void DrawProfile() {
  POLY* p = St.profile;
  if (!p || !p->edges) return;
  EDGE* e = p->edges;
  for (; e->next; e = e->next) RubberModelLine(e->point->pos, e->next->point->pos);
  if (p->attr & kPolyClosed) RubberModelLine(e->point->pos, p->edges->point->pos);
}

int DrawPiece(const Vec3* a, const Vec3* b) {
  DrawLine(a, b);
  return 0;
}

// Rows first .. end - 1 and the columns across them.
void DrawSweepRows(const SweepRecord* r) {
  if (!r || r->placed == 0) return;
  const int32_t end = SweepShownEnd(r);
  for (int32_t i = r->first; i < end; ++i)
    CurveToScreenSegments(r->rows[i], 0, r->rows[i]->n, DrawPiece);
  if (r->count >= 2 && end - 1 > r->first)
    for (int32_t j = 0; j < r->nodes; ++j)
      CurveToScreenSegments(r->columns[j], r->first, end - 1, DrawPiece);
}

void DrawAxisArrow() {
  Vec3 tip = Add(RevAxisPoint, SurfacePanel.revAxis);
  DrawGizmoArrow(&RevAxisPoint, &tip, PixelSizeAt(&tip, 12), 1);
}

// ---- the results ----------------------------------------------------------------------------------

// One polygon per shown row through the row's nodes (the repeated last node of a closed profile
// left out): planar rows on their planes (and listed on the HyperPlane), the others on it.
POLY* SweepRowsToPolygons(SweepRecord* r) {
  const int32_t end = SweepShownEnd(r);
  if (r->nodes <= 1 || end - r->first < 2) return nullptr;
  POLY* chain = nullptr;
  POLY* last = nullptr;
  const int32_t vertices = r->closed ? r->nodes - 1 : r->nodes;
  for (int32_t i = r->first; i < end; ++i) {
    POLY* p = NewPoly();
    bool ok = p != nullptr;
    for (int32_t j = 0; ok && j < vertices; ++j) {
      EDGE* e = AppendNewVertex(p);
      if (!e) ok = false;
      else e->point->pos = r->rows[i]->nodes[j].position;
    }
    if (!ok) {
      if (p) DeletePolyQuiet(p);
      if (chain) DeletePolyQuiet(chain);
      return nullptr;
    }
    p->attr |= kPolyCnstr | kPolyOnHyperPlane;
    if (r->closed) p->attr |= kPolyClosed;
    PlaneEq eq;
    PLANE* plane = p->count >= 3 && ComputePolyPlane(p, &eq) ? FindPlane(&eq, nullptr) : nullptr;
    if (plane) {
      InsertToPlane(p, plane, 0);
      AddToHyperPlane(p);
    } else {
      p->attr |= kPolyOwnHyperPlane;
      p->plane = HyperPlane;
      AddToHyperPlane(p);
    }
    ProjectPolygon(p);
    if (last) {
      last->link = p;
    } else {
      chain = p;
    }
    last = p;
  }
  return chain;
}

// The patch as the surface of a new polygon in a new object: 1, or 0 with everything freed.
// The object is an undo step of its own, whatever was done or redone before.
int MakeSweepSurfaceObject(SurfacePatch* patch) {
  CloseUndoStep();
  POLY* polygon = BeginSurfaceObject(patch, kPolyClosed);
  if (!polygon) return 0;
  ResetSurfGravity();
  EndSurfaceEdit(1);
  AppendDepthList(polygon);
  CloseUndoStep();
  return 1;
}

// The rows' polygons in a new object, listed for drawing, as an undo step of its own: 1, or 0
// with the polygons deleted.
int MakeRowPolygonsObject(POLY* chain) {
  OBJCT* object = NewObject();
  if (!object) {
    DeletePolyQuiet(chain);
    return 0;
  }
  CloseUndoStep();
  AdoptPolys(object, chain);
  RegisterNewElem(object);
  for (Node* n = chain; n; n = NextSibling(n))
    AppendDepthList(static_cast<POLY*>(n));
  CloseUndoStep();
  return 1;
}

// ---- clean-up -------------------------------------------------------------------------------------

void CleanUp() {
  FreeSweepRecord(St.record);
  St.record = nullptr;
  if (St.profile) {
    if (!(St.profile->state & kStateMark)) DeletePolyQuiet(St.profile);
    else St.profile->state &= (uint8_t)~kStateMark;
  }
  St.profile = nullptr;
  TempPoly = nullptr;
  SnapToTempPoly = 0;
  if (!St.rotate && St.selectionTaken) {
    EnableItem(kItemClosePoly);
    if (St.selectionPressed && !Pressed(kItemClosePoly)) PressPanelItem(kItemClosePoly);
  }
  St.selectionTaken = 0;
  if (St.rotate) ClearFixing();
  RestoreCursor();
  ResetSurfGravity();
  SetPromptBase(0);
  for (int id : {kItemSurfCountU, kItemSurfFixedU, kItemSurfCountV, kItemSurfFixedV}) EnableItem(id);
  SurfacePanel.countU = St.savedU;
  SurfacePanel.countV = St.savedV;
  RedrawItem(kItemSurfCountU);
  RedrawItem(kItemSurfCountV);
}

// The result of END: 1 when something was made.
int BuildResult() {
  SweepRecord* r = St.record;
  if (!r) return 0;
  if (!St.rotate) {
    // a path of no length sweeps nothing
    double length = 0;
    for (int32_t i = 1; i < r->count; ++i) {
      Vec3 d = Sub(r->points[i], r->points[i - 1]);
      length += VecLength(&d);
    }
    if (length < kOnPlaneTol) return 0;
  }
  if (Pressed(kItemRowPolygons)) {
    POLY* chain = SweepRowsToPolygons(r);
    return chain ? MakeRowPolygonsObject(chain) : 0;
  }
  SurfacePatch* patch = BuildSweepPatch(r);
  if (!patch) return 0;
  return MakeSweepSurfaceObject(patch);
}

int Finish() {
  int made = BuildResult();
  if (!made) Beep();
  CleanUp();
  DrawModel(&ModelHead);
  return made ? -1 : 1;
}

// ---- the profile ----------------------------------------------------------------------------------

int StartProfileInput(int promptBase) {
  FreeSweepRecord(St.record);
  St.record = nullptr;
  St.profile = nullptr;
  St.selectionTaken = 0;
  St.cursorSaved = 0;
  St.savedU = SurfacePanel.countU;
  St.savedV = SurfacePanel.countV;
  SetPromptBase(promptBase);
  if (Pressed(kItemPlanarInput)) {
    ChoosePlanarInput(0);
    return CallRubber(50, 1, kWaitForClick);
  }
  return CallRubber(1, 1, kWaitForClick);
}

// 1 when every node of the profile lies at one point.
bool ProfileWithoutLength(const SweepRecord* r) {
  for (int32_t j = 1; j < r->nodes; ++j)
    if (!PointsNear(&r->profile->nodes[0].position, &r->profile->nodes[j].position)) return false;
  return true;
}

int TakeProfile(int arg) {
  SetPromptBase(0);
  if (!arg) return 0;
  POLY* p = ReturnedPoly;
  ReturnedPoly = nullptr;
  if (!p && ActiveHead && !ActiveHead->next && ActiveHead->item &&
      NodeKind(static_cast<Node*>(ActiveHead->item)) == kKindPoly) {
    p = static_cast<POLY*>(ActiveHead->item);
    p->state |= kStateMark;
  }
  if (!p) return 0;
  St.profile = p;
  TempPoly = p;
  if (p->attr & kPolyOwnHyperPlane) return 0;  // not planar: the clean-up drops it
  const bool hadCurve = p->curve != nullptr;
  St.record = NewSweepRecord(p, nullptr, Pressed(kItemSurfExactBoundary));
  if (!St.record || ProfileWithoutLength(St.record)) {
    Beep();
    return 0;
  }
  SnapToTempPoly = 1;
  SurfacePanel.countU = St.rotate || !hadCurve ? p->count : St.record->nodes - 1;
  RedrawItem(kItemSurfCountU);
  DisableItem(kItemSurfCountU);
  DisableItem(kItemSurfFixedU);
  if (!St.rotate) {
    SurfacePanel.countV = 0;
    RedrawItem(kItemSurfCountV);
    DisableItem(kItemSurfCountV);
    DisableItem(kItemSurfFixedV);
  }
  RubberState = 1;
  return 1;
}

// The distance of the point from the segment a-b.
double SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 ab = Sub(b, a), ap = Sub(p, a);
  const double len2 = VecDot(&ab, &ab);
  double t = len2 > 0 ? VecDot(&ap, &ab) / len2 : 0.0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  Vec3 foot = {a.x + t * ab.x, a.y + t * ab.y, a.z + t * ab.z};
  Vec3 d = Sub(p, foot);
  return VecLength(&d);
}

// The click snapped onto the profile itself: the snap names it or one of its points, or the
// snapped cursor lies on its outline.
bool SnappedOnProfile() {
  POLY* p = St.profile;
  if (!p || !p->edges) return false;
  if (GravityHit.kind != kGravityNone) {
    if (GravityHit.polygon == p || GravityHitOwner == p) return true;
    for (EDGE* e = p->edges; e; e = e->next)
      if (GravityHit.point && e->point == GravityHit.point) return true;
  }
  const Vec3& c = CurrentPoint.point;
  EDGE* e = p->edges;
  for (; e->next; e = e->next)
    if (SegmentDistance(c, e->point->pos, e->next->point->pos) < kOnPlaneTol) return true;
  if (p->attr & kPolyClosed)
    return SegmentDistance(c, e->point->pos, p->edges->point->pos) < kOnPlaneTol;
  return e == p->edges && SegmentDistance(c, e->point->pos, e->point->pos) < kOnPlaneTol;
}

double ProfilePlaneDistance(const Vec3& p) {
  const PLANE* plane = St.profile ? St.profile->plane : nullptr;
  if (!plane) return 1e10;
  return fabs(plane->eq.a * p.x + plane->eq.b * p.y + plane->eq.c * p.z + plane->eq.d);
}

void SetBase(const Vec3& p) { St.record->base.origin = p; }

// ---- SweepSurf ------------------------------------------------------------------------------------

void PlaceAndShow() {
  PlaceSweepRows(St.record);
  ShowRowCount();
}

int SweepPathClick(int flags) {
  SweepRecord* r = St.record;
  if (!(flags & kClickRight)) {
    AddSweepRow(r, &CurrentPoint.point, nullptr);
    AddSweepRow(r, &CurrentPoint.point, nullptr);
    PlaceAndShow();
    RubberState = 3;
    return 1;
  }
  POLY* path = GravityHitOwner;
  if (!path && ActiveHead && ActiveHead->item &&
      NodeKind(static_cast<Node*>(ActiveHead->item)) == kKindPoly)
    path = static_cast<POLY*>(ActiveHead->item);
  if (!path || path == St.profile || !path->edges) return 1;
  for (EDGE* e = path->edges; e; e = e->next) AddSweepRow(r, &e->point->pos, nullptr);
  if (path->attr & kPolyClosed) AddSweepRow(r, &path->edges->point->pos, nullptr);
  PlaceAndShow();
  SetOkCursor();
  RubberState = 4;
  return 1;
}

int SweepBaseClick(int flags) {
  if (!St.selectionTaken) {
    St.selectionPressed = Pressed(kItemClosePoly);
    St.selectionTaken = 1;
    if (St.selectionPressed) ReleasePanelItem(kItemClosePoly);
    DisableItem(kItemClosePoly);
  }
  if (SnappedOnProfile()) {
    SetBase(CurrentPoint.point);
    RubberState = 2;
    return 1;
  }
  if (ProfilePlaneDistance(CurrentPoint.point) < kOnPlaneTol) {
    SetBase(CurrentPoint.point);
    return 1;
  }
  SetBase(St.record->profile->nodes[0].position);
  RubberState = 2;
  return SweepPathClick(flags);
}

int SweepClick(int flags) {
  switch (RubberState) {
    case 1: return SweepBaseClick(flags);
    case 2: return SweepPathClick(flags);
    case 3:
      if (flags & kClickRight) return 0;
      AddSweepRow(St.record, &CurrentPoint.point, nullptr);
      PlaceAndShow();
      return 1;
    case 4: return 0;
    default: return 1;
  }
}

void SweepBack() {
  SweepRecord* r = St.record;
  switch (RubberState) {
    case 2:
      RubberState = 1;
      CutSweepRows(r, 0);
      if (St.selectionTaken) {
        EnableItem(kItemClosePoly);
        if (St.selectionPressed) PressPanelItem(kItemClosePoly);
        St.selectionTaken = 0;
      }
      break;
    case 3:
      if (r->count > 2) {
        CutSweepRows(r, r->count - 1);
        PlaceAndShow();
      } else {
        CutSweepRows(r, 0);
        RubberState = 2;
      }
      break;
    case 4:
      CutSweepRows(r, 0);
      RestoreCursor();
      RubberState = 2;  // the path is asked for again
      break;
    default: break;
  }
  ShowRowCount();
}

// ---- RotateSweepSurf ------------------------------------------------------------------------------

void BuildRows(double start, double step) {
  BuildRevolutionRows(St.record, &SurfacePanel.revAxis, SurfacePanel.revHelixHeight, start, step);
}

void BuildWholeOrGiven() {
  const int n = Steps();
  if (Pressed(kItemSurfRevAngleOn)) BuildRows(0, SurfacePanel.revAngle * kPi / 180.0 / n);
  else BuildRows(0, 2 * kPi / n);
}

void TakeRevolutionFlags() {
  St.record->chords = Pressed(kItemSurfSweepRows) ? 1 : 0;
  St.record->helix = Pressed(kItemSurfHelixOn) ? 1 : 0;
}

void FixToAxisPlane() {
  ClearFixing();
  FixCursorPlane(&RevAxisPoint, &SurfacePanel.revAxis, 1);
}

// Makes the rows n + 1 (rows added without points, or cut back).
void FitRowCount() {
  SweepRecord* r = St.record;
  const int32_t want = Steps() + 1;
  if (r->count > want) CutSweepRows(r, want);
  while (r->count < want)
    if (!AddSweepRow(r, nullptr, nullptr)) break;
  r->first = 0;
  r->limit = r->count;
}

int RotateStartClick() {
  SweepRecord* r = St.record;
  TakeRevolutionFlags();
  if (r->count == 0) FitRowCount();
  RevStartPoint = CurrentPoint.point;
  RevRadialDir = Sub(CurrentPoint.point, RevAxisPoint);
  if (VecLength(&RevRadialDir) < kOnPlaneTol) RevRadialDir = Sub(r->base.origin, RevAxisPoint);
  if (VecLength(&RevRadialDir) > kOnPlaneTol) {
    BuildWholeOrGiven();
    if (Pressed(kItemSurfRevAngleOn)) SetFocusItem(kItemSurfRevAxisFirst);
  }
  FixToAxisPlane();
  SetFocusItem(kItemSurfCountV);
  ShowRowCount();
  RubberState = 4;
  return 1;
}

void RotateMove() {
  SweepRecord* r = St.record;
  switch (RubberState) {
    case 3:
      SurfacePanel.revAxis = Sub(CurrentPoint.point, RevAxisPoint);
      for (int id = kItemSurfRevAxisFirst; id < kItemSurfRevAxisFirst + 3; ++id) RedrawItem(id);
      break;
    case 4: {
      Vec3 d = Sub(CurrentPoint.point, RevAxisPoint), u;
      RevStartPoint = CurrentPoint.point;
      if (VecNormalize(&u, &d)) RevRadialDir = u;
      TakeRevolutionFlags();
      BuildWholeOrGiven();
      break;
    }
    case 5: {
      double theta, s, step;
      TrackArcAngle(&theta, &s, &step);
      const int n = Steps();
      if (ViewShiftHeld) {
        BuildRows(s, step);
        r->spread = 1;
        r->first = 0;
        r->limit = r->count;
        break;
      }
      if (r->spread) {
        BuildRows(0, 2 * kPi / n);
        r->spread = 0;
      }
      ShowPartialRevolution(r, theta, n);
      break;
    }
    default: break;
  }
}

int RotateClick(int flags) {
  SweepRecord* r = St.record;
  switch (RubberState) {
    case 1:
      if (SnappedOnProfile()) {
        SetBase(CurrentPoint.point);
        RubberState = 2;
        return 1;
      }
      if (ProfilePlaneDistance(CurrentPoint.point) < kOnPlaneTol) {
        SetBase(CurrentPoint.point);
        return 1;
      }
      SetBase(r->profile->nodes[0].position);
      RubberState = 2;
      [[fallthrough]];  // this click is the axis point
    case 2:
      RevAxisPoint = CurrentPoint.point;
      if (Pressed(kItemSurfRevAxisSet)) return RotateStartClick();
      RubberState = 3;
      return 1;
    case 3: return RotateStartClick();
    case 4:
      if (r->placed == 0 || r->count == 0) return 1;
      if (flags & kClickRight) return 0;
      if (Pressed(kItemSurfRevAngleOn)) {
        SetOkCursor();
        RubberState = 6;
        return 1;
      }
      {
        Vec3 start = Add(RevAxisPoint, RevRadialDir);
        StartArcAngle(&SurfacePanel.revAxis, &RevAxisPoint, &start, Steps(), 0, 0);
      }
      RubberState = 5;
      return 1;
    case 5:
    case 6: return 0;
    default: return 1;
  }
}

void RotateBack() {
  SweepRecord* r = St.record;
  switch (RubberState) {
    case 2: RubberState = 1; break;
    case 3: RubberState = 2; break;
    case 4:
      ClearFixing();
      RubberState = Pressed(kItemSurfRevAxisSet) ? 2 : 3;
      break;
    case 5:
      r->first = 0;
      r->limit = r->count;
      RubberState = 4;
      break;
    case 6:
      RestoreCursor();
      if (Pressed(kItemSurfRevAngleOn)) {
        BuildWholeOrGiven();
        FixToAxisPlane();
        SetFocusItem(kItemSurfCountV);
        RubberState = 4;
      } else {
        r->first = 0;
        r->limit = r->count;
        RubberState = 5;
      }
      break;
    default: break;
  }
}

void RotateSet(int item) {
  if (!St.record) return;
  if (item == kItemSurfCountV && RubberState > 3) {
    FitRowCount();
    St.record->placed = 0;
    BuildWholeOrGiven();
  } else if (item == kItemSurfRevAxisSet && RubberState > 3) {
    FixToAxisPlane();
  }
  EraseRubber(1);
  RotateMove();
  DrawRubber(1);
  ShowCurrentPrompt();
}

// ---- the common messages --------------------------------------------------------------------------

int32_t SweepProc(int32_t msg, int32_t arg, bool rotate) {
  switch (msg) {
    case INI:
      St.rotate = rotate ? 1 : 0;
      return StartProfileInput(rotate ? kPromptRevolutionBase : kPromptSweepBase);
    case RET: return TakeProfile(arg);
    case ASK:
      if (arg == MOV)
        return CurrentPoint.x == DrawnPoint.x && CurrentPoint.y == DrawnPoint.y ? 0 : 1;
      if (arg == SUB) return RubberState >= 2 ? 1 : 0;
      if (arg == TRC) {
        TraceName = "SweepSurf";
        return 0;
      }
      if (arg == HLP) {
        if (rotate) return RubberState == 0 ? kPromptRevolution : kPromptRevolution + 1 + RubberState;
        return RubberState == 0 ? kPromptSweep : kPromptSweep + 1 + RubberState;
      }
      if (arg == DONEBIT || (rotate && arg == kAskMoveWhileShift)) return ASKED_FEATURE_HANDLED;
      return 0;
    case MOV:
      if (!St.record) return 0;
      if (rotate) {
        RotateMove();
      } else if (RubberState == 3 && St.record->count > 0) {
        St.record->points[St.record->count - 1] = CurrentPoint.point;
        PlaceSweepRows(St.record);
      }
      return 1;
    case DEF:
      if (!St.record) return 1;
      return rotate ? RotateClick(arg) : SweepClick(arg);
    case DRW:
      if (!arg) return 0;
      if (RubberState < 3) DrawProfile();
      if (St.record && RubberState >= (rotate ? 4 : 3)) DrawSweepRows(St.record);
      if (rotate && RubberState >= 3) DrawAxisArrow();
      return 1;
    case TRF:
      if (St.profile) UpdatePolyView(St.profile);
      return 1;
    case SUB:
      if (!St.record) return 1;
      if (rotate) RotateBack();
      else SweepBack();
      return 1;
    case HOM:
      if (rotate) {
        if (RubberState > 3) FixToAxisPlane();
        else ClearFixing();
      }
      return 1;
    case SET:
      if (rotate && CurProc) RotateSet(arg);
      return 1;
    case INP:
      if (rotate) {
        for (int id : {kItemSurfRevAngle, kItemSurfHelixHeight, kItemSurfRevAxisFirst,
                       kItemSurfRevAxisFirst + 1, kItemSurfRevAxisFirst + 2, kItemSurfCountV,
                       kItemSurfTolerance})
          SetFocusItem(id);
      } else {
        for (int id : {kItemSurfCountU, kItemSurfCountV, kItemSurfTolerance}) SetFocusItem(id);
      }
      if (!CurProc || RubberState == 0) NotifyToolSelected(1);
      return 1;
    case END: return Finish();
    case ESC:
      CleanUp();
      return 1;
    default: return 1;
  }
}

}  // namespace

int32_t SweepSurf(int32_t msg, int32_t arg) { return SweepProc(msg, arg, false); }

int32_t RotateSweepSurf(int32_t msg, int32_t arg) { return SweepProc(msg, arg, true); }
