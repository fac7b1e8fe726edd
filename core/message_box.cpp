// The message-box layer: MessageBoxByFlags turns a MsgFlags word into a system box, a beep,
// a trace line or nothing; MessageById and the fixed-flag wrappers look their texts up by
// number. Every box of the program goes through ShowSystemBox.
#include "core/core.h"

#include <stdarg.h>

MessageBoxScript BoxScript = nullptr;

void (*BoxOpeningHook)() = nullptr;

int ShowSystemBox(HWND owner, const char* text, const char* caption, UINT style) {
  if (BoxOpeningHook) BoxOpeningHook();
  if (BoxScript) return BoxScript(owner, text, caption, style);
  return MessageBoxA(owner, text, caption, style);
}

void ReportBeep(UINT type) {
  if (BoxScript) {
    BoxScript(nullptr, nullptr, nullptr, type);
    return;
  }
  MessageBeep(type);
}

static UINT ButtonStyle(MsgFlags flags) {
  switch (flags & kMsgButtonMask) {
    case kMsgOkCancel: return MB_OKCANCEL;
    case kMsgAbortRetryIgnore: return MB_ABORTRETRYIGNORE;
    case kMsgYesNoCancel: return MB_YESNOCANCEL;
    case kMsgYesNo: return MB_YESNO;
    case kMsgRetryCancel: return MB_RETRYCANCEL;
    default: return MB_OK;
  }
}

// 0 when the icon field names no icon
static UINT IconStyle(MsgFlags flags) {
  switch (flags & kMsgIconMask) {
    case kMsgIconStop: return MB_ICONSTOP;
    case kMsgIconQuestion: return MB_ICONQUESTION;
    case kMsgIconWarning: return MB_ICONEXCLAMATION;
    case kMsgIconInfo: return MB_ICONINFORMATION;
    default: return 0;
  }
}

int MessageBoxByFlags(MsgFlags flags, const char* caption, const char* text) {
  UINT icon = IconStyle(flags);
  UINT buttons = ButtonStyle(flags);
  if (!caption) caption = "";
  if (!text) text = "";
  if (flags & kMsgTrace) {
    int old = SetFileTrace(1);
    if (icon == MB_ICONSTOP && buttons == MB_OK)
      TraceToFile("ABORT from: %s\n%s\n", caption, text);
    else if (icon == MB_ICONSTOP && buttons == MB_YESNO)
      TraceToFile("ERROR from: %s\n%s\n", caption, text);
    else if (icon == MB_ICONEXCLAMATION)
      TraceToFile("WARNING from: %s\n%s\n", caption, text);
    SetFileTrace(old);
  }
  if (flags & kMsgNoBox) return 1;
  if (flags & kMsgBeep) {
    ReportBeep(icon ? icon : MB_OK);
    return 1;
  }
  int answer = ShowSystemBox(nullptr, text, caption,
                             MB_TASKMODAL | (icon ? icon : MB_ICONINFORMATION) | buttons);
  SyncShiftCtrlKeys();
  return answer;
}

static char* TextOrEmpty(int id) {
  char* text = id > 0 ? GetMessageText(id) : nullptr;
  return text;
}

int MessageById(MsgFlags flags, int captionId, int textId) {
  char* caption = TextOrEmpty(captionId);
  char* text = TextOrEmpty(textId);
  int answer = MessageBoxByFlags(flags, caption ? caption : "", text ? text : "");
  Free(caption);
  Free(text);
  return answer;
}

int MessageByIdf(MsgFlags flags, int captionId, int textId, uint32_t typeCodes, ...) {
  char* caption = TextOrEmpty(captionId);
  char* format = TextOrEmpty(textId);
  va_list args;
  va_start(args, typeCodes);
  char* text = FormatByPositionV(format, typeCodes, args);
  va_end(args);
  int answer = MessageBoxByFlags(flags, caption ? caption : "", text ? text : "");
  Free(caption);
  Free(format);
  Free(text);
  return answer;
}

int WarningBox(int captionId, int textId) {
  return MessageById(kMsgTrace | kMsgIconWarning, captionId, textId);
}

void FatalError(int captionId, int textId) {
  MessageById(kMsgTrace | kMsgIconStop, captionId, textId);
  ExitProgram();
}

int FatalOkCancel(int captionId, int textId) {
  int answer = MessageById(kMsgTrace | kMsgIconStop | kMsgOkCancel, captionId, textId);
  if (answer == IDOK) ExitProgram();
  return IDCANCEL;
}

bool AskYesNo(int captionId, int textId) {
  return MessageById(kMsgTrace | kMsgIconQuestion | kMsgYesNo, captionId, textId) == IDYES;
}

int AskYesNoCancel(int captionId, int textId) {
  return MessageById(kMsgTrace | kMsgIconQuestion | kMsgYesNoCancel, captionId, textId);
}

int WarningNumber(int captionId, int n) {
  return MessageByIdf(kMsgTrace | kMsgIconWarning, captionId, kMsgNumber, 'd', n);
}

void FatalNumber(int captionId, int n) {
  MessageByIdf(kMsgTrace | kMsgIconStop, captionId, kMsgNumber, 'd', n);
  ExitProgram();
}
