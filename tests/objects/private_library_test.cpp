// The private object library carried in model files, from small byte fixtures: its file names,
// library files read with their damaged forms refused, the used entries appended to a saved
// model as a section (offsets from the section's start, unused entries and groups left out, no
// section when nothing is used), the section copied out again when the model is opened and
// saved once more byte for byte, the companion file seeding a model without a section, and a
// damaged section reported while the model file stays untouched.
#include "objects/private_library.h"

#include "core/sys_check.h"
#include "objects/objects.h"
#include "tests/modelfile/model_file_env.h"
#include "tests/objects/lib_file_bytes.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace model_test;
using namespace model_file_test;

namespace {

std::string Texts() {
  std::string s = model_file_test::StringSource();
  for (int n : {9367, 9368, 9369}) s += std::to_string(n) + " \"m" + std::to_string(n) + " %1\"\n";
  AddPlaceholderText(&s, 9137);
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(Texts()));

using namespace lib_file_bytes;

class PrivateLibraryTest : public ModelFileTest {
 protected:
  void TearDown() override {
    ClosePrivateLibrary();
    ModelFileTest::TearDown();
  }
  // An object of the model made from the element of the library with the key.
  static OBJCT* Instance(const char* library, const char* element, int32_t key) {
    OBJCT* o = NewObject();
    PutText(library, &o->libName);
    PutText(element, &o->elemName);
    o->params = (InstParams*)Allocate(sizeof(InstParams));
    memset(o->params, 0, sizeof(InstParams));
    o->params->version = 2;
    o->params->flags = kInstFromFile;  // as a block read back from a file has it
    o->params->key = key;
    LinkChild(&ModelHead, o);
    return o;
  }
  // Saves the model as the front end does: the model, then the private library section.
  std::string Save(const std::string& name, int expected = 1) {
    std::string path = scratch.File(name.c_str());
    int32_t file = CreateModelFileHandle(path.c_str());
    EXPECT_TRUE(SaveModel(file, kPartModel | kPartTerrain));
    SetModelFile(-1);
    EXPECT_EQ(expected, SaveModelLibrary(file, 0));
    CloseModelFileHandle(file);
    return ReadWholeFile(path);
  }
  // The section the model file's header names ("" when none).
  static std::string Section(const std::string& path) {
    int32_t file = OpenModelFileHandle(path.c_str());
    int32_t offset = 0, length = 0;
    ReadModelHeader(file, 0, &offset, &length);
    CloseModelFileHandle(file);
    if (!offset) return "";
    return ReadWholeFile(path).substr((size_t)offset, (size_t)length);
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (LibEntry* e = PrivateLib.entries; e; e = e->next)
      names.push_back(std::string(e->head.name) + (e->head.status ? "" : "(gone)"));
    return names;
  }
  ScratchFolder scratch;
};

TEST(PrivateLibraryNames, CompanionAndWorkNames) {
  struct Case {
    const char* model;
    const char* companion;
    const char* work;
  } cases[] = {
      {"C:\\models\\house.kxm", "C:\\models\\house.lib", "C:\\models\\$house.lib"},
      {"house", "house.lib", "$house.lib"},
      {"C:house.kxm", "C:house.lib", "C:$house.lib"},
      {"C:\\m.d\\plan", "C:\\m.d\\plan.lib", "C:\\m.d\\$plan.lib"},
      {"C:\\m\\a.b.kxm", "C:\\m\\a.b.lib", "C:\\m\\$a.b.lib"},
  };
  for (const Case& c : cases) {
    char companion[MAX_PATH], work[MAX_PATH];
    ASSERT_EQ(1, MakePrivateLibNames(c.model, companion, work)) << c.model;
    EXPECT_STREQ(c.companion, companion);
    EXPECT_STREQ(c.work, work);
  }
  char companion[MAX_PATH], work[MAX_PATH];
  EXPECT_EQ(0, MakePrivateLibNames(std::string(MAX_PATH - 3, 'a').c_str(), companion, work));
}

// ---- reading library files ------------------------------------------------------------------------

TEST_F(PrivateLibraryTest, LibraryFilesAreReadOrRefused) {
  std::string good = Library({kGroupDoors, kDoor, kChair});
  std::string damagedOffset = good;
  damagedOffset[51 + 32] = 9;  // the first entry's offset field
  std::string shortLength = good;
  int32_t tooShort = 100;
  memcpy(&shortLength[51 + 28], &tooShort, 4);
  std::string longLength = good;
  int32_t tooLong = 100000;
  memcpy(&longLength[51 + 28], &tooLong, 4);
  std::string badTag = good;
  badTag[51] = 'X';
  std::string blockTooLong = Library({kDoor});
  int32_t hugeBlock = 5000;
  memcpy(&blockTooLong[51 + 288], &hugeBlock, 4);
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    std::vector<std::string> names;
  } cases[] = {
      {"a group and two elements", good, 1, {"doors", "door", "chair"}},
      {"the sibling product's text", Library({kDoor}).replace(29, 22, std::string("Ideator Library  1.10\0", 22)), 1, {"door"}},
      {"another version", Head(1, "Kormanexa ObjLib 9.99") + Entry(kDoor, 51), 1, {"door"}},
      {"a later entry supersedes", Library({kDoor, {1, "DOOR", 2, "new", nullptr, nullptr, 0, 1}}), 1,
       {"door(gone)", "DOOR"}},
      {"an empty library", Head(0), 1, {}},
      {"another text", Head(1, "Kormanexa Library") + Entry(kDoor, 51), 0, {}},
      {"no HEAD", std::string("HEAX") + Library({kDoor}).substr(4), 0, {}},
      {"shorter than a head", Head(0).substr(0, 40), 0, {}},
      {"an offset that is not the entry's place", damagedOffset, 0, {}},
      {"an entry shorter than its head", shortLength, 0, {}},
      {"an entry beyond the end", longLength, 0, {}},
      {"no ELEM", badTag, 0, {}},
      {"a count that differs", Library({kDoor, kChair}, 3), 0, {}},
      {"a parameter block beyond its entry", blockTooLong, 0, {}},
      {"a cut entry", Library({kDoor, kChair}).substr(0, 51 + 300), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = scratch.File("read.lib");
    WriteWholeFile(path, c.bytes);
    int32_t file = OpenModelFileHandle(path.c_str());
    LibEntry* list = nullptr;
    EXPECT_EQ(c.result, ReadLibraryFile(file, &list));
    CloseModelFileHandle(file);
    std::vector<std::string> names;
    for (LibEntry* e = list; e; e = e->next)
      names.push_back(std::string(e->head.name) + (e->head.status ? "" : "(gone)"));
    EXPECT_EQ(c.names, names);
    if (c.result && !c.names.empty() && c.what == std::string("a group and two elements")) {
      EXPECT_STREQ("C:\\lib\\house.lib", list->next->sourcePath);
      EXPECT_STREQ("door", list->next->sourceName);
      EXPECT_EQ(51 + 288, list->next->head.offset);
    }
    while (list) {
      LibEntry* next = list->next;
      Free(list);
      list = next;
    }
  }
}

// A cut or damaged library is refused without a system-call failure (a short read at the end is
// the reader's to judge); a handle that is not open is refused too, and its failed call is traced.
TEST_F(PrivateLibraryTest, OnlyAFailedFileCallIsTracedWhenALibraryIsRefused) {
  std::string path = scratch.File("cut.lib");
  WriteWholeFile(path, Library({kDoor, kChair}).substr(0, 51 + 300));
  struct Case {
    const char* what;
    bool open;
    long traced;
    const char* call;
  } cases[] = {
      {"a cut library", true, 0, ""},
      {"a handle that is not open", false, 3, "_llseek("},  // the three seeks to find its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t file = c.open ? OpenModelFileHandle(path.c_str()) : HFILE_ERROR;
    long before = SysFailureCount();
    LibEntry* list = nullptr;
    EXPECT_EQ(0, ReadLibraryFile(file, &list));
    EXPECT_EQ(nullptr, list);
    EXPECT_EQ(before + c.traced, SysFailureCount());
    if (c.traced) {
      std::string last = LastSysFailure();
      EXPECT_EQ(0u, last.find(c.call)) << last;
      EXPECT_NE(std::string::npos, last.find("(private_library.cpp:")) << last;
    }
    if (c.open) CloseModelFileHandle(file);
  }
}

// ---- saving and opening -------------------------------------------------------------------------------

TEST_F(PrivateLibraryTest, TheUsedEntriesTravelInTheModelFile) {
  std::string model = scratch.File("house.kxm");
  WriteWholeFile(scratch.File("house.lib"), Library({kGroupDoors, kGroupChairs, kDoor, kDoorAgain, kChair}));
  ASSERT_NE(nullptr, LoadModelLibrary(HFILE_ERROR, 0, model.c_str()));
  EXPECT_EQ(scratch.File("$house.lib"), PrivateLib.work);
  EXPECT_EQ((std::vector<std::string>{"doors", "chairs", "door", "door~0", "chair"}), Names());
  for (LibEntry* e = PrivateLib.entries; e; e = e->next)
    EXPECT_TRUE(e->head.flags & kLibEntryPrivate) << e->head.name;
  // two instances of the second door copy and one of a library the private one lacks
  Instance("c:\\LIB\\house.lib", "DOOR", 1);
  Instance("C:\\lib\\house.lib", "door", 1);
  Instance("C:\\lib\\garden.lib", "tree", 0);
  std::string saved = Save("house.kxm");
  // the section: a head, the door group and the second door, offsets from the section's start
  std::string expected = Head(2);
  expected += Entry(kGroupDoors, (int32_t)expected.size());
  expected += Entry(kDoorAgain, (int32_t)expected.size());
  std::string section = Section(model);
  ASSERT_EQ(expected.size(), section.size());
  EXPECT_EQ(expected, section);
  EXPECT_EQ(saved.size() - section.size(), saved.rfind(section));

  // opened again without the companion: the section becomes the work file
  ClosePrivateLibrary();
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("$house.lib").c_str()));
  DeleteFileA(scratch.File("house.lib").c_str());
  BrutalClearAll();
  int32_t file = OpenModelFileHandle(model.c_str());
  LoadMode = kLoadModeModel;
  ASSERT_EQ(1, LoadModel(file));
  SetModelFile(-1);
  ASSERT_NE(nullptr, LoadModelLibrary(file, 0, model.c_str()));
  CloseModelFileHandle(file);
  EXPECT_EQ(expected, ReadWholeFile(scratch.File("$house.lib")));
  EXPECT_EQ((std::vector<std::string>{"doors", "door~0"}), Names());
  // saved once more, byte for byte the same file
  std::string again = Save("again.kxm");
  EXPECT_EQ(saved.size(), again.size());
  size_t differ = std::mismatch(saved.begin(), saved.end(), again.begin(), again.end()).first -
                  saved.begin();
  EXPECT_EQ(saved.size(), differ) << "the files differ from byte " << differ;
}

TEST_F(PrivateLibraryTest, AModelUsingNoPrivateElementGetsNoSection) {
  std::string model = scratch.File("plain.kxm");
  WriteWholeFile(scratch.File("plain.lib"), Library({kGroupDoors, kDoor}));
  ASSERT_NE(nullptr, LoadModelLibrary(HFILE_ERROR, 0, model.c_str()));
  Instance("C:\\lib\\house.lib", "door", 7);  // another key: another copy
  ClosePrivateLibrary();
  std::string without = Save("none.kxm");
  ASSERT_NE(nullptr, LoadModelLibrary(HFILE_ERROR, 0, model.c_str()));
  EXPECT_EQ(without, Save("plain.kxm"));
  EXPECT_EQ("", Section(model));
  ASSERT_NE(nullptr, StartPrivateLibrary(model.c_str()));
  EXPECT_EQ(nullptr, PrivateLib.entries);
  EXPECT_EQ(without, Save("started.kxm"));
  // a new private library leaves no work file until it holds an entry
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(PrivateLib.work));
}

TEST_F(PrivateLibraryTest, ADamagedSectionIsReportedAndTheLibraryStartsEmpty) {
  std::string model = scratch.File("house.kxm");
  WriteWholeFile(scratch.File("house.lib"), Library({kGroupDoors, kDoor}));
  ASSERT_NE(nullptr, LoadModelLibrary(HFILE_ERROR, 0, model.c_str()));
  Instance("C:\\lib\\house.lib", "door", 0);
  std::string saved = Save("house.kxm");
  std::string section = Section(model);
  ASSERT_FALSE(section.empty());
  ClosePrivateLibrary();
  DeleteFileA(scratch.File("house.lib").c_str());
  size_t at = saved.size() - section.size();
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"the section cut short", saved.substr(0, saved.size() - 10)},
      {"the section's head damaged", saved.substr(0, at) + "XXXX" + saved.substr(at + 4)},
      {"an entry's offset damaged", saved.substr(0, at + 51 + 32) + "\x07" + saved.substr(at + 51 + 33)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(model, c.bytes);
    int32_t file = OpenModelFileHandle(model.c_str());
    BoxRecorder boxes;
    EXPECT_NE(nullptr, LoadModelLibrary(file, 0, model.c_str()));
    CloseModelFileHandle(file);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9367 " + model, boxes.boxes[0].text);
    EXPECT_EQ(nullptr, PrivateLib.entries);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(PrivateLib.work));
    EXPECT_EQ(c.bytes, ReadWholeFile(model));
  }
}

TEST_F(PrivateLibraryTest, ADamagedCompanionIsReportedByItsName) {
  std::string model = scratch.File("house.kxm");
  std::string damaged = Library({kGroupDoors, kDoor}, 5);
  WriteWholeFile(scratch.File("house.lib"), damaged);
  BoxRecorder boxes;
  EXPECT_NE(nullptr, LoadModelLibrary(HFILE_ERROR, 0, model.c_str()));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9367 " + scratch.File("house.lib"), boxes.boxes[0].text);
  EXPECT_EQ(nullptr, PrivateLib.entries);
  EXPECT_EQ(damaged, ReadWholeFile(scratch.File("house.lib")));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(PrivateLib.work));
}

TEST_F(PrivateLibraryTest, RestartingKeepsTheNamesAndEmptiesTheLibrary) {
  std::string model = scratch.File("house.kxm");
  TakeTraceText();
  EXPECT_EQ(0, RestartPrivateLibrary());
  EXPECT_NE(std::string::npos, TakeTraceText().find("Restarting Private Library failed!!!"));
  WriteWholeFile(scratch.File("house.lib"), Library({kGroupDoors, kDoor}));
  ASSERT_NE(nullptr, LoadModelLibrary(HFILE_ERROR, 0, model.c_str()));
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(PrivateLib.work));
  EXPECT_EQ(1, RestartPrivateLibrary());
  EXPECT_EQ(scratch.File("$house.lib"), PrivateLib.work);
  EXPECT_EQ(scratch.File("house.lib"), PrivateLib.companion);
  EXPECT_EQ(nullptr, PrivateLib.entries);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(PrivateLib.work));
}

TEST_F(PrivateLibraryTest, UniqueNamesKeepNineteenCharacters) {
  std::vector<std::string> taken = {"door", "door~0", "abcdefghijklmnopqrs"};
  for (int n = 0; n < 12; ++n) {
    std::string suffix = "~" + std::to_string(n);
    taken.push_back(std::string("abcdefghijklmnopqrs").substr(0, 19 - suffix.size()) + suffix);
  }
  for (const std::string& name : taken) {
    LibEntry* e = (LibEntry*)Allocate(sizeof(LibEntry));
    memset(e, 0, sizeof *e);
    e->head.kind = 1;
    e->head.status = 1;
    memcpy(e->head.name, name.c_str(), name.size() + 1);
    e->next = PrivateLib.entries;
    PrivateLib.entries = e;
  }
  struct Case {
    const char* name;
    uint8_t kind;
    const char* unique;
  } cases[] = {
      {"window", 1, "window"},
      {"DOOR", 1, "DOOR~1"},
      {"door", 2, "door"},  // another kind
      {"abcdefghijklmnopqrstuvwxy", 1, "abcdefghijklmnop~12"},
  };
  for (const Case& c : cases) {
    char buffer[20];
    UniquePrivateName(c.name, c.kind, buffer);
    EXPECT_STREQ(c.unique, buffer) << c.name;
  }
}

TEST_F(PrivateLibraryTest, AMergedModelAddsTheElementsNotThereYet) {
  // a model using a door and a chair, saved with its section
  WriteWholeFile(scratch.File("other.lib"), Library({kGroupDoors, kGroupChairs, kDoor, kChair}));
  ASSERT_NE(nullptr, LoadModelLibrary(HFILE_ERROR, 0, scratch.File("other.kxm").c_str()));
  Instance("C:\\lib\\house.lib", "door", 0);
  Instance("C:\\lib\\furniture.lib", "chair", 0);
  std::string other = Save("other.kxm");
  ClosePrivateLibrary();
  // the current model's private library holds the same door
  WriteWholeFile(scratch.File("house.lib"), Library({kGroupDoors, kDoor}));
  ASSERT_NE(nullptr, LoadModelLibrary(HFILE_ERROR, 0, scratch.File("house.kxm").c_str()));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TakeTraceText();
    int32_t file = OpenModelFileHandle(scratch.File("other.kxm").c_str());
    EXPECT_EQ(1, MergePrivateLibrary(file, 0, scratch.File("other.kxm").c_str()));
    CloseModelFileHandle(file);
    std::string trace = TakeTraceText();
    EXPECT_NE(std::string::npos, trace.find("AddPrivateEntry: already added"));
    EXPECT_EQ(round == 0, trace.find("AddPrivateEntry: added as chair of C:\\lib\\furniture.lib") !=
                              std::string::npos);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("TempPrivLib.lib").c_str()));
    EXPECT_EQ((std::vector<std::string>{"chair", "doors", "door", "furniture"}), Names());
  }
  // the work file is still a library: the chair in a new group, its block kept
  std::string expected = Library({kGroupDoors, kDoor});
  expected.replace(8, 4, std::string("\x04\0\0\0", 4));
  EntrySpec furniture = {0x81, "furniture", 3, "", nullptr, nullptr, 0, 1};
  EntrySpec chair = kChair;
  std::string withGroup = Entry(furniture, (int32_t)expected.size());
  expected += withGroup;
  std::string chairBytes = Entry(chair, (int32_t)expected.size());
  std::string work = ReadWholeFile(PrivateLib.work);
  ASSERT_EQ(expected.size() + chairBytes.size(), work.size());
  // the dates of the new entries are the time of the merge; the rest is as written
  LibEntryHead group, copy;
  memcpy(&group, work.data() + expected.size() - 288, 288);
  memcpy(&copy, work.data() + expected.size(), 288);
  EXPECT_EQ(0x81, group.kind);
  EXPECT_EQ(3, group.group);
  EXPECT_STREQ("furniture", group.name);
  EXPECT_EQ(3, copy.group);
  EXPECT_EQ(kLibEntryParams | kLibEntryPrivate, copy.flags);
  EXPECT_EQ(1000, copy.date);
  EXPECT_EQ(chairBytes.substr(288), work.substr(expected.size() + 288));
  EXPECT_EQ(expected.substr(0, expected.size() - 288 + 36), work.substr(0, expected.size() - 288 + 36));
  int32_t file = OpenModelFileHandle(PrivateLib.work);
  LibEntry* list = nullptr;
  EXPECT_EQ(1, ReadLibraryFile(file, &list));
  CloseModelFileHandle(file);
  int n = 0;
  while (list) {
    LibEntry* next = list->next;
    Free(list);
    list = next;
    ++n;
  }
  EXPECT_EQ(4, n);
}

}  // namespace
