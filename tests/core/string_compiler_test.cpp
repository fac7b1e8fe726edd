// The string compiler: the text source (numbers, quoted texts with escapes, the header line,
// comments) is parsed into entries or refused with the number of the offending line, and the
// entries are laid out byte for byte as the string file the program reads.
#include <gtest/gtest.h>

#include "core/string_compiler.h"

#include <stdint.h>

#include <string>
#include <vector>

namespace {

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at) {
  return (uint32_t)bytes[at] | (uint32_t)bytes[at + 1] << 8 | (uint32_t)bytes[at + 2] << 16 |
         (uint32_t)bytes[at + 3] << 24;
}

uint32_t IndexEntry(const std::vector<uint8_t>& bytes, int number) {
  return ReadU32(bytes, 30 + 4 * (size_t)number);
}

struct ParsedSource {
  bool ok;
  std::vector<StringEntry> entries;
  std::string header;
  std::string error;
};

ParsedSource Parse(const std::string& source) {
  ParsedSource p;
  p.ok = ParseStringSource(source, p.entries, p.header, p.error);
  return p;
}

}  // namespace

TEST(StringSource, ReadsNumbersTextsHeaderAndComments) {
  ParsedSource p = Parse(
      "# a comment line\n"
      "\n"
      "   @header \"^{}*|\"   # the separators\n"
      "12 \"first\" \"second\"\n"
      "  7\t\"only first\"  # trailing comment\n"
      "0 \"\" \"second only\"\r\n"
      "9999 \"last\"");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.header, "^{}*|");
  ASSERT_EQ(p.entries.size(), 4u);
  EXPECT_EQ(p.entries[0].number, 12);
  EXPECT_EQ(p.entries[0].first, "first");
  EXPECT_EQ(p.entries[0].second, "second");
  EXPECT_EQ(p.entries[1].number, 7);
  EXPECT_EQ(p.entries[1].first, "only first");
  EXPECT_EQ(p.entries[1].second, "");
  EXPECT_EQ(p.entries[2].number, 0);
  EXPECT_EQ(p.entries[2].first, "");
  EXPECT_EQ(p.entries[2].second, "second only");
  EXPECT_EQ(p.entries[3].number, 9999);
  EXPECT_EQ(p.entries[3].first, "last");
}

TEST(StringSource, WithoutHeaderLineTheSeparatorsAreZero) {
  ParsedSource p = Parse("1 \"a\"\n");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.header, std::string(5, '\0'));
  ASSERT_EQ(p.entries.size(), 1u);
}

TEST(StringSource, EmptyAndCommentOnlySourcesGiveNoEntries) {
  for (const char* source : {"", "\n", "# only a comment", "  \n\t\n# c\n"}) {
    ParsedSource p = Parse(source);
    EXPECT_TRUE(p.ok) << "source: " << source << " error: " << p.error;
    EXPECT_TRUE(p.entries.empty()) << "source: " << source;
  }
}

TEST(StringSource, TranslatesEscapes) {
  struct Case {
    const char* quoted;  // as written in the source, quotes included
    std::string text;
  };
  const Case cases[] = {
      {R"("a\nb")", "a\nb"},
      {R"("tab\there")", "tab\there"},
      {R"("say \"hi\"")", "say \"hi\""},
      {R"("back\\slash")", "back\\slash"},
      {R"("\x41\x7e")", "A~"},
      {R"("\x414")", "A4"},                  // at most two hexadecimal digits
      {R"("\xAg")", std::string("\ng")},      // one digit ends at a non-digit
      {R"("\xff\x7F")", std::string("\xff\x7f")},
      {R"("# not a comment")", "# not a comment"},
      {R"("")", ""},
  };
  for (const Case& c : cases) {
    ParsedSource p = Parse(std::string("5 ") + c.quoted + " " + c.quoted);
    ASSERT_TRUE(p.ok) << c.quoted << ": " << p.error;
    ASSERT_EQ(p.entries.size(), 1u) << c.quoted;
    EXPECT_EQ(p.entries[0].first, c.text) << c.quoted;
    EXPECT_EQ(p.entries[0].second, c.text) << c.quoted;
  }
}

TEST(StringSource, RefusesBadLinesNamingTheLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"1 \"open", "line 1: the text is not closed"},
      {"1 \"ends in a backslash\\", "line 1: the text is not closed"},
      {"# c\n\n5 \"bad \\q escape\"", "line 3: unknown escape \\q"},
      {"1 \"\\x00\"", "line 1: \\x needs one or two hexadecimal digits, not zero"},
      {"1 \"\\xg\"", "line 1: \\x needs one or two hexadecimal digits, not zero"},
      {"10000 \"a\"", "line 1: numbers run from 0 to 9999"},
      {"123456789 \"a\"", "line 1: numbers run from 0 to 9999"},
      {"1 \"a\"\n# c\n1 \"b\"", "line 3: number 1 is given twice"},
      {"1 \"a\" \"b\" \"c\"", "line 1: unexpected text after the texts"},
      {"1 \"a\" \"b\" x", "line 1: unexpected text after the texts"},
      {"1 \"a\" x", "line 1: a quoted text was expected"},
      {"1", "line 1: a quoted text was expected"},
      {"1 a", "line 1: a quoted text was expected"},
      {"2 \"x\"\r\nhello", "line 2: a line starts with a number, @header or #"},
      {"-1 \"a\"", "line 1: a line starts with a number, @header or #"},
      {"@header \"abcd\"", "line 1: @header takes five characters"},
      {"@header \"abcdef\"", "line 1: @header takes five characters"},
      {"@header abcde", "line 1: a quoted text was expected"},
      {"@header \"abcde\" x", "line 1: unexpected text after the header characters"},
  };
  for (const Case& c : cases) {
    ParsedSource p = Parse(c.source);
    EXPECT_FALSE(p.ok) << c.source;
    EXPECT_EQ(p.error, c.error) << c.source;
  }
}

TEST(StringFileLayout, HeaderIndexAndRecordsByteForByte) {
  // given out of order: the records are laid out by number
  std::vector<StringEntry> entries = {
      {7, "first", "second"},
      {3, "", "x"},
      {9999, "z", ""},
  };
  std::vector<uint8_t> bytes = BuildStringFile(entries, "^{}*|");

  const uint8_t header[30] = {'K', 'o', 'r', 'm', 'a', 'n', 'e', 'x', 'a', ' ', 'S', 't', 'r', 'i', 'n',
                              'g', 's', 0,   '^', '{', '}', '*', '|', 0,   0,   0,   0,   0,   0,   0};
  ASSERT_EQ(bytes.size(), 30u + 40000u + 3u + 13u + 3u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 30),
            std::vector<uint8_t>(header, header + 30));

  EXPECT_EQ(IndexEntry(bytes, 3), 40030u);
  EXPECT_EQ(IndexEntry(bytes, 7), 40033u);
  EXPECT_EQ(IndexEntry(bytes, 9999), 40046u);
  // little-endian: 40030 = 0x9C5E
  EXPECT_EQ(bytes[30 + 12], 0x5E);
  EXPECT_EQ(bytes[30 + 13], 0x9C);
  EXPECT_EQ(bytes[30 + 14], 0x00);
  EXPECT_EQ(bytes[30 + 15], 0x00);
  int used = 0;
  for (int n = 0; n < 10000; ++n) used += IndexEntry(bytes, n) != 0;
  EXPECT_EQ(used, 3);

  const std::string records("\0x\0first\0second\0z\0\0", 19);
  EXPECT_EQ(std::string(bytes.begin() + 40030, bytes.end()), records);
}

TEST(StringFileLayout, EmptyFileHasHeaderAndZeroIndexOnly) {
  std::vector<uint8_t> bytes = BuildStringFile({}, std::string(5, '\0'));
  ASSERT_EQ(bytes.size(), 40030u);
  EXPECT_EQ(std::string((const char*)bytes.data()), "Kormanexa Strings");
  for (size_t i = 17; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(StringFileLayout, NumbersOutsideTheIndexAreLeftOut) {
  std::vector<uint8_t> bytes = BuildStringFile({{-1, "neg", ""}, {10000, "big", ""}, {0, "a", ""}},
                                               "^{}*|");
  ASSERT_EQ(bytes.size(), 40030u + 3u);
  EXPECT_EQ(IndexEntry(bytes, 0), 40030u);
  EXPECT_EQ(std::string(bytes.begin() + 40030, bytes.end()), std::string("a\0\0", 3));
}

TEST(StringFileLayout, SourceTextRoundTripsIntoRecords) {
  ParsedSource p = Parse("@header \"abcde\"\n42 \"line one\\nline two\" \"\\x01tail\"\n");
  ASSERT_TRUE(p.ok) << p.error;
  std::vector<uint8_t> bytes = BuildStringFile(p.entries, p.header);
  EXPECT_EQ(std::string(bytes.begin() + 18, bytes.begin() + 23), "abcde");
  ASSERT_EQ(IndexEntry(bytes, 42), 40030u);
  EXPECT_EQ(std::string(bytes.begin() + 40030, bytes.end()),
            std::string("line one\nline two\0\x01tail\0", 24));
}
