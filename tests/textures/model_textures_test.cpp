// The texture block of model files: written by one library and read by the same or another
// one (ids mapped, user textures added once under AUTOLOADED with their bitmaps restored), its
// exact bytes, skipping and loading ending at the same place, hand-made blocks that name
// textures the library lacks, and damaged blocks that must leave the library as it was.
#include "textures/textures.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "modelfile/modelfile.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/test_support.h"
#include "tests/textures/texture_test_env.h"

namespace {

using namespace texture_test;

std::string Strings() {
  std::string s = StringSource();
  for (int n : {9006, 9007, 9008, 9675}) s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  return s;
}

class BlockEnvironment : public StringFileEnvironment {
 public:
  BlockEnvironment() : StringFileEnvironment(Strings()) {}
  void SetUp() override {
    StringFileEnvironment::SetUp();
    SetFileTrace(1);
  }
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new BlockEnvironment);

// Little-endian bytes of a hand-made block.
struct Block {
  std::string b;
  Block& I16(int v) { return Raw(&v, 2); }
  Block& I32(int v) { return Raw(&v, 4); }
  Block& Text(const std::string& s) {
    b += s;
    return *this;
  }
  Block& Field(const char* name, size_t size = 16) {
    std::string f(name);
    f.resize(size, '\0');
    return Text(f);
  }
  Block& Raw(const void* p, size_t n) {
    b.append((const char*)p, n);
    return *this;
  }
};

std::string PictureBytes(int seed, size_t n, bool noisy) {
  std::mt19937 r((unsigned)seed);
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = (char)(noisy ? r() : (i / 37 + seed) % 7 + 'A');
  return s;
}

// Two texture folders: the saving one has standard textures 0..5 and user textures 6 and 7
// with bitmaps of their own; the other has the same standard names under other ids.
class ModelTextures : public ::testing::Test {
 public:
  const int kFirstUser = 6;
  void SetUp() override {
    ForgetTextureLibrary();
    saving = top.path + "saving\\";
    other = top.path + "other\\";
    CreateDirectoryA(saving.c_str(), nullptr);
    CreateDirectoryA(other.c_str(), nullptr);
    pictures = {{"default.bmp", PictureBytes(1, 1500, false)},
                {"wall.bmp", PictureBytes(2, 4000, false)},
                {"noise.bmp", PictureBytes(3, 2000, true)}};
    for (auto& p : pictures) WriteWholeFile(saving + p.first, p.second);
    WriteWholeFile(other + "default.bmp", pictures["default.bmp"]);
    MakeLibrary(saving, {0, 1, 2, 3, 4, 5}, true);
    MakeLibrary(other, {0, 3, 1, 2, 5, 4}, false);
    Open(saving);
    RefuseShortReads(true);  // as the model loader reads: a short read refuses the file
  }
  void TearDown() override {
    RefuseShortReads(false);
    SetModelFile(-1);
    ForgetTextureLibrary();
  }
  // A library of standard surfaces STD0..STD5 under the given ids (and the user textures).
  void MakeLibrary(const std::string& folder, std::vector<int> ids, bool users) {
    ForgetTextureLibrary();
    ASSERT_TRUE(SetTextureLibraryPath(folder.c_str()));
    TextureGroupNode* root = Group(kRootGroupName);
    AppendTreeChild(nullptr, root);
    for (size_t i = 0; i < ids.size(); ++i) {
      char name[16];
      snprintf(name, sizeof name, "STD%d", (int)i);
      AppendTreeChild(root, Surface(ids[i], name));
    }
    if (users) {
      TextureGroupNode* mine = Group("Mine");
      AppendTreeChild(root, mine);
      AppendTreeChild(mine, Surface(6, "USER_WALL", "wall.bmp", "wall.bmp"));
      AppendTreeChild(mine, Surface(7, "USER_NOISE", "noise.bmp"));
    }
    SetCounts(users ? 8 : 6, kFirstUser, 0);
    SetTextureBitmapCopy(0);
    ASSERT_EQ(1, SaveTextureLibrary(nullptr));
    ForgetTextureLibrary();
  }
  void Open(const std::string& folder) {
    ForgetTextureLibrary();
    ASSERT_GT(InitTextureLibrary(nullptr, folder.c_str(), nullptr, 1, 0), 0);
  }
  std::string Save(std::vector<int16_t> ids, int pictures) {
    SetModelFile(MemoryModelFile(1));
    SetSaveTextureBitmaps(pictures);
    lastSave = SaveModelTextures((int)ids.size(), ids.data());
    const char* bytes = nullptr;
    uint32_t n = MemoryModelFileBytes(&bytes);
    return std::string(bytes, n);
  }
  struct Loaded {
    int result;
    std::vector<int16_t> table;
    int64_t end;
  };
  // Reads the block (followed by a tail that must stay unread) into the open library.
  Loaded Load(const std::string& block, bool skip = false) {
    SetModelFile(MemoryModelFile(1));
    std::string bytes = block + "TAIL";
    ModelWrite((uint32_t)bytes.size(), bytes.data());
    SetModelFile(MemoryModelFile(0));
    ClearModelFileErrors();
    Loaded l;
    int32_t count = 0;
    int16_t* table = nullptr;
    l.result = skip ? SkipTextures() : LoadTextures(&count, &table);
    if (table) l.table.assign(table, table + count);
    Free(table);
    l.end = ModelFilePosition();
    return l;
  }
  std::string LibraryFile(const std::string& folder) { return ReadWholeFile(folder + "Kormanex.tlb"); }
  ScratchFolder top;
  std::string saving, other;
  std::map<std::string, std::string> pictures;
  int lastSave = 99;
  BoxRecorder boxes;
};

TEST_F(ModelTextures, RoundTripsIntoTheSameAndAnotherLibrary) {
  struct Case {
    const char* name;
    bool pictures;
    bool intoOther;
  } cases[] = {{"names_same", false, false}, {"whole_same", true, false},
               {"names_other", false, true}, {"whole_other", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::string block = Save({2, 6, 0, 7, 6, 3}, c.pictures);
    EXPECT_EQ(0, lastSave);
    if (c.intoOther) Open(other);
    const int surfacesBefore = TextureLibrary.surfaceCount;
    Loaded l = Load(block);
    ASSERT_EQ(0, l.result);
    EXPECT_EQ((int64_t)block.size(), l.end);
    ASSERT_EQ(8u, l.table.size());  // one more than the highest id listed
    EXPECT_EQ(-1, l.table[0]);       // id 0 is never written
    EXPECT_EQ(TextureIdNamed("STD2"), l.table[2]);
    EXPECT_EQ(TextureIdNamed("STD3"), l.table[3]);
    EXPECT_EQ(-1, l.table[1]);  // not listed
    const bool added = c.pictures && c.intoOther;
    EXPECT_EQ(surfacesBefore + (added ? 2 : 0), TextureLibrary.surfaceCount);
    if (c.intoOther && !c.pictures) {
      // by name only: the other library lacks them and gives its default surface
      EXPECT_EQ(TextureLibrary.defaultId, l.table[6]);
      EXPECT_EQ(TextureLibrary.defaultId, l.table[7]);
    } else {
      EXPECT_EQ(TextureIdNamed("USER_WALL"), l.table[6]);
      EXPECT_EQ(TextureIdNamed("USER_NOISE"), l.table[7]);
    }
    if (added) {
      EXPECT_GE(l.table[6], kFirstUser);
      EXPECT_EQ(pictures["wall.bmp"], ReadWholeFile(other + "wall.bmp"));
      EXPECT_EQ(pictures["noise.bmp"], ReadWholeFile(other + "noise.bmp"));
      EXPECT_FALSE(FileExists((other + "tmpbmp.wrk").c_str()));
      LoadTextureTree();
      TextureGroupNode* node = FindSurfaceNode(TextureLibrary.tree, l.table[6]);
      ASSERT_NE(nullptr, node);
      TextureGroupNode* group = GetTreeParent(node);
      ASSERT_NE(nullptr, group);
      EXPECT_STREQ("AUTOLOADED", group->name);
      EXPECT_EQ(1, group->level);
      FreeTextureTree();
      // a second load adds nothing and maps the same way
      const std::string file = LibraryFile(other);
      Loaded again = Load(block);
      EXPECT_EQ(0, again.result);
      EXPECT_EQ(l.table, again.table);
      EXPECT_EQ(file, LibraryFile(other));
    }
    EXPECT_EQ(nullptr, TextureLibrary.tree);  // not left loaded
  }
}

TEST_F(ModelTextures, TheBlockIsWrittenByteByByte) {
  const std::string block = Save({6, 5}, 1);
  ASSERT_EQ(0, lastSave);
  Block b;
  b.I16(-32767).I16(7);
  b.I16(-5).I16(4).Text("STD5");
  LoadTextureTree();
  TextureGroupNode* wall = FindSurfaceNode(TextureLibrary.tree, 6);
  ASSERT_NE(nullptr, wall);
  b.I16(1).I16(wall->level).I32(wall->count).I32(6).Raw(wall->name, 16).Raw(wall->longName, 24);
  b.Raw(wall->surface, sizeof(SurfaceRecord));
  FreeTextureTree();
  // its bitmaps, newer names first: wall.bmp (bump and reflection) once, then default.bmp
  for (const char* name : {"default.bmp", "wall.bmp"}) {
    const std::string& file = pictures[name];
    std::vector<uint8_t> packed(file.size());
    uint32_t n = LzwCompress((const uint8_t*)file.data(), (uint32_t)file.size(), packed.data(),
                             (uint32_t)packed.size());
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, file.size());
    b.I16(10).Field(name).I32((int)file.size()).I32((int)n).Raw(packed.data(), n);
  }
  b.I16(0);
  EXPECT_EQ(b.b, block);
}

TEST_F(ModelTextures, APictureThatDoesNotShrinkIsStoredAsItIs) {
  const std::string block = Save({7}, 1);
  const std::string& noise = pictures["noise.bmp"];
  Block entry;
  entry.I16(10).Field("noise.bmp").I32((int)noise.size()).I32((int)noise.size()).Text(noise);
  EXPECT_NE(std::string::npos, block.find(entry.b));
}

TEST_F(ModelTextures, SkippingAndLoadingEndAtTheSamePlace) {
  for (int pictures : {0, 1})
    for (std::vector<int16_t> ids : std::vector<std::vector<int16_t>>{{}, {0}, {3, 7}, {6, 7, 5}}) {
      const std::string block = Save(ids, pictures);
      Loaded skipped = Load(block, true);
      Loaded loaded = Load(block);
      EXPECT_EQ(0, skipped.result);
      EXPECT_EQ(0, loaded.result);
      EXPECT_EQ((int64_t)block.size(), skipped.end) << ids.size();
      EXPECT_EQ(skipped.end, loaded.end) << ids.size();
    }
}

TEST_F(ModelTextures, AUserTextureWithoutItsBitmapGoesByNameAlone) {
  DeleteFileA((saving + "noise.bmp").c_str());
  const std::string block = Save({6, 7}, 1);
  EXPECT_EQ(-1, lastSave);
  ASSERT_EQ(1u, boxes.boxes.size());
  // the other texture keeps its whole record and pictures; this one is named
  Block named;
  named.I16(-7).I16(10).Text("USER_NOISE");
  EXPECT_NE(std::string::npos, block.find(named.b));
  Open(other);
  Loaded l = Load(block);
  ASSERT_EQ(0, l.result);
  EXPECT_EQ(TextureIdNamed("USER_WALL"), l.table[6]);
  EXPECT_EQ(TextureLibrary.defaultId, l.table[7]);
}

// Blocks made by hand: names the library lacks, stored ids beyond the list, and entries that
// would reach outside the texture folder or the tables.
TEST_F(ModelTextures, HandMadeBlocks) {
  auto stored = [&](int id, const char* name, const char* bitmap) {
    TextureGroupNode* n = Surface(id, name, bitmap, bitmap);
    Block b;
    b.I16(1).I16(2).I32(-1).I32(id).Raw(n->name, 16).Raw(n->longName, 24);
    b.Raw(n->surface, sizeof(SurfaceRecord));
    FreeTreeList(n);
    return b.b;
  };
  const std::string pic = pictures["wall.bmp"];
  struct Case {
    const char* name;
    std::string block;
    int result;
    int tableLength;
  } cases[] = {
      {"absent_names", Block().I16(-32767).I16(4).I16(-2).I16(7).Text("NOWHERE").I16(-3).I16(4)
                           .Text("STD1").I16(0).b, 0, 4},
      {"stored_beyond_list", Block().I16(-32767).I16(2).Text(stored(300, "FAR", "far.bmp"))
                                 .I16(10).Field("far.bmp").I32((int)pic.size())
                                 .I32((int)pic.size()).Text(pic).I16(0).b, 0, 301},
      {"negative_stored_id", Block().I16(-32767).I16(2).Text(stored(-5, "NEG", "far.bmp"))
                                 .I16(0).b, -1, 0},
      {"dotdot_picture", Block().I16(10).Field("..\\evil.bmp").I32(4).I32(4).Text("abcd")
                             .I16(0).b, -1, 0},
      {"slash_picture", Block().I16(4).Field("a/b.bmp").I32(4).Text("abcd").I16(0).b, -1, 0},
      {"copy_from_outside", Block().I16(3).Field("x.bmp").Field("..\\Kormanex.tlb").I16(0).b,
       -1, 0},
      {"record_names_a_path", Block().Text(stored(9, "PATH", "c:evil.bmp")).I16(0).b, -1, 0},
      {"bad_picture", Block().I16(10).Field("bad.bmp").I32(5000).I32(6).Text("\x90\x41\x02zzz")
                          .I16(0).b, -1, 0},
      {"unknown_type", Block().I16(7).I16(0).b, -1, 0},
      {"cut_short", Block().I16(-32767).I16(4).I16(-2).b, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(other);
    const std::string before = LibraryFile(other);
    Loaded l = Load(c.block);
    EXPECT_EQ(c.result, l.result);
    EXPECT_EQ((size_t)c.tableLength, l.table.size());
    if (c.result != 0) {
      EXPECT_EQ(before, LibraryFile(other));
      EXPECT_FALSE(FileExists((top.path + "evil.bmp").c_str()));
    }
    if (std::string(c.name) == "absent_names") {
      EXPECT_EQ(TextureLibrary.defaultId, l.table[2]);
      EXPECT_EQ(TextureIdNamed("STD1"), l.table[3]);
    }
    if (std::string(c.name) == "stored_beyond_list") {
      EXPECT_EQ(TextureIdNamed("FAR"), l.table[300]);
      EXPECT_EQ(pic, ReadWholeFile(other + "far.bmp"));
    }
  }
}

// A picture whose name is taken by another file gets a "~N" name; the texture follows it.
TEST_F(ModelTextures, AClashingBitmapGetsANewName) {
  const std::string block = Save({6}, 1);
  Open(other);
  WriteWholeFile(other + "wall.bmp", "another picture");
  Loaded l = Load(block);
  ASSERT_EQ(0, l.result);
  LoadTextureTree();
  TextureGroupNode* node = FindSurfaceNode(TextureLibrary.tree, l.table[6]);
  ASSERT_NE(nullptr, node);
  std::string renamed = node->surface->bumpBitmap;
  FreeTextureTree();
  EXPECT_NE("wall.bmp", renamed);
  EXPECT_NE(std::string::npos, renamed.find('~'));
  EXPECT_EQ(pictures["wall.bmp"], ReadWholeFile(other + renamed));
  EXPECT_EQ("another picture", ReadWholeFile(other + "wall.bmp"));
}

// Damaged copies of a block: nothing crashes or hangs, nothing outside the texture folder is
// touched, and a refused block leaves the library file as it was.
TEST_F(ModelTextures, DamagedBlocksLeaveTheLibraryAsItWas) {
  const std::string good = Save({2, 6, 7}, 1);
  Open(other);
  const std::string library = LibraryFile(other);
  const std::vector<std::string> files = FilesIn(other);
  std::vector<std::string> copies =
      robust_test::DamagedCopies(good, robust_test::CopiesPerReader(), 75, false);
  robust_test::Figures f;
  f.reader = "texture block";
  robust_test::Watch watch;
  robust_test::CurrentReader = f.reader;
  const int trace = SetFileTrace(0);  // the trace file of 10,000 loads is not read
  const double start = robust_test::Now();
  struct Run {
    ModelTextures* self;
    const std::string* copy;
    Loaded loaded;
  };
  for (size_t i = 0; i < copies.size(); ++i) {
    robust_test::CurrentCopy = (LONG)i;
    ++f.tried;
    Run run{this, &copies[i], {}};
    if (!RunGuarded([](void* p) {
          Run* r = (Run*)p;
          r->loaded = r->self->Load(*r->copy);
        },
        &run)) {
      ++f.crashed;
      f.Fail((int)i, "crashed");
      Open(other);
      continue;
    }
    if (run.loaded.result == 0) {
      ++f.accepted;
      // back to the library and folder as they were for the next copy
      if (LibraryFile(other) != library) {
        WriteWholeFile(other + "Kormanex.tlb", library);
        Open(other);
      }
      for (const std::string& name : FilesIn(other))
        if (!std::binary_search(files.begin(), files.end(), name))
          DeleteFileA((other + name).c_str());
    } else {
      ++f.refused;
      if (LibraryFile(other) != library) {
        ++f.refusedChanged;
        f.Fail((int)i, "refused but the library changed");
        WriteWholeFile(other + "Kormanex.tlb", library);
        Open(other);
      }
      if (FilesIn(other) != files) {
        ++f.refusedChanged;
        f.Fail((int)i, "refused but the texture folder changed");
        for (const std::string& name : FilesIn(other))
          if (!std::binary_search(files.begin(), files.end(), name))
            DeleteFileA((other + name).c_str());
      }
    }
    if (TextureLibrary.tree) {
      ++f.acceptedDamaging;
      f.Fail((int)i, "the tree was left loaded");
      FreeTextureTree();
    }
  }
  f.seconds = robust_test::Now() - start;
  SetFileTrace(trace);
  // nothing beside the two texture folders in the scratch folder
  EXPECT_EQ((std::vector<std::string>{".", "..", "other", "saving"}), FilesIn(top.path));
  f.Print();
  f.Expect();
}

}  // namespace
