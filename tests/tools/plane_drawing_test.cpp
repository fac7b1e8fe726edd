// The drawings of the plane tools and of the point-input constraints, read back from the drawing
// buffer: the plane symbol (a grid square of seven lines each way, one grid step apart, and its
// trace on the ground when the plane is not level) and the line of a line constraint (from the
// ground up, or centred when level, with its footprint on the ground in the second rubber
// colour). The expected pixels come from the walking rules of the line routines.
#include "tests/model/model_test_env.h"

#include <string>
#include <vector>

#include "display/disp_device.h"
#include "shell/view_service.h"
#include "tests/display/display_test_env.h"
#include "tools/tools.h"

using namespace display_test;
using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kW = 96, kH = 80;
const uint8_t kBackIndex = 60, kDrawIndex = 40;

// A parallel view: screen x = sx x + kx z + tx, screen y = sy y + ky z + ty, depth z + 100.
struct View {
  double sx, kx, tx, sy, ky, ty;
  Matrix4 Matrix() const {
    return Matrix4{{{sx, 0, 0, 0}, {0, sy, 0, 0}, {kx, ky, 1, 0}, {tx, ty, 100, 1}}};
  }
  double X(const Vec3& p) const { return sx * p.x + kx * p.z + tx; }
  double Y(const Vec3& p) const { return sy * p.y + ky * p.z + ty; }
};

class PlaneDrawing : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "kxPlaneDrawingTest";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, wc.lpszClassName, "planes", WS_POPUP, 0, 0, kW, kH, nullptr,
                             nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    keptWindow = ViewWindow;
    ViewWindow = window;
    keptStep = GridSnapState.gridStep;
    ConfigureDisplay(kBufferOnly, kW, kH, true);
    InitColors(1);
  }
  void TearDown() override {
    GridSnapState.gridStep = keptStep;
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    memset(&DispCfg, 0, sizeof DispCfg);
    ViewWindow = keptWindow;
    DestroyWindow(window);
    ModelTest::TearDown();
  }
  // Clears the buffer, runs the drawing in the normal mode and colour, and gives the pixels
  // that are not background.
  template <typename Draw>
  PixelSet Drawn(const View& view, Draw draw) {
    Matrix4 m = view.Matrix();
    SetViewMatrix(&m);
    HDC dc = GetDispDC(window);
    Disp.clp = Disp.view;
    ClearBuffer(kBackIndex);
    int keptMode = SetDrawMode(kModeNormal);
    int keptColour = SetDrawColor(kDrawIndex);
    draw();
    SetDrawColor(keptColour);
    SetDrawMode(keptMode);
    ReleaseDispDC(window, dc);
    return BufferPixelsNot(kBackIndex);
  }

 public:
  static void Add(PixelSet* set, const View& v, const Vec3& a, const Vec3& b) {
    PixelSet s = ExpectedLine(v.X(a), v.Y(a), v.X(b), v.Y(b));
    set->insert(s.begin(), s.end());
  }

 protected:
  static PixelSet InColour(const PixelSet& pixels, uint8_t colour) {
    PixelSet s;
    for (const auto& p : pixels)
      if (PixelAt(p.first, p.second) == colour) s.insert(p);
    return s;
  }
  HWND window = nullptr, keptWindow = nullptr;
  double keptStep = 0;
};

// The symbol's fourteen lines: along v at a + i s u and along u at a + i s v, i = -3..3, each
// from -3 s to 3 s.
PixelSet SymbolLines(const View& view, Vec3 a, Vec3 u, Vec3 v, double s) {
  PixelSet want;
  auto at = [](Vec3 p, Vec3 d, double t) { return Vec3{p.x + t * d.x, p.y + t * d.y, p.z + t * d.z}; };
  for (int i = -3; i <= 3; ++i) {
    Vec3 p = at(a, u, i * s), q = at(a, v, i * s);
    PlaneDrawing::Add(&want, view, at(p, v, -3 * s), at(p, v, 3 * s));
    PlaneDrawing::Add(&want, view, at(q, u, -3 * s), at(q, u, 3 * s));
  }
  return want;
}

TEST_F(PlaneDrawing, ALevelPlaneSymbolIsAGridSquareOfTheGridStep) {
  View top = {1, 0, 0, 1, 0, 0};
  GridSnapState.gridStep = 3;
  Vec3 a = {30, 24, 0}, u = {1, 0, 0}, n = {0, 0, 1};
  PixelSet got = Drawn(top, [&] { DrawPlaneSymbol(&a, &u, &n); });
  PixelSet want = SymbolLines(top, a, u, Vec3{0, 1, 0}, 3);
  EXPECT_EQ(want, got) << "no trace on the ground for a level plane";
  EXPECT_EQ(got, InColour(got, kDrawIndex));
  // each line stops short of its far end: the far corner of the square stays open
  EXPECT_EQ(1u, got.count({21, 15}));
  EXPECT_EQ(0u, got.count({39, 33}));
}

TEST_F(PlaneDrawing, AStandingPlaneSymbolShowsWhereItMeetsTheGround) {
  // the plane x = 30 seen from aside: z moves a point right and down on the screen
  View oblique = {1, 1, 0, 1, 0.5, 10};
  GridSnapState.gridStep = 4;
  Vec3 a = {30, 20, 2}, u = {0, 1, 0}, n = {1, 0, 0};  // v = n x u = (0, 0, 1)
  PixelSet got = Drawn(oblique, [&] { DrawPlaneSymbol(&a, &u, &n); });
  PixelSet want = SymbolLines(oblique, a, u, Vec3{0, 0, 1}, 4);
  // the sides at u = -12 and u = +12 run from z = -10 to 14 and cross the ground at y = 8, 32
  PixelSet trace;
  Add(&trace, oblique, Vec3{30, 8, 0}, Vec3{30, 32, 0});
  want.insert(trace.begin(), trace.end());
  EXPECT_EQ(want, got);
  for (const auto& p : trace) EXPECT_EQ(kDrawIndex, PixelAt(p.first, p.second));
  // without the ground inside the square there is no trace
  Vec3 high = {30, 20, 40};
  PixelSet above = Drawn(oblique, [&] { DrawPlaneSymbol(&high, &u, &n); });
  EXPECT_EQ(SymbolLines(oblique, high, u, Vec3{0, 0, 1}, 4), above);
}

TEST_F(PlaneDrawing, AConstraintLineRisesFromTheGroundWithItsFootprint) {
  View oblique = {0.5, 0.25, 10, 0.5, -0.25, 30};
  struct Case {
    const char* what;
    Vec3 p, d;
    Vec3 start, end;  // the model segment drawn
    bool footprint;
  } cases[] = {
      {"sloped, from the ground up", {20, 20, 40}, {0.6, 0, 0.8}, {-10, 20, 0}, {50, 20, 80}, true},
      {"pointing down: still drawn upwards", {20, 20, 40}, {-0.6, 0, -0.8}, {-10, 20, 0},
       {50, 20, 80}, true},
      {"level: centred on the point, no footprint", {60, 40, 0}, {1, 0, 0}, {10, 40, 0},
       {110, 40, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 s = {}, e = {};
    PixelSet got = Drawn(oblique, [&] { DrawConstraintLine(&c.p, &c.d, &s, &e); });
    EXPECT_NEAR(c.start.x, s.x, 1e-9);
    EXPECT_NEAR(c.end.x, e.x, 1e-9);
    EXPECT_NEAR(c.end.z, e.z, 1e-9);
    PixelSet line, foot;
    Add(&line, oblique, c.start, c.end);
    if (c.footprint) Add(&foot, oblique, Vec3{c.start.x, c.start.y, 0}, Vec3{c.end.x, c.end.y, 0});
    PixelSet want = line;
    want.insert(foot.begin(), foot.end());
    EXPECT_EQ(want, got);
    // the footprint is drawn last, in the second rubber colour
    EXPECT_EQ(foot, InColour(got, (uint8_t)Rubber1Index));
    PixelSet main;
    for (const auto& px : line)
      if (!foot.count(px)) main.insert(px);
    EXPECT_EQ(main, InColour(got, kDrawIndex));
  }
  ASSERT_NE(kDrawIndex, Rubber1Index);
}

}  // namespace
