// KX_TEST_USES_DISPLAY
// Reading a layout again while the program runs: the panels go back where the layout put them
// and the docked ones are on screen again in their strips; a frame whose stored panel is not the
// one it shows keeps showing its own (the one with the window); a layout inside another open
// file is read at the file's position, whatever follows it, and one of another configuration
// is refused with nothing changed; a panel exchanged in a docked frame makes its line close up.
#include "tests/panels/panel_screen_test.h"

#include "display/redraw_service.h"
#include "modelfile/modelfile.h"
#include "panels/row_layout.h"
#include "shell/shell.h"

#include <string>

using namespace panel_test;

namespace {

const char kSource[] = R"(config id 45 start 0
font value face "Arial" height 14
item 4100 button look 3005
set main style 5 0x00C0C0C0
  panel a id 7901 dock 2
    row
      button 4100
  panel c id 7903 menu "&Float"
    row
      button 4100
      button 4100
      button 4100
      button 4100
  panel m1 id 7904 lookbyte 16 255 lookbyte 17 255
    row
      button 4100
  panel m2 id 7905 lookbyte 16 255 lookbyte 17 255
    row
      button 4100
      button 4100
  panel g id 7906 dock 8
    row
      button 4100
  frame f id 7910 menu "&Frame" dock 8
    holds m1 m2
  attach panel:a:3 client:0:3
  attach panel:c:11 client:1:11
  attach frame:f:6 client:0:6
  attach panel:g:6 frame:f:7
)";

class LayoutReload : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    Magnify.Set(1);
    windows.Open("LayoutReloadTestFrame", 800, 600);
    frame = windows.frame;
    view = windows.view;
    TestFrame::StartPanels();
    ShowWindow(frame, SW_SHOWNOACTIVATE);
  }
  void TearDown() override { windows.Close(); }
  void MoveRow(PanelWindow* p, int dx, int dy) {
    PanelRow* r = p->currentRow;
    r->left = (int16_t)(r->left + dx);
    r->right = (int16_t)(r->right + dx);
    r->top = (int16_t)(r->top + dy);
    r->bottom = (int16_t)(r->bottom + dy);
    PlacePanelWindow(p);
  }
  PanelScratch scratch{kSource};
  TestFrame windows;
  HWND frame = nullptr, view = nullptr;
};

TEST_F(LayoutReload, ThePanelsGoBackAndTheDockedOnesAreOnScreenAgain) {
  PanelWindow* a = PanelNamed("a");
  PanelWindow* c = PanelNamed("c");
  ASSERT_TRUE(IsWindowVisible(a->window));
  int left = c->currentRow->left, top = c->currentRow->top;
  ASSERT_EQ(1, SaveLayout());
  ASSERT_TRUE(scratch.Exists("Current.cfg"));
  MoveRow(c, 40, 30);
  ReloadLayout(0);
  EXPECT_EQ(left, c->currentRow->left);
  EXPECT_EQ(top, c->currentRow->top);
  EXPECT_EQ(kAppRunning, GetAppState()) << "the run state is back";
  for (PanelWindow* p : {a, c}) {
    ASSERT_TRUE(p->window);
    EXPECT_TRUE(IsPanelVisible(p)) << p->name;
    EXPECT_TRUE(IsWindowVisible(p->window)) << p->name << ": its window and its parent show";
  }
  EXPECT_TRUE(IsWindowVisible(GetBorderStrip(kSideTop)));
  EXPECT_TRUE(IsWindowVisible(GetBorderStrip(kSideBottom)));
}

TEST_F(LayoutReload, AFrameKeepsShowingThePanelThatHasItsWindow) {
  PanelWindow* f = FrameNamed("f");
  PanelWindow* m1 = PanelNamed("m1");
  PanelWindow* m2 = PanelNamed("m2");
  ASSERT_EQ(m1, (PanelWindow*)f->shown);
  ASSERT_EQ(1, SaveLayout());  // stored: the frame shows m1
  SwapPanel(m1, m2);           // a tool switched the frame to m2
  ASSERT_EQ(m2, (PanelWindow*)f->shown);
  HWND window = m2->window;
  ASSERT_TRUE(window);
  ReloadLayout(0);
  EXPECT_EQ(m2, (PanelWindow*)f->shown);
  EXPECT_EQ(window, m2->window) << "the window stays with the panel shown";
  EXPECT_TRUE(IsPanelVisible(m2));
  EXPECT_TRUE(IsWindowVisible(m2->window));
  EXPECT_FALSE(IsPanelVisible(m1));
  EXPECT_EQ(nullptr, m1->window) << "no second window for the frame";
  EXPECT_EQ(1, m1->look[16]) << "marked hidden";
}

TEST_F(LayoutReload, ALayoutInsideAnotherFileIsReadAtItsPlace) {
  PanelWindow* c = PanelNamed("c");
  int left = c->currentRow->left, top = c->currentRow->top;
  ASSERT_EQ(1, SaveLayout());
  std::string layout = ReadWholeFile(scratch.File("Current.cfg"));
  ASSERT_GT(layout.size(), 78u);
  const std::string before = "HEAD:", after = "and more of the file";
  WriteWholeFile(scratch.File("holder.bin"), before + layout + after);
  MoveRow(c, 40, 30);
  int32_t file = OpenModelFileHandle(scratch.File("holder.bin").c_str());
  ASSERT_NE(-1, file);
  int32_t previous = GetModelFile();
  SetModelFile(file);
  ModelSeek((int32_t)before.size());
  SetModelFile(previous);
  EXPECT_EQ(1, ReloadLayoutFromFile(file));
  CloseModelFileHandle(file);
  EXPECT_EQ(left, c->currentRow->left);
  EXPECT_EQ(top, c->currentRow->top);
  EXPECT_TRUE(IsWindowVisible(c->window));
  EXPECT_TRUE(IsWindowVisible(PanelNamed("a")->window));
}

TEST_F(LayoutReload, ALayoutOfAnotherConfigurationInsideAFileIsRefused) {
  PanelWindow* c = PanelNamed("c");
  ASSERT_EQ(1, SaveLayout());
  std::string layout = ReadWholeFile(scratch.File("Current.cfg"));
  ASSERT_GT(layout.size(), 78u);
  layout[0] = (char)(layout[0] + 1);  // another configuration identifier
  WriteWholeFile(scratch.File("holder.bin"), layout);
  MoveRow(c, 40, 30);
  int left = c->currentRow->left;
  float scale = PanelState.scale;
  int32_t file = OpenModelFileHandle(scratch.File("holder.bin").c_str());
  ASSERT_NE(-1, file);
  EXPECT_EQ(0, ReloadLayoutFromFile(file));
  CloseModelFileHandle(file);
  EXPECT_EQ(left, c->currentRow->left) << "the arrangement stays";
  EXPECT_EQ(scale, PanelState.scale);
  EXPECT_TRUE(IsWindowVisible(c->window)) << "and the panels are shown again";
}

// Exchanging the panel of a docked frame (as a tool or a reload does): with dynamic resize the
// panel shown keeps its own size, and the panels of its line close up around it.
TEST_F(LayoutReload, APanelExchangedInADockedFrameMakesItsLineCloseUp) {
  PanelWindow* m1 = PanelNamed("m1");
  PanelWindow* m2 = PanelNamed("m2");
  PanelWindow* g = PanelNamed("g");
  ASSERT_EQ(kSideBottom, m1->currentRow->side);
  ASSERT_EQ(kSideBottom, g->currentRow->side);
  ASSERT_LE(m1->currentRow->right, g->currentRow->left + 1) << "g stands right of the frame";
  int wide = m2->currentRow->sizes[0];
  ASSERT_GT(wide, m1->currentRow->sizes[0]) << "m2 is the wider panel";
  PanelState.dynamicResize = 1;
  SwapPanel(m1, m2);
  PanelState.dynamicResize = 0;
  ASSERT_EQ(m2, (PanelWindow*)FrameNamed("f")->shown);
  EXPECT_EQ(wide, m2->currentRow->right - m2->currentRow->left) << "its own size";
  int shared = SetLookByte(3) > 1 ? SetLookByte(3) - 1 : 0;
  EXPECT_EQ(m2->currentRow->right - shared, g->currentRow->left) << "g moved to make room";
  EXPECT_EQ(m2->currentRow->top, g->currentRow->top) << "in the same line";
  RECT w;
  GetWindowRect(g->window, &w);
  MapWindowPoints(nullptr, frame, (POINT*)&w, 2);
  EXPECT_EQ(g->currentRow->left, w.left) << "its window went with it";
}

// The layout keeps a floating panel's shape, not its buttons' places: a reload lays the buttons
// out again for the stored shape.
TEST_F(LayoutReload, AFloatingPanelTakesItsStoredShapeAgain) {
  PanelWindow* c = PanelNamed("c");
  PanelRow* row = c->currentRow;
  ASSERT_EQ(row, c->rows);
  ASSERT_GE(RowShapeCount(row), 2);
  auto shapeTo = [&](int index) {
    int left = row->left, top = row->top;
    row->floatingShape = (uint8_t)index;
    ApplyRowShape(c, row);
    row->left = (int16_t)left;
    row->top = (int16_t)top;
    row->right = (int16_t)(left + row->sizes[0]);
    row->bottom = (int16_t)(top + row->sizes[1]);
  };
  auto lines = [&]() {
    int n = 1;
    for (PanelButton* b = row->buttons; b && b->next; b = b->next)
      if (b->next->top > b->top) ++n;
    return n;
  };
  shapeTo(1);
  int stored = lines();
  ASSERT_GT(stored, 1);
  int width = row->sizes[0], height = row->sizes[1];
  ASSERT_EQ(1, SaveLayout());
  shapeTo(0);
  ASSERT_EQ(1, lines());
  ReloadLayout(0);
  EXPECT_EQ(1, row->floatingShape);
  EXPECT_EQ(stored, lines()) << "the buttons stand in the stored shape's lines";
  EXPECT_EQ(width, row->sizes[0]);
  EXPECT_EQ(height, row->sizes[1]);
}

}  // namespace
