// Binary DXF files for dxf.dll: the groups of a binary drawing (one- or two-byte group codes,
// values typed by their code) written out in the text form, so that the one text parser reads
// both forms. A file that ends inside a group or holds a code of no known type is refused.
#include "exchange/dxf/library/dxf_internal.h"

#include <stdio.h>
#include <string.h>

static const char kSentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // and a zero byte
static const size_t kSentinelSize = sizeof kSentinel;        // with its zero

bool IsBinaryDxf(const std::string& data) {
  return data.size() >= kSentinelSize && memcmp(data.data(), kSentinel, kSentinelSize) == 0;
}

enum ValueKind { kString, kDouble, kInt16, kInt32, kInt64, kByte, kBinary, kUnknown };

static ValueKind KindOfCode(int code) {
  if (code < 0) return kUnknown;
  if (code <= 9) return kString;
  if (code <= 59) return kDouble;
  if (code <= 79) return kInt16;
  if (code <= 89) return kUnknown;
  if (code <= 99) return kInt32;
  if (code <= 102 || code == 105) return kString;
  if (code <= 109) return kUnknown;
  if (code <= 149) return kDouble;
  if (code <= 159) return kUnknown;
  if (code <= 169) return kInt64;
  if (code <= 179) return kInt16;
  if (code <= 209) return kUnknown;
  if (code <= 239) return kDouble;
  if (code <= 269) return kUnknown;
  if (code <= 289) return kInt16;
  if (code <= 299) return kByte;
  if (code <= 309) return kString;
  if (code <= 319) return kBinary;
  if (code <= 369) return kString;
  if (code <= 389) return kInt16;
  if (code <= 399) return kString;
  if (code <= 409) return kInt16;
  if (code <= 419) return kString;
  if (code <= 429) return kInt32;
  if (code <= 439) return kString;
  if (code <= 459) return kInt32;
  if (code <= 469) return kDouble;
  if (code <= 481) return kString;
  if (code == 999) return kString;
  if (code < 1000) return kUnknown;
  if (code == 1004) return kBinary;
  if (code <= 1009) return kString;
  if (code <= 1059) return kDouble;
  if (code <= 1070) return kInt16;
  if (code == 1071) return kInt32;
  return kUnknown;
}

// Little-endian integer of `size` bytes at p, sign-extended.
static long long ReadSigned(const unsigned char* p, int size) {
  unsigned long long v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | p[i];
  if (size < 8 && (v >> (size * 8 - 1)) & 1) v |= ~0ULL << (size * 8);
  return (long long)v;
}

bool BinaryDxfToText(const std::string& data, std::string* text) {
  if (!IsBinaryDxf(data)) return false;
  const unsigned char* p = (const unsigned char*)data.data();
  size_t size = data.size(), at = kSentinelSize;
  // The first group is (0, "SECTION"): a zero second byte means two-byte group codes.
  bool twoByteCodes = at + 1 < size && p[at + 1] == 0;
  char number[64];
  text->clear();
  text->reserve(size * 2);
  while (at < size) {
    int code;
    if (twoByteCodes) {
      if (at + 2 > size) return false;
      code = p[at] | p[at + 1] << 8;
      at += 2;
    } else {
      code = p[at++];
      if (code == 255) {
        if (at + 2 > size) return false;
        code = p[at] | p[at + 1] << 8;
        at += 2;
      }
    }
    snprintf(number, sizeof number, "%d\n", code);
    *text += number;
    ValueKind kind = KindOfCode(code);
    int width = kind == kInt16 ? 2 : kind == kInt32 ? 4 : kind == kInt64 || kind == kDouble ? 8
                                                                      : kind == kByte ? 1 : 0;
    if (kind == kUnknown) return false;
    if (kind == kString) {
      const void* end = memchr(p + at, 0, size - at);
      if (!end) return false;
      size_t length = (const unsigned char*)end - (p + at);
      text->append((const char*)p + at, length);
      *text += '\n';
      at += length + 1;
    } else if (kind == kBinary) {
      if (at >= size) return false;
      size_t length = p[at++];
      if (at + length > size) return false;
      for (size_t i = 0; i < length; ++i) {
        snprintf(number, sizeof number, "%02X", p[at + i]);
        *text += number;
      }
      *text += '\n';
      at += length;
    } else {
      if (at + width > size) return false;
      if (kind == kDouble) {
        double v;
        memcpy(&v, p + at, sizeof v);
        snprintf(number, sizeof number, "%.17g\n", v);
      } else {
        snprintf(number, sizeof number, "%lld\n", ReadSigned(p + at, width));
      }
      *text += number;
      at += width;
    }
  }
  return true;
}
