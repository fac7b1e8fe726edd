// The command line: the split into at most four words, the switches and the file word checks
// as a table of lines; a line that ends start-up returns before any window class exists.
// KX_TEST_USES_DISPLAY: the program's frame is shown and takes the foreground; beside the
// tests of the screen it would take their activation and the pointer's moves.
#include "core/core.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(std::string line) {
  char* words[kMaxStartWords];
  int n = SplitCommandLine(line.data(), words);
  return std::vector<std::string>(words, words + n);
}

TEST(CommandLine, WordsAreSplitAtBlanksAndQuotes) {
  EXPECT_EQ((std::vector<std::string>{}), Split(""));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Split("  a   b "));
  EXPECT_EQ((std::vector<std::string>{"my model.kxm", "x"}), Split("\"my model.kxm\" x"));
  // the character written right after a closing quote is lost
  EXPECT_EQ((std::vector<std::string>{"a b", "cd"}), Split("\"a b\"Xcd"));
  EXPECT_EQ((std::vector<std::string>{"open"}), Split("\"open"));
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), Split("1 2 3 4"));
  EXPECT_EQ((std::vector<std::string>{}), Split("1 2 3 4 5")) << "five words: none";
  char* words[kMaxStartWords];
  EXPECT_EQ(0, SplitCommandLine(nullptr, words));
}

struct LineCase {
  const char* line;  // $M an existing model, $L an existing library, $D an exchange file,
                     // $N a model that does not exist, $X a missing .kxm, $O out in a bad folder
  int goesOn;
  int count;
  int batch, convert, navigator, pair, rewrite, lists;
};

class CommandLineTable : public ::testing::Test {
 protected:
  ScratchFolder folder;
  std::string Expand(const char* pattern) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
      if (*p != '$') {
        out += *p;
        continue;
      }
      ++p;
      if (*p == 'M') out += folder.File("house.kxm");
      if (*p == 'L') out += folder.File("parts.lib");
      if (*p == 'D') out += folder.File("pair.kxd");
      if (*p == 'N') out += folder.File("new.kxm");
      if (*p == 'T') out += folder.File("notes.txt");
      if (*p == 'X') out += folder.File("missing.kxm");
    }
    return out;
  }
  void SetUp() override {
    for (const char* name : {"house.kxm", "parts.lib", "notes.txt"}) {
      HANDLE h = CreateFileA(folder.File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             0, nullptr);
      ASSERT_NE(INVALID_HANDLE_VALUE, h);
      CloseHandle(h);
    }
  }
};

TEST_F(CommandLineTable, SwitchesAndFileWords) {
  const LineCase cases[] = {
      {"", 1, 0, 0, 0, 0, 0, 0, 0},
      {"1 2 3 4 5", 1, 0, 0, 0, 0, 0, 0, 0},
      {"$M", 1, 1, 0, 0, 0, 0, 0, 0},
      {"/o $M", 1, 1, 0, 0, 1, 0, 0, 0},
      {"-O $M", 1, 1, 0, 0, 1, 0, 0, 0},
      {"/ir5", 1, 0, 0, 0, 0, 0, 0, 5},
      {"/IR7 $M", 1, 1, 0, 0, 0, 0, 0, 7},
      {"/ir9", 0, 0, 0, 0, 0, 0, 0, 0},
      {"/i", 0, 0, 0, 0, 0, 0, 0, 0},
      {"/x", 0, 0, 0, 0, 0, 0, 0, 0},
      {"/c $M", 1, 1, 1, 1, 0, 0, 0, 0},
      {"/c $M out.kxd", 1, 2, 1, 1, 0, 0, 0, 0},
      {"/c $L", 0, 1, 1, 1, 0, 0, 0, 0},
      {"/c", 0, 0, 1, 1, 0, 0, 0, 0},
      {"/rl $L", 1, 1, 1, 0, 0, 0, 1, 0},
      {"/rl $M", 0, 1, 1, 0, 0, 0, 1, 0},
      {"$L", 0, 1, 0, 0, 0, 0, 0, 0},
      {"$T", 0, 1, 0, 0, 0, 0, 0, 0},
      {"$X", 0, 1, 0, 0, 0, 0, 0, 0},
      {"/o", 1, 0, 0, 0, 1, 0, 0, 0},
      {"/l $D $N", 1, 0, 0, 0, 0, 1, 0, 0},
      {"/l $D $M", 1, 1, 0, 0, 0, 1, 0, 0},
      {"/l $M $M", 0, 1, 0, 0, 0, 1, 0, 0},
      {"/l $D", 0, 0, 0, 0, 0, 1, 0, 0},
  };
  for (const LineCase& c : cases) {
    std::string line = Expand(c.line);
    StartArgs a;
    SCOPED_TRACE(c.line);
    ASSERT_EQ(c.goesOn, ParseStartArgs(line.data(), &a));
    if (!c.goesOn) continue;
    EXPECT_EQ(c.count, a.count);
    EXPECT_EQ(c.batch, a.batch);
    EXPECT_EQ(c.convert, a.convert);
    EXPECT_EQ(c.navigator, a.openNavigator);
    EXPECT_EQ(c.pair, a.exchangePair);
    EXPECT_EQ(c.rewrite, a.rewriteLibrary);
    EXPECT_EQ(c.lists, a.optionLists);
  }
}

TEST_F(CommandLineTable, AnExchangePairKeepsBothNames) {
  std::string line = Expand("/l $D $N");
  StartArgs a;
  ASSERT_EQ(1, ParseStartArgs(line.data(), &a));
  EXPECT_EQ(folder.File("pair.kxd"), a.exchangeFile);
  EXPECT_EQ(folder.File("new.kxm"), a.exchangeModel);
  EXPECT_EQ(1, a.pairModelMissing) << "a missing model gives an ordinary start under its name";
}

// Lines that end start-up return 0 before any window class is registered.
TEST_F(CommandLineTable, ALineThatEndsStartUpMakesNoWindow) {
  for (const char* pattern : {"/x", "/ir9", "$L", "/rl $M", "$X", "/c"}) {
    std::string line = Expand(pattern);
    SCOPED_TRACE(pattern);
    EXPECT_EQ(0, RunProgram(GetModuleHandleA(nullptr), line.data(), SW_SHOW));
    WNDCLASSA wc;
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), kFrameClassName, &wc));
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), kViewClassName, &wc));
    EXPECT_EQ(nullptr, FindOwnWindow(kFrameClassName));
    EXPECT_EQ(nullptr, MainFrameWindow);
  }
}

}  // namespace
