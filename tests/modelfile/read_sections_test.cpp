// Reading the vertex and plane sections from bytes built here: points with their positions,
// masked flags and empty shares, in the current and the old float layouts; planes found
// through the hash (two equal records give one plane at two indices) and the special planes
// with a second one reported; header counts checked against the file; the dump trace. (The
// plane names, old member lists and damaged sections, which look at the tools' named planes
// too, are in read_plane_names_test.cpp.)
#include "tests/modelfile/read_sections_env.h"

#include <math.h>

using namespace model_test;
using namespace model_file_test;
using namespace read_sections_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Env);

class ReadSections : public ReadSectionsOn<LowerFileTest, store_test::ResetModel> {};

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
