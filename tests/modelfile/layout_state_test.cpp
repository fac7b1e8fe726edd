// The state blocks of layout files: written behind the header and read back (applied or read
// past), the older form without layer table and with the short palette block, and the start-up
// read of Current.cfg from the layout folder (each test's own scratch folder, never the program
// folder that other tests' programs write their Current.cfg into).
#include "modelfile/modelfile.h"

#include "colour/colour.h"
#include "core/core.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "panels/panel_layout.h"
#include "panels/panels.h"
#include "render/render.h"
#include "shell/env_blocks.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"
#include "tools/tools.h"

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

::testing::Environment* const Environment = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("@header \"^<>|~\"\n9003 \"m9003\"\n9004 \"m9004\"\n"
                              "9008 \"m9008\"\n9009 \"m9009\"\n9007 \"m9007\"\n"
                              "9006 \"m9006\"\n"));

void SetSaved() {
  CurView.eye = Vec3{7, 7, 7};
  GridSnapState.snapSteps[0] = 0.125;
  GridSnapState.gridToSnap = 1;
  BuildDefaults = kBuildDefaultsReset;
  BuildDefaults.wallThickness = 0.45;
  BuildDefaults.wallShade = 12;
  SunSettings.dayIndex = 200;
  InitMainPalette();
  SetPaletteSlotWord(kSlotNet, 0x111111);
  SetPaletteSlotWord(kSlotGrid, 0x222222);
  SetPaletteSlotWord(kSlotXNet, 0x333333);
  SetPaletteSlotWord(kSlotXGrid, 0x444444);
  SetBirdHeight(44);
  strcpy(LibSelection.library, "Furniture");
  strcpy(LibSelection.element, "Chair");
  GetSaveTextures(0);
  ResetLayers();
  strcpy(LayerTable[5].name, "Roofs");
  LayerTable[5].state = 1;
  SetSelectFlags(6);
  CurSubTool = 4467;
  CurMainTool = 4392;
  InitRenderSetup();
  InitAnimSetup();
}

void SetOther() {
  CurView.eye = Vec3{1, 1, 1};
  GridSnapState.snapSteps[0] = 9;
  GridSnapState.gridToSnap = 0;
  BuildDefaults = kBuildDefaultsReset;
  SunSettings.dayIndex = 1;
  for (int slot : {kSlotNet, kSlotGrid, kSlotXNet, kSlotXGrid}) SetPaletteSlotWord(slot, 0);
  SetBirdHeight(1);
  memset(&LibSelection, 0, sizeof LibSelection);
  GetSaveTextures(1);
  ResetLayers();
  SetSelectFlags(1);
  CurSubTool = 4408;
}

class LayoutState : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModelFileErrors();
    StartingUp = 0;
    RestoringFlag = 0;
    SetLayoutFolder(scratch.path.c_str());
    SetSaved();
  }
  void TearDown() override {
    SetLayoutFolder(nullptr);
    CloseModelFileHandle(GetModelFile());
    SetModelFile(-1);
    ClearModelFileErrors();
    RestoringFlag = 0;
  }
  std::string Path() { return scratch.File("Layout.cfg"); }
  // The state blocks as a layout writer puts them behind its header, in the current form.
  std::string SaveState() {
    int32_t handle = CreateModelFileHandle(Path().c_str());
    SaveLayoutState(handle);
    CloseModelFileHandle(handle);
    SetModelFile(-1);
    return ReadWholeFile(Path());
  }
  int32_t Open(const std::string& bytes) {
    WriteWholeFile(Path(), bytes);
    size = (int32_t)bytes.size();
    return OpenModelFileHandle(Path().c_str());
  }
  int32_t Left() { return size - ModelSeek(0); }
  ScratchFolder scratch;
  int32_t size = 0;
};

TEST_F(LayoutState, StateReadBackIsAppliedExceptViewSelectSwitchesAndTools) {
  std::string saved = SaveState();
  // the blocks of version 14 and of the present save version are alike
  for (int version : {14, (int)kSaveVersion}) {
    SCOPED_TRACE(version);
    SetOther();
    int32_t handle = Open(saved);
    EXPECT_EQ(1, LoadCurrentConfig(handle, kLayoutHasLayers | version));
    EXPECT_EQ(0, Left());
    EXPECT_EQ(0, RestoringFlag);
    EXPECT_FALSE(ModelReadFailed());
    EXPECT_EQ(1.0, CurView.eye.x);  // the view record is read past
    EXPECT_EQ(0.125, GridSnapState.snapSteps[0]);
    EXPECT_EQ(1, GridSnapState.gridToSnap);
    EXPECT_EQ(0.45, BuildDefaults.wallThickness);
    EXPECT_EQ(12, BuildDefaults.wallShade);  // a layout replaces the shades too
    EXPECT_EQ(200, SunSettings.dayIndex);
    EXPECT_EQ(0x333333u, PaletteSlotWord(kSlotXNet));
    EXPECT_EQ(44.0, GetBirdHeight());
    EXPECT_STREQ("Furniture", LibSelection.library);
    EXPECT_STREQ("Chair", LibSelection.element);
    // the word: the element kind and the "Save Textures" choice, which was off
    EXPECT_EQ(LibraryMode | kLibStateNoTextures, LibSelection.word);
    EXPECT_EQ(0, GetSaveTextures(1));
    EXPECT_STREQ("Roofs", LayerTable[5].name);
    EXPECT_EQ(1, SetSelectFlags(-1));  // not taken
    EXPECT_EQ(4408, CurSubTool);       // not taken
    CloseModelFileHandle(handle);
    SetModelFile(-1);
  }
}

TEST_F(LayoutState, PassingOverTheStateAppliesNothingAndEndsBehindIt) {
  std::string saved = SaveState();
  SetOther();
  int32_t handle = Open(saved + "next");
  EXPECT_EQ(1, LoadLayoutState(handle, kLayoutHasLayers | 14));
  EXPECT_EQ(4, Left());
  EXPECT_EQ(9.0, GridSnapState.snapSteps[0]);
  EXPECT_EQ(1, SunSettings.dayIndex);
  EXPECT_EQ(0u, PaletteSlotWord(kSlotXNet));
  EXPECT_EQ('\0', LibSelection.library[0]);
  EXPECT_EQ('\0', LayerTable[5].name[0]);
}

// A version 13 layout: no layer table, the 84-byte palette block.
void WriteVersion13State() {
  SaveViewBlocks();
  SaveLibraryState();
  SaveRenderSetup(13);
  SaveAnimSetup(13);
  SaveSunState();
  uint32_t words[21];
  for (int i = 0; i < 21; ++i) words[i] = PaletteSlotWord(i);
  ModelWrite(sizeof words, words);
  SavePrefBlock();
  SaveUnitState();
  SaveColors(13, 1);
}

TEST_F(LayoutState, Version13HasNoLayersAndTheShortPalette) {
  int32_t handle = CreateModelFileHandle(Path().c_str());
  SetModelFile(handle);
  WriteVersion13State();
  CloseModelFileHandle(handle);
  SetModelFile(-1);
  std::string saved = ReadWholeFile(Path());
  SetOther();
  SetPaletteSlotWord(kSlotXNet, 0x999999);

  handle = Open(saved);
  EXPECT_EQ(1, LoadLayoutState(handle, 13));
  EXPECT_EQ(0, Left());
  CloseModelFileHandle(handle);

  handle = Open(saved);
  EXPECT_EQ(1, LoadCurrentConfig(handle, 13));
  EXPECT_EQ(0, Left());
  EXPECT_EQ(0x111111u, PaletteSlotWord(kSlotXNet));  // the stored net colour
  EXPECT_EQ(0x222222u, PaletteSlotWord(kSlotXGrid));  // the stored grid colour
  EXPECT_EQ(200, SunSettings.dayIndex);
}

std::string CurrentConfigPath() { return std::string(GetLayoutFolder()) + "Current.cfg"; }

TEST_F(LayoutState, MissingCurrentConfigChangesNothingAndAsksNothing) {
  ASSERT_EQ(scratch.File("Current.cfg"), CurrentConfigPath()) << "the test's own folder";
  ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(CurrentConfigPath().c_str()));
  SetOther();
  SetModelFile(-1);
  BoxRecorder boxes;
  EXPECT_EQ(0, LoadCurrentConfig(0, 0));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(-1, GetModelFile());
  EXPECT_EQ(0, RestoringFlag);
  EXPECT_EQ(9.0, GridSnapState.snapSteps[0]);
  EXPECT_EQ(1, SunSettings.dayIndex);
  EXPECT_FALSE(ModelReadFailed());
}

TEST_F(LayoutState, CurrentConfigInTheProgramFolderIsReadAndClosed) {
  std::string state = SaveState();
  LayoutFileHeader header;
  memset(&header, 0, sizeof header);
  strcpy(header.text, kLayoutHeaderText);
  header.version = kLayoutHasLayers | 14;
  std::string file(reinterpret_cast<char*>(&header), sizeof header);
  WriteWholeFile(CurrentConfigPath(), file + state);
  SetOther();
  SetModelFile(-1);
  EXPECT_EQ(1, LoadCurrentConfig(0, 0));
  EXPECT_EQ(-1, GetModelFile());
  EXPECT_EQ(200, SunSettings.dayIndex);
  EXPECT_STREQ("Roofs", LayerTable[5].name);
  EXPECT_NE(0, DeleteFileA(CurrentConfigPath().c_str()));  // closed again
}

TEST_F(LayoutState, DamagedLayerTableIsReportedAndStops) {
  std::string saved = SaveState();
  // The layer count follows the view blocks and the library state, whose name lengths count
  // the names' zeros (2 + 10 + 2 + 6 + 2).
  const size_t layers = 412 + 22;
  ASSERT_EQ(256, (uint8_t)saved[layers] | ((uint8_t)saved[layers + 1] << 8));
  saved[layers] = 7;
  SetOther();
  int32_t handle = Open(saved);
  BoxRecorder boxes;
  EXPECT_EQ(0, LoadCurrentConfig(handle, kLayoutHasLayers | 14));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9007", boxes.boxes[0].text);
  EXPECT_EQ(0, RestoringFlag);
  EXPECT_EQ('\0', LayerTable[5].name[0]);
}

// A stored state that is cut short, damaged in a block behind the view blocks, or of a
// version the layout loader does not take is refused whole: one warning, and the state in
// force, as a save writes it, is the same as before; the file is closed again.
TEST_F(LayoutState, ARefusedStateAppliesNothingOfIt) {
  const std::string saved = SaveState();
  auto find = [&](const void* bytes, size_t n) {
    size_t at = saved.find(std::string((const char*)bytes, n));
    EXPECT_NE(std::string::npos, at);
    return at;
  };
  const uint32_t net = 0x111111;
  const size_t palette = find(&net, 4) - 4 * (size_t)kSlotNet;
  const double bird = 44.0;
  const size_t birdAt = saved.find(std::string((const char*)&bird, 8), palette + 92);
  ASSERT_NE(std::string::npos, birdAt);
  struct Case {
    const char* what;
    std::string bytes;
    uint16_t version;
    const char* warning;
  };
  std::vector<Case> cases;
  for (uint16_t v : {0, 1, 12, (int)kSaveVersion + 1, 0x0FFF})
    cases.push_back({"another version", saved, (uint16_t)(kLayoutHasLayers | v), "m9007"});
  for (size_t cut : {(size_t)0, (size_t)411, (size_t)412, (size_t)500, palette + 40, birdAt,
                     saved.size() - 1})
    cases.push_back({"cut short", saved.substr(0, cut), kLayoutHasLayers | 14, "m9006"});
  std::string badColour = saved;
  badColour[palette + 4 * (size_t)kSlotSky + 3] = 1;
  cases.push_back({"a palette word of no colour", badColour, kLayoutHasLayers | 14, "m9007"});
  std::string badSun = saved;  // the 52-byte sun block lies right before the palette block
  const int32_t day = 400;
  ASSERT_EQ(200, *(const int32_t*)&saved[palette - 52]);
  memcpy(&badSun[palette - 52], &day, 4);
  cases.push_back({"a day of the sun block no year has", badSun, kLayoutHasLayers | 14, "m9007"});
  std::string badPref = saved;
  const double nan = NAN;
  memcpy(&badPref[birdAt], &nan, 8);
  cases.push_back({"a preference that is not a number", badPref, kLayoutHasLayers | 14, "m9007"});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " " << c.version << ", " << c.bytes.size());
    SetOther();
    const std::string before = SaveState();
    int32_t handle = Open(c.bytes);
    {
      BoxRecorder boxes;
      EXPECT_EQ(0, LoadCurrentConfig(handle, c.version));
      ASSERT_EQ(1u, boxes.boxes.size());
      EXPECT_EQ(c.warning, boxes.boxes[0].text);
    }
    CloseModelFileHandle(handle);
    SetModelFile(-1);
    ClearModelFileErrors();
    EXPECT_EQ(0, RestoringFlag);
    EXPECT_EQ(before, SaveState());
  }
  // the same through Current.cfg itself, which is closed again
  LayoutFileHeader header;
  memset(&header, 0, sizeof header);
  strcpy(header.text, kLayoutHeaderText);
  header.version = 1;
  WriteWholeFile(CurrentConfigPath(),
                 std::string(reinterpret_cast<char*>(&header), sizeof header) + saved);
  SetOther();
  const std::string before = SaveState();
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, LoadCurrentConfig(0, 0));
    EXPECT_EQ(1u, boxes.boxes.size());
  }
  EXPECT_EQ(-1, GetModelFile());
  EXPECT_FALSE(ModelReadFailed());
  EXPECT_EQ(before, SaveState());
  EXPECT_NE(0, DeleteFileA(CurrentConfigPath().c_str()));
}

}  // namespace
