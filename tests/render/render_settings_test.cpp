// The render settings as they start: every field from its default and the options of
// "Rendering Setup", each option's limits and texts, and the switch of the 628-byte main input
// taken once more as the ini file writes it.
#include "render/render.h"
#include "tests/render/render_setup_fields.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "tests/shell/dialog_driver.h"
#include "tests/support/test_support.h"

#include <math.h>
#include <string.h>

#include <string>

namespace {

using namespace render_fields;

const auto* const kTexts = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("9001 \"Not enough memory\"\n"));

// The settings started from an ini file whose "Rendering Setup" section holds the lines.
void StartWith(const std::string& lines) {
  dialog_test::WriteIni("[Rendering Setup]\r\n" + lines);
  InitRenderSetup();
}

TEST(RenderSettings, TheDefaultsWithoutOptions) {
  StartWith("");
  EXPECT_EQ(480, Main32(0));
  EXPECT_EQ(360, Main32(4));
  EXPECT_STREQ("image.bmp", (const char*)RenderSetup.main + 8);
  EXPECT_EQ(1, Main32(328)) << "scene flag";
  EXPECT_EQ(-1, Main32(392));
  EXPECT_EQ(1, Main32(396)) << "shadows";
  EXPECT_EQ(0, Main32(400)) << "anti-aliasing off by the default -3";
  EXPECT_EQ(3, Main32(416)) << "clouds";
  EXPECT_EQ(2, Main16(420)) << "24 bit";
  EXPECT_EQ((int32_t)RenderingSkyColor.color.GetCode(), Main32(508));
  EXPECT_EQ((int32_t)EarthColor.color.GetCode(), Main32(504));
  EXPECT_EQ(1, RenderSetup.extra[0]) << "textures";
  EXPECT_EQ(3, RenderSetup.extra[1]) << "the remembered anti-aliasing level";
  EXPECT_EQ(0x12, RenderSetup.extra[2]) << "sky, 24 bit, a visible global sun";
  EXPECT_EQ(1, RenderSetup.extra[3]);
  EXPECT_EQ(1, RenderSetup.extra[4]);
  EXPECT_EQ(0, RenderSetup.extra[5]) << "defined size";
  EXPECT_EQ(480, Extra32(6));
  EXPECT_EQ(360, Extra32(10));
  EXPECT_FLOAT_EQ((float)(M_PI * 20 / 180), ExtraFloat(14));
  EXPECT_EQ(320, RenderLoose.PreviewWidth);
  EXPECT_EQ(240, RenderLoose.PreviewHeight);
  EXPECT_FALSE(RenderLoose.InvRaytracing);
}

TEST(RenderSettings, StartingTakesTheRenderersFolderAgain) {
  dialog_test::WriteIni("[Config]\r\nRenderingPath=Z:\\first\\render\r\n");
  InitRenderSetup();
  EXPECT_STREQ("Z:\\first\\render\\", GetRenderFolder());
  dialog_test::WriteIni("[Config]\r\nRenderingPath=Z:\\second\r\n");
  InitRenderSetup();
  EXPECT_STREQ("Z:\\second\\", GetRenderFolder()) << "the folder of the ini file as it is now";
  dialog_test::WriteIni("");
}

TEST(RenderSettings, AntiAliasingTakesItsLevelFromTheSign) {
  const struct {
    const char* value;
    int level, last;
  } cases[] = {{"-3", 0, 3}, {"-7", 0, 3}, {"2", 1, 1}, {"0", 0, 0}, {"-1", 0, 1}};
  for (const auto& c : cases) {
    StartWith(std::string("Antialiasing=") + c.value + "\r\n");
    EXPECT_EQ(c.level, Main32(400)) << c.value;
    EXPECT_EQ(c.last, RenderSetup.extra[1]) << c.value;
  }
}

TEST(RenderSettings, AnglesAndCloudsAreKeptWithinTheirRanges) {
  const struct {
    const char* line;
    double angle;
    int clouds;
  } cases[] = {{"SmoothAngle=120\r\nClouds=9\r\n", M_PI / 2, 5},
               {"SmoothAngle=-5\r\nClouds=-1\r\n", 0, 0},
               {"SmoothAngle=45\r\nClouds=4\r\n", M_PI / 4, 4}};
  for (const auto& c : cases) {
    StartWith(c.line);
    EXPECT_FLOAT_EQ((float)c.angle, ExtraFloat(14)) << c.line;
    EXPECT_EQ(c.clouds, Main32(416)) << c.line;
  }
}

TEST(RenderSettings, TextsChooseColourDepthSunAndSize) {
  const struct {
    const char* lines;
    int colourMode;
    uint8_t flags;
    uint8_t sizeMode;
  } cases[] = {
      {"ColorMode=16bit\r\nSunVisible=yes\r\nSunType=global\r\nBlackBackground=no\r\n"
       "Size=defined\r\n", 0, 0x12, 0},
      {"ColorMode=8BIT\r\nSunVisible=yes\r\nSunType=global\r\nBlackBackground=no\r\n"
       "Size=preview\r\n", 1, 0x11, 3},
      {"ColorMode=24bit\r\nSunVisible=no\r\nSunType=global\r\nBlackBackground=no\r\n"
       "Size=Full\r\n", 2, 0x32, 2},
      {"ColorMode=24bit\r\nSunVisible=yes\r\nSunType=REAL\r\nBlackBackground=yes\r\n"
       "Size=current\r\n", 2, 0x42, 1},
      {"ColorMode=24bit\r\nSunVisible=yes\r\nSunType=global\r\nBlackBackground=no\r\n"
       "Size=anything\r\n", 2, 0x12, 0},
  };
  for (const auto& c : cases) {
    StartWith(c.lines);
    EXPECT_EQ(c.colourMode, Main16(420)) << c.lines;
    EXPECT_EQ(c.flags, RenderSetup.extra[2]) << c.lines;
    EXPECT_EQ(c.sizeMode, RenderSetup.extra[5]) << c.lines;
  }
}

TEST(RenderSettings, TheMatrixFormIsChosenOnlyByYesInTheIniFile) {
  const struct {
    const char* line;
    bool on;
  } cases[] = {{"InvRaytracing=yes\r\n", true},
               {"InvRaytracing=YES\r\n", true},
               {"InvRaytracing=no\r\n", false},
               {"InvRaytracing=1\r\n", false},
               {"", false}};
  for (const auto& c : cases) {
    StartWith(c.line);
    EXPECT_EQ(c.on, RenderLoose.InvRaytracing) << c.line;
  }
}

TEST(RenderSettings, SizesAndSwitchesComeFromTheirOptions) {
  StartWith("Width=800\r\nHeight=600\r\nPreviewWidth=100\r\nPreviewHeight=75\r\n"
            "Texture=no\r\nShadow=no\r\nSmoothing=no\r\n");
  EXPECT_EQ(800, Extra32(6));
  EXPECT_EQ(600, Extra32(10));
  EXPECT_EQ(100, RenderLoose.PreviewWidth);
  EXPECT_EQ(75, RenderLoose.PreviewHeight);
  EXPECT_EQ(0, RenderSetup.extra[0]);
  EXPECT_EQ(0, Main32(396));
  EXPECT_EQ(0, RenderSetup.extra[4]);
  EXPECT_EQ(480, Main32(0)) << "the picture size stays the record's own";
}

}  // namespace
