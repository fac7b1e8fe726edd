// The periodic tick's delayed actions: a counter armed with -n runs its action in the n-th tick
// and then rests at 0 (once); display switches that end in the same tick refresh the picture
// once; without the palette the palette-animation tick stops after the Undo menu.
#include "tests/model/model_test_env.h"
#include "display/disp_device.h"
#include "colour/colour.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class PeriodicTickTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    keptConfig = DispCfg;
    DispCfg.useBuffer = DispCfg.usePaletteAnim = DispCfg.useSpecBuffer = 0;
    DispCfg.useAuxBuffer = 0;
    keptView = ViewWindow;
    ViewWindow = nullptr;
    TickDelays = TickDelayRecord{0, 0, 0, 0, 0};
  }
  void TearDown() override {
    DispCfg = keptConfig;
    ViewWindow = keptView;
    TickDelays = TickDelayRecord{0, 0, 0, 0, 0};
    ModelTest::TearDown();
  }
  DispConfig keptConfig;
  HWND keptView = nullptr;
};

// The ticks (1-based) in which the picture was refreshed, over a number of ticks.
std::vector<int> RefreshTicks(int ticks) {
  std::vector<int> at;
  for (int t = 1; t <= ticks; ++t) {
    int before = Repaints.fullPictures;
    PeriodicTick();
    if (Repaints.fullPictures != before) at.push_back(t);
    EXPECT_LE(Repaints.fullPictures - before, 1) << "tick " << t;
  }
  return at;
}

TEST_F(PeriodicTickTest, DisplaySwitchesEndOnTheirTickOnce) {
  struct Case {
    int32_t grid, origin, constructors;
    std::vector<int> refreshes;
  };
  const Case cases[] = {
      {-1, 0, 0, {1}},   {0, -20, 0, {20}},
      {0, 0, -5, {5}},   {-3, -3, 0, {3}},  // two ending together: one refresh
      {-3, -3, -3, {3}}, {-2, 0, -4, {2, 4}},
      {0, 0, 0, {}},     {5, 1, 0, {}},  // shown or hidden as usual: no countdown
  };
  for (const Case& c : cases) {
    TickDelays.grid = c.grid;
    TickDelays.origin = c.origin;
    TickDelays.constructors = c.constructors;
    EXPECT_EQ(c.refreshes, RefreshTicks(25)) << c.grid << " " << c.origin << " " << c.constructors;
    EXPECT_EQ(c.grid < 0 ? 0 : c.grid, TickDelays.grid);
    EXPECT_EQ(c.origin < 0 ? 0 : c.origin, TickDelays.origin);
    EXPECT_EQ(c.constructors < 0 ? 0 : c.constructors, TickDelays.constructors);
  }
}

TEST_F(PeriodicTickTest, ThePromptAndTerrainDelaysCountToZeroAndRest) {
  TickDelays.prompt = -3;
  TickDelays.terrain = -1;
  PeriodicTick();
  EXPECT_EQ(-2, TickDelays.prompt);
  EXPECT_EQ(0, TickDelays.terrain);
  PeriodicTick();
  PeriodicTick();
  EXPECT_EQ(0, TickDelays.prompt);
  PeriodicTick();
  EXPECT_EQ(0, TickDelays.prompt);
  EXPECT_EQ(0, TickDelays.terrain);
}

TEST_F(PeriodicTickTest, WithoutThePaletteTheCountersStay) {
  DispCfg.useBuffer = DispCfg.usePaletteAnim = 1;
  LOGPALETTE* keptLog = LogPalette;
  HPALETTE keptPalette = DispPalette;
  LogPalette = nullptr;
  DispPalette = nullptr;
  TickDelays.grid = -1;
  TickDelays.prompt = -1;
  int before = Repaints.fullPictures;
  int ticks = PeriodicTickCount;
  PeriodicTick();
  EXPECT_EQ(ticks + 1, PeriodicTickCount);
  EXPECT_EQ(-1, TickDelays.grid);
  EXPECT_EQ(-1, TickDelays.prompt);
  EXPECT_EQ(before, Repaints.fullPictures);
  LogPalette = keptLog;
  DispPalette = keptPalette;
  DispCfg.useBuffer = DispCfg.usePaletteAnim = 0;
  PeriodicTick();
  EXPECT_EQ(0, TickDelays.grid);
  EXPECT_EQ(before + 1, Repaints.fullPictures);
}

}  // namespace
