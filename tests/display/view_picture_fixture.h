// Set-up shared by the whole-picture tests of a small model: the model built by the test is
// saved and loaded back, then drawn into the drawing bitmap of a plain view window of
// kW x kH with the program's colours; the view window, the view transformation and the layers
// are given back afterwards.
#pragma once

#include "tests/modelfile/model_file_env.h"

#include <string>

#include "colour/colour.h"
#include "display/disp_device.h"
#include "tests/display/display_test_env.h"
#include "tests/support/test_views.h"

namespace display_test {

class ViewPictureTest : public model_file_test::ModelFileTest, public model_file_test::ModelFiles {
 protected:
  static constexpr int kW = 160, kH = 120;

  void SetUp() override {
    ModelFileTest::SetUp();
    ResetLayers();
    window = MakePlainWindow("kxViewPictureTest", "picture", 0, 0, kW, kH);
    ASSERT_NE(nullptr, window);
    keptWindow = ViewWindow;
    ViewWindow = window;
    SaveViewTransform(&savedView);
  }
  void TearDown() override {
    RestoreViewTransform(&savedView);
    ViewWindow = keptWindow;
    FreeColorTables();
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    DestroyWindow(window);
    ResetLayers();
    ModelFileTest::TearDown();
  }
  // The model built so far saved and loaded back into a new model, and a buffer-only display
  // of the window's size with the program's colours.
  void LoadBackAndShow() {
    std::string bytes = SaveBytes();
    NewModel();
    ASSERT_EQ(nullptr, ModelHead.child);
    ASSERT_EQ(1, Load(bytes));
    ASSERT_NE(nullptr, DepthListHead);
    ConfigureDisplay(kBufferOnly, kW, kH, true);
    InitColors(1);
    SetBgDrawMode();
  }
  HWND window = nullptr;
  HWND keptWindow = nullptr;
  SavedViewTransform savedView;
};

}  // namespace display_test
