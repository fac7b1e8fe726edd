// Reading the vertex and plane sections from bytes built here: points with their positions,
// masked flags and empty shares, in the current and the old float layouts; planes found
// through the hash (two equal records give one plane at two indices), names, the special
// planes and a second one reported; old member lists; and damaged sections (counts beyond the
// file, negative counts and lengths, names too long, numbers that are not numbers, short
// reads) refused with their message, leaving the model as it was.
#include "tests/modelfile/file_bytes.h"
#include "tests/modelfile/model_file_env.h"

#include <math.h>

using namespace model_test;
using namespace model_file_test;

namespace {

std::string Source() {
  std::string s = model_file_test::StringSource();
  for (int n : {9114, 9115, 9310}) s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  return s;
}

class Env : public StringFileEnvironment {
 public:
  Env() : StringFileEnvironment(Source()) {}
  void SetUp() override {
    StringFileEnvironment::SetUp();
    SetFileTrace(1);
  }
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Env);

// The special planes and named planes of a cleared model: none, with a plane hash.
void ClearedModel() {
  ResetModel();
  ASSERT_EQ(1, InitPlaneHash(&PlaneHash, kPlaneHashBuckets, kPlaneHashLow, kPlaneHashHigh));
}

// What a refused section must leave as it was.
struct ModelState {
  std::vector<PLANE*> planes;
  std::vector<int32_t> counters;
  PLANE* specials[5];
  NamedPlane* names;
  static ModelState Take() {
    return ModelState{Planes(), Counters(), {BasePlane, HyperPlane, YZPlane, ZXPlane, CurPlane},
                      NamedPlanes};
  }
  bool operator==(const ModelState& o) const {
    return planes == o.planes && counters == o.counters && names == o.names &&
           std::equal(specials, specials + 5, o.specials);
  }
};

class ReadSections : public ModelFileTest {
 protected:
  void TearDown() override {
    CloseFile();
    LoadMode = kLoadModeModel;
    memset(LoadCounts, 0, sizeof LoadCounts);
    ModelFileTest::TearDown();
  }
  // Makes the bytes the current model file of a load of the version with the counts, and
  // prepares the nodes.
  void Load(const Bytes& bytes, int version, int32_t points, int32_t planes,
            int32_t polygons = 0) {
    CloseFile();
    WriteWholeFile(scratch.File("m.kxm"), bytes.b);
    SetModelFile(OpenModelFileHandle(scratch.File("m.kxm").c_str()));
    ClearModelFileErrors();
    LoadVersion = version;
    memset(LoadCounts, 0, sizeof LoadCounts);
    LoadCounts[kCountVrtx] = points;
    LoadCounts[kCountPlane] = planes;
    LoadCounts[kCountPoly] = polygons;
    // Counts damaged on purpose are refused before anything is allocated; the readers then
    // find no nodes and refuse as well.
    if (points <= 1000 && planes <= 1000) {
      ASSERT_EQ(1, PreparePointers());
    }
  }
  void CloseFile() {
    if (GetModelFile() != HFILE_ERROR) CloseModelFileHandle(GetModelFile());
    SetModelFile(HFILE_ERROR);
  }
  VRTX* Point(int i) { return (VRTX*)IndexTables[kCountVrtx].nodes[i]; }
  PLANE* PlaneAt(int i) { return (PLANE*)IndexTables[kCountPlane].nodes[i]; }
  ScratchFolder scratch;
};

// The message a damaged section gives: caption 9008 with the text.
void ExpectDamaged(const BoxRecorder& boxes, const char* text) {
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9008", boxes.boxes[0].caption);
  EXPECT_EQ(text, boxes.boxes[0].text);
}

TEST_F(ReadSections, TheFixtureRecordsHaveTheSizesOfTheFileRecords) {
  EXPECT_EQ(sizeof(VrtxFileRecord), Bytes().Vrtx(0, {1, 2, 3}).b.size());
  EXPECT_EQ(sizeof(OldVrtxFileRecord), Bytes().OldVrtx(0, {1, 2, 3}).b.size());
  EXPECT_EQ(sizeof(PlaneFileRecord), Bytes().Plane(0, {0, 0, 1, 0}).b.size());
  EXPECT_EQ(sizeof(OldPlaneFileRecord), Bytes().OldPlane(0, {0, 0, 1, 0}).b.size());
  EXPECT_EQ(sizeof(NodeRef), Bytes().Ref(0x8C, 2).b.size());
}

// ---- points ---------------------------------------------------------------------------------

TEST_F(ReadSections, PointsTakeTheirCoordinatesAndMaskedFlagsAndKeepEmptyShares) {
  struct Case {
    int version;
    uint8_t flags;
  } cases[] = {{11, 0x7A}, {12, 0x7A}, {13, 0xFA}, {14, 0xFA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Bytes b;
    b.Vrtx(0xFF, {1.5, -2.25, 1e6}).Vrtx(0x00, {0, 0.125, -7});
    Load(b, c.version, 2, 0);
    Point(0)->viewStamp = Point(1)->viewStamp = 9;
    BoxRecorder boxes;
    ASSERT_EQ(1, ReadAllVrtx());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(Near({1.5, -2.25, 1e6}, Point(0)->pos));
    EXPECT_TRUE(Near({0, 0.125, -7}, Point(1)->pos));
    EXPECT_EQ(c.flags, Point(0)->flags);
    EXPECT_EQ(0, Point(1)->flags);
    for (int i : {0, 1}) {
      EXPECT_EQ(0, Point(i)->viewStamp);
      EXPECT_EQ(0u, Point(i)->modelRefs) << "holders add their shares as they are read";
      EXPECT_EQ(0u, Point(i)->undoRefs);
    }
    EXPECT_EQ(0, ModelFileRemaining()) << "the section is read to its end";
  }
}

TEST_F(ReadSections, FilesBeforeVersion11HoldPointsAsFloats) {
  Bytes b;
  b.OldVrtx(0xFF, {2.5, -1, 4}).OldVrtx(0x40, {0, 0, 0.5});
  Load(b, 10, 2, 0);
  ASSERT_EQ(1, ReadAllVrtx());
  EXPECT_TRUE(Near({2.5, -1, 4}, Point(0)->pos));
  EXPECT_TRUE(Near({0, 0, 0.5}, Point(1)->pos));
  EXPECT_EQ(0x7A, Point(0)->flags);
  EXPECT_EQ(0x40, Point(1)->flags);
  EXPECT_EQ(0, ModelFileRemaining());
}

// ---- planes ---------------------------------------------------------------------------------

TEST_F(ReadSections, TwoEqualPlaneRecordsGiveOnePlaneAtTwoIndicesWithTheLaterValues) {
  ClearedModel();
  Bytes b;
  b.Plane(0x00, {0, 0, 1, -2}, {0, 0, 2});
  b.Plane(0x10, {0, 0, 1, -2}, {5, 6, 2}, {0, 1, 0});
  b.Plane(0x00, {1, 0, 0, -3}, {3, 0, 0}, {0, 1, 0});
  Load(b, 14, 0, 3);
  int32_t before = LiveCounters[kCountPlane];
  ASSERT_EQ(1, ReadAllPlane());
  EXPECT_EQ(PlaneAt(0), PlaneAt(1));
  EXPECT_NE(PlaneAt(0), PlaneAt(2));
  EXPECT_EQ(before + 2, LiveCounters[kCountPlane]);
  EXPECT_EQ(PlaneAt(1), IndexToAddr(kCountPlane, 0)) << "references to either index meet";
  PLANE* p = PlaneAt(0);
  EXPECT_EQ(0x10, p->flags);
  EXPECT_TRUE(Near({5, 6, 2}, p->origin));
  EXPECT_TRUE(Near({0, 1, 0}, p->uAxis));
  EXPECT_TRUE(Near({0, 0, 1}, p->normal));
  EXPECT_EQ(-2, p->eq.d);
  EXPECT_EQ(0, p->viewStamp);
  EXPECT_EQ(0, p->refs) << "the polygons add their references";
  EXPECT_TRUE(Near({0, 1, 0}, PlaneAt(2)->uAxis));
  EXPECT_EQ(0, ModelFileRemaining());
}

TEST_F(ReadSections, FlaggedRecordsBecomeTheSpecialPlanesAndASecondIsReported) {
  struct Case {
    const char* what;
    int flags;
    PlaneEq eq;
    PLANE** special;  // the special plane it becomes, or null
  } cases[] = {
      {"axis flag, x normal", 0x80, {1, 0, 0, 0}, &YZPlane},
      {"axis flag, y normal", 0x80, {0, 1, 0, 0}, &ZXPlane},
      {"axis flag, z normal", 0x80, {0, 0, 1, 0}, nullptr},
      {"base flag", 0x08, {0, 0, 1, 0}, &BasePlane},
      {"hyper flag", 0x04, {0, 0, 0, 0}, &HyperPlane},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearedModel();
    Load(Bytes().Plane(c.flags, c.eq), 14, 0, 1);
    ASSERT_EQ(1, ReadAllPlane());
    for (PLANE** s : {&YZPlane, &ZXPlane, &BasePlane, &HyperPlane})
      EXPECT_EQ(s == c.special ? PlaneAt(0) : nullptr, *s);
  }
  // A second base plane: reported (kind 16 at place 25), the first stays, the second is an
  // ordinary plane of the table.
  ClearedModel();
  Load(Bytes().Plane(0x08, {0, 0, 1, 0}).Plane(0x08, {0, 0, 1, -4}), 14, 0, 2);
  TakeTraceText();
  ASSERT_EQ(1, ReadAllPlane());
  EXPECT_EQ(PlaneAt(0), BasePlane);
  EXPECT_NE(PlaneAt(0), PlaneAt(1));
  EXPECT_EQ(-4, PlaneAt(1)->eq.d);
  std::string trace = TakeTraceText();  // the place text of the test strings is cut
  EXPECT_NE(std::string::npos, trace.find("Error:m9564ppp")) << trace;
  EXPECT_NE(std::string::npos, trace.find(" at m9535\r\n")) << trace;
}

TEST_F(ReadSections, NamesFollowFlaggedRecordsOfModelFilesOnly) {
  ClearedModel();
  Bytes b;
  b.Plane(0x02, {0, 0, 1, 0}).Name("Base");
  b.Plane(0x02, {0, 0, 1, -1}).Name("base");
  b.Plane(0x02, {0, 0, 1, -2}).Name("");
  Load(b, 14, 0, 3);
  ASSERT_EQ(1, ReadAllPlane());
  EXPECT_EQ(PlaneAt(0), BasePlane) << "named exactly Base";
  EXPECT_STREQ("Base", PlaneNameOf(PlaneAt(0)));
  EXPECT_STREQ("base", PlaneNameOf(PlaneAt(1)));
  EXPECT_EQ(0, ModelFileRemaining());

  // A library element never carries names: the flag is kept, nothing more is read.
  ClearedModel();
  LoadMode = kLoadModeLibElem;
  Load(Bytes().Plane(0x02, {0, 0, 1, -1}).Plane(0x00, {0, 1, 0, -1}), 14, 0, 2);
  ASSERT_EQ(1, ReadAllPlane());
  EXPECT_EQ(nullptr, PlaneNameOf(PlaneAt(0)));
  EXPECT_EQ(0x02, PlaneAt(0)->flags);
  EXPECT_EQ(-1, PlaneAt(1)->eq.d);
  EXPECT_EQ(nullptr, NamedPlanes);
}

TEST_F(ReadSections, OldPlaneRecordsByVersion) {
  // Version 3: a member list follows each record; the plane takes the members and one
  // reference for each.
  ClearedModel();
  Bytes v3;
  v3.OldPlane(0x00, {0, 0, 1, -1}, {0, 0, 1});
  v3.I32(2).Ref(0x0C, 0).Ref(0x8C, 1);
  Load(v3, 3, 0, 1, 2);
  ASSERT_EQ(1, ReadAllPlane());
  PLANE* p = PlaneAt(0);
  EXPECT_EQ(2, p->refs);
  EXPECT_EQ(2, CountLinks(p->members));
  EXPECT_TRUE(FindLink(p->members, IndexTables[kCountPoly].nodes[0]));
  EXPECT_TRUE(FindLink(p->members, IndexTables[kCountPoly].nodes[1]));
  EXPECT_TRUE(Near({0, 0, 1}, p->origin));
  EXPECT_EQ(0, ModelFileRemaining());

  // Version 4: neither member lists nor names.
  ClearedModel();
  Load(Bytes().OldPlane(0x02, {0, 0, 1, -1}).OldPlane(0x00, {1, 0, 0, -1}), 4, 0, 2);
  ASSERT_EQ(1, ReadAllPlane());
  EXPECT_EQ(nullptr, PlaneNameOf(PlaneAt(0)));
  EXPECT_EQ(-1, PlaneAt(1)->eq.d);

  // Versions 5 to 10: names and special planes as in the current layout.
  ClearedModel();
  Load(Bytes().OldPlane(0x02 | 0x80, {1, 0, 0, 0}).Name("West"), 10, 0, 1);
  ASSERT_EQ(1, ReadAllPlane());
  EXPECT_STREQ("West", PlaneNameOf(PlaneAt(0)));
  EXPECT_EQ(PlaneAt(0), YZPlane);
  EXPECT_EQ(0, ModelFileRemaining());
}

// ---- damaged sections -------------------------------------------------------------------------

struct DamageCase {
  const char* what;
  int version;
  bool planes;  // the plane section, else the vertex section
  int32_t count;
  Bytes bytes;
  const char* caption;
  const char* text;
};

TEST_F(ReadSections, DamagedSectionsAreRefusedWithAMessageAndChangeNothing) {
  const double notANumber = nan("");
  const DamageCase cases[] = {
      {"points beyond the file", 14, false, 3, Bytes().U8(0).F64(1).F64(2).F64(3), "m9008",
       "m9114"},
      {"a negative point count", 14, false, -1, Bytes(), "m9008", "m9114"},
      {"a huge point count", 14, false, 0x7FFFFFFF, Bytes().U8(0), "m9008", "m9114"},
      {"old points beyond the file", 10, false, 2, Bytes().U8(0).F32(1).F32(2).F32(3),
       "m9008", "m9114"},
      {"a coordinate that is not a number", 14, false, 1, Bytes().U8(0).F64(1).F64(notANumber).F64(3),
       "m9008", "m9115"},
      {"a coordinate far out of range", 14, false, 1, Bytes().U8(0).F64(1e300).F64(0).F64(0),
       "m9008", "m9115"},
      {"planes beyond the file", 14, true, 2, Bytes().Plane(0, {0, 0, 1, -1}), "m9008",
       "m9114"},
      {"a negative plane count", 14, true, -5, Bytes(), "m9008", "m9114"},
      {"a plane offset that is infinite", 14, true, 1, Bytes().Plane(0, {0, 0, 1, INFINITY}),
       "m9008", "m9115"},
      {"a name longer than 259", 14, true, 2,
       Bytes().Plane(0, {0, 0, 1, -1}).Plane(0x02, {0, 0, 1, -2}).I32(260).Text(
           std::string(260, 'n')),
       "m9310", "m9290"},
      {"a negative name length", 14, true, 1, Bytes().Plane(0x02, {0, 0, 1, -2}).I32(-3),
       "m9008", "m9114"},
      {"a name beyond the file", 14, true, 1,
       Bytes().Plane(0x02, {0, 0, 1, -2}).I32(200).Text("short"), "m9008", "m9114"},
      {"an old name beyond the file", 7, true, 1,
       Bytes().OldPlane(0x02, {0, 0, 1, -2}).I32(40).Text("short"), "m9008", "m9114"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel();
    ResetModelGlobals();
    AddPlaneName(BasePlane, "Ground");
    Load(c.bytes, c.version, c.planes ? 0 : c.count, c.planes ? c.count : 0);
    std::vector<Vec3> points;
    bool prepared = IndexTables[c.planes ? kCountPlane : kCountVrtx].nodes != nullptr;
    for (int32_t i = 0; prepared && !c.planes && i < c.count; ++i)
      points.push_back(Point(i)->pos);
    ModelState before = ModelState::Take();
    BoxRecorder boxes;
    EXPECT_EQ(0, c.planes ? ReadAllPlane() : ReadAllVrtx());
    ASSERT_EQ(1u, boxes.boxes.size()) << "one message, no short-read box";
    EXPECT_EQ(c.caption, boxes.boxes[0].caption);
    EXPECT_EQ(c.text, boxes.boxes[0].text);
    EXPECT_TRUE(before == ModelState::Take()) << "the model is as it was";
    for (size_t i = 0; i < points.size(); ++i) EXPECT_TRUE(Near(points[i], Point((int)i)->pos));
    for (int32_t i = 0; prepared && c.planes && i < c.count; ++i)
      EXPECT_EQ(nullptr, PlaneAt(i));
    EXPECT_FALSE(ModelReadFailed());
  }
}

TEST_F(ReadSections, HeaderCountsAreCheckedAgainstTheRestOfTheFileBeforeAllocating) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int32_t>> counts;
    size_t fileBytes;
    bool sound;
  } cases[] = {
      {"nothing counted in an empty file", {}, 0, true},
      {"two points and a plane in 155 bytes", {{kCountVrtx, 2}, {kCountPlane, 1}}, 155, true},
      {"a huge point count", {{kCountVrtx, 0x7FFFFFFF}}, 155, false},
      {"a negative polygon count", {{kCountPoly, -1}}, 155, false},
      {"a negative count of a type without records", {{kCountEdge, -2}}, 155, false},
      {"list cells beyond the file's bytes", {{kCountLink, 156}}, 155, false},
      {"origins without parcels or buildings", {{kCountOrigo, 1}}, 155, false},
      {"an origin for a building", {{kCountOrigo, 1}, {kCountBuild, 1}}, 155, true},
      {"objects beyond the file", {{kCountObjct, 2}}, 155, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseFile();
    WriteWholeFile(scratch.File("h.kxm"), std::string(c.fileBytes, '\0'));
    SetModelFile(OpenModelFileHandle(scratch.File("h.kxm").c_str()));
    memset(LoadCounts, 0, sizeof LoadCounts);
    for (auto& tc : c.counts) LoadCounts[tc.first] = tc.second;
    BoxRecorder boxes;
    EXPECT_EQ(c.sound ? 1 : 0, CheckLoadCounts());
    if (c.sound) {
      EXPECT_TRUE(boxes.boxes.empty());
    } else {
      ExpectDamaged(boxes, "m9114");
    }
  }
}

TEST_F(ReadSections, AShortReadAnsweredWithCancelStoresNothing) {
  // A version 3 member list that claims more references than the file holds: the count is
  // found damaged before any reference is read, and the section is refused.
  ResetModel();
  ResetModelGlobals();
  Bytes b;
  b.OldPlane(0x00, {0, 0, 1, -1}).I32(3).U8(0x0C).I32(0);
  Load(b, 3, 0, 1, 1);
  ModelState before = ModelState::Take();
  BoxRecorder boxes({IDCANCEL});
  EXPECT_EQ(0, ReadAllPlane());
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9008", boxes.boxes[0].caption);
  EXPECT_EQ("m9007", boxes.boxes[0].text);
  EXPECT_TRUE(before == ModelState::Take());
  EXPECT_EQ(nullptr, PlaneAt(0));
  ClearModelFileErrors();

  // A file that cannot be read at all (opened for writing only): the size fits, the read
  // fails, and after Cancel the prepared points keep their values.
  Bytes points;
  points.U8(0).F64(1).F64(2).F64(3);
  Load(points, 14, 1, 0);
  CloseFile();
  HANDLE writeOnly = CreateFileA(scratch.File("m.kxm").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, writeOnly);
  SetModelFile((int32_t)(intptr_t)writeOnly);
  ASSERT_EQ(25, ModelFileRemaining());
  Point(0)->pos = Vec3{9, 9, 9};
  BoxRecorder cancel({IDCANCEL});
  EXPECT_EQ(0, ReadAllVrtx());
  ASSERT_EQ(1u, cancel.boxes.size());
  EXPECT_EQ("m9003", cancel.boxes[0].text);
  EXPECT_TRUE(Near({9, 9, 9}, Point(0)->pos));
  EXPECT_TRUE(ModelReadFailed());
}

TEST_F(ReadSections, TheDumpBitTracesThePointsAndThePlaneTable) {
  ClearedModel();
  uint32_t oldMask = SetTraceMask(0xFFFFFFFF);
  ModelTraceMask = 0x08000000;
  Load(Bytes().U8(0x02).F64(1).F64(2).F64(3), 14, 1, 0);
  TakeTraceText();
  ASSERT_EQ(1, ReadAllVrtx());
  Load(Bytes().Plane(0x80, {1, 0, 0, 0}), 14, 0, 1);
  ASSERT_EQ(1, ReadAllPlane());
  std::string trace = TakeTraceText();
  ModelTraceMask = 0;
  SetTraceMask(oldMask);
  EXPECT_NE(std::string::npos, trace.find("TraceAllVrtx (TypeCnt[M_VRTX]=1)")) << trace;
  EXPECT_NE(std::string::npos, trace.find("(    1.0000,    2.0000,    3.0000) a: 2 cnt=0"))
      << trace;
  EXPECT_NE(std::string::npos, trace.find("ReadAllPlane (TypeCnt[M_PLANE]=1)")) << trace;
  EXPECT_NE(std::string::npos, trace.find("(    1.0000,    0.0000,    0.0000,    0.0000) a:80"))
      << trace;
}

}  // namespace
