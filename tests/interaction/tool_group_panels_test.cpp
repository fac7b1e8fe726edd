// The group panels of the main tools on screen: a main button shows its group's panel in the
// place of the panel of the group that was current (two groups sharing one frame), a group
// without a panel shows none, and pressing the current main button again changes nothing.
#include "tests/panels/panel_screen_test.h"

#include "interaction/interaction.h"
#include "shell/shell.h"

using namespace panel_test;

namespace {

const char kSource[] = R"(config id 41 start 0
font value face "Arial" height 14
item 4100 button look 3005
set main style 5 0x00C0C0C0
  panel walls id 7904 lookbyte 16 255 lookbyte 17 255
    row
      button 4100
  panel roofs id 7905 lookbyte 16 255 lookbyte 17 255
    row
      button 4100
      button 4100
  frame groups id 7910 menu "&Groups" dock 8
    holds walls roofs
  attach frame:groups:6 client:0:6
)";

class ToolGroupPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    Magnify.Set(1);
    windows.Open("ToolGroupPanelsTestFrame", 800, 600);
    TestFrame::StartPanels();
    ResetToolGroups();
    CurMainTool = CurSubTool = 0;
    walls = PanelNamed("walls");
    roofs = PanelNamed("roofs");
    Slot(kMainWall) = walls;
    Slot(kMainRoof) = roofs;
    MainWALL(kMainWall, kNotifyPressed, 0);  // the wall group is current, as the frame shows
  }
  void TearDown() override {
    Slot(kMainWall) = Slot(kMainRoof) = nullptr;
    ResetToolGroups();
    CurMainTool = CurSubTool = 0;
    windows.Close();
  }
  static PanelWindow*& Slot(int mainId) { return ToolGroupTable[mainId - kMainToolFirst].panel; }
  PanelScratch scratch{kSource};
  TestFrame windows;
  PanelWindow* walls = nullptr;
  PanelWindow* roofs = nullptr;
};

TEST_F(ToolGroupPanels, AMainButtonShowsItsGroupsPanelInPlaceOfTheOldGroups) {
  PanelWindow* frame = FrameNamed("groups");
  ASSERT_TRUE(walls && roofs && frame);
  ASSERT_EQ(walls, frame->shown);
  ASSERT_TRUE(IsPanelVisible(walls));
  MainROOF(kMainRoof, kNotifyPressed, 0);
  EXPECT_EQ(roofs, frame->shown);
  EXPECT_TRUE(IsPanelVisible(roofs));
  EXPECT_FALSE(IsPanelVisible(walls));
  MainWALL(kMainWall, kNotifyPressed, 0);
  EXPECT_EQ(walls, frame->shown);
  EXPECT_TRUE(IsPanelVisible(walls));
  EXPECT_FALSE(IsPanelVisible(roofs));
  // the same button again, and its release, change nothing
  HWND window = walls->window;
  MainWALL(kMainWall, kNotifyPressed, 0);
  MainWALL(kMainWall, kNotifyReleased, 0);
  EXPECT_EQ(walls, frame->shown);
  EXPECT_EQ(window, walls->window);
  EXPECT_TRUE(IsPanelVisible(walls));
}

TEST_F(ToolGroupPanels, AGroupWithoutAPanelShowsNoneUntilAGroupWithOneComesBack) {
  MainROOF(kMainRoof, kNotifyPressed, 0);
  ASSERT_TRUE(IsPanelVisible(roofs));
  MainSLAB(kMainSlab, kNotifyPressed, 0);  // the slab group has no panel here
  EXPECT_EQ(kMainSlab, CurMainTool);
  EXPECT_FALSE(IsPanelVisible(roofs));
  EXPECT_FALSE(IsPanelVisible(walls));
  MainROOF(kMainRoof, kNotifyPressed, 0);
  EXPECT_TRUE(IsPanelVisible(roofs));
  EXPECT_FALSE(IsPanelVisible(walls));
}

}  // namespace
