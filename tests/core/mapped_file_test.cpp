// Mapped files: a text file is mapped whole and walked up to the length the caller keeps;
// missing and empty files give 0 with every field cleared; UnmapFile is harmless twice and
// cuts only a file opened for writing.
#include <gtest/gtest.h>

#include "core/core.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

// A record with every field set, so that clearing shows.
MappedFile Dirty() {
  MappedFile f;
  f.file = (HANDLE)(intptr_t)0x1234;
  f.mapping = (HANDLE)(intptr_t)0x5678;
  f.data = (char*)&f;
  f.size = 99;
  return f;
}

// After UnmapFile: the handles and the data pointer are cleared; size is the caller's.
void ExpectUnmapped(const MappedFile& f) {
  EXPECT_EQ(nullptr, f.file);
  EXPECT_EQ(nullptr, f.mapping);
  EXPECT_EQ(nullptr, f.data);
}

// After a failed MapFile: every field is null.
void ExpectCleared(const MappedFile& f) {
  ExpectUnmapped(f);
  EXPECT_EQ(0u, f.size);
}

// What a parser of the mapping sees: the lines of the first `size` bytes, without their
// line ends; a last line without a line feed counts too.
std::vector<std::string> Lines(const char* data, uint32_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (uint32_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (data[i] != '\r') {
      line += data[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(MappedFiles, TextFilesAreMappedWholeAndReadUpToTheirLength) {
  std::string big(70000, 'x');  // beyond one allocation granule
  big[65535] = '\n';
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"final line feed", "Budapest\nWien\n", {"Budapest", "Wien"}},
      {"no final line feed", "Budapest\nWien", {"Budapest", "Wien"}},
      {"carriage returns", "Graz\r\nLinz", {"Graz", "Linz"}},
      {"one byte", "x", {"x"}},
      {"empty lines", "\n\nSzeged", {"", "", "Szeged"}},
      {"large, no final line feed", big, {std::string(65535, 'x'), std::string(4464, 'x')}},
  };
  ScratchFolder scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = scratch.File("Cities.txt");
    WriteWholeFile(path, c.bytes);
    MappedFile f = Dirty();
    ASSERT_EQ(1, MapFile(path.c_str(), GENERIC_READ, OPEN_EXISTING, &f));
    ASSERT_NE(nullptr, f.data);
    EXPECT_NE(nullptr, f.file);
    EXPECT_NE(nullptr, f.mapping);
    EXPECT_EQ(0u, f.size);  // the caller stores the length
    f.size = GetFileSize(f.file, nullptr);
    ASSERT_EQ(c.bytes.size(), f.size);
    EXPECT_EQ(c.bytes, std::string(f.data, f.size));
    EXPECT_EQ(c.lines, Lines(f.data, f.size));
    UnmapFile(&f);
    ExpectUnmapped(f);
    EXPECT_EQ(c.bytes.size(), f.size);
    EXPECT_EQ(c.bytes, ReadWholeFile(path));  // reading leaves the file as it was
    EXPECT_TRUE(DeleteFileA(path.c_str()));   // every handle is closed
  }
}

TEST(MappedFiles, MissingEmptyAndNullGiveZeroWithEveryFieldCleared) {
  ScratchFolder scratch;
  std::string empty = scratch.File("empty.txt");
  WriteWholeFile(empty, "");
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing file", scratch.File("missing.txt")},
      {"missing folder", scratch.File("no\\such\\file.txt")},
      {"empty file", empty},
      {"a folder", scratch.path},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MappedFile f = Dirty();
    EXPECT_EQ(0, MapFile(c.path.c_str(), GENERIC_READ, OPEN_EXISTING, &f));
    ExpectCleared(f);
    UnmapFile(&f);
    ExpectCleared(f);
  }
  EXPECT_TRUE(DeleteFileA(empty.c_str()));  // the empty file's handle was closed
  MappedFile f = Dirty();
  EXPECT_EQ(0, MapFile(nullptr, GENERIC_READ, OPEN_EXISTING, &f));
  ExpectCleared(f);
  EXPECT_EQ(0, MapFile(empty.c_str(), GENERIC_READ, OPEN_EXISTING, nullptr));
  UnmapFile(nullptr);
}

TEST(MappedFiles, AMappedFileIsSharedForReadingOnly) {
  ScratchFolder scratch;
  std::string path = scratch.File("shared.txt");
  WriteWholeFile(path, "abc");
  MappedFile f = {};
  ASSERT_EQ(1, MapFile(path.c_str(), GENERIC_READ, OPEN_EXISTING, &f));
  HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(INVALID_HANDLE_VALUE, reader);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(INVALID_HANDLE_VALUE, writer);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  UnmapFile(&f);
}

TEST(MappedFiles, UnmapTwiceDoesNothingTheSecondTime) {
  ScratchFolder scratch;
  std::string path = scratch.File("twice.txt");
  WriteWholeFile(path, "0123456789");
  MappedFile f = {};
  ASSERT_EQ(1, MapFile(path.c_str(), GENERIC_READ, OPEN_EXISTING, &f));
  f.size = 3;  // a file opened for reading is not cut
  UnmapFile(&f);
  ExpectUnmapped(f);
  UnmapFile(&f);
  ExpectUnmapped(f);
  EXPECT_EQ("0123456789", ReadWholeFile(path));
}

TEST(MappedFiles, AFileMappedForWritingIsCutAtTheKeptSize) {
  ScratchFolder scratch;
  std::string path = scratch.File("written.txt");
  WriteWholeFile(path, "abcdefghij");
  MappedFile f = {};
  ASSERT_EQ(1, MapFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, &f));
  f.data[0] = 'X';
  f.data[3] = 'Y';
  f.size = 4;
  UnmapFile(&f);
  EXPECT_EQ("XbcY", ReadWholeFile(path));

  // size 0: the file keeps its length
  WriteWholeFile(path, "abcdefghij");
  ASSERT_EQ(1, MapFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, &f));
  f.data[9] = 'Z';
  UnmapFile(&f);
  EXPECT_EQ("abcdefghiZ", ReadWholeFile(path));
}
