// The layer table in model and layout files: written and read back with states, per-kind
// bytes and names; a table never looked at is written as reset (every layer shown); a count
// other than 256 is refused and leaves the table as it was.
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

TEST_F(LayerTableTest, AnotherCountIsRefusedAndTheTableStays) {
  ResetLayers();
  strcpy(LayerTable[0].name, "Keep");
  std::string bytes = Saved();
  bytes[0] = 1;  // 257 layers
  bytes[1] = 1;
  BoxRecorder boxes;
  EXPECT_EQ(0, Loaded(bytes));
  EXPECT_FALSE(boxes.boxes.empty());
  EXPECT_STREQ("Keep", LayerTable[0].name);
}

}  // namespace
