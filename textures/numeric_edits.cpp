// The edit-field protocol of the program's own dialogs: a field being edited is armed on focus,
// checked when the user presses Enter or abandons it, and committed when it loses the focus;
// percent, length, integer and text fields, their texts shown and read back. Owns ActiveEdit.
#include "textures/dialog_drawing.h"

#include "core/core.h"
#include "core/sys_check.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

ActiveEditState ActiveEdit = {0, 0, 0, 0, 0, 0, 0.0, 0.0};

static const int kNumberTextMax = 30;
static const int kAwayControl = 2;  // the focus goes here when a field is finished

static bool Blank(char c) { return c == ' ' || c == '\t'; }

void FormatPercentText(double value, char* buffer) {
  int whole = (int)trunc(value * 100.0 + 0.5);
  if (whole < 0) whole = 0;
  if (whole > 100) whole = 100;
  sprintf(buffer, "%d%%", whole);
}

void FormatLengthText(double value, char* buffer) {
  if (!FormatLength(buffer, value) || !buffer[0]) sprintf(buffer, "%5.3lf", value);
}

int ReadIntText(const char* text, int* ok, char terminator) {
  char limited[kNumberTextMax + 1];
  lstrcpynA(limited, text ? text : "", sizeof limited);
  const char* p = limited;
  while (Blank(*p)) ++p;
  char* end = nullptr;
  long v = strtol(p, &end, 10);
  bool converted = end != p;
  while (Blank(*end)) ++end;
  *ok = converted && (*end == 0 || (terminator && *end == terminator)) ? 1 : 0;
  return *ok ? (int)v : (converted ? (int)v : 0);
}

int ReadRealText(const char* text, double* value) {
  char limited[kNumberTextMax + 1];
  lstrcpynA(limited, text ? text : "", sizeof limited);
  char* end = nullptr;
  double v = strtod(limited, &end);
  if (end == limited) return 0;
  while (Blank(*end)) ++end;
  if (*end) return 0;
  *value = v;
  return 1;
}

int CheckEditText(const ActiveEditState* edit, const char* text) {
  int ok = 0;
  switch (edit->kind) {
    case kEditInteger:
    case kEditPercent: {
      int v = ReadIntText(text, &ok, edit->kind == kEditPercent ? '%' : 0);
      return ok && v >= edit->intMin && v <= edit->intMax;
    }
    case kEditReal: {
      // a length typed with its unit is as good as a plain number (the commit reads both)
      double v = 0;
      if (!ReadRealText(text, &v) && !ParseLength(text, &v)) return 0;
      return v >= edit->realMin && v <= edit->realMax;
    }
    case kEditText: {
      if (edit->maxLength <= 0) return 0;
      // at most maxLength + 1 characters are read; the text must be shorter than maxLength
      size_t n = strnlen(text, (size_t)edit->maxLength + 1);
      return (int)n < edit->maxLength;
    }
    default: return 0;
  }
}

int CommitPercentText(const char* text, double* value) {
  int ok = 0;
  int v = ReadIntText(text, &ok, '%');
  if (!ok || v < 0 || v > 100) return -1;
  *value = v * 0.01;
  return 1;
}

int CommitLengthText(const char* text, double* value, double min, double max) {
  char limited[kNumberTextMax + 1];
  lstrcpynA(limited, text ? text : "", sizeof limited);
  const char* p = limited;
  while (Blank(*p)) ++p;
  if (!*p) return 0;
  double v = 0;
  if (ParseLength(limited, &v)) {
    if (v < min || v > max) return 0;
  } else if (!ReadRealText(limited, &v) || v < min || v > max) {
    return -1;
  }
  *value = v;
  return 1;
}

// ---- fields of a dialog ---------------------------------------------------------------------

void SetEditText(HWND dialog, int id, const char* text, int mode) {
  if (mode <= 0) SetDlgItemTextA(dialog, id, text);
  if (mode != 0) DrawDlgItemText(dialog, id, text, kDlgTextWindowBack | kDlgTextRight);
}

void SetPercentText(HWND dialog, int id, double value, int mode) {
  char text[32];
  FormatPercentText(value, text);
  SetEditText(dialog, id, text, mode);
}

void SetLengthText(HWND dialog, int id, double value, int mode) {
  char text[64];
  FormatLengthText(value, text);
  SetEditText(dialog, id, text, mode);
}

static void FieldText(HWND dialog, int id, char* buffer, int size) {
  buffer[0] = 0;
  GetDlgItemTextA(dialog, id, buffer, size);
}

int ReadDlgItemInt(HWND dialog, int id, int* ok, char terminator) {
  char text[kNumberTextMax + 1];
  FieldText(dialog, id, text, sizeof text);
  return ReadIntText(text, ok, terminator);
}

void SelectEditText(HWND dialog, int id) {
  SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
  SendDlgItemMessageA(dialog, id, EM_SCROLLCARET, 0, 0);
}

void ValidateActiveEdit(HWND dialog, int check) {
  if (!check) {
    ActiveEdit.valid = 0;
    SetFocus(GetDlgItem(dialog, kAwayControl));
    return;
  }
  char text[kDlgTextBuffer];
  int size = ActiveEdit.kind == kEditText && ActiveEdit.maxLength + 2 < (int)sizeof text
                 ? ActiveEdit.maxLength + 2
                 : kNumberTextMax + 1;
  FieldText(dialog, ActiveEdit.id, text, size);
  ActiveEdit.valid = CheckEditText(&ActiveEdit, text);
  if (ActiveEdit.valid) SetFocus(GetDlgItem(dialog, kAwayControl));
  else MessageBeep((UINT)-1);
}

static void ArmEdit(HWND dialog, int id, int kind) {
  ActiveEdit.id = id;
  ActiveEdit.kind = kind;
  ActiveEdit.valid = 1;
  SelectEditText(dialog, id);
}

int PercentEditNotify(HWND dialog, WPARAM notification, double* value) {
  int id = LOWORD(notification), code = HIWORD(notification);
  if (code == EN_SETFOCUS) {
    ActiveEdit.intMin = 0;
    ActiveEdit.intMax = 100;
    ArmEdit(dialog, id, kEditPercent);
    return 0;
  }
  if (code != EN_KILLFOCUS) return 0;
  ActiveEdit.id = 0;
  if (!ActiveEdit.valid) return -1;
  char text[kNumberTextMax + 1];
  FieldText(dialog, id, text, sizeof text);
  if (CommitPercentText(text, value) != 1) return -1;
  SetPercentText(dialog, id, *value, 0);
  return 1;
}

int LengthEditNotify(HWND dialog, WPARAM notification, double* value, double min, double max) {
  int id = LOWORD(notification), code = HIWORD(notification);
  if (code == EN_SETFOCUS) {
    ActiveEdit.realMin = min;
    ActiveEdit.realMax = max;
    ArmEdit(dialog, id, kEditReal);
    return 0;
  }
  if (code != EN_KILLFOCUS) return 0;
  ActiveEdit.id = 0;
  if (!ActiveEdit.valid) return -1;
  char text[kNumberTextMax + 1];
  FieldText(dialog, id, text, sizeof text);
  int result = CommitLengthText(text, value, min, max);
  if (result == 1) SetLengthText(dialog, id, *value, 0);
  return result;
}
