// The View Navigator in the running program: a slab drawn with the slab tool, "OpenGL
// Navigation" chosen from the menu, the view orbited with a drag of the left button through the
// system's input (the camera circles the target at its height and the picture changes while
// the slab stays in it), then the toolbar's "Close and take camera" button clicked: the window
// goes and the main view shows the navigator's camera.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/navigator_picture.h"
#include "tests/e2e/slab_view.h"

#include "display/display.h"
#include "render/navigator.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <commctrl.h>
#include <math.h>
#include <stdio.h>

#include <vector>

namespace {

int Differ(const uint8_t* a, const uint8_t* b) {
  return abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2]);
}

double Distance(const Vec3& a, const Vec3& b) {
  return sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A drag with the left button through the system's input, in steps, from a to b (client
// coordinates of the window).
void RealDrag(HWND window, POINT a, POINT b) {
  e2e::RealMove(window, a);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &in, sizeof in);
  e2e::Dwell(200);
  for (int i = 1; i <= 10; ++i) {
    e2e::RealMove(window, POINT{a.x + (b.x - a.x) * i / 10, a.y + (b.y - a.y) * i / 10});
    e2e::Dwell(60);
  }
  e2e::Dwell(200);
  in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &in, sizeof in);
  e2e::Dwell(300);
}

void Walk() {
  HWND navigator = e2e::OpenNavigatorOnSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  if (!navigator) return;
  e2e::Dwell(400);
  ChildReport("first frame shown " + std::to_string(Nav.framesSwapped > 0 && !Nav.FirstFrame) +
              ", toolbar " + std::to_string(Nav.toolbar != nullptr));
  int w = 0, h = 0;
  std::vector<uint8_t> before = e2e::NavigatorPicture(&w, &h);
  const Vec3 eye0 = Nav.NavView.eye, target0 = Nav.NavView.target;
  const int frames0 = Nav.framesSwapped;
  RECT client;
  GetClientRect(navigator, &client);
  const int top = NavigatorToolbarHeight();
  const POINT from = {client.right / 2 - 60, top + (client.bottom - top) / 2};
  RealDrag(navigator, from, POINT{from.x + 120, from.y});
  // the spin that a moving release leaves is stopped by a click at rest
  e2e::RealClick(navigator, POINT{from.x + 120, from.y});
  e2e::Dwell(300);
  const Vec3 eye1 = Nav.NavView.eye;
  char line[240];
  snprintf(line, sizeof line,
           "frames drawn while dragging %d, the eye moved %d, at its height %d, as far from the "
           "target %d, the target kept %d",
           Nav.framesSwapped > frames0 + 2, Distance(eye0, eye1) > 0.5,
           fabs(eye1.z - eye0.z) < 1e-6,
           fabs(Distance(eye1, target0) - Distance(eye0, target0)) < 1e-6,
           Distance(Nav.NavView.target, target0) < 1e-9);
  ChildReport(line);
  std::vector<uint8_t> after = e2e::NavigatorPicture(&w, &h);
  int changed = 0, slab = 0;
  const uint8_t* corner = &after[((size_t)(h - 2) * w + 2) * 4];
  for (int i = 0; i < w * h; ++i) {
    changed += Differ(&before[(size_t)i * 4], &after[(size_t)i * 4]) > 30;
    slab += Differ(&after[(size_t)i * 4], corner) > 30;
  }
  snprintf(line, sizeof line, "the picture changed %d, the slab still shown %d",
           changed > w * h / 1000, slab > w * h / 1000 && slab < w * h * 9 / 10);
  ChildReport(line);
  e2e::KeepNavigatorPicture(after, w, h, KX_ARTEFACT_DIR "\\e2e_navigator_orbit.jpg");
  // "Close and take camera" on the toolbar
  const Vec3 handed = Nav.NavView.eye;
  const bool found = e2e::ClickNavigatorButton(navigator, kNavCloseReturn);
  for (int i = 0; i < 40 && IsWindow(navigator); ++i) e2e::Dwell(50);
  ChildReport("button found " + std::to_string(found) + ", closed " +
              std::to_string(!IsWindow(navigator) && !GetViewNavigatorWindow()) +
              ", the main view has the camera " +
              std::to_string(Distance(CurView.eye, handed) < 1e-9));
}

void Navigate() {
  Walk();
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OrbitTheNavigatorAndTakeTheCamera) { e2e::StartDriven(Navigate); }

TEST(NavigatorWalk, AnOrbitByDragIsHandedToTheMainView) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "OrbitTheNavigatorAndTakeTheCamera");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "chosen 1, window 1\n"
      "first frame shown 1, toolbar 1\n"
      "frames drawn while dragging 1, the eye moved 1, at its height 1, as far from the "
      "target 1, the target kept 1\n"
      "the picture changed 1, the slab still shown 1\n"
      "button found 1, closed 1, the main view has the camera 1\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
