// Panel items by identifier: pressing and releasing with radio groups and the order of their
// notifications, disabled items, states and looks, the configured members of radio groups, the
// keyboard-focus list at its limit, the value clipboard, and the editor and combo items of the
// 10000 range with the formats the bitmap ini file may give them.
#include "tests/panels/panel_config_test.h"

#include <string>
#include <vector>

using namespace panel_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(
    "@header \"^{}*|\"\n9360 \"Inconsistent data\"\n9362 \"No more fields\"\n"));

const char kSource[] = R"(config id 1
item 4100 toggle group 7 proc Rec
item 4101 toggle group 7 on proc Rec
item 4102 toggle group 7 proc Rec
item 4103 value group 7 proc Rec
item 4110 toggle proc Rec
item 4111 toggle group 8 proc Rec
item 4112 toggle group 8 on proc Rec
item 4120 button look 4120 proc Rec
item 4121 combo proc Rec
item 4130 value proc Rec
item 4131 value proc Rec
item 10001 value key "width"
item 10002 value key "label"
item 10003 value key "bad"
item 10004 value
item 10005 combo key "sizes"
item 10006 combo key "absent"
item 10007 toggle proc Rec
set main
  panel p id 7000
    row
      button 4100
      button 4101
      button 4102
)";

std::vector<std::string> Calls;
int32_t Rec(int32_t id, int32_t notification, intptr_t argument) {
  Calls.push_back(std::to_string(id) + ":" + std::to_string(notification));
  if (notification == kNotifyGetText && argument) strcpy((char*)argument, "7.5");
  return 0;
}

class PanelItems : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(kConfigLoaded, Load(Compile(kSource)));
    AssignItemProc("Rec", Rec);
    Calls.clear();
  }
  void TearDown() override { InitPanelSystem(); }
};

TEST_F(PanelItems, AMenuCommandNamingAnItemTogglesItOrPressesTheRadioMember) {
  struct {
    int32_t id;
    int taken;
    std::vector<std::string> calls;
    int down;
  } cases[] = {
      {4110, 1, {"4110:0"}, 1},            // a lone toggle: pressed
      {4110, 1, {"4110:1"}, 0},            // and released again
      {4100, 1, {"4100:0"}, 1},            // a radio member: pressed
      {4102, 1, {"4100:1", "4102:0"}, 1},  // the next one: the pressed member released first
      {4102, 1, {}, 1},                    // pressed already: stays, no call
      {4999, 0, {}, 0},                    // no such item
  };
  for (const auto& c : cases) {
    Calls.clear();
    EXPECT_EQ(c.taken, PanelCommand(c.id)) << c.id;
    EXPECT_EQ(c.calls, Calls) << c.id;
    EXPECT_EQ(c.down, IsItemDown(c.id)) << c.id;
  }
}

TEST_F(PanelItems, PressingARadioMemberReleasesThePressedOnesFirst) {
  PressItem(4100);
  PressItem(4102);
  EXPECT_EQ((std::vector<std::string>{"4100:0", "4100:1", "4102:0"}), Calls);
  EXPECT_EQ(0, IsItemDown(4100));
  EXPECT_EQ(0, IsItemDown(4101));
  EXPECT_EQ(1, IsItemDown(4102));
  EXPECT_EQ(0, IsItemDown(4103)) << "a value item whose unit type equals the group";
  Calls.clear();
  PressItem(4102);
  EXPECT_TRUE(Calls.empty()) << "an item pressed already is not called again";
  ReleaseItem(4102);
  EXPECT_TRUE(Calls.empty()) << "a radio member is not released";
  EXPECT_EQ(1, IsItemDown(4102));
  PressItemAlone(4101);
  EXPECT_EQ((std::vector<std::string>{"4101:0"}), Calls);
  EXPECT_EQ(1, IsItemDown(4102)) << "pressed alone, the other member stays pressed";
  Calls.clear();
  PressItem(4100);
  EXPECT_EQ((std::vector<std::string>{"4101:1", "4102:1", "4100:0"}), Calls);
}

TEST_F(PanelItems, TogglesOutsideGroupsAndOtherTypes) {
  PressItem(4110);
  ReleaseItem(4110);
  ReleaseItem(4110);
  PressItem(4120);
  ReleaseItem(4120);
  PressItem(4999);
  EXPECT_EQ((std::vector<std::string>{"4110:0", "4110:1"}), Calls);
  EXPECT_EQ(0, GetItemState(4999));
  EXPECT_EQ(0, IsItemDown(4999));
}

TEST_F(PanelItems, ADisabledItemIsNeitherPressedNorReleased) {
  PressItem(4110);
  DisableItem(4110);
  ReleaseItem(4110);
  EXPECT_EQ(1, IsItemDown(4110));
  EXPECT_EQ(kItemDisabled | kItemPressed, GetItemState(4110));
  EnableItem(4110);
  ReleaseItem(4110);
  EXPECT_EQ(0, IsItemDown(4110));
  DisableItem(4111);
  PressItem(4111);
  EXPECT_EQ(0, IsItemDown(4111));
  EXPECT_EQ((std::vector<std::string>{"4110:0", "4110:1"}), Calls);
}

TEST_F(PanelItems, StatesLooksAndTheConfiguredMembers) {
  SetItemStateBits(4130, 0x0103, 0x010F);
  EXPECT_EQ(0x0100, GetItemState(4130)) << "the low bits of a value item are not set";
  SetItemStateBits(4110, 0x0001, 0x0001);
  EXPECT_EQ(1, IsItemDown(4110));
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(4120, SetItemLook(4120, 5000));
  EXPECT_EQ(5000, FindItem(4120)->look);
  EXPECT_EQ(0, SetItemLook(4120, 0));
  EXPECT_EQ(0, SetItemLook(4130, 77)) << "only buttons have looks";
  EXPECT_EQ(4101, GetGroupDefaultItem(7));
  EXPECT_EQ(0, GetGroupDefaultItem(9));
  PressItem(4111);
  Calls.clear();
  ResetRadioGroups();
  EXPECT_EQ((std::vector<std::string>{"4101:0"}), Calls)
      << "only the group without a pressed member gets its configured member";
  EXPECT_EQ(1, IsItemDown(4111));
}

TEST_F(PanelItems, TheFocusListHoldsSixteenFields) {
  for (int32_t id = 5000; id < 5016; ++id) SetFocusItem(id);
  EXPECT_EQ(5015, GetFocusItem());
  EXPECT_EQ(16, Focus.count);
  {
    BoxRecorder boxes;
    SetFocusItem(5016);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("Inconsistent data", boxes.boxes[0].caption);
    EXPECT_EQ("No more fields", boxes.boxes[0].text);
  }
  EXPECT_EQ(16, Focus.count);
  EXPECT_EQ(5015, GetFocusItem());
  SetFocusItem(5003);
  EXPECT_EQ(16, Focus.count) << "a field of the list becomes current without being added";
  RemoveFocusItem(5003);
  EXPECT_EQ(5004, GetFocusItem()) << "the field that moves into its place";
  EXPECT_EQ(15, Focus.count);
  RemoveFocusItem(5015);
  EXPECT_EQ(5004, GetFocusItem());
  SetFocusItem(5014);
  RemoveFocusItem(5014);
  EXPECT_EQ(5000, GetFocusItem()) << "the last removed: the first";
  ClearFocusList();
  EXPECT_EQ(0, GetFocusItem());
}

TEST_F(PanelItems, DisablingTheMarkedFieldMovesTheFocusOn) {
  SetFocusItem(4130);
  SetFocusItem(4121);
  SetFocusItem(4131);
  ShowFocusMark(1);
  DisableItem(4121);
  SetFocusItem(4121);
  DisableItem(4121);
  EXPECT_EQ(4121, GetFocusItem()) << "disabled already: nothing moves";
  EnableItem(4121);
  DisableItem(4121);
  EXPECT_EQ(4131, GetFocusItem());
  ClearFocusList();
}

TEST_F(PanelItems, CopyAndPasteGoThroughTheValueClipboard) {
  BoxRecorder boxes;
  PasteFocusValue();
  CopyFocusValue();
  EXPECT_EQ(2u, boxes.boxes.size()) << "two beeps with no marked field";
  SetFocusItem(4130);
  ShowFocusMark(1);
  CopyFocusValue();
  SetFocusItem(4131);
  PasteFocusValue();
  EXPECT_EQ((std::vector<std::string>{"4130:4", "4131:3"}), Calls);
  ClearFocusList();
}

// ---- the 10000 range -------------------------------------------------------------------------

TEST(EditorFormats, OnlyOneBoundedConversionOfAKnownKindIsTaken) {
  const struct {
    const char* format;
    int kind;
  } cases[] = {
      {"%c", kEditorChar},     {"%hd", kEditorShort},    {"%3hx", kEditorShort},
      {"%d", kEditorInt},      {"%-5i", kEditorInt},     {"%X", kEditorInt},
      {"%ld", kEditorLong},    {"%lu", kEditorLong},     {"%6.2f", kEditorFloat},
      {"%g", kEditorFloat},    {"%7.2lf", kEditorDouble}, {"%le mm", kEditorDouble},
      {"%s", kEditorText},     {"%40s", kEditorText},    {"%d%%", kEditorInt},
      {"%%%d", kEditorInt},    {"x=%3d cm", kEditorInt},
      {"", 0},                 {"plain", 0},             {"%", 0},
      {"%d %d", 0},            {"%s%n", 0},              {"%n", 0},
      {"%*d", 0},              {"%.*f", 0},              {"%41d", 0},
      {"%999999999d", 0},      {"%3.41f", 0},            {"%lld", 0},
      {"%hf", 0},              {"%ls", 0},               {"%hc", 0},
      {"%p", 0},               {"%Lf", 0},               {"%3", 0},
      {"%d and a tail of text that is far too long", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.kind, EditorFormatKind(c.format)) << c.format;
}

class RangeItems : public PanelItems {
 protected:
  void SetUp() override {
    PanelItems::SetUp();
    std::string ini = folder.File("kxbitmap.ini");
    WriteWholeFile(ini,
                   "[editor]\r\nwidth=\"%7.2lf\",9999.99,12.5\r\nlabel=\"%s\",WWWWWWWW\r\n"
                   "bad=\"%s%n\",1,2\r\n[combo]\r\nsizes= small , medium,,large \r\n");
    SetupRangeItems(ini.c_str());
  }
  static std::string Text(int32_t id, int32_t notification) {
    char text[kValueTextSize];
    memset(text, 'Z', sizeof text);
    CallItem(FindItem(id), notification, (intptr_t)text);
    return text;
  }
  ScratchFolder folder;
};

TEST_F(RangeItems, EditorItemsKeepTheirValuesInThePanelLayer) {
  EXPECT_EQ("  12.50", Text(10001, kNotifyGetText));
  EXPECT_EQ("9999.99", Text(10001, kNotifyWidestText));
  CallItem(FindItem(10001), kNotifySetText, (intptr_t) "3.14159");
  EXPECT_EQ("   3.14", Text(10001, kNotifyGetText));
  // a value the format cannot write into a value text is refused
  CallItem(FindItem(10001), kNotifySetText, (intptr_t) "1e300");
  EXPECT_EQ("   3.14", Text(10001, kNotifyGetText));
  CallItem(FindItem(10001), kNotifySetText, (intptr_t) "nonsense");
  EXPECT_EQ("   3.14", Text(10001, kNotifyGetText));
  EXPECT_EQ("WWWWWWWW", Text(10002, kNotifyGetText)) << "the sample serves as the value";
  std::string longText(100, 'x');
  CallItem(FindItem(10002), kNotifySetText, (intptr_t)longText.c_str());
  EXPECT_EQ(std::string(78, 'x'), Text(10002, kNotifyGetText));
  std::string fits(79, 'y');
  CallItem(FindItem(10002), kNotifySetText, (intptr_t)fits.c_str());
  EXPECT_EQ(fits, Text(10002, kNotifyGetText));
  // a refused format and a missing key are answered by the default record
  EXPECT_EQ("  0", Text(10003, kNotifyGetText));
  EXPECT_EQ("333", Text(10003, kNotifyWidestText));
  EXPECT_EQ(FindItem(10003)->slot, FindItem(10004)->slot);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(RangeItems, ComboListsFromTheIniFile) {
  EXPECT_NE(0, FindItem(10005)->state & kItemDrawsItself);
  ComboRequest rq = {-1, -1, 0, nullptr, 0};
  std::vector<std::string> entries;
  for (int16_t i = 0;; ++i) {
    rq = {i, -1, 0, nullptr, 0};
    CallItem(FindItem(10005), kNotifyComboGet, (intptr_t)&rq);
    if (rq.status) break;
    entries.push_back(rq.text);
  }
  EXPECT_EQ((std::vector<std::string>{"small", "medium", "large"}), entries);
  // entries from the file cannot be deleted; one added at run time can
  CallItem(FindItem(10005), kNotifyComboSelected, 1);
  rq = {-1, -1, 0, nullptr, 0};
  CallItem(FindItem(10005), kNotifyComboDelete, (intptr_t)&rq);
  EXPECT_EQ(-1, rq.status);
  EXPECT_EQ(1, rq.index);
  rq = {-1, -1, 0, "huge", 0};
  CallItem(FindItem(10005), kNotifyComboAdd, (intptr_t)&rq);
  EXPECT_EQ(1, rq.status);
  EXPECT_EQ(3, rq.index);
  rq = {-1, -1, 0, "", 0};
  CallItem(FindItem(10005), kNotifyComboAdd, (intptr_t)&rq);
  EXPECT_EQ(-1, rq.status);
  CallItem(FindItem(10005), kNotifyComboSelected, 3);
  rq = {-1, -1, 0, nullptr, 0};
  CallItem(FindItem(10005), kNotifyComboGet, (intptr_t)&rq);
  EXPECT_STREQ("huge", rq.text);
  EXPECT_EQ(3, rq.index);
  CallItem(FindItem(10005), kNotifyComboDelete, (intptr_t)&rq);
  EXPECT_EQ(0, rq.status);
  EXPECT_EQ(3, rq.otherIndex);
  rq = {3, -1, 0, nullptr, 0};
  CallItem(FindItem(10005), kNotifyComboGet, (intptr_t)&rq);
  EXPECT_EQ(1, rq.status);
  // a key the file lacks reads the default text as the list
  rq = {0, -1, 0, nullptr, 0};
  CallItem(FindItem(10006), kNotifyComboGet, (intptr_t)&rq);
  EXPECT_STREQ("\"%3d\"", rq.text);
  EXPECT_TRUE(Calls.empty());
  // a toggle of the range keeps its own procedure
  PressItem(10007);
  EXPECT_EQ((std::vector<std::string>{"10007:0"}), Calls);
}

}  // namespace
