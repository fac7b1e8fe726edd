// Colour values: a 32-bit colour word holding RGB, a Coloroid colour code or a Coloroid triple,
// with an optional owner told before and after every read and change. Reads convert between
// the forms through the Coloroid colour system; the text form is "r, g, b" or "(h, s, l)".
// The record itself is core's (core/core.h), since core's colour options hold it.
#include "colour/colour.h"

#include "core/core.h"

#include <stdio.h>
#include <stdlib.h>

// Stands in for a code or triple that the Coloroid routines reject: hue 10, T 0, V 5.
static const int kFallbackHue = 10, kFallbackT = 0, kFallbackV = 5;

static uint32_t Kind(uint32_t word) { return word & kColorKindMask; }

// Hue number, saturation and lightness of a code or triple word; the fallback triple for a
// code outside the table.
static void TripleParts(uint32_t word, int* hue, int* t, int* v) {
  if (Kind(word) == kColorTriple) {
    *hue = (int)(word & 0xFF);
    *t = (int)(word >> 8 & 0xFF);
    *v = (int)(word >> 16 & 0xFF);
  } else if (!SplitColoroidCode((ColorCode)(word & 0xFFFFFF), hue, t, v)) {
    *hue = kFallbackHue;
    *t = kFallbackT;
    *v = kFallbackV;
  }
}

// The conversions without notifications.
static uint32_t RGBOf(uint32_t word) {
  uint32_t kind = Kind(word);
  if (kind != kColorCode && kind != kColorTriple) return word;
  int hue, t, v, rgb[3];
  TripleParts(word, &hue, &t, &v);
  if (!TripleToRGB(hue, t, v, nullptr, rgb, nullptr)) return RGBWord(0, 0, 0);
  return RGBWord(rgb[0], rgb[1], rgb[2]);
}

static int RGBParts(uint32_t word, int rgb[3]) {
  rgb[0] = (int)(word & 0xFF);
  rgb[1] = (int)(word >> 8 & 0xFF);
  rgb[2] = (int)(word >> 16 & 0xFF);
  return 1;
}

static uint32_t CodeOf(uint32_t word) {
  uint32_t kind = Kind(word);
  if (kind == kColorCode) return word & 0xFFFFFF;
  ColorCode code = 0;
  if (kind == kColorTriple) {
    int hue, t, v;
    TripleParts(word, &hue, &t, &v);
    if (!ColoroidCodeFromHue(&code, hue, t, v))
      ColoroidCodeFromHue(&code, kFallbackHue, kFallbackT, kFallbackV);
    return (uint32_t)code;
  }
  int rgb[3];
  RGBParts(word, rgb);
  RGBToColoroid(rgb, nullptr, nullptr, nullptr, &code, nullptr);
  return (uint32_t)code;
}

static uint32_t TripleOf(uint32_t word) {
  uint32_t kind = Kind(word);
  if (kind == kColorTriple) return word;
  int hue, t, v;
  if (kind == kColorCode) {
    TripleParts(word, &hue, &t, &v);
  } else {
    int rgb[3];
    RGBParts(word, rgb);
    RGBToColoroid(rgb, &hue, &t, &v, nullptr, nullptr);
  }
  return TripleWord(hue, t, v);
}

static void Tell(ColorOwner* owner, int event) {
  if (owner) owner->Notify(event);
}

uint32_t ColorValue::Get() {
  Tell(owner, kColorBeforeRead);
  Tell(owner, kColorAfterRead);
  return word;
}

uint32_t ColorValue::GetRGB() {
  Tell(owner, kColorBeforeRead);
  uint32_t r = RGBOf(word);
  Tell(owner, kColorAfterRead);
  return r;
}

uint32_t ColorValue::GetCode() {
  Tell(owner, kColorBeforeRead);
  uint32_t r = CodeOf(word);
  Tell(owner, kColorAfterRead);
  return r;
}

uint32_t ColorValue::GetTriple() {
  Tell(owner, kColorBeforeRead);
  uint32_t r = TripleOf(word);
  Tell(owner, kColorAfterRead);
  return r;
}

// The new word is converted to the kind the value held. The conversion tells the owner
// nothing: a read it asked for could replace the new word with the stored value.
void ColorValue::Set(uint32_t newWord) {
  Tell(owner, kColorBeforeChange);
  uint32_t kind = Kind(word);
  word = newWord;
  if (kind == kColorTriple)
    word = TripleOf(word);
  else if (kind == kColorCode)
    word = CodeOf(word);  // the bare code: no colour value starts with or reads a code
  else
    word = RGBOf(word);
  Tell(owner, kColorAfterChange);
}

char* ColorValue::ToText(char* buffer) const {
  int n;
  uint32_t kind = Kind(word);
  if (kind == kColorTriple || kind == kColorCode) {
    int hue, t, v;
    TripleParts(word, &hue, &t, &v);
    n = snprintf(buffer, kColorTextSize, "(%d, %d, %d)", hue, t, v);
  } else {
    n = snprintf(buffer, kColorTextSize, "%d, %d, %d", (int)(word & 0xFF),
                 (int)(word >> 8 & 0xFF), (int)(word >> 16 & 0xFF));
  }
  if (n < 0) n = 0;
  if (n >= kColorTextSize) n = kColorTextSize - 1;
  return buffer + n;
}

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// An integer with an optional sign; its low eight bits.
static const char* ReadByte(const char* p, int* byte) {
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  if (*q < '0' || *q > '9') return nullptr;
  char* end;
  long long v = strtoll(p, &end, 10);  // beyond 64 bits it saturates; only 8 bits are kept
  *byte = (int)(v & 0xFF);
  return end;
}

const char* ColorValue::FromText(const char* text) {
  if (!text) return nullptr;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool triple = *p == '(';
  if (triple) ++p;
  int b[3];
  for (int i = 0; i < 3; ++i) {
    while (IsBlank(*p)) ++p;
    p = ReadByte(p, &b[i]);
    if (!p) return nullptr;
    if (i < 2) {
      // a comma or a blank separates the numbers; blanks around the comma are skipped
      const char* sep = p;
      while (IsBlank(*p)) ++p;
      if (*p == ',') ++p;
      if (p == sep) return nullptr;
    }
  }
  while (IsBlank(*p)) ++p;
  if (triple && *p == ')') ++p;
  while (IsBlank(*p)) ++p;
  if (*p == ',') {
    ++p;
    while (IsBlank(*p)) ++p;
  }
  word = triple ? TripleWord(b[0], b[1], b[2]) : RGBWord(b[0], b[1], b[2]);
  return p;
}
