// The base plane and horizon: a top view draws a rectangular net at the grid steps and has no
// horizon; a side view draws only the ground line at the origin's row; a perspective view puts
// the horizon on the row of the vanishing point with the net below it (above it with the eye
// under the ground); a net too dense for the view is left out; the background draw mode
// follows the two net colours; a sweep whose lines enter on one row ends.
#include "tests/model/model_test_env.h"

#include <math.h>

#include <set>

#include "colour/colour.h"
#include "core/options.h"
#include "display/disp_device.h"
#include "tests/display/display_test_env.h"
#include "tests/support/test_views.h"

using namespace model_test;
using namespace display_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kW = 96, kH = 72;

class BasePlaneTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    InitPlaneHash(&PlaneHash, kPlaneHashBuckets, kPlaneHashLow, kPlaneHashHigh);
    CreateSpecialPlanes();
    ASSERT_NE(nullptr, BasePlane);
    SaveViewTransform(&savedView);
    ConfigureDisplay(kBufferOnly, kW, kH, true);
    InitColors(1);
    background = PaletteToSystem[BgIndex];
    keptSwitches = AccessorySwitches;
    AccessorySwitches.baseGrid = 1;
    keptStepX = RasterSizeX.Get();
    keptStepY = RasterSizeY.Get();
    RasterSizeX.Set(1.0);
    RasterSizeY.Set(1.0);
    SetBgDrawMode();
  }
  void TearDown() override {
    RasterSizeX.Set(keptStepX);
    RasterSizeY.Set(keptStepY);
    AccessorySwitches = keptSwitches;
    RestoreViewTransform(&savedView);
    FreeColorTables();
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    ModelTest::TearDown();
  }
  void Look(int perspective, int kind, Vec3 eye, Vec3 target, double fov = 60) {
    ViewRecord v = MakeView(perspective, kind, eye, target, fov);
    v.farDistance = 1000;
    SetViewTransform(&v, 0, 0, kW, kH);
  }
  void Draw() {
    Disp.clp = Disp.view;
    ClearBuffer(background);
    HorizonValid = -1;
    DrawBasePlane();
  }
  // A pixel of the net in either of its colours.
  bool Net(int x, int y) { return PixelAt(x, y) == NetIndex || PixelAt(x, y) == XNetIndex; }
  int NetInRow(int y) {
    int n = 0;
    for (int x = 0; x < kW; ++x) n += Net(x, y);
    return n;
  }
  int NetTotal() {
    int n = 0;
    for (int y = 0; y < kH; ++y) n += NetInRow(y);
    return n;
  }
  SavedViewTransform savedView;
  uint8_t background = 0;
  AccessorySwitchRecord keptSwitches;
  double keptStepX = 1, keptStepY = 1;
};

// The window column or row of a ground point.
double ScreenX(double x, double y) {
  Vec3 s;
  const Vec3 p = {x, y, 0};
  ProjectPoint(&s, &p);
  return s.x;
}
double ScreenY(double x, double y) {
  Vec3 s;
  const Vec3 p = {x, y, 0};
  ProjectPoint(&s, &p);
  return s.y;
}

TEST_F(BasePlaneTest, ATopViewDrawsARectangularNetWithoutHorizon) {
  Look(0, 3, Vec3{0.3, 0.2, 12}, Vec3{0.3, 0.2, 0});
  Draw();
  EXPECT_EQ(0, HorizonValid);
  double perMetre = ScreenX(1, 0) - ScreenX(0, 0);
  ASSERT_GT(perMetre, 4.0) << "lines at least 4 pixels apart";
  std::set<int> lineColumns, lineRows;
  for (int k = -40; k <= 40; ++k) {
    double x = ScreenX(k, 0), y = ScreenY(0, k);
    if (x >= 0 && x < kW) lineColumns.insert((int)floor(x + 0.5));
    if (y >= 0 && y < kH) lineRows.insert((int)floor(y + 0.5));
  }
  ASSERT_GE(lineColumns.size(), 5u);
  ASSERT_GE(lineRows.size(), 4u);
  // every grid line crosses the whole view; no net pixel lies off the grid lines
  for (int x : lineColumns) {
    int n = 0;
    for (int y = 0; y < kH; ++y) n += Net(x, y);
    EXPECT_GE(n, kH - 1) << "column " << x;
  }
  for (int y : lineRows) EXPECT_GE(NetInRow(y), kW - 1) << "row " << y;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Net(x, y)) {
        bool onLine = lineColumns.count(x) || lineRows.count(y) || lineColumns.count(x - 1) ||
                      lineColumns.count(x + 1) || lineRows.count(y - 1) || lineRows.count(y + 1);
        EXPECT_TRUE(onLine) << x << "," << y;
      }
}

TEST_F(BasePlaneTest, ASideViewDrawsOnlyTheGroundLineAtTheOriginsRow) {
  for (int kind : {1, -1, 2}) {
    SCOPED_TRACE(kind);
    Vec3 eye = kind == 1 ? Vec3{20, 0, 1} : kind == -1 ? Vec3{-20, 0, 1} : Vec3{0, 20, 1};
    Look(0, kind, eye, Vec3{0, 0, 1});
    Draw();
    EXPECT_EQ(0, HorizonValid);
    int row = (int)floor(ScreenY(0, 0) + 0.5);
    EXPECT_GE(NetInRow(row), kW - 1);
    EXPECT_EQ(NetInRow(row), NetTotal()) << "nothing but the ground line";
  }
}

TEST_F(BasePlaneTest, APerspectiveViewPutsTheHorizonOnTheVanishingRowWithTheNetBelow) {
  // looking along +y from 2 m above the ground: the lines along y vanish in the centre
  Look(1, 0, Vec3{0.4, -10, 2}, Vec3{0.4, 0, 1.2});
  Draw();
  ASSERT_EQ(1, HorizonValid);
  double vanishing = ScreenY(0.4, 1e7);
  EXPECT_EQ((int32_t)(vanishing + 1.5), HorizonRow);
  ASSERT_GT(HorizonRow, 2);
  ASSERT_LT(HorizonRow, kH - 2);
  EXPECT_GE(NetInRow(HorizonRow), kW - 1) << "the horizon line across the view";
  for (int y = 0; y < HorizonRow; ++y) EXPECT_EQ(0, NetInRow(y)) << "above the horizon " << y;
  int below = 0;
  for (int y = HorizonRow + 1; y < kH; ++y) below += NetInRow(y);
  EXPECT_GT(below, 2 * kW) << "the net below the horizon";
  // ComputeHorizon finds the same row without drawing
  HorizonValid = 0;
  HorizonRow = 0;
  ComputeHorizon();
  EXPECT_EQ(1, HorizonValid);
  EXPECT_EQ((int32_t)(vanishing + 1.5), HorizonRow);
  // with the net switched off only the horizon is drawn
  AccessorySwitches.baseGrid = 0;
  Draw();
  EXPECT_EQ(NetInRow(HorizonRow), NetTotal());
}

TEST_F(BasePlaneTest, WithTheEyeBelowTheGroundTheNetLiesAboveTheHorizon) {
  Look(1, 0, Vec3{0.4, -10, -2}, Vec3{0.4, 0, -1.2});
  Draw();
  ASSERT_EQ(1, HorizonValid);
  EXPECT_EQ((int32_t)(ScreenY(0.4, 1e7) - 0.5), HorizonRow);
  for (int y = HorizonRow + 1; y < kH; ++y) EXPECT_EQ(0, NetInRow(y)) << "below the horizon " << y;
  int above = 0;
  for (int y = 0; y < HorizonRow; ++y) above += NetInRow(y);
  EXPECT_GT(above, 2 * kW);
}

TEST_F(BasePlaneTest, ANetTooDenseForTheViewIsLeftOut) {
  RasterSizeX.Set(0.01);
  RasterSizeY.Set(0.01);
  Look(0, 3, Vec3{0, 0, 12}, Vec3{0, 0, 0});
  Draw();
  EXPECT_EQ(0, NetTotal());
  // in perspective the horizon line is still drawn
  Look(1, 0, Vec3{0.4, -10, 2}, Vec3{0.4, 0, 1.2});
  Draw();
  EXPECT_EQ(1, HorizonValid);
  EXPECT_GE(NetInRow(HorizonRow), kW - 1);
  EXPECT_EQ(NetInRow(HorizonRow), NetTotal());
}

TEST_F(BasePlaneTest, TheBackgroundDrawModeFollowsTheNetColours) {
  uint32_t net = PaletteEntryRGB(NetIndex), cross = PaletteEntryRGB(XNetIndex);
  SetPaletteEntryRGB(XNetIndex, net, nullptr);
  SetBgDrawMode();
  EXPECT_EQ(1, BgDrawMode) << "one colour, two indexes";
  SetPaletteEntryRGB(XNetIndex, net ^ 0x00204080, nullptr);
  SetBgDrawMode();
  EXPECT_EQ(3, BgDrawMode);
  SetPaletteEntryRGB(XNetIndex, cross, nullptr);
}

// A side view along y: every ground point of one x projects onto one screen point, so the
// lines of a sweep along y all enter on the same row. In constant-step mode the spacing of 0
// rows used to leave the sweep without progress toward its end, the horizon row above the
// lines; the sweep now ends after the first line.
DWORD WINAPI RunZeroSpacingSweep(void* lines) {
  double from[3] = {0.25, -5, 0}, to[3] = {0.25, 5, 0}, out[3] = {10, 10, 100};
  Vec3 entry;
  const Vec3 p = {0.25, 0, 0};
  ProjectPoint(&entry, &p);
  int32_t before = SweepLines;
  Sweep(1, 1, 0, from, to, out, 1.0, 1, -1e6, 1e6, entry.x);
  *(int32_t*)lines = SweepLines - before;
  return 0;
}

TEST_F(BasePlaneTest, ASweepWhoseLinesEnterOnOneRowEnds) {
  Look(0, 0, Vec3{0.25, -20, 1}, Vec3{0.25, 0, 1});
  Vec3 entry;
  const Vec3 p = {0.25, 0, 0};
  ProjectPoint(&entry, &p);
  HorizonValid = 1;
  HorizonRow = (int32_t)entry.y - 10;
  BgDrawMode = 3;
  UpdatePlaneView(BasePlane);
  int32_t lines = -1;
  HANDLE worker = CreateThread(nullptr, 0, RunZeroSpacingSweep, &lines, 0, nullptr);
  ASSERT_NE(nullptr, worker);
  DWORD waited = WaitForSingleObject(worker, 5000);
  if (waited != WAIT_OBJECT_0) TerminateThread(worker, 1);
  CloseHandle(worker);
  ASSERT_EQ((DWORD)WAIT_OBJECT_0, waited) << "the sweep did not end";
  EXPECT_EQ(1, lines) << "the first line drawn, then the sweep ends";
}

// Far from the origin a step of the net no longer changes the coordinate (1e17 + 1 is 1e17):
// the sweep must still end (it ran for ever), on a thread of its own here so that a sweep that
// does not end fails the test instead of hanging it.
DWORD WINAPI RunFarSweep(void* lines) {
  double from[3] = {1e17, 0, 0}, to[3] = {1e17 + 4096, 5, 0}, out[3] = {10, 10, 100};
  int32_t before = SweepLines;
  Sweep(0, 0, 0, from, to, out, 1.0, 0, -1e6, 1e6, 0);
  *(int32_t*)lines = SweepLines - before;
  return 0;
}

TEST_F(BasePlaneTest, ASweepSoFarOutThatAStepAddsNothingEnds) {
  Look(0, 3, Vec3{0, 0, 12}, Vec3{0, 0, 0});
  UpdatePlaneView(BasePlane);
  int32_t lines = -1;
  HANDLE worker = CreateThread(nullptr, 0, RunFarSweep, &lines, 0, nullptr);
  ASSERT_NE(nullptr, worker);
  DWORD waited = WaitForSingleObject(worker, 10000);
  if (waited != WAIT_OBJECT_0) TerminateThread(worker, 1);
  CloseHandle(worker);
  ASSERT_EQ((DWORD)WAIT_OBJECT_0, waited) << "the sweep did not end";
  EXPECT_GE(lines, 0);
}

}  // namespace
