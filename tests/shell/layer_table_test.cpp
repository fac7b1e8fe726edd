// The layer table in model and layout files: written and read back with states, per-kind
// bytes and names; a table never looked at is written as reset (every layer shown); sections
// of fewer layers replace the first layers, sections of more are read past; a short section
// leaves the table as it was.
#include "modelfile/modelfile.h"
#include "shell/shell.h"

#include "tests/support/test_support.h"

#include <string.h>

#include <string>

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("@header \"^<>|~\"\n9008 \"m9008\"\n9009 \"m9009\"\n"));

class LayerTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetModelFile(-1);
    ClearModelFileErrors();
    ResetLayers();
  }
  // The table written into the in-memory model file, as bytes.
  std::string Saved() {
    SetModelFile(MemoryModelFile(1));
    SaveLayers();
    const char* bytes = nullptr;
    uint32_t size = MemoryModelFileBytes(&bytes);
    SetModelFile(-1);
    return std::string(bytes, size);
  }
  // Reads bytes back through the in-memory model file.
  int Loaded(const std::string& bytes) {
    SetModelFile(MemoryModelFile(1));
    ModelWrite((uint32_t)bytes.size(), bytes.data());
    SetModelFile(MemoryModelFile(0));
    ClearModelFileErrors();
    int ok = LoadLayers();
    SetModelFile(-1);
    return ok;
  }
};

TEST_F(LayerTableTest, StatesKindsAndNamesComeBack) {
  ResetLayers();
  LayerTable[3].state = 0;
  LayerTable[3].kinds[1] = 0;
  strcpy(LayerTable[3].name, "Walls");
  strcpy(LayerTable[255].name, "Last");
  std::string bytes = Saved();
  EXPECT_EQ(2u + 256 * 9 + 5 + 4, bytes.size());
  ResetLayers();
  ASSERT_EQ(1, Loaded(bytes));
  EXPECT_EQ(0, LayerTable[3].state);
  EXPECT_EQ(0, LayerTable[3].kinds[1]);
  EXPECT_EQ(1, LayerTable[3].kinds[0]);
  EXPECT_STREQ("Walls", LayerTable[3].name);
  EXPECT_STREQ("Last", LayerTable[255].name);
  EXPECT_STREQ("", LayerTable[4].name);
}

TEST_F(LayerTableTest, ATableNeverLookedAtIsWrittenWithEveryLayerShown) {
  memset(LayerTable, 0, sizeof LayerTable);
  LayerTableReady = false;
  std::string bytes = Saved();
  memset(LayerTable, 0, sizeof LayerTable);
  ASSERT_EQ(1, Loaded(bytes));
  for (const LayerRecord& layer : LayerTable) {
    EXPECT_EQ(kLayerShown, layer.state);
    for (uint8_t k : layer.kinds) EXPECT_EQ(1, k);
  }
}

// A section of count records built by hand: layer i has state i & 1, every byte 1 but the wall
// byte (i & 2 ? 1 : 0), and the name "N<i>".
std::string Section(int count) {
  std::string bytes;
  bytes += (char)(count & 0xFF);
  bytes += (char)(count >> 8);
  for (int i = 0; i < count; ++i) {
    std::string name = "N" + std::to_string(i);
    bytes += (char)(i & 1);
    for (int k = 0; k < kLayerKindCount; ++k) bytes += (char)(k == 1 ? (i & 2 ? 1 : 0) : 1);
    bytes += (char)name.size();
    bytes += name;
  }
  return bytes;
}

TEST_F(LayerTableTest, AFreshStartIsWrittenAndReadBackByteForByte) {
  InitLayers();
  std::string bytes = Saved();
  EXPECT_STREQ("Layer1", LayerTable[0].name);
  EXPECT_STREQ("Layer256", LayerTable[255].name);
  ResetLayers();  // no names
  ASSERT_EQ(1, Loaded(bytes));
  EXPECT_STREQ("Layer17", LayerTable[16].name);
  EXPECT_EQ(bytes, Saved());
}

TEST_F(LayerTableTest, LongNamesAreCutAndEmptyNamesStayEmpty) {
  InitLayers();
  memset(LayerTable[2].name, 'x', 255);
  LayerTable[2].name[255] = 0;
  LayerTable[3].name[0] = 0;
  std::string bytes = Saved();
  ResetLayers();
  ASSERT_EQ(1, Loaded(bytes));
  EXPECT_EQ(std::string(255, 'x'), LayerTable[2].name);
  EXPECT_STREQ("", LayerTable[3].name);
  EXPECT_STREQ("Layer5", LayerTable[4].name);
}

// Sections of other counts: up to 256 replace the first layers and clear the other names; above
// 256 the records are read past and every layer keeps its state and bytes without a name.
TEST_F(LayerTableTest, SectionsOfOtherCounts) {
  struct Case {
    int count;
    int replaced;  // layers that take the file's records
  } cases[] = {{10, 10}, {0, 0}, {256, 256}, {257, 0}, {300, 0}};
  for (const Case& c : cases) {
    InitLayers();
    LayerTable[200].kinds[3] = 0;
    LayerTable[0].state = 1;
    std::string bytes = Section(c.count) + "tail";
    SetModelFile(MemoryModelFile(1));
    ModelWrite((uint32_t)bytes.size(), bytes.data());
    SetModelFile(MemoryModelFile(0));
    ClearModelFileErrors();
    ASSERT_EQ(1, LoadLayers()) << c.count;
    char tail[4];
    ASSERT_EQ(1, ModelRead(4, tail)) << "the whole section was read, count " << c.count;
    EXPECT_EQ(0, memcmp(tail, "tail", 4));
    SetModelFile(-1);
    for (int n = 0; n < kLayerCount; ++n) {
      SCOPED_TRACE(std::to_string(c.count) + " layer " + std::to_string(n));
      const LayerRecord& layer = LayerTable[n];
      if (n < c.replaced) {
        EXPECT_EQ("N" + std::to_string(n), layer.name);
        EXPECT_EQ(n & 1, layer.state);
        EXPECT_EQ(n & 2 ? 1 : 0, layer.kinds[1]);
      } else {
        EXPECT_STREQ("", layer.name);
        EXPECT_EQ(1, layer.state);
        EXPECT_EQ(1, layer.kinds[1]);
        EXPECT_EQ(n == 200 ? 0 : 1, layer.kinds[3]);
      }
    }
  }
}

TEST_F(LayerTableTest, AShortSectionIsReportedAndTheTableStays) {
  InitLayers();
  std::string bytes = Section(12);
  bytes.resize(bytes.size() - 3);
  GoOnBoxes boxes;  // Cancel on the stop box of the short read
  EXPECT_EQ(0, Loaded(bytes));
  EXPECT_EQ(1, boxes.count);
  EXPECT_STREQ("Layer1", LayerTable[0].name);
}

TEST_F(LayerTableTest, SkipLayersReadsTheCountOrTakesIt) {
  std::string bytes = Section(3) + "tail";
  SetModelFile(MemoryModelFile(1));
  ModelWrite((uint32_t)bytes.size(), bytes.data());
  SetModelFile(MemoryModelFile(0));
  ClearModelFileErrors();
  ASSERT_EQ(1, SkipLayers(0));
  char tail[4];
  ASSERT_EQ(1, ModelRead(4, tail));
  EXPECT_EQ(0, memcmp(tail, "tail", 4));
  SetModelFile(-1);
  std::string records = Section(3).substr(2) + "tail";
  SetModelFile(MemoryModelFile(1));
  ModelWrite((uint32_t)records.size(), records.data());
  SetModelFile(MemoryModelFile(0));
  ASSERT_EQ(1, SkipLayers(3));
  ASSERT_EQ(1, ModelRead(4, tail));
  EXPECT_EQ(0, memcmp(tail, "tail", 4));
  SetModelFile(-1);
}

}  // namespace
