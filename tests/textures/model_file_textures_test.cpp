// A damaged texture block inside a whole model file, read through LoadModel over a model in
// force: the file is refused with the damaged-data message, the model stays as it was, the
// library file and the texture folder are untouched and nothing is written outside the folder.
// The sound file then loads.
#include "tests/modelfile/model_file_env.h"
#include "tests/textures/texture_test_env.h"

#include "colour/colour.h"
#include "shell/model_file_service.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace model_file_test;
using texture_test::FilesIn;

namespace {

std::string Strings() {
  std::string s = LoadStringSource();
  for (int n : {9001, 9007, 9670, 9671, 9674, 9675, 9677, 9711, 9730})
    model_test::AddPlaceholderText(&s, n);
  return s;
}

class Env : public StringFileEnvironment {
 public:
  Env() : StringFileEnvironment(Strings()) {}
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Env);

const char kUserBitmap[] = "tiles.bmp";
const int kUserId = 6, kFirstUser = 6;

class ModelFileTextures : public ModelFileTest, public ModelFiles {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    ResetLayers();
    InitColorTables();
    ASSERT_TRUE(CreateDirectoryA(scratch.File("tex").c_str(), nullptr));
    texFolder = scratch.File("tex\\");
    texture_test::ForgetTextureLibrary();
    ASSERT_TRUE(SetTextureLibraryPath(texFolder.c_str()));
    texture_test::BuildTree({0, 1, 2});
    AppendTreeChild(TextureLibrary.tree,
                    texture_test::Surface(kUserId, "MY_TILES", kUserBitmap, kUserBitmap));
    texture_test::SetCounts(kUserId + 1, kFirstUser, 0);
    std::string picture;
    for (int i = 0; i < 3000; ++i) picture += (char)(i * 7 % 251);
    WriteWholeFile(texFolder + kUserBitmap, picture);
    WriteWholeFile(texFolder + "default.bmp", "default picture");
    SetTextureBitmapCopy(0);
    ASSERT_EQ(1, SaveTextureLibrary(nullptr));
    texture_test::ForgetTextureLibrary();
    ASSERT_GT(InitTextureLibrary(nullptr, texFolder.c_str(), nullptr, 1, 0), 0);
  }
  void TearDown() override {
    NewModel();
    ModelNote[0] = 0;
    ResetLayers();
    LoadMode = kLoadModeModel;
    texture_test::ForgetTextureLibrary();
    ModelFileTest::TearDown();
  }
  std::string texFolder;
};

TEST_F(ModelFileTextures, ADamagedTextureBlockIsRefusedAndLeavesModelLibraryAndFolder) {
  BuildSmallModel();
  ShadeTable[7].texture = kUserId;  // the slab's face is in the user's texture
  const int parts = SetSaveParts(kPartModel | kPartTexture);  // the Texture switch of Save As
  const std::string good = SaveBytes(kPartModel | kPartTexture);
  SetSaveParts(parts);
  // the stored texture's node (its name) and the stored bitmap (the last copy of its name)
  const size_t node = good.find("MY_TILES");
  const size_t bitmap = good.rfind(kUserBitmap);
  ASSERT_NE(std::string::npos, node);
  ASSERT_NE(std::string::npos, bitmap);
  ASSERT_LT(node, bitmap);
  const size_t textureEntry = node - 12;  // type word, level, count, id before the name
  const size_t bitmapEntry = bitmap - 2;
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  auto i16 = [](int16_t v) { return std::string((const char*)&v, 2); };
  auto i32 = [](int32_t v) { return std::string((const char*)&v, 4); };
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"an unknown entry type", patched(textureEntry, i16(99))},
      {"a stored texture's id beyond the id range", patched(textureEntry + 8, i32(40000))},
      {"a negative stored texture id", patched(textureEntry + 8, i32(-5))},
      {"a bitmap name that leaves the folder", patched(bitmap, std::string("..\\evil.bmp\0\0\0\0\0", 16))},
      {"a bitmap name with a drive", patched(bitmap, std::string("C:evil.bmp\0\0\0\0\0\0", 16))},
      {"a stored length beyond the file", patched(bitmapEntry + 22, i32(0x7FFFFFF0))},
      {"a picture that unpacks to another length", patched(bitmapEntry + 18, i32(5000))},
      {"the block cut in the picture", good.substr(0, bitmapEntry + 40)},
  };
  const std::string library = ReadWholeFile(texFolder + "Kormanex.tlb");
  const std::vector<std::string> files = FilesIn(texFolder);
  WriteWholeFile(scratch.File("in.kxm"), good);  // the file each load reads
  const std::vector<std::string> scratchFiles = FilesIn(scratch.path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewModel();
    strcpy(ModelNote, "kept");
    BuildSmallModel();
    strcpy(ModelNote, "kept");
    const std::string before = Dump();
    GoOnBoxes boxes;
    EXPECT_EQ(0, Load(c.file));
    EXPECT_GT(boxes.count, 0);
    EXPECT_NE(std::string::npos, boxes.last.find("m90")) << boxes.last;
    EXPECT_EQ(before, Dump());
    EXPECT_STREQ("kept", ModelNote);
    EXPECT_EQ(library, ReadWholeFile(texFolder + "Kormanex.tlb"));
    EXPECT_EQ(files, FilesIn(texFolder));
    EXPECT_EQ(scratchFiles, FilesIn(scratch.path));  // nothing beside the texture folder
    EXPECT_EQ(nullptr, TextureLibrary.tree);
  }
  // the sound file loads, its texture already in the library
  BoxRecorder boxes;
  EXPECT_EQ(1, Load(good));
  EXPECT_EQ(library, ReadWholeFile(texFolder + "Kormanex.tlb"));
}

}  // namespace
