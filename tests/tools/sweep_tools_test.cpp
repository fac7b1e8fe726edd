// The sweep tools' building steps: the revolution's step and full-turn rules, caps and helix
// rise; the path sweep along open and closed paths with and without end faces, a path too short
// to sweep; the girder profiles' exact outlines, swept in girder mode; profiles joined and split,
// and paths aligned to their profile. Every element built passes the model check.
#include "tests/tools/sweep_test_fixture.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;
using namespace sweep_test;

namespace {

class Environment : public model_test::Environment {
 public:
  Environment()
      : model_test::Environment(builders_test::StringSource() + "9442 \"m9442\"\n9443 \"m9443\"\n") {}
};

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const double kPi = 3.14159265358979323846;

class SweepTools : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    CurMainTool = kMainSolid;
    CapEnds = 0;
    SweepSolid = 0;
    SweepEndMode = 0;
  }
  void TearDown() override {
    CapEnds = 0;
    BuildersTest::TearDown();
  }
};

// ---- revolution ----------------------------------------------------------------------------------

TEST(RevolutionRules, TheStepCountIsTheNearestWholeNumberOfStepsOrTheNextAbove) {
  struct Case {
    double degrees;
    int perTurn, reduce, steps;
  };
  const Case cases[] = {
      {100, 8, 1, 2}, {100, 8, 0, 3}, {360, 8, 1, 8}, {350, 8, 1, 8}, {10, 8, 1, 1},
      {200, 6, 1, 3}, {200, 6, 0, 4}, {90, 4, 1, 1},  {135, 8, 1, 3}, {720, 8, 1, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_EQ(RevolutionSteps(c.degrees * kPi / 180, c.perTurn, c.reduce), c.steps);
  }
  // 100 degrees at 8 steps a turn snaps to 90 degrees
  EXPECT_NEAR(RevolutionSteps(100 * kPi / 180, 8, 1) * 2 * kPi / 8, kPi / 2, 1e-12);
}

TEST(RevolutionRules, AWholeTurnWithoutShiftIsAFullTurn) {
  EXPECT_TRUE(IsFullTurn(2 * kPi, 0));
  EXPECT_TRUE(IsFullTurn(-2 * kPi, 0));
  EXPECT_TRUE(IsFullTurn(2 * kPi + 5e-6, 1e-6));
  EXPECT_FALSE(IsFullTurn(2 * kPi, 0.5));
  EXPECT_FALSE(IsFullTurn(kPi, 0));
}

TEST(RevolutionRules, TheCursorAngleRunsRoundAndTheSenseFollowsTheCrossingOfTheRadialAxis) {
  Vec3 centre = {0, 0, 0}, radial = {1, 0, 0}, third = {0, 1, 0};
  int quadrant = 0, previous = 0, sense = 1;
  struct Step {
    Vec3 cursor;
    double degrees;
    int quadrant, sense;
  };
  const Step steps[] = {
      {{1, 1, 0}, 45, 0, 1},   {{-1, 1, 0}, 135, 1, 1}, {{-1, -1, 0}, 225, 2, 1},
      {{1, -1, 0}, 315, 3, 1}, {{1, 1, 0}, 45, 0, 0},   {{1, -1, 0}, 315, 3, 1},
  };
  for (const Step& s : steps) {
    double angle = RevolutionCursorAngle(&centre, &radial, &third, &s.cursor, &quadrant,
                                         &previous, &sense);
    EXPECT_NEAR(angle * 180 / kPi, s.degrees, 1e-9);
    EXPECT_EQ(quadrant, s.quadrant);
    EXPECT_EQ(sense, s.sense);
  }
}

// The square x 1..2, z 0..1 on the plane y = 0 turned about the z axis.
class Revolution : public SweepTools {
 protected:
  Node* Revolve(int steps, double degrees, double shift, int total, int caps) {
    profile = Working({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}}, {0, 1, 0, 0}, true);
    LineRecord axis = {};
    axis.direction = {0, 0, 1};
    Node* element = BuildRevolution(profile, &axis, steps, degrees * kPi / 180, shift, total,
                                    caps);
    FreePolyNext(profile);
    return element;
  }
  POLY* profile = nullptr;
};

TEST_F(Revolution, FacesAndCapsByAngleAndTheCapSwitch) {
  struct Case {
    int steps;
    double degrees;
    int caps, faces;
  };
  const Case cases[] = {
      {4, 360, 1, 16},  // a full turn makes no caps
      {4, 360, 0, 16},
      {2, 180, 1, 10},
      {2, 180, 0, 8},
      {2, 90, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees + c.caps);
    ResetModel();
    SetUp();
    Node* element = Revolve(c.steps, c.degrees, 0, 0, c.caps);
    ASSERT_NE(element, nullptr);
    std::vector<POLY*> polys = PolysOf(element);
    EXPECT_EQ((int)polys.size(), c.faces);
    for (POLY* p : polys) EXPECT_TRUE(OnItsPlane(p));
    EXPECT_EQ(CheckTrace(), "");
  }
}

TEST_F(Revolution, AFullTurnClosesOnTheFirstCopysPoints) {
  Node* element = Revolve(4, 360, 0, 0, 1);
  ASSERT_NE(element, nullptr);
  int points = 0;
  for (VRTX* v = VrtxHead; v; v = v->next) ++points;
  EXPECT_EQ(points, 16);  // four copies of four points, the last welded onto the first
}

TEST_F(Revolution, AShiftRisesOverTheWholeTurnOrByEachStep) {
  for (int total : {1, 0}) {
    ResetModel();
    SetUp();
    Node* element = Revolve(4, 360, 1.0, total, 1);
    ASSERT_NE(element, nullptr);
    double top = 0;
    for (POLY* p : PolysOf(element))
      for (EDGE* e = p->edges; e; e = e->next) top = fmax(top, e->point->pos.z);
    EXPECT_NEAR(top, total ? 2.0 : 5.0, 1e-9);
    // with a shift it is no full turn: two caps; the warped top and bottom strips of each step
    // are split in two triangles (4 x 2 x 2), the inner and outer strips stay quads (4 x 2)
    EXPECT_EQ(PolysOf(element).size(), 26u);
    EXPECT_EQ(CheckTrace(), "");
  }
}

// ---- path sweep ----------------------------------------------------------------------------------

POLY* SquareProfile() {
  return Working({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {1, 0, 0, 0}, true);
}

TEST_F(SweepTools, AnOpenPathWithCapsMakesAClosedPrism) {
  CapEnds = 1;
  POLY* profile = SquareProfile();
  POLY* path = Working({{0, 0, 0}, {3, 0, 0}}, {0, 0, 1, 0}, false);
  Node* element = BuildPathSweep(profile, path, 0);
  FreePolyNext(path);
  ASSERT_NE(element, nullptr);
  std::vector<POLY*> polys = PolysOf(element);
  EXPECT_EQ(polys.size(), 6u);
  for (POLY* p : polys) EXPECT_TRUE(OnItsPlane(p));
  int points = 0;
  for (VRTX* v = VrtxHead; v; v = v->next) ++points;
  EXPECT_EQ(points, 8);
  EXPECT_EQ(CnstrHead.child, nullptr);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(SweepTools, WithoutCapsTheEndPlacementBecomesTheActiveConstructor) {
  POLY* profile = SquareProfile();
  POLY* path = Working({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, {0, 0, 1, 0}, false);
  Node* element = BuildPathSweep(profile, path, 0);
  FreePolyNext(path);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(PolysOf(element).size(), 8u);  // two segments of four sides
  ASSERT_NE(CnstrHead.child, nullptr);
  std::vector<POLY*> cnstr = PolysOf(CnstrHead.child);
  ASSERT_EQ(cnstr.size(), 1u);
  for (EDGE* e = cnstr[0]->edges; e; e = e->next) EXPECT_NEAR(e->point->pos.y, 2.0, 1e-9);
  ASSERT_NE(ActiveHead, nullptr);
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(SweepTools, AClosedPathMakesOnlySideFacesRoundTheRing) {
  CapEnds = 1;
  POLY* profile = SquareProfile();
  POLY* path =
      Working({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}, {0, 0, 1, 0}, true);
  Node* element = BuildPathSweep(profile, path, 0);
  FreePolyNext(path);
  FreePolyNext(profile);  // a closed path leaves the profile to the caller
  ASSERT_NE(element, nullptr);
  std::vector<POLY*> polys = PolysOf(element);
  EXPECT_EQ(polys.size(), 16u);
  for (POLY* p : polys) EXPECT_TRUE(OnItsPlane(p));
  EXPECT_EQ(CheckTrace(), "");
}

TEST_F(SweepTools, APathOfOnePointEndsWithoutAnElementAndSaysSo) {
  POLY* profile = SquareProfile();
  POLY* path = Working({{0, 0, 0}}, {0, 0, 1, 0}, false);
  BoxRecorder boxes;
  int polys = LiveCounters[kCountPoly];
  EXPECT_EQ(BuildPathSweep(profile, path, 0), nullptr);
  EXPECT_EQ(Shown(boxes), std::vector<std::string>{"m9443|m9442"});
  EXPECT_EQ(LiveCounters[kCountPoly], polys);
  EXPECT_EQ(ModelHead.child, nullptr);
  FreePolyNext(path);
  FreePolyNext(profile);
  EXPECT_EQ(CheckTrace(), "");
}

// ---- girder --------------------------------------------------------------------------------------

TEST(GirderProfiles, EachTypeGivesItsExactOutlines) {
  ResetModel();
  struct Case {
    int type;
    bool closed;
    std::vector<std::vector<std::pair<double, double>>> polys;  // (width, height) points
  };
  const Case cases[] = {
      {kGirderBox, true, {{{0, 0}, {0.2, 0}, {0.2, 0.4}, {0, 0.4}}}},
      {kGirderChannel, false, {{{0, 0.4}, {0, 0}, {0.2, 0}, {0.2, 0.4}}}},
      {kGirderT, false, {{{0.2, 0.4}, {0, 0.4}}, {{0.1, 0}, {0.1, 0.4}}}},
      {kGirderI, false, {{{0, 0.4}, {0.2, 0.4}}, {{0.1, 0}, {0.1, 0.4}}, {{0, 0}, {0.2, 0}}}},
      {kGirderAngle, false, {{{0.2, 0}, {0, 0}, {0, 0.4}}}},
  };
  // width along x, height along z, the profile on y = 1 (origin (5, 1, 2))
  Vec3 origin = {5, 1, 2}, width = {0.2, 0, 0}, height = {0, 0, 0.4};
  PlaneEq plane = {0, 1, 0, -1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    LINK* list = MakeGirderProfiles(c.type, &origin, &width, &height, &plane);
    ASSERT_EQ(CountLinks(list), (int)c.polys.size());
    size_t i = 0;
    for (LINK* cell = list; cell; cell = cell->next, ++i) {
      POLY* p = static_cast<POLY*>(cell->item);
      EXPECT_EQ((p->attr & kPolyClosed) != 0, c.closed);
      ASSERT_NE(p->plane, nullptr);
      EXPECT_EQ(p->plane->eq.b, 1.0);
      ASSERT_EQ(p->count, c.polys[i].size());
      size_t j = 0;
      for (EDGE* e = p->edges; e; e = e->next, ++j) {
        EXPECT_NEAR(e->point->pos.x, 5 + c.polys[i][j].first, 1e-12);
        EXPECT_NEAR(e->point->pos.y, 1, 1e-12);
        EXPECT_NEAR(e->point->pos.z, 2 + c.polys[i][j].second, 1e-12);
      }
    }
    FreeGirderProfiles(&list);
    EXPECT_EQ(list, nullptr);
  }
  EXPECT_EQ(MakeGirderProfiles(5, &origin, &width, &height, &plane), nullptr);
  EXPECT_EQ(LiveCounters[kCountPoly], 0);
}

TEST_F(SweepTools, AnIGirderSweptInGirderModeHasThreeStripsAndNoEndFaces) {
  Vec3 origin = {0, 0, 0}, width = {0, 0.2, 0}, height = {0, 0, 0.4};
  PlaneEq plane = {1, 0, 0, 0};
  LINK* list = MakeGirderProfiles(kGirderI, &origin, &width, &height, &plane);
  int parts = 0;
  POLY* profile = JoinActivePolys(list, &parts);
  FreeGirderProfiles(&list);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(parts, 3);
  EXPECT_EQ(profile->count, 6);
  POLY* path = Working({{0, 0, 0}, {4, 0, 0}}, {0, 0, 1, 0}, false);
  CapEnds = 1;  // girder mode drops the end pieces whatever the switch says
  Node* element = BuildPathSweep(profile, path, 1);
  FreePolyNext(path);
  ASSERT_NE(element, nullptr);
  std::vector<POLY*> polys = PolysOf(element);
  EXPECT_EQ(polys.size(), 3u);
  for (POLY* p : polys) EXPECT_TRUE(OnItsPlane(p));
  EXPECT_EQ(CheckTrace(), "");
}

// ---- profiles and paths --------------------------------------------------------------------------

TEST_F(SweepTools, AJoinedProfileSplitsBackIntoItsParts) {
  POLY* a = Working({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 1, 0}, true);
  POLY* b = Working({{2, 0, 0}, {3, 0, 0}}, {0, 0, 1, 0}, false);
  LINK* list = NewLink();
  list->item = a;
  list->next = NewLink();
  list->next->item = b;
  int parts = 0;
  POLY* joined = JoinActivePolys(list, &parts);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(parts, 2);
  EXPECT_EQ(joined->count, 6);  // the closed part runs back to its start
  POLY* first = nullptr;
  POLY* last = SplitJoinedPoly(joined, &first);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->count, 4);
  EXPECT_EQ(first->edges->point, first->edges->next->next->next->point);
  ASSERT_EQ(first->link, last);
  EXPECT_EQ(last->count, 2);
  EXPECT_EQ(last->edges->point->pos.x, 2);
  FreePolyNext(FreePolyNext(first));
  FreePolyNext(a);
  FreePolyNext(b);
  FreeLinkList(&list);
  EXPECT_EQ(LiveCounters[kCountPoly], 0);
}

TEST_F(SweepTools, APathIsAlignedToItsProfile) {
  POLY* profile = SquareProfile();
  // an open path ending on the profile is reversed
  POLY* open = Working({{3, 0, 0}, {0, 1, 1}}, {0, 0, 1, 0}, false);
  AlignPathToProfile(open, profile);
  EXPECT_EQ(open->edges->point->pos.x, 0);
  // a closed path starts at its first vertex on the profile
  POLY* ring = Working({{3, 0, 0}, {3, 3, 0}, {0, 1, 0}, {0, 0, 5}}, {0, 0, 1, 0}, true);
  AlignPathToProfile(ring, profile);
  EXPECT_EQ(ring->edges->point->pos.y, 1);
  EXPECT_EQ(ring->count, 4);
  // a closed path off the profile's vertices starts where it crosses a profile edge
  POLY* cross = Working({{-1, 0.5, 0}, {1, 0.5, 0}, {1, 3, 0}, {-1, 3, 0}}, {0, 0, 1, 0}, true);
  AlignPathToProfile(cross, profile);
  EXPECT_EQ(cross->count, 5);
  EXPECT_NEAR(cross->edges->point->pos.x, 0, 1e-12);
  EXPECT_NEAR(cross->edges->point->pos.y, 0.5, 1e-12);
  EXPECT_EQ(cross->edges->next->point->pos.x, 1);
  for (POLY* p : {profile, open, ring, cross}) FreePolyNext(p);
}

}  // namespace
