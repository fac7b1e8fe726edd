// Reading the plane section with the tools' named planes: names follow flagged records of
// model files only, old plane records by version (member lists, names), and damaged sections
// (counts beyond the file, negative counts and lengths, names too long, numbers that are not
// numbers, short reads) refused with their message, leaving the model and its named planes as
// they were.
#include "tests/modelfile/model_file_env.h"
#include "tests/modelfile/read_sections_env.h"

#include <math.h>

using namespace model_test;
using namespace model_file_test;
using namespace read_sections_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Env);

class ReadSections : public ReadSectionsOn<ModelFileTest, model_test::ResetModel> {};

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

}  // namespace
