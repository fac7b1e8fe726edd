// The tool table and the next tool: the proc of each tool code (code 1 by the selected
// polygon-input sub-type, codes without a tool inert, a bound proc first), the tool code and
// element switch of main and sub tool pairs, the box of a pair without a tool (only once
// start-up is over), the next tool becoming current only while no tool runs, the start tool
// from option DefaultTool, and the forced items of the sub tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/shell.h"
#include "tests/support/program_items.h"
#include "tests/support/test_support.h"

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("9363 \"code %1\"\n8382 \"h8382:\"\n8383 \"h8383:\"\n"));

int32_t Bound(int32_t, int32_t) { return 7; }

class ToolTable : public ::testing::Test {
 protected:
  void SetUp() override {
    UseProgramItems();
    ResetToolGroups();
    CurMainTool = CurSubTool = 0;
    CurConstr = NextConstr = 0;
    ConstrActive = 0;
    CurProc = nullptr;
    ToolAppRunning = 1;
    ElemSwitch = 1;
    for (ToolGroupRecord& g : ToolGroupTable) g.panel = nullptr;
  }
  void TearDown() override {
    SetUp();
    ToolAppRunning = 0;
    CurDrawMethod = 0;
    for (int item : {kItemClosePoly, 4002, 4018}) ReleasePanelItem(item);
    SetSelectFlags(0);
  }
};

TEST_F(ToolTable, CodeOneIsThePolygonInputOfTheSelectedSubType) {
  struct {
    int subType;
    RubberProc want;
  } cases[] = {{4167, Poly},        {4168, Poly},        {4174, Poly},        {4169, RegularPoly},
               {4170, RegularPoly}, {4171, RegularPoly}, {4177, RegularPoly}, {4178, RegularPoly},
               {4175, RectPoly},    {4172, InertProc},   {4173, InertProc},   {4176, InertProc},
               {0, InertProc},      {4179, InertProc}};
  for (const auto& c : cases) {
    CurDrawMethod = c.subType;
    EXPECT_EQ(c.want, GetToolProc(1)) << c.subType;
  }
}

TEST_F(ToolTable, TheDrawingToolsHaveFixedCodesAndCodesWithoutAToolAreInert) {
  struct {
    int code;
    RubberProc want;
  } cases[] = {{8, ModPoly},         {9, ModPoly},         {10, ModPoly},         {50, PPoly},
               {88, AuxOutline},     {89, WallOutline},    {92, ElemOutline},     {101, PolyPrompt101},
               {102, PolyPrompt102}, {103, PolyPrompt103}, {2, InertProc},        {3, InertProc},
               {5, InertProc},       {64, InertProc},      {114, InertProc},      {0, InertProc},
               {133, InertProc},     {-1, InertProc}};
  for (const auto& c : cases) EXPECT_EQ(c.want, GetToolProc(c.code)) << c.code;
  ASSERT_EQ(1, SetToolProc(92, Bound));
  EXPECT_EQ(&Bound, GetToolProc(92)) << "a bound proc comes first";
  SetToolProc(92, nullptr);
  EXPECT_EQ(&ElemOutline, GetToolProc(92));
  EXPECT_EQ(0, SetToolProc(133, Bound));
}

TEST_F(ToolTable, InertProcStartsNothing) {
  for (int msg : {INI, ASK, DEF, TRC, END}) EXPECT_EQ(0, InertProc(msg, 0)) << msg;
  for (int msg : {DRW, MOV, SUB, RET, ESC, KEY}) EXPECT_EQ(1, InertProc(msg, 0)) << msg;
}

struct PairCase {
  int main, sub;
  int code;
  int makes;
};

const PairCase kPairs[] = {
    {4387, 4408, 57, 0},  {4387, 4410, 17, 0},  {4387, 4417, 117, 0}, {4387, 4418, 1, 0},
    {4387, 4423, 57, 0},  {4387, 4999, 1, 0},   {4388, 4429, 41, 1},   {4388, 4433, 44, 1},
    {4389, 4437, 92, 1},  {4389, 4440, 91, 1},  {4390, 4447, 92, 1},   {4390, 4452, 91, 1},
    {4391, 4457, 92, 1},  {4391, 4458, 91, 1},  {4392, 4467, 89, 1},   {4392, 4468, 90, 1},
    {4393, 4477, 92, 1},  {4393, 4479, 110, 1}, {4393, 4481, 24, 0},   {4394, 4508, 59, 1},
    {4395, 4487, 92, 1},  {4395, 4491, 4, 1},   {4395, 4492, 112, 0},  {4399, 4501, 87, 0},
    {4399, 4399, 84, 0},  {4396, 4517, 92, 1},  {4396, 4518, 103, 0},  {4396, 4534, 92, 0},
    {4398, 4527, 8, 0},   {4398, 4529, 10, 0},  {4398, 4530, 35, 0},   {4397, 4554, 27, 0},
    {4397, 4553, 97, 0},  {4400, 4582, 122, 0}, {4400, 4588, 130, 0},
};

TEST_F(ToolTable, EachMainAndSubPairGivesItsToolAndElementSwitch) {
  BoxRecorder boxes;
  for (const PairCase& c : kPairs) {
    CurMainTool = c.main;
    CurSubTool = c.sub;
    ElemSwitch = 1 - c.makes;
    SetNextCnstr();
    EXPECT_EQ(c.code, NextConstr) << c.main << " " << c.sub;
    EXPECT_EQ(c.code, CurConstr) << "no tool runs: the next tool is current";
    EXPECT_EQ(c.makes, ElemSwitch) << c.main << " " << c.sub;
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ToolTable, APairWithoutAToolIsReportedOnceStartUpIsOverAndGivesThePolygonInput) {
  struct {
    int main, sub;
    int running;
    const char* box;
  } cases[] = {
      {4392, 4457, 1, "SetNextCnstr|Wrong (sub)tool type? Main = 4392,Sub = 4457"},
      {4401, 4408, 1, "SetNextCnstr|Wrong (sub)tool type? Main = 4401,Sub = 4408"},
      {4391, 0, 1, "SetNextCnstr|Wrong (sub)tool type? Main = 4391,Sub = 0"},
      {4392, 4457, 0, nullptr},
  };
  for (const auto& c : cases) {
    ToolAppRunning = c.running;
    CurMainTool = c.main;
    CurSubTool = c.sub;
    NextConstr = 55;
    BoxRecorder boxes;
    SetNextCnstr();
    std::vector<std::string> shown;
    for (const RecordedBox& b : boxes.boxes) shown.push_back(b.caption + "|" + b.text);
    EXPECT_EQ(c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}, shown);
    EXPECT_EQ(1, NextConstr);
  }
}

TEST_F(ToolTable, WhileAToolRunsTheNextToolWaits) {
  CurConstr = 89;
  ConstrActive = 1;
  CurMainTool = 4391;
  CurSubTool = 4457;
  SetNextCnstr();
  EXPECT_EQ(92, NextConstr);
  EXPECT_EQ(89, CurConstr);
  ConstrActive = 0;
}

TEST_F(ToolTable, TheSubButtonSetsTheNextToolAndForcesTheCloseSwitchWhileChosen) {
  ReleasePanelItem(kItemClosePoly);
  MainWALL(4392, kNotifyPressed, 0);
  SubWALL(4467, kNotifyPressed, 0);
  EXPECT_EQ(89, NextConstr);
  EXPECT_NE(0, GetPanelItemState(kItemClosePoly));
  EXPECT_EQ(0, SetSelectFlags(-1) & 1) << "the switch was released before";
  SubWALL(4467, kNotifyReleased, 0);
  EXPECT_EQ(0, GetPanelItemState(kItemClosePoly));
  // pressed by the user before: it stays pressed after the tool
  PressPanelItem(kItemClosePoly);
  SubSLAB(4457, kNotifyPressed, 0);
  EXPECT_EQ(4391, CurMainTool);
  EXPECT_EQ(92, NextConstr);
  SubSLAB(4457, kNotifyReleased, 0);
  EXPECT_NE(0, GetPanelItemState(kItemClosePoly));
}

// The main button switches the current colour between the groups (each keeps its own), and
// the constructor group's sub buttons choose the layer of points or of constructors.
TEST_F(ToolTable, TheMainButtonsSwitchTheGroupsColourAndTheSubButtonsTheLayer) {
  const double gamma[3] = {1, 1, 1};
  InitColoroidSystem(nullptr, nullptr, gamma);
  InitColorTables();
  ResetColourSlots();
  BuildDefaults.wallShade = 2;
  BuildDefaults.roofShade = 5;
  MainWALL(4392, kNotifyPressed, 0);
  EXPECT_EQ(2, CurShadeNumber());
  SetCurShadeNumber(4);
  MainROOF(4393, kNotifyPressed, 0);
  EXPECT_EQ(5, CurShadeNumber());
  EXPECT_EQ(4, BuildDefaults.wallShade) << "the wall group keeps the shade chosen meanwhile";
  MainWALL(4392, kNotifyPressed, 0);
  EXPECT_EQ(4, CurShadeNumber());
  InitLayers();
  LayerColumnLayer[kColumnCnstr] = 3;
  LayerColumnLayer[kColumnCvrtx] = 8;
  SubCNSTR(4518, kNotifyPressed, 0);  // through the main button: constructor points
  EXPECT_EQ(4396, CurMainTool);
  EXPECT_EQ(8, CurLayer);
  SubCNSTR(4518, kNotifyReleased, 0);
  SubCNSTR(4517, kNotifyPressed, 0);  // the main tool stays: the sub button alone
  EXPECT_EQ(kColumnCnstr, LayerActiveColumn);
  EXPECT_EQ(3, CurLayer);
  SubCNSTR(4517, kNotifyReleased, 0);
  ResetLayers();
  CurLayer = 0;
  FreeColorTables();
  SetCurShadeNumber(0);
  ResetColourSlots();
}

TEST_F(ToolTable, TheRectangleTerrainToolForcesTheRectangleSubType) {
  CurDrawMethod = 4170;
  SubPARCEL(4429, kNotifyPressed, 0);
  EXPECT_EQ(4388, CurMainTool);
  EXPECT_EQ(41, NextConstr);
  EXPECT_EQ(4175, CurDrawMethod);
  SubPARCEL(4429, kNotifyReleased, 0);
  EXPECT_EQ(4170, CurDrawMethod);
}

TEST_F(ToolTable, DefaultToolChoosesTheStartToolByGroupLetterAndNumber) {
  struct {
    const char* option;
    int main, sub, code;
  } cases[] = {
      {"F4", 4390, 4450, 91}, {"W2", 4392, 4467, 89}, {"S1", 4391, 4457, 92},
      {"O1", 4395, 4493, 84}, {"M1", 4398, 4527, 8},  {"Z9", 4387, 4408, 57},
      {"", 4387, 4408, 57},
  };
  InitPanelSystem();
  const char* names[] = {"select_tools", "parcel_tools", "build_tools", "floor_tools",
                         "slab_tools",   "wall_tools",   "roof_tools",  "library_tools",
                         "object_tools", "cnstr_tools",  "scene_tools", "mdfrs_tools",
                         "solid_tools",  "freeform_tools"};
  ScratchFolder folder;
  for (const auto& c : cases) {
    SetUp();
    for (int i = 0; i < kToolGroupCount; ++i) ToolGroupTable[i].panel = DefinePanel(names[i]);
    std::string ini = folder.File("tools.ini");
    WriteWholeFile(ini, std::string("[Config]\r\nDefaultTool=") + c.option + "\r\n");
    SetIniFile(ini.c_str());
    DefaultTool.loaded = 0;  // read again from this ini file
    InitDefaultTool();
    UseTestIniFile();
    EXPECT_EQ(c.main, CurMainTool) << c.option;
    EXPECT_EQ(c.sub, CurSubTool) << c.option;
    EXPECT_EQ(c.code, NextConstr) << c.option;
    EXPECT_EQ(1, ToolAppRunning);
  }
  DefaultTool.loaded = 0;
  // a group without a panel is never chosen
  SetUp();
  int main = 0, sub = 0;
  EXPECT_EQ(0, FindDefaultTool("F4", &main, &sub));
  InitPanelSystem();
}

TEST_F(ToolTable, TheEditMenuTextsFollowTheMainTool) {
  CurMainTool = 4392;
  SetEditMenuTexts(4392);
  EXPECT_STREQ("&Delete Selected Walls\tShift+DEL", EditMenuTexts[0]);
  EXPECT_STREQ("&Select All Walls\tShift+A", EditMenuTexts[1]);
  EXPECT_STREQ("Set as &Current", EditMenuTexts[3]);
  CurMainTool = 4390;
  SetEditMenuTexts(4390);
  EXPECT_STREQ("Deselect &All Floors\tShift+D", EditMenuTexts[2]);
  EXPECT_STREQ("&Move to Current Floor", EditMenuTexts[5]);
  CurMainTool = 4398;
  CurSubTool = 4534;
  SetEditMenuTexts(4398);
  EXPECT_STREQ("&Delete Selected Holes\tShift+DEL", EditMenuTexts[0]);
}

}  // namespace
