// The default name of a new model: "noname.kxm" in the model folder, which is made when it is
// missing; without a folder part when the folder cannot be made or the name would not fit.
#include "shell/shell.h"

#include "core/core.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

class DefaultModelName : public ::testing::Test {
 protected:
  void TearDown() override {
    ModelPath.Set(".\\Models");
    GetDefaultModelName()[0] = 0;
  }
  ScratchFolder scratch;
};

TEST_F(DefaultModelName, AnExistingFolderIsUsed) {
  ModelPath.Set(scratch.path.c_str());
  SetDefaultModelName();
  EXPECT_EQ(std::string(GetDefaultModelName()), scratch.path + "noname.kxm");
}

TEST_F(DefaultModelName, AMissingFolderIsMade) {
  std::string folder = scratch.path + "Models";
  ModelPath.Set(folder.c_str());
  SetDefaultModelName();
  EXPECT_EQ(std::string(GetDefaultModelName()), folder + "\\noname.kxm");
  DWORD a = GetFileAttributesA(folder.c_str());
  ASSERT_NE(a, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(a & FILE_ATTRIBUTE_DIRECTORY);
  RemoveDirectoryA(folder.c_str());
}

TEST_F(DefaultModelName, WithoutAUsableFolderOnlyTheFileNameIsLeft) {
  WriteWholeFile(scratch.File("plain"), "a file, not a folder");
  const std::string cases[] = {
      scratch.path + "missing\\deeper",  // the parent is missing: it cannot be made
      scratch.File("plain"),             // a file stands in its place
      scratch.path + std::string(MAX_PATH, 'f'),  // the name would not fit
  };
  for (const std::string& folder : cases) {
    strcpy(GetDefaultModelName(), "old.kxm");
    ModelPath.Set(folder.c_str());
    SetDefaultModelName();
    EXPECT_STREQ(GetDefaultModelName(), "noname.kxm") << folder;
  }
  EXPECT_EQ(GetFileAttributesA((scratch.path + "missing").c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileA(scratch.File("plain").c_str());
}

}  // namespace
