// Formatting with numbered placeholders: %1 to %4 name the arguments by position, and the
// type codes say how each argument is written. The caller's format is left as it is.
#include "core/core.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

const int kMaxArgs = 4;
const int kMaxPlaceholders = 6;

struct PositionArg {
  char letter;
  intptr_t number;   // d, i, u, x, X
  const char* text;  // s, S
};

bool IsNumberLetter(char c) {
  return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X';
}
bool IsTextLetter(char c) { return c == 's' || c == 'S'; }

}  // namespace

char* FormatByPositionV(const char* format, uint32_t typeCodes, va_list args, int* filled) {
  if (filled) *filled = 0;
  if (!format) return nullptr;

  // letters: highest non-zero byte first (%1), a zero byte ends the list
  char letters[kMaxArgs];
  int count = 0;
  {
    int shift = 24;
    while (shift >= 0 && ((typeCodes >> shift) & 0xFF) == 0) shift -= 8;
    for (; shift >= 0 && count < kMaxArgs; shift -= 8) {
      char c = (char)((typeCodes >> shift) & 0xFF);
      if (!c) break;
      letters[count++] = c;
    }
  }
  PositionArg arg[kMaxArgs];
  for (int k = 0; k < count; ++k) {
    arg[k].letter = letters[k];
    arg[k].number = 0;
    arg[k].text = nullptr;
    // an argument is a number or a text; the width is the caller's, not a fixed word
    if (IsTextLetter(letters[k]))
      arg[k].text = va_arg(args, const char*);
    else if (IsNumberLetter(letters[k]))
      arg[k].number = va_arg(args, int);
    else
      (void)va_arg(args, void*);
  }

  size_t len = strlen(format);
  if (len > 0 && format[len - 1] == '%') --len;  // a percent sign at the very end is cut off

  // Pass 1: collect the accepted placeholders and the room they reserve.
  int order[kMaxPlaceholders];
  int accepted = 0;
  size_t reserve = 0;
  size_t extraPercents = 0;
  for (size_t i = 0; i < len; ++i) {
    if (format[i] != '%') continue;
    char next = i + 1 < len ? format[i + 1] : 0;
    int k = next - '0';
    if (k >= 1 && k <= count && accepted < kMaxPlaceholders &&
        (IsNumberLetter(arg[k - 1].letter) || IsTextLetter(arg[k - 1].letter))) {
      order[accepted++] = k - 1;
      reserve += IsTextLetter(arg[k - 1].letter)
                     ? (arg[k - 1].text ? strlen(arg[k - 1].text) : 6) + 1
                     : 12;
      ++i;  // step over the digit
    } else {
      ++extraPercents;  // becomes a doubled percent sign
    }
  }

  if (filled) *filled = accepted;
  size_t size = len + reserve + extraPercents + 2;
  char* out = (char*)Allocate(size);
  if (!out) return nullptr;

  if (accepted == 0) {
    // copied, not printed: every lone percent sign stands doubled
    size_t o = 0;
    for (size_t i = 0; i < len; ++i) {
      out[o++] = format[i];
      if (format[i] == '%') out[o++] = '%';
    }
    out[o] = 0;
    return out;
  }

  // Pass 2: write literal text and the values in placeholder order.
  size_t o = 0;
  int used = 0;
  for (size_t i = 0; i < len; ++i) {
    if (format[i] != '%') {
      out[o++] = format[i];
      continue;
    }
    char next = i + 1 < len ? format[i + 1] : 0;
    int k = next - '0';
    if (used < accepted && k - 1 == order[used]) {
      const PositionArg& a = arg[order[used++]];
      int n;
      switch (a.letter) {
        case 'd': case 'i': n = snprintf(out + o, size - o, "%d", (int)a.number); break;
        case 'u': n = snprintf(out + o, size - o, "%u", (unsigned)a.number); break;
        case 'x': n = snprintf(out + o, size - o, "%x", (unsigned)a.number); break;
        case 'X': n = snprintf(out + o, size - o, "%X", (unsigned)a.number); break;
        default: n = snprintf(out + o, size - o, "%s", a.text ? a.text : "(null)"); break;
      }
      if (n > 0) o += (size_t)n < size - o ? (size_t)n : size - o - 1;
      ++i;
    } else {
      out[o++] = '%';  // doubled in the rewritten format, printed as one
    }
  }
  out[o] = 0;
  return out;
}

char* FormatByPosition(const char* format, uint32_t typeCodes, ...) {
  va_list args;
  va_start(args, typeCodes);
  char* text = FormatByPositionV(format, typeCodes, args);
  va_end(args);
  return text;
}
