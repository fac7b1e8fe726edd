// The logical palette: the named colours and the colour cube at their indexes, the entry flags,
// the rubber colour and index lists parsed from the options with bad entries dropped, the
// rubber animation without the special buffer, the slot words that follow into it, and the
// named colours taken again from another ini file.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/display/display_test_env.h"

using namespace display_test;

namespace {

class LogPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigureDisplay(kAux, 64, 48, true);
    InitColors(0);
  }
  void TearDown() override {
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
  }
};

TEST_F(LogPaletteTest, DefaultLayout) {
  ASSERT_NE(nullptr, LogPalette);
  EXPECT_EQ(0x300, LogPalette->palVersion);
  EXPECT_EQ(256, LogPalette->palNumEntries);
  EXPECT_EQ(223, MaxUsedColor);
  const struct {
    int index;
    uint32_t rgb;
  } named[] = {{10, 0x000080}, {11, 0x808000}, {12, 0x0000c0}, {14, 0x0000c0}, {15, 0xffffff},
               {16, 0x00c000}, {19, 0xffffff}, {20, 0xc00000}, {23, 0xffffff}, {24, 0x808000},
               {25, 0x800000}, {26, 0x0000c0}, {27, 0x808000}, {28, 0x000080}, {29, 0x808000},
               {30, 0x808000}, {32, 0xe1e1e1}, {33, 0x8c8c8c}, {34, 0x000000}, {35, 0xffffff},
               {36, 0x0000c0}, {37, 0xc000c0}, {38, 0x000000}, {39, 0x6e6e6e}, {40, 0x919191},
               {42, 0x000000}, {43, 0x8c8c8c}};
  for (const auto& n : named) EXPECT_EQ(n.rgb, PaletteEntryRGB(n.index)) << n.index;
  // the cube: 44 + 30 r + 5 g + b
  const int kRG[6] = {42, 85, 127, 170, 212, 255}, kB[5] = {51, 102, 153, 204, 255};
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 5; ++b) {
        int i = CubeIndex(r, g, b);
        ASSERT_EQ((uint32_t)(kRG[r] | kRG[g] << 8 | kB[b] << 16), PaletteEntryRGB(i)) << i;
      }
  EXPECT_EQ(44, CubeIndex(0, 0, 0));
  EXPECT_EQ(223, CubeIndex(5, 5, 4));
  // the contour colour is not in the ini file: both switches off, index 41 not set
  EXPECT_EQ(0, ContourFixed);
  EXPECT_EQ(0u, PaletteEntryRGB(41));
}

TEST_F(LogPaletteTest, HighlightEntriesNeverCollapse) {
  for (int i = 12; i < 24; ++i) EXPECT_EQ(PC_RESERVED, LogPalette->palPalEntry[i].peFlags) << i;
  for (int i : {10, 11, 24, 32, 44, 223})
    EXPECT_EQ(PC_NOCOLLAPSE, LogPalette->palPalEntry[i].peFlags) << i;
  EXPECT_EQ(12, HilightIndexLow);
  EXPECT_EQ(24, HilightIndexHigh);
}

TEST_F(LogPaletteTest, DefaultRubberTables) {
  EXPECT_EQ(5, RubberColorCount);
  EXPECT_EQ(0x80, RubberColorTable[0].peRed);  // slot 0: the current rubber entry
  EXPECT_EQ(0x80, RubberColorTable[2].peBlue);
  EXPECT_EQ(0x80, RubberColorTable[4].peGreen);
  EXPECT_EQ(0x80, RubberColorTable[4].peRed);
  EXPECT_EQ(6, RubberIndexCount);
  const int want[] = {1, 21, 238, 240, 252, 254};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(want[i], RubberIndexTable[i]);
}

TEST(RubberOptions, ColourListsAndBadEntries) {
  const struct {
    const char* text;
    int count;
  } cases[] = {
      {"", 1},
      {"0,0,0; 0,0,128; 0,128,0; 128,128,0", 5},
      {"10,20", 1},                     // a first triple without its blue value
      {"1,2,3 4,5,6", 3},               // a digit continues without separator
      {"1 , 2 ,3;", 2},                 // blanks around the first comma
      {"1,2,3; x,5,6", 2},              // anything else ends the list
      {"1,2,3; 300,0,0; 4,5,6", 2},     // an invalid number ends it too
      {"1,2,3;1,2,3;1,2,3;1,2,3;1,2,3;1,2,3;1,2,3;1,2,3;1,2,3;1,2,3;1,2,3", 10},  // at most nine
  };
  for (const auto& c : cases) {
    PALETTEENTRY table[kRubberTableSize] = {};
    EXPECT_EQ(c.count, ParseRubberColors(c.text, table, kRubberTableSize)) << c.text;
  }
  PALETTEENTRY table[kRubberTableSize] = {};
  ParseRubberColors("1 , 2 ,3", table, kRubberTableSize);
  EXPECT_EQ(1, table[1].peRed);
  EXPECT_EQ(2, table[1].peGreen);
  EXPECT_EQ(3, table[1].peBlue);
  EXPECT_EQ(PC_RESERVED, table[1].peFlags);
}

TEST(RubberOptions, IndexListsKeepOnlyValidIndexes) {
  const struct {
    const char* text;
    std::vector<int> want;
  } cases[] = {
      {"1, 21, 238, 240, 252, 254", {1, 21, 238, 240, 252, 254}},
      {"0 300 5", {5}},
      {"7;8,,9", {7, 8, 9}},
      {"3 4 x 5", {3, 4}},
      {"", {}},
      {"1 2 3 4 5 6 7 8 9 10 11 12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"-4 6", {}},
  };
  for (const auto& c : cases) {
    int32_t table[kRubberTableSize] = {};
    int n = ParseRubberIndexes(c.text, table, kRubberTableSize);
    EXPECT_EQ(c.want, std::vector<int>(table, table + n)) << c.text;
  }
}

TEST_F(LogPaletteTest, RubberIndexStepsWithoutSpecialBuffer) {
  AnimateRubberColor(-1);
  EXPECT_EQ(11, RubberIndex);
  EXPECT_STREQ("New rubber index: 11", LastPaletteInfo);
  AnimateRubberColor(2);
  EXPECT_EQ(238, RubberIndex);
  AnimateRubber1Color(-1);
  EXPECT_EQ(11, Rubber1Index);
  EXPECT_STREQ("New rubber1 index: 11", LastPaletteInfo);
  AnimateRubber1Color(7);  // 7 mod 6
  EXPECT_EQ(21, Rubber1Index);
}

TEST_F(LogPaletteTest, SlotWordsFollowIntoThePalette) {
  InitMainPalette();
  SetPaletteSlotWord(kSlotNet, 0x102030);
  EXPECT_EQ(0x102030u, PaletteEntryRGB(NetIndex));
  SetPaletteSlotWord(kSlotHi2a, 0x0a0b0c);
  for (int i = 16; i < 19; ++i) EXPECT_EQ(0x0a0b0cu, PaletteEntryRGB(i)) << i;
  EXPECT_EQ(0xffffffu, PaletteEntryRGB(19));
  FreeMainPalette();
}

TEST_F(LogPaletteTest, SecondInitDoesNothingUntilFreed) {
  SetPaletteColor(100, 1, 2, 3);
  InitColors(0);
  EXPECT_EQ(0x030201u, PaletteEntryRGB(100));
  FreePalette();
  EXPECT_EQ(nullptr, LogPalette);
  InitColors(0);
  EXPECT_NE(0x030201u, PaletteEntryRGB(100));
}

// Colours a layout gave the main palette's slots before the logical palette was built are the
// colours the logical palette is built with.
TEST_F(LogPaletteTest, SlotColoursSetBeforeThePaletteAreItsColours) {
  FreePalette();
  InitMainPalette();
  SetPaletteSlotWord(kSlotGrid, 0x123456);
  SetPaletteSlotWord(kSlotBg, 0x203040);
  SetPaletteSlotWord(kSlotHi1b, 0x0f0e0d);
  SetPaletteSlotWord(kSlotSun, 0x405060);
  InitColors(0);
  EXPECT_EQ(0x123456u, PaletteEntryRGB(GridIndex));
  EXPECT_EQ(0x203040u, PaletteEntryRGB(BgIndex));
  EXPECT_EQ(0x0f0e0du, PaletteEntryRGB(15));
  EXPECT_EQ(0x60, SunLight[0]);  // the light model follows the sun's entry (red lowest)
  EXPECT_EQ(0x40, SunLight[2]);
  EXPECT_EQ(PaletteSlotWord(kSlotDraw), PaletteEntryRGB(DrawIndex));
  FreeMainPalette();
  FreePalette();
  InitColors(0);  // without a main palette: the options
  EXPECT_EQ(GridColor.color.GetRGB(), PaletteEntryRGB(GridIndex));
}

bool ForgetOption(Option* option) {
  option->loaded = 0;
  option->found = 0;
  return true;
}

// Every option read again from the ini file at path.
void UseIni(const char* path) {
  SetIniFile(path);
  ForEachOption(ForgetOption, 1);
}

// Another ini file in force: the named colours, the light colours and the rubber tables are
// taken from it again, through the main palette's slots when it exists; every entry keeps its
// flags and the colour cube stays as it was.
TEST_F(LogPaletteTest, FixedColoursAreTakenAgainFromAnotherIniFile) {
  ScratchFolder folder;
  const std::string ini = folder.File("other.ini");
  FILE* f = fopen(ini.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fputs(
      "[Preferences]\r\nBgColor=10,20,30\r\nHi1Color=1,2,3 4,5,6\r\n"
      "[Grid "
      "Setup]\r\nNetColor=40,50,60\r\n[colors]\r\nSkyColor=70,80,90\r\nRubberColors=1,1,1\r\n",
      f);
  fclose(f);
  const std::string first = folder.File("first.ini");  // the colours the palette began with
  f = fopen(first.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fputs(
      "[Preferences]\r\nBgColor=225,225,225\r\n[Grid Setup]\r\nNetColor=140,140,140\r\n"
      "[colors]\r\nRubberColors=0,0,0; 0,0,128; 0,128,0; 128,128,0\r\n",
      f);
  fclose(f);
  for (bool slots : {false, true}) {
    if (slots) InitMainPalette();
    PALETTEENTRY before[256];
    memcpy(before, LogPalette->palPalEntry, sizeof before);
    UseIni(ini.c_str());
    RefreshFixedColors(kRefreshRubbers);
    EXPECT_EQ(0x1e140au, PaletteEntryRGB(BgIndex)) << slots;
    EXPECT_EQ(0x3c3228u, PaletteEntryRGB(NetIndex)) << slots;
    EXPECT_EQ(0x3c3228u, PaletteEntryRGB(XNetIndex)) << slots;
    EXPECT_EQ(0x030201u, PaletteEntryRGB(12)) << slots;
    EXPECT_EQ(0x060504u, PaletteEntryRGB(15)) << slots;
    EXPECT_EQ(70, AmbientLight[0]) << slots;
    EXPECT_EQ(2, RubberColorCount) << slots;
    EXPECT_EQ(slots ? 0x1e140au : 0u, MainPalette ? PaletteSlotWord(kSlotBg) : 0u);
    for (int i = 0; i < 256; ++i)
      EXPECT_EQ(before[i].peFlags, LogPalette->palPalEntry[i].peFlags) << i;
    for (int i = 44; i < 256; ++i)
      EXPECT_EQ(0, memcmp(&before[i], &LogPalette->palPalEntry[i], sizeof before[i])) << i;
    EXPECT_EQ(223, MaxUsedColor);
    UseIni(first.c_str());  // and back
    RefreshFixedColors(kRefreshRubbers);
    EXPECT_EQ(0xe1e1e1u, PaletteEntryRGB(BgIndex)) << slots;
    EXPECT_EQ(0x8c8c8cu, PaletteEntryRGB(NetIndex)) << slots;
    EXPECT_EQ(5, RubberColorCount) << slots;
  }
  FreeMainPalette();
  UseIni(nullptr);
}

}  // namespace
