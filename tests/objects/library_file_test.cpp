// Object library files: the life of a library (created, appended to in X.new, entries deleted,
// rewritten on close keeping X.old, opened again) listed at every step; names compared without
// case and later entries superseding earlier ones; the view a new entry keeps; the sibling
// product's head accepted and turned into this program's by a rewrite; damaged heads refused
// with their error, the library
// left closed and its files untouched; a failed rewrite losing no pending change; and ten
// thousand damaged copies of the sample library opened under the fault guard.
#include "tests/modelfile/lib_elem_env.h"

#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "colour/colour.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "objects/private_library.h"
#include "tests/objects/lib_file_bytes.h"

using namespace lib_file_bytes;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(lib_elem_test::LibraryTexts()));

const EntrySpec kBench = {1, "bench", 0, "bench body", nullptr, nullptr, 0, 1};
const EntrySpec kArmChair = {1, "arm chair", 3, "arm chair body", nullptr, nullptr, 0, 1};
const EntrySpec kStool = {1, "stool", 3, "stool body", nullptr, nullptr, 0, 1};

// The files in the folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((folder + "*").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(d.cFileName);
  } while (FindNextFileA(h, &d));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

class LibraryFileTest : public lib_elem_test::LibElemTest {
 protected:
  void SetUp() override {
    LibElemTest::SetUp();
    UseTestIniFile();
    CloseLibraries();
    LibraryMode = kLibObjects;
  }
  void TearDown() override {
    CloseLibraries();
    LibElemTest::TearDown();
  }
  // The body of the next appended element: the bytes put into X.tmp.
  static void Body(const std::string& bytes) {
    char tmp[MAX_PATH];
    lstrcpynA(tmp, CurLibrary->path, sizeof tmp);
    memcpy(tmp + strlen(tmp) - 3, "tmp", 3);
    WriteWholeFile(tmp, bytes);
  }
  // Appends an element as a save does: the live entry of its name is deleted in memory.
  static LibEntry* Append(const char* name, int32_t group, const std::string& body) {
    Body(body);
    if (LibEntry* old = FindEntryByName(name)) old->head.status = 0;
    SetLibPathExt("new");
    LibEntry* e = WriteLibEntry(name, kLibObjects, group, 1, 1);
    SetLibPathExt("lib");
    return e;
  }
  std::string Path(const char* name) const { return scratch.File(name); }
};

// ---- looking an element up without the dialog -------------------------------------------------------

TEST_F(LibraryFileTest, AnElementIsLookedUpWithItsGroupFlagsAndOriginAndTheCurrentLibraryStays) {
  const std::string other = Path("other.lib"), lib = Path("garden.lib");
  ASSERT_TRUE(CreateLibraryFile(lib.c_str()));
  ASSERT_TRUE(OpenLibrary(lib.c_str()));
  int32_t chairs = AppendLibGroup("chairs");
  LibEntry* bench = Append("bench", 0, "bench body");
  LibEntry* stool = Append("stool", chairs, "stool body");
  ASSERT_TRUE(bench && stool);
  stool->head.flags = 0x21;
  ORIGO frame = {{1, 2, 3}, {0, 1, 0}, {0, 0, 1}};
  memcpy(stool->head.origin, &frame, sizeof frame);
  ASSERT_TRUE(CreateLibraryFile(other.c_str()));
  ASSERT_TRUE(OpenLibrary(other.c_str()));
  struct Case {
    const char* library;
    const char* element;
    int result;
    const char* group;
  } cases[] = {
      {lib.c_str(), "Stool", 1, "chairs"},
      {lib.c_str(), "bench", 1, ""},
      {lib.c_str(), "CHAIRS", -3, "-"},
      {lib.c_str(), "a name of twenty chr", -3, "-"},
      {lib.c_str(), "table", 0, "-"},
      {Path("missing.lib").c_str(), "bench", -1, "-"},
      {nullptr, "stool", 0, "-"},  // the current library is the other one
  };
  for (const Case& c : cases) {
    char group[20] = "-";
    uint8_t flags = 0;
    ORIGO origin = {};
    EXPECT_EQ(c.result, LookupLibElement(c.library, c.element, group, &flags, &origin))
        << c.element;
    EXPECT_STREQ(c.group, group) << c.element;
    EXPECT_STREQ("other.lib", CurLibrary ? PathTail(CurLibrary->path) : "") << c.element;
    if (c.result == 1 && lstrcmpiA(c.element, "stool") == 0) {
      EXPECT_EQ(0x21, flags);
      EXPECT_EQ(0, memcmp(&frame, &origin, sizeof frame));
    }
  }
  // without a name: the chosen entry's
  ASSERT_TRUE(OpenLibrary(lib.c_str()));
  CurLibEntry = FindEntryByName("bench");
  EXPECT_EQ(1, LookupLibElement(nullptr, nullptr, nullptr, nullptr, nullptr));
}

// ---- the view of a new entry ------------------------------------------------------------------

uint8_t ViewByteFromHook = 0;
void FillViewBytes(uint8_t out[kLibEntryViewBytes]) {
  memset(out, ViewByteFromHook, kLibEntryViewBytes);
}

// A new element entry keeps the view its writer is given, else the current view the hook gives,
// else none; the file holds what the entry in memory holds.
TEST_F(LibraryFileTest, ANewEntryKeepsTheViewItIsGivenElseTheCurrentView) {
  const std::string lib = Path("views.lib");
  ASSERT_TRUE(CreateLibraryFile(lib.c_str()));
  ASSERT_TRUE(OpenLibrary(lib.c_str()));
  uint8_t given[kLibEntryViewBytes];
  for (int i = 0; i < kLibEntryViewBytes; ++i) given[i] = (uint8_t)(i + 1);
  struct Case {
    const char* name;
    bool override;
    bool hook;
    int first, last;  // the view's first and last byte
  } cases[] = {
      {"given", true, true, 1, kLibEntryViewBytes},
      {"current", false, true, 7, 7},
      {"none", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    ViewByteFromHook = 7;
    CurrentViewBytesHook = c.hook ? FillViewBytes : nullptr;
    NewEntryView = c.override ? given : nullptr;
    LibEntry* e = Append(c.name, 0, std::string(c.name) + " body");
    NewEntryView = nullptr;
    CurrentViewBytesHook = nullptr;
    ASSERT_NE(nullptr, e) << c.name;
    EXPECT_EQ(c.first, e->head.view[0]) << c.name;
    EXPECT_EQ(c.last, e->head.view[kLibEntryViewBytes - 1]) << c.name;
  }
  // read back from the file
  CloseLibraries();
  ASSERT_TRUE(OpenLibrary(lib.c_str()));
  for (const Case& c : cases) {
    LibEntry* e = FindEntryByName(c.name);
    ASSERT_NE(nullptr, e) << c.name;
    EXPECT_EQ(c.first, e->head.view[0]) << c.name;
    EXPECT_EQ(c.last, e->head.view[kLibEntryViewBytes - 1]) << c.name;
  }
}

// ---- the life of a library ------------------------------------------------------------------------

TEST_F(LibraryFileTest, ALibraryLivesThroughAppendsDeletionsRewritesAndReopening) {
  const std::string lib = Path("house.lib");
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> listing;
    std::vector<std::string> files;
  };
  const std::vector<Step> steps = {
      {"created and opened",
       [&] {
         ASSERT_TRUE(CreateLibraryFile(lib.c_str()));
         ASSERT_TRUE(OpenLibrary(lib.c_str()));
       },
       {},
       {"house.lib"}},
      {"a group and three elements appended to X.new",
       [&] {
         int32_t group = AppendLibGroup("Chairs");
         EXPECT_EQ(2, group) << "the first group of a library is number 2";
         ASSERT_TRUE(Append("chair", group, "first chair"));
         ASSERT_TRUE(Append("Stool", group, "stool"));
         ASSERT_TRUE(Append("bench", 0, "bench body"));
       },
       {"bench:0", "chair:2", "[Chairs]:2", "Stool:2"},
       {"house.lib", "house.new", "house.tmp"}},
      {"an element saved again under its name in another case, one deleted",
       [&] {
         ASSERT_TRUE(Append("CHAIR", 2, "second chair"));
         ASSERT_TRUE(DeleteLibEntry(FindEntryByName("Bench")));
       },
       {"CHAIR:2", "[Chairs]:2", "Stool:2"},
       {"house.lib", "house.new", "house.tmp"}},
      {"closed: rewritten, X.old kept, X.new gone",
       [&] { CloseLibraries(); },
       {},
       {"house.lib", "house.old"}},
      {"opened again", [&] { ASSERT_TRUE(OpenLibrary(lib.c_str())); },
       {"CHAIR:2", "[Chairs]:2", "Stool:2"},
       {"house.lib", "house.old"}},
      {"every entry deleted and closed: only X.old is left",
       [&] {
         ASSERT_TRUE(DeleteLibEntry(FindEntryByName("chair")));
         ASSERT_TRUE(DeleteLibEntry(FindEntryByName("stool")));
         ASSERT_TRUE(DeleteLibEntry(FindGroupByName("chairs")));
         CloseLibraries();
       },
       {},
       {"house.old"}},
  };
  BoxRecorder boxes;
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(s.listing, lib_elem_test::LibraryListing()) << s.what;
    EXPECT_EQ(s.files, FilesIn(scratch.path)) << s.what;
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LibraryFileTest, ARewrittenLibraryHoldsTheLiveEntriesWithTheirOwnOffsetsAndBodies) {
  const std::string lib = Path("garden.lib");
  WriteWholeFile(lib, Library({kGroupChairs, {1, "bench", 3, "old bench", nullptr, nullptr, 0, 1},
                               {1, "tree", 0, "tree body", nullptr, nullptr, 0, 1}}));
  ASSERT_TRUE(OpenLibrary(lib.c_str()));
  ASSERT_TRUE(Append("Bench", 3, "new bench"));
  CloseLibraries();
  std::string bytes = ReadWholeFile(lib);
  LibFileHeader head;
  ASSERT_GE(bytes.size(), sizeof head);
  memcpy(&head, bytes.data(), sizeof head);
  EXPECT_EQ(3, head.count);
  std::vector<std::string> found;
  size_t pos = sizeof head;
  while (pos + sizeof(LibEntryHead) <= bytes.size()) {
    LibEntryHead e;
    memcpy(&e, bytes.data() + pos, sizeof e);
    EXPECT_EQ((int32_t)pos, e.offset) << e.name;
    found.push_back(std::string(e.name) + "=" +
                    bytes.substr(pos + sizeof e, (size_t)e.length - sizeof e));
    pos += (size_t)e.length;
  }
  EXPECT_EQ(bytes.size(), pos);
  EXPECT_EQ((std::vector<std::string>{"chairs=", "tree=tree body", "Bench=new bench"}), found);
}

// ---- names --------------------------------------------------------------------------------------------

TEST_F(LibraryFileTest, NamesCompareWithoutCaseAndALaterEntrySupersedesAnEarlierOne) {
  const std::string lib = Path("names.lib");
  WriteWholeFile(lib, Library({{1, "Door", 0, "a", nullptr, nullptr, 0, 1},
                               {2, "door", 0, "symbol", nullptr, nullptr, 0, 1},
                               {0x81, "door", 2, "", nullptr, nullptr, 0, 1},
                               {1, "DOOR", 0, "b", nullptr, nullptr, 0, 1},
                               {1, "window", 0, "w", nullptr, nullptr, 0, 1},
                               {1, "WINDOW", 0, "", nullptr, nullptr, 0, 0}}));
  ASSERT_TRUE(OpenLibrary(lib.c_str()));
  struct Case {
    const char* asked;
    int kind;
    const char* found;  // null: none
  };
  const Case cases[] = {
      {"door", kLibObjects, "DOOR"},   {"dOoR", kLibObjects, "DOOR"},
      {"door", kLibSymbols, "door"},   {"window", kLibObjects, nullptr},
      {"Window", kLibSymbols, nullptr}, {"gate", kLibObjects, nullptr},
  };
  for (const Case& c : cases) {
    SetLibraryMode(c.kind);
    LibEntry* e = FindEntryByName(c.asked);
    EXPECT_EQ(c.found ? std::string(c.found) : "-", e ? std::string(e->head.name) : "-")
        << c.asked << " of kind " << c.kind;
  }
  SetLibraryMode(kLibObjects);
  LibEntry* group = FindGroupByName("DOOR");
  ASSERT_NE(nullptr, group) << "a group and an element may share a name";
  EXPECT_EQ(2, group->head.group);
  EXPECT_EQ(1, CurLibrary->kindCount);
}

// The kind the lists show is the kind worked on: a switch recounts every open library, and
// the previous kind comes back to be restored.
TEST_F(LibraryFileTest, TheListFilterSwitchesTheKindAndRecountsEveryOpenLibrary) {
  const std::string a = Path("kinds_a.lib"), b = Path("kinds_b.lib");
  WriteWholeFile(a, Library({{1, "chair", 0, "c", nullptr, nullptr, 0, 1},
                             {2, "arrow", 0, "s", nullptr, nullptr, 0, 1},
                             {2, "north", 0, "s", nullptr, nullptr, 0, 1}}));
  WriteWholeFile(b, Library({{1, "desk", 0, "d", nullptr, nullptr, 0, 1},
                             {1, "lamp", 0, "l", nullptr, nullptr, 0, 1},
                             {1, "shelf", 0, "", nullptr, nullptr, 0, 0},
                             {2, "tree", 0, "t", nullptr, nullptr, 0, 1}}));
  ASSERT_TRUE(OpenLibrary(a.c_str()));
  ASSERT_TRUE(OpenLibrary(b.c_str()));
  SetLibraryMode(kLibObjects);
  ASSERT_EQ(2, CountOpenLibraries());
  OpenLib* first = CurLibrary;
  OpenLib* second = CurLibrary->next;
  EXPECT_EQ(2, first->kindCount);  // b, opened last: the deleted shelf does not count
  EXPECT_EQ(1, second->kindCount);
  EXPECT_EQ(kLibObjects, SetLibraryFilter(kLibSymbols));
  EXPECT_EQ(kLibSymbols, LibraryMode);
  EXPECT_EQ(1, first->kindCount);
  EXPECT_EQ(2, second->kindCount);
  EXPECT_EQ(kLibSymbols, SetLibraryFilter(-1));  // only asks
  EXPECT_EQ(kLibSymbols, SetLibraryFilter(kLibObjects));
  EXPECT_EQ(2, first->kindCount);
  EXPECT_EQ(1, second->kindCount);
}

TEST_F(LibraryFileTest, OpeningAgainKeepsOneNodeAndMovesItToTheFront) {
  const std::string a = Path("a.lib"), b = Path("b.lib"), upper = Path("c.LIB"), text = Path("d.txt");
  for (const std::string& p : {a, b, upper, text}) WriteWholeFile(p, Library({kBench}));
  struct Case {
    std::string path;
    int opened;
    const char* first;
    int libraries;
  };
  const Case cases[] = {
      {a, 1, "a.lib", 1},      {b, 1, "b.lib", 2},         {a, 1, "a.lib", 2},
      // the walk over the open libraries switches each path's extension to lib in place
      {upper, 1, "c.LIB", 3},  {text, 0, "c.lib", 3},      {Path("none.lib"), 0, "c.lib", 3},
      {Path("A.LIB"), 1, "a.lib", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.opened, OpenLibrary(c.path.c_str())) << c.path;
    EXPECT_STREQ(c.first, PathTail(CurLibrary->path)) << c.path;
    EXPECT_EQ(c.libraries, CountOpenLibraries()) << c.path;
  }
}

TEST_F(LibraryFileTest, ASiblingProductLibraryOpensAndIsRewrittenAsThisProgramsOwn) {
  struct Case {
    const char* text;
    int opens;
  };
  const Case cases[] = {{"Ideator Library  1.10", 1},
                        {"Kormanexa ObjLib 1.23", 1},
                        {"Ideator Library  2.00", 1},
                        {"Ideator Library 1.10", 0},
                        {"Kormanexa ObjLob 1.10", 0}};
  for (const Case& c : cases) {
    const std::string lib = Path("sibling.lib");
    std::string bytes = Head(1, c.text, 200) + Entry(kBench, (int32_t)sizeof(LibFileHeader));
    WriteWholeFile(lib, bytes);
    BoxRecorder boxes;
    EXPECT_EQ(c.opens, OpenLibrary(lib.c_str())) << c.text;
    if (!c.opens) {
      EXPECT_EQ(1u, boxes.boxes.size()) << c.text;
      EXPECT_EQ(bytes, ReadWholeFile(lib)) << c.text;
      continue;
    }
    ASSERT_TRUE(Append("stool", 0, "s"));
    CloseLibraries();
    LibFileHeader head;
    memcpy(&head, ReadWholeFile(lib).data(), sizeof head);
    std::string expected = c.text[0] == 'I' ? "Kormanexa ObjLib" + std::string(c.text).substr(16)
                                            : std::string(c.text);
    EXPECT_EQ(expected, std::string(head.text)) << c.text;
    EXPECT_EQ(2, head.count);
    DeleteFileA(lib.c_str());
    DeleteFileA(Path("sibling.old").c_str());
  }
}

// ---- damaged files -------------------------------------------------------------------------------------

TEST_F(LibraryFileTest, ADamagedHeadIsRefusedWithItsErrorAndNothingOnDiskChanges) {
  const std::string good = Library({kGroupChairs, kBench, kArmChair, kStool});
  const size_t first = sizeof(LibFileHeader);
  const size_t second = first + sizeof(LibEntryHead);  // the group has no body
  auto put32 = [](std::string* s, size_t at, int32_t v) { memcpy(&(*s)[at], &v, 4); };
  struct Case {
    const char* what;
    std::function<void(std::string*)> damage;
    const char* error;
  };
  const Case cases[] = {
      {"an offset field that is not the entry's place",
       [&](std::string* s) { put32(s, second + 32, (int32_t)second + 4); }, "Offset error"},
      {"a length of 0", [&](std::string* s) { put32(s, second + 28, 0); }, "Length Error"},
      {"a length below the head", [&](std::string* s) { put32(s, second + 28, 287); },
       "Length Error"},
      {"a length beyond the file", [&](std::string* s) { put32(s, second + 28, 1 << 30); },
       "Length Error"},
      {"a negative length", [&](std::string* s) { put32(s, first + 28, -288); }, "Length Error"},
      {"no ELEM", [&](std::string* s) { (*s)[second] = 'X'; }, "Entry Error"},
      {"a head count too high", [&](std::string* s) { put32(s, 8, 5); }, "Entry-number Error"},
      {"another header text", [&](std::string* s) { (*s)[29] = 'X'; }, "InvalidLib"},
      {"no HEAD", [&](std::string* s) { (*s)[0] = 'h'; }, "InvalidLib"},
      {"cut inside the file head", [&](std::string* s) { s->resize(30); }, "Reading"},
      {"cut inside an entry head", [&](std::string* s) { s->resize(second + 100); }, "Reading"},
      {"cut inside a body", [&](std::string* s) { s->resize(s->size() - 3); }, "Length Error"},
  };
  const std::string other = Path("other.lib");
  WriteWholeFile(other, Library({kBench}));
  for (const Case& c : cases) {
    CloseLibraries();
    ASSERT_TRUE(OpenLibrary(other.c_str()));
    const std::string lib = Path("damaged.lib");
    std::string bytes = good;
    c.damage(&bytes);
    WriteWholeFile(lib, bytes);
    WriteWholeFile(Path("damaged.new"), Entry({1, "late", 0, "x", nullptr, nullptr, 0, 1}, 0));
    const std::vector<std::string> files = FilesIn(scratch.path);
    BoxRecorder boxes;
    EXPECT_EQ(0, OpenLibrary(lib.c_str())) << c.what;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.what;
    EXPECT_EQ("m9137", boxes.boxes[0].caption) << c.what;
    EXPECT_EQ("m9370 " + lib + "|" + c.error, boxes.boxes[0].text) << c.what;
    EXPECT_EQ(1, CountOpenLibraries()) << c.what << ": the library stays closed";
    EXPECT_STREQ("other.lib", PathTail(CurLibrary->path)) << c.what;
    EXPECT_EQ(bytes, ReadWholeFile(lib)) << c.what;
    EXPECT_EQ(files, FilesIn(scratch.path)) << c.what;
  }
}

TEST_F(LibraryFileTest, AParameterBlockIsBoundedByItsEntryAndItsTextsAreTerminated) {
  struct Case {
    const char* what;
    int32_t blockLength;  // the length word written
    int opens;
  };
  const Case cases[] = {{"a sound block", 0, 1},
                        {"a block longer than its entry", 100000, 0},
                        {"a block shorter than its fixed part", 10, 0},
                        {"a negative block", -5, 0}};
  for (const Case& c : cases) {
    const std::string lib = Path("params.lib");
    std::string bytes = Library({kDoor});
    const size_t block = sizeof(LibFileHeader) + sizeof(LibEntryHead);
    if (c.blockLength) memcpy(&bytes[block], &c.blockLength, 4);
    WriteWholeFile(lib, bytes);
    BoxRecorder boxes;
    EXPECT_EQ(c.opens, OpenLibrary(lib.c_str())) << c.what;
    if (c.opens) {
      LibEntry* door = FindEntryByName("door");
      ASSERT_NE(nullptr, door);
      EXPECT_STREQ("C:\\lib\\house.lib", door->sourcePath);
      EXPECT_STREQ("door", door->sourceName);
    } else {
      ASSERT_EQ(1u, boxes.boxes.size()) << c.what;
      EXPECT_EQ("m9370 " + lib + "|Entry Error", boxes.boxes[0].text) << c.what;
    }
    CloseLibraries();
  }
}

TEST_F(LibraryFileTest, AFailedRewriteKeepsTheLibraryAndItsPendingChanges) {
  const std::string lib = Path("held.lib");
  WriteWholeFile(lib, Library({kBench}));
  ASSERT_TRUE(OpenLibrary(lib.c_str()));
  ASSERT_TRUE(Append("stool", 0, "pending stool"));
  const std::string before = ReadWholeFile(lib), pending = ReadWholeFile(Path("held.new"));
  // another program holds X.lib open without sharing: it can be neither read nor moved
  HANDLE held = CreateFileA(lib.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  BoxRecorder boxes;
  EXPECT_EQ(0, RewriteLibrary());
  CloseHandle(held);
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(before, ReadWholeFile(lib));
  EXPECT_EQ(pending, ReadWholeFile(Path("held.new"))) << "no pending change is lost";
  // once the file is free the rewrite goes through
  CloseLibraries();
  ASSERT_TRUE(OpenLibrary(lib.c_str()));
  EXPECT_EQ((std::vector<std::string>{"bench:0", "stool:0"}), lib_elem_test::LibraryListing());
}

// ---- damaged copies of the sample library -------------------------------------------------------------

struct Mutant {
  std::string path;
  int opened;
};
Mutant* TheMutant = nullptr;
void OpenTheMutant() {
  TheMutant->opened = OpenLibrary(TheMutant->path.c_str());
  CloseLibraries();
}

TEST_F(LibraryFileTest, TenThousandDamagedCopiesOfTheSampleLibraryOpenOrAreRefused) {
  std::string sample = ReadWholeFile(std::string(KX_PROGRAM_DIR) + "\\lib\\Sample.lib");
  ASSERT_GT(sample.size(), 10000u) << "the sample library is built beside the program";
  // the copies keep the head and the first entries of the sample (the reading of entry heads is
  // what they exercise; bodies are not read when a library opens)
  LibFileHeader head;
  memcpy(&head, sample.data(), sizeof head);
  std::vector<size_t> starts;
  size_t pos = sizeof head;
  while (pos < sample.size() && starts.size() < 12) {
    starts.push_back(pos);
    LibEntryHead e;
    memcpy(&e, sample.data() + pos, sizeof e);
    pos += (size_t)e.length;
  }
  std::string base = sample.substr(0, pos);
  head.count = (int32_t)starts.size();
  memcpy(&base[0], &head, sizeof head);
  Mutant mutant{Path("mutant.lib"), 0};
  WriteWholeFile(mutant.path, base);
  TheMutant = &mutant;
  ASSERT_TRUE(RunGuardedNoArg(OpenTheMutant));
  ASSERT_EQ(1, mutant.opened) << "the cut sample itself opens";
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  const int32_t fields[] = {28, 32, 4, 5, 6, 8, 20};  // length, offset, kind, status, flags, ...
  const int32_t values[] = {0, -1, 1, 287, 288, 289, 0x7FFFFFFF, (int32_t)0x80000000, 51, 1000};
  int opened = 0, refused = 0;
  BoxRecorder boxes;
  // every trace line opens and closes the trace file: the copies are opened without them
  int fileTrace = SetFileTrace(0), windowTrace = SetWindowTrace(0);
  for (int i = 0; i < 10000; ++i) {
    std::string bytes = base;
    int kind = (int)next(5);
    size_t at = starts[next((uint32_t)starts.size())];
    if (kind == 0) {  // a field of an entry head
      int32_t v = values[next(sizeof values / sizeof values[0])];
      memcpy(&bytes[at + (size_t)fields[next(sizeof fields / sizeof fields[0])]], &v, 4);
    } else if (kind == 1) {  // the head's count or text
      int32_t v = (int32_t)next(40) - 5;
      if (next(2)) memcpy(&bytes[8], &v, 4);
      else bytes[29 + next(22)] = (char)next(256);
    } else if (kind == 2) {  // a name without its terminator
      memset(&bytes[at + 268], 'n', 20);
    } else if (kind == 3) {  // a truncation
      bytes.resize(next((uint32_t)bytes.size()));
    } else {  // a parameter block claimed
      bytes[at + 6] = (char)(bytes[at + 6] | kLibEntryParams);
      int32_t v = values[next(sizeof values / sizeof values[0])];
      if (at + sizeof(LibEntryHead) + 4 <= bytes.size()) memcpy(&bytes[at + sizeof(LibEntryHead)], &v, 4);
    }
    WriteWholeFile(mutant.path, bytes);
    size_t shown = boxes.boxes.size();
    ASSERT_TRUE(RunGuardedNoArg(OpenTheMutant)) << "copy " << i;
    if (mutant.opened) {
      ++opened;
    } else {
      ++refused;
      ASSERT_GT(boxes.boxes.size(), shown) << "copy " << i << " was refused without a message";
      EXPECT_EQ("m9137", boxes.boxes.back().caption) << "copy " << i;
    }
    ASSERT_EQ(bytes, ReadWholeFile(mutant.path)) << "copy " << i;
  }
  SetFileTrace(fileTrace);
  SetWindowTrace(windowTrace);
  EXPECT_EQ((std::vector<std::string>{"mutant.lib"}), FilesIn(scratch.path))
      << "no file beside the library is written";
  EXPECT_EQ(10000, opened + refused);
  EXPECT_GT(refused, 1000);
  EXPECT_GT(opened, 100);
  printf("damaged copies: %d opened, %d refused\n", opened, refused);
}

}  // namespace
