// The scene switches of the View Navigator in the running program, each turned on as a user
// does it: a slab drawn with the slab tool and the navigator opened from the menu; then the
// toolbar's environment button (the environment box replaces the plain ground behind the slab),
// its line-drawing button (the slab becomes its outline on the line background) and back to
// surfaces, the tuning key G held while 0 is typed (gamma mode "yes" with the program's own
// lighting: the vertex colours come from the feedback pass and the slab's colour changes, the
// navigator's camera as it was), and the colour-stereo button (red and cyan pictures of the two
// eyes). The display gamma is 2 and the eyes stand 10 m apart. Each picture is read back from
// OpenGL and compared with the one before the switch.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/navigator_picture.h"

#include "render/navigator.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

int Differ(const uint8_t* a, const uint8_t* b) {
  return abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2]);
}

// The share of pixels (in thousandths) that differ by more than 30 between two pictures.
int ChangedPerMille(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  const size_t n = a.size() / 4;
  size_t changed = 0;
  for (size_t i = 0; i < n; ++i) changed += Differ(&a[i * 4], &b[i * 4]) > 30;
  return (int)(changed * 1000 / n);
}

struct Shot {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

Shot Picture(const char* name) {
  Shot s;
  e2e::Dwell(400);
  s.pixels = e2e::NavigatorPicture(&s.w, &s.h);
  const std::string path = std::string(KX_ARTEFACT_DIR) + "\\e2e_navigator_" + name + ".jpg";
  e2e::KeepNavigatorPicture(s.pixels, s.w, s.h, path.c_str());
  return s;
}

// The middle pixel's red, green and blue.
std::string Middle(const Shot& s) {
  const uint8_t* p = &s.pixels[((size_t)(s.h / 2) * s.w + s.w / 2) * 4];
  char text[40];
  snprintf(text, sizeof text, "%d,%d,%d", p[0], p[1], p[2]);
  return text;
}

void Report(const char* what, bool on, const Shot& before, const Shot& after) {
  const int changed = ChangedPerMille(before.pixels, after.pixels);
  ChildReport(std::string(what) + ": on " + std::to_string(on) + ", the picture changed " +
              std::to_string(changed >= 1));
}

void SwitchAll() {
  HWND navigator = e2e::OpenNavigatorOnSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  if (!navigator) return;
  const Shot plain = Picture("plain");

  // the environment button
  e2e::ClickNavigatorButton(navigator, kNavEnvironment);
  const Shot environment = Picture("environment");
  Report("environment", OglScene.environment && OglScene.night && OglEnvBox.loaded, plain,
         environment);
  e2e::ClickNavigatorButton(navigator, kNavEnvironment);
  const Shot noEnvironment = Picture("environment_off");
  ChildReport("environment off " + std::to_string(!OglScene.environment) + ", as before " +
              std::to_string(ChangedPerMille(plain.pixels, noEnvironment.pixels) == 0));

  // line drawing, then surfaces again
  e2e::ClickNavigatorButton(navigator, kNavLines);
  const Shot lines = Picture("lines");
  Report("line drawing", OglScene.lineMode && !OglScene.hiddenLine, plain, lines);
  e2e::ClickNavigatorButton(navigator, kNavSurfaces);
  const Shot surfaces = Picture("surfaces");
  ChildReport("surfaces again " + std::to_string(!OglScene.lineMode) + ", as before " +
              std::to_string(ChangedPerMille(plain.pixels, surfaces.pixels) == 0));

  // G held while 0 is typed: gamma mode "yes" with own lighting
  SetForegroundWindow(navigator);
  SetFocus(navigator);
  e2e::Dwell(200);
  const std::string before = Middle(surfaces);
  const ViewRecord camera = Nav.NavView;
  e2e::SendKeyEvent('G', false);
  e2e::SettleInput();
  e2e::RealKey('0');
  e2e::SendKeyEvent('G', true);
  e2e::SettleInput();
  const Shot own = Picture("own_lighting");
  Report("own lighting", OglScene.ownLighting && OglScene.gammaMode == kGammaYes, surfaces, own);
  ChildReport("the slab lit through feedback " + std::to_string(OglFeed.expected > 0) +
              ", its colour changed " + std::to_string(Middle(own) != before) +
              ", the camera kept " +
              std::to_string(!memcmp(&camera.eye, &Nav.NavView.eye, sizeof camera.eye) &&
                             !memcmp(&camera.target, &Nav.NavView.target, sizeof camera.target) &&
                             camera.fieldOfView == Nav.NavView.fieldOfView));

  // colour stereo
  e2e::ClickNavigatorButton(navigator, kNavStereo);
  const Shot stereo = Picture("stereo");
  Report("colour stereo", OglScene.colorStereo != 0, own, stereo);

  SendMessageA(navigator, WM_CLOSE, 0, 0);
  e2e::Pump();
}

void Navigate() {
  SwitchAll();
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// A display gamma of 2, under which the program's own lighting differs from OpenGL's, and eyes
// 10 m apart, so that the two pictures of colour stereo stand apart.
CHILD_SCENARIO(TurnTheNavigatorsSwitchesOn) {
  e2e::StartDriven(Navigate, e2e::WriteProgramIni(e2e::FolderOfRun(),
                                                  "[view]\r\nGamma=2\r\n"
                                                  "[Opengl]\r\nglIOD=10\r\n"));
}

TEST(NavigatorSwitches, EachSwitchTurnedOnByTheUserChangesThePicture) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TurnTheNavigatorsSwitchesOn");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("chosen 1, window 1\n"
            "environment: on 1, the picture changed 1\n"
            "environment off 1, as before 1\n"
            "line drawing: on 1, the picture changed 1\n"
            "surfaces again 1, as before 1\n"
            "own lighting: on 1, the picture changed 1\n"
            "the slab lit through feedback 1, its colour changed 1, the camera kept 1\n"
            "colour stereo: on 1, the picture changed 1\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

}  // namespace
