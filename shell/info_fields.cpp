// The info window's messages and its two information fields (the current element and the
// selection). What is asked of them is kept here: the last message, and which fields must be
// written again at the next paint of the status line.
#include "shell/shell.h"

#include <stdarg.h>
#include <stdio.h>

#include "core/core.h"

char InfoText[256] = "";
int InfoCurrentStale = 0;
int InfoSelectionStale = 0;

static void SetInfoText(const char* format, va_list args) {
  vsnprintf(InfoText, sizeof InfoText, format, args);
  TraceToFile("%s\n", InfoText);
}

void ShowInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  SetInfoText(format, args);
  va_end(args);
}

void WaitInfoMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  SetInfoText(format, args);
  va_end(args);
}

void UpdateInfoCurrent() { InfoCurrentStale = 1; }
void UpdateInfoSelection() { InfoSelectionStale = 1; }
