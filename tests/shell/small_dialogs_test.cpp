// The small modal dialogs driven as a user would: Selection Info with its Details button and
// Selection in Detail, the conversion parameters read from and written to the selection and the
// defaults, and Auto Save from the ini value in to the ini value written. The dialogs' pictures
// are written as artefacts.
// KX_TEST_USES_DISPLAY
#include "tests/model/select_fixture.h"
#include "tests/shell/dialog_driver.h"

#include "shell/shell.h"

#include <stdio.h>

using namespace select_test;
using namespace dialog_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment());

std::string Formatted(const char* format, int a, int b = 0, int c = 0, int d = 0, int e = 0,
                      int f = 0) {
  char text[96];
  snprintf(text, sizeof text, format, a, b, c, d, e, f);
  return text;
}

class SmallDialogs : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    keptDefaults = BuildDefaults;
  }
  void TearDown() override {
    BuildDefaults = keptDefaults;
    SelectTest::TearDown();
  }
  BuildDefaultsRecord keptDefaults;
  TestUnits units;
};

TEST_F(SmallDialogs, SelectionInfoShowsTheCountsAndItsDetailsButtonOpensTheDetail) {
  m.Select({m.p1, m.p2, m.q1});
  int32_t small[3];
  GetSelCounts(small, nullptr);
  bool detailSeen = false;
  int result = RunDialog("Selection Info", [&](HWND d) {
    EXPECT_EQ(Formatted("%3d", small[0]), Text(d, 2700));
    EXPECT_EQ(Formatted("%3d", small[1]), Text(d, 2702));
    EXPECT_EQ(Formatted("%3d", small[2]), Text(d, 2701));
    EXPECT_TRUE(ControlsFit(d));
    Shoot(d, "shell_selection_info.bmp");
    int detail = RunDialog("Selection in Detail", [&](HWND dd) {
      detailSeen = true;
      EXPECT_EQ("  0 [  3]", Text(dd, 2723)) << "three polygons of walls, no wall itself";
      Click(dd, IDOK);
    }, [&] { Click(d, 2703); return 0; });
    (void)detail;
    Click(d, IDOK);
  }, ShowSelectionInfo);
  EXPECT_TRUE(detailSeen);
  EXPECT_EQ(1, result) << "Close";
  EXPECT_NE(0, small[0]);
}

TEST_F(SmallDialogs, SelectionInDetailShowsZerosWithoutASelectionAndCancelGivesZero) {
  int result = RunDialog("Selection in Detail", [&](HWND d) {
    EXPECT_EQ(" 0 [F  0+S  0+W  0+R  0+O  0]", Text(d, 2720));
    EXPECT_EQ(" 0 [S  0+W  0+R  0+O  0]", Text(d, 2721));
    EXPECT_EQ(" 0 [W  0+R  0+O  0]", Text(d, 2722));
    for (int id : {2723, 2724, 2725, 2728}) EXPECT_EQ("  0 [  0]", Text(d, id)) << id;
    for (int id : {2726, 2727, 2729}) EXPECT_EQ("  0", Text(d, id)) << id;
    EXPECT_TRUE(ControlsFit(d));
    Shoot(d, "shell_selection_detail.bmp");
    Click(d, IDCANCEL);
  }, ShowSelectionDetail);
  EXPECT_EQ(0, result);
}

// ---- conversion --------------------------------------------------------------------------------

const int kCheckSlab = 2674, kCheckWall = 2675, kCheckRoof = 2676, kFieldSlab = 2677,
          kFieldWall = 2678, kWriteDefault = 2670, kWriteSel = 2671, kReadDefault = 2672,
          kReadSel = 2673;

std::string LengthText(double v) {
  char text[64] = "";
  FormatLength(text, v);
  return text;
}

TEST_F(SmallDialogs, ConversionWithoutSelectionDisablesTheSelectionButtonsAndOkKeepsOnlyTheFlags) {
  BuildDefaults.slabThickness = 0.2;
  BuildDefaults.wallThickness = 0.3;
  BuildDefaults.twoBytes[0] = 0;
  int result = RunDialog("Struktor Parameters", [&](HWND d) {
    EXPECT_FALSE(Enabled(d, kWriteSel));
    EXPECT_FALSE(Enabled(d, kReadSel));
    EXPECT_TRUE(Enabled(d, kWriteDefault));
    EXPECT_EQ(LengthText(0.2), Text(d, kFieldSlab));
    EXPECT_FALSE(Checked(d, kCheckSlab));
    Click(d, kCheckSlab);
    Click(d, kCheckRoof);
    EXPECT_TRUE(Checked(d, kCheckSlab));
    Type(d, kFieldSlab, "0.45", kFieldWall);
    EXPECT_EQ(LengthText(0.45), Text(d, kFieldSlab));
    EXPECT_TRUE(ControlsFit(d));
    Shoot(d, "shell_conversion.bmp");
    Click(d, IDOK);
  }, ShowConversionSetup);
  EXPECT_EQ(1, result);
  EXPECT_EQ(1 | 4, BuildDefaults.twoBytes[0]) << "slab and roof";
  EXPECT_DOUBLE_EQ(0.2, BuildDefaults.slabThickness) << "typed, but no Write button pressed";
}

TEST_F(SmallDialogs, ConversionWritesAndReadsTheDefaultsOfTheCheckedKinds) {
  BuildDefaults.slabThickness = 0.2;
  BuildDefaults.wallThickness = 0.3;
  BuildDefaults.twoBytes[0] = 2;  // wall
  RunDialog("Struktor Parameters", [&](HWND d) {
    Type(d, kFieldSlab, "0.5", kFieldWall);
    Type(d, kFieldWall, "0.4", kFieldSlab);
    Click(d, kWriteDefault);
    EXPECT_DOUBLE_EQ(0.4, BuildDefaults.wallThickness);
    EXPECT_DOUBLE_EQ(0.2, BuildDefaults.slabThickness) << "slab not checked";
    BuildDefaults.wallThickness = 0.35;
    Click(d, kReadDefault);
    EXPECT_EQ(LengthText(0.35), Text(d, kFieldWall));
    EXPECT_EQ(LengthText(0.5), Text(d, kFieldSlab));
    Click(d, IDCANCEL);
  }, ShowConversionSetup);
  EXPECT_EQ(2, BuildDefaults.twoBytes[0]);
}

// A thickness of zero or less is answered with a message, and the field, the dialog's value and
// the defaults written from it keep the value the field had.
TEST_F(SmallDialogs, ConversionRefusesAThicknessOfZeroOrLessWithAMessage) {
  const char* const refused[] = {"-1", "0", "-0.25"};
  for (const char* text : refused) {
    BuildDefaults.slabThickness = 0.2;
    BuildDefaults.twoBytes[0] = 1;  // slab
    BoxRecorder boxes;
    RunDialog("Struktor Parameters", [&](HWND d) {
      Type(d, kFieldSlab, text, kFieldWall);
      EXPECT_EQ(LengthText(0.2), Text(d, kFieldSlab)) << text;
      Click(d, kWriteDefault);
      Click(d, IDOK);
    }, ShowConversionSetup);
    EXPECT_DOUBLE_EQ(0.2, BuildDefaults.slabThickness) << text;
    ASSERT_EQ(1u, boxes.boxes.size()) << text;
    EXPECT_FALSE(boxes.boxes[0].beep) << text;
    EXPECT_EQ((UINT)MB_ICONWARNING, boxes.boxes[0].style & MB_ICONMASK) << text;
  }
  // a positive thickness is taken without a word
  BoxRecorder boxes;
  RunDialog("Struktor Parameters", [&](HWND d) {
    Type(d, kFieldSlab, "0.35", kFieldWall);
    Click(d, kWriteDefault);
    Click(d, IDOK);
  }, ShowConversionSetup);
  EXPECT_DOUBLE_EQ(0.35, BuildDefaults.slabThickness);
  EXPECT_TRUE(boxes.boxes.empty());
}

struct ReadCase {
  double w1, w2;
  bool wallStaysChecked;
  double shown;
};

TEST_F(SmallDialogs, ReadingFromTheSelectionTakesTheFirstValueAndSwitchesOffDifferingKinds) {
  const ReadCase cases[] = {{0.3, 0.25, false, 0.1}, {0.3, 0.300001, true, 0.3}};
  for (const ReadCase& c : cases) {
    m.w1->thickness = c.w1;
    m.w2->thickness = c.w2;
    m.Select({m.p1, m.q1});
    BuildDefaults.wallThickness = 0.1;
    BuildDefaults.twoBytes[0] = 2;
    RunDialog("Struktor Parameters", [&](HWND d) {
      EXPECT_TRUE(Enabled(d, kReadSel));
      Click(d, kReadSel);
      EXPECT_EQ(c.wallStaysChecked, Checked(d, kCheckWall)) << c.w2;
      EXPECT_EQ(LengthText(c.shown), Text(d, kFieldWall)) << c.w2;
      Click(d, IDCANCEL);
    }, ShowConversionSetup);
  }
}

TEST_F(SmallDialogs, WritingToAPartlySelectedWallMovesItsPolygonIntoANewWallAndUndoBringsItBack) {
  StartRecording();
  m.w1->thickness = 0.3;
  m.w2->thickness = 0.3;
  m.Select({m.p1, m.q1});  // w1 partly (p2 not selected), w2 wholly
  BuildDefaults.twoBytes[0] = 2;
  RunDialog("Struktor Parameters", [&](HWND d) {
    Type(d, kFieldWall, "0.2", kFieldSlab);
    Click(d, kWriteSel);
    Click(d, IDOK);
  }, ShowConversionSetup);
  EXPECT_DOUBLE_EQ(0.2, m.w2->thickness) << "wholly selected: the new thickness";
  EXPECT_DOUBLE_EQ(0.3, m.w1->thickness) << "partly selected: keeps its own";
  Node* moved = GetFather(m.p1);
  ASSERT_NE(static_cast<Node*>(m.w1), moved);
  EXPECT_EQ(kKindWall, NodeKind(moved));
  EXPECT_DOUBLE_EQ(0.2, static_cast<WALL*>(moved)->thickness);
  EXPECT_EQ(static_cast<Node*>(m.s), GetFather(moved)) << "under the same father";
  EXPECT_EQ(static_cast<Node*>(m.w1), GetFather(m.p2));
  EXPECT_EQ(0, m.w1->state & kStateMark) << "the marks are cleared";
  CloseUndoStep();
  UndoStep();
  EXPECT_EQ(static_cast<Node*>(m.w1), GetFather(m.p1));
  EXPECT_DOUBLE_EQ(0.3, m.w2->thickness);
}

TEST_F(SmallDialogs, TwoPartlySelectedWallsUnderOneFatherShareTheNewWall) {
  StartRecording();
  WALL* w3 = NewWall();
  POLY* v1 = Rect(20, 0, 21, 1);
  POLY* v2 = Rect(22, 0, 23, 1);
  AdoptPolys(w3, static_cast<POLY*>(Chain({v1, v2})));
  LinkChild(m.s, w3);
  m.w1->thickness = 0.3;
  w3->thickness = 0.25;
  m.Select({m.p1, v1});  // both walls partly selected
  BuildDefaults.twoBytes[0] = 2;
  RunDialog("Struktor Parameters", [&](HWND d) {
    Type(d, kFieldWall, "0.2", kFieldSlab);
    Click(d, kWriteSel);
    Click(d, IDCANCEL);
  }, ShowConversionSetup);
  Node* fresh = GetFather(m.p1);
  ASSERT_NE(static_cast<Node*>(m.w1), fresh);
  EXPECT_EQ(fresh, GetFather(v1)) << "one new wall per father and kind";
  EXPECT_DOUBLE_EQ(0.2, static_cast<WALL*>(fresh)->thickness);
  EXPECT_DOUBLE_EQ(0.25, w3->thickness);
  EXPECT_EQ(static_cast<Node*>(w3), GetFather(v2));
}

// ---- Auto Save ---------------------------------------------------------------------------------

const int kAutoSave = 3064, kMinutes = 3062, kWithMessage = 3061;

struct AutoSaveCase {
  const char* iniIn;
  bool enabledShown, messageShown;
  const char* minutesShown;
  std::function<void(HWND)> act;
  int button;
  const char* iniOut;
};

TEST(AutoSaveDialog, IniValueInControlsShownActionsAndIniValueWritten) {
  auto none = [](HWND) {};
  const AutoSaveCase cases[] = {
      {"5", true, false, "5", none, IDOK, "5"},
      {"-7", true, true, "7", none, IDOK, "-7"},
      {"5", true, false, "5", [](HWND d) { Click(d, kWithMessage); }, IDOK, "-5"},
      {"5", true, false, "5", [](HWND d) { Type(d, kMinutes, "1", kWithMessage); }, IDOK, "2"},
      {"5", true, false, "5", [](HWND d) { Type(d, kMinutes, "250", kWithMessage); }, IDOK, "99"},
      {"5", true, false, "5", [](HWND d) { Click(d, kAutoSave); }, IDOK, "0"},
      {"0", false, false, "5", [](HWND d) { Click(d, kAutoSave); }, IDOK, "5"},
      {"12", true, false, "12", [](HWND d) { Type(d, kMinutes, "30", kWithMessage); }, IDCANCEL,
       "12"},
  };
  for (const AutoSaveCase& c : cases) {
    WriteIni(std::string("[Config]\r\nSavingTime=") + c.iniIn + "\r\n");
    int result = RunDialog("Auto Save", [&](HWND d) {
      EXPECT_EQ(c.enabledShown, Checked(d, kAutoSave)) << c.iniIn;
      EXPECT_EQ(c.messageShown, Checked(d, kWithMessage)) << c.iniIn;
      EXPECT_EQ(c.minutesShown, Text(d, kMinutes)) << c.iniIn;
      EXPECT_EQ(c.enabledShown, Enabled(d, kMinutes)) << c.iniIn;
      c.act(d);
      Click(d, c.button);
    }, ShowAutoSaveSetup);
    EXPECT_EQ(c.button == IDOK ? 1 : 0, result);
    EXPECT_EQ(c.iniOut, IniValue("Config", "SavingTime")) << c.iniIn;
  }
}

TEST(AutoSaveDialog, EnablingWithNoMinutesStoresOffAndTheDialogFits) {
  AutoSave = AutoSaveState{0, 0, 0};
  WriteIni("[Config]\r\nSavingTime=0\r\n");
  RunDialog("Auto Save", [&](HWND d) {
    EXPECT_EQ("0", Text(d, kMinutes));
    Click(d, kAutoSave);
    EXPECT_TRUE(Enabled(d, kMinutes));
    EXPECT_TRUE(ControlsFit(d));
    Shoot(d, "shell_auto_save.bmp");
    Click(d, IDOK);
  }, ShowAutoSaveSetup);
  EXPECT_EQ("0", IniValue("Config", "SavingTime"));
  EXPECT_EQ(0, AutoSaveMinutes);
}

}  // namespace

namespace {

// The menu commands reach the dialogs through the dispatcher.
struct MenuCase {
  int command;
  const char* caption;
};

TEST(DialogMenuCommands, TheOptionsCommandsOpenTheirDialogs) {
  TestUnits units;
  WriteIni("[Config]\r\nSavingTime=0\r\n");
  const MenuCase cases[] = {{148, "Auto Save"},
                            {379, "Struktor Parameters"},
                            {358, "Grid and Snap Setup"},
                            {354, "Preferences"}};
  for (const MenuCase& c : cases) {
    EXPECT_EQ(1, IsMenuCommandHandled(c.command)) << c.command;
    bool seen = false;
    RunDialog(c.caption, [&](HWND d) {
      seen = true;
      Click(d, IDCANCEL);
    }, [&] {
      FrameMenuCommand(nullptr, 0, c.command, 0);
      return 0;
    });
    EXPECT_TRUE(seen) << c.command;
  }
  EXPECT_EQ(1, IsMenuCommandHandled(336));
  EXPECT_EQ(1, IsMenuCommandHandled(338));
}

}  // namespace
