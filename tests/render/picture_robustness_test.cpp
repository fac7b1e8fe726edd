// Damaged BMP and JPEG files under the fault guard: header fields, sizes, palettes and lengths
// changed in copies of good files. Each copy is read or refused; nothing faults or hangs, and a
// picture that is read has a size and a pixel width it can have.
#include "render/render.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

const auto* const kTexts =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment("9009 \"Writing a file\"\n"));

// A good BMP of the depth: width w, height h (negative: top-down), a full colour table.
std::string GoodBmp(int depth, int w, int h) {
  const int colours = depth <= 8 ? 1 << depth : 0;
  const int stride = (w * depth + 31) / 32 * 4;
  const int rows = h < 0 ? -h : h;
  BmpFileHeader head = {0x4D42, 0, 0, 0, (uint32_t)(54 + 4 * colours)};
  head.size = head.offset + (uint32_t)(stride * rows);
  BITMAPINFOHEADER info = {};
  info.biSize = 40;
  info.biWidth = w;
  info.biHeight = h;
  info.biPlanes = 1;
  info.biBitCount = (WORD)depth;
  std::string out((const char*)&head, sizeof head);
  out.append((const char*)&info, sizeof info);
  for (int i = 0; i < 4 * colours; ++i) out += (char)(i * 37);
  for (int i = 0; i < stride * rows; ++i) out += (char)(i * 13 + 5);
  return out;
}

const uint32_t kSpecial[] = {0, 1, 2, 3, 4, 8, 16, 24, 32, 40, 54, 255, 256, 257, 65535, 65536,
                             0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 1000000};

// The BMP head's fields as (offset, width).
const int kFields[][2] = {{0, 2},  {2, 4},  {10, 4}, {14, 4}, {18, 4}, {22, 4}, {26, 2},
                          {28, 2}, {30, 4}, {34, 4}, {38, 4}, {42, 4}, {46, 4}, {50, 4}};

std::string Mutate(const std::string& good, std::mt19937& random, bool bmp) {
  std::string bytes = good;
  const int kind = (int)(random() % 5);
  if (kind == 0 && bmp) {  // one or two header fields
    for (int n = 1 + (int)(random() % 2); n > 0; --n) {
      const int* f = kFields[random() % (sizeof kFields / sizeof kFields[0])];
      uint32_t v = random() % 2 ? kSpecial[random() % (sizeof kSpecial / sizeof kSpecial[0])]
                                : (uint32_t)random();
      memcpy(&bytes[(size_t)f[0]], &v, (size_t)f[1]);
    }
  } else if (kind == 1) {  // cut short or lengthened
    size_t keep = random() % (bytes.size() + 1);
    bytes = random() % 4 ? bytes.substr(0, keep) : bytes + std::string(keep % 300, '\x5A');
  } else if (kind == 2 && bmp) {  // palette bytes, and with them the grey test and indices
    for (int n = 0; n < 16 && bytes.size() > 54; ++n) bytes[54 + random() % (bytes.size() - 54)] ^= (char)(1 + random() % 255);
  } else {  // bytes anywhere, the head most often
    const int n = 1 + (int)(random() % 8);
    for (int i = 0; i < n; ++i) {
      size_t at = random() % 3 ? random() % std::min<size_t>(bytes.size(), 700) : random() % bytes.size();
      bytes[at] = (char)random();
    }
  }
  return bytes;
}

struct ReadJob {
  const char* path;
  bool jpeg;
  RgbImage* image;
};

TEST(PictureRobustness, TenThousandDamagedFilesAreReadOrRefusedWithoutAFault) {
  ScratchFolder scratch;
  std::vector<std::string> bmps;
  for (int depth : {1, 4, 8, 24, 32})
    for (int h : {7, -5}) bmps.push_back(GoodBmp(depth, 9 + depth % 5, h));
  std::vector<std::string> jpegs;
  for (int bpp : {1, 3}) {
    RgbImage* image = NewImage(23, 11, bpp);
    for (int i = 0; i < 23 * 11 * bpp; ++i) image->pixels[i] = (uint8_t)(i * 7);
    std::string path = scratch.File("seed.jpg");
    ASSERT_EQ(1, WriteJpegImage(image, path.c_str()));
    jpegs.push_back(ReadWholeFile(path));
    FreeImage(image);
  }
  std::mt19937 random(20261217);
  const std::string path = scratch.File("damaged.pic");
  int read = 0, refused = 0, faults = 0;
  DWORD ticks[2] = {0, 0};  // reading BMP and JPEG files
  BoxRecorder boxes;  // the JPEG library's fatal errors are answered
  for (int n = 0; n < 10000; ++n) {
    const bool jpeg = n % 5 >= 3;
    const std::vector<std::string>& seeds = jpeg ? jpegs : bmps;
    WriteWholeFile(path, Mutate(seeds[random() % seeds.size()], random, !jpeg));
    const DWORD start = GetTickCount();
    ReadJob job = {path.c_str(), jpeg, nullptr};
    if (!RunGuarded(
            [](void* data) {
              ReadJob* j = (ReadJob*)data;
              j->image = j->jpeg ? ReadJpegImage(j->path) : ReadBmpImage(j->path);
            },
            &job)) {
      ticks[jpeg] += GetTickCount() - start;
      ++faults;
      continue;
    }
    ticks[jpeg] += GetTickCount() - start;
    if (!job.image) {
      ++refused;
      continue;
    }
    ++read;
    EXPECT_GT(job.image->width, 0);
    EXPECT_GT(job.image->height, 0);
    EXPECT_TRUE(job.image->bytesPerPixel == 1 || job.image->bytesPerPixel == 3);
    EXPECT_EQ(job.image->pixels, (uint8_t*)(job.image + 1));
    FreeImage(job.image);
  }
  EXPECT_EQ(0, faults);
  EXPECT_GT(read, 1000) << "many damaged copies are still pictures";
  EXPECT_GT(refused, 1000);
  printf("read %d, refused %d, boxes %d; reading took %lu ms (BMP) and %lu ms (JPEG)\n", read,
         refused, (int)boxes.boxes.size(), (unsigned long)ticks[0], (unsigned long)ticks[1]);
}

}  // namespace
