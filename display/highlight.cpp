// The highlight layer: the active element and the selection outlined in the highlight draw
// mode over the model image, the show bracket that draws or erases one overlay at once, the
// highlight colour and its invalidation, marks of single polygons and lists, and repainting of
// the whole picture or the model. The layer keeps no state of its own: it is drawn from the
// model and the switches whenever a flush asks for it.
#include "display/display.h"

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/overlay_show.h"
#include "interaction/tool_state_service.h"
#include "model/model.h"
#include "shell/menu_service.h"
#include "surfaces/surface_attachment_service.h"
#include "tools/model_lists_service.h"
#include "colour/colour.h"
#include "display/lower_hooks.h"

HWND ViewWindow = nullptr;
int32_t HilightColor = 0;
int HilightStale = 0;
int FullRedrawPending = 0;
RepaintCounts Repaints = {};

const int kSelectionIndex = 12, kSelectedActiveIndex = 16, kActiveIndex = 20;

bool ActiveHighlighting() { return AccessorySwitches.activeContours > 0; }
bool SelectionHighlighting() { return AccessorySwitches.selectedElements > 0; }

int RoundScreen(double v) { return v >= 0 ? (int)(v + 0.5) : (int)(v - 0.5); }

// ---- the show bracket ------------------------------------------------------------------------

bool BeginShow(ShowBracket* b, const char* name) {
  b->name = name;
  TraceMasked(1, "> %s\n", name);
  b->mod = Disp.mod;
  b->clp = Disp.clp;
  b->clr = Disp.clr;
  b->request = FlushRequest;
  b->dc = nullptr;
  if (!ViewWindow || !DispCfg.initialised) return false;
  Disp.clp = Disp.view;
  EmptyRect(&Disp.clr);
  EmptyRect(&DrawnRect);
  EmptyRect(&Disp.mod);
  b->storeClear = ClearRect;
  b->storeRedraw = RedrawRect;
  EmptyRect(&ClearRect);
  EmptyRect(&RedrawRect);
  b->dc = GetDispDC(ViewWindow);
  return b->dc != nullptr;
}

void EndShow(ShowBracket* b, bool modFromDrawn) {
  if (b->dc) {
    if (modFromDrawn) Disp.mod = DrawnRect;
    const bool nested = FlushRunning != 0;
    Flush();
    ReleaseDispDC(ViewWindow, b->dc);
    ClearRect = b->storeClear;
    RedrawRect = b->storeRedraw;
    if (nested) {
      // the running flush carries out what was drawn and asked
      UnionRect16(&Disp.mod, &b->mod);
      UnionRect16(&Disp.clp, &b->clp);
      UnionRect16(&Disp.clr, &b->clr);
    } else {
      Disp.mod = b->mod;
      Disp.clp = b->clp;
      Disp.clr = b->clr;
    }
  }
  TraceMasked(1, "< %s\n", b->name);
}

uint32_t OverlayShowRequests() {
  if (DispCfg.useSpecBuffer) return OUT_RU;
  if (DispCfg.useAuxBuffer) return DRW_RU | OUT_CO;
  if (DispCfg.useBuffer) return DRW_RU;
  return 0;
}

// ---- the highlight colour ----------------------------------------------------------------------

int SetHilightColor(int32_t colour) {
  if (colour != 0 && (colour < HilightIndexLow || colour >= HilightIndexHigh)) {
    TraceToWindowMasked(16, "Bad highlight color: %d", colour);
    return 0;
  }
  colour &= ~3;
  HilightColor = colour;
  HilightStale = 1;
  if (DispCfg.useBuffer) {
    UnionRect16(&Disp.mod, &HiliteRect);
    FlushRequest |= DRW_HI | DRW_CO | DRW_RU;
    if (DispCfg.useSpecBuffer) FlushRequest |= OUT_RU | RESTORE;
    else if (DispCfg.useAuxBuffer) FlushRequest |= OUT_CO | RESTORE;
    else FlushRequest |= OUT_MOD;
  }
  FlushRequest |= HILITES_INVALID;
  if (colour == 0) {
    EmptyRect(&HiliteRect);
    HilightPresent = 0;
  }
  return 0;
}

// ---- drawing the highlights --------------------------------------------------------------------

static bool SkippedByState(const Node* n) {
  if (n->state & (kStateNotShown | kStateHidden)) return true;
  return NodeKind(n) == kKindPoly &&
         (static_cast<const POLY*>(n)->drawFlags & kDrawLayerHidden) != 0;
}

static bool AllNear(const POLY* p) {
  const EDGE* e = p->edges;
  for (int i = 0; i < p->count && e; ++i, e = e->next)
    if (e->point && !IsNearPoint(&e->point->proj)) return false;
  return true;
}

static void DrawVertexEdge(const VRTX* a, const VRTX* b) {
  bool aNear = IsNearPoint(&a->proj) != 0, bNear = IsNearPoint(&b->proj) != 0;
  if (aNear && bNear) return;
  if (aNear != bNear) {
    Vec3 cut;
    ClipEdgeAtEye(a, b, &cut);
    DrawLine(&cut, aNear ? &b->proj : &a->proj);
  } else {
    DrawLine(&a->proj, &b->proj);
  }
}

void DrawSelectedVertices(POLY* polygon, int colour, int curveColour) {
  if (!polygon || NodeKind(polygon) != kKindPoly || polygon->count < 2) return;
  UpdatePolyView(polygon);
  if (IsSurfaceFace(polygon)) {
    if (DispDC.drawMode == kModeNormal) DrawSurfaceEdges(polygon, curveColour);
    return;
  }
  if (AllNear(polygon)) return;
  PLANE* kept = SetDrawPattern(polygon->plane);
  SetDrawColor(colour);
  const bool closed = (polygon->attr & kPolyClosed) != 0;
  EDGE* first = polygon->edges;
  EDGE* last = first;
  while (last && last->next) last = last->next;
  auto selected = [](const EDGE* e) { return e && (e->flags & kEdgeSelected) != 0; };
  for (EDGE* e = first; e; e = e->next) {
    EDGE* next = e->next ? e->next : (closed && e != first ? first : nullptr);
    EDGE* prev = e->prev ? e->prev : (closed && e != last ? last : nullptr);
    bool sel = selected(e);
    if (sel && selected(next)) DrawVertexEdge(e->point, next->point);
    bool lonely = sel && !selected(next) && !selected(prev);
    if (lonely && !IsNearPoint(&e->point->proj)) {
      int x = RoundScreen(e->point->proj.x), y = RoundScreen(e->point->proj.y);
      DrawLine2D(x, y - 6, x + 6, y);
      DrawLine2D(x + 6, y, x, y + 6);
      DrawLine2D(x, y + 6, x - 6, y);
      DrawLine2D(x - 6, y, x, y - 6);
    }
  }
  SetDrawPattern(kept);
}

static bool MarkSelectedOn, MarkActiveOn;

static void ClearVertexMarks(POLY* p) {
  for (EDGE* e = p->edges; e; e = e->next)
    if (e->point) e->point->flags &= (uint8_t)~kVrtxMark;
}

static int DrawSelectedPoly(Node* n) {
  if (NodeKind(n) != kKindPoly || !(n->state & kStateSelected) || SkippedByState(n)) return 0;
  POLY* p = static_cast<POLY*>(n);
  bool activeShown = MarkActiveOn && ActiveHighlighting() && (p->state & kStateActive);
  if (p->state & kStateVrtxSelected) {
    if (activeShown) DrawSelectedVertices(p, kSelectedActiveIndex, kActiveIndex);
    else DrawSelectedVertices(p, kSelectionIndex, PolyEdgeColor(p));
  } else if (!activeShown) {
    DrawPolyEdges(p, kSelectionIndex, 0);
  }
  ClearVertexMarks(p);
  return 0;
}

void DrawHilights() {
  TraceMasked(1, "> DrawHilights\n");
  if (ActiveHighlighting() || SelectionHighlighting()) {
    int keptMode = SetDrawMode(kModeHilight);
    int keptXor = SetXorDraw(0);
    MarkSelectedOn = (DisplayExtras & 0x01) || ShowSelection.Get();
    MarkActiveOn = (DisplayExtras & 0x02) != 0;
    if ((DisplayExtras & 0x04) && !KeyState.shift) MarkActiveOn = false;
    SetSelectionMarked(MarkSelectedOn && SelectionHighlighting());
    if (CurSubTool == kSubLight) {
      // the selected lights are the tools' to mark; nothing else is drawn
      DrawSelectedLights();
    } else {
      if (MarkActiveOn && ActiveHighlighting()) {
        for (LINK* c = ActiveHead; c; c = c->next) {
          Node* n = static_cast<Node*>(c->item);
          if (!n || NodeKind(n) != kKindPoly || !(n->state & kStateActive) || SkippedByState(n))
            continue;
          bool both = MarkSelectedOn && SelectionHighlighting() && (n->state & kStateSelected) &&
                      !(n->state & kStateVrtxSelected);
          DrawPolyEdges(static_cast<POLY*>(n), both ? kSelectedActiveIndex : kActiveIndex, 1);
        }
      }
      if (MarkSelectedOn && SelectionHighlighting()) DoAllPoly(nullptr, DrawSelectedPoly, kIterTree);
      // the current tool marks its own objects
      if ((DisplayExtras & 0x04) && !KeyState.shift) MarkInquiryElement(CurMainTool);
    }
    SetXorDraw(keptXor);
    SetDrawMode(keptMode);
  }
  TraceMasked(1, "< DrawHilights\n");
}

// ---- showing and marking ---------------------------------------------------------------------

static void PaintView(bool now) {
  if (!ViewWindow) return;
  KX_CHECK(InvalidateRect(ViewWindow, nullptr, FALSE));
  if (now) KX_CHECK(UpdateWindow(ViewWindow));
}

void MarkSelect(LINK* list, int colour) {
  for (LINK* c = list; c; c = c->next) {
    Node* item = static_cast<Node*>(c->item);
    if (!item) continue;
    ++Repaints.polyMarks;
    if (NodeKind(item) == kKindPoly) MarkPolyRedraw(static_cast<POLY*>(item));
    if (colour) HilightStale = 1;
  }
  if (!list || (!ActiveHighlighting() && !SelectionHighlighting())) return;
  ShowBracket b;
  if (BeginShow(&b, "MarkSelect")) {
    int keptMode = SetDrawMode(kModeHilight);
    int keptXor = SetXorDraw(colour <= 0 ? 1 : 0);
    int index = colour <= 0 ? -colour : colour;
    for (LINK* c = list; c; c = c->next) {
      Node* item = static_cast<Node*>(c->item);
      if (item && NodeKind(item) == kKindPoly) DrawPolyEdges(static_cast<POLY*>(item), index, 1);
    }
    SetXorDraw(keptXor);
    SetDrawMode(keptMode);
  }
  EndShow(&b);
}

void MarkPoly(Node* item, int colour) {
  if (!item) return;
  LINK cell = {nullptr, item, 0};
  MarkSelect(&cell, colour);
}

void ShowHilight() {
  ++Repaints.hilights;
  HilightStale = 1;
  DrawCurrentHighlight(CurHighlightLevel);
  ShowBracket b;
  if (!BeginShow(&b, "ShowHilight")) {
    EndShow(&b);
    PaintView(true);
    return;
  }
  if (b.request & HILITES_INVALID) {
    // the old highlights' area is restored and drawn again by the flush below
    Disp.mod = b.mod;
    EmptyRect(&b.mod);
  }
  ScreenRect own = Disp.mod;
  if (FlushRequest & DRW_HI) {
    GetDispRect16(&DrawnRect);  // the flush below draws them
  } else {
    DrawHilights();
  }
  if (DispCfg.useSpecBuffer) FlushRequest |= OUT_RU;
  else if (DispCfg.useAuxBuffer) FlushRequest |= DRW_RU | OUT_CO;
  else FlushRequest = 0;
  Disp.mod = DrawnRect;
  UnionRect16(&Disp.mod, &own);
  EndShow(&b, false);
}

void DrawFullPicture() {
  ++Repaints.fullPictures;
  GetViewRect(&ClearRect);
  GetViewRect(&RedrawRect);
  FullRedrawPending = 1;
  PaintView(true);
}

// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetDisplayColourHooks(), true);

void DrawModel(Node* head) {
  ++Repaints.models;
  if (!head || head == &ModelHead) {
    FullRedrawPending = 1;
    GetViewRect(&RedrawRect);
  } else {
    ModelIter iter;
    for (POLY* p = IterFirst(&iter, head, nullptr, nullptr, kIterDescend); p; p = IterNext(&iter))
      AddToRedrawRect(&p->screenMin, &p->screenMax);
  }
  PaintView(false);
}

// the model store's hooks into the display are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetDisplayModelHooks(), true);
