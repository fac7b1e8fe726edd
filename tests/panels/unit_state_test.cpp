// The unit state words of model and layout files: what is written without a configuration,
// reading past the words of a configuration with unit types, and damaged lists.
#include "panels/panels.h"

#include "modelfile/modelfile.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

::testing::Environment* const Environment = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("@header \"^<>|~\"\n9003 \"m9003\"\n9008 \"m9008\"\n"
                              "9007 \"m9007\"\n"));

std::string Words(const std::vector<int16_t>& words) {
  return std::string(reinterpret_cast<const char*>(words.data()), words.size() * 2);
}

TEST(UnitState, WithoutConfigurationOnlyTheClosingWordIsWritten) {
  ModelFileScratch file;
  file.BeginWrite();
  SaveUnitState();
  EXPECT_EQ(std::string(2, '\0'), file.EndWrite());
}

TEST(UnitState, WordsOfUnknownUnitTypesAreReadPastExactly) {
  // Two unit types: lengths with two units, angles with one; then the end of the list.
  const std::string words =
      Words({4011, 7, 7, 0x102, 2, 8, 0x103, 3, 0, 4015, 1, 1, 0x201, 1, 0, 0});
  for (int (*read)() : {LoadUnitState, SkipUnitState}) {
    ModelFileScratch file;
    file.BeginRead(words + "tail");
    EXPECT_EQ(1, read());
    EXPECT_EQ(4, file.Left());
    EXPECT_FALSE(ModelReadFailed());
  }
}

TEST(UnitState, EndlessListsAreReportedAsDamaged) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<int16_t> manyUnits = {4011, 1};
  for (int i = 0; i < 300; ++i) manyUnits.insert(manyUnits.end(), {1, 2, 3});
  std::vector<int16_t> manyTypes;
  for (int i = 0; i < 300; ++i) manyTypes.insert(manyTypes.end(), {5, 1, 0});
  const Case cases[] = {{"units", Words(manyUnits)}, {"types", Words(manyTypes)}};
  for (const Case& c : cases) {
    ModelFileScratch file;
    file.BeginRead(c.bytes);
    BoxRecorder boxes;
    EXPECT_EQ(0, LoadUnitState()) << c.name;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.name;
    EXPECT_EQ("m9007", boxes.boxes[0].text) << c.name;
  }
}

}  // namespace
