// KX_TEST_USES_DISPLAY
// The measuring tools: the point measure's texts for directions all round (both angle forms),
// zero and vertical lengths, capped tangents and slopes, distances projected onto tilted
// working planes; the polygon measure's perimeter and areas of a holed square on a tilted
// plane, of an outline whose first three vertices are collinear, of open and off-plane
// polygons, and the whole model summed when the click hits no polygon.
#include "tests/interaction/view_tool_env.h"

#include <math.h>

#include <string>
#include <vector>

#include "shell/gravity_service.h"
#include "tests/geometry/triangulate_support.h"
#include "tools/tools.h"

using namespace view_tool_test;

namespace {

std::string Source() {
  std::string s = StringSource();
  for (int n : {8290, 8291, 8292}) model_test::AddPlaceholderText(&s, n);
  return s;
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(Source()));

const double kPi = 3.14159265358979323846;

std::string ItemText(ItemProc proc, int id) {
  char text[kValueTextSize] = "unset";
  proc(id, kNotifyGetText, (intptr_t)text);
  return text;
}

// A plane record through the origin with the unit normal and the u axis (perpendicular to it).
PLANE* PlaneThroughOrigin(Vec3 normal, Vec3 u) {
  PLANE* p = NewPlaneRecord();
  p->eq = PlaneEq{normal.x, normal.y, normal.z, 0};
  p->origin = Vec3{0, 0, 0};
  p->normal = normal;
  p->uAxis = u;
  return p;
}

class MeasureTools : public ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    RegisterAidTools();
    MeasureState = MeasureStateRecord{};
    SetCurPlane(BasePlane);
    RightButton = DoubleClick = 0;
  }
  void TearDown() override {
    MeasureState = MeasureStateRecord{};
    CurPlane = BasePlane;
    for (PLANE* p : planes) Free(p);
    ViewToolTest::TearDown();
  }
  // A click of the point measure at a model point; then the cursor at another.
  static int32_t StartAt(const Vec3& start) {
    CurrentPoint.point = start;
    return MeasurePoint(DEF, kClickLeft);
  }
  PLANE* Plane(Vec3 normal, Vec3 u) {
    planes.push_back(PlaneThroughOrigin(normal, u));
    return planes.back();
  }
  std::vector<PLANE*> planes;
};

TEST_F(MeasureTools, BeforeTheFirstClickEveryValueIsUnknown) {
  for (int id = kItemMeasureFirst; id <= kItemMeasureLast; id += 2)
    EXPECT_EQ("   ??? ", ItemText(Dyn_Measure1, id)) << id;
  for (int id = kItemPolyMeasureFirst; id <= kItemPolyMeasureLast; id += 2)
    EXPECT_EQ("   ??? ", ItemText(Dyn_Measure2, id)) << id;
  EXPECT_EQ(kPromptMeasurePoint, MeasurePoint(ASK, HLP));
  StartAt(Vec3{1, 2, 3});
  EXPECT_EQ(kPromptMeasurePoint + 1, MeasurePoint(ASK, HLP));
  EXPECT_EQ("   1.0", ItemText(Dyn_Measure1, 4851));
  EXPECT_EQ("   2.0", ItemText(Dyn_Measure1, 4853));
  EXPECT_EQ("   3.0", ItemText(Dyn_Measure1, 4855));
}

struct PointCase {
  const char* what;
  Vec3 d;  // cursor minus start point
  // texts of dx, dy, dz, distance, direction (form 0, form 1), tangent, elevation, slope
  const char* dx;
  const char* dy;
  const char* dz;
  const char* distance;
  const char* direction0;
  const char* direction1;
  const char* tangent;
  const char* elevation;
  const char* slope;
};

const PointCase kPointCases[] = {
    {"zero length", {0, 0, 0}, "   0.0", "   0.0", "   0.0", "   0.0", "   ??? ", "   ??? ",
     "   0.0", "   0.0", "   0.0"},
    {"vertical up", {0, 0, 5}, "   0.0", "   0.0", "   5.0", "   5.0", "   ??? ", "   ??? ",
     "   0.0", "  90.0", "   ??? "},
    {"vertical down", {0, 0, -5}, "   0.0", "   0.0", "  -5.0", "   5.0", "   ??? ", "   ??? ",
     "   0.0", " -90.0", "   ??? "},
    {"east", {2, 0, 0}, "   2.0", "   0.0", "   0.0", "   2.0", "   0.0", "-360.0", "   0.0",
     "   0.0", "   0.0"},
    {"north-east", {1, 1, 0}, "   1.0", "   1.0", "   0.0", "   1.4", "  45.0", "-315.0",
     " 100.0", "   0.0", "   0.0"},
    {"north", {0, 3, 0}, "   0.0", "   3.0", "   0.0", "   3.0", "  90.0", "-270.0", "   0.0",
     "   0.0", "   0.0"},
    {"north-west", {-1, 1, 0}, "  -1.0", "   1.0", "   0.0", "   1.4", " 135.0", "-225.0",
     "-100.0", "   0.0", "   0.0"},
    {"west", {-2, 0, 0}, "  -2.0", "   0.0", "   0.0", "   2.0", " 180.0", "-180.0", "  -0.0",
     "   0.0", "   0.0"},
    {"south-west", {-1, -1, 0}, "  -1.0", "  -1.0", "   0.0", "   1.4", " 225.0", "-135.0",
     " 100.0", "   0.0", "   0.0"},
    {"south", {0, -3, 0}, "   0.0", "  -3.0", "   0.0", "   3.0", " 270.0", " -90.0", "   0.0",
     "   0.0", "   0.0"},
    {"south-east", {1, -1, 0}, "   1.0", "  -1.0", "   0.0", "   1.4", " 315.0", " -45.0",
     "-100.0", "   0.0", "   0.0"},
    {"rising", {3, 4, 5}, "   3.0", "   4.0", "   5.0", "   7.1", "  53.1", "-306.9", " 133.3",
     "  45.0", " 100.0"},
    {"steep up, capped", {1, 0, 20}, "   1.0", "   0.0", "  20.0", "  20.0", "   0.0", "-360.0",
     "   0.0", "  87.1", "1000.0"},
    {"steep down, not capped", {1, 0, -20}, "   1.0", "   0.0", " -20.0", "  20.0", "   0.0",
     "-360.0", "   0.0", " -87.1", "-2000.0"},
    {"steep tangent, capped", {1, 20, 0}, "   1.0", "  20.0", "   0.0", "  20.0", "  87.1",
     "-272.9", "1000.0", "   0.0", "   0.0"},
    {"steep negative tangent", {1, -20, 0}, "   1.0", " -20.0", "   0.0", "  20.0", " 272.9",
     " -87.1", "-2000.0", "   0.0", "   0.0"},
    {"below tolerance in x", {4e-6, 2, 0}, "   0.0", "   2.0", "   0.0", "   2.0", "  90.0",
     "-270.0", "   0.0", "   0.0", "   0.0"},
};

class PointMeasureCases : public MeasureTools,
                          public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointMeasureCases, ShowDistancesAnglesAndSlopesInBothForms) {
  const PointCase& c = GetParam();
  const Vec3 start = {10, -4, 2};
  ASSERT_EQ(1, StartAt(start));
  CurrentPoint.point = Vec3{start.x + c.d.x, start.y + c.d.y, start.z + c.d.z};
  EXPECT_EQ(1, MeasurePoint(ASK, MOV));
  EXPECT_EQ(c.dx, ItemText(Dyn_Measure1, 4857));
  EXPECT_EQ(c.dy, ItemText(Dyn_Measure1, 4859));
  EXPECT_EQ(c.dz, ItemText(Dyn_Measure1, 4861));
  EXPECT_EQ(c.distance, ItemText(Dyn_Measure1, 4863));
  EXPECT_EQ(c.direction0, ItemText(Dyn_Measure1, kItemMeasureDirection));
  EXPECT_EQ(c.tangent, ItemText(Dyn_Measure1, kItemMeasureTangent));
  EXPECT_EQ(c.elevation, ItemText(Dyn_Measure1, kItemMeasureElevation));
  EXPECT_EQ(c.slope, ItemText(Dyn_Measure1, kItemMeasureSlope));
  EXPECT_EQ(ASKED_FEATURE_HANDLED, MeasurePoint(CHG, 0));
  EXPECT_EQ(c.direction1, ItemText(Dyn_Measure1, kItemMeasureDirection));
  // the change key only turns the direction's form
  EXPECT_EQ(c.tangent, ItemText(Dyn_Measure1, kItemMeasureTangent));
  EXPECT_EQ(c.elevation, ItemText(Dyn_Measure1, kItemMeasureElevation));
  EXPECT_EQ(ASKED_FEATURE_HANDLED, MeasurePoint(CHG, 0));
  EXPECT_EQ(c.direction0, ItemText(Dyn_Measure1, kItemMeasureDirection));
}

INSTANTIATE_TEST_SUITE_P(Directions, PointMeasureCases, ::testing::ValuesIn(kPointCases),
                         [](const ::testing::TestParamInfo<PointCase>& i) {
                           std::string s = i.param.what;
                           for (char& ch : s)
                             if (!isalnum((unsigned char)ch)) ch = '_';
                           return s;
                         });

TEST_F(MeasureTools, TheProjectedDistanceLiesInTheWorkingPlane) {
  struct {
    const char* what;
    Vec3 normal;
    Vec3 d;
    const char* projected;
  } cases[] = {
      {"base plane, rising", {0, 0, 1}, {3, 4, 5}, "   5.0"},
      {"base plane, vertical", {0, 0, 1}, {0, 0, 5}, "   0.0"},
      {"plane x = 0", {1, 0, 0}, {3, 4, 5}, "   6.4"},
      {"tilted 60 degrees about x", {0, -sin(kPi / 3), cos(kPi / 3)}, {0, 0, 4}, "   3.5"},
  };
  for (const auto& c : cases) {
    CurPlane = Plane(c.normal, Vec3{1, 0, 0});
    StartAt(Vec3{1, 1, 1});
    CurrentPoint.point = Vec3{1 + c.d.x, 1 + c.d.y, 1 + c.d.z};
    EXPECT_EQ(c.projected, ItemText(Dyn_Measure1, 4865)) << c.what;
  }
}

TEST_F(MeasureTools, ARightClickOrDoubleClickEndsThePointMeasureWithItsValues) {
  RightButton = 1;
  CurrentPoint.point = Vec3{7, 8, 9};
  EXPECT_EQ(0, MeasurePoint(DEF, kClickRight));
  EXPECT_EQ("   7.0", ItemText(Dyn_Measure1, 4851));
  RightButton = 0;
  DoubleClick = 1;
  CurrentPoint.point = Vec3{1, 8, 9};
  EXPECT_EQ(0, MeasurePoint(DEF, kClickLeft | kClickDouble));
  EXPECT_EQ("   1.0", ItemText(Dyn_Measure1, 4851));
  DoubleClick = 0;
  // messages the tool does not take are refused
  EXPECT_EQ(0, MeasurePoint(SUB, 0));
  EXPECT_EQ(0, MeasurePoint(HOM, 0));
  EXPECT_EQ(1, MeasurePoint(ESC, 0));
}

// ---- polygon values ---------------------------------------------------------------------------

class PolyMeasure : public MeasureTools {
 protected:
  // The working plane z = 0; the polygons' plane turned by 60 degrees about the x axis.
  void SetUp() override {
    MeasureTools::SetUp();
    tilted = Plane(Vec3{0, -sin(kPi / 3), cos(kPi / 3)}, Vec3{1, 0, 0});
  }
  void TearDown() override {
    for (POLY* p : polys) DeletePoly(p);
    MeasureTools::TearDown();
  }
  POLY* Holed(const tri_test::Ring& outer, const std::vector<tri_test::Ring>& holes) {
    POLY* p = tri_test::MakePolygon(tilted, outer, holes);
    polys.push_back(p);
    return p;
  }
  PLANE* tilted = nullptr;
  std::vector<POLY*> polys;
};

const tri_test::Ring kSquare10 = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const tri_test::Ring kSquare2 = {{4, 4}, {4, 6}, {6, 6}, {6, 4}};

void ExpectValues(const MeasureValues& want, const MeasureValues& got, const char* what) {
  const double* w = &want.perimeter;
  const double* g = &got.perimeter;
  const char* names[] = {"perimeter", "perimeter projected", "net",   "net projected",
                         "gross",     "gross projected",     "holes", "holes projected"};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(w[i], g[i], 1e-9) << what << ": " << names[i];
}

TEST_F(PolyMeasure, AHoledSquareOnAPlaneTiltedBy60Degrees) {
  MeasureValues v;
  MeasurePolyValues(Holed(kSquare10, {kSquare2}), &v);
  ExpectValues(MeasureValues{40, 30, 96, 48, 100, 50, 4, 2}, v, "holed square");
  // on a working plane parallel to the polygon nothing shrinks
  CurPlane = tilted;
  MeasurePolyValues(polys.back(), &v);
  ExpectValues(MeasureValues{40, 40, 96, 96, 100, 100, 4, 4}, v, "on its own plane");
  // on a working plane perpendicular to it the areas vanish
  CurPlane = Plane(Vec3{0, cos(kPi / 3), sin(kPi / 3)}, Vec3{1, 0, 0});
  MeasurePolyValues(polys.back(), &v);
  ExpectValues(MeasureValues{40, 20, 96, 0, 100, 0, 4, 0}, v, "edge-on");
}

TEST_F(PolyMeasure, TwoHolesAndNoHoles) {
  MeasureValues v;
  MeasurePolyValues(Holed(kSquare10, {kSquare2, {{1, 1}, {1, 2}, {3, 2}, {3, 1}}}), &v);
  ExpectValues(MeasureValues{40, 30, 94, 47, 100, 50, 6, 3}, v, "two holes");
  MeasurePolyValues(Holed({{0, 0}, {4, 0}, {0, 3}}, {}), &v);
  ExpectValues(MeasureValues{12, 4 + 1.5 + sqrt(16 + 2.25), 6, 3, 6, 3, 0, 0}, v,
               "triangle");
}

// The projected areas come from the planes' normals: the first three vertices of this outline
// lie on one line, whose triangle has no area to compare with.
TEST_F(PolyMeasure, CollinearFirstVerticesStillGiveProjectedAreas) {
  MeasureValues v;
  MeasurePolyValues(Holed({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, {kSquare2}), &v);
  ExpectValues(MeasureValues{40, 30, 96, 48, 100, 50, 4, 2}, v, "collinear start");
  for (double x : {v.netAreaProjected, v.grossAreaProjected, v.holesAreaProjected})
    EXPECT_TRUE(isfinite(x));
}

TEST_F(PolyMeasure, OpenAndOffPlanePolygonsGetTheirPerimetersOnly) {
  POLY* open = Holed(kSquare10, {});
  open->attr &= (uint8_t)~kPolyClosed;
  MeasureValues v;
  MeasurePolyValues(open, &v);
  ExpectValues(MeasureValues{40, 30, 0, 0, 0, 0, 0, 0}, v, "open");
  POLY* hyper = Holed(kSquare10, {});
  hyper->plane = HyperPlane;
  MeasurePolyValues(hyper, &v);
  ExpectValues(MeasureValues{40, 30, 0, 0, 0, 0, 0, 0}, v, "on the hyperplane");
  MeasurePolyValues(nullptr, &v);
  ExpectValues(MeasureValues{0, 0, 0, 0, 0, 0, 0, 0}, v, "none");
}

TEST_F(PolyMeasure, AClickOnAPolygonShowsItsValues) {
  POLY* p = Holed(kSquare10, {kSquare2});
  SetGravityHit(kGravityEdge, p, p, p->edges->point);
  EXPECT_EQ(1, MeasurePoly(DEF, kClickLeft));
  EXPECT_EQ("  96.0", ItemText(Dyn_Measure2, 4879));
  EXPECT_EQ("  48.0", ItemText(Dyn_Measure2, 4881));
  EXPECT_EQ(" 100.0", ItemText(Dyn_Measure2, 4883));
  EXPECT_EQ("   2.0", ItemText(Dyn_Measure2, 4889));
  EXPECT_EQ("  40.0", ItemText(Dyn_Measure2, 4875));
  EXPECT_EQ("  30.0", ItemText(Dyn_Measure2, 4877));
  EXPECT_EQ(kPromptMeasurePoly, MeasurePoly(ASK, HLP));
  EXPECT_EQ(0, MeasurePoly(MOD, 0));
}

TEST_F(PolyMeasure, AClickOnNoPolygonSumsEveryVisiblePolygonOfTheModel) {
  CurMainTool = kMainObject;
  POLY* a = tri_test::MakePolygon(tilted, kSquare10, {kSquare2});
  POLY* b = tri_test::MakePolygon(tilted, {{20, 0}, {24, 0}, {24, 3}, {20, 3}}, {});
  POLY* hidden = tri_test::MakePolygon(tilted, {{30, 0}, {31, 0}, {31, 1}, {30, 1}}, {});
  hidden->state |= kStateHidden;
  // the model's polygons on the shared plane of their equation
  for (POLY* p : {a, b, hidden}) {
    p->plane = nullptr;
    ASSERT_EQ(0, FitPolyPlane(p, 0));
    for (POLY* h = p->chain; h; h = IsLastSibling(h) ? nullptr : static_cast<POLY*>(h->link))
      h->plane = p->plane;
  }
  POLY* chain = AppendPolyChain(AppendPolyChain(a, b), hidden);
  Node* element = NewElemFromPolys(chain);
  ASSERT_NE(nullptr, element);
  RegisterAndLink(element);
  ClearGravity();
  CurPlane = BasePlane;
  CursorPoint = Vec2{-50, -50};  // away from everything
  EXPECT_EQ(1, MeasurePoly(DEF, kClickLeft));
  ExpectValues(MeasureValues{40 + 14, 30 + 8 + 3 * cos(kPi / 3) * 2, 96 + 12, 48 + 6, 100 + 12,
                             50 + 6, 4, 2},
               MeasureState.poly, "summed");
}

}  // namespace
