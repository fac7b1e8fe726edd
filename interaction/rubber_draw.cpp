// The rubber feedback on the screen: drawing and erasing the running tool's rubber in the
// rubber draw mode (exclusive-or), recolouring it when a tool is suspended or resumed, drawing
// every rubber again after a flush, projecting the tools' points again after a view change,
// the tools' own snap tests, the rubber device contexts and the temporary polygon marks.
#include "interaction/interaction.h"

#include "colour/colour.h"
#include "core/sys_check.h"
#include "display/disp_device.h"

#include <initializer_list>

int32_t FastRubberDisplay = 0;
int32_t CloseMsgsSuppressed = 0;
int32_t RubberSnapping = 1;
int (*SnapTestPolysHook)(POLY* chain, int mode) = nullptr;

static int32_t RoundHalfAway(double v) { return (int32_t)(v >= 0 ? v + 0.5 : v - 0.5); }

// DRW and TRF are held back while the stack unwinds when the option asks for it.
static bool CloseSuppressed() { return CloseMsgsSuppressed && EndingState == 2; }

void SuppressCloseRubberMsgs() { CloseMsgsSuppressed = 1; }

// The draw state around one rubber drawing: the view's display context (when the view
// exists), the rubber draw mode with a colour and the XOR switch; End puts everything back.
struct RubberDrawScope {
  HDC dc;
  int mode, colour, xorDraw;
};

static RubberDrawScope BeginRubberDraw(int colour, int xorDraw) {
  RubberDrawScope s;
  s.dc = ViewWindow ? GetDispDC(ViewWindow) : nullptr;
  s.mode = SetDrawMode(kModeRubber);
  s.colour = SetDrawColor(colour);
  s.xorDraw = SetXorDraw(xorDraw);
  return s;
}

static void EndRubberDraw(const RubberDrawScope& s) {
  SetXorDraw(s.xorDraw);
  SetDrawColor(s.colour);
  SetDrawMode(s.mode);
  if (s.dc) ReleaseDispDC(ViewWindow, s.dc);
}

void DrawRubber(int arg) {
  if (!ConstrActive || RubberOn || CloseSuppressed()) return;
  RubberDrawScope s = BeginRubberDraw(RubberIndex, 0);
  if (CallRubberProc(DRW, arg)) {
    RubberOn = 1;
    DrawnPoint = CurrentPoint;
    FlushRubberRect(0);
  }
  EndRubberDraw(s);
}

void EraseRubber(int arg) { EraseRubberIn(arg, RubberIndex); }

void EraseRubberIn(int arg, int colour) {
  if (!ConstrActive || !RubberOn || CloseSuppressed()) return;
  RubberDrawScope s = BeginRubberDraw(colour, 1);
  CallRubberProc(DRW, arg);
  if (!RubberMoveRunning) FlushRubberRect(1);
  RubberOn = 0;
  EndRubberDraw(s);
}

void RecolourRubber(int suspend) {
  if (!ConstrActive || !RubberOn || CloseSuppressed()) return;
  RubberDrawScope s = BeginRubberDraw(suspend ? RubberIndex : Rubber1Index, 1);
  CallRubberProc(DRW, 1);
  SetXorDraw(0);
  RubberOn = 0;
  SetDrawColor(suspend ? Rubber1Index : RubberIndex);
  if (CallRubberProc(DRW, 1)) {
    RubberOn = 1;
    DrawnPoint = CurrentPoint;
  }
  FlushRubberRect(0);
  EndRubberDraw(s);
}

// ---- suspended levels -----------------------------------------------------------------------

static bool AnySuspended(bool drawnOnly) {
  for (RubberStackEntry* e = RubberStack; e; e = e->next)
    if (e->constrActive && (!drawnOnly || e->rubberOn)) return true;
  return false;
}

// Makes a suspended entry current for the moment; its polygons stay the entry's.
static void VisitLevel(RubberStackEntry* e, void (*visit)(RubberStackEntry* e)) {
  RestoreRubberState(e);
  visit(e);
  TempPoly = nullptr;
  RubberPoly = nullptr;
}

static void StoreTransformed(RubberStackEntry* e) {
  TransformRubber();
  e->drawnX = DrawnPoint.x;
  e->drawnY = DrawnPoint.y;
  e->currentX = CurrentPoint.x;
  e->currentY = CurrentPoint.y;
  e->lastClickX = LastClickPoint.x;
  e->lastClickY = LastClickPoint.y;
}

static void StoreRedrawn(RubberStackEntry* e) {
  RubberOn = 0;
  EmptyRect(&RubberRect);
  int drawn = CallRubberProc(DRW, 1);
  e->rubberOn = drawn != 0;
  DrawnPoint = CurrentPoint;
  e->drawnPoint = DrawnPoint.point;
  e->drawnX = DrawnPoint.x;
  e->drawnY = DrawnPoint.y;
  e->rubberRect[0] = RubberRect.left;
  e->rubberRect[1] = RubberRect.top;
  e->rubberRect[2] = RubberRect.right;
  e->rubberRect[3] = RubberRect.bottom;
}

static void ForEachSuspended(bool drawnOnly, void (*visit)(RubberStackEntry* e)) {
  if (!AnySuspended(drawnOnly)) return;
  RubberStackEntry* aside = PushRubberState();  // the current level, not linked
  if (!aside) return;
  for (RubberStackEntry* e = RubberStack; e; e = e->next)
    if (e->constrActive && (!drawnOnly || e->rubberOn)) VisitLevel(e, visit);
  RestoreRubberState(aside);
  Free(aside);
}

void TransformRubber() {
  if (!ConstrActive || CloseSuppressed()) return;
  for (RubberPointRecord* p : {&CurrentPoint, &DrawnPoint, &LastClickPoint}) {
    ProjectPoint(&p->projection, &p->point);
    p->x = RoundHalfAway(p->projection.x);
    p->y = RoundHalfAway(p->projection.y);
  }
  CallRubberProc(TRF, 0);
}

void TransformRubbers() {
  EndingState = -EndingState;
  ForEachSuspended(false, StoreTransformed);
  EndingState = -EndingState;
  TransformRubber();
}

void RedrawRubbers() {
  RubberDrawScope s = BeginRubberDraw(Rubber1Index, 0);
  ForEachSuspended(true, StoreRedrawn);
  EmptyRect(&RubberRect);
  if (ConstrActive && RubberOn) {
    SetDrawColor(RubberIndex);
    RubberOn = 0;
    if (CallRubberProc(DRW, 1)) {
      RubberOn = 1;
      DrawnPoint = CurrentPoint;
    }
  }
  FlushRubberRect(0);
  EndRubberDraw(s);
}

int IsRubberPoly(const POLY* polygon) {
  if (!polygon || !ConstrActive) return 0;
  if (polygon == TempPoly || polygon == RubberPoly) return 1;
  for (RubberStackEntry* e = RubberStack; e; e = e->next)
    if (polygon == e->tempPoly || polygon == e->rubberPoly) return 1;
  return 0;
}

// ---- snapping to the tools' own geometry -----------------------------------------------------

int RubberOwnSnap() {
  return RubberSnapping && ConstrActive && RubberOn &&
                 AskRubber(kMsgOwnSnapTest) == ASKED_FEATURE_HANDLED
             ? 1
             : 0;
}

static int SnapTempPoly(POLY* polygon) {
  if (!SnapTestPolysHook || !polygon) return 0;
  return SnapTestPolysHook(polygon, -2) || SnapTestPolysHook(polygon, -1);
}

static int SuspendedSnapHit = 0;
static void SnapLevel(RubberStackEntry*) {
  if (!SuspendedSnapHit && SnapToTempPoly) SuspendedSnapHit = SnapTempPoly(TempPoly);
}

int RubberSnapTest() {
  if (!RubberSnapping) return 0;
  if (ConstrActive && RubberOn) {
    if (AskRubber(kMsgOwnSnapTest) == ASKED_FEATURE_HANDLED) {
      // message 20 goes to the proc directly
      if (CurProc && (CurProc(kMsgOwnSnapTest, -2) || CurProc(kMsgOwnSnapTest, -1))) return 1;
    } else if (SnapToTempPoly && SnapTempPoly(TempPoly)) {
      return 1;
    }
  }
  bool any = false;
  for (RubberStackEntry* e = RubberStack; e; e = e->next)
    if (e->constrActive && e->rubberOn && e->snapToTempPoly && e->tempPoly) any = true;
  if (!any) return 0;
  SuspendedSnapHit = 0;
  ForEachSuspended(true, SnapLevel);
  return SuspendedSnapHit;
}

// ---- rubber device contexts -----------------------------------------------------------------

struct RubberDCRecord {
  HDC dc;
  HGDIOBJ pen;
  HPALETTE palette;
  int rop;
};
static RubberDCRecord RubberDCs[kRubberDCDepth];
static int RubberDCCount = 0;

HDC GetRubberDC() {
  if (RubberDCCount >= kRubberDCDepth) FatalNumber(kMsgRubberDCDepth, kMsgRubberDCDepth);
  HDC dc = KX_CHECK(GetDC(ViewWindow));
  RubberDCRecord& r = RubberDCs[RubberDCCount++];
  r.dc = dc;
  r.palette = nullptr;
  r.pen = nullptr;
  r.rop = R2_COPYPEN;
  if (!dc) return dc;
  if (DispPalette) {
    r.palette = KX_CHECK(SelectPalette(dc, DispPalette, FALSE));
    KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
  }
  int index = DispCfg.useXorRubber ? (RubberIndex ^ BgIndex) & 0xff : RubberIndex;
  HPEN pen = GetIndexPen(index);
  r.pen = KX_CHECK(SelectObject(dc, pen ? (HGDIOBJ)pen : GetStockObject(WHITE_PEN)));
  r.rop = SetROP2(dc, R2_XORPEN);
  return dc;
}

void ReleaseRubberDC(HDC dc) {
  if (RubberDCCount <= 0) FatalNumber(kMsgRubberDCUnder, kMsgRubberDCUnder);
  if (dc != RubberDCs[RubberDCCount - 1].dc) FatalNumber(kMsgRubberDCOrder, kMsgRubberDCOrder);
  RubberDCRecord& r = RubberDCs[--RubberDCCount];
  if (!dc) return;
  if (r.rop) SetROP2(dc, r.rop);
  if (r.pen) KX_CHECK(SelectObject(dc, r.pen));
  if (r.palette) KX_CHECK(SelectPalette(dc, r.palette, FALSE));
  KX_CHECK(ReleaseDC(ViewWindow, dc));
}

// ---- temporary marks ------------------------------------------------------------------------

static void MarkChain(POLY* chain, bool on) {
  for (POLY* p = chain; p;) {
    if (on)
      p->state |= kStateTempMark;
    else
      p->state &= (uint8_t)~kStateTempMark;
    EDGE* e = p->edges;
    for (int i = 0; e && i < p->count; ++i, e = e->next) {
      if (on) {
        e->flags |= kStateTempMark;
        if (e->point) e->point->flags |= kStateTempMark;
      } else {
        e->flags &= (uint8_t)~kStateTempMark;
        if (e->point) e->point->flags &= (uint8_t)~kStateTempMark;
      }
    }
    if (IsLastSibling(p)) break;
    p = (POLY*)p->link;
  }
}

void ClearTempPolyMarks(POLY* chain) { MarkChain(chain, false); }
void SetPolyMarks(POLY* chain) { MarkChain(chain, true); }

void SetVertexMark(EDGE* vertex) {
  if (!vertex) return;
  vertex->flags |= kStateTempMark;
  if (vertex->point) vertex->point->flags |= kStateTempMark;
}

void ClearVertexMark(EDGE* vertex) {
  if (!vertex) return;
  vertex->flags &= (uint8_t)~kStateTempMark;
  if (vertex->point) vertex->point->flags &= (uint8_t)~kStateTempMark;
}
