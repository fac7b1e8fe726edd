// KX_TEST_USES_DISPLAY (the calibration shows its window)
// The display check: the buffer decisions from memory and screen size (with memory sizes of
// 4 GB and more read and compared as 64-bit values), the speed classes from the measured step
// time, the capabilities word and when a stored one lets the calibration be skipped, and
// DisableCalibration skipping the timing run.
#include <gtest/gtest.h>

#include <vector>

#include "core/core.h"
#include "tests/display/display_test_env.h"

using namespace display_test;

namespace {

struct DecisionCase {
  uint64_t memory;
  int horz, vert, speed;
  int useBuffer, useAux, useAuxForZ, useSpec, useExtraZ;
};

TEST(DisplayCheck, BufferDecisionsFollowMemoryAndScreen) {
  UseTestIniFile();
  const uint64_t MB = 1024 * 1024, GB = 1024 * MB;
  const DecisionCase cases[] = {
      // 64 MB, 1024 x 768: all but the aux-for-depth buffer (the extra one is affordable)
      {64 * MB, 1024, 768, 2, 1, 1, 0, 1, 1},
      {64 * MB, 1024, 768, 1, 1, 1, 0, 0, 1},
      // 3 MB: 3 x 786432 = 2359296 < 3145728, 4 x = 3145728 is not below it
      {3 * MB, 1024, 768, 2, 1, 0, 0, 0, 0},
      // 4 MB: buffer, aux and aux-for-depth (5 x < memory), no extra depth buffer
      {4 * MB, 1024, 768, 2, 1, 1, 1, 1, 0},
      // 4 GB exactly, and more: read as 32 bits these wrap to 0 or to a few bytes
      {4 * GB, 1920, 1080, 2, 1, 1, 0, 1, 1},
      {4 * GB + 1000, 1920, 1080, 2, 1, 1, 0, 1, 1},
      {64 * GB, 7680, 4320, 3, 1, 1, 0, 1, 1},
      {~(uint64_t)0, 7680, 4320, 3, 1, 1, 0, 1, 1},
  };
  for (const DecisionCase& c : cases) {
    DispCfg.memorySize = c.memory;
    DispCfg.horzRes = c.horz;
    DispCfg.vertRes = c.vert;
    DispCfg.speed = c.speed;
    DispCfg.paletteCaps = 0;
    DecideBuffers();
    EXPECT_EQ(c.useBuffer, DispCfg.useBuffer) << c.memory;
    EXPECT_EQ(c.useAux, DispCfg.useAuxBuffer) << c.memory;
    EXPECT_EQ(c.useAuxForZ, DispCfg.useAuxForZBuffer) << c.memory;
    EXPECT_EQ(c.useSpec, DispCfg.useSpecBuffer) << c.memory;
    EXPECT_EQ(c.useExtraZ, DispCfg.useExtraZBuffer) << c.memory;
    EXPECT_EQ(!c.useSpec, DispCfg.useXorRubber) << c.memory;
    EXPECT_EQ(0, DispCfg.usePaletteAnim) << "no palette device, no palette animation";
  }
}

TEST(DisplayCheck, PaletteAnimationOnlyOnAPaletteDevice) {
  DispCfg.memorySize = 64ull << 20;
  DispCfg.horzRes = 1024;
  DispCfg.vertRes = 768;
  DispCfg.speed = 1;  // no special buffer
  DispCfg.paletteCaps = 1;
  DecideBuffers();
  EXPECT_EQ(1, DispCfg.usePaletteAnim);
  DispCfg.paletteCaps = 0;
  DecideBuffers();
  EXPECT_EQ(0, DispCfg.usePaletteAnim);
}

TEST(DisplayCheck, MemoryIsReadAsSixtyFourBits) {
  ReadDeviceFacts();
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  EXPECT_EQ(status.ullTotalPhys, DispCfg.memorySize);
  EXPECT_GT(DispCfg.memorySize, 0u);
  EXPECT_GT(DispCfg.horzRes, 0);
}

TEST(DisplayCheck, SpeedClassesFromTheStepTime) {
  const struct {
    double t;
    int speed;
  } cases[] = {{0.015, 4}, {0.0024, 7}, {0.0025, 6}, {0.08, 1}, {0.5, 1},
               {0.079, 2}, {0.04, 2},   {0.039, 3},  {0.0, 7}};
  for (const auto& c : cases) EXPECT_EQ(c.speed, SpeedFromStepTime(c.t, 0.08)) << c.t;
}

TEST(DisplayCheck, CapabilitiesWordAndStoredWords) {
  DispCfg.speed = 5;
  DispCfg.useDib = 1;
  DispCfg.rasterCaps = 1;
  DispCfg.paletteCaps = 0;
  DispCfg.bitBltCaps = 1;
  DispCfg.dibCaps = 1;
  DispCfg.largeBitmapCaps = 1;
  DispCfg.bitsPixel = 24;
  int word = GetDispCapabilities();
  EXPECT_EQ(5 | 0x08 | 0x10 | 0x40 | 0x80 | 0x100 | (24 << 12), word);
  DisableCalibration.Set(false);
  int speed = -1, dib = -1;
  StoredDispCapabilities = 0;
  EXPECT_EQ(0, CanSkipCalibration(&speed, &dib));  // no stored word
  StoredDispCapabilities = (word & ~0xf) | 3;  // same display, speed 3, no DIB
  EXPECT_EQ(1, CanSkipCalibration(&speed, &dib));
  EXPECT_EQ(3, speed);
  EXPECT_EQ(0, dib);
  StoredDispCapabilities = (word & ~0xf & ~(24 << 12)) | (16 << 12) | 3;  // fewer bits a pixel
  EXPECT_EQ(0, CanSkipCalibration(&speed, &dib));
  StoredDispCapabilities = 0;
}

TEST(DisplayCheck, DisableCalibrationSkipsTheTimingRun) {
  ShutdownDisplay();
  DisableCalibration.Set(true);
  uint32_t start = GetTickCount();
  InitDisplay(3, 1);
  EXPECT_EQ(0, CalibrationRan);
  EXPECT_LT(GetTickCount() - start, 2000u);
  EXPECT_EQ(1, DispCfg.initialised);
  EXPECT_EQ(3, DispCfg.speed);  // the option values stay in force
  EXPECT_NE(nullptr, LineRoutines[kModeNormal]);
  EXPECT_NE(nullptr, PenCache);
  ShutdownDisplay();
  EXPECT_EQ(0, DispCfg.initialised);
  EXPECT_EQ(nullptr, PenCache);
  DisableCalibration.Set(false);
}

TEST(DisplayCheck, CalibrationTimesAndDecides) {
  ShutdownDisplay();
  DisableCalibration.Set(false);
  StoredDispCapabilities = 0;
  CalibrationSpeedMillis = 300;
  InitDisplay(2, 1);
  EXPECT_EQ(1, CalibrationRan);
  EXPECT_EQ(1, DispCfg.initialised);
  EXPECT_GE(DispCfg.speed, 1);
  EXPECT_LE(DispCfg.speed, 7);
  EXPECT_EQ(0, DispDCDepth);
  ShutdownDisplay();
  CalibrationSpeedMillis = 1000;
}

// The flush timing draws its digits and ring through GDI into the buffer; the picture read
// back is the same window picture whichever row order the buffer has.
TEST(DisplayCheck, CalibrationFlushPictureIsTheDigitAndTheRing) {
  HWND window = MakePlainWindow("kxCalibPictureTest", "calibration", 0, 0, 320, 320);
  ASSERT_NE(nullptr, window);
  std::vector<uint32_t> pictures[2];
  for (int dib = 0; dib < 2; ++dib) {
    ConfigureDisplay(kAux, 320, 320, dib != 0);
    InitColors(1);
    int watch = NewStopwatch();
    TimeCalibrationFlushes(window, watch);
    EXPECT_GE(StopwatchSeconds(watch), 0.0);  // whole milliseconds: may stay 0
    FreeStopwatch(watch);
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 320; ++x) pictures[dib].push_back(PaletteEntryRGB(PixelAt(x, y)));
    uint32_t background = PaletteEntryRGB(BgIndex);
    EXPECT_EQ(background, PaletteEntryRGB(PixelAt(5, 5))) << dib;      // outside the ring
    EXPECT_EQ(0u, PaletteEntryRGB(PixelAt(160, 50))) << dib;          // the ring's top
    EXPECT_EQ(0u, PaletteEntryRGB(PixelAt(50, 160))) << dib;          // and its left
    int digit = 0;
    for (int y = 80; y < 240; ++y)
      for (int x = 80; x < 240; ++x) digit += PaletteEntryRGB(PixelAt(x, y)) == 0;
    EXPECT_GT(digit, 1000) << "the bold 0 inside the ring, " << dib;
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
  }
  EXPECT_TRUE(pictures[0] == pictures[1]) << "DIB and device rows read back alike";
  DestroyWindow(window);
}

}  // namespace
