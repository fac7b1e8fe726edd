// The rubber engine: the one running tool procedure and the messages it receives, the engine
// state that tools read and write, the stack of suspended tools, the postponed tool starts,
// the rubber drawing in exclusive-or, the prompt line, the status-line presets and the entry
// points that the view window calls for its mouse, key and user messages.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "interaction/rubber_service.h"
#include "model/model.h"
#include "shell/status_line_service.h"

// ---- tool procedures and their messages ------------------------------------------------------

// A tool procedure: a message code and its argument in, the answer out.
typedef int32_t (*RubberProc)(int32_t msg, int32_t arg);

const int32_t INI = 0, ASK = 1, DRW = 2, MOV = 3, DEF = 4, TRF = 5, SUB = 6, PUT = 7, GET = 8,
              TRC = 9, RET = 10, ESC = 11, END = 12, MOD = 13, SET = 14, KEY = 15, HLP = 16,
              INP = 17, HOM = 18, CHG = 19;
const int32_t kMsgOwnSnapTest = 20;  // a tool's own snap test: -2 vertices, -1 edges
const int kRubberMessageCount = 21;
// Names of the messages as the trace prints them (message 20 is "DONEBIT").
extern const char* const RubberMessageNames[kRubberMessageCount];

// Questions of ASK beyond the message codes.
const int32_t DONEBIT = 100, MOREPOLY = 101, HOME = 102;
const int32_t kAskMoveWhileShift = 103;  // follows the pointer while Shift is held
// The yes of a feature question; compared for equality only.
const int32_t ASKED_FEATURE_HANDLED = (int32_t)0xA9B8C7D6u;

// Click flags of DEF.
const int32_t kClickLeft = 0x01, kClickRight = 0x02, kClickShift = 0x04, kClickCtrl = 0x08,
              kClickDouble = 0x100;
// CallRubber's flags: the new tool waits for its first click.
const int32_t kWaitForClick = -1;

// The trace mode that traces every call to the trace window only, without nested calls.
const int32_t kTraceWindowOnly = -1234;

// ---- the tool table -------------------------------------------------------------------------

const int kToolCodeLast = 132;
// The proc of a tool code; InertProc for codes without a tool. Code 1 is the polygon input of
// the selected sub-type (CurDrawMethod); a proc bound with SetToolProc comes before the fixed
// entries of the drawing tools.
RubberProc GetToolProc(int code);
// The proc of code 1 for the running input: the sub-type it started with (RunSubType), so that a
// drawing method chosen meanwhile waits for the next input; the selected one's when none runs.
RubberProc RunningInputProc();
// Binds a proc to a tool code (null unbinds); 0 for a code outside 1 .. 132.
int SetToolProc(int code, RubberProc proc);
// 1 when the code names a tool (2 .. 132, not one of the codes without a tool) whose part has
// bound no proc yet, so that GetToolProc gives InertProc for it; else 0.
int ToolNotBuilt(int code);
// The polygon input of a sub-type: Poly, RectPoly, RegularPoly or InertProc.
RubberProc PolyInputProc(int subType);
// Answers 0 to INI, ASK, DEF, TRC and END and 1 to everything else.
int32_t InertProc(int32_t msg, int32_t arg);

// ---- engine state ---------------------------------------------------------------------------

// A point a tool works with: model point, projection and rounded screen position.
struct RubberPointRecord {
  Vec3 point;
  Vec3 projection;
  int32_t x, y;
};

// The cursor point the view computes before each call of the engine: the model point under
// the cursor after snapping and constraints with its screen position, the unconstrained point
// and a direction, each with its validity flag.
struct ViewCursorRecord {
  Vec3 point;
  int32_t x, y;
  int32_t valid;
  Vec3 freePoint;
  int32_t freeValid;
  Vec3 direction;
  int32_t directionValid;
};
extern ViewCursorRecord ViewCursor;

extern int32_t CurConstr;      // tool code of the running tool, 0 when none
extern int32_t NextConstr;     // the tool the next click starts
extern RubberProc CurProc;     // proc of CurConstr
extern int32_t ConstrActive;   // INI's answer; non-zero while the tool is active
extern int32_t RubberState;    // the tool's own step counter, 0 at start
extern int32_t SnapToTempPoly; // the snap test may use the tool's TempPoly
extern int32_t RunSubType;     // polygon-input sub-type in use
extern int32_t RunSideCount;   // regular-polygon side count in use
extern RubberPointRecord CurrentPoint, DrawnPoint, LastClickPoint;
extern POLY* RubberPoly;       // an auxiliary polygon of the tool's rubber
extern POLY* ReturnedPoly;     // the ended nested tool's TempPoly, during RET
extern const char* TraceName;  // the proc's name in the trace
extern int32_t TraceMode;      // the answer of ASK TRC
extern int32_t RightButton;    // the last click used the right button
extern int32_t DoubleClick;    // the last click was a double click
extern int32_t RefPointSet;    // 0 after a click, 1 reset by an end, 2 set by a tool or a resume
extern int32_t CallDepth;      // proc calls in progress
extern int32_t EndingState;    // 0 idle, 1 ending, 2 unwinding the stack
// Positioning conditions a tool saved as its own (the Home key restores them).
extern int32_t ToolConditionsSet;
extern StatusState ToolConditions;
// (RubberOn, RubberClicks and TempPoly are declared with the model store and the Join tool.)

// One suspended level of the rubber stack, newest first.
struct RubberStackEntry {
  RubberStackEntry* next;
  int32_t called;  // 1 waits for RET, -1 resumed without RET, 0 escaped when unwinding
  int32_t curConstr, nextConstr, rubberState, rubberClicks, constrActive;
  int32_t snapToTempPoly, runSubType, runSideCount;
  int32_t currentX, currentY, drawnX, drawnY, lastClickX, lastClickY;
  int32_t traceMode, rubberOn, focusItem;
  RubberProc proc;
  POLY* tempPoly;
  POLY* rubberPoly;
  POLY* lastSelPoly;
  const char* traceName;
  int32_t rubberRect[4];
  Vec3 refPoint, refDirection, currentPoint, drawnPoint, lastClickPoint, constraintOrigin;
  StatusState status;
};
extern RubberStackEntry* RubberStack;

// The postponed tool starts that arrive while a tool is being closed.
const int kPendedCallSize = 24;
struct PendedCallRecord {
  int32_t code;
  int32_t value;
  int32_t flags;
};
extern PendedCallRecord PendedCalls[kPendedCallSize];
extern int32_t PendedCount;

// Message numbers of the engine.
const int kMsgPendedCaption = 9427, kMsgPendedFull = 9428;
const int kMsgRubberDCDepth = 9582, kMsgRubberDCUnder = 9583, kMsgRubberDCOrder = 9584;
const int kRubberDCDepth = 4;

// ---- the engine's calls ---------------------------------------------------------------------

// (CallRubber, the start of a tool on top of the running one, is in rubber_service.h.)
// how <= 0 escapes, > 0 ends the running tool, and unwinds the stack.
void EndRubber(int how);
// The traced call of CurProc; AskRubber: ASK with the code, 0 without a current proc.
int CallRubberProc(int msg, int arg);
int AskRubber(int code);
void StartRubber();
void SelectCurProc();
void NotifyToolSelected(int code);
int IsCalledNested();
int GetMorePoly();
int GetDoneBit();
// A copy of the current level in a new entry, not linked (PUT to an active tool; its TempPoly
// and RubberPoly go into the entry); null when memory is short. RestoreRubberState makes an
// entry the current level (GET to an active tool); the entry stays the caller's to free.
RubberStackEntry* PushRubberState();
void RestoreRubberState(RubberStackEntry* entry);
// Push the current level with Called 0 / pop the top level back, without messages.
int PushRubberLevel();
int PopRubberLevel();
// The tool the user chose for the next click: NextConstr, and the level that the running
// top-level tool comes back to when the tools called over it end (else its stored code would
// come back with it and the next click start the old tool under the new group).
void ChooseNextConstr(int code);
// Saves the current status-line state into the topmost stack entry.
void StoreStackedPanelState();
// Keeps the current click for the tool that runs after the running one ends on it.
void KeepClick();

// The view's calls (the view brings ViewCursor up to date first).
void RubberButton(int flags);
void RubberMove();
int RubberKey(int key);
void RubberBackStep();
void TransformRubbers();
void TransformRubber();
// (RedrawRubbers, the suspended and running rubbers drawn again after a flush overwrote the
// screen, and IsRubberPoly are in rubber_service.h.)
int RubberOwnSnap();
int RubberSnapTest();
// The snap test of the cursor against a polygon chain (-2 vertices, -1 edges); set by the
// view's snapping, null until then (the engine's snap tests then find nothing).
extern int (*SnapTestPolysHook)(POLY* chain, int mode);
// Snapping on (the engine's snap functions answer 0 while it is off).
extern int32_t RubberSnapping;

// The display's fast rubber capability (set by the display check; 0 until then): the DRW
// argument around a move is then 2 when the rubber was drawn and 1 when not.
extern int32_t FastRubberDisplay;
// Set while RubberMove hands a MOV to the tool: erasing does not flush meanwhile.
extern int32_t RubberMoveRunning;
// Draw, erase and recolour the running tool's rubber.
void DrawRubber(int arg);
void EraseRubber(int arg);
// Erases in a given colour (a suspended level's rubber has the second rubber colour).
void EraseRubberIn(int arg, int colour);
void RecolourRubber(int suspend);
// A display context of the view with the main palette, the rubber pen and XOR selected; at
// most four at once, released in reverse order (else the program stops: 9582, 9583, 9584).
HDC GetRubberDC();
void ReleaseRubberDC(HDC dc);

const uint8_t kStateTempMark = 0x04;
// The temporary mark 0x04 of polygons, their vertex nodes and points.
void ClearTempPolyMarks(POLY* chain);
void SetPolyMarks(POLY* chain);
void SetVertexMark(EDGE* vertex);
void ClearVertexMark(EDGE* vertex);

// Lock item of a field with the keyboard focus: toggles it; 0 when the field has none.
int ToggleFieldLock();
// The lock item of a field, 0 when it has none.
int FieldLockItem(int field);

// The panel services the engine uses: the focus list of the panels' fields and the free-form
// panel's item procedure. Filled by the panel system at start-up; null until then.
struct RubberPanelHooks {
  int (*getFocusItem)();
  void (*setFocusItem)(int item);
  void (*clearFocusList)();
  void (*showFocusMark)(int on);
  int32_t (*freeFormItem)(int32_t id, int32_t notification, intptr_t argument);
};
extern RubberPanelHooks RubberPanels;

// ---- the rubber trace (rubber_trace.cpp) ------------------------------------------------------

// The start-up settings of section trace: the rubber trace is on when DisableRubberTrace is
// no, and SupressCloseRubberMsg yes holds back DRW and TRF while the stack unwinds.
void InitRubberTraceOptions();
// While set, RubberTrace writes nothing.
extern int32_t RubberTraceSuppressed;
// Writes the mark line of view message 1044.
void RubberTraceMark();
// DRW and TRF are not sent while the stack unwinds (option SupressCloseRubberMsg).
void SuppressCloseRubberMsgs();
extern int32_t CloseMsgsSuppressed;
// The traced call of a proc (used by CallRubberProc when a trace mode is set).
int TracedRubberCall(RubberProc proc, int msg, int arg);

// ---- the prompt line (rubber_prompt.cpp) ------------------------------------------------------

const int kPromptLineSize = 256;
// (PromptText, PromptPrintf and ShowCurrentPrompt are declared with the drawing services.)
void SetPromptBase(int textId);
void ShowToolPrompt(int code);
int MaySwitchSubType();

// ---- status-line presets (status_presets.cpp) ---------------------------------------------------

void ClearStatusConstraints(StatusState* state);
void ClearStateLocks(StatusState* state);
void PresetRelativeXY(const Vec3* point);
void PresetRelativeFree();
void PresetRelativeUnlocked();

// ---- the view's input (view_input.cpp) --------------------------------------------------------

// View messages of the engine.
const UINT kViewMsgEscRubber = 1036, kViewMsgEndRubber = 1037, kViewMsgCursorMoved = 1038,
           kViewMsgTraceMark = 1044;
// How the view turns a client point into the cursor point (model point, snapping,
// constraints). Until the cursor point of the view sets it, CursorPointFromScreen takes the
// point of the working plane (else the base plane) under the pixel through the view
// transformation, without snapping or constraints; without a plane the screen point itself on
// z = 0 (with a trace line).
extern void (*ComputeCursorPoint)(int x, int y, ViewCursorRecord* out);
void CursorPointFromScreen(int x, int y, ViewCursorRecord* out);
// The composed key code: a character key its character, any other key 0x2000 plus the
// virtual-key code; 0x100 Shift, 0x200 Ctrl, 0x400 Alt, 0x800 extended or keypad key, 0x1000
// auto-repeat.
int ComposeKeyCode(int virtualKey, LPARAM keyData, int shift, int ctrl);
// The view window's entry points: a button press (message WM_LBUTTONDOWN, WM_RBUTTONDOWN or
// a double click, with its wParam and client point), a pointer move, a key down and up, and
// the view messages 1036, 1037, 1038 and 1044 (1 when the message was one of them).
void ViewButtonDown(UINT message, WPARAM keys, int x, int y);
void ViewPointerMove(WPARAM keys, int x, int y);
int ViewKeyDown(WPARAM virtualKey, LPARAM keyData);
void ViewKeyUp(WPARAM virtualKey, LPARAM keyData);
int ViewRubberMessage(UINT message, WPARAM wParam, LPARAM lParam);
// Whether the left button was held at the last pointer move (free-hand lasso strokes).
extern int32_t ViewLeftHeld;
// Shift and Ctrl as the view's key input saw them.
extern int32_t ViewShiftHeld, ViewCtrlHeld;
