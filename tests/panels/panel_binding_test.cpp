// Binding program variables to panels and item procedures to slots by name: every panel of a
// name is bound and the variable names the last; a missing name gives its warning with
// AssignPanel and AssignItemProc and nothing with the Try forms; names are compared byte for
// byte; the first of two slots of one name is bound; a reset clears the bound variables.
#include "panels/panels.h"

#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

class PanelBinding : public ::testing::Test {
 protected:
  void SetUp() override { InitPanelSystem(); }
  void TearDown() override { InitPanelSystem(); }
};

int32_t Calls = 0;
int32_t LastId = 0, LastNotification = -1;
intptr_t LastArgument = 0;
int32_t Recorder(int32_t id, int32_t notification, intptr_t argument) {
  ++Calls;
  LastId = id;
  LastNotification = notification;
  LastArgument = argument;
  return 7;
}
int32_t Other(int32_t, int32_t, intptr_t) { return 9; }

TEST_F(PanelBinding, EveryPanelOfTheNameIsBoundAndTheVariableNamesTheLast) {
  PanelWindow* first = DefinePanel("wall_tools");
  PanelWindow* other = DefinePanel("roof_tools");
  PanelWindow* second = DefinePanel("wall_tools");
  ASSERT_TRUE(first && other && second);
  EXPECT_EQ(first->next, other);
  EXPECT_EQ(other->next, second);
  PanelWindow* variable = other;  // cleared first, then set
  BoxRecorder boxes;
  AssignPanel("wall_tools", &variable);
  EXPECT_EQ(variable, second);
  EXPECT_EQ(first->boundVariable, &variable);
  EXPECT_EQ(second->boundVariable, &variable);
  EXPECT_EQ(other->boundVariable, nullptr);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PanelBinding, AMissingPanelIsReportedOnlyByAssignPanel) {
  DefinePanel("wall_tools");
  struct Case {
    void (*assign)(const char*, PanelWindow**);
    const char* name;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {AssignPanel, "Wall_tools", {"AssignPanel failed for Wall_tools"}},
      {AssignPanel, "wall_tools ", {"AssignPanel failed for wall_tools "}},
      {AssignPanel, "", {"AssignPanel failed for "}},
      {TryAssignPanel, "scene_tools", {}},
      {TryAssignPanel, "", {}},
  };
  PanelWindow dummy{};
  for (const Case& c : cases) {
    PanelWindow* variable = &dummy;
    BoxRecorder boxes;
    c.assign(c.name, &variable);
    EXPECT_EQ(variable, nullptr) << c.name;
    std::vector<std::string> texts;
    for (const RecordedBox& b : boxes.boxes) {
      texts.push_back(b.text);
      EXPECT_EQ(b.caption, "Warning Message");
    }
    EXPECT_EQ(texts, c.texts) << "'" << c.name << "'";
  }
}

TEST_F(PanelBinding, AnEmptyNameMatchesOnlyAnEmptyName) {
  PanelWindow* unnamed = DefinePanel("");
  DefinePanel("select_tools");
  PanelWindow* variable = nullptr;
  BoxRecorder boxes;
  AssignPanel("", &variable);
  EXPECT_EQ(variable, unnamed);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PanelBinding, ANameTooLongForTheFieldDefinesNothing) {
  std::string name(kPanelNameSize, 'p');
  EXPECT_EQ(DefinePanel(name.c_str()), nullptr);
  EXPECT_EQ(DefineItemProcSlot(name.c_str()), nullptr);
  EXPECT_EQ(CountPanels(), 0);
  EXPECT_EQ(CountItemProcSlots(), 0);
  name.pop_back();  // 31 characters fit
  PanelWindow* panel = DefinePanel(name.c_str());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(FindPanel(name.c_str()), panel);
  EXPECT_EQ(CountPanels(), 1);
}

TEST_F(PanelBinding, TheFirstSlotOfTheNameTakesTheProcedure) {
  ItemProcSlot* first = DefineItemProcSlot("MainWALL");
  ItemProcSlot* second = DefineItemProcSlot("MainWALL");
  BoxRecorder boxes;
  AssignItemProc("MainWALL", Recorder);
  EXPECT_EQ(first->procedure, Recorder);
  EXPECT_EQ(second->procedure, nullptr);
  EXPECT_EQ(FindItemProcSlot("MainWALL"), first);
  TryAssignItemProc("MainWALL", Other);
  EXPECT_EQ(first->procedure, Other);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PanelBinding, AMissingSlotIsReportedOnlyByAssignItemProc) {
  DefineItemProcSlot("MainWALL");
  BoxRecorder boxes;
  AssignItemProc("mainWALL", Recorder);
  TryAssignItemProc("SubWALL", Recorder);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "AssignItemProc failed for mainWALL");
  EXPECT_EQ(boxes.boxes[0].caption, "Warning Message");
  EXPECT_EQ(FindItemProcSlot("MainWALL")->procedure, nullptr);
}

TEST_F(PanelBinding, ASlotCallsItsProcedureAndAnUnboundSlotIsSkipped) {
  ItemProcSlot* slot = DefineItemProcSlot("SubROOF");
  Calls = 0;
  EXPECT_EQ(CallItemProc(slot, 4478, kNotifyPressed, 0), 0);
  EXPECT_EQ(CallItemProc(nullptr, 4478, kNotifyPressed, 0), 0);
  EXPECT_EQ(Calls, 0);
  AssignItemProc("SubROOF", Recorder);
  EXPECT_EQ(CallItemProc(slot, 4479, kNotifyKeyPressed, 12), 7);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(LastId, 4479);
  EXPECT_EQ(LastNotification, kNotifyKeyPressed);
  EXPECT_EQ(LastArgument, 12);
}

TEST_F(PanelBinding, AResetForgetsPanelsAndSlotsAndClearsTheBoundVariables) {
  DefinePanel("floor_tools");
  DefineItemProcSlot("MainFLOOR");
  PanelWindow* variable = nullptr;
  AssignPanel("floor_tools", &variable);
  ASSERT_NE(variable, nullptr);
  InitPanelSystem();
  EXPECT_EQ(variable, nullptr);
  EXPECT_EQ(FindPanel("floor_tools"), nullptr);
  EXPECT_EQ(FindItemProcSlot("MainFLOOR"), nullptr);
  EXPECT_EQ(CountPanels(), 0);
  EXPECT_EQ(CountItemProcSlots(), 0);
}

TEST_F(PanelBinding, TheStartupListHoldsEveryToolPanelAndToolSlotOnce) {
  DefinePanel("left over");
  DefineStartupPanels();
  EXPECT_EQ(FindPanel("left over"), nullptr);
  const char* panels[] = {"select_tools", "parcel_tools", "build_tools", "floor_tools",
                          "slab_tools", "wall_tools", "roof_tools", "object_tools",
                          "library_tools", "cnstr_tools", "mdfrs_tools", "solid_tools",
                          "scene_tools", "freeform_tools"};
  EXPECT_EQ(CountPanels(), 14);
  for (const char* name : panels) {
    PanelWindow* p = FindPanel(name);
    ASSERT_NE(p, nullptr) << name;
    for (PanelWindow* q = p->next; q; q = q->next) EXPECT_STRNE(q->name, name);
  }
  EXPECT_EQ(CountItemProcSlots(), 28);
  const char* groups[] = {"SELECT", "PARCEL", "BUILD", "FLOOR", "SLAB", "WALL", "ROOF",
                          "OBJECT", "SOLID", "LIBRARY", "CNSTR", "MDFRS", "SCENE", "FREEFORM"};
  for (const char* g : groups)
    for (const char* prefix : {"Main", "Sub"})
      EXPECT_NE(FindItemProcSlot((std::string(prefix) + g).c_str()), nullptr) << prefix << g;
}

}  // namespace
