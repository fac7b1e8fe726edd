// The Sphere tool: face counts and caps for several side counts, axis choices and openings
// (a whole sphere of n x n faces with triangles at the poles, an opening of k steps with or
// without the two half-disc caps), smoothing normals pointing from the centre, the opening's
// snapping and direction by quadrant, a zero-step opening making nothing, and the clicks from
// the centre to the element with CapEnds given back.
#include "tests/model/builders_test_env.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

#include <math.h>

using namespace model_test;
using namespace builders_test;

namespace {

std::string SphereStrings() {
  std::string s = builders_test::StringSource();
  for (int n : {8035, 8036, 8037}) AddPlaceholderText(&s, n);
  return s;
}
class SphereEnvironment : public model_test::Environment {
 public:
  SphereEnvironment() : model_test::Environment(SphereStrings()) {}
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new SphereEnvironment);

const double kPiValue = 3.14159265358979323846;

class SphereTool : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    CurMainTool = kMainObject;
    SetCurPlane(BasePlane);
    for (int id : kToggles) ReleasePanelItem(id);
    SphereState = SphereStateRecord{};
    TempPoly = nullptr;
  }
  void TearDown() override {
    for (int id : kToggles) ReleasePanelItem(id);
    if (TempPoly) DeletePolyQuiet(TempPoly);
    TempPoly = nullptr;
    BuildersTest::TearDown();
  }
  static constexpr int kToggles[] = {kItemSphereRadiusLock, kItemSphereCaps,
                                     kItemSphereAxisInPlane};
};
constexpr int SphereTool::kToggles[];

struct SphereCase {
  const char* name;
  int n;
  bool axisInPlane;
  int steps;       // sweep steps of (2 pi / n) each
  bool caps;
  int faces;       // side faces plus caps
  int triangles;   // at the poles
  int capFaces;    // faces of n + 1 corners
};

class SphereFaces : public SphereTool, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(SphereFaces, CountsCapsAndNormalsFromTheCentre) {
  const SphereCase& c = GetParam();
  Vec3 centre = {1, 2, 3}, equator = {4, 2, 3}, up = {0, 0, 1};
  LineRecord axis;
  Vec3 e1, e2;
  POLY* profile = MakeSphereProfile(&centre, &equator, &up, c.n, c.axisInPlane, &axis, &e1, &e2);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->count, c.n + 1);
  for (EDGE* e = profile->edges; e; e = e->next)
    EXPECT_NEAR(Distance3D(&e->point->pos, &centre), 3, 1e-12);
  // the poles lie on the axis
  Vec3 pole = profile->edges->point->pos, along;
  VecSub(&along, &pole, &centre);
  VecNormalize(&along, &along);
  EXPECT_NEAR(fabs(VecDot(&along, &axis.direction)), 1, 1e-12);
  if (c.axisInPlane)
    EXPECT_NEAR(axis.direction.z, 0, 1e-12);
  else
    EXPECT_NEAR(axis.direction.z, 1, 1e-12);
  POLY* faces = BuildSphereFaces(profile, &axis, &centre, c.steps, c.steps * 2 * kPiValue / c.n,
                                 c.caps);
  FreePolyNext(profile);
  ASSERT_NE(faces, nullptr);
  int count = 0, triangles = 0, capFaces = 0;
  for (POLY* f = faces; f; f = static_cast<POLY*>(f->link)) {
    ++count;
    ASSERT_NE(f->plane, nullptr);
    EXPECT_TRUE(f->attr & kPolyClosed);
    if (f->count == 3) ++triangles;
    if (f->count == c.n + 1) ++capFaces;
    for (EDGE* e = f->edges; e; e = e->next) {
      ASSERT_NE(e->word, 0u);
      Vec3 n, radial;
      UnpackNormal(e->word, &n);
      VecSub(&radial, &e->point->pos, &centre);
      VecNormalize(&radial, &radial);
      EXPECT_GT(VecDot(&n, &radial), 1 - 2e-4);
    }
  }
  EXPECT_EQ(count, c.faces);
  EXPECT_EQ(triangles, c.triangles);
  EXPECT_EQ(capFaces, c.capFaces);
  Node* element = NewElemFromPolys(faces);
  ASSERT_NE(element, nullptr);
  RegisterAndLink(element);
}

const SphereCase kSpheres[] = {
    {"EightWhole", 8, false, 8, false, 64, 16, 0},
    {"FourWhole", 4, false, 4, false, 16, 8, 0},
    {"SixWhole", 6, false, 6, false, 36, 12, 0},
    {"TwelveWhole", 12, false, 12, false, 144, 24, 0},
    {"EightAxisInPlane", 8, true, 8, false, 64, 16, 0},
    {"EightThreeEighthsCapped", 8, false, 3, true, 26, 6, 2},
    {"EightThreeEighthsOpen", 8, false, 3, false, 24, 6, 0},
    {"SixHalfCappedAxisInPlane", 6, true, 3, true, 20, 6, 2},
};
INSTANTIATE_TEST_SUITE_P(Spheres, SphereFaces, ::testing::ValuesIn(kSpheres),
                         [](const ::testing::TestParamInfo<SphereCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(SphereTool, ZeroStepsMakeNothing) {
  Vec3 centre = {0, 0, 0}, equator = {1, 0, 0}, up = {0, 0, 1};
  LineRecord axis;
  Vec3 e1, e2;
  POLY* profile = MakeSphereProfile(&centre, &equator, &up, 8, 0, &axis, &e1, &e2);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(BuildSphereFaces(profile, &axis, &centre, 0, 0, 1), nullptr);
  FreePolyNext(profile);
  EXPECT_EQ(MakeSphereProfile(&centre, &centre, &up, 8, 0, &axis, &e1, &e2), nullptr);
}

struct OpeningCase {
  double fromDegrees, toDegrees;  // the cursor's angle from e1 before and at the question
  int shift;
  int steps;
  double sweepDegrees;
  int direction;
};

TEST_F(SphereTool, TheOpeningSnapsToStepsAndKeepsTheSideNotMovedInto) {
  const OpeningCase cases[] = {
      {10, 100, 0, 6, -270, 0},  // quadrant 1, snapped to 90: the wedge 0..90 stays open
      {10, 115, 0, 5, -225, 0},  // nearer 135 than 90
      {30, -60, 0, 7, 315, 1},   // from quadrant 0 into 3: direction 1, snapped to 315
      {30, -60, 1, 8, 300, 1},   // with Shift: n steps, the angle as measured
      {10, 200, 0, 4, -180, 0},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.toDegrees);
    SphereStateRecord& s = SphereState;
    s.n = 8;
    s.centre = {0, 0, 0};
    s.e1 = {1, 0, 0};
    s.e2 = {0, 1, 0};
    s.quadrant = 0;
    s.direction = 0;
    Vec3 from = {cos(c.fromDegrees * kPiValue / 180), sin(c.fromDegrees * kPiValue / 180), 0};
    Vec3 to = {cos(c.toDegrees * kPiValue / 180), sin(c.toDegrees * kPiValue / 180), 0};
    SphereOpening(&from, c.shift);
    SphereOpening(&to, c.shift);
    EXPECT_EQ(s.direction, c.direction);
    EXPECT_EQ(s.steps, c.steps);
    EXPECT_NEAR(s.sweep * 180 / kPiValue, c.sweepDegrees, 1e-3);
    EXPECT_EQ(s.whole, 0);
  }
}

TEST_F(SphereTool, TheClicksMakeAnOpenedSphereWithCapsAndGiveCapEndsBack) {
  PolySideCount = 8;
  PressPanelItem(kItemSphereCaps);
  CapEnds = 0;
  EXPECT_EQ(Sphere(INI, 0), 1);
  EXPECT_EQ(CapEnds, 1);
  EXPECT_EQ(Sphere(ASK, HLP), kPromptSphereCentre);
  CurrentPoint.point = {0, 0, 0};
  EXPECT_EQ(Sphere(DEF, kClickLeft), 1);
  EXPECT_EQ(Sphere(ASK, HLP), kPromptSphereEquator);
  CurrentPoint.point = {2, 0, 0};
  Sphere(ASK, MOV);
  EXPECT_DOUBLE_EQ(SphereState.radius, 2);
  EXPECT_EQ(Sphere(DEF, kClickLeft), 1);
  EXPECT_EQ(Sphere(ASK, HLP), kPromptSphereOpening);
  ASSERT_NE(TempPoly, nullptr);
  // the cursor moves from quadrant 0 round to 225 degrees: five steps kept
  for (double degrees : {20.0, 100.0, 225.0}) {
    CurrentPoint.point = {2 * cos(degrees * kPiValue / 180), 2 * sin(degrees * kPiValue / 180), 0};
    Sphere(ASK, MOV);
    Sphere(MOV, 0);
  }
  EXPECT_EQ(Sphere(DEF, kClickLeft), 0);
  EXPECT_EQ(SphereState.steps, 3);
  EXPECT_EQ(Sphere(END, 0), 1);
  EXPECT_EQ(CapEnds, 0);
  EXPECT_EQ(TempPoly, nullptr);
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(PolysOf(objects[0]).size(), 3u * 8 + 2);
}

TEST_F(SphereTool, ARightClickAtTheEquatorMakesItWhole) {
  PolySideCount = 6;
  PressPanelItem(kItemSphereCaps);
  EXPECT_EQ(Sphere(INI, 0), 1);
  CurrentPoint.point = {0, 0, 0};
  Sphere(DEF, kClickLeft);
  CurrentPoint.point = {0, 0, 0};
  EXPECT_EQ(Sphere(DEF, kClickLeft), 1);  // the centre again is ignored
  EXPECT_EQ(Sphere(ASK, HLP), kPromptSphereEquator);
  CurrentPoint.point = {0, 1, 0};
  Sphere(ASK, MOV);
  EXPECT_EQ(Sphere(DEF, kClickRight), 0);
  EXPECT_EQ(Sphere(END, 0), 1);
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(PolysOf(objects[0]).size(), 36u);  // no caps on a whole sphere
}

}  // namespace
