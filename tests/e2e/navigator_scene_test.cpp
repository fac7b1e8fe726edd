// The OpenGL scene in the running program: a slab outline drawn with the slab tool, then
// "OpenGL Navigation" chosen from the menu. The View Navigator window opens with the model
// compiled into display lists; its next picture, read back from OpenGL's back buffer, shows the
// slab's face against the ground (the view looks down), its middle in the colour the sun gives
// the face (within 3 per channel). Closing the window deletes the lists.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/navigator_picture.h"
#include "tests/e2e/slab_view.h"

#include "colour/colour.h"
#include "display/display.h"
#include "render/navigator.h"
#include "render/render.h"
#include "textures/textures.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

int Differ(const uint8_t* a, const float b[3]) {
  int d = 0;
  for (int i = 0; i < 3; ++i) d += abs((int)a[i] - (int)(b[i] * 255 + 0.5f));
  return d;
}

// How far the pixel is from the colour the scene's sun gives the slab's top (upwards, on its
// shade's surface): ambient and diffuse light, summed over the three channels.
int SlabColourDiffers(const uint8_t* pixel) {
  POLY* slab = DepthListHead ? static_cast<POLY*>(DepthListHead->item) : nullptr;
  if (!slab) return 999;
  int code = 0, texture = 0, code2 = 0;
  GetShadeInfoNoTex(slab->shade, &code, &texture, &code2);
  SurfaceRecord* record = ReadSurfaceRecords(1, &texture);
  double rgb[3] = {0, 0, 0}, kd = 0, ks = 0;
  if (!record) return 999;
  if (code < 0) code = (int)FlipCodeLightness((ColorCode)record->reflectColor);
  ColoroidToRGB((ColorCode)code, rgb);
  SurfaceShares(record, &kd, &ks);
  Free(record);
  const OglSceneSun& sun = OglSun;
  const double nl = sun.direction.z > 0 ? sun.direction.z : 0;
  int d = 0;
  for (int c = 0; c < 3; ++c) {
    double v = kd * rgb[c] * sun.tint[c] * (sun.brightness + sun.diffuse * nl);
    d += abs((int)pixel[c] - (int)(255 * (v > 1 ? 1 : v) + 0.5));
  }
  return d;
}

void OpenTheNavigator() {
  e2e::DrawSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  bool chosen = false;
  HWND navigator = e2e::OpenNavigatorFromMenu(&chosen);
  ChildReport("chosen " + std::to_string(chosen) + ", window " + std::to_string(navigator != nullptr) +
              ", lists " + std::to_string(OglLists.groups > 0) + ", triangles " +
              std::to_string(OglRun.triangles));
  if (!navigator) return;
  e2e::Dwell(300);
  int w = 0, h = 0;
  std::vector<uint8_t> pixels = e2e::NavigatorPicture(&w, &h);  // before the swap
  // looking down, the horizon lies above the picture: the background is the ground's colour
  const float* ground = OglColours.scaledGround;
  int differing = 0;
  for (int i = 0; i < w * h; ++i) differing += Differ(&pixels[(size_t)i * 4], ground) > 12;
  const uint8_t* middle = &pixels[((size_t)(h / 2) * w + w / 2) * 4];
  const int all = w * h;
  char line[200];
  snprintf(line, sizeof line, "picture read %d, the middle unlike the ground %d, the slab's share %d",
           glGetError() == GL_NO_ERROR, Differ(middle, ground) > 30,
           differing > all / 200 && differing < all * 9 / 10);
  ChildReport(line);
  const int lit = SlabColourDiffers(middle);
  ChildReport("the middle has the slab's lit colour " + std::to_string(lit <= 3 * 3));
  e2e::KeepNavigatorPicture(pixels, w, h, KX_ARTEFACT_DIR "\\e2e_navigator_scene.jpg");
  SendMessageA(navigator, WM_CLOSE, 0, 0);
  e2e::Pump();
  ChildReport("closed " + std::to_string(!IsWindow(navigator) && !GetViewNavigatorWindow()) +
              ", lists left " + std::to_string(OglLists.first != 0));
}

void Navigate() {
  OpenTheNavigator();
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OpenTheNavigatorOnASlab) { e2e::StartDriven(Navigate); }

TEST(NavigatorScene, TheMenuOpensTheNavigatorShowingTheModelsLists) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "OpenTheNavigatorOnASlab");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("chosen 1, window 1, lists 1, triangles 2\n"
            "picture read 1, the middle unlike the ground 1, the slab's share 1\n"
            "the middle has the slab's lit colour 1\n"
            "closed 1, lists left 0\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

}  // namespace
