// The status line's item procedures: the order of the coordinate locks, typed and empty
// entries into the value fields, the "no value" form of the read-out, the side count, the
// origin display, and the switches whose menu marks follow their items.
#include "core/core.h"
#include "core/options.h"
#include "display/display.h"
#include "display/disp_device.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "panels/panels.h"
#include "display/view_transform.h"
#include "display/view_record.h"
#include "shell/shell.h"
#include "terrain/terrain.h"
#include "tests/support/program_items.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StatusProcs : public ::testing::Test {
 protected:
  void SetUp() override {
    // the program's switches with the status line's procedures bound to them
    LoadProgramSwitches();
    BindStatusProcs();
    menu = LoadMenuA(GetModuleHandleA(nullptr), "FrameMenu");
    frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, menu,
                          GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, frame);
    MainFrameWindow = frame;
    for (int j = 0; j < 5; ++j) {
      ReleasePanelItem(kItemLockFirst + j);
      CoordInput.lockOrder[j] = 0;
      CoordInput.locked[j] = 0;
      CoordInput.values[j] = CoordInput.shown[j] = 10.0 * (j + 1);
    }
    TypedValue = 0;
  }
  void TearDown() override {
    MainFrameWindow = nullptr;
    DestroyWindow(frame);
  }
  // A lock pressed or released as the user would: its procedure takes it.
  void Press(int id) { PressPanelItem(id); }
  void Release(int id) { ReleasePanelItem(id); }
  std::string Orders() {
    std::string s;
    for (int j = 0; j < 5; ++j) s += std::to_string(CoordInput.lockOrder[j]);
    return s;
  }
  std::string FieldText(int j) {
    char text[kValueTextSize] = "";
    Proc_Edit(kItemValueFirst + j, kNotifyGetText, (intptr_t)text);
    return text;
  }
  UINT State(int id) { return GetMenuState(menu, (UINT)id, MF_BYCOMMAND); }
  HMENU menu = nullptr;
  HWND frame = nullptr;
};

TEST_F(StatusProcs, TheNewestLockHasOrderOne) {
  Press(4006);
  EXPECT_EQ("10000", Orders());
  EXPECT_EQ(10.0, CoordInput.locked[0]) << "the lock takes the read-out";
  Press(4007);
  EXPECT_EQ("21000", Orders());
  Press(4010);
  EXPECT_EQ("32001", Orders());
  Release(4006);
  EXPECT_EQ("02001", Orders());
  Release(4010);
  EXPECT_EQ("01000", Orders());
  Press(4006);
  Press(4008);
  EXPECT_EQ("23100", Orders());
}

TEST_F(StatusProcs, ATypedValueLocksWithThatValueAndAnEmptyEntryWithTheReadOut) {
  char typed[] = "12.5";
  Proc_Edit(4013, kNotifySetText, (intptr_t)typed);
  EXPECT_EQ(1, GetPanelItemState(4008));
  EXPECT_EQ(12.5, CoordInput.locked[2]) << "not the read-out 30";
  EXPECT_EQ(1, CoordInput.lockOrder[2]);
  EXPECT_EQ(0, TypedValue);
  char empty[] = "\r\n";
  Proc_Edit(4012, kNotifySetText, (intptr_t)empty);
  EXPECT_EQ(20.0, CoordInput.locked[1]);
  EXPECT_EQ("01200", Orders());
  char again[] = "7";
  Proc_Edit(4013, kNotifySetText, (intptr_t)again);  // already locked: becomes the newest
  EXPECT_EQ(7.0, CoordInput.locked[2]);
  EXPECT_EQ("02100", Orders());
}

// Text that is no number gives the numbered message and leaves the locks and their values; a
// number with blanks around it is still taken.
std::vector<std::string> Boxes;
int NoteBox(HWND, const char* text, const char* caption, UINT) {
  Boxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
  return IDOK;
}
std::string MessageTexts(int caption, int text) {
  char* c = GetMessageText(caption);
  char* t = GetMessageText(text);
  std::string s = std::string(c ? c : "") + "|" + (t ? t : "");
  Free(c);
  Free(t);
  return s;
}

TEST_F(StatusProcs, TypedTextThatIsNoNumberGivesAMessageAndChangesNoLock) {
  MessageBoxScript old = BoxScript;
  BoxScript = NoteBox;
  struct {
    const char* typed;
    bool taken;
    double value;
  } cases[] = {{"abc", false, 0}, {"12x", false, 0}, {"1e999", false, 0}, {"--3", false, 0},
               {" 4.5 ", true, 4.5}, {"-3", true, -3}};
  for (const auto& c : cases) {
    Boxes.clear();
    ReleasePanelItem(4008);
    CoordInput.lockOrder[2] = 0;
    CoordInput.locked[2] = 99.0;
    char text[kValueTextSize];
    lstrcpynA(text, c.typed, sizeof text);
    Proc_Edit(4013, kNotifySetText, (intptr_t)text);
    if (c.taken) {
      EXPECT_TRUE(Boxes.empty()) << c.typed;
      EXPECT_EQ(c.value, CoordInput.locked[2]) << c.typed;
      EXPECT_EQ(1, GetPanelItemState(4008)) << c.typed;
    } else {
      ASSERT_EQ(1u, Boxes.size()) << c.typed;
      EXPECT_EQ(MessageTexts(9028, 9029), Boxes[0]) << c.typed;
      EXPECT_EQ(99.0, CoordInput.locked[2]) << c.typed;
      EXPECT_EQ(0, GetPanelItemState(4008)) << c.typed;
      EXPECT_EQ(0, CoordInput.lockOrder[2]) << c.typed;
    }
  }
  BoxScript = old;
  TypedValue = 0;
}

TEST_F(StatusProcs, AReadOutWithoutAValueShowsTheNoValueFormInAllFiveFields) {
  for (double marker : {kNoCoordValue, -kNoCoordValue}) {
    for (int j = 0; j < 5; ++j) CoordInput.values[j] = marker;
    for (int j = 0; j < 5; ++j) EXPECT_EQ("   ??? ", FieldText(j)) << j << " " << marker;
  }
  CoordInput.values[0] = 3.25;
  EXPECT_EQ("   3.25", FieldText(0)) << "no unit format: %7.2lf";
  CoordInput.shown[0] = 1.5;  // the value drawn last is not what the field shows next
  EXPECT_EQ("   3.25", FieldText(0));
  char widest[kValueTextSize] = "";
  Proc_Edit(4011, kNotifyWidestText, (intptr_t)widest);
  EXPECT_STREQ("9999.99", widest);
}

TEST_F(StatusProcs, RegistrationStartsTheReadOutWithoutValues) {
  BoxRecorder boxes;  // the panels of the configuration are not loaded here
  RegisterStatusLine(-1);
  for (int j = 0; j < 5; ++j) EXPECT_EQ("   ??? ", FieldText(j));
  EXPECT_EQ(8, PolySideCount);
  EXPECT_EQ(kDrawMethodStart, CurDrawMethod);
  EXPECT_EQ(1, SetOneClickFixing(-1));
}

TEST_F(StatusProcs, TheSideCountIsAtLeastThree) {
  struct Case {
    const char* text;
    int count;
  } cases[] = {{"2", 3}, {"12", 12}, {"x", 3}, {"3", 3}, {"-5", 3}};
  for (const Case& c : cases) {
    char text[16];
    lstrcpynA(text, c.text, sizeof text);
    DmNProc(kItemSideCount, kNotifySetText, (intptr_t)text);
    EXPECT_EQ(c.count, PolySideCount) << c.text;
    char shown[kValueTextSize] = "";
    DmNProc(kItemSideCount, kNotifyGetText, (intptr_t)shown);
    EXPECT_EQ(std::to_string(c.count), shown);
  }
  char widest[kValueTextSize] = "";
  DmNProc(kItemSideCount, kNotifyWidestText, (intptr_t)widest);
  EXPECT_STREQ("199", widest);
}

TEST_F(StatusProcs, TheOriginItemShowsTheOriginForTwentyTicks) {
  const int kept = AccessorySwitches.origin;
  AccessorySwitches.origin = 0;
  PressPanelItem(4004);
  Proc_Cdim(4004, kNotifyPressed, 0);
  EXPECT_EQ(-20, AccessorySwitches.origin);
  EXPECT_TRUE(State(343) & MF_CHECKED);
  AccessorySwitches.origin = -5;  // counting: armed again for the whole time
  ReleasePanelItem(4004);
  Proc_Cdim(4004, kNotifyReleased, 0);
  EXPECT_EQ(-20, AccessorySwitches.origin);
  AccessorySwitches.origin = 1;  // shown for good: left alone
  Proc_Cdim(4004, kNotifyPressed, 0);
  EXPECT_EQ(1, AccessorySwitches.origin);
  EXPECT_FALSE(State(343) & MF_CHECKED);
  AccessorySwitches.origin = kept;
}

TEST_F(StatusProcs, SwitchesKeepTheirMenuMarksInStep) {
  struct Case {
    int item, menu;
    bool checkedWhenPressed;
  } cases[] = {{4002, 342, false}, {4005, 346, true}, {4030, 367, true}, {4018, 344, true},
               {4019, 311, true},  {4020, 312, true}, {4021, 314, true}, {4022, 313, true},
               {4029, 329, true},  {4023, 310, true}, {4024, 345, true}, {4017, 348, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ReleasePanelItem(c.item);
    TogglePanelItem(c.item);
    EXPECT_EQ(1, GetPanelItemState(c.item));
    EXPECT_EQ(c.checkedWhenPressed, (State(c.menu) & MF_CHECKED) != 0);
    TogglePanelItem(c.item);
    EXPECT_EQ(0, GetPanelItemState(c.item));
    EXPECT_EQ(!c.checkedWhenPressed, (State(c.menu) & MF_CHECKED) != 0);
  }
  GravityEnabled = 1;
}

// The switch of the selected elements' marks leaves the Select menu offered (its commands work
// without the marks, as at start); only the terrain group greys it while the picture does not
// mark the selection.
TEST_F(StatusProcs, TheSelectedElementsSwitchGreysTheSelectMenuOnlyUnderTheTerrainGroup) {
  const struct {
    int mainTool, shown, marked;
    bool greyed;
  } cases[] = {{4392, 0, 0, false}, {4392, 1, 1, false}, {4388, 0, 0, true},
               {4388, 1, 1, false}, {4388, 1, 0, true}, {4387, 0, 0, false}};
  for (const auto& c : cases) {
    CurMainTool = c.mainTool;
    SetSelectionMarked(c.marked);
    if (c.shown)
      PressPanelItem(kItemShowSelected);
    else
      ReleasePanelItem(kItemShowSelected);
    Proc_ShowMark(kItemShowSelected, c.shown ? kNotifyPressed : kNotifyReleased, 0);
    EXPECT_EQ(c.shown, AccessorySwitches.selectedElements);
    EXPECT_EQ(c.greyed, (GetTopMenuState() & MF_GRAYED) != 0)
        << "main tool " << c.mainTool << " shown " << c.shown << " marked " << c.marked;
  }
  CurMainTool = 0;
  SetSelectionMarked(1);
  ReleasePanelItem(kItemShowSelected);
}

TEST_F(StatusProcs, SetCursorCoordsLocksXYZAsTypedValues) {
  const double values[3] = {1.5, -2.0, 3.0};
  SetCursorCoords(values);
  EXPECT_EQ(1, GetPanelItemState(4002));
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(values[j], CoordInput.locked[j]);
    EXPECT_EQ(1, GetPanelItemState(kItemLockFirst + j));
  }
  EXPECT_EQ("32100", Orders());
  ClearCursorCoords();
  EXPECT_EQ("00000", Orders());
  for (int j = 0; j < 3; ++j) EXPECT_EQ(0, GetPanelItemState(kItemLockFirst + j));
  ReleasePanelItem(4002);
}

TEST_F(StatusProcs, TheDefineViewButtonIsRemembered) {
  DrawProc(4095, kNotifyPressed, 0);
  EXPECT_EQ(4095, DefineViewButton);
  DrawProc(4094, kNotifyPopupOpening, 0);
  EXPECT_EQ(4094, DefineViewButton);
  DrawProc(4093, kNotifyReleased, 0);
  EXPECT_EQ(4094, DefineViewButton);
}

// The view panel's buttons move the view as the navigation's own calls do: a press moves the
// observer, a right click on the same arrow moves the target.
TEST_F(StatusProcs, TheViewPanelButtonsCallTheNavigation) {
  const struct {
    int id, notification;
    void (*call)();
  } cases[] = {{4052, kNotifyPressed, MoveObserverLeft},   {4052, kNotifyRightClick, MoveTargetLeft},
               {4054, kNotifyKeyPressed, MoveObserverUp},  {4054, kNotifyRightClick, MoveTargetUp},
               {4057, kNotifyPressed, MoveObserverDownRight},
               {4059, kNotifyRightClick, MoveTargetDownLeft},
               {4073, kNotifyPressed, MoveNearer},          {4074, kNotifyPressed, MoveFarther},
               {4092, kNotifyPressed, OppositeView},        {4098, kNotifyPressed, HomeView}};
  SavedViewTransform saved;
  SaveViewTransform(&saved);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " notification " << c.notification);
    CurView = kInitialView;
    CurView.eye = Vec3{30, -40, 20};
    c.call();
    ViewRecord expected = CurView;
    EXPECT_FALSE(expected.eye.x == 30 && expected.eye.y == -40 && expected.eye.z == 20 &&
                 expected.target.x == kInitialView.target.x &&
                 expected.target.y == kInitialView.target.y &&
                 expected.target.z == kInitialView.target.z && expected.zoom == kInitialView.zoom)
        << "the call must change the view";
    CurView = kInitialView;
    CurView.eye = Vec3{30, -40, 20};
    DrawProc(c.id, c.notification, 0);
    EXPECT_EQ(expected.eye.x, CurView.eye.x);
    EXPECT_EQ(expected.eye.y, CurView.eye.y);
    EXPECT_EQ(expected.eye.z, CurView.eye.z);
    EXPECT_EQ(expected.target.x, CurView.target.x);
    EXPECT_EQ(expected.target.y, CurView.target.y);
    EXPECT_EQ(expected.target.z, CurView.target.z);
    EXPECT_EQ(expected.zoom, CurView.zoom);
  }
  // a release or another notification moves nothing
  CurView = kInitialView;
  DrawProc(4052, kNotifyReleased, 0);
  EXPECT_EQ(kInitialView.eye.x, CurView.eye.x);
  EXPECT_EQ(kInitialView.target.x, CurView.target.x);
  RestoreViewTransform(&saved);
}

TEST_F(StatusProcs, ThePerspectiveAngleFieldKeepsOneTo179Degrees) {
  double kept = GetPerspAngle();
  struct {
    const char* typed;
    double angle;
  } cases[] = {{"0", 1},      {"200", 179},    {"-3", 1}, {"45", 45},
               {"word", 45}, {"179.5", 179}, {"45", 45}};  // a word leaves the angle
  for (const auto& c : cases) {
    char text[kValueTextSize];
    lstrcpynA(text, c.typed, sizeof text);
    DrawProc(4114, kNotifySetText, (intptr_t)text);
    EXPECT_DOUBLE_EQ(c.angle, GetPerspAngle()) << c.typed;
  }
  char shown[kValueTextSize] = "";
  DrawProc(4114, kNotifyGetText, (intptr_t)shown);
  EXPECT_STREQ(" 45.00", shown) << "no unit format: %6.2lf";
  char widest[kValueTextSize] = "";
  DrawProc(4114, kNotifyWidestText, (intptr_t)widest);
  EXPECT_STREQ("999.9", widest);
  DrawProc(4110, kNotifyWidestText, (intptr_t)widest);
  EXPECT_STREQ("9999.9", widest);
  SetPerspAngle(kept);
}

TEST_F(StatusProcs, TheStartUpStateTakesTheConfiguredItemsAndTheMenuMarks) {
  UseTestIniFile();
  for (PanelItem* item = Config.items; item; item = item->next) item->configured = 0;
  const AccessorySwitchRecord keptSwitches = AccessorySwitches;
  const uint8_t keptTerrain = TerrainDisplay;
  const int keptSides = PolySideCount;
  struct Case {
    int configuredSides, sides;
  } cases[] = {{5, 5}, {0, 8}, {-3, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configuredSides);
    PolygonSide.Set(c.configuredSides);
    // baseGrid, planeGrid, origin (for 20 more ticks), constructors, active, selected
    AccessorySwitches = AccessorySwitchRecord{1, 0, -20, 0, 3, -1};
    PressPanelItem(4002);
    PressPanelItem(4061);
    PressPanelItem(kItemTerrainShown);
    TerrainDisplay &= (uint8_t)~kTerrainHidden;
    InitCoordInput();
    EXPECT_EQ(c.sides, PolySideCount);
    EXPECT_EQ(1, AccessorySwitches.activeContours) << "normalised to 0 or 1";
    EXPECT_EQ(0, AccessorySwitches.selectedElements);
    EXPECT_EQ(-20, AccessorySwitches.origin) << "no configured state: the switch keeps its value";
    // nothing is configured here (the configured states cleared above): the items take their
    // defaults and follow the switches
    const struct {
      int item, pressed, menu, checked;
    } items[] = {{4002, 0, 342, 1}, {4018, 1, 0, 0},   {4024, 1, 345, 1}, {4017, 0, 348, 1},
                 {4023, 1, 310, 1}, {4019, 0, 311, 0}, {4020, 0, 312, 0}, {4021, 0, 314, 0},
                 {4022, 1, 313, 1}, {4029, 0, 329, 0}, {4061, 0, 0, 0}};
    for (const auto& i : items) {
      EXPECT_EQ(i.pressed, GetPanelItemState(i.item)) << i.item;
      if (i.menu) {
        EXPECT_EQ(i.checked, (State(i.menu) & MF_CHECKED) != 0) << i.menu;
      }
    }
    // the terrain item has no configured state: released, the terrain hidden
    EXPECT_EQ(0, GetPanelItemState(kItemTerrainShown));
    EXPECT_FALSE(State(315) & MF_CHECKED);
    EXPECT_TRUE(TerrainDisplay & kTerrainHidden);
  }
  PolygonSide.Set(8);
  AccessorySwitches = keptSwitches;
  TerrainDisplay = keptTerrain;
  PolySideCount = keptSides;
  for (int id = kStatusItemFirst; id <= kStatusItemLast; ++id) ReleasePanelItem(id);
  GravityEnabled = 1;
}

TEST_F(StatusProcs, TheDisplaySwitchesShowTheirLayerOrTheWholePicture) {
  const AccessorySwitchRecord keptSwitches = AccessorySwitches;
  const int keptAux = DispCfg.useAuxBuffer;
  SetAppState(kAppRunning);
  struct Case {
    int item, aux, pressed;
    int fullPicture;  // 1: the whole picture drawn again
  } cases[] = {
      {4019, 0, 1, 0}, {4019, 0, 0, 0},  // the working plane's grid shown or erased alone
      {4021, 0, 1, 0}, {4021, 0, 0, 0},  // so are the constructors
      {4020, 1, 1, 0}, {4020, 0, 1, 1},  // the origin: the overlays over the stored image
      {4022, 1, 0, 0}, {4022, 0, 1, 0},  // active contours: the overlays, or the extras drawn
      {4022, 0, 0, 1}, {4023, 1, 1, 1},  // ... else the picture; the base grid always
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.item << " aux " << c.aux << " pressed " << c.pressed);
    DispCfg.useAuxBuffer = c.aux;
    ReleasePanelItem(kItemShowSelected);
    if (c.pressed)
      ReleasePanelItem(c.item);
    else
      PressPanelItem(c.item);
    const int before = Repaints.fullPictures;
    TogglePanelItem(c.item);  // into the case's state, the procedure running for it
    EXPECT_EQ(c.pressed, GetPanelItemState(c.item));
    EXPECT_EQ(before + c.fullPicture, Repaints.fullPictures);
  }
  SetAppState(kAppStarting);
  DispCfg.useAuxBuffer = keptAux;
  AccessorySwitches = keptSwitches;
  for (int id : {4019, 4020, 4021, 4022, 4023}) ReleasePanelItem(id);
}

}  // namespace
