// The text forms of a texture library: an ascii library written by hand becomes a library and is
// exported again byte for byte, in both name modes; files whose header, records or group counts
// are wrong are refused; a group is exported on its own from its level; the text listing's
// lines; an export that cannot be written keeps the target and says so.
#include "tests/textures/texture_test_env.h"
#include "tests/textures/text_library_fixture.h"

#include <string>
#include <vector>

using namespace texture_test;
using namespace text_fixture;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class TextForms : public TextureTest {};

// Made into the library (mode -1) and exported again: the same bytes, in either name mode; the
// ids come from the example files, the rest follow the highest, all of them standard.
TEST_F(TextForms, AHandWrittenLibraryIsImportedAndExportedAgainByteForByte) {
  for (int oldNames : {0, 1}) {
    SCOPED_TRACE(oldNames);
    ForgetTextureLibrary();
    ASSERT_TRUE(SetTextureLibraryPath(folder.path.c_str()));
    SetOldTextureNames(oldNames);
    const std::string text = Text(kLibrary, oldNames, oldNames ? 0 : 1);
    WriteWholeFile(folder.File("hand.srf"), text);
    ASSERT_EQ(1, ImportTextureText(folder.File("hand.srf").c_str(), -1, nullptr));
    ASSERT_NE(nullptr, LoadTextureTree());
    std::string ids;
    for (const char* name : {"DEF_SURFACE", "BRICK", "COBBLE", "SLATE"})
      ids += std::to_string(GetSurfaceIdByName(name)) + " ";
    EXPECT_EQ("6 1 2 5 ", ids);  // the default's example names id 0: it takes the next free
    EXPECT_EQ(6, TextureLibrary.defaultId);
    EXPECT_EQ(7, TextureLibrary.firstUserId);
    EXPECT_EQ(7, TextureLibrary.idCount);
    EXPECT_EQ(4, TextureLibrary.surfaceCount);
    // read in old-style mode, a long name is a copy of the name
    TextureGroupNode* brick = FindSurfaceNode(TextureLibrary.tree, 1);
    ASSERT_NE(nullptr, brick);
    EXPECT_STREQ(oldNames ? "BRICK" : "Red brick", brick->longName);
    FreeTextureTree();
    {
      BoxRecorder boxes;
      ASSERT_EQ(1, ExportTextureText(folder.File("out.srf").c_str(), nullptr));
      EXPECT_TRUE(boxes.boxes.empty());
    }
    EXPECT_EQ(text, ReadWholeFile(folder.File("out.srf")));
    EXPECT_FALSE(FileExists(folder.File("out.wrk").c_str()));
    SetOldTextureNames(0);
  }
}

// What the reader refuses: none is read, and an import of it leaves the library as it was
// with the warning naming the file.
TEST_F(TextForms, FilesWithAWrongHeaderBrokenRecordsOrWrongCountsAreRefused) {
  WriteWholeFile(folder.File("base.srf"), Text(kLibrary, false, 1));
  ASSERT_EQ(1, ImportTextureText(folder.File("base.srf").c_str(), -1, nullptr));
  const std::string library = ReadWholeFile(folder.File(kTextureLibraryName));
  std::vector<Line> shortGroup = kLibrary;
  shortGroup[4].count = 3;  // three children announced, two follow, then the end
  std::vector<Line> deeper = kLibrary;
  deeper[6].level = 4;  // a child two levels below its group
  std::string good = Text(kLibrary, false, 1);
  std::string longName = good;
  longName.replace(longName.find("brick.bmp"), 9, "abcdefghijklmnop");  // 16 characters
  std::string emptyName = good;
  emptyName.replace(emptyName.find("brick.bmp"), 9, "");
  std::string cutRecord = good.substr(0, good.find("2001", good.find("cobble.bmp"))) + "\r\n";
  std::string notNumber = good;
  notNumber.replace(notNumber.find("  1.500000"), 10, "      size");
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"another header", "STRUKTOR_TEXTURE_LIBRARY 1\r\n" + good.substr(good.find("\r\n") + 2)},
      {"header in lower case", "struktora_texture_library 1\r\n" + good.substr(good.find("\r\n") + 2)},
      {"a group with fewer children than its count", Text(shortGroup, false, 1)},
      {"a child deeper than one level below its group", Text(deeper, false, 1)},
      {"a bitmap name of 16 characters", longName},
      {"an empty bitmap name", emptyName},
      {"a record line that ends early", cutRecord},
      {"a word where a number belongs", notNumber},
      {"an empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(folder.File("bad.srf"), c.text);
    EXPECT_EQ(nullptr, ReadTextureText(folder.File("bad.srf").c_str()));
    BoxRecorder boxes;
    EXPECT_EQ(0, ImportTextureText(folder.File("bad.srf").c_str(), 1, nullptr));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9686", boxes.boxes[0].caption);
    EXPECT_EQ("m9672 " + folder.File("bad.srf"), boxes.boxes[0].text);
    EXPECT_EQ(library, ReadWholeFile(folder.File(kTextureLibraryName)));
    EXPECT_EQ(nullptr, TextureLibrary.tree);
  }
}

// One group exported on its own: the variant for a part, depths from the group's level.
TEST_F(TextForms, AGroupIsExportedWithItsSubtreeFromItsLevel) {
  WriteWholeFile(folder.File("base.srf"), Text(kLibrary, false, 1));
  ASSERT_EQ(1, ImportTextureText(folder.File("base.srf").c_str(), -1, nullptr));
  ASSERT_NE(nullptr, LoadTextureTree());
  TextureGroupNode* paving = GetTreeParent(FindSurfaceNode(TextureLibrary.tree, 2));
  ASSERT_NE(nullptr, paving);
  ASSERT_EQ(1, ExportTextureText(folder.File("part.srf").c_str(), paving));
  EXPECT_EQ(Text({kLibrary.begin() + 4, kLibrary.end()}, false, -1),
            ReadWholeFile(folder.File("part.srf")));
  // the tree the caller holds is whole and still its own
  EXPECT_EQ(4, CountTreeSurfaces(TextureLibrary.tree));
  FreeTextureTree();
}

TEST_F(TextForms, TheTextListingOutlinesTheTreeAndTheCounters) {
  WriteWholeFile(folder.File("base.srf"), Text(kLibrary, false, 1));
  ASSERT_EQ(1, ImportTextureText(folder.File("base.srf").c_str(), -1, nullptr));
  ASSERT_EQ(1, WriteTextureListing(folder.File("list.txt").c_str()));
  EXPECT_EQ("[* ROOT *] n=   1 id=   0 level= 0\r\n"
            "  [Masonry] n=   3 id=   0 level= 1\r\n"
            "          DEF_SURFACE n=  -1 id=   6 level= 2 exam=_s000000.stk\r\n"
            "                BRICK n=  -2 id=   1 level= 2 exam=_s000001.stk\r\n"
            "    [Paving] n=   2 id=   0 level= 2\r\n"
            "                 COBBLE n=  -3 id=   2 level= 3 exam=_s000002.stk\r\n"
            "                  SLATE n=  -4 id=   5 level= 3 exam=_s000005.stk\r\n"
            "Default=    6\r\n"
            "Userdef=    7\r\n"
            "Undef=      7\r\n",
            ReadWholeFile(folder.File("list.txt")));
}

// A target in a folder that does not exist: nothing is written, the warning names the path;
// a folder name with a dot does not take the work file's extension.
TEST_F(TextForms, AnExportThatCannotBeWrittenSaysSoAndTheWorkFileFollowsTheLastName) {
  WriteWholeFile(folder.File("base.srf"), Text(kLibrary, false, 1));
  ASSERT_EQ(1, ImportTextureText(folder.File("base.srf").c_str(), -1, nullptr));
  const std::string missing = folder.File("none\\out.srf");
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, ExportTextureText(missing.c_str(), nullptr));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9689", boxes.boxes[0].caption);
    EXPECT_EQ("m9673 " + missing, boxes.boxes[0].text);
  }
  ASSERT_TRUE(CreateDirectoryA(folder.File("v1.2").c_str(), nullptr));
  WriteWholeFile(folder.File("v1.2\\out.srf"), "old");
  ASSERT_EQ(1, ExportTextureText(folder.File("v1.2\\out.srf").c_str(), nullptr));
  EXPECT_EQ(Text(kLibrary, false, 1).substr(0, 60),
            ReadWholeFile(folder.File("v1.2\\out.srf")).substr(0, 60));
  EXPECT_FALSE(FileExists(folder.File("v1.wrk").c_str()));
  EXPECT_FALSE(FileExists(folder.File("v1.2\\out.wrk").c_str()));
}

// The line layer: lines without their ends, a line longer than the buffer in pieces, an empty
// line ends the reading.
TEST_F(TextForms, TheTextLayerReadsLinesAndLongLinesInPieces) {
  const std::string longLine(700, 'x');
  WriteWholeFile(folder.File("lines.txt"), "one\r\ntwo\n" + longLine + "\r\nlast\r\n\r\nafter\r\n");
  ASSERT_EQ(1, TextOpen(folder.File("lines.txt").c_str(), kTextRead));
  EXPECT_EQ(0, TextOpen(folder.File("lines.txt").c_str(), kTextRead));  // one file at a time
  std::vector<std::string> got;
  while (const char* line = TextReadLine()) got.push_back(line);
  TextClose();
  ASSERT_EQ(5u, got.size());
  EXPECT_EQ("one", got[0]);
  EXPECT_EQ("two", got[1]);
  EXPECT_EQ(std::string(kTextReadChunk, 'x'), got[2]);  // one buffer full
  EXPECT_EQ(longLine.size(), got[2].size() + got[3].size());
  EXPECT_EQ("last", got[4]);
}

}  // namespace
