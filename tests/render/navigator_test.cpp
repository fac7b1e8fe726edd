// KX_TEST_USES_DISPLAY
// The View Navigator's window driven with messages and a controllable clock, its timer ticks
// called by the test: opening (one window, a client width of whole words, the sun of a model
// without lamps), the frame pipeline's requests and flags, a click that cuts a frame short, the
// camera's navigation in both mappings, the keys, and pictures read back from the back buffer
// before the swap (a red square before a green wall, hidden lines, antialiasing passes, colour
// stereo).
#include "render/navigator.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "display/disp_device.h"
#include "tests/render/render_folder_test.h"
#include "tests/support/test_support.h"
#include "tools/model_lists_service.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment());

const uint8_t kSunHidden = 0x20, kRealSun = 0x40;
const int kRed = 0, kGreen = 1;

uint32_t Clock = 1000;
int Pressed = 0;
POINT Cursor = {0, 0};
uint32_t TestNow() { return Clock; }
int TestButtons() { return Pressed; }
void TestCursor(HWND, POINT* p) { *p = Cursor; }

// The most saturated colour code of a channel (0 red, 1 green).
int Saturated(int channel) {
  int best = 0;
  double bestScore = -9, rgb[3];
  for (int code = 0; code < 48 * 400; code += 7)
    if (ColoroidToRGB((ColorCode)code, rgb)) {
      const double score = 2 * rgb[channel] - rgb[0] - rgb[1] - rgb[2] + rgb[channel];
      if (score > bestScore) bestScore = score, best = code;
    }
  return best;
}

struct Rgb {
  int r, g, b;
};

class Navigator : public render_test::RenderFolderTest {
 protected:
  void SetUp() override {
    SetUpFolder(0, 8, 1, 10);
    shades[kRed].code = (int16_t)Saturated(0);
    shades[kGreen].code = (int16_t)Saturated(1);
    switches = OglScene;
    oglGetPref(&keptPrefs);
    OglPrefs prefs = keptPrefs;
    prefs.cacheSize = 0;
    prefs.mipmapping = 0;
    oglSetPref(&prefs);
    keptNav = OglNavOptions;
    keptView = CurView;
    OglScene.gammaMode = kGammaFast;
    OglScene.textures = 0;
    OglScene.night = 0;
    OglScene.lineMode = 0;
    OglScene.hiddenLine = 0;
    OglScene.colorStereo = 0;
    OglScene.keepColorsInStereo = 1;
    OglScene.aaPasses = 0;
    OglNavOptions.windowRect[0] = 20, OglNavOptions.windowRect[1] = 20;
    OglNavOptions.windowRect[2] = 420, OglNavOptions.windowRect[3] = 340;
    OglNavOptions.maximized = 0;
    OglNavOptions.returnCamera = 0;
    OglNavOptions.infoHidden = 1;
    OglNavOptions.restoreInfoVisibility = 0;
    OglNavOptions.standardNavigation = 1;
    OglNavOptions.showTarget = 0;
    NavUseTimer = 0;
    NavInput = {TestNow, TestButtons, TestCursor, nullptr};
    SunDirection = Vec3{-0.6, 0, 0.8};
    RenderSetup.extra[2] = (uint8_t)(RenderSetup.extra[2] & ~(kSunHidden | kRealSun));
    LightList = nullptr;
    // a green wall across the view at x = 5 and a red square before it at x = 2
    AppendDepthList(ShadedFace({{5, -3, -2}, {5, 3, -2}, {5, 3, 4}, {5, -3, 4}}, kGreen));
    AppendDepthList(
        ShadedFace({{2, -0.5, 0.5}, {2, 0.5, 0.5}, {2, 0.5, 1.5}, {2, -0.5, 1.5}}, kRed));
    LookFrom(Vec3{-5, 0, 1}, Vec3{5, 0, 1});
  }
  void TearDown() override {
    CloseViewNavigator();
    Pump();
    UseSystemNavigatorInput();
    NavUseTimer = 1;
    OglScene = switches;
    oglSetPref(&keptPrefs);
    OglNavOptions = keptNav;
    CurView = keptView;
    RenderFolderTest::TearDown();
  }
  void LookFrom(const Vec3& eye, const Vec3& target) {
    CurView = kInitialView;
    CurView.perspective = 1;
    CurView.kind = 0;
    CurView.eye = eye;
    CurView.target = target;
    CurView.up = Vec3{0, 0, 1};
    CurView.fieldOfView = 40;
  }
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  HWND Open() {
    OpenViewNavigator(0);
    Pump();
    return GetNavigatorWindow();
  }
  // A tick of the timer and the requests it posted handled.
  void Tick() {
    Clock += 5;
    NavigatorTick();
    Pump();
  }
  // The picture for the navigator's camera, read back before any swap.
  std::vector<uint8_t> Picture(int* w, int* h) {
    if (Nav.FirstFrame) Tick();  // the window's first frame shown
    oglDraw(GetNavigatorWindow());
    glFinish();
    *w = Nav.viewport[2], *h = Nav.viewport[3];
    std::vector<uint8_t> pixels((size_t)*w * *h * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, *w, *h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  static Rgb At(const std::vector<uint8_t>& p, int w, int x, int y) {
    const uint8_t* q = &p[((size_t)y * w + x) * 4];
    return {q[0], q[1], q[2]};
  }
  static bool IsRed(Rgb c) { return c.r > c.g + 40 && c.r > c.b + 40; }
  static bool IsGreen(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 20; }
  void Press(UINT message, int x, int y, WPARAM keys = 0) {
    Cursor = POINT{x, y};
    SendMessageA(GetNavigatorWindow(), message, keys, MAKELPARAM(x, y));
  }
  // The cursor moved and one frame step of the camera.
  void MoveTo(int x, int y) {
    Cursor = POINT{x, y};
    AdvanceNavigatorCamera();
  }

  OglSceneSwitches switches;
  OglPrefs keptPrefs;
  OglNavigatorOptions keptNav;
  ViewRecord keptView;
};

double Distance(const Vec3& a, const Vec3& b) {
  return sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// ---- opening ------------------------------------------------------------------------------------

TEST_F(Navigator, ASecondOpeningOnlyActivatesTheWindow) {
  HWND first = Open();
  ASSERT_NE(nullptr, first);
  const int lists = (int)OglLists.first;
  HWND second = Open();
  EXPECT_EQ(first, second);
  EXPECT_EQ((int)OglLists.first, lists);  // the lists were not built again
  int windows = 0;
  for (HWND w = FindWindowA("kxoglWndClass", nullptr); w;
       w = FindWindowExA(nullptr, w, "kxoglWndClass", nullptr))
    ++windows;
  EXPECT_EQ(1, windows);
  EXPECT_EQ(1, OglNavOptions.opened);
}

TEST_F(Navigator, TheClientWidthIsAMultipleOfFour) {
  for (int width : {400, 401, 402, 403, 517}) {
    OglNavOptions.windowRect[2] = OglNavOptions.windowRect[0] + width;
    HWND w = Open();
    ASSERT_NE(nullptr, w) << width;
    RECT r;
    GetClientRect(w, &r);
    EXPECT_EQ(0, r.right % 4) << width;
    EXPECT_GE(r.right, 4);
    CloseViewNavigator();
    Pump();
    EXPECT_EQ(nullptr, GetNavigatorWindow());
  }
}

TEST_F(Navigator, AModelWithoutLampsOpensWithTheSun) {
  LightRecord lamp = {};
  lamp.kind = 1;
  lamp.flags = 1;
  lamp.intensity = 40;
  struct Case {
    bool lamp;
    int wantShown;
  } cases[] = {{false, 1}, {true, 0}};
  for (const Case& c : cases) {
    RenderSetup.extra[2] |= kSunHidden;
    LightList = c.lamp ? &lamp : nullptr;
    ASSERT_NE(nullptr, Open());
    EXPECT_EQ(c.wantShown, Nav.sunShown) << c.lamp;
    EXPECT_EQ(c.wantShown, !(RenderSetup.extra[2] & kSunHidden)) << c.lamp;
    CloseViewNavigator();
    Pump();
  }
  LightList = nullptr;
}

TEST_F(Navigator, ClosingCommandsKeepOrHandBackTheCamera) {
  struct Case {
    int command;
    bool autoReturn;
    bool handedBack;
  } cases[] = {{kNavCloseKeep, true, false}, {kNavCloseReturn, false, true}};
  for (const Case& c : cases) {
    LookFrom(Vec3{-5, 0, 1}, Vec3{5, 0, 1});
    OglNavOptions.returnCamera = c.autoReturn;
    HWND w = Open();
    ASSERT_NE(nullptr, w);
    Nav.NavView.eye = Vec3{-4, 2, 3};
    SendMessageA(w, WM_COMMAND, (WPARAM)c.command, 0);
    Pump();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(c.handedBack ? 2.0 : 0.0, CurView.eye.y) << c.command;
  }
}

int BoxesShown = 0;
int CountBox(HWND, const char*, const char*, UINT) {
  ++BoxesShown;
  return IDOK;
}

TEST_F(Navigator, AnEmptyModelOpensWithoutABoxAndShowsTheBackground) {
  ClearDepthList();
  MessageBoxScript kept = BoxScript;
  BoxScript = CountBox;
  BoxesShown = 0;
  ASSERT_NE(nullptr, Open());
  BoxScript = kept;
  EXPECT_EQ(0, BoxesShown);
  EXPECT_EQ(0u, OglLists.first);
  int w, h;
  std::vector<uint8_t> p = Picture(&w, &h);
  const Rgb top = At(p, w, w / 2, h - 1), bottom = At(p, w, w / 2, 0);
  const float* sky = OglColours.scaledSky;
  const float* ground = OglColours.scaledGround;
  EXPECT_NEAR(sky[2] * 255, top.b, 2);        // looking level: sky above the horizon
  EXPECT_NEAR(ground[1] * 255, bottom.g, 2);  // and ground below it
}

// ---- the frame pipeline -------------------------------------------------------------------------

TEST_F(Navigator, RequestsAndFlagsFollowTheTimer) {
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(1, Nav.FirstFrame);
  Nav.Force = 0;
  Clock += 5;
  NavigatorTick();  // the first frame is asked for
  EXPECT_EQ(1, Nav.prepare);
  NavigatorTick();  // a request is pending: nothing more is posted
  Pump();
  EXPECT_EQ(0, Nav.prepare);
  EXPECT_EQ(0, Nav.FirstFrame);
  EXPECT_EQ(1, Nav.framesSwapped);
  Tick();  // at rest: nothing is drawn
  EXPECT_EQ(0, Nav.prepare);
  EXPECT_EQ(1, Nav.framesSwapped);
  Nav.NextReady = 1;
  Nav.Force = 2;
  Clock += 5;
  NavigatorTick();  // a forced redraw throws away a frame drawn ahead
  EXPECT_EQ(0, Nav.NextReady);
  EXPECT_EQ(0, Nav.Force);
  EXPECT_EQ(1, Nav.prepare);
  Pressed = 1;
  NavigatorTick();  // a click while the request waits
  Pressed = 0;
  EXPECT_EQ(1, Nav.Stopped);
  Pump();  // the request draws afresh and shows the frame
  EXPECT_EQ(2, Nav.framesSwapped);
  EXPECT_EQ(0, Nav.Stopped);
  Nav.Rebuilding = 1;
  Nav.Force = 1;
  Tick();  // no requests while the lists are rebuilt
  EXPECT_EQ(0, Nav.prepare);
  EXPECT_EQ(1, Nav.Force);
  Nav.Rebuilding = 0;
}

// A timer tick that falls into the drawing with a click since the last query.
void ClickDuringDrawing() {
  if (!Nav.drawing || Nav.Stopped) return;
  Pressed = 1;
  NavigatorTick();
  Pressed = 0;
}

TEST_F(Navigator, AClickDuringDrawingCutsTheFrameShort) {
  ASSERT_NE(nullptr, Open());
  Tick();
  ASSERT_EQ(1, Nav.framesSwapped);
  Nav.Force = 1;
  Clock += 5;
  NavigatorTick();
  NavInput.poll = ClickDuringDrawing;
  Pump();
  NavInput.poll = nullptr;
  EXPECT_EQ(1, Nav.framesSwapped);  // nothing was shown
  EXPECT_EQ(0, Nav.NextReady);
  EXPECT_EQ(0, Nav.prepare);
  Nav.Force = 1;
  Tick();
  EXPECT_EQ(2, Nav.framesSwapped);
}

TEST_F(Navigator, ADragDrawsAheadAndTheFrameIntervalFollowsTheClock) {
  ASSERT_NE(nullptr, Open());
  Tick();
  Press(WM_LBUTTONDOWN, 100, 100);
  EXPECT_EQ(1, Nav.Captured);
  Cursor = POINT{140, 100};
  Tick();  // draws the first frame, moves the camera and draws the next one ahead
  EXPECT_EQ(1, Nav.NextReady);
  const int shown = Nav.framesSwapped;
  Tick();  // the frame drawn ahead is only swapped
  EXPECT_EQ(shown + 1, Nav.framesSwapped);
  Press(WM_LBUTTONUP, 140, 100);
  EXPECT_EQ(0, Nav.Captured);
  EXPECT_EQ(26, kNavInitialFrameInterval);
  EXPECT_LE(Nav.FrameInterval, 26);  // the controlled clock stands still while drawing
}

// ---- the camera
// ----------------------------------------------------------------------------------

TEST_F(Navigator, ADragBackToThePressPointRestoresTheCamera) {
  for (int standard : {1, 0})
    for (WPARAM keys : {(WPARAM)0, (WPARAM)MK_CONTROL}) {
      OglNavOptions.standardNavigation = standard;
      ASSERT_NE(nullptr, Open());
      Nav.ctrlDown = keys == MK_CONTROL;
      const Vec3 eye = Nav.ShownView.eye, target = Nav.ShownView.target;
      Press(WM_LBUTTONDOWN, 200, 150);
      MoveTo(260, 110);
      EXPECT_GT(Distance(Nav.NavView.eye, eye) + Distance(Nav.NavView.target, target), 1e-3);
      MoveTo(200, 150);
      EXPECT_LT(Distance(Nav.NavView.eye, eye), 1e-9) << standard << keys;
      EXPECT_LT(Distance(Nav.NavView.target, target), 1e-9) << standard << keys;
      EXPECT_EQ(0, Nav.Spinning);
      Press(WM_LBUTTONUP, 200, 150);
      Nav.ctrlDown = 0;
      CloseViewNavigator();
      Pump();
    }
}

TEST_F(Navigator, TheModeFollowsTheMappingTheButtonsAndTheKeys) {
  struct Case {
    int standard;
    UINT first, second;
    int ctrl, alt;
    uint16_t mode;
  } cases[] = {
      {1, WM_LBUTTONDOWN, 0, 0, 0, kOrbitYaw | kEyeForward | kKeepHeight},
      {1, WM_RBUTTONDOWN, 0, 0, 0, kOrbitYaw | kEyeUpward | kFlatUpward},
      {1, WM_LBUTTONDOWN, 0, 1, 0, kTurnYaw | kEyeForward | kTargetForward},
      {1, WM_RBUTTONDOWN, 0, 1, 0, kTurnYaw | kTurnPitch},
      {1, WM_LBUTTONDOWN, 0, 0, 1,
       kEyeLateral | kEyeUpward | kTargetLateral | kTargetUpward | kFlatUpward},
      {1, WM_RBUTTONDOWN, 0, 0, 1, kTargetForward},
      // a second button keeps the first one's mode
      {1, WM_LBUTTONDOWN, WM_RBUTTONDOWN, 0, 0, kOrbitYaw | kEyeForward | kKeepHeight},
      {0, WM_LBUTTONDOWN, 0, 0, 0, kOrbitYaw | kOrbitPitch},
      {0, WM_RBUTTONDOWN, 0, 0, 0, kTurnYaw | kTurnPitch},
      {0, WM_LBUTTONDOWN, WM_RBUTTONDOWN, 0, 0,
       kEyeLateral | kEyeUpward | kTargetLateral | kTargetUpward},
      {0, WM_LBUTTONDBLCLK, 0, 0, 0, kOrbitYaw | kEyeForward},
      {0, WM_RBUTTONDBLCLK, 0, 0, 0, kTurnYaw | kTargetForward},
  };
  ASSERT_NE(nullptr, Open());
  for (const Case& c : cases) {
    OglNavOptions.standardNavigation = c.standard;
    Nav.ctrlDown = (uint8_t)c.ctrl;
    Nav.altDown = (uint8_t)c.alt;
    Press(c.first, 100, 100);
    if (c.second) Press(c.second, 100, 100);
    EXPECT_EQ(c.mode, Nav.mode) << c.standard << " " << c.first << " " << c.second;
    Press(WM_LBUTTONUP, 100, 100);
    Press(WM_RBUTTONUP, 100, 100);
    Nav.anim = 0;
    EXPECT_EQ(0, Nav.Captured);
  }
  Nav.ctrlDown = Nav.altDown = 0;
}

TEST_F(Navigator, OrbitingStopsShortOfThePole) {
  OglNavOptions.standardNavigation = 0;  // left: orbit in both directions
  for (int dy : {-100000, 100000}) {
    ASSERT_NE(nullptr, Open());
    Press(WM_LBUTTONDOWN, 200, 150);
    MoveTo(200, 150 + dy);
    const Vec3 t = Nav.NavView.target, e = Nav.NavView.eye;
    const double r = Distance(e, t), across = hypot(e.x - t.x, e.y - t.y);
    // 1e-8 radians from the vertical through the target, on the side it started from
    EXPECT_GT(across, 0.5e-8 * r) << dy;
    EXPECT_LT(across, 2e-8 * r) << dy;
    EXPECT_LT(e.x - t.x, 0) << dy;
    EXPECT_EQ(dy < 0 ? 1 : -1, e.z > t.z ? 1 : -1) << dy;  // dragged up, the eye rises
    Press(WM_LBUTTONUP, 200, 150 + dy);
    CloseViewNavigator();
    Pump();
  }
}

TEST_F(Navigator, SpinningGoesOnAfterAMovingReleaseAndStopsBelowTheThreshold) {
  ASSERT_NE(nullptr, Open());
  Press(WM_LBUTTONDOWN, 200, 150);
  MoveTo(210, 150);
  MoveTo(230, 150);  // moving at release
  Press(WM_LBUTTONUP, 230, 150);
  EXPECT_EQ(1, Nav.Spinning);
  const Vec3 before = Nav.NavView.eye;
  AdvanceNavigatorCamera();
  EXPECT_GT(Distance(Nav.NavView.eye, before), 1e-3);
  EXPECT_EQ(1, Nav.Spinning);
  // a release at rest: the last step was below 0.006 radians
  Press(WM_LBUTTONDOWN, 200, 150);
  MoveTo(230, 150);
  MoveTo(230, 150);
  Nav.prevYaw = Nav.yaw - 0.005;
  Press(WM_LBUTTONUP, 230, 150);
  Nav.Force = 0;
  AdvanceNavigatorCamera();
  EXPECT_EQ(0, Nav.Spinning);
  EXPECT_EQ(1, Nav.Force);
}

TEST_F(Navigator, TheKeypadKeysChangeOnlyTheTargetDistance) {
  HWND w = Open();
  ASSERT_NE(nullptr, w);
  struct Case {
    int key;
    double factor;
  } cases[] = {{VK_ADD, 1.05}, {VK_SUBTRACT, 1 / 1.05}};
  for (const Case& c : cases) {
    const Vec3 eye = Nav.NavView.eye;
    const double reach = Distance(Nav.NavView.target, eye);
    SendMessageA(w, WM_KEYDOWN, (WPARAM)c.key, 0);
    EXPECT_EQ(2, Nav.Captured);
    AdvanceNavigatorCamera();
    SendMessageA(w, WM_KEYUP, (WPARAM)c.key, 0);
    EXPECT_EQ(0, Nav.Captured);
    EXPECT_LT(Distance(Nav.NavView.eye, eye), 1e-12);
    EXPECT_NEAR(reach * c.factor, Distance(Nav.NavView.target, eye), 1e-9);
  }
}

TEST_F(Navigator, ProjectAndUnprojectRoundTrip) {
  ASSERT_NE(nullptr, Open());
  Tick();
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const Vec3 points[] = {{2, 0, 1}, {5, 1, 2}, {0, -1, 0.5}, {3, 2.5, -1}};
  for (const Vec3& p : points) {
    double wx, wy, wz;
    ASSERT_EQ(GL_TRUE, gluProject(p.x, p.y, p.z, identity, &Nav.shownMatrix[0][0], Nav.viewport,
                                  &wx, &wy, &wz));
    EXPECT_GT(wz, 0);
    EXPECT_LT(wz, 1);
    Vec3 back;
    ASSERT_TRUE(UnprojectNavigatorPoint(wx, wy, wz, &back));
    EXPECT_LT(Distance(back, p), 1e-6);
  }
  // the target lies in the middle of the picture
  double wx, wy, wz;
  const Vec3 t = Nav.ShownView.target;
  gluProject(t.x, t.y, t.z, identity, &Nav.shownMatrix[0][0], Nav.viewport, &wx, &wy, &wz);
  EXPECT_NEAR(Nav.viewport[2] / 2.0, wx, 1e-6);
  EXPECT_NEAR(Nav.viewport[3] / 2.0, wy, 1e-6);
}

// ---- the pictures -------------------------------------------------------------------------------

TEST_F(Navigator, ARedSquareBeforeAGreenWallAndTheWallFromBehind) {
  struct Case {
    Vec3 eye, target;
    bool red;
  } cases[] = {{{-5, 0, 1}, {5, 0, 1}, true}, {{15, 0, 1}, {0, 0, 1}, false}};
  for (const Case& c : cases) {
    LookFrom(c.eye, c.target);
    ASSERT_NE(nullptr, Open());
    int w, h;
    std::vector<uint8_t> p = Picture(&w, &h);
    const Rgb middle = At(p, w, w / 2, h / 2);
    EXPECT_EQ(c.red, IsRed(middle)) << middle.r << " " << middle.g << " " << middle.b;
    EXPECT_EQ(!c.red, IsGreen(middle)) << middle.r << " " << middle.g << " " << middle.b;
    // beside the square the wall shows in both
    EXPECT_TRUE(IsGreen(At(p, w, w / 2 + w / 6, h / 2)));
    CloseViewNavigator();
    Pump();
  }
}

TEST_F(Navigator, HiddenLinesShowEdgesOverTheBackgroundOnly) {
  OglScene.lineMode = 1;
  OglScene.hiddenLine = 1;
  OglPrefs prefs;
  oglGetPref(&prefs);
  prefs.useorig = 0;
  prefs.lineColor[0] = prefs.lineColor[1] = prefs.lineColor[2] = 1;
  oglSetPref(&prefs);
  ASSERT_NE(nullptr, Open());
  ASSERT_TRUE(OglPixels.stencilUsage);
  ASSERT_EQ(1, OglScene.hiddenLine);
  Nav.sunShown = 0;  // a black background
  int w, h;
  std::vector<uint8_t> p = Picture(&w, &h);
  const Rgb background = At(p, w, 2, h - 2);
  EXPECT_EQ(0, background.r + background.g + background.b);
  int lines = 0, other = 0;
  Rgb line = {-1, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = At(p, w, x, y);
      if (c.r == background.r && c.g == background.g && c.b == background.b) continue;
      if (line.r < 0) line = c;
      if (c.r == line.r && c.g == line.g && c.b == line.b)
        ++lines;
      else
        ++other;
    }
  EXPECT_GT(lines, 100);
  EXPECT_EQ(0, other);
  // the middle of the square is background, its edge a line
  const Rgb middle = At(p, w, w / 2, h / 2);
  EXPECT_EQ(background.g, middle.g);
  // the wall's edges behind the square are hidden: the square's column above its middle holds
  // only the square's two edges
  int crossings = 0;
  for (int y = 1; y < h; ++y) {
    const bool a = At(p, w, w / 2, y).g != background.g,
               b = At(p, w, w / 2, y - 1).g != background.g;
    crossings += a && !b;
  }
  EXPECT_EQ(4, crossings);  // wall bottom, square bottom, square top, wall top
}

TEST_F(Navigator, AntialiasingGivesIntermediateColoursOnEdgesOnly) {
  OglScene.aaPasses = 4;
  ASSERT_NE(nullptr, Open());
  int w, h;
  if (!OglPixels.accumUsage) {
    // without an accumulation buffer the picture is drawn once, without jitter
    std::vector<uint8_t> p = Picture(&w, &h);
    EXPECT_TRUE(IsRed(At(p, w, w / 2, h / 2)));
    FAIL() << "the pixel format has no accumulation buffer";
  }
  std::vector<uint8_t> smooth = Picture(&w, &h);
  OglScene.aaPasses = 0;
  std::vector<uint8_t> sharp = Picture(&w, &h);
  int edge = 0, inside = 0;
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      const Rgb s = At(sharp, w, x, y), a = At(smooth, w, x, y);
      // flat: the sharp picture's 3 x 3 neighbourhood is one colour
      bool flat = true;
      int lo = 255, hi = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const Rgb n = At(sharp, w, x + dx, y + dy);
          flat = flat && n.r == s.r && n.g == s.g && n.b == s.b;
          lo = std::min(lo, n.r), hi = std::max(hi, n.r);
        }
      if (!flat && a.r > lo + 8 && a.r < hi - 8) ++edge;
      if (flat && abs(a.r - s.r) + abs(a.g - s.g) + abs(a.b - s.b) > 3) ++inside;
    }
  EXPECT_GT(edge, 10);
  EXPECT_EQ(0, inside);
}

TEST_F(Navigator, ColourStereoSeparatesTheChannels) {
  OglScene.colorStereo = 1;
  OglPrefs prefs;
  oglGetPref(&prefs);
  prefs.eyeDistance = 1.0;
  oglSetPref(&prefs);
  ASSERT_NE(nullptr, Open());
  int w, h;
  std::vector<uint8_t> p = Picture(&w, &h);
  // the left eye's picture is the red channel: the square bright in it; the right eye's the
  // green one: the square a dark hole in the wall
  const int y = h / 2;
  double redSum = 0, redCount = 0, holeSum = 0, holeCount = 0;
  for (int x = 0; x < w; ++x) {
    const Rgb c = At(p, w, x, y);
    if (c.r > 100) redSum += x, ++redCount;
    if (x > w / 4 && x < 3 * w / 4 && c.g < 60) holeSum += x, ++holeCount;
  }
  ASSERT_GT(redCount, 3);
  ASSERT_GT(holeCount, 3);
  EXPECT_GT(redSum / redCount, holeSum / holeCount + 2);
}

TEST_F(Navigator, SlowGammaCorrectsThePictureThroughTheByteTable) {
  ASSERT_NE(nullptr, Open());
  int w, h;
  OglScene.gammaMode = kGammaFast;
  std::vector<uint8_t> plain = Picture(&w, &h);
  OglScene.gammaMode = kGammaSlow;
  std::vector<uint8_t> corrected = Picture(&w, &h);
  int checked = 0;
  for (int y = 4; y < h; y += 37)
    for (int x = 3; x < w; x += 41) {
      const Rgb a = At(plain, w, x, y), b = At(corrected, w, x, y);
      EXPECT_EQ(OglGammaBytes[a.r], b.r) << x << " " << y;
      EXPECT_EQ(OglGammaBytes[a.g], b.g) << x << " " << y;
      ++checked;
    }
  EXPECT_GT(checked, 20);
}

TEST_F(Navigator, ZoomToExtentsShowsTheWholeModel) {
  LookFrom(Vec3{-60, 0, 1}, Vec3{-50, 0, 1});
  HWND w = Open();
  ASSERT_NE(nullptr, w);
  SendMessageA(w, WM_KEYDOWN, VK_F5, 0);
  int pw, ph;
  std::vector<uint8_t> p = Picture(&pw, &ph);
  EXPECT_TRUE(IsRed(At(p, pw, pw / 2, ph / 2)));  // the square before the wall, in the middle
  EXPECT_GT(Nav.NavView.eye.x, -60);
}

TEST_F(Navigator, TheSunAndCloudSweepRestoresTheSettingsAndAClickSkipsAnAmount) {
  HWND w = Open();
  ASSERT_NE(nullptr, w);
  SunPosition = Vec3{-60, 0, 80};
  SunDirection = Vec3{-0.6, 0, 0.8};
  const int32_t clouds = 2;
  memcpy(RenderSetup.main + 416, &clouds, 4);
  RenderSetup.extra[2] |= kRealSun;
  const RenderSetupRecord kept = RenderSetup;
  struct Case {
    bool click;
    int frames;
  } cases[] = {{false, 6 * 36 + 1}, {true, 6 + 1}};
  for (const Case& c : cases) {
    NavInput.poll = c.click ? ClickDuringDrawing : nullptr;
    const int before = Nav.framesDrawn;
    SendMessageA(w, WM_CHAR, '?', 0);
    NavInput.poll = nullptr;
    EXPECT_EQ(c.frames, Nav.framesDrawn - before) << c.click;
    EXPECT_EQ(0, memcmp(&kept, &RenderSetup, sizeof kept));
    EXPECT_EQ(-60.0, SunPosition.x);
    EXPECT_EQ(80.0, SunPosition.z);
    EXPECT_EQ(0.8, SunDirection.z);
  }
}

TEST_F(Navigator, ADoubleClickGlidesTheTargetToThePickedSurface) {
  HWND w = Open();
  ASSERT_NE(nullptr, w);
  Tick();
  const Vec3 eye = Nav.NavView.eye;
  // the middle of the picture: the red square at x = 2
  const int x = Nav.viewport[2] / 2, y = NavigatorToolbarHeight() + Nav.viewport[3] / 2;
  Press(WM_LBUTTONDBLCLK, x, y);
  Press(WM_LBUTTONUP, x, y);
  ASSERT_GT(Nav.anim, 0);
  EXPECT_LE(Nav.anim, 20);
  int steps = 0;
  while (Nav.anim && steps < 30) {
    AdvanceNavigatorCamera();
    ++steps;
  }
  EXPECT_LE(steps, 20);
  EXPECT_NEAR(2.0, Nav.NavView.target.x, 0.05);
  EXPECT_LT(Distance(Nav.NavView.eye, eye), 1e-9);  // the eye stays
}

int SavedWidth = 0;
bool SavedRed = false;
int TestSave(HWND, DrawBitmap* (*provider)(int32_t)) {
  DrawBitmap* picture = provider(0);
  if (!picture) return 0;
  SavedWidth = picture->width;
  const uint8_t* middle = picture->pixels + (size_t)(picture->height / 2) * picture->rowBytes +
                          (picture->width / 2) * 3;
  SavedRed = middle[2] > middle[1] + 40 && middle[2] > middle[0] + 40;  // blue, green, red
  Free(picture);
  return 1;
}

TEST_F(Navigator, TheSaveButtonHandsOverThePictureAsABitmap) {
  HWND w = Open();
  ASSERT_NE(nullptr, w);
  auto kept = NavigatorSavePicture;
  NavigatorSavePicture = TestSave;
  SavedWidth = 0;
  SendMessageA(w, WM_COMMAND, kNavSavePicture, 0);
  NavigatorSavePicture = kept;
  EXPECT_EQ(Nav.viewport[2], SavedWidth);
  EXPECT_TRUE(SavedRed);  // the red square in the middle
}

int HelpShown = 0;
int TestHelp(HWND, int help, POINT) {
  HelpShown = help;
  return 1;
}

TEST_F(Navigator, TheHelpPickShowsThePicturesHelpAndBlocksClosing) {
  HWND w = Open();
  ASSERT_NE(nullptr, w);
  auto kept = NavigatorPopupHelp;
  NavigatorPopupHelp = TestHelp;
  HelpShown = 0;
  SendMessageA(Nav.toolbar, TB_CHECKBUTTON, kNavHelpPick, 1);
  SendMessageA(w, WM_COMMAND, kNavHelpPick, 0);
  EXPECT_EQ(1, Nav.helpPickMode);
  SendMessageA(w, WM_CLOSE, 0, 0);  // ignored while picking
  EXPECT_TRUE(IsWindow(w));
  SendMessageA(w, WM_KEYDOWN, VK_ADD, 0);  // keys too
  EXPECT_EQ(0, Nav.Captured);
  Press(WM_LBUTTONDOWN, 100, NavigatorToolbarHeight() + 50);
  NavigatorPopupHelp = kept;
  EXPECT_EQ(5252, HelpShown);
  EXPECT_EQ(0, Nav.helpPickMode);
  EXPECT_EQ(0, Nav.Captured);  // the press only asked for help
  EXPECT_FALSE(SendMessageA(Nav.toolbar, TB_ISBUTTONCHECKED, kNavHelpPick, 0));
  // a press over a toolbar button asks for that button's help
  NavigatorPopupHelp = TestHelp;
  SendMessageA(w, WM_COMMAND, kNavHelpPick, 0);
  RECT button;
  SendMessageA(Nav.toolbar, TB_GETRECT, kNavSun, (LPARAM)&button);
  POINT at = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  MapWindowPoints(Nav.toolbar, w, &at, 1);
  Press(WM_LBUTTONDOWN, at.x, at.y);
  NavigatorPopupHelp = kept;
  EXPECT_EQ(kNavSun, HelpShown);
}

TEST_F(Navigator, AWindowDraggedPartlyOffTheScreenIsNotStored) {
  HWND w = Open();
  ASSERT_NE(nullptr, w);
  SetWindowPos(w, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(50, OglNavOptions.windowRect[0]);
  EXPECT_EQ(60, OglNavOptions.windowRect[1]);
  SetWindowPos(w, nullptr, -30, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(50, OglNavOptions.windowRect[0]);
  EXPECT_EQ(60, OglNavOptions.windowRect[1]);
}

TEST_F(Navigator, StereoWithoutKeptColoursHasABlackBackground) {
  OglScene.colorStereo = 1;
  OglScene.keepColorsInStereo = 0;
  ASSERT_NE(nullptr, Open());
  int w, h;
  std::vector<uint8_t> p = Picture(&w, &h);
  const Rgb corner = At(p, w, 2, 2), top = At(p, w, 2, h - 3);
  EXPECT_EQ(0, corner.r + corner.g + corner.b);
  EXPECT_EQ(0, top.r + top.g + top.b);
}

TEST_F(Navigator, TheTargetMarkerShowsOnlyWhileTheCameraMoves) {
  OglNavOptions.showTarget = 1;
  ASSERT_NE(nullptr, Open());
  OglPrefs prefs;
  oglGetPref(&prefs);
  // the marker's square: 16 pixels from the centre across the picture's height
  auto markerPixels = [&](const std::vector<uint8_t>& p, int w, int h) {
    int count = 0;
    for (int x = w / 2 - 8; x <= w / 2 + 8; ++x)
      for (int y = h / 2 + 6; y <= h / 2 + 9; ++y) {
        const Rgb c = At(p, w, x, y);
        const bool first = abs(c.r - (int)(prefs.targetColor1[0] * 255)) < 3 &&
                           abs(c.g - (int)(prefs.targetColor1[1] * 255)) < 3;
        const bool second = abs(c.r - (int)(prefs.targetColor2[0] * 255)) < 3 &&
                            abs(c.g - (int)(prefs.targetColor2[1] * 255)) < 3;
        count += first || second;
      }
    return count;
  };
  int w, h;
  std::vector<uint8_t> still = Picture(&w, &h);
  Nav.Spinning = 1;
  std::vector<uint8_t> moving = Picture(&w, &h);
  Nav.Spinning = 0;
  EXPECT_EQ(0, markerPixels(still, w, h));
  EXPECT_GT(markerPixels(moving, w, h), 10);
}

TEST_F(Navigator, TheEnvironmentBoxReplacesTheSkyAndGroundColours) {
  int w, h;
  ASSERT_NE(nullptr, Open());
  std::vector<uint8_t> plain = Picture(&w, &h);
  CloseViewNavigator();
  Pump();
  OglScene.night = 1;  // the environment button sets both
  ASSERT_NE(nullptr, Open());
  ASSERT_EQ(1, OglScene.environment);
  ASSERT_EQ(1, OglEnvBox.loaded);
  std::vector<uint8_t> boxed = Picture(&w, &h);
  int differing = 0, black = 0;
  for (int y = 0; y < h; y += 8)
    for (int x = 0; x < w / 5; x += 8) {  // left of the wall
      const Rgb a = At(plain, w, x, y), b = At(boxed, w, x, y);
      differing += abs(a.r - b.r) + abs(a.g - b.g) + abs(a.b - b.b) > 6;
      black += b.r + b.g + b.b == 0;
    }
  EXPECT_GT(differing, 20);
  EXPECT_EQ(0, black);
  // the model is still drawn over it
  EXPECT_TRUE(IsRed(At(boxed, w, w / 2, h / 2)));
}

// ---- the keys
// ---------------------------------------------------------------------------------------

TEST_F(Navigator, TuningKeysAndDigitsLeaveTheirSettings) {
  HWND w = Open();
  ASSERT_NE(nullptr, w);
  struct Case {
    int key;
    const char* digits;
    int gamma, clouds;
    double bumpScale, bumpShift;
    int64_t control;
  } cases[] = {
      {'G', "", kGammaNo, -1, -1, -1, -1},
      {'G', "2", kGammaFast, -1, -1, -1, -1},
      {'G', "1", kGammaSlow, -1, -1, -1, -1},
      {'G', "0", kGammaYes, -1, -1, -1, -1},
      {'G', "7", kGammaNo, -1, -1, -1, -1},
      {'H', "9", -1, 5, -1, -1, -1},
      {'H', "2", -1, 2, -1, -1, -1},
      {'M', "1F", -1, -1, 3.75, -1, -1},
      {'M', "4", -1, -1, 1.0, -1, -1},
      {'S', "6", -1, -1, -1, 1.5, -1},
      {'S', "x3", -1, -1, -1, 0.75, -1},  // a character that is no digit is passed over
      {'W', "A0F", -1, -1, -1, -1, 0xA0F},
      {0, "3", kGammaNo, -1, -1, -1, -1},  // digits with no letter held do nothing
  };
  for (const Case& c : cases) {
    if (c.key) SendMessageA(w, WM_KEYDOWN, (WPARAM)c.key, 0);
    for (const char* d = c.digits; *d; ++d) SendMessageA(w, WM_CHAR, (WPARAM)*d, 0);
    if (c.key) SendMessageA(w, WM_KEYUP, (WPARAM)c.key, 0);
    const std::string what = std::string(1, (char)c.key) + c.digits;
    if (c.gamma >= 0) {
      EXPECT_EQ(c.gamma, OglScene.gammaMode) << what;
      EXPECT_EQ(c.gamma == kGammaYes, OglScene.ownLighting != 0) << what;
    }
    int32_t clouds = -1;
    memcpy(&clouds, RenderSetup.main + 416, 4);
    if (c.clouds >= 0) {
      EXPECT_EQ(c.clouds, clouds) << what;
    }
    if (c.bumpScale >= 0) {
      EXPECT_DOUBLE_EQ(c.bumpScale, Nav.bumpScale) << what;
    }
    if (c.bumpShift >= 0) {
      EXPECT_DOUBLE_EQ(c.bumpShift, Nav.bumpShift) << what;
    }
    if (c.control >= 0) {
      EXPECT_EQ((uint32_t)c.control, OglNavOptions.control) << what;
    }
    EXPECT_EQ(0, Nav.pendingKey);
  }
  // a second letter pressed while one is held is passed over
  SendMessageA(w, WM_KEYDOWN, 'M', 0);
  SendMessageA(w, WM_KEYDOWN, 'S', 0);
  SendMessageA(w, WM_CHAR, '8', 0);
  SendMessageA(w, WM_KEYUP, 'S', 0);
  EXPECT_EQ('M', Nav.pendingKey);
  SendMessageA(w, WM_KEYUP, 'M', 0);
  EXPECT_DOUBLE_EQ(2.0, Nav.bumpScale);
  EXPECT_DOUBLE_EQ(0.75, Nav.bumpShift);
}

// ---- the real timer
// ---------------------------------------------------------------------------------

TEST_F(Navigator, TheMultimediaTimerDrivesTheFrames) {
  UseSystemNavigatorInput();
  NavUseTimer = 1;
  ASSERT_NE(nullptr, Open());
  EXPECT_NE(0u, Nav.timerId);
  for (int i = 0; i < 200 && Nav.FirstFrame; ++i) {
    Sleep(5);
    Pump();
  }
  EXPECT_EQ(0, Nav.FirstFrame);
  const int shown = Nav.framesSwapped;
  for (int i = 0; i < 40; ++i) {
    Sleep(5);
    Pump();
  }
  EXPECT_EQ(shown, Nav.framesSwapped);  // at rest nothing more is drawn
  Nav.Force = 1;
  for (int i = 0; i < 200 && Nav.framesSwapped == shown; ++i) {
    Sleep(5);
    Pump();
  }
  EXPECT_EQ(shown + 1, Nav.framesSwapped);
  CloseViewNavigator();
  Pump();
  EXPECT_EQ(0u, Nav.timerId);
}

// ---- the toolbar and the info window ---------------------------------------------------------

std::string Tooltip(HWND window, int id) {
  NMTTDISPINFOA info = {};
  info.hdr.hwndFrom = Nav.toolbar;
  info.hdr.idFrom = (UINT_PTR)id;
  info.hdr.code = TTN_GETDISPINFOA;
  SendMessageA(window, WM_NOTIFY, kNavToolbarId, (LPARAM)&info);
  return info.lpszText ? info.lpszText : "(null)";
}

TEST_F(Navigator, TheToolbarHoldsItsButtonsPicturesAndTooltips) {
  StringFileFolder texts(ReadWholeFile(KX_TEST_DATA_DIR "/../core/strings.txt"));
  HWND w = Open();
  ASSERT_NE(nullptr, w);
  ASSERT_NE(nullptr, Nav.toolbar);
  EXPECT_EQ(31, (int)SendMessageA(Nav.toolbar, TB_BUTTONCOUNT, 0, 0));
  TBBUTTON b = {};
  ASSERT_TRUE(SendMessageA(Nav.toolbar, TB_GETBUTTON, 29, (LPARAM)&b));
  EXPECT_EQ(kNavCloseReturn, b.idCommand);
  EXPECT_EQ(36, b.iBitmap);
  EXPECT_TRUE(LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(8868)) != nullptr);
  // the client area below the toolbar is the picture
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.bottom - NavigatorToolbarHeight(), Nav.viewport[3]);
  EXPECT_EQ("Textured surfaces", Tooltip(w, kNavTextured));
  EXPECT_EQ("Antialiasing", Tooltip(w, kNavAntialias));
  EXPECT_EQ("Close and take camera", Tooltip(w, kNavCloseReturn));
  SendMessageA(w, WM_COMMAND, kNavLines, 0);
  EXPECT_EQ("Smooth lines", Tooltip(w, kNavAntialias));  // in line drawing
}

TEST_F(Navigator, DisplayCommandsSetTheSwitchesAndRebuildTheLists) {
  HWND w = Open();
  ASSERT_NE(nullptr, w);
  struct Case {
    int command;
    int lineMode, hiddenLine, textures;
  } cases[] = {{kNavHiddenLines, 1, 1, 0},
               {kNavLines, 1, 0, 0},
               {kNavSurfaces, 0, 0, 0},
               {kNavTextured, 0, 0, 1}};
  for (const Case& c : cases) {
    SendMessageA(Nav.toolbar, TB_CHECKBUTTON, (WPARAM)c.command, 1);
    SendMessageA(w, WM_COMMAND, (WPARAM)c.command, 0);
    EXPECT_EQ(c.lineMode, OglScene.lineMode) << c.command;
    EXPECT_EQ(c.hiddenLine, OglScene.hiddenLine) << c.command;
    EXPECT_EQ(c.textures, OglScene.textures) << c.command;
    EXPECT_EQ(c.lineMode, OglLists.lineMode) << c.command;  // the lists built again
    EXPECT_EQ(1, Nav.Force);
  }
  // the palette opens under its button and closes with a pass count
  SendMessageA(Nav.toolbar, TB_CHECKBUTTON, kNavAntialias, 1);
  SendMessageA(w, WM_COMMAND, kNavAntialias, 0);
  EXPECT_TRUE(IsWindowVisible(Nav.palette));
  RECT button, palette;
  SendMessageA(Nav.toolbar, TB_GETRECT, kNavAntialias, (LPARAM)&button);
  GetWindowRect(Nav.palette, &palette);
  MapWindowPoints(nullptr, w, (POINT*)&palette, 2);
  EXPECT_EQ(button.left, palette.left);
  EXPECT_EQ(NavigatorToolbarHeight(), palette.top);
  SendMessageA(w, WM_COMMAND, kNavAa0 + 2, 0);
  EXPECT_FALSE(IsWindowVisible(Nav.palette));
  EXPECT_EQ(4, OglScene.aaPasses);
  const int passes[5] = {0, 2, 4, 8, 16};
  for (int i = 0; i < 5; ++i) {
    SendMessageA(w, WM_COMMAND, (WPARAM)(kNavAa0 + i), 0);
    EXPECT_EQ(passes[i], OglScene.aaPasses);
  }
}

TEST_F(Navigator, CheckButtonsSetTheirSwitches) {
  HWND w = Open();
  ASSERT_NE(nullptr, w);
  struct Case {
    int command;
    bool on;
  } cases[] = {{kNavSun, false},        {kNavSun, true},         {kNavStereo, true},
               {kNavStereo, false},     {kNavShowTarget, true},  {kNavShowTarget, false},
               {kNavEnvironment, true}, {kNavEnvironment, false}};
  for (const Case& c : cases) {
    SendMessageA(Nav.toolbar, TB_CHECKBUTTON, (WPARAM)c.command, c.on);
    Nav.Force = 0;
    SendMessageA(w, WM_COMMAND, (WPARAM)c.command, 0);
    EXPECT_EQ(1, Nav.Force) << c.command;
    switch (c.command) {
      case kNavSun:
        EXPECT_EQ(c.on, Nav.sunShown != 0);
        EXPECT_EQ(c.on, !(RenderSetup.extra[2] & kSunHidden));
        break;
      case kNavStereo: EXPECT_EQ(c.on, OglScene.colorStereo != 0); break;
      case kNavShowTarget: EXPECT_EQ(c.on, Nav.showTarget != 0); break;
      case kNavEnvironment:
        EXPECT_EQ(c.on, OglScene.night != 0);
        EXPECT_EQ(c.on, OglScene.environment != 0);
        break;
    }
  }
}

TEST_F(Navigator, TheInfoWindowFollowsTheNavigatorWithinTheScreen) {
  OglNavOptions.infoHidden = 0;
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  struct Case {
    int left, top;
  } cases[] = {{20, 30}, {screen - 450, 30}, {20, -20}};
  for (const Case& c : cases) {
    OglNavOptions.windowRect[0] = c.left, OglNavOptions.windowRect[1] = c.top;
    OglNavOptions.windowRect[2] = c.left + 400, OglNavOptions.windowRect[3] = c.top + 320;
    HWND w = Open();
    ASSERT_NE(nullptr, w);
    ASSERT_NE(nullptr, Nav.infoWindow);
    SetWindowPos(w, nullptr, c.left, c.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    RECT nav, info;
    GetWindowRect(w, &nav);
    GetWindowRect(Nav.infoWindow, &info);
    const int width = info.right - info.left;
    EXPECT_EQ(nav.right + width > screen ? screen - width : nav.right, info.left) << c.left;
    EXPECT_EQ(nav.top > 0 ? nav.top : 0, info.top) << c.top;
    EXPECT_EQ(w, GetWindow(Nav.infoWindow, GW_OWNER));
    // the toolbar's button hides and shows it
    SendMessageA(Nav.toolbar, TB_CHECKBUTTON, kNavInfo, 0);
    SendMessageA(w, WM_COMMAND, kNavInfo, 0);
    EXPECT_EQ(nullptr, Nav.infoWindow);
    EXPECT_EQ(1, OglNavOptions.infoHidden);
    SendMessageA(Nav.toolbar, TB_CHECKBUTTON, kNavInfo, 1);
    SendMessageA(w, WM_COMMAND, kNavInfo, 0);
    EXPECT_NE(nullptr, Nav.infoWindow);
    CloseViewNavigator();
    Pump();
    EXPECT_EQ(nullptr, Nav.infoWindow);
  }
}

// ---- camera paths ---------------------------------------------------------------------------------

class NavigatorPath : public Navigator {
 protected:
  void SetUp() override {
    Navigator::SetUp();
    keptAnim = AnimSetup;
    InitAnimSetup();
    const int32_t seconds = 2;
    memcpy(AnimSetup.record + 255, &seconds, 4);
    AnimSetup.record[269] = 0;  // constant speed
    FreeCameraPath();
  }
  void TearDown() override {
    Navigator::TearDown();
    FreeCameraPath();
    AnimSetup = keptAnim;
  }
  void Command(int id) { SendMessageA(GetNavigatorWindow(), WM_COMMAND, (WPARAM)id, 0); }
  bool Enabled(int id) { return SendMessageA(Nav.toolbar, TB_ISBUTTONENABLED, (WPARAM)id, 0) != 0; }
  // The camera at the key, added to the path.
  void AddKey(double x) {
    Nav.NavView.eye = Vec3{x, 0, 1};
    Nav.NavView.target = Vec3{x + 10, 0, 1};
    Command(5235);
  }
  static std::vector<double> Keys(const POLY* polygon) {
    std::vector<double> xs;
    for (EDGE* e = polygon ? polygon->edges : nullptr; e; e = e->next) xs.push_back(e->point->pos.x);
    return xs;
  }
  void Closed(bool closed) {
    SendMessageA(Nav.toolbar, TB_CHECKBUTTON, 5243, MAKELONG(closed ? 1 : 0, 0));
    Command(5243);
  }
  AnimSetupRecord keptAnim;
};

TEST_F(NavigatorPath, KeysGoAfterTheCurrentOneAndBeforeTheFirstAfterFirstKey) {
  ASSERT_NE(nullptr, Open());
  EXPECT_FALSE(Enabled(5235)) << "no path yet";
  Command(5231);
  ASSERT_NE(nullptr, NavPath.path);
  EXPECT_TRUE(Enabled(5235));
  EXPECT_FALSE(Enabled(5234));
  AddKey(1);
  AddKey(2);
  AddKey(3);
  EXPECT_EQ((std::vector<double>{1, 2, 3}), Keys(NavPath.path));
  EXPECT_EQ((std::vector<double>{11, 12, 13}), Keys(static_cast<POLY*>(NavPath.path->link)));
  EXPECT_EQ(2, NavPath.keyIndex);
  EXPECT_TRUE(Enabled(5238) && Enabled(5234));
  // "first key": the camera goes to the first key and the next key goes in front of it
  Command(5232);
  EXPECT_EQ(1, Nav.NavView.eye.x);
  EXPECT_EQ(-1, NavPath.keyIndex);
  AddKey(0);
  EXPECT_EQ((std::vector<double>{0, 1, 2, 3}), Keys(NavPath.path));
  EXPECT_EQ(0, NavPath.keyIndex);
  // the same camera again is refused
  AddKey(0);
  EXPECT_EQ(4u, Keys(NavPath.path).size());
  // after the second key, in the middle of the path
  Command(5236);
  AddKey(1.5);
  EXPECT_EQ((std::vector<double>{0, 1, 1.5, 2, 3}), Keys(NavPath.path));
  EXPECT_EQ(5, NavPath.path->count);
  EXPECT_EQ(5, static_cast<POLY*>(NavPath.path->link)->count);
}

TEST_F(NavigatorPath, SteppingMovesTheCameraToTheKeysWithinTheirRange) {
  ASSERT_NE(nullptr, Open());
  Command(5231);
  for (double x : {1.0, 2.0, 3.0}) AddKey(x);
  const struct {
    int command;
    double eye;
    int index;
    bool previous, next;
  } steps[] = {{5232, 1, -1, false, true}, {5236, 2, 1, true, true}, {5236, 3, 2, true, false},
               {5236, 3, 2, true, false},  {5233, 2, 1, true, true}, {5237, 3, 2, true, false},
               {5233, 2, 1, true, true},   {5233, 1, 0, false, true}};
  for (const auto& s : steps) {
    Command(s.command);
    EXPECT_EQ(s.eye, Nav.NavView.eye.x) << s.command;
    EXPECT_EQ(s.eye + 10, Nav.NavView.target.x) << s.command;
    EXPECT_EQ(s.index, NavPath.keyIndex) << s.command;
    EXPECT_EQ(s.previous, Enabled(5233)) << s.command;
    EXPECT_EQ(s.next, Enabled(5236)) << s.command;
  }
  // deleting every key leaves an empty path with delete and play off
  for (int i = 0; i < 3; ++i) Command(5234);
  EXPECT_EQ(0, NavPath.path->count);
  EXPECT_FALSE(Enabled(5234));
  EXPECT_FALSE(Enabled(5238));
}

TEST_F(NavigatorPath, PlaybackFollowsThePathAndAnOpenOneStopsAtItsEnd) {
  ASSERT_NE(nullptr, Open());
  Command(5231);
  Closed(false);
  AddKey(0);
  AddKey(4);
  Command(5238);
  ASSERT_EQ(1, NavPath.playing);
  EXPECT_FALSE(Enabled(5231) || Enabled(5235) || Enabled(5241));
  const struct {
    uint32_t ms;
    double eye;
    bool playing;
  } times[] = {{0, 0, true}, {500, 1, true}, {1000, 2, true}, {1500, 3, true}, {2500, 4, true}};
  const uint32_t start = NavPath.playStart;
  for (const auto& t : times) {
    Clock = start + t.ms;
    AdvanceNavigatorCamera();
    EXPECT_NEAR(t.eye, Nav.NavView.eye.x, 1e-3) << t.ms;
    EXPECT_NEAR(t.eye + 10, Nav.NavView.target.x, 1e-3) << t.ms;
    EXPECT_EQ(t.playing, NavPath.playing != 0) << t.ms;
  }
  // once the last frame was shown at the end, the next step ends the playback
  AdvanceNavigatorCamera();
  EXPECT_EQ(0, NavPath.playing);
  EXPECT_TRUE(Enabled(5231) && Enabled(5235) && Enabled(5238) && Enabled(5241));
  EXPECT_EQ(1, StepCameraPathKey(-2)) << "stepping again after the playback";
}

TEST_F(NavigatorPath, AClosedPathPlaysOnPastItsEndAndAPressEndsIt) {
  ASSERT_NE(nullptr, Open());
  Command(5231);
  Closed(true);
  AddKey(0);
  AddKey(4);
  AddKey(8);
  Command(5238);
  const uint32_t start = NavPath.playStart;
  Clock = start + 2000;  // the whole loop: back at the first key
  AdvanceNavigatorCamera();
  EXPECT_NEAR(0, Nav.NavView.eye.x, 1e-3);
  Clock = start + 5000;
  AdvanceNavigatorCamera();
  EXPECT_EQ(1, NavPath.playing);
  EXPECT_EQ(0, StepCameraPathKey(1)) << "no stepping while playing";
  Press(WM_LBUTTONDOWN, 100, 100);
  Press(WM_LBUTTONUP, 100, 100);
  EXPECT_EQ(0, NavPath.playing);
  EXPECT_EQ(0, Nav.anim);
}

TEST_F(NavigatorPath, ClosingGivesAPathOfTwoKeysToTheModelAndDropsAShorterOne) {
  for (int keys : {1, 3}) {
    ASSERT_NE(nullptr, Open());
    Command(5231);
    for (int k = 0; k < keys; ++k) AddKey(k);
    CloseViewNavigator();
    Pump();
    EXPECT_EQ(nullptr, NavPath.path);
    if (keys < 2) {
      EXPECT_EQ(nullptr, AnimHead) << "the model's path was freed and none took its place";
      continue;
    }
    ASSERT_NE(nullptr, AnimHead);
    POLY* eyes = static_cast<POLY*>(AnimHead->item);
    EXPECT_EQ((std::vector<double>{0, 1, 2}), Keys(eyes));
    EXPECT_NE(nullptr, eyes->curve);
    ASSERT_NE(nullptr, eyes->link);
    EXPECT_NE(nullptr, static_cast<POLY*>(eyes->link)->curve);
  }
  // the next opening starts from a copy of it, its last key current
  ASSERT_NE(nullptr, Open());
  ASSERT_NE(nullptr, NavPath.path);
  EXPECT_NE(static_cast<POLY*>(AnimHead->item), NavPath.path);
  EXPECT_EQ((std::vector<double>{0, 1, 2}), Keys(NavPath.path));
  EXPECT_EQ(2, NavPath.keyIndex);
  EXPECT_TRUE(Enabled(5238));
  EXPECT_FALSE(Enabled(5236));
}

}  // namespace
