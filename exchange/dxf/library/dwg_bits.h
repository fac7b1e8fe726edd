// The bit stream of DWG drawings: the bit codes (B, BB, BS, BL, BD, DD, BT, BE), raw values at
// any bit position, modular chars and shorts, handle references, text values and the 16-bit
// check sums of the sections. The reader never reads past its end: a read beyond it sets the
// failure flag and yields zeros, so that a damaged drawing is refused instead of misread.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// The 16-bit check sum of the drawing's sections over size bytes, started from seed.
uint16_t DwgCheckSum(uint16_t seed, const uint8_t* bytes, size_t size);

// A handle reference: its code (ownership kind, or an offset from the referring object) and
// its value.
struct DwgHandle {
  int code = 0;
  uint64_t value = 0;
};

class DwgBitReader {
 public:
  DwgBitReader(const uint8_t* bytes, size_t size) : data(bytes), bits(size * 8) {}
  bool Failed() const { return failed; }
  size_t Position() const { return at; }  // in bits
  size_t Size() const { return bits; }
  void Seek(size_t bit) {
    if (bit > bits) failed = true, at = bits;
    else at = bit;
  }
  // Limits reading to the bits before end (the start of an object's handle stream).
  void Limit(size_t end) {
    if (end < bits) bits = end;
  }

  int B();
  int BB();
  uint8_t RC();
  uint16_t RS();
  uint32_t RL();
  double RD();
  int16_t BS();
  int32_t BL();
  double BD();
  double DD(double fallback);
  double BT();
  void BE(double v[3]);
  void B3D(double v[3]);   // three BD
  void R2D(double v[2]);   // two RD
  uint32_t MC();           // modular char, unsigned
  int32_t MCSigned();      // modular char, with the sign bit of its last byte
  uint32_t MS();           // modular short
  DwgHandle H();
  std::string TV();
  // A text of R2007 on: its length, then UTF-16 characters, made into the code page of
  // SetCodePage; a character that code page does not hold becomes '?'.
  std::string TU();
  void SetCodePage(unsigned windowsCodePage) { codePage = windowsCodePage; }
  int CMC() { return BS(); }  // colour number (R13 to R2000)
  // The handle a reference of the object with handle `self` points to.
  static uint64_t Resolve(const DwgHandle& h, uint64_t self);

 private:
  uint32_t Bits(int n);
  std::string Text(int width);  // a length, then characters of width bits
  const uint8_t* data;
  size_t bits, at = 0;
  bool failed = false;
  unsigned codePage = 0;  // 0: the system's ANSI code page
};

// The Windows code page of a drawing's code page number (its file header's), 0 for one unknown.
unsigned DwgWindowsCodePage(int drawingCodePage);

class DwgBitWriter {
 public:
  std::vector<uint8_t> bytes;
  size_t Position() const { return at; }  // in bits

  void B(int v);
  void BB(int v);
  void RC(uint8_t v);
  void RS(uint16_t v);
  void RL(uint32_t v);
  void RD(double v);
  void BS(int16_t v);
  void BL(int32_t v);
  void BD(double v);
  void DD(double v, double fallback);
  void BT(double v);
  void BE(const double v[3]);
  void B3D(const double v[3]);
  void R2D(const double v[2]);
  void MC(uint32_t v);
  void MCSigned(int32_t v);
  void MS(uint32_t v);
  void H(int code, uint64_t value);
  void TV(const std::string& text);
  void TU(const std::string& text);
  void CMC(int colour) { BS((int16_t)colour); }
  void Bytes(const void* data, size_t size);
  // Appends the bits another writer wrote.
  void Append(const DwgBitWriter& other);
  // Sets the 32 bits at a given bit position (for a size known only at the end).
  void PatchRL(size_t bit, uint32_t v);

 private:
  void Bits(uint32_t v, int n);
  size_t at = 0;
};

// The section markers of R13 to R2000 drawings.
extern const uint8_t kDwgFileHeaderEnd[16];
extern const uint8_t kDwgHeaderStart[16], kDwgHeaderEnd[16];
extern const uint8_t kDwgClassesStart[16], kDwgClassesEnd[16];
// The value a file header's check sum is combined with, by the number of its section records.
uint16_t DwgLocatorMask(int records);
