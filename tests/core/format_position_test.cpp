// Formatting with numbered placeholders: the order of the arguments by position, the type
// codes, the six-placeholder limit, rejected placeholders as literal percent signs, the
// trailing percent sign, and the copy without printing when nothing is filled in.
#include "core/core.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// Formats and frees; "<null>" for a null result.
std::string Format(const char* format, uint32_t typeCodes, ...) {
  va_list args;
  va_start(args, typeCodes);
  int filled = -1;
  char* text = FormatByPositionV(format, typeCodes, args, &filled);
  va_end(args);
  if (!text) return "<null>";
  std::string out = text;
  Free(text);
  return out;
}

}  // namespace

TEST(FormatByPosition, NumbersAndTexts) {
  struct {
    const char* format;
    uint32_t codes;
    int a1;
    int a2;
    int a3;
    const char* expected;
  } cases[] = {
      {"%1 %2 %3", 'xXu', 255, 0xBEEF, -1, "ff BEEF 4294967295"},
      {"%1/%2/%3", 'did', -12, 0, 2147483647, "-12/0/2147483647"},
      {"<%1>", 'i', -2147483647 - 1, 0, 0, "<-2147483648>"},
      {"%3%2%1", 'ddd', 1, 2, 3, "321"},
      {"%1-%1", 'x', 10, 0, 0, "a-a"},                     // the same placeholder twice
      {"%1%1%1%1%1%1%1", 'd', 4, 0, 0, "444444%"},         // six placeholders at most
      {"%1 %2%1 %1 %2 %1 %2", 'dd', 1, 2, 0, "1 21 1 2 1 %"},
      {"%1 %9", 'dd', 1, 2, 0, "1 %"},                     // beyond the argument count
      {"%1 %0 %3", 'dd', 1, 2, 0, "1 % %"},
      {"%1 done%", 'd', 7, 0, 0, "7 done"},                // the trailing percent sign
      {"%1: 50%% off", 'd', 7, 0, 0, "7: 50% off"},
      {"%%1 %1", 'd', 5, 0, 0, "%1 5"},
      {"%1 %2", 'cd', 5, 6, 0, "% 6"},                     // a letter that is not accepted
      {"%1 %2", 0x64006400, 5, 6, 0, "5 %"},               // a zero byte ends the list
      {"%1%2", 0x00006478, 11, 11, 0, "11b"},              // leading zero bytes are skipped
      {"%x%1", 'd', 3, 0, 0, "%3"},                        // a rejected placeholder's letter
      {"end %1 %%", 'd', 3, 0, 0, "end 3 %"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, Format(c.format, c.codes, c.a1, c.a2, c.a3))
        << "\"" << c.format << "\" with codes " << std::hex << c.codes;
}

TEST(FormatByPosition, TextsByPosition) {
  EXPECT_EQ("5 and abc", Format("%2 and %1", 'sd', "abc", 5));
  EXPECT_EQ("[xyz|xyz]", Format("[%1|%1]", 's', "xyz"));
  EXPECT_EQ("one two three four", Format("%1 %2 %3 %4", 'sSss', "one", "two", "three", "four"));
  EXPECT_EQ("7  ", Format("%2 %1 %3", 'sdS', "", 7, ""));
  std::string longText(3000, 'q');
  EXPECT_EQ("<" + longText + ">" + longText, Format("<%1>%1", 's', longText.c_str()));
}

TEST(FormatByPosition, WithoutAcceptedPlaceholdersTheFormatIsCopied) {
  struct {
    const char* format;
    uint32_t codes;
    const char* expected;
  } cases[] = {
      {"plain text", 'd', "plain text"},
      {"rate 5%% and %7", 'd', "rate 5%% and %%"},
      {"50% of %1", 0, "50%%of %%"},
      {"end %", 'd', "end "},
      {"%", 'd', ""},
      {"%%", 'd', "%%"},
      {"odd %%%", 0, "odd %%"},
      {"", 'd', ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, Format(c.format, c.codes, 1)) << "\"" << c.format << "\"";
}

TEST(FormatByPosition, NullFormatGivesNull) {
  EXPECT_EQ("<null>", Format(nullptr, 'd', 1));
  EXPECT_EQ(nullptr, FormatByPosition(nullptr, 'sd', "abc", 5));
}

TEST(FormatByPosition, CountsTheFilledPlaceholders) {
  struct {
    const char* format;
    int filled;
  } cases[] = {
      {"%1 %2 %1", 3}, {"no placeholder", 0}, {"%3 %9 %1%1%1%1%1%1%1", 6}, {"%2%", 1},
  };
  for (const auto& c : cases) {
    int filled = -1;
    char* text = nullptr;
    [&](int dummy, ...) {
      va_list args;
      va_start(args, dummy);
      text = FormatByPositionV(c.format, 'dd', args, &filled);
      va_end(args);
    }(0, 1, 2);
    EXPECT_EQ(c.filled, filled) << c.format;
    Free(text);
  }
}

TEST(FormatByPosition, TheCallersFormatIsLeftAsItWas) {
  char format[] = "%2 and %1, 100% %";
  const std::string before = format;
  char* text = FormatByPosition(format, 'sd', "abc", 5);
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("5 and abc, 100%", text);
  EXPECT_EQ(before, format);
  Free(text);
}

TEST(FormatByPosition, ResultIsABlockOfTheAllocator) {
  BlockHeader* before = AllocChainHead;
  char* text = FormatByPosition("%1", 'd', 1);
  ASSERT_NE(nullptr, text);
  EXPECT_EQ((char*)AllocChainHead + kBlockHeaderSize, text);
  EXPECT_EQ(1, Free(text));
  EXPECT_EQ(before, AllocChainHead);
}
