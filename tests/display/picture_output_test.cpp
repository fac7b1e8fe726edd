// BMP files of the view's picture: drawing bitmaps of odd and even widths, 8 and 24 bits, kept
// bottom-up or top-down, whole or cropped to the picture rectangle, written by WriteViewBitmap
// and read back both by the system (LoadImage) and by the program's reader, pixel for pixel;
// and a write that cannot complete gives 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "colour/colour.h"
#include "display/disp_device.h"
#include "render/render.h"
#include "tests/support/test_support.h"

namespace {

// The colour of a pixel of the test bitmaps (0x00BBGGRR) and its palette index.
uint8_t IndexAt(int x, int y) { return (uint8_t)(x * 13 + y * 7 + 1); }
uint32_t PaletteColour(int i) {
  return (uint32_t)i | (uint32_t)(255 - i) << 8 | (uint32_t)((i * 7) & 255) << 16;
}
uint32_t TrueColourAt(int x, int y) {
  return (uint32_t)((x * 9 + y) & 255) | (uint32_t)((y * 5 + 3) & 255) << 8 |
         (uint32_t)((x ^ y) * 11 & 255) << 16;
}

// A bitmap of the size and depth filled with the test pixels; topDown keeps its rows top-down
// (the header's height negative).
DrawBitmap* TestBitmap(int w, int h, int bits, bool topDown = false) {
  DrawBitmap* b = CreateDrawBitmap(w, h, bits, bits == 8 ? 256 : 0, 0);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b->pixels + (size_t)(topDown ? y : h - 1 - y) * b->rowBytes;
    for (int x = 0; x < w; ++x) {
      if (bits == 8) {
        row[x] = IndexAt(x, y);
      } else {
        uint32_t c = TrueColourAt(x, y);
        row[3 * x] = (uint8_t)(c >> 16);
        row[3 * x + 1] = (uint8_t)(c >> 8);
        row[3 * x + 2] = (uint8_t)c;
      }
    }
  }
  if (topDown) b->info->bmiHeader.biHeight = -h;
  return b;
}

class PictureOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kept = LogPalette;
    size_t size = sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY);
    palette.assign(size, 0);
    LOGPALETTE* p = (LOGPALETTE*)palette.data();
    p->palVersion = 0x300;
    p->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
      uint32_t c = PaletteColour(i);
      p->palPalEntry[i] = PALETTEENTRY{(BYTE)c, (BYTE)(c >> 8), (BYTE)(c >> 16), 0};
    }
    LogPalette = p;
    SetPictureRect(nullptr);
  }
  void TearDown() override {
    LogPalette = kept;
    SetPictureRect(nullptr);
  }
  // The bitmap written through WriteViewBitmap into a new file; its name.
  std::string Write(DrawBitmap* b, const char* name, int expected = 1) {
    std::string path = scratch.File(name);
    HFILE file = _lcreat(path.c_str(), 0);
    EXPECT_NE(HFILE_ERROR, file);
    EXPECT_EQ(expected, WriteViewBitmap((int32_t)file, b));
    return path;
  }
  LOGPALETTE* kept = nullptr;
  std::vector<uint8_t> palette;
  ScratchFolder scratch;
};

// The pixels of a file as the system reads it, as 0x00BBGGRR rows from the top.
std::vector<uint32_t> SystemPixels(const std::string& path, int* w, int* h) {
  HBITMAP bitmap = (HBITMAP)LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                       LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  EXPECT_NE(nullptr, bitmap) << path;
  if (!bitmap) return {};
  BITMAP info;
  GetObjectA(bitmap, sizeof info, &info);
  *w = info.bmWidth;
  *h = info.bmHeight;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = *w;
  bi.bmiHeader.biHeight = -*h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> quads((size_t)*w * *h);
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(*h, GetDIBits(dc, bitmap, 0, *h, quads.data(), &bi, DIB_RGB_COLORS));
  ReleaseDC(nullptr, dc);
  DeleteObject(bitmap);
  for (uint32_t& q : quads)  // 0x00RRGGBB -> 0x00BBGGRR
    q = (q >> 16 & 0xFF) | (q & 0xFF00) | (q & 0xFF) << 16;
  return quads;
}

// The colour the test bitmap has at (x, y); 0 (pad) outside its width.
uint32_t ExpectedColour(int bits, int x, int y, int width) {
  if (x >= width) return bits == 8 ? PaletteColour(0) : 0;
  return bits == 8 ? PaletteColour(IndexAt(x, y)) : TrueColourAt(x, y);
}

// The colour of pixel (x, y from the top) of a bitmap the reader made.
uint32_t ReadColour(const DrawBitmap* b, int x, int y) {
  const uint8_t* row = b->pixels + (size_t)(b->height - 1 - y) * b->rowBytes;
  if (b->info->bmiHeader.biBitCount == 8) {
    const RGBQUAD& q = b->info->bmiColors[row[x]];
    return q.rgbRed | (uint32_t)q.rgbGreen << 8 | (uint32_t)q.rgbBlue << 16;
  }
  return row[3 * x + 2] | (uint32_t)row[3 * x + 1] << 8 | (uint32_t)row[3 * x] << 16;
}

// Both readers give the expected picture: width x height pixels of the test bitmap from
// column left and row top.
void ExpectPicture(const std::string& path, int bits, int width, int height, int left, int top,
                   int sourceWidth) {
  int w = 0, h = 0;
  std::vector<uint32_t> system = SystemPixels(path, &w, &h);
  ASSERT_EQ(width, w);
  ASSERT_EQ(height, h);
  DrawBitmap* ours = ReadBmpFile(path.c_str());
  ASSERT_NE(nullptr, ours);
  EXPECT_EQ(width, ours->width);
  EXPECT_EQ(height, ours->height);
  EXPECT_EQ(bits, ours->info->bmiHeader.biBitCount);
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t want = ExpectedColour(bits, left + x, top + y, sourceWidth);
      wrong += system[(size_t)y * w + x] != want;
      wrong += ReadColour(ours, x, y) != want;
    }
  EXPECT_EQ(0, wrong) << path;
  Free(ours);
}

TEST_F(PictureOutputTest, WholeBitmapsOfOddAndEvenWidthsReadBackPixelForPixel) {
  const struct {
    int width, height, bits;
  } cases[] = {{5, 3, 8}, {6, 4, 8}, {7, 2, 8}, {8, 5, 8}, {1, 1, 8},
               {5, 3, 24}, {6, 4, 24}, {7, 2, 24}, {8, 5, 24}, {1, 1, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                 std::to_string(c.bits));
    DrawBitmap* b = TestBitmap(c.width, c.height, c.bits);
    std::string path = Write(b, "whole.bmp");
    std::string bytes = ReadWholeFile(path);
    // the file holds exactly the bitmap: headers, the palette of 8-bit pictures, its rows
    size_t colours = c.bits == 8 ? 256 : 0;
    EXPECT_EQ(54 + 4 * colours + (size_t)b->rowBytes * c.height, bytes.size());
    ExpectPicture(path, c.bits, c.width, c.height, 0, 0, c.width);
    Free(b);
  }
}

TEST_F(PictureOutputTest, TopDownAndBottomUpBitmapsGiveTheSameFile) {
  for (int bits : {8, 24}) {
    DrawBitmap* up = TestBitmap(7, 5, bits, false);
    DrawBitmap* down = TestBitmap(7, 5, bits, true);
    std::string a = ReadWholeFile(Write(up, "up.bmp"));
    std::string b = ReadWholeFile(Write(down, "down.bmp"));
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b) << bits;
    Free(up);
    Free(down);
  }
}

TEST_F(PictureOutputTest, ThePictureRectangleCropsTheFile) {
  const struct {
    const char* name;
    int bits, w, h;
    ScreenRect rect;
    int width, height, left, top;  // the file's picture and where it starts in the bitmap
  } cases[] = {
      // an 8-bit crop 10 pixels wide is written 12 wide: two more pixels of the bitmap
      {"8-bit inside", 8, 20, 10, {3, 2, 13, 9}, 12, 7, 3, 2},
      // partly outside the view: clipped to the bitmap first; 7 pixels take 24 bytes, which
      // hold 8 whole pixels
      {"24-bit clipped", 24, 9, 6, {-4, -2, 7, 30}, 8, 6, 0, 0},
      {"24-bit inside", 24, 11, 7, {2, 1, 7, 4}, 5, 3, 2, 1},
      // ending at the right edge: the pixels past the bitmap are written as 0
      {"8-bit at the edge", 8, 18, 4, {15, 1, 18, 3}, 4, 2, 15, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawBitmap* b = TestBitmap(c.w, c.h, c.bits);
    EXPECT_EQ(1, SetPictureRect(&c.rect));
    ScreenRect back;
    EXPECT_EQ(1, GetPictureRect(&back));
    EXPECT_EQ(c.rect.right, back.right);
    std::string path = Write(b, "crop.bmp");
    ExpectPicture(path, c.bits, c.width, c.height, c.left, c.top, c.w);
    Free(b);
  }
  EXPECT_EQ(0, SetPictureRect(nullptr));
  EXPECT_EQ(0, GetPictureRect(nullptr));
}

TEST_F(PictureOutputTest, NothingIsWrittenForAnotherDepthOrNoFile) {
  DrawBitmap* b = CreateDrawBitmap(4, 4, 16, 0, 0);
  std::string path = Write(b, "deep.bmp", 0);
  EXPECT_EQ(0u, ReadWholeFile(path).size());
  EXPECT_EQ(0, WriteViewBitmap(HFILE_ERROR, b));
  Free(b);
}

// A file that takes no bytes (opened for reading only): every write comes short, and the
// writer says so instead of reporting a picture.
TEST_F(PictureOutputTest, AWriteThatComesShortGivesZero) {
  for (int bits : {8, 24}) {
    std::string path = scratch.File("short.bmp");
    WriteWholeFile(path, "");
    HFILE file = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(HFILE_ERROR, file);
    DrawBitmap* b = TestBitmap(6, 3, bits);
    EXPECT_EQ(0, WriteViewBitmap((int32_t)file, b)) << bits;
    EXPECT_EQ(HFILE_ERROR, _lclose(file)) << "the writer closed the file";
    Free(b);
  }
}

}  // namespace
