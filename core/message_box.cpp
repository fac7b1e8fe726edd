// The message-box layer: MessageBoxByFlags turns a MsgFlags word into a system box, a beep,
// a trace line or nothing; MessageById and the fixed-flag wrappers look their texts up by
// number. Every box of the program goes through ShowSystemBox.
#include "core/core.h"

#include <stdarg.h>

MessageBoxScript BoxScript = nullptr;

int ShowSystemBox(HWND owner, const char* text, const char* caption, UINT style) {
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
    case 1: return MB_OKCANCEL;
    case 2: return MB_ABORTRETRYIGNORE;
    case 3: return MB_YESNOCANCEL;
    case 4: return MB_YESNO;
    case 5: return MB_RETRYCANCEL;
    default: return MB_OK;
  }
}

// 0 when the icon field names no icon
static UINT IconStyle(MsgFlags flags) {
  switch ((flags & kMsgIconMask) >> 4) {
    case 1: return MB_ICONSTOP;
    case 2: return MB_ICONQUESTION;
    case 4: return MB_ICONEXCLAMATION;
    case 8: return MB_ICONINFORMATION;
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

int WarningBox(int captionId, int textId) { return MessageById(0x140, captionId, textId); }

void FatalError(int captionId, int textId) {
  MessageById(0x110, captionId, textId);
  ExitProgram();
}

int FatalOkCancel(int captionId, int textId) {
  int answer = MessageById(0x111, captionId, textId);
  if (answer == IDOK) ExitProgram();
  return IDCANCEL;
}

bool AskYesNo(int captionId, int textId) { return MessageById(0x124, captionId, textId) == IDYES; }

int AskYesNoCancel(int captionId, int textId) { return MessageById(0x123, captionId, textId); }

int WarningNumber(int captionId, int n) {
  return MessageByIdf(0x140, captionId, kMsgNumber, 'd', n);
}

void FatalNumber(int captionId, int n) {
  MessageByIdf(0x110, captionId, kMsgNumber, 'd', n);
  ExitProgram();
}
