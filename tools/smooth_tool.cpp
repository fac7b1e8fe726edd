// Curve flattening and the Smooth tool: a polygon's smooth curve turned into points within the
// shared chord tolerance or into a fixed number of pieces (the free-form tools and Round use
// the same values), and the tool that gives a drawn or picked outline a curve and keeps it or
// flattens it. This file owns the tolerance and the piece count and the smooth panel's item
// procedure.
#include "tools/outline_edit.h"
#include "tools/lower_hooks.h"

#include <math.h>
#include <stdio.h>

#include "core/core.h"
#include "core/options.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/item_state_service.h"
#include "surfaces/surfaces.h"

double CurveTolerance = 0.1;
int32_t CurvePieces = 12;

double GetCurveTolerance() { return CurveTolerance; }
int GetCurveSegments() { return CurvePieces; }

// ---- flattening ---------------------------------------------------------------------------------

// The distance of m from the line through a towards b.
static double Deviation(const Vec3& a, const Vec3& b, const Vec3& m) {
  Vec3 u, d, c;
  VecSub(&u, &b, &a);
  VecSub(&d, &m, &a);
  if (!VecNormalize(&u, &u)) return VecLength(&d);
  VecCross(&c, &d, &u);
  return VecLength(&c);
}

void FlattenCurveSegment(const CurveRecord* curve, double t0, double t1, const Vec3& a,
                         const Vec3& b, int depth, int emit) {
  double tm = (t0 + t1) * 0.5;
  Vec3 m;
  CurvePoint(&m, curve, tm);
  double deviation = Deviation(a, b, m);
  // flat pieces are accepted from depth 4 on; the depth bound ends the splitting where the
  // tolerance cannot be met (a tolerance of 0 or less, or rounding)
  if ((deviation <= CurveTolerance && depth >= 4) || depth >= kMaxFlattenDepth) {
    if (emit) AppendPointToChain(nullptr, &a);
    return;
  }
  int e2 = deviation > CurveTolerance ? 1 : 0;
  FlattenCurveSegment(curve, t0, tm, a, m, depth + 1, emit);
  FlattenCurveSegment(curve, tm, t1, m, b, depth + 1, e2);
}

// The segments that an outline's curve runs through (an open outline's curve is open).
static int CurveSegments(const POLY* polygon) { return polygon->curve->n < 0 ? 0 : polygon->curve->n; }

static void FreeChain(EDGE* chain) {
  while (chain) {
    EDGE* next = chain->next;
    chain->next = chain->prev = nullptr;
    FreeEdge(chain);
    chain = next;
  }
}

// The tolerance flattening of every segment (and the last node of an open outline) into the
// tool point chain, which is emptied first.
static void FlattenByTolerance(POLY* polygon) {
  ToolChainFirst = ToolChainLast = nullptr;
  const CurveRecord* curve = polygon->curve;
  int n = CurveSegments(polygon);
  for (int i = 0; i < n; ++i) {
    const Vec3& a = curve->nodes[i].position;
    const Vec3& b = curve->nodes[i + 1].position;
    if (CurveTolerance <= 0)
      AppendPointToChain(nullptr, &a);
    else
      FlattenCurveSegment(curve, i, i + 1, a, b, 1, 1);
  }
  if (!(polygon->attr & kPolyClosed)) AppendPointToChain(nullptr, &curve->nodes[n].position);
}

void CurvePiecesToChain(POLY* polygon, int pieces) {
  ToolChainFirst = ToolChainLast = nullptr;
  if (!polygon || !polygon->curve) return;
  if (pieces < 1) pieces = 1;
  int n = CurveSegments(polygon);
  bool closed = (polygon->attr & kPolyClosed) != 0;
  double step = (double)n / pieces;
  int values = closed ? pieces : pieces + 1;
  for (int k = 0; k < values; ++k) {
    Vec3 p;
    CurvePoint(&p, polygon->curve, k * step);
    AppendPointToChain(nullptr, &p);
  }
}

static int ChainLength(const EDGE* chain) {
  int n = 0;
  for (; chain; chain = chain->next) ++n;
  return n;
}

// Takes the tool point chain; null (and the chain freed) when it holds more vertices than a
// polygon can.
static EDGE* TakeChain() {
  EDGE* chain = ToolChainFirst;
  ToolChainFirst = ToolChainLast = nullptr;
  if (!CornersFit(ChainLength(chain))) {
    FreeChain(chain);
    return nullptr;
  }
  return chain;
}

// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetToolsSurfacesHooks(), true);

int CurveToPoly(POLY* polygon, double tolerance) {
  if (!polygon || !polygon->curve) return 0;
  double saved = CurveTolerance;
  CurveTolerance = tolerance;
  FlattenByTolerance(polygon);
  CurveTolerance = saved;
  EDGE* chain = TakeChain();
  if (!chain) return 0;
  // the old nodes go; FreeEdge releases the point each held
  FreeChain(polygon->edges);
  polygon->edges = chain;
  polygon->count = (uint16_t)ChainLength(chain);
  polygon->viewStamp = 0;
  return 1;
}

// ---- the Smooth tool ------------------------------------------------------------------------

// Smoothing of one outline as the tool ends on it: the outline gets a curve (a picked one on
// a copy, so that the model's polygon is replaced, never changed); with a flattening mode the
// vertices become points of the curve. A picked outline is replaced in its element, holes
// kept; a drawn one becomes a new constructor. One undo step. 1 when something changed.
int SmoothOutline(POLY* polygon) {
  if (!polygon) return 0;
  bool picked = (polygon->state & kStateMark) != 0;
  POLY* work = polygon;
  if (picked) {
    work = CopyPoly(polygon, kCopyOne);
    if (!work) return 0;
    work->state &= (uint8_t)~kStateMark;
  }
  if (!MakePolyCurve(work, 1)) {
    DeletePoly(work);
    return 0;
  }
  bool byCount = GetPanelItemState(kItemFlattenByCount) != 0;
  bool byTolerance = GetPanelItemState(kItemFlattenByTolerance) != 0;
  if (byCount || byTolerance) {
    if (byCount)
      CurvePiecesToChain(work, CurvePieces);
    else
      FlattenByTolerance(work);
    EDGE* chain = TakeChain();
    if (!chain) {
      if (picked) DeletePoly(work);
      return 0;
    }
    FreeChain(work->edges);
    work->edges = chain;
    work->count = (uint16_t)ChainLength(chain);
  } else {
    work->drawFlags |= kDrawCurveShown;  // the outline keeps its curve and is shown as it
  }
  work->viewStamp = 0;
  ProjectPolygon(work);
  if (picked) {
    work->state |= polygon->state & kStateActive;
    if (!ReplaceOutline(polygon, work, 1)) {
      DeletePoly(work);
      return 0;
    }
  } else {
    RedisplayPoly(work, 0);
    Node* cnstr = AdoptPolyAsCnstr(work, 1);
    if (!cnstr) return 0;
    if (UndoRecordingOn()) PushUndoElem(cnstr);
  }
  CloseUndoStep();
  DrawModel(&ModelHead);
  return 1;
}

int32_t Smooth(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      SetPromptBase(kPromptSmoothHead);
      return CallRubber(1, 1, kWaitForClick) ? 1 : 0;
    case ASK:
      switch (arg) {
        case TRC: TraceName = "Smooth"; return 0;
        case HLP: return kPromptSmooth;
        case DONEBIT: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case RET:
      SetPromptBase(0);
      TempPoly = ReturnedPoly;
      ReturnedPoly = nullptr;
      return TempPoly ? -1 : 0;
    case ESC:
      TempPoly = nullptr;
      SetPromptBase(0);
      return 0;
    case END: {
      POLY* p = TempPoly;
      TempPoly = nullptr;
      if (p) SmoothOutline(p);
      return 0;
    }
    case INP:
      if (GetPanelItemState(kItemFlattenByCount)) {
        SetFocusItem(kItemCurveTolerance);
        SetFocusItem(kItemPieceCount);
      } else {
        SetFocusItem(kItemPieceCount);
        SetFocusItem(kItemCurveTolerance);
      }
      if (!ConstrActive || RubberState == 0) NotifyToolSelected(1);
      return 1;
    case DRW:
    case MOV:
    case DEF: return 0;
    default: return 1;
  }
}

int32_t Dyn_Smooth(int32_t id, int32_t notification, intptr_t argument) {
  char* text = (char*)argument;
  if (notification == kNotifySetText && text) {
    if (id == kItemCurveTolerance) {
      double v = 0;
      if (ReadLength(id, text, &v)) CurveTolerance = v < kMinCurveTolerance ? kMinCurveTolerance : v;
      PressPanelItem(kItemFlattenByTolerance);
    } else if (id == kItemPieceCount) {
      int n = 0;
      if (sscanf(text, "%d", &n) == 1) CurvePieces = n < 1 ? 1 : n;
      PressPanelItem(kItemFlattenByCount);
    }
    return id;
  }
  if (!text) return id;
  if (id == kItemCurveTolerance) return LengthText(id, notification, text, CurveTolerance);
  if (id == kItemPieceCount) {
    if (notification == kNotifyGetText)
      snprintf(text, kValueTextSize, "%3d", (int)CurvePieces);
    else if (notification == kNotifyWidestText)
      snprintf(text, kValueTextSize, "%3d", 999);
  }
  return id;
}

void SmoothPanelReset() {
  // the options are taken as a typed value would be: a tolerance of at least 0.001 and at
  // least one piece, so that neither the subdivision nor the piece step can run away
  double tolerance = SmoothEps.Get();
  int32_t pieces = SmoothN.Get();
  CurveTolerance = !(tolerance >= kMinCurveTolerance) ? kMinCurveTolerance : tolerance;
  CurvePieces = pieces < 1 ? 1 : pieces;
  PressPanelItem(kItemFlattenByTolerance);
  RedrawItem(kItemCurveTolerance);
  RedrawItem(kItemPieceCount);
}
