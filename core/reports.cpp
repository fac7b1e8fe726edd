// Reports by message number: Warning, Error, AbortErro_ and Unexpected show their texts and
// leave a line in the trace file; the literal-text reports and the printf-style boxes format
// into one bounded report buffer. Texts by number for boxes come from the string file.
#include "core/core.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

static char ReportCaption[80];                 // caption (place) of the last report
static char ReportText[kReportBufferSize];     // text of the last report; box text buffer

static const char kContinueTail[] = "   Continue?";

char* GetMessageText(int id) {
  char* text = GetStringText(id);
  if (!text) text = GetStringText2(id);
  return text;
}

int GetStringCopy(int id, char* buffer, int size) {
  if (size <= 0) return 0;
  buffer[0] = 0;
  char* text = GetMessageText(id);
  if (!text) return 0;
  lstrcpynA(buffer, text, size);
  Free(text);
  return (int)strlen(buffer);
}

// Copies a caption and a text into the report buffers (at most 79 and 127 characters).
static void KeepReportTexts(const char* caption, const char* text) {
  lstrcpynA(ReportCaption, caption ? caption : "", 80);
  lstrcpynA(ReportText, text ? text : "", 128);
}

static void KeepReportTextsById(int placeId, int textId) {
  char* caption = placeId > 0 ? GetMessageText(placeId) : nullptr;
  char* text = textId > 0 ? GetMessageText(textId) : nullptr;
  KeepReportTexts(caption, text);
  Free(caption);
  Free(text);
}

void Warning(int placeId, int textId) {
  MessageById(kMsgIconWarning, placeId, textId);
  KeepReportTextsById(placeId, textId);
  TraceToFile("\nWarning:%s at %s\n", ReportText, ReportCaption);
  SyncShiftCtrlKeys();
}

static void ErrorWithLine(const char* kind, int placeId, int textId) {
  KeepReportTextsById(placeId, textId);
  TraceToFile("\n%s:%s at %s\n", kind, ReportText, ReportCaption);
  int answer = MessageById(kMsgIconWarning | kMsgAbortRetryIgnore, placeId, textId);
  SyncShiftCtrlKeys();
  if (answer == IDABORT) ExitProgram();
}

void Error(int placeId, int textId) { ErrorWithLine("Error", placeId, textId); }

void AbortErro_(int placeId, int textId) { ErrorWithLine("AbortErro_", placeId, textId); }

void Unexpected(int placeId) {
  Error(placeId, kMsgUnexpected);
  KeepReportTextsById(placeId, 0);
  TraceToFile("\nUnexpected:at %s\n", ReportCaption);
  SyncShiftCtrlKeys();
}

void WarnOrBeep(int placeId) {
  const char* type = MessageType.Get();
  if (type && lstrcmpiA(type, "text") == 0)
    Warning(placeId, kMsgWarnOrBeep);
  else
    ReportBeep(MB_OK);
  SyncShiftCtrlKeys();
}

void WarningText(const char* text, const char* caption) {
  ShowSystemBox(nullptr, text, caption, MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK);
  if (SafeChecking) {
    KeepReportTexts(caption, text);
    TraceToFile("\nWarning:%s at %s\n", ReportText, ReportCaption);
  }
  SyncShiftCtrlKeys();
}

void AbortError(const char* text, const char* caption) {
  if (SafeChecking) {
    KeepReportTexts(caption, text);
    TraceToFile("\nAbortError:%s at %s\n", ReportText, ReportCaption);
  }
  // the text is cut where needed so that the tail always fits
  size_t room = kReportBufferSize - sizeof kContinueTail;
  lstrcpynA(ReportText, text ? text : "", (int)room + 1);
  strcat(ReportText, kContinueTail);
  int answer = ShowSystemBox(MainFrameWindow, ReportText, caption ? caption : "",
                             MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO);
  SyncShiftCtrlKeys();
  if (answer == IDNO) ExitProgram();
}

void ShowLastError() {
  DWORD code = GetLastError();
  char* message = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPSTR)&message, 0,
                 nullptr);
  ShowSystemBox(nullptr, message ? message : "", "GetLastError", MB_OK | MB_ICONINFORMATION);
  if (message) LocalFree(message);
  SyncShiftCtrlKeys();
}

static void FormatReport(const char* format, va_list args) {
  // bounded: a longer text is cut at the end of the buffer
  vsnprintf(ReportText, kReportBufferSize, format ? format : "", args);
  ReportText[kReportBufferSize - 1] = 0;
}

void WarningMessagef(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatReport(format, args);
  va_end(args);
  ShowSystemBox(MainFrameWindow, ReportText, "Warning Message", MB_OK | MB_ICONINFORMATION);
  SyncShiftCtrlKeys();
}

void AbortMessagef(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatReport(format, args);
  va_end(args);
  ShowSystemBox(MainFrameWindow, ReportText, "Abort Message", MB_OK | MB_ICONINFORMATION);
  ExitProgram();
}

void AbortErrorFormat(const char* caption, const char* format, ...) {
  char text[200];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  AbortError(text, caption);
}
