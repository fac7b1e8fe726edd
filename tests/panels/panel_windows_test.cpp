// The panel windows in a frame window of the test: docked panels are children of their border
// strip and floating ones of the view; the "&Window" menu takes one entry per panel outside
// frames and one per frame (a text of '-' only or '_' only is a separator), checked while
// shown; its commands hide and show panels and frames; SwapPanel with one side missing is
// ShowPanel or HidePanel and exchanges the panels of a frame; a combo gets its list with the
// current entry selected.
#include "tests/panels/panel_screen_test.h"

#include "display/redraw_service.h"
#include "shell/shell.h"

#include <string>

using namespace panel_test;

namespace {

const char kSource[] = R"(config id 41 start 0
font value face "Arial" height 14
item 4100 button look 3005
item 4106 combo look 0 state 0x1000 proc Proc_Daycombo
set main style 5 0x00C0C0C0
  panel a id 7901 menu "----" dock 2
    row
      button 4100
  panel b id 7902 menu "-_-" dock 2
    row
      button 4100
  panel c id 7903 menu "&Combo"
    row
      button 4106
  panel m1 id 7904 lookbyte 16 255 lookbyte 17 255
    row
      button 4100
  panel m2 id 7905 lookbyte 16 255 lookbyte 17 255
    row
      button 4100
      button 4100
  frame f id 7910 menu "&Frame" dock 8
    holds m1 m2
  attach panel:a:3 client:0:3
  attach panel:b:3 panel:a:4
  attach panel:c:11 client:1:11
  attach frame:f:6 client:0:6
)";

const int kPlaceholder = 397;

class PanelWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    Magnify.Set(1);
    HMENU bar = CreateMenu();
    HMENU window = CreatePopupMenu();
    AppendMenuA(window, MF_STRING, kPlaceholder, "(none)");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)window, "&Window");
    windows.Open("PanelWindowsTestFrame", 800, 600, bar);
    frame = windows.frame;
    view = windows.view;
    SetAppState(kAppStarting);
    Proc_Daycombo(0, kNotifyComboSelected, 3);
    TestFrame::StartPanels();
    menu = FindWindowMenu();
  }
  void TearDown() override {
    windows.Close();
    Proc_Daycombo(0, kNotifyComboSelected, 0);
  }
  bool Checked(int id) { return (GetMenuState(menu, (UINT)id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
  PanelScratch scratch{kSource};
  TestFrame windows;
  HWND frame = nullptr, view = nullptr;
  HMENU menu = nullptr;
};

TEST_F(PanelWindows, DockedPanelsLieInTheirStripAndFloatingOnesInTheView) {
  PanelWindow* a = PanelNamed("a");
  PanelWindow* c = PanelNamed("c");
  ASSERT_TRUE(a->window && c->window);
  EXPECT_EQ(GetBorderStrip(2), GetParent(a->window));
  EXPECT_EQ(view, GetParent(c->window));
  EXPECT_EQ(GetBorderStrip(8), GetParent(PanelNamed("m1")->window));
  // the free area leaves room for the docked panels and the view fills it
  EXPECT_EQ(a->currentRow->bottom, FreeArea.top);
  RECT v;
  GetWindowRect(view, &v);
  MapWindowPoints(nullptr, frame, (POINT*)&v, 2);
  EXPECT_EQ(FreeArea.left, v.left);
  EXPECT_EQ(FreeArea.top, v.top);
  EXPECT_EQ(FreeArea.bottom, v.bottom);
  // b lies right of a on the same line
  EXPECT_EQ(a->currentRow->right, PanelNamed("b")->currentRow->left);
  EXPECT_EQ(a->currentRow->top, PanelNamed("b")->currentRow->top);
}

TEST_F(PanelWindows, TheWindowMenuHasOneEntryPerPanelAndFrame) {
  ASSERT_TRUE(menu != nullptr);
  EXPECT_EQ((UINT)-1, GetMenuState(menu, kPlaceholder, MF_BYCOMMAND));
  ASSERT_EQ(4, GetMenuItemCount(menu));  // a, b, c and the frame; no entry per framed panel
  EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_SEPARATOR);   // "----"
  EXPECT_FALSE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR);  // "-_-"
  char text[32] = "";
  GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ("-_-", text);
  EXPECT_TRUE(Checked(7903));
  EXPECT_TRUE(Checked(7910));
}

TEST_F(PanelWindows, WindowMenuCommandsHideAndShowPanelsAndFrames) {
  PanelWindow* c = PanelNamed("c");
  PanelWindow* m1 = PanelNamed("m1");
  EXPECT_EQ(1, WindowMenuCommand(7903));
  EXPECT_FALSE(IsPanelVisible(c));
  EXPECT_FALSE(IsWindowVisible(c->window));
  EXPECT_FALSE(Checked(7903));
  EXPECT_EQ(1, WindowMenuCommand(7903));
  EXPECT_TRUE(IsPanelVisible(c));
  // the frame: its shown panel hides, and comes back
  ASSERT_TRUE(IsPanelVisible(m1));
  EXPECT_EQ(1, WindowMenuCommand(7910));
  EXPECT_FALSE(IsPanelVisible(m1));
  EXPECT_FALSE(Checked(7910));
  EXPECT_EQ(1, WindowMenuCommand(7910));
  EXPECT_TRUE(IsPanelVisible(m1));
  EXPECT_TRUE(Checked(7910));
  // a framed panel has no command of its own; nor has an unknown id
  EXPECT_EQ(0, WindowMenuCommand(7904));
  EXPECT_EQ(0, WindowMenuCommand(999));
}

TEST_F(PanelWindows, SwapPanelWithOneSideMissingShowsOrHides) {
  PanelWindow* c = PanelNamed("c");
  SwapPanel(c, nullptr);
  EXPECT_FALSE(IsPanelVisible(c));
  SwapPanel(nullptr, c);
  EXPECT_TRUE(IsPanelVisible(c));
  SwapPanel(c, c);
  EXPECT_TRUE(IsPanelVisible(c));
}

TEST_F(PanelWindows, SwapPanelExchangesThePanelsOfAFrame) {
  PanelWindow* m1 = PanelNamed("m1");
  PanelWindow* m2 = PanelNamed("m2");
  PanelWindow* f = FrameNamed("f");
  HWND window = m1->window;
  ASSERT_EQ(m1, f->shown);
  SwapPanel(m1, m2);
  EXPECT_EQ(m2, f->shown);
  EXPECT_EQ(window, m2->window);
  EXPECT_EQ(nullptr, m1->window);
  EXPECT_TRUE(IsPanelVisible(m2));
  EXPECT_FALSE(IsPanelVisible(m1));
  EXPECT_EQ(m1->currentRow->left, m2->currentRow->left);
  EXPECT_EQ(m1->currentRow->top, m2->currentRow->top);
  // the window draws m2's buttons now
  EXPECT_EQ(m2, PanelOfWindow(window));
  for (PanelButton* b = m2->currentRow->buttons; b; b = b->next) EXPECT_EQ(m2, b->panel);
}

TEST_F(PanelWindows, AComboGetsItsListWithTheCurrentEntrySelected) {
  PanelButton* b = PanelNamed("c")->currentRow->buttons;
  HWND combo = b->controls[0];
  ASSERT_TRUE(combo != nullptr);
  EXPECT_EQ(PanelNamed("c")->window, GetParent(combo));
  EXPECT_EQ(7, SendMessageA(combo, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(3, SendMessageA(combo, CB_GETCURSEL, 0, 0));
  char text[32] = "";
  SendMessageA(combo, CB_GETLBTEXT, 3, (LPARAM)text);
  EXPECT_STREQ("Wednesday", text);
  EXPECT_EQ(nullptr, b->controls[1]);  // not editable
}

TEST_F(PanelWindows, APanelDockedAtTheBottomMovesDownByTheHeightGained) {
  PanelState.restoreOnResize = 0;
  PanelWindow* m1 = PanelNamed("m1");
  PanelWindow* a = PanelNamed("a");
  int top = m1->currentRow->top, areaBottom = FreeArea.bottom, aTop = a->currentRow->top;
  RECT r;
  GetWindowRect(frame, &r);
  SetWindowPos(frame, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + 40,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  GetClientRect(frame, &client);
  PanelFrameResized(client.right, client.bottom);
  EXPECT_EQ(top + 40, m1->currentRow->top);
  EXPECT_EQ(areaBottom + 40, FreeArea.bottom);
  EXPECT_EQ(aTop, a->currentRow->top);  // docked at the top: stays
  RECT w;
  GetWindowRect(m1->window, &w);
  MapWindowPoints(nullptr, frame, (POINT*)&w, 2);
  EXPECT_EQ(top + 40 - 1, w.top);  // a window docked at the bottom starts one pixel higher
}

}  // namespace
