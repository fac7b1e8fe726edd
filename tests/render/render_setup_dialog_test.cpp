// KX_TEST_USES_DISPLAY
// The Final Image Setup dialog driven through real messages while its modal loop runs: typed
// sizes and angles at, below and above their limits; the anti-aliasing box in preview size
// from the menu and from the animation set-up; the switches, the depth, the sun and the size
// modes written into the settings by OK and left alone by Cancel; the clouds scroll bar and its
// picture; a colour taken for the sky while the dialog is open. The dialog is kept as a
// screenshot artefact and its controls fit without overlapping.
#include "render/render.h"
#include "tests/render/render_setup_fields.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "display/display.h"
#include "tests/shell/dialog_driver.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

using namespace dialog_test;

namespace {

using namespace render_fields;

const char kCaption[] = "Final Image Setup";
const double kGammaOne[3] = {1, 1, 1};

class RenderSetupDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    InitRenderSetup();
  }
  int Run(int mode, std::function<void(HWND)> driver) {
    return RunDialog(kCaption, std::move(driver), [mode] { return OpenRenderSetupDlg(mode); });
  }
};

TEST_F(RenderSetupDialog, TypedSizesAreTakenUpTo8192AndTheFieldShowsWhatIsKept) {
  const struct {
    const char* typed;
    int kept;  // the width and defined width afterwards
  } cases[] = {{"640", 640}, {"8192", 8192}, {"8193", 400}, {"9000", 400}, {"abc", 400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    InitRenderSetup();
    RenderSetup.extra[5] = 0;  // defined size: the fields are open
    const int32_t start = 400;
    memcpy(RenderSetup.main + 0, &start, 4);
    memcpy(RenderSetup.main + 4, &start, 4);
    memcpy(RenderSetup.extra + 6, &start, 4);  // the defined size shown
    memcpy(RenderSetup.extra + 10, &start, 4);
    std::string shownAfter;
    EXPECT_EQ(1, Run(0, [&](HWND d) {
      EXPECT_TRUE(Enabled(d, kItemRenderWidth));
      Type(d, kItemRenderWidth, c.typed, kItemRenderHeight);
      shownAfter = Text(d, kItemRenderWidth);
      Type(d, kItemRenderHeight, c.typed, kItemRenderWidth);
      Click(d, IDOK);
    }));
    EXPECT_EQ(std::to_string(c.kept), shownAfter);
    EXPECT_EQ(c.kept, Main32(0));
    EXPECT_EQ(c.kept, Main32(4)) << "the height likewise";
    EXPECT_EQ(c.kept, Extra32(6));
    EXPECT_EQ(c.kept, Extra32(10));
  }
}

TEST_F(RenderSetupDialog, AnglesFromZeroBelowNinetyDegreesAreTaken) {
  const double pi = acos(-1.0);
  const struct {
    const char* typed;
    double degrees;  // the smoothing angle afterwards
    bool taken;
  } cases[] = {{"89.9", 89.9, true}, {"90", 20, false}, {"120", 20, false},
               {"-1", 20, false},    {"0", 0, true},    {"45", 45, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    InitRenderSetup();
    std::string shown;
    Run(0, [&](HWND d) {
      Type(d, kItemRenderAngle, c.typed, kItemRenderWidth);
      shown = Text(d, kItemRenderAngle);
      Click(d, IDOK);
    });
    EXPECT_NEAR(pi * c.degrees / 180, ExtraFloat(14), 1e-5);
    // smoothing on: a taken angle is the crease angle too; a refused one leaves it
    EXPECT_NEAR(c.taken ? pi * c.degrees / 180 : 0.0, MainFloat(516), 1e-5);
    EXPECT_NEAR(c.degrees, atof(shown.c_str()), 0.05) << "the field shows the angle kept: " << shown;
  }
  // switching smoothing off clears the crease angle, on copies the smoothing angle
  Run(0, [](HWND d) { Click(d, kItemRenderSmoothing); Click(d, IDOK); });
  EXPECT_EQ(0, RenderSetup.extra[4]);
  EXPECT_EQ(0.0f, MainFloat(516));
  Run(0, [](HWND d) {
    EXPECT_FALSE(Enabled(d, kItemRenderAngle));
    Click(d, kItemRenderSmoothing);
    Click(d, IDOK);
  });
  EXPECT_EQ(ExtraFloat(14), MainFloat(516));
}

TEST_F(RenderSetupDialog, InPreviewSizeTheMenusDialogTurnsAntiAliasingOffWhileTheAnimationsKeepsIt) {
  RenderSetup.extra[5] = 3;  // preview size
  const int32_t level = 2;
  memcpy(RenderSetup.main + 400, &level, 4);
  Run(0, [](HWND d) {
    EXPECT_FALSE(Enabled(d, kItemRenderAntiAlias));
    EXPECT_FALSE(Checked(d, kItemRenderAntiAlias));
    EXPECT_FALSE(Enabled(d, kItemRender3x3));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kItemRenderStereo)));
    EXPECT_FALSE(Enabled(d, kItemRenderMonochrome));
  });
  Run(0x80, [](HWND d) {
    EXPECT_TRUE(Enabled(d, kItemRenderAntiAlias));
    EXPECT_TRUE(Checked(d, kItemRenderAntiAlias));
    EXPECT_TRUE(Checked(d, kItemRender3x3));
    EXPECT_FALSE(Enabled(d, kItemRenderPreviewSize)) << "any mode bit fixes the size";
    EXPECT_FALSE(Enabled(d, kItemRenderWidth));
    EXPECT_FALSE(Enabled(d, kItemRenderTextures));
    EXPECT_FALSE(Enabled(d, kItemRenderRender));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, kItemRenderStereo)));
  });
  Run(0x02, [](HWND d) {
    EXPECT_TRUE(Checked(d, kItemRenderSunVisible));
    EXPECT_TRUE(Checked(d, kItemRenderRealSun));
    EXPECT_FALSE(Enabled(d, kItemRenderSunVisible));
    EXPECT_FALSE(Enabled(d, kItemRenderGlobalLight));
  });
}

TEST_F(RenderSetupDialog, OkWritesTheChangesAndCancelLeavesTheSettingsAsTheyWere) {
  RenderSetupRecord before = RenderSetup;
  EXPECT_EQ(0, Run(0, [](HWND d) {
    Click(d, kItemRenderTextures);
    Click(d, kItemRenderShadows);
    Click(d, kItemRender8Bit);
    Click(d, IDCANCEL);
  }));
  EXPECT_EQ(0, memcmp(&before, &RenderSetup, sizeof before));
  EXPECT_EQ(1, Run(0, [](HWND d) {
    Click(d, kItemRenderTextures);
    Click(d, kItemRenderShadows);
    Click(d, kItemRenderBlack);
    Click(d, kItemRender8Bit);
    Click(d, kItemRenderAntiAlias);
    Click(d, kItemRender4x4);
    Click(d, kItemRenderSunVisible);  // hidden
    Click(d, kItemRenderWindowSize);
    EXPECT_FALSE(Enabled(d, kItemRenderWidth));
    Click(d, IDOK);
  }));
  EXPECT_EQ(0, RenderSetup.extra[0]) << "textures off";
  EXPECT_EQ(0, Main32(396)) << "no shadows";
  EXPECT_EQ(0x02 ^ 0x03, RenderSetup.extra[2] & 0x03) << "8 bit remembered";
  EXPECT_EQ(1, RenderSetup.main[420] & 3);
  EXPECT_EQ(0, RenderSetup.extra[2] & 0x10) << "black background";
  EXPECT_EQ(3, Main32(400));
  EXPECT_EQ(3, RenderSetup.extra[1]);
  EXPECT_NE(0, RenderSetup.extra[2] & 0x20) << "sun hidden";
  EXPECT_EQ(1, RenderSetup.extra[5]);
  RECT view = {0, 0, 0, 0};
  if (ViewWindow) GetClientRect(ViewWindow, &view);
  EXPECT_EQ(view.right, Main32(0)) << "the window size";
}

TEST_F(RenderSetupDialog, TheCloudsFollowTheScrollBarWithinZeroToFiveAndShowTheirPicture) {
  const struct {
    WPARAM code;
    int clouds;
  } steps[] = {{SB_LINEUP, 4},   {SB_PAGEUP, 5},   {SB_LINEUP, 5}, {SB_BOTTOM, 0},
               {SB_LINEDOWN, 0}, {SB_TOP, 5},      {MAKEWPARAM(SB_THUMBPOSITION, 2), 2}};
  std::vector<std::vector<uint32_t>> pictures;
  Run(0, [&](HWND d) {
    HWND bar = GetDlgItem(d, kItemRenderCloudBar);
    for (const auto& s : steps) {
      SendMessageA(d, WM_VSCROLL, s.code, (LPARAM)bar);
      EXPECT_EQ(s.clouds, (int)SendMessageA(bar, SBM_GETPOS, 0, 0)) << s.code;
    }
    for (int n : {0, 5}) {
      SendMessageA(d, WM_VSCROLL, n ? SB_TOP : SB_BOTTOM, (LPARAM)bar);
      UpdateWindow(GetDlgItem(d, kItemRenderClouds));
      int w = 0, h = 0;
      pictures.push_back(ClientPixels(GetDlgItem(d, kItemRenderClouds), &w, &h));
    }
    Click(d, IDOK);
  });
  EXPECT_EQ(5, Main32(416));
  ASSERT_EQ(2u, pictures.size());
  auto whites = [](const std::vector<uint32_t>& p) {
    int n = 0;
    for (uint32_t c : p) n += c == 0xFFFFFF;
    return n;
  };
  // the clear sky has only the picture's edge in white; five clouds add a tenth of it at least
  EXPECT_GT(whites(pictures[1]), whites(pictures[0]) + (int)pictures[1].size() / 10);
}

TEST_F(RenderSetupDialog, AColourChosenForTheSkyIsKeptAndOtherItemsAreIgnored) {
  EXPECT_EQ(0, SetRenderDlgColor(kItemRenderSky, 0x1234)) << "no dialog open";
  const int code = (int)FlipCodeLightness(0x2A45);
  std::vector<uint32_t> before, after;
  Run(0, [&](HWND d) {
    int w = 0, h = 0;
    before = ClientPixels(GetDlgItem(d, kItemRenderSky), &w, &h);
    EXPECT_EQ(0, SetRenderDlgColor(kItemRenderClouds, code));
    EXPECT_EQ(1, SetRenderDlgColor(kItemRenderSky, code));
    UpdateWindow(GetDlgItem(d, kItemRenderSky));
    after = ClientPixels(GetDlgItem(d, kItemRenderSky), &w, &h);
    EXPECT_TRUE(ControlsFit(d));
    WriteWindowShot(d, KX_ARTEFACT_DIR, "final_image_setup.bmp");
    Click(d, IDOK);
  });
  EXPECT_EQ(code, Main32(508));
  EXPECT_NE(before, after) << "the swatch shows the new colour";
}

}  // namespace
