// A free-form surface under the cursor gives its polygon as a contour: the contour pick takes
// the polygon of a surface snap (hit kinds 5 and 6) as it takes that of a vertex or edge snap,
// and the taken polygon stays the model's (it bears the mark 0x40), so that the tool that asked
// for the contour never deletes it.
#include "tests/interaction/view_tool_env.h"

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new view_tool_test::Environment);

class SurfaceContour : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    ResetModelGlobals();
    ClearGravity();
    TempPoly = nullptr;
    CurSubTool = 0;
    surface = MakePoly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    surface->attr |= kPolyClosed;
  }
  void TearDown() override {
    ClearGravity();
    TempPoly = nullptr;
    DeletePoly(surface);
    BuildersTest::TearDown();
  }
  POLY* surface = nullptr;
};

TEST_F(SurfaceContour, ASurfaceSnapGivesItsPolygon) {
  for (int kind : {kGravitySurfacePoint, kGravitySurfaceEdge}) {
    GravityHit = GravityRecord{kind, surface, surface->edges->point, nullptr};
    BoxRecorder boxes;
    EXPECT_EQ(surface, PickContourPoly(1)) << kind;
    EXPECT_TRUE(boxes.boxes.empty()) << "no 'nothing picked' warning";
  }
  GravityHit = GravityRecord{kGravitySurfaceEdge, surface, surface->edges->point, nullptr};
  TempPoly = surface;
  EXPECT_EQ(nullptr, PickContourPoly(1)) << "the input's own polygon is not taken";
}

TEST_F(SurfaceContour, TheTakenSurfacePolygonStaysTheModels) {
  GravityHit = GravityRecord{kGravitySurfacePoint, surface, surface->edges->point, nullptr};
  TempPoly = NewPoly();
  EXPECT_EQ(1, GetContour(PickContourPoly(1)));
  EXPECT_EQ(surface, TempPoly);
  EXPECT_NE(0, surface->state & kStateMark);
  EXPECT_EQ(4, surface->count);
}

}  // namespace
