// The Adjust tool: with nothing selected it does not start (warning 9200/9201); a usable
// displacement in the wall's plane stretches the picked wall face up to the selected roof and
// the replacement is one undo step; a displacement across the plane, or one shorter than the
// tolerance, gives no preview and leaves the face in its place unchanged; a polygon drawn for
// the tool stays in the model as a constructor when the tool is escaped.
#include "tests/model/builders_test_env.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;

namespace {

const UndoRecordingHooks kRecordingHooks = UndoHooks;

std::string AdjustStrings() {
  std::string s = builders_test::StringSource();
  for (int n = 8045; n <= 8048; ++n) AddPlaceholderText(&s, n);
  return s;
}
class AdjustEnvironment : public model_test::Environment {
 public:
  AdjustEnvironment() : model_test::Environment(AdjustStrings()) {}
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new AdjustEnvironment);

const std::string kWallCorners = "(0 0 0)(4 0 0)(4 0 2)(0 0 2)";
std::string Corners(const POLY* p) {
  std::string out;
  char text[96];
  for (const Vec3& v : Points(p)) {
    snprintf(text, sizeof text, "(%g %g %g)", v.x, v.y, v.z);
    out += text;
  }
  return out;
}

POLY* Face(std::initializer_list<Vec3> points) {
  POLY* p = MakePoly(points);
  p->attr |= kPolyClosed;
  FitPolyPlane(p, 0);
  return p;
}

class AdjustTool : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    SetCurPlane(BasePlane);
    PressPanelItem(kItemShowSelected);
    // the wall 4 wide and 2 high in the plane y = 0, and a roof rising from 3 to 5 across it
    WALL* w = NewWall();
    wallFace = Face({{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}});
    AdoptPolys(w, wallFace);
    RegisterAndLink(w);
    wall = w;
    ROOF* r = NewRoof();
    roofFace = Face({{-1, -2, 2.5}, {5, -2, 5.5}, {5, 2, 5.5}, {-1, 2, 2.5}});
    AdoptPolys(r, roofFace);
    RegisterAndLink(r);
    roof = r;
    RubberState = 0;
    TempPoly = nullptr;
  }
  void TearDown() override {
    TempPoly = nullptr;
    ReleasePanelItem(kItemShowSelected);
    BuildersTest::TearDown();
  }
  void Record() {
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    UndoHooks = kRecordingHooks;
  }
  // The wall face handed back by the polygon input (picked: part of the model), then the base
  // and end clicks; the answer of the end click.
  int Run(const Vec3& base, const Vec3& end) {
    wallFace->state |= kStateMark;
    ReturnedPoly = wallFace;
    EXPECT_EQ(Adjust(RET, 1), 1);
    EXPECT_EQ(RubberState, 1);
    CurrentPoint.point = base;
    EXPECT_EQ(Adjust(DEF, kClickLeft), 1);
    CurrentPoint.point = end;
    Adjust(MOV, 0);
    return Adjust(DEF, kClickLeft);
  }
  Node* wall = nullptr;
  Node* roof = nullptr;
  POLY* wallFace = nullptr;
  POLY* roofFace = nullptr;
};

TEST_F(AdjustTool, WithNothingSelectedTheToolDoesNotStart) {
  BoxRecorder boxes;
  EXPECT_EQ(Adjust(INI, 0), 0);
  EXPECT_EQ(RubberState, -1);
  ASSERT_EQ(Shown(boxes).size(), 1u);
  EXPECT_EQ(Shown(boxes)[0], "m9200|m9201");
  EXPECT_EQ(Adjust(ASK, HLP), kPromptAdjustNoFaces);
}

TEST_F(AdjustTool, AUsableDisplacementStretchesTheFaceToTheRoofAsOneUndoStep) {
  SelectElem(roof);
  Record();
  EXPECT_EQ(Run({2, 0, 1}, {2, 0, 1.5}), 0);  // the end click finishes
  EXPECT_EQ(Adjust(ASK, HLP), kPromptAdjust + 2);
  EXPECT_EQ(Adjust(END, 0), 1);
  CloseUndoStep();
  std::vector<POLY*> faces = PolysOf(wall);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_NE(faces[0], wallFace);
  std::vector<Vec3> got = Points(faces[0]);
  ASSERT_EQ(got.size(), 4u);
  double top = 0;
  for (const Vec3& v : got) top = fmax(top, v.z);
  EXPECT_NEAR(top, 5, 1e-9);
  EXPECT_EQ(SelPolyHead, nullptr);
  EXPECT_EQ(Undo.steps, 1);
  UndoStep();
  faces = PolysOf(wall);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0], wallFace);
  EXPECT_EQ(Corners(wallFace), kWallCorners);
  ClearUndoRedo();
  Undo.levels = 0;
  Undo.recording = 0;
}

struct UnusableCase {
  const char* name;
  Vec3 end;
};

class AdjustUnusable : public AdjustTool, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(AdjustUnusable, GivesNoPreviewAndLeavesThePolygonInItsPlace) {
  SelectElem(roof);
  Record();
  std::vector<int32_t> before = Counters();
  EXPECT_EQ(Run({2, 0, 1}, GetParam().end), 0);
  EXPECT_EQ(Adjust(END, 0), 1);
  CloseUndoStep();
  std::vector<POLY*> faces = PolysOf(wall);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0], wallFace);  // not replaced by nothing
  EXPECT_EQ(Corners(wallFace), kWallCorners);
  EXPECT_EQ(Counters(), before);
  EXPECT_EQ(Undo.steps, 0);
  ClearUndoRedo();
  Undo.levels = 0;
  Undo.recording = 0;
}

const UnusableCase kUnusable[] = {
    {"AcrossThePlane", {2, 1, 1}},
    {"Slanted", {2, 0.5, 1.5}},
    {"ShorterThanTheTolerance", {2, 0, 1.000001}},
};
INSTANTIATE_TEST_SUITE_P(Displacements, AdjustUnusable, ::testing::ValuesIn(kUnusable),
                         [](const ::testing::TestParamInfo<UnusableCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(AdjustTool, TheUnusableDisplacementShowsNoPreview) {
  SelectElem(roof);
  wallFace->state |= kStateMark;
  ReturnedPoly = wallFace;
  ASSERT_EQ(Adjust(RET, 1), 1);
  CurrentPoint.point = {2, 0, 1};
  Adjust(DEF, kClickLeft);
  CurrentPoint.point = {2, 1, 1};
  Adjust(MOV, 0);
  EXPECT_EQ(Adjust(ASK, HLP), kPromptAdjust + 2);
  std::vector<int32_t> before = Counters();
  CurrentPoint.point = {2, 0, 1.5};
  Adjust(MOV, 0);  // a usable one makes a preview polygon
  EXPECT_EQ(Counters()[kCountPoly], before[kCountPoly] + 1);
  CurrentPoint.point = {2, 1, 1};
  Adjust(MOV, 0);
  EXPECT_EQ(Counters()[kCountPoly], before[kCountPoly]);
  EXPECT_EQ(Adjust(ESC, 0), 0);
  EXPECT_EQ(PolysOf(wall)[0], wallFace);
}

TEST_F(AdjustTool, ADrawnPolygonStaysAsAConstructorWhenTheToolIsEscaped) {
  SelectElem(roof);
  POLY* drawn = Face({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
  ReturnedPoly = drawn;
  ASSERT_EQ(Adjust(RET, 1), 1);
  EXPECT_EQ(CurPlane, drawn->plane);  // the polygon's plane is the working plane meanwhile
  EXPECT_EQ(Adjust(ESC, 0), 0);
  EXPECT_EQ(CurPlane, BasePlane);
  ASSERT_NE(CnstrHead.child, nullptr);
  EXPECT_EQ(static_cast<CNSTR*>(CnstrHead.child)->chain, drawn);
}

}  // namespace
