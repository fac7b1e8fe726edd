// Where the pixels of a picture block start, for the pictures the texture folder may hold,
// outside ones among them: behind the header's own size (newer headers are longer) and a colour
// table of at most 2^bits entries, and only when the block holds every row.
#include "textures/textures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BitsCase {
  const char* what;
  uint32_t headerSize;
  int bits;
  uint32_t usedColours;
  int width, height;
  bool cutShort;      // the block ends one byte before the last row
  long wantedOffset;  // -1: refused
};

const BitsCase kCases[] = {
    {"24 bits", 40, 24, 0, 4, 2, false, 40},
    {"8 bits, all colours", 40, 8, 0, 4, 2, false, 40 + 256 * 4},
    {"8 bits, 16 used", 40, 8, 16, 4, 2, false, 40 + 16 * 4},
    {"8 bits, more used than there are", 40, 8, 100000, 4, 2, false, 40 + 256 * 4},
    {"newer header of 124 bytes", 124, 24, 0, 4, 2, false, 124},
    {"newer header with a table", 108, 4, 0, 4, 2, false, 108 + 16 * 4},
    {"rows cut short", 40, 24, 0, 4, 2, true, -1},
    {"header longer than the block", 4000, 24, 0, 4, 2, false, -1},
    {"header too short", 12, 24, 0, 4, 2, false, -1},
    {"no width", 40, 24, 0, 0, 2, false, -1},
    {"odd bit count", 40, 7, 0, 4, 2, false, -1},
};

// A block as ReadBmpFile gives it: the header (its size as given), the colour table and the rows.
std::string Block(const BitsCase& c) {
  uint32_t all = c.bits <= 8 ? 1u << c.bits : 0;
  uint32_t table = c.bits <= 8 ? (c.usedColours && c.usedColours < all ? c.usedColours : all) : 0;
  size_t row = (((size_t)(c.width > 0 ? c.width : 1) * (size_t)c.bits + 31) / 32) * 4;
  size_t header = c.headerSize < sizeof(BITMAPINFOHEADER) ? sizeof(BITMAPINFOHEADER) : c.headerSize;
  if (c.headerSize > 1000) header = sizeof(BITMAPINFOHEADER);
  std::string b(header + table * 4 + row * (size_t)c.height, '\x5a');
  if (c.cutShort) b.resize(b.size() - 1);
  BITMAPINFOHEADER h = {};
  h.biSize = c.headerSize;
  h.biWidth = c.width;
  h.biHeight = c.height;
  h.biPlanes = 1;
  h.biBitCount = (WORD)c.bits;
  h.biCompression = BI_RGB;
  h.biClrUsed = c.usedColours;
  memcpy(&b[0], &h, sizeof h);
  return b;
}

TEST(BmpPixelBits, StartBehindTheHeadersOwnSizeAndACappedTableWithinTheBlock) {
  for (const BitsCase& c : kCases) {
    std::string b = Block(c);
    const uint8_t* bits = BmpPixelBits(b.data(), b.size());
    long offset = bits ? (long)(bits - (const uint8_t*)b.data()) : -1;
    EXPECT_EQ(c.wantedOffset, offset) << c.what;
  }
  EXPECT_EQ(nullptr, BmpPixelBits(nullptr, 100));
  std::string tiny(20, '\0');
  EXPECT_EQ(nullptr, BmpPixelBits(tiny.data(), tiny.size())) << "shorter than a header";
}

}  // namespace
