// The Grid tool driven by its messages on an edited surface: a node dragged on a patch closed
// in u moves its seam partner, a node of a pole moves the whole pole, a tangent drag turns the
// opposite handle with it keeping its length (only the grabbed one with item 5174 down), a
// start without a hit is refused, ESC gives the patch back byte for byte and END rebuilds the
// net from the curves.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "interaction/interaction.h"
#include "interaction/tool_state_service.h"
#include "tests/surfaces/patch_test_nets.h"
#include "tools/surface_tools.h"

using namespace patch_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

class GridToolTest : public KeptPatches {
 protected:
  void SetUp() override {
    KeptPatches::SetUp();
    std::mt19937 random(21);
    patch = Keep(RandomNetPatch(3, 2, &random, false));
    UpdateCurvesFromNet(patch);
    EditPatches = patch;
    SurfEditMode = 1;
  }
  void TearDown() override {
    EditPatches = nullptr;
    SurfEditMode = 0;
    SurfSnapState = kSurfSnapNone;
    MarkedCtrlPoints = nullptr;
    KeptPatches::TearDown();
  }
  std::vector<char> Bytes() {
    size_t curves = 2 * (size_t)(patch->nu + 1) * (size_t)(patch->nv + 1) * sizeof(CurveNode);
    const char* at = (const char*)patch->uIsoCurves[0].nodes;
    return std::vector<char>(at, at + curves);
  }
  void SnapNode(int i, int j) {
    SurfSnapState = kSurfSnapNode;
    SurfSnap = SurfSnapResult{patch, i, j, nullptr, 0, (double)i, (double)j, *GridNodePoint(patch, i, j)};
  }
  void DragTo(const Vec3& p) {
    CurrentPoint.point = p;
    CurrentPoint.x = DrawnPoint.x + 5;
    Grid(MOV, 0);
  }
  SurfacePatch* patch = nullptr;
};

TEST_F(GridToolTest, SeamAndPoleNodesMoveTogetherAndEscapeGivesTheSurfaceBack) {
  struct {
    const char* name;
    uint8_t flags;
    int i, j;
    std::vector<std::pair<int, int>> moved;
  } cases[] = {{"closed in u", kShapeClosedU, 0, 1, {{0, 1}, {3, 1}}},
               {"pole v = 0", kShapeCollapsedV0, 2, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
               {"inner", 0, 1, 1, {{1, 1}}}};
  for (auto& c : cases) {
    patch->shapeFlags = (uint8_t)(kShapeInMemory | c.flags);
    std::vector<char> before = Bytes();
    SnapNode(c.i, c.j);
    ASSERT_EQ(1, Grid(INI, 0)) << c.name;
    EXPECT_EQ(8497, Grid(ASK, HLP));
    Vec3 target = {40, 50, 60};
    DragTo(Vec3{10, 20, 30});
    DragTo(target);
    for (auto& m : c.moved)
      EXPECT_TRUE(Same(*GridNodePoint(patch, m.first, m.second), target, 0))
          << c.name << " (" << m.first << ", " << m.second << ")";
    Grid(ESC, 0);
    EXPECT_TRUE(before == Bytes()) << c.name << ": ESC gives the curves back byte for byte";
  }
}

TEST_F(GridToolTest, EndRebuildsTheNetFromTheMovedCurves) {
  SnapNode(1, 1);
  ASSERT_EQ(1, Grid(INI, 0));
  Vec3 target = {4, 5, 6};
  DragTo(target);
  // the engine counts each click before it hands it over
  RubberClicks = 1;
  EXPECT_EQ(1, Grid(DEF, 0)) << "the click that started the drag";
  RubberClicks = 2;
  EXPECT_EQ(0, Grid(DEF, 0)) << "the second click ends the drag";
  Grid(END, 0);
  EXPECT_TRUE(Same(NetPoint(patch, 3, 3), target, 1e-12));
  EXPECT_EQ(0, RubberClicks);
}

TEST_F(GridToolTest, TangentDragTurnsTheOppositeHandleAndEscapeRestoresBoth) {
  patch->shapeFlags = kShapeInMemory | kShapeClosedU;
  // a hit on u-iso-curve 1 at t = 1.2: the outgoing tangent of node 1, its incoming opposite
  SurfSnapState = kSurfSnapCurve;
  SurfSnap = SurfSnapResult{patch, -1, 1, &patch->uIsoCurves[1], 1.2, 1.2, 1, Vec3{0, 0, 0}};
  std::vector<char> before = Bytes();
  PressPanelItem(kItemSurfNormalPlane);  // no panels here: the item reads as up
  int answer = Grid(INI, 0);
  ASSERT_EQ(1, answer);
  EXPECT_EQ(8499, Grid(ASK, HLP));
  CurveNode& node = patch->uIsoCurves[1].nodes[1];
  double oppositeLength = VecLength(&node.incoming);
  Vec3 start = node.position;
  DragTo(Vec3{start.x + 3, start.y, start.z + 4});
  EXPECT_TRUE(Same(node.outgoing, Vec3{3, 0, 4}, 1e-12));
  EXPECT_TRUE(Same(node.incoming, Vec3{3 * oppositeLength / 5, 0, 4 * oppositeLength / 5}, 1e-12));
  Grid(ESC, 0);
  EXPECT_TRUE(before == Bytes());
}

TEST_F(GridToolTest, AStartWithoutAHitIsRefused) {
  SurfSnapState = kSurfSnapNone;
  EXPECT_EQ(0, Grid(INI, 0));
  SurfSnapState = kSurfSnapNode;
  SurfSnap = SurfSnapResult{patch, 9, 9, nullptr, 0, 0, 0, Vec3{0, 0, 0}};
  EXPECT_EQ(0, Grid(INI, 0)) << "a node outside the patch";
}

}  // namespace
