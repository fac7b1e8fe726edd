// The trace facility: lines with a category mask go to the trace file "Kormanex.trc" in the
// program's root folder and to the trace window. Owns the trace state, the masks and the
// indentation of nested operations. Each printer formats into a line of its own: a trace made
// while another is being written (a failed call traced from a window procedure that the trace
// window's messages reached) cannot overwrite it. The printers leave the system's last error
// code as they found it.
#include "core/core.h"

#include "core/trace_internal.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

TraceState Trace;

static int Indent = 2;

// Keeps the system's last error code across a trace: the file and window calls of the sinks
// set it, and a caller may read it after tracing.
struct KeepLastError {
  DWORD code = GetLastError();
  ~KeepLastError() { SetLastError(code); }
};

// ---- set-up ----------------------------------------------------------------------------------

void InitTrace(HINSTANCE instance, const char* folder) {
  if (Trace.initialised) ExitTrace();
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  Trace.windowRect.left = sw * 3 / 4;
  Trace.windowRect.top = 0;
  Trace.windowRect.right = Trace.windowRect.left + sw / 4;
  Trace.windowRect.bottom = sh / 2;
  Trace.pump = 1;
  Trace.instance = instance;
  RegisterTraceClass(instance);

  char root[kTraceLineSize];
  if (folder) {
    lstrcpynA(root, folder, sizeof root - 1);
  } else {
    DWORD n = GetModuleFileNameA(nullptr, root, sizeof root - 1);
    root[n < sizeof root - 1 ? n : sizeof root - 2] = 0;
    char* slash = strrchr(root, '\\');
    if (slash) slash[1] = 0;
  }
  size_t len = strlen(root);
  if (len == 0 || root[len - 1] != '\\') strcat(root, "\\");
  lstrcpynA(Trace.rootDir, root, sizeof Trace.rootDir);
  snprintf(Trace.fileName, sizeof Trace.fileName, "%sKormanex.trc", Trace.rootDir);
  Trace.fileNameSet = 1;
  Trace.fileCreated = 0;
  Trace.initialised = 1;
  SetTraceMasks();
}

void SetTraceMasks() {
  if (!Trace.initialised) return;
  Trace.fileMask = VTrace.Get() | VuserTrace.Get();
  Trace.windowMask = DTrace.Get() | DuserTrace.Get();
}

void ExitTrace() {
  DestroyTraceWindow();
  UnregisterTraceClass();
  Trace.rootDir[0] = 0;
  Trace.fileName[0] = 0;
  Trace.fileNameSet = 0;
  Trace.fileCreated = 0;
  Trace.initialised = 0;
  Trace.pump = 0;
}

const char* GetTraceFileName() { return Trace.fileNameSet ? Trace.fileName : nullptr; }

int SetFileTrace(int on) {
  int old = Trace.fileOn;
  if (Trace.fileNameSet) Trace.fileOn = on ? 1 : 0;
  return old;
}

int SetWindowTrace(int on) {
  int old = Trace.windowOn;
  if (Trace.classRegistered) Trace.windowOn = on ? 1 : 0;
  return old;
}

uint32_t SetTraceMask(uint32_t mask) {
  uint32_t old = Trace.fileMask;
  Trace.fileMask = mask;
  return old;
}

uint32_t GetWindowTraceMask() { return Trace.windowOn ? Trace.windowMask : 0; }

// ---- the file sink ---------------------------------------------------------------------------

// Appends the text to the trace file with a carriage return before every line feed. The first
// write of the run creates the file; the file is closed after every write.
static void WriteTraceFile(const char* text) {
  if (!Trace.fileNameSet) return;
  HANDLE f = CreateFileA(Trace.fileName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, Trace.fileCreated ? OPEN_ALWAYS : CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  Trace.fileCreated = 1;
  SetFilePointer(f, 0, nullptr, FILE_END);
  char out[2 * kTraceLineSize];
  size_t o = 0;
  for (const char* p = text; *p && o < sizeof out - 2; ++p) {
    if (*p == '\n') out[o++] = '\r';
    out[o++] = *p;
  }
  DWORD written;
  WriteFile(f, out, (DWORD)o, &written, nullptr);
  CloseHandle(f);
}

static bool MaskPasses(uint32_t mask, uint32_t enabled) { return (mask & enabled) == mask; }

static void FormatLine(char* line, size_t at, const char* format, va_list args) {
  if (at >= kTraceLineSize) at = kTraceLineSize - 1;
  vsnprintf(line + at, kTraceLineSize - at, format, args);
  line[kTraceLineSize - 1] = 0;
}

static void ToWindow(const char* line) {
  AddTraceLine(line);
  if (Trace.pump) PumpTraceMessages();
}

// ---- printers --------------------------------------------------------------------------------

void TraceToFile(const char* format, ...) {
  if (!Trace.fileOn) return;
  KeepLastError kept;
  char line[kTraceLineSize];
  va_list args;
  va_start(args, format);
  FormatLine(line, 0, format, args);
  va_end(args);
  WriteTraceFile(line);
}

void TraceMasked(uint32_t mask, const char* format, ...) {
  if (!Trace.fileOn || !MaskPasses(mask, Trace.fileMask)) return;
  KeepLastError kept;
  char line[kTraceLineSize];
  va_list args;
  va_start(args, format);
  FormatLine(line, 0, format, args);
  va_end(args);
  WriteTraceFile(line);
}

void TraceToWindow(const char* format, ...) {
  if (!Trace.windowOn) return;
  KeepLastError kept;
  char line[kTraceLineSize];
  va_list args;
  va_start(args, format);
  FormatLine(line, 0, format, args);
  va_end(args);
  ToWindow(line);
}

void TraceToWindowMasked(uint32_t mask, const char* format, ...) {
  if (!Trace.windowOn || !MaskPasses(mask, Trace.windowMask)) return;
  KeepLastError kept;
  char line[kTraceLineSize];
  va_list args;
  va_start(args, format);
  FormatLine(line, 0, format, args);
  va_end(args);
  ToWindow(line);
}

void TracePrintf(const char* format, ...) {
  if (!Trace.fileOn && !Trace.windowOn) return;
  KeepLastError kept;
  char line[kTraceLineSize];
  va_list args;
  va_start(args, format);
  FormatLine(line, 0, format, args);
  va_end(args);
  if (Trace.fileOn) WriteTraceFile(line);
  if (Trace.windowOn) ToWindow(line);
}

// Writes indent blanks with the marker two places before the text, then the text.
static void WriteIndentedV(int indent, char marker, const char* format, va_list args) {
  KeepLastError kept;
  char line[kTraceLineSize];
  if (indent < 0) indent = 0;
  if (indent > (int)kTraceLineSize / 2) indent = (int)kTraceLineSize / 2;
  memset(line, ' ', (size_t)indent);
  if (indent >= 2) line[indent - 2] = marker;
  FormatLine(line, (size_t)indent, format, args);
  WriteTraceFile(line);
}

int TraceIndented(uint32_t mask, int level, const char* format, ...) {
  if (!Trace.fileOn || !MaskPasses(mask, Trace.fileMask)) return -1;
  va_list args;
  va_start(args, format);
  if (level == 0) {
    WriteIndentedV(Indent, '>', format, args);
    Indent += 3;
  } else if (level > 0) {
    Indent = level - 3 < 2 ? 2 : level - 3;
    WriteIndentedV(Indent, '<', format, args);
  } else {
    WriteIndentedV(Indent, ' ', format, args);
  }
  va_end(args);
  return Indent;
}

int TraceAtIndent(uint32_t mask, int indent, const char* format, ...) {
  if (mask == 0) {
    if (!Trace.fileNameSet) return -1;
  } else if (!Trace.fileOn || !MaskPasses(mask, Trace.fileMask)) {
    return -1;
  }
  if (indent < 0) indent = Indent;
  va_list args;
  va_start(args, format);
  WriteIndentedV(indent, ' ', format, args);
  va_end(args);
  return indent;
}

void ResetTraceIndent() { Indent = 2; }
int GetTraceIndent() { return Indent; }
