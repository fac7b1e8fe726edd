// The texture library file: the two header texts and two versions accepted, the others
// refused with the state left as it was; a library written and read back is the same; the
// layout of the record slots and the tree for several id counts and for a version-1.0 file;
// ids, counts, nesting and names from a file checked; the work file of a target; a save that
// cannot replace its target reports it and keeps the old file; opening at start-up.
#include "tests/textures/texture_test_env.h"

#include <string>

using namespace texture_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

std::string Word(int32_t v) { return std::string((const char*)&v, 4); }

std::string Header(const char* text, int32_t surfaces, int32_t def, int32_t firstUser,
                   int32_t ids) {
  std::string h(32, '\0');
  memcpy(&h[0], text, strlen(text));
  return h + Word(surfaces) + Word(def) + Word(firstUser) + Word(ids);
}

std::string Node(int16_t level, int32_t count, int32_t id, const char* name) {
  TreeNodeRecord r;
  memset(&r, 0, sizeof r);
  r.level = level;
  r.count = count;
  r.id = id;
  lstrcpynA(r.name, name, sizeof r.name);
  lstrcpynA(r.longName, name, sizeof r.longName);
  return std::string((const char*)&r, sizeof r);
}

std::string Record(int tag) {
  SurfaceRecord r;
  memset(&r, 0, sizeof r);
  r.bumpBitmapTag = tag;
  SetField(r.bumpBitmap, kBitmapNameSize, "default.bmp");
  SetField(r.reflectBitmap, kBitmapNameSize, "default.bmp");
  SetField(r.transpBitmap, kBitmapNameSize, "default.bmp");
  return std::string((const char*)&r, sizeof r);
}

TEST(LibraryHeader, TwoTextsAndTwoVersionsAreAcceptedAndNothingElse) {
  struct Case {
    const char* text;
    int accepted;
    int version;
  } cases[] = {
      {"Kormanexus_Texture_Library 1.1", 1, 1},
      {"Kormanexus_Texture_Library 1.0", 1, 0},
      {"Ideator_Texture_Library 1.1", 1, 1},
      {"Ideator_Texture_Library 1.0", 1, 0},
      {"Kormanexus_Texture_Library 1.2", 0, 2},
      {"Ideator_Texture_Library 1.9", 0, 9},
      {"kormanexus_Texture_Library 1.1", 0, 1},   // case-sensitive
      {"Kormanexus_Texture_Library 1.1 ", 0, -16},  // another length
      {"Kormanexus_Texture_Library 11", 0, 1},
      {"Ideator_Texture_Library 2.1", 0, 1},
      {"Kormanexus_Texture_Library_1.1", 0, 1},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    LibraryHeader h;
    memset(&h, 0, sizeof h);
    memcpy(h.text, c.text, strlen(c.text));
    TextureLibrary.fileVersion = 77;
    int32_t version = 55;
    EXPECT_EQ(c.accepted, CheckLibraryHeader(&h, &version)) << c.text;
    EXPECT_EQ(c.version, version) << c.text;
    EXPECT_EQ(77, TextureLibrary.fileVersion) << c.text << ": the library in force is not touched";
  }
  LibraryHeader full;
  memset(full.text, 'K', sizeof full.text);  // no terminator within the 32 bytes
  EXPECT_EQ(0, CheckLibraryHeader(&full, nullptr));
}

class LibraryFile : public TextureTest {};

TEST_F(LibraryFile, ARefusedHeaderLeavesTheLoadedLibraryAsItWas) {
  BuildTree({0, 1, 2});
  SetCounts(3, 2, 0);
  ASSERT_EQ(1, SaveTextureLibrary(nullptr));
  ASSERT_TRUE(LoadTextureTree());
  std::string before = TreeText(TextureLibrary.tree);
  std::string good = ReadWholeFile(folder.File(kTextureLibraryName));
  for (const char* text : {"Kormanexus_Texture_Library 1.2", "Plotrik_Texture_Library 1.1",
                           "Ideator_Texture_Library 1.3"}) {
    std::string bad = good;
    memset(&bad[0], 0, 32);
    memcpy(&bad[0], text, strlen(text));
    WriteWholeFile(folder.File(kTextureLibraryName), bad);
    BoxRecorder boxes;
    EXPECT_EQ(nullptr, LoadTextureTree()) << text;
    EXPECT_EQ(before, TreeText(TextureLibrary.tree)) << text;
    EXPECT_EQ(3, TextureLibrary.surfaceCount);
    EXPECT_EQ(3, TextureLibrary.idCount);
    EXPECT_EQ(2, TextureLibrary.firstUserId);
    EXPECT_STRNE("", GetTextureLibraryError());
    EXPECT_TRUE(boxes.boxes.empty());
  }
  // opening such a file is refused with the start-up message; the folder is forgotten
  FreeTextureTree();
  BoxRecorder boxes;
  EXPECT_EQ(0, InitTextureLibrary(nullptr, folder.path.c_str(), nullptr, 1, 0));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9730", boxes.boxes[0].caption);
  EXPECT_EQ("m9671", boxes.boxes[0].text);
  EXPECT_EQ((UINT)MB_ICONSTOP, boxes.boxes[0].style & MB_ICONMASK);
  EXPECT_EQ(nullptr, GetTextureLibraryPath(nullptr));
  EXPECT_NE(std::string::npos, TakeTraceText().find("header text"));
}

// A file refused for any reason leaves the version of the library in force, as its tree.
TEST_F(LibraryFile, ARefusedFileLeavesTheVersionInForce) {
  BuildTree({0, 1, 2});
  SetCounts(3, 2, 0);
  ASSERT_EQ(1, SaveTextureLibrary(nullptr));
  ASSERT_TRUE(LoadTextureTree());
  ASSERT_EQ(1, TextureLibrary.fileVersion);
  const std::string refused[] = {
      Header("Kormanexus_Texture_Library 1.7", 1, 0, 0, 4) + Record(0) + Node(0, -1, 0, "s"),
      Header("Ideator_Texture_Library 1.0", 1, 0, 0, 4) + Record(0) + Node(0, ~3, 0, "s"),
      Header("Ideator_Texture_Library 1.0", 2, 0, 0, 4) + Record(0) + Record(1) +
          Node(0, ~0, 1, "a") + Node(0, ~1, 1, "b"),
  };
  for (const std::string& bytes : refused) {
    WriteWholeFile(folder.File(kTextureLibraryName), bytes);
    EXPECT_EQ(nullptr, LoadTextureTree());
    EXPECT_EQ(1, TextureLibrary.fileVersion) << GetTextureLibraryError();
  }
  // an accepted version-1.0 file is the library in force with its version
  WriteWholeFile(folder.File(kTextureLibraryName),
                 Header("Ideator_Texture_Library 1.0", 1, 0, 0, 4) + Record(0) +
                     Node(0, ~0, 0, "s"));
  ASSERT_NE(nullptr, LoadTextureTree()) << GetTextureLibraryError();
  EXPECT_EQ(0, TextureLibrary.fileVersion);
}

// The default surface of a version-1.0 file without a node of its own: its id names no slot
// of the file, which holds one slot per surface; the fallback fails instead of reading past it.
TEST_F(LibraryFile, AVersionOneZeroDefaultWithoutNodeIsNotReadPastTheFile) {
  WriteWholeFile(folder.File("default.bmp"), "BM");
  for (int32_t defaultId : {1, 4, 32000}) {
    SCOPED_TRACE(defaultId);
    SurfaceRecord missing;
    memset(&missing, 0, sizeof missing);
    SetField(missing.bumpBitmap, kBitmapNameSize, "gone.bmp");
    std::string file = Header("Ideator_Texture_Library 1.0", 1, defaultId, 0, 32767) +
                       std::string((const char*)&missing, sizeof missing) + Node(0, ~0, 2, "two");
    WriteWholeFile(folder.File(kTextureLibraryName), file);
    ASSERT_EQ(1, InitTextureLibrary(nullptr, folder.path.c_str(), nullptr, 1, 0));
    BoxRecorder boxes;  // the missing bitmap is reported
    struct Read {
      SurfaceRecord* records;
    } read = {nullptr};
    ASSERT_EQ(1, RunGuarded(
                     [](void* data) {
                       const int ids[] = {2};
                       ((Read*)data)->records = ReadSurfaceRecordsOrDefault(1, ids);
                     },
                     &read))
        << "the fallback read past the file";
    EXPECT_EQ(nullptr, read.records);
    Free(read.records);
  }
}

TEST_F(LibraryFile, ALibraryWrittenAndReadBackIsTheSame) {
  BuildTree({0, 1, 2, 5, 6, 9, 12});
  SetCounts(13, 10, 1);
  std::string before = TreeText(TextureLibrary.tree);
  ASSERT_EQ(1, SaveTextureLibrary(nullptr));
  FreeTextureTree();
  memset(&TextureLibrary.surfaceCount, 0, 4 * sizeof(int32_t));
  ASSERT_TRUE(LoadTextureTree());
  EXPECT_EQ(before, TreeText(TextureLibrary.tree));
  EXPECT_EQ(7, TextureLibrary.surfaceCount);
  EXPECT_EQ(1, TextureLibrary.defaultId);
  EXPECT_EQ(10, TextureLibrary.firstUserId);
  EXPECT_EQ(13, TextureLibrary.idCount);
  EXPECT_EQ(1, TextureLibrary.fileVersion);
  // and written again, the same bytes
  std::string first = ReadWholeFile(folder.File(kTextureLibraryName));
  EXPECT_EQ(first, Bytes());
}

TEST_F(LibraryFile, RecordSlotsFollowTheIdsAndTheTreeFollowsTheSlots) {
  for (int idCount : {1, 10, 300, 4000}) {
    FreeTextureTree();
    std::vector<int> ids;
    for (int id = 0; id < idCount; id += 3) ids.push_back(id);
    BuildTree(ids);
    SetCounts(idCount, idCount, 0);
    std::string b = Bytes();
    const size_t tree = 48 + 140 * (size_t)idCount;
    const size_t nodes = 2 + ids.size();  // the root, "sub" and the surfaces
    ASSERT_EQ(tree + 66 * nodes, b.size()) << idCount;
    EXPECT_EQ(std::string(kTextureHeaderText), b.c_str());
    EXPECT_EQ(Word((int32_t)ids.size()), b.substr(32, 4));
    EXPECT_EQ(Word(idCount), b.substr(44, 4));
    for (int id = 0; id < idCount; ++id) {
      std::string slot = b.substr(48 + 140 * (size_t)id, 140);
      TextureGroupNode* n = FindSurfaceNode(TextureLibrary.tree, id);
      if (n)
        EXPECT_EQ(std::string((const char*)n->surface, 140), slot) << id;
      else
        EXPECT_EQ(std::string(140, '\0'), slot) << id;
    }
    // the root first: level 0 with two or more children
    EXPECT_EQ(std::string("\0\0", 2), b.substr(tree, 2));
    EXPECT_EQ(std::string(kRootGroupName), b.c_str() + tree + 10);
  }
}

TEST_F(LibraryFile, AVersionOneZeroFileFindsItsRecordsBySequence) {
  // 3 surfaces, idCount 10: three slots, the tree at 48 + 3 * 140
  std::string file = Header("Ideator_Texture_Library 1.0", 3, 7, 5, 10) + Record(70) +
                     Record(20) + Record(90) + Node(0, 3, 0, "* ROOT *") +
                     Node(1, ~1, 2, "two") + Node(1, ~0, 7, "seven") + Node(1, ~2, 9, "nine");
  LibraryHeader h;
  TextureGroupNode* tree =
      ParseTextureLibrary((const uint8_t*)file.data(), file.size(), &h);
  ASSERT_NE(nullptr, tree) << GetTextureLibraryError();
  const int ids[] = {2, 7, 9}, tags[] = {20, 70, 90};
  for (int i = 0; i < 3; ++i) {
    TextureGroupNode* n = FindSurfaceNode(tree, ids[i]);
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(tags[i], n->surface->bumpBitmapTag);
    EXPECT_EQ(-1, n->count);
  }
  FreeTreeList(tree);
  // ReadSurfaceRecords of such a file, through the tree
  WriteWholeFile(folder.File(kTextureLibraryName), file);
  WriteWholeFile(folder.File("default.bmp"), "BM");
  ASSERT_EQ(3, InitTextureLibrary(nullptr, folder.path.c_str(), nullptr, 1, 0));
  SurfaceRecord* r = ReadSurfaceRecords(3, ids);
  ASSERT_NE(nullptr, r);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tags[i], r[i].bumpBitmapTag);
  Free(r);
}

TEST_F(LibraryFile, SavingCountsTheSurfacesOfTheTree) {
  BuildTree({0, 1, 2, 3});
  SetCounts(4, 4, 0);
  TextureLibrary.surfaceCount = 9;
  std::string b = Bytes();
  EXPECT_EQ(Word(4), b.substr(32, 4));
  EXPECT_EQ(4, TextureLibrary.surfaceCount);
}

// Ids, counts and nesting that no library can have are refused, each with its reason.
TEST_F(LibraryFile, IdsCountsAndNestingFromAFileAreChecked) {
  const std::string root = Node(0, 1, 0, "* ROOT *");
  auto library = [&](int32_t surfaces, int32_t ids, const std::string& nodes) {
    std::string f = Header(kTextureHeaderText, surfaces, 0, 0, ids);
    for (int i = 0; i < ids && i < 64; ++i) f += Record(i);
    return f + nodes;
  };
  std::string deep = Header(kTextureHeaderText, 1, 0, 0, 1) + Record(0);
  for (int level = 0; level <= kMaxTreeDepth + 1; ++level) deep += Node((int16_t)level, 1, 0, "g");
  deep += Node(0, -1, 0, "s");
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"negative id", library(1, 4, root + Node(1, -1, -1, "s")), "id -1"},
      {"id at the id count", library(1, 4, root + Node(1, -1, 4, "s")), "id 4"},
      {"most negative id", library(1, 4, root + Node(1, -1, INT32_MIN, "s")), "id -2147483648"},
      {"id count 0", library(0, 0, root), "id count 0"},
      {"id count above 32767", Header(kTextureHeaderText, 1, 0, 0, 32768), "id count 32768"},
      {"negative id count", Header(kTextureHeaderText, 1, 0, 0, -5), "id count -5"},
      {"negative surface count", library(-1, 4, root), "surface count -1"},
      {"default id outside", Header(kTextureHeaderText, 1, 4, 0, 4), "default id 4"},
      {"first user id negative", Header(kTextureHeaderText, 1, 0, -3, 4), "first user id -3"},
      {"slots beyond the end", Header(kTextureHeaderText, 1, 0, 0, 30000), "surface records"},
      {"group count overflows", library(1, 4, Node(0, 0x7fffffff, 0, "g")), "children"},
      {"more children than nodes", library(1, 4, Node(0, 2, 0, "g") + Node(1, -1, 0, "s")),
       "children"},
      {"nesting too deep", deep, "nested"},
      {"version 1.0 slot outside", Header("Ideator_Texture_Library 1.0", 1, 0, 0, 4) +
           Record(0) + Node(0, ~3, 2, "s"), "slot 3"},
      // the writer keeps one slot per id: a second surface of an id would be saved as the first
      {"two surfaces of one id", library(2, 4, Node(0, 2, 0, "g") + Node(1, -1, 3, "a") +
                                                  Node(1, -2, 3, "b")), "two surfaces have the id 3"},
      {"a group made a surface by its count", library(2, 4, Node(0, -1, 1, "g") +
                                                               Node(0, -2, 1, "s")),
       "two surfaces have the id 1"},
      {"version 1.0: two surfaces of one id", Header("Ideator_Texture_Library 1.0", 2, 0, 0, 4) +
           Record(0) + Record(1) + Node(0, ~0, 2, "a") + Node(0, ~1, 2, "b"),
       "two surfaces have the id 2"},
  };
  for (const Case& c : cases) {
    TextureGroupNode* tree =
        ParseTextureLibrary((const uint8_t*)c.bytes.data(), c.bytes.size(), nullptr);
    EXPECT_EQ(nullptr, tree) << c.what;
    FreeTreeList(tree);
    EXPECT_NE(std::string::npos, std::string(GetTextureLibraryError()).find(c.reason))
        << c.what << ": " << GetTextureLibraryError();
  }
}

TEST_F(LibraryFile, NamesWithoutTerminatorsAreCutAtTheirField) {
  std::string node = Node(0, -1, 0, "");
  memset(&node[10], 'N', 16);   // name
  memset(&node[26], 'L', 24);   // long name
  memset(&node[50], 'E', 16);   // example file
  std::string rec = Record(0);
  memset(&rec[68], 'R', 16);    // reflectivity bitmap
  std::string file = Header(kTextureHeaderText, 1, 0, 0, 1) + rec + node;
  TextureGroupNode* tree = ParseTextureLibrary((const uint8_t*)file.data(), file.size(), nullptr);
  ASSERT_NE(nullptr, tree);
  EXPECT_EQ(std::string(15, 'N'), tree->name);
  EXPECT_EQ(std::string(23, 'L'), tree->longName);
  EXPECT_EQ(std::string(15, 'E'), tree->exampleFile);
  EXPECT_EQ(std::string(15, 'R'), tree->surface->reflectBitmap);
  FreeTreeList(tree);
}

TEST(WorkFileName, OnlyTheLastComponentsExtensionIsReplaced) {
  const char* cases[][2] = {
      {"C:\\lib\\Kormanex.tlb", "C:\\lib\\Kormanex.wrk"},
      {"C:\\my.textures\\Kormanex.tlb", "C:\\my.textures\\Kormanex.wrk"},
      {"C:\\my.textures\\library", "C:\\my.textures\\library.wrk"},
      {"..\\Kormanex.tlb", "..\\Kormanex.wrk"},
      {".\\sub.d\\a.b.tlb", ".\\sub.d\\a.b.wrk"},
      {"Kormanex", "Kormanex.wrk"},
      {"C:\\lib\\.tlb", "C:\\lib\\.tlb.wrk"},
  };
  for (auto& c : cases) {
    char work[MAX_PATH];
    MakeTextureWorkFileName(c[0], work, sizeof work);
    EXPECT_STREQ(c[1], work) << c[0];
  }
}

TEST_F(LibraryFile, AWorkFileInAFolderWithADotStaysInThatFolder) {
  std::string dotted = folder.path + "my.textures";
  ASSERT_TRUE(CreateDirectoryA(dotted.c_str(), nullptr));
  BuildTree({0, 1});
  SetCounts(2, 2, 0);
  SetTextureBitmapCopy(0);
  std::string target = dotted + "\\library";
  ASSERT_EQ(1, SaveTextureLibrary(target.c_str()));
  EXPECT_EQ(Bytes(), ReadWholeFile(target));
  EXPECT_FALSE(FileExists((folder.path + "my.wrk").c_str()));
  EXPECT_FALSE(FileExists((target + ".wrk").c_str()));
  DeleteFileA(target.c_str());
  RemoveDirectoryA(dotted.c_str());
}

// A target that cannot be replaced keeps what it was and the save says so.
TEST_F(LibraryFile, ASaveThatCannotReplaceItsTargetKeepsItAndReportsIt) {
  BuildTree({0, 1});
  SetCounts(2, 2, 0);
  SetTextureBitmapCopy(0);
  // a folder stands where the library should go: it can be neither deleted nor replaced
  std::string target = folder.File("old.tlb");
  ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
  WriteWholeFile(target + "\\inside", "kept");
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, SaveTextureLibrary(target.c_str()));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9670", boxes.boxes[0].caption);
    EXPECT_EQ("m9674 " + target, boxes.boxes[0].text);
  }
  EXPECT_EQ("kept", ReadWholeFile(target + "\\inside"));
  EXPECT_FALSE(FileExists(folder.File("old.wrk").c_str()));
  DeleteFileA((target + "\\inside").c_str());
  RemoveDirectoryA(target.c_str());
  // a file there is replaced, and an old work file is no obstacle
  WriteWholeFile(target, "the previous library");
  WriteWholeFile(folder.File("old.wrk"), "left over");
  EXPECT_EQ(1, SaveTextureLibrary(target.c_str()));
  EXPECT_EQ(Bytes(), ReadWholeFile(target));
  EXPECT_FALSE(FileExists(folder.File("old.wrk").c_str()));
}

TEST_F(LibraryFile, NothingIsWrittenWithoutATreeOrSurfaces) {
  BoxRecorder boxes;
  EXPECT_EQ(0, SaveTextureLibrary(nullptr));
  TextureLibrary.tree = Group(kRootGroupName);
  TextureLibrary.tree->isLast = 1;
  TextureLibrary.surfaceCount = 0;
  EXPECT_EQ(0, SaveTextureLibrary(nullptr));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_FALSE(FileExists(folder.File(kTextureLibraryName).c_str()));
}

TEST_F(LibraryFile, APathNamingAFileMakesItTheLibraryFile) {
  BuildTree({0, 1, 2});
  SetCounts(3, 3, 0);
  SetTextureBitmapCopy(0);
  ASSERT_EQ(1, SaveTextureLibrary(folder.File("other.tlb").c_str()));
  WriteWholeFile(folder.File("default.bmp"), "BM");
  FreeTextureTree();
  ResetTextureLibrary();
  ASSERT_EQ(3, InitTextureLibrary(nullptr, folder.File("other.tlb").c_str(), nullptr, 0, 1));
  EXPECT_STREQ("other.tlb", TextureLibrary.fileName);
  int offset = 0;
  EXPECT_EQ(folder.path, GetTextureFolder(&offset));
  EXPECT_EQ((int)folder.path.size(), offset);
  EXPECT_EQ(folder.File("other.tlb"), GetTextureLibraryPath(nullptr));
  EXPECT_EQ(0, TextureLibrary.saveBitmaps);
  EXPECT_EQ(1, GetTextureAccessMode());
  EXPECT_EQ(nullptr, TextureLibrary.tree);  // the tree is loaded only for an operation
  EXPECT_EQ(0, GetTextureIdEntry(0));
  EXPECT_EQ(3 + 16, TextureLibrary.idCapacity);
}

TEST_F(LibraryFile, SavingACopyTakesTheBitmapsAlong) {
  WriteWholeFile(folder.File("brick.bmp"), "BM brick");
  WriteWholeFile(folder.File("default.bmp"), "BM default");
  TextureLibrary.firstUserId = 2;  // both are standard textures
  TextureGroupNode* root = Group(kRootGroupName);
  AppendTreeChild(nullptr, root);
  AppendTreeChild(root, Surface(0, "DEF_SURFACE"));
  AppendTreeChild(root, Surface(1, "BRICK", "brick.bmp"));
  SetCounts(2, 2, 0);
  for (int id : {0, 1}) {
    char name[16];
    MakeTextureFileName(id, -1, name);
    WriteWholeFile(folder.File(name), std::string("BM example ") + name);
  }
  ASSERT_EQ(1, SaveTextureLibrary(nullptr));
  FreeTextureTree();
  ScratchFolder copy;
  std::string target = copy.File("copy.tlb");
  ASSERT_EQ(1, SaveTextureLibraryCopy(target.c_str()));
  EXPECT_EQ(ReadWholeFile(folder.File(kTextureLibraryName)), ReadWholeFile(target));
  for (const char* name : {"brick.bmp", "default.bmp", "_s000000.stk", "_s000001.stk"})
    EXPECT_EQ(ReadWholeFile(folder.File(name)), ReadWholeFile(copy.File(name))) << name;
  EXPECT_EQ(0, CountBitmapTransfers());
  EXPECT_EQ(nullptr, TextureLibrary.tree);
  EXPECT_EQ(0, TextureMenuCommand(kMenuSaveTextureLibrary + 1));
}

}  // namespace
