// Texel arrays from surface pictures: power-of-two sizes, the box filter with its component
// conversions, and colour, transparency and bump pictures combined into one array.
#include "render/render.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "core/core.h"

namespace {

struct Picture {
  RgbImage* image;
  explicit Picture(int w, int h, int bpp) : image(NewImage(w, h, bpp)) {}
  ~Picture() { FreeImage(image); }
  uint8_t* At(int x, int y) { return image->pixels + ((size_t)y * image->width + x) * image->bytesPerPixel; }
  void Fill(std::initializer_list<uint8_t> bytes) {
    const int n = image->width * image->height;
    for (int i = 0; i < n; ++i) {
      int c = 0;
      for (uint8_t b : bytes) image->pixels[i * image->bytesPerPixel + c++] = b;
    }
  }
};

class Texels : public ::testing::Test {
 protected:
  void SetUp() override {
    keptScene = OglScene;
    OglScene.colorStereo = 0;
    OglScene.bump = 0;
    OglTexInput = OglTextureInput{};
  }
  void TearDown() override {
    OglScene = keptScene;
    OglTexInput = OglTextureInput{};
    Free(r.texels);
  }
  int Build(RgbImage* c, RgbImage* t, const double* k, int tint, float transparency = 0,
            const float* weight = nullptr, int gradient = kGradientNone, int w = 0, int h = 0) {
    Free(r.texels);
    r = TexelRequest{transparency, weight, gradient, w, h, nullptr, 0, 0};
    return BuildTexels(c, t, k, tint, &r);
  }
  const uint8_t* Texel(int x, int y) const {
    return r.texels + ((size_t)y * r.width + x) * r.components;
  }
  OglSceneSwitches keptScene;
  TexelRequest r = {};
};

TEST(TextureSize, PowersOfTwoByTheThreeQuarterRule) {
  struct Case {
    int n, want;
  } cases[] = {{1, 1},     {2, 2},     {3, 4},      {5, 4},      {6, 8},       {700, 512},
               {767, 512}, {768, 1024}, {800, 1024}, {1024, 1024}, {1536, 2048}, {1535, 1024},
               {2048, 2048}, {3000, 2048}, {100000, 2048}, {0, 1},  {-5, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.want, PowerOfTwoFor(c.n)) << c.n;
}

TEST(TextureSize, TheLargestPictureDecidesEachSide) {
  Picture colour(700, 100, 3), holes(300, 800, 1), bump(1600, 10, 1);
  int32_t w, h;
  TextureSizeFor(colour.image, holes.image, &w, &h);
  EXPECT_EQ(512, w);
  EXPECT_EQ(1024, h);
  OglSceneSwitches kept = OglScene;
  OglScene.bump = 0;
  OglTexInput.bumpPicture = bump.image;
  TextureSizeFor(colour.image, nullptr, &w, &h);
  EXPECT_EQ(2048, w) << "the merged bump picture counts";
  OglScene.bump = 1;
  TextureSizeFor(colour.image, nullptr, &w, &h);
  EXPECT_EQ(512, w) << "a bump map drawn as passes does not";
  OglScene = kept;
  OglTexInput = OglTextureInput{};
}

TEST(ResampleBox, AreaAveragesWithTheComponentConversions) {
  // a 2 x 2 colour picture with alpha into one texel: the average of each component
  const uint8_t four[16] = {10, 20, 30, 40, 20, 40, 60, 80, 30, 60, 90, 120, 40, 80, 120, 160};
  uint8_t out[4];
  struct Case {
    int tc;
    std::vector<int> want;
  } cases[] = {{4, {25, 50, 75, 100}},
               {3, {25, 50, 75}},
               {2, {(int)(0.6094 * 50 + 0.3086 * 25 + 0.082 * 75), 100}},
               {1, {(int)(0.6094 * 50 + 0.3086 * 25 + 0.082 * 75)}}};
  for (const Case& c : cases) {
    ASSERT_EQ(0, ResampleBox(2, 2, 4, four, 1, 1, c.tc, out));
    for (int i = 0; i < c.tc; ++i) EXPECT_EQ(c.want[i], out[i]) << c.tc << " component " << i;
  }
  const uint8_t grey[2] = {100, 200};
  ASSERT_EQ(0, ResampleBox(2, 1, 1, grey, 1, 1, 4, out));
  EXPECT_EQ((std::vector<int>{150, 150, 150, 255}), (std::vector<int>{out[0], out[1], out[2], out[3]}));
  // three source texels into two: the middle one is split half and half
  const uint8_t row[3] = {0, 90, 180};
  ASSERT_EQ(0, ResampleBox(3, 1, 1, row, 2, 1, 1, out));
  EXPECT_EQ(30, out[0]) << "(0 x 1 + 90 x 0.5) / 1.5";
  EXPECT_EQ(150, out[1]) << "(90 x 0.5 + 180 x 1) / 1.5";
  // growing repeats the texel
  ASSERT_EQ(0, ResampleBox(1, 1, 1, row + 1, 2, 2, 1, out));
  EXPECT_EQ(90, out[3]);
  EXPECT_NE(0, ResampleBox(0, 1, 1, row, 1, 1, 1, out));
}

TEST(ResamplePicture, ANewPictureOfTheSizeOrTheSameOne) {
  RgbImage* p = NewImage(4, 2, 3);
  memset(p->pixels, 60, 24);
  EXPECT_EQ(p, ResamplePicture(p, 4, 2));
  RgbImage* q = ResamplePicture(p, 2, 1);
  ASSERT_NE(nullptr, q);
  EXPECT_EQ(2, q->width);
  EXPECT_EQ(3, q->bytesPerPixel);
  EXPECT_EQ(60, q->pixels[5]);
  FreeImage(q);
}

TEST_F(Texels, NothingWithoutPictures) {
  EXPECT_EQ(0, Build(nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(nullptr, r.texels);
}

TEST_F(Texels, ColourAloneIsResampledToPowersOfTwo) {
  Picture c(3, 5, 3);
  c.Fill({10, 20, 30});
  ASSERT_EQ(1, Build(c.image, nullptr, nullptr, 0));
  EXPECT_EQ(4, r.width);
  EXPECT_EQ(4, r.height);
  EXPECT_EQ(3, r.components);
  EXPECT_EQ(0x80E0u, r.format) << "blue, green, red";
  EXPECT_EQ(10, Texel(3, 3)[0]);
  EXPECT_EQ(30, Texel(3, 3)[2]);
}

TEST_F(Texels, TintMultipliesEachByteByTheSurfaceColour) {
  Picture c(2, 2, 3), g(2, 2, 1);
  c.Fill({200, 100, 50});
  g.Fill({200});
  const double k[3] = {0.5, 0.25, 1.0};  // red, green, blue
  ASSERT_EQ(1, Build(c.image, nullptr, k, 1));
  EXPECT_EQ(200, Texel(0, 0)[0]) << "blue by the blue 1.0";
  EXPECT_EQ(25, Texel(0, 0)[1]) << "green by 0.25";
  EXPECT_EQ(25, Texel(0, 0)[2]) << "red by 0.5";
  ASSERT_EQ(1, Build(g.image, nullptr, k, 1));
  EXPECT_EQ(3, r.components) << "a grey picture tinted has colour";
  EXPECT_EQ(50, Texel(1, 1)[1]);
  EXPECT_EQ(200, c.At(0, 0)[0]) << "the caller's picture is not changed";
}

TEST_F(Texels, WeightsMixWithTheSurfaceColourAndGradientsWithSkyAndGround) {
  Picture c(2, 4, 3), g(2, 2, 1);
  c.Fill({100, 100, 100});
  g.Fill({51});
  const double k[3] = {1.0, 0.0, 0.2};
  const float m = 0.5f;
  ASSERT_EQ(1, Build(c.image, nullptr, k, 0, 0, &m));
  EXPECT_EQ((int)(0.5 * 100 + 0.5 * 255 * 0.2), Texel(0, 0)[0]);
  EXPECT_EQ(50, Texel(0, 0)[1]);
  EXPECT_EQ((int)(0.5 * 100 + 0.5 * 255), Texel(0, 0)[2]);
  ASSERT_EQ(1, Build(g.image, nullptr, k, 0, 0, &m));
  EXPECT_EQ(3, r.components);
  EXPECT_EQ((int)(255 * 1.0 * (0.5 + 0.5 * 51 / 255.0)), Texel(0, 0)[2]);
  OglSceneColours kept = OglColours;
  OglColours.sky[0] = 0, OglColours.sky[1] = 0, OglColours.sky[2] = 1;
  OglColours.ground[0] = 1, OglColours.ground[1] = 0, OglColours.ground[2] = 0;
  ASSERT_EQ(1, Build(c.image, nullptr, nullptr, 0, 0, nullptr, kGradientSkyGround));
  const int low = (int)(100.0 * 100 / 255), high = (int)(100.0 * 100 / 255 + 155);
  EXPECT_EQ(low, Texel(0, 0)[0]) << "lower rows: ground, no blue";
  EXPECT_EQ(high, Texel(0, 0)[2]) << "ground red";
  EXPECT_EQ(high, Texel(0, 3)[0]) << "upper rows: sky blue";
  EXPECT_EQ(low, Texel(0, 3)[2]);
  ASSERT_EQ(1, Build(c.image, nullptr, nullptr, 0, 0, nullptr, kGradientSky));
  EXPECT_EQ(high, Texel(0, 0)[0]);
  OglColours = kept;
}

TEST_F(Texels, TransparencyGivesAlphaTiledOverTheColour) {
  Picture c(4, 4, 3), t(2, 1, 1), tc(2, 2, 3);
  c.Fill({9, 9, 9});
  t.Fill({0});
  t.At(1, 0)[0] = 200;
  ASSERT_EQ(1, Build(c.image, t.image, nullptr, 0, 1.0f));
  EXPECT_EQ(4, r.components);
  EXPECT_EQ(0x80E1u, r.format);
  const int want[4] = {255, 55, 255, 55};
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_EQ(want[x], Texel(x, y)[3]) << x << "," << y;
  // a negative transparency counts from 0; a colour map by the mean of its bytes
  tc.Fill({30, 60, 90});
  ASSERT_EQ(1, Build(c.image, tc.image, nullptr, 0, -0.5f));
  EXPECT_EQ(30, Texel(0, 0)[3]) << "0 - trunc(-0.5 x 60)";
  // a grey colour picture with transparency: grey and alpha
  Picture g(2, 2, 1);
  g.Fill({77});
  ASSERT_EQ(1, Build(g.image, t.image, nullptr, 0, 0.5f));
  EXPECT_EQ(2, r.components);
  EXPECT_EQ(0x190Au, r.format);
  EXPECT_EQ(77, Texel(1, 1)[0]);
  EXPECT_EQ(155, Texel(1, 1)[1]);
  // transparency alone: white with its alpha, at its size made a power of two
  ASSERT_EQ(1, Build(nullptr, t.image, nullptr, 0, 1.0f));
  EXPECT_EQ(2, r.components);
  EXPECT_EQ(2, r.width);
  EXPECT_EQ(255, Texel(1, 0)[0]);
  EXPECT_EQ(55, Texel(1, 0)[1]);
}

TEST_F(Texels, StereoWithoutKeptColoursMakesGrey) {
  Picture c(2, 2, 3);
  c.Fill({100, 200, 50});
  OglScene.colorStereo = 1;
  OglScene.keepColorsInStereo = 0;
  ASSERT_EQ(1, Build(c.image, nullptr, nullptr, 0));
  const int grey = (int)(0.6094 * 200 + 0.3086 * 100 + 0.082 * 50);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(grey, Texel(0, 0)[i]);
  OglScene.keepColorsInStereo = 1;
  c.Fill({100, 200, 50});
  ASSERT_EQ(1, Build(c.image, nullptr, nullptr, 0));
  EXPECT_EQ(100, Texel(0, 0)[0]);
}

TEST_F(Texels, AMergedBumpPictureShadesTheColour) {
  Picture c(4, 4, 3), b(4, 4, 1);
  c.Fill({100, 100, 100});
  b.Fill({0});
  // a ridge in column 2: texels left of it see a rise, right of it a fall
  for (int y = 0; y < 4; ++y) b.At(2, y)[0] = 255;
  OglTexInput.bumpPicture = b.image;
  OglTexInput.bumpShift = 0.5;
  ASSERT_EQ(1, Build(c.image, nullptr, nullptr, 0));
  // column 1: V = (B[2] - B[0]) x 1.5 / 255 = 1.5, X = 0.75; factor = 0.75 x (0 + 1) + 1
  EXPECT_EQ(175, Texel(1, 1)[0]);
  // column 3: V = (B[0] - B[2]) x 1.5 / 255 = -1.5, X = -0.75; factor = 0.25
  EXPECT_EQ(25, Texel(3, 1)[0]);
  // column 2: V = 0, factor = 0 x ... + 1
  EXPECT_EQ(100, Texel(2, 1)[1]);
  OglScene.bump = 1;
  ASSERT_EQ(1, Build(c.image, nullptr, nullptr, 0));
  EXPECT_EQ(100, Texel(1, 1)[0]) << "with bump passes the colour is left alone";
}

TEST_F(Texels, TheWantedSizeIsKept) {
  Picture c(16, 16, 3);
  c.Fill({1, 2, 3});
  ASSERT_EQ(1, Build(c.image, nullptr, nullptr, 0, 0, nullptr, kGradientNone, 4, 8));
  EXPECT_EQ(4, r.width);
  EXPECT_EQ(8, r.height);
  EXPECT_EQ(3, Texel(3, 7)[2]);
}

}  // namespace
