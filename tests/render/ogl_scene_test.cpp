// KX_TEST_USES_DISPLAY
// The OpenGL scene built from small models and drawn off screen, pixels read back: faces lit by
// the sun and a lamp with the colours the lighting values give, a half-transparent pane that
// blends over the box behind it, a textured face showing its texels, the bump geometry shifted
// towards the light, the environment folder chosen by the sun and the clouds and the box's
// lists, the vertex colours OpenGL's feedback gives under own lighting (polygons and terrain),
// the triangles and edge flags the lists hold, the box of an empty model, and the material
// shares.
#include "render/render.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "benchmarks/gl_target.h"
#include "colour/colour.h"
#include "colour/current_colour_service.h"
#include "core/core.h"
#include "display/display.h"
#include "geometry/geometry.h"
#include "model/selection.h"
#include "interaction/tool_settings_service.h"
#include "surfaces/surface_attachment_service.h"
#include "terrain/terrain.h"
#include "textures/textures.h"
#include "tests/model/model_test_env.h"
#include "tests/render/render_folder_test.h"
#include "tests/support/mesh_records.h"
#include "tests/support/test_support.h"
#include "tools/model_lists_service.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment());

const int kSide = 64;
const int kClouds = 416;
const uint8_t kSunHidden = 0x20, kRealSun = 0x40;
const int kGlassTinted = 19;  // the seed library's tinted glass, opacity 0.45

// The whole target as the orthographic view of that box of eye space, the model-view matrix
// the identity.
void OrthoView(double left, double right, double bottom, double top, double zNear, double zFar) {
  glViewport(0, 0, kSide, kSide);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(left, right, bottom, top, zNear, zFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// The first colour code from start on whose colour has every channel between 0.2 and 0.9.
int InGamut(int start) {
  double rgb[3];
  for (int code = start; code < 48 * 400; ++code)
    if (ColoroidToRGB((ColorCode)code, rgb) && rgb[0] > 0.2 && rgb[1] > 0.2 && rgb[2] > 0.2 &&
        rgb[0] < 0.9 && rgb[1] < 0.9 && rgb[2] < 0.9)
      return code;
  return 0;
}

// The scene's settings for the tests: the manual sun, gamma mode fast (no correction of the
// background), no texel cache.
class OglScene_ : public render_test::RenderFolderTest {
 protected:
  void SetUp() override {
    SetUpFolder(0, 8, 1, 10);
    for (int i = 0; i < kShades; ++i) shades[i].code = (int16_t)InGamut(400 * 4 * i + 20 * 10 + 5);
    switches = OglScene;
    ASSERT_TRUE(OpenGLTarget(&target, kSide, kSide));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    OglPrefs prefs;
    oglGetPref(&prefs);
    keptPrefs = prefs;
    prefs.cacheSize = 0;
    prefs.mipmapping = 0;
    prefs.linearTexel = 0;
    oglSetPref(&prefs);
    oglInitialize(nullptr);
    OglScene.gammaMode = kGammaFast;
    OglScene.textures = 0;
    OglScene.environment = 0;
    const double gamma[3] = {1.7, 1.7, 1.7};
    InitColoroidSystem(nullptr, nullptr, gamma);
    oglBuildGammaTables();
    SetFlags(0, kRealSun | kSunHidden);
    SetClouds(3);
  }
  void TearDown() override {
    FreeDispLists();
    FreeEnvironmentBox();
    FreeOglLights();
    CloseGLTarget(&target);
    oglFreeGammaTables();
    oglSetPref(&keptPrefs);
    OglScene = switches;
    LightList = nullptr;
    RenderFolderTest::TearDown();
  }
  void SetFlags(uint8_t set, uint8_t clear) {
    RenderSetup.extra[2] = (uint8_t)((RenderSetup.extra[2] | set) & ~clear);
  }
  void SetClouds(int32_t clouds) { memcpy(RenderSetup.main + kClouds, &clouds, 4); }
  POLY* Square(double x0, double y0, double size, double z, int shade) {
    POLY* p = ShadedFace({{x0, y0, z}, {x0 + size, y0, z}, {x0 + size, y0 + size, z},
                          {x0, y0 + size, z}},
                         shade);
    AppendDepthList(p);
    return p;
  }
  // The lists drawn seen from above, the eye at (cx, cy, 5), the 4 x 4 square around it on
  // the target.
  void Draw(double cx = 2, double cy = 2) {
    OrthoView(-2, 2, -2, 2, 0.5, 20);
    glTranslated(-cx, -cy, -5);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetSceneLights();
    // a viewer at infinity keeps the highlight of the near eye out of the picture
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
    CallSceneLists();
    glDepthMask(GL_TRUE);
    glFinish();
  }
  std::vector<int> Pixel(int x, int y) {
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }
  // The material factors of a shade on the default surface.
  void Material(int shade, double rgb[3], double* kd) {
    ASSERT_TRUE(ColoroidToRGB((ColorCode)shades[shade].code, rgb));
    int id = GetDefSurfaceIndex();
    SurfaceRecord* r = ReadSurfaceRecords(1, &id);
    ASSERT_NE(nullptr, r);
    double ks;
    SurfaceShares(r, kd, &ks);
    Free(r);
  }
  double Brightness(double s) { return sqrt(s) * 0.4 + 0.2; }

  GLTarget target;
  OglSceneSwitches switches;
  OglPrefs keptPrefs;
};

// ---- face colours -----------------------------------------------------------------------------------

// The most saturated red colour code of the table (every seventh code looked at).
int MostSaturatedRed() {
  int best = 0;
  double bestScore = -9, rgb[3];
  for (int code = 0; code < 48 * 400; code += 7)
    if (ColoroidToRGB((ColorCode)code, rgb) && rgb[0] - rgb[1] - rgb[2] > bestScore)
      bestScore = rgb[0] - rgb[1] - rgb[2], best = code;
  return best;
}

TEST_F(OglScene_, FacesHaveTheColoursOfTheSunAndTheLamps) {
  shades[9].code = (int16_t)MostSaturatedRed();
  LightRecord lamp = {};
  lamp.kind = 1;
  lamp.flags = 1;
  lamp.colour = 380;
  lamp.intensity = 40;
  lamp.position = Vec3{2, 2, 5};
  struct Case {
    const char* what;
    int shade;
    bool sunShown, lampOn;
    Vec3 sun;
    int clouds;
    bool clockwise = false;
  } cases[] = {
      {"a red face in the sun", 9, true, false, {0.6, 0, 0.8}, 3},
      {"a red face wound the other way", 9, true, false, {0.6, 0, 0.8}, 3, true},
      {"the same under more clouds", 9, true, false, {0.6, 0, 0.8}, 5},
      {"a grey face in a low sun", 2, true, false, {0.96, 0, 0.28}, 0},
      {"a grey face without sun or lamp", 2, false, false, {0.6, 0, 0.8}, 3},
      {"a grey face under a lamp, the sun hidden", 2, false, true, {0.6, 0, 0.8}, 3},
  };
  for (const Case& c : cases) {
    if (c.clockwise)
      AppendDepthList(ShadedFace({{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}}, c.shade));
    else
      Square(0, 0, 4, 0, c.shade);
    SunDirection = c.sun;
    SetFlags(c.sunShown ? 0 : kSunHidden, c.sunShown ? kSunHidden : 0);
    SetClouds(c.clouds);
    LightList = c.lampOn ? &lamp : nullptr;
    ASSERT_EQ(1, GenDispList()) << c.what;
    Draw();
    std::vector<int> got = Pixel(32, 32);
    double colour[3], kd = 0;
    Material(c.shade, colour, &kd);
    const double s = fabs(c.sun.z), e = Brightness(s), D = 0.6 - 0.06 * c.clouds;
    const double cos70 = cos(70 * acos(-1.0) / 180);
    double tint[3] = {1, 1, s < cos70 ? sqrt(0.5 + 0.5 * s / cos70) : 1};
    for (int ch = 0; ch < 3; ++ch) {
      double lit = 0;
      if (c.sunShown) lit = kd * colour[ch] * tint[ch] * (e + D * c.sun.z);
      if (c.lampOn) {
        double lampRgb[3];
        ASSERT_TRUE(ColoroidToRGB((ColorCode)lamp.colour, lampRgb));
        const double d = sqrt(2 * 2 + 2 * 2 + 5 * 5), nl = 5 / d;  // at every corner
        lit += kd * colour[ch] * lampRgb[ch] * (40 / (40 * 0.5)) * nl / (1 + 0.3 * d);
      }
      EXPECT_NEAR(255 * (lit > 1 ? 1 : lit), got[ch], 2) << c.what << ", channel " << ch;
    }
    ClearDepthList();
  }
}

TEST_F(OglScene_, AHalfTransparentPaneBlendsOverTheBoxBehindIt) {
  shades[1].texture = kGlassTinted;  // the pane takes the lower shade: still drawn last
  Square(0, 0, 4, 0, 2);             // the box's top
  Square(-2, 0, 4, 1, 1);            // the pane over its left half and beyond
  SunDirection = Vec3{0.6, 0, 0.8};
  ASSERT_EQ(1, GenDispList());
  ASSERT_EQ(2, OglLists.groups);
  EXPECT_EQ(2, OglLists.surfaceOf[0]) << "the opaque surface first";
  EXPECT_EQ(1, OglLists.surfaceOf[1]);
  Draw(1, 2);
  // columns: pane alone (x -1..0), pane over the box (0..2), box alone (2..3)
  std::vector<int> pane = Pixel(8, 32), both = Pixel(32, 32), box = Pixel(56, 32);
  const double alpha = 0.45;
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_NEAR(pane[ch] + (1 - alpha) * box[ch], both[ch], 3) << "channel " << ch;
    EXPECT_GT(box[ch], 0) << "the box is lit";
  }
  EXPECT_NE(pane, both) << "the pane does not hide the box";
  // the transparent pass writes no depth: where the pane alone is, the depth is the cleared one
  float depth[2] = {0, 0};
  glReadPixels(8, 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth[0]);
  glReadPixels(56, 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth[1]);
  EXPECT_FLOAT_EQ(1, depth[0]);
  EXPECT_LT(depth[1], 1) << "the box wrote its depth";
}

// The texels of the brick (its bump map merged in) sampled where each pixel centre falls on the
// face, modulated by the light of the sun on the white material.
TEST_F(OglScene_, ATexturedFaceShowsItsTexelsUnderTheSunsLight) {
  const int kBrick = 1;  // the seed library's red brick: brickred.bmp, tiles of 0.5 m
  OglScene.textures = 1;
  shades[4].texture = kBrick;
  POLY* face = Square(0, 0, 0.45, 0, 4);
  SunDirection = Vec3{0.6, 0, 0.8};
  ASSERT_EQ(1, GenDispList());
  EXPECT_NE(0, OglLists.used[kSlotTexture]) << "the surface has a texture list";
  // the face over the whole target
  OrthoView(0, 0.45, 0, 0.45, 0.5, 20);
  glTranslated(0, 0, -5);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SetSceneLights();
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
  CallSceneLists();
  glFinish();
  // the texels as the scene builds them, and where each pixel centre falls on them
  int id = kBrick;
  SurfaceRecord* r = ReadSurfaceRecords(1, &id);
  ASSERT_NE(nullptr, r);
  RgbImage* picture = ReadPicture((std::string(GetTextureFolder(nullptr)) + r->reflectBitmap).c_str());
  ASSERT_NE(nullptr, picture);
  double rgb[3];
  ASSERT_TRUE(ColoroidToRGB((ColorCode)shades[4].code, rgb));
  // the brick's bump map is merged into its colour while the bump switch is off
  RgbImage* bump = ReadPicture((std::string(GetTextureFolder(nullptr)) + r->bumpBitmap).c_str());
  ASSERT_NE(nullptr, bump);
  OglTexInput.bumpPicture = bump;
  OglTexInput.bumpShift = r->bumpHeight;
  TexelRequest request = {};
  request.weight = &r->reflectColorShare;
  ASSERT_TRUE(BuildTexels(picture, nullptr, rgb, r->reflectMode != 0, &request));
  OglTexInput.bumpPicture = nullptr;
  FreeImage(bump);
  Vec3 origin, u, v;
  TexAxes(face, &origin, &u, &v);
  const double e = Brightness(0.8), D = 0.6 - 0.06 * 3, light = e + D * 0.8 > 1 ? 1 : e + D * 0.8;
  int tested = 0, differing = 0;
  for (int k = 0; k < kSide; ++k) {
    const int px = k, py = (k * 7 + 3) % kSide;
    const Vec3 p = {(px + 0.5) / kSide * 0.45, (py + 0.5) / kSide * 0.45, 0};
    const Vec3 d = {p.x - origin.x, p.y - origin.y, p.z - origin.z};
    double s = (d.x * u.x + d.y * u.y + d.z * u.z) / r->reflectSizeX * request.width;
    double t = (d.x * v.x + d.y * v.y + d.z * v.z) / r->reflectSizeY * request.height;
    s -= floor(s / request.width) * request.width;
    t -= floor(t / request.height) * request.height;
    if (s - floor(s) < 0.2 || s - floor(s) > 0.8 || t - floor(t) < 0.2 || t - floor(t) > 0.8)
      continue;  // too near a texel's border to tell which one is sampled
    const uint8_t* texel =
        request.texels + ((size_t)floor(t) * request.width + (size_t)floor(s)) * request.components;
    std::vector<int> got = Pixel(px, py);
    ++tested;
    for (int ch = 0; ch < 3; ++ch) differing += fabs(texel[2 - ch] * light - got[ch]) > 3;
  }
  EXPECT_GE(tested, 10);
  EXPECT_EQ(0, differing) << "of " << tested << " pixels";
  Free(request.texels);
  FreeImage(picture);
  Free(r);
}

// The texture coordinates (s, t) of every vertex one list sends, through OpenGL's feedback.
std::vector<std::pair<double, double>> TexCoordsOfList(unsigned list) {
  std::vector<float> buffer(1 << 14);
  OrthoView(-10, 10, -10, 10, -10, 10);
  glFeedbackBuffer((GLsizei)buffer.size(), GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  glCallList(list);
  const int n = glRenderMode(GL_RENDER);
  std::vector<std::pair<double, double>> st;
  const int kVertex = 3 + 4 + 4;
  for (int i = 0; i < n;) {
    if ((int)buffer[i] != GL_POLYGON_TOKEN) {
      ++i;
      continue;
    }
    const int corners = (int)buffer[i + 1];
    for (int k = 0; k < corners; ++k) {
      const float* v = &buffer[i + 2 + k * kVertex];
      st.push_back({v[7], v[8]});
    }
    i += 2 + corners * kVertex;
  }
  return st;
}

// With the bump switch the brick gets its bump texture and a second geometry whose texture
// coordinates are those of the first moved towards the light by the bump shift in texels.
TEST_F(OglScene_, TheBumpGeometryIsShiftedTowardsTheLight) {
  const int kBrick = 1;
  OglScene.textures = 1;
  OglScene.bump = 1;
  shades[4].texture = kBrick;
  POLY* face = Square(0, 0, 2, 0, 4);
  SunDirection = Vec3{0.6, 0, 0.8};
  int id = kBrick;
  SurfaceRecord* r = ReadSurfaceRecords(1, &id);
  ASSERT_NE(nullptr, r);
  RgbImage* bump = ReadPicture((std::string(GetTextureFolder(nullptr)) + r->bumpBitmap).c_str());
  ASSERT_NE(nullptr, bump);
  int32_t texelW = 0, texelH = 0;
  TextureSizeFor(bump, nullptr, &texelW, &texelH);
  FreeImage(bump);
  const double shift = r->bumpHeight * 2.0;
  const Vec3 L = SunDirection;
  for (int smooth = 0; smooth < 2; ++smooth) {
    OglScene.smoothShading = (uint8_t)smooth;
    ASSERT_EQ(1, GenDispList());
    EXPECT_EQ(1, OglRun.bumpListsExist);
    EXPECT_NE(0, OglLists.used[kSlotBumpTexture]);
    ASSERT_NE(0, OglLists.used[kSlotBumpGeometry]);
    EXPECT_NEAR(1, OglLists.bumpU[0], 1e-9) << "colour and bump tiles are alike";
    // the light in the face's frame: the plane's axes when flat, the texture's when smooth
    Vec3 origin, u, v;
    TexAxes(face, &origin, &u, &v);
    const Vec3 n = face->plane->normal;
    const Vec3 axis = smooth ? u : face->plane->uAxis;
    auto cross = [](const Vec3& a, const Vec3& b) {
      return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    auto dot = [](const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    double du = dot(L, axis), dv = dot(L, cross(axis, n));
    if (smooth) {
      Vec3 t1 = cross(n, u);
      Vec3 t2 = cross(t1, n);
      du = dot(L, t2) / sqrt(dot(t2, t2));
      dv = dot(L, t1) / sqrt(dot(t1, t1));
    }
    const double len = sqrt(du * du + dv * dv);
    const double want[2] = {du / len * shift / texelW, dv / len * shift / texelH};
    const auto plain = TexCoordsOfList(OglLists.first + kSlotGeometry);
    const auto shifted = TexCoordsOfList(OglLists.first + kSlotBumpGeometry);
    ASSERT_EQ(6u, plain.size());
    ASSERT_EQ(plain.size(), shifted.size());
    for (size_t i = 0; i < plain.size(); ++i) {
      EXPECT_NEAR(want[0], shifted[i].first - plain[i].first, 1e-5) << "smooth " << smooth;
      EXPECT_NEAR(want[1], shifted[i].second - plain[i].second, 1e-5) << "smooth " << smooth;
    }
  }
  Free(r);
}

// ---- the environment --------------------------------------------------------------------------------

TEST_F(OglScene_, TheEnvironmentFolderFollowsTheSunAndTheClouds) {
  struct Case {
    double elevation;
    bool real;
    int clouds;
    int step;
    const char* folder;
  } cases[] = {
      {37, false, 2, 30, "Env30\\2\\"},   {38, false, 0, 45, "Env45\\0\\"},
      {-8, true, 3, -15, "Envm15\\3\\"},  {-8, false, 3, 0, "Env00\\3\\"},
      {90, true, 5, 90, "Env90\\5\\"},    {-90, true, 1, -90, "Envm90\\1\\"},
      {7, false, 4, 0, "Env00\\4\\"},     {8, true, 1, 15, "Env15\\1\\"},
      {-22, true, 0, -15, "Envm15\\0\\"}, {-22, false, 0, 0, "Env00\\0\\"},
      {-38, true, 2, -45, "Envm45\\2\\"}, {-38, false, 2, -30, "Envm30\\2\\"},
  };
  const std::string textures = GetTextureFolder(nullptr);
  for (const Case& c : cases) {
    const double a = c.elevation * acos(-1.0) / 180;
    const Vec3 d = {cos(a), 0, sin(a)};
    (c.real ? SunVector.direction : SunDirection) = d;
    SetFlags(c.real ? kRealSun : 0, c.real ? 0 : kRealSun);
    SetClouds(c.clouds);
    SetupSceneLighting();
    EXPECT_EQ(c.step, OglEnv.elevationStep) << c.elevation << (c.real ? " real" : " manual");
    EXPECT_EQ(c.clouds, OglEnv.cloudIndex);
    char path[MAX_PATH];
    ASSERT_TRUE(EnvironmentFacePath(OglEnv.elevationStep, OglEnv.cloudIndex, "top.jpg", path,
                                    sizeof path));
    EXPECT_EQ(textures + c.folder + "top.jpg", path);
    EXPECT_TRUE(FileExists(path)) << path << ": drawn at build time";
  }
}

TEST_F(OglScene_, TheBoxHasSixListsOnlyWithTheEnvironmentSwitch) {
  struct Case {
    bool environment, sunHidden;
    int loaded;
    bool textured;  // the front list uploads a picture
  } cases[] = {{false, false, 0, false}, {true, false, 1, true}, {true, true, 1, false}};
  SunDirection = Vec3{0.6, 0, 0.8};
  for (const Case& c : cases) {
    FreeEnvironmentBox();
    OglScene.environment = c.environment;
    SetFlags(c.sunHidden ? kSunHidden : 0, c.sunHidden ? 0 : kSunHidden);
    BuildEnvironmentBox();
    EXPECT_EQ(c.loaded, OglEnvBox.loaded);
    if (!c.loaded) continue;
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(glIsList(OglEnvBox.firstList + i));
    // the front face drawn over the whole target: a picture, or nothing without the sun
    OrthoView(-0.58, 0.58, -0.58, 0.58, -1, 1);
    glRotated(-90, 1, 0, 0);  // look along +y
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glCallList(OglEnvBox.firstList);
    glFinish();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    std::vector<int> top = Pixel(32, 60), bottom = Pixel(32, 4);
    EXPECT_EQ(c.textured, top != bottom) << "sky above the ground";
    EXPECT_EQ(c.textured, top[0] + top[1] + top[2] > 0);
  }
}

TEST_F(OglScene_, AFaceFileNamedBmpInCapitalsIsReadAsBmp) {
  RgbImage* picture = NewImage(8, 4, 3);
  ASSERT_NE(nullptr, picture);
  memset(picture->pixels, 90, 8 * 4 * 3);
  const std::string jpeg = folder.File("face.jpg"), bmp = folder.File("FACE.BMP");
  ASSERT_TRUE(WriteJpegImage(picture, jpeg.c_str()));
  ASSERT_TRUE(CopyFileA(jpeg.c_str(), bmp.c_str(), FALSE));
  FreeImage(picture);
  RgbImage* asJpeg = ReadPicture(jpeg.c_str());
  ASSERT_NE(nullptr, asJpeg);
  EXPECT_EQ(8, asJpeg->width);
  FreeImage(asJpeg);
  BoxRecorder boxes;
  EXPECT_EQ(nullptr, ReadPicture(bmp.c_str())) << "JPEG bytes in a file named .BMP: no BMP";
}

// ---- pre-lit colours ----------------------------------------------------------------------------

// The lit colour OpenGL's equation gives a vertex of the default surface's material in the sun
// of the test, specular off: ambient from the sun and the sky, diffuse by n.l.
void ExpectedColour(const double rgb[3], double kd, double e, double D, double nl, float out[4]) {
  for (int ch = 0; ch < 3; ++ch) {
    const double v = kd * rgb[ch] * (e + D * (nl > 0 ? nl : 0));
    out[ch] = (float)(v > 1 ? 1 : v);
  }
  out[3] = 1;
}

TEST_F(OglScene_, FeedbackGivesTheColoursOfTheLightingEquation) {
  OglScene.ownLighting = 1;
  OglScene.prelit = 1;
  OglScene.smoothShading = 1;
  const Vec3 sun = {0.6, 0, 0.8}, tilted = {0.8, 0, 0.6}, down = {-0.8, 0, -0.6};
  SunDirection = sun;
  POLY* a = Square(0, 0, 2, 0, 3);
  POLY* b = ShadedFace({{2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {3, 3, 0}, {2, 2, 0}, {1.5, 1, 0}}, 3);
  AppendDepthList(b);
  // corner 1 of a with a normal of its own, corner 2 with one pointing below its plane
  a->edges->next->word = PackNormal(&tilted);
  a->edges->next->next->word = PackNormal(&down);
  ASSERT_EQ(1, GenDispList());
  EXPECT_EQ(10 * 16, OglFeed.expected) << "ten vertices, sixteen floats each";
  double rgb[3], kd = 0;
  Material(3, rgb, &kd);
  const double e = Brightness(0.8), D = 0.6 - 0.06 * 3;
  struct Corner {
    VRTX* point;
    double nl;  // of the normal the vertex is lit with
    const char* what;
  } corners[] = {
      {a->edges->point, 0.8, "no normal of its own: the plane's"},
      {a->edges->next->point, 0.6 * 0.8 + 0.8 * 0.6, "its own normal"},
      {a->edges->next->next->point, 0.6 * 0.8 + 0.8 * 0.6, "its own normal turned up"},
      {b->edges->next->next->next->point, 0.8, "a vertex of the second face"},
  };
  for (const Corner& c : corners) {
    float front[4], back[4];
    ExpectedColour(rgb, kd, e, D, c.nl, front);
    ExpectedColour(rgb, kd, e, D, -c.nl, back);
    LitColor wantFront, wantBack;
    ColorToWords(front, &wantFront);
    ColorToWords(back, &wantBack);
    EXPECT_EQ(0, c.point->litStale) << c.what;
    const uint16_t* gotFront = c.point->litColour[0];
    const uint16_t* gotBack = c.point->litColour[1];
    EXPECT_NEAR(wantFront.r, gotFront[0], 600) << c.what;
    EXPECT_NEAR(wantFront.g, gotFront[1], 600) << c.what;
    EXPECT_NEAR(wantFront.b, gotFront[2], 600) << c.what;
    EXPECT_NEAR(wantBack.r, gotBack[0], 600) << c.what << " (back)";
    EXPECT_NEAR(wantBack.b, gotBack[2], 600) << c.what << " (back)";
  }
  // the program's own lighting formula with the same lights and material agrees
  OglScene.ownLighting = 1;
  SetSceneLights();
  const float material[4] = {(float)(kd * rgb[0]), (float)(kd * rgb[1]), (float)(kd * rgb[2]), 1};
  oglMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
  const Vec3 up = {0, 0, 1};
  float own[4], ownBack[4];
  LightVertexColours(&a->edges->point->pos, &up, own, ownBack);
  LitColor ownWords;
  ColorToWords(own, &ownWords);
  EXPECT_NEAR(ownWords.r, a->edges->point->litColour[0][0], 600);
  EXPECT_NEAR(ownWords.g, a->edges->point->litColour[0][1], 600);
}

TEST_F(OglScene_, AFlatShadedPolygonTakesOneColourPair) {
  OglScene.ownLighting = 1;
  OglScene.prelit = 1;
  OglScene.smoothShading = 0;
  glShadeModel(GL_FLAT);
  SunDirection = Vec3{0.6, 0, 0.8};
  Square(0, 0, 4, 0, 3);
  Square(-2, -2, 1, 0.5, 3);
  ASSERT_EQ(1, GenDispList());
  EXPECT_EQ(2 * 16, OglFeed.expected) << "one point a polygon";
  Draw();
  std::vector<int> one = Pixel(40, 40), other = Pixel(60, 60);
  EXPECT_EQ(one, other);
  double rgb[3], kd = 0;
  Material(3, rgb, &kd);
  float want[4];
  ExpectedColour(rgb, kd, Brightness(0.8), 0.6 - 0.06 * 3, 0.8, want);
  LitColor words;
  ColorToWords(want, &words);
  EXPECT_NEAR(words.r >> 8, one[0], 2);
  EXPECT_NEAR(words.g >> 8, one[1], 2);
  EXPECT_NEAR(words.b >> 8, one[2], 2);
}

TEST_F(OglScene_, TerrainTrianglesShowTheirFeedbackColours) {
  OglScene.ownLighting = 1;
  OglScene.prelit = 1;
  SunDirection = Vec3{0.6, 0, 0.8};
  Terrain3x3(4, 2);
  double rgb[3], kd = 0;
  Material(4, rgb, &kd);
  float want[4];
  ExpectedColour(rgb, kd, Brightness(0.8), 0.6 - 0.06 * 3, 0.8, want);
  LitColor words;
  ColorToWords(want, &words);
  struct Case {
    uint8_t smooth;
    int points;  // a triangle's
  } cases[] = {{1, 3}, {0, 1}};
  for (const Case& c : cases) {
    OglScene.smoothShading = c.smooth;
    glShadeModel(c.smooth ? GL_SMOOTH : GL_FLAT);
    ASSERT_EQ(1, GenDispList());
    EXPECT_EQ(8 * c.points * 16, OglFeed.expected) << "eight triangles";
    Draw(2, 2);
    for (const int* at : {(const int[]){16, 16}, (const int[]){40, 50}}) {
      std::vector<int> got = Pixel(at[0], at[1]);
      EXPECT_NEAR(words.r >> 8, got[0], 2) << "smooth " << (int)c.smooth;
      EXPECT_NEAR(words.g >> 8, got[1], 2) << "smooth " << (int)c.smooth;
      EXPECT_NEAR(words.b >> 8, got[2], 2) << "smooth " << (int)c.smooth;
    }
  }
}

// ---- list contents ------------------------------------------------------------------------------------

// The triangles of the scene's lists, drawn into OpenGL's feedback buffer.
int TrianglesOfLists() {
  std::vector<float> buffer(1 << 16);
  OrthoView(-10, 10, -10, 10, -10, 10);
  glFeedbackBuffer((GLsizei)buffer.size(), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  glDisable(GL_CULL_FACE);
  CallSceneLists();
  const int n = glRenderMode(GL_RENDER);
  int triangles = 0;
  for (int i = 0; i < n;) {
    if ((int)buffer[i] != GL_POLYGON_TOKEN) {
      ++i;
      continue;
    }
    triangles += buffer[i + 1] == 3;
    i += 2 + 3 * (int)buffer[i + 1];
  }
  return triangles;
}

TEST_F(OglScene_, TheGeometryListsHoldEveryVisibleTriangle) {
  Square(0, 0, 4, 0, 1);                                                    // 2
  AppendDepthList(ShadedFace({{5, 0, 0}, {7, 0, 0}, {8, 1, 0}, {7, 2, 0}, {5, 2, 0}}, 2));  // 3
  POLY* holed = Square(0, 5, 4, 1, 3);                                      // 8 with its hole
  POLY* hole = MakePoly({{1, 6, 1}, {1, 8, 1}, {3, 8, 1}, {3, 6, 1}});
  hole->attr |= kPolyClosed | kPolyHole;
  hole->plane = holed->plane;
  holed->chain = hole;
  hole->link = holed;
  hole->kind |= kLastSibling;
  Square(0, 0, 1, 3, 1)->drawFlags |= kDrawLayerHidden;                     // none
  POLY* mesh = Square(-5, 0, 2, 0, 2);                                      // its 3 mesh triangles
  SurfaceVertex v[4] = {MeshVertex({-5, 0, 0}, 0), MeshVertex({-3, 0, 0}, 0),
                        MeshVertex({-3, 2, 0.5}, 0), MeshVertex({-5, 2, 0}, 0)};
  SurfaceTriangle t3 = MeshTriangle(nullptr, &v[0], &v[3], &v[1]);
  SurfaceTriangle t2 = MeshTriangle(&t3, &v[1], &v[3], &v[2]);
  SurfaceTriangle t1 = MeshTriangle(&t2, &v[0], &v[1], &v[2]);
  ASSERT_EQ(1, SetSurfaceTriangles(mesh, &t1));
  Square(0, 0, 2, 5, ShadeCount() + 2);                                     // none: no shade
  Terrain3x3(4, 1);                                                         // 8
  ASSERT_EQ(1, GenDispList());
  EXPECT_EQ(4 * kListSlotsPerSurface, OglLists.slots) << "shades 1 to 4";
  EXPECT_EQ(2 + 3 + 8 + 3 + 8, OglRun.triangles);
  EXPECT_EQ(2 + 3 + 8 + 3 + 8, TrianglesOfLists());
  EXPECT_NEAR(-5, OglRun.boxMin.x, 1e-9);
  EXPECT_NEAR(9, OglRun.boxMax.y, 1e-9);
  SetSurfaceTriangles(mesh, nullptr);
}

// One line list drawn as lines, seen from above over the square x0..x0 + side, y0..y0 + side.
void DrawLineList(int slot, double x0, double y0, double side) {
  OrthoView(x0, x0 + side, y0, y0 + side, -10, 10);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 1, 1);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glCallList(OglLists.first + (unsigned)slot);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_DEPTH_TEST);
  glFinish();
}

// Whether a line passes within a pixel of the point (model x, y) of the last DrawLineList.
bool LineNear(double x, double y, double x0, double y0, double side) {
  const int px = (int)((x - x0) / side * kSide), py = (int)((y - y0) / side * kSide);
  uint8_t rgba[3 * 3 * 4] = {};
  glReadPixels(px - 1, py - 1, 3, 3, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  for (int i = 0; i < 9; ++i)
    if (rgba[i * 4] > 100) return true;
  return false;
}

struct TerrainSides {
  Vec3 a, b, c;
  int mask = -1;
};

TEST_F(OglScene_, LineModeDrawsOnlyTheRealEdges) {
  OglScene.lineMode = 1;
  OglPrefs prefs;
  oglGetPref(&prefs);
  prefs.useorig = 0;  // the lines in the colour the test sets
  oglSetPref(&prefs);
  Terrain3x3(4, 1);
  POLY* square = Square(0, 0, 4, 0, 1);
  POLY* pentagon = ShadedFace({{5, 0, 0}, {7, 0, 0}, {8, 1, 0}, {7, 2, 0}, {5, 2, 0}}, 2);
  AppendDepthList(pentagon);
  POLY* mesh = Square(-5, 0, 4, 0, 2);  // its mesh's corners are not its own: all sides
  SurfaceVertex v[4] = {MeshVertex({-5, 0, 0}, 0), MeshVertex({-1, 0, 0}, 0),
                        MeshVertex({-1, 4, 0}, 0), MeshVertex({-5, 4, 0}, 0)};
  SurfaceTriangle t2 = MeshTriangle(nullptr, &v[0], &v[2], &v[3]);
  SurfaceTriangle t1 = MeshTriangle(&t2, &v[0], &v[1], &v[2]);
  ASSERT_EQ(1, SetSurfaceTriangles(mesh, &t1));
  Square(0, 0, 1, 3, 1)->drawFlags |= kDrawLayerHidden;
  int drawn = 0;
  ForEachTerrainTriangle(
      -1, [](TerrainPoint*, TerrainPoint*, TerrainPoint*, int mask, void* n) {
        *static_cast<int*>(n) += mask != 0;
      }, &drawn);
  TerrainSides first;
  ForEachTerrainTriangle(
      -1,
      [](TerrainPoint* a, TerrainPoint* b, TerrainPoint* c, int mask, void* out) {
        TerrainSides* t = static_cast<TerrainSides*>(out);
        if (t->mask < 0 && mask) *t = TerrainSides{a->pos, b->pos, c->pos, mask};
      },
      &first);
  ASSERT_GT(drawn, 0);
  ASSERT_EQ(1, GenDispList());
  EXPECT_EQ(drawn + 4, OglLists.slots) << "the drawn terrain triangles and every polygon";
  int used = 0;
  for (int i = 0; i < OglLists.slots; ++i) used += OglLists.used[i] != 0;
  EXPECT_EQ(drawn + 3, used);
  EXPECT_EQ(0, OglLists.used[OglLists.slots - 1]) << "the hidden polygon's slot stays empty";
  // the visible polygons take the slots after the terrain's in the depth list's order
  auto slotOf = [&](POLY* p) {
    int slot = drawn;
    for (LINK* cell = DepthListHead; cell && cell->item != p; cell = cell->next)
      slot += !IsPolyHidden(static_cast<POLY*>(cell->item));
    return slot;
  };
  struct Case {
    const char* what;
    POLY* polygon;
    double x0, y0, side;
    Vec3 point;
    bool drawn;
  } cases[] = {
      {"the square's lower edge", square, -0.5, -0.5, 5, {2, 0, 0}, true},
      {"the square's left edge", square, -0.5, -0.5, 5, {0, 2, 0}, true},
      {"the square's diagonal", square, -0.5, -0.5, 5, {2, 2, 0}, false},
      {"the pentagon's slanted edge", pentagon, 4.5, -2, 4, {7.5, 1.5, 0}, true},
      {"inside the pentagon", pentagon, 4.5, -2, 4, {6.5, 1, 0}, false},
      {"the mesh face's edge", mesh, -5.5, -0.5, 5, {-3, 0, 0}, true},
      {"the mesh face's diagonal", mesh, -5.5, -0.5, 5, {-3, 2, 0}, true},
  };
  for (const Case& c : cases) {
    DrawLineList(slotOf(c.polygon), c.x0, c.y0, c.side);
    EXPECT_EQ(c.drawn, LineNear(c.point.x, c.point.y, c.x0, c.y0, c.side)) << c.what;
  }
  // the first drawn terrain triangle: its first and second side as its mask says, never its
  // third
  const Vec3 sides[3] = {{(first.a.x + first.b.x) / 2, (first.a.y + first.b.y) / 2, 0},
                         {(first.b.x + first.c.x) / 2, (first.b.y + first.c.y) / 2, 0},
                         {(first.c.x + first.a.x) / 2, (first.c.y + first.a.y) / 2, 0}};
  const bool expected[3] = {(first.mask & 1) != 0, (first.mask & 2) != 0, false};
  DrawLineList(0, -0.25, -0.25, 2.5);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(expected[i], LineNear(sides[i].x, sides[i].y, -0.25, -0.25, 2.5)) << "side " << i;
  SetSurfaceTriangles(mesh, nullptr);
}

// With own lighting the feedback pass works under matrices of its own: the view's model-view and
// projection matrices are the same afterwards, so the navigator's picture keeps its camera.
TEST_F(OglScene_, TheFeedbackPassLeavesTheViewsMatricesAsTheyWere) {
  OglScene.ownLighting = 1;
  OglScene.prelit = 1;
  SunDirection = Vec3{0.6, 0, 0.8};
  Square(0, 0, 4, 0, 3);
  Square(10, -3, 2, 4, 3);  // the box of the points is not the view's
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -0.75, 0.75, 1, 50);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotated(30, 1, 0.5, 0);
  glTranslated(-2, -3, -12);
  double modelview[16], projection[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  ASSERT_EQ(1, GenDispList());
  ASSERT_GT(OglFeed.expected, 0) << "a feedback pass ran";
  EXPECT_GE(OglFeed.read, OglFeed.expected) << "and its colours were taken";
  double after[16];
  glGetDoublev(GL_PROJECTION_MATRIX, after);
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(projection[i], after[i]) << "projection " << i;
  glGetDoublev(GL_MODELVIEW_MATRIX, after);
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(modelview[i], after[i]) << "model-view " << i;
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(1, depth) << "every push popped";
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
  EXPECT_EQ(1, depth);
}

// In colour stereo the surfaces turn grey (0.3086 red + 0.6094 green + 0.082 blue), unless the
// colours are kept.
TEST_F(OglScene_, ColourStereoTurnsTheSurfacesGreyUnlessTheColoursAreKept) {
  shades[9].code = (int16_t)MostSaturatedRed();
  SunDirection = Vec3{0.6, 0, 0.8};
  double colour[3], kd = 0;
  Material(9, colour, &kd);
  const double grey = 0.3086 * colour[0] + 0.6094 * colour[1] + 0.082 * colour[2];
  const double light = kd * (Brightness(0.8) + (0.6 - 0.06 * 3) * 0.8);
  const struct {
    const char* what;
    uint8_t stereo, keep;
    bool grey;
  } cases[] = {{"no stereo", 0, 0, false},
               {"stereo, colours kept", 1, 1, false},
               {"stereo", 1, 0, true}};
  for (const auto& c : cases) {
    OglScene.colorStereo = c.stereo;
    OglScene.keepColorsInStereo = c.keep;
    Square(0, 0, 4, 0, 9);
    ASSERT_EQ(1, GenDispList()) << c.what;
    Draw();
    std::vector<int> got = Pixel(32, 32);
    for (int ch = 0; ch < 3; ++ch) {
      const double v = light * (c.grey ? grey : colour[ch]);
      EXPECT_NEAR(255 * (v > 1 ? 1 : v), got[ch], 2) << c.what << ", channel " << ch;
    }
    ClearDepthList();
  }
}

// The transparent pass takes a surface whose transparency-flag word is nonzero (its sign bit
// aside) even at opacity 1; its geometry writes no depth. A library of its own: the default
// surface and three opaque ones, two of them with flag words.
TEST_F(OglScene_, ANonzeroTransparencyFlagWordMakesASurfaceTransparent) {
  ScratchFolder library;
  const int32_t flags[4] = {0, 0, 1, (int32_t)0x80000000u};
  std::vector<TextureGroupNode*> surfaces;
  for (int id = 0; id < 4; ++id) {
    TextureGroupNode* n = texture_test::Surface(id, "S");
    n->surface->surfaceFlags = flags[id];
    n->surface->reflectShare = 1;  // opacity 1
    surfaces.push_back(n);
  }
  UseOwnLibrary(library, surfaces);
  RenderSetup.extra[0] = 1;
  for (int i = 1; i <= 3; ++i) shades[i].texture = (uint16_t)i;
  Square(0, 0, 1, 0, 1);
  Square(1, 0, 1, 0, 2);
  Square(2, 0, 1, 0, 3);
  ASSERT_EQ(1, GenDispList());
  ASSERT_EQ(3, OglLists.groups);
  EXPECT_EQ(1, OglLists.surfaceOf[0]);
  EXPECT_EQ(3, OglLists.surfaceOf[1]) << "a flag word of the sign bit alone is opaque";
  EXPECT_EQ(2, OglLists.surfaceOf[2]) << "the flag word makes it transparent";
  // drawn alone, the transparent one leaves the cleared depth
  const struct {
    int group;
    bool writesDepth;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  for (const auto& c : cases) {
    OrthoView(-0.5, 3.5, -1.5, 2.5, -10, 10);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_TRUE);
    glCallList(OglLists.first + (unsigned)(c.group * kListSlotsPerSurface + 2));
    glDepthMask(GL_TRUE);
    glFinish();
    float depth = 0;
    const int x = (int)((OglLists.surfaceOf[c.group] - 0.5 + 0.5) / 4 * kSide);
    glReadPixels(x, kSide / 2 - 4, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(c.writesDepth, depth < 1) << "surface " << OglLists.surfaceOf[c.group];
  }
  UseSeedLibrary();
}

// The brightest pixel (by its red, green and blue together) of the 3 x 3 around (x, y).
std::vector<int> Brightest(int x, int y) {
  uint8_t rgba[9 * 4] = {};
  glReadPixels(x - 1, y - 1, 3, 3, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  int best = 0;
  for (int i = 1; i < 9; ++i)
    if (rgba[i * 4] + rgba[i * 4 + 1] + rgba[i * 4 + 2] >
        rgba[best * 4] + rgba[best * 4 + 1] + rgba[best * 4 + 2])
      best = i;
  return {rgba[best * 4], rgba[best * 4 + 1], rgba[best * 4 + 2]};
}

// With the original line colours, each polygon's line list draws in its wire colour and the
// first terrain triangle's list in black; without them the lists leave the colour alone.
TEST_F(OglScene_, TheOriginalLineColoursAreTheWireColours) {
  OglScene.lineMode = 1;
  ShadeTable = nullptr;  // the fixture's table is not the colour tables' to free
  ShadeEntries = 0;
  InitColors(1);  // the palette and the wire table of the options
  SHADE_ENTRY* const tablesShades = ShadeTable;
  const int tablesEntries = ShadeEntries;
  ShadeTable = shades;
  ShadeEntries = kShades;
  int wire = 0;
  uint32_t wireRgb = 0;
  for (int w = 1; w < 256 && !wire; ++w) {
    const uint32_t rgb = PaletteEntryRGB(WireColor(w));
    const int r = rgb & 0xFF, g = rgb >> 8 & 0xFF, b = rgb >> 16 & 0xFF;
    if (r > 60 && r < 200 && abs(r - g) + abs(g - b) > 60) wire = w, wireRgb = rgb;
  }
  ASSERT_NE(0, wire);
  Terrain3x3(4, 1);
  POLY* square = Square(0, 0, 4, 0, 1);
  square->wire = (uint8_t)wire;
  int drawn = 0;
  ForEachTerrainTriangle(
      -1, [](TerrainPoint*, TerrainPoint*, TerrainPoint*, int mask, void* n) {
        *static_cast<int*>(n) += mask != 0;
      }, &drawn);
  for (int useorig : {1, 0}) {
    OglPrefs prefs;
    oglGetPref(&prefs);
    prefs.useorig = (uint8_t)useorig;
    oglSetPref(&prefs);
    ASSERT_EQ(1, GenDispList());
    DrawLineList(drawn, -0.5, -0.5, 5);  // the square's list
    std::vector<int> edge = Brightest((int)(2.5 / 5 * kSide), (int)(0.5 / 5 * kSide));
    if (useorig) {
      EXPECT_EQ((int)(wireRgb & 0xFF), edge[0]);
      EXPECT_EQ((int)(wireRgb >> 8 & 0xFF), edge[1]);
      EXPECT_EQ((int)(wireRgb >> 16 & 0xFF), edge[2]);
    } else {
      EXPECT_EQ((std::vector<int>{255, 255, 255}), edge) << "the colour the drawing set";
    }
    // the terrain's first list: black lines on black, or the drawing's white
    DrawLineList(0, -0.25, -0.25, 2.5);
    int bright = 0;
    std::vector<uint8_t> all((size_t)kSide * kSide * 4);
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
    for (int i = 0; i < kSide * kSide; ++i) bright += all[(size_t)i * 4] > 100;
    EXPECT_EQ(useorig ? 0 : 1, bright > 0) << "useorig " << useorig;
  }
  ShadeTable = tablesShades;  // the colour tables freed with their own shade table
  ShadeEntries = tablesEntries;
  FreeColorTables();
  FreePalette();
  ShadeTable = shades;
  ShadeEntries = kShades;
}

// An empty model asks OpenGL for no lists: nothing failed, so no box is shown (the navigator
// opens on it showing the background).
TEST_F(OglScene_, AnEmptyModelHasNoListsAndNoFailure) {
  BoxRecorder boxes;
  EXPECT_EQ(1, GenDispList());
  EXPECT_EQ(0u, boxes.boxes.size());
  EXPECT_EQ(0, OglRun.error);
  EXPECT_EQ(0u, OglLists.first);
  CallSceneLists();  // calls nothing
  EXPECT_EQ((unsigned)GL_NO_ERROR, glGetError());
}

// ---- the material shares --------------------------------------------------------------------------

TEST(SurfaceShares, MetalFixedOthersFromTheirSharesScaledToUnitLength) {
  struct Case {
    int metal;
    float diffuse, specular;
    double kd, ks;
  } cases[] = {
      {1, 0.9f, 0.05f, 0.3, 0.7},
      {0, 0.6f, 0.3f, 0.6 / sqrt(0.37), 0.1 / sqrt(0.37)},
      {0, 0, 0, 0, 1},           // the split's own rule: s = 1 - 0 - 0
      {0, 0.5f, 0.5f, 1, 0},     // s = 0: all diffuse
      {0, 0, 1, 0.5, 0.5},       // both near zero after the split: equal shares
  };
  for (const Case& c : cases) {
    SurfaceRecord r = {};
    r.metal = c.metal;
    r.diffuse = c.diffuse;
    r.plasticity = c.specular;
    double kd = 0, ks = 0;
    SurfaceShares(&r, &kd, &ks);
    EXPECT_NEAR(c.kd, kd, 1e-3) << c.diffuse << " " << c.specular;
    EXPECT_NEAR(c.ks, ks, 1e-3) << c.diffuse << " " << c.specular;
  }
}

}  // namespace
