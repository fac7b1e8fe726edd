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

// The argument index (0 to count - 1) that the character after a percent sign names when it
// makes an accepted placeholder, else -1. accepted: placeholders accepted before this one.
int AcceptedArg(char digit, int count, int accepted, const PositionArg* arg) {
  int k = digit - '0';
  if (k < 1 || k > count || accepted >= kMaxPlaceholders) return -1;
  char letter = arg[k - 1].letter;
  return IsNumberLetter(letter) || IsTextLetter(letter) ? k - 1 : -1;
}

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

  // Pass 1: count the accepted placeholders and the room they reserve. A percent sign that
  // starts no accepted placeholder stands for a literal percent sign in place of itself and
  // the character after it (the two become "%%").
  int accepted = 0;
  size_t reserve = 0;
  size_t lonePercents = 0;  // a percent sign with nothing after it
  for (size_t i = 0; i < len; ++i) {
    if (format[i] != '%') continue;
    if (i + 1 >= len) {
      ++lonePercents;
      continue;
    }
    int k = AcceptedArg(format[i + 1], count, accepted, arg);
    if (k >= 0) {
      ++accepted;
      reserve += IsTextLetter(arg[k].letter) ? (arg[k].text ? strlen(arg[k].text) : 6) + 1 : 12;
    }
    ++i;  // step over the second character
  }

  if (filled) *filled = accepted;
  size_t size = len + reserve + lonePercents + 2;
  char* out = (char*)Allocate(size);
  if (!out) return nullptr;

  if (accepted == 0) {
    // copied, not printed: every rejected placeholder stands as a doubled percent sign
    size_t o = 0;
    for (size_t i = 0; i < len; ++i) {
      out[o++] = format[i];
      if (format[i] != '%') continue;
      out[o++] = '%';
      ++i;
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
    int k = i + 1 < len ? AcceptedArg(format[i + 1], count, used, arg) : -1;
    ++i;
    if (k < 0) {
      out[o++] = '%';  // doubled in the rewritten format, printed as one
      continue;
    }
    ++used;
    const PositionArg& a = arg[k];
    int n;
    switch (a.letter) {
      case 'd': case 'i': n = snprintf(out + o, size - o, "%d", (int)a.number); break;
      case 'u': n = snprintf(out + o, size - o, "%u", (unsigned)a.number); break;
      case 'x': n = snprintf(out + o, size - o, "%x", (unsigned)a.number); break;
      case 'X': n = snprintf(out + o, size - o, "%X", (unsigned)a.number); break;
      default: n = snprintf(out + o, size - o, "%s", a.text ? a.text : "(null)"); break;
    }
    if (n > 0) o += (size_t)n < size - o ? (size_t)n : size - o - 1;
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
