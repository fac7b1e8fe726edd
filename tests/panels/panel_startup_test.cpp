// The start-up of the panels: the scale factor of Magnify, the records completed with the set's
// and the frame's look bytes, the configured states of toggles, every item's size in pixels at
// several scales and fonts (buttons from their pictures, value fields from their widest text,
// combo boxes from their lists), the weekday combo with its current entry, and the display
// word of the layout handed to the display check.
#include "tests/panels/panel_screen_test.h"

#include "display/disp_device.h"
#include "reslib/reslib.h"

#include <math.h>

#include <string>
#include <vector>

using namespace panel_test;

namespace {

const char kSource[] = R"(config id 31 start 0
font value face "Arial" height 14 weight 400 pitch 2 32
font mono face "Courier New" height 10 weight 400 pitch 1 48
item 4100 button look 3005
item 4101 toggle look 3006 state 3
item 4102 button width 30 height 20
item 4103 value look 0 proc WideA
item 4104 value look 0 state 0x0103 proc WideA
item 4105 value look 1 state 0x0205 proc WideA
item 4106 combo look 0 state 0x1000 proc Proc_Daycombo
item 4107 value look 0 state 0x0002 proc Proc_Edit
set main look 10 2 1 1 4 4 2 2 6 6 3 3 0 0 1 1
  panel p id 7000 menu "&P" dock 2
    row
      button 4100
      button 4101
      button 4102
      button 4103
      button 4104
      button 4105
      button 4106
  panel r id 7001 lookbyte 16 255 lookbyte 17 255 lookbyte 18 255
    row
      button 4100
  panel q id 7002 lookbyte 17 255 lookbyte 16 255 lookbyte 18 0x40
    row
      button 4107
  frame f id 7100 dock 4 shape 3
    holds q
  attach panel:p:3 client:0:3
  attach panel:r:11 client:1:11
  attach frame:f:4 client:0:4
)";

int32_t WideA(int32_t id, int32_t notification, intptr_t argument) {
  (void)id;
  if (notification == kNotifyWidestText) strcpy((char*)argument, "199");
  return 0;
}

class PanelStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    Magnify.Set(1);
    ButtonPictureSizeHook = FixedPictureSize;
  }
  void TearDown() override {
    ButtonPictureSizeHook = ButtonPictureSize;
    Magnify.Set(1);
  }
  void Start(double magnify) {
    Magnify.Set(magnify);
    CreatePanels();
    AssignItemProc("WideA", WideA);
    PreparePanelItems();
  }
  PanelScratch scratch{kSource};
};

SIZE TextSize(const char* face, int height, int pitch, const char* text) {
  HFONT font = CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, 0, 3, 0, 1, (DWORD)pitch, face);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return size;
}

int Round(double v) { return (int)(v + 0.5); }

TEST_F(PanelStartup, MagnifyGivesTheScaleWithinItsLimits) {
  struct Case {
    double magnify;
    float scale;
  } cases[] = {{-1, 1}, {0, 0.25f}, {0.1, 0.25f}, {0.25, 0.25f}, {1, 1}, {1.5, 1.5f}, {4, 4}, {10, 4}};
  for (const Case& c : cases) EXPECT_EQ(c.scale, PanelScaleOf(c.magnify)) << c.magnify;
}

// Buttons take their picture's size and value fields their widest text, both at the panel scale.
TEST_F(PanelStartup, ItemSizesFollowTheScaleAndTheFont) {
  struct Case {
    double magnify;
  } cases[] = {{0.25}, {1}, {1.5}, {2}, {4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.magnify);
    Start(c.magnify);
    double s = PanelState.scale;
    PanelItem* picture = FindItem(4100);
    EXPECT_EQ(Round(24 * s), picture->width);
    EXPECT_EQ(Round(22 * s), picture->height);
    EXPECT_EQ(Round(30 * s), FindItem(4102)->width);
    EXPECT_EQ(Round(20 * s), FindItem(4102)->height);
    SIZE arial = TextSize("Arial", Round(14 * s), 34, "199");
    SIZE courier = TextSize("Courier New", Round(10 * s), 49, "199");
    // without alignment bits: the text and 2 for the border
    EXPECT_EQ(arial.cx + 2, FindItem(4103)->width);
    EXPECT_EQ(arial.cy + 2, FindItem(4103)->height);
    // alignment 1, margin 3: twice the scaled margin more
    EXPECT_EQ(arial.cx + Round(2 * 3 * s) + 2, FindItem(4104)->width);
    // the second font, alignment 2, margin 5
    EXPECT_EQ(courier.cx + Round(2 * 5 * s) + 2, FindItem(4105)->width);
    EXPECT_EQ(courier.cy + 2, FindItem(4105)->height);
    // a value field whose procedure gives no text has no size
    EXPECT_EQ(0, FindItem(4107)->width);
    EXPECT_EQ(0, FindItem(4107)->height);
    InitPanelSystem();
  }
}

TEST_F(PanelStartup, ACombosSizeIsItsWidestEntryAndTheDropButton) {
  for (double magnify : {1.0, 2.0}) {
    SCOPED_TRACE(magnify);
    Start(magnify);
    double s = PanelState.scale;
    int widest = 0, tallest = 0;
    for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                            "Saturday"}) {
      SIZE size = TextSize("Arial", Round(14 * s), 34, day);
      if (size.cx > widest) widest = size.cx;
      if (size.cy > tallest) tallest = size.cy;
    }
    BITMAP arrow;
    HBITMAP up = LoadBitmapA(nullptr, MAKEINTRESOURCEA(32753));
    ASSERT_TRUE(up != nullptr);
    GetObjectA(up, sizeof arrow, &arrow);
    DeleteObject(up);
    EXPECT_EQ(Round(arrow.bmWidth * s) + 1, PanelState.dropWidth);
    PanelItem* combo = FindItem(4106);
    EXPECT_EQ(6, combo->listLines);  // seven days, at most six lines
    EXPECT_EQ(PanelState.dropWidth + widest + 8, combo->width);
    EXPECT_EQ(tallest + 6, combo->height);
    InitPanelSystem();
  }
}

TEST_F(PanelStartup, LookBytesOf255TakeTheFramesAndTheSetsValues) {
  Start(1);
  PanelWindow* r = PanelNamed("r");
  // set look bytes 1-15 (2 and 3 become 2), 12 and 13 from 14 and 15, then 16-18
  const uint8_t want[18] = {2, 2, 2, 4, 4, 2, 2, 6, 6, 3, 3, 1, 1, 1, 1, 0, 0, 64};
  for (int k = 1; k <= 18; ++k) EXPECT_EQ(want[k - 1], r->look[k]) << "look byte " << k;
  PanelWindow* q = PanelNamed("q");
  EXPECT_EQ(4, q->look[17]);        // the frame's docking side
  EXPECT_EQ(0x40 | 3, q->look[18]);  // the frame's start shape added to its own
  EXPECT_EQ(0, q->look[16]);
  PanelSet* set = Config.sets;
  EXPECT_EQ(Round(10) + 3, set->look[0]);  // caption height: scaled, plus 3
  EXPECT_EQ(2, set->look[3]);
  EXPECT_EQ(2, set->look[4]);
}

TEST_F(PanelStartup, AToggleTakesItsConfiguredStateFromTheLowBits) {
  Start(1);
  PanelItem* toggle = FindItem(4101);
  EXPECT_EQ(3, toggle->configured);
  EXPECT_EQ(0, toggle->state & 3);
  EXPECT_EQ(0x0103, FindItem(4104)->state);  // a value field keeps its state word
}

TEST_F(PanelStartup, AFirstRowOfOneButtonHasExactlyOneShape) {
  Start(1);
  PanelRow* row = PanelNamed("r")->rows;
  ASSERT_TRUE(row->shapes != nullptr);
  RowShape* shape = (RowShape*)row->shapes;
  EXPECT_EQ(nullptr, shape->next);
  EXPECT_EQ(1, shape->lines);
  EXPECT_EQ(0, row->floatingShape);
  EXPECT_EQ(0, row->dockedShape);
}

TEST_F(PanelStartup, TheWeekdayComboAnswersTheCurrentDayForEntryMinusOne) {
  Proc_Daycombo(0, kNotifyComboSelected, 3);
  struct Case {
    int index;
    const char* text;
    int status;
    int indexAfter;
  } cases[] = {{0, "Sunday", 0, 0},     {6, "Saturday", 0, 6}, {7, nullptr, 1, 3},
               {-1, "Wednesday", 0, 3}, {40, nullptr, 1, 3}};
  for (const Case& c : cases) {
    ComboRequest rq = {};
    rq.index = (int16_t)c.index;
    Proc_Daycombo(0, kNotifyComboGet, (intptr_t)&rq);
    EXPECT_EQ(c.status, rq.status) << c.index;
    EXPECT_EQ(c.indexAfter, rq.index) << c.index;
    EXPECT_STREQ(c.text, rq.text) << c.index;
  }
  Proc_Daycombo(0, kNotifyComboSelected, 0);
}

TEST_F(PanelStartup, TheLayoutsDisplayWordReachesTheDisplayCheck) {
  Start(1);
  ASSERT_EQ(1, SaveLayout());  // during start-up: Default.cfg
  std::string bytes = ReadWholeFile(scratch.File("Default.cfg"));
  ASSERT_GE(bytes.size(), sizeof(LayoutHeaderRecord));
  const int32_t word = 0x18123;
  Poke(&bytes, 68, word);
  WriteWholeFile(scratch.File("Default.cfg"), bytes);
  InitPanelSystem();
  StoredDispCapabilities = 0;
  CreatePanels();
  EXPECT_EQ(1, LayoutWasRead);
  EXPECT_EQ(word, GetLayoutDisplayWord());
  EXPECT_EQ(word, StoredDispCapabilities);
  StoredDispCapabilities = 0;
}

// A library picture's size is read from its resource without making the bitmap: for every
// identifier, the size of the bitmap object the library hands over, and none where it has none.
TEST(PanelPictureSizes, ALibraryPicturesSizeIsThatOfItsBitmapObject) {
  int found = 0;
  for (int32_t id = 0; id <= 0xFFFF; ++id) {
    int width = -1, height = -1;
    int sized = ButtonPictureSize(nullptr, id, &width, &height);
    HBITMAP bitmap = dllLoadBitmap(nullptr, MAKEINTRESOURCEA(id));
    ASSERT_EQ(bitmap != nullptr, sized == 1) << id;
    if (!bitmap) continue;
    BITMAP info;
    ASSERT_NE(0, GetObjectA(bitmap, sizeof info, &info)) << id;
    DeleteObject(bitmap);
    EXPECT_EQ(info.bmWidth, width) << id;
    EXPECT_EQ(info.bmHeight, height) << id;
    ++found;
  }
  EXPECT_GT(found, 400);  // the pictures of every configured look
  int width = -1, height = -1;
  for (int32_t id : {-2, 0x10000})
    EXPECT_EQ(0, ButtonPictureSize(nullptr, id, &width, &height)) << id;
  EXPECT_EQ(-1, width);
}

}  // namespace
