// The rubber trace: one switch and the writer of its lines. A line goes to the trace window
// under category 1 and is appended to rubber.trc in the program's folder; the first line of a
// run makes the file anew. Nothing is written while the switch is off.
#include "interaction/interaction.h"

#include <stdio.h>
#include <string.h>

static int RubberTraceOn = 0;
static int RubberTraceStarted = 0;  // the file was made in this run

int SetRubberTrace(int on) {
  int was = RubberTraceOn;
  RubberTraceOn = on ? 1 : 0;
  return was;
}

// Appends the text with every line feed written as carriage return and line feed.
static void AppendToRubberFile(const char* text) {
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%srubber.trc", GetProgramFolder());
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            RubberTraceStarted ? OPEN_ALWAYS : CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  RubberTraceStarted = 1;
  SetFilePointer(file, 0, nullptr, FILE_END);
  char out[2 * kRubberTraceLineSize];
  size_t n = 0;
  for (const char* c = text; *c && n + 2 < sizeof out; ++c) {
    if (*c == '\n') out[n++] = '\r';
    out[n++] = *c;
  }
  DWORD written = 0;
  WriteFile(file, out, (DWORD)n, &written, nullptr);
  CloseHandle(file);
}

void RubberTrace(const char* format, ...) {
  if (!RubberTraceOn || !format) return;
  char line[kRubberTraceLineSize];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);  // longer lines are cut
  va_end(args);
  TraceToWindowMasked(1, "%s", line);
  AppendToRubberFile(line);
}
