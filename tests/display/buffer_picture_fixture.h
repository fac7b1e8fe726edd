// Set-up shared by the picture tests of the drawing buffer: a model test with a small
// buffer-only display of the program's colours, a perspective view looking at the scene, and
// the buffer's picture compared by hash with a reference BMP in tests/display/data (the
// picture drawn is written to the artefacts folder for a reviewer).
#pragma once

#include "tests/model/model_test_env.h"

#include <stdio.h>

#include <string>
#include <vector>

#include "colour/colour.h"
#include "display/disp_device.h"
#include "tests/display/display_test_env.h"
#include "tests/support/test_views.h"

namespace display_test {

class BufferPictureTest : public model_test::ModelTest {
 protected:
  static const int kW = 120, kH = 90;

  void SetUp() override {
    ModelTest::SetUp();
    StopAutoSaveTimer();
    SaveViewTransform(&savedView);
    ConfigureDisplay(kBufferOnly, kW, kH, true);
    InitColors(1);
    background = PaletteToSystem[BgIndex];
  }
  void TearDown() override {
    DispDC.depthPlane = nullptr;
    RestoreViewTransform(&savedView);
    FreeColorTables();
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    FreePolyDrawBuffers();
    ModelTest::TearDown();
  }
  // A perspective view from the eye at the target, far plane at 200.
  void LookFrom(Vec3 eye, Vec3 target, double fov) {
    ViewRecord v = MakeView(1, 0, eye, target, fov);
    v.farDistance = 200;
    SetViewTransform(&v, 0, 0, kW, kH);
  }
  // The buffer cleared to the background, the depth values to the far end.
  void ClearView() {
    DispCfg.depthStale = 0;
    Disp.clp = Disp.view;
    ClearBuffer(background);
    for (int i = 0; i < Disp.bufferSize; ++i) Disp.depthValues[i] = 0x7f7f;
  }
  std::vector<uint8_t> Pixels() {
    return std::vector<uint8_t>(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  }
  void ExpectPicture(const char* name) { ExpectReferencePicture(BufferAsBmp(), name); }
  SavedViewTransform savedView;
  uint8_t background = 0;
};

}  // namespace display_test
