// KX_TEST_USES_DISPLAY
// The rounding tool: picks by the gravity hit (an edge picked on both of its faces is unpicked,
// a corner picked twice likewise), mixed convex and concave picks refused with 9790/9791, a
// lost pick written to the rubber trace; the commit keeps each solid closed and welded with
// its new faces in its own element (also for picks on two bodies), passes the model check and
// is one undo step that gives back the saved model byte for byte; ESC changes nothing; the
// selection taken by a right click with nothing picked, by the two switches; a segment count
// below 1 still rounds; a radius typed before the first right click does not recompute.
#include "tests/modelfile/saved_model_support.h"
#include "tests/tools/round_fixture.h"

#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/gravity_service.h"

#include <set>

using namespace round_test;
using namespace saved_model_test;

namespace {

std::string ToolStrings() {
  std::string s = RoundStrings();
  for (int n : {9003, 9004, 9005, 9008, 9009, 9016, 9087, 9295, 9296, 9297, 9298, 9299, 9300,
                9301, 9302, 9303, 9304, 9305, 9306, 9307, 9309})
    AddPlaceholderText(&s, n);
  return s;
}
class ToolEnvironment : public model_test::Environment {
 public:
  ToolEnvironment() : model_test::Environment(ToolStrings()) {}
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new ToolEnvironment);

const UndoRecordingHooks kRecordingHooks = UndoHooks;

class RoundTool : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    SaveMode = kSaveModeBinary;
    RoundSettings = RoundToolSettings{1.0, 16};
    ResetVRound();
    VRoundState.useEdges = VRoundState.useVertices = 0;
    RubberState = 0;
    CurProc = VRound;
    ASSERT_EQ(VRound(INI, 0), 1);
  }
  void TearDown() override {
    ResetVRound();
    CurProc = nullptr;
    RubberState = 0;
    GravityHit = GravityRecord{0, nullptr, nullptr, nullptr};
    FreeIndexTables();
    SaveMode = kSaveModeBinary;
    BuildersTest::TearDown();
  }
  void Record() {
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    UndoHooks = kRecordingHooks;
  }
  // A left click on the side a-b of the polygon (the hit names the side's start point).
  int ClickEdge(POLY* p, const Vec3& a, const Vec3& b) {
    EDGE* e = SideNode(p, a, b);
    EXPECT_NE(e, nullptr);
    GravityHit = GravityRecord{kGravityEdge, p, e ? e->point : nullptr, nullptr};
    RightButton = 0;
    return VRound(DEF, kClickLeft);
  }
  int ClickVertex(POLY* p, const Vec3& a) {
    EDGE* e = NodeAt(p, a);
    GravityHit = GravityRecord{kGravityPoint, p, e ? e->point : nullptr, nullptr};
    RightButton = 0;
    return VRound(DEF, kClickLeft);
  }
  int RightClickNowhere() {
    GravityHit = GravityRecord{kGravityNone, nullptr, nullptr, nullptr};
    RightButton = 1;
    int answer = VRound(DEF, kClickRight);
    RightButton = 0;
    return answer;
  }
  std::string Bytes() { return SavedModelBytes(scratch, kPartModel); }
  // The face of the solid holding the side a-b other than the given one.
  POLY* OtherFace(const Solid& s, POLY* not_, const Vec3& a, const Vec3& b) {
    for (POLY* p : s.faces)
      if (p != not_ && SideNode(p, a, b)) return p;
    return nullptr;
  }
  POLY* FaceWith(const Solid& s, const Vec3& a, const Vec3& b) { return OtherFace(s, nullptr, a, b); }
  ScratchFolder scratch;
};

TEST_F(RoundTool, PickingAnEdgeOnBothOfItsFacesOrACornerTwiceUnpicksIt) {
  Solid s = Box(10);
  Vec3 a = {0, 0, 10}, b = {10, 0, 10};
  POLY* first = FaceWith(s, a, b);
  POLY* second = OtherFace(s, first, a, b);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ClickEdge(first, a, b), 1);
  EXPECT_EQ(CountRoundPicks(VRoundState.edgePicks), 1);
  EXPECT_EQ(Count(VRoundState.result), 4) << "previewed at once";
  EXPECT_EQ(GravityHit.kind, kGravityNone) << "the hit is cleared";
  EXPECT_EQ(ClickEdge(second, b, a), 1);
  EXPECT_EQ(CountRoundPicks(VRoundState.edgePicks), 0);
  EXPECT_EQ(VRoundState.result, nullptr);
  EXPECT_EQ(ClickVertex(first, a), 1);
  EXPECT_EQ(CountRoundPicks(VRoundState.vertexPicks), 1);
  EXPECT_EQ(ClickVertex(second, a), 1);
  EXPECT_EQ(CountRoundPicks(VRoundState.vertexPicks), 0);
  // a click that hits nothing changes nothing
  GravityHit = GravityRecord{kGravityNone, nullptr, nullptr, nullptr};
  EXPECT_EQ(VRound(DEF, kClickLeft), 1);
  EXPECT_EQ(VRound(ASK, HLP), kPromptVRound);
  EXPECT_EQ(VRound(ASK, TRC), -1);
  EXPECT_STREQ(TraceName, "Round");
}

TEST_F(RoundTool, MixedConvexAndConcavePicksAtAVertexAreRefusedWithTheirMessage) {
  Solid l = Prism({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}, 0, 3);
  BoxRecorder boxes;
  ClickEdge(FaceWith(l, {5, 5, 0}, {5, 5, 3}), {5, 5, 0}, {5, 5, 3});  // concave
  EXPECT_TRUE(boxes.boxes.empty());
  ClickEdge(l.faces[1], {5, 5, 3}, {10, 5, 3});  // convex, at the same top corner
  ASSERT_EQ(Shown(boxes).size(), 1u);
  EXPECT_EQ(Shown(boxes)[0], "m9790|m9791");
  EXPECT_EQ(Count(VRoundState.result), 4) << "one of the two edges is rounded";
}

TEST_F(RoundTool, ALostPickWritesItsTraceLineAndGivesNothing) {
  Solid a = Box(10);
  Solid b = Prism({{20, 0}, {30, 0}, {30, 10}, {20, 10}}, 0, 10);
  std::string path = std::string(GetProgramFolder()) + "rubber.trc";
  DeleteFileA(path.c_str());
  SetRubberTrace(1);
  // a side of the first box named with a face of the second: not an edge of that body
  AddRoundPick(&VRoundState.edgePicks, SideNode(a.faces[1], {0, 0, 10}, {10, 0, 10}), b.faces[1]);
  PointPolygon* result = RoundSelection(&VRoundState.edgePicks, &VRoundState.vertexPicks);
  SetRubberTrace(0);
  EXPECT_EQ(result, nullptr);
  EXPECT_NE(ReadWholeFile(path).find("\r\n elveszett!!!"), std::string::npos);
  DeleteFileA(path.c_str());
}

struct CommitCase {
  const char* name;
  std::vector<std::pair<Vec3, Vec3>> edges;
  std::vector<Vec3> corners;
  int segments;
  int newFaces;
};

class RoundCommit : public RoundTool, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(RoundCommit, KeepsTheSolidClosedPassesTheCheckAndOneUndoGivesTheBytesBack) {
  const CommitCase& c = GetParam();
  RoundSettings.segments = c.segments;
  Solid s = Box(10);
  std::string before = Bytes();
  Record();
  BoxRecorder boxes;
  for (auto& e : c.edges) ClickEdge(FaceWith(s, e.first, e.second), e.first, e.second);
  for (const Vec3& v : c.corners) ClickVertex(FaceWith(s, v, {v.x, v.y, 10 - v.z}), v);
  EXPECT_EQ(Bytes(), before) << "the preview changes nothing";
  EXPECT_EQ(RightClickNowhere(), 0) << "a right click with picks commits";
  EXPECT_EQ(VRound(END, 0), 1);
  CloseUndoStep();
  EXPECT_TRUE(boxes.boxes.empty());
  std::vector<POLY*> polys = PolysOf(s.element);
  EXPECT_EQ((int)polys.size(), 6 + c.newFaces);
  for (POLY* p : s.faces)
    for (POLY* q : polys) EXPECT_NE(p, q) << "every face is replaced";
  EXPECT_EQ(UnsharedSides(s.element), 0) << "closed";
  EXPECT_EQ(CheckTrace(), "");
  // welded: one point per position
  std::set<VRTX*> points;
  std::set<std::vector<long long>> places;
  for (POLY* p : polys)
    for (EDGE* e = p->edges; e; e = e->next) {
      points.insert(e->point);
      places.insert({llround(e->point->pos.x * 1e6), llround(e->point->pos.y * 1e6),
                     llround(e->point->pos.z * 1e6)});
    }
  EXPECT_EQ(points.size(), places.size());
  // the new faces are smoothed
  int smoothed = 0;
  for (POLY* p : polys)
    if (p->count <= 4)
      for (EDGE* e = p->edges; e; e = e->next) smoothed += e->word != 0;
  EXPECT_GT(smoothed, 0);
  EXPECT_EQ(Undo.steps, 1);
  UndoStep();
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(PolysOf(s.element), s.faces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundCommit,
    ::testing::Values(
        CommitCase{"one edge", {{{0, 0, 10}, {10, 0, 10}}}, {}, 16, 4},
        CommitCase{"two edges at a corner",
                   {{{0, 0, 10}, {10, 0, 10}}, {{0, 0, 10}, {0, 10, 10}}}, {}, 16, 8},
        CommitCase{"the four top edges",
                   {{{0, 0, 10}, {10, 0, 10}},
                    {{10, 0, 10}, {10, 10, 10}},
                    {{10, 10, 10}, {0, 10, 10}},
                    {{0, 10, 10}, {0, 0, 10}}},
                   {},
                   8,
                   8},
        CommitCase{"a corner with its three edges",
                   {{{0, 0, 0}, {10, 0, 0}}, {{0, 0, 0}, {0, 10, 0}}, {{0, 0, 0}, {0, 0, 10}}},
                   {{0, 0, 0}},
                   16,
                   12 + 60},
        CommitCase{"a segment count of zero", {{{0, 0, 10}, {10, 0, 10}}}, {}, 0, 1}),
    [](const ::testing::TestParamInfo<CommitCase>& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum((unsigned char)ch)) ch = '_';
      return n;
    });

TEST_F(RoundTool, PicksOnTwoBodiesGiveEachItsOwnFacesAndWeldEach) {
  Solid a = Box(10);
  Solid b = Prism({{20, 0}, {30, 0}, {30, 10}, {20, 10}}, 0, 10);
  Record();
  ClickEdge(a.faces[1], {0, 0, 10}, {10, 0, 10});
  ClickEdge(b.faces[1], {20, 0, 10}, {30, 0, 10});
  ClickEdge(b.faces[1], {30, 0, 10}, {30, 10, 10});
  EXPECT_EQ(RightClickNowhere(), 0);
  EXPECT_EQ(VRound(END, 0), 1);
  CloseUndoStep();
  EXPECT_EQ(PolysOf(a.element).size(), 6u + 4);
  EXPECT_EQ(PolysOf(b.element).size(), 6u + 8);
  for (Node* e : {a.element, b.element}) {
    EXPECT_EQ(UnsharedSides(e), 0);
    std::set<VRTX*> points;
    std::set<std::vector<long long>> places;
    for (POLY* p : PolysOf(e))
      for (EDGE* c = p->edges; c; c = c->next) {
        points.insert(c->point);
        places.insert({llround(c->point->pos.x * 1e6), llround(c->point->pos.y * 1e6),
                       llround(c->point->pos.z * 1e6)});
      }
    EXPECT_EQ(points.size(), places.size()) << "welded";
  }
  EXPECT_EQ(CheckTrace(), "");
  EXPECT_EQ(Undo.steps, 1);
}

TEST_F(RoundTool, EscDuringThePreviewChangesNothing) {
  Solid s = Box(10);
  // faces as the solid tools leave them: closed, with no winding flags, which the preview
  // reads but never sets
  for (POLY* p : s.faces) p->attr &= (uint8_t)~(kPolyWindingA | kPolyWindingB);
  std::string before = Bytes();
  std::vector<int32_t> counters = Counters();
  ClickEdge(s.faces[1], {0, 0, 10}, {10, 0, 10});
  ClickVertex(s.faces[1], {10, 10, 10});
  ASSERT_NE(VRoundState.result, nullptr);
  EXPECT_EQ(VRound(ESC, 0), 0);
  EXPECT_EQ(VRoundState.result, nullptr);
  EXPECT_EQ(VRoundState.edgePicks, nullptr);
  EXPECT_EQ(Counters(), counters) << "nothing left behind";
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(PolysOf(s.element), s.faces);
}

TEST_F(RoundTool, ARightClickWithNothingPickedTakesTheSelectionByTheSwitches) {
  Solid s = Box(10);
  SelectElem(s.element);
  // both switches released: nothing to round, the prompt of the second step
  EXPECT_EQ(RightClickNowhere(), 1);
  EXPECT_EQ(VRoundState.step, 1);
  EXPECT_EQ(VRound(ASK, HLP), kPromptVRound + 1);
  EXPECT_EQ(CountRoundPicks(VRoundState.selEdges), 12);
  EXPECT_EQ(CountRoundPicks(VRoundState.selVertices), 8);
  EXPECT_EQ(VRoundState.result, nullptr);
  // the vertices switch: only the corners, as balls without bands
  EXPECT_EQ(Dyn_VRound(kItemVRoundUseVertices, kNotifyPressed, 0), 0);
  EXPECT_EQ(CountRoundPicks(VRoundState.vertexPicks), 8);
  EXPECT_EQ(CountRoundPicks(VRoundState.edgePicks), 0);
  int triangles = 0;
  for (PointPolygon* p = VRoundState.result; p; p = p->next) triangles += p->count == 3;
  EXPECT_EQ(triangles, Count(VRoundState.result));
  EXPECT_GT(triangles, 0);
  // and the edges switch: the twelve bands as well
  Dyn_VRound(kItemVRoundUseEdges, kNotifyPressed, 0);
  int quads = 0;
  for (PointPolygon* p = VRoundState.result; p; p = p->next) quads += p->count == 4;
  EXPECT_EQ(quads, 12 * 4);
  Dyn_VRound(kItemVRoundUseVertices, kNotifyReleased, 0);
  EXPECT_EQ(Count(VRoundState.result), 12 * 4);
}

TEST_F(RoundTool, TheRadiusAndCountFieldsRecomputeOnlyOnceTheToolHasItsInput) {
  Solid s = Box(10);
  char text[kValueTextSize] = "2";
  EXPECT_EQ(Dyn_VRound(kItemVRoundRadius, kNotifySetText, (intptr_t)text), 0);
  EXPECT_EQ(RoundSettings.radius, 2);
  EXPECT_EQ(VRoundState.result, nullptr) << "nothing picked, nothing computed";
  ClickEdge(s.faces[1], {0, 0, 10}, {10, 0, 10});
  EXPECT_EQ(Count(VRoundState.result), 4);
  snprintf(text, sizeof text, "8");
  Dyn_VRound(kItemVRoundCount, kNotifySetText, (intptr_t)text);
  EXPECT_EQ(RoundSettings.segments, 8);
  EXPECT_EQ(Count(VRoundState.result), 4) << "RubberState 0: the preview waits for a pick";
  RubberState = 1;
  Dyn_VRound(kItemVRoundCount, kNotifySetText, (intptr_t)text);
  EXPECT_EQ(Count(VRoundState.result), 2);
  EXPECT_EQ(Dyn_VRound(kItemVRoundCount, kNotifyGetText, (intptr_t)text), 0);
  EXPECT_STREQ(text, "  8");
  EXPECT_EQ(Dyn_VRound(kItemVRoundCount, kNotifyWidestText, (intptr_t)text), 0);
  EXPECT_STREQ(text, "999");
  EXPECT_EQ(Dyn_VRound(kItemVRoundRadiusLabel, 7, 0), 7);
}

}  // namespace
