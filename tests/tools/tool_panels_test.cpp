// The tool panels on screen, with the program's own panel configuration: every tool panel is
// bound by name, the frame drawing_params shows the panel of the command that chose a tool
// (the tool groups' sub-tool buttons pressed through their item procedures, the frame's
// window read back), commands outside the map show dyn_base, the solid choice stands for
// command 4399, a missing panel leaves the frame empty until the next command; the starting
// states and presets after a refresh (the text tools and free-form panels among them), and
// the item procedures of the build, floor, cutting, selection-method and solid panels.
// KX_TEST_USES_DISPLAY
#include "tests/panels/panel_screen_test.h"

#include "display/redraw_service.h"
#include "colour/colour.h"
#include "interaction/interaction.h"
#include "panels/colour_bar.h"
#include "shell/shell.h"
#include "surfaces/surfaces.h"
#include "tools/tools.h"

#include <fstream>
#include <sstream>
#include <string>

using namespace panel_test;

namespace {

std::string ProgramConfigSource() {
  std::string path = std::string(KX_TEST_DATA_DIR) + "/../panels/panel_config.txt";
  std::ifstream in(path.substr(2));  // the path without the drive letter of wine's Z:
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ToolPanelScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    Magnify.Set(1);
    windows.Open("ToolPanelsTestFrame", 1000, 700);
    frame = windows.frame;
    view = windows.view;
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    TestFrame::StartPanels([] {
      RegisterModelTools();
      BindToolPanels();
    });
    drawingParams = FrameNamed("drawing_params");
  }
  void TearDown() override {
    CurToolPanel = nullptr;
    for (PanelWindow*& p : ToolPanels) p = nullptr;
    windows.Close();
    CurMainTool = CurSubTool = 0;
  }
  // The panel the frame's window shows, read back from the window.
  PanelWindow* ShownInFrame() {
    if (!drawingParams || !drawingParams->shown) return nullptr;
    HWND window = GetPanelWindow(static_cast<PanelWindow*>(drawingParams->shown));
    return window ? PanelOfWindow(window) : nullptr;
  }
  PanelScratch scratch{ProgramConfigSource()};
  TestFrame windows;
  HWND frame = nullptr, view = nullptr;
  PanelWindow* drawingParams = nullptr;
};

TEST_F(ToolPanelScreen, EveryToolPanelIsBoundAndDrawingParamsIsCurrentAtFirst) {
  ASSERT_NE(drawingParams, nullptr);
  for (int i = 0; i < kToolPanelCount; ++i) EXPECT_NE(ToolPanels[i], nullptr) << i;
  EXPECT_EQ(CurToolPanel, ToolPanels[ToolPanelIndex("drawing_params")]);
  EXPECT_EQ(ToolPanelIndex("textlines"), kToolPanelCount - 1);
  EXPECT_EQ(ToolPanelIndex("nothing"), -1);
}

TEST_F(ToolPanelScreen, ACommandShowsItsPanelInTheFrame) {
  struct Case {
    int command;
    const char* panel;
  };
  const Case cases[] = {
      {4468, "brickup"},   {4493, "cylinder"}, {4494, "cylinder"},   {4497, "cylinder"},
      {4495, "pyramid"},   {4496, "pyramid"},  {4498, "pyramid"},    {4501, "column"},
      {4450, "insfloor"},  {4437, "basebuild"}, {4410, "move"},      {4481, "cut"},
      {4536, "round"}, {4588, "surfbyrotate"},
      {4399, "pyramid"},   // the remembered solid choice
      {4440, "dyn_base"},  {1234, "dyn_base"},  {4468, "brickup"},
  };
  for (const Case& c : cases) {
    if (c.command == 4399) SolidChoice = 4496;
    ShowToolPanel(c.command);
    PanelWindow* expected = PanelNamed(c.panel);
    ASSERT_NE(expected, nullptr) << c.panel;
    EXPECT_EQ(CurToolPanel, expected) << c.command;
    EXPECT_EQ(static_cast<PanelWindow*>(drawingParams->shown), expected) << c.command;
    EXPECT_EQ(ShownInFrame(), expected) << c.command;
    EXPECT_TRUE(IsPanelVisible(expected)) << c.command;
    EXPECT_TRUE(IsWindowVisible(GetPanelWindow(expected))) << c.command;
  }
  SolidChoice = 4493;
  // the commands of the frame itself leave the panel it shows
  PanelWindow* before = ShownInFrame();
  ShowToolPanel(4457);
  EXPECT_EQ(CurToolPanel, drawingParams);
  EXPECT_EQ(ShownInFrame(), before);
  ShowToolPanel(4533);
  EXPECT_EQ(ShownInFrame(), PanelNamed("offset"));
}

TEST_F(ToolPanelScreen, ChoosingASubToolByItsButtonShowsItsPanel) {
  struct Case {
    ItemProc handler;
    int sub;
    const char* panel;
  };
  const Case cases[] = {
      {SubWALL, 4468, "brickup"},     {SubSOLID, 4497, "cylinder"}, {SubSOLID, 4498, "pyramid"},
      {SubSOLID, 4501, "column"},     {SubFLOOR, 4450, "insfloor"}, {SubWALL, 4467, "define_wall"},
  };
  for (const Case& c : cases) {
    c.handler(c.sub, kNotifyPressed, 0);
    EXPECT_EQ(CurSubTool, c.sub);
    EXPECT_EQ(ShownInFrame(), PanelNamed(c.panel)) << c.sub;
    c.handler(c.sub, kNotifyReleased, 0);
  }
}

TEST_F(ToolPanelScreen, AMissingPanelLeavesTheFrameEmptyUntilTheNextCommand) {
  ShowToolPanel(4468);
  PanelWindow* brickup = PanelNamed("brickup");
  ASSERT_EQ(ShownInFrame(), brickup);
  ToolPanels[ToolPanelIndex("column")] = nullptr;  // as when the configuration lacks it
  ShowToolPanel(4501);
  EXPECT_EQ(CurToolPanel, nullptr);
  EXPECT_FALSE(IsPanelVisible(brickup));
  ShowToolPanel(4495);
  EXPECT_EQ(CurToolPanel, PanelNamed("pyramid"));
  EXPECT_TRUE(IsPanelVisible(PanelNamed("pyramid")));
}

// The layer items of the configuration reach the layer procedure: the dialog's button, the
// current layer's field and the names combo, shown on the base panel.
TEST_F(ToolPanelScreen, TheLayerItemsAreRoutedToTheLayerProcedure) {
  TryAssignItemProc("Dyn_Layer", Dyn_Layer);
  const struct {
    int32_t id;
    int type;
  } items[] = {{kItemLayerButton, kItemMomentary},
               {kItemLayerField, kItemValue},
               {kItemLayerCombo, kItemCombo}};
  PanelWindow* base = PanelNamed("dyn_base");
  ASSERT_NE(nullptr, base);
  for (const auto& c : items) {
    PanelItem* item = FindItem(c.id);
    ASSERT_NE(nullptr, item) << c.id;
    EXPECT_EQ(c.type, item->type) << c.id;
    ASSERT_NE(nullptr, item->slot) << c.id;
    EXPECT_EQ(Dyn_Layer, item->slot->procedure) << c.id;
    bool onBase = false;
    for (PanelButton* b = item->controls; b; b = b->nextControl) onBase |= b->panel == base;
    EXPECT_TRUE(onBase) << c.id;
  }
  uint8_t kept = CurLayer;
  CurLayer = 41;
  char text[kValueTextSize] = "";
  CallItem(FindItem(kItemLayerField), kNotifyGetText, (intptr_t)text);
  EXPECT_STREQ(" 42", text);
  CurLayer = kept;
}

TEST_F(ToolPanelScreen, ARefreshPutsTheToolPanelsIntoTheirStartingState) {
  PressPanelItem(4768);
  PressPanelItem(kItemFloorBelow);
  PressPanelItem(5062);
  ReleasePanelItem(5067);
  OffsetDistance = 4;
  BevelDistance = CornerRoundRadius = 2;
  SolidState.height = SolidState.apexHeight = SolidPanel.cutHeight = 9;
  SolidPanel.angle = 30;
  ColourBar.first = 12;
  ColourBar.rows = 1;
  TexMapping turned = {{0.5, 0.25, 30, 2, 3}};
  SetCurTexMapping(&turned);
  RefreshCommandStates();
  EXPECT_EQ(0, ColourBar.first) << "the colour bar back at its first row";
  EXPECT_EQ(2, ColourBar.rows);
  EXPECT_EQ(6, ColourBar.perRow);
  EXPECT_TRUE(SameTexMapping(CurTexMapping(), DefaultTexMapping(), 0)) << "the paint mapping";
  EXPECT_FALSE(GetPanelItemState(4768));
  EXPECT_FALSE(GetPanelItemState(kItemFloorBelow));
  EXPECT_EQ(ToolPanelState.floorFlags[0], 0);
  EXPECT_EQ(ToolPanelState.buildMode, 2);  // item 4890 is configured off
  EXPECT_FALSE(GetPanelItemState(5062));
  EXPECT_TRUE(GetPanelItemState(5067));
  EXPECT_TRUE(GetPanelItemState(5077));
  EXPECT_EQ(OffsetDistance, 0);
  EXPECT_EQ(BevelDistance, 0);
  EXPECT_EQ(CornerRoundRadius, 0);
  EXPECT_DOUBLE_EQ(GetCurveTolerance(), 0.1);
  EXPECT_EQ(GetCurveSegments(), 12);
  EXPECT_DOUBLE_EQ(SolidState.height, 3.0);
  EXPECT_DOUBLE_EQ(SolidState.apexHeight, 3.0);
  EXPECT_DOUBLE_EQ(SolidPanel.cutHeight, 3.0);
  EXPECT_DOUBLE_EQ(SolidPanel.angle, 0);
  // the last set-up is the pyramid panel's: the cut height holds the height lock
  EXPECT_EQ(SolidPanel.heightLock, kItemCutLock);
  EXPECT_EQ(SolidPanel.topMode, 3);
  EXPECT_TRUE(GetPanelItemState(kItemTopMode3));
}

TEST_F(ToolPanelScreen, ARefreshResetsTheTextToolsAndTheSurfacePanels) {
  TextToolState = TextToolStateRecord{0, 0, 1, 7, 8};
  PressPanelItem(kItemTextPathMode);
  SurfacePanel.countU = SurfacePanel.countV = SurfacePanel.counts[0] = SurfacePanel.counts[1] = 9;
  SurfacePanel.flagA = 0;
  SurfacePanel.flagB = 1;
  SurfacePanel.tessTolerance = 0.5;
  SurfacePanel.revAngle = 30;
  SurfacePanel.revHelixHeight = 2;
  SurfacePanel.revAxis = Vec3{1, 0, 0};
  SurfacePanel.projDirection = Vec3{0, 1, 0};
  ReleasePanelItem(kItemSurfFlagA);
  PressPanelItem(kItemSurfFlagB);
  PressPanelItem(5179);
  PressPanelItem(kItemSurfProjFromPanel);
  RefreshCommandStates();
  // the text tools: quadrilateral mode for the object command, height 0.1, depth 0.01
  EXPECT_EQ(TextToolState.mode, 1);
  EXPECT_EQ(TextToolState.objectCommand, 1);
  EXPECT_EQ(TextToolState.savedItems, 0);
  EXPECT_DOUBLE_EQ(TextToolState.height, 0.1);
  EXPECT_DOUBLE_EQ(TextToolState.depth, 0.01);
  EXPECT_FALSE(GetPanelItemState(kItemTextPathMode));
  // the free-form panels
  EXPECT_EQ(SurfacePanel.countU, 4);
  EXPECT_EQ(SurfacePanel.countV, 4);
  EXPECT_EQ(SurfacePanel.counts[0], 4);
  EXPECT_EQ(SurfacePanel.counts[1], 4);
  EXPECT_EQ(SurfacePanel.flagA, 1);
  EXPECT_EQ(SurfacePanel.flagB, 0);
  EXPECT_DOUBLE_EQ(SurfacePanel.tessTolerance, 0.01);
  EXPECT_DOUBLE_EQ(SurfacePanel.revAngle, 0);
  EXPECT_DOUBLE_EQ(SurfacePanel.revHelixHeight, 0);
  EXPECT_DOUBLE_EQ(SurfacePanel.revAxis.z, 1);
  EXPECT_DOUBLE_EQ(SurfacePanel.revAxis.x, 0);
  EXPECT_DOUBLE_EQ(SurfacePanel.projDirection.z, 1);
  EXPECT_DOUBLE_EQ(SurfacePanel.projDirection.y, 0);
  EXPECT_TRUE(GetPanelItemState(kItemSurfFlagA));
  EXPECT_FALSE(GetPanelItemState(kItemSurfFlagB));
  EXPECT_FALSE(GetPanelItemState(5179));
  EXPECT_FALSE(GetPanelItemState(kItemSurfProjFromPanel));
}

TEST_F(ToolPanelScreen, ANewModelPutsTheToolPanelsIntoTheirStartingState) {
  PressPanelItem(kItemFloorBelow);
  ToolPanelState.floorFlags[0] = 1;
  PressPanelItem(4768);
  SolidState.height = 9;
  SolidPanel.angle = 30;
  ColourBar.first = 12;
  CurView.eye = Vec3{11, 12, 13};
  CurView.target = Vec3{1, 2, 3};
  ModelModified = 0;  // nothing to ask about
  BoxRecorder boxes;
  FileNewCommand();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_FALSE(GetPanelItemState(kItemFloorBelow));
  EXPECT_EQ(ToolPanelState.floorFlags[0], 0);
  EXPECT_FALSE(GetPanelItemState(4768));
  EXPECT_DOUBLE_EQ(SolidState.height, 3.0);
  EXPECT_DOUBLE_EQ(SolidPanel.angle, 0);
  EXPECT_EQ(ColourBar.first, 0);
  // the camera fields follow the view the new model starts with
  EXPECT_EQ(SavedCamera.eye.x, CurView.eye.x);
  EXPECT_EQ(SavedCamera.target.z, CurView.target.z);
}

TEST_F(ToolPanelScreen, TheRectangularBuildingSwitchForcesAndGivesBackTheInputMethod) {
  PressPanelItem(kSubTypeCentre);
  CurDrawMethod = kSubTypeCentre;
  Dyn_Build(kItemRectBuild, kNotifyPressed, 0);
  EXPECT_TRUE(GetPanelItemState(kSubTypeRect));
  EXPECT_TRUE(GetPanelItemState(kItemRectBuildRoof));
  for (int id : {4169, 4171, 4170, 4178, 4177, 4174})
    EXPECT_TRUE(GetItemState(id) & kItemDisabled) << id;
  Dyn_Build(kItemRectBuild, kNotifyReleased, 0);
  for (int id : {4169, 4171, 4170, 4178, 4177, 4174})
    EXPECT_FALSE(GetItemState(id) & kItemDisabled) << id;
  EXPECT_TRUE(GetPanelItemState(kSubTypeCentre));
  // the build mode switches between 1 and 2
  ToolPanelState.buildMode = 2;
  Dyn_Build(kItemBuildMode, kNotifyPressed, 0);
  EXPECT_EQ(ToolPanelState.buildMode, 1);
  Dyn_Build(kItemBuildMode, kNotifyReleased, 0);
  EXPECT_EQ(ToolPanelState.buildMode, 2);
  Dyn_Build(kItemBuildMode, kNotifyDoubleClick, 0);
  EXPECT_EQ(ToolPanelState.buildMode, 2);
}

std::vector<int> CuttingCalls;
int32_t RecordCutting(int32_t msg, int32_t arg) {
  if (msg == MOD) CuttingCalls.push_back(arg);
  return 1;
}

TEST_F(ToolPanelScreen, TheCuttingPanelPassesOnlyPressesToTheCuttingTool) {
  SetToolProc(kToolCutting, RecordCutting);
  CuttingCalls.clear();
  Dyn_Cutting(4840, kNotifyPressed, 0);
  Dyn_Cutting(4840, kNotifyReleased, 0);
  Dyn_Cutting(4841, kNotifyKeyPressed, 0);
  Dyn_Cutting(4837, kNotifyPressed, 0);
  Dyn_Cutting(4849, kNotifyPressed, 0);
  SetToolProc(kToolCutting, nullptr);
  EXPECT_EQ(CuttingCalls, (std::vector<int>{4840, 4849}));
}

TEST_F(ToolPanelScreen, TheFloorSwitchesFlipTheFloorFlags) {
  ToolPanelState.floorFlags[0] = ToolPanelState.floorFlags[1] = 0;
  Dyn_Floor(kItemFloorBelow, kNotifyPressed, 0);
  Dyn_Floor(kItemFloorWithObjects, kNotifyPressed, 0);
  Dyn_Floor(kItemFloorWithObjects, kNotifyReleased, 0);
  Dyn_Floor(kItemFloorBelow, kNotifySetText, 0);
  EXPECT_EQ(ToolPanelState.floorFlags[0], 1);
  EXPECT_EQ(ToolPanelState.floorFlags[1], 0);
}

TEST_F(ToolPanelScreen, TheSelectionMethodFollowsTheSubPanelItem) {
  ToolPanelState.selMethod = 4153;
  Dyn_SelMethod(5300, kNotifySubItemPressed, 4155);
  EXPECT_EQ(ToolPanelState.selMethod, 4155);
  Dyn_SelMethod(5300, kNotifyPressed, 4154);
  EXPECT_EQ(ToolPanelState.selMethod, 4155);
  Dyn_SelMethod(5300, kNotifySubItemPressed, 4154);
  EXPECT_EQ(ToolPanelState.selMethod, 4154);
}

TEST_F(ToolPanelScreen, TheSolidFieldsTakeTypedValuesAndPressTheirLocks) {
  struct Case {
    ItemProc proc;
    int field, lock;
    const char* text;
    double* value;
    double expected;
  };
  SolidPanel.heightLock = kItemHeightLock;
  const Case cases[] = {
      {Dyn_Cylinder, kItemHeight, kItemHeightLock, "4.5", &SolidState.height, 4.5},
      {Dyn_Pyramid, kItemApexHeight, kItemApexLock, "6", &SolidState.apexHeight, 6},
      {Dyn_Pyramid, kItemCutHeight, kItemCutLock, "2.25", &SolidPanel.cutHeight, 2.25},
      {Dyn_SolidTop, kItemAngle, kItemAngleLock, "12.5", &SolidPanel.angle, 12.5},
      {Dyn_SolidTop, kItemOffset, kItemOffsetLock, "0.4", &SolidPanel.edgeOffset, 0.4},
      {Dyn_SolidTop, kItemStep, kItemStepLock, "-0.5", &SolidState.columnStep, -0.5},
  };
  for (const Case& c : cases) {
    ReleasePanelItem(c.lock);
    char text[kValueTextSize];
    snprintf(text, sizeof text, "%s", c.text);
    c.proc(c.field, kNotifySetText, (intptr_t)text);
    EXPECT_DOUBLE_EQ(*c.value, c.expected) << c.field;
    EXPECT_TRUE(GetPanelItemState(c.lock)) << c.field;
    char shown[kValueTextSize] = "";
    c.proc(c.field, kNotifyGetText, (intptr_t)shown);
    EXPECT_NE(shown[0], 0) << c.field;
  }
  // a text that does not parse keeps the value and is replaced by it
  char bad[kValueTextSize] = "x";
  Dyn_Cylinder(kItemHeight, kNotifySetText, (intptr_t)bad);
  EXPECT_DOUBLE_EQ(SolidState.height, 4.5);
  EXPECT_EQ(std::string(bad), "4.500000");
  // the top-mode buttons
  Dyn_SolidTop(kItemTopMode1, kNotifyPressed, 0);
  EXPECT_EQ(SolidPanel.topMode, 1);
  Dyn_SolidTop(kItemTopMode0, kNotifyKeyPressed, 0);
  EXPECT_EQ(SolidPanel.topMode, 0);
}

TEST_F(ToolPanelScreen, TheSolidSubToolsForceTheirInputMethodAndGiveItBack) {
  struct Case {
    int sub;
    int forced;                 // 0: none
    std::vector<int> disabled;
    int topMode;
  };
  const Case cases[] = {
      {kSubPrism, 0, {}, 3},
      {kSubBox, kSubTypeRect, {4169, 4170, 4171, 4174, 4177, 4178}, 4},
      {kSubCylinder, kSubTypeCentre, {4174, 4175}, 2},
      {kSubRectPyramid, kSubTypeRect, {4169, 4170, 4171, 4174, 4177, 4178}, 4},
      {kSubCone, kSubTypeCentre, {4174, 4175}, 2},
  };
  for (const Case& c : cases) {
    PressPanelItem(kSubTypePoly);
    CurDrawMethod = kSubTypePoly;
    if (c.sub == kSubPrism || c.sub == kSubBox || c.sub == kSubCylinder)
      SetupPrismPanel(c.sub);
    else
      SetupPyramidPanel(c.sub);
    if (c.forced) {
      EXPECT_TRUE(GetPanelItemState(c.forced)) << c.sub;
    }
    for (int id : c.disabled) EXPECT_TRUE(GetItemState(id) & kItemDisabled) << c.sub << " " << id;
    EXPECT_EQ(SolidPanel.topMode, c.topMode) << c.sub;
    EXPECT_EQ((GetItemState(kItemTopMode4) & kItemDisabled) == 0, c.topMode == 4) << c.sub;
    LeaveSolidPanel(c.sub);
    for (int id : c.disabled) EXPECT_FALSE(GetItemState(id) & kItemDisabled) << c.sub << " " << id;
    EXPECT_TRUE(GetPanelItemState(kSubTypePoly)) << c.sub;
  }
}

}  // namespace
