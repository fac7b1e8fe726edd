// Program-relative paths: resolving paths of the settings against the program folder, turning
// full paths back into program-relative ones, folder tests, and the ini file name.
#include <gtest/gtest.h>

#include "core/core.h"
#include "tests/support/test_support.h"

#include <ctype.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

std::string Folder() { return GetProgramFolder(); }

// The text of a block handed out by the path functions; frees it.
std::string Take(char* block) {
  if (!block) return "(null)";
  std::string s = block;
  Free(block);
  return s;
}

TEST(ProgramFolder, IsTheFolderOfTheProgramFileWithABackslash) {
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, sizeof module);
  std::string folder = Folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_EQ(std::string(module).substr(0, folder.size()), folder);
  EXPECT_EQ(strchr(module + folder.size(), '\\'), nullptr);
}

TEST(ResolvePath, ChoosesThePrefixByTheFormOfThePath) {
  struct Case {
    const char* path;
    int defer, trailing;
    bool fromFolder;     // the expected text is the program folder followed by expect
    const char* expect;  // null: no result
  };
  const Case cases[] = {
      {"Models", 0, 0, true, "Models"},
      {".\\Models", 0, 0, true, "Models"},
      {".\\Models", 1, 0, false, nullptr},
      {"Models", 1, 0, true, "Models"},  // only the .\ form is deferred
      {"Models", 0, 1, true, "Models\\"},
      {".\\Images\\", 0, 1, true, "Images\\"},
      {"C:\\Data", 0, 0, false, "C:\\Data"},
      {"C:\\Data", 0, 1, false, "C:\\Data\\"},
      {"c:\\data\\", 1, 1, false, "c:\\data\\"},
      {"\\\\server\\share\\x", 0, 0, false, "\\\\server\\share\\x"},
      {"\\Root\\x", 0, 0, true, "\\Root\\x"},  // a single backslash is relative here
      {"C:Data", 0, 0, true, "C:Data"},        // not drive-absolute
      {"", 0, 0, true, ""},
      {"cd:\\KxNoSuchFolder\\x", 0, 0, false, "cd:\\KxNoSuchFolder\\x"},
      {"CD:\\KxNoSuchFolder", 0, 1, false, "CD:\\KxNoSuchFolder\\"},
      {nullptr, 0, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "(null)");
    std::string expect = !c.expect ? "(null)" : c.fromFolder ? Folder() + c.expect : c.expect;
    EXPECT_EQ(Take(ResolvePathEx(c.path, nullptr, 0, c.defer, c.trailing)), expect);
  }
  EXPECT_EQ(Take(ResolvePath("Models")), Folder() + "Models");
}

TEST(ResolvePath, WritesIntoTheBufferOnlyWhenTheResultFits) {
  std::string expect = Folder() + "Lib";
  std::vector<char> exact(expect.size() + 1, 'x');
  char* r = ResolvePathTo("Lib", exact.data(), exact.size());
  EXPECT_EQ(r, exact.data());
  EXPECT_EQ(std::string(r), expect);

  std::vector<char> small(expect.size(), 'x');
  r = ResolvePathTo("Lib", small.data(), small.size());
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r, small.data());
  EXPECT_EQ(small[0], 'x');  // the short buffer is left alone
  EXPECT_EQ(Take(r), expect);
}

TEST(MakeProgramRelative, WritesPathsInsideTheProgramFolderFromDotBackslash) {
  std::string folder = Folder();
  std::string lowered = folder;
  for (char& ch : lowered) ch = (char)tolower((unsigned char)ch);
  struct Case {
    std::string path;
    std::string expect;
  };
  const Case cases[] = {
      {folder + "Lib\\x.lib", ".\\Lib\\x.lib"},
      {folder, ".\\"},
      {"Q:\\Other\\x.lib", "Q:\\Other\\x.lib"},
      {"Lib\\x.lib", "Lib\\x.lib"},  // not absolute: copied
      {lowered + "Lib\\x.lib", lowered == folder ? ".\\Lib\\x.lib" : lowered + "Lib\\x.lib"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char buffer[MAX_PATH];
    char* r = MakeProgramRelative(c.path.c_str(), buffer, sizeof buffer);
    EXPECT_EQ(r, buffer);
    EXPECT_EQ(std::string(r), c.expect);
  }
  char tiny[4];
  char* r = MakeProgramRelative((folder + "Lib\\x.lib").c_str(), tiny, sizeof tiny);
  EXPECT_NE(r, tiny);
  EXPECT_EQ(Take(r), ".\\Lib\\x.lib");
  EXPECT_EQ(MakeProgramRelative(nullptr, tiny, sizeof tiny), nullptr);
}

TEST(IsFolder, IgnoresATrailingBackslash) {
  ScratchFolder scratch;
  WriteWholeFile(scratch.File("file.txt"), "x");
  std::string noSlash = scratch.path.substr(0, scratch.path.size() - 1);
  EXPECT_EQ(IsFolder(scratch.path.c_str()), 1);
  EXPECT_EQ(IsFolder(noSlash.c_str()), 1);
  EXPECT_EQ(IsFolder(scratch.File("file.txt").c_str()), 0);
  EXPECT_EQ(IsFolder(scratch.File("missing\\").c_str()), 0);
  EXPECT_EQ(IsFolder("C:\\"), 1);
  EXPECT_EQ(IsFolder(nullptr), 0);
  EXPECT_EQ(IsFolder(""), 0);
  std::string path = scratch.path;
  IsFolder(path.c_str());
  EXPECT_EQ(path, scratch.path);  // left in place
}

TEST(StrDup, CopiesIntoANewBlock) {
  const char text[] = "Kormanex";
  char* copy = StrDup(text);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text);
  EXPECT_STREQ(copy, text);
  Free(copy);
  EXPECT_EQ(StrDup(nullptr), nullptr);
}

TEST(IniFile, NameIsResolvedAndDefaultsToKormanexIniBesideTheProgram) {
  SetIniFile("Other.ini");
  EXPECT_EQ(std::string(GetIniFileName()), Folder() + "Other.ini");
  SetDefaultIniFile(nullptr);
  EXPECT_EQ(std::string(GetIniFileName()), Folder() + "Kormanex.ini");
  SetIniFile("C:\\Settings\\k.ini");
  SetDefaultIniFile("");
  EXPECT_EQ(std::string(GetIniFileName()), Folder() + "Kormanex.ini");
  SetDefaultIniFile("C:\\Settings\\k.ini");
  EXPECT_STREQ(GetIniFileName(), "C:\\Settings\\k.ini");
  SetIniFile(nullptr);
  EXPECT_EQ(GetIniFileName(), nullptr);
}

}  // namespace
