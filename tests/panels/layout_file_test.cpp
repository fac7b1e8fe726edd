// The layout files: the first start writes Default.cfg (not again while its calibration
// holds), a changed arrangement goes to Current.cfg with the former one kept as Previous.cfg,
// a layout read back restores the panels; a layout of another configuration, screen or scale,
// a short or damaged one and one whose extra block is larger than the file is refused and
// deleted, and the next file or the configured arrangement is used; a write that fails is
// reported and leaves the files in place.
#include "tests/panels/panel_screen_test.h"

#include "colour/colour.h"
#include "display/disp_device.h"
#include "modelfile/modelfile.h"
#include "render/render.h"
#include "shell/shell.h"

#include <functional>
#include <string>
#include <vector>

using namespace panel_test;

namespace {

const char kSource[] = R"(config id 31 start 0
item 4100 button look 5
item 4101 toggle look 6
set main
  panel p id 7000 menu "&P" dock 2
    row
      button 4100
      button 4101
    row
      button 4101
  panel r id 7001 hidden
    row
      button 4100
  frame f id 7100 dock 4
  attach panel:p:3 client:0:3
  attach panel:r:11 client:1:11
  attach frame:f:4 client:0:4
)";

class LayoutFile : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    Magnify.Set(1);
    ButtonPictureSizeHook = FixedPictureSize;
    InitMainPalette();
    ResetLayers();
    InitRenderSetup();
    InitAnimSetup();
    StoredDispCapabilities = 0;
    SetAppState(kAppStarting);
    Start();
  }
  void TearDown() override {
    ButtonPictureSizeHook = ButtonPictureSize;
    SetAppState(kAppStarting);
    StoredDispCapabilities = 0;
    Magnify.Set(1);
  }
  void Start() {
    CreatePanels();
    PreparePanelItems();
  }
  void Restart() {
    InitPanelSystem();
    Start();
  }
  std::string Bytes(const char* name) { return ReadWholeFile(scratch.File(name)); }
  PanelScratch scratch{kSource};
};

LayoutHeaderRecord HeaderOf(const std::string& bytes) {
  LayoutHeaderRecord h;
  memset(&h, 0, sizeof h);
  if (bytes.size() >= sizeof h) memcpy(&h, bytes.data(), sizeof h);
  return h;
}

TEST_F(LayoutFile, TheFirstStartWritesDefaultCfg) {
  EXPECT_EQ(0, LayoutWasRead);
  ASSERT_EQ(1, SaveLayout());
  EXPECT_TRUE(scratch.Exists("Default.cfg"));
  EXPECT_FALSE(scratch.Exists("Current.cfg"));
  EXPECT_FALSE(scratch.Exists("Layout.tmp"));
  std::string bytes = Bytes("Default.cfg");
  LayoutHeaderRecord h = HeaderOf(bytes);
  EXPECT_EQ(31, h.configId);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), h.screenWidth);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), h.screenHeight);
  EXPECT_EQ(0, h.extraSize);
  EXPECT_EQ(1, h.one);
  EXPECT_EQ(0, h.setIndex);
  EXPECT_EQ(GetDispCapabilities(), h.capabilities);
  EXPECT_EQ(1.0f, h.scale);
  EXPECT_EQ(0x1000 | kSaveVersion, h.version) << "the layer table and the save version";
  EXPECT_EQ("End", bytes.substr(bytes.size() - 3));
  // records behind the environment blocks: set 105, panels 9 + 34 per row, frame 10, "End"
  size_t records = 105 + (9 + 2 * 34) + (9 + 34) + 10 + 3;
  EXPECT_GT(bytes.size(), sizeof h + records);
  // the next start of this configuration and screen reads it
  Restart();
  EXPECT_EQ(1, LayoutWasRead);
}

TEST_F(LayoutFile, DefaultCfgIsNotWrittenAgainWhileItsCalibrationHolds) {
  ASSERT_EQ(1, SaveLayout());
  std::string first = Bytes("Default.cfg");
  StoredDispCapabilities = GetDispCapabilities() | 3;  // the stored calibration still holds
  PanelNamed("p")->widthWord = 77;
  EXPECT_EQ(0, SaveLayout());
  EXPECT_EQ(first, Bytes("Default.cfg"));
  StoredDispCapabilities = 0;  // it does not: the file is written again
  EXPECT_EQ(1, SaveLayout());
  EXPECT_NE(first, Bytes("Default.cfg"));
}

TEST_F(LayoutFile, AChangedArrangementGoesToCurrentWithThePreviousKept) {
  SetAppState(kAppRunning);
  PanelWindow* p = PanelNamed("p");
  for (int width : {111, 222, 333}) {
    p->widthWord = (int16_t)width;
    ASSERT_EQ(1, SaveLayout());
  }
  EXPECT_FALSE(scratch.Exists("Default.cfg"));
  std::string current = Bytes("Current.cfg"), previous = Bytes("Previous.cfg");
  EXPECT_NE(current, previous);
  // the current one restores 333, the previous one 222
  Restart();
  EXPECT_EQ(1, LayoutWasRead);
  EXPECT_EQ(333, PanelNamed("p")->widthWord);
  WriteWholeFile(scratch.File("Current.cfg"), previous);
  Restart();
  EXPECT_EQ(222, PanelNamed("p")->widthWord);
}

TEST_F(LayoutFile, ALayoutReadBackRestoresRowsMarksAndFrames) {
  SetAppState(kAppRunning);
  PanelWindow* p = PanelNamed("p");
  p->currentRow = p->rows;  // the first row shown
  p->rows->left = 5;
  p->rows->top = 6;
  p->rows->right = 55;
  p->rows->bottom = 36;
  p->rows->side = 4;
  p->look[16] = 1;
  p->placement = 9;
  FrameNamed("f")->heightWord = 123;
  ASSERT_EQ(1, SaveLayout());
  Restart();
  p = PanelNamed("p");
  EXPECT_EQ(p->rows, p->currentRow);
  EXPECT_EQ(5, p->rows->left);
  EXPECT_EQ(6, p->rows->top);
  EXPECT_EQ(55, p->rows->right);
  EXPECT_EQ(36, p->rows->bottom);
  EXPECT_EQ(4, p->rows->side);
  EXPECT_EQ(1, p->look[16]);
  EXPECT_EQ(9, p->placement);
  EXPECT_EQ(123, FrameNamed("f")->heightWord);
}

// A layout that does not fit is refused and deleted; the configured arrangement stays.
TEST_F(LayoutFile, ALayoutThatDoesNotFitIsRefusedAndDeleted) {
  SetAppState(kAppRunning);
  PanelNamed("p")->widthWord = 99;
  ASSERT_EQ(1, SaveLayout());
  const std::string good = Bytes("Current.cfg");
  const size_t n = good.size();
  struct Case {
    const char* what;
    std::function<void(std::string*)> change;
  } cases[] = {
      {"another configuration", [](std::string* b) { Poke<int32_t>(b, 0, 32); }},
      {"another screen width", [](std::string* b) { Poke<uint16_t>(b, 4, 1); }},
      {"another screen height", [](std::string* b) { Poke<uint16_t>(b, 6, 1); }},
      {"a scale differing in the last bit",
       [](std::string* b) { (*b)[72] = (char)((*b)[72] ^ 1); }},
      {"a header cut short", [](std::string* b) { b->resize(40); }},
      {"the last byte missing", [n](std::string* b) { b->resize(n - 1); }},
      {"the records cut short", [n](std::string* b) { b->resize(n - 20); }},
      {"an extra block larger than the file", [](std::string* b) { Poke<int32_t>(b, 58, 0x7FFFFFF0); }},
      {"an extra block of one byte not there", [](std::string* b) { Poke<int32_t>(b, 58, 1); }},
      {"a negative extra block", [](std::string* b) { Poke<int32_t>(b, 58, -5); }},
      {"a damaged end mark", [n](std::string* b) { (*b)[n - 1] = 'x'; }},
      {"a byte after the end", [](std::string* b) { b->push_back('!'); }},
      {"a docking side of 3", [n](std::string* b) { (*b)[n - 3 - 10 + 7] = 3; }},
      {"a hidden mark of 7", [n](std::string* b) { (*b)[n - 3 - 10 + 6] = 7; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.change(&bytes);
    WriteWholeFile(scratch.File("Current.cfg"), bytes);
    Restart();
    EXPECT_EQ(0, LayoutWasRead);
    EXPECT_EQ(0, PanelNamed("p")->widthWord);
    EXPECT_FALSE(scratch.Exists("Current.cfg"));
  }
  // the good one is taken
  WriteWholeFile(scratch.File("Current.cfg"), good);
  Restart();
  EXPECT_EQ(1, LayoutWasRead);
  EXPECT_EQ(99, PanelNamed("p")->widthWord);
}

TEST_F(LayoutFile, ALayoutOfAnotherScaleIsRefused) {
  SetAppState(kAppRunning);
  ASSERT_EQ(1, SaveLayout());
  Magnify.Set(1.5);
  Restart();
  EXPECT_EQ(0, LayoutWasRead);
  EXPECT_FALSE(scratch.Exists("Current.cfg"));
}

TEST_F(LayoutFile, ACurrentCfgOfAnotherScreenIsDeletedAndDefaultCfgUsed) {
  PanelNamed("p")->widthWord = 50;
  ASSERT_EQ(1, SaveLayout());  // start-up: Default.cfg
  SetAppState(kAppRunning);
  PanelNamed("p")->widthWord = 60;
  ASSERT_EQ(1, SaveLayout());  // Current.cfg
  std::string bytes = Bytes("Current.cfg");
  Poke<uint16_t>(&bytes, 4, (uint16_t)(GetSystemMetrics(SM_CXSCREEN) + 1));
  WriteWholeFile(scratch.File("Current.cfg"), bytes);
  Restart();
  EXPECT_EQ(1, LayoutWasRead);
  EXPECT_EQ(50, PanelNamed("p")->widthWord);
  EXPECT_FALSE(scratch.Exists("Current.cfg"));
  EXPECT_TRUE(scratch.Exists("Default.cfg"));
}

TEST_F(LayoutFile, AFailedWriteIsReported) {
  // a file open for reading takes no writes
  std::string path = scratch.File("readonly.cfg");
  WriteWholeFile(path, "x");
  int32_t file = OpenModelFileHandle(path.c_str());
  ASSERT_NE(-1, file);
  {
    GoOnBoxes boxes;
    EXPECT_EQ(0, WriteLayout(file));
  }
  CloseModelFileHandle(file);
  EXPECT_FALSE(ModelWriteFailed());  // the sticky error is not left behind
  // a file that can be written takes the whole layout
  int32_t good = CreateModelFileHandle(scratch.File("written.cfg").c_str());
  ASSERT_NE(-1, good);
  EXPECT_EQ(1, WriteLayout(good));
  CloseModelFileHandle(good);
}

TEST_F(LayoutFile, ALayoutThatCannotBeWrittenLeavesTheFilesAsTheyWere) {
  SetAppState(kAppRunning);
  PanelWindow* p = PanelNamed("p");
  p->widthWord = 1;
  ASSERT_EQ(1, SaveLayout());
  p->widthWord = 2;
  ASSERT_EQ(1, SaveLayout());
  std::string current = Bytes("Current.cfg"), previous = Bytes("Previous.cfg");
  // the work file cannot be made: a folder has its name
  ASSERT_TRUE(CreateDirectoryA(scratch.File("Layout.tmp").c_str(), nullptr));
  p->widthWord = 3;
  EXPECT_EQ(0, SaveLayout());
  EXPECT_EQ(current, Bytes("Current.cfg"));
  EXPECT_EQ(previous, Bytes("Previous.cfg"));
  RemoveDirectoryA(scratch.File("Layout.tmp").c_str());
}

}  // namespace
