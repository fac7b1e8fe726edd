// The terrain in the view: a small hill of 6 x 6 grid points drawn by the redraw's terrain step
// in each display (wire frame and grid net as grid edges, shaded flat and smooth as lit
// triangles in their surfaces, hidden lines as background triangles with the edges over them),
// compared by hash with the reference BMPs in tests/display/data; hidden edges and triangles
// are left out, and a terrain hidden by the terrain display or by its layer is not drawn.
#include "tests/model/model_test_env.h"

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "colour/colour.h"
#include "display/disp_device.h"
#include "tests/display/display_test_env.h"
#include "tests/support/test_views.h"

using namespace model_test;
using namespace display_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kW = 120, kH = 90;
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

class TerrainDraw : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    StopAutoSaveTimer();
    ResetLayers();
    SaveViewTransform(&savedView);
    ConfigureDisplay(kBufferOnly, kW, kH, true);
    InitColors(1);
    background = PaletteToSystem[BgIndex];
    ViewRecord v = MakeView(1, 0, Vec3{-3, -5, 6}, Vec3{2.5, 2.5, 0.5}, 45);
    v.farDistance = 200;
    SetViewTransform(&v, 0, 0, kW, kH);
    TerrainDisplay = kTerrainDensityLines;
    CurrentTerrain = MakeHill();
  }
  void TearDown() override {
    if (CurrentTerrain) FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
    TerrainDisplay = 0;
    SetSmoothShading(0);
    DispDC.depthPlane = nullptr;
    RestoreViewTransform(&savedView);
    FreeColorTables();
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    FreePolyDrawBuffers();
    ResetLayers();
    ModelTest::TearDown();
  }
  // The terrain step of a redraw on a cleared view, as the flush brackets it.
  void Draw(int shaded, int hidden) {
    SetDisplayMode(shaded, hidden, 1, 0);
    DispCfg.depthStale = 0;
    Disp.clp = Disp.view;
    ClearBuffer(background);
    for (int i = 0; i < Disp.bufferSize; ++i) Disp.depthValues[i] = 0x7f7f;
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
  std::vector<uint8_t> Pixels() {
    return std::vector<uint8_t>(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  }
  void ExpectPicture(const char* name) {
    std::vector<uint8_t> got = BufferAsBmp();
    CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
    std::string shot = std::string(KX_ARTEFACT_DIR) + "/display_" + name + ".bmp";
    if (FILE* f = fopen(shot.c_str(), "wb")) {
      fwrite(got.data(), 1, got.size(), f);
      fclose(f);
    }
    std::string reference =
        ReadWholeFile(std::string(KX_TEST_DATA_DIR) + "/display/data/" + name + ".bmp");
    ASSERT_FALSE(reference.empty()) << "reference picture missing; see " << shot;
    EXPECT_EQ(Fnv1a(reference), Fnv1a(std::string(got.begin(), got.end())))
        << name << ": see " << shot;
  }
  SavedViewTransform savedView;
  uint8_t background = 0;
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
