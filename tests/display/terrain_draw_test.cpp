// The terrain in the view: a small hill of 6 x 6 grid points drawn by the redraw's terrain step
// in each display (wire frame and grid net as grid edges, shaded flat and smooth as lit
// triangles in their surfaces, hidden lines as background triangles with the edges over them),
// compared by hash with the reference BMPs in tests/display/data; hidden edges and triangles
// are left out, and a terrain hidden by the terrain display or by its layer is not drawn.
#include "tests/display/buffer_picture_fixture.h"

#include <math.h>

using namespace model_test;
using namespace display_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kN = 6;

// A hill of kN x kN points one unit apart, highest in the middle; the cells' first triangles
// in surface 3, the second ones in surface 2.
TRRN* MakeHill() {
  TRRN* t = NewTerrain();
  t->Nu = t->Nv = kN;
  t->cos = 1;
  t->points = (TerrainPoint*)Allocate((size_t)(kN * kN) * sizeof(TerrainPoint));
  memset(t->points, 0, (size_t)(kN * kN) * sizeof(TerrainPoint));
  for (int r = 0; r < kN; ++r)
    for (int c = 0; c < kN; ++c) {
      TerrainPoint& p = t->points[r * kN + c];
      double dx = c - 2.5, dy = r - 2.5;
      p.pos = Vec3{(double)c, (double)r, 2.0 * exp(-(dx * dx + dy * dy) / 4)};
      p.cols[0] = 3;
      p.cols[1] = 2;
    }
  return t;
}

class TerrainDraw : public BufferPictureTest {
 protected:
  void SetUp() override {
    BufferPictureTest::SetUp();
    ResetLayers();
    LookFrom(Vec3{-3, -5, 6}, Vec3{2.5, 2.5, 0.5}, 45);
    TerrainDisplay = kTerrainDensityLines;
    CurrentTerrain = MakeHill();
  }
  void TearDown() override {
    if (CurrentTerrain) FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
    TerrainDisplay = 0;
    SetSmoothShading(0);
    ResetLayers();
    BufferPictureTest::TearDown();
  }
  // The terrain step of a redraw on a cleared view, as the flush brackets it.
  void Draw(int shaded, int hidden) {
    SetDisplayMode(shaded, hidden, 1, 0);
    ClearView();
    bool hiddenLines = !shaded && hidden;
    if (hiddenLines) BeginHiddenLines();
    else BeginShadedLines();
    Redraw.drawTerrain();
    if (hiddenLines) EndHiddenLines();
    else EndShadedLines();
  }
  int Drawn() {
    int n = 0;
    for (int i = 0; i < Disp.bufferSize; ++i) n += Disp.drawPixels[i] != background;
    return n;
  }
};

TEST_F(TerrainDraw, EachDisplayMatchesItsReferencePicture) {
  const struct {
    const char* name;
    int shaded, hidden, smooth, grid;
  } modes[] = {
      {"terrain_wire", 0, 0, 0, 0},         {"terrain_hidden", 0, 1, 0, 0},
      {"terrain_shaded", 1, 1, 0, 0},       {"terrain_smooth", 1, 1, 1, 0},
      {"terrain_grid_net", 1, 1, 0, 1},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    SetSmoothShading(m.smooth);
    TerrainDisplay = (uint8_t)(kTerrainDensityLines | (m.grid ? kTerrainGridNet : 0));
    Draw(m.shaded, m.hidden);
    EXPECT_GT(Drawn(), m.shaded && !m.grid ? 1200 : 250);
    ExpectPicture(m.name);
  }
}

TEST_F(TerrainDraw, ShadedTrianglesTakeTheirOwnSurfacesAndTheGridNetOnlyTheContourColour) {
  Draw(1, 1);
  std::vector<uint8_t> two = Pixels();
  for (int i = 0; i < kN * kN; ++i) CurrentTerrain->points[i].cols[1] = 3;
  Draw(1, 1);
  int changed = 0;
  for (int i = 0; i < Disp.bufferSize; ++i) changed += two[i] != Disp.drawPixels[i];
  EXPECT_GT(changed, 400) << "the second triangles changed their surface";
  TerrainDisplay |= kTerrainGridNet;
  Draw(1, 1);
  for (int i = 0; i < Disp.bufferSize; ++i) {
    uint8_t p = Disp.drawPixels[i];
    ASSERT_TRUE(p == background || p == PaletteToSystem[TerrainContourIndex]) << i;
  }
}

TEST_F(TerrainDraw, HiddenEdgesAndTrianglesAreLeftOut) {
  Draw(0, 0);
  int all = Drawn();
  for (int i = 0; i < kN * kN; ++i) CurrentTerrain->points[i].vattr |= kGridHiddenU;
  Draw(0, 0);
  int vOnly = Drawn();
  EXPECT_LT(vOnly, all * 3 / 4);
  EXPECT_GT(vOnly, all / 4);
  Draw(1, 1);
  int filled = Drawn();
  for (int i = 0; i < kN * kN; ++i) CurrentTerrain->points[i].vattr |= kGridHiddenFirst;
  Draw(1, 1);
  EXPECT_LT(Drawn(), filled * 3 / 4);
  for (int i = 0; i < kN * kN; ++i) CurrentTerrain->points[i].vattr |= kGridHiddenSecond;
  Draw(1, 1);
  EXPECT_EQ(0, Drawn());
}

// The eye over the hill, looking ahead and down: the cells around its foot reach behind it and
// the near plane meets the ground at screen row 69.8 below the middle, while the nearest whole
// triangles there end at row 62.2. The cut triangles fill the ground down to the near plane,
// flat and smooth, and nothing nearer is drawn.
TEST_F(TerrainDraw, TrianglesReachingBehindTheEyeAreCutAtTheNearPlane) {
  LookFrom(Vec3{2.5, 1.2, 2.6}, Vec3{2.5, 5, 0.8}, 90);
  const int height = kH;
  auto at = [&](int x, int y) { return Disp.drawPixels[(height - 1 - y) * kW + x]; };  // bottom-up
  for (int smooth : {0, 1}) {
    SCOPED_TRACE(smooth ? "smooth" : "flat");
    SetSmoothShading(smooth);
    Draw(1, 1);
    for (int y = 63; y <= 69; ++y) EXPECT_NE(background, at(60, y)) << "ground at row " << y;
    for (int y = 71; y < height; ++y) EXPECT_EQ(background, at(60, y)) << "nearer, row " << y;
    EXPECT_EQ(background, at(0, 0)) << "the sky corner stays empty";
    ExpectPicture(smooth ? "terrain_near_smooth" : "terrain_near_flat");
  }
}

TEST_F(TerrainDraw, AHiddenTerrainIsNotDrawn) {
  TerrainDisplay |= kTerrainHidden;
  Draw(1, 1);
  EXPECT_EQ(0, Drawn());
  TerrainDisplay &= (uint8_t)~kTerrainHidden;
  LayerTable[CurrentTerrain->attr].state &= (uint8_t)~kLayerShown;
  Draw(1, 1);
  EXPECT_EQ(0, Drawn());
  LayerTable[CurrentTerrain->attr].state |= kLayerShown;
  Draw(1, 1);
  EXPECT_GT(Drawn(), 1200);
  FreeTerrain(CurrentTerrain);
  CurrentTerrain = nullptr;
  Draw(1, 1);
  EXPECT_EQ(0, Drawn());
}

}  // namespace
