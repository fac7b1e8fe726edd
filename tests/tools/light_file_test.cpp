// The light list in model files: the 155-byte records, selected lights only, the bits cleared
// on reading, versions without lights, and another file made current for the duration.
#include "tools/tools.h"

#include "modelfile/modelfile.h"
#include "tests/support/test_support.h"

#include <string.h>

#include <string>

namespace {

LightRecord* AddLight(uint8_t flags, double intensity) {
  LightRecord* l = (LightRecord*)Allocate(sizeof(LightRecord));
  memset(l, 0, sizeof *l);
  l->kind = 2;
  l->flags = flags;
  l->colour = 0x1234;
  l->intensity = intensity;
  l->position = Vec3{1, 2, 3};
  l->angle2 = 30;
  l->viewStamp = 0x1209;  // the view generation counts past a byte
  l->next = LightList;
  LightList = l;
  return l;
}

class LightFile : public ::testing::Test {
 protected:
  void SetUp() override { ClearLightList(); }
  void TearDown() override { ClearLightList(); }
  ModelFileScratch file;
};

TEST_F(LightFile, AllOrSelectedLightsAreWrittenAsRecords) {
  AddLight(0x01, 1.0);
  AddLight(0x03, 2.0);
  AddLight(0x05, 3.0);
  struct Case {
    int all;
    uint16_t count;
  };
  for (const Case& c : {Case{1, 3}, Case{0, 1}}) {
    file.BeginWrite();
    EXPECT_EQ(1, SaveLights(0, c.all));
    std::string bytes = file.EndWrite();
    ASSERT_EQ(2u + 155u * c.count, bytes.size());
    uint16_t count;
    memcpy(&count, bytes.data(), 2);
    EXPECT_EQ(c.count, count);
    EXPECT_EQ(2, bytes[2 + 4]);  // the kind behind the pointer slot
    EXPECT_EQ(0, bytes[2 + 154]);  // no view generation: the light is projected again
  }
}

TEST_F(LightFile, ReadLightsKeepTheFileOrderAndLoseTheSelection) {
  AddLight(0x01, 1.0);
  AddLight(0x47, 2.0);  // first in the list
  file.BeginWrite();
  SaveLights(0, 1);
  std::string bytes = file.EndWrite();
  ClearLightList();
  file.BeginRead(bytes);
  LightRecord* read = LoadLights(0, 14);
  EXPECT_EQ(0, file.Left());
  ASSERT_NE(nullptr, read);
  ASSERT_NE(nullptr, read->next);
  EXPECT_EQ(nullptr, read->next->next);
  EXPECT_EQ(2.0, read->intensity);
  EXPECT_EQ(0x41, read->flags);
  EXPECT_EQ(0, read->viewStamp);
  EXPECT_EQ(3.0, read->position.z);
  EXPECT_EQ(30.0, read->angle2);
  EXPECT_EQ(0x1234, read->colour);
  LightRecord* second = read->next;
  AppendLights(read);  // each pushed onto the front: the file order ends up reversed
  EXPECT_EQ(second, LightList);
  EXPECT_EQ(read, LightList->next);
  EXPECT_EQ(nullptr, read->next);
}

TEST_F(LightFile, VersionsBeforeSixHaveNoLightsAndAnotherFileIsPutBack) {
  file.BeginRead(std::string("\x01\x00", 2));
  EXPECT_EQ(nullptr, LoadLights(0, 5));
  EXPECT_EQ(2, file.Left());

  ScratchFolder other;
  int32_t handle = CreateModelFileHandle(other.File("l.kxm").c_str());
  int32_t current = GetModelFile();
  AddLight(0x01, 1.0);
  EXPECT_EQ(1, SaveLights(handle, 1));
  EXPECT_EQ(current, GetModelFile());
  CloseModelFileHandle(handle);
  EXPECT_EQ(2u + 155u, ReadWholeFile(other.File("l.kxm")).size());
}

}  // namespace
