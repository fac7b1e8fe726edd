// KX_TEST_USES_DISPLAY
// OpenGL frames for the animation: the display-switch word written and read back, the switches
// each view mode sets while frames are drawn and the word given back at the end, and frames of
// a small model drawn by the navigator's scene into a real window from the main view's camera
// and read back into a 24-bit picture (blue, green, red rows from the bottom).
#include "render/render.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <string.h>

#include <vector>

#include "display/disp_device.h"
#include "display/display.h"
#include "display/view_record.h"
#include "render/navigator.h"
#include "tests/model/model_test_env.h"
#include "tests/render/render_folder_test.h"
#include "tests/support/test_support.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment());

TEST(OglSwitchWord, WrittenAndReadBack) {
  const OglSceneSwitches kept = OglScene;
  const int32_t keptTarget = OglNavOptions.showTarget;
  for (uint8_t passes : {0, 2, 4, 8, 16}) {
    memset(&OglScene, 0, sizeof OglScene);
    OglScene.aaPasses = passes;
    OglScene.night = 1;
    OglScene.textures = 1;
    OglNavOptions.showTarget = 1;
    uint32_t word = GetOglSwitches();
    EXPECT_EQ((uint32_t)(0x0004 | 0x0010 | 0x1000 | 0x4000 | (passes / 2) << 8), word);
    memset(&OglScene, 0, sizeof OglScene);
    OglNavOptions.showTarget = 0;
    SetOglSwitches(word);
    EXPECT_EQ(passes, OglScene.aaPasses);
    EXPECT_EQ(1, OglScene.night);
    EXPECT_EQ(1, OglScene.textures);
    EXPECT_EQ(1, OglNavOptions.showTarget);
  }
  // each switch as 0 or 1, the second copies not read
  struct Case {
    uint32_t word;
    uint8_t OglSceneSwitches::*field;
  };
  const Case cases[] = {{0x0001, &OglSceneSwitches::lineMode},
                        {0x0002, &OglSceneSwitches::hiddenLine},
                        {0x0008, &OglSceneSwitches::bump},
                        {0x0020, &OglSceneSwitches::environment},
                        {0x0040, &OglSceneSwitches::smoothLines},
                        {0x0080, &OglSceneSwitches::colorStereo}};
  for (const Case& c : cases) {
    SetOglSwitches(0xFFFFFFFFu);
    SetOglSwitches(c.word);
    EXPECT_EQ(1, OglScene.*c.field) << c.word;
    EXPECT_EQ(0, OglScene.night);
    EXPECT_EQ(c.word | (c.word == 0x0020 ? 0x2000u : 0u), GetOglSwitches());
  }
  SetOglSwitches(0x0100);
  EXPECT_EQ(2, OglScene.aaPasses);
  EXPECT_EQ(0, OglScene.lineMode + OglScene.night + OglScene.environment);
  SetOglSwitches(0x3000);
  EXPECT_EQ(0, OglScene.night + OglScene.environment);
  OglScene = kept;
  OglNavOptions.showTarget = keptTarget;
}

class OglFrames : public render_test::RenderFolderTest {
 protected:
  void SetUp() override {
    SetUpFolder(0, 8, 1, 10);
    kept = OglScene;
    window = MakePlainWindow("kxAnimFrameClass", "frames", 20, 20, kWidth, kHeight,
                             WS_POPUP | WS_VISIBLE);
    ASSERT_NE(nullptr, window);
  }
  void TearDown() override {
    for (const RecordedBox& b : boxes.boxes) ADD_FAILURE() << b.caption << ": " << b.text;
    EndOglFrames();
    DestroyWindow(window);
    OglScene = kept;
    RenderFolderTest::TearDown();
  }
  static const int kWidth = 64, kHeight = 48;
  BoxRecorder boxes;  // no box may come up while frames are drawn
  HWND window = nullptr;
  OglSceneSwitches kept;
};

TEST_F(OglFrames, ViewModesSetTheSwitchesAndTheEndGivesThemBack) {
  struct Case {
    int mode;
    uint8_t line, hidden, textures;
  };
  const Case cases[] = {{0, 1, 0, 0}, {1, 1, 1, 0}, {2, 0, 0, 0}, {3, 0, 0, 1}, {4, 0, 0, 1}};
  AppendDepthList(ShadedFace({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, 3));
  for (const Case& c : cases) {
    SetOglSwitches(0x0008 | 0x0400);  // bump and 8 passes
    const uint32_t before = GetOglSwitches();
    ASSERT_EQ(1, BeginOglFrames(window, c.mode)) << c.mode;
    EXPECT_EQ(0, OglLayer.mainViewActive) << "the display pipeline's hooks stay idle";
    EXPECT_EQ(0, BeginOglFrames(window, c.mode)) << "frames are being drawn";
    EXPECT_EQ(c.line, OglScene.lineMode) << c.mode;
    EXPECT_EQ(c.textures, OglScene.textures) << c.mode;
    EXPECT_EQ(c.hidden, OglScene.hiddenLine) << c.mode;
    EXPECT_EQ(0, OglScene.bump) << c.mode;
    EXPECT_EQ(1, EndOglFrames());
    EXPECT_EQ(before, GetOglSwitches());
    EXPECT_EQ(nullptr, wglGetCurrentContext());
  }
  // a mode beyond 4 leaves the switches as they are
  SetOglSwitches(0x0001 | 0x0004);
  ASSERT_EQ(1, BeginOglFrames(window, 5));
  EXPECT_EQ(1, OglScene.lineMode);
  EXPECT_EQ(1, OglScene.textures);
  EXPECT_EQ(1, EndOglFrames());
  EXPECT_EQ(0, EndOglFrames());
}

TEST_F(OglFrames, FramesOfTheMainViewsCameraAreReadBack) {
  // a square on the ground under the camera, the sky around it
  AppendDepthList(ShadedFace({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, 3));
  const ViewRecord keptView = CurView;
  CurView.eye = Vec3{0, 0, 10};
  CurView.target = Vec3{0, 0, 0};
  CurView.up = Vec3{0, 1, 0};
  CurView.fieldOfView = 30;
  ASSERT_EQ(1, BeginOglFrames(window, 2));
  DrawBitmap* first = CreateDrawBitmap(kWidth, kHeight, 24, 0, 0);
  DrawBitmap* again = CreateDrawBitmap(kWidth, kHeight, 24, 0, 0);
  memset(first->pixels, 0xA5, (size_t)first->rowBytes * kHeight);
  DrawOglFrame(first);
  DrawOglFrame(again);
  const size_t size = (size_t)first->rowBytes * kHeight;
  EXPECT_EQ(0, memcmp(first->pixels, again->pixels, size)) << "the same camera, the same frame";
  auto at = [&](const DrawBitmap* b, int x, int y) {
    const uint8_t* p = b->pixels + y * b->rowBytes + 3 * x;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // the navigator's scene looking down: the ground's colour at the corners, in blue, green, red
  // order, the square in the middle
  const float* ground = OglColours.scaledGround;
  std::vector<int> corner = at(first, 0, 0);
  if (Nav.sunShown) {
    EXPECT_NEAR(ground[2] * 255, corner[0], 2);
    EXPECT_NEAR(ground[1] * 255, corner[1], 2);
    EXPECT_NEAR(ground[0] * 255, corner[2], 2);
  }
  EXPECT_EQ(corner, at(first, kWidth - 1, kHeight - 1));
  EXPECT_NE(corner, at(first, kWidth / 2, kHeight / 2));
  // a camera moved to one side moves the square off the middle
  CurView.eye = Vec3{6, 0, 10};
  CurView.target = Vec3{6, 0, 0};
  DrawOglFrame(again);
  EXPECT_EQ(corner, at(again, kWidth / 2, kHeight / 2));
  // a frame only shown reads nothing back
  DrawOglFrame(nullptr);
  EXPECT_EQ(1, EndOglFrames());
  CurView = keptView;
  Free(first);
  Free(again);
}

}  // namespace
