// The surface through a series of curves: each curve is drawn with the polygon input (the
// curves taken so far drawn behind it) or picked from the model, and becomes one iso-curve of
// the surface in order; picking the first curve again closes the surface around. A curve's
// direction is turned over the keyboard's change key; the surface goes into a new object.
#include "tools/surface_tools.h"

#include <vector>

#include "display/display.h"
#include "display/disp_device.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "panels/panels.h"
#include "shell/cursor_service.h"
#include "shell/gravity_service.h"
#include "surfaces/surfaces.h"
#include "surfaces/sweep_rows.h"
#include "tools/sweep_tools.h"
#include "tools/tools.h"

namespace {

const int kPromptFirstCurve = 8460, kPromptCurve = 8461, kPromptNextCurve = 8462;

// The curves taken, newest first (chained through their sibling links), with the model polygon
// each one was copied from (itself when drawn).
struct CurvesState {
  POLY* head;
  int32_t count;
  uint8_t closed;
  PLANE* savedPlane;
  std::vector<POLY*> sources;  // newest first, as the chain
};
CurvesState Cs = {nullptr, 0, 0, nullptr, {}};

POLY* NextCurve(POLY* p) { return static_cast<POLY*>(p->link); }

void DrawCurveEdges(POLY* p) {
  if (!p || !p->edges) return;
  EDGE* e = p->edges;
  for (; e->next; e = e->next) RubberModelLine(e->point->pos, e->next->point->pos);
  if (p->attr & kPolyClosed) RubberModelLine(e->point->pos, p->edges->point->pos);
}

void DrawCurves(bool arrows) {
  for (POLY* p = Cs.head; p; p = NextCurve(p)) {
    DrawCurveEdges(p);
    if (!arrows || p->count < 2) continue;
    const Vec3& a = p->edges->point->pos;
    const Vec3& b = p->edges->next->point->pos;
    Vec3 middle = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    DrawGizmoArrow(&a, &middle, PixelSizeAt(&middle, 18), 0);
  }
}

void DeleteCurves() {
  while (Cs.head) {
    POLY* p = Cs.head;
    Cs.head = NextCurve(p);
    p->link = nullptr;
    DeletePolyQuiet(p);
  }
  Cs.sources.clear();
  Cs.count = 0;
}

void RestoreAfter() {
  ResetSurfGravity();
  SetCursorOverride(nullptr);
  if (Cs.savedPlane) CurPlane = Cs.savedPlane;
}

bool InList(POLY* p, bool* isFirst) {
  int32_t k = 0;
  for (POLY* q = Cs.head; q; q = NextCurve(q), ++k)
    if (q == p || Cs.sources[(size_t)k] == p) {
      *isFirst = NextCurve(q) == nullptr;
      return true;
    }
  return false;
}

void DropReturned(POLY* p) {
  if (!(p->state & kStateMark)) DeletePolyQuiet(p);
  ReturnedPoly = nullptr;
}

int AcceptCurve() {
  POLY* p = ReturnedPoly;
  if (!p) return Cs.count ? 1 : 0;
  if (p->count < 2) {
    DropReturned(p);
    return 1;
  }
  bool isFirst = false;
  POLY* source = p;
  POLY* entry = p;
  if (InList(p, &isFirst)) {
    if (!isFirst || Cs.count < 3) {  // the pick is dropped; the curve stays in the list
      ReturnedPoly = nullptr;
      return 1;
    }
    Cs.closed = 1;
    entry = CopyPoly(p, 1);
    if (!entry) {
      ReturnedPoly = nullptr;
      return 1;
    }
    entry->state &= (uint8_t)~kStateMark;
  } else if (p->state & kStateMark) {
    entry = CopyPoly(p, 1);
    if (!entry) {
      ReturnedPoly = nullptr;
      return 1;
    }
    entry->state &= (uint8_t)~kStateMark;
  }
  entry->link = Cs.head;
  entry->kind &= (uint16_t)~kLastSibling;
  Cs.head = entry;
  Cs.sources.insert(Cs.sources.begin(), source);
  ++Cs.count;
  ReturnedPoly = nullptr;
  if (Cs.closed) SetCursorOverride(GetNamedCursor("OkCursor"));
  ++RubberState;
  return 1;
}

// The collected curve under the snap: the polygon, or null.
POLY* SnappedCurve() {
  for (POLY* p = Cs.head; p; p = NextCurve(p))
    if (GravityHit.kind != kGravityNone && (GravityHit.polygon == p || GravityHitOwner == p)) return p;
  return nullptr;
}

// Reverses the vertex list in place (the last node becoming the first).
void ReverseVertices(POLY* p) {
  EDGE* e = p->edges;
  EDGE* oldFirst = e;
  EDGE* last = nullptr;
  while (e) {
    EDGE* next = e->next;
    e->next = e->prev;
    e->prev = next;
    last = e;
    e = next;
  }
  if (last) {
    p->edges = last;
    last->prev = nullptr;
    oldFirst->next = nullptr;  // the old first node is the new last
  }
}

// The closed polygon made to start at the given vertex node (its list order kept).
void StartAt(POLY* p, EDGE* start) {
  if (!start || start == p->edges) return;
  EDGE* last = p->edges;
  while (last->next) last = last->next;
  EDGE* before = start->prev;
  last->next = p->edges;
  p->edges->prev = last;
  before->next = nullptr;
  start->prev = nullptr;
  p->edges = start;
}

void ChangeDirection() {
  if (RubberState <= 0 || GravityHit.kind == kGravityNone) return;
  POLY* p = SnappedCurve();
  if (!p) return;
  EraseRubber(1);
  if (!(p->attr & kPolyClosed)) {
    ReverseVertices(p);
  } else if (GravityHit.kind == kGravityEdge && GravityHit.point) {
    EDGE* at = nullptr;
    for (EDGE* e = p->edges; e; e = e->next)
      if (e->point == GravityHit.point) at = e;
    if (at && at != p->edges) {
      StartAt(p, at);
    } else if (at && p->edges->next) {
      // the snapped edge is the first one already: start at its second vertex and run the
      // other way, so that the same edge, reversed, stays first
      StartAt(p, p->edges->next);
      ReverseVertices(p);
      GravityHit.point = p->edges->point;
    }
  }
  DrawRubber(1);
}

int FinishSurface() {
  SurfacePatch* patch = Cs.count ? BuildSurfaceFromCurves(Cs.head, Cs.closed) : nullptr;
  SetPromptBase(0);
  if (!patch) {
    DeleteCurves();
    RestoreAfter();
    Beep();
    return 1;
  }
  POLY* polygon = BeginSurfaceObject(patch, kPolyClosed);
  if (!polygon) {
    DeleteCurves();
    RestoreAfter();
    return 1;
  }
  DeleteCurves();
  RestoreAfter();
  EndSurfaceEdit(1);
  AppendDepthList(polygon);
  DrawModel(&ModelHead);
  return -1;
}

}  // namespace

int32_t CurveInput(int32_t msg, int32_t arg) {
  if (msg == DRW && arg && !RubberMoveRunning) {
    DrawCurves(false);
    DrawBoundaryChainBehind();
  }
  if (msg == TRF)
    for (POLY* p = Cs.head; p; p = NextCurve(p)) UpdatePolyView(p);
  RubberProc input = GetToolProc(1);
  return input ? input(msg, arg) : 0;
}

int32_t SurfCurves(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      DeleteCurves();
      Cs.closed = 0;
      Cs.savedPlane = CurPlane;
      return 1;
    case ASK:
      if (arg == MOV)
        return CurrentPoint.x == DrawnPoint.x && CurrentPoint.y == DrawnPoint.y ? 0 : 1;
      if (arg == SUB) return RubberState > 0 ? 1 : 0;
      if (arg == TRC) {
        TraceName = "SurfCurves";
        return 0;
      }
      if (arg == HLP) return Cs.count ? kPromptNextCurve : kPromptFirstCurve;
      if (arg == kMsgOwnSnapTest) return RubberState != 0 ? ASKED_FEATURE_HANDLED : 0;
      if (arg == DONEBIT) return ASKED_FEATURE_HANDLED;
      return 0;
    case kMsgOwnSnapTest:
      for (POLY* p = Cs.head; p; p = NextCurve(p))
        if (GravityTestPoly(p, arg)) return 1;
      return 0;
    case DRW:
      if (!arg) return 0;
      DrawCurves(true);
      return 1;
    case DEF:
      if (Cs.closed) return 0;
      if ((arg & kClickRight) && !SnappedCurve() && GravityHit.kind == kGravityNone) {
        if (Cs.count >= 2) return 0;
        Beep();
      }
      SetPromptBase(kPromptCurve);
      return CallRubber(kToolCurveInput, 1, arg);
    case TRF:
      for (POLY* p = Cs.head; p; p = NextCurve(p)) UpdatePolyView(p);
      return 1;
    case SUB:
      if (RubberState != 0 && Cs.head) {
        EraseRubber(1);
        POLY* p = Cs.head;
        Cs.head = NextCurve(p);
        p->link = nullptr;
        DeletePolyQuiet(p);
        Cs.sources.erase(Cs.sources.begin());
        --Cs.count;
        --RubberState;
        if (Cs.closed) {
          Cs.closed = 0;
          SetCursorOverride(nullptr);
        }
        DrawRubber(1);
      }
      return 1;
    case RET:
      SetPromptBase(0);
      if (!arg) return Cs.count ? 1 : 0;
      return AcceptCurve();
    case ESC:
      DeleteCurves();
      RestoreAfter();
      return 1;
    case END: return FinishSurface();
    case INP:
      for (int id : {kItemSurfCountU, kItemSurfCountV, kItemSurfTolerance}) SetFocusItem(id);
      if (!CurProc || RubberState == 0) NotifyToolSelected(1);
      return 1;
    case CHG: ChangeDirection(); return 1;
    default: return 1;
  }
}

// For the tests: the curves taken so far, newest first.
int32_t SurfCurvesCount() { return Cs.count; }
POLY* SurfCurvesHead() { return Cs.head; }
int SurfCurvesClosed() { return Cs.closed; }
