// The path sweep tool: the profile taken from the nested polygon input, the active elements or
// the girder tool; the path drawn point by point while the profile's placements follow the
// cursor (carried along each segment onto the corner's mitre plane and the end plane), or an
// existing polygon picked as the path with a right click and turned with SET and CHG; END
// sweeps the profile into an element, ESC drops what the tool made. Owns the girder hand-over,
// the planar-profile switch and the sweep panel's item procedure Dyn_Trsurf.
#include "tools/tools.h"

#include "colour/colour.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/cursor_service.h"
#include "shell/gravity_service.h"
#include "shell/status_line_service.h"

#include <math.h>

#include <vector>

int GirderMode = 0;
LINK* GirderProfiles = nullptr;
int PlanarProfileInput = 0;

// The polygon input's drawing methods that the path input leaves disabled (the path is a plain
// polyline of kSubTypeVertical's input).
static const int kPathDisabledItems[] = {kSubTypeRect,     kSubTypeSide,     kSubTypeDiameter,
                                         kSubTypeCentre,   kSubTypeDiameter2, kSubTypeCentre2};

struct SweepStateRecord {
  POLY* profile;       // working copy of the profile: the first placement
  POLY* source;        // the polygon the nested input handed back
  int profileClosed;
  int sourceOwned;     // the source bears the model mark: it stays in the model
  std::vector<Vec3> path;           // placed path points
  std::vector<POLY*> placements;    // one per path corner after the first, made by MOV
  POLY* moving;                     // the placement at the cursor
  int placementValid;
  int closed;
  int promptStep;
  int active;          // a profile is set and the path is being drawn
  int fromActive;      // the profile was joined from the active elements
  int keptCnstr;       // the profile source is a constructor of the model
  int pickedMode;      // the path was picked: every click finishes
  POLY* pickedPath;    // the working copy of the picked polygon
  int savedInputKind;  // the drawing method in force when the tool started
  int itemsDisabled;   // the drawing methods are disabled for the path
  HCURSOR savedCursor; // the cursor override before the tool
  int cursorKept;
  StatusState status;
};
static SweepStateRecord SweepState;

static Vec3 Minus(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return d;
}

static bool SamePoint(const Vec3& a, const Vec3& b) {
  return fabs(a.x - b.x) <= kGeomTol && fabs(a.y - b.y) <= kGeomTol && fabs(a.z - b.z) <= kGeomTol;
}

static void FreeRubberPlacements() {
  for (POLY* p : SweepState.placements) FreePolyNext(p);
  SweepState.placements.clear();
  if (SweepState.moving) FreePolyNext(SweepState.moving);
  SweepState.moving = nullptr;
}

// The placements for the cursor: the previous ones carried corner by corner onto the mitre
// planes, the last onto the end plane through the cursor. 0 when a vertex cannot be carried.
static int PlaceToCursor(const Vec3& cursor) {
  FreeRubberPlacements();
  const std::vector<Vec3>& P = SweepState.path;
  if (P.empty() || !SweepState.profile) return 1;
  std::vector<Vec3> points = P;
  points.push_back(cursor);
  POLY* last = SweepState.profile;
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    PlaneEq mitre;
    MitrePlane(&points[i - 1], &points[i], &points[i + 1], &mitre);
    Vec3 normal = {mitre.a, mitre.b, mitre.c};
    if (!(VecLength(&normal) >= kGeomTol)) return 0;  // the path turns back on itself
    Vec3 dir = Minus(points[i], points[i - 1]);
    POLY* q = CopyPolyToPlaneAlong(last, &dir, &mitre);
    if (!q) return 0;
    SweepState.placements.push_back(q);
    last = q;
  }
  Vec3 dir = Minus(cursor, P.back());
  if (VecLength(&dir) <= kGeomTol) return 0;
  Vec3 n;
  VecNormalize(&n, &dir);
  PlaneEq end = {n.x, n.y, n.z, -VecDot(&n, &cursor)};
  SweepState.moving = CopyPolyToPlaneAlong(last, &dir, &end);
  return SweepState.moving ? 1 : 0;
}

// Every vertex of the profile and the placements projected for the current view (the hit test
// of the profile reads the screen points).
static void ProjectPlacements() {
  std::vector<POLY*> chain = SweepState.placements;
  chain.push_back(SweepState.profile);
  chain.push_back(SweepState.moving);
  for (POLY* p : chain)
    for (EDGE* e = p ? p->edges : nullptr; e; e = e->next) {
      e->point->viewStamp = 0;
      ProjectVertex(e->point);
    }
}

static void DrawPlacement(POLY* p) {
  EDGE* e = p->edges;
  if (!e) return;
  for (; e->next; e = e->next) RubberModelLine(e->point->pos, e->next->point->pos);
  if (p->attr & kPolyClosed) RubberModelLine(e->point->pos, p->edges->point->pos);
}

static void Connect(POLY* a, POLY* b) {
  for (EDGE *e = a->edges, *f = b->edges; e && f; e = e->next, f = f->next)
    RubberModelLine(e->point->pos, f->point->pos);
}

static void DrawSweepRubber() {
  if (!SweepState.profile) return;
  DrawPlacement(SweepState.profile);
  POLY* previous = SweepState.profile;
  std::vector<POLY*> chain = SweepState.placements;
  if (SweepState.moving) chain.push_back(SweepState.moving);
  for (POLY* p : chain) {
    DrawPlacement(p);
    Connect(previous, p);
    previous = p;
  }
}

// Drops the profile source unless it belongs to the model.
static void ReleaseSource() {
  POLY* source = SweepState.source;
  SweepState.source = nullptr;
  if (!source) return;
  if (SweepState.sourceOwned)
    source->state &= (uint8_t)~kStateMark;
  else
    RemovePoly(source);
}

static void ClearSweep() {
  FreeRubberPlacements();
  if (SweepState.profile) FreePolyNext(SweepState.profile);
  SweepState.profile = nullptr;
  if (SweepState.pickedPath) FreePolyNext(SweepState.pickedPath);
  SweepState.pickedPath = nullptr;
  SweepState.pickedMode = 0;
  SweepState.path.clear();
  SweepState.active = 0;
  SweepState.promptStep = 0;
  SweepState.closed = 0;
  TempPoly = nullptr;
  RubberState = 0;
}

// The path is entered as a plain polyline: the other drawing methods wait until the tool ends.
static void DisableDrawingMethods() {
  SweepState.savedInputKind = CurDrawMethod;
  PressPanelItem(kSubTypeVertical);
  for (int id : kPathDisabledItems) DisableItem(id);
  SweepState.itemsDisabled = 1;
}

// Every way out of the tool: the drawing methods enabled, the one of the start pressed again,
// the cursor override of the start put back.
static void RestoreSweepItems() {
  if (SweepState.itemsDisabled) {
    for (int id : kPathDisabledItems) EnableItem(id);
    EnableItem(kSubTypeVertical);
    if (SweepState.savedInputKind != kSubTypeVertical) ReleasePanelItem(kSubTypeVertical);
    if (SweepState.savedInputKind) PressPanelItem(SweepState.savedInputKind);
    SweepState.itemsDisabled = 0;
  }
  if (SweepState.cursorKept) {
    SetCursorOverride(SweepState.savedCursor);
    SweepState.cursorKept = 0;
  }
}

// The profile set from the handed-back polygon or the active elements; 0 without one.
static int TakeProfile(POLY* handed) {
  POLY* profile = nullptr;
  if (handed) {
    SweepState.source = handed;
    SweepState.sourceOwned = (handed->state & kStateMark) != 0;
    profile = CopyPolyGeometry(handed);
    if (profile && profile->count == 2) {
      const Vec3& p = profile->edges->point->pos;
      const Vec3& q = profile->edges->next->point->pos;
      Vec3 x = {1, 0, 0}, d = Minus(p, q), n;
      VecCross(&n, &x, &d);
      if (VecLength(&n) < kGeomTol) {  // a line along x: its plane stands across y instead
        Vec3 y = {0, 1, 0};
        VecCross(&n, &y, &d);
      }
      VecNormalize(&n, &n);
      PlaneEq eq = {n.x, n.y, n.z, -VecDot(&n, &p)};
      if (profile->plane) FreeMem(profile->plane);
      profile->plane = nullptr;
      SetPrivatePlane(profile, &eq);
    }
    SweepState.profileClosed = profile && (profile->attr & kPolyClosed);
    SweepState.keptCnstr =
        (handed->state & kStateMark) && (handed->attr & kPolyCnstr) ? 1 : 0;
    SweepState.fromActive = 0;
  } else {
    // a joined profile is never closed itself: its closed parts run back to their starts
    profile = JoinActivePolys(ActiveHead);
    Node* first = ActiveHead ? static_cast<Node*>(ActiveHead->item) : nullptr;
    bool isPoly = first && NodeKind(first) == kKindPoly;
    SweepState.profileClosed = isPoly && (first->attr & kPolyClosed);
    SweepState.keptCnstr = isPoly && (first->attr & kPolyCnstr) ? 1 : 0;
    SweepState.fromActive = 1;
  }
  if (!profile) return 0;
  profile->state &= (uint8_t)~kStateMark;
  SweepState.profile = profile;
  SweepState.path.clear();
  SweepState.placementValid = 1;
  SweepState.active = 1;
  SnapToTempPoly = 0;
  ReturnedPoly = nullptr;
  TempPoly = profile;
  ++SweepState.promptStep;
  ++RubberState;
  ProjectPlacements();
  DisableDrawingMethods();
  return 1;
}

// The first polygon of the active elements, or null.
static POLY* FirstActivePoly() {
  for (LINK* c = ActiveHead; c; c = c->next) {
    Node* item = static_cast<Node*>(c->item);
    if (item && NodeKind(item) == kKindPoly) return static_cast<POLY*>(item);
  }
  return nullptr;
}

// A right click before the first path point: the polygon under the cursor (else the first
// active polygon) becomes the path, aligned to the profile.
static int PickPath() {
  POLY* picked = nullptr;
  if ((GravityHit.kind == kGravityEdge || GravityHit.kind == kGravityPoint) &&
      GravityHit.polygon) {
    picked = GravityHit.polygon;
    if (picked == SweepState.source || picked == SweepState.profile) {
      Beep();
      return 1;
    }
  } else {
    picked = FirstActivePoly();
  }
  if (!picked || picked == SweepState.source || !picked->edges) {
    Beep();
    return 1;
  }
  POLY* path = CopyPolyGeometry(picked);
  if (!path) {
    Beep();
    return 1;
  }
  SweepState.pickedPath = path;
  SweepState.closed = (path->attr & kPolyClosed) ? 1 : 0;
  SweepState.pickedMode = 1;
  AlignPathToProfile(path, SweepState.profile);
  SweepState.promptStep += 2;
  HCURSOR before = SetCursorOverride(GetNamedCursor("OkCursor"));
  if (!SweepState.cursorKept) {
    SweepState.savedCursor = before;
    SweepState.cursorKept = 1;
  }
  return 1;
}

// SET 1 reverses the picked path (a closed one keeps its start vertex); SET 0 starts a closed
// path at its next vertex. ASKED_FEATURE_HANDLED without a picked path.
static int TurnPickedPath(int reverse) {
  POLY* path = SweepState.pickedPath;
  if (!SweepState.pickedMode || !path || !path->edges) return ASKED_FEATURE_HANDLED;
  EraseRubber(1);
  const bool closed = (path->attr & kPolyClosed) != 0;
  if (reverse) {
    ReversePoly(path);
    if (closed && path->edges->next) {  // the last cell to the front
      EDGE* last = path->edges;
      while (last->next) last = last->next;
      last->prev->next = nullptr;
      last->prev = nullptr;
      last->next = path->edges;
      path->edges->prev = last;
      path->edges = last;
    }
  } else if (closed && path->edges->next) {  // the first cell to the end
    EDGE* first = path->edges;
    EDGE* last = first;
    while (last->next) last = last->next;
    path->edges = first->next;
    path->edges->prev = nullptr;
    first->next = nullptr;
    first->prev = last;
    last->next = first;
  }
  DrawRubber(1);
  return 1;
}

int PathMarkerPoints(const POLY* path, const PlaneEq* plane, Vec3 out[10]) {
  if (!path || !path->edges || !path->edges->next) return 0;
  const Vec3 A = path->edges->point->pos, B = path->edges->next->point->pos;
  Vec3 d = Minus(B, A), normal = {0, 0, 1}, n;
  if (plane) normal = Vec3{plane->a, plane->b, plane->c};
  VecCross(&n, &d, &normal);
  if (VecLength(&n) < kGeomTol) {
    Vec3 axis = fabs(d.x) >= kGeomTol || fabs(d.y) >= kGeomTol ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    VecCross(&n, &d, &axis);
  }
  VecScale(&d, &d, 0.3);
  VecScale(&n, &n, 0.15);
  Vec3 pa, pb, pn, an;
  ProjectPoint(&pa, &A);
  ProjectPoint(&pb, &B);
  const double screen = hypot(pb.x - pa.x, pb.y - pa.y);
  VecAdd(&an, &A, &n);
  ProjectPoint(&pn, &an);
  const double s = hypot(pn.x - pa.x, pn.y - pa.y);
  if (screen > 3.0 * ArrowRasterLimit && s > kGeomTol) {
    const double k = ArrowRasterLimit / (2.0 * s);
    VecScale(&d, &d, k);
    VecScale(&n, &n, k);
  }
  auto at = [&](const Vec3& base, double dk, double nk) {
    return Vec3{base.x + dk * d.x + nk * n.x, base.y + dk * d.y + nk * n.y,
                base.z + dk * d.z + nk * n.z};
  };
  const Vec3 points[10] = {A, at(A, 0, 1), at(A, 1, 1), at(A, 1, -1), at(A, 0, -1), A,
                           B, at(B, -1, -1), at(B, -1, 1), B};
  for (int i = 0; i < 10; ++i) out[i] = points[i];
  return 1;
}

POLY* SweepPickedPath() { return SweepState.pickedMode ? SweepState.pickedPath : nullptr; }

// The direction marker of a picked path, in the current draw colour.
static void DrawPathMarker() {
  Vec3 p[10];
  if (!PathMarkerPoints(SweepState.pickedPath, CurPlane ? &CurPlane->eq : nullptr, p)) return;
  for (int i = 0; i < 5; ++i) RubberModelLine(p[i], p[i + 1]);
  for (int i = 6; i < 9; ++i) RubberModelLine(p[i], p[i + 1]);
}

static int SweepClick() {
  if (!SweepState.active) return 1;
  if (SweepState.pickedMode) return 0;
  const Vec3 cursor = CurrentPoint.point;
  if (SetOneClickFixing(-1)) ClearFixingAndLocks();
  // the girder's profile plane holds the first path point only
  if (GirderMode && SweepState.path.empty()) ClearFixing();
  if (RightButton && SweepState.path.empty()) return PickPath();
  if (!SweepState.placementValid) {
    Beep();
    return 1;
  }
  std::vector<Vec3>& P = SweepState.path;
  if (!P.empty() && SamePoint(cursor, P.back())) return RightButton && P.size() >= 2 ? 0 : 1;
  if (RightButton && P.size() >= 2 && SamePoint(cursor, P.front())) {
    SweepState.closed = 1;
    return 0;
  }
  P.push_back(cursor);
  if (P.size() == 1) ++SweepState.promptStep;
  return RightButton && P.size() > 1 ? 0 : 1;
}

// A working path polygon of the placed points.
static POLY* PathPoly() {
  POLY* path = NewPoly();
  if (!path) return nullptr;
  EdgeCursor cells = StartEdges(path);
  for (const Vec3& v : SweepState.path) {
    EDGE* e = AppendNewVertex(&cells);
    if (e) e->point->pos = v;
  }
  if (SweepState.closed) path->attr |= kPolyClosed;
  return path;
}

static int FinishSweep() {
  FreeRubberPlacements();
  POLY* path = nullptr;
  if (SweepState.pickedMode) {
    path = SweepState.pickedPath;
    SweepState.pickedPath = nullptr;
  } else {
    if (SweepState.path.size() < 2 || !SweepState.profile) {
      ReleaseSource();
      ClearSweep();
      ClearFixing();
      RestoreSweepItems();
      return 0;
    }
    if (SweepState.path.size() >= 3 && GetPanelItemState(kItemClosePoly)) SweepState.closed = 1;
    path = PathPoly();
  }
  POLY* profile = SweepState.profile;
  const bool closedPath = path && (path->attr & kPolyClosed) != 0;
  SweepBuildMode how = {GirderMode, SweepState.fromActive, SweepState.keptCnstr,
                        SweepState.profileClosed};
  Node* element = path && profile ? BuildPathSweep(profile, path, how) : nullptr;
  if (element && !closedPath) profile = nullptr;  // it became the start piece or was freed
  if (profile) FreePolyNext(profile);
  SweepState.profile = nullptr;
  if (element && !GirderMode && path) {
    path->link = nullptr;
    AttachWorkingPoly(path);
    Node* cnstr = MakeCnstrOfPoly(path);
    if (cnstr) RegisterNewElem(cnstr);
    if (closedPath) SetActive(path);
    path = nullptr;
  } else if (element && GirderMode && closedPath && path) {
    AttachWorkingPoly(path);
    Node* cnstr = MakeCnstrOfPoly(path);
    if (cnstr) RegisterNewElem(cnstr);
    path = nullptr;
  }
  if (path) FreePolyNext(path);
  if (!GirderMode) RestoreStatusState(&SweepState.status);
  ReleaseSource();
  ClearSweep();
  ClearFixing();
  RestoreSweepItems();
  if (element) DrawModel(&ModelHead);
  return 1;
}

static int StepBack() {
  if (SweepState.path.empty()) {
    if (GirderMode) return 1;
    ReleaseSource();
    ClearSweep();
    RestoreSweepItems();
    return CallRubber(1, 1, kWaitForClick);
  }
  SweepState.path.pop_back();
  SweepState.placementValid = PlaceToCursor(CurrentPoint.point);
  return 1;
}

int32_t Trans(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      SweepState.savedCursor = SetCursorOverride(nullptr);
      SetCursorOverride(SweepState.savedCursor);
      SweepState.cursorKept = 1;
      SweepState.fromActive = SweepState.keptCnstr = 0;
      SweepState.itemsDisabled = 0;
      SweepState.savedInputKind = CurDrawMethod;
      RefreshCurStructure();
      SweepState.promptStep = 0;
      SweepState.closed = 0;
      SweepState.placementValid = 1;
      SweepState.source = nullptr;
      if (!GirderMode) SaveStatusState(&SweepState.status);
      if (GirderMode) {
        SweepState.source = nullptr;
        POLY* joined = JoinActivePolys(GirderProfiles);
        SweepState.profile = nullptr;
        SweepState.profileClosed = 0;
        if (!joined) return 0;
        joined->attr &= (uint8_t)~kPolyClosed;
        SweepState.profile = joined;
        SweepState.path.clear();
        SweepState.active = 1;
        TempPoly = joined;
        ConstrActive = 1;
        return 1;
      }
      if (PlanarProfileInput) {
        ChoosePlanarInput(1);
        NotifyToolSelected(1);
        SetPromptBase(kPromptSweep);
        return CallRubber(50, 1, kWaitForClick);
      }
      SetPromptBase(kPromptSweep);
      return CallRubber(1, 1, kWaitForClick);
    case RET:
      SetPromptBase(0);
      if (!arg) return 0;
      return TakeProfile(ReturnedPoly);
    case ASK:
      if (arg == MOV) return SamePoint(CurrentPoint.point, DrawnPoint.point) ? 0 : 1;
      if (arg == TRC) {
        TraceName = "Trans";
        return -1;
      }
      if (arg == HLP) {
        if (SweepState.promptStep) return kPromptSweep + SweepState.promptStep;
        SetPromptBase(kPromptSweep);
        ShowToolPrompt(1);
        SetPromptBase(0);
        return -1;
      }
      if (arg == SUB) return SweepState.path.empty() ? 0 : 1;
      if (arg == DONEBIT || arg == MOREPOLY || arg == kMsgOwnSnapTest) return ASKED_FEATURE_HANDLED;
      return 0;
    case MOV:
      if (!SweepState.active || SweepState.path.empty()) return 1;
      SweepState.placementValid = PlaceToCursor(CurrentPoint.point);
      if (SweepState.placementValid) ProjectPlacements();
      return SweepState.placementValid;
    case DEF:
      return SweepClick();
    case DRW:
      if (!SweepState.active) return 0;
      if (SweepState.pickedMode) {
        SetDrawColor(Rubber1Index);
        DrawPathMarker();
        SetDrawColor(RubberIndex);
      }
      DrawSweepRubber();
      return 1;
    case SET:
      return TurnPickedPath(arg == 1);
    case CHG:
      TurnPickedPath(KeyState.ctrl ? 1 : 0);
      return ASKED_FEATURE_HANDLED;
    case kMsgOwnSnapTest:
      return SweepState.profile ? GravityTestPoly(SweepState.profile, arg) : 0;
    case INP:
      NotifyToolSelected(1);
      return 1;
    case TRF:
      ProjectPlacements();
      return 1;
    case SUB:
      return StepBack();
    case END:
      if (!SweepState.active) return Trans(ESC, 0);
      return FinishSweep();
    case ESC:
      if (!GirderMode && SweepState.active) RestoreStatusState(&SweepState.status);
      ReleaseSource();
      ClearSweep();
      ClearFixing();
      RestoreSweepItems();
      return 1;
    case TRC:
    case KEY:
      return 0;
    default:
      return 1;
  }
}

void ChoosePlanarInput(int focusSides) {
  switch (CurDrawMethod) {
    case kSubTypePoly:
    case kSubTypePolyB:
    case kSubTypeVertical: SetPPolyProc(Poly); break;
    case kSubTypeSide:
    case kSubTypeCentre:
    case kSubTypeDiameter:
    case kSubTypeCentre2:
    case kSubTypeDiameter2:
      if (focusSides) SetFocusItem(kItemSideCount);
      SetPPolyProc(RegularPoly);
      break;
    case kSubTypeRect: SetPPolyProc(RectPoly); break;
    default: break;  // the inert methods keep the proc in force
  }
}

// ---- the sweep panel ---------------------------------------------------------------------------

int32_t Dyn_Trsurf(int32_t id, int32_t notification, intptr_t) {
  const bool pressed = notification == kNotifyPressed;
  switch (id) {
    case kItemSweepPlanar: PlanarProfileInput = pressed ? 1 : 0; break;
    case kItemSweepCapEnds: CapEnds = pressed ? 1 : 0; break;
    case kItemEndCutSquare:
    case kItemEndCutParallel:
    case kItemEndCutMirrored:
      if (pressed) SweepEndMode = id - kItemEndCutSquare;
      break;
    case kItemPathNextStart:
      if (pressed) return Trans(SET, 0);
      break;
    case kItemPathReverse:
      if (pressed) return Trans(SET, 1);
      break;
    default: break;
  }
  return notification;
}

void ResetSweepPanel() {
  for (int id : {kItemSweepPlanar, kItemSweepCapEnds, kItemSweepSolid}) ResetItemState(id);
  PlanarProfileInput = GetPanelItemState(kItemSweepPlanar) ? 1 : 0;
}

void SetSweepTools() {
  SetToolProc(kToolSweep, Trans);
  SetToolProc(kToolRevolution, Rot);
  SetToolProc(kToolGirder, Girder);
  TryAssignItemProc("Dyn_Trsurf", Dyn_Trsurf);
  TryAssignItemProc("Dyn_Rotsurf", Dyn_Rotsurf);
  TryAssignItemProc("Dyn_Girder", Dyn_Girder);
}
