// Texture bitmap files: the names of example and generated pictures, library numbers, plain
// names only in the texture folder, unique "~N" names and their restoration, the missing
// bitmap report (one box and one trace line per file, not per use), and the copy queue.
#include "tests/textures/texture_test_env.h"

#include <string>

using namespace texture_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class BitmapFiles : public TextureTest {};

TEST_F(BitmapFiles, ExampleAndGeneratedPictureNames) {
  TextureLibrary.firstUserId = 64;
  TextureLibrary.idCount = 200;
  ASSERT_TRUE(BuildTextureIdTable(nullptr, 0));
  TextureLibrary.libraryNumbers[18] = 5;
  TextureLibrary.libraryNumbers[100] = 0xab;
  struct Case {
    int id, index;
    const char* want;
  } cases[] = {
      {18, -1, "_s000012.stk"},  {18, 18, "_s050012.stk"}, {63, 63, "_s00003f.stk"},
      {64, 64, "_n000040.stk"},  {100, 100, "_nab0064.stk"}, {100, 500, "_n000064.stk"},
      {0x1234, -1, "_n001234.stk"},
  };
  for (const Case& c : cases) {
    char name[kBitmapNameSize];
    MakeTextureFileName(c.id, c.index, name);
    EXPECT_STREQ(c.want, name) << c.id << " " << c.index;
  }
  char name[kBitmapNameSize];
  MakeBitmapFileName(0x12, 7, name);
  EXPECT_STREQ("_0007012.STK", name);
  MakeBitmapFileName(0xabc, 0x4b00, name);
  EXPECT_STREQ("_4b00abc.STK", name);
}

TEST(LibraryNumbers, TwoHexDigitsBehindTheLetter) {
  const struct {
    const char* file;
    int number;
  } cases[] = {{"_s0a0012.stk", 10}, {"_s100012.stk", 16}, {"_n050040.stk", 5},
               {"_sff0001.stk", 255}, {"", 0}, {"_s", 0}};
  for (auto& c : cases) EXPECT_EQ(c.number, LibraryNumberOf(c.file)) << c.file;
}

TEST_F(BitmapFiles, TheIdTableKeepsTheLibraryNumbersOfTheExampleFiles) {
  BuildTree({0, 3, 70});
  SetCounts(71, 64, 0);
  strcpy(FindSurfaceNode(TextureLibrary.tree, 3)->exampleFile, "_s0a0003.stk");
  strcpy(FindSurfaceNode(TextureLibrary.tree, 70)->exampleFile, "_n100046.stk");
  ASSERT_TRUE(BuildTextureIdTable(TextureLibrary.tree, 0));
  char name[kBitmapNameSize];
  MakeTextureFileName(3, 3, name);
  EXPECT_STREQ("_s0a0003.stk", name);
  MakeTextureFileName(70, 70, name);
  EXPECT_STREQ("_n100046.stk", name);
  EXPECT_EQ(-1, GetTextureIdEntry(4));
  EXPECT_EQ(0, GetTextureIdEntry(500));  // outside: the default id's entry
}

TEST(PlainNames, OnlyPlainNamesReachTheTextureFolder) {
  const struct {
    const char* name;
    int plain;
  } cases[] = {
      {"brick.bmp", 1}, {"_s000012.stk", 1}, {"BRICKW~1.STK", 1}, {"a", 1},
      {"", 0}, {"..", 0}, {".", 0}, {"..\\win.ini", 0}, {"sub\\a.bmp", 0}, {"sub/a.bmp", 0},
      {"C:a.bmp", 0}, {"a..b", 0}, {"thirteen.char", 0}, {"tab\there", 0}, {"a*.bmp", 0},
  };
  for (auto& c : cases) EXPECT_EQ(c.plain, IsPlainFileName(c.name, kBitmapNameSize)) << c.name;
  char full[16];
  memset(full, 'x', sizeof full);  // no terminator within the field
  EXPECT_EQ(0, IsPlainFileName(full, 16));
}

TEST_F(BitmapFiles, ANameOutsideTheFolderIsNeverOpened) {
  // a file beside the texture folder is not found through a record's name
  ScratchFolder inner;
  ASSERT_TRUE(SetTextureLibraryPath(inner.path.c_str()));
  WriteWholeFile(folder.File("secret.bmp"), "BM secret");
  EXPECT_EQ(nullptr, TextureFilePath("..\\secret.bmp"));
  EXPECT_EQ(nullptr, LoadSurfacePicture(0, -1, "..\\secret.bmp", nullptr));
  TextureGroupNode* n = Surface(1, "S", "..\\secret.bmp", "C:\\x.bmp");
  int missing = 0;
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, CheckSurfaceBitmaps(n->surface, &missing));
    EXPECT_EQ(1u, boxes.boxes.size());
  }
  EXPECT_EQ(3, missing);  // both bad names and the absent default.bmp
  std::string trace = TakeTraceText();
  EXPECT_NE(std::string::npos, trace.find("Missing texture-bitmap: ..\\secret.bmp"));
  DeleteTreeNode(n, 0, 0);
}

TEST_F(BitmapFiles, AMissingBitmapGivesOneWarningAndOneTraceLine) {
  WriteWholeFile(folder.File("default.bmp"), "BM");
  TextureGroupNode* root = Group(kRootGroupName);
  AppendTreeChild(nullptr, root);
  AppendTreeChild(root, Surface(0, "DEF"));
  for (int id = 1; id < 5; ++id) AppendTreeChild(root, Surface(id, "S", "gone.bmp"));
  SetCounts(5, 5, 0);
  ASSERT_EQ(1, SaveTextureLibrary(nullptr));
  FreeTextureTree();
  ASSERT_TRUE(BuildTextureIdTable(nullptr, 0));
  const int ids[] = {0, 1, 2, 3, 4};
  for (int fallback : {0, 1}) {
    TakeTraceText();
    BoxRecorder boxes;
    SurfaceRecord* r = ReadSurfaceRecordsEx(5, ids, fallback);
    if (fallback) {
      // the default surface stands in for each record with a missing bitmap
      ASSERT_NE(nullptr, r);
      for (int i = 1; i < 5; ++i) EXPECT_EQ(0, r[i].bumpBitmapTag) << i;
      Free(r);
    } else {
      EXPECT_EQ(nullptr, r);
    }
    ASSERT_EQ(1u, boxes.boxes.size()) << fallback;
    EXPECT_EQ("m9670", boxes.boxes[0].caption);
    EXPECT_EQ("m9711", boxes.boxes[0].text);
    std::string trace = TakeTraceText();
    size_t first =
        trace.find("    Missing texture-bitmap: gone.bmp (" + folder.File("gone.bmp") + ")");
    EXPECT_NE(std::string::npos, first) << trace;
    EXPECT_EQ(std::string::npos, trace.find("Missing texture-bitmap", first + 10)) << trace;
  }
}

TEST_F(BitmapFiles, ARecordWithThreeMissingBitmapsCountsThreeAndWarnsOnlyFirst) {
  TextureGroupNode* n = Surface(1, "S", "a.bmp", "b.bmp");  // transparency: default.bmp
  // a run that starts at 0: three counted, one box, three lines; the same record again in the
  // same run: three more counted, no box and no line for files already reported
  int missing = 0;
  for (int pass = 0; pass < 2; ++pass) {
    BoxRecorder boxes;
    EXPECT_EQ(0, CheckSurfaceBitmaps(n->surface, &missing));
    EXPECT_EQ(3 * (pass + 1), missing);
    EXPECT_EQ(pass == 0 ? 1u : 0u, boxes.boxes.size());
    std::string trace = TakeTraceText();
    int lines = 0;
    for (size_t at = trace.find("Missing texture-bitmap"); at != std::string::npos;
         at = trace.find("Missing texture-bitmap", at + 1))
      ++lines;
    EXPECT_EQ(pass == 0 ? 3 : 0, lines) << trace;
  }
  DeleteTreeNode(n, 0, 0);
}

TEST(BitmapNames, RestoringNames) {
  const struct {
    const char* before;
    const char* tail;  // positions 13..15
    const char* after;
  } cases[] = {
      {"_s050012.stk", "", "_s000012.stk"},  // a standard example file's library number
      {"_S0a0012.STK", "", "_S000012.STK"},
      {"_n050040.stk", "", "_n050040.stk"},  // a user example file stays
      {"brick.bmp", "", "brick.bmp"},        // no '~'
      {"BRICKW~1.STK", "WAL", "BRICKWAL.STK"},
      {"BRICK~10.STK", "WAL", "BRICKWAL.STK"},
      {"WALL~1.BMP", "", "WALL.BMP"},
      {"BRICKS~1.BMP", "S", "BRICKS.BMP"},
      {"A~B", "", "A~B"},  // no dot behind the '~'
  };
  for (auto& c : cases) {
    char field[16] = {0};
    strcpy(field, c.before);
    memcpy(field + 13, c.tail, strlen(c.tail));
    RestoreBitmapName(field);
    EXPECT_STREQ(c.after, field) << c.before;
  }
}

TEST_F(BitmapFiles, UniqueNamesCountUpAndRestoreToTheOriginal) {
  const struct {
    const char* name;
    std::vector<std::string> steps;  // the first names tried, 1 to 10
  } cases[] = {
      {"BRICKWAL.STK", {"BRICKW~1.STK", "BRICKW~2.STK", "BRICKW~3.STK", "BRICKW~4.STK",
                        "BRICKW~5.STK", "BRICKW~6.STK", "BRICKW~7.STK", "BRICKW~8.STK",
                        "BRICKW~9.STK", "BRICK~10.STK"}},
      {"WALL.BMP", {"WALL~1.BMP", "WALL~2.BMP", "WALL~3.BMP", "WALL~4.BMP", "WALL~5.BMP",
                    "WALL~6.BMP", "WALL~7.BMP", "WALL~8.BMP", "WALL~9.BMP", "WALL~10.BMP"}},
      {"STONES.BMP", {"STONES~1.BMP", "STONES~2.BMP", "STONES~3.BMP", "STONES~4.BMP",
                      "STONES~5.BMP", "STONES~6.BMP", "STONES~7.BMP", "STONES~8.BMP",
                      "STONES~9.BMP", "STONE~10.BMP"}},
  };
  for (auto& c : cases) {
    // every name up to the tenth is taken, so the tenth is the one found
    for (size_t i = 0; i + 1 < c.steps.size(); ++i)
      WriteWholeFile(folder.File(c.steps[i].c_str()), "taken " + std::to_string(i));
    char path[MAX_PATH + 64] = {0};
    strcpy(path, folder.path.c_str());
    char* name = path + folder.path.size();
    strcpy(name, c.name);
    EXPECT_EQ(1, MakeUniqueBitmapName(path, name, nullptr)) << c.name;
    EXPECT_STREQ(c.steps.back().c_str(), name);
    char field[16];
    memcpy(field, name, 16);
    RestoreBitmapName(field);
    EXPECT_STREQ(c.name, field);
    for (size_t i = 0; i + 1 < c.steps.size(); ++i) DeleteFileA(folder.File(c.steps[i].c_str()).c_str());
  }
  // a taken name whose file equals the comparison file: -1 and that name
  WriteWholeFile(folder.File("ROOF~1.BMP"), "same");
  WriteWholeFile(folder.File("source.bmp"), "same");
  char path[MAX_PATH + 64] = {0};
  strcpy(path, folder.path.c_str());
  strcpy(path + folder.path.size(), "ROOF.BMP");
  EXPECT_EQ(-1, MakeUniqueBitmapName(path, path + folder.path.size(),
                                     folder.File("source.bmp").c_str()));
  EXPECT_STREQ("ROOF~1.BMP", path + folder.path.size());
  // names that do not follow the 8.3 rules
  strcpy(path + folder.path.size(), "NINECHARS.BMP");
  EXPECT_EQ(0, MakeUniqueBitmapName(path, path + folder.path.size(), nullptr));
}

TEST_F(BitmapFiles, CopyingATreesBitmapsReusesEqualFilesAndRenamesOthers) {
  ScratchFolder target;
  WriteWholeFile(folder.File("brick.bmp"), "BM brick");
  WriteWholeFile(folder.File("stone.bmp"), "BM stone");
  WriteWholeFile(target.File("brick.bmp"), "BM brick");        // the same file
  WriteWholeFile(target.File("stone.bmp"), "BM other stone");  // another file of that name
  TextureGroupNode* root = Group(kRootGroupName);
  AppendTreeChild(nullptr, root);
  AppendTreeChild(root, Surface(1, "A", "brick.bmp", "stone.bmp"));
  AppendTreeChild(root, Surface(2, "B", "stone.bmp", "brick.bmp"));
  ASSERT_EQ(1, PrepareBitmapTransfer(folder.File("lib.tlb").c_str(),
                                     target.File("lib.tlb").c_str(), root, 1));
  EXPECT_EQ(1, CountBitmapTransfers());  // stone.bmp once, as STONE~1.BMP
  EXPECT_STREQ("stone~1.bmp", FindSurfaceNode(root, 1)->surface->bumpBitmap);
  EXPECT_STREQ("stone~1.bmp", FindSurfaceNode(root, 2)->surface->reflectBitmap);
  EXPECT_STREQ("brick.bmp", FindSurfaceNode(root, 2)->surface->bumpBitmap);
  CopyQueuedBitmaps();
  EXPECT_EQ("BM stone", ReadWholeFile(target.File("stone~1.bmp")));
  EXPECT_EQ("BM other stone", ReadWholeFile(target.File("stone.bmp")));
  EXPECT_EQ(0, CountBitmapTransfers());
  TextureLibrary.tree = root;
  FreeTextureTree();
  DeleteFileA(target.File("stone~1.bmp").c_str());
}

TEST_F(BitmapFiles, PicturesOfATextureAndTheirFlag) {
  TextureLibrary.firstUserId = 64;
  char example[kBitmapNameSize], variant[kBitmapNameSize];
  MakeTextureFileName(18, 18, example);
  MakeBitmapFileName(18, 3, variant);
  WriteWholeFile(folder.File(example), std::string("BM") + std::string(12, 'h') + "example");
  WriteWholeFile(folder.File(variant), std::string("BM") + std::string(12, 'h') + "variant");
  WriteWholeFile(folder.File("named.bmp"), std::string("BM") + std::string(12, 'h') + "named");
  WriteWholeFile(folder.File("notbmp.bmp"), std::string("XX") + std::string(12, 'h') + "data");
  const struct {
    int variant;
    const char* name;
    const char* want;  // the bytes behind the 14-byte file header, or null
    int flag;
  } cases[] = {
      {3, nullptr, "variant", 1},   {7, nullptr, "example", 0}, {-1, nullptr, "example", 1},
      {3, "named.bmp", "named", 0}, {3, "gone.bmp", nullptr, 0}, {3, "notbmp.bmp", nullptr, 0},
  };
  for (auto& c : cases) {
    int flag = 0;
    char* picture = (char*)LoadSurfacePicture(18, c.variant, c.name, &flag);
    if (c.want) {
      ASSERT_NE(nullptr, picture) << c.variant << " " << (c.name ? c.name : "");
      EXPECT_EQ(0, memcmp(picture, c.want, strlen(c.want)));
      Free(picture);
    } else {
      EXPECT_EQ(nullptr, picture);
    }
    EXPECT_EQ(c.flag, flag) << c.variant << " " << (c.name ? c.name : "");
  }
}

TEST_F(BitmapFiles, GeneratedPicturesOfAnIdAreDeleted) {
  for (const char* name : {"_0001012.STK", "_00a5012.stk", "_0001013.STK", "keep012.stk"})
    WriteWholeFile(folder.File(name), "BM");
  TextureGroupNode* n = Surface(0x12, "S");
  DeleteExampleFiles(n);
  EXPECT_FALSE(FileExists(folder.File("_0001012.STK").c_str()));
  EXPECT_FALSE(FileExists(folder.File("_00a5012.stk").c_str()));
  EXPECT_TRUE(FileExists(folder.File("_0001013.STK").c_str()));
  EXPECT_TRUE(FileExists(folder.File("keep012.stk").c_str()));
  EXPECT_NE(std::string::npos, TakeTraceText().find("Deleting example file"));
  DeleteTreeNode(n, 0, 0);
}

// ---- the group tree ----------------------------------------------------------------------------

class GroupTree : public TextureTest {};

TEST_F(GroupTree, PruningRemovesEmptiedGroupsButNeverTheRoot) {
  TextureGroupNode* root = Group(kRootGroupName);
  AppendTreeChild(nullptr, root);
  TextureGroupNode* a = Group("a");
  AppendTreeChild(root, a);
  TextureGroupNode* b = Group("b");
  AppendTreeChild(a, b);
  TextureGroupNode* s = Surface(1, "s");
  AppendTreeChild(b, s);
  DeleteTreeNode(s, 1, 1);
  EXPECT_EQ(nullptr, root->child);
  EXPECT_EQ(0, root->count);
  EXPECT_EQ(root, TextureLibrary.tree);
  // the root's only child deleted with pruning: the root stays
  TextureGroupNode* t = Surface(2, "t");
  AppendTreeChild(root, t);
  DeleteTreeNode(t, 1, 1);
  EXPECT_EQ(root, TextureLibrary.tree);
  EXPECT_EQ(0, root->count);
}

TEST_F(GroupTree, DeletingASecondChildLinksTheFirstToTheThird) {
  BuildTree({0, 1, 2});  // root: sub, S0, S1, S2
  TextureGroupNode* root = TextureLibrary.tree;
  ASSERT_EQ(4, root->count);
  TextureGroupNode* s0 = FindSurfaceNode(root, 0);
  TextureGroupNode* s1 = FindSurfaceNode(root, 1);
  TextureGroupNode* s2 = FindSurfaceNode(root, 2);
  DeleteTreeNode(s1, 1, 0);
  EXPECT_EQ(s2, s0->next);
  EXPECT_EQ(3, root->count);
  EXPECT_EQ(root, GetTreeParent(s2));
  // a node its parent does not list: traced, nothing unlinked
  TextureGroupNode* stray = Surface(9, "stray");
  stray->isLast = 1;
  stray->next = root;
  DeleteTreeNode(stray, -1, 0);
  EXPECT_EQ(3, root->count);
  DeleteTreeNode(stray, 0, 0);
}

TEST_F(GroupTree, IdsAreReusedFromTheUserRangeOnly) {
  BuildTree({0, 1, 2, 10, 11, 12});
  SetCounts(13, 10, 0);
  ASSERT_TRUE(BuildTextureIdTable(TextureLibrary.tree, 0));
  FreeTextureId(11);
  FreeTextureId(1);  // a standard id: never handed out again
  EXPECT_EQ(11, AllocTextureId());
  EXPECT_EQ(13, AllocTextureId());
  EXPECT_EQ(14, TextureLibrary.idCount);
  // standard ids reserved beyond the ones in use are not handed out either
  TextureLibrary.firstUserId = 64;
  EXPECT_EQ(64, AllocTextureId());
  EXPECT_EQ(65, TextureLibrary.idCount);
  EXPECT_EQ(64, GetTextureIdEntry(64));
}

TEST_F(GroupTree, LookupsByNameAndId) {
  BuildTree({0, 1, 2, 3});
  SetCounts(4, 4, 2);
  EXPECT_EQ(3, GetSurfaceIdByName("s3"));
  EXPECT_EQ(2, GetSurfaceIdByName("nothing"));
  EXPECT_STREQ("S1", GetSurfaceName(1));
  EXPECT_STREQ("S1 long", GetSurfaceLongName(1));
  EXPECT_STREQ("DEF_SURFACE", GetSurfaceName(77));
  TextureGroupNode probe = {};
  SetTreeNodeName(&probe, "SUB");
  strcpy(probe.longName, "other");
  EXPECT_EQ(nullptr, FindGroupByName(&probe));  // new-style names: the long names compare
  SetOldTextureNames(1);
  EXPECT_NE(nullptr, FindGroupByName(&probe));
  EXPECT_EQ(1, SetOldTextureNames(-1));
  SetCounts(4, 4, 2);
  ASSERT_EQ(1, SaveTextureLibrary(nullptr));
  FreeTextureTree();
  EXPECT_EQ(1, GetSurfaceIdByLongName("s1 LONG"));
  EXPECT_EQ(-1, GetSurfaceIdByLongName("nothing"));
  EXPECT_EQ(nullptr, TextureLibrary.tree);
}

TEST(SurfaceRecords, EqualWithinAPartInTenThousand) {
  SurfaceRecord a = {}, b = {};
  a.highT = b.highT = 20.0f;
  EXPECT_EQ(1, SameSurfaceRecord(&a, &b));
  b.highT = 20.0f * (1 + 1.0f / 20000);
  EXPECT_EQ(1, SameSurfaceRecord(&a, &b));
  b.highT = 20.0f * (1 + 1.0f / 5000);
  EXPECT_EQ(0, SameSurfaceRecord(&a, &b));
  b.highT = 20.0f;
  b.diffuse = 1e-30f;  // a's 0.0 matches only 0.0
  EXPECT_EQ(0, SameSurfaceRecord(&a, &b));
  b.diffuse = 0;
  b.transpBitmapTag = 1;
  EXPECT_EQ(0, SameSurfaceRecord(&a, &b));
  b.transpBitmapTag = 0;
  strcpy(b.reflectBitmap, "other.bmp");  // names are not compared
  EXPECT_EQ(1, SameSurfaceRecord(&a, &b));
  EXPECT_EQ(0, SameSurfaceRecord(&a, nullptr));
}

}  // namespace
