// Animation frames leaving the program: frame counts and sizes of a run, the AVI rate of a
// frame rate, frame BMP files (names, sizes, the pixel offset behind the colour table, damaged
// headers refused), AVI files reopened through the AVI functions (streams, frame size, length,
// rate, uncompressed frames byte for byte, compressed frames close), the streams a continued
// recording leaves joined into one, and the compressor descriptions.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/sys_check.h"
#include "display/disp_device.h"
#include "render/render.h"
#include "tests/support/test_support.h"

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(
    "@header \"^<>|~\"\n9001 \"m9001\"\n9004 \"m9004\"\n9500 \"m9500\"\n9503 \"m9503\"\n"
    "9507 \"m9507\"\n"));

// A frame of that size and depth filled with a pattern of its own (8-bit: a grey palette).
DrawBitmap* PatternFrame(int width, int height, int bits, int seed) {
  DrawBitmap* frame = CreateDrawBitmap(width, height, bits, bits == 8 ? 256 : 0, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < frame->rowBytes; ++x)
      frame->pixels[y * frame->rowBytes + x] = (uint8_t)((x * 7 + y * 3 + seed * 11) & 0xFF);
  if (bits == 8)
    for (int i = 0; i < 256; ++i)
      frame->info->bmiColors[i] = RGBQUAD{(BYTE)i, (BYTE)i, (BYTE)i, 0};
  frame->info->bmiHeader.biSizeImage = (DWORD)(frame->rowBytes * height);
  return frame;
}

void SetRateAndCompressor(float rate, const char* handler, int level) {
  InitAnimSetup();
  memcpy(AnimSetup.record + 259, &rate, 4);
  AnimSetup.record[272] = (uint8_t)level;
  memcpy(AnimSetup.compressor, "VIDC", 4);
  memcpy(AnimSetup.compressor + 4, handler, 4);
  int32_t quality = (5 - level) * 10000 / 5;
  memcpy(AnimSetup.compressor + 8, &quality, 4);
}

TEST(AnimFrames, CountsFromTimeAndRate) {
  struct Case {
    int32_t seconds;
    float rate;
    int32_t frames;
  };
  const Case cases[] = {{5, 15, 75}, {5, 2.5f, 13}, {1, 12.5f, 13}, {3, 0.5f, 2},
                        {10, 0.25f, 3}, {0, 15, 0},  {2, 0.2f, 0},  {7, 29.97f, 210}};
  for (const Case& c : cases)
    EXPECT_EQ(c.frames, AnimFrameCount(c.seconds, c.rate)) << c.seconds << " s at " << c.rate;
}

TEST(AnimFrames, SidesAreMultiplesOfFour) {
  const int32_t cases[][2] = {{402, 400}, {301, 300}, {400, 400}, {3, 0}, {1283, 1280}};
  for (const auto& c : cases) EXPECT_EQ(c[1], AnimFrameSide(c[0])) << c[0];
}

TEST(AnimFrames, AviRateOfAFrameRate) {
  struct Case {
    float rate;
    uint32_t scale, perSecond;
  };
  const Case cases[] = {{15, 1, 15}, {0.5f, 2, 1}, {12.5f, 1, 13}, {1, 1, 1}, {0.3f, 3, 1}};
  for (const Case& c : cases) {
    uint32_t scale = 0, perSecond = 0;
    AviRateOf(c.rate, &scale, &perSecond);
    EXPECT_EQ(c.scale, scale) << c.rate;
    EXPECT_EQ(c.perSecond, perSecond) << c.rate;
  }
}

TEST(FrameBmp, WrittenFramesHaveTheirLayoutAndReadBack) {
  ScratchFolder folder;
  struct Case {
    int width, height, bits;
    uint32_t pixelOffset;
  };
  const Case cases[] = {{16, 8, 24, 54}, {13, 5, 24, 54}, {16, 8, 8, 1078}, {7, 3, 8, 1078}};
  for (const Case& c : cases) {
    DrawBitmap* frame = PatternFrame(c.width, c.height, c.bits, c.width);
    char name[32];
    snprintf(name, sizeof name, kFrameNameFormat, c.width * 100 + c.bits);
    std::string path = folder.File(name);
    ASSERT_EQ(1, WriteFrameBmp(path.c_str(), frame));
    std::string bytes = ReadWholeFile(path);
    ASSERT_GE(bytes.size(), 54u);
    BITMAPFILEHEADER head;
    memcpy(&head, bytes.data(), sizeof head);
    EXPECT_EQ(0x4D42, head.bfType);
    EXPECT_EQ(c.pixelOffset, head.bfOffBits) << c.bits;
    EXPECT_EQ(bytes.size(), head.bfSize);
    EXPECT_EQ(c.pixelOffset + (uint32_t)(frame->rowBytes * c.height), head.bfSize);
    EXPECT_EQ(0, memcmp(bytes.data() + c.pixelOffset, frame->pixels, frame->rowBytes * c.height));
    DrawBitmap* back = ReadFrameBmp(path.c_str());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(c.width, back->width);
    EXPECT_EQ(frame->rowBytes, back->rowBytes);
    EXPECT_EQ(0, memcmp(back->pixels, frame->pixels, frame->rowBytes * c.height));
    if (c.bits == 8) {
      EXPECT_EQ(0, memcmp(back->info->bmiColors, frame->info->bmiColors, 1024));
    }
    Free(back);
    Free(frame);
  }
  char name[32];
  snprintf(name, sizeof name, kFrameNameFormat, 42);
  EXPECT_STREQ("ph000042.bmp", name);
}

TEST(FrameBmp, HeadersThatDoNotFitTheFileAreRefused) {
  ScratchFolder folder;
  DrawBitmap* frame = PatternFrame(16, 8, 24, 1);
  std::string good = folder.File("good.bmp");
  ASSERT_EQ(1, WriteFrameBmp(good.c_str(), frame));
  Free(frame);
  const std::string bytes = ReadWholeFile(good);
  struct Case {
    const char* what;
    size_t offset;  // where a 32-bit value is put; size_t(-1): the file is cut instead
    int32_t value;
  };
  const Case cases[] = {
      {"more rows than the file holds", 14 + 8, 4000},
      {"a wider picture", 14 + 4, 1 << 20},
      {"a pixel offset past the end", 10, 1 << 30},
      {"a pixel offset inside the header", 10, 20},
      {"a colour count beyond 256", 14 + 32, 100000},
      {"a header size of another kind", 14, 12},
      {"a cut file", (size_t)-1, 0},
      {"no BMP mark", 0, 0x1234},
  };
  for (const Case& c : cases) {
    std::string damaged = bytes;
    if (c.offset == (size_t)-1)
      damaged.resize(damaged.size() - 10);
    else
      memcpy(&damaged[c.offset], &c.value, c.offset == 0 ? 2 : 4);
    std::string path = folder.File("damaged.bmp");
    WriteWholeFile(path, damaged);
    BoxRecorder boxes;
    EXPECT_EQ(nullptr, ReadFrameBmp(path.c_str())) << c.what;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.what;
    EXPECT_EQ("m9507", boxes.boxes[0].text);
    EXPECT_EQ("m9500", boxes.boxes[0].caption);
  }
  BoxRecorder boxes;
  EXPECT_EQ(nullptr, ReadFrameBmp(folder.File("missing.bmp").c_str()));
  EXPECT_EQ(1u, boxes.boxes.size());
}

// ---- AVI files -----------------------------------------------------------------------------------

class AviFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    AVIFileInit();
    AnimErrors = 0;
  }
  void TearDown() override {
    for (DrawBitmap* f : frames) Free(f);
    AVIFileExit();
  }
  // Writes the frames at indexes from first on into a new file (first -1) or an added stream.
  void WriteFrames(const std::string& path, int first, size_t from, size_t to) {
    PAVIFILE file;
    PAVISTREAM stream, compressed;
    const BITMAPINFOHEADER* header = &frames[0]->info->bmiHeader;
    ASSERT_EQ(1, OpenAviOutput(path.c_str(), header, &file, &stream, &compressed, first)) << LastSysFailure();
    int index = first < 0 ? 0 : first;
    for (size_t i = from; i < to; ++i)
      ASSERT_EQ(1, WriteAviFrame(compressed, frames[i]->pixels,
                                 frames[i]->rowBytes * frames[i]->height, index++));
    CloseAviOutput(file, stream, compressed);
  }
  ScratchFolder folder;
  std::vector<DrawBitmap*> frames;
};

struct AviContent {
  LONG streams = 0;
  AVISTREAMINFOA info = {};
  std::vector<std::string> samples;
};

AviContent ReadAvi(const std::string& path) {
  AviContent content;
  PAVIFILE file = nullptr;
  if (AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr) != 0) return content;
  AVIFILEINFOA fileInfo = {};
  AVIFileInfoA(file, &fileInfo, sizeof fileInfo);
  content.streams = (LONG)fileInfo.dwStreams;
  PAVISTREAM stream = nullptr;
  if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == 0) {
    AVIStreamInfoA(stream, &content.info, sizeof content.info);
    for (LONG i = AVIStreamStart(stream); i < AVIStreamEnd(stream); ++i) {
      LONG size = 0;
      AVIStreamRead(stream, i, 1, nullptr, 0, &size, nullptr);
      std::string sample((size_t)size, '\0');
      AVIStreamRead(stream, i, 1, &sample[0], size, nullptr, nullptr);
      content.samples.push_back(sample);
    }
    AVIStreamRelease(stream);
  }
  AVIFileRelease(file);
  return content;
}

TEST_F(AviFiles, UncompressedFramesReopenWithTheirStreamParameters) {
  struct Case {
    float rate;
    int width, height, count;
    DWORD scale, perSecond;
  };
  const Case cases[] = {{15, 64, 48, 5, 1, 15}, {0.5f, 32, 16, 3, 2, 1}, {25, 20, 12, 4, 1, 25}};
  for (const Case& c : cases) {
    SetRateAndCompressor(c.rate, "DIB ", 0);
    for (DrawBitmap* f : frames) Free(f);
    frames.clear();
    for (int i = 0; i < c.count; ++i) frames.push_back(PatternFrame(c.width, c.height, 24, i));
    std::string path = folder.File("movie.avi");
    DeleteFileA(path.c_str());
    WriteFrames(path, -1, 0, frames.size());
    AviContent avi = ReadAvi(path);
    EXPECT_EQ(1, avi.streams);
    EXPECT_EQ(streamtypeVIDEO, avi.info.fccType);
    EXPECT_EQ(c.scale, avi.info.dwScale) << c.rate;
    EXPECT_EQ(c.perSecond, avi.info.dwRate) << c.rate;
    EXPECT_EQ((DWORD)c.count, avi.info.dwLength);
    EXPECT_EQ(c.width, avi.info.rcFrame.right);
    EXPECT_EQ(c.height, avi.info.rcFrame.bottom);
    ASSERT_EQ((size_t)c.count, avi.samples.size());
    for (int i = 0; i < c.count; ++i) {
      const std::string want((const char*)frames[i]->pixels,
                             (size_t)(frames[i]->rowBytes * c.height));
      EXPECT_TRUE(want == avi.samples[i]) << "frame " << i << " at " << c.rate;
    }
  }
}

TEST_F(AviFiles, AContinuedRecordingsStreamsAreJoinedInOrder) {
  SetRateAndCompressor(10, "DIB ", 0);
  for (int i = 0; i < 7; ++i) frames.push_back(PatternFrame(24, 16, 24, i));
  std::string path = folder.File("walk.avi");
  WriteFrames(path, -1, 0, 4);
  WriteFrames(path, 4, 4, 7);  // the continued run adds a stream, in the continuation file
  char continuation[MAX_PATH];
  ASSERT_EQ(1, ContinuationPath(path.c_str(), continuation));
  EXPECT_EQ(folder.File("walk~.avi"), continuation);
  AviContent added = ReadAvi(continuation);
  EXPECT_EQ(0u, added.info.dwStart);
  EXPECT_EQ(3u, added.samples.size());
  EXPECT_EQ(4u, ReadAvi(path).samples.size());
  int folderEnd = (int)folder.path.size();
  EXPECT_EQ(1, JoinAviStreams(path.c_str(), folderEnd, (int)path.size() - 4));
  AviContent avi = ReadAvi(path);
  EXPECT_EQ(1, avi.streams);
  EXPECT_EQ(10u, avi.info.dwRate);
  ASSERT_EQ(7u, avi.samples.size());
  for (int i = 0; i < 7; ++i)
    EXPECT_TRUE(std::string((const char*)frames[i]->pixels, (size_t)frames[i]->rowBytes * 16) == avi.samples[i]) << i;
  EXPECT_EQ(0, CheckFileExists(folder.File("tmp.avi").c_str()));
  EXPECT_EQ(0, CheckFileExists(continuation));
}

TEST_F(AviFiles, CompressedFramesDecodeCloseToTheirSource) {
  for (int i = 0; i < 3; ++i) frames.push_back(PatternFrame(32, 16, 8, i));
  // flat areas, so that a lossy compressor keeps them
  for (DrawBitmap* f : frames)
    for (int y = 0; y < 16; ++y) memset(f->pixels + y * f->rowBytes, (y / 4) * 60, 32);
  uint32_t handlers[16];
  int count = ListFrameCompressors(&frames[0]->info->bmiHeader, handlers, 16);
  ASSERT_GE(count, 2) << "the system offers a compressor for 8-bit frames";
  EXPECT_EQ(mmioFOURCC('D', 'I', 'B', ' '), handlers[0]);
  for (int h = 1; h < count; ++h) {
    char handler[5] = {};
    memcpy(handler, &handlers[h], 4);
    SetRateAndCompressor(15, handler, 0);
    std::string path = folder.File("packed.avi");
    DeleteFileA(path.c_str());
    WriteFrames(path, -1, 0, frames.size());
    PAVIFILE file = nullptr;
    ASSERT_EQ(0, AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr)) << handler;
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(0, AVIFileGetStream(file, &stream, streamtypeVIDEO, 0));
    EXPECT_EQ(3, AVIStreamLength(stream));
    PGETFRAME get = AVIStreamGetFrameOpen(stream, nullptr);
    ASSERT_NE(nullptr, get) << handler;
    for (int i = 0; i < 3; ++i) {
      const BITMAPINFOHEADER* picture = (const BITMAPINFOHEADER*)AVIStreamGetFrame(get, i);
      ASSERT_NE(nullptr, picture);
      EXPECT_EQ(32, picture->biWidth);
      const uint8_t* bits = (const uint8_t*)picture + picture->biSize +
                            4 * (picture->biBitCount <= 8 ? (picture->biClrUsed ? picture->biClrUsed : 256) : 0);
      int bytes = picture->biBitCount / 8, row = ((32 * picture->biBitCount + 31) & ~31) / 8;
      // grey levels compared at the middle of each band
      for (int y = 2; y < 16; y += 4) {
        int level = (y / 4) * 60;
        int got = bits[y * row + 16 * bytes];
        if (picture->biBitCount == 8) got = ((const RGBQUAD*)((const uint8_t*)picture + picture->biSize))[got].rgbBlue;
        EXPECT_NEAR(level, got, 24) << handler << " frame " << i << " row " << y;
      }
    }
    AVIStreamGetFrameClose(get);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
  }
}

TEST(CompressorText, DescriptionsOfKnownAndUnknownCompressors) {
  uint8_t record[13] = {'V', 'I', 'D', 'C', 'x', 'x', 'x', 'x'};
  int32_t quality = 6000;
  memcpy(record + 8, &quality, 4);
  EXPECT_STREQ("Full Frames (Uncompressed)", DescribeCompressor(nullptr, record));
  uint32_t handlers[16];
  BITMAPINFOHEADER header = {sizeof header, 32, 16, 1, 8, BI_RGB, 512, 0, 0, 256, 0};
  int count = ListFrameCompressors(&header, handlers, 16);
  for (int h = 1; h < count; ++h) {
    memcpy(record + 4, &handlers[h], 4);
    std::string text = DescribeCompressor(nullptr, record);
    EXPECT_NE(std::string::npos, text.find(", quality=60%")) << text;
  }
}

}  // namespace
