// KX_TEST_USES_DISPLAY
// OpenGL contexts for real: the pixel format the filter picks among the formats this machine
// offers and among described ones, the boxes when none can be set, the gamma ramp the display
// refuses, attaching a context to a window and detaching it, pixels read back from the back
// buffer, and lit quads drawn off screen with the colours the light and material values give.
#include "render/render.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "benchmarks/gl_target.h"
#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "tests/support/test_support.h"

namespace {

// ---- described devices ------------------------------------------------------------------------

struct FakeDevice {
  int bits = 32;
  std::vector<PIXELFORMATDESCRIPTOR> formats;
  PIXELFORMATDESCRIPTOR chosenWith = {};
  int chooseAnswer = 99;
  BOOL setAnswer = TRUE;
  int setNumber = 0;
  bool rampReadable = false;
  std::vector<uint16_t> rampSet;
};
FakeDevice* Device = nullptr;

PIXELFORMATDESCRIPTOR Format(int colour, int alpha, int accum, int accumAlpha, int depth,
                             int stencil, DWORD extra = 0) {
  PIXELFORMATDESCRIPTOR p = {};
  p.nSize = sizeof p;
  p.nVersion = 1;
  p.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER | extra;
  p.iPixelType = PFD_TYPE_RGBA;
  p.cColorBits = (BYTE)colour;
  p.cAlphaBits = (BYTE)alpha;
  p.cAccumBits = (BYTE)accum;
  p.cAccumAlphaBits = (BYTE)accumAlpha;
  p.cDepthBits = (BYTE)depth;
  p.cStencilBits = (BYTE)stencil;
  return p;
}

int FakeDescribe(HDC, int n, UINT, PIXELFORMATDESCRIPTOR* p) {
  const int count = (int)Device->formats.size();
  if (n >= 1 && n <= count) *p = Device->formats[n - 1];
  if (n == Device->chooseAnswer && n > count) *p = Device->chosenWith;
  return count;
}
int FakeBits(HDC) { return Device->bits; }
int FakeChoose(HDC, const PIXELFORMATDESCRIPTOR* p) {
  Device->chosenWith = *p;
  return Device->chooseAnswer;
}
BOOL FakeSet(HDC, int n, const PIXELFORMATDESCRIPTOR*) {
  Device->setNumber = n;
  return Device->setAnswer;
}
BOOL FakeGetRamp(HDC, void*) { return Device->rampReadable; }
BOOL FakeSetRamp(HDC, void* ramp) {
  const uint16_t* r = static_cast<const uint16_t*>(ramp);
  Device->rampSet.assign(r, r + 768);
  return TRUE;
}

class PixelFormats : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    Device = &device;
    OglFormats = {FakeDescribe, FakeBits, FakeChoose, FakeSet, FakeGetRamp, FakeSetRamp};
    OglTrace = 1;
    OglForceAccum = -1;
    OglUseDefaultPixelFormat = 0;
  }
  void TearDown() override {
    UseSystemPixelFormats();
    OglTrace = 0;
    OglForceAccum = -1;
    OglUseDefaultPixelFormat = 0;
    Device = nullptr;
  }
  bool Traced(const std::string& line) {
    for (const std::string& l : TraceWindowLines())
      if (l == line) return true;
    return false;
  }
  FakeDevice device;
};

TEST_F(PixelFormats, AnEightBitScreenAsksForTheDefaultWithEightColourBits) {
  device.bits = 8;
  device.formats = {Format(8, 0, 16, 0, 16, 1), Format(24, 8, 64, 16, 24, 8)};
  ASSERT_EQ(1, oglChoosePixelFormat(nullptr));
  EXPECT_EQ(8, device.chosenWith.cColorBits);
  EXPECT_EQ(8, device.chosenWith.cAlphaBits);
  EXPECT_EQ(16, device.chosenWith.cAccumBits);
  EXPECT_EQ(16, device.chosenWith.cDepthBits);
  EXPECT_EQ(1, device.chosenWith.cStencilBits);
  EXPECT_EQ((DWORD)(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_FORMAT),
            device.chosenWith.dwFlags);
  EXPECT_EQ(99, device.setNumber);
  EXPECT_TRUE(Traced("Needed number of colorbits: 8"));
}

TEST_F(PixelFormats, TheDefaultOfAThirtyTwoBitScreenHasNoAlpha) {
  device.bits = 32;
  device.formats = {Format(24, 8, 64, 0, 24, 8)};  // too few colour bits for this screen
  ASSERT_EQ(1, oglChoosePixelFormat(nullptr));
  EXPECT_EQ(32, device.chosenWith.cColorBits);
  EXPECT_EQ(0, device.chosenWith.cAlphaBits);
  EXPECT_EQ(64, device.chosenWith.cAccumBits);
  EXPECT_EQ(0, device.chosenWith.cAccumAlphaBits);
}

TEST_F(PixelFormats, TheFiltersPickAndTheUsageFollows) {
  struct Case {
    const char* what;
    int bits;
    std::vector<PIXELFORMATDESCRIPTOR> formats;
    int want;  // the format number set
    int transparency, stencil, accum;
  } cases[] = {
      {"the largest accumulation with alpha and stencil, then the most depth", 32,
       {Format(32, 8, 64, 16, 16, 8), Format(32, 8, 64, 16, 24, 8), Format(32, 8, 32, 8, 32, 8),
        Format(32, 8, 64, 16, 24, 8)},
       2, 1, 1, 2},
      {"no alpha anywhere: the limits fall to the screen depth, all stay", 32,
       {Format(32, 0, 64, 16, 16, 8), Format(32, 0, 32, 0, 24, 0), Format(32, 0, 0, 0, 16, 8)},
       2, 0, 0, 1},
      {"too little depth or colour, no double buffer: not candidates", 16,
       {Format(16, 8, 32, 8, 8, 8), Format(8, 8, 32, 8, 24, 8),
        Format(16, 8, 32, 8, 16, 8, 0) /* kept */},
       3, 1, 1, 2},
      {"generic without acceleration only when nothing else is left", 24,
       {Format(24, 8, 48, 8, 32, 8, PFD_GENERIC_FORMAT), Format(24, 8, 48, 8, 16, 8)},
       2, 1, 1, 2},
  };
  for (const Case& c : cases) {
    device = FakeDevice();
    device.bits = c.bits;
    device.formats = c.formats;
    ASSERT_EQ(1, oglChoosePixelFormat(nullptr)) << c.what;
    EXPECT_EQ(c.want, device.setNumber) << c.what;
    EXPECT_EQ(c.want, OglPixels.chosen) << c.what;
    EXPECT_EQ(c.transparency, OglPixels.transparencyUsage) << c.what;
    EXPECT_EQ(c.stencil, OglPixels.stencilUsage) << c.what;
    EXPECT_EQ(c.accum, OglPixels.accumUsage) << c.what;
  }
  device = FakeDevice();
  device.formats = {Format(32, 8, 64, 16, 24, 8, PFD_GENERIC_FORMAT)};
  ASSERT_EQ(1, oglChoosePixelFormat(nullptr));
  EXPECT_TRUE(Traced("OpenGL won't be accelerated !"));
  EXPECT_EQ(1, device.setNumber);
}

TEST_F(PixelFormats, AForcedAccumulationUsageReplacesTheFormats) {
  device.formats = {Format(32, 8, 64, 16, 24, 8)};
  OglForceAccum = ForcedAccumUsage("2 passes");
  ASSERT_EQ(1, oglChoosePixelFormat(nullptr));
  EXPECT_EQ(2, OglPixels.accumUsage);
  EXPECT_TRUE(Traced("Accumulation usage: 2 -> 2"));
  device.formats = {Format(32, 8, 0, 0, 24, 8)};
  OglForceAccum = ForcedAccumUsage("no");
  ASSERT_EQ(1, oglChoosePixelFormat(nullptr));
  EXPECT_EQ(0, OglPixels.accumUsage);
  EXPECT_TRUE(Traced("Accumulation usage: 0"));
  EXPECT_TRUE(Traced("Stencil usage: 1"));
  EXPECT_TRUE(Traced("Transparency usage: 1"));
}

TEST_F(PixelFormats, BoxesWhenNoFormatCanBeChosenOrSet) {
  BoxRecorder boxes;
  device.formats = {};
  device.chooseAnswer = 0;
  EXPECT_EQ(0, oglChoosePixelFormat(nullptr));
  device.chooseAnswer = 5;
  device.setAnswer = FALSE;
  device.formats = {};
  EXPECT_EQ(0, oglChoosePixelFormat(nullptr));
  ASSERT_EQ(2u, boxes.boxes.size());
  EXPECT_EQ("ChoosePixelFormat failed", boxes.boxes[0].text);
  EXPECT_EQ("Error", boxes.boxes[0].caption);
  EXPECT_EQ("SetPixelFormat failed (5)", boxes.boxes[1].text);
  EXPECT_EQ("Error", boxes.boxes[1].caption);
}

TEST_F(PixelFormats, ThePaletteOfAThreeThreeTwoFormat) {
  const uint8_t three[8] = {0, 36, 73, 109, 146, 182, 219, 255};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(three[i], PaletteComponent(i << 3, 3, 3));
  EXPECT_EQ(170, PaletteComponent(2 << 6, 2, 6));
  EXPECT_EQ(255, PaletteComponent(1, 1, 0));
  EXPECT_EQ(0, PaletteComponent(255, 4, 0));
  PIXELFORMATDESCRIPTOR p = Format(8, 0, 0, 0, 16, 0, PFD_NEED_PALETTE);
  p.cRedBits = 3, p.cRedShift = 0, p.cGreenBits = 3, p.cGreenShift = 3, p.cBlueBits = 2,
  p.cBlueShift = 6;
  device.bits = 16;  // the format does not pass the filter: the described one is read back
  device.formats = {};
  device.chooseAnswer = 1;
  device.formats = {p};
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_EQ(1, oglChoosePixelFormat(dc));
  ASSERT_NE(nullptr, OglPixels.palette);
  PALETTEENTRY e[256];
  ASSERT_EQ(256u, GetPaletteEntries(OglPixels.palette, 0, 256, e));
  EXPECT_EQ(128, e[3].peRed);
  EXPECT_EQ(0, e[3].peGreen);
  EXPECT_EQ(240, e[236].peBlue);
  EXPECT_EQ(251, e[247].peGreen);
  EXPECT_EQ(PaletteComponent(200, 3, 0), e[200].peRed) << "entry 200 is no fixed one";
  EXPECT_EQ(PaletteComponent(200, 2, 6), e[200].peBlue);
  SelectPalette(dc, OglPixels.oldPalette, FALSE);
  DeleteObject(OglPixels.palette);
  OglPixels.palette = nullptr;
  DeleteDC(dc);
}

TEST_F(PixelFormats, TheGammaRampIsSetOnlyWhenTheDisplayGivesItsOwn) {
  const double gamma[3] = {2.0, 1.0, 0.5};
  InitColoroidSystem(nullptr, nullptr, gamma);
  device.rampReadable = true;
  oglSetGammaRamp(nullptr, 0);
  ASSERT_EQ(768u, device.rampSet.size());
  EXPECT_EQ(1, OglRampChanged);
  for (int i : {0, 64, 128, 255}) {
    EXPECT_EQ((uint16_t)(65535 * pow(i / 255.0, 1 / 2.0)), device.rampSet[i]) << i;
    EXPECT_EQ((uint16_t)(65535 * (i / 255.0)), device.rampSet[256 + i]) << i;
    EXPECT_EQ((uint16_t)(65535 * pow(i / 255.0, 2.0)), device.rampSet[512 + i]) << i;
  }
  oglSetGammaRamp(nullptr, 1);
  EXPECT_EQ(0, OglRampChanged);
  EXPECT_EQ((uint16_t)(65535 * (64 / 255.0)), device.rampSet[64]) << "identity again";
  device.rampSet.clear();
  device.rampReadable = false;
  oglSetGammaRamp(nullptr, 0);
  EXPECT_TRUE(device.rampSet.empty()) << "the display's ramp is left alone";
  EXPECT_EQ(0, OglRampChanged);
  const double standard[3] = {1.7, 1.7, 1.7};
  InitColoroidSystem(nullptr, nullptr, standard);
}

// ---- this machine's formats and contexts ----------------------------------------------------------

class Contexts : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    UseSystemPixelFormats();
    scene = OglScene;
    window = MakePlainWindow("kxOglTestClass", "gl", 40, 40, 160, 120, WS_POPUP | WS_VISIBLE);
  }
  void TearDown() override {
    oglDetachWindow();
    if (window) DestroyWindow(window);
    OglScene = scene;
    OglTrace = 0;
  }
  HWND window = nullptr;
  OglSceneSwitches scene;
};

TEST_F(Contexts, TheFilterPicksAmongThisMachinesFormatsAndTracesIt) {
  OglTrace = 1;
  HDC dc = GetDC(window);
  ASSERT_EQ(1, oglChoosePixelFormat(dc));
  const int chosen = GetPixelFormat(dc);
  EXPECT_EQ(OglPixels.chosen, chosen);
  PIXELFORMATDESCRIPTOR best;
  ASSERT_NE(0, DescribePixelFormat(dc, chosen, sizeof best, &best));
  const DWORD need = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
  EXPECT_EQ(need, best.dwFlags & need);
  EXPECT_EQ(PFD_TYPE_RGBA, best.iPixelType);
  // no window format of the same buffers has more depth, and none before it as much
  const int n = DescribePixelFormat(dc, 1, sizeof best, nullptr);
  for (int i = 1; i <= n; ++i) {
    PIXELFORMATDESCRIPTOR p;
    DescribePixelFormat(dc, i, sizeof p, &p);
    if ((p.dwFlags & need) != need || p.cColorBits != best.cColorBits ||
        p.cAccumBits != best.cAccumBits || p.cAlphaBits != best.cAlphaBits ||
        p.cStencilBits != best.cStencilBits || p.cAccumAlphaBits != best.cAccumAlphaBits)
      continue;
    EXPECT_LE(p.cDepthBits, best.cDepthBits) << "format " << i;
    if (i < chosen) {
      EXPECT_LT(p.cDepthBits, best.cDepthBits) << "format " << i;
    }
  }
  std::vector<std::string> lines = TraceWindowLines();
  ASSERT_GE(lines.size(), 4u);
  char line[160];
  snprintf(line, sizeof line, "%3d: GL DW DB RGBA", chosen);
  bool finalSeen = false;
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == "Final:") {
      finalSeen = true;
      EXPECT_EQ(0u, lines[i + 1].find(line)) << lines[i + 1];
    }
  EXPECT_TRUE(finalSeen);
  ReleaseDC(window, dc);
}

TEST_F(Contexts, AttachDrawReadBackAndDetach) {
  EXPECT_EQ(0, oglDetachWindow()) << "nothing attached";
  OglScene.hiddenLine = 1;
  OglScene.bump = 1;
  ASSERT_EQ(1, oglAttachWindow(window));
  EXPECT_EQ(1, OglLayer.mainViewActive);
  EXPECT_EQ(window, OglLayer.targetWindow);
  EXPECT_EQ(160, OglLayer.viewportWidth);
  EXPECT_EQ(120, OglLayer.viewportHeight);
  EXPECT_DOUBLE_EQ(0.75, OglLayer.hDiv);
  EXPECT_DOUBLE_EQ(1.0, OglLayer.vDiv);
  EXPECT_EQ(OglPixels.stencilUsage ? 1 : 0, OglScene.hiddenLine);
  EXPECT_EQ(OglPixels.accumUsage ? 1 : 0, OglScene.bump);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(160, viewport[2]);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  // a second window: the first attachment stays
  HWND other = MakePlainWindow("kxOglTestClass", "gl2", 300, 40, 50, 50, WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(1, oglAttachWindow(other));
  EXPECT_EQ(window, OglLayer.targetWindow);
  DestroyWindow(other);
  // the hooks of the display pipeline decline
  EXPECT_EQ(0, oglDrawDepthList());
  // drawn pixels read back from the back buffer
  glClearColor(0.2f, 0.4f, 0.6f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
  uint8_t rgba[4] = {};
  glReadBuffer(GL_BACK);
  glReadPixels(80, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  EXPECT_NEAR(51, rgba[0], 1);
  EXPECT_NEAR(102, rgba[1], 1);
  EXPECT_NEAR(153, rgba[2], 1);
  EXPECT_EQ(GL_NO_ERROR, (int)glError("AttachDrawReadBackAndDetach"));
  EXPECT_EQ(1, oglDetachWindow());
  EXPECT_EQ(nullptr, wglGetCurrentContext());
  EXPECT_EQ(nullptr, OglLayer.targetWindow);
  EXPECT_EQ(0, oglDetachWindow());
}

TEST_F(Contexts, AnEmptyClientAreaKeepsTheViewport) {
  HWND flat = MakePlainWindow("kxOglTestClass", "flat", 10, 10, 0, 0, WS_POPUP | WS_VISIBLE);
  OglLayer.hDiv = 0.5;
  OglLayer.viewportRect = RECT{1, 2, 3, 4};
  ASSERT_EQ(1, oglAttachWindow(flat));
  EXPECT_EQ(0, OglLayer.viewportWidth);
  EXPECT_DOUBLE_EQ(0.5, OglLayer.hDiv);
  EXPECT_EQ(3, OglLayer.viewportRect.right);
  EXPECT_EQ(1, oglDetachWindow());
  DestroyWindow(flat);
}

TEST_F(Contexts, ACapabilityMissingClearsItsSwitchEvenWhenNoContextFollows) {
  // a described format without stencil and accumulation that is never really set
  static FakeDevice device;
  device = FakeDevice();
  device.formats = {Format(32, 8, 0, 0, 24, 0)};
  Device = &device;
  OglFormats = {FakeDescribe, FakeBits, FakeChoose, FakeSet, FakeGetRamp, FakeSetRamp};
  OglScene.hiddenLine = 1;
  OglScene.bump = 1;
  HWND fresh = MakePlainWindow("kxOglTestClass", "fresh", 10, 10, 30, 30, WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(0, oglAttachWindow(fresh)) << "no context for a window without a pixel format";
  EXPECT_EQ(0, OglScene.hiddenLine);
  EXPECT_EQ(0, OglScene.bump);
  EXPECT_EQ(0, OglLayer.mainViewActive);
  UseSystemPixelFormats();
  DestroyWindow(fresh);
}

TEST_F(Contexts, TheSystemsGammaRampCallFailsHereAndTheRampStaysAlone) {
  HDC dc = GetDC(window);
  WORD before[768];
  ASSERT_FALSE(GetDeviceGammaRamp(dc, before)) << "this display gives no ramp";
  const long failures = SysFailureCount();
  oglSetGammaRamp(dc, 0);
  EXPECT_EQ(0, OglRampChanged);
  EXPECT_EQ(failures + 1, SysFailureCount()) << "the refused call is traced";
  EXPECT_EQ(0u, std::string(LastSysFailure()).find("GetDeviceGammaRamp")) << LastSysFailure();
  oglBuildGammaTables();
  oglFreeGammaTables();  // gives a changed ramp back; here there is none
  EXPECT_EQ(0, OglRampChanged);
  EXPECT_EQ(nullptr, OglGammaWords);
  ReleaseDC(window, dc);
}

// ---- lights and materials, drawn off screen ------------------------------------------------------

class Lighting : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    scene = OglScene;
    ASSERT_TRUE(OpenGLTarget(&target, 64, 64));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    oglInitialize(nullptr);
    glDisable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    OglMaterial = OglMaterialShadow{};
  }
  void TearDown() override {
    FreeOglLights();
    CloseGLTarget(&target);
    OglScene = scene;
    oglFreeGammaTables();
  }
  // A quad over the whole target at depth 10, facing the viewer, each vertex lit by
  // LightVertex under own lighting; the centre pixel as red, green, blue.
  std::vector<int> DrawQuad() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    const Vec3 normal = {0, 0, 1};
    const double corners[4][2] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
      Vec3 p = {c[0], c[1], -10};
      glNormal3d(0, 0, 1);
      if (OglScene.ownLighting) LightVertex(&p, &normal);
      glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
    glFinish();
    uint32_t px = target.pixels[32 * 64 + 32];
    return {(int)(px >> 16 & 0xFF), (int)(px >> 8 & 0xFF), (int)(px & 0xFF)};
  }
  GLTarget target;
  OglSceneSwitches scene;
};

TEST_F(Lighting, ALitQuadHasTheColourOfTheLightAndMaterialValues) {
  ASSERT_GE(OglLightCount, 8);
  // one light straight above the centre: the four corners are lit alike
  struct Case {
    const char* what;
    float ambient[4], diffuse[4], lightAmbient[4], lightDiffuse[4], model[4];
    float cutoff, constant, linear;
  } cases[] = {
      {"diffuse and ambient", {0.2f, 0.1f, 0.4f, 1}, {0.6f, 0.3f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 1},
       {0.8f, 0.9f, 1, 1}, {0.3f, 0.3f, 0.3f, 1}, 180, 1, 0},
      {"attenuation above 1 dims the ambient part only", {0.5f, 0.5f, 0.5f, 1},
       {0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 180, 2, 0.01f},
      {"attenuation below 1 does not brighten", {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 1},
       {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 180, 0.25f, 0},
      {"a spot the corners lie outside of", {0.5f, 0.5f, 0.5f, 1}, {0.3f, 0.3f, 0.3f, 1},
       {1, 1, 1, 1}, {1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1}, 10, 1, 0},
      {"a spot wide enough for the corners", {0.5f, 0.5f, 0.5f, 1}, {0.3f, 0.3f, 0.3f, 1},
       {0.4f, 0.4f, 0.4f, 1}, {1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1}, 30, 1, 0},
  };
  const double gamma[3] = {1.7, 1.7, 1.7};
  InitColoroidSystem(nullptr, nullptr, gamma);
  oglBuildGammaTables();
  for (const Case& c : cases) {
    OglScene.ownLighting = 1;
    ResetOglLights();
    ResetVertexAmbient();
    const float position[4] = {32, 32, 90, 1}, down[4] = {0, 0, -1, 0}, zero[4] = {0, 0, 0, 1};
    oglLightModelAmbient(c.model);
    oglMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c.ambient);
    oglMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c.diffuse);
    oglMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
    oglMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, zero);
    oglLightfv(GL_LIGHT0, GL_POSITION, position);
    oglLightfv(GL_LIGHT0, GL_AMBIENT, c.lightAmbient);
    oglLightfv(GL_LIGHT0, GL_DIFFUSE, c.lightDiffuse);
    oglLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, down);
    oglLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &c.cutoff);
    oglLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, &c.constant);
    oglLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, &c.linear);
    oglEnableLight(GL_LIGHT0, 1);
    std::vector<int> got = DrawQuad();
    // the expected colour from the values, as the lighting equation of own lighting gives it
    const double dx = 32, dz = 100, d = sqrt(2 * dx * dx + dz * dz), n = dz / d;
    double s = 1;
    if (c.cutoff != 180) s = cos(c.cutoff * acos(-1.0) / 180) > n ? 0 : 1;
    const double a = c.constant + d * c.linear, k = a <= 1 ? s : s / a;
    for (int ch = 0; ch < 3; ++ch) {
      double front = c.model[ch] * c.ambient[ch] + c.ambient[ch] * c.lightAmbient[ch] * k +
                     n * c.diffuse[ch] * c.lightDiffuse[ch];
      if (front > 1) front = 1;
      const double corrected = pow(front, 1 / 1.7);
      EXPECT_NEAR(255 * corrected, got[ch], 2) << c.what << " channel " << ch;
    }
    oglEnableLight(GL_LIGHT0, 0);
  }
  // own lighting off: OpenGL lights the quad with the same values (no correction)
  OglScene.ownLighting = 0;
  const float amb[4] = {0.2f, 0.2f, 0.2f, 1}, dif[4] = {0.5f, 0.25f, 1, 1}, none[4] = {0, 0, 0, 1};
  const float sun[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1};
  oglLightModelAmbient(none);
  oglMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, amb);
  oglMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, dif);
  oglLightfv(GL_LIGHT1, GL_POSITION, sun);
  oglLightfv(GL_LIGHT1, GL_AMBIENT, white);
  oglLightfv(GL_LIGHT1, GL_DIFFUSE, white);
  oglEnableLight(GL_LIGHT1, 1);
  std::vector<int> plain = DrawQuad();
  for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(255 * (amb[ch] + dif[ch] > 1 ? 1 : amb[ch] + dif[ch]), plain[ch], 2);
}

TEST_F(Lighting, OwnLightingKeepsMaterialsAndLightsInItsShadow) {
  OglScene.ownLighting = 1;
  const float glass[4] = {0.3f, 0.6f, 0.9f, 0.4f};
  oglMaterialfv(GL_FRONT, GL_DIFFUSE, glass);
  float seen[4];
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, seen);
  EXPECT_EQ(0, seen[0]);
  EXPECT_EQ(0, seen[2]);
  EXPECT_FLOAT_EQ(0.4f, seen[3]) << "transparent surfaces stay transparent";
  EXPECT_FLOAT_EQ(0.6f, OglMaterial.diffuse[1]);
  // beyond the context's lights: ignored, and no OpenGL call (it would be an error)
  const float red[4] = {1, 0, 0, 1};
  OglLightState before = OglLights[OglLightCount - 1];
  glGetError();
  oglLightfv(GL_LIGHT0 + OglLightCount, GL_DIFFUSE, red);
  EXPECT_EQ(GL_NO_ERROR, (int)glGetError());
  EXPECT_EQ(0, memcmp(&before, &OglLights[OglLightCount - 1], sizeof before));
  OglScene.ownLighting = 0;
  oglLightfv(GL_LIGHT0 + OglLightCount, GL_DIFFUSE, red);
  EXPECT_EQ(GL_INVALID_ENUM, (int)glError("beyond the lights"));
  EXPECT_EQ("glError(00000500): invalid enumerant at beyond the lights", TraceWindowLines().back());
  OglScene.ownLighting = 1;
  // spot cut-offs: 180 is no spot
  struct Cut {
    float degrees;
    int spot;
    float cosine;
  } cuts[] = {{45, 1, (float)cos(acos(-1.0) / 4)}, {180, 0, -1}, {90, 1, (float)cos(acos(-1.0) / 2)}};
  for (const Cut& c : cuts) {
    oglLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &c.degrees);
    EXPECT_EQ(c.spot, OglLights[2].isSpot) << c.degrees;
    EXPECT_NEAR(c.cosine, OglLights[2].spotCosCutoff, 1e-6) << c.degrees;
  }
  // a vertex facing away gets the diffuse part on its back colour only
  ResetOglLights();
  const float one[4] = {1, 1, 1, 1}, pos[4] = {0, 0, -5, 1}, half[4] = {0.5f, 0.5f, 0.5f, 1};
  oglMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, half);
  oglLightfv(GL_LIGHT0, GL_DIFFUSE, one);
  const float dark[4] = {0, 0, 0, 1};
  oglLightfv(GL_LIGHT0, GL_AMBIENT, dark);
  oglLightfv(GL_LIGHT0, GL_POSITION, pos);
  oglEnableLight(GL_LIGHT0, 1);
  float front[4], back[4];
  const Vec3 p = {0, 0, 0}, up = {0, 0, 1};
  OglMaterial.modelAmbient[0] = OglMaterial.modelAmbient[1] = OglMaterial.modelAmbient[2] = 0;
  LightVertexColours(&p, &up, front, back);
  EXPECT_FLOAT_EQ(0, front[0]);
  EXPECT_FLOAT_EQ(0.5f, back[0]);
}

TEST_F(Lighting, ColoursBecomeWordsThroughTheCorrectionTable) {
  const double gamma[3] = {2.0, 2.0, 2.0};
  InitColoroidSystem(nullptr, nullptr, gamma);
  oglBuildGammaTables();
  const float c[4] = {0.25f, 1.5f, 0, 0.5f};
  LitColor w;
  ColorToWords(c, &w);
  EXPECT_EQ(OglGammaWords[(int)(0.25f * 1023)], w.r);
  EXPECT_EQ(65535, w.g) << "above 1 counts as 1";
  EXPECT_EQ(0, w.b);
  EXPECT_EQ(32767, w.a);
  EXPECT_NEAR(65535 * 0.5, w.r, 100) << "the square root of a quarter";
  oglFreeGammaTables();
  ColorToWords(c, &w);
  EXPECT_EQ(OglGammaBytes[(int)(0.25f * 255)] << 8, w.r) << "the byte table without the words";
  const double standard[3] = {1.7, 1.7, 1.7};
  InitColoroidSystem(nullptr, nullptr, standard);
}

TEST_F(Lighting, TheFreshContextsTextureFilters) {
  struct Case {
    int mip, linMip, linTexel;
    GLint want;
  } cases[] = {{1, 1, 1, GL_LINEAR_MIPMAP_LINEAR},   {1, 1, 0, GL_NEAREST_MIPMAP_LINEAR},
               {1, 0, 1, GL_LINEAR_MIPMAP_NEAREST},  {1, 0, 0, GL_NEAREST_MIPMAP_NEAREST},
               {0, 1, 1, GL_LINEAR},                 {0, 0, 0, GL_NEAREST}};
  OglPrefs kept;
  oglGetPref(&kept);
  for (const Case& c : cases) {
    OglPrefs p = kept;
    p.mipmapping = (uint8_t)c.mip, p.linearMipmap = (uint8_t)c.linMip,
    p.linearTexel = (uint8_t)c.linTexel;
    oglSetPref(&p);
    oglInitialize(nullptr);
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(c.want, filter) << c.mip << c.linMip << c.linTexel;
  }
  oglSetPref(&kept);
  EXPECT_EQ(26, OglFrameInterval);
  EXPECT_EQ(1, OglEnv.sunShown);
}

}  // namespace
