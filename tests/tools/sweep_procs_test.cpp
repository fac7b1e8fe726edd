// The path sweep and girder tool procedures driven message by message: a drawn open path swept
// into an element with the end placement and the path left as constructors, a placement that
// would run backwards refusing clicks, an escape that leaves nothing behind, a sweep in girder
// mode, and the girder's steps up to the hand-over of its profiles to the sweep.
#include "tests/tools/sweep_test_fixture.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;
using namespace sweep_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

class SweepProcs : public SweepTest {};

TEST_F(SweepProcs, ADrawnPathBuildsTheElementAndLeavesEndAndPathAsConstructors) {
  POLY* input = InputSquare();
  ReturnedPoly = input;
  ASSERT_EQ(Trans(RET, 1), 1);
  EXPECT_NE(TempPoly, nullptr);  // the working copy of the profile
  EXPECT_NE(TempPoly, input);
  EXPECT_EQ(Trans(ASK, HLP), kPromptSweep + 1);
  EXPECT_EQ(Click({0, 0, 0}), 1);
  EXPECT_EQ(Trans(ASK, HLP), kPromptSweep + 2);
  EXPECT_EQ(Click({2, 0, 0}), 1);
  EXPECT_EQ(Click({2, 2, 0}, true), 0);  // a right click places the point and finishes
  EXPECT_EQ(Trans(END, 0), 1);
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(PolysOf(objects[0]).size(), 8u);
  std::vector<Node*> cnstrs = NodesOfKind(&CnstrHead, kKindCnstr);
  EXPECT_EQ(cnstrs.size(), 2u);  // the end placement and the path
  EXPECT_EQ(TempPoly, nullptr);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(SweepProcs, APlacementThatWouldRunBackwardsRefusesClicks) {
  ReturnedPoly = InputSquare();
  ASSERT_EQ(Trans(RET, 1), 1);
  EXPECT_EQ(Click({1, 0.5, 0.5}), 1);
  BoxRecorder boxes;
  CurrentPoint.point = {0.5, 0.5, 0.5};  // back towards the profile
  EXPECT_EQ(Trans(MOV, 0), 0);
  EXPECT_EQ(Trans(DEF, kClickLeft), 1);
  EXPECT_EQ(Shown(boxes), std::vector<std::string>{"beep"});
  CurrentPoint.point = {3, 0.5, 0.5};
  EXPECT_EQ(Trans(MOV, 0), 1);
}

TEST_F(SweepProcs, AnEscapeOrAnEndAfterOnePointLeavesNothingBehind) {
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape);
    int polys = LiveCounters[kCountPoly], points = LiveCounters[kCountVrtx];
    ReturnedPoly = InputSquare();
    ASSERT_EQ(Trans(RET, 1), 1);
    Click({1, 0, 0});
    EXPECT_EQ(Trans(escape ? ESC : END, 0), escape ? 1 : 0);
    EXPECT_EQ(LiveCounters[kCountPoly], polys);
    EXPECT_EQ(LiveCounters[kCountVrtx], points);
    EXPECT_EQ(ModelHead.child, nullptr);
    EXPECT_EQ(TempPoly, nullptr);
  }
}

TEST_F(SweepProcs, InGirderModeTheProfilesAreSweptWithoutEndFaces) {
  Vec3 origin = {0, 0, 0}, width = {0, 0.2, 0}, height = {0, 0, 0.4};
  PlaneEq plane = {1, 0, 0, 0};
  GirderMode = 1;
  GirderProfiles = MakeGirderProfiles(kGirderChannel, &origin, &width, &height, &plane);
  ASSERT_EQ(Trans(INI, 0), 1);
  EXPECT_EQ(Click({0, 0, 0}), 1);
  EXPECT_EQ(Click({3, 0, 0}, true), 0);
  EXPECT_EQ(Trans(END, 0), 1);
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(PolysOf(objects[0]).size(), 3u);  // the channel's three sides
  EXPECT_EQ(CnstrHead.child, nullptr);
  FreeGirderProfiles(&GirderProfiles);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(SweepProcs, TheGirderStepsHandTheProfilesToTheSweep) {
  const int capEnds = 1;
  CapEnds = capEnds;
  GirderProfileType = kGirderI;
  ASSERT_EQ(Girder(INI, 0), 1);
  EXPECT_EQ(CapEnds, 0);
  EXPECT_EQ(GirderMode, 1);
  CurrentPoint.point = {1, 2, 0};
  EXPECT_EQ(Girder(DEF, kClickLeft), 1);
  CurrentPoint.point = {1, 2, 0};  // a width click at the start is ignored
  EXPECT_EQ(Girder(DEF, kClickLeft), 1);
  EXPECT_EQ(RubberState, 1);
  CurrentPoint.point = {1.2, 2, 0};
  EXPECT_EQ(Girder(DEF, kClickLeft), 1);
  EXPECT_EQ(RubberState, 3);
  // the height with a right click builds at once; the sweep's start is queued here
  EndingState = 1;
  PendedCount = 0;
  CurrentPoint.point = {1, 2, 0.4};
  RightButton = 1;
  EXPECT_EQ(Girder(DEF, kClickRight), 1);
  RightButton = 0;
  EndingState = 0;
  ASSERT_EQ(PendedCount, 1);
  EXPECT_EQ(PendedCalls[0].code, kToolSweep);
  PendedCount = 0;
  ASSERT_EQ(CountLinks(GirderProfiles), 3);
  const std::vector<std::vector<Vec3>> expected = {
      {{1, 2, 0.4}, {1.2, 2, 0.4}}, {{1.1, 2, 0}, {1.1, 2, 0.4}}, {{1, 2, 0}, {1.2, 2, 0}}};
  int i = 0;
  for (LINK* c = GirderProfiles; c; c = c->next, ++i) {
    POLY* p = static_cast<POLY*>(c->item);
    ASSERT_EQ(p->count, 2);
    int j = 0;
    for (EDGE* e = p->edges; e; e = e->next, ++j) {
      EXPECT_NEAR(e->point->pos.x, expected[i][j].x, 1e-12);
      EXPECT_NEAR(e->point->pos.y, expected[i][j].y, 1e-12);
      EXPECT_NEAR(e->point->pos.z, expected[i][j].z, 1e-12);
    }
    ASSERT_NE(p->plane, nullptr);
    EXPECT_NEAR(fabs(p->plane->eq.b), 1.0, 1e-12);  // the profile stands across the width
  }
  EXPECT_EQ(Girder(RET, 1), -1);
  EXPECT_EQ(Girder(END, 0), 1);
  EXPECT_EQ(CapEnds, capEnds);
  EXPECT_EQ(GirderMode, 0);
  EXPECT_EQ(GirderProfiles, nullptr);
}

// ---- revolution ------------------------------------------------------------------------------------

class RotProc : public SweepProcs {
 protected:
  void SetUp() override {
    SweepProcs::SetUp();
    PolySideCount = 8;
    RevSettings = RevolutionSettings{{0, 0, 0}, {0, 0, 1}, 2 * kPi, 0, 0};
    for (int item : {kItemRevCentreGiven, kItemRevDirectionGiven, kItemRevAngleGiven})
      ReleasePanelItem(item);
  }
  void TearDown() override {
    Rot(ESC, 0);
    for (int item : {kItemRevCentreGiven, kItemRevDirectionGiven, kItemRevAngleGiven})
      ReleasePanelItem(item);
    SweepProcs::TearDown();
  }
  // The square x 1..2, z 0..1 on y = 0, loose, as the input hands it back.
  POLY* InputProfile() {
    return Working({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}}, {0, 1, 0, 0}, true);
  }
  const double kPi = 3.14159265358979323846;
};

TEST_F(RotProc, WithEverythingGivenTheProfileIsTurnedAtOnceAndTheAngleSnapped) {
  for (int item : {kItemRevCentreGiven, kItemRevDirectionGiven, kItemRevAngleGiven})
    PressPanelItem(item);
  RevSettings.angle = 100 * kPi / 180;
  CapEnds = 1;
  ReturnedPoly = InputProfile();
  EXPECT_EQ(Rot(RET, 1), -1);  // the engine finishes the tool
  EXPECT_NEAR(RevSettings.angle, kPi / 2, 1e-12);
  EXPECT_EQ(Rot(END, 0), 1);
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(PolysOf(objects[0]).size(), 10u);  // two steps of four sides and two caps
  EXPECT_EQ(TempPoly, nullptr);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(RotProc, CentreDirectionAndAngleClickedTurnTheProfileByWholeSteps) {
  ReturnedPoly = InputProfile();
  ASSERT_EQ(Rot(RET, 1), 1);
  EXPECT_EQ(RubberState, 3);
  CurrentPoint.point = {0, 0, 0};
  EXPECT_EQ(Rot(DEF, kClickLeft), 1);
  EXPECT_EQ(RubberState, 4);
  CurrentPoint.point = {0, 0, 2};
  EXPECT_EQ(Rot(DEF, kClickLeft), 1);
  EXPECT_EQ(RubberState, 5);
  EXPECT_NEAR(RevSettings.direction.z, 1, 1e-12);
  CurrentPoint.point = {0.3, 1, 0};  // about 73 degrees: snapped to two steps of 45
  EXPECT_EQ(Rot(MOV, 0), 1);
  EXPECT_NEAR(RevSettings.angle, kPi / 2, 1e-12);
  EXPECT_EQ(Rot(DEF, kClickLeft), 0);
  EXPECT_EQ(Rot(END, 0), 1);
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  std::vector<POLY*> polys = PolysOf(objects[0]);
  EXPECT_EQ(polys.size(), 8u);
  double farthestY = 0;
  for (POLY* p : polys)
    for (EDGE* e = p->edges; e; e = e->next) farthestY = fmax(farthestY, e->point->pos.y);
  EXPECT_NEAR(farthestY, 2, 1e-9);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(RotProc, AnEscapeFreesTheProfileAndTheCopies) {
  int polys = LiveCounters[kCountPoly], points = LiveCounters[kCountVrtx];
  ReturnedPoly = InputProfile();
  ASSERT_EQ(Rot(RET, 1), 1);
  CurrentPoint.point = {0, 0, 0};
  Rot(DEF, kClickLeft);
  CurrentPoint.point = {0, 0, 1};
  Rot(DEF, kClickLeft);
  CurrentPoint.point = {-1, 1, 0};
  Rot(MOV, 0);
  EXPECT_EQ(Rot(ESC, 0), 1);
  EXPECT_EQ(LiveCounters[kCountPoly], polys);
  EXPECT_EQ(LiveCounters[kCountVrtx], points);
  EXPECT_EQ(ModelHead.child, nullptr);
}

}  // namespace
