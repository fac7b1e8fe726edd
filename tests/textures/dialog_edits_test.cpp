// The numeric and text fields of the program's own dialogs: the text shown for a value, the
// value committed for a text and the texts refused, for each kind of field; and the fitting of
// texts too wide for their control, cut at the side the flags say with the mark put there.
#include "textures/textures.h"

#include "core/core.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ---- percent fields ------------------------------------------------------------------------------

struct PercentShown {
  double value;
  const char* text;
};
const PercentShown kPercentShown[] = {
    {0.0, "0%"},    {0.004, "0%"},  {0.005, "1%"},   {0.37, "37%"},  {0.333, "33%"},
    {0.667, "67%"}, {0.994, "99%"}, {0.996, "100%"}, {1.0, "100%"},  {1.7, "100%"},
    {-0.2, "0%"},
};

TEST(PercentField, ShowsTheRoundedWholePercentHeldTo0To100) {
  for (const PercentShown& c : kPercentShown) {
    char text[16];
    FormatPercentText(c.value, text);
    EXPECT_STREQ(c.text, text) << c.value;
  }
}

struct PercentTyped {
  const char* text;
  int result;
  double value;
};
const PercentTyped kPercentTyped[] = {
    {"37 %", 1, 0.37},  {"37%", 1, 0.37},  {"  50", 1, 0.5},  {"50  ", 1, 0.5},
    {"0", 1, 0.0},      {"100%", 1, 1.0},  {"101", -1, 0},    {"-1", -1, 0},
    {"abc", -1, 0},     {"", -1, 0},       {"5x", -1, 0},     {"50%%", 1, 0.5},
    {"12.5", -1, 0},
};

TEST(PercentField, CommitsTheTypedPercentAndRefusesTheRest) {
  for (const PercentTyped& c : kPercentTyped) {
    double value = -7;
    EXPECT_EQ(c.result, CommitPercentText(c.text, &value)) << "'" << c.text << "'";
    if (c.result == 1) {
      EXPECT_DOUBLE_EQ(c.value, value) << c.text;
    } else {
      EXPECT_EQ(-7, value) << "a refused text leaves the value: " << c.text;
    }
  }
}

// ---- length fields ----------------------------------------------------------------------------------

struct LengthTyped {
  const char* text;
  int result;
  double value;
};
const LengthTyped kLengthTyped[] = {
    {"2.5", 1, 2.5},  {" 0 ", 1, 0.0}, {"99", 1, 99.0}, {"", 0, 0},
    {"   ", 0, 0},    {"abc", -1, 0},  {"120", -1, 0},  {"-1", -1, 0},
};

TEST(LengthField, CommitsANumberInTheRangeAndTellsEmptyFromUnreadable) {
  for (const LengthTyped& c : kLengthTyped) {
    double value = -7;
    int result = CommitLengthText(c.text, &value, 0.0, 99.0);
    EXPECT_EQ(c.result, result) << "'" << c.text << "'";
    if (result == 1) {
      EXPECT_DOUBLE_EQ(c.value, value);
    }
  }
}

TEST(LengthField, ShowsTheProgramsLengthTextOfTheValue) {
  char expected[64] = "", text[64];
  // without the program's units the plain form stands in
  if (!FormatLength(expected, 1.25)) lstrcpyA(expected, "1.250");
  FormatLengthText(1.25, text);
  EXPECT_STREQ(expected, text);
  double back = 0;
  EXPECT_EQ(1, CommitLengthText(text, &back, 0, 99)) << "the text shown reads back";
  EXPECT_NEAR(1.25, back, 1e-9);
}

// ---- the check on Enter, by kind ------------------------------------------------------------------

struct EnterCase {
  int kind;
  const char* text;
  int valid;
};
const EnterCase kEnterCases[] = {
    {kEditInteger, "42", 1},     {kEditInteger, " 42 ", 1},   {kEditInteger, "42%", 0},
    {kEditInteger, "1001", 0},   {kEditInteger, "x", 0},      {kEditPercent, "42%", 1},
    {kEditPercent, "42 %", 1},   {kEditPercent, "101%", 0},   {kEditPercent, "", 0},
    {kEditReal, "2.5", 1},       {kEditReal, "2.5 ", 1},      {kEditReal, "2.5x", 0},
    {kEditReal, "100", 0},       {kEditText, "fifteen chars!!", 1},
    {kEditText, "sixteen chars!!!", 0},                       {kEditText, "", 1},
    {9, "1", 0},
};

TEST(EditCheck, TestsTheTextByTheFieldsKindAndRange) {
  for (const EnterCase& c : kEnterCases) {
    // integers within 0..1000, percents within 0..100, reals within 0..99, texts below 16
    ActiveEditState edit = {1, c.kind, 1, 0, c.kind == kEditPercent ? 100 : 1000, 16, 0.0, 99.0};
    EXPECT_EQ(c.valid, CheckEditText(&edit, c.text)) << c.kind << " '" << c.text << "'";
  }
}

// ---- fitting texts --------------------------------------------------------------------------------

// Every character is 6 pixels wide.
int SixEach(const char* text, void*) { return 6 * (int)strlen(text); }

struct FitCase {
  const char* text;
  int width;
  int flags;
  const char* shown;  // with < for the front mark and > for the end mark
};
const FitCase kFitCases[] = {
    {"abcdef", 40, 0, "abcdef"},                         // 36 + 4 fits exactly
    {"abcdef", 39, 0, "abcd>"},                          // the margin makes it too wide
    {"abcdefghij", 40, 0, "abcde>"},                     // the head and the end mark
    {"abcdefghij", 40, kDlgTextRight, "<fghij"},         // right-aligned: the tail
    {"abcdefghij", 40, kDlgTextCutFront, "<fghij"},      // cut at the front, left placed
    {"abcdefghij", 40, kDlgTextCentre, "abcde>"},        // centred cuts at the end
    {"abcdefghij", 40, kDlgTextCentre | kDlgTextCutFront, "<fghij"},
    {"a", 2, 0, "a"},                                    // one character is never cut
    {"ab", 2, kDlgTextRight, "<"},                       // down to the mark alone
};

std::string Readable(const char* text) {
  std::string s;
  for (const char* p = text; *p; ++p)
    s += (unsigned char)*p == kCutFrontMark ? '<' : (unsigned char)*p == kCutEndMark ? '>' : *p;
  return s;
}

TEST(TextFitting, CutsATextTooWideAtTheSideTheFlagsSay) {
  for (const FitCase& c : kFitCases) {
    char buffer[kDlgTextBuffer];
    lstrcpynA(buffer, c.text, sizeof buffer);
    FitDlgText(buffer, c.width, c.flags, SixEach, nullptr);
    EXPECT_EQ(c.shown, Readable(buffer)) << c.text << " in " << c.width << " flags " << c.flags;
  }
}

TEST(TextFitting, TakesAtMost259CharactersInTheCaseTheFlagsSay) {
  std::string longText(300, 'X');
  char buffer[kDlgTextBuffer];
  PrepareDlgText(longText.c_str(), kDlgTextLower, buffer);
  EXPECT_EQ(std::string(259, 'x'), buffer);
  PrepareDlgText("Wood.BMP", kDlgTextUpper, buffer);
  EXPECT_STREQ("WOOD.BMP", buffer);
  PrepareDlgText("Wood.BMP", kDlgTextUpper | kDlgTextLower, buffer);
  EXPECT_STREQ("wood.bmp", buffer) << "lower case wins";
}

}  // namespace
