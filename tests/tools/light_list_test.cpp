// The light list: the light block written and read back byte for byte with each field where the
// file has it, appended lights pushed onto the front, the block skipped by version, the
// renderer's 40-byte records (lightness step reversed, angles in radians, switched-off lights
// left out, a short write reported), the Edit commands of the light sub tool and the copies a
// placed object brings.
#include "tests/model/model_test_env.h"

#include <windows.h>

#include "colour/colour.h"
#include "interaction/interaction.h"
#include "render/raytrace/raytrace_files.h"

#include <math.h>
#include <string.h>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

LightRecord* NewLight(uint8_t kind, uint8_t flags, int32_t colour, double intensity) {
  LightRecord* l = (LightRecord*)Allocate(sizeof(LightRecord));
  memset(l, 0, sizeof *l);
  l->kind = kind;
  l->flags = flags;
  l->colour = colour;
  l->intensity = intensity;
  l->angle1 = kind == kLightSpot ? 30 : 180;
  l->angle2 = kind == kLightSpot ? 45 : 180;
  return l;
}

// Pushes a light onto the front of the list, as the light tool does.
LightRecord* Push(LightRecord* l) {
  l->next = LightList;
  LightList = l;
  return l;
}

template <typename T>
T At(const std::string& bytes, size_t offset) {
  T v;
  memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

std::vector<double> Intensities() {
  std::vector<double> v;
  for (LightRecord* l = LightList; l; l = l->next) v.push_back(l->intensity);
  return v;
}

class LightList_ : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ClearLightList();
    CurSubTool = 0;
  }
  void TearDown() override {
    ClearLightList();
    CurSubTool = 0;
    ModelTest::TearDown();
  }
  ModelFileScratch file;
};

TEST_F(LightList_, TheBlockIsWrittenFieldByFieldAndReadBackByteForByte) {
  LightRecord* spot = Push(NewLight(kLightSpot, kLightOn | kLightDirectionFixed, 2067, 120));
  spot->position = Vec3{1.5, -2.25, 3};
  spot->direction = Vec3{0, 0.6, -0.8};
  spot->foot = Vec3{1.5, -2.25, 0};
  spot->projected = Vec3{101, 202, 0.5};
  for (int i = 0; i < 24; ++i) spot->reserved[i] = (uint8_t)(i + 1);
  LightRecord* point = Push(NewLight(kLightPoint, 0, 4321, 60));
  point->position = Vec3{7, 8, 9};

  file.BeginWrite();
  ASSERT_EQ(1, SaveLights(0, 1));
  std::string bytes = file.EndWrite();
  ASSERT_EQ(2u + 2u * kLightRecordBytes, bytes.size());
  EXPECT_EQ(2, At<uint16_t>(bytes, 0));
  // the second record: the spot light, each field at its offset
  const size_t r = 2 + kLightRecordBytes;
  EXPECT_EQ(0u, At<uint32_t>(bytes, r)) << "the link slot is written as 0";
  EXPECT_EQ(kLightSpot, (uint8_t)bytes[r + 4]);
  EXPECT_EQ(kLightOn | kLightDirectionFixed, (uint8_t)bytes[r + 5]);
  EXPECT_EQ(2067, At<int32_t>(bytes, r + 6));
  EXPECT_EQ(120.0, At<double>(bytes, r + 10));
  EXPECT_EQ(-2.25, At<double>(bytes, r + 18 + 8));
  EXPECT_EQ(-0.8, At<double>(bytes, r + 42 + 16));
  EXPECT_EQ(30.0, At<double>(bytes, r + 66));
  EXPECT_EQ(45.0, At<double>(bytes, r + 74));
  EXPECT_EQ(1.5, At<double>(bytes, r + 82));
  EXPECT_EQ(24, bytes[r + 106 + 23]);
  EXPECT_EQ(202.0, At<double>(bytes, r + 130 + 8));

  ClearLightList();
  file.BeginRead(bytes);
  LightList = LoadLights(0, 6);
  EXPECT_EQ(0, file.Left());
  file.BeginWrite();
  SaveLights(0, 1);
  EXPECT_EQ(bytes, file.EndWrite()) << "read and written again, the block is the same";
}

TEST_F(LightList_, AppendedLightsArePushedOntoTheFrontOneByOne) {
  Push(NewLight(kLightPoint, kLightOn, 0, 9));  // already in the list
  LightRecord* a = NewLight(kLightPoint, kLightOn, 0, 1);
  LightRecord* b = NewLight(kLightPoint, kLightOn, 0, 2);
  a->next = b;  // a loaded chain in file order: A, B
  AppendLights(a);
  EXPECT_EQ((std::vector<double>{2, 1, 9}), Intensities());
  AppendLights(nullptr);
  EXPECT_EQ(3u, Intensities().size());
}

TEST_F(LightList_, TheBlockIsSkippedByVersion) {
  std::string block("\x02\x00", 2);
  block += std::string(2 * kLightRecordBytes, 'x') + "tail";
  struct Case {
    int version;
    int left;
  } cases[] = {{5, (int)block.size()}, {6, 4}, {14, 4}};
  for (const Case& c : cases) {
    file.BeginRead(block);
    EXPECT_EQ(1, SkipLights(c.version)) << c.version;
    EXPECT_EQ(c.left, file.Left()) << c.version;
  }
}

TEST_F(LightList_, TheRendererGetsEveryLightThatIsOnAsFloats) {
  LightRecord* spot = Push(NewLight(kLightSpot, kLightOn, 2067, 100));  // lightness step 3
  spot->position = Vec3{1, 2, 3};
  spot->direction = Vec3{0, 0, -1};
  Push(NewLight(kLightPoint, 0, 2067, 50));  // off: not written
  LightRecord* point = Push(NewLight(kLightPoint, kLightOn | kLightSelected, 419, 60));
  point->position = Vec3{-4, 5, 6};
  point->direction = Vec3{0.6, 0, -0.8};

  ScratchFolder folder;
  std::string path = folder.File("lampinp.dac");
  HFILE handle = _lcreat(path.c_str(), 0);
  ASSERT_NE(HFILE_ERROR, handle);
  EXPECT_EQ(1, WriteLightsForRenderer((int32_t)handle));
  _lclose(handle);
  std::string bytes = ReadWholeFile(path);
  ASSERT_EQ(2u * sizeof(RendererLight), bytes.size());
  RendererLight first, second;
  memcpy(&first, bytes.data(), sizeof first);
  memcpy(&second, bytes.data() + sizeof first, sizeof second);
  // list order: the point light (newest) first
  EXPECT_EQ(FlipCodeLightness(419), first.colour);
  EXPECT_EQ(60.0f, first.intensity);
  EXPECT_EQ(-4.0f, first.position[0]);
  EXPECT_EQ(0.6f, first.direction[0]);
  EXPECT_NEAR(3.14159265f, first.angle1, 1e-6);
  EXPECT_EQ(2000 + 16 * 20 + 7, second.colour) << "lightness step 3 becomes 16";
  EXPECT_EQ(100.0f, second.intensity);
  EXPECT_EQ(3.0f, second.position[2]);
  EXPECT_EQ(-1.0f, second.direction[2]);
  EXPECT_NEAR(0.5236f, second.angle1, 1e-4);
  EXPECT_NEAR(0.7854f, second.angle2, 1e-4);
}

TEST_F(LightList_, AShortWriteToTheRendererFileIsReported) {
  Push(NewLight(kLightPoint, kLightOn, 0, 60));
  ScratchFolder folder;
  std::string path = folder.File("lampinp.dac");
  WriteWholeFile(path, "");
  HFILE handle = _lopen(path.c_str(), OF_READ);  // writes fail
  ASSERT_NE(HFILE_ERROR, handle);
  EXPECT_EQ(0, WriteLightsForRenderer((int32_t)handle));
  _lclose(handle);
  ClearLightList();
  EXPECT_EQ(1, WriteLightsForRenderer(0)) << "nothing to write succeeds";
}

TEST_F(LightList_, EditCommandsActOnTheLightsOnlyInTheLightSubTool) {
  // flags of three lights (newest first) after each command, starting from: on+selected,
  // off+selected, on
  struct Case {
    int command;
    std::vector<int> flags;
  } cases[] = {
      {kMenuHideSelection, {0x02, 0x02, 0x01}},
      {kMenuHideUnselected, {0x03, 0x03, 0x01}},
      {kMenuAllOpaque, {0x03, 0x03, 0x01}},
      {kMenuSelectAll, {0x07, 0x06, 0x03}},
      {kMenuDeselectAll, {0x05, 0x04, 0x01}},
      {kMenuLastSelection, {0x05, 0x04, 0x01}},
  };
  for (const Case& c : cases) {
    ClearLightList();
    Push(NewLight(kLightPoint, 0x01, 0, 3));
    Push(NewLight(kLightPoint, 0x02, 0, 2));
    Push(NewLight(kLightPoint, 0x03, 0, 1));
    CurSubTool = kSubLight;
    EXPECT_EQ(c.command, LightMenuCommand(c.command));
    std::vector<int> flags;
    for (LightRecord* l = LightList; l; l = l->next) flags.push_back(l->flags);
    EXPECT_EQ(c.flags, flags) << c.command;
  }
  ClearLightList();
  Push(NewLight(kLightPoint, 0x01, 0, 3));
  Push(NewLight(kLightPoint, 0x02, 0, 2));
  Push(NewLight(kLightPoint, 0x03, 0, 1));
  CurSubTool = kSubLight;
  LightMenuCommand(kMenuDeleteSelection);
  EXPECT_EQ((std::vector<double>{3}), Intensities()) << "the selected lights are deleted";
  CurSubTool = 4553;
  LightList->flags = 0x02;
  EXPECT_EQ(kMenuSelectAll, LightMenuCommand(kMenuSelectAll));
  EXPECT_EQ(kMenuHideSelection, LightMenuCommand(kMenuHideSelection));
  EXPECT_EQ(0x02, LightList->flags) << "another sub tool leaves the lights alone";
}

TEST_F(LightList_, PlacedObjectsBringTransformedCopiesOfTheirLights) {
  LightRecord* own = NewLight(kLightSpot, kLightOn, 5, 60);
  own->position = Vec3{1, 0, 2};
  own->foot = Vec3{1, 0, 0};
  own->direction = Vec3{1, 0, 0};
  own->viewStamp = 7;
  // a quarter turn about z, then moved by (10, 20, 0) (row vectors)
  Matrix4 m = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 20, 0, 1}}};
  CopyLightsTransformed(own, &m);
  ASSERT_NE(nullptr, LightList);
  EXPECT_NE(own, LightList);
  EXPECT_NEAR(10, LightList->position.x, 1e-12);
  EXPECT_NEAR(21, LightList->position.y, 1e-12);
  EXPECT_NEAR(2, LightList->position.z, 1e-12);
  EXPECT_NEAR(0, LightList->foot.z, 1e-12);
  EXPECT_NEAR(0, LightList->direction.x, 1e-12);
  EXPECT_NEAR(1, LightList->direction.y, 1e-12);
  EXPECT_EQ(0, LightList->viewStamp);
  EXPECT_EQ(1.0, own->position.x) << "the object's own light is unchanged";
  Free(own);
}

}  // namespace
