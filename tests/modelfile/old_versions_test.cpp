// Model files of versions 1 to 13: files written byte by byte in the record layouts of each
// version family load into the model they describe (the tree, shared planes and points, the
// widened fields and the fields the old records lack), the old record-size check warns, the
// old terrain record reads its grid, and damaged old files are refused with their message.
#include "tests/modelfile/lib_elem_env.h"
#include "tests/modelfile/model_file_env.h"
#include "tests/modelfile/view_state_bytes.h"

#include "shell/shell.h"
#include "terrain/terrain.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

using namespace model_test;
using namespace model_file_test;

namespace {

std::string OldStringSource() {
  std::string s = model_file_test::StringSource();
  for (int n = 9080; n <= 9117; ++n)
    model_test::AddPlaceholderText(&s, n);
  if (s.find("\n9148 ") == std::string::npos) s += "9148 \"m9148\"\n";
  return s;
}

class OldEnvironment : public StringFileEnvironment {
 public:
  OldEnvironment() : StringFileEnvironment(OldStringSource()) {}
};

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new OldEnvironment);

const uint8_t kLast = 0x80;  // last-sibling bit of a kind byte

// An old model file: the header line of its version, a note, the part flags (from version 5),
// the header table of counts and record sizes, then the 193-byte view block (before version 5)
// or the environment version 14 with an environment, and the body.
struct OldFile {
  int version;
  int32_t counts[kIndexTypeCount] = {};
  int32_t sizes[kIndexTypeCount] = {};
  std::string env;
  Bytes body;

  explicit OldFile(int v) : version(v) {}
  std::string Build() const {
    char line[40];
    snprintf(line, sizeof line, "%.20s#%02dKXM\r\n", kProductField, version);
    Bytes b;
    b.Text(std::string(line, kHeaderLineSize)).Text("old").U8(0);
    if (version >= 5) b.I32(kPartModel);
    int32_t table[kHeaderWords] = {};
    for (int t = 0; t < kIndexTypeCount; ++t) {
      table[t] = counts[t];
      table[kHeaderSizeWord + t] = sizes[t];
    }
    for (int32_t w : table) b.I32(w);
    if (version >= 5)
      b.I32(kSaveVersion).Text(env);
    else
      b.Text(std::string(193, '\0'));
    return b.b + body.b;
  }
  // The record sizes the header table of versions 3 to 10 gives.
  void OldSizes() {
    const int kSizes[][2] = {{kCountVrtx, 13},  {kCountPoly, 28},  {kCountCnstr, 13},
                             {kCountPlane, 53}, {kCountParcl, 26}, {kCountBuild, 54},
                             {kCountFloor, 35}, {kCountSlab, 25},  {kCountWall, 25},
                             {kCountRoof, 25},  {kCountTrrn, 84},  {kCountObjct, 97},
                             {kCountCvrtx, 17}, {kCountOrigo, 36}};
    for (const auto& s : kSizes) sizes[s[0]] = s[1];
  }
  // A section tag: files of versions 1 and 2 have none.
  Bytes& Tag(const char* tag) {
    if (version >= 3) body.Text(tag);
    return body;
  }
  // The 11-byte link part: kind byte, next (or father) and first child.
  Bytes& Link(int kind, int nextKind, int32_t next, int childKind = 0, int32_t child = -1) {
    return body.U8(kind).Ref(nextKind, next).Ref(childKind, child);
  }
  // The head words of "#MHEAD" and "#CHEAD": a 16-bit kind word, then the index when not 0.
  void Head(const char* tag, int kindWord, int32_t index) {
    Tag(tag).I16((int16_t)kindWord);
    if (kindWord) body.I32(index);
  }
  // The current plane, parcel, building, floor and slab, an empty active list and, from
  // version 7, the end of the animation pairs.
  void Tail(int32_t plane, int32_t build, int32_t floor, int32_t slab) {
    body.I32(plane).I32(-1).I32(build).I32(floor).I32(slab).I32(0);
    if (version >= 7) body.I32(-1);
  }
};

class OldVersions : public ModelFileTest {
 protected:
  void TearDown() override {
    ModelNote[0] = 0;
    ResetLayers();
    LoadMode = kLoadModeModel;
    if (CurrentTerrain) FreeTerrain(CurrentTerrain);
    ModelFileTest::TearDown();
  }
  int Load(const std::string& bytes) { return LoadModelBytes(scratch, bytes); }
  // The environment as this program writes it.
  std::string EnvironmentBytes() {
    int32_t file = CreateModelFileHandle(scratch.File("env.bin").c_str());
    SetModelFile(file);
    SaveEnvironment();
    CloseModelFileHandle(file);
    SetModelFile(-1);
    return ReadWholeFile(scratch.File("env.bin"));
  }
  // The binary file of the current model in the current layout.
  std::string SaveBytes() {
    int32_t file = CreateModelFileHandle(scratch.File("m.kxm").c_str());
    EXPECT_TRUE(SaveModel(file, kPartModel));
    CloseModelFileHandle(file);
    SetModelFile(-1);
    return ReadWholeFile(scratch.File("m.kxm"));
  }
  static std::string Caption(const BoxRecorder& boxes, size_t i) {
    return i < boxes.boxes.size() ? boxes.boxes[i].caption : std::string("(none)");
  }
  static std::string Text(const BoxRecorder& boxes, size_t i) {
    return i < boxes.boxes.size() ? boxes.boxes[i].text : std::string("(none)");
  }
  ScratchFolder scratch;
};

bool Listed(const PLANE* plane, const void* item) {
  for (LINK* c = plane->members; c; c = c->next)
    if (c->item == item) return true;
  return false;
}

int TimesListed(const PLANE* plane, const void* item) {
  int n = 0;
  for (LINK* c = plane->members; c; c = c->next) n += c->item == item;
  return n;
}

// The 292-byte instance parameters of an instance with the key, then its colour runs, each
// giving shade 9 to one polygon.
std::string InstParamsBytes(int32_t key, int32_t colours) {
  Bytes b;
  b.U8(2).U8(0).U8(0).U8(0).I32(key).I32(0).I32(0).I32(0).I32(colours).I32(0);
  for (int i = 0; i < 33; ++i) b.F64(0);
  for (int32_t i = 0; i < colours; ++i) b.Raw<uint16_t>((uint16_t)i).Raw<uint16_t>(9).U8(1).U8(1);
  return b.b;
}

// ---- versions 1 and 2 ------------------------------------------------------------------------

// What a version-2 fixture may get wrong on purpose.
struct Damage {
  int version = 2;
  uint8_t polyState = 0x02, polyFlags = 0x80;
  int secondMember = kKindCvrtx;  // the kind of the plane's second member reference
  int32_t secondMemberIndex = 0;  // and its index
  uint16_t vertexCount = 4;
  int edges = 4;  // vertex entries written
  PlaneEq plane = {0, 0, 1, -1};
  int32_t origin = 0;
  float floorHeight = 3.5f;
  int buildKind = kLast | kKindBuild;
  int32_t members = 2;
  size_t cutAt = 0;  // bytes kept, 0 for all
  std::vector<Vec3> points = {Vec3{0, 0, 1}, Vec3{2, 0, 1}, Vec3{2, 2, 1},
                              Vec3{0, 2, 1}, Vec3{5, 5, 1}, Vec3{6, 5, 1}};
};

// A building with a floor, a slab and a square on the plane z = 1; a constructor point in the
// constructor section (as before version 4); the plane lists the square and the point.
std::string VersionTwoFile(const Damage& d = Damage()) {
  OldFile f(d.version);
  f.counts[kCountVrtx] = 6;
  f.counts[kCountPoly] = 1;
  f.counts[kCountCnstr] = 1;
  f.counts[kCountPlane] = 1;
  f.counts[kCountBuild] = 1;
  f.counts[kCountFloor] = 1;
  f.counts[kCountSlab] = 1;
  f.counts[kCountOrigo] = 1;
  for (Vec3 p : d.points) f.body.OldVrtx(0x41, p);
  f.body.OldPlane(0, d.plane);
  f.body.I32(d.members).Ref(kKindPoly, 0).Ref(d.secondMember, d.secondMemberIndex);  // members
  f.Head("#MHEAD", kLast | kKindBuild, 0);
  f.Head("#CHEAD", kLast | kKindCvrtx, 0);
  // building, 47 bytes: no layer byte, u8 shades and values
  f.Link(d.buildKind, 0, kIndexModelHead, kKindFloor, 0).U8(0);
  f.body.F32(d.floorHeight).F32(0.3f).F32(0.25f).F32(0.2f).F32(30);
  f.body.U8(11).U8(12).U8(13).U8(200).I32(d.origin).Ref(kKindFloor, 0).U8(7).U8(9);
  // floor, 35 bytes: u8 number, floor flag, layer byte
  f.Link(kLast | kKindFloor, kKindBuild, 0, kKindSlab, 0).U8(0);
  f.body.F64(2.75).F64(0.5).I32(0).U8(3).U8(1).U8(6);
  // slab, 20 bytes: no layer byte
  f.Link(kLast | kKindSlab, kKindFloor, 0).U8(0).I32(0).F32(0.25f);
  // polygon, 25 bytes: no first child, u8 shade; old state 0x02
  f.body.U8(kLast | kKindPoly).Ref(kKindSlab, 0).I32(-1).I32(0).I32(0).Raw(d.vertexCount);
  f.body.U8(d.polyState).U8(d.polyFlags).U8(0).U8(0).U8(5);
  for (int32_t v = 0; v < d.edges; ++v) f.body.U8(0x35).I32(v);  // 5-byte vertex entries
  // the constructor point, 12 bytes, then its point list
  f.Link(kLast | kKindCvrtx, 0, kIndexCnstrHead).U8(0);
  f.body.I32(2).I32(4).I32(5);
  f.Tail(0, 0, 0, 0);
  std::string bytes = f.Build();
  if (d.cutAt) bytes.resize(d.cutAt);
  return bytes;
}

TEST_F(OldVersions, AVersionTwoFileLoadsItsTreePlaneAndConstructorPoint) {
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(VersionTwoFile()));
  EXPECT_TRUE(boxes.boxes.empty()) << Caption(boxes, 0) << ": " << Text(boxes, 0);
  EXPECT_STREQ("old", ModelNote);
  // the building: layer byte 2, reals widened, u8 shades and values widened
  ASSERT_NE(nullptr, ModelHead.child);
  ASSERT_EQ(kKindBuild, NodeKind(ModelHead.child));
  BUILD* b = static_cast<BUILD*>(ModelHead.child);
  EXPECT_EQ(2, b->attr);
  EXPECT_EQ(3.5, b->floorHeight);
  EXPECT_EQ((double)0.3f, b->wallThickness);
  EXPECT_EQ(30.0, b->roofPitch);
  EXPECT_EQ(11, b->wallShade);
  EXPECT_EQ(200, b->objectShade);
  EXPECT_EQ(7, b->values[0]);
  EXPECT_EQ(9, b->values[1]);
  EXPECT_NE(nullptr, b->origin);
  EXPECT_EQ(&ModelHead, b->link);
  EXPECT_EQ(b, CurBuild);
  // the floor: u8 number and the floor flag
  ASSERT_NE(nullptr, b->child);
  FLOOR* fl = static_cast<FLOOR*>(b->child);
  EXPECT_EQ(b->current, static_cast<Node*>(fl));
  EXPECT_EQ(3, fl->number);
  EXPECT_EQ(1, fl->flag);
  EXPECT_EQ(6, fl->attr);
  EXPECT_EQ(2.75, fl->height);
  EXPECT_EQ(0.5, fl->baseLevel);
  EXPECT_EQ(static_cast<Node*>(b), fl->link);
  // the slab: layer byte 4
  SLAB* slab = static_cast<SLAB*>(fl->child);
  ASSERT_NE(nullptr, slab);
  EXPECT_EQ(slab, fl->curSlab);
  EXPECT_EQ(4, slab->attr);
  EXPECT_EQ(0.25, slab->thickness);
  // the polygon: its points, the draw flag from the old state, the new polygon's wire entry
  POLY* p = slab->chain;
  ASSERT_NE(nullptr, p);
  ASSERT_EQ(4, p->count);
  EXPECT_EQ(static_cast<Node*>(slab), p->link);
  EXPECT_EQ(2.0, p->edges->next->point->pos.x);
  EXPECT_EQ(0x20, p->edges->flags) << "edge flags keep 0xEA";
  EXPECT_EQ(0x02, p->drawFlags);
  EXPECT_EQ(0, p->state);
  EXPECT_EQ(5, p->shade);
  EXPECT_EQ(BuildDefaults.wire, p->wire);
  EXPECT_EQ(0x40, p->edges->point->flags) << "point flags keep 0x7A";
  EXPECT_EQ(1u, p->edges->point->modelRefs);
  // one plane holds the polygon once and the constructor point
  ASSERT_NE(nullptr, p->plane);
  EXPECT_NEAR(1.0, p->plane->eq.c, 1e-9);
  EXPECT_NEAR(-1.0, p->plane->eq.d, 1e-9);
  EXPECT_EQ(1, TimesListed(p->plane, p));
  // the constructor point moved into a record of its own kind
  ASSERT_NE(nullptr, CnstrHead.child);
  ASSERT_EQ(kKindCvrtx, NodeKind(CnstrHead.child));
  CVRTX* c = static_cast<CVRTX*>(CnstrHead.child);
  EXPECT_EQ(&CnstrHead, c->link);
  EXPECT_EQ(8, c->attr);
  ASSERT_EQ(2, CountLinks(c->points));
  EXPECT_EQ(5.0, static_cast<VRTX*>(c->points->item)->pos.x);
  EXPECT_EQ(6.0, static_cast<VRTX*>(c->points->next->item)->pos.x);
  EXPECT_EQ(p->plane, c->plane);
  EXPECT_EQ(1, TimesListed(p->plane, c));
  EXPECT_EQ(2, CountLinks(p->plane->members));
  EXPECT_EQ(2, p->plane->refs);
  EXPECT_EQ(0, LiveCounters[kCountCnstr]);
  EXPECT_EQ(1, LiveCounters[kCountCvrtx]);
  EXPECT_EQ(1, LiveCounters[kCountPoly]);
}

TEST_F(OldVersions, DamagedVersionTwoFilesAreRefusedWithTheirMessage) {
  struct Case {
    const char* what;
    Damage d;
    int caption, text;
  };
  std::vector<Case> cases;
  {
    Case c{"vertex count beyond the file", Damage(), 9008, 9114};
    c.d.vertexCount = 60000;
    cases.push_back(c);
  }
  {
    Case c{"origin index outside the table", Damage(), 9008, 9007};
    c.d.origin = 5;
    cases.push_back(c);
  }
  {
    Case c{"a real that is not a number", Damage(), 9008, 9115};
    c.d.floorHeight = NAN;
    cases.push_back(c);
  }
  {
    Case c{"member count beyond the file", Damage(), 9008, 9007};
    c.d.members = 1000000;
    cases.push_back(c);
  }
  {
    // the member lists of versions 1 to 3 name nodes as every other reference does: one that
    // names no node of the file refuses it, with no question that could end the program
    Case c{"member index outside its table", Damage(), 9008, 9007};
    c.d.secondMemberIndex = 7;
    cases.push_back(c);
  }
  {
    Case c{"member of a kind without table", Damage(), 9008, 9007};
    c.d.secondMember = 9;
    cases.push_back(c);
  }
  {
    Case c{"file cut in the polygon", Damage(), 9008, 9114};
    c.d.cutAt = VersionTwoFile().size() - 75;
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    BoxRecorder boxes;
    EXPECT_EQ(0, Load(VersionTwoFile(c.d))) << c.what;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.what << ": " << Caption(boxes, 1) << Text(boxes, 1);
    EXPECT_EQ(GetStringText(c.caption), Caption(boxes, 0)) << c.what;
    EXPECT_EQ(GetStringText(c.text), Text(boxes, 0)) << c.what;
    EXPECT_EQ(nullptr, ModelHead.child) << c.what;
    EXPECT_EQ(nullptr, CnstrHead.child) << c.what;
    EXPECT_EQ(0, LiveCounters[kCountPoly]) << c.what;
    EXPECT_EQ(0, LiveCounters[kCountCnstr]) << c.what;
  }
}

// A polygon whose stored points repeat one place keeps its points as stored (no cleanup
// while a file is read, which would free a point the file's table still names): the points
// and their counter agree, and the model saves and loads back as it was.
TEST_F(OldVersions, APolygonWithARepeatedCornerKeepsItsPointsAndTheirCount) {
  auto pointsListed = [] {
    int n = 0;
    for (VRTX* v = VrtxHead; v; v = v->next) ++n;
    return n;
  };
  Damage d;
  d.points[1] = d.points[0];
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(VersionTwoFile(d)));
  EXPECT_EQ(1, VrtxCleanup);
  EXPECT_EQ(6, pointsListed());
  EXPECT_EQ(6, LiveCounters[kCountVrtx]);
  SLAB* slab = static_cast<SLAB*>(ModelHead.child->child->child);
  ASSERT_NE(nullptr, slab->chain);
  EXPECT_EQ(4, slab->chain->count);
  std::string saved = SaveBytes();
  ASSERT_EQ(1, Load(saved));
  EXPECT_EQ(LiveCounters[kCountVrtx], pointsListed());
  slab = static_cast<SLAB*>(ModelHead.child->child->child);
  ASSERT_NE(nullptr, slab->chain);
  EXPECT_EQ(4, slab->chain->count);
}

TEST_F(OldVersions, ABuildingRecordOfAnotherKindIsReportedAndStaysABuilding) {
  Damage d;
  d.buildKind = kLast | kKindObjct;
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(VersionTwoFile(d)));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ(GetStringText(9086), Caption(boxes, 0));
  EXPECT_EQ(GetStringText(9090), Text(boxes, 0));
  ASSERT_NE(nullptr, ModelHead.child);
  EXPECT_EQ(kKindBuild, NodeKind(ModelHead.child));
  EXPECT_TRUE(IsLastSibling(ModelHead.child));
}

TEST_F(OldVersions, StrayPlaneMembersAreDroppedAndAnUnlistedConstructorPointTakesTheHyperPlane) {
  Damage d;
  d.secondMember = kKindBuild;  // a building read before the polygons
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(VersionTwoFile(d)));
  EXPECT_TRUE(boxes.boxes.empty()) << Caption(boxes, 0) << ": " << Text(boxes, 0);
  POLY* p = static_cast<SLAB*>(ModelHead.child->child->child)->chain;
  ASSERT_NE(nullptr, p->plane);
  EXPECT_EQ(1, CountLinks(p->plane->members));
  EXPECT_EQ(1, TimesListed(p->plane, p));
  EXPECT_EQ(1, p->plane->refs);
  ASSERT_EQ(kKindCvrtx, NodeKind(CnstrHead.child));
  CVRTX* c = static_cast<CVRTX*>(CnstrHead.child);
  EXPECT_EQ(HyperPlane, c->plane);
  EXPECT_TRUE(Listed(HyperPlane, c));
}

TEST_F(OldVersions, ALineKeepsThePlaneItWasStoredWith) {
  Damage d;
  d.vertexCount = 2;
  d.edges = 2;
  d.plane = {0, 1, 0, 0};  // the vertical plane through the line, where it was drawn
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(VersionTwoFile(d))) << Caption(boxes, 0) << ": " << Text(boxes, 0);
  EXPECT_TRUE(boxes.boxes.empty()) << Caption(boxes, 0) << ": " << Text(boxes, 0);
  POLY* p = static_cast<SLAB*>(ModelHead.child->child->child)->chain;
  ASSERT_EQ(2, p->count);
  ASSERT_NE(nullptr, p->plane);
  EXPECT_NEAR(1.0, fabs(p->plane->eq.b), 1e-9) << "the stored plane y = 0, not z = 1";
  EXPECT_NEAR(0.0, p->plane->eq.d, 1e-9);
  EXPECT_EQ(1, TimesListed(p->plane, p));
}

TEST_F(OldVersions, OnlyVersionOneTakesTheClosedFlagFromTheStateByte) {
  for (int version : {1, 2}) {
    Damage d;
    d.version = version;
    d.polyState = 0x80 | 0x08;
    d.polyFlags = 0;
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(VersionTwoFile(d))) << version;
    POLY* p = static_cast<SLAB*>(ModelHead.child->child->child)->chain;
    EXPECT_EQ(version == 1 ? kPolyClosed : 0, p->attr & kPolyClosed) << version;
    EXPECT_EQ(kPolyCnstr, p->attr & kPolyCnstr) << version << ": state 0x08";
    EXPECT_EQ(0, p->state) << version;
  }
}

// ---- versions 3 and 4 ------------------------------------------------------------------------

// A slab with two squares on z = 2 that the plane lists, and an object placed by a matrix; a
// constructor record of the given kind.
std::string VersionThreeFile(int cnstrKind = kLast | kKindCnstr) {
  OldFile f(3);
  f.OldSizes();
  f.counts[kCountVrtx] = 6;
  f.counts[kCountPoly] = 2;
  f.counts[kCountCnstr] = 1;
  f.counts[kCountPlane] = 1;
  f.counts[kCountBuild] = 1;
  f.counts[kCountFloor] = 1;
  f.counts[kCountSlab] = 1;
  f.counts[kCountObjct] = 1;
  f.counts[kCountOrigo] = 1;
  f.Tag("#VRTX");
  for (Vec3 p : {Vec3{0, 0, 2}, Vec3{1, 0, 2}, Vec3{1, 1, 2}, Vec3{0, 1, 2}, Vec3{2, 0, 2},
                 Vec3{2, 1, 2}})
    f.body.OldVrtx(0, p);
  f.Tag("#PLANE").OldPlane(0, {0, 0, 1, -2});
  f.body.I32(2).Ref(kKindPoly, 0).Ref(kKindPoly, 1);
  f.Head("#MHEAD", kKindBuild, 0);
  f.Head("#CHEAD", kLast | kKindCnstr, 0);
  f.Tag("#PARCEL");
  // building, 48 bytes: with the layer byte
  f.Tag("#BUILD");
  f.Link(kKindBuild, kKindObjct, 0, kKindFloor, 0).U8(0);
  f.body.F32(3).F32(0.3f).F32(0.25f).F32(0.2f).F32(45);
  f.body.U8(1).U8(2).U8(3).U8(4).I32(0).Ref(kKindFloor, 0).U8(0).U8(0).U8(12);
  f.Tag("#FLOOR");
  f.Link(kLast | kKindFloor, kKindBuild, 0, kKindSlab, 0).U8(0);
  f.body.F64(3).F64(0).I32(0).U8(1).U8(0).U8(3);
  // slab, 25 bytes: the layer byte and four unused bytes
  f.Tag("#SLAB");
  f.Link(kLast | kKindSlab, kKindFloor, 0).U8(0).I32(0).F32(0.5f).U8(14).I32(0);
  f.Tag("#WALL");
  f.Tag("#ROOF");
  // object, 97 bytes: layer, flags, no names, the matrix with a translation
  f.Tag("#OBJECT");
  f.Link(kLast | kKindObjct, 0, kIndexModelHead).U8(0).I32(-1).U8(21).Raw<uint32_t>(0x10);
  f.body.I32(-1).I32(-1);
  for (int k = 0; k < 16; ++k)  // identity with the translation (1, 2, 3) in the last row
    f.body.F32(k == 12 ? 1.f : k == 13 ? 2.f : k == 14 ? 3.f : k % 5 == 0);
  f.body.I32(0);
  // two polygons, 30 bytes each, and their 5-byte vertex entries
  f.Tag("#POLY");
  f.body.U8(kKindPoly).Ref(kKindPoly, 1).Ref(0, -1).I32(-1).I32(0).I32(0).Raw<uint16_t>(4);
  f.body.U8(0).U8(0).U8(3).U8(9).U8(2);
  for (int32_t v : {0, 1, 2, 3}) f.body.U8(0).I32(v);
  f.body.U8(kLast | kKindPoly).Ref(kKindSlab, 0).Ref(0, -1).I32(-1).I32(0).I32(0);
  f.body.Raw<uint16_t>(4).U8(0).U8(0).U8(1).U8(10).U8(3);
  for (int32_t v : {1, 4, 5, 2}) f.body.U8(0).I32(v);
  // a constructor, 13 bytes, and its polygon chain (none)
  f.Tag("#CNSTR");
  f.Link(cnstrKind, 0, kIndexCnstrHead).U8(0).U8(16);
  f.body.I32(-1);
  // no "#CVRTX" and no "#TEXT": both tags came with version 4; the (no) name strings follow
  f.Tail(0, 0, 0, 0);
  return f.Build();
}

TEST_F(OldVersions, AVersionThreePlaneListingTwoPolygonsEndsWithBothOnceAndTwoReferences) {
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(VersionThreeFile()));
  EXPECT_TRUE(boxes.boxes.empty()) << Caption(boxes, 0) << ": " << Text(boxes, 0);
  BUILD* b = static_cast<BUILD*>(ModelHead.child);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(12, b->attr) << "versions 3 and 4 store the layer byte";
  SLAB* slab = static_cast<SLAB*>(b->child->child);
  ASSERT_NE(nullptr, slab);
  EXPECT_EQ(14, slab->attr);
  POLY* first = slab->chain;
  ASSERT_NE(nullptr, first);
  POLY* second = static_cast<POLY*>(first->link);
  ASSERT_NE(nullptr, second);
  ASSERT_EQ(kKindPoly, NodeKind(second));
  EXPECT_EQ(static_cast<Node*>(slab), second->link);
  EXPECT_EQ(3, first->depth);
  EXPECT_EQ(9, first->shade);
  EXPECT_EQ(2, first->wire);
  EXPECT_EQ(3, second->wire);
  // the shared edge's points are shared
  EXPECT_EQ(first->edges->next->point, second->edges->point);
  EXPECT_EQ(2u, first->edges->next->point->modelRefs);
  PLANE* plane = first->plane;
  ASSERT_NE(nullptr, plane);
  EXPECT_EQ(plane, second->plane);
  EXPECT_EQ(1, TimesListed(plane, first));
  EXPECT_EQ(1, TimesListed(plane, second));
  EXPECT_EQ(2, CountLinks(plane->members));
  EXPECT_EQ(2, plane->refs);
  // the object next to the building
  ASSERT_EQ(kKindObjct, NodeKind(b->link));
  OBJCT* o = static_cast<OBJCT*>(b->link);
  EXPECT_EQ(21, o->attr);
  EXPECT_EQ(0x10u, o->flags);
  EXPECT_EQ(nullptr, o->elemName);
  EXPECT_EQ(2.0, o->matrix.m[3][1]);
  EXPECT_EQ(1.0, o->matrix.m[0][0]);
  EXPECT_EQ(0.0, o->matrix.m[0][1]);
  // the constructor
  ASSERT_NE(nullptr, CnstrHead.child);
  EXPECT_EQ(kKindCnstr, NodeKind(CnstrHead.child));
  EXPECT_EQ(16, CnstrHead.child->attr);
}

// The file with its 193-byte view block replaced.
std::string WithViewBlock(std::string file, const std::string& block) {
  file.replace(kHeaderLineSize + 4 + kHeaderWords * 4, block.size(), block);
  return file;
}

ViewRecord StoredView() {
  ViewRecord v;
  memset(&v, 0, sizeof v);
  v.kind = 1;
  v.eye = Vec3{40, 50, 60};
  v.target = Vec3{4, 5, 6};
  v.up = Vec3{0, 0, 1};
  v.fieldOfView = 35;
  v.farDistance = 500;
  v.zoom = 1;
  return v;
}

TEST_F(OldVersions, TheViewBlockOfAnOldFileBecomesTheViewAndTheStatusItemsFollow) {
  ViewRecord keptView = CurView;
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(WithViewBlock(VersionThreeFile(),
                                  ViewStateBytes(StoredView(), Vec3{0, 0, 3}, 1, 0x12))));
  EXPECT_TRUE(boxes.boxes.empty()) << Caption(boxes, 0) << ": " << Text(boxes, 0);
  EXPECT_TRUE(Near(Vec3{40, 50, 60}, CurView.eye));
  EXPECT_TRUE(Near(Vec3{4, 5, 6}, CurView.target));
  EXPECT_EQ(1, CurView.kind);
  EXPECT_EQ(1, CurView.changed);
  EXPECT_NE(0, GetPanelItemState(4019));  // bit 0x02, the grid of the current plane
  EXPECT_NE(0, GetPanelItemState(4029));  // bit 0x10, the selected elements
  EXPECT_EQ(0, GetPanelItemState(4021));
  EXPECT_NE(0, GetPanelItemState(4023));  // the base grid switch
  CurView = keptView;
  for (int id : {4019, 4020, 4021, 4022, 4023, 4029}) ReleasePanelItem(id);
}

TEST_F(OldVersions, AViewBlockThatIsNotFiniteRefusesTheFileAndKeepsTheModelAndView) {
  int startingUp = StartingUp;
  StartingUp = 0;  // the home view of the restored preferences would become the view
  ASSERT_EQ(1, Load(VersionThreeFile()));
  Node* tree = ModelHead.child;
  ViewRecord before = CurView;
  ViewRecord bad = StoredView();
  bad.target.z = NAN;
  BoxRecorder boxes;
  EXPECT_EQ(0, Load(WithViewBlock(VersionThreeFile(), ViewStateBytes(bad, Vec3{0, 0, 1}, 1, 0))));
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(tree, ModelHead.child);
  EXPECT_TRUE(Near(before.eye, CurView.eye));
  EXPECT_TRUE(Near(before.target, CurView.target));
  // a version-1 file takes its view from the older arrangement
  ViewRecord keptView = CurView;
  Damage one;
  one.version = 1;
  ASSERT_EQ(1, Load(WithViewBlock(VersionTwoFile(one), OldViewStateBytes(StoredView(),
                                                                         Vec3{0, 0, 1}, 0))));
  EXPECT_TRUE(Near(Vec3{40, 50, 60}, CurView.eye));
  EXPECT_EQ(1, CurView.perspective);
  EXPECT_EQ(0, CurView.kind);
  CurView = keptView;
  StartingUp = startingUp;
  for (int id : {4019, 4020, 4021, 4022, 4023, 4029}) ReleasePanelItem(id);
}

TEST_F(OldVersions, AConstructorRecordOfAForeignKindRefusesTheFile) {
  BoxRecorder boxes;
  EXPECT_EQ(0, Load(VersionThreeFile(kLast | kKindBuild)));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ(GetStringText(9086), Caption(boxes, 0));
  EXPECT_EQ(GetStringText(9100), Text(boxes, 0));
  EXPECT_EQ(nullptr, ModelHead.child);
  EXPECT_EQ(nullptr, CnstrHead.child);
  EXPECT_EQ(0, LiveCounters[kCountCnstr]);
}

// ---- versions 5 to 10 ------------------------------------------------------------------------

// A slab whose polygon is a square on z = 1 and a constructor point (versions 4 to 10 keep
// them in a section of their own). Version 6: 27-byte polygons; 7 and later: 28 bytes with
// draw flags, a hole stored without plane, and a polygon of one point.
std::string MiddleVersionFile(int version, const std::string& env, int32_t polySize,
                              int cvrtxKind = kLast | kKindCvrtx, int32_t cvrtxPoint = 6) {
  OldFile f(version);
  f.env = env;
  bool late = version >= 7;
  f.counts[kCountVrtx] = 8;
  f.counts[kCountPoly] = late ? 3 : 1;
  f.counts[kCountCvrtx] = 1;
  f.counts[kCountPlane] = 1;
  f.counts[kCountBuild] = 1;
  f.counts[kCountFloor] = 1;
  f.counts[kCountSlab] = 1;
  f.counts[kCountOrigo] = 1;
  f.OldSizes();
  f.sizes[kCountPoly] = polySize;
  f.Tag("#VRTX");
  for (Vec3 p : {Vec3{0, 0, 1}, Vec3{4, 0, 1}, Vec3{4, 4, 1}, Vec3{0, 4, 1}, Vec3{1, 1, 1},
                 Vec3{2, 1, 1}, Vec3{2, 2, 1}, Vec3{1, 2, 1}})
    f.body.OldVrtx(0, p);
  f.Tag("#PLANE").OldPlane(0x02, {0, 0, 1, -1}).Name("Deck");
  f.Head("#MHEAD", kLast | kKindBuild, 0);
  f.Head("#CHEAD", kLast | kKindCvrtx, 0);
  if (version <= 5) f.Tag("#PARCEL");
  // building, 54 bytes: i16 shades and values, the layer byte at 53
  f.Tag("#BUILD");
  f.Link(kLast | kKindBuild, 0, kIndexModelHead, kKindFloor, 0).U8(0);
  f.body.F32(3).F32(0.3f).F32(0.25f).F32(0.2f).F32(45);
  f.body.I16(-1).I16(300).I16(2).I16(3).I32(0).Ref(kKindFloor, 0).I16(-5).I16(1000).U8(17);
  f.Tag("#FLOOR");
  f.Link(kLast | kKindFloor, kKindBuild, 0, kKindSlab, 0).U8(0).F64(3).F64(1).I32(0);
  if (late)
    f.body.I16(-2).U8(5);
  else
    f.body.U8(4).U8(1).U8(5);
  f.Tag("#SLAB");
  f.Link(kLast | kKindSlab, kKindFloor, 0).U8(0).I32(0).F32(0.5f).U8(4).I32(0);
  f.Tag("#WALL");
  f.Tag("#ROOF");
  f.Tag("#OBJECT");
  f.Tag("#POLY");
  // the square; old state 0x22: smooth and draw flag 0x02
  f.body.U8(late ? kKindPoly : kLast | kKindPoly);
  f.body.Ref(late ? kKindPoly : kKindSlab, late ? 2 : 0).Ref(0, -1).I32(late ? 1 : -1).I32(0);
  f.body.Raw<uint16_t>(4).U8(0x22).U8(0);
  if (late) f.body.U8(0x40);  // draw flags
  f.body.U8(6).I16(-300).U8(4);
  for (int32_t v : {0, 1, 2, 3}) f.body.Raw<uint32_t>(0xABC0 + v).U8(0x11).I32(v);
  if (version >= 10) f.body.U8(0);  // the per-polygon block: nothing attached
  if (late) {
    // the hole, without plane, and a polygon of one point
    f.body.U8(kLast | kKindPoly).Ref(kKindPoly, 0).Ref(0, -1).I32(-1).I32(-1);
    f.body.Raw<uint16_t>(4).U8(0).U8(kPolyHole | kPolyOnHyperPlane).U8(0).U8(0).I16(8).U8(1);
    for (int32_t v : {4, 5, 6, 7}) f.body.Raw<uint32_t>(0).U8(0).I32(v);
    if (version >= 10) f.body.U8(0);
    f.body.U8(kLast | kKindPoly).Ref(kKindSlab, 0).Ref(0, -1).I32(-1).I32(-1);
    f.body.Raw<uint16_t>(1).U8(0).U8(0).U8(0).U8(0).I16(8).U8(1);
    f.body.Raw<uint32_t>(0).U8(0).I32(4);
    if (version >= 10) f.body.U8(0);
  }
  f.Tag("#CNSTR");
  // a constructor point, 17 bytes, on the plane, with two points
  f.Tag("#CVRTX");
  f.Link(cvrtxKind, 0, kIndexCnstrHead).U8(0).U8(3).I32(0).I32(2).I32(4).I32(cvrtxPoint);
  f.Tag("#TEXT");
  f.Tail(0, 0, 0, 0);
  return f.Build();
}

TEST_F(OldVersions, AVersionSixFileWith27BytePolygonsWarnsOnceAndReadsThem) {
  const std::string env = EnvironmentBytes();
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(MiddleVersionFile(6, env, 27)));
  ASSERT_EQ(1u, boxes.boxes.size()) << Caption(boxes, 1) << ": " << Text(boxes, 1);
  EXPECT_EQ(GetStringText(9087), Caption(boxes, 0));
  EXPECT_EQ(GetStringText(9096), Text(boxes, 0));
  BUILD* b = static_cast<BUILD*>(ModelHead.child);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(17, b->attr);
  EXPECT_EQ(-1, b->wallShade);
  EXPECT_EQ(300, b->slabShade);
  EXPECT_EQ(-5, b->values[0]);
  EXPECT_EQ(1000, b->values[1]);
  FLOOR* fl = static_cast<FLOOR*>(b->child);
  EXPECT_EQ(4, fl->number);
  EXPECT_EQ(1, fl->flag);
  EXPECT_EQ(5, fl->attr);
  POLY* p = static_cast<SLAB*>(fl->child)->chain;
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(-300, p->shade) << "an i16 shade at 24";
  EXPECT_EQ(4, p->wire);
  EXPECT_EQ(6, p->depth);
  EXPECT_EQ(0xABC1u, p->edges->next->word);
  EXPECT_EQ(0x00, p->edges->flags) << "edge flags keep 0xEA";
  // old state 0x22: draw flag 0x02, and a smooth curve through the vertices, which keeps the
  // polygon marked smooth as its save marks it; state 0
  EXPECT_EQ(0x02 | kDrawHasCurve, p->drawFlags);
  EXPECT_EQ(0, p->state);
  ASSERT_NE(nullptr, p->curve);
  ASSERT_EQ(3, p->curve->n) << "open: one segment fewer than the vertices";
  EXPECT_EQ(4.0, p->curve->nodes[1].position.x);
  EXPECT_EQ(0.0, p->curve->nodes[3].position.x) << "the last node is the last vertex";
  // along the chord of its neighbours, as long as the edge on its side
  EXPECT_DOUBLE_EQ(4 / sqrt(2.0), p->curve->nodes[1].outgoing.x);
  EXPECT_DOUBLE_EQ(4 / sqrt(2.0), p->curve->nodes[1].outgoing.y);
  // the named plane read from the plane index at 15
  ASSERT_NE(nullptr, p->plane);
  EXPECT_STREQ("Deck", PlaneNameOf(p->plane));
  EXPECT_NEAR(-1.0, p->plane->eq.d, 1e-9);
  // the constructor point: layer 9, on its plane
  ASSERT_NE(nullptr, CnstrHead.child);
  ASSERT_EQ(kKindCvrtx, NodeKind(CnstrHead.child));
  CVRTX* c = static_cast<CVRTX*>(CnstrHead.child);
  EXPECT_EQ(9, c->attr);
  EXPECT_EQ(p->plane, c->plane);
  EXPECT_TRUE(Listed(p->plane, c));
  ASSERT_EQ(2, CountLinks(c->points));
  EXPECT_EQ(1u, static_cast<VRTX*>(c->points->item)->modelRefs) << "held by the point list";
}

TEST_F(OldVersions, VersionsSevenToTenReadDrawFlagsFitPlanelessHolesAndDropLonePoints) {
  const std::string env = EnvironmentBytes();
  for (int version : {8, 10}) {
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(MiddleVersionFile(version, env, 28))) << version;
    EXPECT_TRUE(boxes.boxes.empty()) << version << " " << Caption(boxes, 0) << Text(boxes, 0);
    BUILD* b = static_cast<BUILD*>(ModelHead.child);
    ASSERT_NE(nullptr, b) << version;
    FLOOR* fl = static_cast<FLOOR*>(b->child);
    EXPECT_EQ(-2, fl->number) << version;
    EXPECT_EQ(5, fl->attr) << version;
    SLAB* slab = static_cast<SLAB*>(fl->child);
    POLY* p = slab->chain;
    ASSERT_NE(nullptr, p) << version;
    EXPECT_EQ(0x40 | 0x02 | kDrawHasCurve, p->drawFlags) << version << ": smooth, with a curve";
    EXPECT_NE(nullptr, p->curve) << version;
    EXPECT_EQ(static_cast<Node*>(slab), p->link) << version << ": the lone point is gone";
    EXPECT_EQ(2, LiveCounters[kCountPoly]) << version;
    // the hole found the plane of its polygon
    POLY* hole = p->chain;
    ASSERT_NE(nullptr, hole) << version;
    EXPECT_EQ(p->plane, hole->plane) << version;
    EXPECT_EQ(0, hole->attr & (kPolyOnHyperPlane | kPolyOwnHyperPlane)) << version;
    EXPECT_TRUE(Listed(p->plane, hole)) << version;
    EXPECT_EQ(CountLinks(p->plane->members), p->plane->refs) << version;
  }
}

// A file of versions 7 to 10 with no tree and one animation pair: a path line and a target
// triangle, both marked as path members, stored with the index of the plane z = 5 they lie on
// (or none), each with a hole on that plane when asked.
std::string PairFile(int version, const std::string& env, int32_t plane, bool holes) {
  OldFile f(version);
  f.env = env;
  f.counts[kCountVrtx] = 9;
  f.counts[kCountPoly] = holes ? 4 : 2;
  f.counts[kCountPlane] = 1;
  f.OldSizes();
  f.Tag("#VRTX");
  for (Vec3 p : {Vec3{0, 0, 5}, Vec3{8, 0, 5}, Vec3{0, 2, 5}, Vec3{8, 2, 5}, Vec3{4, 9, 5},
                 Vec3{1, 1, 5}, Vec3{2, 1, 5}, Vec3{2, 2, 5}, Vec3{1, 2, 5}})
    f.body.OldVrtx(0, p);
  f.Tag("#PLANE").OldPlane(0, {0, 0, 1, -5});
  f.Head("#MHEAD", 0, 0);
  f.Head("#CHEAD", 0, 0);
  for (const char* tag : {"#BUILD", "#FLOOR", "#SLAB", "#WALL", "#ROOF", "#OBJECT"}) f.Tag(tag);
  f.Tag("#POLY");
  // the path and the target: old state 0x08 (constructor), draw flag 0x04 (path member)
  auto member = [&](std::vector<int32_t> points, int32_t hole) {
    f.body.U8(kKindPoly).Ref(0, -1).Ref(0, -1).I32(hole).I32(plane);
    f.body.Raw<uint16_t>((uint16_t)points.size()).U8(0x08).U8(0).U8(kDrawAnimPath);
    f.body.U8(0).I16(3).U8(1);
    for (int32_t v : points) f.body.Raw<uint32_t>(0).U8(0).I32(v);
    if (version >= 10) f.body.U8(0);
  };
  auto hole = [&](int32_t father, std::vector<int32_t> points) {
    f.body.U8(kLast | kKindPoly).Ref(kKindPoly, father).Ref(0, -1).I32(-1).I32(0);
    f.body.Raw<uint16_t>((uint16_t)points.size()).U8(0).U8(kPolyHole).U8(0).U8(0).I16(3).U8(1);
    for (int32_t v : points) f.body.Raw<uint32_t>(0).U8(0).I32(v);
    if (version >= 10) f.body.U8(0);
  };
  member({0, 1}, holes ? 2 : -1);
  member({2, 3, 4}, holes ? 3 : -1);
  if (holes) {
    hole(0, {5, 6, 7});
    hole(1, {5, 7, 8});
  }
  f.Tag("#CNSTR");
  f.Tag("#CVRTX");
  f.Tag("#TEXT");
  // no current plane, parcel, building, floor or slab; an empty active list; the pair
  f.body.I32(-1).I32(-1).I32(-1).I32(-1).I32(-1).I32(0);
  f.body.I32(0).I32(1).I32(-1);
  return f.Build();
}

// A path member keeps no plane: a file of versions 7 to 10 may give it a plane index, which
// the old reader fits as any polygon's, but a pair's polygons and their holes are reached
// through the animation list only, never through a plane. Loaded, the pair and its holes are
// on no plane, the model passes its check, and its save loads back as the same pair.
TEST_F(OldVersions, APathMemberStoredWithAPlaneIndexKeepsNoPlaneWhenItBecomesAPath) {
  const std::string env = EnvironmentBytes();
  struct Case {
    int version;
    int32_t plane;
    bool holes;
  };
  const Case cases[] = {{8, 0, false}, {10, 0, false}, {10, 0, true}, {10, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + " plane " + std::to_string(c.plane) +
                 (c.holes ? " with holes" : ""));
    NewModel();
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "as loaded" : "its save loaded");
      std::string bytes = pass == 0 ? PairFile(c.version, env, c.plane, c.holes) : SaveBytes();
      if (pass == 1) NewModel();
      GoOnBoxes boxes;
      ASSERT_EQ(1, Load(bytes));
      EXPECT_EQ(0, boxes.count) << boxes.last;
      ASSERT_NE(nullptr, AnimHead);
      EXPECT_EQ(nullptr, AnimHead->next);
      POLY* path = static_cast<POLY*>(AnimHead->item);
      ASSERT_NE(nullptr, path->link);
      POLY* target = static_cast<POLY*>(path->link);
      EXPECT_EQ(2, path->count);
      EXPECT_EQ(3, target->count);
      for (POLY* p : {path, target}) {
        EXPECT_EQ(kDrawAnimPath, p->drawFlags & kDrawAnimPath);
        EXPECT_EQ(kPolyCnstr, p->attr & kPolyCnstr);
        for (POLY* q : {p, static_cast<POLY*>(p->chain)}) {
          if (!q) continue;
          EXPECT_EQ(nullptr, q->plane) << (q == p ? "path member" : "hole");
          EXPECT_EQ(0, q->attr & (kPolyOwnHyperPlane | kPolyOnHyperPlane));
          for (PLANE* plane = PlaneHead; plane; plane = plane->next)
            EXPECT_FALSE(Listed(plane, q)) << (q == p ? "path member" : "hole");
        }
        EXPECT_EQ(c.holes, p->chain != nullptr);
      }
      GoOnBoxes checks;
      SetPtrProbing(1);
      CheckModel();
      SetPtrProbing(0);
      EXPECT_EQ(0, MemErrorCount);
      EXPECT_EQ(0, checks.count) << checks.last;
    }
  }
}

TEST_F(OldVersions, ARecordOfAnotherKindIsFreedAsItsSectionsKindWhenTheFileIsRefused) {
  // a constructor point record that says building, then a point index outside the table
  const std::string file =
      MiddleVersionFile(8, EnvironmentBytes(), 28, kLast | kKindBuild, 99);
  BoxRecorder boxes;
  EXPECT_EQ(0, Load(file));
  ASSERT_EQ(2u, boxes.boxes.size());
  EXPECT_EQ(GetStringText(9086), Caption(boxes, 0));
  EXPECT_EQ(GetStringText(9097), Text(boxes, 0));
  EXPECT_EQ(GetStringText(9007), Text(boxes, 1));
  EXPECT_EQ(nullptr, CnstrHead.child);
  for (int type : {kCountBuild, kCountCvrtx, kCountPoly, kCountVrtx})
    EXPECT_EQ(0, LiveCounters[type]) << CounterTag(type);
}

// ---- library instances in old files --------------------------------------------------------

// What an old file with an instance may get wrong on purpose.
struct InstanceDamage {
  int32_t elemName = 0;     // STRNG index of the element name
  int32_t storedCount = 5;  // the reference count stored with each name string
  int32_t nameLength = 4;   // the length stored for the element name "box"
  size_t cutAt = 0;         // bytes kept, 0 for all
};

// A slab under the model head holding one object that names element "box" of library
// "lib.lib" and is lifted by 2; from version 9 its instance parameters (key 77, one colour run)
// follow its record.
std::string OldInstanceFile(int version, const std::string& env,
                            const InstanceDamage& d = InstanceDamage()) {
  OldFile f(version);
  f.env = env;
  f.counts[kCountSlab] = 1;
  f.counts[kCountObjct] = 1;
  f.counts[kCountStrng] = 2;
  f.OldSizes();
  f.Tag("#VRTX");
  f.Tag("#PLANE");
  f.Head("#MHEAD", kLast | kKindSlab, 0);
  f.Head("#CHEAD", 0, 0);
  if (version <= 5) f.Tag("#PARCEL");
  f.Tag("#BUILD");
  f.Tag("#FLOOR");
  f.Tag("#SLAB");
  f.Link(kLast | kKindSlab, 0, kIndexModelHead, kKindObjct, 0).U8(0).I32(-1).F32(0.5f);
  f.body.U8(4).I32(0);
  f.Tag("#WALL");
  f.Tag("#ROOF");
  f.Tag("#OBJECT");
  f.Link(kLast | kKindObjct, kKindSlab, 0).U8(0).I32(-1).U8(7).Raw<uint32_t>(0);
  f.body.I32(d.elemName).I32(1);
  for (int m = 0; m < 16; ++m) f.body.F32(m == 14 ? 2.0f : (m % 5 == 0));
  f.body.I32(0);
  if (version >= 9) f.body.Text(InstParamsBytes(77, 1));
  f.Tag("#POLY");
  f.Tag("#CNSTR");
  if (version >= 4) f.Tag("#CVRTX").Text("#TEXT");  // both tags came with version 4
  f.body.I32(d.storedCount).I32(d.nameLength).Text(std::string("box\0", 4));
  f.body.I32(d.storedCount).I32(8).Text(std::string("lib.lib\0", 8));
  f.Tail(-1, -1, -1, 0);
  std::string bytes = f.Build();
  if (d.cutAt) bytes.resize(d.cutAt);
  return bytes;
}

class OldInstances : public OldVersions {
 protected:
  void SetUp() override {
    OldVersions::SetUp();
    OpenedLibElems = nullptr;
    LibElemLoading = 0;
    PlacementTarget = nullptr;
    lib_elem_test::ElementFiles().clear();
    LibElemReader = lib_elem_test::ReadElementFile;
    env = EnvironmentBytes();
  }
  void TearDown() override {
    FreeOpenedLibElems();
    LibElemReader = nullptr;
    lib_elem_test::ElementFiles().clear();
    OldVersions::TearDown();
  }
  // Element "box": one unit square on z = 0 of shade 3, served by the library reader.
  void WriteBoxElement() {
    POLY* square = Square(0);
    square->shade = 3;
    LINK* polys = lib_elem_test::ListOf({square});
    std::string path = scratch.File("box.elm");
    int32_t file = CreateModelFileHandle(path.c_str());
    ASSERT_NE(-1, file);
    EXPECT_EQ(1, SaveLibraryElem(file, polys, nullptr, "lib.lib", "box"));
    CloseModelFileHandle(file);
    FreeLinkList(&polys);
    DeletePoly(square);
    lib_elem_test::ElementFiles()["box"] = path;
  }
  static OBJCT* TheInstance() {
    SLAB* slab = static_cast<SLAB*>(ModelHead.child);
    if (!slab || NodeKind(slab) != kKindSlab || !slab->child) return nullptr;
    return NodeKind(slab->child) == kKindObjct ? static_cast<OBJCT*>(slab->child) : nullptr;
  }
  std::string env;
};

TEST_F(OldInstances, AnInstanceOfEachOldVersionLoadsRefreshedAndSurvivesASaveAndALoad) {
  WriteBoxElement();
  for (int version = 3; version <= 10; ++version) {
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(OldInstanceFile(version, version >= 5 ? env : std::string())))
        << version;
    EXPECT_TRUE(boxes.boxes.empty()) << version << " " << Caption(boxes, 0) << Text(boxes, 0);
    for (int pass = 0; pass < 2; ++pass) {
      OBJCT* o = TheInstance();
      ASSERT_NE(nullptr, o) << version << " pass " << pass;
      EXPECT_STREQ("box", GetTextStr(o->elemName)) << version;
      EXPECT_STREQ("lib.lib", GetTextStr(o->libName)) << version;
      EXPECT_EQ(1, o->elemName->value) << version << ": the stored count is not kept";
      EXPECT_EQ(1, o->libName->value) << version;
      EXPECT_EQ(7, o->attr) << version;
      EXPECT_EQ(2.0, o->matrix.m[3][2]) << version;
      // the element's square, lifted by the placement; from version 9 recoloured by the run
      ASSERT_NE(nullptr, o->chain) << version;
      POLY* copy = o->chain;
      EXPECT_TRUE(IsLastSibling(copy)) << version;
      EXPECT_EQ(4, copy->count) << version;
      EXPECT_EQ(2.0, copy->edges->point->pos.z) << version;
      ASSERT_NE(nullptr, o->params) << version;
      EXPECT_EQ(version >= 9 ? 77 : 0, o->params->key) << version;
      EXPECT_EQ(version >= 9 ? 1 : 0, o->params->colourCount) << version;
      EXPECT_EQ(version >= 9 ? 9 : 3, copy->shade) << version;
      EXPECT_EQ(nullptr, OpenedLibElems) << version;
      if (pass == 0) {
        std::string saved = SaveBytes();
        BoxRecorder again;
        ASSERT_EQ(1, Load(saved)) << version;
        EXPECT_TRUE(again.boxes.empty()) << version << " " << Text(again, 0);
      }
    }
  }
}

TEST_F(OldInstances, AnInstanceWhoseElementCannotBeHadKeepsItsNamesThroughASave) {
  for (int version : {6, 9}) {
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(OldInstanceFile(version, env))) << version;
    EXPECT_TRUE(boxes.boxes.empty()) << version << " " << Text(boxes, 0);
    OBJCT* o = TheInstance();
    ASSERT_NE(nullptr, o) << version;
    EXPECT_EQ(nullptr, o->chain) << version;
    EXPECT_STREQ("box", GetTextStr(o->elemName)) << version;
    EXPECT_EQ(1, o->elemName->value) << version;
    // with the element back, the saved file brings the polygons
    std::string saved = SaveBytes();
    WriteBoxElement();
    ASSERT_EQ(1, Load(saved)) << version;
    o = TheInstance();
    ASSERT_NE(nullptr, o) << version;
    EXPECT_NE(nullptr, o->chain) << version;
    EXPECT_STREQ("lib.lib", GetTextStr(o->libName)) << version;
    EXPECT_EQ(version >= 9 ? 77 : 0, o->params ? o->params->key : -1) << version;
    lib_elem_test::ElementFiles().clear();
    FreeOpenedLibElems();
  }
}

TEST_F(OldInstances, DamagedInstanceRecordsAreRefusedWithTheirMessage) {
  const size_t whole = OldInstanceFile(9, env).size();
  const size_t tail = 4 * 6 + 4;  // the current plane ... slab, the active list, anim end
  const size_t strings = 2 * 8 + 4 + 8;
  const size_t tags = 5 + 6 + 6 + 5;  // "#POLY" ... "#TEXT"
  struct Case {
    const char* what;
    InstanceDamage d;
    int text;
  };
  std::vector<Case> cases;
  {
    Case c{"element name outside the string table", InstanceDamage(), 9007};
    c.d.elemName = 2;
    cases.push_back(c);
  }
  {
    Case c{"file cut in the instance parameters", InstanceDamage(), 9114};
    c.d.cutAt = whole - tail - strings - tags - 6 - 100;
    cases.push_back(c);
  }
  {
    Case c{"name length beyond the file", InstanceDamage(), 9114};
    c.d.nameLength = 1 << 20;
    cases.push_back(c);
  }
  {
    Case c{"name length of zero", InstanceDamage(), 9114};
    c.d.nameLength = 0;
    cases.push_back(c);
  }
  WriteBoxElement();
  for (const Case& c : cases) {
    BoxRecorder boxes;
    EXPECT_EQ(0, Load(OldInstanceFile(9, env, c.d))) << c.what;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.what << ": " << Caption(boxes, 1) << Text(boxes, 1);
    EXPECT_EQ(GetStringText(9008), Caption(boxes, 0)) << c.what;
    EXPECT_EQ(GetStringText(c.text), Text(boxes, 0)) << c.what;
    EXPECT_EQ(nullptr, ModelHead.child) << c.what;
    EXPECT_EQ(nullptr, LoadedInstances) << c.what;
    EXPECT_EQ(0, LiveCounters[kCountObjct]) << c.what;
    EXPECT_EQ(0, LiveCounters[kCountPoly]) << c.what;
  }
}

// ---- versions 11 to 13 -----------------------------------------------------------------------

TEST_F(OldVersions, VersionsElevenToThirteenReadTheCurrentLayoutWithTheirMasks) {
  POLY* square = Square(0);
  Elem(NewSlab(), &ModelHead, square);
  square->edges->point->flags = 0x82;
  square->edges->flags = 0x30;
  square->state = 0x20;  // in files before 13: the smooth flag
  const std::string saved = SaveBytes();
  const size_t table = saved.find('\0', kHeaderLineSize) + 1 + 4;
  const size_t terrainSize = table + 4 * (kHeaderSizeWord + kCountTrrn);
  struct Case {
    const char* version;
    uint8_t pointFlags, edgeFlags;
    uint16_t smooth;
  };
  // the writer leaves its done mark 0x40 on the point it wrote
  const Case cases[] = {{"12", 0x42, 0x20, kDrawHasCurve},
                        {"13", 0xC2, 0x30, 0},
                        {"14", 0xC2, 0x30, 0}};
  for (const Case& c : cases) {
    std::string bytes = saved;
    bytes.replace(21, 2, c.version);
    if (strcmp(c.version, "14") != 0) {  // versions 11 to 13 had 84-byte terrain records
      int32_t size = 84;
      bytes.replace(terrainSize, 4, std::string((const char*)&size, 4));
    }
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(bytes)) << c.version;
    EXPECT_TRUE(boxes.boxes.empty()) << c.version << " " << Caption(boxes, 0);
    ASSERT_NE(nullptr, ModelHead.child) << c.version;
    POLY* p = static_cast<SLAB*>(ModelHead.child)->chain;
    ASSERT_NE(nullptr, p) << c.version;
    EXPECT_EQ(c.pointFlags, p->edges->point->flags) << c.version;
    EXPECT_EQ(c.edgeFlags, p->edges->flags) << c.version;
    EXPECT_EQ(c.smooth, p->drawFlags & kDrawHasCurve) << c.version;
    EXPECT_EQ(c.smooth != 0, p->curve != nullptr) << c.version << ": smooth ones get a curve";
    EXPECT_EQ(0, p->state & 0x20) << c.version;
  }
}

// ---- the record-size check -------------------------------------------------------------------

TEST_F(OldVersions, TheOldRecordSizeCheckComparesFromEachTypesVersion) {
  int32_t table[kHeaderWords] = {};
  const int sizes[][2] = {{kCountVrtx, 13},  {kCountPoly, 28},  {kCountCnstr, 13},
                          {kCountPlane, 53}, {kCountParcl, 26}, {kCountBuild, 54},
                          {kCountFloor, 35}, {kCountSlab, 25},  {kCountWall, 25},
                          {kCountRoof, 25},  {kCountTrrn, 84},  {kCountObjct, 97},
                          {kCountCvrtx, 17}, {kCountOrigo, 36}};
  for (const auto& s : sizes) table[kHeaderSizeWord + s[0]] = s[1];
  struct Case {
    int version, type, size;
    std::vector<int> texts;
  };
  const Case cases[] = {
      {10, kCountVrtx, 13, {}},          {2, kCountVrtx, 25, {}},
      {3, kCountVrtx, 25, {9099}},       {4, kCountPoly, 30, {}},
      {5, kCountPoly, 27, {9096}},       {7, kCountBuild, 48, {}},
      {8, kCountBuild, 48, {9090}},      {3, kCountCvrtx, 0, {}},
      {4, kCountCvrtx, 0, {9097}},       {5, kCountTrrn, 77, {}},
      {6, kCountTrrn, 77, {9098}},       {3, kCountOrigo, 72, {9102}},
      {9, kCountObjct, 161, {9095}},
  };
  for (const Case& c : cases) {
    int32_t t[kHeaderWords];
    memcpy(t, table, sizeof t);
    t[kHeaderSizeWord + c.type] = c.size;
    LoadVersion = c.version;
    BoxRecorder boxes;
    OldCheckRecordSizes(t);
    ASSERT_EQ(c.texts.size(), boxes.boxes.size()) << c.version << " " << c.type;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(GetStringText(9087), boxes.boxes[i].caption);
      EXPECT_EQ(GetStringText(c.texts[i]), boxes.boxes[i].text) << c.version << " " << c.type;
    }
  }
}

// ---- sections read on their own --------------------------------------------------------------

class OldSection : public OldVersions {
 protected:
  void TearDown() override {
    ForgetLoadedInstances();
    OldVersions::TearDown();
  }
  // Prepares the nodes of the counts for the version and reads one section body from bytes.
  int Read(int version, std::initializer_list<std::pair<int, int32_t>> counts,
           const std::string& bytes, int (*reader)()) {
    LoadVersion = version;
    memset(LoadCounts, 0, sizeof LoadCounts);
    for (const auto& c : counts) LoadCounts[c.first] = c.second;
    EXPECT_EQ(1, PreparePointers());
    WriteWholeFile(scratch.File("s.bin"), bytes);
    int32_t file = OpenModelFileHandle(scratch.File("s.bin").c_str());
    SetModelFile(file);
    int ok = reader();
    CloseModelFileHandle(file);
    SetModelFile(-1);
    return ok;
  }
  template <class T>
  static T* At(int type, int32_t i) {
    return static_cast<T*>(IndexTables[type].nodes[i]);
  }
};

TEST_F(OldSection, ObjectsNamingALibraryElementJoinTheInstanceList) {
  for (int version : {5, 9}) {
    Bytes b;
    for (int k = 0; k < 2; ++k) {
      b.U8(kKindObjct).Ref(kKindObjct, 1).Ref(0, -1).U8(0).I32(-1).U8(3).Raw<uint32_t>(0);
      b.I32(k ? -1 : 0).I32(k ? -1 : 1);  // the element and the library name of the first
      for (int m = 0; m < 16; ++m) b.F32(m % 5 == 0);
      b.I32(0);
      // from version 9 the instance parameters follow an instance's record
      if (version >= 9 && k == 0) b.Text(InstParamsBytes(41, 0));
    }
    BoxRecorder boxes;
    ASSERT_EQ(1, Read(version, {{kCountObjct, 2}, {kCountStrng, 2}}, b.b, OldReadAllObject))
        << version;
    EXPECT_TRUE(boxes.boxes.empty()) << version << " " << Text(boxes, 0);
    OBJCT* named = At<OBJCT>(kCountObjct, 0);
    EXPECT_EQ(At<LINK>(kCountStrng, 0), named->elemName) << version;
    EXPECT_EQ(At<LINK>(kCountStrng, 1), named->libName) << version;
    EXPECT_EQ(0, named->elemName->value) << "the names are held from the refresh on";
    ASSERT_NE(nullptr, named->params) << version;
    EXPECT_EQ(version >= 9 ? 41 : 0, named->params->key) << version;
    EXPECT_EQ(nullptr, At<OBJCT>(kCountObjct, 1)->elemName) << version;
    EXPECT_EQ(nullptr, At<OBJCT>(kCountObjct, 1)->params) << version;
    ASSERT_EQ(1, CountLinks(LoadedInstances)) << version;
    EXPECT_EQ(named, LoadedInstances->item) << version;
    ForgetLoadedInstances();
    FreeIndexTables();
    ResetModel();
  }
}

TEST_F(OldSection, ParcelsOfVersionsOneAndTwoHaveNoLayerByte) {
  for (int version : {2, 3}) {
    Bytes b;
    b.U8(kLast | kKindParcl).Ref(0, kIndexModelHead).Ref(0, -1).U8(0x10).I32(0).I32(0);
    b.Ref(kKindPoly, 0);
    if (version >= 3) b.U8(6);
    BoxRecorder boxes;
    ASSERT_EQ(1, Read(version, {{kCountParcl, 1}, {kCountPoly, 1}, {kCountOrigo, 1}}, b.b,
                      OldReadAllParcel))
        << version;
    EXPECT_TRUE(boxes.boxes.empty());
    PARCL* parcel = At<PARCL>(kCountParcl, 0);
    EXPECT_EQ(version >= 3 ? 6 : 1, parcel->attr) << version;
    EXPECT_EQ(0x10, parcel->state);
    EXPECT_EQ(&ModelHead, parcel->link);
    EXPECT_EQ(At<POLY>(kCountPoly, 0), parcel->chain);
    EXPECT_EQ(At<Node>(kCountPoly, 0), parcel->ref);
    EXPECT_EQ(At<ORIGO>(kCountOrigo, 0), parcel->origin);
    parcel->link = nullptr;
    parcel->chain = nullptr;
    FreeIndexTables();
    ResetModel();
  }
}

// ---- the old terrain record ------------------------------------------------------------------

class OldTerrain : public OldVersions {
 protected:
  // Reads the terrain section body of the version from bytes.
  int Read(int version, const std::string& bytes, int replace) {
    LoadVersion = version;
    memset(LoadCounts, 0, sizeof LoadCounts);
    LoadCounts[kCountTrrn] = 1;
    EXPECT_EQ(1, PreparePointers());
    WriteWholeFile(scratch.File("t.bin"), bytes);
    int32_t file = OpenModelFileHandle(scratch.File("t.bin").c_str());
    SetModelFile(file);
    int ok = OldReadTerrain(replace);
    CloseModelFileHandle(file);
    SetModelFile(-1);
    if (!ok) FreeTerrain(static_cast<TRRN*>(IndexTables[kCountTrrn].nodes[0]));  // unread
    FreeIndexTables();
    return ok;
  }
  // A 2 x 3 grid; the record of versions 1 to 5 (77 bytes) or 6 to 10 (84).
  static std::string Terrain(int version, int16_t nu = 2, int16_t nv = 3) {
    Bytes b;
    b.U8(kKindTrrn);
    if (version >= 6) b.I32(-1).I32(-1).U8(0xC5).U8(7).I32(-1).U8(3);
    else b.U8(0).I32(-1).U8(0xC5).U8(7).U8(3);
    b.I16(nu).I16(nv);
    for (double v : {10.0, 20.0, 1.0, 0.0, 5.0, 10.0, 5.0, 5.0}) b.F64(v);
    // the byte at 13: point flags (diagonal bits and more) from version 6, before that the
    // point's work marks
    for (int k = 0; k < 6; ++k) b.F32((float)k).F32((float)(k % 2)).F32(2).U8(0x11).U8(0x2C).I16(7).I16(-1);
    return b.b;
  }
};

TEST_F(OldTerrain, TheRecordAndItsGridBecomeTheModelsTerrain) {
  TerrainDisplay = kTerrainDensityLines;  // nothing is hidden by the display flags
  for (int version : {4, 5, 6, 8}) {
    BoxRecorder boxes;
    ASSERT_EQ(1, Read(version, Terrain(version), 1)) << version;
    EXPECT_TRUE(boxes.boxes.empty()) << version;
    ASSERT_NE(nullptr, CurrentTerrain) << version;
    TRRN* t = CurrentTerrain;
    EXPECT_EQ(kKindTrrn, NodeKind(t));
    EXPECT_EQ(nullptr, t->link);
    EXPECT_EQ(0xC0, t->tflag) << version;
    EXPECT_EQ(0x05, t->state) << version;
    EXPECT_EQ(7, t->attr);
    EXPECT_EQ(3, t->id);
    EXPECT_EQ(2, t->Nu);
    EXPECT_EQ(3, t->Nv);
    EXPECT_EQ(20.0, t->Oy);
    EXPECT_EQ(10.0, t->MaxV);
    ASSERT_NE(nullptr, t->points);
    EXPECT_EQ(5.0, t->points[5].pos.x);
    EXPECT_EQ(2.0, t->points[5].pos.z);
    EXPECT_EQ(0x11, t->points[5].attr);
    EXPECT_EQ(version >= 6 ? 0x0C : 0, t->points[5].vattr) << version;
    EXPECT_EQ(version >= 6 ? 0 : 0x2C, t->points[5].flag) << version;
    EXPECT_EQ(0.0, t->points[5].par);
    EXPECT_EQ(7, t->points[5].cols[0]);
    EXPECT_EQ(0xFFFF, t->points[5].cols[1]);
    // the grid's derived data is made as the terrain becomes current: the grid lies flat at
    // z = 2 (points (k, k % 2, 2) in rows of two)
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(ViewGeneration, t->points[k].stamp) << k;
      EXPECT_EQ(1.0, t->points[k].normal.z) << k;
    }
    EXPECT_EQ(-2.0, t->points[2].plane1[3]);
    EXPECT_EQ(1.0, t->points[2].plane2[2]);
    FreeTerrain(t);
  }
  TerrainDisplay = 0;
  EXPECT_EQ(0, LiveCounters[kCountTrrn]);
}

TEST_F(OldTerrain, WithoutReplacingTheTerrainReadIsFreed) {
  BoxRecorder boxes;
  ASSERT_EQ(1, Read(8, Terrain(8), 0));
  EXPECT_EQ(nullptr, CurrentTerrain);
  EXPECT_EQ(0, LiveCounters[kCountTrrn]);
}

TEST_F(OldTerrain, AGridBeyondTheFileIsRefused) {
  for (auto size : {std::pair<int16_t, int16_t>{1000, 1000}, {-2, 3}}) {
    BoxRecorder boxes;
    EXPECT_EQ(0, Read(8, Terrain(8, size.first, size.second), 1));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(GetStringText(9114), Text(boxes, 0));
    EXPECT_EQ(nullptr, CurrentTerrain);
  }
  EXPECT_EQ(0, LiveCounters[kCountTrrn]);
}

}  // namespace
