// The display state and its device contexts: the drawing area rounded to even pixels with its
// row bytes, buffers kept or made anew, the rectangle helpers, the state swap, and the DC
// stack: nested pairs restore the outer state, a ninth nested DC is refused with its report
// and nothing is written past the stack.
#include <gtest/gtest.h>

#include <math.h>

#include "display/redraw_service.h"
#include "tests/display/display_test_env.h"
#include "tests/support/test_support.h"

using namespace display_test;

namespace {

TEST(DispRect, SetDispRectRoundsToEvenPixels) {
  DispCfg.initialised = 0;
  EXPECT_EQ(0, SetDispRect(0, 0, 10, 10));  // not before the display check
  ConfigureDisplay(kSpecial, 100, 50, true);
  EXPECT_EQ(100, Disp.rowBytes);
  ASSERT_EQ(1, SetDispRect(1, 1, 101, 51));
  EXPECT_EQ(0, Disp.viewLeft);
  EXPECT_EQ(0, Disp.viewTop);
  EXPECT_EQ(102, Disp.viewRight);
  EXPECT_EQ(52, Disp.viewBottom);
  EXPECT_EQ(102, Disp.width);
  EXPECT_EQ(52, Disp.height);
  EXPECT_EQ(104, Disp.rowBytes);
  EXPECT_EQ(104 * 52, Disp.bufferSize);
  ASSERT_NE(nullptr, Disp.specialBuffer);
  EXPECT_EQ(Disp.auxBuffer + Disp.bufferSize, Disp.specialBuffer);
  // the same size keeps the buffers and their contents; a new size makes them anew
  Disp.drawPixels[7] = 77;
  uint8_t* pixels = Disp.drawPixels;
  SetDispRect(2, 0, 104, 52);
  EXPECT_EQ(pixels, Disp.drawPixels);
  EXPECT_EQ(77, Disp.drawPixels[7]);
  EXPECT_EQ(2, Disp.viewLeft);
  SetDispRect(0, 0, 60, 40);
  EXPECT_EQ(60, Disp.width);
  EXPECT_EQ(60, Disp.rowBytes);
  FreeDispBuffers();
}

// Docked panels can squeeze the view to no height or width: the drawing area keeps two pixels
// and no display box is shown.
TEST(DispRect, AViewOfNoWidthOrHeightKeepsADrawingAreaOfTwoPixels) {
  ConfigureDisplay(kSpecial, 100, 50, true);
  struct Squeezed {
    int right, bottom, width, height;
  };
  for (Squeezed c : {Squeezed{0, 0, 2, 2}, Squeezed{100, 0, 100, 2}, Squeezed{0, 50, 2, 50},
                     Squeezed{100, -6, 100, 2}}) {
    BoxRecorder boxes;
    ASSERT_EQ(1, SetDispRect(0, 0, c.right, c.bottom));
    EXPECT_TRUE(boxes.boxes.empty()) << c.right << "x" << c.bottom << ": " << boxes.boxes[0].text;
    EXPECT_EQ(c.width, Disp.width) << c.right << "x" << c.bottom;
    EXPECT_EQ(c.height, Disp.height) << c.right << "x" << c.bottom;
    ASSERT_NE(nullptr, Disp.drawPixels);
    Disp.drawPixels[Disp.bufferSize - 1] = 1;  // the whole area is the bitmap's
  }
  FreeDispBuffers();
}

TEST(DispRect, WithoutBufferNothingIsAllocated) {
  ConfigureDisplay(kNoBuffer, 33, 21, true);
  EXPECT_EQ(34, Disp.width);
  EXPECT_EQ(34, Disp.rowBytes);
  EXPECT_EQ(34 * 22, Disp.bufferSize);
  EXPECT_EQ(nullptr, Disp.drawPixels);
}

TEST(DispRect, RectangleHelpers) {
  ConfigureDisplay(kSpecial, 100, 80, true);
  ScreenRect a = {0, 0, 0, 0}, b = {0, 0, 0, 0};
  UnionRect16(&a, &b);
  EXPECT_EQ(1, IsEmptyRect(&a));
  ScreenRect c = {3, 4, 9, 12};
  UnionRect16(&a, &c);
  EXPECT_EQ(3, a.left);
  EXPECT_EQ(12, a.bottom);
  ScreenRect d = {1, 10, 5, 20};
  UnionRect16(&a, &d);
  EXPECT_EQ((ScreenRect{1, 4, 9, 20}).left, a.left);
  EXPECT_EQ(20, a.bottom);
  EXPECT_EQ(9, a.right);
  ScreenRect empty = {5, 5, 5, 9};
  EXPECT_EQ(1, RectNotInside(&c, &empty));
  EXPECT_EQ(0, RectNotInside(&empty, &c));
  EXPECT_EQ(0, RectNotInside(&c, &a));
  EXPECT_EQ(1, RectNotInside(&a, &c));
  EXPECT_EQ(1, IsViewRect(&Disp.view));
  RECT win = {-5, 10, 300, 90};
  ScreenRect clipped;
  ClipWinRect(&clipped, &win);
  EXPECT_EQ(0, clipped.left);
  EXPECT_EQ(100, clipped.right);
  EXPECT_EQ(80, clipped.bottom);

  const struct {
    double p[2], q[2];
    ScreenRect want;  // empty: unchanged
  } cases[] = {
      {{-30, 5}, {-2, 9}, {0, 0, 0, 0}},      // left of the view
      {{100, 5}, {130, 9}, {0, 0, 0, 0}},     // right of it
      {{5, -30}, {9, -2}, {0, 0, 0, 0}},      // above
      {{5, 80}, {9, 130}, {0, 0, 0, 0}},      // below
      {{-50, -50}, {500, 500}, {0, 0, 100, 80}},  // larger than the view: the view
      {{9.7, 3.2}, {2.5, 7.9}, {2, 3, 11, 9}},    // ends in any order
  };
  for (const auto& k : cases) {
    ScreenRect r = {0, 0, 0, 0};
    ExtendRectBySegment(&r, k.p, k.q);
    EXPECT_EQ(k.want.left, r.left) << k.p[0];
    EXPECT_EQ(k.want.top, r.top) << k.p[0];
    EXPECT_EQ(k.want.right, r.right) << k.p[0];
    EXPECT_EQ(k.want.bottom, r.bottom) << k.p[0];
    // a screen box (a polygon's or a mark's) takes the same pixels as the segment across it
    Vec3 lo = {fmin(k.p[0], k.q[0]), fmin(k.p[1], k.q[1]), 0};
    Vec3 hi = {fmax(k.p[0], k.q[0]), fmax(k.p[1], k.q[1]), 0};
    ScreenRect box = {0, 0, 0, 0};
    ExtendRectByLine(&box, &lo, &hi);
    EXPECT_EQ(k.want.left, box.left) << k.p[0];
    EXPECT_EQ(k.want.top, box.top) << k.p[0];
    EXPECT_EQ(k.want.right, box.right) << k.p[0];
    EXPECT_EQ(k.want.bottom, box.bottom) << k.p[0];
  }
  FreeDispBuffers();
}

TEST(DispRect, SaveAndRestoreSwapTheWholeState) {
  ConfigureDisplay(kSpecial, 40, 30, true);
  DispState a, b;
  SaveDispState(&a);
  Disp.width = 7;
  Disp.drawPixels = nullptr;
  Disp.clp = ScreenRect{1, 2, 3, 4};
  SaveDispState(&b);
  RestoreDispState(&a);
  EXPECT_EQ(40, Disp.width);
  EXPECT_NE(nullptr, Disp.drawPixels);
  RestoreDispState(&b);
  EXPECT_EQ(7, Disp.width);
  EXPECT_EQ(3, Disp.clp.right);
  RestoreDispState(&a);
  FreeDispBuffers();
}

// ---- the DC stack ----------------------------------------------------------------------

class DispDCStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = MakePlainWindow("kxDispStateTest", "dc stack", 0, 0, 64, 64);
    ASSERT_NE(nullptr, window);
    ConfigureDisplay(kSpecial, 64, 64, true);
  }
  void TearDown() override {
    DestroyWindow(window);
    FreeDispBuffers();
  }
  HWND window = nullptr;
};

TEST_F(DispDCStackTest, NestedPairRestoresTheOuterState) {
  PLANE plane = {};
  HDC outer = GetDispDC(window);
  ASSERT_NE(nullptr, outer);
  SetDrawMode(kModeConstr);
  SetDrawColor(25);
  SetXorDraw(1);
  SetDrawPattern(&plane);
  HDC inner = GetDispDC(window);
  ASSERT_NE(nullptr, inner);
  EXPECT_EQ(1, DispDCDepth);
  EXPECT_EQ(0, DispDC.drawMode);  // a new DC starts in mode 0, without XOR and depth plane
  EXPECT_EQ(0, DispDC.xorDraw);
  EXPECT_EQ(nullptr, DispDC.depthPlane);
  EXPECT_EQ(25, DispDC.currentColour);  // the colour stays
  SetDrawMode(kModeRubber);
  SetDrawColor(10);
  SetXorDraw(0);
  SetDrawPattern(nullptr);
  ReleaseDispDC(window, inner);
  EXPECT_EQ(outer, DispDC.dc);
  EXPECT_EQ(kModeConstr, DispDC.drawMode);
  EXPECT_EQ(25, DispDC.currentColour);
  EXPECT_EQ(1, DispDC.xorDraw);
  EXPECT_EQ(&plane, DispDC.depthPlane);
  ReleaseDispDC(window, outer);
  EXPECT_EQ(nullptr, DispDC.dc);
  EXPECT_EQ(0, DispDCDepth);
}

TEST_F(DispDCStackTest, NinthNestedDCIsRefusedWithItsReport) {
  BoxRecorder boxes;
  // a guard entry just past the stack: the refusal must not write it
  HDC dcs[kDispDCStackSize + 1];
  for (int i = 0; i <= kDispDCStackSize; ++i) {
    dcs[i] = GetDispDC(window);
    ASSERT_NE(nullptr, dcs[i]) << i;
    SetDrawColor(100 + i);
  }
  EXPECT_EQ(kDispDCStackSize, DispDCDepth);
  EXPECT_TRUE(boxes.boxes.empty());
  HDC tenth = GetDispDC(window);  // the ninth nested one
  EXPECT_EQ(nullptr, tenth);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ(MB_ICONEXCLAMATION, boxes.boxes[0].style & MB_ICONMASK);  // the error box
  EXPECT_EQ(kDispDCStackSize, DispDCDepth);
  EXPECT_EQ(dcs[kDispDCStackSize], DispDC.dc);  // the current one is untouched
  EXPECT_EQ(100 + kDispDCStackSize, DispDC.currentColour);
  ReleaseDispDC(window, tenth);  // releasing the refused one does nothing
  EXPECT_EQ(kDispDCStackSize, DispDCDepth);
  for (int i = kDispDCStackSize; i >= 0; --i) {
    EXPECT_EQ(dcs[i], DispDC.dc) << i;
    EXPECT_EQ(100 + i, DispDC.currentColour) << i;
    ReleaseDispDC(window, dcs[i]);
  }
  EXPECT_EQ(nullptr, DispDC.dc);
  EXPECT_EQ(0, DispDCDepth);
  EXPECT_EQ(1u, boxes.boxes.size());
}

TEST_F(DispDCStackTest, MismatchedReleaseReportsAndGoesOn) {
  BoxRecorder boxes;
  HDC outer = GetDispDC(window);
  HDC inner = GetDispDC(window);
  ReleaseDispDC(window, outer);  // not the current one
  EXPECT_EQ(1u, boxes.boxes.size());
  // it goes on as a normal release: the given DC is released and the top entry (the outer
  // state) is popped
  EXPECT_EQ(0, DispDCDepth);
  EXPECT_EQ(outer, DispDC.dc);
  DispDC.dc = nullptr;
  ReleaseDC(window, inner);
}

TEST_F(DispDCStackTest, PenAndRasterOperationAreGivenBack) {
  HDC dc = GetDispDC(window);
  HGDIOBJ before = GetCurrentObject(dc, OBJ_PEN);
  ASSERT_EQ(1, SelectIndexPen(34, R2_XORPEN));
  EXPECT_EQ(R2_XORPEN, GetROP2(dc));
  EXPECT_EQ(PenCache[34], GetCurrentObject(dc, OBJ_PEN));
  HDC inner = GetDispDC(window);
  ReleaseDispDC(window, inner);
  EXPECT_EQ(PenCache[34], DispDC.currentPen);
  // the DC keeps nothing of ours once released: take it again and look
  ReleaseDispDC(window, dc);
  HDC again = GetDC(window);
  EXPECT_EQ(R2_COPYPEN, GetROP2(again));
  EXPECT_EQ(before, GetCurrentObject(again, OBJ_PEN));
  ReleaseDC(window, again);
}

}  // namespace
