// KX_TEST_USES_DISPLAY
// The colour blocks of model, layout and library-element files: the new form written and read
// back through the conversion tables, the parameter form of layouts, old-version blocks built
// from bytes, damaged blocks refused without touching the running tables; and the compaction
// of the colour tables over the model's polygons and the opened library elements, which keeps
// every visible colour and clears the undo list; the texture block at the head of a model's
// colours, mapped by name; the library colours of an element made ordinary or freed.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "interaction/tool_state_service.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "objects/objects.h"
#include "shell/model_file_service.h"
#include "tests/modelfile/file_bytes.h"
#include "tests/modelfile/model_file_env.h"
#include "tests/support/test_support.h"
#include "textures/textures.h"

namespace {

using model_file_test::Bytes;

std::string ColourStrings() {
  std::string s = model_file_test::LoadStringSource();
  for (int n : {9001, 9007, 9474, 9602}) model_test::AddPlaceholderText(&s, n);
  return s;
}

class ColourStringEnvironment : public StringFileEnvironment {
 public:
  ColourStringEnvironment() : StringFileEnvironment(ColourStrings()) {}
};
::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new ColourStringEnvironment);

const double kGammaOne[3] = {1, 1, 1};

// A copy of the running tables and counts, to show that a refused block changed nothing.
struct TablesSnapshot {
  std::vector<WIRE_ENTRY> wires;
  std::vector<SHADE_ENTRY> shades;
  int definedWires, definedShades, curWire;
  static TablesSnapshot Take() {
    TablesSnapshot s;
    s.wires.assign(WireTable, WireTable + WireCount);
    s.shades.assign(ShadeTable, ShadeTable + ShadeEntries);
    s.definedWires = DefinedWires;
    s.definedShades = DefinedShades;
    s.curWire = CurWireNumber();
    return s;
  }
  bool Same() const {
    return (int)wires.size() == WireCount && (int)shades.size() == ShadeEntries &&
           memcmp(wires.data(), WireTable, wires.size() * sizeof(WIRE_ENTRY)) == 0 &&
           memcmp(shades.data(), ShadeTable, shades.size() * sizeof(SHADE_ENTRY)) == 0 &&
           definedWires == DefinedWires && definedShades == DefinedShades &&
           curWire == CurWireNumber();
  }
};

class ColourFiles : public model_file_test::ModelFileTest {
 protected:
  void SetUp() override {
    model_file_test::ModelFileTest::SetUp();
    UseTestIniFile();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    SetCurShadeNumber(0);
    SetCurWireNumber(0);
    InitColorTables();
    ClearModelFileErrors();
  }
  void TearDown() override {
    file.Close();
    FreeColorConv();
    ClearUndoRedo();
    FreeColorTables();
    SetCurShadeNumber(0);
    SetCurWireNumber(0);
    ClearModelFileErrors();
    model_file_test::ModelFileTest::TearDown();
  }
  // Loads the bytes as a colour block.
  int Load(const std::string& bytes, int version, int layout) {
    ClearModelFileErrors();
    file.BeginRead(bytes);
    return LoadColors(version, layout);
  }
  ModelFileScratch file;
};

int WireCodeAt(int wire) { return WireTable[wire].code; }

// A fresh shade entry with the code (the first free one), as a running session adds them.
int AddShade(int code) {
  return FindOrAddShade(code, ShadeTable[0].contourCode, GetDefSurfaceIndex(), kColorUsed, 0);
}

TEST_F(ColourFiles, NewFormWritesTheUsedEntriesAtTheirIndexes) {
  int shade = AddShade(3 * 400 + 10 * 20 + 5);
  ASSERT_EQ(10, shade);
  POLY a = {}, b = {};
  a.wire = 3;
  a.shade = 2;
  b.wire = 7;
  b.shade = (int16_t)shade;
  POLY* list[2] = {&a, &b};
  file.BeginWrite();
  NewSaveColors(kSaveVersion, list, 2, 0);
  std::string saved = file.EndWrite();
  ASSERT_EQ(2u + 4 + 2 * 4 + 4 + 2 * 10, saved.size());
  int16_t texturesCount, wireCount, wireLen, shadeCount, shadeLen;
  memcpy(&texturesCount, &saved[0], 2);
  memcpy(&wireCount, &saved[2], 2);
  memcpy(&wireLen, &saved[4], 2);
  EXPECT_EQ(0, texturesCount);
  EXPECT_EQ(2, wireCount);
  EXPECT_EQ(8, wireLen);
  EXPECT_EQ(3, (uint8_t)saved[6]);
  EXPECT_EQ(7, (uint8_t)saved[10]);
  EXPECT_EQ(0, saved[7] & 0x80);  // bit 7 is never written
  memcpy(&shadeCount, &saved[14], 2);
  memcpy(&shadeLen, &saved[16], 2);
  EXPECT_EQ(2, shadeCount);
  EXPECT_EQ(11, shadeLen);
  int16_t index;
  memcpy(&index, &saved[18 + 10 + 2], 2);
  EXPECT_EQ(10, index);

  // Read into a session whose tables hold the default colours only: the wires match the
  // entries there, the added shade is added again at the first free entry.
  const int addedCode = ShadeTable[10].code;
  FreeColorTables();
  InitColorTables();
  ShadeTable[10].flags = kColorUsed;  // the first free entry is now 11
  ShadeTable[10].code = 1;
  const int wiresBefore = DefinedWires;
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(saved, kSaveVersion, 0));
  EXPECT_EQ(0, file.Left());
  EXPECT_TRUE(boxes.boxes.empty());
  const uint8_t* wireConv = nullptr;
  const int16_t* shadeConv = nullptr;
  ASSERT_EQ(8, GetWireConv(&wireConv));
  ASSERT_EQ(11, GetShadeConv(&shadeConv));
  EXPECT_EQ(3, wireConv[3]);
  EXPECT_EQ(7, wireConv[7]);
  EXPECT_EQ(0, wireConv[5]);  // not listed
  EXPECT_EQ(2, shadeConv[2]);
  EXPECT_EQ(11, shadeConv[10]);
  EXPECT_EQ(addedCode, ShadeTable[11].code);
  EXPECT_EQ(wiresBefore, DefinedWires);
  // the polygons read with the block take the running numbers
  POLY read = {};
  read.wire = 7;
  read.shade = 10;
  MapPolyColors(&read);
  EXPECT_EQ(7, read.wire);
  EXPECT_EQ(11, read.shade);
  read.wire = 200;  // beyond the file's table and the running one
  read.shade = 5000;
  MapPolyColors(&read);
  EXPECT_EQ(0, read.wire);
  EXPECT_EQ(0, read.shade);
}

TEST_F(ColourFiles, LibraryElementColoursAreWrittenAndReadAsLibraryColours) {
  int shade = AddShade(5 * 400 + 8 * 20 + 3);
  POLY a = {};
  a.wire = 4;
  a.shade = (int16_t)shade;
  POLY* list[1] = {&a};
  file.BeginWrite();
  NewSaveColors(kSaveVersion, list, 1, 1);
  std::string saved = file.EndWrite();
  EXPECT_EQ(0x03, saved[7] & 0x03);
  EXPECT_EQ(0x02, saved[14] & 0x02);
  FreeColorTables();
  InitColorTables();
  const int freeWire = DefinedWires < WireCount ? DefinedWires : -1;
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(saved, kSaveVersion, 0));
  const int16_t* shadeConv = nullptr;
  ASSERT_EQ(shade + 1, GetShadeConv(&shadeConv));
  int running = shadeConv[shade];
  EXPECT_EQ(kColorLib, ShadeTable[running].flags & kColorLib);
  if (freeWire >= 0) {
    const uint8_t* wireConv = nullptr;
    ASSERT_EQ(5, GetWireConv(&wireConv));
    EXPECT_EQ(kColorLib, WireTable[wireConv[4]].flags & kColorLib);
  }
}

TEST_F(ColourFiles, LayoutParametersAreWrittenAndSetInPlace) {
  struct Case {
    int version;
    size_t parsSize;
  };
  const Case cases[] = {{5, 20}, {kSaveVersion, 28}};
  for (const Case& c : cases) {
    FreeColorTables();
    InitColorTables();
    SetShadeColor(3, 7 * 400 + 12 * 20 + 6, -1, GetDefSurfaceIndex(), kColorUsed);
    BuildDefaults.wallShade = 3;
    BuildDefaults.roofShade = 4;
    BuildDefaults.objectShade = 5;
    BuildDefaults.buildingShade = 6;
    // the floor, library, paint and light groups' own slots
    const int tools[4] = {4390, 4394, 4387, 4397};
    const int16_t slots[4] = {2, 1, 0, 4};
    for (int i = 0; i < 4; ++i) *CurColorSlot(tools[i]) = slots[i];
    SetCurWireNumber(9);
    const int code3 = ShadeTable[3].code;
    file.BeginWrite();
    SaveColors(c.version, 1);
    std::string saved = file.EndWrite();
    size_t entries = 4 + (size_t)DefinedWires * 4 + 4 + (size_t)DefinedShades * 10;
    EXPECT_EQ(c.parsSize + entries, saved.size()) << c.version;

    FreeColorTables();
    InitColorTables();
    BuildDefaults.wallShade = 1;
    BuildDefaults.roofShade = 1;
    SetCurWireNumber(0);
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(saved, c.version, 1)) << c.version;
    EXPECT_EQ(0, file.Left()) << c.version;
    EXPECT_EQ(code3, ShadeTable[3].code) << c.version;
    EXPECT_EQ(3, BuildDefaults.wallShade) << c.version;
    EXPECT_EQ(4, BuildDefaults.roofShade) << c.version;
    EXPECT_EQ(9, CurWireNumber()) << c.version;
    // the short block of version 5 has no slots: floor and light take the wall shade, the
    // library the object shade and paint the building shade
    const int16_t shortSlots[4] = {3, 5, 6, 3};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(c.parsSize == 28 ? slots[i] : shortSlots[i], *CurColorSlot(tools[i]))
          << c.version << " tool " << tools[i];
    EXPECT_FALSE(HaveColorConv()) << c.version;  // a layout sets entries in place
    file.BeginRead(saved);
    EXPECT_EQ(1, SkipColors(c.version, 1)) << c.version;
    EXPECT_EQ(0, file.Left()) << c.version;
  }
}

// An old-version block: colour parameters, the wire lead and n with n - lead records, the
// shade lead and n with their records (6 bytes in version 1, no texture).
std::string OldBlock(int version, int16_t wireLead, int16_t wires,
                     const std::vector<std::pair<int, int>>& wireRecords, int16_t shadeLead,
                     int16_t shades, const std::vector<std::vector<int>>& shadeRecords) {
  Bytes b;
  b.b.append(version == 1 ? 18 : 20, '\0');
  b.I16(wireLead).I16(wires);
  for (auto& r : wireRecords) b.U8(r.first).I16((int16_t)r.second);
  b.I16(shadeLead).I16(shades);
  for (auto& r : shadeRecords) {
    b.U8(r[0]).U8(r[1]).I16((int16_t)r[2]).I16((int16_t)r[3]);
    if (version > 1) b.I16((int16_t)r[4]);
  }
  return b.b;
}

TEST_F(ColourFiles, OldVersionBlocksAreReadWithTheirConversionTables) {
  for (int version : {1, 3}) {
    FreeColorTables();
    InitColorTables();
    FreeColorConv();
    const int newCode = 9 * 400 + 11 * 20 + 7;
    // wires: 0 and 1 from the defaults, 2 the colour of running wire 10, 3 of wire 20;
    // shades: 0 from the defaults, 1 a new colour edged by file wire 2, 2 unused
    std::string bytes = OldBlock(version, 2, 4, {{kColorUsed, WireCodeAt(10)}, {kColorUsed, WireCodeAt(20)}},
                                 1, 3, {{kColorUsed, 2, newCode, 0, 0}, {0, 0, 0, 0, 0}});
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(bytes, version, 0)) << version;
    EXPECT_EQ(0, file.Left()) << version;
    const uint8_t* wireConv = nullptr;
    const int16_t* shadeConv = nullptr;
    ASSERT_EQ(4, GetWireConv(&wireConv)) << version;
    ASSERT_EQ(3, GetShadeConv(&shadeConv)) << version;
    EXPECT_EQ(0, wireConv[0]);
    EXPECT_EQ(1, wireConv[1]);
    EXPECT_EQ(10, wireConv[2]) << version;
    EXPECT_EQ(20, wireConv[3]) << version;
    EXPECT_EQ(0, shadeConv[0]);
    EXPECT_EQ(10, shadeConv[1]) << version;  // the first free entry
    EXPECT_EQ(0, shadeConv[2]);
    EXPECT_EQ(newCode, ShadeTable[10].code) << version;
    EXPECT_EQ(10, ShadeTable[10].wireIndex) << version;  // its wire through the wire table
    EXPECT_EQ(GetDefSurfaceIndex(), ShadeTable[10].texture) << version;
    file.BeginRead(bytes);
    if (version > 1) {
      EXPECT_EQ(1, SkipColors(version, 0));
      EXPECT_EQ(0, file.Left());
    }
  }
}

TEST_F(ColourFiles, OldFormIsWrittenAndReadBack) {
  int shade = AddShade(4 * 400 + 9 * 20 + 2);
  file.BeginWrite();
  SaveColors(3, 0);
  std::string saved = file.EndWrite();
  FreeColorTables();
  InitColorTables();
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(saved, 3, 0));
  EXPECT_EQ(0, file.Left());
  POLY p = {};
  p.shade = (int16_t)shade;
  p.wire = 12;
  MapPolyColors(&p);
  EXPECT_EQ(4 * 400 + 9 * 20 + 2, ShadeTable[p.shade].code);
  EXPECT_EQ(12, p.wire);
}

// The lead of an old table beyond its n is held to n: no entry past the table is written, and
// the block is read to its end.
TEST_F(ColourFiles, OldLeadBeyondTheTableIsHeldToIt) {
  std::string bytes = OldBlock(3, 40, 3, {}, 9, 2, {});
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(bytes, 3, 0));
  EXPECT_EQ(0, file.Left());
  const uint8_t* wireConv = nullptr;
  const int16_t* shadeConv = nullptr;
  ASSERT_EQ(3, GetWireConv(&wireConv));
  ASSERT_EQ(2, GetShadeConv(&shadeConv));
  EXPECT_EQ(2, wireConv[2]);
  EXPECT_EQ(1, shadeConv[1]);
}

// A good new-form block with one wire at 3 and one shade at 12; damage is applied to its bytes.
std::string GoodNewBlock() {
  Bytes b;
  b.I16(0);                                             // textures
  b.I16(1).I16(4).U8(3).U8(kColorUsed).I16(1234);       // wires
  b.I16(1).I16(13).U8(kColorUsed).U8(3).I16(12).I16(2345).I16(0).I16(0);
  return b.b;
}

TEST_F(ColourFiles, ANewBlockCountsTheShadesWhosePicturesAreMissing) {
  ScratchFolder folder;
  ASSERT_TRUE(SetTextureLibraryPath(folder.path.c_str()));
  const int kTexture = 7;
  ASSERT_NE(kTexture, GetDefSurfaceIndex());
  // the texture's own picture is there, the one tinted with code 2345 is not
  char own[kBitmapNameSize], tinted[kBitmapNameSize];
  MakeTextureFileName(kTexture, kTexture, own);
  MakeBitmapFileName(kTexture, 2345, tinted);
  WriteWholeFile(folder.File(own), "BM");
  Bytes b;
  b.I16(0);                                        // textures
  b.I16(1).I16(4).U8(3).U8(kColorUsed).I16(1234);  // wires
  b.I16(2).I16(3);
  b.U8(kColorUsed).U8(3).I16(1).I16(2345).I16(0).I16(kTexture);                  // tinted
  b.U8(kColorUsed | kShadeNoApply).U8(3).I16(2).I16(2345).I16(0).I16(kTexture);  // its own
  MissingTextures = 0;
  ASSERT_EQ(1, Load(b.b, kSaveVersion, 0));
  EXPECT_EQ(1, MissingTextures);
  FreeColorConv();
  WriteWholeFile(folder.File(tinted), "BM");
  MissingTextures = 0;
  ASSERT_EQ(1, Load(b.b, kSaveVersion, 0));
  EXPECT_EQ(0, MissingTextures);
  MissingTextures = 0;
  ResetTextureLibrary();
}

TEST_F(ColourFiles, DamagedBlocksAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    int version;
    int layout;
    std::string bytes;
  };
  auto patched = [](size_t at, int16_t value) {
    std::string s = GoodNewBlock();
    memcpy(&s[at], &value, 2);
    return s;
  };
  std::string wireIndexBeyond = GoodNewBlock();
  wireIndexBeyond[6] = 4;  // the wire table has 4 entries
  const Case cases[] = {
      {"wire count beyond the file", kSaveVersion, 0, patched(2, 300)},
      {"negative wire count", kSaveVersion, 0, patched(2, -1)},
      {"negative wire length", kSaveVersion, 0, patched(4, -2)},
      {"wire index beyond its table", kSaveVersion, 0, wireIndexBeyond},
      {"shade count beyond the file", kSaveVersion, 0, patched(10, 50)},
      {"negative shade count", kSaveVersion, 0, patched(10, -3)},
      {"negative shade length", kSaveVersion, 0, patched(12, -1)},
      {"negative shade index", kSaveVersion, 0, patched(16, -1)},
      {"shade index at its length", kSaveVersion, 0, patched(16, 13)},
      {"unknown texture entry", kSaveVersion, 0, patched(0, 7)},
      {"negative texture name length", kSaveVersion, 0,
       Bytes().I16(-5).I16(-3).b + GoodNewBlock()},
      {"texture picture beyond the file", kSaveVersion, 0,
       Bytes().I16(10).Text(std::string(16, 'p')).I32(100).I32(5000).b + GoodNewBlock()},
      {"layout shade index negative", kSaveVersion, 1,
       std::string(28, '\0') + patched(16, -7).substr(2)},
      {"old negative wire n", 3, 0, OldBlock(3, 0, -1, {}, 0, 0, {})},
      {"old negative shade n", 3, 0, OldBlock(3, 0, 0, {}, 0, -5, {})},
      {"old records beyond the file", 3, 0, OldBlock(3, 0, 0, {}, 0, 30, {{1, 0, 5, 0, 0}})},
  };
  for (const Case& c : cases) {
    FreeColorConv();
    TablesSnapshot before = TablesSnapshot::Take();
    BoxRecorder boxes;
    EXPECT_EQ(0, Load(c.bytes, c.version, c.layout)) << c.what;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.what;
    EXPECT_EQ("m9007", boxes.boxes[0].text) << c.what;
    EXPECT_TRUE(before.Same()) << c.what;
    EXPECT_FALSE(HaveColorConv()) << c.what;
    file.BeginRead(c.bytes);
    ClearModelFileErrors();
    EXPECT_EQ(0, SkipColors(c.version, c.layout)) << c.what;
  }
  // the good block itself is read
  BoxRecorder boxes;
  EXPECT_EQ(1, Load(GoodNewBlock(), kSaveVersion, 0));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ColourFiles, ABadVersionIsRefusedWithAWarning) {
  BoxRecorder boxes;
  TablesSnapshot before = TablesSnapshot::Take();
  EXPECT_EQ(0, Load(GoodNewBlock(), 0, 0));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9474", boxes.boxes[0].text);
  EXPECT_TRUE(before.Same());
}

TEST_F(ColourFiles, ASavedModelsPolygonsKeepTheirColoursInAnotherSession) {
  const int code = 2 * 400 + 7 * 20 + 3;
  int shade = AddShade(code);
  model_file_test::BuildSmallModel();
  POLY* slabFace = static_cast<SLAB*>(ModelHead.child->child->child)->chain;
  slabFace->shade = (int16_t)shade;
  slabFace->wire = 5;
  const int wireCode = WireCodeAt(5);
  model_file_test::ModelFiles files;
  std::string saved = files.SaveBytes();
  model_test::ResetModel();
  FreeColorTables();
  InitColorTables();
  ShadeTable[shade].flags = kColorUsed;  // the entry holds another colour in this session
  ShadeTable[shade].code = 1;
  ASSERT_EQ(1, files.Load(saved));
  EXPECT_FALSE(HaveColorConv());  // dropped once the model was read
  POLY* read = static_cast<SLAB*>(ModelHead.child->child->child)->chain;
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(shade + 1, read->shade);
  EXPECT_EQ(code, ShadeTable[read->shade].code);
  EXPECT_EQ(wireCode, WireCodeAt(read->wire));
}

// Saving changes none of the current colours (the defaults block with the new polygons' wire
// is written before the colours), and takes the pictures switch from the saved parts.
TEST_F(ColourFiles, SavingKeepsTheCurrentColoursAndFollowsTheTexturePart) {
  SetCurShadeNumber(3);
  SetCurWireNumber(6);
  BuildDefaults.wire = 1;
  ShadeTable[3].wireIndex = 2;
  BuildDefaults.roofShade = 1;
  CurMainTool = 4393;  // the roof group
  const int parts = SetSaveParts(-1);
  for (int texturePart : {kPartTexture, 0}) {
    SetSaveParts(kPartModel | texturePart);
    file.BeginWrite();
    SaveColors(kSaveVersion, 0);
    file.EndWrite();
    EXPECT_EQ(1, BuildDefaults.wire);
    EXPECT_EQ(2, ShadeTable[3].wireIndex);
    EXPECT_EQ(1, BuildDefaults.roofShade);
    // user-defined pictures go with the model when the texture part is saved
    EXPECT_EQ(texturePart ? 1 : 0, SetSaveTextureBitmaps(-1)) << texturePart;
  }
  SetSaveParts(parts);
  CurMainTool = 0;
  BuildDefaults.roofShade = 0;
  BuildDefaults.wire = 0;
}

// ---- the texture block ------------------------------------------------------------------------

class TextureBlock : public ColourFiles {
 protected:
  void SetUp() override {
    ColourFiles::SetUp();
    // a copy of the program's library: stored pictures are restored into its folder
    ASSERT_TRUE(CopyFileA(KX_PROGRAM_DIR "\\Texture\\Kormanex.tlb",
                          folder.File("Kormanex.tlb").c_str(), FALSE));
    ASSERT_GT(InitTextureLibrary(nullptr, folder.path.c_str(), nullptr, 0, 0), 0);
    ASSERT_NE(nullptr, LoadTextureTree());
    // a surface of the library other than the default one
    for (int id = 1; id < GetTextureIdCount() && named < 0; ++id)
      if (id != GetDefSurfaceIndex() && FindSurfaceNode(TextureLibrary.tree, id)) named = id;
    ASSERT_GE(named, 0);
    name = GetSurfaceName(named);
    FreeTextureTree();
  }
  void TearDown() override {
    MissingTextures = 0;
    FreeTextureTree();
    ResetTextureLibrary();
    ColourFiles::TearDown();
  }
  ScratchFolder folder;
  int named = -1;
  std::string name;
};

TEST_F(TextureBlock, TheFilesTexturesAreNamedAndMappedToTheRunningOnes) {
  Bytes b;
  b.I16(-32767).I16(20);                                            // file ids 0 .. 19
  b.I16(-17).I16((int16_t)name.size()).Text(name);                   // file id 17 by name
  b.I16(10).Text(std::string("pic.bmp") + std::string(9, '\0')).I32(4).I32(4).Text("abcd");
  b.I16(2);                                                         // a picture missing
  b.I16(-18).I16(16).Text(std::string(16, 'x'));                    // a name too long
  b.I16(0);
  b.I16(1).I16(4).U8(3).U8(kColorUsed).I16(1234);
  b.I16(3).I16(4);
  b.U8(kColorUsed).U8(3).I16(1).I16(2345).I16(0).I16(17);  // named: the library's id
  b.U8(kColorUsed).U8(3).I16(2).I16(2346).I16(0).I16(18);  // not named: kept
  b.U8(kColorUsed).U8(3).I16(3).I16(2347).I16(0).I16(25);  // beyond the table: kept
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(b.b, kSaveVersion, 0));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(0, file.Left());
  const int16_t* shadeConv = nullptr;
  ASSERT_EQ(4, GetShadeConv(&shadeConv));
  EXPECT_EQ(named, ShadeTable[shadeConv[1]].texture);
  EXPECT_EQ(18, ShadeTable[shadeConv[2]].texture);
  EXPECT_EQ(25, ShadeTable[shadeConv[3]].texture);
  EXPECT_EQ(nullptr, TextureLibrary.tree);  // not left loaded
  file.BeginRead(b.b);
  EXPECT_EQ(1, SkipColors(kSaveVersion, 0));
  EXPECT_EQ(0, file.Left());
}

TEST_F(TextureBlock, TheWriterNamesStandardTextures) {
  const int16_t ids[3] = {(int16_t)named, 0, (int16_t)named};
  file.BeginWrite();
  EXPECT_EQ(0, SaveModelTextures(3, ids));
  EXPECT_EQ(0, SaveModelTextures(0, nullptr));  // the empty block
  Bytes b;
  b.I16(-32767).I16((int16_t)(named + 1));  // id 0 is never written
  b.I16((int16_t)-named).I16((int16_t)name.size()).Text(name).I16(0);
  b.I16(0);
  EXPECT_EQ(b.b, file.EndWrite());
  EXPECT_EQ(nullptr, TextureLibrary.tree);
}

// Version 2 and 3 blocks name their textures through the texture table read with the model.
TEST_F(TextureBlock, OldBlocksTakeTheirTexturesThroughTheModelsTable) {
  int16_t* table = (int16_t*)Allocate(3 * sizeof(int16_t));
  table[0] = -1;
  table[1] = (int16_t)named;
  table[2] = -1;
  SetModelTextureTable(table, 3);
  const std::string bytes =
      OldBlock(3, 0, 0, {}, 0, 3, {{kColorUsed, 0, 2345, 0, 1}, {kColorUsed, 0, 2346, 0, 2},
                                   {kColorUsed, 0, 2347, 0, 9}});
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(bytes, 3, 0));
  const int16_t* shadeConv = nullptr;
  ASSERT_EQ(3, GetShadeConv(&shadeConv));
  EXPECT_EQ(named, ShadeTable[shadeConv[0]].texture);
  EXPECT_EQ(2, ShadeTable[shadeConv[1]].texture);  // not named: kept
  EXPECT_EQ(9, ShadeTable[shadeConv[2]].texture);  // beyond the table: kept
  // a layout takes no model table; without one the default surface is taken
  FreeColorConv();
  ASSERT_EQ(1, Load(bytes, 3, 1));
  ASSERT_EQ(3, GetShadeConv(&shadeConv));
  EXPECT_EQ(GetDefSurfaceIndex(), ShadeTable[shadeConv[0]].texture);
  SetModelTextureTable(nullptr, 0);
  const int16_t* none = nullptr;
  EXPECT_EQ(0, GetModelTextureTable(&none));
  EXPECT_EQ(nullptr, none);
}

// ---- library elements ---------------------------------------------------------------------

TEST_F(ColourFiles, LibraryBlockCarriesItsVersionAndIsReadAsLibraryColours) {
  int shade = AddShade(6 * 400 + 13 * 20 + 4);
  POLY a = {};
  a.wire = 5;
  a.shade = (int16_t)shade;
  POLY* list[1] = {&a};
  file.BeginWrite();
  const int32_t written = GetModelFile();
  SaveLibColors(written, list, 1);
  EXPECT_EQ(written, GetModelFile());
  std::string saved = file.EndWrite();
  int16_t version = 0;
  memcpy(&version, saved.data(), 2);
  EXPECT_EQ(kSaveVersion, version);
  FreeColorTables();
  InitColorTables();
  file.BeginRead(saved + "tail");
  BoxRecorder boxes;
  EXPECT_EQ(kSaveVersion, LoadLibColors(GetModelFile()));
  EXPECT_EQ(4, file.Left());
  EXPECT_TRUE(boxes.boxes.empty());
  const int16_t* shadeConv = nullptr;
  ASSERT_EQ(shade + 1, GetShadeConv(&shadeConv));
  EXPECT_EQ(6 * 400 + 13 * 20 + 4, ShadeTable[shadeConv[shade]].code);
  EXPECT_EQ(kColorLib, ShadeTable[shadeConv[shade]].flags & kColorLib);
}

TEST_F(ColourFiles, OldLibraryBlockIsReadFromBytes) {
  const int newCode = 8 * 400 + 6 * 20 + 9;
  Bytes b;
  b.I16(3).I16(2).U8(kColorUsed).I16((int16_t)WireCodeAt(10)).U8(0).I16(0);
  b.I16(1).U8(kColorUsed).U8(0).I16((int16_t)newCode).I16(0).I16(0);
  file.BeginRead(b.b);
  BoxRecorder boxes;
  EXPECT_EQ(3, LoadLibColors(GetModelFile()));
  EXPECT_EQ(0, file.Left());
  const uint8_t* wireConv = nullptr;
  const int16_t* shadeConv = nullptr;
  ASSERT_EQ(2, GetWireConv(&wireConv));
  ASSERT_EQ(1, GetShadeConv(&shadeConv));
  EXPECT_EQ(WireCodeAt(10), WireCodeAt(wireConv[0]));
  EXPECT_EQ(0, wireConv[1]);  // an unused record
  EXPECT_EQ(newCode, ShadeTable[shadeConv[0]].code);
  EXPECT_EQ(kColorLib, ShadeTable[shadeConv[0]].flags & kColorLib);
  EXPECT_EQ(wireConv[0], ShadeTable[shadeConv[0]].wireIndex);
}

TEST_F(ColourFiles, DamagedLibraryBlocksAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"version 0", Bytes().I16(0).b + GoodNewBlock()},
      {"version beyond this program", Bytes().I16(kSaveVersion + 1).b + GoodNewBlock()},
      {"negative old wire count", Bytes().I16(2).I16(-1).I16(0).b},
      {"old shades beyond the file", Bytes().I16(2).I16(0).I16(40).U8(1).b},
      {"new form with a negative shade index",
       Bytes().I16(kSaveVersion).b + GoodNewBlock().substr(0, 16) + Bytes().I16(-2).b +
           GoodNewBlock().substr(18)},
  };
  for (const Case& c : cases) {
    FreeColorConv();
    ClearModelFileErrors();
    TablesSnapshot before = TablesSnapshot::Take();
    file.BeginRead(c.bytes);
    BoxRecorder boxes;
    EXPECT_EQ(0, LoadLibColors(GetModelFile())) << c.what;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.what;
    EXPECT_EQ("m9007", boxes.boxes[0].text) << c.what;
    EXPECT_TRUE(before.Same()) << c.what;
    EXPECT_FALSE(HaveColorConv()) << c.what;
  }
}

// ---- compaction ---------------------------------------------------------------------------

// What the colour bar is told while blocks are read.
std::vector<std::string> CellCalls;
void RecordPress(int32_t id) { CellCalls.push_back("press " + std::to_string(id)); }
void RecordRedraw(int32_t id) { CellCalls.push_back("redraw " + std::to_string(id)); }
void RecordRefresh(int keep) { CellCalls.push_back("shades " + std::to_string(keep)); }
void RecordWires() { CellCalls.push_back("wires"); }

TEST_F(ColourFiles, EveryReaderShowsTheReadColoursInTheColourBar) {
  struct Case {
    const char* form;
    int version;
    int layout;
  };
  const Case cases[] = {{"model", kSaveVersion, 0}, {"layout", kSaveVersion, 1}, {"old", 3, 0}};
  for (const Case& c : cases) {
    FreeColorTables();
    InitColorTables();
    SetCurWireNumber(9);
    std::string saved;
    if (c.version < 4) {  // the old form
      saved = OldBlock(c.version, 2, 3, {{kColorUsed, WireCodeAt(12)}}, 1, 1, {});
    } else {
      file.BeginWrite();
      SaveColors(c.version, c.layout);
      saved = file.EndWrite();
    }
    SetCurWireNumber(c.layout ? 0 : 5);  // a layout brings its own current wire (9)
    CellCalls.clear();
    ColourItems = ColourItemHookTable{RecordPress, RecordRedraw, RecordRefresh, RecordWires};
    BoxRecorder boxes;
    int loaded = Load(saved, c.version, c.layout);
    ColourItems = ColourItemHookTable{};
    ASSERT_EQ(1, loaded) << c.form;
    const std::vector<std::string> expected = {
        "shades 0", "wires", "press " + std::to_string(4608 + (c.layout ? 9 : 5))};
    EXPECT_EQ(expected, CellCalls) << c.form;
  }
  // a refused block shows nothing
  CellCalls.clear();
  ColourItems = ColourItemHookTable{RecordPress, RecordRedraw, RecordRefresh, RecordWires};
  BoxRecorder boxes;
  EXPECT_EQ(0, Load(std::string("\x01\x00", 2), kSaveVersion, 0));
  ColourItems = ColourItemHookTable{};
  EXPECT_TRUE(CellCalls.empty());
}

class ColourCompaction : public ColourFiles {
 protected:
  void SetUp() override {
    ColourFiles::SetUp();
    // no entry is a default one and every tool remembers shade 0
    for (int i = 0; i < ShadeEntries; ++i)
      if (ShadeTable[i].flags & kColorUsed) ShadeTable[i].flags = kColorUsed;
    for (int i = 0; i < WireCount; ++i)
      if (WireTable[i].flags & kColorUsed) WireTable[i].flags = kColorUsed;
    BuildDefaults.wallShade = BuildDefaults.roofShade = BuildDefaults.slabShade = 0;
    BuildDefaults.parcelShade = BuildDefaults.objectShade = BuildDefaults.buildingShade = 0;
    BuildDefaults.seventhShade = 0;
    for (int tool : {4387, 4390, 4394, 4397}) *CurColorSlot(tool) = 0;
    BuildDefaults.wire = 0;
    for (int i = 0; i < ShadeEntries; ++i) ShadeTable[i].wireIndex = 0;
    Undo.recording = 1;
    Undo.levels = 16;
  }
  void TearDown() override {
    ColourFiles::TearDown();
    Undo.recording = 0;
    Undo.levels = 0;
  }
  // Three squares in a slab of the model, with the shades and wires given.
  std::vector<POLY*> Squares(std::vector<std::pair<int, int>> colours) {
    std::vector<POLY*> polys;
    slab = model_file_test::Elem(NewSlab(), &ModelHead);
    double z = 0;
    for (auto& c : colours) {
      POLY* p = model_file_test::Square(z += 1);
      p->shade = (int16_t)c.first;
      p->wire = (uint8_t)c.second;
      AdoptPolys(slab, p);
      polys.push_back(p);
    }
    return polys;
  }
  SLAB* slab = nullptr;
};

TEST_F(ColourCompaction, UsedShadesMoveToTheFrontAndPolygonsKeepTheirColours) {
  std::vector<POLY*> polys = Squares({{0, 0}, {5, 2}, {9, 200}});
  int codes[3];
  for (int i = 0; i < 3; ++i) codes[i] = ShadeTable[polys[i]->shade].code;
  const int wire2Code = WireTable[2].code;
  PushThickness(slab, 0.5);
  CloseUndoStep();
  ASSERT_NE(nullptr, Undo.undoChain);
  ASSERT_EQ(1, PackColorTables(0, 0));
  EXPECT_EQ(3, DefinedShades);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(i, polys[i]->shade) << i;
    EXPECT_EQ(codes[i], ShadeTable[polys[i]->shade].code) << i;
    EXPECT_EQ(kColorUsed, ShadeTable[i].flags & kColorUsed);
  }
  EXPECT_EQ(0, ShadeTable[3].flags);
  EXPECT_EQ(0, ShadeTable[9].flags);
  EXPECT_EQ(0, polys[2]->wire);  // beyond the wire table
  EXPECT_EQ(1, polys[1]->wire);  // wires 0 and 2 remain
  EXPECT_EQ(wire2Code, WireTable[1].code);
  EXPECT_EQ(2, DefinedWires);
  EXPECT_FALSE(HaveColorConv());
  EXPECT_EQ(nullptr, Undo.undoChain);  // the steps hold old numbers
  EXPECT_EQ(nullptr, Undo.redoChain);
}

TEST_F(ColourCompaction, CurrentRememberedDefaultAndLibraryShadesSurvive) {
  struct Case {
    const char* what;
    void (*keep)(int shade);
  };
  const Case cases[] = {
      {"current", [](int s) { SetCurShadeNumber(s); }},
      {"remembered by a tool", [](int s) { BuildDefaults.roofShade = (int16_t)s; }},
      {"default", [](int s) { ShadeTable[s].flags |= kColorDef; }},
      {"library", [](int s) { ShadeTable[s].flags |= kColorLib; }},
      {"remembered by the floor group", [](int s) { *CurColorSlot(4390) = (int16_t)s; }},
      {"remembered by the light group", [](int s) { *CurColorSlot(4397) = (int16_t)s; }},
  };
  for (int k = 0; k < 6; ++k) {
    const Case& c = cases[k];
    TearDown();
    SetUp();
    // shade 0 stays as the current shade and the tools' shade
    std::vector<POLY*> polys = Squares({{2, 0}});
    const int code = ShadeTable[7].code;
    c.keep(7);
    ASSERT_EQ(1, PackColorTables(0, 0)) << c.what;
    EXPECT_EQ(3, DefinedShades) << c.what;  // shades 0, 2 and 7
    EXPECT_EQ(1, polys[0]->shade) << c.what;
    EXPECT_EQ(code, ShadeTable[2].code) << c.what;
    if (k == 0) {
      EXPECT_EQ(2, CurShadeNumber());
    }
    if (k == 1) {
      EXPECT_EQ(2, BuildDefaults.roofShade);
    }
    if (k == 4) {
      EXPECT_EQ(2, *CurColorSlot(4390));
    }
    if (k == 5) {
      EXPECT_EQ(2, *CurColorSlot(4397));
    }
  }
}

// The building defaults' seventh shade is only stored and copied: a shade that only it names
// is dropped, and the field keeps its number.
TEST_F(ColourCompaction, TheSeventhShadeOfTheDefaultsKeepsNoShade) {
  std::vector<POLY*> polys = Squares({{2, 0}});
  BuildDefaults.seventhShade = 7;
  ASSERT_EQ(1, PackColorTables(0, 0));
  EXPECT_EQ(2, DefinedShades);  // shades 0 and 2
  EXPECT_EQ(1, polys[0]->shade);
  EXPECT_EQ(0, ShadeTable[7].flags);
  EXPECT_EQ(7, BuildDefaults.seventhShade);
}

TEST_F(ColourCompaction, WithoutCompactionOnlyThePolygonsAreRenumbered) {
  std::vector<POLY*> polys = Squares({{4, 0}, {8, 0}});
  const int code8 = ShadeTable[8].code;
  PushThickness(slab, 0.5);
  CloseUndoStep();
  ASSERT_EQ(1, PackColorTables(0, 1));
  // shade 0 (the current one) keeps 0, shades 4 and 8 become 1 and 2
  EXPECT_EQ(1, polys[0]->shade);
  EXPECT_EQ(2, polys[1]->shade);
  EXPECT_EQ(code8, ShadeTable[8].code);  // the tables keep their order
  EXPECT_TRUE(HaveColorConv());          // for the caller that writes them
  EXPECT_NE(nullptr, Undo.undoChain);
}

TEST_F(ColourCompaction, TheSurfaceTableListsTheMarkedShadesInIndexOrder) {
  std::vector<POLY*> polys = Squares({{5, 0}, {2, 0}, {5, 1}});
  int16_t* conv = nullptr;
  SurfaceTableRecord* records = nullptr;
  const int all = kSurfaceTableClear | kSurfaceTableMark | kSurfaceTableBuild;
  ASSERT_EQ(2, BuildSurfaceTable(nullptr, &conv, &records, all));
  ASSERT_NE(nullptr, conv);
  ASSERT_NE(nullptr, records);
  EXPECT_EQ(FlipCodeLightness(ShadeTable[2].code), records[0].code);
  EXPECT_EQ(FlipCodeLightness(ShadeTable[5].code), records[1].code);
  EXPECT_EQ(0, strncmp(GetSurfaceName(ShadeTable[5].texture), records[1].name, 16));
  EXPECT_EQ(0, conv[2]);
  EXPECT_EQ(1, conv[5]);
  EXPECT_EQ(0, conv[3]);  // not marked
  Free(conv);
  Free(records);
  // a subtree alone: only its polygons' shades; clearing alone builds nothing
  ASSERT_EQ(1, BuildSurfaceTable(polys[1], nullptr, nullptr,
                                 kSurfaceTableClear | kSurfaceTableMark));
  EXPECT_EQ(1, ShadeTable[2].usage);
  EXPECT_EQ(0, BuildSurfaceTable(nullptr, &conv, &records, kSurfaceTableClear));
  EXPECT_EQ(nullptr, conv);
  EXPECT_EQ(nullptr, records);
}

// A library element read into memory, with one polygon of each shade and wire given.
class LibElemColours : public ColourCompaction {
 protected:
  void TearDown() override {
    FreeOpenedLibElems();
    ColourCompaction::TearDown();
  }
  OpenedLibElem* Element(std::vector<std::pair<int, int>> colours) {
    OpenedLibElem* e = NewOpenedLibElem();
    EXPECT_NE(nullptr, e);
    SwapModelContext(&e->context);
    double z = 10;
    for (auto& c : colours) {
      POLY* p = model_file_test::Square(z += 1);
      p->shade = (int16_t)c.first;
      p->wire = (uint8_t)c.second;
      AdoptPolys(e->root, p);
      polys.push_back(p);
    }
    SwapModelContext(&e->context);
    EXPECT_EQ(1, AddOpenedLibElem(e, ++key, nullptr, nullptr));
    return e;
  }
  std::vector<POLY*> polys;
  int key = 0;
};

TEST_F(LibElemColours, CompactionKeepsAndRenumbersTheColoursOfOpenedElements) {
  std::vector<POLY*> model = Squares({{2, 0}});
  Element({{7, 3}});
  const int code7 = ShadeTable[7].code, wire3 = WireTable[3].code;
  CurMainTool = 4392;  // the wall group remembers the current shade
  SetCurShadeNumber(2);
  ASSERT_EQ(1, PackColorTables(0, 0));
  CurMainTool = 0;
  EXPECT_EQ(3, DefinedShades);  // shades 0 (the other groups'), 2 and 7
  EXPECT_EQ(1, model[0]->shade);
  EXPECT_EQ(2, polys[0]->shade);
  EXPECT_EQ(code7, ShadeTable[2].code);
  EXPECT_EQ(1, polys[0]->wire);  // wires 0 and 3
  EXPECT_EQ(wire3, WireTable[1].code);
  EXPECT_EQ(1, BuildDefaults.wallShade);
}

TEST_F(LibElemColours, AnElementsLibraryColoursBecomeOrdinaryOrAreFreed) {
  std::vector<POLY*> model = Squares({{8, 0}});
  OpenedLibElem* e = Element({{7, 3}, {8, 3}});
  auto makeLibrary = [] {
    for (int s : {7, 8}) ShadeTable[s].flags = kColorUsed | kColorLib;
    WireTable[3].flags = kColorUsed | kColorLib;
  };
  // placed: they become ordinary colours
  makeLibrary();
  ClearLibColors(e, 0);
  EXPECT_EQ(kColorUsed, ShadeTable[7].flags);
  EXPECT_EQ(kColorUsed, ShadeTable[8].flags);
  EXPECT_EQ(kColorUsed, WireTable[3].flags);
  // dropped: freed, but for the shade a polygon of the model still shows
  makeLibrary();
  SetCurShadeNumber(7);
  SetCurWire(3);
  ClearLibColors(e, 1);
  EXPECT_EQ(0, ShadeTable[7].flags);
  EXPECT_EQ(kColorUsed, ShadeTable[8].flags);
  EXPECT_EQ(0, WireTable[3].flags);
  EXPECT_EQ(0, CurShadeNumber());
  EXPECT_EQ(0, CurWireNumber());
  int highest = 0;
  for (int i = 0; i < ShadeEntries; ++i)
    if (ShadeTable[i].flags & kColorUsed) highest = i;
  EXPECT_EQ(highest + 1, DefinedShades);
  // without an element: no library colours are left, and the unused ones are compacted away
  FreeOpenedLibElems();
  polys.clear();
  ShadeTable[9].flags |= kColorLib;
  ClearLibColors(nullptr, 0);
  for (int i = 0; i < ShadeEntries; ++i) EXPECT_EQ(0, ShadeTable[i].flags & kColorLib) << i;
  EXPECT_EQ(2, DefinedShades);  // shades 0 (current) and 8
  EXPECT_EQ(1, model[0]->shade);
}

TEST_F(LibElemColours, AnOldElementsPolygonsAreRenumberedOnce) {
  OpenedLibElem* e = Element({{4, 1}});
  int16_t* shadeConv = (int16_t*)Allocate(5 * sizeof(int16_t));
  uint8_t* wireConv = (uint8_t*)Allocate(2);
  for (int i = 0; i < 5; ++i) shadeConv[i] = (int16_t)(20 + i);
  wireConv[0] = 0;
  wireConv[1] = 6;
  SetColorConv(shadeConv, 5, wireConv, 2);
  StoreLibColors(e, 4);  // the new form was renumbered while it was read
  EXPECT_EQ(4, polys[0]->shade);
  EXPECT_TRUE(HaveColorConv());
  StoreLibColors(e, 3);
  EXPECT_EQ(24, polys[0]->shade);
  EXPECT_EQ(6, polys[0]->wire);
  EXPECT_FALSE(HaveColorConv());
}

}  // namespace
