// The group panels of the main tools on screen: a main button shows its group's panel in the
// place of the panel of the group that was current (two groups sharing one frame), a group
// without a panel shows none, and pressing the current main button again changes nothing.
// The sub tools that press panel items while they are chosen give them back when left: the
// paint tool its mapping locks, the mirror the plane method, the free-form boundary and corner
// surfaces the surface options they take away.
// KX_TEST_USES_DISPLAY
#include "tests/panels/panel_screen_test.h"

#include "interaction/interaction.h"
#include "shell/shell.h"
#include "tools/tools.h"

using namespace panel_test;

namespace {

const char kSource[] = R"(config id 41 start 0
font value face "Arial" height 14
item 4100 button look 3005
item 4183 toggle group 4183 on look 3005
item 4184 toggle group 4183 look 3005
item 4188 toggle group 4183 look 3005
item 5142 toggle look 3005
item 5143 toggle look 3005
item 5144 toggle look 3005
item 5145 toggle look 3005
item 5146 toggle look 3005
item 5179 toggle look 3005
item 5182 toggle look 3005
item 5183 toggle look 3005
set main style 5 0x00C0C0C0
  panel walls id 7904 lookbyte 16 255 lookbyte 17 255
    row
      button 4100
  panel roofs id 7905 lookbyte 16 255 lookbyte 17 255
    row
      button 4100
      button 4100
  panel items id 7906 dock 4
    row
      button 4183
      button 4184
      button 4188
      button 5142
      button 5143
      button 5144
      button 5145
      button 5146
      button 5179
      button 5182
      button 5183
  frame groups id 7910 menu "&Groups" dock 8
    holds walls roofs
  attach frame:groups:6 client:0:6
  attach panel:items:4 client:0:4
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
  static bool Enabled(int32_t id) { return !(GetItemState(id) & kItemDisabled); }
  // The window is shown (the frame of the test itself stays off screen).
  static bool Shown(HWND window) {
    return window && (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0;
  }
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
  HWND window = walls->window;
  ASSERT_TRUE(Shown(window));
  MainROOF(kMainRoof, kNotifyPressed, 0);
  EXPECT_EQ(roofs, frame->shown);
  EXPECT_TRUE(IsPanelVisible(roofs));
  EXPECT_FALSE(IsPanelVisible(walls));
  // the frame's one window now shows the roof group: its two buttons are the panel's controls
  EXPECT_EQ(window, roofs->window);
  EXPECT_EQ(nullptr, walls->window);
  EXPECT_TRUE(Shown(window));
  EXPECT_EQ(roofs, PanelOfWindow(window));
  MainWALL(kMainWall, kNotifyPressed, 0);
  EXPECT_EQ(walls, frame->shown);
  EXPECT_TRUE(IsPanelVisible(walls));
  EXPECT_FALSE(IsPanelVisible(roofs));
  EXPECT_EQ(walls, PanelOfWindow(window));
  // the same button again, and its release, change nothing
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

TEST_F(ToolGroupPanels, ThePaintToolPressesTheMappingLocksAndGivesThemBack) {
  PressItem(5143);  // the user's lock stays pressed after the tool
  SubSELECT(4419, kNotifyPressed, 0);
  EXPECT_EQ(kMainSelect, CurMainTool);
  EXPECT_EQ(100, NextConstr);
  for (int32_t id = 5142; id <= 5146; ++id) EXPECT_TRUE(IsItemDown(id)) << id;
  EXPECT_EQ(0x1F, PaintMask());
  SubSELECT(4419, kNotifyReleased, 0);
  for (int32_t id = 5142; id <= 5146; ++id) EXPECT_EQ(id == 5143, IsItemDown(id) != 0) << id;
  // the same from the scene group
  SubSCENE(4419, kNotifyPressed, 0);
  EXPECT_EQ(kMainScene, CurMainTool);
  EXPECT_EQ(0x1F, PaintMask());
  SubSCENE(4419, kNotifyReleased, 0);
  EXPECT_EQ(0x02, PaintMask());
}

TEST_F(ToolGroupPanels, TheMirrorWorksWithItsPlaneMethodAndGivesTheFormerOneBack) {
  PressItem(GetPlaneMethod());  // the method in force, as the planes panel shows it
  ASSERT_TRUE(IsItemDown(4183));
  SubSELECT(4412, kNotifyPressed, 0);
  EXPECT_EQ(20, NextConstr);
  EXPECT_TRUE(IsItemDown(4188));
  EXPECT_FALSE(IsItemDown(4183));
  SubSELECT(4412, kNotifyReleased, 0);
  EXPECT_TRUE(IsItemDown(4183)) << "the method pressed before";
  EXPECT_FALSE(IsItemDown(4188));
}

TEST_F(ToolGroupPanels, TheBoundaryAndCornerSurfacesTakeTheirOptionsAwayWhileCurvesAreTheInput) {
  struct Case {
    int32_t sub;
    bool curves;
    bool optionA, optionB;  // enabled while the sub tool is chosen
  };
  const Case cases[] = {
      {4578, true, false, false}, {4586, true, false, true}, {4578, false, true, true},
      {4579, true, true, true},
  };
  for (const Case& c : cases) {
    if (c.curves)
      PressItem(5179);
    else
      ReleaseItem(5179);
    SubFREEFORM(c.sub, kNotifyPressed, 0);
    EXPECT_EQ(kMainFreeForm, CurMainTool) << c.sub;
    EXPECT_EQ(c.optionA, Enabled(5182)) << c.sub << " " << c.curves;
    EXPECT_EQ(c.optionB, Enabled(5183)) << c.sub << " " << c.curves;
    SubFREEFORM(c.sub, kNotifyReleased, 0);
    EXPECT_TRUE(Enabled(5182) && Enabled(5183)) << c.sub;
  }
}

}  // namespace
