// The rubber trace: one switch and the writer of its lines, and the traced call of a tool
// procedure. A line goes to the trace window under category 1 and is appended to rubber.trc in
// the program's folder; the first line of a run makes the file anew. Nothing is written while
// the switch is off or output is suppressed.
#include "interaction/interaction.h"

#include "core/options.h"
#include "core/sys_check.h"

#include <stdio.h>
#include <string.h>

static int RubberTraceOn = 0;
static int RubberTraceStarted = 0;  // the file was made in this run

void InitRubberTraceOptions() {
  SetRubberTrace(DisableRubberTrace.Get() ? 0 : 1);
  if (SupressCloseRubberMsg.Get()) SuppressCloseRubberMsgs();
}

int SetRubberTrace(int on) {
  int was = RubberTraceOn;
  RubberTraceOn = on ? 1 : 0;
  return was;
}

// Appends the text with every line feed written as carriage return and line feed.
static void AppendToRubberFile(const char* text) {
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%srubber.trc", GetProgramFolder());
  HANDLE file = KX_CHECK_NOT(
      CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                  RubberTraceStarted ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
      INVALID_HANDLE_VALUE);
  if (file == INVALID_HANDLE_VALUE) return;
  RubberTraceStarted = 1;
  KX_CHECK_NOT(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  char out[2 * kRubberTraceLineSize];
  size_t n = 0;
  for (const char* c = text; *c && n + 2 < sizeof out; ++c) {
    if (*c == '\n') out[n++] = '\r';
    out[n++] = *c;
  }
  DWORD written = 0;
  KX_CHECK(WriteFile(file, out, (DWORD)n, &written, nullptr));
  KX_CHECK(CloseHandle(file));
}

int32_t RubberTraceSuppressed = 0;

void RubberTrace(const char* format, ...) {
  if (!RubberTraceOn || RubberTraceSuppressed || !format) return;
  char line[kRubberTraceLineSize];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);  // longer lines are cut
  va_end(args);
  TraceToWindowMasked(1, "%s", line);
  if (TraceMode != kTraceWindowOnly) AppendToRubberFile(line);
}

void RubberTraceMark() {
  if (!RubberTraceOn) return;
  int32_t kept = RubberTraceSuppressed;
  RubberTraceSuppressed = 0;
  RubberTrace("--------------- MARKED ---------------\n");
  RubberTraceSuppressed = kept;
}

// ---- the traced call ------------------------------------------------------------------------

const char* const RubberMessageNames[kRubberMessageCount] = {
    "INI", "ASK", "DRW", "MOV", "DEF", "TRF", "SUB", "PUT", "GET", "TRC", "RET",
    "ESC", "END", "MOD", "SET", "KEY", "HLP", "INP", "HOM", "CHG", "DONEBIT"};
static const char* const kFeatureNames[4] = {"DONEBIT", "MOREPOLY", "HOME", ""};

// The call lines still waiting for their result, by depth: their result column.
const int kOpenLineDepth = 64;
static int32_t OpenColumn[kOpenLineDepth + 1];
static bool LineOpen[kOpenLineDepth + 1];

static bool IsOpen(int depth) { return depth >= 0 && depth <= kOpenLineDepth && LineOpen[depth]; }
static void SetOpen(int depth, bool open, int32_t column) {
  if (depth < 0 || depth > kOpenLineDepth) return;
  LineOpen[depth] = open;
  OpenColumn[depth] = column;
}

static void WriteCallLine(const char* name, int w, int msg, int arg) {
  if (msg < 0 || msg >= kRubberMessageCount)
    RubberTrace("%*s(???_RUBBER,%3d)", w, name, arg);
  else if (msg == ASK && arg >= 0 && arg < kRubberMessageCount)
    RubberTrace("%*s(%s_RUBBER,%3s)", w, name, "ASK", RubberMessageNames[arg]);
  else if (msg == ASK && arg >= DONEBIT && arg <= kAskMoveWhileShift)
    RubberTrace("%*s(%s_RUBBER,%s_HANDLED)", w, name, "ASK", kFeatureNames[arg - DONEBIT]);
  else if (msg == DRW)
    RubberTrace("%*s(%s_RUBBER,%3d) On=%1d", w, name, "DRW", arg, RubberOn);
  else
    RubberTrace("%*s(%s_RUBBER,%3d)", w, name, RubberMessageNames[msg], arg);
}

int TracedRubberCall(RubberProc proc, int msg, int arg) {
  int32_t callerSuppressed = RubberTraceSuppressed;
  int depth = CallDepth;
  if (callerSuppressed && TraceMode == kTraceWindowOnly) {
    // inside a call traced to the window only: nested calls are not traced
    ++CallDepth;
    int answer = proc(msg, arg);
    --CallDepth;
    return answer;
  }
  RubberTraceSuppressed = 0;
  if (depth > 0 && IsOpen(depth)) {
    RubberTrace("%*s <<\n", OpenColumn[depth], "");
    SetOpen(depth, false, 0);
  }
  const char* name = TraceName ? TraceName : "RubberProc";
  int w = (int)strlen(name) + 2 * depth;
  WriteCallLine(name, w, msg, arg);
  int32_t column = (msg == DRW ? 29 : 34) - w;
  SetOpen(depth + 1, true, column);
  int answer;
  if (TraceMode > 0) {
    RubberTrace("%*s <<\n", column, "");
    SetOpen(depth + 1, false, 0);
    RubberTraceSuppressed = callerSuppressed;
    proc(TRC, 0);
    ++CallDepth;
    answer = proc(msg, arg);
    --CallDepth;
    proc(TRC, 1);
    RubberTraceSuppressed = 0;
  } else {
    RubberTraceSuppressed = TraceMode == kTraceWindowOnly ? 1 : callerSuppressed;
    ++CallDepth;
    answer = proc(msg, arg);
    --CallDepth;
    RubberTraceSuppressed = 0;
  }
  if (IsOpen(depth + 1)) {
    if (answer == ASKED_FEATURE_HANDLED)
      RubberTrace("%*s  = ASKED_FEATURE_HANDLED\n", column, "");
    else
      RubberTrace("%*s  = %d\n", column, "", answer);
    SetOpen(depth + 1, false, 0);
  } else {
    RubberTrace("%*s", 2 * depth, "");
    if (answer == ASKED_FEATURE_HANDLED)
      RubberTrace("%-*s >= ASKED_FEATURE_HANDLED\n", 50 - 2 * depth, "--->---");
    else
      RubberTrace("%-*s >= %d\n", 50 - 2 * depth, "--->---", answer);
  }
  RubberTraceSuppressed = callerSuppressed;
  return answer;
}

static const bool RubberTraceHooksSet = (SetInteractionModelHooks(), true);
