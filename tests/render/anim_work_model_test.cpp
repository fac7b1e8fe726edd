// The model inside the animation work file: written behind the head, the OpenGL word and the
// section offset as the model writer writes a model file of its own, and read back from there
// when a recording continues.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "render/render.h"
#include "tests/modelfile/model_file_env.h"
#include "tests/modelfile/saved_model_support.h"

using namespace model_file_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class AnimWorkModel : public ModelFileTest {};

TEST_F(AnimWorkModel, TheWorkFileHoldsTheModelAsAModelFileOfItsOwn) {
  ScratchFolder scratch;
  Elem(NewSlab(), &ModelHead, Square(1));
  const std::string alone = saved_model_test::SavedModelBytes(
      scratch, kPartModel | kPartTerrain | kPartTexture);
  ASSERT_FALSE(alone.empty());
  AnimWorkHead head;
  memcpy(head.magic, "ANIM", 4);
  memcpy(head.compressorType, "VIDCDIB ", 8);
  head.total = 10;
  head.done = 0;
  head.width = 400;
  head.height = 300;
  head.flags = kWorkRenderStateByOffset | kWorkOpenGL;
  const std::string path = scratch.File("clip.wrk");
  ASSERT_EQ(1, CreateAnimWorkFile(path.c_str(), &head, 0x0102));
  SetModelFile(-1);
  const std::string bytes = ReadWholeFile(path);
  ASSERT_EQ(29 + 4 + 4 + alone.size(), bytes.size());
  EXPECT_TRUE(alone == bytes.substr(37)) << "the model as a file of its own";
  // continuing: the state read past, the model loaded from the file's position
  InitModel();
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  AnimWorkHead read;
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(file, &read, sizeof read, &got, nullptr));
  uint32_t word = 0;
  ASSERT_EQ(1, ReadAnimWorkState(file, &read, &word));
  EXPECT_EQ(0x0102u, word);
  HANDLE own = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &own, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  CloseHandle(file);
  int32_t handle = (int32_t)HandleToLong(own);
  EXPECT_EQ(1, LoadModel(handle));
  CloseModelFileHandle(handle);
  SetModelFile(-1);
  EXPECT_NE(nullptr, ModelHead.child) << "the slab came back";
}

}  // namespace
