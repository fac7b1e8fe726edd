// The OpenGL layer's preferences: the cache size texts, the record filled from the Opengl
// options and handed back, the trace line of a new record; the colour correction tables at two
// gammas; and the renderer's folder taken from its option, one too long to keep reported.
#include "render/render.h"

#include <math.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "tests/shell/dialog_driver.h"
#include "tests/support/test_support.h"

namespace {

const auto* const kTexts = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(
    "9001 \"Not enough memory\"\n9450 \"The renderer's folder was not kept.\"\n"));

using dialog_test::WriteIni;

struct CacheCase {
  const char* text;
  int32_t bytes;
};

TEST(OglPrefs, CacheSizeTextsBecomeBytesWithinTheLimit) {
  const CacheCase cases[] = {{"10M", 10 << 20},  {"80M", 52428800}, {"50M", 52428800},
                             {"100K", 102400},   {"51201K", 52428800}, {"12345", 12345},
                             {"-5M", 52428800},  {"abc", 0},        {"", 0},
                             {"  8k", 8192},     {"0", 0},          {nullptr, 0}};
  for (const CacheCase& c : cases)
    EXPECT_EQ(c.bytes, CacheSizeBytes(c.text)) << (c.text ? c.text : "null");
}

TEST(OglPrefs, TheRecordComesFromTheOptionsAndGoesBackWhole) {
  WriteIni("[Opengl]\r\nglOrigLineColor=no\r\nglMipmapping=yes\r\nglLinearTexel=no\r\n"
           "glLinearMipmap=no\r\nglExactCacheCheck=yes\r\nglCacheSize=100K\r\nglIOD=0.07\r\n"
           "glLineColor=255 0 51\r\nglTargetColor=0 255 0  0 0 255\r\n");
  ReadOglPrefs();
  OglPrefs p;
  oglGetPref(&p);
  EXPECT_EQ(0, p.useorig);
  EXPECT_EQ(1, p.mipmapping);
  EXPECT_EQ(0, p.linearTexel);
  EXPECT_EQ(0, p.linearMipmap);
  EXPECT_EQ(1, p.exactCacheCheck);
  EXPECT_EQ(102400, p.cacheSize);
  EXPECT_DOUBLE_EQ(0.07, p.eyeDistance);
  // the line colour through its Coloroid code, the target colours made linear
  double line[3];
  ASSERT_NE(0, ColoroidToRGB((ColorCode)glLineColor.color.GetCode(), line));
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ((float)line[i], p.lineColor[i]);
  EXPECT_GT(p.lineColor[0], p.lineColor[1]) << "still a red";
  EXPECT_FLOAT_EQ(1.0f, p.targetColor1[1]);
  EXPECT_NEAR(0.0f, p.targetColor1[0], 1e-6) << "a zero byte stays (near) zero";
  EXPECT_FLOAT_EQ(1.0f, p.targetColor2[2]);
  EXPECT_NEAR(0.0f, p.targetColor2[0], 1e-6);

  p.useorig = 1;
  p.cacheSize = 4096;
  oglSetPref(&p);
  OglPrefs q;
  oglGetPref(&q);
  EXPECT_EQ(0, memcmp(&p, &q, sizeof p)) << "the whole record is taken";
}

class OglPrefsTrace : public TraceWindowSuite {};

TEST_F(OglPrefsTrace, ANewRecordIsTraced) {
  OglPrefs p;
  oglGetPref(&p);
  p.useorig = 0;
  oglSetPref(&p);
  p.useorig = 1;
  oglSetPref(&p);
  std::vector<std::string> lines = TraceWindowLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ("oglSetPref: useorig=0, oglWnd=00000000", lines[lines.size() - 2]);
  EXPECT_EQ("oglSetPref: useorig=1, oglWnd=00000000", lines.back());
}

// ---- the colour correction tables ---------------------------------------------------------------

TEST(OglGamma, TheTablesFollowTheColourSystemsGamma) {
  for (double gamma : {1.0, 2.0}) {
    const double channels[3] = {gamma, gamma, gamma};
    InitColoroidSystem(nullptr, nullptr, channels);
    oglBuildGammaTables();
    ASSERT_NE(nullptr, OglGammaWords);
    for (int i : {0, 1, 64, 128, 200, 255}) {
      int want = (int)(255 * pow(i / 255.0, 1 / gamma) + 0.5);
      EXPECT_EQ(want, OglGammaBytes[i]) << "gamma " << gamma << " byte " << i;
    }
    for (int i : {0, 1, 100, 511, 1000, 1023}) {
      double c = pow((float)(i / 1023.0f), 1 / gamma);
      EXPECT_NEAR(65535 * c, OglGammaWords[i], 1.0) << "gamma " << gamma << " word " << i;
    }
    EXPECT_EQ(65535, OglGammaWords[1023]);
  }
  uint16_t* words = OglGammaWords;
  const double one[3] = {1, 1, 1};
  InitColoroidSystem(nullptr, nullptr, one);
  oglBuildGammaTables();
  EXPECT_EQ(words, OglGammaWords) << "the word table is built again in place";
  EXPECT_EQ(128, OglGammaBytes[128]);
  EXPECT_EQ(32799, OglGammaWords[512]) << "trunc(65535 x 512/1023)";
  oglFreeGammaTables();
  EXPECT_EQ(nullptr, OglGammaWords);
  const double standard[3] = {1.7, 1.7, 1.7};
  InitColoroidSystem(nullptr, nullptr, standard);
}

// ---- the renderer's folder ----------------------------------------------------------------------

TEST(RenderFolder, IsTheResolvedRenderingPathAndOneTooLongIsReported) {
  WriteIni("[Config]\r\nRenderingPath=hBrender\r\n");
  RefreshRenderFolder();
  ASSERT_NE(nullptr, GetRenderFolder());
  EXPECT_EQ(std::string(RenderingPath.GetPath()), GetRenderFolder());
  EXPECT_EQ(std::string(GetProgramFolder()) + "hBrender\\", GetRenderFolder());
  WriteIni("[Config]\r\nRenderingPath=Z:\\elsewhere\\render\r\n");
  RefreshRenderFolder();
  EXPECT_STREQ("Z:\\elsewhere\\render\\", GetRenderFolder()) << "taken again";
  BoxRecorder boxes;
  std::string tooLong = "Z:\\" + std::string(300, 'r');
  RenderingPath.Set(tooLong.c_str());
  RefreshRenderFolder();
  EXPECT_EQ(nullptr, GetRenderFolder()) << "a folder too long to keep";
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("The renderer's folder was not kept.", boxes.boxes[0].text);
  EXPECT_EQ("Not enough memory", boxes.boxes[0].caption);
  WriteIni("");
}

}  // namespace
