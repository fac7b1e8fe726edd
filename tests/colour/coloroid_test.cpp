// The Coloroid colour system: codes, triples and RGB through the default monitor model, the
// gamut of the code table, gamma encoding and decoding, and the 3 x 3 matrix helpers.
#include <gtest/gtest.h>

#include "colour/colour.h"

#include <string.h>

namespace {

const double kGammaOne[3] = {1.0, 1.0, 1.0};

class Coloroid1 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitColoroidSystem(nullptr, nullptr, kGammaOne), 1); }
};

TEST_F(Coloroid1, GreyCodesGiveLinearGreyAndBytes) {
  struct Case {
    ColorCode code;
    double linear;
    int byte;
  };
  const Case cases[] = {{380, 1.0, 255}, {180, 0.25, 64}, {0, 0.0025, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    double rgb[3];
    ASSERT_EQ(ColoroidToRGB(c.code, rgb), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], c.linear, 1e-9);
    int r, g, b;
    EXPECT_EQ(LinearToRGB(rgb, &r, &g, &b), 1);
    EXPECT_EQ(r, c.byte);
    EXPECT_EQ(g, c.byte);
    EXPECT_EQ(b, c.byte);
  }
}

TEST_F(Coloroid1, WhiteOfTheMonitorModelIsOne) {
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(Coloroid.whiteRGB[c], 1.0, 1e-9);
    EXPECT_NEAR(Coloroid.whiteXYZ[1], 100.0, 1e-6);
    EXPECT_EQ(Coloroid.gammaTable[c][0], 0.0);
    EXPECT_NEAR(Coloroid.gammaTable[c][51], 0.2 / Coloroid.whiteRGB[c], 1e-12);
  }
  EXPECT_NEAR(ColoroidHues[0].sumTerm, 0.01 * 94.6572 / 0.54895, 1e-12);
}

TEST_F(Coloroid1, SplitsCodesIntoHueNumberSaturationAndLightness) {
  struct Case {
    ColorCode code;
    int ok, hue, t, v;
  };
  const Case cases[] = {
      {0, 1, 10, 0, 5},        {19199, 1, 76, 95, 100}, {380, 1, 10, 0, 100},
      {13600 + 7 * 20 + 3, 1, 60, 15, 40},              {19200, 0, -1, -1, -1},
      {-1, 0, -1, -1, -1},     {-400, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    int hue = -1, t = -1, v = -1;
    EXPECT_EQ(SplitColoroidCode(c.code, &hue, &t, &v), c.ok);
    EXPECT_EQ(hue, c.hue);
    EXPECT_EQ(t, c.t);
    EXPECT_EQ(v, c.v);
  }
}

TEST_F(Coloroid1, HueNumbersThatNameNoHueFail) {
  double rgb[3];
  for (int hue : {17, 36, 77, 0, 9, 49, 69, -1}) {
    SCOPED_TRACE(hue);
    EXPECT_EQ(HueToRGB(hue, 0, 50, rgb), 0);
  }
  EXPECT_EQ(HueToRGB(10, 0, 50, rgb), 1);
  EXPECT_EQ(HueToRGB(60, 20, 50, rgb), 1);
  int unused = 0;
  for (int hue = 0; hue < kColoroidHueNumbers; ++hue)
    unused += ColoroidHueMap[hue] == kColoroidNoRow;
  EXPECT_EQ(unused, kColoroidHueNumbers - kColoroidHueRows);
}

TEST_F(Coloroid1, FlipReversesTheLightnessStep) {
  EXPECT_EQ(FlipCodeLightness(0), 380);
  EXPECT_EQ(FlipCodeLightness(380), 0);
  EXPECT_EQ(FlipCodeLightness(13600 + 7 * 20 + 3), 13600 + 12 * 20 + 3);
  for (ColorCode code = 0; code < kColoroidCodeCount; code += 37)
    ASSERT_EQ(FlipCodeLightness(FlipCodeLightness(code)), code) << code;
}

TEST_F(Coloroid1, CodeFromHueRoundsToTheNearestSteps) {
  struct Case {
    int hue, t, v;
    int ok;
    ColorCode code;
  };
  const Case cases[] = {
      {10, 0, 5, 1, 0},
      {10, 12, 62, 1, 11 * 20 + 2},    // T 12 -> step 2 (trunc(2.4 + 0.5))
      {10, 0, 12, 1, 1 * 20},          // V 12 -> step 1 (trunc(2.4 - 0.5))
      {10, 12, 12, 0, -7},             // dark and saturated: outside the gamut
      {10, 0, 100, 1, 380},
      {60, 15, 40, 1, 13600 + 7 * 20 + 3},
      {17, 0, 50, 0, -7},              // names no hue
      {10, 0, 101, 0, -7},             // lightness beyond the scale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hue << "," << c.t << "," << c.v);
    ColorCode code = -7;
    EXPECT_EQ(ColoroidCodeFromHue(&code, c.hue, c.t, c.v), c.ok);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(Coloroid1, GreyInputFindsTheGreyRow) {
  for (int grey : {0, 1, 64, 128, 200, 255}) {
    SCOPED_TRACE(grey);
    int rgb[3] = {grey, grey, grey};
    int hue = -1, t = -1, v = -1;
    ColorCode code = -1;
    double lin[3];
    EXPECT_EQ(RGBToColoroid(rgb, &hue, &t, &v, &code, lin), 1);
    EXPECT_EQ(hue, 10);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(code / 400, 0);
    EXPECT_NEAR(lin[0], grey / 255.0 < 1e-10 ? 1e-10 : grey / 255.0, 1e-12);
  }
  int white[3] = {255, 255, 255};
  int v = 0;
  RGBToColoroid(white, nullptr, nullptr, &v, nullptr, nullptr);
  EXPECT_EQ(v, 100);
}

TEST_F(Coloroid1, NearestCodeOfAnInGamutCodeIsItself) {
  for (ColorCode code : {0, 380, 13600 + 7 * 20 + 3, 8 * 400 + 10 * 20 + 4}) {
    SCOPED_TRACE(code);
    double lin[3];
    ASSERT_EQ(ColoroidToRGB(code, lin), 1);
    EXPECT_EQ(NearestColoroidCode(lin), code);
  }
}

TEST_F(Coloroid1, TripleToRGBGivesCodeBytesAndLinear) {
  ColorCode code = -1;
  int rgb[3] = {-1, -1, -1};
  double lin[3] = {-1, -1, -1};
  ASSERT_EQ(TripleToRGB(10, 0, 50, &code, rgb, lin), 1);
  EXPECT_EQ(code, 180);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(rgb[c], 64);
    EXPECT_NEAR(lin[c], 0.25, 1e-9);
  }
  code = -1;
  rgb[0] = -1;
  EXPECT_EQ(TripleToRGB(17, 0, 50, &code, rgb, lin), 0);
  EXPECT_EQ(code, -1);  // nothing written on failure
  EXPECT_EQ(rgb[0], -1);
}

TEST(ColoroidGamut, CodesInGamutDoNotDependOnGamma) {
  for (double g : {1.0, 1.7, 2.2}) {
    SCOPED_TRACE(g);
    const double gamma[3] = {g, g, g};
    ASSERT_EQ(InitColoroidSystem(nullptr, nullptr, gamma), 1);
    int total = 0, most = 0, mostHue = -1;
    for (int row = 0; row < kColoroidHueRows; ++row) {
      int n = 0;
      for (int rest = 0; rest < 400; ++rest) {
        double rgb[3];
        n += ColoroidToRGB(row * 400 + rest, rgb);
      }
      total += n;
      if (n > most) {
        most = n;
        mostHue = ColoroidHues[row].hueNumber;
      }
    }
    EXPECT_EQ(total, 5418);
    EXPECT_EQ(most, 165);
    EXPECT_EQ(mostHue, 60);
  }
}

TEST(ColoroidGamma, EncodingClampsAndReportsRange) {
  const double gamma[3] = {2.0, 2.0, 2.0};
  ASSERT_EQ(InitColoroidSystem(nullptr, nullptr, gamma), 1);
  double out[3];
  const double in[3] = {0.25, 0.0, 1.0};
  EXPECT_EQ(ApplyGamma(in, out), 1);
  EXPECT_NEAR(out[0], 0.5, 1e-12);
  EXPECT_NEAR(out[1], 1e-5, 1e-12);  // clamped to 1e-10 first
  EXPECT_NEAR(out[2], 1.0, 1e-12);
  const double outside[3] = {-0.5, 0.5, 2.0};
  EXPECT_EQ(ApplyGamma(outside, out), 0);
  EXPECT_NEAR(out[2], 1.0, 1e-12);

  float f[3] = {0.25f, 0.64f, 1.0f};
  EXPECT_EQ(ApplyGammaF(f), f);
  EXPECT_NEAR(f[0], 0.5f, 1e-6);
  EXPECT_NEAR(f[1], 0.8f, 1e-6);
  EXPECT_NEAR(f[2], 1.0f, 1e-6);

  int r, g, b;
  EXPECT_EQ(LinearToRGB(in, &r, &g, &b), 1);
  EXPECT_EQ(r, 128);  // trunc(127.5 + 0.5)
  EXPECT_EQ(g, 0);    // trunc(255e-5 + 0.5)
  EXPECT_EQ(b, 255);
  EXPECT_EQ(LinearToPackedRGB(in), 0xFF0080u);
}

TEST(ColoroidGamma, DecodingClampsBytesOutsideTheRange) {
  const double gamma[3] = {2.0, 2.0, 2.0};
  ASSERT_EQ(InitColoroidSystem(nullptr, nullptr, gamma), 1);
  double out[3];
  const int ok[3] = {0, 51, 255};
  EXPECT_EQ(RGBToLinear(ok, out), 1);
  EXPECT_NEAR(out[0], 1e-20, 1e-25);
  EXPECT_NEAR(out[1], 0.04, 1e-12);
  EXPECT_NEAR(out[2], 1.0, 1e-12);
  const int high[3] = {256, 0, 0};
  EXPECT_EQ(RGBToLinear(high, out), 0);
  EXPECT_NEAR(out[0], 1.0, 1e-12);
  const int low[3] = {0, -3, 0};
  EXPECT_EQ(RGBToLinear(low, out), 0);
  EXPECT_EQ(PackedRGBToLinear(0x00FF3300, out), 1);
  EXPECT_NEAR(out[1], 0.04, 1e-12);
  EXPECT_NEAR(out[2], 1.0, 1e-12);

  double unit[3];
  EXPECT_EQ(RGBToUnit(unit, 51, 0, 255), unit);
  EXPECT_NEAR(unit[0], 0.2, 1e-15);
  EXPECT_EQ(unit[1], 0.0);
  EXPECT_EQ(unit[2], 1.0);
}

TEST(ColoroidSetup, DegeneratePrimariesFailAndKeepTheMatrices) {
  ASSERT_EQ(InitColoroidSystem(nullptr, nullptr, kGammaOne), 1);
  double before[3][3];
  memcpy(before, Coloroid.inverse, sizeof before);
  ColoroidPrimary same[3] = {{0.3, 0.3, 0}, {0.3, 0.3, 0}, {0.3, 0.3, 0}};
  const double gamma[3] = {1.5, 1.5, 1.5};
  EXPECT_EQ(InitColoroidSystem(same, nullptr, gamma), 0);
  EXPECT_NEAR(same[0].z, 0.4, 1e-15);  // z written into the caller's records
  EXPECT_EQ(Coloroid.gamma[0], 1.5);   // gamma stored before the failure
  EXPECT_EQ(memcmp(before, Coloroid.inverse, sizeof before), 0);
  ASSERT_EQ(InitColoroidSystem(nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(Coloroid.gamma[2], 1.5);  // the last gamma given stays the default
}

TEST(ColoroidMatrices, MultiplyAsRowVectorAndInvertWithPivoting) {
  const double m[3][3] = {{0, 2, 0}, {1, 0, 0}, {0, 0, 4}};
  const double v[3] = {1, 2, 3};
  double out[3];
  Mat3MulVec(out, m, v);
  EXPECT_EQ(out[0], 2.0);  // 1*0 + 2*1 + 3*0
  EXPECT_EQ(out[1], 2.0);
  EXPECT_EQ(out[2], 12.0);
  double inv[3][3];
  ASSERT_EQ(Mat3Invert(m, inv), 1);  // needs a row exchange
  const double expect[3][3] = {{0, 1, 0}, {0.5, 0, 0}, {0, 0, 0.25}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(inv[i][j], expect[i][j]) << i << j;
  const double singular[3][3] = {{1, 2, 3}, {2, 4, 6}, {0, 0, 1}};
  EXPECT_EQ(Mat3Invert(singular, inv), 0);
}

TEST(ColoroidSetup, ConversionsBeforeSetUpUseTheDefaults) {
  // the state as it is before the first set-up
  Coloroid.initialised = 0;
  memset(Coloroid.inverse, 0, sizeof Coloroid.inverse);
  double rgb[3];
  ASSERT_EQ(ColoroidToRGB(380, rgb), 1);
  EXPECT_NEAR(rgb[0], 1.0, 1e-9);
  EXPECT_EQ(Coloroid.initialised, 1);
}

}  // namespace
