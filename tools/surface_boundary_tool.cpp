// The surface from boundary curves (tool codes 120: a four-sided patch, 131: a cap converging
// to a centre): the border of a new surface given as a chain of drawn curves joined end to end,
// or of borders and iso-curves of existing surfaces picked with the right button, which the
// new surface continues smoothly. When the chain closes the surface is built into a new
// object (one undo step). Owns the chain and the curves in it.
#include "tools/surface_tools.h"

#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/drawing_tools.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "panels/panels.h"
#include "shell/gravity_service.h"
#include "shell/info_service.h"
#include "surfaces/surfaces.h"

namespace {

const int kPromptBoundary = 8450, kPromptBoundaryCurve = 8451, kPromptBoundaryRefused = 8453;
const int kPromptCorner = 8455, kPromptCornerCurve = 8456, kPromptCornerRefused = 8458;

// The tool's chain: the polygons linked through their sibling links (the last one's link
// null), the one taken first (the chain grows at both ends), whether one closed polygon makes
// the whole border, and whether the tool runs.
struct BoundaryChain {
  int32_t count;
  POLY* head;
  POLY* first;
  uint8_t closed;
  uint8_t active;
  uint8_t lastRight;  // the last click was a right click
  POLY* source;       // the model polygon whose copy is the whole closed border, or null
};
BoundaryChain Chain = {0, nullptr, nullptr, 0, 0, 0, nullptr};

bool CapTool() { return CurConstr == kToolSurfCorner; }

POLY* Next(POLY* p) { return static_cast<POLY*>(p->link); }

POLY* LastOfChain() {
  POLY* last = Chain.head;
  while (last && Next(last)) last = Next(last);
  return last;
}

void DrawChainPoly(POLY* p) {
  const bool exact = GetPanelItemState(kItemSurfExactBoundary) != 0;
  if (!p->edges) return;
  if (p->curve && !(exact && (p->drawFlags & kDrawCurveForDrawing))) {
    CurveToScreenSegments(p->curve, 0, p->curve->n, [](const Vec3* a, const Vec3* b) {
      DrawLine(a, b);
      return 0;
    });
    return;
  }
  if (!p->curve && !exact && MakePolyCurve(p, 1)) {
    p->drawFlags |= kDrawCurveForDrawing;
    DrawChainPoly(p);
    return;
  }
  EDGE* e = p->edges;
  for (; e->next; e = e->next) RubberModelLine(e->point->pos, e->next->point->pos);
  if (p->attr & kPolyClosed) RubberModelLine(e->point->pos, p->edges->point->pos);
}

// The chain in the first highlight colour of the palette, the draw colour restored after.
void DrawChain() {
  int previous = SetDrawColor(HilightIndexLow);
  for (POLY* p = Chain.head; p; p = Next(p)) DrawChainPoly(p);
  SetDrawColor(previous);
}

void DropCurvesForDrawing() {
  for (POLY* p = Chain.head; p; p = Next(p))
    if (p->drawFlags & kDrawCurveForDrawing) {
      FreeBlock(p->curve);
      p->curve = nullptr;
      p->drawFlags &= (uint16_t)~kDrawCurveForDrawing;
    }
}

void DeleteChain() {
  while (Chain.head) {
    POLY* p = Chain.head;
    Chain.head = Next(p);
    p->link = nullptr;
    DeletePolyQuiet(p);
  }
  Chain.first = nullptr;
  Chain.count = 0;
  Chain.closed = 0;
  Chain.source = nullptr;
}

void CleanUp() {
  DeleteChain();
  Chain.active = 0;
  SetPromptBase(0);
}

// A polygon handed to the tool that it does not keep: deleted unless it is a model polygon.
void Drop(POLY* p) {
  if (!(p->state & kStateMark)) DeletePolyQuiet(p);
}

// The polygon the chain takes: a model polygon is copied, so that the chain owns its members.
POLY* Owned(POLY* p) {
  if (!(p->state & kStateMark)) return p;
  POLY* copy = CopyPoly(p, 1);
  if (copy) copy->state &= (uint8_t)~kStateMark;
  return copy;
}

void Link(POLY* p, bool prepend) {
  p->kind &= (uint16_t)~kLastSibling;
  p->link = nullptr;
  if (!Chain.head) {
    Chain.head = Chain.first = p;
  } else if (prepend) {
    p->link = Chain.head;
    Chain.head = p;
  } else {
    LastOfChain()->link = p;
  }
  ++Chain.count;
  UpdatePolyView(p);
}

bool ClosesOnItself(const POLY* p) {
  if (p->attr & kPolyClosed) return true;
  if (p->count < 4) return false;
  EDGE* last = p->edges;
  while (last->next) last = last->next;
  return PointsNear(&p->edges->point->pos, &last->point->pos) != 0;
}

// The polygon given as the next piece of the border: 1 goes on, 0 ends the tool without a
// surface, -1 finishes it (the chain is closed).
int32_t AcceptCurve(POLY* p, bool fromInput) {
  if (!p || !p->edges) {
    if (p) Drop(p);
    return 1;
  }
  p->drawFlags &= (uint16_t)~kDrawCurveForDrawing;
  if (fromInput) p->drawFlags &= (uint16_t)~kDrawBorderStrip;
  if (!Chain.head && ClosesOnItself(p)) {
    if (!(p->drawFlags & kDrawBorderStrip) && IsSurfaceFace(p)) {
      Drop(p);
      return 0;
    }
    POLY* own = Owned(p);
    if (!own) return 1;
    Link(own, false);
    Chain.closed = 1;
    if (own != p) Chain.source = p;
    return -1;
  }
  POLY* own = Owned(p);
  if (!own) return 1;
  int joins = ChainJoin(Chain.head, own);
  if (!joins) {
    if (own != p) DeletePolyQuiet(own);
    Drop(p);
    Beep();
    return 1;
  }
  EraseRubber(1);
  Link(own, joins == 2);
  DrawRubber(1);
  return joins == 3 ? -1 : 1;
}

// The curve of a surface's border or iso-curve under the right click.
int32_t PickSurfaceCurve() {
  const int kind = GravityHit.kind;
  if ((kind != kGravitySurfacePoint && kind != kGravitySurfaceEdge) || !SurfSnap.patch) return 1;
  POLY* p = BorderCurvePoly(SurfSnap.patch, SurfSnap.u, SurfSnap.v, kind,
                            GetPanelItemState(kItemSurfPlainCurve) != 0);
  if (!p) return 1;
  if ((p->attr & kPolyClosed) && Chain.head) {  // a closed curve only starts a chain
    DeletePolyQuiet(p);
    return 1;
  }
  return AcceptCurve(p, false);
}

// The chain rotated to start with the polygon taken first.
void StartAtFirst() {
  if (!Chain.first || Chain.first == Chain.head) return;
  POLY* last = LastOfChain();
  POLY* before = Chain.head;
  while (Next(before) != Chain.first) before = Next(before);
  before->link = nullptr;
  last->link = Chain.head;  // the part before the first polygon follows the last one
  Chain.head = Chain.first;
}

// The surface filling a closed model polygon goes beside it into its element, as one change
// of that element: a copy of the polygon without surface data carries the patch, and the
// polygon itself stays as it was. Not for a hole or a loose constructor polygon (false).
bool PlaceBesideSource(POLY* source, SurfacePatch* patch) {
  Node* father = GetFather(source);
  if (!father || (source->attr & kPolyHole)) return false;
  if ((source->attr & kPolyCnstr) && NodeKind(father) == kKindCnstr) return false;
  POLY* surface = CopyPolyWithoutSurface(source, 0);
  POLY* kept = surface ? CopyPoly(source, 3) : nullptr;
  if (!kept) {
    if (surface) DeletePolyQuiet(surface);
    return false;
  }
  if (surface->attr & kPolyCnstr) {
    surface->attr &= (uint8_t)~kPolyCnstr;
    surface->drawFlags |= kDrawKeptCnstr;
  }
  surface->attr |= kPolyClosed;
  if (!surface->plane) AddToPlane(surface, BasePlane);
  patch->poly = surface;
  EditPatches = patch;
  EditSurfPoly = surface;
  kept->kind &= (uint16_t)~kLastSibling;
  kept->link = surface;
  surface->kind &= (uint16_t)~kLastSibling;
  surface->link = nullptr;
  CloseUndoStep();
  InsertPolysInModel(source, kept);
  RemoveDepthList(surface);  // the end of the edit lists it again with its mesh
  EndSurfaceEdit(1);
  AppendDepthList(surface);
  CloseUndoStep();
  DrawModel(&ModelHead);
  return true;
}

int32_t BuildSurface() {
  ResetSurfGravity();
  DropCurvesForDrawing();
  const bool cap = CapTool();
  if (!Chain.head) return 0;
  StartAtFirst();
  SurfacePatch* patch = cap ? BuildCapPatch(Chain.head, Chain.closed)
                            : BuildPatchFromBoundary(Chain.head, Chain.closed);
  if (!patch) {
    Beep();
    ShowInfo("%s", GetStringText(cap ? kPromptCornerRefused : kPromptBoundaryRefused));
    return 0;
  }
  if (Chain.closed && Chain.source && PlaceBesideSource(Chain.source, patch)) return 1;
  CloseUndoStep();  // the new surface is a step of its own, whatever was done or redone before
  POLY* polygon = BeginSurfaceObject(patch, kPolyClosed);
  if (!polygon) return 0;
  EndSurfaceEdit(1);
  AppendDepthList(polygon);
  CloseUndoStep();
  DrawModel(&ModelHead);
  return 1;
}

}  // namespace

int32_t SurfBoundary(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      EditPatches = nullptr;
      DeleteChain();
      Chain.active = 1;
      Chain.lastRight = 0;
      return 1;
    case ASK:
      if (arg == TRC) {
        TraceName = "SurfBoundary";
        return 0;
      }
      if (arg == HLP) return (CapTool() ? kPromptCorner : kPromptBoundary) + (Chain.head ? 2 : 0);
      if (arg == kMsgOwnSnapTest) return Chain.head ? ASKED_FEATURE_HANDLED : 0;
      if (arg == DONEBIT) return ASKED_FEATURE_HANDLED;
      return 0;
    case kMsgOwnSnapTest:
      for (POLY* p = Chain.head; p; p = Next(p))
        if (GravityTestPoly(p, arg)) return 1;
      return 0;
    case DRW:
      if (!arg || RubberMoveRunning || Chain.closed) return 0;
      DrawChain();
      return 1;
    case DEF:
      Chain.lastRight = (arg & kClickRight) ? 1 : 0;
      if (!(arg & kClickRight)) {
        SetPromptBase(CapTool() ? kPromptCornerCurve : kPromptBoundaryCurve);
        CallRubber(kToolCurveInput, 1, arg);
        return 1;
      }
      if (GravityHit.kind == kGravitySurfacePoint || GravityHit.kind == kGravitySurfaceEdge) {
        int32_t answer = PickSurfaceCurve();
        return answer < 0 ? 0 : answer;
      }
      return 1;
    case RET: {
      SetPromptBase(0);
      if (!arg) return Chain.lastRight ? 1 : 0;
      POLY* p = ReturnedPoly;
      ReturnedPoly = nullptr;
      if (!p) return 1;
      return AcceptCurve(p, true);
    }
    case TRF:
      for (POLY* p = Chain.head; p; p = Next(p)) UpdatePolyView(p);
      return 1;
    case SET:
      if (Chain.active) {
        if (arg) {
          DisableItem(kItemSurfCountU);
          DisableItem(kItemSurfCountV);
        } else {
          EnableItem(kItemSurfCountU);
          EnableItem(kItemSurfCountV);
        }
      }
      return 1;
    case INP:
      for (int id : {kItemSurfCountU, kItemSurfCountV, kItemSurfTolerance}) SetFocusItem(id);
      if (!CurProc || RubberState == 0) NotifyToolSelected(1);
      return 1;
    case END: {
      int32_t built = BuildSurface();
      CleanUp();
      return built;
    }
    case ESC:
      EraseRubber(1);
      CleanUp();
      return 1;
    default: return 1;
  }
}

void DrawBoundaryChainBehind() {
  if (Chain.active) DrawChain();
}

int32_t SurfBoundaryCount() { return Chain.count; }
POLY* SurfBoundaryHead() { return Chain.head; }
int SurfBoundaryClosed() { return Chain.closed; }
