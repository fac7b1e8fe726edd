// The option kinds: their values, defaults and text forms. Each kind writes its text into the
// shared OptionText buffer and reads its value back from a text; a text that is not a value of
// the kind leaves the value (or changes only the part the kind says) and is reported by the
// read as a trace line.
#include "core/core.h"

#include <ctype.h>
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// ---- helpers -----------------------------------------------------------------------------------

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

static const char* SkipBlanks(const char* p) {
  while (p && IsBlank(*p)) ++p;
  return p;
}


// Writes into OptionText, cut at its size.
static char* PutText(const char* format, ...) __attribute__((format(printf, 1, 2)));
static char* PutText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(OptionText, sizeof OptionText, format, args);
  va_end(args);
  return OptionText;
}

// "%lf" of a number into buffer (size bytes); a number too long for that form (beyond about
// 1e250) is written as "%.17g" so that it still reads back.
static void FormatReal(char* buffer, size_t size, double value) {
  int n = snprintf(buffer, size, "%lf", value);
  if (n < 0 || (size_t)n >= size) snprintf(buffer, size, "%.17g", value);
}

// The standard conversion to double at text; false when no finite number starts there.
static bool ParseReal(const char* text, double* value, const char** end) {
  if (!text) return false;
  char* stop;
  errno = 0;
  double v = strtod(text, &stop);
  if (end) *end = stop;
  if (stop == text || !isfinite(v) || errno == ERANGE) return false;
  *value = v;
  return true;
}

// A decimal number as the standard conversion reads it (leading blanks and a sign allowed);
// false when there is none or it does not fit into 32 bits.
static bool ParseInt32(const char* text, int32_t* value, const char** end) {
  if (!text) return false;
  char* stop;
  errno = 0;
  long long v = strtoll(text, &stop, 10);
  if (end) *end = stop;
  if (stop == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *value = (int32_t)v;
  return true;
}

// Whether the user's units can show the value: its text in them reads back (a value too
// large for the units' form gets their overflow mark, which reads as nothing). Without the
// units every finite value can be shown.
static bool UnitsCanShow(int unitKind, double value) {
  char text[kOptionTextSize];
  double back;
  if (!HookFormatItemValue(unitKind, text, value)) return true;
  return HookParseItemValue(unitKind, text, &back) != 0;
}

// A length in the user's length unit, else by the standard conversion; a value the units
// cannot show is not taken (it would be written back as a text no start reads).
static bool ParseLengthText(const char* text, double* value) {
  double v;
  if (!HookParseItemValue(kUnitLength, text, &v) && !ParseReal(text, &v, nullptr)) return false;
  if (v != kInfiniteLength && !UnitsCanShow(kUnitLength, v)) return false;
  *value = v;
  return true;
}

static void FormatLengthText(char* buffer, size_t size, double value) {
  char unit[kOptionTextSize];
  if (HookFormatItemValue(kUnitLength, unit, value))
    lstrcpynA(buffer, unit, (int)size);
  else
    FormatReal(buffer, size, value);
}

// ---- StrOption ---------------------------------------------------------------------------------

StrOption::StrOption(const char* sectionName, const char* keyName, const char* text)
    : Option(sectionName, keyName), value(nullptr) {
  FromText(text);
}

StrOption::~StrOption() { FreeLasting(value); }

char* StrOption::ToText() { return PutText("%s", value ? value : ""); }

bool StrOption::FromText(const char* text) {
  if (text && value && lstrcmpiA(text, value) == 0) return true;
  FreeLasting(value);
  value = CopyLastingText(text);
  return true;
}

const char* StrOption::Get() {
  Read();
  return value;
}

void StrOption::Set(const char* text) {
  FromText(text);
  modified = 1;
}

// ---- the three two-word kinds ------------------------------------------------------------------

// Sets value from one of the two words; anything but the first word gives false. Returns
// whether the text was one of the two words.
static bool ReadWord(const char* text, const char* on, const char* off, uint8_t* value) {
  if (!text) text = "";
  *value = lstrcmpiA(text, on) == 0;
  return *value || lstrcmpiA(text, off) == 0;
}

BoolOption::BoolOption(const char* s, const char* k, bool v) : Option(s, k), value(v) {}
char* BoolOption::ToText() { return PutText("%s", value ? "true" : "false"); }
bool BoolOption::FromText(const char* text) { return ReadWord(text, "true", "false", &value); }
bool BoolOption::Get() {
  Read();
  return value != 0;
}
void BoolOption::Set(bool on) {
  value = on;
  modified = 1;
}

YesNoOption::YesNoOption(const char* s, const char* k, bool v) : Option(s, k), value(v) {}
char* YesNoOption::ToText() { return PutText("%s", value ? "yes" : "no"); }
bool YesNoOption::FromText(const char* text) { return ReadWord(text, "yes", "no", &value); }
bool YesNoOption::Get() {
  Read();
  return value != 0;
}
void YesNoOption::Set(bool on) {
  value = on;
  modified = 1;
}

OnOffOption::OnOffOption(const char* s, const char* k, bool v) : Option(s, k), value(v) {}
char* OnOffOption::ToText() { return PutText("%s", value ? "on" : "off"); }
bool OnOffOption::FromText(const char* text) { return ReadWord(text, "on", "off", &value); }
bool OnOffOption::Get() {
  Read();
  return value != 0;
}
void OnOffOption::Set(bool on) {
  value = on;
  modified = 1;
}

// ---- numbers -----------------------------------------------------------------------------------

IntOption::IntOption(const char* s, const char* k, int32_t v) : Option(s, k), value(v) {}
char* IntOption::ToText() { return PutText("%d", (int)value); }
bool IntOption::FromText(const char* text) { return ParseInt32(text, &value, nullptr); }
int32_t IntOption::Get() {
  Read();
  return value;
}
void IntOption::Set(int32_t v) {
  value = v;
  modified = 1;
}

HexOption::HexOption(const char* s, const char* k, uint32_t v) : Option(s, k), value(v) {}
char* HexOption::ToText() { return PutText("%x", (unsigned)value); }
bool HexOption::FromText(const char* text) {
  const char* p = SkipBlanks(text);
  if (!p || !isxdigit((unsigned char)*p)) return false;
  char* stop;
  errno = 0;
  unsigned long long v = strtoull(p, &stop, 16);
  if (errno == ERANGE || v > UINT32_MAX) return false;
  value = (uint32_t)v;
  return true;
}
uint32_t HexOption::Get() {
  Read();
  return value;
}
void HexOption::Set(uint32_t v) {
  value = v;
  modified = 1;
}

RealOption::RealOption(const char* s, const char* k, double v) : Option(s, k), value(v) {}
char* RealOption::ToText() {
  FormatReal(OptionText, sizeof OptionText, value);
  return OptionText;
}
bool RealOption::FromText(const char* text) { return ParseReal(text, &value, nullptr); }
double RealOption::Get() {
  Read();
  return value;
}
void RealOption::Set(double v) {
  value = v;
  modified = 1;
}

LengthOption::LengthOption(const char* s, const char* k, double v) : Option(s, k), value(v) {}
char* LengthOption::ToText() {
  if (value == kInfiniteLength) return PutText("inf");
  FormatLengthText(OptionText, sizeof OptionText, value);
  return OptionText;
}
bool LengthOption::FromText(const char* text) {
  if (!text) return false;
  if (lstrcmpiA(text, "inf") == 0) {
    value = kInfiniteLength;
    return true;
  }
  return ParseLengthText(text, &value);
}
double LengthOption::Get() {
  Read();
  return value;
}
void LengthOption::Set(double v) {
  value = v;
  modified = 1;
}

AngleOption::AngleOption(const char* s, const char* k, double v) : Option(s, k), value(v) {}
char* AngleOption::ToText() {
  char unit[kOptionTextSize];
  if (HookFormatItemValue(kUnitAngle, unit, value))
    lstrcpynA(OptionText, unit, sizeof OptionText);
  else
    FormatReal(OptionText, sizeof OptionText, value);
  return OptionText;
}
bool AngleOption::FromText(const char* text) {
  if (!text) return false;
  double v;
  if (!HookParseItemValue(kUnitAngle, text, &v) && !ParseReal(text, &v, nullptr)) return false;
  if (!UnitsCanShow(kUnitAngle, v)) return false;
  value = v;
  return true;
}
double AngleOption::Get() {
  Read();
  return value;
}
void AngleOption::Set(double v) {
  value = v;
  modified = 1;
}

PercentOption::PercentOption(const char* s, const char* k, double v) : Option(s, k), value(v) {}
char* PercentOption::ToText() {
  int n = snprintf(OptionText, sizeof OptionText, "%3.1lf%%", value);
  if (n < 0 || n >= (int)sizeof OptionText) PutText("%.17g%%", value);
  return OptionText;
}
bool PercentOption::FromText(const char* text) {
  double v;
  if (!ParseReal(text, &v, nullptr)) return false;  // a trailing "%" ends the number
  value = v < 0 ? 0.5 : v;
  return true;
}
double PercentOption::Get() {
  Read();
  return value;
}
void PercentOption::Set(double v) {
  value = v;
  modified = 1;
}

// ---- Pnt3dOption and RectOption ----------------------------------------------------------------

Pnt3dOption::Pnt3dOption(const char* s, const char* k, double x, double y, double z)
    : Option(s, k), value{x, y, z} {}

char* Pnt3dOption::ToText() {
  char part[3][kOptionTextSize];
  for (int i = 0; i < 3; ++i) FormatLengthText(part[i], sizeof part[i], value[i]);
  return PutText("%s,%s,%s", part[0], part[1], part[2]);
}

// Three lengths, each in the user's length unit from the current position or by the standard
// conversion; blanks are skipped, a comma and the blanks behind it separate the values. The
// value changes only when all three are read.
bool Pnt3dOption::FromText(const char* text) {
  if (!text) return false;
  double v[3];
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    p = SkipBlanks(p);
    const char* at = p;
    if (!HookParseItemValueAt(kUnitLength, 0, &at, &v[i]) || at == p) {
      if (!ParseReal(p, &v[i], &at)) return false;
    }
    if (!UnitsCanShow(kUnitLength, v[i])) return false;
    p = SkipBlanks(at);
    if (*p == ',') p = SkipBlanks(p + 1);
  }
  memcpy(value, v, sizeof value);
  return true;
}

const double* Pnt3dOption::Get() {
  Read();
  return value;
}

void Pnt3dOption::Set(const double values[3]) {
  memcpy(value, values, sizeof value);
  modified = 1;
}

RectOption::RectOption(const char* s, const char* k, int32_t a, int32_t b, int32_t c, int32_t d)
    : Option(s, k), value{a, b, c, d} {}

char* RectOption::ToText() {
  return PutText("%d, %d, %d, %d", (int)value[0], (int)value[1], (int)value[2], (int)value[3]);
}

// As "%d,%d,%d,%d": blanks before each number, a comma right behind each of the first three.
bool RectOption::FromText(const char* text) {
  int32_t v[4];
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    if (!ParseInt32(p, &v[i], &p)) return false;
    if (i < 3) {
      if (*p != ',') return false;
      ++p;
    }
  }
  memcpy(value, v, sizeof value);
  return true;
}

const int32_t* RectOption::Get() {
  Read();
  return value;
}

void RectOption::Set(const int32_t values[4]) {
  memcpy(value, values, sizeof value);
  modified = 1;
}

// ---- the colour kinds --------------------------------------------------------------------------

// Event 0 reads the option, event 3 marks it modified.
static void NotifyOption(Option* option, int event) {
  if (event == kColorBeforeRead)
    option->Read();
  else if (event == kColorAfterChange)
    option->modified = 1;
}

ColorOption::ColorOption(const char* s, const char* k, uint32_t word)
    : Option(s, k), color{this, word} {}
char* ColorOption::ToText() {
  color.ToText(OptionText);
  return OptionText;
}
bool ColorOption::FromText(const char* text) { return color.FromText(text) != nullptr; }
void ColorOption::Notify(int event) { NotifyOption(this, event); }

TwoColorOption::TwoColorOption(const char* s, const char* k, uint32_t a, uint32_t b)
    : Option(s, k), first{this, a}, second{this, b} {}

char* TwoColorOption::ToText() {
  char* p = first.ToText(OptionText);
  p[0] = p[1] = ' ';
  second.ToText(p + 2);
  return OptionText;
}

// When only the first colour can be read, the second becomes its complement in the first
// colour's kind.
bool TwoColorOption::FromText(const char* text) {
  const char* p = first.FromText(text);
  if (!p) return false;
  if (second.FromText(p)) return true;
  ColorValue complement = {nullptr, 0};
  complement.word = first.word;
  uint32_t rgb = complement.GetRGB() & 0xFFFFFF;
  complement.Set(0xFFFFFF - rgb);
  second.word = complement.word;
  return true;
}

void TwoColorOption::Notify(int event) { NotifyOption(this, event); }

ShadeOption::ShadeOption(const char* s, const char* k)
    : Option(s, k), first{this, 0}, second{this, 0}, name(nullptr) {}

ShadeOption::ShadeOption(const char* s, const char* k, uint32_t a, uint32_t b, const char* n)
    : Option(s, k), first{this, a}, second{this, b}, name(CopyLastingText(n)) {}

ShadeOption::~ShadeOption() { FreeLasting(name); }

char* ShadeOption::ToText() {
  char colours[2 * kColorTextSize + 2];
  char* p = first.ToText(colours);
  *p++ = ',';
  *p++ = ' ';
  second.ToText(p);
  return PutText("%s  %s", colours, name ? name : kDefaultSurfaceName);
}

// First colour, second colour (when it cannot be read only the first has changed), then the
// rest after blanks is the surface name.
bool ShadeOption::FromText(const char* text) {
  const char* p = first.FromText(text);
  if (!p) return false;
  p = second.FromText(p);
  if (!p) return false;
  p = SkipBlanks(p);
  FreeLasting(name);
  name = *p ? CopyLastingText(p) : nullptr;
  return true;
}

void ShadeOption::Notify(int event) { NotifyOption(this, event); }

const char* ShadeOption::GetName() {
  Read();
  return name;
}

// ---- RefShadeOption ----------------------------------------------------------------------------

RefShadeOption::RefShadeOption(const char* s, const char* k, int32_t v) : Option(s, k), value(v) {}

char* RefShadeOption::ToText() { return PutText("shade%d", (int)value + 1); }

// "shade%d" counted from 1; a number outside the shade table gives shade 0.
bool RefShadeOption::FromText(const char* text) {
  int32_t n;
  if (!text || strncmp(text, "shade", 5) != 0 || !ParseInt32(text + 5, &n, nullptr)) return false;
  value = n >= 1 && n <= HookShadeCount() ? n - 1 : 0;
  return true;
}

int32_t RefShadeOption::Get() {
  Read();
  return value;
}

void RefShadeOption::Set(int32_t v) {
  value = v;
  modified = 1;
}

// ---- PathOption --------------------------------------------------------------------------------

// The resolved path in a lasting block, so that an option can keep it; null like
// ResolvePathEx.
static char* ResolveForOption(const char* path, int deferRelative, int trailingBackslash) {
  char buffer[MAX_PATH];
  char* r = ResolvePathEx(path, buffer, sizeof buffer, deferRelative, trailingBackslash);
  if (!r) return nullptr;
  if (r == buffer) return CopyLastingText(r);
  char* copy = CopyLastingText(r);
  Free(r);
  return copy;
}

PathOption::PathOption(const char* s, const char* k, const char* text, bool isFolder)
    : Option(s, k), folder(isFolder), path(nullptr), resolved(nullptr) {
  FromText(text);
}

PathOption::~PathOption() { FreePaths(); }

void PathOption::FreePaths() {
  if (resolved != path) FreeLasting(resolved);
  FreeLasting(path);
  path = resolved = nullptr;
}

char* PathOption::ToText() { return PutText("%s", path ? path : ""); }

// A ".\" path met while no ini file is set (the options are still being made) is resolved on
// first use instead.
bool PathOption::FromText(const char* text) {
  FreePaths();
  if (!text) return true;
  resolved = ResolveForOption(text, GetIniFileName() == nullptr, folder);
  path = resolved && strcmp(resolved, text) == 0 ? resolved : CopyLastingText(text);
  return true;
}

const char* PathOption::GetPath() {
  Read();
  if (!resolved && path) resolved = ResolveForOption(path, 0, folder);
  return resolved;
}

const char* PathOption::GetRawPath() {
  GetPath();
  return path;
}

void PathOption::Set(const char* text) {
  FromText(text);
  modified = 1;
}
