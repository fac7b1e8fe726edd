// Importing ascii libraries into the library: an extension adds new textures once (a second
// import adds nothing), with their bitmaps copied in and new ids; a texture of a library name
// with other contents comes in under "~1" names; replacing the variable part keeps the user
// textures the model's colours use; after a switch of library the colours follow equal textures
// or take the new default.
#include "tests/textures/texture_test_env.h"
#include "tests/textures/text_library_fixture.h"

#include "colour/colour.h"

#include <string>
#include <vector>

using namespace texture_test;
using namespace text_fixture;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class LibraryImport : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    for (const char* name : {"default.bmp", "brick.bmp", "cobble.bmp", "slate.bmp"})
      WriteWholeFile(folder.File(name), std::string("picture of ") + name);
    WriteWholeFile(folder.File("base.srf"), Text(kLibrary, false, 1));
    ASSERT_EQ(1, ImportTextureText(folder.File("base.srf").c_str(), -1, nullptr));
    ASSERT_TRUE(CreateDirectoryA(folder.File("src").c_str(), nullptr));
    source = folder.File("src\\");
  }
  // Where each named texture is: "NAME|LONG NAME in GROUP id N", or "NAME missing".
  std::string Where(const char* name) {
    if (!LoadTextureTree()) return "no library";
    std::string out = std::string(name) + " missing";
    int id = GetSurfaceIdByName(name);
    TextureGroupNode* n = id >= 0 ? FindSurfaceNode(TextureLibrary.tree, id) : nullptr;
    if (n && strcmp(n->name, name) == 0) {
      TextureGroupNode* g = GetTreeParent(n);
      out = std::string(n->name) + "|" + n->longName + " in " + (g ? g->name : "top") + " id " +
            std::to_string(n->id);
    }
    FreeTextureTree();
    return out;
  }
  std::string source;
};

// The extension file: Masonry with the library's brick (same record, same bitmap bytes) and a
// new granite texture, whose bitmap lies beside the file.
std::vector<Line> Extension() {
  return {
      {1, 0, "* ROOT *", "* ROOT *", nullptr, nullptr},
      {2, 1, "Masonry", "Masonry and stone", nullptr, nullptr},
      {-1, 2, "BRICK", "Red brick", "brick.bmp", "_s000001.stk"},
      {-2, 2, "GRANITE", "Grey granite", "granite.bmp", "_n000009.stk"},
  };
}

TEST_F(LibraryImport, AnExtensionAddsNewTexturesOnceWithTheirBitmaps) {
  for (const char* name : {"default.bmp", "brick.bmp"})
    WriteWholeFile(source + name, std::string("picture of ") + name);
  WriteWholeFile(source + "granite.bmp", "granite bytes");
  WriteWholeFile(source + "more.srf", Text(Extension(), false, 1));
  {
    BoxRecorder boxes;
    ASSERT_EQ(1, ImportTextureText((source + "more.srf").c_str(), 1, nullptr));
    EXPECT_TRUE(boxes.boxes.empty());
  }
  EXPECT_EQ("GRANITE|Grey granite in Masonry id 7", Where("GRANITE"));
  EXPECT_EQ("BRICK|Red brick in Masonry id 1", Where("BRICK"));
  EXPECT_EQ(5, TextureLibrary.surfaceCount);
  EXPECT_EQ(8, TextureLibrary.idCount);
  EXPECT_EQ(7, TextureLibrary.firstUserId);
  EXPECT_EQ("granite bytes", ReadWholeFile(folder.File("granite.bmp")));
  EXPECT_EQ(nullptr, TextureLibrary.tree);
  EXPECT_EQ(0, CountBitmapTransfers());
  // the same file again: every texture equals one of the library
  const std::string library = ReadWholeFile(folder.File(kTextureLibraryName));
  ASSERT_EQ(1, ImportTextureText((source + "more.srf").c_str(), 1, nullptr));
  EXPECT_EQ(library, ReadWholeFile(folder.File(kTextureLibraryName)));
  EXPECT_EQ(8, TextureLibrary.idCount);
}

// A library name on other contents: the newcomer takes "~1" in both names, and its bitmap,
// whose name the library's folder has with other bytes, a "~" name of its own.
TEST_F(LibraryImport, ATextureOfALibraryNameWithOtherContentsComesInUnderTildeNames) {
  WriteWholeFile(source + "default.bmp", "picture of default.bmp");
  WriteWholeFile(source + "brick.bmp", "another brick");
  std::vector<Line> lines = Extension();
  lines[1].count = 1;
  lines.pop_back();
  WriteWholeFile(source + "more.srf", Text(lines, false, 1));
  ASSERT_EQ(1, ImportTextureText((source + "more.srf").c_str(), 1, nullptr));
  EXPECT_EQ("BRICK~1|Red brick~1 in Masonry id 7", Where("BRICK~1"));
  EXPECT_EQ("BRICK|Red brick in Masonry id 1", Where("BRICK"));
  ASSERT_NE(nullptr, LoadTextureTree());
  TextureGroupNode* added = FindSurfaceNode(TextureLibrary.tree, 7);
  ASSERT_NE(nullptr, added);
  const std::string bitmap = added->surface->bumpBitmap;
  FreeTextureTree();
  EXPECT_NE("brick.bmp", bitmap);
  EXPECT_EQ("another brick", ReadWholeFile(folder.File(bitmap.c_str())));
  EXPECT_EQ("picture of brick.bmp", ReadWholeFile(folder.File("brick.bmp")));
}

// The model's colours: one on each texture id named.
void UseTextures(const std::vector<int>& ids) {
  InitColorTables();
  for (int i = 0; i < ShadeEntries; ++i) ShadeTable[i].flags = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    ShadeTable[i + 1].flags = kColorUsed;
    ShadeTable[i + 1].texture = (int16_t)ids[i];
  }
}

std::string UsedTextures(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += std::to_string(ShadeTable[i + 1].texture) + " ";
  return out;
}

// Mode 2: user textures the colours use stay, the others go; standard ones stay all.
TEST_F(LibraryImport, ReplacingTheVariablePartKeepsTheUserTexturesInUse) {
  for (const char* name : {"default.bmp", "brick.bmp"})
    WriteWholeFile(source + name, std::string("picture of ") + name);
  WriteWholeFile(source + "granite.bmp", "granite bytes");
  WriteWholeFile(source + "user.bmp", "user bytes");
  std::vector<Line> users = {
      {1, 0, "* ROOT *", "* ROOT *", nullptr, nullptr},
      {2, 1, "Mine", "Mine", nullptr, nullptr},
      {-1, 2, "USED", "Used one", "user.bmp", "_n000009.stk"},
      {-2, 2, "UNUSED", "Unused one", "granite.bmp", "_n00000a.stk"},
  };
  WriteWholeFile(source + "users.srf", Text(users, false, 1));
  ASSERT_EQ(1, ImportTextureText((source + "users.srf").c_str(), 1, nullptr));
  ASSERT_EQ("USED|Used one in Mine id 7", Where("USED"));
  ASSERT_EQ("UNUSED|Unused one in Mine id 8", Where("UNUSED"));
  UseTextures({1, 7});
  // the replacement brings one new texture
  WriteWholeFile(source + "new.bmp", "new bytes");
  std::vector<Line> replacement = {
      {1, 0, "* ROOT *", "* ROOT *", nullptr, nullptr},
      {1, 1, "Other", "Other", nullptr, nullptr},
      {-1, 2, "FRESH", "Fresh one", "new.bmp", "_n00000b.stk"},
  };
  WriteWholeFile(source + "replace.srf", Text(replacement, false, 1));
  ASSERT_EQ(1, ImportTextureText((source + "replace.srf").c_str(), 2, nullptr));
  EXPECT_EQ("USED|Used one in Mine id 7", Where("USED"));
  EXPECT_EQ("UNUSED missing", Where("UNUSED"));
  EXPECT_EQ("FRESH|Fresh one in Other id 8", Where("FRESH"));  // the freed id first
  EXPECT_EQ("COBBLE|Cobblestones in Paving id 2", Where("COBBLE"));
  EXPECT_EQ("1 7 ", UsedTextures(2));
}

// A switch to another library: a colour on a texture the new library has equal (record and
// bitmap bytes, under another id and name) follows it; one without an equal takes the default.
TEST_F(LibraryImport, AfterASwitchTheColoursFollowEqualTexturesOrTakeTheDefault) {
  ASSERT_TRUE(CreateDirectoryA(folder.File("other").c_str(), nullptr));
  const std::string other = folder.File("other\\");
  for (const char* name : {"default.bmp", "brick.bmp"})
    WriteWholeFile(other + name, std::string("picture of ") + name);
  std::vector<Line> lines = {
      {1, 0, "* ROOT *", "* ROOT *", nullptr, nullptr},
      {2, 1, "Stones", "Stones", nullptr, nullptr},
      {-1, 2, "DEF_SURFACE", "Default surface", "default.bmp", "_s000003.stk"},
      {-2, 2, "BRICK_RED", "Brick, red", "brick.bmp", "_s000004.stk"},
  };
  WriteWholeFile(other + "other.srf", Text(lines, false, 1));
  {
    // the other folder's library is made while that folder is the texture folder
    ASSERT_TRUE(SetTextureLibraryPath(other.c_str()));
    ASSERT_EQ(1, ImportTextureText((other + "other.srf").c_str(), -1, nullptr));
    ASSERT_TRUE(SetTextureLibraryPath(folder.path.c_str()));
  }
  ASSERT_GT(InitTextureLibrary(nullptr, folder.path.c_str(), nullptr, -1, -1), 0);
  UseTextures({1, 2});  // brick and cobble of the first library
  ASSERT_NE(nullptr, LoadTextureTree());  // the library in force while the switch runs
  BoxRecorder boxes;
  ASSERT_GT(InitTextureLibrary(nullptr, other.c_str(), nullptr, -1, -1), 0);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(3, TextureLibrary.defaultId);
  EXPECT_EQ("4 3 ", UsedTextures(2));
}

}  // namespace
