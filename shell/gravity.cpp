// Gravity: the snapping of the cursor onto a vertex or an edge of the model within four pixels
// of the mouse. Owns the current hit, the search over its candidate sets in a fixed order, the
// cheap re-check while the mouse moves, and the dropping of a hit hidden behind the plane under
// the cursor. The model store clears the hit or moves it when its polygon or point goes away.
#include "shell/shell.h"
#include "shell/shell_model_hooks.h"
#include "shell/gravity_grid.h"

#include <math.h>

#include <vector>

#include "display/display.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "surfaces/surfaces.h"
#include "terrain/terrain.h"

GravityRecord GravityHit = {kGravityNone, nullptr, nullptr, nullptr};
Node* GravityHitNode = nullptr;
POLY* GravityHitOwner = nullptr;
int32_t GravityPhase = kPhaseNone;
int32_t GravityRestart = 1;
int32_t GravityEnabled = 0;
GravityHookTable GravityHooks = {};

static POLY* GravityPoly = nullptr;
static Vec3 ToolSnapPoint = {0, 0, 0};

const Vec3& GravityToolPoint() { return ToolSnapPoint; }

// The running tool's own geometry: the hit and its point as the tool gives them.
static int ToolOwnSnap() {
  Vec3 point;
  if (!GravityHooks.toolOwnSnap || !GravityHooks.toolOwnSnap(&point)) return 0;
  SetGravityToolPoint(&point);
  return 1;
}
static HWND GravityNotifyWindow = nullptr;

// Skip marks of the search: a polygon, edge or vertex with this bit is never hit.
const uint8_t kNoGravity = 0x04;
const int kToolEditLine = 63;
const int kItemShowSelectedItems = 4029;
const double kEdgeOnC = 1e-8;
const double kBehindTol = 0.001;

static void ForgetHit() {
  GravityHit = GravityRecord{kGravityNone, nullptr, nullptr, nullptr};
  GravityHitNode = nullptr;
  GravityHitOwner = nullptr;
}

void ClearGravity() {
  ForgetHit();
  GravityPhase = kPhaseNone;
  GravityRestart = 1;
  ResetSurfGravity();
}

POLY* SnapHitPolygon() {
  return GravityHit.kind == kGravityEdge || GravityHit.kind == kGravityPoint ? GravityHit.polygon
                                                                              : nullptr;
}

int SetGravityHit(int kind, Node* node, POLY* owner, VRTX* vertex) {
  GravityHit.kind = kind;
  GravityHitNode = node;
  GravityHitOwner = owner;
  GravityHit.polygon = node && NodeKind(node) == kKindPoly ? static_cast<POLY*>(node) : nullptr;
  GravityHit.point = vertex;
  GravityHit.second = nullptr;
  return kind;
}

int SetGravityToolPoint(const Vec3* point) {
  SetGravityHit(kGravityToolPoint, nullptr, nullptr, nullptr);
  ToolSnapPoint = *point;
  return kGravityToolPoint;
}

POLY* SetGravityPoly(POLY* polygon) {
  POLY* previous = GravityPoly;
  GravityPoly = polygon;
  return previous;
}

HWND SetGravityNotifyWindow(HWND window) {
  HWND previous = GravityNotifyWindow;
  GravityNotifyWindow = window;
  return previous;
}

// ---- the tests ----------------------------------------------------------------------------------

int GravityVertexHit(VRTX* v) {
  if (!v || v->modelRefs == 0 || (v->flags & kNoGravity)) return 0;
  ProjectVertex(v);
  double dx = trunc(v->proj.x - CursorPoint.x), dy = trunc(v->proj.y - CursorPoint.y);
  return fabs(dx) <= kGravityPixels && fabs(dy) <= kGravityPixels;
}

int GravityEdgeHit(VRTX* a, VRTX* b) {
  ProjectVertex(a);
  ProjectVertex(b);
  double dx = b->proj.x - a->proj.x, dy = b->proj.y - a->proj.y;
  if (fabs(dx) <= kGravityPixels && fabs(dy) <= kGravityPixels) return 0;  // too short
  double px = CursorPoint.x - a->proj.x, py = CursorPoint.y - a->proj.y;
  double along = dx * px + dy * py, squared = dx * dx + dy * dy;
  if (!(along > 0 && along < squared)) return 0;
  return fabs(dy * px - dx * py) <= kGravityPixels * sqrt(squared);
}

int GravityTestPoly(POLY* polygon, int mode) {
  if (!polygon || (polygon->state & kNoGravity) || !polygon->edges) return kGravityNone;
  int count = polygon->count;
  EDGE* e = polygon->edges;
  for (int k = 0; e && k < count; e = e->next, ++k) {
    if (mode == -2) {
      if (GravityVertexHit(e->point)) return SetGravityHit(kGravityPoint, polygon, polygon, e->point);
      continue;
    }
    EDGE* next = k + 1 < count ? e->next : (polygon->attr & kPolyClosed) ? polygon->edges : nullptr;
    if (!next || (e->flags & kNoGravity)) continue;
    if (GravityEdgeHit(e->point, next->point))
      return SetGravityHit(kGravityEdge, polygon, polygon, e->point);
  }
  return kGravityNone;
}

int GravityTestPolyAndHoles(POLY* polygon, int mode) {
  if (!polygon) return kGravityNone;
  if (int kind = GravityTestPoly(polygon, mode)) return kind;
  for (POLY* hole = polygon->chain; hole;
       hole = IsLastSibling(hole) ? nullptr : static_cast<POLY*>(hole->link))
    if (int kind = GravityTestPoly(hole, mode)) return kind;
  return kGravityNone;
}

bool GravityPolyCandidate(const POLY* p) {
  if (p->state & (kStateNotShown | kNoGravity | kStateHidden)) return false;
  if (p->drawFlags & kDrawLayerHidden) return false;
  if (!(p->attr & kPolyCnstr)) return true;
  if (GetPanelItemState(kItemShowConstructors)) return true;
  if ((p->state & kStateActive) && GetPanelItemState(kItemShowActiveContours)) return true;
  return (p->state & kStateSelected) && GetPanelItemState(kItemShowSelectedItems);
}

int GravityTestList(LINK* list, int mode, int count, LINK** next) {
  LINK* c = list;
  int kind = kGravityNone;
  for (int n = 0; c && (count < 0 || n < count) && !kind; c = c->next, ++n) {
    Node* item = static_cast<Node*>(c->item);
    if (!item) continue;
    if (NodeKind(item) == kKindPoly) {
      POLY* p = static_cast<POLY*>(item);
      if (!GravityPolyCandidate(p)) continue;
      UpdatePolyView(p);
      kind = GravityTestPoly(p, mode);
    } else if (NodeKind(item) == kKindCvrtx && mode == -2 &&
               GetPanelItemState(kItemShowConstructors)) {
      for (LINK* v = static_cast<CVRTX*>(item)->points; v; v = v->next) {
        VRTX* vertex = static_cast<VRTX*>(v->item);
        if (GravityVertexHit(vertex)) {
          kind = SetGravityHit(kGravityPoint, item, nullptr, vertex);
          break;
        }
      }
    }
  }
  if (next) *next = c;
  return kind;
}

// ---- the search ---------------------------------------------------------------------------------

// Whether the cursor comes near enough to the polygon's screen box for one of its vertices or
// edges to be hit (within the gravity distance of the box, with a pixel to spare).
static bool NearScreenBox(const POLY* p) {
  const double reach = kGravityPixels + 2;
  return CursorPoint.x >= p->screenMin.x - reach && CursorPoint.x <= p->screenMax.x + reach &&
         CursorPoint.y >= p->screenMin.y - reach && CursorPoint.y <= p->screenMax.y + reach;
}

// One item of a list in the pass over the vertices: 1 when a vertex of it is hit. A polygon
// projected in this view already and far from the cursor is passed first, reading no more of
// it than its box (its holes are projected when they are drawn); a polygon near the cursor
// whose vertices were not hit is kept for the pass over the edges.
static int SearchItem(Node* item, std::vector<POLY*>* nearBox) {
  if (!item) return 0;
  if (NodeKind(item) == kKindPoly) {
    POLY* p = static_cast<POLY*>(item);
    if (p->viewStamp == ViewGeneration && !NearScreenBox(p)) return 0;
    if (!GravityPolyCandidate(p)) return 0;
    UpdatePolyView(p);
    if (!NearScreenBox(p)) return 0;
    if (GravityTestPoly(p, -2)) return 1;
    nearBox->push_back(p);
  } else if (NodeKind(item) == kKindCvrtx && GetPanelItemState(kItemShowConstructors)) {
    LINK one = {nullptr, item, 0};
    if (GravityTestList(&one, -2, -1, nullptr)) return 1;
  }
  return 0;
}

static int SearchEdges(const std::vector<POLY*>& nearBox) {
  for (POLY* p : nearBox)
    if (GravityTestPoly(p, -1)) return 1;
  return 0;
}

// The vertices of the list, then its edges, as two GravityTestList passes would test them, in
// one walk: a polygon whose screen box the cursor is far from can be hit by neither, so the
// edges are tested on the polygons near it only, in the list's order (a crowded plane costs a
// box test a member).
static int SearchList(LINK* list) {
  std::vector<POLY*> nearBox;
  for (LINK* c = list; c; c = c->next)
    if (SearchItem(static_cast<Node*>(c->item), &nearBox)) return 1;
  return SearchEdges(nearBox);
}

// The working plane's members as SearchList searches them; a crowded plane hands over only
// the members its screen grid names for the cursor, which the walk would not pass by their
// boxes, so that the hit is the walk's.
static int SearchPlane(PLANE* plane) {
  static std::vector<Node*> candidates;
  if (!CrowdedPlaneCandidates(plane, CursorPoint.x, CursorPoint.y, &candidates))
    return SearchList(plane->members);
  std::vector<POLY*> nearBox;
  for (Node* item : candidates)
    if (SearchItem(item, &nearBox)) return 1;
  return SearchEdges(nearBox);
}

static int SearchPoly(POLY* p) {
  if (GravityTestPolyAndHoles(p, -2)) return 1;
  return GravityTestPolyAndHoles(p, -1) ? 1 : 0;
}

static int CallSearch(int (*search)()) { return search && search() > 0 ? 1 : 0; }

// A surface is being edited: its own control-point search takes the place of this one.
static bool SurfaceEditing() {
  return SurfEditMode || (GravityHooks.surfaceEditing && GravityHooks.surfaceEditing());
}

void GravitySearch() {
  GravityRestart = 0;
  ForgetHit();
  GravityPhase = kPhaseNone;
  if (!GravityEnabled) return;
  if (SurfaceEditing()) return;
  GravityPhase = kPhaseTool;  // the running tool's own geometry comes first
  if (ToolOwnSnap()) return;
  GravityPhase = kPhaseNone;
  if (!ConstrActive || !KeyState.shift) {
    if (GravityPoly) {
      SearchPoly(GravityPoly);
      return;
    }
  }
  if (CurSubTool == kSubLight) {
    GravityPhase = kPhaseTool;
    if (CallSearch(GravityHooks.toolSearch)) return;
    GravityPhase = kPhaseNone;
  }
  if (CallSearch(GravityHooks.rubberSearch)) return;
  if (LastSelPoly) {
    UpdatePolyView(LastSelPoly);
    if (SearchPoly(LastSelPoly)) return;
  } else if (SurfaceGravity()) {
    return;
  }
  GravityPhase = kPhaseActive;
  if (SearchList(ActiveHead)) return;
  GravityPhase = kPhaseCurPlane;
  if (CurPlane && LastSelPoly && LastSelPoly->plane == CurPlane && SearchPlane(CurPlane))
    return;
  GravityPhase = kPhaseHyperPlane;
  if (HyperPlane && SearchList(HyperPlane->members)) return;
  GravityPhase = kPhaseNone;
  if (CurrentTerrain && CurMainTool == kMainParcel && !TerrainHiddenByLayer(CurrentTerrain)) {
    GravityPhase = kPhaseTerrain;
    if (FindTerrainSnap()) return;
    GravityPhase = kPhaseNone;
  }
}

// ---- the re-check -------------------------------------------------------------------------------

static int BecomeVertexHit(VRTX* vertex) {
  GravityHit.kind = kGravityPoint;
  GravityHit.point = vertex;
  return 1;
}

static int RecheckEdge() {
  POLY* p = GravityHit.polygon;
  if (!p || (CurConstr == kToolEditLine && RubberState == 2)) return 0;
  int count = p->count, k = 0;
  for (EDGE* e = p->edges; e && k < count; e = e->next, ++k) {
    if (e->point != GravityHit.point) continue;
    if (GravityVertexHit(e->point)) return BecomeVertexHit(e->point);
    EDGE* next = k + 1 < count ? e->next : (p->attr & kPolyClosed) ? p->edges : nullptr;
    if (next && GravityVertexHit(next->point)) return BecomeVertexHit(next->point);
    break;
  }
  k = 0;
  for (EDGE* e = p->edges; e && k < count; e = e->next, ++k)
    if (GravityVertexHit(e->point)) return BecomeVertexHit(e->point);
  return GravityTestPoly(p, -1) ? 1 : 0;
}

int GravityRecheck() {
  if (!GravityEnabled) return 0;
  GravityPhase = kPhaseRecheck;
  switch (GravityHit.kind) {
    case kGravityPoint:
      return GravityVertexHit(GravityHit.point);
    case kGravityEdge:
      return RecheckEdge();
    case kGravityTerrainPoint:
    case kGravityTerrainEdge:
      return KeepTerrainSnap();
    case kGravitySurfacePoint:
    case kGravitySurfaceEdge:
      return SurfGravityRecheck();
    case kGravityToolPoint:
      return ToolOwnSnap();  // the tool tests its points afresh
    default:
      return 0;
  }
}

int GravityHitVisible(const Vec3* point) {
  int kind = GravityHit.kind;
  if (kind <= kGravityNone) return 0;
  if (kind >= kGravityTerrainPoint) return 1;
  PLANE* plane = LastSelPlane;
  if (!plane) return 1;
  UpdatePlaneView(plane);
  const PlaneEq& s = plane->viewEq;
  if (fabs(s.c) < kEdgeOnC) return 1;
  if (plane == BasePlane && !LastSelPoly) return 1;
  int phase = GravityPhase;
  if (phase != kPhaseHyperPlane && phase != kPhaseActive && phase != kPhaseRecheck &&
      phase != kPhaseTool)
    return 1;
  Vec3 screen;
  ProjectPoint(&screen, point);
  double depth = -(s.a * screen.x + s.b * screen.y + s.d) / s.c;
  if (screen.z > depth + kBehindTol) {
    GravityHit.kind = kGravityNone;
    return 0;
  }
  return 1;
}

static void NotifyCursorMoved() {
  HWND target = GravityNotifyWindow ? GravityNotifyWindow : ViewWindow;
  if (target) SendMessageA(target, kViewMsgCursorMoved, 0, 0);
}

void GravityIdleStep() {
  if (!GravityEnabled) {
    GravityHit.kind = kGravityNone;
    return;
  }
  if (!GravityRestart) return;
  if (SurfaceEditing()) {
    // the control points of the edited surface, searched to the end of both phases
    GravityRestart = 0;
    int32_t before = SurfSnapState;
    do SurfGravitySearch();
    while (SurfSnapState < 0);
    if (SurfSnapState != before) NotifyCursorMoved();
    return;
  }
  int before = GravityHit.kind;
  GravitySearch();
  if (GravityHit.kind != before && GravityHit.kind >= 0) NotifyCursorMoved();
}

// the model store's hooks into the shell are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetShellModelHooks(), true);
