// The binary model file writer: the header line, note, part flags and header table with its
// record sizes, the sections with their exact records, what is kept of planes, shared origins
// and library instances, the context block and animation terminator, and the failures: nothing
// written for an empty part set or a save trace that cannot be made, a short write reported
// as a failed save, and a failing save to a path that leaves the old file as it was.
#include "tests/modelfile/model_file_env.h"

#include <string.h>

using namespace model_test;
using namespace model_file_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_file_test::Environment);

std::string Int(int32_t v) { return std::string((const char*)&v, 4); }
std::string Short(int16_t v) { return std::string((const char*)&v, 2); }
std::string Double(double v) { return std::string((const char*)&v, 8); }
std::string Ref(uint8_t kind, int32_t index) { return std::string(1, (char)kind) + Int(index); }

class ModelWriter : public ModelFileTest {
 protected:
  void TearDown() override {
    CurrentTerrain = nullptr;
    ModelNote[0] = 0;
    ModelFileTest::TearDown();
  }
  // Saves into a new file and returns its bytes; ok receives SaveModel's answer.
  std::string Save(int parts, bool* ok = nullptr) {
    int32_t file = CreateModelFileHandle(scratch.File("m.kxm").c_str());
    EXPECT_NE(-1, file);
    bool result = SaveModel(file, parts);
    if (ok) *ok = result;
    CloseModelFileHandle(file);
    SetModelFile(-1);
    return ReadWholeFile(scratch.File("m.kxm"));
  }
  // The bytes behind a section tag, up to the next tag given (or the end).
  static std::string Between(const std::string& file, const std::string& tag,
                             const std::string& next) {
    size_t at = file.find(tag);
    EXPECT_NE(std::string::npos, at) << tag;
    if (at == std::string::npos) return "";
    at += tag.size();
    size_t end = next.empty() ? file.size() : file.find(next, at);
    EXPECT_NE(std::string::npos, end) << next;
    return file.substr(at, end - at);
  }
  static int32_t Word(const std::string& bytes, size_t offset) {
    int32_t v = 0;
    if (offset + 4 <= bytes.size()) memcpy(&v, bytes.data() + offset, 4);
    return v;
  }
  // The header table starts behind the header line, the note with its NUL and the flag word.
  static int32_t HeaderWord(const std::string& file, int word) {
    size_t note = file.find('\0', kHeaderLineSize);
    return Word(file, note + 1 + 4 + 4 * (size_t)word);
  }
  ScratchFolder scratch;
};

TEST_F(ModelWriter, TheHeaderLineNoteAndPartFlagsComeFirst) {
  strcpy(ModelNote, "Villa, second draft");
  bool ok = false;
  std::string file = Save(kPartModel | kPartTexture, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ("Kormanexus v1.5     #15KXM\r\n", file.substr(0, 28));
  EXPECT_EQ(std::string("Villa, second draft\0", 20), file.substr(28, 20));
  EXPECT_EQ(Int(kPartModel | kPartTexture), file.substr(48, 4));
  EXPECT_EQ(kSaveVersion, Word(file, 52 + 256)) << "the version word follows the header table";
}

TEST_F(ModelWriter, HeaderWordsHoldTheCountsAndTheRecordSizes) {
  Elem(NewSlab(), &ModelHead, Square(1));
  std::string file = Save(kPartModel);
  struct Expect {
    int word;
    int32_t value;
  };
  const Expect words[] = {
      {0, 4},    {1, 1},    {4, 1},    {8, 1},    // counts: VRTX, POLY, PLANE (working), SLAB
      {30, 0},   {31, 0},   {32, 25},  {33, 28},  {34, 0},   {35, 13},  {36, 105}, {37, 26},
      {38, 74},  {39, 35},  {40, 29},  {41, 29},  {42, 29},  {43, 85},  {44, 161}, {45, 0},
      {46, 0},   {47, 17},  {48, 0},   {49, 0},   {50, 0},   {51, 72},  {52, 0},   {53, 0},
      {61, 0},   {62, 0},   {63, 0},   {21, 0},   {29, 0},
  };
  for (const Expect& w : words) EXPECT_EQ(w.value, HeaderWord(file, w.word)) << "word " << w.word;
}

TEST_F(ModelWriter, AnEmptyModelWritesEveryModelTagAndTheContextBlock) {
  std::string file = Save(kPartModel);
  EXPECT_EQ("", Between(file, "#VRTX", "#PLANE"));
  std::string planes = Between(file, "#PLANE", "#MHEAD");
  ASSERT_EQ(105u, planes.size()) << "the working plane alone";
  EXPECT_EQ(Short(0), Between(file, "#MHEAD", "#CHEAD"));
  EXPECT_EQ(Short(0), Between(file, "#CHEAD", "#BUILD"));
  EXPECT_NE(std::string::npos, file.find("#BUILD#FLOOR#SLAB#WALL#ROOF#OBJECT#POLY#CNSTR#CVRTX#TEXT"));
  std::string tail = Between(file, "#TEXT", "");
  EXPECT_EQ(Int(0) + Int(-1) + Int(-1) + Int(-1) + Int(-1) + Int(0) + Int(-1),
            tail.substr(0, 28))
      << "current plane, parcel, building, floor, slab; no active list; no animation";
  EXPECT_EQ(Short(256), tail.substr(28, 2)) << "the layer table follows";
  EXPECT_GE(file.find("#VRTX"), (size_t)(kHeaderLineSize + 1 + 4 + 256 + 4 + kViewBlocksSize))
      << "the environment blocks come between the version word and the first section";
  EXPECT_EQ(std::string::npos, file.find("#PARCEL"));
}

TEST_F(ModelWriter, ThePlaneRecordIsWrittenFieldByField) {
  PlaneEq eq = {0, 0, 1, -2.5};
  PLANE* plane = FindPlane(&eq, nullptr);
  CurPlane = plane;
  AddPlaneName(plane, "Deck");
  std::string planes = Between(Save(kPartModel), "#PLANE", "#MHEAD");
  std::string want(1, (char)((plane->flags & ~kPlaneNamed) | kPlaneNamed));
  want += Double(0) + Double(0) + Double(1) + Double(-2.5);
  want += Double(plane->origin.x) + Double(plane->origin.y) + Double(plane->origin.z);
  want += Double(plane->uAxis.x) + Double(plane->uAxis.y) + Double(plane->uAxis.z);
  want += Double(plane->normal.x) + Double(plane->normal.y) + Double(plane->normal.z);
  want += Int(4) + "Deck";
  EXPECT_EQ(want, planes);
}

TEST_F(ModelWriter, ALineKeepsItsPlaneAndASquareIsWrittenWithout) {
  POLY* line = Line(2);
  POLY* square = Square(3);
  Elem(NewSlab(), &ModelHead, (POLY*)Chain({line, square}));
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  int32_t lineIndex = IndexFromAddr(line, kCountPoly);
  int32_t linePlane = IndexFromAddr(line->plane, kCountPlane);
  FreeIndexTables();
  std::string polys = Between(Save(kPartModel), "#POLY", "#CNSTR");
  // each polygon: 28 bytes, 9 per edge, then its per-polygon block (a flag byte 0 here)
  size_t lineAt = lineIndex == 0 ? 0 : 28 + 4 * 9 + 1;
  size_t squareAt = lineIndex == 0 ? 28 + 2 * 9 + 1 : 0;
  ASSERT_EQ(28u + 2 * 9 + 1 + 28 + 4 * 9 + 1, polys.size());
  EXPECT_GE(linePlane, 0);
  EXPECT_EQ(linePlane, Word(polys, lineAt + 15));
  EXPECT_EQ(-1, Word(polys, squareAt + 15));
  EXPECT_EQ(Short(2), polys.substr(lineAt + 19, 2));
  EXPECT_EQ(Short(4), polys.substr(squareAt + 19, 2));
}

TEST_F(ModelWriter, APolygonRecordAndItsEdgesHoldEveryField) {
  POLY* p = Line(0);
  p->state = 0x10;
  p->attr = 0x80;
  p->drawFlags = 0x0112;  // only the low byte is stored, bit 0x01 from the curve record
  p->depth = 7;
  p->shade = -3;
  p->wire = 9;
  p->edges->word = 0xA1B2C3D4;
  p->edges->flags = 0x21;
  SLAB* slab = Elem(NewSlab(), &ModelHead, p);
  std::string file = Save(kPartModel);
  std::string polys = Between(file, "#POLY", "#CNSTR");
  // the line lies on the working plane, the only plane saved: index 0; the state byte
  // carries the done mark of the save
  std::string want = std::string(1, (char)p->kind) + Ref((uint8_t)slab->kind, 0) + Ref(0, -1) +
                     Int(-1) + Int(0) + Short(2) + std::string(1, (char)p->state) + "\x80\x12\x07" +
                     Short(-3) + "\x09";
  EXPECT_EQ(0x50, p->state);
  ASSERT_EQ(28u + 18 + 1, polys.size());
  EXPECT_EQ(want, polys.substr(0, 28));
  EXPECT_EQ(std::string(1, '\0'), polys.substr(46)) << "an empty per-polygon block";
  EXPECT_EQ(Int((int32_t)0xA1B2C3D4) + "\x21", polys.substr(28, 5));
}

TEST_F(ModelWriter, TwoParcelsSharingAnOriginWriteOneOrigoIndex) {
  TRRN* terrain = NewTerrain();
  CurrentTerrain = terrain;
  ORIGO* shared = NewOrigo();
  PARCL* a = NewParcel();
  PARCL* b = NewParcel();
  a->origin = b->origin = shared;
  LinkChild(&ModelHead, Chain({a, b}));
  std::string file = Save(kPartModel | kPartTerrain);
  EXPECT_EQ(1, HeaderWord(file, kCountOrigo));
  EXPECT_EQ(2, HeaderWord(file, kCountParcl));
  std::string parcels = Between(file, "#PARCEL", "#TERRAIN");
  ASSERT_EQ(52u, parcels.size());
  EXPECT_EQ(Int(0), parcels.substr(16, 4));
  EXPECT_EQ(Int(0), parcels.substr(26 + 16, 4));
  std::string terrainRecord = Between(file, "#TERRAIN", "");
  EXPECT_EQ((char)kKindTrrn, terrainRecord[0]);
}

TEST_F(ModelWriter, TreeRecordsHoldTheirLinksAndFields) {
  BUILD* building = Elem(NewBuild(), &ModelHead);
  building->floorHeight = 3.25;
  building->values[0] = -7;
  building->values[1] = 9;
  FLOOR* floor = Elem(NewFloor(), building);
  floor->number = 2;
  floor->baseLevel = 6.5;
  SLAB* slab = Elem(NewSlab(), floor, Square(1));
  slab->thickness = 0.3;
  floor->curSlab = slab;
  building->current = floor;
  WALL* wall = Elem(NewWall(), slab, Square(2));
  ROOF* roof = Elem(NewRoof(), slab, Square(3));
  CNSTR* cnstr = Elem(NewCnstr(), &CnstrHead, Line(4));
  CVRTX* points = NewCvrtx();
  LINK* cell = NewLink();
  cell->item = NewVrtx();
  points->points = cell;
  LinkChild(&CnstrHead, points);
  std::string file = Save(kPartModel);
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  int32_t slabPoly = IndexFromAddr(slab->chain, kCountPoly);
  int32_t cnstrPoly = IndexFromAddr(cnstr->chain, kCountPoly);
  int32_t point = IndexFromAddr(cell->item, kCountVrtx);
  FreeIndexTables();

  struct Section {
    const char* tag;
    const char* next;
    std::string bytes;
  };
  const Section sections[] = {
      {"#MHEAD", "#CHEAD", Short((int16_t)building->kind) + Int(0)},
      {"#CHEAD", "#BUILD", Short((int16_t)points->kind) + Int(0)},
      {"#BUILD", "#FLOOR",
       std::string(1, (char)building->kind) + Ref(0, -99) + Ref((uint8_t)floor->kind, 0) +
           std::string(1, (char)building->state) + Double(3.25) +
           Double(building->wallThickness) + Double(building->slabThickness) +
           Double(building->roofThickness) + Double(building->roofPitch) +
           Short(building->wallShade) + Short(building->slabShade) + Short(building->roofShade) +
           Short(building->objectShade) + Int(-1) + Ref((uint8_t)floor->kind, 0) + Short(-7) +
           Short(9) + std::string(1, (char)building->attr)},
      {"#FLOOR", "#SLAB",
       std::string(1, (char)floor->kind) + Ref((uint8_t)building->kind, 0) +
           Ref((uint8_t)slab->kind, 0) + std::string(1, (char)floor->state) +
           Double(floor->height) + Double(6.5) + Int(0) + Short(2) +
           std::string(1, (char)floor->attr)},
      {"#SLAB", "#WALL",
       std::string(1, (char)slab->kind) + Ref((uint8_t)floor->kind, 0) +
           Ref((uint8_t)slab->child->kind, slab->child == wall ? 0 : 0) +
           std::string(1, (char)slab->state) + Int(slabPoly) + Double(0.3) +
           std::string(1, (char)slab->attr) + Int(0)},
      {"#ROOF", "#OBJECT", ""},  // checked by size below
      {"#CNSTR", "#CVRTX",
       std::string(1, (char)cnstr->kind) + Ref(0, -98) + Ref(0, -1) +
           std::string(1, (char)cnstr->state) + std::string(1, (char)cnstr->attr) +
           Int(cnstrPoly)},
      {"#CVRTX", "#TEXT",
       std::string(1, (char)points->kind) + Ref((uint8_t)cnstr->kind, 0) + Ref(0, -1) +
           std::string(1, (char)points->state) + std::string(1, (char)points->attr) + Int(-1) +
           Int(1) + Int(point)},
  };
  for (const Section& sec : sections) {
    std::string got = Between(file, sec.tag, sec.next);
    if (sec.bytes.empty())
      EXPECT_EQ(29u, got.size()) << sec.tag;
    else
      EXPECT_EQ(sec.bytes, got) << sec.tag;
  }
  (void)roof;
}

struct NothingCase {
  const char* name;
  int parts;
  bool terrain;
};

class NothingWritten : public ModelWriter, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(NothingWritten, WithoutAPartToSaveTheFileStaysEmptyAndTheSaveFails) {
  if (GetParam().terrain) CurrentTerrain = NewTerrain();
  Elem(NewSlab(), &ModelHead, Square(1));
  BoxRecorder boxes;
  bool ok = true;
  EXPECT_EQ("", Save(GetParam().parts, &ok));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingWritten,
                         ::testing::Values(NothingCase{"NoPart", 0, true},
                                           NothingCase{"TextureOnly", kPartTexture, true},
                                           NothingCase{"TerrainWithoutTerrain", kPartTerrain,
                                                       false}),
                         [](const ::testing::TestParamInfo<NothingCase>& info) {
                           return info.param.name;
                         });

TEST_F(ModelWriter, TheTerrainBitIsClearedWhenThereIsNoTerrain) {
  std::string file = Save(kPartModel | kPartTerrain);
  EXPECT_EQ(Int(kPartModel), file.substr(28 + 1, 4));
  EXPECT_EQ(std::string::npos, file.find("#PARCEL"));
  EXPECT_EQ(std::string::npos, file.find("#TERRAIN"));
}

TEST_F(ModelWriter, ALibraryInstanceHasNoPolygonsNoChildAndItsParametersFollow) {
  OBJCT* instance = NewObject();
  PutText("Chairs.lib", &instance->libName);
  PutText("Chair", &instance->elemName);
  Elem(instance, &ModelHead, Square(2));
  instance->matrix.m[3][0] = 5;
  std::string file = Save(kPartModel);
  std::string objects = Between(file, "#OBJECT", "#POLY");
  ASSERT_EQ(161u + 292, objects.size());
  EXPECT_EQ(Ref(0, -1), objects.substr(6, 5)) << "no first child";
  EXPECT_EQ(-1, Word(objects, 12)) << "no polygon";
  int32_t lib = Word(objects, 21), elem = Word(objects, 25);
  EXPECT_TRUE((lib == 0 && elem == 1) || (lib == 1 && elem == 0));
  EXPECT_EQ(Double(5), objects.substr(29 + 12 * 8, 8)) << "row 4 holds the translation";
  EXPECT_EQ(std::string(292, '\0'), objects.substr(161)) << "no parameters: 292 zero bytes";
  std::string texts = Between(file, "#TEXT", "");
  EXPECT_NE(std::string::npos, texts.find(Int(1) + Int(6) + std::string("Chair\0", 6)));
  EXPECT_EQ(1, instance->elemName->value) << "the string keeps its plain count";
  EXPECT_EQ(1, instance->libName->value);
}

// The sub-objects a refresh hangs under an instance come from its element again: they are not
// collected, and the writer asks nothing about them (no index question on any save).
TEST_F(ModelWriter, AnInstanceWithSubObjectsIsSavedWithoutAQuestion) {
  OBJCT* instance = NewObject();
  PutText("Chairs.lib", &instance->libName);
  PutText("Chair", &instance->elemName);
  Elem(instance, &ModelHead, Square(2));
  OBJCT* leg = NewObject();
  PutText("Chairs.lib", &leg->libName);
  PutText("Leg", &leg->elemName);
  Elem(leg, instance, Square(1));
  BoxRecorder boxes({IDYES, IDYES, IDYES});
  for (int save = 0; save < 2; ++save) {
    std::string file = Save(kPartModel);
    EXPECT_TRUE(boxes.boxes.empty()) << save << ": " << boxes.boxes[0].caption << ": "
                                     << boxes.boxes[0].text;
    EXPECT_EQ(1, HeaderWord(file, kCountObjct)) << "the sub-object is not collected";
    std::string objects = Between(file, "#OBJECT", "#POLY");
    ASSERT_EQ(161u + 292, objects.size());
    EXPECT_EQ(Ref(0, kIndexModelHead), objects.substr(1, 5)) << "next: the head";
    EXPECT_EQ(Ref(0, -1), objects.substr(6, 5)) << "no first child";
  }
}

TEST_F(ModelWriter, InstanceParametersAreWrittenFieldByFieldWithTheirColourRuns) {
  OBJCT* instance = Elem(NewObject(), &ModelHead);
  PutText("Chairs.lib", &instance->libName);
  PutText("Chair", &instance->elemName);
  InstParams* params = (InstParams*)Allocate(sizeof(InstParams));
  memset(params, 0, sizeof *params);
  params->version = 2;
  params->mirror = 0x05;
  params->key = 77;
  params->origin.xAxis.x = 1;
  params->rotz = 90;
  params->scale = Vec3{2, 3, 4};
  params->colours = (InstColor*)Allocate(3 * sizeof(InstColor));
  params->colourCount = 3;
  for (int i = 0; i < 3; ++i) params->colours[i] = InstColor{(uint16_t)i, (uint16_t)(10 + i), 7, 1};
  instance->params = params;
  std::string objects = Between(Save(kPartModel), "#OBJECT", "#POLY");
  ASSERT_EQ(161u + 292 + 3 * 6, objects.size()) << "a colour count of 3 writes 310 bytes";
  std::string block = objects.substr(161, 292);
  EXPECT_EQ(std::string("\x02\x05\0\0", 4) + Int(77), block.substr(0, 8));
  EXPECT_EQ(Int(0) + Int(3) + Int(0), block.substr(16, 12)) << "pointer slots written as 0";
  EXPECT_EQ(Double(1), block.substr(28 + 24, 8)) << "the placement frame's x axis";
  EXPECT_EQ(Double(90), block.substr(172, 8));
  EXPECT_EQ(Double(2) + Double(3) + Double(4), block.substr(268, 24));
  EXPECT_EQ(Short(2) + Short(12) + "\x07\x01", objects.substr(161 + 292 + 12, 6));
}

TEST_F(ModelWriter, TheTerrainRecordIsFollowedByItsGridPoints) {
  TRRN* terrain = NewTerrain();
  terrain->Nu = 2;
  terrain->Nv = 1;
  terrain->id = 4;
  terrain->DeltaU = 0.5;
  terrain->points = (TerrainPoint*)Allocate(2 * sizeof(TerrainPoint));
  memset(terrain->points, 0, 2 * sizeof(TerrainPoint));
  terrain->points[1].pos = Vec3{1, 2, 3};
  terrain->points[1].attr = 0x11;
  terrain->points[1].vattr = 0x0C;
  terrain->points[1].cols[0] = 300;
  terrain->points[1].cols[1] = 301;
  CurrentTerrain = terrain;
  std::string t = Between(Save(kPartTerrain), "#TERRAIN", "");
  ASSERT_GE(t.size(), 85u + 60);
  EXPECT_EQ(Int(-1) + Int(-1), t.substr(1, 8)) << "no next terrain, no parcel";
  EXPECT_EQ("\x04", t.substr(15, 1));
  EXPECT_EQ(Short(2) + Short(1), t.substr(16, 4));
  EXPECT_EQ(Double(0.5), t.substr(20 + 6 * 8, 8));
  EXPECT_EQ(Double(1) + Double(2) + Double(3) + "\x11\x0C" + Short(300) + Short(301),
            t.substr(85 + 30, 30));
  EXPECT_EQ(Int(-1), t.substr(85 + 60, 4)) << "then the animation terminator";
  FreeBlock(terrain->points);
  terrain->points = nullptr;
}

TEST_F(ModelWriter, AnimationPairsAreWrittenAndEndWithMinusOne) {
  POLY* first = Line(1);
  POLY* second = Line(2);
  first->link = second;
  second->link = first;  // anything: the writer cuts the pair's second link
  second->kind |= kLastSibling;
  LINK* entry = NewLink();
  entry->item = first;
  AnimHead = entry;
  std::string file = Save(kPartModel);
  EXPECT_EQ(nullptr, second->link);
  EXPECT_TRUE(first->drawFlags & kDrawAnimPath);
  EXPECT_TRUE(second->attr & kPolyCnstr);
  EXPECT_EQ(2, HeaderWord(file, kCountPoly));
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  int32_t a = IndexFromAddr(first, kCountPoly), b = IndexFromAddr(second, kCountPoly);
  FreeIndexTables();
  std::string tail = Between(file, "#TEXT", "");
  EXPECT_EQ(Int(a) + Int(b) + Int(-1), tail.substr(24, 12));
  AnimHead = nullptr;
  FreeLink(entry);
}

TEST_F(ModelWriter, ShortWritesMakeTheSaveFail) {
  Elem(NewSlab(), &ModelHead, Square(1));
  WriteWholeFile(scratch.File("ro.kxm"), "old");
  int32_t file = OpenModelFileHandle(scratch.File("ro.kxm").c_str());  // read only
  BoxRecorder boxes(std::vector<int>(5000, IDCANCEL));
  EXPECT_FALSE(SaveModel(file, kPartModel));
  ASSERT_EQ(1u, boxes.boxes.size()) << "asked once: the rest of the file is not written";
  EXPECT_EQ("m9009", boxes.boxes[0].caption);
  // later writers ask again
  int32_t word = 0;
  EXPECT_EQ(2, ModelWrite(4, &word));
  EXPECT_EQ(2u, boxes.boxes.size());
  CloseModelFileHandle(file);
  SetModelFile(-1);
  EXPECT_EQ("old", ReadWholeFile(scratch.File("ro.kxm")));
}

TEST_F(ModelWriter, ASaveTraceThatCannotBeMadeStopsTheSaveBeforeAnyByte) {
  ModelFileTrace = 1;
  strcpy(GetDefaultModelName(), (scratch.path + "missing\\folder\\house.kxm").c_str());
  BoxRecorder boxes;
  bool ok = true;
  EXPECT_EQ("", Save(kPartModel, &ok));
  EXPECT_FALSE(ok);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9016", boxes.boxes[0].caption);
  EXPECT_EQ("m9005", boxes.boxes[0].text);
  ModelFileTrace = 0;
  GetDefaultModelName()[0] = 0;
}

TEST_F(ModelWriter, TheSaveTraceCountsTheSections) {
  ModelFileTrace = 1;
  strcpy(GetDefaultModelName(), scratch.File("house.kxm").c_str());
  Elem(NewSlab(), &ModelHead, Square(1));
  bool ok = false;
  Save(kPartModel, &ok);
  EXPECT_TRUE(ok);
  std::string trace = ReadWholeFile(scratch.File("house.trc"));
  EXPECT_EQ(0u, trace.find("SaveModel(v:Kormanexus v1.5     ): " + scratch.File("house.trc") +
                           "\r\n"));
  EXPECT_NE(std::string::npos, trace.find("   Vertices 4\r\n   Planes 1\r\n   Buildings 0\r\n"));
  EXPECT_NE(std::string::npos, trace.find("   Slab groups 1\r\n"));
  EXPECT_NE(std::string::npos, trace.find("   Texts 0\r\n"));
  ModelFileTrace = 0;
  GetDefaultModelName()[0] = 0;
}

// ---- saving to a path ------------------------------------------------------------------------

class SaveToPath : public ModelWriter {
 protected:
  // The names of the files in the scratch folder.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((scratch.path + "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
  }
};

TEST_F(SaveToPath, ASuccessfulSaveReplacesTheFileAndLeavesNoWorkFile) {
  Elem(NewSlab(), &ModelHead, Square(1));
  std::string target = scratch.File("house.kxm");
  WriteWholeFile(target, "the old model");
  EXPECT_TRUE(SaveModelToPath(target.c_str(), kPartModel));
  std::string saved = ReadWholeFile(target);
  EXPECT_EQ(0u, saved.find("Kormanexus v1.5     #15KXM\r\n"));
  EXPECT_EQ(std::vector<std::string>{"house.kxm"}, Files());
  EXPECT_EQ(-1, GetModelFile());
}

TEST_F(SaveToPath, AFailingSaveLeavesTheOldFileByteForByte) {
  Elem(NewSlab(), &ModelHead, Square(1));
  std::string target = scratch.File("house.kxm");
  const std::string old("KXM old model\0\x01\x02\xff", 17);
  WriteWholeFile(target, old);
  BoxRecorder boxes;
  EXPECT_FALSE(SaveModelToPath(target.c_str(), 0)) << "nothing to write";
  EXPECT_EQ(old, ReadWholeFile(target));
  ModelFileTrace = 1;
  strcpy(GetDefaultModelName(), (scratch.path + "missing\\house.kxm").c_str());
  EXPECT_FALSE(SaveModelToPath(target.c_str(), kPartModel)) << "no save trace";
  ModelFileTrace = 0;
  GetDefaultModelName()[0] = 0;
  EXPECT_EQ(old, ReadWholeFile(target));
  EXPECT_EQ(std::vector<std::string>{"house.kxm"}, Files()) << "no work file left";
}

TEST_F(SaveToPath, ANewFileIsMadeOnlyBySuccess) {
  std::string target = scratch.File("new.kxm");
  EXPECT_FALSE(SaveModelToPath(target.c_str(), 0));
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(SaveModelToPath(target.c_str(), kPartModel));
  EXPECT_EQ(std::vector<std::string>{"new.kxm"}, Files());
}

}  // namespace
