// Gravity on the terrain: grid points and grid edges hit and missed at pixel distances around
// the four-pixel threshold, points before edges, hidden and excluded elements, the conditions
// of the terrain search, the re-check that turns an edge hit into a point hit, the snapped
// world point (also from the local frame), the cursor point placed on a snapped edge, and the
// terrain point under a pixel with the plane of its triangle.
#include "tests/shell/cursor_fixture.h"

using namespace cursor_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// A 3 x 3 grid ten apart on the ground: in the top view the point of row r, column c lies at
// screen (100 + 100 c, 100 + 100 r); its index is 3 r + c.
TRRN* SmallTerrain(double slope = 0) {
  const int n = 3;
  TRRN* t = NewTerrain();
  t->Nu = t->Nv = n;
  t->cos = 1;
  t->points = (TerrainPoint*)Allocate(n * n * sizeof(TerrainPoint));
  memset(t->points, 0, n * n * sizeof(TerrainPoint));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) t->points[r * n + c].pos = Vec3{c * 10.0, r * 10.0, slope * c * 10};
  return t;
}

class TerrainSnap : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    CurrentTerrain = terrain = SmallTerrain();
    TerrainDisplay = 0;
    TerrainSnapOn = 1;
    CurMainTool = kMainParcel;
    LastSelPoly = nullptr;
  }
  void TearDown() override {
    ClearGravity();
    CurMainTool = 0;
    CurrentTerrain = nullptr;
    FreeTerrain(terrain);
    TerrainDisplay = 0;
    CursorTest::TearDown();
  }
  // Searches at a screen pixel as the view does on a mouse move.
  void SearchAt(double x, double y) {
    CursorPoint = Vec2{x, y};
    GravitySearch();
  }
  Vec3 Snapped() {
    Vec3 p = {-1, -1, -1};
    EXPECT_EQ(1, TerrainSnapPoint(&p));
    return p;
  }
  TRRN* terrain = nullptr;
};

struct PixelCase {
  const char* what;
  double x, y;
  int kind;
  Vec3 point;  // the snapped world point when hit
};

TEST_F(TerrainSnap, PointsAndEdgesAreHitWithinFourPixelsPointsFirst) {
  const PixelCase cases[] = {
      {"a point 4 and 4.9 away (truncated)", 104, 104.9, kGravityTerrainPoint, {0, 0, 0}},
      {"a point 4.9 away in x", 95.1, 100, kGravityTerrainPoint, {0, 0, 0}},
      {"5 away from the point, on its u-edge", 105, 100, kGravityTerrainEdge, {0.5, 0, 0}},
      {"5 away from the point, off every edge", 95, 100, kGravityNone, {}},
      {"the u-edge 4 away", 150, 104, kGravityTerrainEdge, {5, 0, 0}},
      {"the u-edge 4.5 away", 150, 104.5, kGravityNone, {}},
      {"the v-edge half a pixel away", 99.5, 150, kGravityTerrainEdge, {0, 5, 0}},
      {"a point beside an edge: the point wins", 197, 102, kGravityTerrainPoint, {10, 0, 0}},
      {"the last row's u-edge", 250, 303, kGravityTerrainEdge, {15, 20, 0}},
      {"the last column's v-edge", 296, 250, kGravityTerrainEdge, {20, 15, 0}},
      {"inside a cell: diagonals are not hit", 150, 150, kGravityNone, {}},
      {"the far corner", 303, 297, kGravityTerrainPoint, {20, 20, 0}},
  };
  for (const PixelCase& c : cases) {
    ClearGravity();
    SearchAt(c.x, c.y);
    EXPECT_EQ(c.kind, GravityHit.kind) << c.what;
    if (c.kind == kGravityNone) continue;
    EXPECT_EQ(kPhaseTerrain, GravityPhase) << c.what;
    EXPECT_EQ(terrain, GravityHitNode) << c.what;
    EXPECT_EQ(nullptr, GravityHit.polygon) << c.what;
    Vec3 p = Snapped();
    EXPECT_NEAR(c.point.x, p.x, 1e-9) << c.what;
    EXPECT_NEAR(c.point.y, p.y, 1e-9) << c.what;
    EXPECT_NEAR(c.point.z, p.z, 1e-9) << c.what;
  }
}

TEST_F(TerrainSnap, TheSearchRunsOnlyForTheTerrainToolWithSnappingOnAndTheTerrainShown) {
  struct {
    const char* what;
    int mainTool, snapOn;
    uint8_t display;
    bool withTerrain;
    int kind;
  } cases[] = {
      {"all conditions met", kMainParcel, 1, 0, true, kGravityTerrainPoint},
      {"another main tool", kMainWall, 1, 0, true, kGravityNone},
      {"snapping off", kMainParcel, 0, 0, true, kGravityNone},
      {"the terrain hidden", kMainParcel, 1, kTerrainHidden, true, kGravityNone},
      {"no terrain", kMainParcel, 1, 0, false, kGravityNone},
  };
  for (const auto& c : cases) {
    CurMainTool = c.mainTool;
    TerrainSnapOn = c.snapOn;
    TerrainDisplay = c.display;
    CurrentTerrain = c.withTerrain ? terrain : nullptr;
    SearchAt(101, 99);
    EXPECT_EQ(c.kind, GravityHit.kind) << c.what;
  }
  CurrentTerrain = terrain;
  // switching snapping forgets the hit
  TerrainSnapOn = 1;
  TerrainDisplay = 0;
  CurMainTool = kMainParcel;
  SearchAt(101, 99);
  ASSERT_EQ(kGravityTerrainPoint, GravityHit.kind);
  EXPECT_EQ(1, SetTerrainSnap(0));
  EXPECT_EQ(kGravityNone, GravityHit.kind);
  EXPECT_EQ(1, GravityRestart);
  SetTerrainSnap(1);
}

TEST_F(TerrainSnap, TheFirstElementMetDecidesHiddenEdgesAndExcludedPointsGiveNoHit) {
  struct {
    const char* what;
    int point;      // the point whose visibility bits are set
    uint8_t vattr;
    double x, y;
    int kind;
  } cases[] = {
      {"a hidden u-edge met first", 0, kGridHiddenU, 150, 102, kGravityNone},
      {"its v-edge still hit", 0, kGridHiddenU, 102, 150, kGravityTerrainEdge},
      {"a hidden v-edge", 1, kGridHiddenV, 201, 150, kGravityNone},
      {"an excluded point", 4, kGridExcluded, 200, 200, kGravityNone},
      {"an excluded point: its edges still hit", 4, kGridExcluded, 202, 198, kGravityTerrainEdge},
      {"an excluded point's neighbour", 4, kGridExcluded, 298, 202, kGravityTerrainPoint},
  };
  for (const auto& c : cases) {
    terrain->points[c.point].vattr = c.vattr;
    ClearGravity();
    SearchAt(c.x, c.y);
    EXPECT_EQ(c.kind, GravityHit.kind) << c.what;
    terrain->points[c.point].vattr = 0;
  }
}

TEST_F(TerrainSnap, TheRecheckTurnsAnEdgeHitIntoAPointHitOnTheEndTheCursorReaches) {
  SearchAt(150, 102);
  ASSERT_EQ(kGravityTerrainEdge, GravityHit.kind);
  struct {
    double x, y;
    int holds, kind;
    Vec3 point;
  } moves[] = {
      {170, 101, 1, kGravityTerrainEdge, {7, 0, 0}},
      {196.5, 103, 1, kGravityTerrainPoint, {10, 0, 0}},  // the second end reached
      {199, 99, 1, kGravityTerrainPoint, {10, 0, 0}},
      {180, 100, 0, kGravityTerrainPoint, {}},  // a point hit holds only within its pixels
  };
  for (const auto& m : moves) {
    CursorPoint = Vec2{m.x, m.y};
    EXPECT_EQ(m.holds, GravityRecheck()) << m.x;
    EXPECT_EQ(m.kind, GravityHit.kind) << m.x;
    if (!m.holds) continue;
    Vec3 p = Snapped();
    EXPECT_NEAR(m.point.x, p.x, 1e-9) << m.x;
    EXPECT_NEAR(m.point.y, p.y, 1e-9) << m.x;
  }
  // another main tool: the terrain hit no longer holds
  SearchAt(101, 101);
  CurMainTool = kMainWall;
  EXPECT_EQ(0, GravityRecheck());
}

TEST_F(TerrainSnap, AGridHeldInTheLocalFrameSnapsToItsWorldPosition) {
  SearchAt(201, 99);  // point 1, local (10, 0)
  ASSERT_EQ(kGravityTerrainPoint, GravityHit.kind);
  // the frame turned a quarter round about (100, 50): local (10, 0) lies at world (100, 60)
  terrain->tflag = 0x80;
  terrain->Ox = 100;
  terrain->Oy = 50;
  terrain->cos = 0;
  terrain->sin = 1;
  Vec3 p = Snapped();
  EXPECT_NEAR(100, p.x, 1e-12);
  EXPECT_NEAR(60, p.y, 1e-12);
  terrain->tflag = 0;
}

TEST_F(TerrainSnap, TheCursorPointLiesOnTheSnappedEdgeAndTheEdgeTurnsIntoItsEnd) {
  struct {
    const char* what;
    double x, y;
    int snap;  // a snap step on x, 0 none
    int kind;
    Vec3 point;
  } cases[] = {
      {"on the edge under the mouse", 130, 102, 0, kGravityTerrainEdge, {3, 0, 0}},
      {"snapped on the edge's line", 130, 102, 5, kGravityTerrainEdge, {5, 0, 0}},
      {"snapped beyond its end: its end", 195, 103, 15, kGravityTerrainPoint, {10, 0, 0}},
  };
  for (const auto& c : cases) {
    ClearGravity();
    if (c.snap) Snap(0, c.snap);
    ASSERT_EQ(1, CursorPointAt((int)c.x, (int)c.y)) << c.what;
    EXPECT_EQ(c.kind, GravityHit.kind) << c.what;
    EXPECT_NEAR(c.point.x, CursorModelPoint.x, 1e-9) << c.what;
    EXPECT_NEAR(c.point.y, CursorModelPoint.y, 1e-9) << c.what;
    EXPECT_NEAR(c.point.z, CursorModelPoint.z, 1e-9) << c.what;
    ReleasePanelItem(kItemSnapping);
    GridSnapState.snapOn[0] = 0;
  }
}

TEST_F(TerrainSnap, TheTerrainUnderAPixelGivesItsPointAndTrianglePlane) {
  CurrentTerrain = nullptr;
  FreeTerrain(terrain);
  CurrentTerrain = terrain = SmallTerrain(1);  // z = x: rising to the right
  Vec3 p = {0, 0, 0};
  EXPECT_EQ(1, TerrainUnderCursor(&p, 150, 170, 0));
  EXPECT_NEAR(5, p.x, 1e-9);
  EXPECT_NEAR(7, p.y, 1e-9);
  EXPECT_NEAR(5, p.z, 1e-9);
  ASSERT_EQ(TerrainPlane(), LastSelPlane);
  const double h = sqrt(0.5);
  EXPECT_NEAR(-h, LastSelPlane->eq.a, 1e-12);
  EXPECT_NEAR(0, LastSelPlane->eq.b, 1e-12);
  EXPECT_NEAR(h, LastSelPlane->eq.c, 1e-12);
  // off the terrain, and with the terrain hidden: the given answer stands
  EXPECT_EQ(0, TerrainUnderCursor(&p, 350, 170, 0));
  EXPECT_EQ(1, TerrainUnderCursor(&p, 350, 170, 1));
  TerrainDisplay = kTerrainHidden;
  EXPECT_EQ(0, TerrainUnderCursor(&p, 150, 170, 0));
  TerrainDisplay = 0;
  // the 3D cursor lies on the terrain, and the base plane is the picked plane afterwards
  PressPanelItem(kItem3DCursor);
  ASSERT_EQ(1, CursorPointAt(150, 170));
  EXPECT_NEAR(5, CursorModelPoint.z, 1e-9);
  EXPECT_EQ(BasePlane, LastSelPlane);
}

}  // namespace
