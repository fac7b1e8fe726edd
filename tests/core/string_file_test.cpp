// The numbered string file: lookups of the first and second text across the 256-byte reads of
// the lookup, missing and out-of-range numbers, records split into label and tail, marked
// lines of the second text, formatting that takes over its block, dialog texts by number, the
// header check, and the string file the build produces.
#include <gtest/gtest.h>

#include "core/core.h"
#include "core/string_compiler.h"
#include "tools/outline_edit.h"
#include "tools/solid_tools.h"
#include "tests/support/test_support.h"

#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char kNull[] = "<null>";
const char kSeparators[] = "^{}*|";  // centre, emphasis start and end, line marker, label

// Takes over a text block from the lookups: its contents (kNull for null), block freed.
std::string Take(char* text) {
  if (!text) return kNull;
  std::string s(text);
  Free(text);
  return s;
}

int LiveBlocks() {
  int n = 0;
  for (BlockHeader* h = AllocChainHead; h; h = h->link) ++n;
  return n;
}

bool IsLiveBlock(const void* p) {
  for (BlockHeader* h = AllocChainHead; h; h = h->link)
    if ((const char*)h + kBlockHeaderSize == p) return true;
  return false;
}

// Letters a-z repeated from a start letter: texts whose every position is checked.
std::string Pattern(size_t n, int start = 0) {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = (char)('a' + (start + i) % 26);
  return s;
}

const size_t kLengths[] = {1, 254, 255, 256, 257, 300, 511, 512, 513, 1000};
int LengthNumber(size_t k) { return 1000 + (int)k; }

std::vector<StringEntry> FixtureEntries() {
  std::vector<StringEntry> e = {
      {0, "zero", ""},
      {1, "one", "second of one"},
      {9999, "last", "last second"},
      // empty texts
      {20, "", "fallback text"},
      {21, "", ""},
      {22, "first only", ""},
      // labels and tails
      {30, "word   |tail", ""},
      {31, "word   |   tail  ", ""},
      {32, "no separator  ", ""},
      {33, "|only tail", ""},
      {34, "   |   ", ""},
      {35, "a|b|c", ""},
      // marked lines of the second text
      {40, "lines", "plain one\n* marked one\nplain two\n*marked two\nnot * marked\n*   spaced"},
      {41, "lines", "* only\n* marked"},
      {42, "lines", "no markers here\nat all"},
      {43, "lines", "a\n*b\n"},
      {44, "lines", "*first line marked\nrest"},
      {45, "lines", "x*y\n *z"},
      // formats
      {50, "Error code %1", ""},
      {51, "100% sure", ""},
      {52, "%2 of %1", ""},
      // dialog texts (base 200 and 600)
      {150, "Below the base", ""},
      {200, "Dialog caption", ""},
      {201, "First control", ""},
      {250, "Own number", ""},
      {299, "Control ninety-nine", ""},
      {601, "Six hundred one", ""},
      // a long first text followed by a long second text
      {2000, Pattern(300), Pattern(600, 7)},
  };
  for (size_t k = 0; k < sizeof kLengths / sizeof kLengths[0]; ++k)
    e.push_back({LengthNumber(k), Pattern(kLengths[k]), "after " + std::to_string(kLengths[k])});
  return e;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string ExeFolder() {
  char exe[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string s(exe, n);
  return s.substr(0, s.rfind('\\') + 1);
}

// Makes a folder the current one for as long as it lives.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& path) {
    GetCurrentDirectoryA(sizeof old_, old_);
    ok_ = SetCurrentDirectoryA(path.c_str()) != 0;
  }
  ~CurrentFolder() { SetCurrentDirectoryA(old_); }
  bool ok() const { return ok_; }

 private:
  char old_[MAX_PATH];
  bool ok_;
};

// The fixture file is written as Kormanex.str into a scratch folder made current; the test
// program's own folder must not hold one, since the lookup searches there first.
class StringFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetFileAttributesA((ExeFolder() + kStringFileName).c_str()), INVALID_FILE_ATTRIBUTES)
        << "a string file beside the test program would be found before the fixture";
    WriteBytes(scratch.File(kStringFileName), BuildStringFile(FixtureEntries(), kSeparators));
    cwd.reset(new CurrentFolder(scratch.path));
    ASSERT_TRUE(cwd->ok());
  }
  void TearDown() override { cwd.reset(); }

  ScratchFolder scratch;
  std::unique_ptr<CurrentFolder> cwd;
};

}  // namespace

TEST_F(StringFileTest, TextsAcrossThe256ByteReads) {
  for (size_t k = 0; k < sizeof kLengths / sizeof kLengths[0]; ++k) {
    int number = LengthNumber(k);
    SCOPED_TRACE("first text of " + std::to_string(kLengths[k]) + " characters");
    EXPECT_EQ(Take(GetStringText(number)), Pattern(kLengths[k]));
    EXPECT_EQ(Take(GetStringText2(number)), "after " + std::to_string(kLengths[k]));
    EXPECT_EQ(Take(GetMessageText(number)), Pattern(kLengths[k]));
    HFILE file = OpenStringFile();
    ASSERT_GT(file, 0);
    EXPECT_EQ(ReadStringRecord(file, number, nullptr, 0, nullptr, nullptr), (int)kLengths[k] + 1);
    CloseStringFile(file);
  }
  EXPECT_EQ(Take(GetStringText(2000)), Pattern(300));
  EXPECT_EQ(Take(GetStringText2(2000)), Pattern(600, 7));
}

TEST_F(StringFileTest, FirstAndLastNumbers) {
  EXPECT_EQ(Take(GetStringText(0)), "zero");
  EXPECT_EQ(Take(GetStringText(1)), "one");
  EXPECT_EQ(Take(GetStringText2(1)), "second of one");
  EXPECT_EQ(Take(GetStringText(9999)), "last");
  EXPECT_EQ(Take(GetStringText2(9999)), "last second");
  EXPECT_EQ(std::string(StringSeparators, 5), kSeparators);
}

TEST_F(StringFileTest, EmptyTexts) {
  struct Case {
    int number;
    const char* first;
    const char* second;
    const char* message;
  };
  const Case cases[] = {
      {20, kNull, "fallback text", "fallback text"},  // the message falls back to the second
      {21, kNull, kNull, kNull},
      {22, "first only", kNull, "first only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Take(GetStringText(c.number)), c.first);
    EXPECT_EQ(Take(GetStringText2(c.number)), c.second);
    EXPECT_EQ(Take(GetMessageText(c.number)), c.message);
    EXPECT_EQ(Take(GetStringLabel(c.number)), c.first);
  }
}

TEST_F(StringFileTest, NumbersWithoutTextsGiveNull) {
  for (int number : {-1, -100000, 5, 9998, 10000, 10001, 0x7fffffff}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(Take(GetStringText(number)), kNull);
    EXPECT_EQ(Take(GetStringText2(number)), kNull);
    EXPECT_EQ(Take(GetStringLabel(number)), kNull);
    EXPECT_EQ(Take(GetStringText2Lines(number)), kNull);
    EXPECT_EQ(Take(GetStringText2Plain(number)), kNull);
    EXPECT_EQ(Take(GetMessageText(number)), kNull);
  }
}

TEST_F(StringFileTest, MissingFileGivesNull) {
  ScratchFolder empty;
  CurrentFolder there(empty.path);
  ASSERT_TRUE(there.ok());
  EXPECT_EQ(OpenStringFile(), 0);
  EXPECT_EQ(Take(GetStringText(1)), kNull);
  EXPECT_EQ(Take(GetStringText2(1)), kNull);
}

TEST_F(StringFileTest, DamagedRecordsGiveNull) {
  std::vector<uint8_t> bytes =
      BuildStringFile({{1, "one", ""}, {61, "truncated", "second"}}, kSeparators);
  // number 60 points past the end of the file; the record of 61 loses its zero bytes
  uint32_t past = (uint32_t)bytes.size() + 100;
  for (int b = 0; b < 4; ++b) bytes[30 + 4 * 60 + b] = (uint8_t)(past >> (8 * b));
  bytes.resize(bytes.size() - 8);  // "second\0" and the zero after "truncated"
  WriteBytes(scratch.File(kStringFileName), bytes);

  EXPECT_EQ(Take(GetStringText(1)), "one");
  for (int number : {60, 61}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(Take(GetStringText(number)), kNull);
    EXPECT_EQ(Take(GetStringText2(number)), kNull);
    HFILE file = OpenStringFile();
    ASSERT_GT(file, 0);
    char buffer[64];
    EXPECT_EQ(ReadStringRecord(file, number, buffer, sizeof buffer, nullptr, nullptr), 0);
    CloseStringFile(file);
  }
}

TEST_F(StringFileTest, ReadStringRecordCopiesAndSplits) {
  struct Case {
    int number;
    int size;          // buffer size; 0: no buffer
    bool wantLabel, wantTail;
    int result;
    const char* buffer;  // the buffer's text afterwards (its first part after a split)
    const char* label;
    const char* tail;
  };
  const char* untouched = "ZZZZZZZZ";
  const Case cases[] = {
      {1, 4, false, false, 4, "one", kNull, kNull},
      {1, 3, false, false, 4, untouched, kNull, kNull},  // buffer too small: not copied
      {1, 0, false, false, 4, untouched, kNull, kNull},
      {1, 64, true, true, 4, "one", "one", kNull},        // no separator: all label
      {30, 64, true, true, 13, "word", "word", "tail"},
      {30, 13, true, true, 13, "word", "word", "tail"},   // exactly the size needed
      {30, 12, true, true, 13, untouched, kNull, kNull},
      {30, 64, true, false, 13, "word", "word", kNull},
      {30, 64, false, true, 13, "word", kNull, "tail"},
      {31, 64, true, true, 18, "word", "word", "tail  "},
      {32, 64, true, true, 15, "no separator  ", "no separator  ", kNull},
      {33, 64, true, true, 11, "", kNull, "only tail"},
      {34, 64, true, true, 8, "", kNull, kNull},
      {35, 64, true, true, 6, "a", "a", "b|c"},
      {0, 64, true, true, 5, "zero", "zero", kNull},
      {9999, 64, true, true, 5, "last", "last", kNull},
      // nothing to read: 0, and label and tail cleared
      {20, 64, true, true, 0, untouched, kNull, kNull},
      {5, 64, true, true, 0, untouched, kNull, kNull},
      {10000, 64, true, true, 0, untouched, kNull, kNull},
      {-1, 64, true, true, 0, untouched, kNull, kNull},
  };
  HFILE file = OpenStringFile();
  ASSERT_GT(file, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE("number " + std::to_string(c.number) + " size " + std::to_string(c.size));
    char buffer[64];
    memset(buffer, 0, sizeof buffer);
    memcpy(buffer, untouched, strlen(untouched));
    char dummy;
    char* label = &dummy;
    char* tail = &dummy;
    int result = ReadStringRecord(file, c.number, c.size ? buffer : nullptr, c.size,
                                  c.wantLabel ? &label : nullptr, c.wantTail ? &tail : nullptr);
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(buffer, c.buffer);
    if (c.wantLabel) {
      EXPECT_EQ(label ? std::string(label) : kNull, c.label);
      if (label) {
        EXPECT_EQ(label, buffer);  // the label is the buffer itself
      }
    }
    if (c.wantTail) {
      EXPECT_EQ(tail ? std::string(tail) : kNull, c.tail);
      if (tail) {
        EXPECT_TRUE(tail > buffer && tail < buffer + sizeof buffer);
      }
    }
  }
  CloseStringFile(file);
}

TEST_F(StringFileTest, ReadStringRecordRefusesBadHandles) {
  char buffer[64] = "untouched";
  for (HFILE bad : {0, -1}) {
    char dummy;
    char* label = &dummy;
    char* tail = &dummy;
    EXPECT_EQ(ReadStringRecord(bad, 1, buffer, sizeof buffer, &label, &tail), 0) << bad;
    EXPECT_EQ(label, nullptr);
    EXPECT_EQ(tail, nullptr);
    EXPECT_STREQ(buffer, "untouched");
  }
}

TEST_F(StringFileTest, GetStringLabel) {
  struct Case {
    int number;
    const char* label;
  };
  const Case cases[] = {
      {30, "word"},  // "word   |tail"
      {31, "word"},
      {32, "no separator  "},  // no separator: the whole first text
      {33, kNull},
      {34, kNull},
      {35, "a"},
      {1, "one"},
      {20, kNull},
  };
  for (const Case& c : cases) EXPECT_EQ(Take(GetStringLabel(c.number)), c.label) << c.number;
}

TEST_F(StringFileTest, MarkedLinesOfTheSecondText) {
  struct Case {
    int number;
    const char* lines;  // GetStringText2Lines
    const char* plain;  // GetStringText2Plain
  };
  const Case cases[] = {
      {40, "plain one\nplain two\nnot * marked\n", "marked one\nmarked two\nspaced"},
      {41, kNull, "only\nmarked"},
      {42, "no markers here\nat all", kNull},
      {43, "a\n", "b"},
      {44, "rest", "first line marked"},
      {45, "x*y\n *z", kNull},  // a marker counts only at the start of a line
      {1, "second of one", kNull},
      {22, kNull, kNull},  // no second text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Take(GetStringText2Lines(c.number)), c.lines);
    EXPECT_EQ(Take(GetStringText2Plain(c.number)), c.plain);
  }
}

TEST_F(StringFileTest, FormatStringIdTakesOverTheBlock) {
  int before = LiveBlocks();
  char* format = GetStringText(50);
  ASSERT_NE(format, nullptr);
  char* text = FormatStringId(format, 'd', 42);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text, format);
  EXPECT_FALSE(IsLiveBlock(format));  // the format was freed
  EXPECT_TRUE(IsLiveBlock(text));
  EXPECT_STREQ(text, "Error code 42");
  Free(text);

  text = FormatStringId(GetStringText(52), 'sd', "abc", 7);
  EXPECT_EQ(Take(text), "7 of abc");
  EXPECT_EQ(LiveBlocks(), before);
}

TEST_F(StringFileTest, FormatStringIdWithNothingToFillReturnsTheFormat) {
  int before = LiveBlocks();
  for (int number : {51, 1}) {
    char* format = GetStringText(number);
    ASSERT_NE(format, nullptr);
    std::string original(format);
    char* text = FormatStringId(format, 'd', 42);
    EXPECT_EQ(text, format) << number;
    EXPECT_EQ(Take(text), original);
  }
  EXPECT_EQ(FormatStringId(nullptr, 'd', 42), nullptr);
  EXPECT_EQ(LiveBlocks(), before);
}

TEST_F(StringFileTest, LookupsLeaveNoBlocksBehind) {
  int before = LiveBlocks();
  for (int number : {-1, 0, 1, 5, 20, 21, 30, 40, 41, 1003, 2000, 9999, 10000}) {
    Free(GetStringText(number));
    Free(GetStringText2(number));
    Free(GetStringLabel(number));
    Free(GetStringText2Lines(number));
    Free(GetStringText2Plain(number));
  }
  HFILE file = OpenStringFile();
  ASSERT_GT(file, 0);
  char buffer[8];
  char* label;
  char* tail;
  ReadStringRecord(file, 2000, buffer, sizeof buffer, &label, &tail);  // too small for it
  ReadStringRecord(file, 30, buffer, sizeof buffer, &label, &tail);
  CloseStringFile(file);
  EXPECT_EQ(LiveBlocks(), before);
}

// ---- dialog texts by number --------------------------------------------------------------------

namespace {

// An in-memory dialog template with static controls, each with its number and initial text.
class DialogTemplate {
 public:
  DialogTemplate(const char* caption, const std::vector<std::pair<int, const char*>>& controls) {
    Dword(WS_POPUP | WS_CAPTION);  // style
    Dword(0);                      // extended style
    words_.push_back((WORD)controls.size());
    for (int v : {0, 0, 200, 150}) words_.push_back((WORD)v);  // x, y, cx, cy
    words_.push_back(0);                                        // no menu
    words_.push_back(0);                                        // the dialog class
    Text(caption);
    int y = 0;
    for (const auto& c : controls) {
      if (words_.size() % 2) words_.push_back(0);  // items start on a DWORD boundary
      Dword(WS_CHILD | WS_VISIBLE | SS_LEFT);
      Dword(0);
      for (int v : {0, y, 100, 10}) words_.push_back((WORD)v);
      y += 12;
      words_.push_back((WORD)c.first);
      words_.push_back(0xFFFF);
      words_.push_back(0x0082);  // STATIC
      Text(c.second);
      words_.push_back(0);  // no creation data
    }
  }
  LPCDLGTEMPLATEA get() const { return (LPCDLGTEMPLATEA)words_.data(); }

 private:
  void Dword(DWORD v) {
    words_.push_back(LOWORD(v));
    words_.push_back(HIWORD(v));
  }
  void Text(const char* s) {
    for (; *s; ++s) words_.push_back((WORD)(unsigned char)*s);
    words_.push_back(0);
  }
  std::vector<WORD> words_;
};

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string WindowText(HWND w) {
  char text[256] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

}  // namespace

TEST_F(StringFileTest, SetDialogTextsFillsCaptionAndControls) {
  struct Control {
    int id;
    const char* before;
    const char* after;
  };
  const Control controls[] = {
      {1, "init 1", "First control"},          // 200 + 1
      {99, "init 99", "Control ninety-nine"},  // 200 + 99
      {5, "init 5", "init 5"},                 // 205 has no string: unchanged
      {250, "init 250", "Own number"},         // its own number
      {260, "init 260", "init 260"},           // 260 has no string
      {150, "init 150", "init 150"},           // its own number is below the base
      {200, "init 200", "init 200"},           // the base itself is the caption's
  };
  std::vector<std::pair<int, const char*>> items;
  for (const Control& c : controls) items.push_back({c.id, c.before});
  DialogTemplate tmpl("initial caption", items);
  HWND dialog =
      CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tmpl.get(), nullptr, PlainDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  for (const Control& c : controls) ASSERT_EQ(WindowText(GetDlgItem(dialog, c.id)), c.before);

  SetDialogTexts(200, dialog);
  EXPECT_EQ(WindowText(dialog), "Dialog caption");
  for (const Control& c : controls) EXPECT_EQ(WindowText(GetDlgItem(dialog, c.id)), c.after) << c.id;
  DestroyWindow(dialog);
}

TEST_F(StringFileTest, SetDialogTextsKeepsTheCaptionWithoutAString) {
  DialogTemplate tmpl("initial caption", {{1, "init 1"}, {2, "init 2"}});
  HWND dialog =
      CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tmpl.get(), nullptr, PlainDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  SetDialogTexts(600, dialog);
  EXPECT_EQ(WindowText(dialog), "initial caption");
  EXPECT_EQ(WindowText(GetDlgItem(dialog, 1)), "Six hundred one");
  EXPECT_EQ(WindowText(GetDlgItem(dialog, 2)), "init 2");
  DestroyWindow(dialog);
}

// ---- the header check ----------------------------------------------------------------------------

namespace {

std::string Shown(char* text) {
  std::string s = Take(text);
  return s == kNull ? "null" : s;
}

std::string LookupLine(const char* name) {
  HFILE file = OpenStringFile();
  std::string opened = file ? "file" : "0";
  CloseStringFile(file);
  return std::string(name) + ": " + Shown(GetStringText(1)) + " / " + Shown(GetStringText2(1)) +
         " / " + Shown(GetStringLabel(1)) + " / open " + opened;
}

}  // namespace

// The header check is kept once it succeeded, so this runs in a fresh process.
CHILD_SCENARIO(WrongHeaderIsReadAgain) {
  ScratchFolder scratch;
  CurrentFolder cwd(scratch.path);
  ASSERT_TRUE(cwd.ok());
  const std::vector<uint8_t> good = BuildStringFile({{1, "one", "second"}}, kSeparators);
  std::string path = scratch.File(kStringFileName);

  struct Bad {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Bad> bad;
  bad.push_back({"wrong name", good});
  bad.back().bytes[10] = 's';  // "Kormanexa strings"
  bad.push_back({"byte 17 not zero", good});
  bad.back().bytes[17] = '!';
  bad.push_back({"name cut short", good});
  bad.back().bytes[9] = 0;  // "Kormanexa"
  bad.push_back({"29-byte file", std::vector<uint8_t>(good.begin(), good.begin() + 29)});
  bad.push_back({"empty file", {}});

  for (const Bad& b : bad) {
    WriteBytes(path, b.bytes);
    ChildReport(LookupLine(b.name));
  }
  WriteBytes(path, good);
  ChildReport(LookupLine("good"));
  ChildReport(std::string("separators ") + std::string(StringSeparators, 5));
  // once the header was found good it is not read again
  WriteBytes(path, bad[0].bytes);
  ChildReport(LookupLine("wrong name after a good one"));
  ChildReport("done");
}

TEST(StringFileHeader, WrongHeaderGivesNullAndIsReadAgain) {
  ChildResult child = RunChild("WrongHeaderIsReadAgain");
  EXPECT_EQ(child.exitCode, 0u);
  EXPECT_EQ(child.report,
            "wrong name: null / null / null / open 0\n"
            "byte 17 not zero: null / null / null / open 0\n"
            "name cut short: null / null / null / open 0\n"
            "29-byte file: null / null / null / open 0\n"
            "empty file: null / null / null / open 0\n"
            "good: one / second / one / open file\n"
            "separators ^{}*|\n"
            "wrong name after a good one: one / second / one / open file\n"
            "done\n");
}

// ---- the string file of the build --------------------------------------------------------------

// Run in a fresh process: the built file's header must not stand in for a fixture's.
CHILD_SCENARIO(BuiltStringFile) {
  CurrentFolder cwd(ExeFolder() + "..\\bin\\");
  ASSERT_TRUE(cwd.ok());
  for (int number : {kMsgWarnOrBeep, kMsgUnexpected, kMsgNumber}) {
    std::string text = Shown(GetStringText(number));
    ChildReport(std::to_string(number) + (text != "null" && !text.empty() ? " has a text" : " missing"));
  }
  std::string number = Shown(GetStringText(kMsgNumber));
  ChildReport(number.find("%1") != std::string::npos ? "9363 takes %1" : "9363 without %1: " + number);
  ChildReport(Shown(GetStringText2(kMsgUnexpected)) != "null" ? "9290 has a second text"
                                                             : "9290 without a second text");
}

TEST(BuiltStringFile, HoldsTheTextsOfTheReports) {
  ChildResult child = RunChild("BuiltStringFile");
  EXPECT_EQ(child.exitCode, 0u);
  EXPECT_EQ(child.report,
            "9270 has a text\n"
            "9290 has a text\n"
            "9363 has a text\n"
            "9363 takes %1\n"
            "9290 has a second text\n");
}

// Each number has one text, worded for the way its message is shown: 9099 names the vertices
// among the parts of a model file (and is the caption of the undo storage error), 9407 is the
// question whether a new building should hold the floor, 9408 the statement that a floor
// waits for a building.
CHILD_SCENARIO(BuiltMessageForms) {
  CurrentFolder cwd(ExeFolder() + "..\\bin\\");
  ASSERT_TRUE(cwd.ok());
  ChildReport("9099 " + Shown(GetStringText(9099)));
  std::string question = Shown(GetStringText(9407));
  ChildReport(!question.empty() && question.back() == '?' ? "9407 asks"
                                                          : "9407 states: " + question);
  std::string statement = Shown(GetStringText(9408));
  ChildReport(!statement.empty() && statement.back() == '.' ? "9408 states"
                                                            : "9408: " + statement);
  ChildReport("9117 " + Shown(GetStringText(9117)));
}

TEST(BuiltStringFile, EachMessageIsWordedForItsUse) {
  ChildResult child = RunChild("BuiltMessageForms");
  EXPECT_EQ(child.exitCode, 0u);
  EXPECT_EQ(child.report,
            "9099 vertices\n"
            "9407 asks\n"
            "9408 states\n"
            "9117 null\n");
}

// The outline editing tools and the lasso: every prompt, caption, warning and question they
// show has its text. A prompt head ends in ':' (the tool's prompt follows it), a question
// asks, a warning states, a caption is a short title.
// Reports each text of the built string file that is not of its form: a prompt is a sentence
// of some length ending in '.', a warning a statement ending in '.', a caption a short title.
template <size_t P, size_t W, size_t C>
void ReportMisshapenTexts(const int (&prompts)[P], const int (&warnings)[W], const int (&captions)[C]) {
  for (int id : prompts) {
    std::string text = Shown(GetStringText(id));
    if (text == "null" || text.size() < 12 || text.back() != '.')
      ChildReport(std::to_string(id) + " is no prompt: " + text);
  }
  for (int id : warnings) {
    std::string text = Shown(GetStringText(id));
    if (text == "null" || text.back() != '.')
      ChildReport(std::to_string(id) + " is no statement: " + text);
  }
  for (int id : captions) {
    std::string text = Shown(GetStringText(id));
    if (text == "null" || text.empty() || text.size() > 24 || text.back() == '.')
      ChildReport(std::to_string(id) + " is no caption: " + text);
  }
}

CHILD_SCENARIO(BuiltOutlineToolTexts) {
  CurrentFolder cwd(ExeFolder() + "..\\bin\\");
  ASSERT_TRUE(cwd.ok());
  const int prompts[] = {kPromptJoinFirst,    kPromptJoinNext,         kPromptBreakFirst,
                         kPromptBreakNext,    kPromptSmooth,           kPromptOffset,
                         kPromptOffsetOneEdge, kPromptOffsetPicked,    kPromptRound,
                         kPromptRoundAll,     kPromptRoundPicked,      kPromptBevel,
                         kPromptBevelAll,     kPromptBevelPicked,      kPromptLasso,
                         kPromptLassoReplace, kPromptLassoReplaceNext, kPromptLassoDeselect,
                         kPromptLassoDeselectNext};
  const int warnings[] = {kMsgBreakOffPlane, kMsgBreakOnStart,   kMsgOffsetUnusable,
                          kMsgManyActive,    kMsgOffsetNoEdge,   kMsgNeedAllCorners,
                          kMsgStraightCorner, kMsgAboveLimit};
  const int captions[] = {kMsgBreakCaption, kMsgOffsetCaption, kMsgOffsetCrossCaption,
                          kMsgBevelCaption, kMsgRoundCaption};
  ReportMisshapenTexts(prompts, warnings, captions);
  std::string head = Shown(GetStringText(kPromptSmoothHead));
  ChildReport(!head.empty() && head.back() == ':' ? "8275 heads" : "8275: " + head);
  std::string question = Shown(GetStringText(kMsgOffsetCrossQuestion));
  ChildReport(!question.empty() && question.back() == '?' ? "9153 asks" : "9153: " + question);
}

TEST(BuiltStringFile, TheOutlineToolsAndTheLassoHaveTheirTexts) {
  ChildResult child = RunChild("BuiltOutlineToolTexts");
  EXPECT_EQ(child.exitCode, 0u);
  EXPECT_EQ(child.report,
            "8275 heads\n"
            "9153 asks\n");
}

// The floor tool, the Brick and the Column: every prompt, caption, warning and internal error
// they show has its text, worded as in the outline tools' check above.
CHILD_SCENARIO(BuiltFloorBrickColumnTexts) {
  CurrentFolder cwd(ExeFolder() + "..\\bin\\");
  ASSERT_TRUE(cwd.ok());
  const int prompts[] = {8340, 8342, 8343, 8344, 8345, kPromptBrickHeight, 8256, 8257};
  const int warnings[] = {9253, 9254, 9256, kMsgBrickPerpendicular};
  const int captions[] = {9252, 9255, kMsgBrickCaption};
  const int internal[] = {9343, 9344};
  ReportMisshapenTexts(prompts, warnings, captions);
  for (int id : internal) {
    std::string text = Shown(GetStringText(id));
    if (text == "null" || text.size() < 12) ChildReport(std::to_string(id) + " has no text");
  }
  std::string head = Shown(GetStringText(8255));
  ChildReport(!head.empty() && head.back() == ':' ? "8255 heads" : "8255: " + head);
}

TEST(BuiltStringFile, TheFloorToolTheBrickAndTheColumnHaveTheirTexts) {
  ChildResult child = RunChild("BuiltFloorBrickColumnTexts");
  EXPECT_EQ(child.exitCode, 0u);
  EXPECT_EQ(child.report, "8255 heads\n");
}
