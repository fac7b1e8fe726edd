// Showing and dropping a polygon's smooth curve (menu commands 555 and 556 on the first active
// polygon): the curve built through the vertices, then freed with the memory it took.
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PolyCurve : public ModelTest {};

TEST_F(PolyCurve, ShowBuildsAndTracesTheCurveDropFreesIt) {
  POLY* p = MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}});
  int blocks = LiveCounters[kCountMem];
  ASSERT_EQ(1, ShowPolyCurve(p));
  ASSERT_NE(nullptr, p->curve);
  EXPECT_EQ(3, p->curve->n);
  // the tangent at the first vertex runs along the chord of its neighbours
  EXPECT_EQ(0, p->curve->nodes[0].outgoing.x);
  EXPECT_EQ(-1, p->curve->nodes[0].outgoing.y);
  EXPECT_EQ(4, p->curve->nodes[1].position.x);
  EXPECT_EQ(1, DropPolyCurve(p));
  EXPECT_EQ(nullptr, p->curve);
  EXPECT_EQ(blocks, LiveCounters[kCountMem]);
  EXPECT_EQ(0, DropPolyCurve(p)) << "no curve to drop";
  POLY* single = MakePoly({{0, 0, 0}});
  EXPECT_EQ(0, ShowPolyCurve(single)) << "a single vertex has no curve";
  EXPECT_EQ(0, ShowPolyCurve(nullptr));
}

}  // namespace
