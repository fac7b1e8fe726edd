// The surface data files of old, built here from bytes in their block layout, converted when a
// texture folder has no library: the groups and surfaces of both blocks (a block ended early, a
// nameless entry passed over), the new ids and the default, the conversion table; files that
// name numbers or ids the tables cannot hold, or records of no surface, convert nothing.
#include "tests/textures/old_surface_files.h"
#include "tests/textures/texture_test_env.h"

#include <string>
#include <vector>

using namespace texture_test;
using namespace old_surface_files;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class OldSurfaceData : public TextureTest {
 protected:
  void Write(const std::string& names, const std::string& records) {
    WriteWholeFile(folder.File("surf.d02"), names);
    WriteWholeFile(folder.File("surf.d01"), records);
  }
  std::string Names(int32_t brick = 2) {
    return Blocks({NameEntry("Walls", 0, true) + NameEntry("DEF_SURFACE", 1, false) +
                       NameEntry("BRICK", brick, false) + kNameEnd +
                       NameEntry("NEVER", 9, false),
                   NameEntry("", 5, false) + NameEntry("Roofs", 0, true) +
                       NameEntry("TILES", 3, false)});
  }
  std::string Records(int32_t third = 12) {
    return Blocks({RecordEntry(10, 1) + RecordEntry(11, 2) + kRecordEnd,
                   RecordEntry(third, 3) + RecordEntry(20, 4)});
  }
};

TEST_F(OldSurfaceData, TheOldFilesOfAFolderWithoutLibraryBecomeALibraryAndItsTable) {
  Write(Names(), Records());
  ForgetTextureLibrary();
  ASSERT_EQ(3, InitTextureLibrary(nullptr, folder.path.c_str(), nullptr, 1, 0));
  EXPECT_EQ(10, TextureLibrary.defaultId);
  EXPECT_EQ(13, TextureLibrary.firstUserId);
  EXPECT_EQ(13, TextureLibrary.idCount);  // no user textures
  ASSERT_NE(nullptr, LoadTextureTree());
  std::string tree;
  for (TextureGroupNode* n = TextureLibrary.tree; n;) {
    tree += std::string(n->level * 2, ' ') + n->name + " " + std::to_string(n->surface ? n->id : n->count);
    if (n->surface) tree += " tag " + std::to_string(n->surface->bumpBitmapTag) + " " + n->exampleFile;
    tree += "\n";
    if (n->child) {
      n = n->child;
      continue;
    }
    while (n && n->isLast) n = n->next;
    if (n) n = n->next;
  }
  FreeTextureTree();
  EXPECT_EQ("* ROOT * 2\n"
            "  Walls 2\n"
            "    DEF_SURFACE 10 tag 1 _s00000a.stk\n"
            "    BRICK 11 tag 2 _s00000b.stk\n"
            "  Roofs 1\n"
            "    TILES 12 tag 3 _s00000c.stk\n",
            tree);
  EXPECT_EQ(I16(4) + I16(0) + I16(10) + I16(11) + I16(12),
            ReadWholeFile(folder.File("Textconv.tab")));
}

// Nothing is written, and the folder stays without a library.
TEST_F(OldSurfaceData, FilesThatDoNotConvertWholeWriteNothing) {
  const struct {
    const char* what;
    std::string names, records;
  } cases[] = {
      {"a record of a number no surface has", Names(4), Records()},
      {"a new id beyond the id range", Names(), Records(40000)},
      {"two surfaces on one new id", Names(), Records(11)},
      {"a surface number beyond the id range", Names(0x00FFFFFF), Records()},
      {"no records file", Names(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.names, c.records);
    if (c.records.empty()) DeleteFileA(folder.File("surf.d01").c_str());
    ForgetTextureLibrary();
    BoxRecorder boxes;  // the library cannot be opened
    EXPECT_EQ(0, InitTextureLibrary(nullptr, folder.path.c_str(), nullptr, 1, 0));
    EXPECT_FALSE(FileExists(folder.File(kTextureLibraryName).c_str()));
    EXPECT_FALSE(FileExists(folder.File("Textconv.tab").c_str()));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9671", boxes.boxes[0].text);
  }
}

// Without a surface named DEF_SURFACE the default id is 0.
TEST_F(OldSurfaceData, WithoutADefaultSurfaceTheDefaultIdIsZero) {
  Write(Blocks({NameEntry("Walls", 0, true) + NameEntry("BRICK", 1, false)}),
        Blocks({RecordEntry(5, 1)}));
  ForgetTextureLibrary();
  ASSERT_EQ(1, InitTextureLibrary(nullptr, folder.path.c_str(), nullptr, 1, 0));
  EXPECT_EQ(0, TextureLibrary.defaultId);
  EXPECT_EQ(6, TextureLibrary.idCount);
  EXPECT_EQ(I16(2) + I16(0) + I16(5), ReadWholeFile(folder.File("Textconv.tab")));
}

}  // namespace
