// The Texture Manager's commands on a small library in a scratch folder, without the dialog:
// the name test in both name modes, unique hidden names, new groups and textures, renaming,
// the search in both case modes, moves (refused into the entry's own level and into its own
// subtree), deletions (refused while the model uses a texture, in the three forms), the
// library file on disk after each command, a save that fails with a file that cannot be read
// back either, and the conversion table from an older library.
#include "tests/textures/texture_test_env.h"

#include "colour/colour.h"

#include <ctype.h>

#include <string>
#include <vector>

using namespace texture_test;

namespace {

std::string ManagerStrings() {
  std::string s;
  for (int n : {9678, 9679, 9680, 9681, 9682, 9683, 9684, 9685, 9692, 9693, 9695})
    s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  return s;
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new Environment(ManagerStrings()));

const int kFirstUser = 5;

TextureGroupNode* Named(TextureGroupNode* n, const char* name, const char* longName) {
  memset(n->name, 0, sizeof n->name);
  memset(n->longName, 0, sizeof n->longName);
  lstrcpynA(n->name, name, kNodeNameSize);
  lstrcpynA(n->longName, longName, kNodeLongNameSize);
  return n;
}

// The colours of the model: one on each texture id named.
void UseTextures(const std::vector<int>& ids) {
  for (int i = 0; i < ShadeEntries; ++i) ShadeTable[i].flags = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    ShadeTable[i + 1].flags = kColorUsed;
    ShadeTable[i + 1].texture = (int16_t)ids[i];
  }
}

class ManagerCommands : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    InitColorTables();
    UseTextures({});
    TextureGroupNode* root = Group(kRootGroupName);
    AppendTreeChild(nullptr, root);
    TextureGroupNode* masonry = Named(Group("MASONRY"), "MASONRY", "Masonry");
    AppendTreeChild(root, masonry);
    AppendTreeChild(masonry, Named(Surface(1, "BRICK"), "BRICK", "Brick"));
    AppendTreeChild(masonry, Named(Surface(2, "STONE"), "STONE", "Stone wall"));
    TextureGroupNode* inner = Named(Group("INNER"), "INNER", "Inner");
    AppendTreeChild(masonry, inner);
    AppendTreeChild(inner, Named(Surface(3, "TILE"), "TILE", "Tile"));
    TextureGroupNode* mine = Named(Group("MINE"), "MINE", "Mine");
    AppendTreeChild(root, mine);
    AppendTreeChild(mine, Named(Surface(5, "PAINT1"), "PAINT1", "Red paint"));
    AppendTreeChild(mine, Named(Surface(6, "PAINT2"), "PAINT2", "Blue paint"));
    AppendTreeChild(root, Named(Surface(4, "GRASS"), "GRASS", "Grass"));
    SetCounts(7, kFirstUser, 1);
    Pictures = &folder;
    ForEachSurface(TextureLibrary.tree, [](TextureGroupNode* n) {
      WriteWholeFile(Pictures->File(n->exampleFile), "picture " + std::to_string(n->id));
      return 1;
    });
    WriteWholeFile(folder.File("default.bmp"), "default picture");
    SetTextureBitmapCopy(0);
    ASSERT_EQ(1, SaveTextureLibrary(nullptr));
    ASSERT_TRUE(BuildTextureIdTable(TextureLibrary.tree, 0));
    CompatibleMode = 0;
    SetOldTextureNames(0);
    CaseSensitive = 0;
    RightPaneActive = 0;
    TextureManagerStatus = 0;
    ResetManagerSearch();
    memset(&Cur, 0, sizeof Cur);
    memset(&Aux, 0, sizeof Aux);
    ResetPaneToTop();
    SwapPanes();
    ResetPaneToTop();
    SwapPanes();
  }
  void TearDown() override {
    FreePaneOrder(&Cur);
    FreePaneOrder(&Aux);
    SetOldTextureLibrary(nullptr);
    TextureTest::TearDown();
  }
  TextureGroupNode* Node(const char* longName) {
    TextureGroupNode* hit = nullptr;
    Wanted = longName;
    Found = &hit;
    ForEachTreeNode(TextureLibrary.tree, [](TextureGroupNode* n) {
      if (strcmp(n->longName, Wanted) != 0) return 1;
      *Found = n;
      return 0;
    }, 1);
    return hit;
  }
  // A pane on a node (Cur), found by its long name.
  void Select(BrowserPane* pane, const char* longName) {
    bool aux = pane == &Aux;
    if (aux) SwapPanes();
    Cur.entry = Node(longName);
    ASSERT_NE(nullptr, Cur.entry) << longName;
    RecomputePosition(TextureLibrary.tree);
    Cur.listIndex = 0;
    if (aux) SwapPanes();
  }
  // The file on disk read back, as the tree text of the loaded tree gives it.
  std::string OnDisk() {
    LibraryHeader h;
    TextureGroupNode* read = ReadTextureLibrary(GetTextureLibraryPath(nullptr), &h);
    std::string text = read ? TreeText(read) : "unreadable";
    FreeTreeList(read);
    return text + " surfaces " + std::to_string(h.surfaceCount) + " ids " + std::to_string(h.idCount);
  }
  std::string InMemory() {
    return TreeText(TextureLibrary.tree) + " surfaces " +
           std::to_string(TextureLibrary.surfaceCount) + " ids " +
           std::to_string(TextureLibrary.idCount);
  }
  // Long names of a group's children in tree order.
  std::string Children(const char* group) {
    TextureGroupNode* g = Node(group);
    std::string out;
    for (TextureGroupNode* n = g ? g->child : nullptr; n; n = n->isLast ? nullptr : n->next)
      out += std::string(n->longName) + "(" + std::to_string(n->level) + ") ";
    return out;
  }
  static const char* Wanted;
  static TextureGroupNode** Found;
  static ScratchFolder* Pictures;
};
ScratchFolder* ManagerCommands::Pictures = nullptr;
const char* ManagerCommands::Wanted = nullptr;
TextureGroupNode** ManagerCommands::Found = nullptr;

TEST_F(ManagerCommands, TheNameTestComparesTexturesOrGroupsOrEveryNodeInCompatibleMode) {
  const struct {
    int compatible;
    const char* text;
    int kind;
    int expected;
  } cases[] = {
      {0, "brick", kNameForTexture, kStatusTextureExists},
      {0, "BRICK", kNameForTexture, kStatusTextureExists},
      {0, "Masonry", kNameForTexture, 0},  // a group's name is free for a texture
      {0, "masonry", kNameForGroup, kStatusGroupExists},
      {0, "Brick", kNameForGroup, 0},
      {0, "Stone", kNameForTexture, 0},  // only the long name is shown
      {0, "stone wall", kNameForTexture, kStatusTextureExists},
      {1, "STONE", kNameForTexture, kStatusTextureExists},
      {1, "masonry", kNameForTexture, kStatusGroupExists},
      {1, "brick", kNameForGroup, kStatusTextureExists},
      {1, "Stone wall", kNameForTexture, 0},
      {0, "* ROOT *", kNameForGroup, 0},  // the root is never listed
  };
  for (const auto& c : cases) {
    CompatibleMode = c.compatible;
    EXPECT_EQ(c.expected, NameTaken(c.text, c.kind)) << c.compatible << " " << c.text;
  }
}

TEST_F(ManagerCommands, UniqueNamesTakeTheFirstFreeSuffixWithinTheColumn) {
  TextureGroupNode* mine = Node("Mine");
  AppendTreeChild(mine, Named(Group("X"), "ABCDEFGHIJKLMNO", "x1"));
  AppendTreeChild(mine, Named(Group("X"), "ABCDEFGHIJKLM~0", "x2"));
  AppendTreeChild(mine, Named(Group("X"), "BRICK~0", "x3"));
  const struct {
    const char* text;
    int width;
    int longColumn;
    const char* expected;
  } cases[] = {
      {"NEW", 16, 0, "NEW"},
      {"BRICK", 16, 0, "BRICK~1"},  // BRICK and BRICK~0 are taken
      {"brick", 16, 0, "brick~1"},
      {"ABCDEFGHIJKLMNOPQ", 16, 0, "ABCDEFGHIJKLM~1"},  // cut to 15, then at 13
      {"Brick", 24, 1, "Brick~0"},
      {"Red paint", 24, 1, "Red paint~0"},
  };
  for (const auto& c : cases) {
    lstrcpynA(NameText, c.text, sizeof NameText);
    MakeUniqueName(c.width, c.longColumn);
    EXPECT_STREQ(c.expected, NameText) << c.text;
  }
}

TEST_F(ManagerCommands, ANewGroupAndANewTextureAreWrittenAtOnce) {
  Select(&Cur, "Red paint");
  lstrcpynA(NameText, "Tiles", sizeof NameText);
  ASSERT_EQ(1, CreateGroup(nullptr));
  EXPECT_STREQ("Tiles", Cur.entry->longName);
  EXPECT_STREQ("Tiles", Cur.entry->name);
  EXPECT_EQ("Red paint(2) Blue paint(2) Tiles(2) ", Children("Mine"));
  EXPECT_EQ(InMemory(), OnDisk());
  // a texture copied from the other pane's brick: its short name is taken, the hidden one
  // gets a suffix
  Select(&Aux, "Brick");
  lstrcpynA(NameText, "Brick", sizeof NameText);
  EXPECT_EQ(kStatusTextureExists & 0xFFF, NameTaken("Brick", kNameForTexture) & 0xFFF);
  lstrcpynA(NameText, "brick2", sizeof NameText);
  ASSERT_EQ(1, CreateTexture(nullptr));
  TextureGroupNode* made = Cur.entry;
  ASSERT_NE(nullptr, made->surface);
  EXPECT_STREQ("brick2", made->longName);
  EXPECT_STREQ("brick2", made->name);
  EXPECT_EQ(7, made->id);
  EXPECT_EQ(0, memcmp(made->surface, Node("Brick")->surface, sizeof(SurfaceRecord)));
  EXPECT_EQ("picture 1", ReadWholeFile(folder.File(made->exampleFile)));
  EXPECT_EQ(InMemory(), OnDisk());
}

TEST_F(ManagerCommands, ANewTextureWhoseShortNameIsTakenGetsAHiddenUniqueName) {
  Select(&Cur, "Red paint");
  Select(&Aux, "Brick");
  lstrcpynA(NameText, "PAINT1", sizeof NameText);  // the long name is free, the short one not
  ASSERT_EQ(1, CreateTexture(nullptr));
  EXPECT_STREQ("PAINT1", Cur.entry->longName);
  EXPECT_STREQ("PAINT1~0", Cur.entry->name);
  EXPECT_EQ(InMemory(), OnDisk());
}

TEST_F(ManagerCommands, CreateTextureNeedsATextureInTheOtherPane) {
  Select(&Aux, "Masonry");
  lstrcpynA(NameText, "X", sizeof NameText);
  BoxRecorder boxes;
  const std::string before = OnDisk();
  EXPECT_EQ(0, CreateTexture(nullptr));
  EXPECT_EQ(kStatusNoTexture, TextureManagerStatus);
  EXPECT_EQ(before, OnDisk());
}

TEST_F(ManagerCommands, RenamingToATakenNameInAnyCaseIsRefused) {
  const struct {
    const char* entry;
    const char* text;
    int status;
  } cases[] = {
      {"Brick", "Brick", kStatusTextureExists},
      {"Brick", "BRICK", kStatusTextureExists},
      {"Brick", "grass", kStatusTextureExists},
      {"Masonry", "mine", kStatusGroupExists},
      {"Masonry", "MASONRY", kStatusGroupExists},
  };
  const std::string before = OnDisk();
  for (const auto& c : cases) {
    Select(&Cur, c.entry);
    TextureManagerStatus = 0;
    lstrcpynA(NameText, c.text, sizeof NameText);
    EXPECT_EQ(0, RenameEntry(nullptr)) << c.entry << " " << c.text;
    EXPECT_EQ(c.status, TextureManagerStatus) << c.text;
  }
  EXPECT_EQ(before, OnDisk());
  Select(&Cur, "Brick");
  lstrcpynA(NameText, "Old brick", sizeof NameText);
  ASSERT_EQ(1, RenameEntry(nullptr));
  EXPECT_STREQ("Old brick", Cur.entry->longName);
  EXPECT_STREQ("BRICK", Cur.entry->name);  // the hidden column stays
  EXPECT_EQ(InMemory(), OnDisk());
}

TEST_F(ManagerCommands, FindComparesTheShownNameWithAndWithoutCase) {
  const struct {
    int caseSensitive;
    const char* text;
    const char* firstHit;  // in list order: groups first, each group's subtree at once
  } cases[] = {
      {0, "ric", "Brick"},
      {0, "RIC", "Brick"},
      {1, "RIC", nullptr},  // groups are shown upper case, textures lower case
      {1, "ric", "Brick"},
      {1, "MAS", "Masonry"},
      {1, "mas", nullptr},
      {0, "paint", "Blue paint"},  // sorted by name within the group
      {0, "NER", "Inner"},
      {0, "zzz", nullptr},
  };
  for (const auto& c : cases) {
    CaseSensitive = c.caseSensitive;
    lstrcpynA(ManagerFindText, c.text, sizeof ManagerFindText);
    TextureManagerStatus = 0;
    int found = FindInTree(nullptr, 1);
    if (c.firstHit) {
      EXPECT_EQ(1, found) << c.text;
      EXPECT_STREQ(c.firstHit, Cur.entry ? Cur.entry->longName : "") << c.text;
    } else {
      EXPECT_EQ(0, found) << c.text;
      EXPECT_EQ(kStatusNotFound, TextureManagerStatus) << c.text;
    }
  }
  // Find Next walks on and ends with status 6
  CaseSensitive = 0;
  lstrcpynA(ManagerFindText, "paint", sizeof ManagerFindText);
  ASSERT_EQ(1, FindInTree(nullptr, 1));
  ASSERT_EQ(1, FindInTree(nullptr, 0));
  EXPECT_STREQ("Red paint", Cur.entry->longName);
  EXPECT_EQ(0, FindInTree(nullptr, 0));
  EXPECT_EQ(kStatusNoMore, TextureManagerStatus);
}

TEST_F(ManagerCommands, NextDefinedStepsThroughTheUserTexturesAndStartsOver) {
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    TextureManagerStatus = 0;
    if (NextDefined(nullptr)) seen += std::string(Cur.entry->longName) + ",";
    else seen += "status " + std::to_string(TextureManagerStatus & 0xFFF) + ",";
  }
  EXPECT_EQ("Blue paint,Red paint,status 6,Blue paint,", seen);
}

TEST_F(ManagerCommands, AMoveIntoTheEntrysOwnLevelOrSubtreeIsRefused) {
  const std::string before = OnDisk();
  Select(&Cur, "Brick");
  Select(&Aux, "Stone wall");
  EXPECT_EQ(0, MoveEntry(nullptr));
  EXPECT_EQ(kStatusSameLevel, TextureManagerStatus);
  Select(&Cur, "Masonry");
  Select(&Aux, "Tile");  // the other pane lists a level inside Masonry
  TextureManagerStatus = 0;
  EXPECT_EQ(0, MoveEntry(nullptr));
  EXPECT_EQ(kStatusInsideItself, TextureManagerStatus);
  EXPECT_EQ(before, OnDisk());
}

TEST_F(ManagerCommands, AMovedGroupTakesItsSubtreeAndItsLevels) {
  Select(&Cur, "Inner");
  Select(&Aux, "Red paint");
  ASSERT_EQ(1, MoveEntry(nullptr));
  EXPECT_EQ("Red paint(2) Blue paint(2) Inner(2) ", Children("Mine"));
  EXPECT_EQ("Tile(3) ", Children("Inner"));
  EXPECT_EQ("Brick(2) Stone wall(2) ", Children("Masonry"));
  // the active pane stays on the place the entry left: the node before it
  EXPECT_STREQ("Stone wall", Cur.entry->longName);
  EXPECT_EQ(InMemory(), OnDisk());
  // a texture moved to the top level
  Select(&Cur, "Tile");
  Select(&Aux, "Grass");
  ASSERT_EQ(1, MoveEntry(nullptr));
  EXPECT_EQ(nullptr, Cur.entry);  // Inner is empty now and still listed
  EXPECT_EQ(Node("Inner"), Cur.parent);
  EXPECT_EQ(InMemory(), OnDisk());
}

TEST_F(ManagerCommands, ADeletionOfTexturesInUseIsRefusedInThreeForms) {
  const struct {
    std::vector<int> used;
    const char* entry;
    int message;
  } cases[] = {
      {{5}, "Red paint", kMsgDeleteUsedOne},
      {{5}, "Mine", kMsgDeleteUsedOfSeveral},
      {{5, 6}, "Mine", kMsgDeleteUsedSeveral},
      {{}, "Masonry", kMsgDeleteStandardRefused},  // standard textures, no privilege
  };
  const std::string before = OnDisk();
  for (const auto& c : cases) {
    UseTextures(c.used);
    Select(&Cur, c.entry);
    BoxRecorder boxes;
    EXPECT_EQ(0, DeleteEntry(nullptr)) << c.entry;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.entry;
    EXPECT_EQ("m" + std::to_string(c.message), boxes.boxes[0].text) << c.entry;
    EXPECT_EQ("m9678", boxes.boxes[0].caption);
  }
  EXPECT_EQ(before, OnDisk());
}

TEST_F(ManagerCommands, DeletingATextureSelectedInBothPanesMovesBothToItsNeighbour) {
  Select(&Cur, "Red paint");
  Select(&Aux, "Red paint");
  BoxRecorder boxes({IDYES, IDYES});
  ASSERT_EQ(1, DeleteEntry(nullptr));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9684", boxes.boxes[0].text);
  EXPECT_STREQ("Blue paint", Cur.entry->longName);
  EXPECT_EQ(Cur.entry, Aux.entry);
  EXPECT_EQ(-1, GetTextureIdEntry(5));
  EXPECT_EQ("Blue paint(2) ", Children("Mine"));
  EXPECT_EQ(InMemory(), OnDisk());
  // the last texture of the group: the pane stays in the empty group
  ASSERT_EQ(1, DeleteEntry(nullptr));
  EXPECT_EQ(nullptr, Cur.entry);
  EXPECT_EQ(Node("Mine"), Cur.parent);
  EXPECT_EQ(InMemory(), OnDisk());
}

TEST_F(ManagerCommands, NoAnswerToTheQuestionDeletesNothing) {
  Select(&Cur, "Mine");
  const std::string before = OnDisk();
  BoxRecorder boxes({IDNO});
  EXPECT_EQ(0, DeleteEntry(nullptr));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9685", boxes.boxes[0].text);
  EXPECT_EQ(before, OnDisk());
}

// A delete whose save fails while the file cannot be read back either: the program goes on
// without a texture library, after a warning, instead of ending.
TEST_F(ManagerCommands, AFailedSaveThatCannotBeReadBackLeavesTheProgramWithoutALibrary) {
  const std::string path = GetTextureLibraryPath(nullptr);
  const std::string bytes = ReadWholeFile(path);
  Select(&Cur, "Red paint");
  HANDLE locked = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, locked);
  BoxRecorder boxes({IDYES});
  EXPECT_EQ(0, DeleteEntry(nullptr));
  CloseHandle(locked);
  ASSERT_EQ(3u, boxes.boxes.size());
  EXPECT_EQ("m9674 " + path, boxes.boxes[1].text);
  EXPECT_EQ("m9695", boxes.boxes[2].text);
  EXPECT_EQ(nullptr, TextureLibrary.tree);
  EXPECT_EQ(nullptr, GetTextureFolder(nullptr));
  EXPECT_EQ(bytes, ReadWholeFile(path));  // the file is left as it was
}

TEST_F(ManagerCommands, AFailedSaveOfAMoveIsUndoneFromTheFile) {
  const std::string path = GetTextureLibraryPath(nullptr);
  const std::string before = OnDisk();
  Select(&Cur, "Inner");
  Select(&Aux, "Red paint");
  HANDLE locked = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, locked);
  BoxRecorder boxes;
  EXPECT_EQ(0, MoveEntry(nullptr));
  CloseHandle(locked);
  EXPECT_EQ("Brick(2) Stone wall(2) Inner(2) ", Children("Masonry"));
  EXPECT_EQ(before, OnDisk());
  EXPECT_EQ(InMemory(), OnDisk());
}

TEST_F(ManagerCommands, TheOldLibraryTableMapsEqualTexturesAndTheRestToTheDefault) {
  // the older library: the same brick and grass under other ids and names, and one of its own;
  // its file is made by the library's writer while its tree stands in for the loaded one
  TextureLibraryState kept = TextureLibrary;
  TextureLibrary.tree = nullptr;
  TextureGroupNode* root = Group(kRootGroupName);
  AppendTreeChild(nullptr, root);
  TextureGroupNode* brick = Surface(1, "OLDBRICK");
  brick->id = 9;
  AppendTreeChild(root, brick);
  TextureGroupNode* grass = Surface(4, "OLDGRASS");
  grass->id = 2;
  AppendTreeChild(root, grass);
  AppendTreeChild(root, Surface(30, "ODD"));
  TextureLibrary.surfaceCount = 3;
  TextureLibrary.idCount = 31;
  TextureLibrary.firstUserId = 31;
  size_t size = 0;
  uint8_t* bytes = BuildTextureLibraryBytes(&size);
  ASSERT_NE(nullptr, bytes);
  ASSERT_TRUE(CreateDirectoryA(folder.File("old").c_str(), nullptr));
  WriteWholeFile(folder.File("old\\old.tlb"), std::string((const char*)bytes, size));
  WriteWholeFile(folder.File("old\\default.bmp"), ReadWholeFile(folder.File("default.bmp")));
  Free(bytes);
  FreeTreeList(root);
  TextureLibrary = kept;

  int length = -1;
  const int16_t* table = nullptr;
  EXPECT_EQ(0, GetOldLibraryTable(&length, &table));
  EXPECT_EQ(0, length);
  ASSERT_EQ(1, SetOldTextureLibrary(folder.File("old\\old.tlb").c_str()));
  ASSERT_EQ(1, GetOldLibraryTable(&length, &table));
  ASSERT_EQ(31, length);
  EXPECT_EQ(1, table[9]);   // the brick
  EXPECT_EQ(4, table[2]);   // the grass
  EXPECT_EQ(1, table[30]);  // no equal texture: the default
  EXPECT_EQ(1, table[0]);
  EXPECT_EQ(0, SetOldTextureLibrary(nullptr));
  EXPECT_EQ(0, GetOldLibraryTable(&length, &table));
  EXPECT_EQ(nullptr, table);
}

// Level, kind and both names of every node: what the ascii form carries besides the records.
std::string Shape(TextureGroupNode* list) {
  std::string s;
  for (TextureGroupNode* n = list; n; n = n->next) {
    s += std::to_string(n->level) + (n->surface ? " S " : " G ") + n->name + "|" + n->longName + "\n";
    if (n->child) s += Shape(n->child);
    if (n->isLast) break;
  }
  return s;
}

// The records of two trees of one shape, node by node: equal as the library compares them (the
// ascii form writes floats in its own precision).
int DifferentRecords(TextureGroupNode* a, TextureGroupNode* b) {
  int differ = 0;
  for (; a && b; a = a->next, b = b->next) {
    if (a->surface && !SameSurfaceRecord(a->surface, b->surface)) ++differ;
    if (a->child) differ += DifferentRecords(a->child, b->child);
    if (a->isLast || b->isLast) break;
  }
  return differ;
}

TEST_F(ManagerCommands, AnExportedLibraryReadsBackAsTheSameTreeAndRecords) {
  const std::string path = folder.File("all.srf");
  ASSERT_EQ(1, ExportTextureText(path.c_str(), nullptr));
  TextureGroupNode* back = ReadTextureText(path.c_str());
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(Shape(TextureLibrary.tree), Shape(back));
  EXPECT_EQ(0, DifferentRecords(TextureLibrary.tree, back));
  FreeTreeList(back);
  // a part: the group with its subtree
  const std::string part = folder.File("part.srf");
  ASSERT_EQ(1, ExportTextureText(part.c_str(), Node("Masonry")));
  back = ReadTextureText(part.c_str());
  ASSERT_NE(nullptr, back);
  EXPECT_NE(std::string::npos, Shape(back).find("TILE|Tile"));
  EXPECT_EQ(std::string::npos, Shape(back).find("GRASS"));
  FreeTreeList(back);
}

// The name of the texture a colour of the model points at, per colour.
std::string ColourTextures(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const char* name = GetSurfaceName(ShadeTable[i + 1].texture);
    out += std::string(name ? name : "?") + " ";
  }
  return out;
}

TEST_F(ManagerCommands, ReplacingTheUserPartKeepsTheColoursOnTheirTextures) {
  const std::string path = folder.File("all.srf");
  ASSERT_EQ(1, ExportTextureText(path.c_str(), nullptr));
  UseTextures({5, 1, 4});
  const std::string before = ColourTextures(3);
  EXPECT_EQ("PAINT1 BRICK GRASS ", before);
  BoxRecorder boxes;
  ASSERT_EQ(1, ReplaceUserPartFrom(nullptr, path.c_str()));
  EXPECT_EQ(before, ColourTextures(3));
  EXPECT_NE(nullptr, Node("Blue paint"));  // taken again from the file
  EXPECT_EQ(InMemory(), OnDisk());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ManagerCommands, ExtendingTheLibraryAddsIntoTheListedGroupAndKeepsTheColours) {
  // the ascii part of the group Inner; then the library's tile changes and the group is renamed,
  // so that the file's group and texture are new to it
  const std::string path = folder.File("more.srf");
  ASSERT_EQ(1, ExportTextureText(path.c_str(), Node("Inner")));
  Node("Tile")->surface->highT = 99.0f;
  lstrcpynA(Node("Inner")->longName, "Inside", kNodeLongNameSize);
  lstrcpynA(Node("Inside")->name, "INSIDE", kNodeNameSize);
  ASSERT_EQ(1, SaveTextureLibrary(nullptr));
  UseTextures({3, 1});
  const std::string before = ColourTextures(2);
  Select(&Cur, "Red paint");  // the listed group: Mine
  BoxRecorder boxes;
  ASSERT_EQ(1, ExtendLibraryFrom(nullptr, path.c_str()));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(before, ColourTextures(2));
  // the file's first node is its root group: its groups join the listed group, one level
  // deeper, and the top level stays as it was
  EXPECT_EQ("Red paint(2) Blue paint(2) Inner(2) ", Children("Mine"));
  EXPECT_EQ("Masonry(1) Mine(1) Grass(1) ", Children(kRootGroupName));
  EXPECT_EQ("Tile~1(3) ", Children("Inner"));
  EXPECT_EQ(InMemory(), OnDisk());
}

TEST_F(ManagerCommands, ExtendingAnEmptyListedGroupGivesItTheFilesGroups) {
  const std::string path = folder.File("more.srf");
  ASSERT_EQ(1, ExportTextureText(path.c_str(), Node("Inner")));
  Node("Tile")->surface->highT = 99.0f;  // the file's tile is new to the library
  TextureGroupNode* empty = texture_test::Group("Empty");
  AppendTreeChild(TextureLibrary.tree, empty);
  ASSERT_EQ(1, SaveTextureLibrary(nullptr));
  // the pane lists the empty group
  Cur.parent = Node("Empty");
  Cur.entry = Cur.groupHead = nullptr;
  Cur.textureIndex = Cur.listIndex = -1;
  BoxRecorder boxes;
  ASSERT_EQ(1, ExtendLibraryFrom(nullptr, path.c_str()));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ("Inner~1(2) ", Children("Empty"));
  EXPECT_EQ("Tile~1(3) ", Children("Inner~1"));
  EXPECT_EQ(InMemory(), OnDisk());
}

TEST_F(ManagerCommands, ChangingTheLibraryPointsTheColoursAtTheEqualTextures) {
  // the other library: the brick and the first paint under other ids, no tile
  TextureLibraryState kept = TextureLibrary;
  TextureLibrary.tree = nullptr;
  TextureGroupNode* root = Group(kRootGroupName);
  AppendTreeChild(nullptr, root);
  const struct {
    int recordOf, id;
    const char* name;
  } others[] = {{1, 11, "BRICK"}, {5, 15, "PAINT1"}, {2, 12, "STONE"}};
  for (const auto& o : others) {
    TextureGroupNode* n = Surface(o.recordOf, o.name);
    n->id = o.id;
    AppendTreeChild(root, n);
  }
  TextureLibrary.tree = root;
  TextureLibrary.surfaceCount = 3;
  TextureLibrary.idCount = 16;
  TextureLibrary.firstUserId = 15;
  TextureLibrary.defaultId = 12;
  size_t size = 0;
  uint8_t* bytes = BuildTextureLibraryBytes(&size);
  ASSERT_NE(nullptr, bytes);
  ASSERT_TRUE(CreateDirectoryA(folder.File("other").c_str(), nullptr));
  WriteWholeFile(folder.File("other\\Kormanex.tlb"), std::string((const char*)bytes, size));
  WriteWholeFile(folder.File("other\\default.bmp"), ReadWholeFile(folder.File("default.bmp")));
  WriteWholeFile(folder.File("other\\broken.tlb"), std::string((const char*)bytes, size / 2));
  Free(bytes);
  FreeTreeList(root);
  TextureLibrary = kept;

  UseTextures({1, 5, 3});
  const std::string own = GetTextureLibraryPath(nullptr);
  // a damaged file: said so, the previous library is opened again, the file left as it was
  {
    BoxRecorder boxes;
    const std::string broken = ReadWholeFile(folder.File("other\\broken.tlb"));
    EXPECT_EQ(0, ChangeLibraryTo(nullptr, folder.File("other\\broken.tlb").c_str()));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ("m9692", boxes.boxes.back().text);
    EXPECT_EQ("m9693", boxes.boxes.back().caption);
    EXPECT_EQ(broken, ReadWholeFile(folder.File("other\\broken.tlb")));
    EXPECT_EQ(own, GetTextureLibraryPath(nullptr));
    EXPECT_EQ("BRICK PAINT1 TILE ", ColourTextures(3));
  }
  BoxRecorder boxes;
  ASSERT_EQ(1, ChangeLibraryTo(nullptr, folder.File("other\\Kormanex.tlb").c_str()));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(11, ShadeTable[1].texture);
  EXPECT_EQ(15, ShadeTable[2].texture);
  EXPECT_EQ(12, ShadeTable[3].texture);  // no equal texture: the new default
  EXPECT_EQ("BRICK PAINT1 STONE ", ColourTextures(3));
}

TEST_F(ManagerCommands, TextureCodesHaveTheirFixedShape) {
  char name[kNodeNameSize];
  MakeTextureCode(name);
  ASSERT_EQ(15u, strlen(name));
  EXPECT_EQ('#', name[0]);
  for (int i = 1; i < 15; ++i) EXPECT_TRUE(isxdigit((unsigned char)name[i])) << name;
}

}  // namespace
