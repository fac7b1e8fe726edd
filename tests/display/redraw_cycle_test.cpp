// The redraw cycle: the request word DrawModel and RedrawModel set in each buffer configuration
// and where the copies to the window fall among the overlays; what Flush restores, clears and
// copies for each kind of change of the clr and mod rectangles; the state every flush leaves;
// the nested and the DC-less flush; the depth list's faces before edges and its peeled marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/display/display_test_env.h"

using namespace display_test;

namespace {

const int kW = 64, kH = 48;

std::string Log;
int EyeAbove = 1;
void Note(const char* what) {
  Log += what;
  Log += "@" + std::to_string(LastFlush.copies) + " ";
}

class RedrawCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    window = MakePlainWindow("kxRedrawCycleTest", "redraw", 0, 0, kW, kH);
    ASSERT_NE(nullptr, window);
    keptHooks = Redraw;
    keptWindow = ViewWindow;
    ViewWindow = window;
    Redraw.displayPolygon = [](POLY*) {
      Note("face");
      faceContours.push_back(Disp.contours);
    };
    Redraw.drawBasePlane = [] { Note("base"); };
    Redraw.drawTerrain = [] { Note("terrain"); };
    Redraw.drawHilights = [] { Note("hi"); };
    Redraw.drawConstrLayer = [] { Note("co"); };
    Redraw.redrawRubbers = [] { Note("ru"); };
    Redraw.eyeAtOrAboveGround = [] { return EyeAbove; };
    Redraw.reorderDepthList = [] { Note("order"); };
    EyeAbove = 1;
    Log.clear();
    faceContours.clear();
    keptList = DepthListHead;
    DepthListHead = nullptr;
    Begin(kAux);
  }
  void TearDown() override {
    if (DispDC.dc) ReleaseDispDC(window, DispDC.dc);
    DepthListHead = keptList;
    Redraw = keptHooks;
    ViewWindow = keptWindow;
    KeepMarks = 0;
    FreePenCache();
    FreeDispBuffers();
    DestroyWindow(window);
  }
  void Begin(BufferConfig config) {
    if (DispDC.dc) ReleaseDispDC(window, DispDC.dc);
    ConfigureDisplay(config, kW, kH, true);
    EmptyRect(&Disp.clr);
    EmptyRect(&Disp.mod);
    EmptyRect(&ClearRect);
    EmptyRect(&RedrawRect);
  }
  // Flushes on a DC of the test window with the request and rectangles given.
  void FlushWith(uint32_t request, ScreenRect clr, ScreenRect mod) {
    ASSERT_NE(nullptr, GetDispDC(window));
    FlushRequest = request;
    Disp.clr = clr;
    Disp.mod = mod;
    Log.clear();
    Flush();
    ReleaseDispDC(window, DispDC.dc);
  }
  void ExpectSettled() {
    EXPECT_EQ(0u, FlushRequest);
    EXPECT_EQ(1, IsEmptyRect(&Disp.clr));
    EXPECT_EQ(1, IsEmptyRect(&Disp.mod));
    EXPECT_EQ(1, IsViewRect(&Disp.clp));
  }
  HWND window = nullptr;
  HWND keptWindow = nullptr;
  RedrawHooks keptHooks;
  LINK* keptList = nullptr;
  static std::vector<int> faceContours;
};
std::vector<int> RedrawCycle::faceContours;

bool SameRect(const ScreenRect& a, const ScreenRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(RedrawCycle, DrawModelRequestsAndCopiesByConfiguration) {
  const struct {
    BufferConfig config;
    uint32_t request;
    int copies;
    const char* log;
  } cases[] = {
      // special buffer: one copy after the rubbers
      {kSpecial, 0x8F, 1, "base@0 terrain@0 hi@0 co@0 ru@0 "},
      // aux buffer: copied after the constructor layer, the rubbers go on the window
      {kAux, 0x4F, 1, "base@0 terrain@0 hi@0 co@0 ru@1 "},
      // buffer only: copied after the model, the overlays drawn on the window
      {kBufferOnly, 0x1F, 1, "base@0 terrain@0 hi@1 co@1 ru@1 "},
      {kNoBuffer, 0x0F, 0, "base@0 terrain@0 hi@0 co@0 ru@0 "},
  };
  for (const auto& c : cases) {
    Begin(c.config);
    DepthListOrdered = 1;
    Disp.clr = Disp.view;  // a changed view is redrawn whole
    Log.clear();
    DrawModel();
    EXPECT_EQ(c.request, LastFlush.request) << ConfigName(c.config);
    EXPECT_EQ(c.copies, LastFlush.copies) << ConfigName(c.config);
    EXPECT_EQ(c.log, Log) << ConfigName(c.config);
    EXPECT_EQ(1, IsViewRect(&LastFlush.clp));
    ExpectSettled();
    EXPECT_EQ(0, DispDCDepth);  // its DC given back
  }
}

TEST_F(RedrawCycle, RedrawModelRepaintsFromTheBuffers) {
  const struct {
    BufferConfig config;
    uint32_t request;
  } cases[] = {{kSpecial, OUT_RU}, {kAux, DRW_RU | OUT_CO},
               {kBufferOnly, DRW_HI | DRW_CO | DRW_RU | OUT_MOD}, {kNoBuffer, 0x0F}};
  for (const auto& c : cases) {
    Begin(c.config);
    Disp.clr = Disp.mod = ScreenRect{4, 4, 20, 20};
    DepthListOrdered = 1;
    Log.clear();
    RedrawModel();
    EXPECT_EQ(c.request, LastFlush.request) << ConfigName(c.config);
    ExpectSettled();
  }
}

TEST_F(RedrawCycle, WhatEachKindOfChangeRestoresClearsAndCopies) {
  const ScreenRect view = {0, 0, kW, kH};
  const struct {
    const char* name;
    uint32_t request;
    ScreenRect clr, mod;
    int restores, clears;
    ScreenRect clp;
  } cases[] = {
      {"changed inside the erased area", DRW_MOD | OUT_MOD, {2, 2, 40, 30}, {10, 10, 20, 20}, 0,
       1, {2, 2, 40, 30}},
      {"only new polygons", DRW_MOD | OUT_MOD, {0, 0, 0, 0}, {10, 10, 20, 20}, 1, 0,
       {10, 10, 20, 20}},
      {"erased and new apart", DRW_MOD | OUT_MOD, {2, 2, 8, 8}, {30, 20, 40, 30}, 1, 1,
       {2, 2, 40, 30}},
      {"the whole view", DRW_MOD | OUT_MOD, view, {0, 0, 0, 0}, 0, 1, view},
      {"overlays only", DRW_HI | OUT_HI, {2, 2, 8, 8}, {5, 5, 9, 9}, 0, 0, {5, 5, 9, 9}},
  };
  for (const auto& c : cases) {
    FlushWith(c.request, c.clr, c.mod);
    EXPECT_EQ(c.restores, LastFlush.restores) << c.name;
    EXPECT_EQ(c.clears, LastFlush.clears) << c.name;
    EXPECT_EQ(1, LastFlush.copies) << c.name;
    EXPECT_TRUE(SameRect(c.clp, LastFlush.clp)) << c.name;
    ExpectSettled();
  }
}

TEST_F(RedrawCycle, NewPolygonsAloneAreRestoredFromTheStoredImageNotCleared) {
  Disp.clp = Disp.view;
  ClearBuffer(5);
  StoreBuffer();                                       // the stored model image: all 5
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) PixelAt(x, y) = 9;   // an overlay drawn over everything
  FlushWith(DRW_MOD | OUT_MOD, ScreenRect{0, 0, 0, 0}, ScreenRect{10, 12, 20, 16});
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      bool inMod = x >= 10 && x < 20 && y >= 12 && y < 16;
      ASSERT_EQ(inMod ? 5 : 9, PixelAt(x, y)) << x << "," << y;
    }
  // and the erased area is cleared to the background, stored with the model
  FlushWith(DRW_MOD | OUT_MOD, ScreenRect{30, 30, 34, 33}, ScreenRect{0, 0, 0, 0});
  EXPECT_EQ(BgIndex, PixelAt(31, 31));
  EXPECT_EQ(9, PixelAt(29, 31));
  EXPECT_EQ(BgIndex, Disp.auxBuffer[BufferRow(31) * Disp.rowBytes + 31]);
}

TEST_F(RedrawCycle, TheModelStoresRectanglesJoinTheFlush) {
  RedrawRect = ScreenRect{3, 4, 13, 14};
  ClearRect = ScreenRect{20, 20, 22, 22};
  FlushWith(DRW_MOD | OUT_MOD, ScreenRect{0, 0, 0, 0}, ScreenRect{0, 0, 0, 0});
  EXPECT_EQ(1, LastFlush.restores);
  EXPECT_EQ(1, LastFlush.clears);
  EXPECT_TRUE(SameRect(ScreenRect{3, 4, 22, 22}, LastFlush.clp));
  EXPECT_EQ(1, IsEmptyRect(&RedrawRect));
  EXPECT_EQ(1, IsEmptyRect(&ClearRect));
}

TEST_F(RedrawCycle, ANestedFlushLeavesTheRequestsForTheRunningOne) {
  FlushRunning = 1;
  FlushRequest = DRW_MOD | OUT_RU;
  Disp.clr = ScreenRect{1, 2, 3, 4};
  ASSERT_NE(nullptr, GetDispDC(window));
  Flush();
  ReleaseDispDC(window, DispDC.dc);
  FlushRunning = 0;
  EXPECT_EQ(DRW_MOD | OUT_RU, FlushRequest);
  EXPECT_TRUE(SameRect(ScreenRect{1, 2, 3, 4}, Disp.clr));
  FlushRequest = 0;
}

TEST_F(RedrawCycle, AFlushWithoutDCDropsTheRequests) {
  FlushRequest = DRW_MOD | DRW_HI | OUT_HI;
  Disp.clr = Disp.view;
  Disp.clp = ScreenRect{1, 1, 2, 2};
  Log.clear();
  Flush();
  EXPECT_EQ("", Log);
  EXPECT_EQ(0, LastFlush.copies);
  ExpectSettled();
  // and one with nothing to do still leaves clp at the view
  FlushWith(0, ScreenRect{0, 0, 0, 0}, ScreenRect{0, 0, 0, 0});
  ExpectSettled();
}

TEST_F(RedrawCycle, TheBasePlaneGoesBeforeTheModelUnlessTheEyeIsBelowGround) {
  FlushWith(DRW_MOD | OUT_MOD, Disp.view, ScreenRect{0, 0, 0, 0});
  EXPECT_EQ("base@0 terrain@0 ", Log);
  EyeAbove = 0;
  FlushWith(DRW_MOD | OUT_MOD, Disp.view, ScreenRect{0, 0, 0, 0});
  EXPECT_EQ("terrain@0 base@0 ", Log);
}

TEST_F(RedrawCycle, DepthListFacesBeforeEdgesAndPeeledMarks) {
  POLY polygons[3] = {};
  LINK cells[3] = {};
  for (int i = 0; i < 3; ++i) {
    polygons[i].viewStamp = ViewGeneration;
    polygons[i].shade = 0;
    cells[i].item = &polygons[i];
    cells[i].next = i < 2 ? &cells[i + 1] : nullptr;
  }
  DepthListHead = &cells[0];
  LastFlush = FlushRecord{};
  SetDisplayMode(1, 0, 1, 1);
  ASSERT_EQ(1, Disp.depthBuffer);
  int outlines = Repaints.polyOutlines;
  Log.clear();
  DrawDepthList();
  EXPECT_EQ("face@0 face@0 face@0 ", Log);
  EXPECT_EQ((std::vector<int>{0, 0, 0}), faceContours);  // contours off while faces are drawn
  EXPECT_EQ(1, Disp.contours);
  EXPECT_EQ(outlines + 3, Repaints.polyOutlines);  // then every outline
  // without contours: faces only
  SetDisplayMode(1, 0, 1, 0);
  Log.clear();
  DrawDepthList();
  EXPECT_EQ(outlines + 3, Repaints.polyOutlines);
  // a peeled polygon stays away while marks are kept, and comes back after a Redraw
  polygons[1].state = 0x01;
  KeepMarks = 1;
  Log.clear();
  DrawDepthList();
  EXPECT_EQ("face@0 face@0 ", Log);
  KeepMarks = 0;
  Log.clear();
  DrawDepthList();
  EXPECT_EQ("face@0 face@0 face@0 ", Log);
  EXPECT_EQ(0, polygons[1].state);
  polygons[2].state = 0x80;  // hidden
  Log.clear();
  DrawDepthList();
  EXPECT_EQ("face@0 face@0 ", Log);
  polygons[2].state = 0;
  polygons[0].drawFlags = kDrawLayerHidden;  // hidden by its layer
  Log.clear();
  DrawDepthList();
  EXPECT_EQ("face@0 face@0 ", Log);
  DepthListHead = nullptr;
}

TEST_F(RedrawCycle, DisplayModeTakesTheDepthBufferOnlyWhenThereIsOne) {
  SetDisplayMode(1, 1, 1, 0);
  EXPECT_EQ(1, Disp.depthBuffer);
  DispCfg.useExtraZBuffer = 0;
  DispCfg.useAuxForZBuffer = 0;
  SetDisplayMode(1, 1, 1, 0);
  EXPECT_EQ(0, Disp.depthBuffer);
  EXPECT_EQ(1, Disp.shaded);
  EXPECT_EQ(1, Disp.hidden);
  DispCfg.useExtraZBuffer = 1;
}

TEST_F(RedrawCycle, TheDemoRecorderIsToldEveryCopiedRectangle) {
  static std::vector<ScreenRect> told;
  told.clear();
  DemoCaptureHook = [](const ScreenRect* rect, int flags) {
    EXPECT_EQ(0, flags);
    told.push_back(*rect);
  };
  FlushWith(DRW_MOD | OUT_MOD | DRW_CO | OUT_CO, ScreenRect{0, 0, 0, 0}, ScreenRect{4, 5, 6, 7});
  DemoCaptureHook = nullptr;
  ASSERT_EQ(2u, told.size());
  for (const ScreenRect& r : told) EXPECT_TRUE(SameRect(ScreenRect{4, 5, 6, 7}, r));
  FlushWith(DRW_MOD | OUT_MOD, Disp.view, ScreenRect{0, 0, 0, 0});
  EXPECT_EQ(2u, told.size());  // not told once the hook is gone
}

}  // namespace
