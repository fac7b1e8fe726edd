// The program's item calls and the panel items share one state: a press through the shell is
// the item's own press (its buttons drawn pressed, its procedure told, its radio group
// released), a click on a button is seen by the shell, an id that names no item reads as up
// and is not pressed, and the saved states come back whole without any procedure running.
// KX_TEST_USES_DISPLAY
#include "tests/panels/panel_input_test.h"

#include "shell/shell.h"

using namespace panel_test;

namespace {

class ItemStates : public PanelInput {
 protected:
  // The pixels of a button of the tool panel, read back from its window.
  Pixels Picture(PanelButton* b) {
    Pump();
    RECT r = {b->left, b->top, b->right, b->bottom};
    return Grab(b->panel->window, r);
  }
};

TEST_F(ItemStates, APressThroughTheShellIsTheItemsPressAndIsDrawnPressed) {
  PanelButton* grid = Button("tools", 4101);
  ASSERT_NE(grid, nullptr);
  ResetItems();
  const Pixels up = Picture(grid);
  // the picture of the pressed button, as a click of the user gives it
  Click(grid);
  ASSERT_TRUE(IsItemDown(4101));
  const Pixels down = Picture(grid);
  ASSERT_NE(PixelHash(up), PixelHash(down));
  Click(grid);
  ASSERT_FALSE(IsItemDown(4101));
  EXPECT_EQ(PixelHash(up), PixelHash(Picture(grid)));
  Heard.clear();

  PressPanelItem(4101);
  EXPECT_EQ(1, IsItemDown(4101));
  EXPECT_NE(0, GetPanelItemState(4101));
  EXPECT_TRUE(grid->state & kButtonShownPressed);
  EXPECT_EQ(PixelHash(down), PixelHash(Picture(grid)));
  EXPECT_EQ(std::vector<std::string>{"4101:0"}, Heard);

  ReleasePanelItem(4101);
  EXPECT_EQ(0, IsItemDown(4101));
  EXPECT_EQ(0, GetPanelItemState(4101));
  EXPECT_EQ(PixelHash(up), PixelHash(Picture(grid)));
  EXPECT_EQ((std::vector<std::string>{"4101:0", "4101:1"}), Heard);
}

TEST_F(ItemStates, AClickOnAButtonIsSeenByTheShell) {
  PanelButton* grid = Button("tools", 4101);
  PanelButton* second = Button("tools", 4103);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(second, nullptr);
  ResetItems();
  ASSERT_EQ(0, GetPanelItemState(4101));
  ASSERT_NE(0, GetPanelItemState(4102));  // the configured member of the radio group
  Click(grid);
  EXPECT_NE(0, GetPanelItemState(4101));
  Click(second);
  EXPECT_NE(0, GetPanelItemState(4103));
  EXPECT_EQ(0, GetPanelItemState(4102));
  Click(grid);
  EXPECT_EQ(0, GetPanelItemState(4101));
}

// Each case: the calls of the shell, then the states of 4101, 4102 and 4103 and what the
// procedures heard.
struct ShellCallCase {
  const char* name;
  void (*calls)();
  int states[3];
  std::vector<std::string> heard;
};

const ShellCallCase kShellCalls[] = {
    {"radio member pressed", [] { PressPanelItem(4103); }, {0, 0, 1}, {"4102:1", "4103:0"}},
    {"pressed item pressed again", [] { PressPanelItem(4102); }, {0, 1, 0}, {}},
    {"radio member not released", [] { ReleasePanelItem(4102); }, {0, 1, 0}, {}},
    {"toggle pressed and released",
     [] {
       TogglePanelItem(4101);
       TogglePanelItem(4101);
     },
     {0, 1, 0},
     {"4101:0", "4101:1"}},
    {"toggle of a radio member", [] { TogglePanelItem(4103); }, {0, 0, 1}, {"4102:1", "4103:0"}},
    {"ids that name no item",
     [] {
       PressPanelItem(4999);
       TogglePanelItem(4998);
       ReleasePanelItem(4997);
     },
     {0, 1, 0},
     {}},
};

TEST_F(ItemStates, TheShellsCallsFollowThePanelRules) {
  for (const ShellCallCase& c : kShellCalls) {
    ResetItems();
    c.calls();
    int states[3] = {GetPanelItemState(4101), GetPanelItemState(4102), GetPanelItemState(4103)};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.states[i], states[i] != 0) << c.name << " " << i;
    EXPECT_EQ(c.heard, Heard) << c.name;
  }
  EXPECT_EQ(0, GetPanelItemState(4999));
  EXPECT_EQ(0, GetItemState(4999));
}

TEST_F(ItemStates, SavedStatesComeBackWholeWithoutProceduresAndAreDrawn) {
  PanelButton* grid = Button("tools", 4101);
  ASSERT_NE(grid, nullptr);
  ResetItems();
  const Pixels up = Picture(grid);
  PanelItemStates saved;
  SavePanelItemStates(&saved);
  PressPanelItem(4101);
  PressPanelItem(4103);
  Heard.clear();
  RestorePanelItemStates(&saved);
  EXPECT_EQ(0, GetPanelItemState(4101));
  EXPECT_NE(0, GetPanelItemState(4102));
  EXPECT_EQ(0, GetPanelItemState(4103));
  EXPECT_TRUE(Heard.empty());
  EXPECT_FALSE(grid->state & kButtonShownPressed);
  EXPECT_EQ(PixelHash(up), PixelHash(Picture(grid)));
}

}  // namespace
