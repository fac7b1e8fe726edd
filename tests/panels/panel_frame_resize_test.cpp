// KX_TEST_USES_DISPLAY
// Floating panels when the frame window changes size: a panel lying against the free area's
// right edge moves with it, and so does a panel lying against that one; a panel reaching from
// the left edge to the right edge stays; when the frame shrinks, a panel left beyond the right
// edge is pulled back so that its close box stays inside, keeping its width.
#include "tests/panels/panel_input_test.h"

using namespace panel_test;

namespace {

class FrameResize : public PanelInput {
 protected:
  void SetUp() override {
    PanelInput::SetUp();
    PanelState.restoreOnResize = 0;
    ShowPanel(PanelNamed("methods"));  // a second floating panel
  }
  // Puts a floating panel's row at (left, top), keeping its size (or at the width given).
  void Put(PanelWindow* p, int left, int top, int width = 0) {
    PanelRow* r = p->currentRow;
    int w = width ? width : r->right - r->left, h = r->bottom - r->top;
    r->left = (int16_t)left;
    r->top = (int16_t)top;
    r->right = (int16_t)(left + w);
    r->bottom = (int16_t)(top + h);
    PlacePanelWindow(p);
  }
  void GrowFrame(int dw) {
    RECT r;
    GetWindowRect(frame, &r);
    SetWindowPos(frame, nullptr, 0, 0, r.right - r.left + dw, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(frame, &client);
    PanelFrameResized(client.right, client.bottom);
  }
  // The window's left edge in the main window's client coordinates.
  int WindowLeft(PanelWindow* p) {
    RECT w;
    GetWindowRect(p->window, &w);
    MapWindowPoints(nullptr, frame, (POINT*)&w, 2);
    return w.left;
  }
};

TEST_F(FrameResize, PanelsAgainstTheRightEdgeMoveWithIt) {
  PanelWindow* floating = PanelNamed("float");
  PanelWindow* methods = PanelNamed("methods");
  ASSERT_EQ(0, floating->currentRow->side);
  ASSERT_EQ(0, methods->currentRow->side);
  int top = FreeArea.top + 60;
  int fw = floating->currentRow->right - floating->currentRow->left;
  Put(floating, FreeArea.right - fw, top);
  // methods lies against floating's left edge, its height within floating's
  Put(methods, floating->currentRow->left - (methods->currentRow->right - methods->currentRow->left), top);
  methods->currentRow->bottom = (int16_t)std::min<int>(methods->currentRow->bottom, floating->currentRow->bottom);
  int fLeft = floating->currentRow->left, mLeft = methods->currentRow->left;
  int fWindow = WindowLeft(floating);
  int right = FreeArea.right;
  GrowFrame(40);
  ASSERT_EQ(right + 40, FreeArea.right);
  EXPECT_EQ(fLeft + 40, floating->currentRow->left);
  EXPECT_EQ(mLeft + 40, methods->currentRow->left);
  EXPECT_EQ(top, floating->currentRow->top) << "only the width changed";
  EXPECT_EQ(fWindow + 40, WindowLeft(floating)) << "the window follows its row";
}

TEST_F(FrameResize, APanelReachingAcrossTheAreaStays) {
  PanelWindow* floating = PanelNamed("float");
  PanelWindow* methods = PanelNamed("methods");
  Put(methods, FreeArea.left + 5, FreeArea.top + 200);  // against no edge
  Put(floating, FreeArea.left, FreeArea.top + 60, FreeArea.right - FreeArea.left);
  int fLeft = floating->currentRow->left, fRight = floating->currentRow->right;
  int mLeft = methods->currentRow->left;
  GrowFrame(40);
  EXPECT_EQ(fLeft, floating->currentRow->left);
  EXPECT_EQ(fRight, floating->currentRow->right);
  EXPECT_EQ(mLeft, methods->currentRow->left);
}

TEST_F(FrameResize, APanelLeftBeyondTheShrunkAreaIsPulledBackToItsCloseBox) {
  PanelWindow* floating = PanelNamed("float");
  PanelWindow* methods = PanelNamed("methods");
  Put(methods, FreeArea.left + 5, FreeArea.top + 200);
  int fw = floating->currentRow->right - floating->currentRow->left;
  int left = FreeArea.right - fw - 5;  // 5 pixels short of the right edge: does not follow it
  Put(floating, left, FreeArea.top + 60);
  GrowFrame(-200);
  int limit = FreeArea.right - PanelState.closeWidth - floating->look[12];
  ASSERT_GT(left, limit) << "the panel now starts beyond the limit";
  EXPECT_EQ(limit, floating->currentRow->left);
  EXPECT_EQ(fw, floating->currentRow->right - floating->currentRow->left);
  EXPECT_EQ(FreeArea.left + 5, methods->currentRow->left) << "well inside: stays";
}

}  // namespace
