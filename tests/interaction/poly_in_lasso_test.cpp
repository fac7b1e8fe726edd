// Polygons inside the lasso of the selection by area: the model store's walk asks the lasso of
// the interaction layer about the polygon's screen box and projected vertices.
#include "interaction/interaction.h"
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class ModelWalks : public ModelTest {};

TEST_F(ModelWalks, PolyInLasso) {
  const Vec2 area[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  SetLassoArea(area, 4);
  struct Case {
    Vec3 min, max;
    std::vector<Vec2> projected;
    int expected;
  };
  const Case cases[] = {
      {{2, 2, 0}, {8, 8, 0}, {{2, 2}, {8, 2}, {8, 8}}, 1},
      {{2, 2, 0}, {12, 8, 0}, {{2, 2}, {8, 2}, {8, 8}}, 1},    // the minimum corner is enough
      {{-2, 2, 0}, {8, 8, 0}, {{2, 2}, {8, 2}, {8, 8}}, 1},    // so is the maximum corner
      {{-2, -2, 0}, {12, 12, 0}, {{2, 2}, {8, 2}, {8, 8}}, 0}, // neither corner in the box
      {{2, 2, 0}, {8, 8, 0}, {{2, 2}, {11, 2}, {8, 8}}, 0},    // a vertex outside
  };
  for (const Case& c : cases) {
    POLY* p = MakePoly({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    p->screenMin = c.min;
    p->screenMax = c.max;
    EDGE* e = p->edges;
    for (const Vec2& v : c.projected) {
      e->point->proj = Vec3{v.x, v.y, 0};
      e = e->next;
    }
    EXPECT_EQ(c.expected, PolyInLasso(p)) << c.min.x << " " << c.max.x;
    DeletePoly(p);
  }
  const Vec2 notch[] = {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}};  // a concave area
  SetLassoArea(notch, 5);
  EXPECT_EQ(1, IsInsideLasso(5, 1));
  EXPECT_EQ(0, IsInsideLasso(5, 5));
  EXPECT_EQ(1, IsInsideLasso(9, 5));
  EXPECT_EQ(1, IsInLassoBox(5, 5));
  EXPECT_EQ(0, IsInLassoBox(11, 5));
  SetLassoArea(nullptr, 0);
  EXPECT_EQ(0, IsInLassoBox(5, 5));
}

}  // namespace
