// The rubber engine's core: the running tool's state, the one dispatcher every message goes
// through, starting a tool at a click or on top of the running one, clicks, moves, keys and
// Backspace, and ending, escaping and unwinding the stack of suspended tools with the queue of
// tool starts postponed while a tool is being closed.
#include "interaction/interaction.h"

#include <string.h>

#include "colour/colour.h"
#include "display/disp_device.h"

ViewCursorRecord ViewCursor = {};
int32_t CurConstr = 0, NextConstr = 0;
RubberProc CurProc = nullptr;
int32_t ConstrActive = 0, RubberState = 0, SnapToTempPoly = 0, RunSubType = 0, RunSideCount = 0;
RubberPointRecord CurrentPoint = {}, DrawnPoint = {}, LastClickPoint = {};
POLY* RubberPoly = nullptr;
POLY* ReturnedPoly = nullptr;
const char* TraceName = nullptr;
int32_t TraceMode = 0;
int32_t RightButton = 0, DoubleClick = 0, RefPointSet = 0, CallDepth = 0, EndingState = 0;
int32_t ToolConditionsSet = 0;
StatusState ToolConditions = {};
RubberStackEntry* RubberStack = nullptr;
PendedCallRecord PendedCalls[kPendedCallSize];
int32_t PendedCount = 0;
RubberPanelHooks RubberPanels = {};

static StatusState StartBlock;       // the status line when the outermost tool started
static int StartBlockSaved = 0;
static int AnyToolStarted = 0;       // a tool was started since the program began
static int KeptMorePoly = 0, KeptDoneBit = 0;
static int RestoreFocusItem = 0;     // the field that gets the focus back when a level goes on

// The click kept by KeepClick for the tool that runs after the running one ended on it.
struct KeptClickRecord {
  RubberPointRecord lastClick;
  ViewCursorRecord cursor;
  RubberPointRecord current;
};
static KeptClickRecord* KeptClick = nullptr;

// ---- points --------------------------------------------------------------------------------

static int32_t RoundHalfAway(double v) { return (int32_t)(v >= 0 ? v + 0.5 : v - 0.5); }

static void ProjectRubberPoint(RubberPointRecord* p) {
  ProjectPoint(&p->projection, &p->point);
  p->x = RoundHalfAway(p->projection.x);
  p->y = RoundHalfAway(p->projection.y);
}

// The cursor point with its projection and the cursor's screen position.
static void TakeCursorPoint(RubberPointRecord* p) {
  p->point = ViewCursor.point;
  ProjectPoint(&p->projection, &p->point);
  p->x = ViewCursor.x;
  p->y = ViewCursor.y;
  if (p == &CurrentPoint) RubberPoint = p->point;
}

// ---- the dispatcher -------------------------------------------------------------------------

// ---- the tool group of the running tool -----------------------------------------------------

// The tool group, sub tool and element switch that the running top-level tool was started
// under (none between tools). Its clicks, its end and what it finishes (the outline that
// becomes an element, a wall tool's returned outline, a solid built at its end) are handled as
// theirs, even when the user has chosen another group or sub tool meanwhile: the other group's
// builder knows nothing of the outline.
struct StartedToolRecord {
  int main, sub, elemSwitch;
};
static StartedToolRecord Started = {0, 0, 1};
static int StartedHandlerDepth = 0;  // the handler's own calls run as they are

// The started tool's group made current for the finishing; the chosen one is handed back.
static StartedToolRecord TakeStartedGroup() {
  StartedToolRecord chosen = {CurMainTool, CurSubTool, ElemSwitch};
  if (Started.main) {
    CurMainTool = Started.main;
    CurSubTool = Started.sub;
    ElemSwitch = Started.elemSwitch;
  }
  return chosen;
}
// A group or sub tool chosen by the handler itself (a tool that ends by choosing another) stays.
static void GiveBackChosenGroup(const StartedToolRecord& chosen) {
  if (Started.main && (CurMainTool != Started.main || CurSubTool != Started.sub)) return;
  CurMainTool = chosen.main;
  CurSubTool = chosen.sub;
  ElemSwitch = chosen.elemSwitch;
}

// The messages that act on the model: a click, the end, an escape, a called tool's return.
static bool ActsAsStarted(int msg) { return msg == DEF || msg == END || msg == ESC || msg == RET; }

int CallRubberProc(int msg, int arg) {
  RubberProc proc = CurProc;
  if (!proc) return 0;
  if (ActsAsStarted(msg) && Started.main && !StartedHandlerDepth) {
    StartedToolRecord chosen = TakeStartedGroup();
    ++StartedHandlerDepth;
    int answer = CallRubberProc(msg, arg);
    --StartedHandlerDepth;
    GiveBackChosenGroup(chosen);
    return answer;
  }
  if (msg == INI || msg == INP || (msg == ASK && arg == HLP)) {
    TraceName = nullptr;
    TraceMode = proc(ASK, TRC);
    if (!TraceName) TraceName = "RubberProc";
  }
  if (TraceMode == 0 && (GetWindowTraceMask() & 1)) TraceMode = kTraceWindowOnly;
  if (TraceMode == 0) {
    ++CallDepth;
    int answer = proc(msg, arg);
    --CallDepth;
    return answer;
  }
  return TracedRubberCall(proc, msg, arg);
}

int AskRubber(int code) { return CurProc ? CallRubberProc(ASK, code) : 0; }

int IsCalledNested() {
  for (RubberStackEntry* e = RubberStack; e; e = e->next)
    if (e->called == 1) return 1;
  return 0;
}

int GetMorePoly() { return KeptMorePoly; }
int GetDoneBit() { return KeptDoneBit; }

static void RefreshFocusList(bool outermostBegin) {
  if (outermostBegin) {
    if (RubberPanels.clearFocusList) RubberPanels.clearFocusList();
  } else if (RubberPanels.showFocusMark) {
    RubberPanels.showFocusMark(1);
  }
}

void NotifyToolSelected(int code) {
  static int nesting = 0;
  if (nesting++ == 0) RefreshFocusList(true);
  RubberProc kept = CurProc;
  const char* keptName = TraceName;
  int32_t keptMode = TraceMode;
  RubberProc proc = GetToolProc(code);
  CurProc = proc;
  CallRubberProc(INP, 0);
  if (kept != proc) {
    TraceName = keptName;
    TraceMode = keptMode;
  }
  CurProc = kept;
  if (--nesting == 0) RefreshFocusList(false);
}

void SelectCurProc() {
  CurProc = GetToolProc(CurConstr);
  if (!IsCalledNested()) NotifyToolSelected(CurConstr);
  ShowCurrentPrompt();
}

// ---- the stack ------------------------------------------------------------------------------

static void DropPoly(POLY** p) {
  if (*p) DeletePoly(*p);
  *p = nullptr;
}

// Copies the current level into a new entry (not linked); null when memory is short.
RubberStackEntry* PushRubberState() {
  RubberStackEntry* e = (RubberStackEntry*)Allocate(sizeof(RubberStackEntry));
  if (!e) return nullptr;
  memset(e, 0, sizeof *e);
  if (!AnyToolStarted) {
    DrawnPoint.point = Vec3{0, 0, 0};
    LastClickPoint.point = Vec3{0, 0, 0};
    ProjectRubberPoint(&DrawnPoint);
    ProjectRubberPoint(&LastClickPoint);
    TakeCursorPoint(&CurrentPoint);
  }
  if (ConstrActive) CallRubberProc(PUT, 0);
  e->curConstr = CurConstr;
  e->nextConstr = NextConstr;
  e->rubberState = RubberState;
  e->rubberClicks = RubberClicks;
  e->constrActive = ConstrActive;
  e->snapToTempPoly = SnapToTempPoly;
  e->runSubType = RunSubType;
  e->runSideCount = RunSideCount;
  e->currentX = CurrentPoint.x;
  e->currentY = CurrentPoint.y;
  e->drawnX = DrawnPoint.x;
  e->drawnY = DrawnPoint.y;
  e->lastClickX = LastClickPoint.x;
  e->lastClickY = LastClickPoint.y;
  e->traceMode = TraceMode;
  e->rubberOn = RubberOn;
  e->focusItem = RubberPanels.getFocusItem ? RubberPanels.getFocusItem() : 0;
  e->proc = CurProc;
  e->tempPoly = TempPoly;
  TempPoly = nullptr;
  e->rubberPoly = RubberPoly;
  RubberPoly = nullptr;
  e->lastSelPoly = LastSelPoly;
  e->traceName = TraceName;
  e->rubberRect[0] = RubberRect.left;
  e->rubberRect[1] = RubberRect.top;
  e->rubberRect[2] = RubberRect.right;
  e->rubberRect[3] = RubberRect.bottom;
  e->refPoint = RefPoint;
  e->refDirection = RefDirection;
  e->currentPoint = CurrentPoint.point;
  e->drawnPoint = DrawnPoint.point;
  e->lastClickPoint = LastClickPoint.point;
  e->constraintOrigin = ConstraintOrigin;
  SaveStatusState(&e->status);
  return e;
}

// Makes the entry the current level (the entry stays the caller's to free).
void RestoreRubberState(RubberStackEntry* e) {
  DropPoly(&RubberPoly);
  DropPoly(&TempPoly);
  CurConstr = e->curConstr;
  NextConstr = e->nextConstr;
  RubberState = e->rubberState;
  RubberClicks = e->rubberClicks;
  ConstrActive = e->constrActive;
  SnapToTempPoly = e->snapToTempPoly;
  RunSubType = e->runSubType;
  RunSideCount = e->runSideCount;
  TraceMode = e->traceMode;
  RubberOn = e->rubberOn;
  CurProc = e->proc;
  TempPoly = e->tempPoly;
  RubberPoly = e->rubberPoly;
  LastSelPoly = e->lastSelPoly;
  TraceName = e->traceName;
  RubberRect = ScreenRect{e->rubberRect[0], e->rubberRect[1], e->rubberRect[2], e->rubberRect[3]};
  RefPoint = e->refPoint;
  RefDirection = e->refDirection;
  ConstraintOrigin = e->constraintOrigin;
  CurrentPoint.point = e->currentPoint;
  DrawnPoint.point = e->drawnPoint;
  LastClickPoint.point = e->lastClickPoint;
  ProjectRubberPoint(&DrawnPoint);
  ProjectRubberPoint(&CurrentPoint);
  CurrentPoint.x = e->currentX;
  CurrentPoint.y = e->currentY;
  DrawnPoint.x = e->drawnX;
  DrawnPoint.y = e->drawnY;
  LastClickPoint.x = e->lastClickX;
  LastClickPoint.y = e->lastClickY;
  RubberPoint = CurrentPoint.point;
  RestoreFocusItem = e->focusItem;
  if (ConstrActive) CallRubberProc(GET, 0);
}

// Takes the top entry off the stack (not freed).
static RubberStackEntry* UnlinkTop() {
  RubberStackEntry* e = RubberStack;
  if (e) RubberStack = e->next;
  return e;
}

int PushRubberLevel() {
  RubberStackEntry* e = PushRubberState();
  if (!e) return 0;
  e->called = 0;
  e->next = RubberStack;
  RubberStack = e;
  RubberOn = 0;
  EmptyRect(&RubberRect);
  return 1;
}

int PopRubberLevel() {
  RubberStackEntry* e = UnlinkTop();
  if (!e) return 0;
  RubberProc proc = e->proc;
  int32_t active = e->constrActive;
  e->constrActive = 0;  // no GET: the level comes back without messages
  RestoreRubberState(e);
  ConstrActive = active;
  CurProc = proc;
  Free(e);
  return 1;
}

void ChooseNextConstr(int code) {
  NextConstr = code;
  RubberStackEntry* bottom = RubberStack;
  while (bottom && bottom->next) bottom = bottom->next;
  if (bottom) bottom->nextConstr = code;
}

void StoreStackedPanelState() {
  if (RubberStack) SaveStatusState(&RubberStack->status);
}

// ---- starting tools -------------------------------------------------------------------------

void StartRubber() {
  Started = StartedToolRecord{CurMainTool, CurSubTool, ElemSwitch};
  SaveStatusState(&StartBlock);
  StartBlockSaved = 1;
  CurConstr = NextConstr;
  SelectCurProc();
  RunSubType = CurDrawMethod;
  RunSideCount = PolySideCount;
  RubberState = 0;
  RubberClicks = 0;
  ToolConditionsSet = 0;
  TakeCursorPoint(&CurrentPoint);
  RubberPointRecord kept = CurrentPoint;
  int answer = CallRubberProc(INI, 0);
  CurrentPoint = kept;
  RubberPoint = kept.point;
  ConstrActive = answer;
  if (answer) SnapToTempPoly = 1;
  DrawnPoint = CurrentPoint;
  AnyToolStarted = 1;
}

int CallRubber(int code, int value, int flags) {
  NestedTool = NestedToolRecord{code, value, flags};
  if (EndingState != 0) {
    if (PendedCount >= kPendedCallSize) {
      Warning(kMsgPendedCaption, kMsgPendedFull);
      return 0;
    }
    PendedCalls[PendedCount++] = PendedCallRecord{code, value, flags};
    return 1;
  }
  // a tool called with none running (a panel's button) runs as the group it was called under
  if (!ConstrActive && !RubberStack) Started = StartedToolRecord{CurMainTool, CurSubTool, ElemSwitch};
  RecolourRubber(1);
  RubberStackEntry* e = PushRubberState();
  if (!e) {
    RecolourRubber(0);
    return 0;
  }
  e->called = value ? 1 : -1;
  e->next = RubberStack;
  RubberStack = e;
  KeptMorePoly = KeptDoneBit = 0;
  if (value && (code == 1 || code == 50 || code == 128) && CurProc) {
    KeptMorePoly = AskRubber(MOREPOLY) == ASKED_FEATURE_HANDLED;
    KeptDoneBit = AskRubber(DONEBIT) == ASKED_FEATURE_HANDLED;
  }
  NextConstr = CurConstr = code;
  RubberClicks = RubberState = ConstrActive = 0;
  RubberOn = 0;
  EmptyRect(&RubberRect);
  TempPoly = nullptr;
  AnyToolStarted = 1;
  RunSubType = CurDrawMethod;  // the nested input runs with the sub-type its proc is chosen by
  SelectCurProc();
  if (CurProc == InertProc) {
    RestoreRubberState(UnlinkTop());
    Free(e);
    RecolourRubber(0);
    return 0;
  }
  int answer = CallRubberProc(INI, 0);
  if (answer) {
    ConstrActive = answer;
    ShowCurrentPrompt();
    if (flags != kWaitForClick) RubberButton(flags);
    return ConstrActive;
  }
  Beep();
  RestoreRubberState(UnlinkTop());
  Free(e);
  RecolourRubber(0);
  if (value) EndRubber(0);
  return 0;  // the new tool did not start, whatever the caller's state
}

void KeepClick() {
  if (!KeptClick) KeptClick = (KeptClickRecord*)Allocate(sizeof(KeptClickRecord));
  if (!KeptClick) return;
  KeptClick->lastClick = LastClickPoint;
  KeptClick->cursor = ViewCursor;
  KeptClick->current = CurrentPoint;
}

// ---- ending ---------------------------------------------------------------------------------

// How a suspended tool learns of the nested tool's end: >0 a tool goes on.
static int PopRubber(int result) {
  ReturnedPoly = TempPoly;
  TempPoly = nullptr;
  while (RubberStack) {
    RubberStackEntry* e = UnlinkTop();
    RestoreRubberState(e);
    int called = e->called;
    if (called != 0) RecolourRubber(0);
    if (called == 0 || result < 0) {
      // its rubber leaves the screen first (a level never resumed still has the second colour)
      EraseRubberIn(1, called ? RubberIndex : Rubber1Index);
      if (ConstrActive) CallRubberProc(ESC, 0);
      if (!RubberStack) RestoreStatusState(&e->status);
      Free(e);
      continue;
    }
    RestoreStatusState(&e->status);
    if (ConstrActive) SetCursorToViewPoint(CurrentPoint.x, CurrentPoint.y);
    Free(e);
    if (called == -1 && PendedCount > 0) {
      // starts postponed during the end (the selection tool's end starts the move tool on a
      // drag) run on this level, whether or not a tool ran on it
      RefPointSet = 2;
      return 1;
    }
    if (!CurProc) continue;
    if (called == -1) {
      if (!ConstrActive) continue;  // nothing ran below the tool: the end goes on down
      RefPointSet = 2;
      return 1;
    }
    int r = CallRubberProc(RET, result);
    ConstrActive = 1;
    if (r > 0) {
      DrawnPoint = CurrentPoint;
      DrawRubber(1);
      ShowCurrentPrompt();
      return r;
    }
    EraseRubber(1);  // the resumed rubber does not stay behind the escaped or ended tool
    if (r == 0) {
      CallRubberProc(ESC, 0);
      return 0;
    }
    return -CallRubberProc(END, 1);
  }
  TempPoly = ReturnedPoly;
  ReturnedPoly = nullptr;
  CurConstr = 0;
  return -result;
}

// A suspended tool goes on: the postponed starts run on top of it.
static void GoOnAfterEnd() {
  EndingState = 0;
  PendedCallRecord queue[kPendedCallSize];
  int count = PendedCount;
  memcpy(queue, PendedCalls, sizeof queue);
  PendedCount = 0;
  for (int i = 0; i < count; ++i) {
    if (!CallRubber(queue[i].code, queue[i].value, queue[i].flags)) {
      PendedCount = 0;
      ShowInfo("Escape rubber pended during postponed calls !!!");
      EndRubber(0);
      break;
    }
  }
  PendedCount = 0;
  ShowCurrentPrompt();
  NotifyToolSelected(CurConstr);
  if (RestoreFocusItem && RubberPanels.setFocusItem) RubberPanels.setFocusItem(RestoreFocusItem);
  RefreshInfoFields();
}

static void SendViewMessage(UINT message) {
  if (ViewWindow) SendMessageA(ViewWindow, message, 0, 0);
}

void EndRubber(int how) {
  EndingState = 1;
  if (ConstrActive || CurConstr == 26 || CurConstr == 105) {
    EraseRubber(1);
    EndingState = 2;
    do {
      if (how <= 0)
        CallRubberProc(ESC, 0);
      else
        how = CallRubberProc(END, 1);
      KeptMorePoly = KeptDoneBit = 0;
      int b = PopRubber(how);
      if (how >= 0 && b > 0) {
        GoOnAfterEnd();
        return;
      }
      if (how >= 0) how = -b;
    } while (RubberStack);
    if (TempPoly) {
      if (how != 0) {
        TempPoly->viewStamp = 0;
        ConstrActive = 0;
        POLY* finished = TempPoly;
        TempPoly = nullptr;
        StartedToolRecord chosen = TakeStartedGroup();
        FinishInputPoly(finished->count, finished);
        GiveBackChosenGroup(chosen);
      } else {
        DropPoly(&TempPoly);
      }
    }
    TempPoly = nullptr;
    RubberState = SnapToTempPoly = ConstrActive = 0;
    RubberOn = 0;
    if (SetOneClickFixing(-1))
      ClearFixingAndLocks();
    else if (StartBlockSaved)
      RestoreStatusState(&StartBlock);
    if (GetPanelItemState(4004)) {
      RefPoint = WorkingFrame.origin;
      RefDirection = WorkingFrame.xAxis;
    } else {
      RefPoint = Vec3{0, 0, 0};
      RefDirection = Vec3{1, 0, 0};
    }
    RefPointSet = 1;
    ConstraintOrigin = RefPoint;
    ToolConditionsSet = 0;
    RefreshInfoFields();
  }
  PendedCount = 0;
  EndingState = 0;
  if (!ConstrActive && !RubberStack) Started.main = 0;  // no tool runs: none acts as started
  SendViewMessage(kViewMsgCursorMoved);
  NotifyToolSelected(NextConstr);
  if (PromptHold >= 0) ShowCurrentPrompt();
}

void EscapeAllTools() {
  if (EndingState != 0) return;  // a tool being closed now: its end goes on
  // each Escape ends the top level; a suspended tool may resume below it and is escaped next
  for (int guard = 0; guard < 64 && (ConstrActive || RubberStack); ++guard) {
    RubberStackEntry* before = RubberStack;
    int active = ConstrActive;
    EndRubber(0);
    if (RubberStack == before && ConstrActive == active) {
      // nothing ended (a level that is not active): its entries go without messages
      while (RubberStack) PopRubberLevel();
      ConstrActive = 0;
    }
  }
}

// ---- clicks, moves and keys -----------------------------------------------------------------

void RubberButton(int flags) {
  RightButton = flags & kClickRight;
  DoubleClick = flags & kClickDouble;
  bool havePoint = ViewCursor.valid != 0, haveDirection = ViewCursor.directionValid != 0;
  Vec3 clickPoint = ViewCursor.point, direction = ViewCursor.direction;
  RefPointSet = 0;
  if (ConstrActive) EraseRubber(0);
  TakeCursorPoint(&CurrentPoint);
  bool started = true;
  if (!ConstrActive) {
    StartRubber();
    haveDirection = false;
    started = ConstrActive != 0;
  }
  if (started) {
    ++RubberClicks;
    int r = CallRubberProc(DEF, flags);
    TakeCursorPoint(&LastClickPoint);
    DrawRubber(r > 0 && RubberClicks == 1 ? 1 : 0);
    if (r > 0) {
      ShowCurrentPrompt();
    } else if (r < 0) {
      EndRubber(0);
    } else {
      EndRubber(1);
      if (KeptClick) {
        LastClickPoint = KeptClick->lastClick;
        ViewCursor = KeptClick->cursor;
        CurrentPoint = KeptClick->current;
        RubberPoint = CurrentPoint.point;
        Free(KeptClick);
        KeptClick = nullptr;
        EraseRubber(0);
        DrawnPoint.x = DrawnPoint.y = 0;
        RubberMove();
        RubberButton(flags);
      }
    }
  }
  if (SetAutoRefPoint(-1) && RefPointSet != 2) ConstraintOrigin = clickPoint;
  if (RefPointSet == 0) {
    if (havePoint) RefPoint = clickPoint;
    if (haveDirection) RefDirection = direction;
  }
  SendViewMessage(kViewMsgCursorMoved);
}

// Set while RubberMove hands a MOV to the tool: erasing does not flush meanwhile.
int32_t RubberMoveRunning = 0;

void RubberMove() {
  if (!ConstrActive || CallDepth > 0) return;
  TakeCursorPoint(&CurrentPoint);
  if (ViewShiftHeld && AskRubber(kAskMoveWhileShift) != ASKED_FEATURE_HANDLED) return;
  if (!AskRubber(MOV)) return;
  int d = !FastRubberDisplay ? 0 : RubberOn ? 2 : 1;
  RubberMoveRunning = 1;
  EraseRubber(d);
  CallRubberProc(MOV, 0);
  EraseRubber(d);
  RubberMoveRunning = 0;
  DrawRubber(d);
}

int RubberKey(int key) {
  if (key == 47 || key == 559 || key == 10351 || key == 10863) {
    if (CallRubberProc(CHG, 0) == ASKED_FEATURE_HANDLED) {
      SendViewMessage(kViewMsgCursorMoved);
      return 1;
    }
  } else if (key == 8228) {
    return 0;
  }
  if (CallRubberProc(KEY, key) == ASKED_FEATURE_HANDLED) return 1;
  if (key == 8713) return ToggleFieldLock();
  return 0;
}

void RubberBackStep() {
  if (!ConstrActive || !AskRubber(SUB)) return;
  EraseRubber(1);
  CallRubberProc(SUB, 0);
  ShowCurrentPrompt();
  if (!(AskRubber(HOME) == ASKED_FEATURE_HANDLED && CallRubberProc(HOM, 0)))
    ClearFixingAndLocks();
  DrawRubber(1);
}

// the model store's hooks into this subsystem are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetInteractionModelHooks(), true);
