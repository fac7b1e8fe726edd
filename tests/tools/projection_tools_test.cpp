// The projection tools of tool code 22: DefProject with nothing selected sweeps the profile onto
// the working plane (side faces, with CapEnds the profile and its projection as end faces, the
// projection kept as the active constructor); an open profile suspends CapEnds and gets no end
// faces, and CapEnds comes back afterwards; Project refuses an empty selection; a direction
// shorter than the tolerance shows no preview; other sub-tools answer 0.
#include "tests/tools/tool_builders_fixture.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new model_test::Environment(
    tool_builders_test::StringsWith({8050, 8051, 8052, 8053, 8054, 8055})));

POLY* Profile(bool closed) {
  POLY* p = MakePoly({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}});
  if (closed) p->attr |= kPolyClosed;
  FitPolyPlane(p, 0);
  return p;
}

class ProjectionTools : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    CurMainTool = kMainObject;
    CurSubTool = kSubToolProjectSurf;
    SetCurPlane(BasePlane);
    TempPoly = nullptr;
    CapEnds = 1;
    EnableItem(4968);
  }
  void TearDown() override {
    TempPoly = nullptr;
    CapEnds = 1;
    BuildersTest::TearDown();
  }
  // DefProject from the given profile with nothing selected, down by 2.
  void SweepDown(POLY* profile) {
    ProjectionState = ProjectionStateRecord{};
    ProjectionState.planeMode = 1;
    ReturnedPoly = profile;
    ASSERT_EQ(ProjectTool(RET, 1), 1);
    CurrentPoint.point = {0, 0, 2};
    ASSERT_EQ(ProjectTool(DEF, kClickLeft), 1);
    CurrentPoint.point = {0, 0, 0};
    ProjectTool(MOV, 0);
    EXPECT_NE(ProjectionState.preview, nullptr);
    EXPECT_EQ(ProjectTool(DEF, kClickLeft), 0);
    EXPECT_EQ(ProjectTool(END, 0), 1);
  }
};

struct SweepCase {
  const char* name;
  bool closed;
  int faces;
};

class DefProjectSweeps : public ProjectionTools, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(DefProjectSweeps, OntoTheWorkingPlaneWhenNothingIsSelected) {
  const SweepCase& c = GetParam();
  SweepDown(Profile(c.closed));
  EXPECT_EQ(CapEnds, 1);  // back after a suspension
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  std::vector<POLY*> faces = PolysOf(objects[0]);
  EXPECT_EQ((int)faces.size(), c.faces);
  int atFloor = 0;
  for (POLY* f : faces) {
    ASSERT_NE(f->plane, nullptr);
    bool all = true;
    for (const Vec3& v : Points(f)) all = all && v.z == 0;
    atFloor += all;
  }
  EXPECT_EQ(atFloor, c.closed ? 1 : 0);
  // the projection stays as the active constructor on the working plane
  ASSERT_NE(CnstrHead.child, nullptr);
  POLY* outline = static_cast<CNSTR*>(CnstrHead.child)->chain;
  EXPECT_EQ(CurPoly, outline);
  for (const Vec3& v : Points(outline)) EXPECT_EQ(v.z, 0);
  EXPECT_EQ(TempPoly, nullptr);  // the drawn profile is removed
}

const SweepCase kSweeps[] = {
    {"ClosedWithEnds", true, 6},
    {"OpenWithoutEnds", false, 3},
};
INSTANTIATE_TEST_SUITE_P(Sweeps, DefProjectSweeps, ::testing::ValuesIn(kSweeps),
                         [](const ::testing::TestParamInfo<SweepCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(ProjectionTools, WithoutCapEndsOnlyTheSideFacesAreMade) {
  CapEnds = 0;
  SweepDown(Profile(true));
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(PolysOf(objects[0]).size(), 4u);
  EXPECT_EQ(CapEnds, 0);
}

TEST_F(ProjectionTools, AnOpenProfileSuspendsCapEndsWhileTheToolRuns) {
  ProjectionState = ProjectionStateRecord{};
  ProjectionState.planeMode = 1;
  ReturnedPoly = Profile(false);
  ASSERT_EQ(ProjectTool(RET, 1), 1);
  EXPECT_EQ(CapEnds, 0);
  EXPECT_EQ(ProjectTool(ESC, 0), 0);
  EXPECT_EQ(CapEnds, 1);
  EXPECT_EQ(TempPoly, nullptr);
}

TEST_F(ProjectionTools, AShortDirectionShowsNoPreview) {
  ProjectionState = ProjectionStateRecord{};
  ProjectionState.planeMode = 1;
  ReturnedPoly = Profile(true);
  ASSERT_EQ(ProjectTool(RET, 1), 1);
  CurrentPoint.point = {0, 0, 2};
  ProjectTool(DEF, kClickLeft);
  CurrentPoint.point = {0, 0, 2 - 1e-6};
  ProjectTool(MOV, 0);
  EXPECT_EQ(ProjectionState.preview, nullptr);
  EXPECT_EQ(ProjectTool(ASK, HLP), kPromptProject + 2);
  EXPECT_EQ(ProjectTool(ESC, 0), 0);
}

TEST_F(ProjectionTools, ProjectRefusesAnEmptySelectionAndOtherCommandsAnswerZero) {
  CurSubTool = kSubToolSelProject;
  BoxRecorder boxes;
  EXPECT_EQ(ProjectTool(INI, 0), 0);
  ASSERT_EQ(Shown(boxes).size(), 1u);
  EXPECT_EQ(Shown(boxes)[0], "m9200|m9201");
  CurSubTool = 4481;  // the roof cutting, not a projection
  EXPECT_EQ(ProjectTool(ASK, HLP), 0);
}

}  // namespace
