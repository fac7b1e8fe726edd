// The environment blocks of model files: their sizes and bytes, a write and read back of the
// whole environment, merging, the replayed display commands, the sun vector, the options word,
// older block forms and damaged blocks.
#include "modelfile/modelfile.h"

#include "colour/colour.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "shell/env_blocks.h"
#include "panels/panels.h"
#include "render/render.h"
#include "tests/model/model_test_env.h"

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

::testing::Environment* const Environment = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("@header \"^<>|~\"\n9003 \"m9003\"\n9004 \"m9004\"\n"
                              "9008 \"m9008\"\n9009 \"m9009\"\n9007 \"m9007\"\n"));

std::vector<int> SentCommands;
std::vector<int> RestoringWhenSent;
void RecordCommand(int command) {
  SentCommands.push_back(command);
  RestoringWhenSent.push_back(RestoringFlag);
}

template <typename T>
T At(const std::string& bytes, size_t offset) {
  T value;
  memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// A state that differs from the start values in every field the blocks carry.
void SetStateA() {
  CurView.perspective = 0;
  CurView.kind = 0;
  CurView.eye = Vec3{11, 12, 13};
  CurView.target = Vec3{1, 2, 3};
  CurView.fieldOfView = 42.5;
  CurView.zoom = 2.5f;
  SunVector.distance = 500;
  SunVector.direction = Vec3{0, 0.6, 0.8};
  SunVector.vector = Vec3{0, 300, 400};
  for (int id : {4021, 4019, 4020, 4022, 4029, 4023, 4031}) ReleasePanelItem(id);
  PressPanelItem(4019);
  PressPanelItem(4031);
  for (int i = 0; i < 5; ++i) {
    GridSnapState.snapSteps[i] = 0.25 * (i + 1);
    GridSnapState.snapOn[i] = (uint8_t)(i % 2 == 0);
  }
  GridSnapState.gridStep = 0.5;
  GridSnapState.snapToGrid = 1;
  GridSnapState.gridToSnap = 0;
  GridSnapState.gridToOrigo = 1;
  GridSnapState.fourthGrid = 0;
  CurOrigo = ORIGO{{5, 6, 7}, {0, 1, 0}, {0, 0, 1}};
  DisplaySwitches[kDisplayShaded] = 0;
  DisplaySwitches[kDisplayHidden] = 1;
  DisplaySwitches[kDisplayContours] = 1;
  DisplaySwitches[kDisplayFourth] = 0;
  SetSmoothShading(1);
  SetOneClickFixing(1);
  SetPolyDrawStyle(361);
  SetAutoRefPoint(1);
  SetSpareToggle(0);
  SelWithHoles = 1;
  SelAllGroup = 0;
  SelStandard = 1;
  CurDrawMethod = 4170;
  PolySideCount = 6;
  CurMainTool = 4392;
  CurSubTool = 4467;
  for (int id : {4176, 4002, 4004, 4005, 4018, 4024, 4030, 4153, 4154, 4155}) ReleasePanelItem(id);
  PressPanelItem(4002);
  PressPanelItem(4030);
  PressPanelItem(4154);
  SetSelectFlags(5);
  BuildDefaults = kBuildDefaultsReset;
  BuildDefaults.floorHeight = 2.75;
  BuildDefaults.wallShade = 9;
  BuildDefaults.wire = 3;
  BuildDefaults.buildValues[1] = -4;
  BuildDefaults.floorFlag = 0;
  SunSettings = SunSettingsRecord{100, 600, 60.5, 25.0, {1, 0, 0}};
  SetTimeZone(120);
  InitRenderSetup();
  strcpy(reinterpret_cast<char*>(RenderSetup.main + 88), "second text");
  RenderSetup.extra[3] = 7;
  InitAnimSetup();
  strcpy(reinterpret_cast<char*>(AnimSetup.record), "walk.avi");
  AnimSetup.record[kAnimNameSize + 2] = 9;
  InitMainPalette();
  SetPaletteSlotWord(kSlotNet, 0x102030);
  SetPaletteSlotWord(kSlotSky, 0x405060);
  SetPaletteSlotWord(kSlotXGrid, 0x708090);
  UndoLevels.Set(17);
  SetBirdHeight(33.0);
  GridSnapState.raster[3] = 2.5;
}

// Another state: what reading the environment of state A has to undo.
void SetStateB() {
  CurView.eye = Vec3{-1, -1, -1};
  CurView.fieldOfView = 10;
  CurView.perspective = 1;
  SunVector.vector = Vec3{9, 9, 9};
  SunVector.direction = Vec3{1, 0, 0};
  for (int id : {4019, 4031}) ReleasePanelItem(id);
  PressPanelItem(4021);
  for (int i = 0; i < 5; ++i) GridSnapState.snapSteps[i] = 9;
  GridSnapState.gridStep = 9;
  GridSnapState.snapToGrid = 0;
  GridSnapState.gridToOrigo = 0;
  CurOrigo = ORIGO{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  DisplaySwitches[kDisplayShaded] = 1;
  DisplaySwitches[kDisplayHidden] = 0;
  DisplaySwitches[kDisplayContours] = 0;
  SetSmoothShading(0);
  SetOneClickFixing(0);
  SetPolyDrawStyle(359);
  SetAutoRefPoint(0);
  SelWithHoles = 0;
  SelStandard = 0;
  CurDrawMethod = 0;
  PolySideCount = 3;
  CurSubTool = 0;
  ReleasePanelItem(4002);
  ReleasePanelItem(4030);
  PressPanelItem(4153);
  ReleasePanelItem(4154);
  SetSelectFlags(0);
  BuildDefaults = kBuildDefaultsReset;
  SunSettings = SunSettingsRecord{1, 1, 1, 1, {0, 1, 0}};
  SetTimeZone(0);
  InitRenderSetup();
  InitAnimSetup();
  SetPaletteSlotWord(kSlotNet, 0);
  SetPaletteSlotWord(kSlotSky, 0);
  SetPaletteSlotWord(kSlotXGrid, 0);
  UndoLevels.Set(3);
  SetBirdHeight(1.0);
  GridSnapState.raster[3] = 9;
}

class EnvBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadProgramSwitches();
    RestoringFlag = 0;
    StartingUp = 0;
    FrameCommandHook = RecordCommand;
    SentCommands.clear();
    ClearLightList();
    SetStateA();
  }
  void TearDown() override {
    FrameCommandHook = nullptr;
    file.Close();
    ClearLightList();
    FreeColorConv();
    RestoringFlag = 0;
  }
  std::string SaveAll() {
    file.BeginWrite();
    SaveEnvironment();
    return file.EndWrite();
  }
  ModelFileScratch file;
};

TEST_F(EnvBlocks, EachBlockHasItsSize) {
  struct Case {
    const char* name;
    void (*write)();
    size_t size;
  };
  const Case cases[] = {
      {"view", [] { ViewBlockFile b; ComposeViewBlock(&b); ModelWrite(sizeof b, &b); }, 182},
      {"display", [] { DisplayBlockFile b; ComposeDisplayBlock(&b); ModelWrite(sizeof b, &b); },
       116},
      {"mode", [] { ModeBlockFile b; ComposeModeBlock(&b, false); ModelWrite(sizeof b, &b); }, 10},
      {"defaults", [] { DefaultsBlockFile b; ComposeDefaultsBlock(&b); ModelWrite(sizeof b, &b); },
       104},
      {"palette", SavePaletteColors, 92},
      {"preferences", SavePrefBlock, 316},
      {"view blocks", SaveViewBlocks, 412},
      {"sun", SaveSunState, 52},
  };
  for (const Case& c : cases) {
    file.BeginWrite();
    c.write();
    EXPECT_EQ(c.size, file.EndWrite().size()) << c.name;
  }
}

TEST_F(EnvBlocks, ViewBlocksHoldTheFieldsAtTheirOffsets) {
  file.BeginWrite();
  SaveViewBlocks();
  std::string b = file.EndWrite();
  ASSERT_EQ(412u, b.size());
  // View block: the view record, the sun vector, the item bits (4019 = 0x02, 4031 = 0x40).
  EXPECT_EQ(0, At<int16_t>(b, 4));
  EXPECT_EQ(11.0, At<double>(b, 12));
  EXPECT_EQ(42.5, At<double>(b, 116));
  EXPECT_EQ(2.5f, At<float>(b, 140));
  EXPECT_EQ(300.0, At<double>(b, 156 + 8));
  EXPECT_EQ(0x42, (uint8_t)b[180]);
  EXPECT_EQ(0, b[181]);
  // Display block at 182.
  const size_t d = 182;
  EXPECT_EQ(0.25f, At<float>(b, d));
  EXPECT_EQ(1.25f, At<float>(b, d + 16));
  EXPECT_EQ(0.5f, At<float>(b, d + 20));
  EXPECT_EQ(0x15, (uint8_t)b[d + 24]);
  EXPECT_EQ(5.0, At<double>(b, d + 26));
  EXPECT_EQ(1.0, At<double>(b, d + 26 + 24 + 8));
  EXPECT_EQ(0x02 | 0x04 | 0x08, (uint8_t)b[d + 98]);  // hidden, contours, smooth; no perspective
  EXPECT_EQ(0x01 | 0x10 | 0x40 | 0x200 | 0x800, At<uint16_t>(b, d + 100));
  EXPECT_EQ(0x05, At<uint16_t>(b, d + 102));
  EXPECT_EQ(std::string(12, '\0'), b.substr(d + 104, 12));
  // Mode block at 298, layout form: 4002 (0x02) cleared as select switch 0x02 is off, 0x10
  // set as select switch 0x04 is on.
  const size_t m = 298;
  EXPECT_EQ(4170, At<uint16_t>(b, m));
  EXPECT_EQ(6, At<uint16_t>(b, m + 2));
  EXPECT_EQ(0x10 | 0x80 | 0x200, At<uint16_t>(b, m + 4));
  EXPECT_EQ(4392, At<uint16_t>(b, m + 6));
  EXPECT_EQ(4467, At<uint16_t>(b, m + 8));
  // Building defaults at 308.
  const size_t f = 308;
  EXPECT_EQ(2.75, At<double>(b, f));
  EXPECT_EQ(45.0, At<double>(b, f + 24));
  EXPECT_EQ(9, At<int16_t>(b, f + 80));
  EXPECT_EQ(7, At<int16_t>(b, f + 92));
  EXPECT_EQ(3, b[f + 94]);
  EXPECT_EQ(0x41, (uint8_t)b[f + 95]);
  EXPECT_EQ(-4, At<int16_t>(b, f + 101));
  EXPECT_EQ(0, b[f + 103]);
}

TEST_F(EnvBlocks, ModelModeWordCarriesTheSelectSwitches) {
  ModeBlockFile mode;
  ComposeModeBlock(&mode, false);
  EXPECT_EQ(0x02 | 0x80 | 0x200 | 0x400 | (5 << 11), mode.modeWord);
}

TEST_F(EnvBlocks, EnvironmentHasTheSizeOfItsBlocks) {
  LightRecord* light = (LightRecord*)Allocate(sizeof(LightRecord));
  memset(light, 0, sizeof *light);
  LightList = light;
  std::string b = SaveAll();
  // The render block: u16 length, packed texts ("image.bmp", "second text", two empty) and runs.
  const size_t render = 2 + (8 + 10 + 12 + 1 + 96 + 1 + 16) + 18;
  const size_t anim = 1 + 2 + 9 + 36 + 1 + 13;
  // The colour block of a model without polygons: an empty texture table and the two empty
  // record lists.
  const size_t colours = 2 + 4 + 4;
  const size_t expected = 412 + render + anim + 52 + 92 + 316 + 2 + colours + 2 + 155;
  EXPECT_EQ(expected, b.size());
  EXPECT_EQ(0x400, At<uint16_t>(b, 298 + 4) & 0x400);
  EXPECT_EQ(1, At<uint16_t>(b, b.size() - 157));  // one light
}

TEST_F(EnvBlocks, ReadingTheEnvironmentBackRestoresTheState) {
  std::string saved = SaveAll();
  SetStateB();
  file.BeginRead(saved);
  SetEnvVersion(14);
  EXPECT_EQ(1, LoadEnvironment(0));
  EXPECT_EQ(0, file.Left());
  EXPECT_EQ(2, RestoringFlag);
  EndColorLoad();
  EXPECT_EQ(0, RestoringFlag);

  EXPECT_EQ(11.0, CurView.eye.x);
  EXPECT_EQ(42.5, CurView.fieldOfView);
  EXPECT_EQ(1, CurView.changed);
  EXPECT_EQ(0, SetPerspective(-1));
  EXPECT_EQ(300.0, SunVector.vector.y);
  EXPECT_NEAR(0.8, SunVector.direction.z, 1e-12);
  EXPECT_TRUE(GetPanelItemState(4019));
  EXPECT_TRUE(GetPanelItemState(4031));
  EXPECT_FALSE(GetPanelItemState(4021));
  EXPECT_EQ(1.25, GridSnapState.snapSteps[4]);
  EXPECT_EQ(1, GridSnapState.snapOn[2]);
  EXPECT_EQ(0, GridSnapState.snapOn[1]);
  EXPECT_EQ(1, GridSnapState.gridToOrigo);
  EXPECT_EQ(5.0, CurOrigo.origin.x);
  EXPECT_EQ(1, DisplaySwitches[kDisplayHidden]);
  EXPECT_EQ(0, DisplaySwitches[kDisplayShaded]);
  EXPECT_EQ(1, DisplaySwitches[kDisplayContours]);
  EXPECT_EQ(1, SetSmoothShading(-1));
  EXPECT_EQ(1, SetOneClickFixing(-1));
  EXPECT_EQ(361, SetPolyDrawStyle(-1));
  EXPECT_EQ(1, SetAutoRefPoint(-1));
  EXPECT_EQ(1, SelWithHoles);
  EXPECT_EQ(1, SelStandard);
  EXPECT_EQ(4170, CurDrawMethod);
  EXPECT_EQ(6, PolySideCount);
  EXPECT_EQ(4467, CurSubTool);
  EXPECT_TRUE(GetPanelItemState(4002));
  EXPECT_TRUE(GetPanelItemState(4030));
  EXPECT_TRUE(GetPanelItemState(4154));
  EXPECT_FALSE(GetPanelItemState(4153));
  EXPECT_EQ(5, SetSelectFlags(-1));
  EXPECT_EQ(2.75, BuildDefaults.floorHeight);
  EXPECT_EQ(0, BuildDefaults.wallShade);  // the shades in use stay
  EXPECT_EQ(3, BuildDefaults.wire);
  EXPECT_EQ(-4, BuildDefaults.buildValues[1]);
  EXPECT_EQ(0, BuildDefaults.floorFlag);
  EXPECT_EQ(100, SunSettings.dayIndex);
  EXPECT_EQ(60.5, SunSettings.latitude);
  EXPECT_STREQ("second text", reinterpret_cast<char*>(RenderSetup.main + 88));
  EXPECT_STREQ("image.bmp", reinterpret_cast<char*>(RenderSetup.main + 8));
  EXPECT_EQ(7, RenderSetup.extra[3]);
  EXPECT_STREQ("walk.avi", reinterpret_cast<char*>(AnimSetup.record));
  EXPECT_EQ(9, AnimSetup.record[kAnimNameSize + 2]);
  EXPECT_EQ(0x102030u, PaletteSlotWord(kSlotNet));
  EXPECT_EQ(0x405060u, PaletteSlotWord(kSlotSky));
  EXPECT_EQ(0x708090u, PaletteSlotWord(kSlotXGrid));
  EXPECT_EQ(17, UndoLevels.Get());
  EXPECT_EQ(120, GetTimeZone());
  EXPECT_EQ(33.0, GetBirdHeight());
  EXPECT_EQ(2.5, GridSnapState.raster[3]);
  EXPECT_FALSE(ModelReadFailed());
}

TEST_F(EnvBlocks, MergingKeepsTheDisplayAndTakesViewDefaultsAndSettings) {
  std::string saved = SaveAll();
  SetStateB();
  file.BeginRead(saved);
  SetEnvVersion(14);
  EXPECT_EQ(1, LoadEnvironment(1));
  EndColorLoad();
  EXPECT_EQ(11.0, CurView.eye.x);                    // view taken
  EXPECT_EQ(2.75, BuildDefaults.floorHeight);        // defaults taken
  EXPECT_EQ(0, BuildDefaults.wallShade);             // but not the shades
  EXPECT_EQ(100, SunSettings.dayIndex);              // sun settings
  EXPECT_EQ(0x405060u, PaletteSlotWord(kSlotSky));   // palette (version 9 on)
  EXPECT_EQ(17, UndoLevels.Get());                   // preferences
  EXPECT_EQ(1, DisplaySwitches[kDisplayShaded]);     // display kept
  EXPECT_EQ(9.0, GridSnapState.snapSteps[0]);        // snap kept
  EXPECT_EQ(0.0, CurOrigo.origin.x);                 // origin kept
  EXPECT_EQ(1.0, SunVector.direction.x);             // sun vector not taken when merging
  EXPECT_TRUE(SentCommands.empty());
}

TEST_F(EnvBlocks, DisplayBitsSendOnlyTheCommandsThatChangeSomething) {
  // Saved with hidden lines, no contours, no smooth shading and no perspective.
  DisplaySwitches[kDisplayContours] = 0;
  SetSmoothShading(0);
  DisplayBlockFile saved;
  ComposeDisplayBlock(&saved);
  ASSERT_EQ(kDispHidden, saved.displayBits);

  struct Case {
    int shaded, hidden, perspective;
    std::vector<int> commands;
    int perspectiveAfter;
  };
  const Case cases[] = {
      {1, 0, 1, {243}, 0},  // shaded perspective view: hidden lines, perspective toggled once
      {0, 1, 0, {}, 0},     // already hidden lines without perspective: nothing
      {0, 0, 0, {243}, 0},  // wire frame
  };
  for (const Case& c : cases) {
    DisplaySwitches[kDisplayShaded] = c.shaded;
    DisplaySwitches[kDisplayHidden] = c.hidden;
    SetPerspective(c.perspective);
    SentCommands.clear();
    ApplyDisplayBlock(&saved, true, true);
    std::vector<int> display;
    for (int command : SentCommands)
      if (command >= 241 && command <= 245) display.push_back(command);
    EXPECT_EQ(c.commands, display) << c.shaded << c.hidden << c.perspective;
    EXPECT_EQ(c.perspectiveAfter, SetPerspective(-1));
    EXPECT_EQ(1, DisplaySwitches[kDisplayHidden]);
    EXPECT_EQ(0, DisplaySwitches[kDisplayShaded]);
  }
}

TEST_F(EnvBlocks, SunVectorNearUnitLengthTakesTheSunDistance) {
  struct Case {
    double length;
    double expectedLength;
  };
  const Case cases[] = {{1.05, 500}, {0.95, 500}, {40, 40}, {1.2, 1.2}};
  for (const Case& c : cases) {
    ViewBlockFile block;
    ComposeViewBlock(&block);
    block.sun[0] = 0;
    block.sun[1] = 0;
    block.sun[2] = c.length;
    SunVector.distance = 500;
    ApplySunAndViewItems(&block, true);
    EXPECT_NEAR(c.expectedLength, SunVector.vector.z, 1e-9) << c.length;
    EXPECT_NEAR(1.0, SunVector.direction.z, 1e-12);
  }
}

TEST_F(EnvBlocks, OptionsWordReplaysEachStyleInOrderAndTogglesOnlyWhatDiffers) {
  SetAutoRefPoint(1);
  SetSpareToggle(0);
  SelWithHoles = 1;
  SelAllGroup = 1;
  SelStandard = 1;
  SentCommands.clear();
  RestoringWhenSent.clear();
  RestoringFlag = 2;
  // Styles 360 and 362, auto reference point kept, spare toggle on, groups off.
  ApplyOptionsWord(0x08 | 0x20 | 0x40 | 0x80 | 0x200 | 0x800);
  EXPECT_EQ((std::vector<int>{364, 360, 362, 366, 564}), SentCommands);
  EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1}), RestoringWhenSent);  // 1 while replayed
  EXPECT_EQ(362, SetPolyDrawStyle(-1));
  EXPECT_EQ(1, SetSpareToggle(-1));
  EXPECT_EQ(0, SelAllGroup);
  EXPECT_EQ(2, RestoringFlag);
}

TEST_F(EnvBlocks, OlderPaletteBlockTakesTheExtraColoursFromNetAndGrid) {
  PaletteBlockFile block;
  for (int i = 0; i < 23; ++i) block.words[i] = 0x010101u * (uint32_t)(i + 1);
  file.BeginRead(std::string(reinterpret_cast<char*>(&block), kOldPaletteBlockSize) + "tail");
  EXPECT_EQ(1, LoadPaletteColors(13));
  EXPECT_EQ(4, file.Left());
  EXPECT_EQ(block.words[kSlotNet], PaletteSlotWord(kSlotXNet));
  EXPECT_EQ(block.words[kSlotGrid], PaletteSlotWord(kSlotXGrid));
  EXPECT_EQ(block.words[kSlotSun], PaletteSlotWord(kSlotSun));
  EXPECT_NE(block.words[kSlotBg], PaletteSlotWord(kSlotBg));  // not one of the eight applied
}

TEST_F(EnvBlocks, OlderBuildingDefaultsWidenTheBuildingValues) {
  DefaultsBlockFile current;
  ComposeDefaultsBlock(&current);
  std::string old(reinterpret_cast<char*>(&current), 99);
  old += std::string("\x05\x06\x01", 3);
  file.BeginRead(old);
  DefaultsBlockFile read;
  ASSERT_EQ(1, ReadDefaultsBlock(&read, 7));
  EXPECT_EQ(0, file.Left());
  EXPECT_EQ(5, read.buildValues[0]);
  EXPECT_EQ(6, read.buildValues[1]);
  EXPECT_EQ(1, read.floorFlag);
  EXPECT_EQ(2.75, read.reals[0]);
  EXPECT_EQ(3, read.wire);
}

TEST_F(EnvBlocks, WithoutEnvironmentVersionOnlyTheViewColoursAndLightsAreRead) {
  file.BeginWrite();
  ViewBlockFile view;
  ComposeViewBlock(&view);
  ModelWrite(sizeof view, &view);
  SaveColors(14, 0);
  uint16_t lights = 0;
  ModelWrite(sizeof lights, &lights);
  std::string b = file.EndWrite();
  SetStateB();
  file.BeginRead(b);
  SetEnvVersion(0);
  EXPECT_EQ(1, LoadEnvironment(0));
  EXPECT_EQ(2, file.Left());  // version 0 has no light block
  EXPECT_EQ(11.0, CurView.eye.x);
  EXPECT_EQ(1, DisplaySwitches[kDisplayShaded]);
  EXPECT_EQ(3.0, BuildDefaults.floorHeight);
}

TEST_F(EnvBlocks, DamagedBlocksAreReportedAndNotApplied) {
  std::string saved = SaveAll();
  // What was read before the damaged block stays applied.
  struct Case {
    const char* name;
    size_t offset;
    std::string bytes;
    double eyeAfter;
    double floorHeightAfter;
  };
  const double nan = NAN;
  const std::string nanBytes(reinterpret_cast<const char*>(&nan), 8);
  const Case cases[] = {
      {"view eye", 12, nanBytes, -1.0, 3.0},
      {"display origin", 182 + 26, nanBytes, 11.0, 3.0},
      {"defaults", 308, nanBytes, 11.0, 3.0},
      {"render length", 412, std::string("\xff\xff", 2), 11.0, 2.75},
  };
  for (const Case& c : cases) {
    std::string bad = saved;
    bad.replace(c.offset, c.bytes.size(), c.bytes);
    SetStateB();
    file.BeginRead(bad);
    ClearModelFileErrors();
    SetEnvVersion(14);
    BoxRecorder boxes;
    EXPECT_EQ(0, LoadEnvironment(0)) << c.name;
    EXPECT_TRUE(ModelReadFailed()) << c.name;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.name;
    EXPECT_EQ("m9007", boxes.boxes[0].text) << c.name;
    EXPECT_EQ(c.eyeAfter, CurView.eye.x) << c.name;
    EXPECT_EQ(c.floorHeightAfter, BuildDefaults.floorHeight) << c.name;
    EndColorLoad();
  }
}

TEST_F(EnvBlocks, ShortEnvironmentAsksAndStops) {
  std::string saved = SaveAll();
  SetStateB();
  file.BeginRead(saved.substr(0, 300));
  SetEnvVersion(14);
  BoxRecorder boxes({IDCANCEL});
  EXPECT_EQ(0, LoadEnvironment(0));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9003", boxes.boxes[0].text);
  EXPECT_EQ(3.0, BuildDefaults.floorHeight);
  EndColorLoad();
}

// An environment in the form of an older version, from the state in force.
std::string OlderEnvironment(int v, ModelFileScratch& out) {
  out.BeginWrite();
  ViewBlockFile view;
  ComposeViewBlock(&view);
  ModelWrite(sizeof view, &view);
  DisplayBlockFile display;
  ComposeDisplayBlock(&display);
  ModelWrite(sizeof display, &display);
  ModeBlockFile mode;
  ComposeModeBlock(&mode, false);
  ModelWrite(sizeof mode, &mode);
  DefaultsBlockFile defaults;
  ComposeDefaultsBlock(&defaults);
  ModelWrite(v >= 8 ? kDefaultsBlockSize : kOldDefaultsBlockSize - 3, &defaults);
  if (v < 8) {
    const uint8_t tail[3] = {(uint8_t)defaults.buildValues[0], (uint8_t)defaults.buildValues[1],
                             defaults.floorFlag};
    ModelWrite(3, tail);
  }
  if (v > 2) {
    SaveRenderSetup(v);
    SaveAnimSetup(v);
    SaveSunState();
  }
  if (v > 8) {
    PaletteBlockFile palette;
    for (int i = 0; i < 23; ++i) palette.words[i] = PaletteSlotWord(i);
    ModelWrite(v >= 14 ? kPaletteBlockSize : kOldPaletteBlockSize, &palette);
    SavePrefBlock();
    SaveUnitState();
  }
  SaveColors(v, 0);
  if (v >= 6) SaveLights(0, 1);
  return out.EndWrite();
}

TEST_F(EnvBlocks, OlderEnvironmentVersionsReadTheirOwnBlocks) {
  struct Case {
    int version;
    bool item4031, item4030, gridWord, palette, prefs, shadesTaken;
  };
  const Case cases[] = {
      {3, false, false, false, false, false, true},
      {6, false, false, false, false, false, false},
      {7, true, true, false, false, false, false},
      {8, true, true, true, false, false, false},
      {13, true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SetStateA();
    std::string saved = OlderEnvironment(c.version, file);
    SetStateB();
    ReleasePanelItem(4031);
    file.BeginRead(saved);
    SetEnvVersion(c.version);
    EXPECT_EQ(1, LoadEnvironment(0)) << c.version;
    EXPECT_EQ(0, file.Left()) << c.version;
    EndColorLoad();
    EXPECT_EQ(11.0, CurView.eye.x) << c.version;
    EXPECT_EQ(2.75, BuildDefaults.floorHeight) << c.version;
    // Before version 8 the building values are bytes, widened when read.
    EXPECT_EQ(c.version < 8 ? 252 : -4, BuildDefaults.buildValues[1]) << c.version;
    EXPECT_EQ(c.shadesTaken ? 9 : 0, BuildDefaults.wallShade) << c.version;
    EXPECT_EQ(1.25, GridSnapState.snapSteps[4]) << c.version;
    EXPECT_EQ(c.item4031, GetPanelItemState(4031) != 0) << c.version;
    EXPECT_EQ(c.item4030, GetPanelItemState(4030) != 0) << c.version;
    EXPECT_EQ(c.gridWord, GridSnapState.gridToOrigo == 1) << c.version;
    EXPECT_EQ(c.palette, PaletteSlotWord(kSlotSky) == 0x405060u) << c.version;
    if (c.palette) {
      EXPECT_EQ(0x102030u, PaletteSlotWord(kSlotXNet)) << c.version;  // from the net colour
    }
    EXPECT_EQ(c.prefs, UndoLevels.Get() == 17) << c.version;
    EXPECT_EQ(100, SunSettings.dayIndex) << c.version;
  }
}

// The mode block names the drawing method and the sub tool by item id. A damaged word names
// an item of another kind (a switch of the status line, a sub tool, a working-plane method) or
// none: it is not pressed, and the drawing method or sub tool in force stays.
TEST_F(EnvBlocks, ModeBlockWordsPressOnlyItemsOfTheirKind) {
  struct Case {
    const char* what;
    uint16_t word;
    bool taken;
  };
  const Case methods[] = {{"a drawing method", 4177, true},     {"a status-line switch", 4021, false},
                          {"a sub tool", 4408, false},          {"a working-plane method", 4184, false},
                          {"an id of no item", 9999, false}};
  for (const Case& c : methods) {
    SetStateA();
    ReleasePanelItem(4021);
    const int pressed = GetPanelItemState(c.word);
    ModeBlockFile mode;
    ComposeModeBlock(&mode, true);
    mode.drawMethod = c.word;
    ApplyModeBlock(&mode, false, true);
    EXPECT_EQ(c.taken ? c.word : 4170, CurDrawMethod) << c.what;
    if (!c.taken) {
      EXPECT_EQ(pressed, GetPanelItemState(c.word)) << c.what << ": pressed";
    }
  }
  const Case subTools[] = {{"a sub tool of the wall group", 4468, true},
                           {"a drawing method", 4174, false},
                           {"a status-line switch", 4021, false}};
  for (const Case& c : subTools) {
    SetStateA();
    ReleasePanelItem(4021);
    const int pressed = GetPanelItemState(c.word);
    ModeBlockFile mode;
    ComposeModeBlock(&mode, false);
    mode.subTool = c.word;
    ApplyModeBlock(&mode, true, true);
    if (c.taken) {
      EXPECT_EQ(c.word, CurSubTool) << c.what;
    } else {
      EXPECT_NE(c.word, CurSubTool) << c.what;
      EXPECT_EQ(pressed, GetPanelItemState(c.word)) << c.what << ": pressed";
    }
  }
}

}  // namespace
