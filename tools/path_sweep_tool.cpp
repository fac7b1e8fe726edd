// The path sweep tool: the profile taken from the nested polygon input, the active elements or
// the girder tool; the path drawn point by point while the profile's placements follow the
// cursor (carried along each segment onto the corner's mitre plane and the end plane); END
// sweeps the profile into an element, ESC drops what the tool made. Owns the girder hand-over.
#include "tools/tools.h"

#include "display/display.h"
#include "interaction/interaction.h"
#include "shell/coord_input_service.h"
#include "shell/status_line_service.h"

#include <math.h>

#include <vector>

int GirderMode = 0;
LINK* GirderProfiles = nullptr;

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
  SweepState.path.clear();
  SweepState.active = 0;
  SweepState.promptStep = 0;
  SweepState.closed = 0;
  TempPoly = nullptr;
  RubberState = 0;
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
  } else {
    profile = JoinActivePolys(ActiveHead);
    Node* first = ActiveHead ? static_cast<Node*>(ActiveHead->item) : nullptr;
    SweepState.profileClosed = first && (first->attr & kPolyClosed);
  }
  if (!profile) return 0;
  if (SweepState.profileClosed) profile->attr |= kPolyClosed;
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
  return 1;
}

static int SweepClick() {
  if (!SweepState.active) return 1;
  const Vec3 cursor = CurrentPoint.point;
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
  if (SweepState.path.size() < 2 || !SweepState.profile) {
    ReleaseSource();
    ClearSweep();
    ClearFixing();
    return 0;
  }
  if (SweepState.path.size() >= 3 && GetPanelItemState(kItemClosePoly)) SweepState.closed = 1;
  POLY* path = PathPoly();
  POLY* profile = SweepState.profile;
  const bool closedPath = SweepState.closed != 0;
  Node* element = path ? BuildPathSweep(profile, path, GirderMode) : nullptr;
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
  if (element) DrawModel(&ModelHead);
  return 1;
}

static int StepBack() {
  if (SweepState.path.empty()) {
    if (GirderMode) return 1;
    ReleaseSource();
    ClearSweep();
    return CallRubber(1, 1, kWaitForClick);
  }
  SweepState.path.pop_back();
  SweepState.placementValid = PlaceToCursor(CurrentPoint.point);
  return 1;
}

int32_t Trans(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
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
      if (arg == HLP) return kPromptSweep + SweepState.promptStep;
      if (arg == SUB) return SweepState.path.empty() ? 0 : 1;
      if (arg == DONEBIT || arg == MOREPOLY || arg == kMsgOwnSnapTest) return ASKED_FEATURE_HANDLED;
      return 0;
    case MOV:
      if (!SweepState.active || SweepState.path.empty()) return 1;
      SweepState.placementValid = PlaceToCursor(CurrentPoint.point);
      return SweepState.placementValid;
    case DEF:
      return SweepClick();
    case DRW:
      if (!SweepState.active) return 0;
      DrawSweepRubber();
      return 1;
    case TRF:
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
      return 1;
    case TRC:
    case KEY:
      return 0;
    default:
      return 1;
  }
}

void SetSweepTools() {
  SetToolProc(kToolSweep, Trans);
  SetToolProc(kToolRevolution, Rot);
  SetToolProc(kToolGirder, Girder);
}
