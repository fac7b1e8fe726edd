// The shell's services to the model store: check marks and greying of the frame menu's
// commands (nothing without a frame window), the floor-numbering marks, the modified flag and
// the autosave's question.
#include "core/core.h"
#include "interaction/interaction.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("@header \"^<>|~\"\n9154 \"Autosave\"\n"
                              "9155 \"Save now? Every %1 minutes.\"\n"));

const int kCurrentCommands[] = {208, 209, 210, 218, 219, 220, 221, 222};

class MenuCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    HMENU menu = CreateMenu();
    HMENU popup = CreatePopupMenu();
    for (int id : kCurrentCommands) AppendMenuA(popup, MF_STRING, (UINT_PTR)id, "current");
    for (int id : {kMenuGroundFloor, kMenuFirstFloor, 536})
      AppendMenuA(popup, MF_STRING, (UINT_PTR)id, "mark");
    AppendMenuA(menu, MF_POPUP, (UINT_PTR)popup, "Structure");
    frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, menu,
                          GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, frame);
    MainFrameWindow = frame;
    CurSubTool = 0;
  }
  void TearDown() override {
    MainFrameWindow = nullptr;
    DestroyWindow(frame);
    CurSubTool = 0;
    SavingTime.Set(0);
    ModelModified = 0;
  }
  UINT State(int id) { return GetMenuState(GetMenu(frame), id, MF_BYCOMMAND); }
  HWND frame = nullptr;
};

TEST_F(MenuCommands, CheckMenuCmdSetsAndClearsTheMark) {
  CheckMenuCmd(536, 1);
  EXPECT_TRUE(State(536) & MF_CHECKED);
  CheckMenuCmd(536, 0);
  EXPECT_FALSE(State(536) & MF_CHECKED);
  MainFrameWindow = nullptr;
  CheckMenuCmd(536, 1);  // no frame window: nothing
  EXPECT_FALSE(State(536) & MF_CHECKED);
}

TEST_F(MenuCommands, TheCurrentElementCommandsFollowTheSubToolOrCtrl) {
  struct Case {
    int subTool, ctrl;
    bool enabled;
  } cases[] = {{0, 0, false},    {4440, 0, true}, {4452, 0, true}, {4458, 0, true},
               {4408, 0, false}, {4408, 1, true}, {4392, 0, false}};
  for (const Case& c : cases) {
    CurSubTool = c.subTool;
    EnableCurrentMenu(c.ctrl);
    for (int id : kCurrentCommands)
      EXPECT_EQ(c.enabled, !(State(id) & MF_GRAYED)) << c.subTool << " " << c.ctrl << " " << id;
  }
}

TEST_F(MenuCommands, TheFloorNumberingMarksFollowTheNumbering) {
  UpdateGroundFloorMenu(0);
  EXPECT_TRUE(State(kMenuGroundFloor) & MF_CHECKED);
  EXPECT_FALSE(State(kMenuFirstFloor) & MF_CHECKED);
  UpdateGroundFloorMenu(1);
  EXPECT_FALSE(State(kMenuGroundFloor) & MF_CHECKED);
  EXPECT_TRUE(State(kMenuFirstFloor) & MF_CHECKED);
}

TEST_F(MenuCommands, TheAutosaveAsksOnlyForAModifiedModelWithANegativeInterval) {
  struct Case {
    int minutes, modified, answer;
    int result;
    const char* text;  // null: no question
  } cases[] = {
      {0, 1, IDYES, 0, nullptr},
      {5, 0, IDYES, 0, nullptr},
      {5, 1, IDYES, 1, nullptr},
      {-5, 0, IDYES, 0, nullptr},
      {-5, 1, IDYES, 1, "Save now? Every 5 minutes."},
      {-12, 1, IDNO, 0, "Save now? Every 12 minutes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    BoxRecorder boxes({c.answer});
    SavingTime.Set(c.minutes);
    ModelModified = c.modified;
    EXPECT_EQ(c.result, AutoSaveAction());
    if (!c.text) {
      EXPECT_TRUE(boxes.boxes.empty());
      continue;
    }
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("Autosave", boxes.boxes[0].caption);
    EXPECT_EQ(c.text, boxes.boxes[0].text);
  }
  ModelModified = 0;
  SetModelModified();
  EXPECT_EQ(1, ModelModified);
}

}  // namespace
