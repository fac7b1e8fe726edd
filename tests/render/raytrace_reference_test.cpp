// KX_TEST_USES_DISPLAY
// The ray tracer's pictures against the program's own pictures of the same model and view: a
// box on a slab, saved and loaded back, written into the ray tracer's files by the program's
// writers, read and traced by the tracer's library in this process.
// - Geometry: with a flat, unshadowed material before a black background, the pixels the
//   tracer's rays hit are those DrawModel covers in its depth buffer, but along edges.
// - Shadows: under a table of sun directions, the ground and the slab's top that the program's
//   shadowed picture (RenderShadowedPicture) shows in the shadow are those the tracer shades,
//   but at the shadow's border. The program's ground is its base plane: the tracer's scene
//   gets a ground of its own there.
#include "tests/display/view_picture_fixture.h"

#include <math.h>

#include <string>
#include <vector>

#include "core/options.h"
#include "render/raytrace/tracer.h"
#include "render/render.h"
#include "textures/textures.h"

using namespace model_test;
using namespace model_file_test;
using namespace display_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new LoadTestEnvironment);

const int kBoxShade = 3, kSlabShade = 5;

// A grey material without highlight or mirror.
TraceMaterial Matte(float grey) {
  TraceMaterial m;
  m.colour = {grey, grey, grey};
  m.diffuse = 0.6f, m.plasticity = 0, m.mirror = 0;
  return m;
}

class RaytraceReference : public ViewPictureTest {
 protected:
  static void SetUpTestSuite() {
    std::string seed = std::string(GetProgramFolder()) + "..\\bin\\Texture\\";
    InitTextureLibrary(nullptr, seed.c_str(), nullptr, 1, 0);
  }
  void SetUp() override {
    ViewPictureTest::SetUp();
    if (HasFatalFailure()) return;
    keptView = CurView;
    keptSunDirection = SunDirection;
    keptSunPosition = SunPosition;
    BUILD* building = Elem(NewBuild(), &ModelHead);
    FLOOR* floor = Elem(NewFloor(), building);
    SLAB* slab = Elem(NewSlab(), floor);
    // a slab of 6 x 5 raised a little off the ground, a box of 2 x 2 x 2 on it
    Node* faces = Chain({
        ShadedFace({{-2, -2, 0.2}, {4, -2, 0.2}, {4, 3, 0.2}, {-2, 3, 0.2}}, kSlabShade),
        ShadedFace({{0, 0, 0.2}, {2, 0, 0.2}, {2, 0, 2.2}, {0, 0, 2.2}}, kBoxShade),
        ShadedFace({{2, 0, 0.2}, {2, 2, 0.2}, {2, 2, 2.2}, {2, 0, 2.2}}, kBoxShade),
        ShadedFace({{2, 2, 0.2}, {0, 2, 0.2}, {0, 2, 2.2}, {2, 2, 2.2}}, kBoxShade),
        ShadedFace({{0, 2, 0.2}, {0, 0, 0.2}, {0, 0, 2.2}, {0, 2, 2.2}}, kBoxShade),
        ShadedFace({{0, 0, 2.2}, {2, 0, 2.2}, {2, 2, 2.2}, {0, 2, 2.2}}, kBoxShade),
    });
    Elem(NewWall(), slab, static_cast<POLY*>(faces));
    LoadBackAndShow();
    if (HasFatalFailure()) return;
    SetDisplayMode(1, 1, 1, 0);
    CurView = MakeView(1, 0, Vec3{-6, -8, 7}, Vec3{1, 1, 0.5}, 45);
    CurView.farDistance = 400;
    SetViewTransform(&CurView, 0, 0, kW, kH);
    DepthListOrdered = 0;
    ViewWidth = kW;
    ViewHeight = kH;
    // the render folder, the settings and the surfaces of the seed library's default surface
    WriteWholeFile(GetIniFileName(), "[Config]\r\nRenderingPath=" + render.path + "\r\n");
    RenderingPath.Set(render.path.c_str());
    InitRenderSetup();
    ASSERT_NE(nullptr, GetRenderFolder());
    for (int i = 0; i < ShadeEntries; ++i) ShadeTable[i].texture = (int16_t)GetDefSurfaceIndex();
  }
  void TearDown() override {
    CurView = keptView;
    SunDirection = keptSunDirection;
    SunPosition = keptSunPosition;
    ViewPictureTest::TearDown();
  }
  void Sun(Vec3 direction) {
    VecNormalize(&SunDirection, &direction);
    VecScale(&SunPosition, &SunDirection, 1000);
  }
  // The files written for the current view and read back into a scene.
  void WriteAndRead(TraceScene* scene) {
    ASSERT_EQ(1, WriteMainInput(&CurView, kW, kH));
    ASSERT_EQ(1, WriteTriangles());
    ASSERT_EQ(1, WriteLightFile());
    std::string why;
    ASSERT_TRUE(LoadTraceScene(render.path.c_str(), nullptr, scene, &why)) << why;
    ASSERT_EQ(kW, scene->width);
    scene->samples = 1;
  }
  // The picture traced, pixel (x from the left, y from the top) as red, green, blue.
  static std::vector<uint8_t> Trace(const TraceScene& scene) {
    std::vector<uint8_t> rows;
    TraceProgress progress;
    EXPECT_TRUE(RenderTraceScene(scene, 2, &rows, &progress, nullptr));
    return rows;
  }
  static const uint8_t* At(const std::vector<uint8_t>& rows, int x, int y) {
    const size_t stride = ((size_t)kW * 3 + 3) & ~(size_t)3;
    return &rows[stride * (kH - 1 - y) + 3 * x];
  }
  // Whether the tracer's ray through the pixel's centre meets a level face.
  static bool LevelFaceSeen(const TraceScene& scene, int x, int y) {
    TVec o, d;
    TraceCameraRay(scene, x + 0.5f, y + 0.5f, 0, &o, &d);
    TraceHit h;
    if (!TraceNearest(scene.bvh, scene.tris, o, d, 1e-4f, 1e30f, &h)) return false;
    const TraceTriangle& t = scene.tris[h.tri];
    return fabsf(Unit(Cross(t.b - t.a, t.c - t.a)).z) > 0.99f;
  }
  ScratchFolder render;
  ViewRecord keptView;
  Vec3 keptSunDirection, keptSunPosition;
};

TEST_F(RaytraceReference, TheTracersRaysHitThePixelsDrawModelCovers) {
  TraceScene scene;
  WriteAndRead(&scene);
  if (HasFatalFailure()) return;
  for (TraceMaterial& m : scene.materials) m = Matte(0.5f);
  scene.shadows = 0;
  scene.black = 1;
  const std::vector<uint8_t> traced = Trace(scene);
  Disp.clp = Disp.view;
  GetDispRect16(&Disp.clr);  // the whole view to be drawn
  DrawModel();
  auto drawn = [](int x, int y) {
    return Disp.depthValues[(size_t)(kH - 1 - y) * Disp.rowBytes + x] != 0x7F7F;  // rows upwards
  };
  int checked = 0, agree = 0, covered = 0;
  for (int y = 1; y + 1 < kH; ++y)
    for (int x = 1; x + 1 < kW; ++x) {
      // along an edge of the coverage the two rasterisations may differ by a pixel
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) edge |= drawn(x + dx, y + dy) != drawn(x, y);
      if (edge) continue;
      const uint8_t* p = At(traced, x, y);
      const bool hit = p[0] + p[1] + p[2] > 0;
      ++checked;
      covered += drawn(x, y);
      agree += hit == drawn(x, y);
    }
  EXPECT_GT(covered, kW * kH / 10) << "the model fills a good part of the picture";
  EXPECT_GT(checked, kW * kH * 3 / 4);
  EXPECT_EQ(checked, agree);
}

TEST_F(RaytraceReference, TheShadowIsWhereTheShadowedPictureHasIt) {
  const Vec3 suns[] = {{1, 0, 1}, {0, 1, 1}, {1, 1, 0.6}, {0.6, 0.3, 2}, {-0.4, 1, 0.8}};
  for (Vec3 s : suns) {
    SCOPED_TRACE(testing::Message() << s.x << "," << s.y << "," << s.z);
    Sun(s);
    DrawBitmap* picture = RenderShadowedPicture();
    ASSERT_NE(nullptr, picture);
    // the level faces' colours in the sun and in the shadow: the ground (the base plane) and
    // the slab's top
    Vec3 origin = {0, 0, 0}, onSlab = {1, 1, 0.2}, up = {0, 0, 1};
    const int groundShade = BuildDefaults.parcelShade;
    const uint32_t lit[2] = {ShadeRGB(groundShade, PointLightIntensity(&origin, &up)),
                             GammaRGB(ShadeRGB(kSlabShade, PointLightIntensity(&onSlab, &up)))};
    const uint32_t shadow[2] = {ShadeRGB(groundShade, 0), GammaRGB(ShadeRGB(kSlabShade, 0))};
    ASSERT_NE(lit[0], shadow[0]);
    ASSERT_NE(lit[1], shadow[1]);
    // the program's picture: 1 a level face in the sun, 0 in the shadow, -1 anything else
    auto programClass = [&](int x, int y) {
      const uint8_t* p = picture->pixels + (size_t)(kH - 1 - y) * picture->rowBytes + 3 * x;
      const uint32_t c = p[2] | (uint32_t)p[1] << 8 | (uint32_t)p[0] << 16;
      for (int k = 0; k < 2; ++k) {
        if (c == lit[k]) return 1;
        if (c == shadow[k]) return 0;
      }
      return -1;
    };
    // the tracer's scene with the base plane as a ground of its own, traced with and without
    // shadows: ground in the shadow is darker than the same ground unshadowed
    TraceScene scene;
    WriteAndRead(&scene);
    if (HasFatalFailure()) return;
    scene.materials.push_back(Matte(0.6f));
    RayTextureAxes axes = {};
    axes.kind = kRayAxesKind;
    axes.surface = (int16_t)(scene.materials.size() - 1);
    scene.axes.push_back(axes);
    const int32_t a = (int32_t)scene.axes.size() - 1;
    scene.tris.push_back({{-200, -200, 0}, {200, -200, 0}, {200, 200, 0}, a});
    scene.tris.push_back({{-200, -200, 0}, {200, 200, 0}, {-200, 200, 0}, a});
    BuildTraceBvh(scene.tris, &scene.bvh);
    scene.shadows = 1;
    const std::vector<uint8_t> shaded = Trace(scene);
    scene.shadows = 0;
    const std::vector<uint8_t> open = Trace(scene);
    int checked = 0, agree = 0, inShadow = 0;
    for (int y = 2; y + 2 < kH; ++y)
      for (int x = 2; x + 2 < kW; ++x) {
        const int c = programClass(x, y);
        if (c < 0) continue;
        bool border = false;  // the shadow's or the model's border within two pixels
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) border |= programClass(x + dx, y + dy) != c;
        if (border || !LevelFaceSeen(scene, x, y)) continue;  // a side may be as dark
        const uint8_t *p = At(shaded, x, y), *q = At(open, x, y);
        const int darker = (p[0] + p[1] + p[2]) * 10 < (q[0] + q[1] + q[2]) * 8;
        ++checked;
        inShadow += c == 0;
        agree += darker == (c == 0);
      }
    EXPECT_GT(checked, kW * kH / 4);
    EXPECT_GT(inShadow, 30) << "the box and the slab cast shadows in the picture";
    EXPECT_EQ(checked, agree);
    Free(picture);
  }
}

}  // namespace
