// The trace file: its name in the root folder, CR LF lines, truncation by the first line of a
// run, the category masks from SetTraceMask and from the ini file, the entry and exit lines of
// nested operations, and lines longer than the shared line buffer.
#include <gtest/gtest.h>

#include "core/core.h"
#include "tests/support/test_support.h"

#include <stdio.h>

#include <string>

namespace {

// The text of a trace file as written: every line feed preceded by a carriage return.
std::string WithCrLf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void SetMaskOptions(uint32_t v, uint32_t vuser, uint32_t d, uint32_t duser) {
  VTrace.Set(v);
  VuserTrace.Set(vuser);
  DTrace.Set(d);
  DuserTrace.Set(duser);
}

// Each test starts the trace facility on a scratch folder with file tracing on, window
// tracing off and every trace mask option 0.
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMaskOptions(0, 0, 0, 0);
    InitTrace(GetModuleHandleA(nullptr), scratch.path.c_str());
    SetFileTrace(1);
    SetWindowTrace(0);
    SetTraceMask(0);
    ResetTraceIndent();
  }
  void TearDown() override {
    ExitTrace();
    SetMaskOptions(0, 0, 0, 0);
    ResetTraceIndent();
  }
  std::string TraceFile() const { return ReadWholeFile(scratch.File("Kormanex.trc")); }

  ScratchFolder scratch;
};

}  // namespace

TEST_F(TraceTest, FileNameIsInTheRootFolderAndNotCreatedYet) {
  ASSERT_NE(GetTraceFileName(), nullptr);
  EXPECT_EQ(std::string(GetTraceFileName()), scratch.File("Kormanex.trc"));
  EXPECT_FALSE(FileExists(scratch.File("Kormanex.trc")));

  // a folder without its backslash gets one
  std::string bare = scratch.path.substr(0, scratch.path.size() - 1);
  InitTrace(GetModuleHandleA(nullptr), bare.c_str());
  EXPECT_EQ(std::string(GetTraceFileName()), scratch.File("Kormanex.trc"));

  // no folder: the folder of the program file
  char exe[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string folder(exe, n);
  folder = folder.substr(0, folder.rfind('\\') + 1);
  InitTrace(GetModuleHandleA(nullptr), nullptr);
  EXPECT_EQ(std::string(GetTraceFileName()), folder + "Kormanex.trc");

  ExitTrace();
  EXPECT_EQ(GetTraceFileName(), nullptr);
}

TEST_F(TraceTest, LinesEndWithCrLf) {
  TraceToFile("first\n");
  TraceToFile("second %d\nthird %s\n", 2, "x");
  TraceMasked(0, "\nafter an empty line\n");
  TracePrintf("printf %03d\n", 7);
  TraceToFile("no line feed");
  EXPECT_EQ(TraceFile(),
            "first\r\nsecond 2\r\nthird x\r\n\r\nafter an empty line\r\nprintf 007\r\nno line feed");
}

TEST_F(TraceTest, FirstLineOfARunTruncatesTheFile) {
  // a file left by an earlier run
  WriteWholeFile(scratch.File("Kormanex.trc"), "line of an earlier run\r\n");
  InitTrace(GetModuleHandleA(nullptr), scratch.path.c_str());
  EXPECT_EQ(TraceFile(), "line of an earlier run\r\n");  // not touched before the first line
  TraceToFile("first run\n");
  TraceToFile("first run again\n");
  EXPECT_EQ(TraceFile(), "first run\r\nfirst run again\r\n");

  // the second run
  ExitTrace();
  InitTrace(GetModuleHandleA(nullptr), scratch.path.c_str());
  TraceToFile("second run\n");
  EXPECT_EQ(TraceFile(), "second run\r\n");
}

TEST_F(TraceTest, FileMaskNeedsEveryBitOfTheLine) {
  struct Case {
    uint32_t enabled;
    uint32_t line;
    bool printed;
  };
  const Case cases[] = {
      {0x0, 0x0, true},        {0xFFFFFFFF, 0x0, true}, {0x0, 0x1, false},
      {0x6, 0x6, true},        {0x2, 0x6, false},       {0x4, 0x6, false},
      {0xF, 0x6, true},        {0x6, 0x2, true},        {0x80000000, 0x80000000, true},
      {0x7FFFFFFF, 0x80000001, false},
  };
  std::string expected;
  for (const Case& c : cases) {
    SetTraceMask(c.enabled);
    char text[64];
    snprintf(text, sizeof text, "enabled %x line %x\n", (unsigned)c.enabled, (unsigned)c.line);
    TraceMasked(c.line, "%s", text);
    TraceIndented(c.line, -1, "%s", text);
    TraceAtIndent(c.line, 0, "%s", text);
    if (c.printed) expected += std::string(text) + "  " + text + text;
  }
  EXPECT_EQ(TraceFile(), WithCrLf(expected));
}

TEST_F(TraceTest, FileTracingOffPrintsNothing) {
  EXPECT_EQ(SetFileTrace(0), 1);
  EXPECT_EQ(SetFileTrace(0), 0);
  TraceToFile("a\n");
  TraceMasked(0, "b\n");
  TracePrintf("c\n");
  EXPECT_EQ(TraceIndented(0, 0, "d\n"), -1);
  EXPECT_EQ(GetTraceIndent(), 2);
  EXPECT_FALSE(FileExists(scratch.File("Kormanex.trc")));
  EXPECT_EQ(SetFileTrace(1), 0);
  TraceToFile("e\n");
  EXPECT_EQ(TraceFile(), "e\r\n");
}

TEST_F(TraceTest, SwitchesChangeOnlyWithAFileNameOrWindowClass) {
  ExitTrace();
  EXPECT_EQ(SetFileTrace(0), 1);  // no trace file name: unchanged
  EXPECT_EQ(SetFileTrace(0), 1);
  EXPECT_EQ(SetWindowTrace(1), 0);  // no window class: unchanged
  EXPECT_EQ(SetWindowTrace(1), 0);
  TraceToFile("nowhere\n");  // no file name: nothing, and no failure
  EXPECT_EQ(TraceAtIndent(0, 2, "nowhere\n"), -1);
  InitTrace(GetModuleHandleA(nullptr), scratch.path.c_str());
  EXPECT_EQ(SetFileTrace(0), 1);
  EXPECT_EQ(SetFileTrace(1), 0);
  EXPECT_EQ(SetWindowTrace(1), 0);
  EXPECT_EQ(SetWindowTrace(0), 1);
  EXPECT_FALSE(FileExists(scratch.File("Kormanex.trc")));
}

TEST_F(TraceTest, SetTraceMaskReturnsTheOldMask) {
  EXPECT_EQ(SetTraceMask(0x12), 0u);
  EXPECT_EQ(SetTraceMask(0xFFFFFFFF), 0x12u);
  EXPECT_EQ(SetTraceMask(0), 0xFFFFFFFFu);
}

TEST_F(TraceTest, MasksComeFromTheTraceOptions) {
  SetMaskOptions(0x1, 0x10, 0x6, 0x100);
  SetTraceMasks();
  EXPECT_EQ(SetTraceMask(0), 0x11u);  // VTrace | VuserTrace
  EXPECT_EQ(SetWindowTrace(1), 0);
  EXPECT_EQ(GetWindowTraceMask(), 0x106u);  // DTrace | DuserTrace
  SetWindowTrace(0);
  EXPECT_EQ(GetWindowTraceMask(), 0u);  // window tracing off

  // InitTrace reads them too
  InitTrace(GetModuleHandleA(nullptr), scratch.path.c_str());
  EXPECT_EQ(SetTraceMask(0), 0x11u);

  SetMaskOptions(0, 0, 0, 0);
  SetTraceMasks();
  EXPECT_EQ(SetTraceMask(0), 0u);
  SetWindowTrace(1);
  EXPECT_EQ(GetWindowTraceMask(), 0u);
  SetWindowTrace(0);

  // only while initialised
  SetTraceMask(0x55);
  SetMaskOptions(0x1, 0x10, 0x6, 0x100);
  ExitTrace();
  SetTraceMasks();
  EXPECT_EQ(SetTraceMask(0), 0x55u);
}

TEST_F(TraceTest, EntryAndExitLinesOfNestedOperations) {
  struct Step {
    int level;
    const char* text;
    int result;
    const char* line;  // as written to the file
  };
  const Step steps[] = {
      {0, "enter", 5, "> enter"},
      {0, "inner", 8, "   > inner"},
      {-1, "plain", 8, "        plain"},
      {8, "inner done", 5, "   < inner done"},
      {5, "done", 2, "< done"},
      {1, "below the start", 2, "< below the start"},  // never below 2
      {-1, "plain at 2", 2, "  plain at 2"},
  };
  std::string expected;
  for (const Step& s : steps) {
    EXPECT_EQ(TraceIndented(0, s.level, "%s\n", s.text), s.result) << s.text;
    EXPECT_EQ(GetTraceIndent(), s.result) << s.text;
    expected += std::string(s.line) + "\r\n";
  }
  EXPECT_EQ(TraceFile(), expected);
}

TEST_F(TraceTest, IndentedLineNotPrintedChangesNothing) {
  SetTraceMask(0x1);
  EXPECT_EQ(TraceIndented(0x1, 0, "in\n"), 5);
  EXPECT_EQ(TraceIndented(0x2, 0, "masked\n"), -1);
  EXPECT_EQ(TraceIndented(0x2, 5, "masked\n"), -1);
  EXPECT_EQ(GetTraceIndent(), 5);
  SetFileTrace(0);
  EXPECT_EQ(TraceIndented(0, 0, "off\n"), -1);
  EXPECT_EQ(GetTraceIndent(), 5);
  SetFileTrace(1);
  ResetTraceIndent();
  EXPECT_EQ(GetTraceIndent(), 2);
  EXPECT_EQ(TraceFile(), "> in\r\n");
}

TEST_F(TraceTest, TraceAtIndent) {
  SetTraceMask(0x4);
  TraceIndented(0, 0, "enter\n");  // current indent 5
  EXPECT_EQ(TraceAtIndent(0, 0, "at 0\n"), 0);
  EXPECT_EQ(TraceAtIndent(0, 3, "at 3\n"), 3);
  EXPECT_EQ(TraceAtIndent(0x4, -1, "at the current\n"), 5);
  EXPECT_EQ(TraceAtIndent(0x8, 1, "masked\n"), -1);
  SetFileTrace(0);
  EXPECT_EQ(TraceAtIndent(0, 1, "mask 0 with file tracing off\n"), 1);
  EXPECT_EQ(TraceAtIndent(0x4, 1, "mask 4 with file tracing off\n"), -1);
  EXPECT_EQ(GetTraceIndent(), 5);  // kept
  EXPECT_EQ(TraceFile(),
            "> enter\r\nat 0\r\n   at 3\r\n     at the current\r\n mask 0 with file tracing off\r\n");
}

TEST_F(TraceTest, OverlongLineIsCutAndStaysCrLf) {
  // 5000 characters with a line feed in every third place: cut to the line buffer, and the
  // carriage returns the file writer adds must not run past it
  std::string big;
  for (int i = 0; i < 5000; ++i) big += i % 3 == 2 ? '\n' : (char)('a' + i % 26);
  TraceToFile("%s", big.c_str());
  TraceToFile("after\n");
  std::string kept = big.substr(0, kTraceLineSize - 1);
  EXPECT_EQ(TraceFile(), WithCrLf(kept) + "after\r\n");

  // nothing but line feeds: every one gets its carriage return
  InitTrace(GetModuleHandleA(nullptr), scratch.path.c_str());
  TraceMasked(0, "%s", std::string(5000, '\n').c_str());
  std::string crlf;
  for (size_t i = 0; i < kTraceLineSize - 1; ++i) crlf += "\r\n";
  EXPECT_EQ(TraceFile(), crlf);

  // an indented line is cut the same way
  InitTrace(GetModuleHandleA(nullptr), scratch.path.c_str());
  EXPECT_EQ(TraceIndented(0, -1, "%s", big.c_str()), 2);
  EXPECT_EQ(TraceFile(), WithCrLf("  " + big.substr(0, kTraceLineSize - 3)));
}

TEST_F(TraceTest, LineThatCannotBeWrittenIsDropped) {
  std::string folder = scratch.path + "later\\";
  InitTrace(GetModuleHandleA(nullptr), folder.c_str());
  TraceToFile("dropped\n");  // the folder does not exist yet
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  WriteWholeFile(folder + "Kormanex.trc", "line of an earlier run\r\n");
  TraceToFile("first written\n");  // still the run's first line: truncates
  EXPECT_EQ(ReadWholeFile(folder + "Kormanex.trc"), "first written\r\n");
  DeleteFileA((folder + "Kormanex.trc").c_str());
  RemoveDirectoryA(folder.c_str());
}
