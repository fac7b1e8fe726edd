// Pictures in memory: BMP files of every accepted depth, palette and row order read alike;
// files that Windows reads and files our writer writes read back pixel for pixel; palette
// indices beyond the table; grey pictures of one byte a pixel; JPEG round trips; the texel
// cache file with its 16-byte head.
#include "render/render.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "display/disp_device.h"
#include "tests/support/test_support.h"

namespace {

const auto* const kTexts = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("9009 \"Writing a file\"\n9026 \"not written: %1\"\n"));

struct Rgb {
  uint8_t b, g, r;
};

// A picture as rows of colours, top row first, the way a test describes it.
struct Picture {
  int width, height;
  std::vector<Rgb> top;  // row 0 is the top row
  Rgb at(int x, int y) const { return top[(size_t)y * width + x]; }
};

// A BMP file of the picture through a colour table of the given size (depth <= 8), or direct.
// Each pixel of an indexed file is the index of its colour in the palette.
std::string Bmp(const Picture& p, int depth, const std::vector<Rgb>& palette, bool topDown,
                int tableEntries = -1) {
  const int colours = depth <= 8 ? (tableEntries >= 0 ? tableEntries : (int)palette.size()) : 0;
  const int stride = (p.width * depth + 31) / 32 * 4;
  std::string rows((size_t)stride * p.height, '\0');
  for (int k = 0; k < p.height; ++k) {
    const int y = topDown ? k : p.height - 1 - k;  // the picture row stored k-th
    uint8_t* row = (uint8_t*)&rows[(size_t)k * stride];
    for (int x = 0; x < p.width; ++x) {
      const Rgb c = p.at(x, y);
      if (depth <= 8) {
        int index = 0;
        while (index < (int)palette.size() &&
               memcmp(&palette[index], &c, 3) != 0)
          ++index;
        if (depth == 8) row[x] = (uint8_t)index;
        if (depth == 4) row[x / 2] |= (uint8_t)(x % 2 ? index : index << 4);
        if (depth == 1) row[x / 8] |= (uint8_t)(index << (7 - x % 8));
      } else {
        memcpy(row + (depth / 8) * x, &c, 3);
        if (depth == 32) row[4 * x + 3] = 0x77;
      }
    }
  }
  BmpFileHeader head = {0x4D42, 0, 0, 0, (uint32_t)(54 + 4 * colours)};
  head.size = head.offset + (uint32_t)rows.size();
  BITMAPINFOHEADER info = {};
  info.biSize = 40;
  info.biWidth = p.width;
  info.biHeight = topDown ? -p.height : p.height;
  info.biPlanes = 1;
  info.biBitCount = (WORD)depth;
  info.biClrUsed = depth <= 8 ? (DWORD)colours : 0;
  std::string out((const char*)&head, sizeof head);
  out.append((const char*)&info, sizeof info);
  for (int i = 0; i < colours; ++i) {
    Rgb c = i < (int)palette.size() ? palette[i] : Rgb{9, 9, 9};
    RGBQUAD q = {c.b, c.g, c.r, 0};
    out.append((const char*)&q, 4);
  }
  return out + rows;
}

Picture Sample(int w, int h, const std::vector<Rgb>& colours) {
  Picture p{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.top.push_back(colours[(size_t)(x * 7 + y * 3) % colours.size()]);
  return p;
}

// The picture's pixel at (x, y from the top) as blue, green, red, or its grey byte.
Rgb Pixel(const RgbImage* image, int x, int y) {
  const uint8_t* p = image->pixels +
                     ((size_t)(image->height - 1 - y) * image->width + x) * image->bytesPerPixel;
  return image->bytesPerPixel == 3 ? Rgb{p[0], p[1], p[2]} : Rgb{p[0], p[0], p[0]};
}

void ExpectPicture(const Picture& p, const RgbImage* image, int bytesPerPixel) {
  ASSERT_NE(nullptr, image);
  ASSERT_EQ(p.width, image->width);
  ASSERT_EQ(p.height, image->height);
  ASSERT_EQ(bytesPerPixel, image->bytesPerPixel);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      Rgb want = p.at(x, y), got = Pixel(image, x, y);
      ASSERT_EQ(0, memcmp(&want, &got, 3)) << x << "," << y;
    }
}

class RgbImages : public ::testing::Test {
 protected:
  RgbImage* Read(const std::string& bytes) {
    WriteWholeFile(path, bytes);
    return ReadBmpImage(path.c_str());
  }
  ScratchFolder scratch;
  std::string path = scratch.File("picture.bmp");
};

const std::vector<Rgb> kColours = {{10, 200, 30}, {250, 0, 0}, {0, 0, 255}, {77, 66, 55}};
const std::vector<Rgb> kGreys = {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}};

TEST_F(RgbImages, EveryDepthPaletteAndRowOrderIsReadAlike) {
  const struct {
    int depth;
    const std::vector<Rgb>* palette;
    int bytesPerPixel;
  } cases[] = {{1, nullptr, 3}, {4, &kColours, 3}, {8, &kColours, 3}, {24, nullptr, 3},
               {32, nullptr, 3}, {4, &kGreys, 1},  {8, &kGreys, 1}};
  for (int width : {1, 2, 3, 5, 7, 13, 33}) {
    for (const auto& c : cases) {
      std::vector<Rgb> palette = c.palette ? *c.palette : std::vector<Rgb>{};
      if (c.depth == 1) palette = {kColours[0], kColours[2]};
      const std::vector<Rgb>& source = palette.empty() ? kColours : palette;
      Picture p = Sample(width, 5, source);
      for (bool topDown : {false, true}) {
        SCOPED_TRACE("width " + std::to_string(width) + " depth " + std::to_string(c.depth) +
                     (topDown ? " top-down" : " bottom-up"));
        RgbImage* image = Read(Bmp(p, c.depth, palette, topDown));
        ExpectPicture(p, image, c.depth == 1 ? 3 : c.bytesPerPixel);
        FreeImage(image);
      }
    }
  }
}

TEST_F(RgbImages, AGreyRampIsOneByteAPixelAndOneColouredEntryMakesItThree) {
  std::vector<Rgb> ramp;
  for (int i = 0; i < 256; ++i) ramp.push_back(Rgb{(uint8_t)i, (uint8_t)i, (uint8_t)i});
  Picture p = Sample(9, 4, {ramp[3], ramp[100], ramp[254]});
  RgbImage* grey = Read(Bmp(p, 8, ramp, false));
  ExpectPicture(p, grey, 1);
  FreeImage(grey);
  ramp[200] = Rgb{1, 2, 3};  // a colour the picture does not even use
  RgbImage* colour = Read(Bmp(p, 8, ramp, false));
  ExpectPicture(p, colour, 3);
  FreeImage(colour);
}

TEST_F(RgbImages, IndicesBeyondTheColourTableTakeTheFirstEntry) {
  // a table of two entries, pixels that name entries 0 to 3
  Picture named = Sample(6, 3, kColours);
  std::string bytes = Bmp(named, 8, kColours, false, 2);
  RgbImage* image = Read(bytes);
  ASSERT_NE(nullptr, image);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      int index = 0;
      while (memcmp(&kColours[index], &named.top[(size_t)y * 6 + x], 3)) ++index;
      Rgb want = index < 2 ? kColours[index] : kColours[0], got = Pixel(image, x, y);
      EXPECT_EQ(0, memcmp(&want, &got, 3)) << x << "," << y;
    }
  FreeImage(image);
}

TEST_F(RgbImages, DamagedHeadsAreRefused) {
  Picture p = Sample(4, 4, kColours);
  const std::string good = Bmp(p, 8, kColours, false);
  const struct {
    const char* label;
    size_t at;
    uint32_t value;
    int width;
  } cases[] = {{"pixel offset not behind the table", 10, 54 + 4 * 4 + 4, 4},
               {"pixel offset short of the table", 10, 54, 4},
               {"another file type", 0, 0x4D43, 2},
               {"another header size", 14, 108, 4},
               {"compressed", 30, BI_RLE8, 4},
               {"a wider picture than the file holds", 18, 400, 4}};
  for (const auto& c : cases) {
    std::string bytes = good;
    memcpy(&bytes[c.at], &c.value, (size_t)c.width);
    EXPECT_EQ(nullptr, Read(bytes)) << c.label;
  }
  EXPECT_EQ(nullptr, Read(good.substr(0, good.size() - 1))) << "rows cut short";
  EXPECT_EQ(nullptr, ReadBmpImage(scratch.File("none.bmp").c_str()));
}

// A drawing bitmap as a picture (rows top first).
Picture PictureOf(const DrawBitmap* b) {
  Picture p{b->width, b->height, {}};
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x) {
      const uint8_t* row = b->pixels + (size_t)(b->height - 1 - y) * b->rowBytes;
      if (b->info->bmiHeader.biBitCount == 8) {
        RGBQUAD q = b->info->bmiColors[row[x]];
        p.top.push_back(Rgb{q.rgbBlue, q.rgbGreen, q.rgbRed});
      } else {
        p.top.push_back(Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]});
      }
    }
  return p;
}

TEST_F(RgbImages, OurWriterAndWindowsAgreePixelForPixel) {
  for (int bits : {8, 24}) {
    for (int width : {1, 3, 30}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width));
      DrawBitmap* b = CreateDrawBitmap(width, 7, bits, bits == 8 ? 256 : 0, 0);
      for (int i = 0; bits == 8 && i < 256; ++i)
        b->info->bmiColors[i] = RGBQUAD{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 3), 0};
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < b->rowBytes; ++x)
          b->pixels[(size_t)y * b->rowBytes + x] = (uint8_t)(x * 29 + y * 13);
      ASSERT_EQ(1, WriteBmpFile(path.c_str(), b));
      Picture p = PictureOf(b);
      RgbImage* ours = ReadBmpImage(path.c_str());
      ExpectPicture(p, ours, 3);
      // Windows loads the same file into a bitmap; its 24-bit rows read back the same pixels
      HBITMAP loaded = (HBITMAP)LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                           LR_LOADFROMFILE | LR_CREATEDIBSECTION);
      ASSERT_NE(nullptr, loaded);
      BITMAPINFO info = {};
      info.bmiHeader.biSize = 40;
      info.bmiHeader.biWidth = width;
      info.bmiHeader.biHeight = 7;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 24;
      const int stride = (width * 3 + 3) / 4 * 4;
      std::vector<uint8_t> rows((size_t)stride * 7);
      HDC dc = GetDC(nullptr);
      ASSERT_EQ(7, GetDIBits(dc, loaded, 0, 7, rows.data(), &info, DIB_RGB_COLORS));
      ReleaseDC(nullptr, dc);
      DeleteObject(loaded);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < width; ++x) {
          Rgb windows;
          memcpy(&windows, &rows[(size_t)(6 - y) * stride + 3 * x], 3);
          Rgb got = Pixel(ours, x, y);
          EXPECT_EQ(0, memcmp(&windows, &got, 3)) << x << "," << y;
        }
      // and a file Windows' own bitmap writes (its rows) is read the same
      BmpFileHeader head = {0x4D42, (uint32_t)(54 + rows.size()), 0, 0, 54};
      std::string file((const char*)&head, sizeof head);
      file.append((const char*)&info.bmiHeader, 40);
      file.append((const char*)rows.data(), rows.size());
      RgbImage* again = Read(file);
      ExpectPicture(p, again, 3);
      FreeImage(again);
      FreeImage(ours);
      Free(b);
    }
  }
}

TEST_F(RgbImages, DrawingBitmapsReadThroughThePictureReaderKeepTheirIndices) {
  std::vector<Rgb> palette = kColours;
  Picture p = Sample(5, 3, palette);
  WriteWholeFile(path, Bmp(p, 8, palette, true, 2));  // top-down, indices 2 and 3 beyond
  DrawBitmap* b = ReadBmpFile(path.c_str());
  ASSERT_NE(nullptr, b);
  RgbImage* image = ReadBmpImage(path.c_str());
  ASSERT_NE(nullptr, image);
  Picture back = PictureOf(b);
  ExpectPicture(back, image, 3);
  Free(b);
  FreeImage(image);
}

double MeanError(const RgbImage* a, const RgbImage* b) {
  double sum = 0;
  const size_t n = (size_t)a->width * a->height * a->bytesPerPixel;
  for (size_t i = 0; i < n; ++i) sum += fabs((double)a->pixels[i] - b->pixels[i]);
  return sum / (double)n;
}

TEST_F(RgbImages, JpegRoundTripsStayCloseAndKeepGreyPicturesGrey) {
  for (int bpp : {1, 3}) {
    for (int width : {1, 17, 64}) {
      SCOPED_TRACE(std::to_string(bpp) + " bytes, width " + std::to_string(width));
      RgbImage* image = NewImage(width, 24, bpp);
      ASSERT_NE(nullptr, image);
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < width * bpp; ++x)
          image->pixels[(size_t)y * width * bpp + x] =
              (uint8_t)(bpp == 1 ? 8 * y + 2 * x : (x % 3 == 0 ? 9 * y : x % 3 == 1 ? 4 * x : 120));
      const std::string jpg = scratch.File("p.jpg");
      ASSERT_EQ(1, WriteJpegImage(image, jpg.c_str()));
      RgbImage* back = ReadJpegImage(jpg.c_str());
      ASSERT_NE(nullptr, back);
      EXPECT_EQ(width, back->width);
      EXPECT_EQ(24, back->height);
      EXPECT_EQ(bpp, back->bytesPerPixel);
      EXPECT_LT(MeanError(image, back), 6.0);
      // the bottom row stays the bottom row
      EXPECT_LT(fabs((double)image->pixels[0] - back->pixels[0]), 24.0);
      FreeImage(back);
      FreeImage(image);
    }
  }
  EXPECT_EQ(0, WriteJpegImage(nullptr, scratch.File("none.jpg").c_str()));
}

TEST_F(RgbImages, ADamagedJpegIsReportedAndGivesNothing) {
  RgbImage* image = NewImage(16, 16, 3);
  const std::string jpg = scratch.File("p.jpg");
  ASSERT_EQ(1, WriteJpegImage(image, jpg.c_str()));
  FreeImage(image);
  WriteWholeFile(jpg, "not a picture at all");
  BoxRecorder boxes;
  EXPECT_EQ(nullptr, ReadJpegImage(jpg.c_str()));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("JPEG Fatal Error", boxes.boxes[0].caption);
  EXPECT_EQ(nullptr, ReadJpegImage(scratch.File("none.jpg").c_str()));
}

TEST_F(RgbImages, TheTexelCacheFileHasASixteenByteHead) {
  for (int bpp : {1, 2, 3, 4}) {  // texel arrays of 1 to 4 components
    std::vector<uint8_t> texels(5 * 3 * bpp);
    RgbImage array = {5, 3, bpp, texels.data()}, *image = &array;
    for (int i = 0; i < 5 * 3 * bpp; ++i) image->pixels[i] = (uint8_t)(i * 11);
    const std::string cache = scratch.File("texel.cache");
    ASSERT_EQ(1, WriteCacheImage(image, cache.c_str()));
    std::string bytes = ReadWholeFile(cache);
    ASSERT_EQ(16u + 5 * 3 * bpp, bytes.size());
    RgbImage head;
    ASSERT_EQ(1, ReadCacheImage(&head, cache.c_str()));
    EXPECT_EQ(5, head.width);
    EXPECT_EQ(3, head.height);
    EXPECT_EQ(bpp, head.bytesPerPixel);
    EXPECT_EQ(0, memcmp(image->pixels, head.pixels, (size_t)15 * bpp));
    Free(head.pixels);
    for (const std::string& damaged : {bytes.substr(0, bytes.size() - 1), bytes + "x"}) {
      WriteWholeFile(cache, damaged);
      EXPECT_EQ(0, ReadCacheImage(&head, cache.c_str())) << damaged.size();
      EXPECT_EQ(nullptr, head.pixels);
    }
  }
}

}  // namespace
