// Texture axes of polygons on the planes that matter, and refitting a copied mapping so that
// the texture stays where it lay: a moved copy, a scaled copy, a turned mapping, and the
// refusals without planes or mappings.
#include "colour/colour.h"

#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class TexMappingTest : public PlaneHashTest {};

POLY* OnPlane(std::initializer_list<Vec3> points) {
  POLY* p = MakePoly(points);
  EXPECT_EQ(0, FitPolyPlane(p, 0));
  return p;
}

void GiveMapping(POLY* p, const TexMapping& m) { ASSERT_EQ(1, SetPolyTexMapping(p, &m, 0, 0)); }

const TexMapping& MappingOf(const POLY* p) {
  return *static_cast<const TexMapping*>(p->surface->texMapping);
}

TEST_F(TexMappingTest, AxesOfHorizontalAndVerticalPlanes) {
  struct Case {
    PlaneEq eq;
    Vec3 u, v;
  };
  const Case cases[] = {
      {{0, 0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1, 0}, {1, 0, 0}, {0, -1, 0}},
      {{0, -1, 0, 0}, {1, 0, 0}, {0, 0, 1}},  // a wall facing -y
      {{0, 1, 0, 0}, {-1, 0, 0}, {0, 0, 1}},  // a wall facing +y
  };
  POLY* p = MakePoly({{3, 0, 0}, {4, 0, 0}, {4, 0, 1}});
  for (const Case& c : cases) {
    PLANE plane = {};
    plane.eq = c.eq;
    p->plane = &plane;
    Vec3 o, u, v;
    TexAxes(p, &o, &u, &v);
    p->plane = nullptr;
    EXPECT_TRUE(Near(Vec3{3, 0, 0}, o));
    EXPECT_TRUE(Near(c.u, u, 1e-12));
    EXPECT_TRUE(Near(c.v, v, 1e-12));
  }
  Vec3 o, u, v;
  TexAxes(p, &o, &u, &v);  // no plane: the origin and the base plane's axes
  EXPECT_TRUE(Near(Vec3{0, 0, 0}, o));
}

TEST_F(TexMappingTest, ACopyElsewhereKeepsTheTextureWhereItLay) {
  POLY* source = OnPlane({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  POLY* copy = OnPlane({{2, 3, 0}, {6, 3, 0}, {6, 7, 0}, {2, 7, 0}});
  GiveMapping(source, TexMapping{{0.5, 0.25, 2, 1, 0}});
  GiveMapping(copy, MappingOf(source));
  EXPECT_EQ(1, FitTexMapping(source, copy, 1.0));
  const TexMapping& m = MappingOf(copy);
  EXPECT_NEAR(0.5 - 2, m.part[0], 1e-12);
  EXPECT_NEAR(0.25 - 3, m.part[1], 1e-12);
  EXPECT_NEAR(2, m.part[2], 1e-12);
  EXPECT_NEAR(1, m.part[3], 1e-12);
  EXPECT_NEAR(0, m.part[4], 1e-9);
}

TEST_F(TexMappingTest, AScaledCopyScalesTheTextureAndATurnedMappingStaysTurned) {
  POLY* source = OnPlane({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  POLY* copy = OnPlane({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  GiveMapping(source, TexMapping{{0, 0, 1, -1, 30}});
  GiveMapping(copy, MappingOf(source));
  EXPECT_EQ(1, FitTexMapping(source, copy, 2.0));
  const TexMapping& m = MappingOf(copy);
  EXPECT_NEAR(2, m.part[2], 1e-12);
  EXPECT_NEAR(-2, m.part[3], 1e-12);  // still mirrored along v
  EXPECT_NEAR(30, m.part[4], 1e-9);
  // the texture origin (1, 1) went to (2, 2): one unit along u and, v being mirrored, minus one
  // unit along v from the copy's origin
  EXPECT_NEAR(1, m.part[0], 1e-12);
  EXPECT_NEAR(-1, m.part[1], 1e-12);
}

TEST_F(TexMappingTest, WithoutAMappingOrAPlaneNothingIsFitted) {
  POLY* source = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  POLY* copy = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(0, FitTexMapping(source, copy, 1.0));
  GiveMapping(copy, TexMapping{{7, 7, 7, 7, 7}});
  EXPECT_EQ(0, FitTexMapping(source, copy, 1.0));  // the source has none
  GiveMapping(source, TexMapping{{0, 0, 1, 1, 0}});
  POLY* loose = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  GiveMapping(loose, TexMapping{{7, 7, 7, 7, 7}});
  EXPECT_EQ(0, FitTexMapping(source, loose, 1.0));
  EXPECT_EQ(7, MappingOf(loose).part[0]);
}

}  // namespace
