// Values of panel items in the user's units: the unit code table, the resolution of an item's
// current template, writing a value through a template (decimals, whole numbers, fractions of
// powers of two, several placeholders in their own units) and reading typed sums of numbers
// with unit suffixes. Every text is written into a bounded buffer: a magnitude that a template
// cannot show becomes a row of "#", and a typed value that could not be shown is refused.
#include "panels/panels.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

const UnitCode UnitCodeTable[kUnitCodeCount] = {
    {0x9F, "", 1.0},
    {0x81, "mm", 1000.0},
    {0x83, "cm", 100.0},
    {0x82, "dm", 10.0},
    {0x85, "km", 0.001},
    {0x86, "ft", 3.2808337791663327},
    {0x87, "in", 39.37000534999599},
    {0x88, "yd", 1.0936112597221108},
    {0x09, "ml", 0.0006213700339330175},
    {0x84, "m", 1.0},
    {0x86, "'", 3.2808337791663327},
    {0x87, "\"", 39.37000534999599},
    {0x91, "\xB0", 1.0},
    {0x15, "gd", 1.1111111111111112},
    {0x12, "md", 60.0},
    {0x13, "sd", 3600.0},
    {0x91, "d", 1.0},
    {0x92, "'", 60.0},
    {0x93, "\"", 3600.0},
    {0x94, "r", 0.017453292519943295},
    {0x95, "g", 1.1111111111111112},
};
static const int kFeetEntry = 10;
static const double kLargestWhole = 2147483647.0;  // whole parts are written as 32-bit numbers

static const UnitCode* FindCode(int code) {
  for (const UnitCode& u : UnitCodeTable)
    if ((u.code & 0x7F) == (code & 0x1F)) return &u;
  return nullptr;
}

double GetUnitFactor(int code) {
  const UnitCode* u = FindCode(code);
  return u ? u->factor : 1.0;
}

const char* GetUnitSuffix(int code) {
  const UnitCode* u = FindCode(code);
  return u ? u->suffix : "";
}

// The factor of a unit code byte, squared for areas and cubed for volumes; 0 when unknown.
static double CodeFactor(uint8_t code) {
  const UnitCode* u = FindCode(code);
  if (!u) return 0;
  double f = u->factor;
  if (code & kCodeSquared) return f * f;
  if (code & kCodeCubed) return f * f * f;
  return f;
}

UnitType* FindUnitType(int16_t id) {
  for (UnitType* t = Config.unitTypes; t; t = t->next)
    if (t->id == id) return t;
  return nullptr;
}

static NumberFormat* FindFormatOf(int16_t unitType) {
  for (NumberFormat* f = Config.formats; f; f = f->next)
    if (f->unitType == unitType) return f;
  return nullptr;
}

bool ResolveItemFormat(int32_t id, const char** templ, const uint8_t** codes, int* precision) {
  PanelItem* item = FindItem(id);
  if (!item || item->type != kItemValue || item->group == 0) return false;
  UnitType* type = FindUnitType(item->group);
  if (!type) return false;
  UnitEntry* unit = type->units;
  while (unit && unit->key < type->currentKey) unit = unit->next;
  NumberFormat* format = FindFormatOf(type->id);
  if (!unit || !format) return false;
  for (FormatEntry* e = format->entries; e; e = e->next)
    if (e->unitKey == type->currentKey) {
      if (!e->templ) return false;
      *templ = e->templ;
      *codes = unit->codes;
      *precision = e->precision;
      return true;
    }
  return false;
}

// ---- templates -----------------------------------------------------------------------------------

enum PlaceKind { kWhole, kDecimal, kFraction };
struct Placeholder {
  int width;
  PlaceKind kind;
  int defaults;  // decimals, or the power of two of the denominator; -1 none given
};

// Reads a placeholder that starts at "<"; returns the position after it ("<" ... ">" or the end).
static const char* ReadPlaceholder(const char* p, Placeholder* ph) {
  ++p;
  ph->width = 0;
  while (*p >= '0' && *p <= '9') {
    if (ph->width < 1000) ph->width = ph->width * 10 + (*p - '0');
    ++p;
  }
  ph->kind = *p == '.' ? kDecimal : *p == '/' ? kFraction : kWhole;
  ph->defaults = -1;
  if (ph->kind != kWhole) {
    ++p;
    int digits = 0, v = 0;
    while (digits < 2 && *p >= '0' && *p <= '9') {
      v = v * 10 + (*p++ - '0');
      ++digits;
    }
    if (digits) {
      if (ph->kind == kDecimal) {
        ph->defaults = v;
      } else {
        int power = 0;
        while (v >= 2) {
          v /= 2;
          ++power;
        }
        ph->defaults = power;
      }
    }
  }
  while (*p && *p != '>') ++p;
  return *p ? p + 1 : p;
}

// The half of the last written step of a template, added before truncation so that whole and
// fraction parts round; 0 when a decimal placeholder rounds by itself.
static double RoundingHalfStep(const char* templ, const uint8_t* codes, int precision) {
  double divisor = 1.0;
  int next = 0;
  for (const char* p = templ; *p;) {
    if (*p != '<') {
      ++p;
      continue;
    }
    Placeholder ph;
    p = ReadPlaceholder(p, &ph);
    uint8_t code = next < 5 ? codes[next] : 0;
    if (code) {
      ++next;
      double f = CodeFactor(code);
      if (f) divisor = f;
    }
    if (ph.kind == kDecimal) return 0;
    if (ph.kind == kFraction) divisor *= precision < 1 ? 1 : (double)(1 << (precision > 30 ? 30 : precision));
  }
  return 0.5 / divisor;
}

// A bounded text under construction.
struct BoundedText {
  char* text;
  int size;
  int len;
  bool overflow;
};
static void Put(BoundedText* o, const char* s, int n) {
  if (o->overflow || o->len + n >= o->size) {
    o->overflow = true;
    return;
  }
  memcpy(o->text + o->len, s, (size_t)n);
  o->len += n;
  o->text[o->len] = 0;
}
static void Putf(BoundedText* o, const char* format, int width, int precision, double v, int whole) {
  char part[kValueTextSize];
  int n = whole ? snprintf(part, sizeof part, format, width, (int)v)
                : snprintf(part, sizeof part, format, width, precision, v);
  if (n < 0 || n >= (int)sizeof part) {
    o->overflow = true;
    return;
  }
  Put(o, part, n);
}

// Writes the value through the template; false when it does not fit the text or a whole part
// is too large to write.
static bool WriteTemplate(const char* templ, const uint8_t* codes, int p, double value,
                          char* text, int size) {
  if (!isfinite(value)) return false;
  BoundedText o = {text, size, 0, false};
  text[0] = 0;
  double half = RoundingHalfStep(templ, codes, p);
  double v = value;
  if (v > 1e-8) v += 1e-8;
  else if (v < -1e-8) v -= 1e-8;
  v = v >= 0 ? v + half : v - half;
  double previousFactor = 1.0, ratio = 1.0;
  int next = 0, placeholders = 0;
  for (const char* t = templ; *t && !o.overflow;) {
    if (*t != '<') {
      Put(&o, t++, 1);
      continue;
    }
    Placeholder ph;
    t = ReadPlaceholder(t, &ph);
    uint8_t code = next < 5 ? codes[next] : 0;
    if (code) {
      ++next;
      double f = CodeFactor(code);
      if (f) {
        ratio = f / previousFactor;
        previousFactor = f;
      }
    }
    v *= ratio;
    bool first = placeholders++ == 0;
    if (ph.kind == kDecimal) {
      if (fabs(v) >= 1e15) return false;
      Putf(&o, "%*.*lf", ph.width + p + 1, p, v, 0);
      continue;
    }
    bool negative = v < 0;
    double magnitude = fabs(v);
    if (ph.kind == kWhole) {
      if (magnitude >= kLargestWhole) return false;
      double whole = floor(magnitude);
      int start = o.len;
      Putf(&o, "%*d", ph.width, 0, whole, 1);
      v = magnitude - whole < 0 ? 0 : magnitude - whole;
      if (negative && !o.overflow) {
        int digit = start;
        while (digit < o.len && text[digit] == ' ') ++digit;
        if (digit > start) {
          text[digit - 1] = '-';
        } else {
          Put(&o, " ", 1);  // room for the shift
          if (o.overflow) break;
          memmove(text + start + 1, text + start, (size_t)(o.len - start - 1));
          text[start] = '-';
        }
      }
      continue;
    }
    // a fraction placeholder
    double d = p < 1 ? 1 : (double)(1 << (p > 30 ? 30 : p));
    if (magnitude * d >= kLargestWhole) return false;
    int n = (int)(magnitude * d);
    int dn = (int)d;
    int fieldStart = o.len;
    if (negative) Put(&o, "-", 1);
    int whole = n / dn;
    if (!(whole == 0 && !first && (code & 0x1F) == 7)) Putf(&o, "%*d", ph.width, 0, whole, 1);
    int num = n % dn;
    if (p > 0 && num != 0) {
      while (num % 2 == 0 && dn % 2 == 0) {
        num /= 2;
        dn /= 2;
      }
      char part[32];
      int k = snprintf(part, sizeof part, " %d/%d", num, dn);
      Put(&o, part, k);
    }
    v = 0;
    if (o.len == fieldStart) {
      // nothing written: the text ends here, without a hyphen right before the field
      if (o.len > 0 && text[o.len - 1] == '-') text[--o.len] = 0;
      return !o.overflow;
    }
  }
  return !o.overflow;
}

static void WriteOverflowMark(char* buffer) { strcpy(buffer, "#######"); }

int FormatItemValue(int32_t id, char* buffer, double value) {
  const char* templ;
  const uint8_t* codes;
  int p;
  if (!ResolveItemFormat(id, &templ, &codes, &p)) return 0;
  char text[kValueTextSize];
  if (WriteTemplate(templ, codes, p, value, text, sizeof text)) strcpy(buffer, text);
  else WriteOverflowMark(buffer);
  return 1;
}

int GetWidestValueText(int32_t id, char* buffer) {
  PanelItem* item = FindItem(id);
  if (!item || item->group == 0) return 0;
  NumberFormat* format = FindFormatOf(item->group);
  if (!format) return 0;
  int longest = -1;
  for (FormatEntry* e = format->entries; e; e = e->next) {
    if (!e->templ) continue;
    char sample[kValueTextSize];
    BoundedText o = {sample, (int)sizeof sample, 0, false};
    sample[0] = 0;
    for (const char* t = e->templ; *t && !o.overflow;) {
      if (*t != '<') {
        Put(&o, t++, 1);
        continue;
      }
      Placeholder ph;
      t = ReadPlaceholder(t, &ph);
      int nines = ph.width + (ph.kind == kDecimal ? 3 : ph.kind == kFraction ? 4 : 0);
      for (int k = 0; k < nines && !o.overflow; ++k) Put(&o, "9", 1);
      if (ph.kind == kDecimal) Put(&o, ".", 1);
      if (ph.kind == kFraction) Put(&o, " /", 2);
    }
    if (o.len > longest && o.len > 0) {
      longest = o.len;
      strcpy(buffer, sample);
    }
  }
  return 1;
}

int GetItemFormatKind(int32_t id) {
  const char* templ;
  const uint8_t* codes;
  int p;
  if (!ResolveItemFormat(id, &templ, &codes, &p)) return -1;
  uint8_t c = codes[0];
  if (c == kCodePlain) return 0;
  if (c & kCodeCubed) return 3;
  if (c & kCodeSquared) return 2;
  if (c & 0x10) return 4;
  return 1;
}

// ---- parsing -----------------------------------------------------------------------------------

struct ParseState {
  const uint8_t* codes;
  int next;   // position in the code list
  uint8_t c;  // the current unit code
};

static void AdvanceCodes(ParseState* s, uint8_t used, bool bySuffix) {
  if (bySuffix) {
    int k = s->next;
    while (k < 5 && s->codes[k] && s->codes[k] != used) ++k;
    s->next = k < 5 && s->codes[k] ? k + 1 : 5;
  } else {
    ++s->next;
  }
  if (s->next < 5 && s->codes[s->next]) {
    s->c = s->codes[s->next];
  } else {
    uint8_t family = (uint8_t)(used & 0x1F);
    s->c = family == kCodePlain ? kCodePlain : (family & 0x10) ? 0x17 : 0x0F;
  }
}

static bool IsEnd(char ch, bool stream) { return !ch || (!stream && (ch == '#' || ch == '\t')); }
static bool IsBlank(char ch, bool stream) { return ch == ' ' || (stream && ch == '\t'); }
static const char* SkipBlanks(const char* p, bool stream) {
  while (IsBlank(*p, stream)) ++p;
  return p;
}
static bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Reads digits into a double; the count of digits goes to count.
static const char* ReadDigits(const char* p, double* v, int* count) {
  *v = 0;
  *count = 0;
  while (IsDigit(*p)) {
    *v = *v * 10 + (*p++ - '0');
    ++*count;
  }
  return p;
}

// The unit suffix at p for the current code: the table entry, or null.
static const UnitCode* MatchSuffix(const ParseState& s, const char* p, bool stream) {
  int family = (s.c >> 4) & 7;
  bool plain = (s.c & 0x1F) == kCodePlain;
  for (const UnitCode& u : UnitCodeTable) {
    if (!(u.code & 0x80) || ((u.code >> 4) & 7) != family) continue;
    bool entryPlain = (u.code & 0x1F) == kCodePlain;
    if (plain != entryPlain) continue;
    size_t n = strlen(u.suffix);
    if (n == 0) {
      if (IsEnd(*p, stream)) return &u;
      continue;
    }
    if (strncmp(p, u.suffix, n) == 0) return &u;
  }
  return nullptr;
}

// The shared reader: stream mode stops at what cannot continue instead of failing.
static int ParseUnits(const uint8_t* codes, const char** cursor, double* value, bool stream,
                      char separator) {
  const char* p = *cursor;
  ParseState s = {codes, 0, codes[0]};
  double result = 0, term = 0;
  int sign = 1, n = 0;
  const char* used = p;  // the first character not used
  p = SkipBlanks(p, stream);
  bool ok = true;
  while (!IsEnd(*p, stream)) {
    const char* tokenStart = p;
    if (*p == '+' || *p == '-') {
      if (stream && n > 0) break;
      if (n > 0) {
        result += sign * term;
        term = 0;
      }
      sign = *p == '-' ? -1 : 1;
      ++p;
    }
    if (!IsDigit(*p) && *p != separator) {
      if (stream) p = tokenStart;
      ok = false;
      break;
    }
    double number, part;
    int digits, partDigits;
    p = ReadDigits(p, &number, &digits);
    bool wholeOnly = true;
    if (*p == separator) {
      ++p;
      double weight = 0.1;
      while (IsDigit(*p)) {
        number += (*p++ - '0') * weight;
        weight /= 10;
        ++digits;
      }
      wholeOnly = false;
    } else if (*p == '/' && digits) {
      p = ReadDigits(p + 1, &part, &partDigits);
      if (!partDigits || part == 0) {
        ok = false;
        break;
      }
      number /= part;
      wholeOnly = false;
    }
    if (!digits) {
      ok = false;
      break;
    }
    p = SkipBlanks(p, stream);
    bool stopAfter = false;  // stream: a number right after a decimal or fraction number
    if (IsDigit(*p)) {
      if (!wholeOnly) {
        if (!stream) {
          ok = false;
          break;
        }
        stopAfter = true;
      } else {
        // a proper fraction after a whole number: digits "/" digits
        double numerator, denominator;
        p = ReadDigits(p, &numerator, &partDigits);
        if (*p != '/') {
          if (stream) p = tokenStart;
          ok = false;
          break;
        }
        p = ReadDigits(p + 1, &denominator, &partDigits);
        if (!partDigits || denominator == 0) {
          if (stream) p = tokenStart;
          ok = false;
          break;
        }
        number += numerator / denominator;
        p = SkipBlanks(p, stream);
      }
    }
    const UnitCode* unit = MatchSuffix(s, p, stream);
    if (unit) {
      p += strlen(unit->suffix);
      if (unit == &UnitCodeTable[kFeetEntry]) {
        p = SkipBlanks(p, stream);
        if (*p == '-') ++p;
      }
      AdvanceCodes(&s, (uint8_t)(unit->code & 0x1F), true);
    } else {
      for (const UnitCode& u : UnitCodeTable)
        if ((u.code & 0x7F) == s.c) {
          unit = &u;
          break;
        }
      if (!unit) {
        if (stream) p = tokenStart;
        ok = false;
        break;
      }
      AdvanceCodes(&s, (uint8_t)(unit->code & 0x1F), false);
    }
    term += number / unit->factor;
    ++n;
    p = SkipBlanks(p, stream);
    used = p;
    if (stopAfter) break;
  }
  result += sign * term;
  *value = result;
  if (stream) {
    *cursor = n > 0 ? (ok ? p : used) : *cursor;
    return n > 0;
  }
  *cursor = p;
  return ok && n > 0;
}

int ParseItemValue(int32_t id, const char* text, double* value) {
  *value = 0;
  const char* templ;
  const uint8_t* codes;
  int p;
  if (!text || !ResolveItemFormat(id, &templ, &codes, &p)) return 0;
  const char* at = text;
  if (!ParseUnits(codes, &at, value, false, '.')) return 0;
  char check[kValueTextSize];
  return WriteTemplate(templ, codes, p, *value, check, sizeof check) ? 1 : 0;
}

int ParseItemValueAt(int32_t id, int separator, const char** cursor, double* value) {
  *value = 0;
  const char* templ;
  const uint8_t* codes;
  int p;
  if (!cursor || !*cursor || !ResolveItemFormat(id, &templ, &codes, &p)) return 0;
  const char* at = *cursor;
  if (!ParseUnits(codes, &at, value, true, separator ? (char)separator : '.')) return 0;
  char check[kValueTextSize];
  if (!WriteTemplate(templ, codes, p, *value, check, sizeof check)) {
    *value = 0;
    return 0;
  }
  *cursor = at;
  return 1;
}

