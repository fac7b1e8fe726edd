// The DWG bit stream: bits are taken from the high end of each byte first; raw values of more
// than one byte are little-endian; handle values are big-endian.
#include "exchange/dxf/library/dwg_bits.h"

#include <windows.h>

#include <math.h>
#include <string.h>

const uint8_t kDwgFileHeaderEnd[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                       0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
const uint8_t kDwgHeaderStart[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                     0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const uint8_t kDwgHeaderEnd[16] = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                   0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};
const uint8_t kDwgClassesStart[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                      0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
const uint8_t kDwgClassesEnd[16] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                    0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};

uint16_t DwgLocatorMask(int records) {
  switch (records) {
    case 3: return 0xA598;
    case 4: return 0x8101;
    case 5: return 0x3CC4;
    case 6: return 0x8461;
    default: return 0;
  }
}

uint16_t DwgCheckSum(uint16_t seed, const uint8_t* bytes, size_t size) {
  static uint16_t table[256];
  if (table[1] == 0)
    for (int i = 0; i < 256; ++i) {
      uint16_t c = (uint16_t)i;
      for (int k = 0; k < 8; ++k) c = (uint16_t)(c & 1 ? (c >> 1) ^ 0xA001 : c >> 1);
      table[i] = c;
    }
  uint16_t c = seed;
  for (size_t i = 0; i < size; ++i) c = (uint16_t)((c >> 8) ^ table[(c ^ bytes[i]) & 0xFF]);
  return c;
}

// ---- reading ---------------------------------------------------------------------------------

uint32_t DwgBitReader::Bits(int n) {
  if (failed || bits - at < (size_t)n) {
    failed = true;
    at = bits;
    return 0;
  }
  uint32_t v = 0;
  for (int i = 0; i < n; ++i, ++at) v = (v << 1) | ((data[at >> 3] >> (7 - (at & 7))) & 1);
  return v;
}

int DwgBitReader::B() { return (int)Bits(1); }
int DwgBitReader::BB() { return (int)Bits(2); }
uint8_t DwgBitReader::RC() { return (uint8_t)Bits(8); }
uint16_t DwgBitReader::RS() {
  uint16_t low = RC();
  return (uint16_t)(low | (RC() << 8));
}
uint32_t DwgBitReader::RL() {
  uint32_t low = RS();
  return low | ((uint32_t)RS() << 16);
}
double DwgBitReader::RD() {
  uint8_t b[8];
  for (uint8_t& c : b) c = RC();
  double v;
  memcpy(&v, b, 8);
  return v;
}
int16_t DwgBitReader::BS() {
  switch (BB()) {
    case 0: return (int16_t)RS();
    case 1: return RC();
    case 2: return 0;
    default: return 256;
  }
}
int32_t DwgBitReader::BL() {
  switch (BB()) {
    case 0: return (int32_t)RL();
    case 1: return RC();
    case 2: return 0;
    default: failed = true; return 0;
  }
}
double DwgBitReader::BD() {
  switch (BB()) {
    case 0: return RD();
    case 1: return 1.0;
    case 2: return 0.0;
    default: failed = true; return 0.0;
  }
}
double DwgBitReader::DD(double fallback) {
  uint8_t b[8];
  memcpy(b, &fallback, 8);
  switch (BB()) {
    case 0: return fallback;
    case 1:
      for (int i = 0; i < 4; ++i) b[i] = RC();
      break;
    case 2:
      b[4] = RC();
      b[5] = RC();
      for (int i = 0; i < 4; ++i) b[i] = RC();
      break;
    default: return RD();
  }
  double v;
  memcpy(&v, b, 8);
  return v;
}
double DwgBitReader::BT() { return B() ? 0.0 : BD(); }
void DwgBitReader::BE(double v[3]) {
  if (B()) {
    v[0] = v[1] = 0, v[2] = 1;
    return;
  }
  B3D(v);
}
void DwgBitReader::B3D(double v[3]) {
  for (int i = 0; i < 3; ++i) v[i] = BD();
}
void DwgBitReader::R2D(double v[2]) {
  v[0] = RD();
  v[1] = RD();
}
uint32_t DwgBitReader::MC() {
  uint32_t v = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    uint8_t c = RC();
    v |= (uint32_t)(c & 0x7F) << shift;
    if (!(c & 0x80)) return v;
  }
  failed = true;
  return 0;
}
int32_t DwgBitReader::MCSigned() {
  uint32_t v = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    uint8_t c = RC();
    if (!(c & 0x80)) {
      v |= (uint32_t)(c & 0x3F) << shift;
      return c & 0x40 ? -(int32_t)v : (int32_t)v;
    }
    v |= (uint32_t)(c & 0x7F) << shift;
  }
  failed = true;
  return 0;
}
uint32_t DwgBitReader::MS() {
  uint32_t v = 0;
  for (int shift = 0; shift < 30; shift += 15) {
    uint16_t w = RS();
    v |= (uint32_t)(w & 0x7FFF) << shift;
    if (!(w & 0x8000)) return v;
  }
  failed = true;
  return 0;
}
DwgHandle DwgBitReader::H() {
  DwgHandle h;
  uint8_t head = RC();
  h.code = head >> 4;
  int count = head & 15;
  if (count > 8) {
    failed = true;
    return h;
  }
  for (int i = 0; i < count; ++i) h.value = (h.value << 8) | RC();
  return h;
}
std::string DwgBitReader::TU() {
  int length = (uint16_t)BS();
  if ((size_t)length * 16 > bits - at) {
    failed = true;
    at = bits;
    return std::string();
  }
  std::wstring wide;
  wide.reserve(length);
  for (int i = 0; i < length; ++i) wide += (wchar_t)RS();
  while (!wide.empty() && wide.back() == 0) wide.pop_back();
  std::string text;
  if (wide.empty()) return text;
  // each character on its own, so that one the code page lacks becomes one '?'
  const UINT page = codePage ? codePage : CP_ACP;
  char bytes[8];
  for (wchar_t c : wide) {
    BOOL lost = FALSE;
    int n = c < 0x80 ? 0
                     : WideCharToMultiByte(page, 0, &c, 1, bytes, sizeof bytes, nullptr,
                                           page == CP_UTF8 ? nullptr : &lost);
    if (c < 0x80) text += (char)c;
    else if (n <= 0 || lost) text += '?';
    else text.append(bytes, n);
  }
  return text;
}

unsigned DwgWindowsCodePage(int drawingCodePage) {
  // the numbers of the drawings' code pages from 28 on name the Windows code pages in order
  static const unsigned pages[] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257,
                                   874,  932,  936,  949,  950,  1361, 0,    1258};
  if (drawingCodePage >= 28 && drawingCodePage < 28 + (int)(sizeof pages / sizeof pages[0]))
    return pages[drawingCodePage - 28];
  return 0;
}
std::string DwgBitReader::TV() { return Text(8); }
std::string DwgBitReader::Text(int width) {
  int length = (uint16_t)BS();
  std::string text;
  if ((size_t)length * width > bits - at) {
    failed = true;
    at = bits;
    return text;
  }
  text.reserve(length);
  for (int i = 0; i < length; ++i) {
    uint16_t c = width == 16 ? RS() : RC();
    text += c < 256 ? (char)c : '?';  // characters beyond one byte are not kept
  }
  while (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}
uint64_t DwgBitReader::Resolve(const DwgHandle& h, uint64_t self) {
  switch (h.code) {
    case 6: return self + 1;
    case 8: return self - 1;
    case 10: return self + h.value;
    case 12: return self - h.value;
    default: return h.value;
  }
}

// ---- writing ---------------------------------------------------------------------------------

void DwgBitWriter::Bits(uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i, ++at) {
    if ((at & 7) == 0) bytes.push_back(0);
    if ((v >> i) & 1) bytes.back() |= (uint8_t)(0x80 >> (at & 7));
  }
}
void DwgBitWriter::B(int v) { Bits(v ? 1 : 0, 1); }
void DwgBitWriter::BB(int v) { Bits((uint32_t)v & 3, 2); }
void DwgBitWriter::RC(uint8_t v) { Bits(v, 8); }
void DwgBitWriter::RS(uint16_t v) {
  RC((uint8_t)v);
  RC((uint8_t)(v >> 8));
}
void DwgBitWriter::RL(uint32_t v) {
  RS((uint16_t)v);
  RS((uint16_t)(v >> 16));
}
void DwgBitWriter::RD(double v) {
  uint8_t b[8];
  memcpy(b, &v, 8);
  for (uint8_t c : b) RC(c);
}
void DwgBitWriter::BS(int16_t v) {
  if (v == 0) BB(2);
  else if (v == 256) BB(3);
  else if (v > 0 && v < 256) BB(1), RC((uint8_t)v);
  else BB(0), RS((uint16_t)v);
}
void DwgBitWriter::BL(int32_t v) {
  if (v == 0) BB(2);
  else if (v > 0 && v < 256) BB(1), RC((uint8_t)v);
  else BB(0), RL((uint32_t)v);
}
void DwgBitWriter::BD(double v) {
  if (v == 1.0) BB(1);
  else if (v == 0.0 && !signbit(v)) BB(2);
  else BB(0), RD(v);
}
void DwgBitWriter::DD(double v, double fallback) {
  uint8_t a[8], b[8];
  memcpy(a, &v, 8);
  memcpy(b, &fallback, 8);
  if (memcmp(a, b, 8) == 0) {
    BB(0);
  } else if (memcmp(a + 4, b + 4, 4) == 0) {
    BB(1);
    for (int i = 0; i < 4; ++i) RC(a[i]);
  } else if (memcmp(a + 6, b + 6, 2) == 0) {
    BB(2);
    RC(a[4]);
    RC(a[5]);
    for (int i = 0; i < 4; ++i) RC(a[i]);
  } else {
    BB(3);
    RD(v);
  }
}
void DwgBitWriter::BT(double v) {
  if (v == 0.0) B(1);
  else B(0), BD(v);
}
void DwgBitWriter::BE(const double v[3]) {
  if (v[0] == 0 && v[1] == 0 && v[2] == 1) {
    B(1);
    return;
  }
  B(0);
  B3D(v);
}
void DwgBitWriter::B3D(const double v[3]) {
  for (int i = 0; i < 3; ++i) BD(v[i]);
}
void DwgBitWriter::R2D(const double v[2]) {
  RD(v[0]);
  RD(v[1]);
}
void DwgBitWriter::MC(uint32_t v) {
  do {
    uint8_t c = v & 0x7F;
    v >>= 7;
    RC(v ? (uint8_t)(c | 0x80) : c);
  } while (v);
}
void DwgBitWriter::MCSigned(int32_t v) {
  bool negative = v < 0;
  uint32_t m = negative ? (uint32_t)(-(int64_t)v) : (uint32_t)v;
  while (m >= 0x40) {
    RC((uint8_t)((m & 0x7F) | 0x80));
    m >>= 7;
  }
  RC((uint8_t)(m | (negative ? 0x40 : 0)));
}
void DwgBitWriter::MS(uint32_t v) {
  do {
    uint16_t w = v & 0x7FFF;
    v >>= 15;
    RS(v ? (uint16_t)(w | 0x8000) : w);
  } while (v);
}
void DwgBitWriter::H(int code, uint64_t value) {
  int count = 0;
  for (uint64_t v = value; v; v >>= 8) ++count;
  RC((uint8_t)((code << 4) | count));
  for (int i = count - 1; i >= 0; --i) RC((uint8_t)(value >> (8 * i)));
}
void DwgBitWriter::TV(const std::string& text) {
  // the length counts the characters only: no terminating zero is stored
  BS((int16_t)text.size());
  for (char c : text) RC((uint8_t)c);
}
void DwgBitWriter::TU(const std::string& text) {
  BS((int16_t)text.size());
  for (char c : text) RS((uint8_t)c);
}
void DwgBitWriter::Append(const DwgBitWriter& other) {
  for (size_t i = 0; i < other.at; ++i) B((other.bytes[i / 8] >> (7 - i % 8)) & 1);
}
void DwgBitWriter::Bytes(const void* data, size_t size) {
  for (size_t i = 0; i < size; ++i) RC(((const uint8_t*)data)[i]);
}
void DwgBitWriter::PatchRL(size_t bit, uint32_t v) {
  uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
  for (int i = 0; i < 32; ++i, ++bit) {
    uint8_t mask = (uint8_t)(0x80 >> (bit & 7));
    if ((b[i / 8] >> (7 - i % 8)) & 1) bytes[bit >> 3] |= mask;
    else bytes[bit >> 3] &= (uint8_t)~mask;
  }
}
