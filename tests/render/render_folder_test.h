// The set-up of the tests that write the ray tracer's input files: a scratch render folder named
// by the ini file, the render settings at their start, a table of shade entries of the seed
// library's default surface (hue 1 + step, lightness i, saturation given), and the sun as it
// was kept and put back.
#pragma once

#include "render/render.h"

#include "colour/colour.h"
#include "core/options.h"
#include "display/display.h"
#include "interaction/tool_settings_service.h"
#include "terrain/terrain.h"
#include "textures/textures.h"
#include "tests/model/model_test_env.h"
#include "tests/textures/texture_test_env.h"

#include <string>
#include <vector>

namespace render_test {

class RenderFolderTest : public model_test::PlaneHashTest {
 protected:
  static const int kShades = 10;
  // Shade i takes the colour code (hueStep x i + 1) x 400 + 20 x lightness(i) + saturation.
  void SetUpFolder(int hueStep, int lightnessBase, int lightnessStep, int saturation) {
    model_test::PlaneHashTest::SetUp();
    ResetModelGlobals();
    for (int i = 0; i < kShades; ++i) {
      memset(&shades[i], 0, sizeof shades[i]);
      shades[i].flags = kColorUsed;
      shades[i].code = (int16_t)(400 * (1 + hueStep * i) +
                                 20 * (lightnessBase + lightnessStep * i) + saturation);
      shades[i].texture = GetDefSurfaceIndex();
    }
    ShadeTable = shades;
    ShadeEntries = kShades;
    std::string ini = "[Config]\r\nRenderingPath=" + folder.path + "\r\n";
    UseTestIniFile();
    WriteWholeFile(GetIniFileName(), ini);
    RenderingPath.Set(folder.path.c_str());
    RefreshRenderFolder();
    InitRenderSetup();
    RenderWriteLimit = -1;
    savedSun = SunDirection;
    savedSunVector = SunVector.direction;
  }
  void TearDown() override {
    CurrentTerrain = nullptr;
    if (terrain) terrain->points = nullptr;
    ClearDepthList();
    ShadeTable = nullptr;
    ShadeEntries = 0;
    SunDirection = savedSun;
    SunVector.direction = savedSunVector;
    RenderWriteLimit = -1;
    model_test::PlaneHashTest::TearDown();
  }
  // The seed texture library built beside the program.
  static void SetUpTestSuite() {
    std::string seed = std::string(GetProgramFolder()) + "..\\bin\\Texture\\";
    InitTextureLibrary(nullptr, seed.c_str(), nullptr, 1, 0);
  }

  // A texture library of its own in the folder, holding the surfaces (the default one, id 0,
  // first; see texture_test::Surface) with the bitmap "default.bmp" there; the seed library
  // again afterwards.
  static void UseOwnLibrary(const ScratchFolder& library,
                            const std::vector<TextureGroupNode*>& surfaces) {
    texture_test::ForgetTextureLibrary();
    ASSERT_TRUE(SetTextureLibraryPath(library.path.c_str()));
    WriteWholeFile(library.File("default.bmp"), "BM");
    TextureGroupNode* root = texture_test::Group(kRootGroupName);
    AppendTreeChild(nullptr, root);
    for (TextureGroupNode* n : surfaces) AppendTreeChild(root, n);
    const int count = (int)surfaces.size();
    texture_test::SetCounts(count, count, 0);
    ASSERT_EQ(1, SaveTextureLibrary(nullptr));
    FreeTextureTree();
    ASSERT_TRUE(BuildTextureIdTable(nullptr, 0));
  }
  static void UseSeedLibrary() {
    texture_test::ForgetTextureLibrary();
    SetUpTestSuite();
  }

  // A terrain of 3 x 3 points, spacing apart, rising by 0.1 a point, every triangle in the
  // shade, its normals upwards.
  void Terrain3x3(int shade, double spacing) {
    grid.assign(9, TerrainPoint{});
    for (int i = 0; i < 9; ++i) {
      grid[i].pos = Vec3{(i % 3) * spacing, (i / 3) * spacing, 0.1 * i};
      grid[i].normal = Vec3{0, 0, 1};
      grid[i].cols[0] = grid[i].cols[1] = (uint16_t)shade;
    }
    terrain = NewTerrain();
    terrain->Nu = terrain->Nv = 3;
    terrain->points = grid.data();
    CurrentTerrain = terrain;
  }

  ScratchFolder folder;
  SHADE_ENTRY shades[kShades];
  std::vector<TerrainPoint> grid;
  TRRN* terrain = nullptr;
  Vec3 savedSun{}, savedSunVector{};
};

}  // namespace render_test
