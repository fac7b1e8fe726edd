// The Opengl options read at start-up into the OpenGL state (gamma mode, accumulation usage,
// cache size with units, the navigator's rectangle and switches, the scene colours) and the
// navigator's window options written back at exit only when the navigator was opened.
#include "render/render.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "tests/shell/dialog_driver.h"
#include "tests/support/test_support.h"

namespace {

void WriteIni(const std::string& text) { dialog_test::WriteIni("[Opengl]\r\n" + text); }

std::string IniValue(const char* key) {
  char value[128];
  GetPrivateProfileStringA("Opengl", key, "-", value, sizeof value, GetIniFileName());
  return value;
}

class OglOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = OglScene;
    nav = OglNavOptions;
    oglGetPref(&prefs);
  }
  void TearDown() override {
    OglScene = scene;
    OglNavOptions = nav;
    oglSetPref(&prefs);
    OglForceAccum = -1;
    OglUseDefaultPixelFormat = 0;
  }
  OglSceneSwitches scene;
  OglNavigatorOptions nav;
  OglPrefs prefs;
};

TEST_F(OglOptions, GammaCorrectionWordsAndTextsThatLeaveTheModeAlone) {
  struct Case {
    const char* text;
    int before, want;
  } cases[] = {{"yes", 3, 0}, {"slow", 0, 1}, {"FAST", 0, 2}, {"No", 0, 3},
               {"Yes", 2, 2}, {"YES", 1, 1},  {"maybe", 3, 3}, {"", 1, 1}};
  for (const Case& c : cases) {
    WriteIni(std::string("glGammaCorrection=") + c.text + "\r\n");
    OglScene.gammaMode = (uint8_t)c.before;
    oglReadOptions();
    EXPECT_EQ(c.want, OglScene.gammaMode) << c.text;
  }
}

TEST_F(OglOptions, ForcedAccumulationTakesTheFirstDigitOrTheExactYes) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {{"YES", -1}, {"  12", 1}, {"yes", 1}, {"no", -1}, {"2x", 2}, {"0", 0}};
  for (const Case& c : cases) {
    WriteIni(std::string("glForceShortAccumBufUsage=") + c.text + "\r\n");
    oglReadOptions();
    EXPECT_EQ(c.want, OglForceAccum) << "'" << c.text << "'";
  }
}

TEST_F(OglOptions, CacheSizesWithUnits) {
  struct Case {
    const char* text;
    int32_t bytes;
  } cases[] = {{"80M", 52428800}, {"100K", 102400}, {"12345", 12345},
               {"-5M", 52428800}, {"abc", 0},       {"0", 0}};
  for (const Case& c : cases) {
    WriteIni(std::string("glCacheSize=") + c.text + "\r\n");
    oglReadOptions();
    OglPrefs p;
    oglGetPref(&p);
    EXPECT_EQ(c.bytes, p.cacheSize) << c.text;
  }
}

TEST_F(OglOptions, TheWindowRectangleIsMovedOntoTheScreenKeepingItsSize) {
  struct Case {
    const char* text;
    int32_t want[4];
  } cases[] = {{"-20, 10, 580, 510", {0, 10, 600, 510}},
               {"5, -30, 105, 70", {5, 0, 105, 100}},
               {"-1, -2, 3, 4", {0, 0, 4, 6}}};
  for (const Case& c : cases) {
    WriteIni(std::string("glWindowSize=") + c.text + "\r\n");
    oglReadOptions();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.want[i], OglNavOptions.windowRect[i]) << c.text;
  }
}

TEST_F(OglOptions, YesNoSwitchesReachTheirState) {
  WriteIni("glFullScreen=yes\r\nglInfoWndVisible=no\r\nglAutoCameraReturn=no\r\n"
           "glShowTarget=yes\r\nglColorStereo=no\r\nglStandardNavigation=no\r\n"
           "glUseDefaultPixelFormat=yes\r\nglControl=1a\r\nglMipmapping=yes\r\n"
           "glOrigLineColor=no\r\n");
  oglReadOptions();
  EXPECT_EQ(1, OglNavOptions.maximized);
  EXPECT_EQ(1, OglNavOptions.infoHidden);
  EXPECT_EQ(0, OglNavOptions.returnCamera);
  EXPECT_EQ(1, OglNavOptions.showTarget);
  EXPECT_EQ(0, OglScene.keepColorsInStereo);
  EXPECT_EQ(0, OglNavOptions.standardNavigation);
  EXPECT_EQ(1, OglUseDefaultPixelFormat);
  EXPECT_EQ(0x1Au, OglNavOptions.control);
  OglPrefs p;
  oglGetPref(&p);
  EXPECT_EQ(1, p.mipmapping);
  EXPECT_EQ(0, p.useorig);
  WriteIni("glFullScreen=no\r\nglInfoWndVisible=yes\r\nglColorStereo=yes\r\n");
  oglReadOptions();
  EXPECT_EQ(0, OglNavOptions.maximized);
  EXPECT_EQ(0, OglNavOptions.infoHidden);
  EXPECT_EQ(1, OglScene.keepColorsInStereo);
}

// The colour of a Coloroid triple as the colour system gives it.
void Expected(int hue, int t, int v, float out[3]) {
  ColorValue value = {nullptr, TripleWord(hue, t, v)};
  double rgb[3];
  if (!ColoroidToRGB((ColorCode)value.GetCode(), rgb)) rgb[0] = rgb[1] = rgb[2] = 0;
  for (int i = 0; i < 3; ++i) out[i] = (float)rgb[i];
}

TEST_F(OglOptions, SceneColoursThroughTheColourSystem) {
  WriteIni("glSkyColor=(55, 20, 85)\r\nglGroundColor=(71, 5, 60)\r\n"
           "glLineGroundColor=(20, 30, 40)\r\n");
  oglReadOptions();
  float sky[3], ground[3], lineGround[3];
  Expected(55, 20, 85, sky);
  Expected(71, 5, 60, ground);
  Expected(20, 30, 40, lineGround);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(sky[i], OglColours.sky[i]);
    EXPECT_FLOAT_EQ(ground[i], OglColours.ground[i]);
    EXPECT_FLOAT_EQ(lineGround[i], OglColours.lineSky[i]) << "absent: the line ground colour";
  }
  EXPECT_EQ(0, OglColours.skyEqualsGround);
  EXPECT_GT(sky[2], 0.1f) << "a real colour, not the failure's zeros";
  WriteIni("glSkyColor=(71, 5, 60)\r\nglGroundColor=(71, 5, 60)\r\nglLineSkyColor=0, 0, 0\r\n");
  oglReadOptions();
  EXPECT_EQ(1, OglColours.skyEqualsGround);
  float lineSky[3];
  ColorValue zero = {nullptr, 0};
  double rgb[3];
  if (!ColoroidToRGB((ColorCode)zero.GetCode(), rgb)) rgb[0] = rgb[1] = rgb[2] = 0;
  for (int i = 0; i < 3; ++i) lineSky[i] = (float)rgb[i];
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(lineSky[i], OglColours.lineSky[i]) << "present with the default: as read";
}

TEST_F(OglOptions, TheWindowOptionsAreWrittenAtExitOnlyAfterTheNavigatorWasOpened) {
  WriteIni("glWindowSize=10, 20, 300, 200\r\n");
  oglReadOptions();
  OglNavOptions.opened = 0;
  OglNavOptions.windowRect[2] = 400;
  oglExit();
  EXPECT_EQ("10, 20, 300, 200", IniValue("glWindowSize"));
  EXPECT_EQ("-", IniValue("glFullScreen"));
  OglNavOptions.opened = 1;
  OglNavOptions.maximized = 1;
  OglNavOptions.infoHidden = 1;
  oglExit();
  EXPECT_EQ("10, 20, 400, 200", IniValue("glWindowSize"));
  EXPECT_EQ("yes", IniValue("glFullScreen"));
  EXPECT_EQ("no", IniValue("glInfoWndVisible"));
}

}  // namespace
