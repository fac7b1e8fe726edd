// The item procedures of the main and sub tool buttons: a main button makes its group's main
// tool current with the sub tool the group remembers; a sub button sets the sub tool, is
// remembered by its group and brings its group's main tool when another is current; releases
// and other notifications leave the tools as they are; the library group's buttons ask for the
// library element chooser, the terrain group redraws the whole picture, and leaving the scene
// group draws the current constructors again.
#include "interaction/interaction.h"

#include "display/redraw_service.h"
#include "panels/panels.h"
#include "shell/cursor_service.h"
#include "tests/support/test_support.h"
#include "tools/tools.h"

#include <string>

namespace {

struct Group {
  const char* name;
  ItemProc main;
  ItemProc sub;
  int mainId;
  int defaultSub;
};

const Group kGroups[] = {
    {"selection", MainSELECT, SubSELECT, 4387, 4408},
    {"parcel", MainPARCEL, SubPARCEL, 4388, 4429},
    {"building", MainBUILD, SubBUILD, 4389, 4437},
    {"floor", MainFLOOR, SubFLOOR, 4390, 4447},
    {"slab", MainSLAB, SubSLAB, 4391, 4457},
    {"wall", MainWALL, SubWALL, 4392, 4468},
    {"roof", MainROOF, SubROOF, 4393, 4478},
    {"library", MainLIBRARY, SubLIBRARY, 4394, 4507},
    {"object", MainOBJECT, SubOBJECT, 4395, 4493},
    {"constructor", MainCNSTR, SubCNSTR, 4396, 4517},
    {"scene", MainSCENE, SubSCENE, 4397, 4553},
    {"modifier", MainMDFRS, SubMDFRS, 4398, 4527},
    {"solid", MainSOLID, SubSOLID, 4399, 4501},
    {"free-form", MainFREEFORM, SubFREEFORM, 4400, 4582},
};

class ToolGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetToolGroups();
    CurMainTool = 0;
    CurSubTool = 0;
  }
  void TearDown() override { SetUp(); }
};

TEST_F(ToolGroups, AMainButtonBringsItsGroupWithTheDefaultSubTool) {
  for (int notification : {kNotifyPressed, kNotifyKeyPressed}) {
    for (const Group& g : kGroups) {
      EXPECT_EQ(DefaultSubTool(g.mainId), g.defaultSub) << g.name;
      g.main(g.mainId, notification, 0);
      EXPECT_EQ(CurMainTool, g.mainId) << g.name;
      EXPECT_EQ(CurSubTool, g.defaultSub) << g.name;
    }
  }
  EXPECT_EQ(DefaultSubTool(4386), 0);
  EXPECT_EQ(DefaultSubTool(4401), 0);
}

TEST_F(ToolGroups, ASubButtonIsRememberedByItsGroup) {
  MainWALL(4392, kNotifyPressed, 0);
  SubWALL(4467, kNotifyPressed, 0);
  EXPECT_EQ(CurMainTool, 4392);
  EXPECT_EQ(CurSubTool, 4467);
  MainROOF(4393, kNotifyPressed, 0);
  EXPECT_EQ(CurSubTool, 4478);
  MainWALL(4392, kNotifyPressed, 0);
  EXPECT_EQ(CurSubTool, 4467) << "the wall group kept its choice";
  EXPECT_EQ(ToolGroupTable[4392 - kMainToolFirst].rememberedSub, 4467);
  EXPECT_EQ(ToolGroupTable[4393 - kMainToolFirst].rememberedSub, 4478);
}

TEST_F(ToolGroups, ASubButtonOfAnotherGroupBringsThatGroupsMainTool) {
  for (const Group& g : kGroups) {
    MainSELECT(4387, kNotifyPressed, 0);
    int sub = g.defaultSub + 1;
    g.sub(sub, kNotifyPressed, 0);
    EXPECT_EQ(CurMainTool, g.mainId) << g.name;
    EXPECT_EQ(CurSubTool, sub) << g.name;
    EXPECT_EQ(ToolGroupTable[g.mainId - kMainToolFirst].rememberedSub, sub) << g.name;
  }
}

TEST_F(ToolGroups, TheObjectAndSolidGroupsKeepTheirOwnSubTools) {
  SubOBJECT(4497, kNotifyPressed, 0);
  SubSOLID(4502, kNotifyPressed, 0);
  EXPECT_EQ(CurMainTool, 4399);
  MainOBJECT(4395, kNotifyPressed, 0);
  EXPECT_EQ(CurSubTool, 4497);
  MainSOLID(4399, kNotifyPressed, 0);
  EXPECT_EQ(CurSubTool, 4502);
}

TEST_F(ToolGroups, ReleasesAndOtherNotificationsChangeNoTool) {
  MainFLOOR(4390, kNotifyPressed, 0);
  SubFLOOR(4450, kNotifyPressed, 0);
  RubberOn = 1;  // the library group's chooser only beeps: no dialog waits for an answer
  for (int notification : {kNotifyReleased, kNotifyDoubleClick, kNotifyKeyReleased,
                           kNotifyPopupOpening, kNotifyRightClick}) {
    for (const Group& g : kGroups) {
      g.main(g.mainId, notification, 0);
      g.sub(g.defaultSub + 2, notification, 0);
      EXPECT_EQ(CurMainTool, 4390) << g.name << " " << notification;
      EXPECT_EQ(CurSubTool, 4450) << g.name << " " << notification;
      EXPECT_EQ(ToolGroupTable[g.mainId - kMainToolFirst].rememberedSub,
                g.mainId == 4390 ? 4450 : g.defaultSub)
          << g.name << " " << notification;
    }
  }
  RubberOn = 0;
}

// ---- the groups with steps of their own --------------------------------------------------------

class ToolGroupSteps : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    ResetToolGroups();
    CurMainTool = CurSubTool = 0;
    TakeTraceText();
  }
  void TearDown() override {
    SetTraceMask(0);
    ResetToolGroups();
    CurMainTool = CurSubTool = 0;
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// While a tool's input is in progress the chooser only beeps, and says so.
const char kChooserLine[] = "ChooseLibElem: a tool's input is in progress";

TEST_F(ToolGroupSteps, TheLibraryButtonsAskForTheChooserOnADoubleClickAPopUpOrARightClick) {
  struct Case {
    ItemProc handler;
    int id;
    int32_t notification;
    int chooser;  // requests of the chooser
  };
  const Case cases[] = {
      {MainLIBRARY, 4394, kNotifyDoubleClick, 1},  {MainLIBRARY, 4394, kNotifyPopupOpening, 1},
      {MainLIBRARY, 4394, kNotifyRightClick, 1},   {SubLIBRARY, 4508, kNotifyDoubleClick, 1},
      {SubLIBRARY, 4508, kNotifyPopupOpening, 1},  {SubLIBRARY, 4508, kNotifyRightClick, 1},
      {MainLIBRARY, 4394, kNotifyReleased, 0},     {SubLIBRARY, 4508, kNotifyReleased, 0},
      {MainLIBRARY, 4394, kNotifyKeyReleased, 0},
  };
  RubberOn = 1;
  for (const Case& c : cases) {
    CurMainTool = 4387;
    CurSubTool = 4408;
    c.handler(c.id, c.notification, 0);
    EXPECT_EQ(Count(TakeTraceText(), kChooserLine), c.chooser) << c.id << " " << c.notification;
    EXPECT_EQ(CurMainTool, 4387) << "the chooser leaves the tools: " << c.id;
    EXPECT_EQ(CurSubTool, 4408) << c.id;
  }
  RubberOn = 0;
  // a press chooses the library group as any other
  MainLIBRARY(4394, kNotifyPressed, 0);
  EXPECT_EQ(Count(TakeTraceText(), kChooserLine), 0);
  EXPECT_EQ(CurMainTool, 4394);
  EXPECT_EQ(CurSubTool, 4507);
}

TEST_F(ToolGroupSteps, TheTerrainGroupRedrawsTheWholePictureWhenPressedAndReleased) {
  int before = Repaints.fullPictures;
  MainPARCEL(4388, kNotifyPressed, 0);
  EXPECT_EQ(Repaints.fullPictures, before + 1);
  EXPECT_EQ(CurMainTool, 4388);
  MainPARCEL(4388, kNotifyReleased, 0);
  EXPECT_EQ(Repaints.fullPictures, before + 2);
  // the other groups do not
  MainWALL(4392, kNotifyPressed, 0);
  MainWALL(4392, kNotifyReleased, 0);
  EXPECT_EQ(Repaints.fullPictures, before + 2);
}

TEST_F(ToolGroupSteps, TheSceneGroupDrawsTheCurrentConstructorsAgainWhenLeft) {
  SetTraceMask(1);
  MainSCENE(4397, kNotifyPressed, 0);
  std::string pressed = TakeTraceText();
  EXPECT_EQ(Count(pressed, "> ClearCurConstructors"), 1) << "sub tool 4553 redraws them";
  MainSCENE(4397, kNotifyReleased, 0);
  std::string released = TakeTraceText();
  EXPECT_EQ(Count(released, "> ClearCurConstructors"), 1) << released;
  EXPECT_EQ(CurMainTool, 4397) << "the main tool comes back after the redraw";
  // the wall group's release draws none
  MainWALL(4392, kNotifyPressed, 0);
  TakeTraceText();
  MainWALL(4392, kNotifyReleased, 0);
  EXPECT_EQ(Count(TakeTraceText(), "> ClearCurConstructors"), 0);
}


// The text sub tools set up the polygon input for a quadrilateral when chosen and give it back
// when left; a sub tool whose tool has no procedure yet says so in the trace.
TEST_F(ToolGroupSteps, SubToolsOfToolsNotBuiltYetSaySoInTheTrace) {
  TextToolCommand(0);
  SubSOLID(4492, kNotifyPressed, 0);
  EXPECT_EQ(4399, CurMainTool);
  EXPECT_EQ(112, NextConstr);
  std::string chosen = TakeTraceText();
  EXPECT_EQ(Count(chosen, "SetNextCnstr: the tool of code 112 (main 4399, sub 4492) is not built"),
            1)
      << chosen;
  EXPECT_EQ(1, TextToolState.objectCommand);
  EXPECT_EQ(1, TextToolState.savedItems);  // the quadrilateral input set up
  SubSOLID(4492, kNotifyReleased, 0);
  EXPECT_EQ(0, TextToolState.savedItems);
  SubCNSTR(4523, kNotifyPressed, 0);
  EXPECT_EQ(0, TextToolState.objectCommand);
  EXPECT_EQ(1, TextToolState.mode);
  EXPECT_EQ(1, TextToolState.savedItems);
  SubCNSTR(4523, kNotifyReleased, 0);
  EXPECT_EQ(0, TextToolState.savedItems);
  TakeTraceText();
  // a tool that is built, and a pair that draws, say nothing of the kind
  SubWALL(4467, kNotifyPressed, 0);
  SubWALL(4467, kNotifyReleased, 0);
  EXPECT_EQ(Count(TakeTraceText(), "is not built yet"), 0);
}

// The floor copy and delete tools show the arrow while chosen and give the cursor override in
// force before back when they are left.
TEST_F(ToolGroupSteps, TheFloorCopyAndDeleteToolsOverrideTheCursorWhileChosen) {
  HCURSOR before = LoadCursorA(nullptr, (LPCSTR)IDC_CROSS);
  SetCursorOverride(before);
  for (int sub : {4450, 4451}) {
    SubFLOOR(sub, kNotifyPressed, 0);
    EXPECT_EQ(4390, CurMainTool);
    EXPECT_EQ(91, NextConstr);
    HCURSOR shown = SetCursorOverride(nullptr);
    SetCursorOverride(shown);
    EXPECT_EQ(ProgramArrowCursor(), shown) << sub;
    SubFLOOR(sub, kNotifyReleased, 0);
    shown = SetCursorOverride(nullptr);
    SetCursorOverride(shown);
    EXPECT_EQ(before, shown) << sub;
  }
  SetCursorOverride(nullptr);
}

}  // namespace
